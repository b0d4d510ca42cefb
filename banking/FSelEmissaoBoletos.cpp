/*
 * Builds a selection dialog that narrows a run of boletos by account, carteira, number range,
 * customer, customer group and dates, then hands the choice to one of two printing routes. Choices
 * cascade: the account restricts the carteiras, and the carteira restricts the boletos and decides
 * which route and buttons are available. The last account and carteira seen are remembered, so
 * dependent fields are cleared on a real change and not on each validation. Opener presets go
 * through the same cascade on the first show. Both buttons end in one routine that validates, then
 * picks the route from the issuing form cached when the carteira was chosen.
 */
#include "banking/FSelEmissaoBoletos.h"

#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "collection/DMEmissaoBoletos.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Without an environment the company is 0, and that 0 is what the queries and the report lines
// then receive.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

TCvDbLookupComboBox* Lookup(QWidget* pai, QFormLayout* f, const QString& legenda, const QString& nome,
                            const QString& sql, const QString& codigo, const QString& descricao) {
    return LookupSelecaoBoleto(pai, f, legenda, nome, sql, codigo, descricao);
}

// Reads the number shown in the lookup, not the PK of the row behind it. Blank or non-numeric text
// gives 0, because toLongLong returns 0 when it cannot convert.
qint64 Numero(const TCvDbLookupComboBox* c) {
    return c->GetAsTextSemLiterais().trimmed().toLongLong();
}

} // namespace

TSelEmissaoBoletos::TEmissaoGrafica TSelEmissaoBoletos::EmissaoGrafica = ImprimeBoletosGrafico;

TSelEmissaoBoletos::TSelEmissaoBoletos(QWidget* Owner, int ContaCorrente, int Carteira, qint64 NossoNumeroInicial,
                                       qint64 NossoNumeroFinal)
    : QDialog(Owner), presetConta_(ContaCorrente), presetCarteira_(Carteira), presetInicial_(NossoNumeroInicial),
      presetFinal_(NossoNumeroFinal) {
    setObjectName(u"SelEmissaoBoletos"_s);
    setWindowTitle(u"Seleção para Emissao de Boletos"_s);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    corpo->addLayout(f);

    // the company's active accounts that have an active carteira
    DbLCBContaCorrente = LookupContaBoleto(this, f, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    // "+": the bank-account register on the chosen account, whose key comes back
    DbLCBContaCorrente->SetBotaoAdicional(AberturaRegistrada(u"AbreCadContaCorrente"_s));
    // The chosen account goes in as the opening argument, and the result comes back through
    // iPkRetorno; a result that does not convert to an integer becomes 0.
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = ExecutaAbertura(u"AbreCadContaCorrente"_s, this, {this->ContaCorrente()}).toInt();
    };

    DbLCBCarteira = LookupCarteiraBoleto(this, f, true);
    DbLCBCarteira->Corvane()->Obrigatorio = true;

    // the company's boletos of the carteira that the bank still holds (statuses 1 to 4)
    const QString sqlBoletos =
        u"Select T.PK, T.NOSSONUMERO, W.CODIGO, T.NUMERODOCUMENTO, T.VENCIMENTO, E.NOME "
        "From BOLETOS T join CARTEIRASCONTACORRENTE W on W.PK = T.FK_CARTEIRASCONTACORRENTE "
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES "
        "Where T.FK_EMPRESAS = :FK_Empresas and T.FK_CARTEIRASCONTACORRENTE = :FK_Carteira "
        "and T.NOSSONUMERO <> '0' and (select S.FK_STATUS from P_STATUSBOLETO(T.PK) S) between 1 and 4 "
        "and ClausulaLookup"_s;
    // Both ends of the range share this query and differ in name and caption. The code field is
    // NOSSONUMERO, which is why Numero can read the range from the text.
    const auto boleto = [&](const QString& nome, const QString& legenda) {
        TCvDbLookupComboBox* c = Lookup(this, f, legenda, nome, sqlBoletos, u"NOSSONUMERO"_s, u"NOME"_s);
        c->ListNomeTabelas = u"T;W;E"_s;
        c->ListField = u"T.NOSSONUMERO;W.CODIGO;T.NUMERODOCUMENTO;T.VENCIMENTO;E.NOME"_s;
        c->ListFieldDisplay = u"Nosso Número;Carteira;Documento;Vencimento;Cliente"_s;
        DefineParametroSelecao(c, u"FK_Empresas"_s, Empresa());
        // Stays 0 until CarteiraEscolhida binds the real key, so beforehand the query asks for
        // boletos of carteira 0.
        DefineParametroSelecao(c, u"FK_Carteira"_s, 0);
        return c;
    };
    DBLCBBoletoInicial = boleto(u"DBLCBBoletoInicial"_s, u"Boleto Inicial"_s);
    DBLCBBoletoFinal = boleto(u"DBLCBBoletoFinal"_s, u"Boleto Final"_s);

    // Customers, like the groups below, qualify by belonging either to the company itself or to
    // its group of companies. The loop after them binds both parameters once for the life of the
    // form.
    DbLCBEntidade = Lookup(this, f, u"Cliente"_s, u"DbLCBEntidade"_s,
                           u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where T.CLIENTE = 'S' and "
                           "(T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
                           "ClausulaLookup"_s,
                           u"CODIGO"_s, u"NOME"_s);
    DBLCBGrupoEntidades = Lookup(this, f, u"Grupo Clientes"_s, u"DBLCBGrupoEntidades"_s,
                                 u"Select T.PK, T.CODIGOGRUPO, T.DESCRICAO From GRUPOENTIDADES T Where "
                                 "T.UTILIZACLIENTES = 'S' and (T.FK_EMPRESAS = :FK_EMPRESAS or "
                                 "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
                                 u"CODIGOGRUPO"_s, u"DESCRICAO"_s);
    DBLCBGrupoEntidades->setToolTip(u"Grupo de Cliente(Familia)"_s);
    for (TCvDbLookupComboBox* c : {DbLCBEntidade, DBLCBGrupoEntidades}) {
        DefineParametroSelecao(c, u"FK_EMPRESAS"_s, Empresa());
        DefineParametroSelecao(c, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    }

    // The two editors are passed as references to pointers, so the lambda fills the form's own
    // members. Object names are composed from the suffix: "Emissao" gives EDEmissaoInicial and
    // EDEmissaoFinal.
    const auto periodo = [&](const QString& nome, const QString& titulo, TCvEditDate*& inicial,
                             TCvEditDate*& final, const QString& sufixo) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(nome);
        auto* h = new QHBoxLayout(g);
        inicial = NovoEditData(g, u"ED"_s + sufixo + u"Inicial"_s);
        final = NovoEditData(g, u"ED"_s + sufixo + u"Final"_s);
        h->addWidget(inicial);
        h->addWidget(new QLabel(u"a"_s, g));
        h->addWidget(final);
        return g;
    };
    auto* datas = new QHBoxLayout;
    datas->addWidget(periodo(u"GBEmissao"_s, u"Emissão"_s, EDEmissaoInicial, EDEmissaoFinal, u"Emissao"_s));
    datas->addWidget(
        periodo(u"GBVencimento"_s, u"Vencimento"_s, EDVencimentoInicial, EDVencimentoFinal, u"Vencimento"_s));
    corpo->addLayout(datas);

    auto* fl = new QFormLayout;
    DbLCBLayOutCustomizado = LookupLayoutBoleto(this, fl);
    // Must exist before CarregaLayouts, which dereferences it.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    DbLCBLayOutCustomizado->OnClickBtnAdicional = [this](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(this, PkLayout());
        // The list is reloaded before the key is assigned, so that a layout just registered is
        // already among the rows. A returned 0 leaves the choice without a new assignment.
        CarregaLayouts();
        if (iPkRetorno != 0) DbLCBLayOutCustomizado->AtribuiChave(iPkRetorno);
    };
    // Starts disabled because no carteira is chosen yet; CarteiraEscolhida enables it for form
    // "P".
    DbLCBLayOutCustomizado->setEnabled(false);
    corpo->addLayout(fl);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnEmail = new QPushButton(u"&Email"_s, this);
    BtnEmail->setObjectName(u"BtnEmail"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    // only for the e-mail run, which is enabled with it
    CBReenviaEnviados = new QCheckBox(u"Reenvia Boletos já Enviados por Email"_s, this);
    CBReenviaEnviados->setObjectName(u"CBReenviaEnviados"_s);
    CBReenviaEnviados->setEnabled(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(CBReenviaEnviados);
    botoes->addStretch();
    for (QPushButton* b : {BtnImprime, BtnEmail, BtnCancela})
        botoes->addWidget(b);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { Email(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Hooked up last because the two handlers reach the boleto lookups, the layout lookup,
    // BtnEmail and the resend box, which must all exist by then.
    DbLCBContaCorrente->SetOnValida([this](QObject*, bool&) { ContaEscolhida(); });
    DbLCBCarteira->SetOnValida([this](QObject*, bool&) { CarteiraEscolhida(); });
}

// Members are destroyed before the QWidget base deletes the child widgets, so the lookup outlives
// cdsLayouts_. Detaching here keeps it from holding a pointer to a dataset already freed.
TSelEmissaoBoletos::~TSelEmissaoBoletos() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

int TSelEmissaoBoletos::ContaCorrente() const {
    return ChaveLookupBoleto(DbLCBContaCorrente);
}
int TSelEmissaoBoletos::Carteira() const {
    return ChaveLookupBoleto(DbLCBCarteira);
}
qint64 TSelEmissaoBoletos::NumeroInicial() const {
    return Numero(DBLCBBoletoInicial);
}
qint64 TSelEmissaoBoletos::NumeroFinal() const {
    return Numero(DBLCBBoletoFinal);
}

// The lookup is detached while the dataset is refilled and attached again only when the read
// reports success; otherwise it is left with no explicit dataset.
void TSelEmissaoBoletos::CarregaLayouts() {
    DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
    if (LeLayoutsPermitidos(RelatorioEmissaoBoletos, *cdsLayouts_))
        DbLCBLayOutCustomizado->SetCDSExplicito(cdsLayouts_.get());
}

int TSelEmissaoBoletos::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

void TSelEmissaoBoletos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    AplicaPresets();
}

// Runs once, however often the dialog is shown, so a later show does not overwrite what the user
// chose. A preset carteira of 0 discards the other presets too, the account included. The order
// matters: ContaEscolhida clears the carteira when the account changes, and CarteiraEscolhida
// clears the boleto range when the carteira changes, so each preset is assigned after the step
// that would erase it.
void TSelEmissaoBoletos::AplicaPresets() {
    if (presetsAplicados_) return;
    presetsAplicados_ = true;
    if (presetCarteira_ == 0) return;
    DbLCBContaCorrente->AtribuiChave(presetConta_);
    ContaEscolhida();
    DbLCBCarteira->AtribuiChave(presetCarteira_);
    CarteiraEscolhida();
    // Assigned as text, not as a key, since the presets are boleto numbers and not PKs.
    DBLCBBoletoInicial->AtribuiTexto(QString::number(presetInicial_));
    DBLCBBoletoFinal->AtribuiTexto(QString::number(presetFinal_));
}

// The carteira query is rebound on every call, but clearing needs a changed account. With 7
// remembered, validating 7 again keeps the carteira; choosing 9 stores 9, blanks the carteira and
// calls CarteiraEscolhida, which carries the change on to the boleto range.
void TSelEmissaoBoletos::ContaEscolhida() {
    const int conta = ContaCorrente();
    DefineParametroSelecao(DbLCBCarteira, u"iPkContaCorrente"_s, conta);
    if (conta == contaAnterior_) return;
    contaAnterior_ = conta;
    DbLCBCarteira->AtribuiTexto(QString());
    CarteiraEscolhida();
}

// Rebinds the boleto queries, clears the range if the carteira changed, and rereads the issuing
// form on every call. Three states follow: no carteira disables both layout and e-mail; "P" makes
// the layout enabled and mandatory with e-mail off; any other form enables e-mail and the resend
// box with the layout off.
void TSelEmissaoBoletos::CarteiraEscolhida() {
    const int carteira = Carteira();
    for (TCvDbLookupComboBox* c : {DBLCBBoletoInicial, DBLCBBoletoFinal})
        DefineParametroSelecao(c, u"FK_Carteira"_s, carteira);
    if (carteira != carteiraAnterior_) {
        carteiraAnterior_ = carteira;
        DBLCBBoletoInicial->AtribuiTexto(QString());
        DBLCBBoletoFinal->AtribuiTexto(QString());
    }
    formaEmissao_ = carteira == 0 ? QString() : LeCarteiraBoleto(carteira).FormaEmissao;
    const bool preImpresso = formaEmissao_ == u"P"_s;
    DbLCBLayOutCustomizado->setEnabled(preImpresso);
    DbLCBLayOutCustomizado->Corvane()->Obrigatorio = preImpresso;
    BtnEmail->setEnabled(carteira != 0 && !preImpresso);
    CBReenviaEnviados->setEnabled(BtnEmail->isEnabled());
}

// Each entry is a name=value pair. Numbers left blank are sent as 0, so an empty range produces
// iNumeroInicial=0 and iNumeroFinal=0.
QStringList TSelEmissaoBoletos::Variaveis() const {
    // each date a whole quoted literal: the generator writes every value as one SQL literal, so a
    // value that leaves its quote for the layout's text to open would never reach the query
    const auto data = [](const TCvEditDate* e) { return DataLinhaRelatorio(e->AsDate()); };
    return {u"iFK_Empresas="_s + QString::number(Empresa()),
            u"iFK_Carteira="_s + QString::number(Carteira()),
            u"iNumeroInicial="_s + QString::number(NumeroInicial()),
            u"iNumeroFinal="_s + QString::number(NumeroFinal()),
            u"iFK_Entidades="_s + QString::number(ChaveLookupBoleto(DbLCBEntidade)),
            u"iFK_GrupoClientes="_s + QString::number(ChaveLookupBoleto(DBLCBGrupoEntidades)),
            u"dEmissaoInicial="_s + data(EDEmissaoInicial),
            u"dEmissaoFinal="_s + data(EDEmissaoFinal),
            u"dVctoInicial="_s + data(EDVencimentoInicial),
            u"dVctoFinal="_s + data(EDVencimentoFinal)};
}

bool TSelEmissaoBoletos::Emite(bool EnviaEmail) {
    // the e-mail run is checked as the print run is: never a run over an unchosen carteira
    if (!ValidaControles(this)) return false;
    if (formaEmissao_ == u"P"_s) {
        // Email() is public and can be called with its button disabled, so pre-printed forms
        // refuse the e-mail run here as well, without a message.
        if (EnviaEmail) return false;
        return ExecutaMostrandoErro(
            [&] { ExecutaRelatorioSelecao(this, PkLayout(), u"Emissão de Boletos"_s, Variaveis()); });
    }
    return ExecutaMostrandoErro([&] {
        // Calling an empty std::function would throw std::bad_function_call, hence the test. The
        // resend flag is combined with EnviaEmail because the box may still be ticked during a
        // print run, which must pass false.
        if (EmissaoGrafica)
            EmissaoGrafica(this, Carteira(), ChaveLookupBoleto(DbLCBEntidade), NumeroInicial(), NumeroFinal(),
                           ChaveLookupBoleto(DBLCBGrupoEntidades), EDEmissaoInicial->AsDate(),
                           EDEmissaoFinal->AsDate(), EDVencimentoInicial->AsDate(),
                           EDVencimentoFinal->AsDate(), EnviaEmail,
                           EnviaEmail && CBReenviaEnviados->isChecked());
    });
}

bool TSelEmissaoBoletos::Imprime() {
    return Emite(false);
}

bool TSelEmissaoBoletos::Email() {
    return Emite(true);
}

void AbreSelEmissaoBoletos(QWidget* Owner, int ContaCorrente, int Carteira, qint64 NossoNumeroInicial,
                           qint64 NossoNumeroFinal) {
    // The unique_ptr destroys the form once ShowFormModal returns, even though it has a parent; a
    // QObject removes itself from its parent when deleted, so Owner does not delete it again.
    std::unique_ptr<TSelEmissaoBoletos> form(
        new TSelEmissaoBoletos(Owner, ContaCorrente, Carteira, NossoNumeroInicial, NossoNumeroFinal));
    ShowFormModal(form.get());
}
