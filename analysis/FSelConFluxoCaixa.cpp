/*
 * Builds and runs the dialog that collects the settings of a cash flow projection and hands them
 * to a result form. The constructor lays out the controls without opening a dataset; the first
 * showEvent opens the accounts, fills in the defaults, computes both estimates and then applies
 * the saved configuration, so the opener must set the weekend flags before showing the form. The
 * daily sales and purchase averages come from invoice totals and a business-day count, and are
 * recomputed when their inputs change. GeraFluxo validates, packs the controls through Parametros
 * and calls AbreResultado, lending it the marked accounts dataset.
 */
#include "analysis/FSelConFluxoCaixa.h"

#include "analysis/FConFluxoCaixaSintetico.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCursorEspera.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// One static hook shared by every instance of the dialog; replacing it redirects GeraFluxo for
// them all.
std::function<void(QWidget*, const TParametrosFluxoCaixa&)> TSelConFluxoCaixa::AbreResultado =
    AbreConFluxoCaixaSintetico;

namespace {

// Name of the calculated field that holds the account mark: "X" for marked, a space for unmarked.
// The grid column, the row highlight, the marking methods and the field created in showEvent must
// all use this same name.
const QString kMarca = u"CalcMarcado"_s;

// The cheque groups' controls: name suffix, caption, default days and percentage.
struct TPadraoCheques {
    // Suffix added to EnDiasCheques and EnPercCheques to form the object names, as in
    // EnDiasChequesEmProtesto.
    const char16_t* Nome;
    const char16_t* Legenda;
    // Days and percentage are whole numbers; 95 stands for 95 %, not for a fraction.
    int Dias;
    int Percentual;
};
// The position in this table is the index of EnDiasCheques, EnPercCheques and the Cheques array in
// Parametros. Reordering the rows would hand one group's values to another, and a row short of
// kGruposCheques would leave null text pointers that the constructor reads.
const TPadraoCheques kCheques[kGruposCheques] = {
    {u"DeposNaoCompens", u"Depos. não compensado:", 30, 95}, {u"1aDevolReapres", u"1a Dev./Reapresentados:", 30, 90},
    {u"2aDevol", u"2a Devolução:", 30, 80},                  {u"EmCobranca", u"Em Cobrança:", 60, 70},
    {u"EmProtesto", u"Protestado:", 60, 60},                 {u"DevolDescAntec", u"Devolução Desc. Antec.:", 60, 90},
    {u"DevolTerceiros", u"Devolução Terceiros:", 60, 75},    {u"DevolCobranca", u"Devolução Cobranca:", 60, 65}};

// Boxes start ticked, so each source and both estimates are included until the user or the saved
// configuration says otherwise. The tick is set before the constructor connects any signal, so
// building the form does not run LigaEstimativa.
QCheckBox* Caixa(QWidget* pai, const QString& nome, const QString& legenda) {
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
}

// Creates a numeric edit with its display picture; negative input is refused unless the caller
// asks for it, which only the purchase average does.
TCvEditNum* Numero(QWidget* pai, const QString& nome, const QString& picture, bool negativos = false) {
    auto* e = new TCvEditNum(pai);
    e->setObjectName(nome);
    e->SetPicture(picture);
    e->SetAceitaNegativos(negativos);
    return e;
}

// Read afresh at each call, so a dialog left open past midnight recomputes its estimates with the
// new date.
QDate Hoje() {
    return QDate::currentDate();
}

} // namespace

// Creates datasets and widgets and wires them, but leaves the queries to showEvent: SabadoUtil and
// DomingoUtil are assigned by the opener after construction, and the business-day count depends on
// them.
TSelConFluxoCaixa::TSelConFluxoCaixa(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"SelConFluxoCaixa"_s);
    setWindowTitle(u"Seleção para Fluxo Caixa"_s);
    // The datasets receive these connections as raw pointers. The class declares the connections
    // before the datasets, so they are destroyed after them; keep that declaration order.
    conexao_ = ConexaoModulo(u"DmConFluxoCaixa"_s);
    conexaoConsulta_ = ConexaoModulo(u"DmConsultaFinan"_s);
    const auto cds = [this](const QString& nome, const QString& provider, TCvSharedConnection* c) {
        auto d = std::make_unique<TCvClientDataSet>(nome, this);
        d->SetRemoteServer(c);
        d->SetProviderName(provider);
        return d;
    };
    cdsSelecaoContas_ = cds(u"cdsSelecaoContas"_s, u"dspConContaCorrente"_s, conexaoConsulta_.get());
    cdsTotalNotasSaidas_ = cds(u"cdsTotalNotasSaidas"_s, u"DspTotaisNotasSaidas"_s, conexao_.get());
    cdsTotalNotasEntradas_ = cds(u"cdsTotalNotasEntradas"_s, u"DspTotaisNotasEntradas"_s, conexao_.get());
    cdsFeriados_ = cds(u"cdsFeriados"_s, u"dspFeriados"_s, conexao_.get());
    cdsConfigLoja_ = cds(u"cdsConfigLoja"_s, u"dspConfigLoja"_s, conexao_.get());
    dsContas_ = std::make_unique<TDataSource>(this);
    dsContas_->SetDataSet(cdsSelecaoContas_.get());
    configuracao_ = new TCvConfiguracaoPadraoForm(this);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"PageControl"_s);

    // "Fluxo de Caixa:"
    auto* fluxo = new QWidget;
    fluxo->setObjectName(u"TSIncluirEmFluxo"_s);
    EDEmissaoInicial = NovoEditData(fluxo, u"EDEmissaoInicial"_s);
    EDEmissaoFinal = NovoEditData(fluxo, u"EDEmissaoFinal"_s);
    // The projection period is mandatory, while the history dates of the estimates are not,
    // because LigaEstimativa blanks them when an estimate is switched off.
    for (TCvEditDate* e : {EDEmissaoInicial, EDEmissaoFinal})
        if (e->Corvane()) e->Corvane()->Obrigatorio = true;
    cbPedidosCompra = Caixa(fluxo, u"cbPedidosCompra"_s, u"Pedidos de Compra"_s);
    cbPedidosVenda = Caixa(fluxo, u"cbPedidosVenda"_s, u"Pedidos Venda"_s);
    cbCartoes = Caixa(fluxo, u"cbCartoes"_s, u"Cartões de Débito/Crédito"_s);
    cbCheques = Caixa(fluxo, u"cbCheques"_s, u"Cheques"_s);
    CBDespesasFixas = Caixa(fluxo, u"CBDespesasFixas"_s, u"Despesas Fixas"_s);
    CBContratos = Caixa(fluxo, u"CBContratos"_s, u"Contratos"_s);
    auto* lf = new QVBoxLayout(fluxo);
    auto* periodo = new QFormLayout;
    periodo->addRow(u"Data Inicial:"_s, EDEmissaoInicial);
    periodo->addRow(u"Data Final:"_s, EDEmissaoFinal);
    lf->addLayout(periodo);
    auto* fontes = new QGridLayout;
    const QCheckBox* ordem[] = {cbPedidosCompra, cbPedidosVenda, cbCartoes, cbCheques, CBDespesasFixas, CBContratos};
    // Fills two columns row by row: index 3, cbCheques, lands in row 3 / 2 = 1 and column 3 % 2 =
    // 1.
    for (int i = 0; i < 6; ++i) fontes->addWidget(const_cast<QCheckBox*>(ordem[i]), i / 2, i % 2);
    lf->addLayout(fontes);
    // Builds one estimate box and returns its controls through the reference parameters, so sales
    // and purchases share the layout. The side text is also the suffix of the object names, except
    // for the tick box, which takes the singular: "Vendas" gives EDDataInicialMediaVendas but
    // CBEstimativaVenda.
    const auto estimativa = [fluxo](const QString& titulo, const QString& lado, QCheckBox*& inclui, TCvEditDate*& data,
                                    TCvEditNum*& dias, TCvEditNum*& media, TCvEditNum*& carencia, bool negativos) {
        auto* g = new QGroupBox(titulo, fluxo);
        inclui = Caixa(g, u"CBEstimativa"_s + (lado == u"Vendas"_s ? u"Venda"_s : u"Compra"_s), u"Incluir"_s);
        data = NovoEditData(g, u"EDDataInicialMedia"_s + lado);
        dias = Numero(g, u"ENDiasUteis"_s + lado, u"9999"_s);
        media = Numero(g, u"ENMedia"_s + lado, u"99.999.999,99"_s, negativos);
        carencia = Numero(g, u"ENDiasCarencia"_s + lado, u"9999"_s);
        auto* l = new QFormLayout(g);
        l->addRow(inclui);
        l->addRow(u"Média histórica a partir de:"_s, data);
        l->addRow(u"Considerando Dias úteis:"_s, dias);
        l->addRow(u"Valor Médio para Fluxo:"_s, media);
        l->addRow(u"Dias Carência:"_s, carencia);
        return g;
    };
    auto* estimativas = new QHBoxLayout;
    estimativas->addWidget(estimativa(u"Estimativa de Vendas Média:"_s, u"Vendas"_s, CBEstimativaVenda,
                                      EDDataInicialMediaVendas, ENDiasUteisVendas, ENMediaVendas,
                                      ENDiasCarenciaVendas, false));
    estimativas->addWidget(estimativa(u"Estimativa de Compras Média:"_s, u"Compras"_s, CBEstimativaCompra,
                                      EDDataInicialMediaCompras, ENDiasUteisCompras, ENMediaCompras,
                                      ENDiasCarenciaCompras, true));
    lf->addLayout(estimativas);
    lf->addStretch();
    Paginas->addTab(fluxo, u"Fluxo de Caixa:"_s);

    // "Incluir Em Saldo Inicial:"
    auto* saldo = new QWidget;
    saldo->setObjectName(u"TSSaldoInicial"_s);
    DBGContas = new TCvDbGrid(saldo);
    DBGContas->setObjectName(u"DBGContas"_s);
    DBGContas->SetDataSource(dsContas_.get());
    DBGContas->SetColunas({{kMarca, u"Status"_s, 40},
                           {u"BANCO"_s, u"Banco"_s, 200},
                           {u"AGENCIA"_s, u"Agência"_s, 80},
                           {u"CONTACORRENTE"_s, u"Conta"_s, 100},
                           {u"TIPO"_s, u"Tipo Conta"_s, 120}});
    // Highlights marked accounts by reading the text of the row being drawn, not of the current
    // record. The field is looked up on each call because it does not exist until showEvent adds
    // it.
    DBGContas->OnDestacaLinha = [this](TCvDbGrid*, int linha, bool& destaca) {
        TField* f = cdsSelecaoContas_->FindField(kMarca);
        destaca = f && cdsSelecaoContas_->DisplayTextAt(linha, f->Index()) == u"X"_s;
    };
    BtnMarca = new QPushButton(u"[ Espaço ] Marca/Desmarca"_s, saldo);
    BtnMarca->setObjectName(u"BtnMarca"_s);
    BtnDesmarcaTodos = new QPushButton(u"[ - ] Desmarca Todos"_s, saldo);
    BtnDesmarcaTodos->setObjectName(u"BtnDesmarcaTodos"_s);
    BtnMarcaTodos = new QPushButton(u"[ + ] Marca Todos"_s, saldo);
    BtnMarcaTodos->setObjectName(u"BtnMarcaTodos"_s);
    // The buttons never take the focus, so after a click it stays on the grid and the Space, + and
    // - keys keep working, since keyPressEvent demands a focused grid.
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos}) b->setFocusPolicy(Qt::NoFocus);
    auto* cheques = new QGroupBox(u"Cheques:"_s, saldo);
    auto* lc = new QGridLayout(cheques);
    lc->addWidget(new QLabel(u"Dias"_s, cheques), 0, 1);
    lc->addWidget(new QLabel(u"%"_s, cheques), 0, 2);
    // Row 0 holds the headings, so group g sits in row g + 1.
    for (int g = 0; g < kGruposCheques; ++g) {
        const QString nome = QString::fromUtf16(kCheques[g].Nome);
        EnDiasCheques[g] = Numero(cheques, u"EnDiasCheques"_s + nome, u"999"_s);
        EnPercCheques[g] = Numero(cheques, u"EnPercCheques"_s + nome, u"999,99"_s);
        lc->addWidget(new QLabel(QString::fromUtf16(kCheques[g].Legenda), cheques), g + 1, 0);
        lc->addWidget(EnDiasCheques[g], g + 1, 1);
        lc->addWidget(EnPercCheques[g], g + 1, 2);
    }
    auto* atraso = new QGroupBox(u"Títulos em atraso:"_s, saldo);
    EnDiasAtrasoTitPagar = Numero(atraso, u"EnDiasAtrasoTitPagar"_s, u"999"_s);
    EnPercAtrasoTitPagar = Numero(atraso, u"EnPercAtrasoTitPagar"_s, u"999,99"_s);
    EnDiasAtrasoTitReceber = Numero(atraso, u"EnDiasAtrasoTitReceber"_s, u"999"_s);
    EnPercAtrasoTitReceber = Numero(atraso, u"EnPercAtrasoTitReceber"_s, u"999,99"_s);
    auto* la = new QGridLayout(atraso);
    la->addWidget(new QLabel(u"A Pagar:"_s, atraso), 0, 0);
    la->addWidget(EnDiasAtrasoTitPagar, 0, 1);
    la->addWidget(EnPercAtrasoTitPagar, 0, 2);
    la->addWidget(new QLabel(u"A Receber:"_s, atraso), 1, 0);
    la->addWidget(EnDiasAtrasoTitReceber, 1, 1);
    la->addWidget(EnPercAtrasoTitReceber, 1, 2);
    auto* ls = new QVBoxLayout(saldo);
    ls->addWidget(DBGContas, 1);
    auto* marcas = new QHBoxLayout;
    for (QPushButton* b : {BtnMarca, BtnDesmarcaTodos, BtnMarcaTodos}) marcas->addWidget(b);
    ls->addLayout(marcas);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(cheques);
    grupos->addWidget(atraso, 0, Qt::AlignTop);
    ls->addLayout(grupos);
    Paginas->addTab(saldo, u"Incluir Em Saldo Inicial:"_s);

    BBOk = new QPushButton(u"&Gerar Fluxo"_s, this);
    BBOk->setObjectName(u"BBOk"_s);
    BtnSalvar = new QPushButton(u"Sal&var Configurações Padrão"_s, this);
    BtnSalvar->setObjectName(u"BtnSalvarConfiguracao"_s);
    BtnRestaurar = new QPushButton(u"&Restaurar Configurações Padrão"_s, this);
    BtnRestaurar->setObjectName(u"BtnRestaurarConfiguracao"_s);
    BtnSair = new QPushButton(u"&Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnRestaurar);
    botoes->addStretch();
    botoes->addWidget(BBOk);
    botoes->addWidget(BtnSair);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(Paginas, 1);
    corpo->addLayout(botoes);

    // leaving a changed history date or business-day count recomputes that side's estimate
    const auto ligaSaida = [this](TCvEditDate* data, TCvEditNum* dias, bool vendas) {
        // A new history date changes the day count as well as the total, so SoValor is false.
        // Comparing with the previous value keeps a mere pass through the field from overwriting a
        // count or average typed by hand.
        data->SetOnValida([this, data, vendas](QObject*, bool&) {
            if (data->AsDate() != data->DataAnterior) CalculaEstimativa(vendas, false);
        });
        // A typed day count must survive, so SoValor is true and only the average is recomputed.
        dias->SetOnValida([this, dias, vendas](QObject*, bool&) {
            if (dias->AsFloat() != dias->ValorAnterior) CalculaEstimativa(vendas, true);
        });
    };
    ligaSaida(EDDataInicialMediaVendas, ENDiasUteisVendas, true);
    ligaSaida(EDDataInicialMediaCompras, ENDiasUteisCompras, false);
    // These signals fire on a real change of state, also when the state is set from code, so a
    // tick changed by a restored configuration blanks or enables its fields just as a click does.
    connect(CBEstimativaVenda, &QCheckBox::toggled, this, [this](bool liga) { LigaEstimativa(true, liga); });
    connect(CBEstimativaCompra, &QCheckBox::toggled, this, [this](bool liga) { LigaEstimativa(false, liga); });
    connect(BtnMarca, &QPushButton::clicked, this, [this] { MarcaAtual(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(DBGContas, &QAbstractItemView::doubleClicked, this, [this] { MarcaAtual(); });
    connect(BBOk, &QPushButton::clicked, this, [this] { GeraFluxo(); });
    connect(BtnSalvar, &QPushButton::clicked, this, [this] { SalvaConfiguracao(); });
    connect(BtnRestaurar, &QPushButton::clicked, this, [this] { RestauraConfiguracao(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TSelConFluxoCaixa::~TSelConFluxoCaixa() {
    // The grid is a child widget, deleted by the base class after the members of this class are
    // gone. Detaching it here keeps it from holding a pointer to the destroyed dsContas_.
    DBGContas->SetDataSource(nullptr);
}

// Reloads the company's holidays and copies the current weekend flags into the calendar. The list
// is cleared first, so repeated calls do not pile up duplicates; with no Ambiente the query runs
// for company 0.
void TSelConFluxoCaixa::CarregaFeriados() {
    cdsFeriados_->AbreComParametros({{u"iFkEmpresa"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
    calendario_.SabadoUtil = SabadoUtil;
    calendario_.DomingoUtil = DomingoUtil;
    calendario_.Feriados.clear();
    for (cdsFeriados_->First(); !cdsFeriados_->Eof(); cdsFeriados_->Next())
        calendario_.Feriados.push_back({cdsFeriados_->FieldByName(u"DIAMES")->AsString(),
                                        cdsFeriados_->FieldByName(u"FERIADOFIXO")->AsString() == u"S"_s,
                                        cdsFeriados_->FieldByName(u"ANO")->AsInteger()});
}

// Refreshes the calendar before counting, so changes to the holidays or the weekend flags take
// effect at the next count.
int TSelConFluxoCaixa::ContaDiasUteis(const QDate& Inicial, const QDate& Final) {
    CarregaFeriados();
    return calendario_.ContaDiasUteis(Inicial, Final);
}

// Answers from the calendar as last loaded and does not load it; ContaDiasUteis has to run first,
// which showEvent does through CalculaEstimativa.
bool TSelConFluxoCaixa::EhFeriadoCadastrado(const QDate& Data) {
    return calendario_.EhFeriadoCadastrado(Data);
}

// Sums the sales invoices from the history date up to yesterday; the current day, still
// incomplete, is left out of the period.
Currency TSelConFluxoCaixa::TotalVendasPeriodo() {
    cdsTotalNotasSaidas_->AbreComParametros({{u"iFK_Empresa"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                              {u"dInicial"_s, ToQDate(EDDataInicialMediaVendas->AsDate())},
                                              {u"dFinal"_s, Hoje().addDays(-1)}});
    return cdsTotalNotasSaidas_->FieldByName(u"TOTAL")->AsCurrency();
}

// The purchase counterpart of TotalVendasPeriodo, with the same closing date of yesterday.
Currency TSelConFluxoCaixa::TotalComprasPeriodo() {
    cdsTotalNotasEntradas_->AbreComParametros({{u"iFK_Empresa"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                                {u"dInicial"_s, ToQDate(EDDataInicialMediaCompras->AsDate())},
                                                {u"dFinal"_s, Hoje().addDays(-1)}});
    return cdsTotalNotasEntradas_->FieldByName(u"TOTAL")->AsCurrency();
}

// A company without a configuration row counts as not using the option; the emptiness test comes
// first so that the field is not read from an empty dataset.
bool TSelConFluxoCaixa::UsaFinanceiroPeloPedido() {
    cdsConfigLoja_->AbreComParametros({{u"iPkEmpresa"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
    return !cdsConfigLoja_->IsEmpty() && cdsConfigLoja_->FieldByName(u"FINANCEIROPELOPEDIDO")->AsString() == u"S"_s;
}

// Chooses the controls of one side and rebuilds its average. The day count is written to its
// control first and read back for EstimativaDiaria, so a counted and a typed value take the same
// path.
void TSelConFluxoCaixa::CalculaEstimativa(bool Vendas, bool SoValor) {
    CursorEspera cursor(Qt::WaitCursor);
    TCvEditDate* data = Vendas ? EDDataInicialMediaVendas : EDDataInicialMediaCompras;
    TCvEditNum* dias = Vendas ? ENDiasUteisVendas : ENDiasUteisCompras;
    TCvEditNum* media = Vendas ? ENMediaVendas : ENMediaCompras;
    if (!SoValor) dias->SetAsInteger(ContaDiasUteis(ToQDate(data->AsDate()), Hoje()));
    const Currency total = Vendas ? TotalVendasPeriodo() : TotalComprasPeriodo();
    media->SetAsCurrency(EstimativaDiaria(total, int(dias->AsInteger())));
}

// Switching off clears the date, day count, average and grace days. That is how an unticked
// estimate leaves the projection: Parametros carries no flag for it, just an average of 0.
// Switching on merely enables the fields; the average is recomputed once a date or a day count is
// entered.
void TSelConFluxoCaixa::LigaEstimativa(bool Vendas, bool Liga) {
    TCvEditDate* data = Vendas ? EDDataInicialMediaVendas : EDDataInicialMediaCompras;
    TCvEditNum* campos[] = {Vendas ? ENDiasUteisVendas : ENDiasUteisCompras, Vendas ? ENMediaVendas : ENMediaCompras,
                            Vendas ? ENDiasCarenciaVendas : ENDiasCarenciaCompras};
    if (!Liga) {
        data->SetAsDate(DataVazia);
        for (TCvEditNum* e : campos) e->SetAsInteger(0);
    }
    data->setEnabled(Liga);
    for (TCvEditNum* e : campos) e->setEnabled(Liga);
}

void TSelConFluxoCaixa::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears; without this guard the user's choices
    // would be replaced by the defaults.
    if (mostrado_) return;
    mostrado_ = true;
    // The mark field has to be defined before the dataset opens; removing earlier calculated
    // fields avoids defining it twice.
    cdsSelecaoContas_->RemoveCalculatedFields();
    cdsSelecaoContas_->AddCalculatedField(kMarca, ftString, 1, fkInternalCalc);
    cdsSelecaoContas_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                          {u"iFK_ContaCorrente"_s, 0}});
    // Needs the open dataset, since MarcaTodos does nothing on a closed one. All accounts start as
    // part of the opening balance.
    MarcaTodos(true);
    // Opened on 1 July, the form proposes 1 July to 31 July as the period and 1 June as the start
    // of the history.
    const QDate hoje = Hoje();
    EDEmissaoInicial->SetAsDate(FromQDate(hoje));
    EDEmissaoFinal->SetAsDate(FromQDate(hoje.addDays(30)));
    EDDataInicialMediaVendas->SetAsDate(FromQDate(hoje.addDays(-30)));
    EDDataInicialMediaCompras->SetAsDate(FromQDate(hoje.addDays(-30)));
    ENDiasCarenciaVendas->SetAsInteger(5);
    ENDiasCarenciaCompras->SetAsInteger(5);
    for (int g = 0; g < kGruposCheques; ++g) {
        EnDiasCheques[g]->SetAsInteger(kCheques[g].Dias);
        EnPercCheques[g]->SetAsInteger(kCheques[g].Percentual);
    }
    for (TCvEditNum* d : {EnDiasAtrasoTitPagar, EnDiasAtrasoTitReceber}) d->SetAsInteger(30);
    for (TCvEditNum* p : {EnPercAtrasoTitPagar, EnPercAtrasoTitReceber}) p->SetAsInteger(75);
    // Must follow the history dates set above, which both the day count and the invoice totals
    // read.
    CalculaEstimativa(true, false);
    CalculaEstimativa(false, false);
    // The disabled state of the box also serves as a flag: RestauraConfiguracao tests it to keep
    // sales orders unticked, so this block has to run before that call.
    if (UsaFinanceiroPeloPedido()) {
        cbPedidosVenda->setChecked(false);
        cbPedidosVenda->setEnabled(false);
    }
    // Runs after the defaults and the estimates so that saved settings win over them, and so that
    // a saved unticked estimate ends with its fields cleared instead of refilled.
    RestauraConfiguracao();
    EDEmissaoInicial->setFocus();
}

// Toggles the mark of the current record; anything other than "X" counts as unmarked.
void TSelConFluxoCaixa::MarcaAtual() {
    if (!cdsSelecaoContas_->Active() || cdsSelecaoContas_->IsEmpty()) return;
    const bool marcado = cdsSelecaoContas_->FieldByName(kMarca)->AsString() == u"X"_s;
    cdsSelecaoContas_->MarcaLinha(!marcado, kMarca, u"X"_s, u" "_s);
    // The highlight is worked out while painting, so the whole viewport is repainted to show the
    // new mark.
    DBGContas->viewport()->update();
}

void TSelConFluxoCaixa::MarcaTodos(bool Marca) {
    if (!cdsSelecaoContas_->Active()) return;
    cdsSelecaoContas_->MarcaTodasLinhas(Marca, kMarca, u"X"_s, u" "_s);
    DBGContas->viewport()->update();
}

// The shortcuts act on the second page, index 1, and only while the grid has the focus, so + and -
// typed elsewhere keep their usual meaning.
void TSelConFluxoCaixa::keyPressEvent(QKeyEvent* e) {
    if (Paginas->currentIndex() == 1 && DBGContas->hasFocus()) {
        if (e->key() == Qt::Key_Space) return MarcaAtual();
        if (e->key() == Qt::Key_Plus) return MarcaTodos(true);
        if (e->key() == Qt::Key_Minus) return MarcaTodos(false);
    }
    QDialog::keyPressEvent(e);
}

// Takes a snapshot of the controls, apart from the accounts: ContasSelecionadas points to the
// dialog's own dataset, with all rows and their marks, and must not be used after the dialog is
// destroyed.
TParametrosFluxoCaixa TSelConFluxoCaixa::Parametros() const {
    TParametrosFluxoCaixa p;
    p.ContasSelecionadas = cdsSelecaoContas_.get();
    p.DataInicial = ToQDate(EDEmissaoInicial->AsDate());
    p.DataFinal = ToQDate(EDEmissaoFinal->AsDate());
    p.DiasAtrasoTitPagar = int(EnDiasAtrasoTitPagar->AsInteger());
    p.PercAtrasoTitPagar = EnPercAtrasoTitPagar->AsCurrency();
    p.DiasAtrasoTitReceber = int(EnDiasAtrasoTitReceber->AsInteger());
    p.PercAtrasoTitReceber = EnPercAtrasoTitReceber->AsCurrency();
    // With the defaults untouched, index 0 becomes 30 days and 95 %.
    for (int g = 0; g < kGruposCheques; ++g)
        p.Cheques[size_t(g)] = {int(EnDiasCheques[g]->AsInteger()), EnPercCheques[g]->AsCurrency()};
    p.MediaVendas = ENMediaVendas->AsCurrency();
    p.MediaCompras = ENMediaCompras->AsCurrency();
    p.DiasCarenciaVendas = int(ENDiasCarenciaVendas->AsInteger());
    p.DiasCarenciaCompras = int(ENDiasCarenciaCompras->AsInteger());
    p.SabadoUtil = SabadoUtil;
    p.DomingoUtil = DomingoUtil;
    p.IncluiPedVenda = cbPedidosVenda->isChecked();
    p.IncluiPedCompra = cbPedidosCompra->isChecked();
    p.IncluiCheques = cbCheques->isChecked();
    p.IncluiCartoes = cbCartoes->isChecked();
    p.IncluiDespesasFixas = CBDespesasFixas->isChecked();
    p.IncluiContratos = CBContratos->isChecked();
    // The form offers no choice of group consolidation, so the flow is for the current company.
    p.ConsolidaGrupo = false;
    return p;
}

void TSelConFluxoCaixa::GeraFluxo() {
    if (!ValidaControles(this)) return;
    // The receiver gets the dataset the grid is showing; with the controls disabled, moving
    // through its rows does not drag the grid along. The scope guard enables them again even if
    // AbreResultado throws.
    cdsSelecaoContas_->DisableControls();
    const auto religa = qScopeGuard([this] { cdsSelecaoContas_->EnableControls(); });
    if (AbreResultado) AbreResultado(this, Parametros());
}

// Stores the tick boxes, grace days, cheque and overdue settings, unless the confirmation returns
// something other than 6. Dates, business-day counts and averages are left out because showEvent
// derives them from the current day.
void TSelConFluxoCaixa::SalvaConfiguracao() {
    if (Mensagem(u"Sobrepõe Configuração Anterior"_s, 3, 1) != 6) return;
    std::vector<tComponentePropriedade> itens;
    for (QWidget* c : std::initializer_list<QWidget*>{cbPedidosVenda, cbPedidosCompra, cbCartoes, cbCheques,
                                                       CBDespesasFixas, CBContratos, CBEstimativaVenda,
                                                       CBEstimativaCompra})
        itens.push_back(ComponentePropriedade(c, u"Checked"_s));
    std::vector<QWidget*> numeros = {ENDiasCarenciaVendas, ENDiasCarenciaCompras};
    for (TCvEditNum* e : EnDiasCheques) numeros.push_back(e);
    for (TCvEditNum* e : EnPercCheques) numeros.push_back(e);
    for (QWidget* e : std::initializer_list<QWidget*>{EnDiasAtrasoTitPagar, EnDiasAtrasoTitReceber,
                                                       EnPercAtrasoTitPagar, EnPercAtrasoTitReceber})
        numeros.push_back(e);
    for (QWidget* e : numeros) itens.push_back(ComponentePropriedade(e, u"AsFloat"_s));
    configuracao_->GravaConfiguracao(itens);
}

// Serves both the first show and the restore button. The check for sales orders comes after
// loading, because the stored settings may have that box ticked from a time when it was allowed.
void TSelConFluxoCaixa::RestauraConfiguracao() {
    configuracao_->CarregaConfiguracao();
    // a store that produces the financial entries from orders keeps sales orders out
    if (!cbPedidosVenda->isEnabled()) cbPedidosVenda->setChecked(false);
}

// The form is created before the permission check because its object name is the key of the
// permission; on refusal the unique_ptr frees it. The weekend flags are set before showing, since
// showEvent already counts business days.
void AbreSelConFluxoCaixa(QWidget* Owner) {
    std::unique_ptr<TSelConFluxoCaixa> form(new TSelConFluxoCaixa(Owner));
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    form->SabadoUtil = true;
    form->DomingoUtil = false;
    ShowFormModal(form.get());
}
