/*
 * Selects an entity and a period, then shows its auxiliary ledger or financial statement on screen
 * or prints the ledger. One selection dialog serves three modes; the mode decides its title,
 * controls, defaults and which of Consulta or Imprime may run. Both paths validate the controls,
 * require a real entity and collect a TParametrosRazao; the screen modes pass it to replaceable
 * hooks, the report turns it into a TFiltroConsulta. The two result dialogs share a pattern: build
 * the dataset and grid in the constructor, query once on the first show, compute totals, return to
 * the first row. The side is coded P/R for the ledger but F/C for the statement, and the
 * constructor of the selection settles on the right pair.
 */
#include "analysis/FConRazaoAuxiliar.h"

#include "analysis/ParametrosConsultas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// These hooks are static, so replacing one affects every selection dialog in the process. Consulta
// picks one of them by mode; by default they open the result dialogs defined below.
std::function<void(QWidget*, const TParametrosRazao&)> TSelRazaoAuxiliarBase::AbreResultadoRazao =
    AbreConRazaoAuxiliar;
std::function<void(QWidget*, const TParametrosRazao&)> TSelRazaoAuxiliarBase::AbreResultadoExtrato =
    AbreConExtratoFinanceiro;

namespace {

// The test for a non-zero group keeps a company without a group from matching every record whose
// group is also 0. With group 3 the lookup offers entities of group 3 or of the company; with
// group 0 only those of the company.
const QString kEscopo = u"((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                        "T.FK_EMPRESAS = :FK_EMPRESAS)"_s;

// The locale is fixed to Brazilian Portuguese, so the totals look the same whatever the machine's
// settings: 1234.5 becomes "1.234,50".
QString Dinheiro(Currency c) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.ToDouble(), 'f', 2);
}

// A display box that cannot take focus, so tabbing skips it; numero aligns amounts to the right.
QLineEdit* SoLeitura(QWidget* pai, const QString& nome, bool numero) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (numero) e->setAlignment(Qt::AlignRight);
    return e;
}

QString PeriodoTexto(const TParametrosRazao& p) {
    return DataToStr(p.DataInicial) + u" a "_s + DataToStr(p.DataFinal);
}

// The top of both results: the entity and the period.
QLayout* Cabecalho(QWidget* form, QLabel*& rotulo, QLineEdit*& entidade, QLineEdit*& periodo,
                   const QString& nome, const TParametrosRazao& p) {
    // The three controls go back through the reference parameters, so each result dialog can keep
    // them in its own members; the form is their parent and deletes them.
    rotulo = new QLabel(nome, form);
    rotulo->setObjectName(u"LbEntidade"_s);
    entidade = SoLeitura(form, u"EdEntidade"_s, false);
    entidade->setText(p.NomeEntidade);
    periodo = SoLeitura(form, u"EdPeriodo"_s, false);
    periodo->setText(PeriodoTexto(p));
    // The grid has no parent yet. The caller must add the returned layout to its body, which then
    // takes ownership.
    auto* g = new QGridLayout;
    g->addWidget(rotulo, 0, 0);
    g->addWidget(entidade, 0, 1);
    g->addWidget(new QLabel(u"Periodo"_s, form), 1, 0);
    g->addWidget(periodo, 1, 1);
    return g;
}

} // namespace

// ------------------------------------------------------------------------------------------
// Selections

TSelRazaoAuxiliarBase::TSelRazaoAuxiliarBase(QWidget* Owner, TModoRazao Modo, const QString& Lado)
    : QDialog(Owner), modo_(Modo) {
    // Normalizes the side to the codes of the mode. The statement takes exactly "F" as supplier
    // and anything else, "P" included, as client, keeping F or C. The other modes let LadoPagar
    // decide and keep P or R.
    const bool extrato = modo_ == TModoRazao::ExtratoFinanceiro;
    const bool fornecedores = extrato ? Lado == u"F"_s : LadoPagar(Lado);
    lado_ = extrato ? (fornecedores ? u"F"_s : u"C"_s) : (fornecedores ? u"P"_s : u"R"_s);
    const QString rotuloLado = fornecedores ? u"Fornecedores"_s : u"Clientes"_s;
    switch (modo_) {
    case TModoRazao::Consulta:
        setObjectName(u"SelConRazaoAuxiliar"_s);
        setWindowTitle(u"Seleção para Razão Auxiliar de "_s + rotuloLado);
        break;
    case TModoRazao::Relatorio:
        setObjectName(u"SelRelRazaoAuxiliar"_s);
        setWindowTitle(u"Seleção para impressão de Razão Auxiliar de "_s + rotuloLado);
        break;
    case TModoRazao::ExtratoFinanceiro:
        setObjectName(u"SelConExtratoFinanceiro"_s);
        setWindowTitle(u"Seleção para Extrato Financeiro de "_s + rotuloLado);
        break;
    }
    // On the supplier side carriers and expense entities are offered too; the client side offers
    // only those flagged CLIENTE. The scope is joined in parentheses of its own, so its "or" does
    // not swallow the conditions that follow.
    DbLCBEntidade = NovoLookupFinanceiro(
        this, u"DbLCBEntidade"_s,
        u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where "_s + kEscopo + u" and "_s +
            (fornecedores ? u"(T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S')"_s
                          : u"T.CLIENTE = 'S'"_s) +
            u" and ClausulaLookup"_s,
        u"CODIGO"_s, u"NOME"_s);
    DbLCBEntidade->Corvane()->Obrigatorio = true;
    LbEntidade = new QLabel(rotuloLado, this);
    LbEntidade->setObjectName(u"LbEntidade"_s);
    EdDataInicial = NovoEditData(this, u"EdDataInicial"_s);
    EdDataFinal = NovoEditData(this, u"EdDataFinal"_s);
    // The statement goes without these two check boxes and leaves its dates empty and optional, so
    // CBTitulos and CBCreditos stay null there and code that uses them has to test for it. The
    // other modes require both dates and start with the last month: opened on 15 March, the period
    // runs from 15 February to 15 March.
    if (!extrato) {
        EdDataInicial->Corvane()->Obrigatorio = true;
        EdDataFinal->Corvane()->Obrigatorio = true;
        EdDataInicial->SetAsDate(SomaMeses(Date(), -1));
        EdDataFinal->SetAsDate(Date());
        CBTitulos = new QCheckBox(u"Títulos / Baixa de Títulos"_s, this);
        CBTitulos->setObjectName(u"CBTitulos"_s);
        CBTitulos->setChecked(true);
        CBCreditos = new QCheckBox(u"Créditos / Baixas por Créditos"_s, this);
        CBCreditos->setObjectName(u"CBCreditos"_s);
        CBCreditos->setChecked(true);
    }
    CBConsolidado = new QCheckBox(u"Consolidado"_s, this);
    CBConsolidado->setObjectName(u"CBConsolidado"_s);

    auto* corpo = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int linha = 0;
    // linha is advanced by the last widget of each row, so the ones before it must use it
    // unchanged. In the report the entity takes row 0, the period 1, the check boxes 2 to 4 and
    // the layout 5.
    g->addWidget(LbEntidade, linha, 0);
    g->addWidget(DbLCBEntidade, linha, 1);
    g->addWidget(DbLCBEntidade->EditAssociado(), linha++, 2);
    g->addWidget(new QLabel(u"Periodo"_s, this), linha, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(u"Inicial"_s, this));
    periodo->addWidget(EdDataInicial);
    periodo->addWidget(new QLabel(u"Final"_s, this));
    periodo->addWidget(EdDataFinal);
    periodo->addStretch();
    g->addLayout(periodo, linha++, 1, 1, 2);
    // Null boxes are skipped without using up a row, so in the statement Consolidado moves up to
    // row 2.
    for (QCheckBox* c : {CBTitulos, CBCreditos, CBConsolidado})
        if (c) g->addWidget(c, linha++, 1, 1, 2);
    if (modo_ == TModoRazao::Relatorio) {
        // The layout dataset and its lookup exist only in report mode. The dialog owns the dataset
        // and the lookup merely refers to it, which the destructor has to respect.
        cdsLayouts_ = std::make_unique<TClientDataSet>();
        DbLCBLayOutCustomizado = NovoLookupLayout(this, *cdsLayouts_, {42});
        g->addWidget(new QLabel(u"Configuração"_s, this), linha, 0);
        g->addWidget(DbLCBLayOutCustomizado, linha, 1);
        g->addWidget(DbLCBLayOutCustomizado->EditAssociado(), linha++, 2);
    }
    corpo->addLayout(g);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // Only one of the two action buttons is created; the pointer to the other is not assigned
    // here.
    if (modo_ == TModoRazao::Relatorio) {
        BtnImprime = new QPushButton(u"&Imprime"_s, this);
        BtnImprime->setObjectName(u"BtnImprime"_s);
        botoes->addWidget(BtnImprime);
        connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    } else {
        BtnConsulta = new QPushButton(u"&Consulta"_s, this);
        BtnConsulta->setObjectName(u"BtnConsulta"_s);
        botoes->addWidget(BtnConsulta);
        connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    }
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnCancela);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    corpo->addLayout(botoes);
}

TSelRazaoAuxiliarBase::~TSelRazaoAuxiliarBase() {
    // cdsLayouts_ is destroyed with the members, before the base class deletes the lookup, so the
    // lookup must drop its reference first.
    if (DbLCBLayOutCustomizado) DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

void TSelRazaoAuxiliarBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    // Consolidation makes sense only for a company that belongs to a group, so the box depends on
    // one being set. This runs on the first show and therefore after AbreSelecaoRazao has applied
    // the component rights.
    TCvSeguranca(this).MostraComponente(CBConsolidado, Ambiente && Ambiente->PkGrupoEmpresas != 0);
}

// Gathers the state of the controls into one value, so that a result dialog does not depend on the
// selection afterwards.
TParametrosRazao TSelRazaoAuxiliarBase::Parametros() const {
    TParametrosRazao p;
    p.PkEntidade = ChaveEscolhida(DbLCBEntidade);
    p.NomeEntidade = ColunaEscolhida(DbLCBEntidade, u"NOME"_s);
    p.DataInicial = EdDataInicial->AsDate();
    p.DataFinal = EdDataFinal->AsDate();
    p.Lado = lado_;
    // A missing box counts as ticked, so the statement asks for both titles and credits.
    p.IncluiTitulos = !CBTitulos || CBTitulos->isChecked();
    p.IncluiCreditos = !CBCreditos || CBCreditos->isChecked();
    // The group is tested again because a hidden box can still be ticked; without a group the flag
    // stays false.
    p.Consolidado = CBConsolidado->isChecked() && Ambiente && Ambiente->PkGrupoEmpresas != 0;
    return p;
}

bool TSelRazaoAuxiliarBase::EntidadeEscolhida() {
    // a text that names no entity is no entity: the query needs one
    if (ChaveEscolhida(DbLCBEntidade) != 0) return true;
    // Puts the user back on the field to correct; the callers just stop when this returns false.
    DbLCBEntidade->SetFocus();
    return false;
}

int TSelRazaoAuxiliarBase::PkLayout() const {
    // Without a layout lookup, that is outside the report mode, the result is 0. The null test
    // also protects cdsLayouts_, which exists only together with the lookup.
    return DbLCBLayOutCustomizado ? PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_) : 0;
}

void TSelRazaoAuxiliarBase::Consulta() {
    // The checks run from left to right and stop at the first failure, so the entity is looked at
    // only once the required fields have passed. Report mode is turned away because it goes
    // through Imprime.
    if (modo_ == TModoRazao::Relatorio || !ValidaControles(this) || !EntidadeEscolhida()) return;
    const TParametrosRazao p = Parametros();
    if (modo_ == TModoRazao::Consulta) {
        // Only the ledger asks for confirmation, and only for a long period. Any answer other than
        // 6 goes back to the selection with its fields intact.
        if (PeriodoLongoRazao(p.DataInicial, p.DataFinal) &&
            Mensagem(QString::fromUtf16(kPerguntaPeriodoLongo), 3, 2) != 6)
            return;
        AbreResultadoRazao(this, p);
        return;
    }
    AbreResultadoExtrato(this, p);
}

// The counterpart of Consulta for report mode. It returns false when the mode is wrong or a check
// fails, and otherwise whatever ExecutaMostrandoErro reports.
bool TSelRazaoAuxiliarBase::Imprime() {
    if (modo_ != TModoRazao::Relatorio || !ValidaControles(this) || !EntidadeEscolhida()) return false;
    const TParametrosRazao p = Parametros();
    TFiltroConsulta f;
    f.Lado = p.Lado;
    // Company and group come from the session and are not part of TParametrosRazao; both are 0
    // when there is no Ambiente.
    f.Empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    f.GrupoEmpresas = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    f.Consolidado = p.Consolidado;
    f.Entidade = p.PkEntidade;
    f.NomeEntidade = p.NomeEntidade;
    f.IncluiTitulos = p.IncluiTitulos;
    f.IncluiCreditos = p.IncluiCreditos;
    f.DataInicial = p.DataInicial;
    f.DataFinal = p.DataFinal;
    // The layout key, title and parameters are worked out inside the lambda, so an error raised
    // while building them is handled in the same place as one from the report itself.
    return ExecutaMostrandoErro(
        [&] { ExecutaRelFinanceiro(this, PkLayout(), TituloRazaoAuxiliar(f), ParametrosRazaoAuxiliar(f)); });
}

namespace {

// Checks the side's right, creates the selection with its component rights, shows it, frees it.
void AbreSelecaoRazao(QWidget* Owner, TModoRazao Modo, const QString& Lado, const QString& Direito) {
    if (!VerificaDireito(Direito, tdAcesso)) return;
    auto form = std::make_unique<TSelRazaoAuxiliarBase>(Owner, Modo, Lado);
    // Applied between construction and display: the controls must already exist, and the user
    // should not see one that the rights then take away.
    TCvSeguranca(form.get()).AplicaDireitos();
    ShowFormModal(form.get());
}

} // namespace

// The side is reduced to P or R once, and that same decision picks both the dialog's content and
// the access right, so the two cannot disagree. Suppliers and clients have separate rights.
void AbreSelConRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber) {
    const bool p = LadoPagar(PagarReceber);
    AbreSelecaoRazao(Owner, TModoRazao::Consulta, p ? u"P"_s : u"R"_s,
                     p ? u"SelConRazaoAuxiliarFornecedor"_s : u"SelConRazaoAuxiliarCliente"_s);
}

// Same scheme as the on-screen ledger, but with rights of its own for printing.
void AbreSelRelRazaoAuxiliar(QWidget* Owner, const QString& PagarReceber) {
    const bool p = LadoPagar(PagarReceber);
    AbreSelecaoRazao(Owner, TModoRazao::Relatorio, p ? u"P"_s : u"R"_s,
                     p ? u"SelRelRazaoAuxiliarFornecedor"_s : u"SelRelRazaoAuxiliarCliente"_s);
}

// Here the argument is an F/C code compared exactly, not passed through LadoPagar; "P" would open
// the client statement under the client right.
void AbreSelConExtratoFinanceiro(QWidget* Owner, const QString& ClienteFornecedor) {
    const bool f = ClienteFornecedor == u"F"_s;
    AbreSelecaoRazao(Owner, TModoRazao::ExtratoFinanceiro, f ? u"F"_s : u"C"_s,
                     f ? u"SelConExtratoFinanFornecedor"_s : u"SelConExtratoFinanCliente"_s);
}

// ------------------------------------------------------------------------------------------
// The ledger on screen

TConRazaoAuxiliar::TConRazaoAuxiliar(QWidget* Owner, const TParametrosRazao& Parametros)
    : QDialog(Owner), par_(Parametros) {
    const QString lado = LadoPagar(par_.Lado) ? u"Fornecedor"_s : u"Cliente"_s;
    setObjectName(u"ConRazaoAuxiliar"_s);
    setWindowTitle(u"Razão Auxiliar "_s + lado);
    resize(900, 520);
    conexao_ = ConexaoModulo(u"DmConRazaoAuxiliar"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConRazaoAuxiliar"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConRazaoAuxiliar"_s);
    // Both amounts are calculated on the client and must be declared before the dataset opens.
    // Their names have to match the grid columns below and the format loop in Consulta.
    cds_->AddCalculatedField(u"CalcValorDebito"_s, ftCurrency, 0, fkInternalCalc);
    cds_->AddCalculatedField(u"CalcValorCredito"_s, ftCurrency, 0, fkInternalCalc);
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());
    QLayout* topo = Cabecalho(this, LbEntidade, EdEntidade, EdPeriodo, lado, par_);
    DBGRazao = new TCvDbGrid(this);
    DBGRazao->setObjectName(u"DBGRazao"_s);
    DBGRazao->SetDataSource(ds_.get());
    DBGRazao->SetColunas(std::vector<TColunaDbGrid>{{u"DATA"_s, u"Data"_s, 70},
                                                    {u"DESCRICAOOPERACAO"_s, u"Operação"_s, 260},
                                                    {u"DOCUMENTO"_s, u"Documento"_s, 100},
                                                    {u"CalcValorDebito"_s, u"Valor Débito"_s, 100},
                                                    {u"CalcValorCredito"_s, u"Valor Crédito"_s, 100},
                                                    {u"SALDO"_s, u"Saldo"_s, 100}});
    LbHistorico = new QLabel(this);
    LbHistorico->setObjectName(u"LbHistorico"_s);
    EdTotalDebito = SoLeitura(this, u"EdTotalDebito"_s, true);
    EdTotalCredito = SoLeitura(this, u"EdTotalCredito"_s, true);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // Keeps the label in step with the current row; an empty dataset or a missing field blanks it,
    // so no text from an earlier row remains. The lambda holds this, which is why the destructor
    // removes it.
    cds_->AfterScroll = [this](TClientDataSet& d) {
        TField* h = d.FindField(u"DESCRICAOHISTORICO");
        LbHistorico->setText(h && !d.IsEmpty() ? h->AsString() : QString());
    };
    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(topo);
    corpo->addWidget(DBGRazao, 1);
    corpo->addWidget(LbHistorico);
    auto* rodape = new QFormLayout;
    rodape->addRow(u"Total a Débito"_s, EdTotalDebito);
    rodape->addRow(u"Total a Crédito"_s, EdTotalCredito);
    auto* h = new QHBoxLayout;
    h->addLayout(rodape);
    h->addStretch();
    h->addWidget(BtnSair);
    corpo->addLayout(h);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The callback is cleared first so that a scroll during teardown cannot reach a half-destroyed
// dialog. The grid is then detached, because it is deleted after the data source and dataset it
// reads from.
TConRazaoAuxiliar::~TConRazaoAuxiliar() {
    cds_->AfterScroll = nullptr;
    DBGRazao->SetDataSource(nullptr);
}

void TConRazaoAuxiliar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (consultado_) return;
    // Set before the query starts, so another show event arriving meanwhile does not start a
    // second one.
    consultado_ = true;
    AguardeProcessando(this, u"Localizando Dados."_s, [this] { Consulta(); });
    // Focus moves to the grid once the query has run, which lets the arrow keys walk the rows and
    // update the history label straight away.
    DBGRazao->setFocus();
}

// Opens the ledger with the parameters given at construction, sets the formats, computes the
// totals and rewinds. The flags travel as "S" or "N" and the side as "P" or "R".
void TConRazaoAuxiliar::Consulta() {
    const auto sn = [](bool v) { return v ? u"S"_s : u"N"_s; };
    cds_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                             {u"iFK_GrupoEmpresas"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
                             {u"iFK_Entidades"_s, par_.PkEntidade},
                             {u"sPagarReceber"_s, LadoPagar(par_.Lado) ? u"P"_s : u"R"_s},
                             {u"dInicial"_s, ToQDate(par_.DataInicial)},
                             {u"dFinal"_s, ToQDate(par_.DataFinal)},
                             {u"sTitulo"_s, sn(par_.IncluiTitulos)},
                             {u"sCreditosEntidade"_s, sn(par_.IncluiCreditos)},
                             {u"sConsolidado"_s, sn(par_.Consolidado)}});
    cds_->FieldByName(u"DATA")->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* c : {u"CalcValorDebito", u"CalcValorCredito", u"SALDO"})
        cds_->FieldByName(QString::fromUtf16(c))->SetDisplayFormat(u"#,##0.00"_s);
    // The calculation works on the open dataset, so it has to come after the opening and before
    // the total boxes are filled from its result.
    totais_ = CalculaRazaoAuxiliar(*cds_);
    EdTotalDebito->setText(Dinheiro(totais_.Debito));
    EdTotalCredito->setText(Dinheiro(totais_.Credito));
    // Starts the user on the first row, wherever the calculation left the cursor.
    cds_->First();
}

// The default target of AbreResultadoRazao. The unique_ptr frees the form when the modal call
// returns instead of leaving it to Owner.
void AbreConRazaoAuxiliar(QWidget* Owner, const TParametrosRazao& Parametros) {
    auto form = std::make_unique<TConRazaoAuxiliar>(Owner, Parametros);
    ShowFormModal(form.get());
}

// ------------------------------------------------------------------------------------------
// The entity financial statement

TConExtratoFinanceiro::TConExtratoFinanceiro(QWidget* Owner, const TParametrosRazao& Parametros)
    : QDialog(Owner), par_(Parametros) {
    // The statement's side is F or C, so it is compared directly; LadoPagar belongs to the P/R
    // codes of the ledger.
    const QString lado = par_.Lado == u"F"_s ? u"Fornecedor"_s : u"Cliente"_s;
    setObjectName(u"ConExtratoFinanceiro"_s);
    setWindowTitle(u"Extrato de "_s + lado);
    resize(900, 520);
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConRazaoAuxiliar"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspExtratoFinan"_s);
    // The same five names appear in the grid columns and again in the format loop of Consulta; a
    // renamed field has to change in all three places.
    for (const char16_t* c :
         {u"ValorDebito", u"ValorCredito", u"CalcAbatimentos", u"CalcJuros", u"CalcDesconto"})
        cds_->AddCalculatedField(QString::fromUtf16(c), ftCurrency, 0, fkInternalCalc);
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());
    QLayout* topo = Cabecalho(this, LbEntidade, EdEntidade, EdPeriodo, lado, par_);
    DBGExtrato = new TCvDbGrid(this);
    DBGExtrato->setObjectName(u"DBGExtrato"_s);
    DBGExtrato->SetDataSource(ds_.get());
    DBGExtrato->SetColunas(std::vector<TColunaDbGrid>{{u"DATABAIXA"_s, u"Data"_s, 70},
                                                      {u"ValorDebito"_s, u"Valor Titulos"_s, 100},
                                                      {u"ValorCredito"_s, u"Valor Pago"_s, 100},
                                                      {u"CalcAbatimentos"_s, u"Valor Abatimentos"_s, 100},
                                                      {u"CalcJuros"_s, u"Valor Juros"_s, 100},
                                                      {u"CalcDesconto"_s, u"Valor Desconto"_s, 100}});
    LbHistorico = new QLabel(this);
    LbHistorico->setObjectName(u"LbHistorico"_s);
    EdTotTitulos = SoLeitura(this, u"EdTotTitulos"_s, true);
    EdTotAberto = SoLeitura(this, u"EdTotAberto"_s, true);
    EdTotPago = SoLeitura(this, u"EdTotPago"_s, true);
    EdTotAbatimentos = SoLeitura(this, u"EdTotAbatimentos"_s, true);
    EdTotJuros = SoLeitura(this, u"EdTotJuros"_s, true);
    EdTotDescontos = SoLeitura(this, u"EdTotDescontos"_s, true);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    // Same role as in the ledger, but this provider's text field is HISTORICO.
    cds_->AfterScroll = [this](TClientDataSet& d) {
        TField* h = d.FindField(u"HISTORICO");
        LbHistorico->setText(h && !d.IsEmpty() ? h->AsString() : QString());
    };
    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(topo);
    corpo->addWidget(DBGExtrato, 1);
    corpo->addWidget(LbHistorico);
    auto* totais = new QGridLayout;
    const std::pair<QString, QLineEdit*> campos[] = {{u"Total de Titulos"_s, EdTotTitulos},
                                                     {u"Total  Em Aberto"_s, EdTotAberto},
                                                     {u"Total Pago"_s, EdTotPago},
                                                     {u"Abatimentos"_s, EdTotAbatimentos},
                                                     {u"Juros"_s, EdTotJuros},
                                                     {u"Descontos"_s, EdTotDescontos}};
    int i = 0;
    // Lays the six totals out three to a line, each label directly above its box. Index 4, Juros,
    // gives label row 2 and box row 3 in column 1; index 2, Total Pago, gives rows 0 and 1 in
    // column 2.
    for (const auto& [rotulo, e] : campos) {
        totais->addWidget(new QLabel(rotulo, this), (i / 3) * 2, i % 3);
        totais->addWidget(e, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
    auto* h = new QHBoxLayout;
    h->addLayout(totais);
    h->addStretch();
    h->addWidget(BtnSair);
    corpo->addLayout(h);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// Same order as in the ledger dialog: the callback that holds this goes first, then the grid lets
// go of a source that is destroyed before it.
TConExtratoFinanceiro::~TConExtratoFinanceiro() {
    cds_->AfterScroll = nullptr;
    DBGExtrato->SetDataSource(nullptr);
}

void TConExtratoFinanceiro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (consultado_) return;
    // As in the ledger, the flag goes up before the query so that the statement is fetched once
    // per dialog.
    consultado_ = true;
    AguardeProcessando(this, u"Localizando Dados."_s, [this] { Consulta(); });
    DBGExtrato->setFocus();
}

// Follows the ledger's sequence but sends no title or credit flags, since this selection has no
// boxes for them. LadoExtratoFinanceiro supplies the side value that the provider expects.
void TConExtratoFinanceiro::Consulta() {
    cds_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                             {u"iFK_GrupoEmpresas"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
                             {u"sConsolidado"_s, par_.Consolidado ? u"S"_s : u"N"_s},
                             {u"iFK_Entidades"_s, par_.PkEntidade},
                             {u"sPagRec"_s, LadoExtratoFinanceiro(par_.Lado)},
                             {u"dInicial"_s, ToQDate(par_.DataInicial)},
                             {u"dFinal"_s, ToQDate(par_.DataFinal)}});
    // Orders the rows by settlement date on the client. It precedes the totals and First(), so
    // both work on the sorted rows.
    cds_->SetIndexFieldNames(u"DATABAIXA"_s);
    cds_->FieldByName(u"DATABAIXA")->SetDisplayFormat(u"dd/mm/yy"_s);
    for (const char16_t* c :
         {u"ValorDebito", u"ValorCredito", u"CalcAbatimentos", u"CalcJuros", u"CalcDesconto"})
        cds_->FieldByName(QString::fromUtf16(c))->SetDisplayFormat(u"#,##0.00"_s);
    // One pass yields all six totals, which are kept in totais_ and then written to the boxes.
    totais_ = CalculaExtratoFinanceiro(*cds_);
    EdTotTitulos->setText(Dinheiro(totais_.Titulos));
    EdTotAberto->setText(Dinheiro(totais_.Aberto));
    EdTotPago->setText(Dinheiro(totais_.Pago));
    EdTotAbatimentos->setText(Dinheiro(totais_.Abatimentos));
    EdTotJuros->setText(Dinheiro(totais_.Juros));
    EdTotDescontos->setText(Dinheiro(totais_.Descontos));
    cds_->First();
}

// The default target of AbreResultadoExtrato; like the ledger's opener, it owns the form for the
// length of the modal call.
void AbreConExtratoFinanceiro(QWidget* Owner, const TParametrosRazao& Parametros) {
    auto form = std::make_unique<TConExtratoFinanceiro>(Owner, Parametros);
    ShowFormModal(form.get());
}
