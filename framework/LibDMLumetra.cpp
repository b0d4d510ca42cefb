/*
 * Builds a set of closed datasets over two child connections and fills addresses from postal
 * codes. Connections get their parent only when a dataset opens, through BeforeOpen and
 * LigaConexoes, so creation needs no server. The free functions and both CEP lookups work on the
 * global DMLumetra, which must be set before they are called: the constructor does not set it,
 * while the destructor clears it. Both lookups strip the mask, go through PesquisaCep and read the
 * row it leaves in the shared cdsCorreio, so each lookup replaces the result of the one before.
 */
#include "framework/LibDMLumetra.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

using namespace Qt::StringLiterals;

TDMLumetra* DMLumetra = nullptr;

namespace {

// The answer that lets PreencheEnderecoPorCep overwrite an address; with any other the record
// stays as it is.
constexpr int kSim = 6;

// Texto is a copy, so the caller's text is untouched: "12345-678" with "-" gives "12345678".
// Blanks stay unless listed, which is why the callers trim before testing for an empty CEP.
QString SemCaracteres(QString Texto, QStringView Caracteres) {
    for (QChar c : Caracteres)
        Texto.remove(c);
    return Texto;
}

// Binds cdsCorreio to the framework connection unless a local source was given to it.
void LigaCorreio(TCvClientDataSet& cds) {
    // A provider without a remote server is the local source: binding it here would send its
    // queries to the server instead.
    if (cds.Provider() && !cds.RemoteServer()) return;
    TCvRemoteServer* lib = DMClient ? DMClient->ShCLib : nullptr;
    if (cds.RemoteServer() != lib) cds.SetRemoteServer(lib);
}

// Closes cdsCorreio, asks for the CEP and opens it; true when a row came. The postal-code base
// is optional: where it is missing or does not answer, the user is told once in plain words
// (never the database driver's text) and the later lookups are skipped.
bool PesquisaCep(const QString& Cep) {
    // isValid comes before elapsed because a timer that was never started has no meaningful
    // elapsed time. With the default of 300000 ms, a lookup 299 s after a failure returns false
    // without touching the dataset, and one at 300 s tries again.
    if (DMLumetra->CorreioIndisponivel && DMLumetra->CorreioFalhou.isValid() &&
        DMLumetra->CorreioFalhou.elapsed() < DMLumetra->EsperaNovaTentativaCorreioMs)
        return false;
    TCvClientDataSet& cds = *DMLumetra->cdsCorreio;
    // Closed first so that Open runs with the new sCep instead of keeping the previous CEP's row.
    cds.Close();
    try {
        LigaCorreio(cds);
        cds.Params().ParamByName(u"sCep").SetAsString(Cep);
        cds.Open();
    } catch (const std::exception& e) {
        qWarning("Pesquisa de CEP: %s", e.what());
        // Flag and timer are set before the message, so a lookup started while the box is open is
        // skipped and the time it stays open counts towards the wait.
        DMLumetra->CorreioIndisponivel = true;
        DMLumetra->CorreioFalhou.start();
        cds.Close();
        if (!DMLumetra->CorreioIndisponivelAvisado)
            Mensagem(u"A base de CEPs não está disponível neste servidor: o endereço não será preenchido pelo "
                     u"CEP e deve ser digitado."_s,
                     2);
        // A later success does not reset this, so another outage in the same run is only logged.
        DMLumetra->CorreioIndisponivelAvisado = true;
        return false;
    }
    // An answer without rows also proves that the base is back; the caller then gets false just
    // for the unknown CEP.
    DMLumetra->CorreioIndisponivel = false;
    return !cds.IsEmpty();
}

} // namespace

TDMLumetra::TDMLumetra(QObject* owner)
    : QObject(owner), tabelas_(std::make_unique<TCvSharedConnection>()),
      config_(std::make_unique<TCvSharedConnection>()) {
    setObjectName(u"DMLumetra"_s);
    SHCTabelasEstaticas = tabelas_.get();
    SHCTabelasEstaticas->ChildName = u"TabelasEstaticasDm"_s;
    SHCConfigFinan = config_.get();
    SHCConfigFinan->ChildName = u"DmConfiguracaoFinanceiro"_s;

    // Takes both names because one cannot be derived from the other: cdsTipoBloqueioEntidades
    // reads from the singular dspTipoBloqueioEntidade, and the prefix is sometimes "Dsp".
    const auto lista = [this](const QString& nome, const QString& provedor) {
        auto* cds = Novo(nome);
        cds->RetentaApplyUpdates = true;
        cds->SetRemoteServer(SHCTabelasEstaticas);
        cds->SetProviderName(provedor);
        cds->BeforeOpen = [this](TClientDataSet&) { LigaConexoes(); };
        return cds;
    };
    // clang-format off
    cdsTipoEstabelecimento      = lista(u"cdsTipoEstabelecimento"_s,      u"dspTipoEstabelecimento"_s);
    cdsEstadoCivil              = lista(u"cdsEstadoCivil"_s,              u"dspEstadoCivil"_s);
    cdsEstados                  = lista(u"cdsEstados"_s,                  u"dspEstados"_s);
    cdsStatusCheque             = lista(u"cdsStatusCheque"_s,             u"dspStatusCheque"_s);
    cdsTipoConceitoEntidade     = lista(u"cdsTipoConceitoEntidade"_s,     u"dspTipoConceitoEntidade"_s);
    cdsTipoContaBancaria        = lista(u"cdsTipoContaBancaria"_s,        u"dspTipoContaBancaria"_s);
    cdsTipoEndereco             = lista(u"cdsTipoEndereco"_s,             u"dspTipoEndereco"_s);
    cdsSituacaoEntidade         = lista(u"cdsSituacaoEntidade"_s,         u"DspSituacaoEntidade"_s);
    cdsTipoEnderecoInternet     = lista(u"cdsTipoEnderecoInternet"_s,     u"DspTipoEnderecoInternet"_s);
    cdsTipoTelefone             = lista(u"cdsTipoTelefone"_s,             u"dspTipoTelefone"_s);
    cdsTipoPagamentoRecebimento = lista(u"cdsTipoPagamentoRecebimento"_s, u"dspTipoPagamentoRecebimento"_s);
    cdsTipoBloqueioEntidades    = lista(u"cdsTipoBloqueioEntidades"_s,    u"dspTipoBloqueioEntidade"_s);
    cdsStatusParcPagarReceber   = lista(u"cdsStatusParcPagarReceber"_s,   u"dspStatusParcPagarReceber"_s);
    // clang-format on

    cdsConfigFinan = Novo(u"cdsConfigFinan"_s);
    cdsConfigFinan->SetRemoteServer(SHCConfigFinan);
    cdsConfigFinan->SetProviderName(u"dspConfiguracaoFinanceiro"_s);
    // Created here so that cdsConfigFinanBeforeOpen finds it by name at each opening.
    cdsConfigFinan->Params().CreateParam(ftInteger, u"FK_Empresas"_s);
    cdsConfigFinan->BeforeOpen = [this](TClientDataSet&) { cdsConfigFinanBeforeOpen(); };

    cdsCorreio = Novo(u"cdsCorreio"_s);
    // No connection and no BeforeOpen are set: PesquisaCep binds this dataset through LigaCorreio
    // at each lookup, which leaves room for a local provider.
    cdsCorreio->SetProviderName(u"DspCorreio"_s);
    cdsCorreio->Params().CreateParam(ftString, u"sCep"_s);
}

TDMLumetra::~TDMLumetra() {
    // The connection module may be gone already: nothing is released through it.
    for (auto& cds : datasets_) {
        // The handler captures this module, so it is dropped before anything else happens to the
        // dataset.
        cds->BeforeOpen = nullptr;
        if (cds->Active()) cds->Close();
        cds->SetProvider(nullptr);
    }
    SHCTabelasEstaticas->ParentConnection = nullptr;
    SHCConfigFinan->ParentConnection = nullptr;
    // Destroying another instance must not clear a global that points elsewhere.
    if (DMLumetra == this) DMLumetra = nullptr;
}

// The returned pointer stays valid while the list grows: the vector moves the owning pointers, not
// the datasets.
TCvClientDataSet* TDMLumetra::Novo(const QString& Nome) {
    datasets_.push_back(std::make_unique<TCvClientDataSet>(Nome, this));
    return datasets_.back().get();
}

// Rebinds both connections whichever dataset is opening; without a DMClient both are left with no
// parent.
void TDMLumetra::LigaConexoes() {
    TCvSocketConnection* pai = DMClient ? DMClient->SCGeralFinan : nullptr;
    // A new parent leaves the old child behind without a call (the old link may be gone).
    SHCTabelasEstaticas->ParentConnection = pai;
    SHCConfigFinan->ParentConnection = pai;
}

// The company is read at the moment of opening, 0 without an Ambiente. A change of company
// therefore shows only after the dataset is reopened.
void TDMLumetra::cdsConfigFinanBeforeOpen() {
    LigaConexoes();
    cdsConfigFinan->Params().ParamByName(u"FK_Empresas").SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

// 0 does not tell a blank CEP, an unknown one and an unavailable base apart. "12.345-678" is
// looked up as "12345678".
int TDMLumetra::CodigoIbgePorCep(const QString& Cep) {
    const QString cep = SemCaracteres(Cep, u"-,./()");
    if (cep.trimmed().isEmpty()) return 0;
    if (!PesquisaCep(cep)) return 0;
    return DMLumetra->cdsCorreio->FieldByName(u"iCodigoIbge")->AsInteger();
}

// Opens only a closed dataset, so after a change of company it keeps answering from the old row
// until AtualizaConfigFinan runs.
TField* CampoConfigFinan(const QString& Nome) {
    TCvClientDataSet& cds = *DMLumetra->cdsConfigFinan;
    if (!cds.Active()) cds.Abre();
    return cds.FieldByName(Nome);
}

void AtualizaConfigFinan() {
    DMLumetra->cdsConfigFinan->Reabre();
}

void PreencheEnderecoPorCep(const QString& Cep, TCvClientDataSet* DataSet, const QString& CampoEndereco,
                            const QString& CampoBairro, const QString& CampoCidade,
                            const QString& CampoCodigoMunicipio, const TTextoUF& LcbUF) {
    const QString cep = SemCaracteres(Cep, u"-");
    // Checked before the question, so the user is never asked about a record that could not be
    // written.
    if (cep.trimmed().isEmpty() || !DataSet || !DataSet->EmEdicao()) return;
    const auto preenchido = [DataSet](const QString& campo) {
        return !DataSet->FieldByName(campo)->AsString().trimmed().isEmpty();
    };
    // One filled field among street, district, city and state is enough to ask; text made of
    // blanks counts as empty.
    const bool temEndereco = preenchido(CampoEndereco) || preenchido(CampoBairro) || preenchido(CampoCidade) ||
                             (LcbUF.Le && !LcbUF.Le().trimmed().isEmpty());
    if (temEndereco && Mensagem(u"Endereço já informado. Refaz Pesquisa ?"_s, 3) != kSim) return;
    // Nothing has been written up to here, so a failed lookup leaves the old address whole.
    if (!PesquisaCep(cep)) return;
    TCvClientDataSet& c = *DMLumetra->cdsCorreio;
    c.First();
    // Type and street name are joined by a blank: "Rua" and "das Flores" give "Rua das Flores".
    DataSet->FieldByName(CampoEndereco)
        ->SetAsString(c.FieldByName(u"sTipo")->AsString() + u' ' + c.FieldByName(u"sLogradouro")->AsString());
    DataSet->FieldByName(CampoBairro)->SetAsString(c.FieldByName(u"sBairro")->AsString());
    DataSet->FieldByName(CampoCidade)->SetAsString(c.FieldByName(u"sCidade")->AsString());
    if (!CampoCodigoMunicipio.isEmpty())
        DataSet->FieldByName(CampoCodigoMunicipio)->SetAsInteger(c.FieldByName(u"iCodigoIbge")->AsInteger());
    if (LcbUF.Escreve) LcbUF.Escreve(c.FieldByName(u"sUF")->AsString());
}
