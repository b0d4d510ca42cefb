#include "framework/LibFuncoesImagens.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

bool CarregarImagemBanco(int PkImagem, QPixmap& Grafico) {
    if (PkImagem == 0) {
        if (!Grafico.isNull()) Grafico = QPixmap();
        return false;
    }
    if (!Ambiente || !Ambiente->RemoteServer)
        throw Exception(u"Não há conexão com o Servidor."_s);
    TCvClientDataSet ds(u"cdsLeImagemBanco"_s);
    ds.SetRemoteServer(Ambiente->RemoteServer);
    ds.SetProviderName(u"dspLeImagemBanco"_s);
    ds.FetchParams();
    TParam* p = ds.Params().FindParam(u"PkImagem");
    if (!p) p = &ds.Params().CreateParam(ftInteger, u"PkImagem"_s);
    p->SetAsInteger(PkImagem);
    ds.Open();
    TField* imagem = ds.IsEmpty() ? nullptr : ds.FindField(u"Imagem");
    QPixmap lida;
    // The stored bytes are a bitmap file as the desktop program saved it; Qt also reads the
    // other formats a user may have put there.
    if (imagem && imagem->DataType() == ftBlob && !imagem->IsNull() && lida.loadFromData(imagem->AsBytes())) {
        Grafico = lida;
        return true;
    }
    Grafico = QPixmap();
    return false;
}
