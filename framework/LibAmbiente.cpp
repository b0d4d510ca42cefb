/*
 * Keeps the context of the run in memory, in step with the configuration file and the company's
 * row on the server. Selecting a company sets the key, writes it and loads the row; the loading
 * calls the selection again with the key it really found, so the two methods recurse until both
 * agree. Other code reads the fields through one global object and uses it to put either the
 * group's key or the company's key into queries and records.
 */
#include "framework/LibAmbiente.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "platform/core/IniFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Params.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

TCvAmbiente::TCvAmbiente() {
    const QDate hoje = QDate::currentDate();
    Dia = uint8_t(hoje.day());
    Mes = uint8_t(hoje.month());
    Ano = uint16_t(hoje.year());
}

void TCvAmbiente::SetPkEmpresa(int Pk) {
    // This return also ends the recursion: CarregaDadosEmpresa calls back with the key of the row
    // it read, normally the one just set.
    if (Pk == PkEmpresa) return;
    // The company worked in is always the one shown: when the configuration file cannot be
    // written or the company's row cannot be read, the key and the row of the company selected
    // before are put back (and its key written back when the new one had reached the file).
    const int pk = PkEmpresa, grupo = PkGrupoEmpresas, imagem = PkImagemEmpresa, estado = PkEstadoEmpresa,
              codigo = CodigoEmpresa;
    const QString nome = NomeEmpresa, nomeReduz = NomeReduzEmpresa, cnpj = CnpjEmpresa;
    bool gravado = false;
    try {
        PkEmpresa = Pk;
        GravaEmpresaSelecionada();
        gravado = true;
        CarregaDadosEmpresa();
    } catch (...) {
        PkEmpresa = pk;
        PkGrupoEmpresas = grupo;
        PkImagemEmpresa = imagem;
        PkEstadoEmpresa = estado;
        CodigoEmpresa = codigo;
        NomeEmpresa = nome;
        NomeReduzEmpresa = nomeReduz;
        CnpjEmpresa = cnpj;
        if (gravado) {
            try {
                GravaEmpresaSelecionada();
            } catch (...) {
                // the file keeps the new key; the next start-up reads it and loads its row
            }
        }
        // The inner handler has finished by now, so this rethrows the first failure and not that
        // of the write-back.
        throw;
    }
}

void TCvAmbiente::GravaEmpresaSelecionada() {
    GravaIniClient(u"EmpresaSelecionada"_s, QString::number(PkEmpresa));
}

void TCvAmbiente::GravaIniClient(const QString& Chave, const QString& Valor) {
    if (!Ambiente) return;
    QString arquivo = ArquivoIni;
    if (QFileInfo(arquivo).isRelative()) {
        // applicationDirPath needs the application object; without one the current folder is used.
        const QString pasta =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        arquivo = QDir(pasta).filePath(arquivo);
    }
    TIniFile ini(arquivo);
    ini.WriteString(u"Client"_s, Chave, Valor);
}

void TCvAmbiente::SetEnvioEmailOutLook(bool lValor) {
    // The field changes before the write, so it holds the new choice even when the write throws.
    EnvioEmailOutLook = lValor;
    GravaIniClient(u"EnvioEmailOutLook"_s, lValor ? u"S"_s : u"N"_s);
}

void TCvAmbiente::SetExtensaoRelatorio(const QString& Valor) {
    ExtensaoRelatorio = Valor;
    GravaIniClient(u"ExtensaoRelatorio"_s, Valor);
}

void TCvAmbiente::CarregaDadosEmpresa() {
    if (!RemoteServer) return;
    auto ds =
        CriaConsultaGenerica(u"Select Pk, Codigo, Nome, NomeReduz, CNPJ, FK_GrupoEmpresas, "
                                            "FK_Imagens, FK_Estados from Empresas where PK = "_s +
                             QString::number(PkEmpresa));
    ds->SetRemoteServer(RemoteServer);
    ds->Open();
    // A key without a row reads as 0: no company is selected then (and 0 is written).
    SetPkEmpresa(ds->FieldByName(u"Pk")->AsInteger());
    // For key 7 without a row, the call above went through SetPkEmpresa(0), which wrote 0 and ran
    // this method again for key 0; there the callback returned at once because the keys matched.
    // The fields below are then filled once more from the outer result.
    CodigoEmpresa = ds->FieldByName(u"Codigo")->AsInteger();
    NomeEmpresa = ds->FieldByName(u"Nome")->AsString();
    NomeReduzEmpresa = ds->FieldByName(u"NomeReduz")->AsString();
    CnpjEmpresa = ds->FieldByName(u"CNPJ")->AsString();
    PkGrupoEmpresas = ds->FieldByName(u"FK_GrupoEmpresas")->AsInteger();
    PkImagemEmpresa = ds->FieldByName(u"FK_Imagens")->AsInteger();
    PkEstadoEmpresa = ds->FieldByName(u"FK_Estados")->AsInteger();
}

void TCvAmbiente::EncerraSistema() {
    Terminando = true;
    QCoreApplication::quit();
}

void TCvAmbiente::ApplicationDeactivate() {
    QWidget* ativa = QApplication::activeWindow();
    if (!ativa || !ativa->isMinimized()) return;
    // showMinimized would also bring a hidden window into view, so only visible ones are touched.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->showMinimized();
}

void TCvAmbiente::ApplicationRestore() {
    QWidget* ativa = QApplication::activeWindow();
    if (!ativa) return;
    ativa->showNormal();
    ativa->raise();
    ativa->activateWindow();
}

// With group 3 and company 12 only NomeParamGrupo is set, to 3; with group 0 only NomeParamEmpresa
// is set, to 12.
void TCvAmbiente::SetParamEmpresa(TParams& Params, const QString& NomeParamEmpresa,
                                  const QString& NomeParamGrupo) const {
    if (PkGrupoEmpresas != 0)
        Params.ParamByName(NomeParamGrupo).SetAsInteger(PkGrupoEmpresas);
    else
        Params.ParamByName(NomeParamEmpresa).SetAsInteger(PkEmpresa);
}

void TCvAmbiente::SetFieldEmpresa(TClientDataSet& DataSet, const QString& NomeCampoEmpresa,
                                  const QString& NomeCampoGrupo) const {
    if (PkGrupoEmpresas != 0)
        DataSet.FieldByName(NomeCampoGrupo)->SetAsInteger(PkGrupoEmpresas);
    else
        DataSet.FieldByName(NomeCampoEmpresa)->SetAsInteger(PkEmpresa);
}

namespace {
// Objects of one source file are initialised in order of definition, so this must stay above
// Ambiente, which copies its pointer. Until then Ambiente is null.
std::unique_ptr<TCvAmbiente> g_ambiente = std::make_unique<TCvAmbiente>();
}
TCvAmbiente* Ambiente = g_ambiente.get();
