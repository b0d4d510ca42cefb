/*
 * Collects the filters of the discounted duplicatas report and runs it with the chosen layout. The
 * constructor builds date ranges, lookups, the status choice and the layout box; nothing is
 * queried for the report until Imprime. Imprime validates the controls, then turns them into a
 * title through Titulo and into name=value lines through Variaveis, and passes both to the report
 * run. A filter left blank is still sent, as a zero key or an empty date, so the list of variables
 * has the same entries each time.
 */
#include "payables/FSelConDuplicatasDescontadas.h"

#include "client/LibFuncoesSeguranca.h"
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

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An unfilled date box yields the zero date.
bool Vazia(const TCvEditDate* e) {
    return e->AsDate() == TDateTime(0);
}

// The key as text for a report variable; it is "0" when nothing is chosen.
QString Chave(const TCvDbLookupComboBox* c) {
    return QString::number(ChaveEscolhida(c));
}

// " <legenda><initial> a <final>" when both ends of the range are filled.
QString Faixa(const QString& Legenda, const TCvEditDate* Inicial, const TCvEditDate* Final) {
    // A range with one end filled is left out of the title, although Variaveis still sends that
    // end to the report.
    if (Vazia(Inicial) || Vazia(Final)) return {};
    return Legenda + Inicial->text() + u" a "_s + Final->text();
}

// Puts the lookup and its companion description box on one line, the description taking the spare
// width.
QHBoxLayout* ComAssociado(TCvDbLookupComboBox* c) {
    auto* l = new QHBoxLayout;
    l->addWidget(c);
    l->addWidget(c->EditAssociado(), 1);
    return l;
}

} // namespace

TSelConDuplicatasDescontadas::TSelConDuplicatasDescontadas(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelConDuplicatasDescontadas"_s);
    setWindowTitle(u"Relatório de Duplicatas Descontadas"_s);
    auto* corpo = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Creates one range row and stores the two new boxes in the members passed by reference. The
    // object names come from nome: "Emissao" gives EdEmissaoInicial and EdEmissaoFinal.
    const auto periodo = [&](const QString& legenda, TCvEditDate*& inicial, TCvEditDate*& final_,
                             const QString& nome) {
        f->addRow(legenda, LinhaPeriodo(this, u"Ed"_s + nome + u"Inicial"_s, u"Ed"_s + nome + u"Final"_s,
                                        inicial, final_));
    };
    periodo(u"Emissão"_s, EdEmissaoInicial, EdEmissaoFinal, u"Emissao"_s);
    periodo(u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal, u"Vencimento"_s);
    periodo(u"Desconto"_s, EdDescontoInicial, EdDescontoFinal, u"Desconto"_s);

    // the company's batches: date, history, bank batch, rate, discount and amount received
    DbLCBLote = NovoLookupFinanceiro(
        this, u"DbLCBLote"_s,
        u"Select T.PK, T.CODIGO, T.DATA, T.DESCRICAOHISTORICO, T.NUMEROLOTEBANCO, T.TAXADESCONTO, "
        "T.VALORDESCONTADO, T.VALORRECEBIDO From DESCONTODUPLICATAS T Where T.FK_EMPRESAS = :FK_EMPRESAS and "
        "ClausulaLookup"_s,
        u"CODIGO"_s, u"DESCRICAOHISTORICO"_s);
    // The dropdown lists more columns than the code and description passed above, so the list is
    // set explicitly, with the names qualified as in the query.
    DbLCBLote->ListField =
        u"T.CODIGO;T.DATA;T.DESCRICAOHISTORICO;T.NUMEROLOTEBANCO;T.TAXADESCONTO;T.VALORDESCONTADO;T.VALORRECEBIDO"_s;
    DbLCBLote->EditAssociado()->setPlaceholderText(u"Todos os Lotes de Desconto de Duplicatas"_s);
    f->addRow(u"Lote"_s, ComAssociado(DbLCBLote));
    // Entities match through the group or through the company, and must be supplier, expense or
    // carrier. The test for a non-zero group matters: with group 0 and company 3 the first half is
    // false and only rows of company 3 remain, instead of every row whose group is 0.
    DbLCBFactory = NovoLookupFinanceiro(
        this, u"DbLCBFactory"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        u"T.FK_GRUPOEMPRESAS = "
        ":FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and (T.FORNECEDOR = 'S' or T.DESPESA = 'S' or "
        "T.TRANSPORTADORA = 'S') and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DbLCBFactory->EditAssociado()->setPlaceholderText(u"Todas as Factorys"_s);
    f->addRow(u"Factory"_s, ComAssociado(DbLCBFactory));
    // Same group or company rule as the factory lookup, restricted to entities flagged as
    // customers.
    DbLCBCliente = NovoLookupFinanceiro(
        this, u"DbLCBCliente"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where ((:FK_GRUPOEMPRESAS <> 0 and "
        u"T.FK_GRUPOEMPRESAS = "
        ":FK_GRUPOEMPRESAS) or T.FK_EMPRESAS = :FK_EMPRESAS) and T.CLIENTE = 'S' and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DbLCBCliente->EditAssociado()->setPlaceholderText(u"Todos os Clientes"_s);
    f->addRow(u"Cliente"_s, ComAssociado(DbLCBCliente));
    // Offers only the payment types used in receivables; the query has no company condition.
    DbLCBTipoPagamento =
        NovoLookupFinanceiro(this, u"DbLCBTipoPagamento"_s,
                             u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where "
                             u"T.USANOCONTASRECEBER = 'S' and "
                             "ClausulaLookup"_s,
                             u"CODIGO"_s, u"DESCRICAO"_s);
    DbLCBTipoPagamento->EditAssociado()->setPlaceholderText(u"Todos os Tipos de Pagamento"_s);
    f->addRow(u"Tipo Pagamento"_s, ComAssociado(DbLCBTipoPagamento));
    // The left joins keep an account in the list even when it has no agency or bank. AGENCIA and
    // BANCO are computed columns, and MostraConta reads them by these aliases.
    DbLCBContaCorrente = NovoLookupFinanceiro(
        this, u"DbLCBContaCorrente"_s,
        u"Select T.PK, T.CONTACORRENTE, A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as AGENCIA, "
        "B.CODIGOBANCO || ' - ' || B.DESCRICAO as BANCO From CONTACORRENTE T left join AGENCIAS A on A.PK = "
        "T.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS Where T.FK_EMPRESAS = :FK_EMPRESAS and "
        "ClausulaLookup"_s,
        u"CONTACORRENTE"_s, u"BANCO"_s);
    DbLCBContaCorrente->ListField = u"T.CONTACORRENTE;AGENCIA;BANCO"_s;
    // the agency and the bank have boxes of their own
    DbLCBContaCorrente->EditAssociado()->setVisible(false);
    f->addRow(u"Conta Corrente"_s, ComAssociado(DbLCBContaCorrente));
    EdAgencia = new QLineEdit(this);
    EdAgencia->setObjectName(u"EdAgencia"_s);
    EdBanco = new QLineEdit(this);
    EdBanco->setObjectName(u"EdBanco"_s);
    // These boxes only mirror the chosen account, so they take neither typing nor focus.
    for (QLineEdit* e : {EdAgencia, EdBanco}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    f->addRow(u"Agência"_s, EdAgencia);
    f->addRow(u"Banco"_s, EdBanco);
    corpo->addLayout(f);
    // The companion box is hidden but still changes its text with the choice, and that signal
    // drives the agency and bank boxes.
    connect(DbLCBContaCorrente->EditAssociado(), &QLineEdit::textChanged, this, [this] { MostraConta(); });
    // Fills both boxes with their "all" texts before any account has been chosen.
    MostraConta();

    auto* status = new QGroupBox(u"Títulos"_s, this);
    status->setObjectName(u"RGStatusTitulo"_s);
    auto* ls = new QHBoxLayout(status);
    RBTodos = new QRadioButton(u"Todos"_s, status);
    RBEmAberto = new QRadioButton(u"Em Aberto"_s, status);
    RBLiquidados = new QRadioButton(u"Liquidados"_s, status);
    for (QRadioButton* r : {RBTodos, RBEmAberto, RBLiquidados})
        ls->addWidget(r);
    // One option is checked from the start, so the status always has a value.
    RBTodos->setChecked(true);
    corpo->addWidget(status);
    CBConsolidado = new QCheckBox(u"Consolidado"_s, this);
    CBConsolidado->setObjectName(u"CBConsolidado"_s);
    // a company of no group has nothing to consolidate
    CBConsolidado->setVisible(Ambiente && Ambiente->PkGrupoEmpresas != 0);
    corpo->addWidget(CBConsolidado);

    // Has to exist before the layout lookup, which is built on this dataset.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayout = NovoLookupLayout(this, *cdsLayouts_, {RelatorioDuplicatasDescontadas});
    auto* lf = new QFormLayout;
    lf->addRow(u"Configuração"_s, ComAssociado(DbLCBLayout));
    corpo->addLayout(lf);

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

// The layout lookup is a child widget and outlives cdsLayouts_, which is destroyed with the
// members of this class. Cutting the link first keeps the lookup from using a dead dataset.
TSelConDuplicatasDescontadas::~TSelConDuplicatasDescontadas() {
    DbLCBLayout->SetCDSExplicito(nullptr);
}

// With no account chosen the boxes say that all agencies and banks are included, which matches the
// zero key sent by Variaveis.
void TSelConDuplicatasDescontadas::MostraConta() {
    const bool escolhida = ChaveEscolhida(DbLCBContaCorrente) != 0;
    EdAgencia->setText(escolhida ? ColunaEscolhida(DbLCBContaCorrente, u"AGENCIA"_s)
                                 : u"Todas as Agencias"_s);
    EdBanco->setText(escolhida ? ColunaEscolhida(DbLCBContaCorrente, u"BANCO"_s) : u"Todos os Bancos"_s);
}

int TSelConDuplicatasDescontadas::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayout, *cdsLayouts_);
}

QStringList TSelConDuplicatasDescontadas::Variaveis() const {
    // A is open, L is settled and T, the fallback, is all.
    const QString status = RBEmAberto->isChecked() ? u"A"_s : RBLiquidados->isChecked() ? u"L"_s : u"T"_s;
    // isHidden reports only that the box itself was hidden. isVisible would also be false whenever
    // the dialog is not on screen, and a checked box would then be lost.
    const bool consolidado = !CBConsolidado->isHidden() && CBConsolidado->isChecked();
    // Each entry is name=value. Text values carry their own single quotes and keys do not: open
    // titles give sStatusTitulo='A', and no chosen customer gives iFK_Cliente=0. Without an
    // Ambiente the company and group are sent as 0.
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"iFK_GrupoEmpresas="_s + QString::number(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
            u"sConsolidado="_s + (consolidado ? u"'S'"_s : u"'N'"_s),
            u"dVctoInicial="_s + DataLinhaRelatorio(EdVencimentoInicial->AsDate()),
            u"dVctoFinal="_s + DataLinhaRelatorio(EdVencimentoFinal->AsDate()),
            u"dEmissaoInicial="_s + DataLinhaRelatorio(EdEmissaoInicial->AsDate()),
            u"dEmissaoFinal="_s + DataLinhaRelatorio(EdEmissaoFinal->AsDate()),
            u"dDescontoInicial="_s + DataLinhaRelatorio(EdDescontoInicial->AsDate()),
            u"dDescontoFinal="_s + DataLinhaRelatorio(EdDescontoFinal->AsDate()),
            u"iFK_Lote="_s + Chave(DbLCBLote),
            u"iFK_Factory="_s + Chave(DbLCBFactory),
            u"iFK_Cliente="_s + Chave(DbLCBCliente),
            u"iFk_TipoPagamento="_s + Chave(DbLCBTipoPagamento),
            u"iFK_ContaCorrente="_s + Chave(DbLCBContaCorrente),
            u"sStatusTitulo='"_s + status + u"'"_s};
}

QString TSelConDuplicatasDescontadas::Titulo() const {
    // "Liquidados" joins the title without a space, as the system prints it
    const QString status = RBEmAberto->isChecked()     ? u" Em Aberto"_s
                           : RBLiquidados->isChecked() ? u"Liquidados"_s
                                                       : QString();
    // Ranges are appended in the order discount, due date, issue date, and an incomplete one adds
    // nothing. Open titles with no dates filled give "Duplicatas Descontadas Em Aberto".
    return u"Duplicatas Descontadas"_s + status + Faixa(u" Desc.: "_s, EdDescontoInicial, EdDescontoFinal) +
           Faixa(u" Vcto: "_s, EdVencimentoInicial, EdVencimentoFinal) +
           Faixa(u" Emissao: "_s, EdEmissaoInicial, EdEmissaoFinal);
}

bool TSelConDuplicatasDescontadas::Imprime() {
    if (!ValidaControles(this)) return false;
    // The layout key, title and variables are built inside the lambda, so an error raised while
    // building them goes through ExecutaMostrandoErro like one from the report itself. The dialog
    // is not closed, so another report can be printed with changed filters.
    return ExecutaMostrandoErro([&] { ExecutaRelatorioSelecao(this, PkLayout(), Titulo(), Variaveis()); });
}

void AbreSelConDuplicatasDescontadas(QWidget* Owner) {
    auto form = std::make_unique<TSelConDuplicatasDescontadas>(Owner);
    // The right is looked up under the form's object name, which is why the form is built before
    // the check. Changing that name changes the right that is asked for.
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    // Applied before the form is shown, so the user first sees it with the rights already in
    // force.
    TCvSeguranca(form.get()).AplicaDireitos();
    ShowFormModal(form.get());
}
