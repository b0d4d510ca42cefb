#include "client/LibDadosMenuPrincipalServidor.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesImagens.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

void ExigeConexao() {
    if (!Ambiente || !Ambiente->RemoteServer) throw Exception(u"Não há conexão com o Servidor."_s);
}

} // namespace

TConfigFinanMenu LeConfigFinanServidor(int PkEmpresa) {
    if (PkEmpresa == 0) return {};
    ExigeConexao();
    // The application data module's configuration row, read again for the company selected now.
    if (!DMLumetra) DMLumetra = new TDMLumetra(qApp);
    AtualizaConfigFinan();
    return TConfigFinanMenu::DeCampos([](const QString& Campo) {
        TField* f = DMLumetra->cdsConfigFinan->FindField(Campo);
        return f && !f->IsNull() ? f->AsString() : QString();
    });
}

void AbreAlertasServidor(TClientDataSet& Alertas, int iPkSistema, int iPkUsuario) {
    if (!DMClient || !DMClient->SCGeralFinan) throw Exception(u"Não há conexão com o Servidor."_s);
    // The service module's alerts provider; the server takes the user from the connection.
    TCvSharedConnection ShCProcedure;
    ShCProcedure.ParentConnection = DMClient->SCGeralFinan;
    ShCProcedure.ChildName = u"DMProcedures"_s;
    TCvClientDataSet ds(u"cdsAlertasSistema"_s);
    ds.SetRemoteServer(&ShCProcedure);
    ds.SetProviderName(u"dspAlertasSistema"_s);
    ds.Params().CreateParam(ftInteger, u"iPkSistema"_s).SetAsInteger(iPkSistema);
    ds.Params().CreateParam(ftInteger, u"iPkUsuario"_s).SetAsInteger(iPkUsuario);
    ds.Open();
    // The form's dataset takes the rows as they came; it needs no link of its own afterwards.
    Alertas.SetData(ds.Data());
    Alertas.First();
    ds.Close();
    ShCProcedure.Close();
}

std::optional<QPixmap> CarregaImagemServidor(int PkImagem) {
    QPixmap imagem;
    if (!CarregarImagemBanco(PkImagem, imagem)) return std::nullopt;
    return imagem;
}

void LigaDadosMenuPrincipalServidor(TFonteDadosMenuPrincipal& Dados) {
    Dados.AtualizaConfigFinan = [] { return LeConfigFinanServidor(Ambiente ? Ambiente->PkEmpresa : 0); };
    Dados.AbreAlertas = [](TClientDataSet& Alertas, int iPkSistema, int iPkUsuario) {
        AbreAlertasServidor(Alertas, iPkSistema, iPkUsuario);
    };
    Dados.CarregaImagemEmpresa = [](int PkImagem) { return CarregaImagemServidor(PkImagem); };
}
