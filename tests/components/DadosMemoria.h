#pragma once
// A client-only dataset for the tests of the grid, combos and radio groups: one row per entry of
// `linhas` (field name -> text).
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <map>

struct DadosMemoria {
    TClientDataSet ds;
    TDataSource fonte;
    DadosMemoria(std::initializer_list<TFieldDef> campos,
                 std::initializer_list<std::map<QString, QString>> linhas) {
        for (const TFieldDef& c : campos)
            ds.FieldDefs().push_back(c);
        ds.CreateDataSet();
        for (const auto& linha : linhas) {
            ds.Append();
            for (const auto& [nome, valor] : linha)
                ds.FieldByName(nome)->SetAsString(valor);
            ds.Post();
        }
        ds.First();
        fonte.SetDataSet(&ds);
    }
};

inline TFieldDef CampoMemoria(const char* nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    return d;
}
