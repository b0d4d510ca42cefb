#pragma once
// A forged delta of a provider's rows read with keys no row has, each then changed: what a user
// sends to make the server refuse row after row (a delta of changes only, with "apply every row").
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/remote/RemoteServer.h"
#include <vector>

namespace deltateste {

// `linhas` rows of `provedor` keyed from `primeiraChave` (column PK), texts filled to their size;
// each row's `campo` then changed.
inline QByteArray DeltaDeChavesInexistentes(TCvRemoteServer& modulo, const QString& provedor,
                                            const QString& campo, int linhas,
                                            qint64 primeiraChave = 900000000) {
    TRemoteParams params;
    const std::vector<TFieldDef> defs = ReadPacketFields(modulo.AS_GetRecords(provedor, params, {}, 0, true));
    TPacketWriter w(defs);
    for (int i = 0; i < linhas; ++i) {
        w.BeginRow();
        for (const TFieldDef& d : defs) {
            if (d.Name.compare(QLatin1String("PK"), Qt::CaseInsensitive) == 0)
                w.WriteInteger(primeiraChave + i);
            else if (d.DataType == ftString)
                w.WriteString(QString(std::max(1, d.Size), u'P'));
            else
                w.WriteInteger(i);
        }
        w.EndRow();
    }
    TClientDataSet ds;
    ds.SetData(w.Finish());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        TField* f = ds.FieldByName(campo);
        f->SetAsString(QString(std::max(1, f->Size()), u'Q'));
        ds.Post();
    }
    return ds.Delta();
}

} // namespace deltateste
