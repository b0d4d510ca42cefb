/*
 * Collects the filters for a report of credit balances at one date, for either customers or
 * suppliers. The side is settled once in the constructor and from then on decides the lookup
 * conditions, the captions, the title and which group variable carries a key. Opening checks the
 * access right of that side before building the form; printing validates the controls and then
 * passes the layout, title and parameter lines to the report.
 */
#include "payables/FSelRelSaldoCreditosEntidades.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A lookup and its description edit in one row of the form.
QHBoxLayout* ComDescricao(TCvDbLookupComboBox* c) {
    // The layout has no parent yet; the addRow call that receives it takes ownership. The stretch
    // of 1 gives the spare width to the description edit.
    auto* l = new QHBoxLayout;
    l->addWidget(c);
    l->addWidget(c->EditAssociado(), 1);
    return l;
}

// Gives the key as bare digits, ready to follow the equals sign of a parameter line; it is 0 when
// no row is chosen.
QString Chave(const TCvDbLookupComboBox* c) {
    return QString::number(ChaveEscolhida(c));
}

} // namespace

// Only an exact "C" selects customers, and every other value becomes 'F'. Later tests can
// therefore compare with 'C' alone, and the letter can be quoted into a report line without
// escaping.
TSelRelSaldoCreditosEntidades::TSelRelSaldoCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor)
    : QDialog(Owner), lado_(ClienteFornecedor == u"C"_s ? u"C"_s : u"F"_s) {
    const bool cliente = lado_ == u"C"_s;
    const QString palavra = cliente ? u"Clientes"_s : u"Fornecedores"_s;
    setObjectName(u"SelRelSaldoCreditosEntidades"_s);
    setWindowTitle(u"Seleção para impressão de Saldos de Créditos de "_s + palavra);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;

    // customers; or suppliers, carriers and expense entities; of the company or its group
    DbLCBEntidade = NovoLookupFinanceiro(
        this, u"DbLCBEntidade"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and "_s +
            (cliente ? u"T.CLIENTE = 'S'"_s
                     : u"(T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S')"_s) +
            u" and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DbLCBEntidade->SetMinimoParaSelect(3);
    // The label is created explicitly, unlike the plain-text rows further down, because the form
    // exposes it as a member; its wording follows the side.
    LbEntidade = new QLabel(palavra, this);
    f->addRow(LbEntidade, ComDescricao(DbLCBEntidade));

    // groups of entities usable on this side
    DbLCBGrupoEntidade = NovoLookupFinanceiro(
        this, u"DbLCBGrupoEntidade"_s,
        u"Select T.PK, T.CODIGOGRUPO, T.DESCRICAO From GRUPOENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and "_s +
            (cliente ? u"T.UTILIZACLIENTES = 'S'"_s : u"T.UTILIZAFORNECEDORES = 'S'"_s) +
            u" and ClausulaLookup"_s,
        u"CODIGOGRUPO"_s, u"DESCRICAO"_s);
    LbGrupo = new QLabel(u"Grupo de "_s + palavra, this);
    f->addRow(LbGrupo, ComDescricao(DbLCBGrupoEntidade));

    // Block types, like the concept types after them, are listed without a company or group
    // condition, so every company sees the same rows.
    DbLCBTipoBloqueio = NovoLookupFinanceiro(
        this, u"DbLCBTipoBloqueio"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOBLOQUEIOENTIDADES T Where ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAO"_s);
    f->addRow(u"Bloqueio"_s, ComDescricao(DbLCBTipoBloqueio));
    DbLCBTipoConceito = NovoLookupFinanceiro(
        this, u"DbLCBTipoConceito"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCONCEITOENTIDADES T Where ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAO"_s);
    f->addRow(u"Conceito"_s, ComDescricao(DbLCBTipoConceito));

    EDData = new TCvEditDate(this);
    EDData->setObjectName(u"EDData"_s);
    // Starts on today's date and is marked mandatory, since a balance needs a day to refer to. The
    // entity, group, block and concept lookups may stay empty and then go out as key 0.
    EDData->SetAsDate(Date());
    EDData->Corvane()->Obrigatorio = true;
    f->addRow(u"Data"_s, EDData);

    // The dataset comes first because the layout lookup is given a reference to it; the form keeps
    // ownership.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayout = NovoLookupLayout(this, *cdsLayouts_, {RelatorioSaldoCreditos});
    f->addRow(u"Configuração"_s, ComDescricao(DbLCBLayout));
    corpo->addLayout(f);

    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// cdsLayouts_ is released before the base class deletes the combo, so the link is cut here while
// both still exist.
TSelRelSaldoCreditosEntidades::~TSelRelSaldoCreditosEntidades() {
    DbLCBLayout->SetCDSExplicito(nullptr);
}

int TSelRelSaldoCreditosEntidades::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

// The one group lookup feeds two variables, and the side not in use gets 0. With customers and
// group key 14 the lines are iFK_GrupoCliente=14 and iFK_GrupoFornecedor=0; with suppliers the two
// values swap. Company and company group both fall back to 0 when there is no Ambiente.
QStringList TSelRelSaldoCreditosEntidades::Parametros() const {
    const bool cliente = lado_ == u"C"_s;
    const QString grupo = Chave(DbLCBGrupoEntidade);
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"iFK_GrupoEmpresas="_s + QString::number(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
            u"iFK_Entidades="_s + Chave(DbLCBEntidade), u"iFK_GrupoCliente="_s + (cliente ? grupo : u"0"_s),
            u"iFK_GrupoFornecedor="_s + (cliente ? u"0"_s : grupo),
            u"iFK_TipoConceito="_s + Chave(DbLCBTipoConceito),
            u"iFK_TipoBloqueio="_s + Chave(DbLCBTipoBloqueio), u"sClienteFornecedor='"_s + lado_ + u"'"_s,
            // the date as the program builds it, never the typed text
            u"dData="_s + DataLinhaRelatorio(EDData->AsDate())};
}

// Uses the date as displayed in the edit, since this is only a heading; the value the report
// receives comes from Parametros.
QString TSelRelSaldoCreditosEntidades::Titulo() const {
    return u"Saldo de Créditos "_s + (lado_ == u"C"_s ? u"Clientes"_s : u"Fornecedores"_s) + u" Em "_s +
           EDData->text();
}

// Returns false at once when validation fails. Otherwise the arguments are evaluated inside the
// callable, so a failure while reading the layout or the date is handled in the same place as a
// failure of the report.
bool TSelRelSaldoCreditosEntidades::Imprime() {
    if (!ValidaControles(this)) return false;
    return ExecutaMostrandoErro([&] { ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Parametros()); });
}

// Each side has its own access right, and the form's objectName is the same for both, so the
// right's name is picked from the argument: 'F' checks SelRelSaldoCreditoFornecedor and 'C' checks
// SelRelSaldoCreditoCliente. A refusal returns before any form exists.
void AbreSelRelSaldoCreditosEntidades(QWidget* Owner, const QString& ClienteFornecedor) {
    if (!VerificaDireito(ClienteFornecedor == u"F"_s ? u"SelRelSaldoCreditoFornecedor"_s
                                                     : u"SelRelSaldoCreditoCliente"_s,
                         tdAcesso))
        return;
    // Owned locally, so the dialog and its layout dataset are gone once the function returns.
    auto form = std::make_unique<TSelRelSaldoCreditosEntidades>(Owner, ClienteFornecedor);
    ShowFormModal(form.get());
}
