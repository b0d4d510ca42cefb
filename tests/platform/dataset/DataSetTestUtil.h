#pragma once
// Builders shared by the dataset tests.
#include "platform/dataset/ClientDataSet.h"
#include <initializer_list>

inline TFieldDef Def(const char* name, TFieldType type, int size = 0, int scale = 0) {
    TFieldDef d;
    d.Name = QString::fromUtf8(name);
    d.DataType = type;
    d.Size = size;
    d.Scale = type == ftCurrency ? 4 : scale;
    d.Precision = IsExactType(type) ? 18 : 0;
    return d;
}

// A client-only dataset with PK (integer), NOME (text 40) and VALOR (NUMERIC(18,2)).
inline void MakeTitulos(TClientDataSet& ds) {
    ds.FieldDefs() = {Def("PK", ftInteger), Def("NOME", ftString, 40), Def("VALOR", ftBCD, 0, 2)};
    ds.CreateDataSet();
}

inline void AddTitulo(TClientDataSet& ds, int pk, const QString& nome, const char* valor) {
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(pk);
    ds.FieldByName(u"NOME")->SetAsString(nome);
    if (valor) ds.FieldByName(u"VALOR")->SetAsString(QString::fromLatin1(valor));
    ds.Post();
}

inline QList<int> Pks(TClientDataSet& ds) {
    QList<int> out;
    TBookmark b = ds.GetBookmark();
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        out << ds.FieldByName(u"PK")->AsInteger();
        ds.Next();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
    return out;
}
