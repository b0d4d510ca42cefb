/*
 * Projects a company's cash position day by day over a chosen period and shows it as a table,
 * summary panels, per-day lists and two charts. The constructor ties the datasets to the remote
 * module and builds the widgets; the first show event runs ProcessaFluxo, which works out an
 * opening balance and has CalculaFluxo carry it through the days. The results rest in saldo_,
 * saldoAnterior_, saldoAtual_ and dias_, which feed the panels, charts and printouts. The per-day
 * lists are read on demand for the current row of cdsFluxo_. Throughout, amounts named Entradas
 * are those to pay and amounts named Saidas are those to receive.
 */
#include "analysis/FConFluxoCaixaSintetico.h"

#include "analysis/LibGraficos.h"
#include "framework/LibAberturas.h"
#include "components/CLibCores.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

// The caption of the drill-down button of a list, by the form it opens.
QString LegendaOrigem(const QString& Abertura) {
    if (Abertura == u"AbreCadTituloPagar"_s) return u"Título a Pagar"_s;
    if (Abertura == u"AbreCadTituloReceber"_s) return u"Título a Receber"_s;
    if (Abertura == u"AbreCadDespesasFixas"_s) return u"Despesa Fixa"_s;
    if (Abertura == u"AbreCadControleCheque"_s) return u"Cheque"_s;
    if (Abertura == u"AbreCadControleCartaoCredito"_s) return u"Controle de Cartão"_s;
    // An opening that is not listed above falls back to its own name, so a page added with a new
    // opening still gets a button with a caption.
    return Abertura;
}

// Formats an amount with two decimals; the trim drops the blanks that the fixed width of 16 leaves
// around short numbers. ValorPainel parses this text back from the panels, so a change of
// separators here has to be matched there.
QString Dinheiro(Currency v) {
    return StrPicture(v.ToLongDouble(), 16, 2).trimmed();
}

// A missing field gives an invalid QDate, which callers test with isValid() instead of checking
// the pointer themselves.
QDate DataDoCampo(TField* f) {
    return f ? ToQDate(f->AsDateTime()) : QDate();
}

// Adds up one column by walking the whole list, then leaves the cursor on the first row, so the
// row selected before the call is lost. A null or closed list gives zero, and so does a column
// that is not found: a misspelled campo shows up as a zero total, not as an error.
Currency Soma(TClientDataSet* d, const QString& campo) {
    Currency s;
    if (!d || !d->Active()) return s;
    TField* f = d->FindField(campo);
    if (!f) return s;
    for (d->First(); !d->Eof(); d->Next()) s += f->AsCurrency();
    d->First();
    return s;
}

// Picks the display format by data type, so a new currency or date column needs no code of its
// own. It can only reach fields that exist at the time of the call, which is why it hangs on
// AfterOpen for the lists that come from the server.
void FormataCampos(TClientDataSet& d) {
    for (int i = 0; i < d.FieldCount(); ++i) {
        TField* f = d.Fields(i);
        switch (f->DataType()) {
        case ftCurrency:
        case ftBCD:
        case ftFloat:
            f->OnGetText = [](TField& c, QString& texto, bool exibicao) {
                // Only the text for display is replaced. With exibicao false the text is left as
                // it came, and a null keeps its own text instead of turning into a zero amount.
                if (exibicao && !c.IsNull()) texto = Dinheiro(c.AsCurrency());
            };
            break;
        case ftDate:
            f->OnGetText = [](TField& c, QString& texto, bool exibicao) {
                if (exibicao && !c.IsNull()) texto = ToQDate(c.AsDateTime()).toString(u"dd/MM/yyyy"_s);
            };
            break;
        default:
            break;
        }
    }
}

} // namespace

// The order of the steps counts: the connection exists before the datasets that point to it, the
// columns of the in-memory lists are declared before CreateDataSet, and MontaTela comes last
// because its grids and lambdas keep the raw dataset pointers. No flow data is read here; that
// waits for the first show event.
TConFluxoCaixaSintetico::TConFluxoCaixaSintetico(QWidget* Owner, const TParametrosFluxoCaixa& Parametros)
    : QDialog(Owner), par_(Parametros) {
    setObjectName(u"ConFluxoCaixaSintetico"_s);
    setWindowTitle(u"Fluxo Caixa Sintético"_s);
    resize(1100, 640);
    calendario_.SabadoUtil = par_.SabadoUtil;
    calendario_.DomingoUtil = par_.DomingoUtil;
    conexao_ = ConexaoModulo(u"DmConFluxoCaixa"_s);
    const auto cds = [this](const QString& nome, const QString& provider) {
        auto d = std::make_unique<TCvClientDataSet>(nome, this);
        // An empty provider marks a list that lives only in memory: it gets no remote server, its
        // columns are declared by hand below and ProcessaFluxo fills its rows.
        if (!provider.isEmpty()) {
            d->SetRemoteServer(conexao_.get());
            d->SetProviderName(provider);
        }
        return d;
    };
    cdsFluxo_ = cds(u"cdsFluxo"_s, u"DspFluxoCaixa"_s);
    cdsFeriados_ = cds(u"cdsFeriados"_s, u"dspFeriados"_s);
    cdsSaldoDia_ = cds(u"cdsSaldoDia"_s, u"DspSaldosDia"_s);
    cdsTitulosPagarAtraso_ = cds(u"cdsTitulosPagarAtraso"_s, u"dspTitulosPagarAtraso"_s);
    cdsTitulosReceberAtraso_ = cds(u"cdsTitulosReceberAtraso"_s, u"dspTitulosReceberAtraso"_s);
    cdsOutrosCheques_ = cds(u"cdsOutrosCheques"_s, u"dspOutrosCheques"_s);
    cdsTituloPagarAnalitico_ = cds(u"cdsTituloPagarAnalitico"_s, u"dspTituloPagarAnalitico"_s);
    cdsDespesasFixas_ = cds(u"cdsDespesasFixas"_s, u"dspDespesasFixas"_s);
    cdsPedCompraAnalitico_ = cds(u"cdsPedCompraAnalitico"_s, u"dspPedidoCompraAnalitico"_s);
    cdsTituloReceberAnalitico_ = cds(u"cdsTituloReceberAnalitico"_s, u"dspTituloReceberAnalitico"_s);
    cdsPedVendaAnalitico_ = cds(u"cdsPedVendaAnalitico"_s, u"dspPedidoVendaAnalitico"_s);
    cdsChequesAnalitico_ = cds(u"cdsChequesAnalitico"_s, u"dspChequesAnalitico"_s);
    cdsCartoesAnalitico_ = cds(u"cdsCartoesAnalitico"_s, u"dspCartoesAnalitico"_s);
    cdsContratos_ = cds(u"cdsContratos"_s, u"dspContratos"_s);
    cdsContasAnalitico_ = cds(u"cdsContasAnalitico"_s, QString());
    cdsTotOutrosCheques_ = cds(u"cdsTotOutrosCheques"_s, QString());
    // Declares one column of an in-memory list. The size matters for the strings; the currency and
    // integer columns leave it at 0.
    const auto campo = [](TClientDataSet& d, const QString& nome, TFieldType tipo, int tamanho = 0) {
        TFieldDef f;
        f.Name = nome;
        f.DataType = tipo;
        f.Size = tamanho;
        d.FieldDefs().push_back(f);
    };
    for (const char16_t* c : {u"ContaCorrente", u"Banco", u"Agencia", u"Tipo"})
        campo(*cdsContasAnalitico_, QString::fromUtf16(c), ftString, 60);
    // These names are written again as literals in ProcessaFluxo and in the grid columns of
    // MontaTela, so a renamed column has to change in all three places.
    for (const char16_t* c : {u"Valor", u"VincDebito", u"VincCredito", u"Disponivel"})
        campo(*cdsContasAnalitico_, QString::fromUtf16(c), ftCurrency);
    cdsContasAnalitico_->CreateDataSet();
    campo(*cdsTotOutrosCheques_, u"Status"_s, ftString, 25);
    campo(*cdsTotOutrosCheques_, u"Dias"_s, ftInteger);
    campo(*cdsTotOutrosCheques_, u"Valor"_s, ftCurrency);
    campo(*cdsTotOutrosCheques_, u"Percentual"_s, ftString, 8);
    campo(*cdsTotOutrosCheques_, u"ValorProporcional"_s, ftCurrency);
    cdsTotOutrosCheques_->CreateDataSet();
    // the client's columns of the days
    for (const char16_t* c : {u"CalcEntradas", u"CalcSaidas", u"CalcSaldoDia", u"CalcSaldo", u"CalcZero"})
        cdsFluxo_->AddCalculatedField(QString::fromUtf16(c), ftCurrency, 0, fkInternalCalc);
    // Internally calculated fields are stored with the row, so ProcessaFluxo can write them once
    // with Edit and Post and they keep their values while the user scrolls. The Picture columns
    // hold ready-made text, which is why the grid's colours are decided from dias_ and not from
    // these fields.
    for (const char16_t* c : {u"CalcEntradasPicture", u"CalcSaidasPicture", u"CalcSaldoDiaPicture"})
        cdsFluxo_->AddCalculatedField(QString::fromUtf16(c), ftString, 20, fkInternalCalc);
    cdsFluxo_->AddCalculatedField(u"CalcDiaSemana"_s, ftString, 10, fkInternalCalc);
    cdsFluxo_->AddCalculatedField(u"CalcObsDia"_s, ftString, 10, fkInternalCalc);
    cdsFluxo_->AddCalculatedField(u"CalcDiaMes"_s, ftString, 5, fkInternalCalc);
    // Filled row by row in LeAnaliticoReceber after each read, and used as the column that the
    // contracts page adds up.
    cdsContratos_->AddCalculatedField(u"CalcValorLiquido"_s, ftCurrency, 0, fkInternalCalc);
    // amounts "#,##0.00", dates "dd/mm/yyyy" in every grid
    for (TCvClientDataSet* d :
         {cdsFluxo_.get(), cdsTitulosPagarAtraso_.get(), cdsTitulosReceberAtraso_.get(), cdsOutrosCheques_.get(),
          cdsTituloPagarAnalitico_.get(), cdsDespesasFixas_.get(), cdsPedCompraAnalitico_.get(),
          cdsTituloReceberAnalitico_.get(), cdsPedVendaAnalitico_.get(), cdsChequesAnalitico_.get(),
          cdsCartoesAnalitico_.get(), cdsContratos_.get(), cdsContasAnalitico_.get(), cdsTotOutrosCheques_.get()})
        d->AfterOpen = [](TClientDataSet& ds) { FormataCampos(ds); };
    // These two lists were created before AfterOpen was assigned, so the hook has not run for them
    // and their formats are set by hand. The holiday and daily balance lists are not hooked at
    // all, since no grid shows them.
    FormataCampos(*cdsContasAnalitico_);
    FormataCampos(*cdsTotOutrosCheques_);
    // Fires for cursor moves made by code too, such as the loops of ProcessaFluxo, so the handler
    // has to stay cheap and must cope with a list that is still empty.
    cdsFluxo_->AfterScroll = [this](TClientDataSet&) { AtualizaCabecalhoDia(); };
    MontaTela();
}

// The grids are child widgets and are destroyed by the base class, after the members of this class
// are gone. Without this loop they would still point to data sources and datasets that no longer
// exist.
TConFluxoCaixaSintetico::~TConFluxoCaixaSintetico() {
    for (TCvDbGrid* g : grades_) g->SetDataSource(nullptr);
}

// Finds a list by its component name, ignoring case, and gives nullptr when none matches. The
// holiday list is not among those searched. The pointer stays owned by the form and must not be
// kept after the form closes.
TCvClientDataSet* TConFluxoCaixaSintetico::Lista(const QString& Nome) const {
    for (TCvClientDataSet* d :
         {cdsFluxo_.get(), cdsSaldoDia_.get(), cdsTitulosPagarAtraso_.get(), cdsTitulosReceberAtraso_.get(),
          cdsOutrosCheques_.get(), cdsTituloPagarAnalitico_.get(), cdsDespesasFixas_.get(),
          cdsPedCompraAnalitico_.get(), cdsTituloReceberAnalitico_.get(), cdsPedVendaAnalitico_.get(),
          cdsChequesAnalitico_.get(), cdsCartoesAnalitico_.get(), cdsContratos_.get(), cdsContasAnalitico_.get(),
          cdsTotOutrosCheques_.get()})
        if (d->Name().compare(Nome, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

// Builds the whole screen once. The object names given to the edits work as keys: AtualizaPaineis
// writes to them and ValorPainel reads them by name, so a name changed on one side alone leaves a
// panel silently blank or zero.
void TConFluxoCaixaSintetico::MontaTela() {
    // Creates a grid with its own data source. The source is owned by fontes_ and the grid is
    // noted in grades_, which the destructor uses to detach it; a grid created without this helper
    // would miss that step.
    const auto grade = [this](QWidget* pai, const QString& nome, TClientDataSet* d,
                              std::vector<TColunaDbGrid> colunas) {
        auto* g = new TCvDbGrid(pai);
        g->setObjectName(nome);
        fontes_.push_back(std::make_unique<TDataSource>(this));
        fontes_.back()->SetDataSet(d);
        g->SetDataSource(fontes_.back().get());
        g->SetColunas(colunas);
        grades_.push_back(g);
        return g;
    };
    // Every edit made here is added to the end of paineis_. Code below relies on that and takes
    // paineis_.back() as the edit just created, so nothing may create another one in between.
    const auto edit = [this](QWidget* pai, const QString& nome) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        paineis_.push_back(e);
        return e;
    };
    // The dataset pointer and the opening are copied into the lambda, so the connection stays
    // valid after the local variables of MontaTela are gone.
    const auto drill = [this](TCvDbGrid* g, TCvClientDataSet* d, const QString& abertura) {
        connect(g, &QAbstractItemView::doubleClicked, this, [this, d, abertura] { AbreOrigem(d, abertura); });
    };

    // top bar
    ecDataCorrente_ = new QLineEdit(this);
    ecDataCorrente_->setObjectName(u"ECDataCorrente"_s);
    ecDataCorrente_->setReadOnly(true);
    ecPeriodo_ = new QLineEdit(this);
    ecPeriodo_->setObjectName(u"ECPeriodoFluxo"_s);
    ecPeriodo_->setReadOnly(true);
    ecPeriodo_->setText(par_.DataInicial.toString(u"dd/MM/yyyy"_s) + u" a "_s +
                        par_.DataFinal.toString(u"dd/MM/yyyy"_s));
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(u"Data Corrente"_s, this));
    barra->addWidget(ecDataCorrente_);
    barra->addWidget(new QLabel(u"Periodo"_s, this));
    barra->addWidget(ecPeriodo_, 1);
    // The second value is the code that Navega understands: -2 and 2 jump to the ends of the
    // period, -1 and 1 move by one day. legendas runs in the same order and is matched by position
    // through i.
    const std::pair<const char16_t*, int> navegacao[] = {
        {u"BtnPrimeiro", -2}, {u"BtnAnterior", -1}, {u"BtnProximo", 1}, {u"BtnUltimo", 2}};
    const char16_t* legendas[] = {u"|<", u"<", u">", u">|"};
    int i = 0;
    for (const auto& [nome, passo] : navegacao) {
        auto* b = new QPushButton(QString::fromUtf16(legendas[i++]), this);
        b->setObjectName(QString::fromUtf16(nome));
        b->setFocusPolicy(Qt::NoFocus);
        // A plain int copy, because a lambda can capture a structured binding directly only from
        // C++20 on.
        const int p = passo;
        connect(b, &QPushButton::clicked, this, [this, p] { Navega(p); });
        barra->addWidget(b);
    }
    auto* atualiza = new QPushButton(u"Atualiza"_s, this);
    atualiza->setObjectName(u"BtnAtualiza"_s);
    // Runs the same calculation as the first show with the same parameters, so everything
    // ProcessaFluxo fills must be emptied there first or it would pile up with each click.
    connect(atualiza, &QPushButton::clicked, this, [this] {
        AguardeProcessando(this, u"Atualizando Fluxo de Caixa."_s, [this] { ProcessaFluxo(); });
    });
    auto* fechar = new QPushButton(u"Fechar"_s, this);
    fechar->setObjectName(u"BtnFechar"_s);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    barra->addWidget(atualiza);
    barra->addWidget(fechar);

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(u"PageControl"_s);

    // "Sintético Geral": the days and the general summary
    PaginasSintetico = new QTabWidget;
    auto* diario = new QWidget;
    // The amounts to receive come from the Saidas column and those to pay from the Entradas
    // column. The headings are right; it is the field names that read the other way round.
    auto* gFluxo = grade(diario, u"DbGFluxoSintetico"_s, cdsFluxo_.get(),
                         {{u"CalcDiaSemana"_s, u"Dia"_s, 70},
                          {u"CalcObsDia"_s, u"."_s, 70},
                          {u"DDATA"_s, u"Data"_s, 95},
                          {u"CalcSaidasPicture"_s, u"a Receber"_s, 120},
                          {u"CalcEntradasPicture"_s, u"a Pagar"_s, 120},
                          {u"CalcSaldoDiaPicture"_s, u"Saldo do Dia"_s, 120},
                          {u"CalcSaldo"_s, u"Saldo"_s, 120}});
    gFluxo->DestacaTitulo(u"CalcSaldo"_s, clNavy, true);
    gFluxo->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        TField* f = g->CampoDaColuna(coluna);
        // The grid may paint while dias_ is empty or being refilled, so the row is checked before
        // it is used as an index. Row n of the grid is taken to be dias_[n], which holds as long
        // as both keep the order in which cdsFluxo_ was read.
        if (!f || linha < 0 || size_t(linha) >= dias_.size()) return;
        const TDiaFluxo& d = dias_[size_t(linha)];
        const QString n = f->FieldName();
        // A negative balance is red in its own column only. The three date columns turn dark red
        // when the day carries a remark in ObsDia, whatever its balance.
        if (n == u"CalcSaldo"_s && d.Saldo < Currency()) fonte = Qt::red;
        else if (n == u"CalcSaldoDiaPicture"_s && d.SaldoDia < Currency()) fonte = Qt::red;
        else if ((n == u"CalcDiaSemana"_s || n == u"CalcObsDia"_s || n == u"DDATA"_s) && !d.ObsDia.isEmpty())
            fonte = QColor(128, 0, 0);
    };
    connect(gFluxo, &QAbstractItemView::clicked, this, [this] { AtualizaCabecalhoDia(); });
    auto* btnSintetico = new QPushButton(u"Impressão do Fluxo Sintético"_s, diario);
    btnSintetico->setObjectName(u"BtnImprimeSintetico"_s);
    auto* btnAnalitico = new QPushButton(u"Impressão do Fluxo Análitico"_s, diario);
    btnAnalitico->setObjectName(u"BtnImprimeAnalitico"_s);
    connect(btnSintetico, &QPushButton::clicked, this, [this] { ImprimeSintetico(); });
    connect(btnAnalitico, &QPushButton::clicked, this, [this] { ImprimeAnalitico(); });
    auto* ld = new QVBoxLayout(diario);
    ld->addWidget(gFluxo, 1);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(btnSintetico);
    lb->addWidget(btnAnalitico);
    ld->addLayout(lb);
    PaginasSintetico->addTab(diario, u"Diário"_s);

    auto* gerais = new QWidget;
    // Makes one titled box of the summary page from pairs of edit name and caption. The boxes
    // start blank and are filled by AtualizaPaineis.
    const auto painel = [&](const QString& titulo, std::initializer_list<std::pair<QString, QString>> linhas) {
        auto* g = new QGroupBox(titulo, gerais);
        auto* l = new QFormLayout(g);
        for (const auto& [nome, legenda] : linhas) l->addRow(legenda, edit(g, nome));
        return g;
    };
    auto* lg = new QGridLayout(gerais);
    lg->addWidget(painel(u"Saldo Inicial"_s, {{u"ENSdIniContasAnalitico"_s, u"Saldos de Contas"_s},
                                              {u"ENSdIniTitPagarAtraso"_s, u"Pagar Atraso Prop."_s},
                                              {u"ENSdIniTitReceberAtraso"_s, u"Receb.Atraso Prop."_s},
                                              {u"EnSdIniOutrosCheques"_s, u"Outros Cheques Prop."_s},
                                              {u"ENSaldoAnterior"_s, u"TOTAL"_s}}),
                  0, 0);
    lg->addWidget(painel(u"(+) a Receber"_s, {{u"ENTotalTitulosReceber"_s, u"Títulos a Receber"_s},
                                              {u"ENTotalPedidosVenda"_s, u"Pedidos Venda"_s},
                                              {u"ENTotalCheques"_s, u"Cheques"_s},
                                              {u"ENTotalCartao"_s, u"Cartão"_s},
                                              {u"ENTotalContratos"_s, u"Contratos"_s},
                                              {u"ENPrevisaoVendas"_s, u"Previsão de Vendas"_s},
                                              {u"ENTotalReceber"_s, u"TOTAL"_s}}),
                  0, 1);
    lg->addWidget(painel(u"(-) a Pagar"_s, {{u"ENTotalTitulosPagar"_s, u"Títulos a Pagar"_s},
                                            {u"ENTotalDespesasFixas"_s, u"Despesas Fixas"_s},
                                            {u"ENTotalPedidosCompra"_s, u"Pedidos de Compra"_s},
                                            {u"ENPrevisaoCompras"_s, u"Previsão de Compras"_s},
                                            {u"ENTotalPagar"_s, u"TOTAL"_s}}),
                  1, 1);
    lg->addWidget(painel(u"(=) Saldo Final"_s, {{u"EnSaldoAtual"_s, u"TOTAL"_s}}), 1, 0);
    auto* medias = new QFormLayout;
    // The averages are parameters that the calculation does not change, so they are written once
    // here and not in AtualizaPaineis. The two edits must be created in this order and directly
    // before the rows below, which pick them up as the last two entries of paineis_.
    edit(gerais, u"ENVendasMedia"_s)->setText(Dinheiro(par_.MediaVendas));
    edit(gerais, u"ENComprasMedia"_s)->setText(Dinheiro(par_.MediaCompras));
    medias->addRow(u"Média Vendas"_s, paineis_[paineis_.size() - 2]);
    medias->addRow(u"Média Compras"_s, paineis_.back());
    lg->addLayout(medias, 2, 0);
    PaginasSintetico->addTab(gerais, u"Gerais"_s);
    paginas_->addTab(PaginasSintetico, u"Sintético Geral"_s);

    // per-day lists
    const std::vector<TColunaDbGrid> colTitulos = {{u"DOCUMENTOPARCELA"_s, u"Documento"_s, 110},
                                                  {u"DATAEMISSAO"_s, u"Emissão"_s, 95},
                                                  {u"DATAVENCIMENTO"_s, u"Vencimento"_s, 95},
                                                  {u"DATAPREVISAO"_s, u"Previsão"_s, 95},
                                                  {u"VALOREMABERTOPARCELA"_s, u"Valor"_s, 110},
                                                  {u"DESCRICAOHISTORICO"_s, u"Histórico"_s, 260}};
    // Copies the common título columns and slips the name in as the second one, so both sides
    // share one layout: document, customer or supplier, then dates, amount and history. Any name
    // other than NOMECLIENTE gets the supplier heading.
    const auto comNome = [&](const QString& nome) {
        auto c = colTitulos;
        c.insert(c.begin() + 1, {nome, nome == u"NOMECLIENTE"_s ? u"Cliente"_s : u"Fornecedor"_s, 220});
        return c;
    };
    // Builds one list page: the grid, a drill-down if an opening is given and a total if an edit
    // name is given. It returns the page so that callers can add more rows below; they cast its
    // layout to QVBoxLayout, so the layout type chosen here must stay.
    const auto aba = [&](QTabWidget* pai, const QString& titulo, const QString& nomeGrade, TCvClientDataSet* d,
                         std::vector<TColunaDbGrid> colunas, const QString& abertura,
                         const QString& total = QString(), const QString& campoTotal = QString()) {
        auto* w = new QWidget;
        w->setObjectName(u"TS"_s + nomeGrade);
        auto* g = grade(w, nomeGrade, d, std::move(colunas));
        auto* l = new QVBoxLayout(w);
        l->addWidget(g);
        // With no opening the page gets neither the double click nor the button, as for the orders
        // and contracts.
        if (!abertura.isEmpty()) {
            drill(g, d, abertura);
            // the same drill-down as the double click, on a button named by what it opens
            auto* b = new QPushButton(LegendaOrigem(abertura), w);
            // The first three letters of the grid's name are swapped for the button prefix:
            // DbGTitulosPagar gives BtnTitulosPagar.
            b->setObjectName(u"Btn"_s + nomeGrade.mid(3));
            connect(b, &QPushButton::clicked, this, [this, d, abertura] { AbreOrigem(d, abertura); });
            auto* lb = new QHBoxLayout;
            lb->addWidget(b);
            lb->addStretch(1);
            l->addLayout(lb);
        }
        // Only pages with a total enter totaisDia_, the table that AtualizaTotaisDia walks after
        // each read. The opening balance pages pass none, because their sums belong to the whole
        // calculation and not to the current day.
        if (!total.isEmpty()) {
            auto* lt = new QFormLayout;
            lt->addRow(u"Total"_s, edit(w, total));
            l->addLayout(lt);
            totaisDia_.push_back({d, campoTotal, paineis_.back()});
        }
        pai->addTab(w, titulo);
        return w;
    };
    PaginasAnaliticoPagar = new QTabWidget;
    aba(PaginasAnaliticoPagar, u"Titulos a Pagar"_s, u"DbGTitulosPagar"_s, cdsTituloPagarAnalitico_.get(),
        comNome(u"NOMEFORNECEDOR"_s), u"AbreCadTituloPagar"_s, u"ENTotalDiaTitulosPagar"_s,
        u"VALOREMABERTOPARCELA"_s);
    // The order of the aba calls fixes the tab indexes that showEvent uses to hide pages: fixed
    // expenses are 1 and purchase orders 2 on this side. A page inserted in between shifts them.
    aba(PaginasAnaliticoPagar, u"Despesas Fixas"_s, u"DbGDespesasFixas"_s, cdsDespesasFixas_.get(),
        {{u"CODIGO"_s, u"Código"_s, 60},
         {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s, 220},
         {u"DESCRICAOHISTORICO"_s, u"Histórico"_s, 260},
         {u"VALOR"_s, u"Valor"_s, 110}},
        u"AbreCadDespesasFixas"_s, u"ENTotalDespesasFixasDia"_s, u"VALOR"_s);
    aba(PaginasAnaliticoPagar, u"Pedidos de Compra"_s, u"DbGPedidosCompra"_s, cdsPedCompraAnalitico_.get(),
        {{u"CODIGOPEDIDO"_s, u"Pedido"_s, 80},
         {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s, 220},
         {u"DATAEMISSAO"_s, u"Emissão"_s, 95},
         {u"NUMEROPARCELA"_s, u"Parcela"_s, 60},
         {u"VALOR"_s, u"Valor"_s, 110}},
        QString(), u"ENTotalDiaPedidoCompra"_s, u"VALOR"_s);
    paginas_->addTab(PaginasAnaliticoPagar, u"Analitico a Pagar"_s);
    PaginasAnaliticoReceber = new QTabWidget;
    // On this side the indexes are 1 for sales orders, 2 for cheques, 3 for cards and 4 for
    // contracts; the títulos, at 0, stay visible on both sides.
    aba(PaginasAnaliticoReceber, u"Titulos a Receber"_s, u"DbGTitulosReceber"_s, cdsTituloReceberAnalitico_.get(),
        comNome(u"NOMECLIENTE"_s), u"AbreCadTituloReceber"_s, u"ENTotalDiaTitulosReceber"_s,
        u"VALOREMABERTOPARCELA"_s);
    aba(PaginasAnaliticoReceber, u"Pedidos de Venda"_s, u"DbGPedidosVenda"_s, cdsPedVendaAnalitico_.get(),
        {{u"NUMEROPEDIDOVENDA"_s, u"Pedido"_s, 80},
         {u"NOMECLIENTE"_s, u"Cliente"_s, 220},
         {u"DATAEMISSAO"_s, u"Emissão"_s, 95},
         {u"NUMEROPARCELA"_s, u"Parcela"_s, 60},
         {u"VALOR"_s, u"Valor"_s, 110}},
        QString(), u"ENTotalDiaPedidoVenda"_s, u"VALOR"_s);
    const std::vector<TColunaDbGrid> colCheques = {{u"CHEQUE"_s, u"Cheque"_s, 80},
                                                  {u"BANCO"_s, u"Banco"_s, 60},
                                                  {u"AGENCIA"_s, u"Agência"_s, 60},
                                                  {u"CONTA"_s, u"Conta"_s, 90},
                                                  {u"NOMECLIENTE"_s, u"Cliente"_s, 200},
                                                  {u"DATAEMISSAO"_s, u"Emissão"_s, 95},
                                                  {u"VALOR"_s, u"Valor"_s, 110},
                                                  {u"DESCRICAOHISTORICO"_s, u"Histórico"_s, 200}};
    aba(PaginasAnaliticoReceber, u"Cheques"_s, u"DbGCheques"_s, cdsChequesAnalitico_.get(), colCheques,
        u"AbreCadControleCheque"_s, u"ENTotalDiaCheques"_s, u"VALOR"_s);
    aba(PaginasAnaliticoReceber, u"Cartões de Débito/Crétido"_s, u"DbGCartoes"_s, cdsCartoesAnalitico_.get(),
        {{u"NOMEADMINISTRADORA"_s, u"Administradora"_s, 200},
         {u"CARTAODEBITOCREDITO"_s, u"Tipo"_s, 50},
         {u"NUMEROPARCELA"_s, u"Parcela"_s, 60},
         {u"DATAREPASSE"_s, u"Repasse"_s, 95},
         {u"VALORRECEBER"_s, u"Valor a Receber"_s, 110},
         {u"VALOREMABERTO"_s, u"Em Aberto"_s, 110}},
        // what is still to come: a part already received is in the account's balance
        u"AbreCadControleCartaoCredito"_s, u"ENTotalDiaCartoes"_s, u"VALOREMABERTO"_s);
    // The total adds up the net amount, not VALOR, so it depends on LeAnaliticoReceber having
    // filled that column first.
    aba(PaginasAnaliticoReceber, u"Contratos"_s, u"DbGContratos"_s, cdsContratos_.get(),
        {{u"CODIGO"_s, u"Contrato"_s, 80},
         {u"NOME"_s, u"Cliente"_s, 200},
         {u"DESCRICAO"_s, u"Descrição"_s, 200},
         {u"VALOR"_s, u"Valor"_s, 110},
         {u"CalcValorLiquido"_s, u"Valor Líquido"_s, 110}},
        QString(), u"ENTotalContrato"_s, u"CalcValorLiquido"_s);
    paginas_->addTab(PaginasAnaliticoReceber, u"Analitico a Receber"_s);

    // "Saldo Inicial"
    PaginasSaldoInicial = new QTabWidget;
    auto* contas = aba(PaginasSaldoInicial, u"Contas"_s, u"DbGridContas"_s, cdsContasAnalitico_.get(),
                       {{u"Banco"_s, u"Banco"_s, 200},
                        {u"Agencia"_s, u"Agência"_s, 70},
                        {u"ContaCorrente"_s, u"Conta"_s, 100},
                        {u"Tipo"_s, u"Tipo"_s, 100},
                        {u"Valor"_s, u"Valor"_s, 110},
                        {u"VincDebito"_s, u"Vinc. Débito"_s, 110},
                        {u"VincCredito"_s, u"Vinc. Crédito"_s, 110},
                        {u"Disponivel"_s, u"Disponível"_s, 110}},
                       QString());
    // grades_.back() is the accounts grid only because aba has just created it; another grid built
    // before this line would receive the colours instead.
    grades_.back()->OnCorFonteCelula = [this](TCvDbGrid* g, int linha, int coluna, QColor& fonte) {
        TField* f = g->CampoDaColuna(coluna);
        if (!f || (f->FieldName() != u"Valor"_s && f->FieldName() != u"Disponivel"_s)) return;
        // The value is read by row number, which leaves the dataset's cursor alone while the grid
        // is painting.
        if (cdsContasAnalitico_->ValueAt(linha, f->Index()).value<Currency>() < Currency()) fonte = Qt::red;
    };
    auto* lContas = new QFormLayout;
    lContas->addRow(u"Total"_s, edit(contas, u"ENTotalContasAnalitico"_s));
    static_cast<QVBoxLayout*>(contas->layout())->addLayout(lContas);
    // Adds the overdue figures below the list. The names are put together from the suffix:
    // TitPagar gives ENDiasAtrasoTitPagar, ENPercAtrasoTitPagar, ENTotalAtrasoTitPagar and
    // ENTitPagarAtrasoProporcional, the very names that AtualizaPaineis fills.
    const auto atraso = [&](const QString& titulo, const QString& nomeGrade, TCvClientDataSet* d,
                            const QString& nome, const QString& abertura, const QString& sufixo) {
        auto* w = aba(PaginasSaldoInicial, titulo, nomeGrade, d, comNome(nome), abertura);
        auto* l = new QFormLayout;
        l->addRow(u"Dias"_s, edit(w, u"ENDiasAtraso"_s + sufixo));
        l->addRow(u"%"_s, edit(w, u"ENPercAtraso"_s + sufixo));
        l->addRow(u"Total"_s, edit(w, u"ENTotalAtraso"_s + sufixo));
        l->addRow(u"Valor Proporcional"_s, edit(w, u"EN"_s + sufixo + u"AtrasoProporcional"_s));
        static_cast<QVBoxLayout*>(w->layout())->addLayout(l);
    };
    atraso(u"Titulos a Pagar em Atraso"_s, u"DbGTitulosPagarAtraso"_s, cdsTitulosPagarAtraso_.get(),
           u"NOMEFORNECEDOR"_s, u"AbreCadTituloPagar"_s, u"TitPagar"_s);
    atraso(u"Titulos a Receber em Atraso"_s, u"DbGTitulosReceberAtraso"_s, cdsTitulosReceberAtraso_.get(),
           u"NOMECLIENTE"_s, u"AbreCadTituloReceber"_s, u"TitReceber"_s);
    auto colOutros = colCheques;
    colOutros.push_back({u"STATUS"_s, u"Status"_s, 140});
    auto* outros = aba(PaginasSaldoInicial, u"Outros Cheques"_s, u"DbGOutrosCheques"_s, cdsOutrosCheques_.get(),
                       colOutros, u"AbreCadControleCheque"_s);
    // A second grid on the same page: the upper one lists the single cheques, this one the summary
    // by group that ProcessaFluxo builds in memory.
    auto* gResumo = grade(outros, u"DbGTotOutrosCheques"_s, cdsTotOutrosCheques_.get(),
                          {{u"Status"_s, u"Status"_s, 160},
                           {u"Dias"_s, u"Dias"_s, 50},
                           {u"Valor"_s, u"Valor"_s, 110},
                           {u"Percentual"_s, u"%"_s, 70},
                           {u"ValorProporcional"_s, u"Proporcional"_s, 110}});
    static_cast<QVBoxLayout*>(outros->layout())->addWidget(gResumo);
    auto* lOutros = new QFormLayout;
    lOutros->addRow(u"Outros Cheques Prop."_s, edit(outros, u"EnOutrosChequesProp"_s));
    static_cast<QVBoxLayout*>(outros->layout())->addLayout(lOutros);
    paginas_->addTab(PaginasSaldoInicial, u"Saldo Inicial"_s);

    // charts
    const auto grafico = [&](int indice, const QString& titulo, const QString& nome) {
        auto* w = new QWidget;
        auto* chart = new QChart;
        chart->setTitle(titulo);
        auto* v = new QChartView(chart, w);
        v->setObjectName(nome);
        v->setRenderHint(QPainter::Antialiasing);
        graficos_[indice] = v;
        auto* salva = new QPushButton(u"Salva em arquivo BitMap"_s, w);
        salva->setObjectName(u"BtnSalvaGrafico"_s + QString::number(indice));
        auto* imprime = new QPushButton(u"Imprimir"_s, w);
        imprime->setObjectName(u"BtnImprimeGrafico"_s + QString::number(indice));
        connect(salva, &QPushButton::clicked, this, [this, indice] { SalvaGrafico(indice); });
        connect(imprime, &QPushButton::clicked, this, [this, indice] { ImprimeGrafico(indice); });
        auto* l = new QVBoxLayout(w);
        l->addWidget(v, 1);
        auto* b = new QHBoxLayout;
        b->addStretch();
        b->addWidget(salva);
        b->addWidget(imprime);
        l->addLayout(b);
        paginas_->addTab(w, titulo == u"Fluxo de Caixa"_s ? u"Gráfico Fluxo de Caixa"_s : u"Gráfico Pagar x Receber"_s);
    };
    grafico(0, u"Fluxo de Caixa"_s, u"GraficoFluxoCaixa"_s);
    grafico(1, u"Pagar X Receber"_s, u"GraficoPagarReceber"_s);

    // Connected after all pages are in place, since adding the first tab already emits
    // currentChanged. The lists of a side are read only when its page comes to the front, which
    // spares the server those queries for users who never open it.
    connect(paginas_, &QTabWidget::currentChanged, this, [this](int) {
        if (paginas_->currentWidget() == PaginasAnaliticoPagar) CarregaAnaliticoPagar();
        if (paginas_->currentWidget() == PaginasAnaliticoReceber) CarregaAnaliticoReceber();
    });

    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(barra);
    corpo->addWidget(paginas_, 1);
}

void TConFluxoCaixaSintetico::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A form can be shown more than once, for instance after being minimised, and the calculation
    // must not run again for that. The flag is set before the work starts, so a show event that
    // arrives during it returns here as well.
    if (processado_) return;
    processado_ = true;
    // sources left out hide their lists
    PaginasAnaliticoPagar->setTabVisible(1, par_.IncluiDespesasFixas);
    PaginasAnaliticoPagar->setTabVisible(2, par_.IncluiPedCompra);
    PaginasAnaliticoReceber->setTabVisible(1, par_.IncluiPedVenda);
    PaginasAnaliticoReceber->setTabVisible(2, par_.IncluiCheques);
    PaginasAnaliticoReceber->setTabVisible(3, par_.IncluiCartoes);
    PaginasAnaliticoReceber->setTabVisible(4, par_.IncluiContratos);
    // Started from the show event and not from the constructor, so the waiting message has a
    // visible form to belong to.
    AguardeProcessando(this, u"Gerando Fluxo de Caixa."_s, [this] { ProcessaFluxo(); });
}

void TConFluxoCaixaSintetico::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(e);
}

// Reruns the whole calculation from the parameters: holidays, opening balance, days, then screen.
// Each stage needs the one before it, because CalculaFluxo takes the opening balance and the
// holidays as input, and the panels and charts read what it leaves in dias_.
void TConFluxoCaixaSintetico::ProcessaFluxo() {
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // Forgetting the days last read makes the next CarregaAnalitico call query again, even when
    // the current day has not changed.
    dataAnaliticoPagar_ = QDate();
    dataAnaliticoReceber_ = QDate();
    // Emptied first because this method runs again on each update; otherwise every holiday would
    // be held twice after the second run.
    calendario_.Feriados.clear();
    cdsFeriados_->AbreComParametros({{u"iFkEmpresa"_s, empresa}});
    for (cdsFeriados_->First(); !cdsFeriados_->Eof(); cdsFeriados_->Next())
        calendario_.Feriados.push_back({cdsFeriados_->FieldByName(u"DIAMES")->AsString(),
                                        cdsFeriados_->FieldByName(u"FERIADOFIXO")->AsString() == u"S"_s,
                                        cdsFeriados_->FieldByName(u"ANO")->AsInteger()});

    // 2. the chosen accounts' balances on the first day
    saldo_ = TSaldoInicialFluxo();
    cdsContasAnalitico_->EmptyDataSet();
    Currency contas;
    // This list belongs to the caller and is read again on each update, so it has to outlive the
    // form. With no list, or a closed one, the accounts simply count as zero.
    if (TClientDataSet* sel = par_.ContasSelecionadas; sel && sel->Active()) {
        // The loop moves the cursor of a list the caller may be showing, so its position is kept
        // here and restored below if the bookmark is still good.
        const TBookmark marca = sel->GetBookmark();
        for (sel->First(); !sel->Eof(); sel->Next()) {
            TField* m = sel->FindField(u"CalcMarcado");
            // Only rows marked with X count. If the mark column does not exist at all, every row
            // is skipped.
            if (!m || m->AsString() != u"X"_s) continue;
            cdsSaldoDia_->AbreComParametros({{u"iPK_Conta"_s, sel->FieldByName(u"PK")->AsInteger()},
                                             {u"Data"_s, par_.DataInicial}});
            TContaFluxo c;
            c.Banco = sel->FieldByName(u"BANCO")->AsString();
            c.Agencia = sel->FieldByName(u"AGENCIA")->AsString();
            c.ContaCorrente = sel->FieldByName(u"CONTACORRENTE")->AsString();
            c.Tipo = sel->FieldByName(u"TIPO")->AsString();
            // An account without a balance row for the first day is still listed, with the amounts
            // it was created with, so the user can see that it was taken into account.
            if (!cdsSaldoDia_->IsEmpty()) {
                const Currency s = cdsSaldoDia_->FieldByName(u"NSALDO")->AsCurrency();
                const Currency deb = cdsSaldoDia_->FieldByName(u"NVINCULADODEBITO")->AsCurrency();
                const Currency cre = cdsSaldoDia_->FieldByName(u"NVINCULADOCREDITO")->AsCurrency();
                c.Valor = s;
                c.VincDebito = Arredonda(deb, 2);
                c.VincCredito = Arredonda(cre, 2);
                // Worked out from the amounts as read, not from the rounded copies above, which
                // are only for show. This is the figure that enters the opening balance, while
                // Valor is merely displayed.
                c.Disponivel = DisponivelConta(s, deb, cre);
            }
            cdsContasAnalitico_->Append();
            cdsContasAnalitico_->FieldByName(u"ContaCorrente")->SetAsString(c.ContaCorrente);
            cdsContasAnalitico_->FieldByName(u"Banco")->SetAsString(c.Banco);
            cdsContasAnalitico_->FieldByName(u"Agencia")->SetAsString(c.Agencia);
            cdsContasAnalitico_->FieldByName(u"Tipo")->SetAsString(c.Tipo);
            cdsContasAnalitico_->FieldByName(u"Valor")->SetAsCurrency(c.Valor);
            cdsContasAnalitico_->FieldByName(u"VincDebito")->SetAsCurrency(c.VincDebito);
            cdsContasAnalitico_->FieldByName(u"VincCredito")->SetAsCurrency(c.VincCredito);
            cdsContasAnalitico_->FieldByName(u"Disponivel")->SetAsCurrency(c.Disponivel);
            cdsContasAnalitico_->Post();
            contas += c.Disponivel;
            // Kept next to the grid rows because AtualizaPaineis and the analytic printout work
            // from saldo_ and not from the dataset.
            saldo_.Contas.push_back(c);
        }
        if (sel->BookmarkValid(marca)) sel->GotoBookmark(marca);
    }
    cdsContasAnalitico_->First();

    // 3-4. overdue títulos and their weighted shares
    saldo_.DiasAtrasoPagar = par_.DiasAtrasoTitPagar;
    saldo_.DiasAtrasoReceber = par_.DiasAtrasoTitReceber;
    saldo_.PercAtrasoPagar = par_.PercAtrasoTitPagar;
    saldo_.PercAtrasoReceber = par_.PercAtrasoTitReceber;
    // Opens one overdue list and returns its total. The list is closed before anything else, so
    // when FaixaAtraso gives no range the rows of an earlier run do not stay on the screen beside
    // a zero total.
    const auto atraso = [&](TCvClientDataSet* d, int dias) -> Currency {
        d->Close();
        const auto faixa = FaixaAtraso(par_.DataInicial, dias);
        if (!faixa) return Currency();
        d->AbreComParametros({{u"IFKEMPRESAS"_s, empresa},
                              {u"dDataInicial"_s, faixa->Inicial},
                              {u"dDataFinal"_s, faixa->Final}});
        return Soma(d, u"VALOREMABERTOPARCELA"_s);
    };
    saldo_.TotalAtrasoPagar = atraso(cdsTitulosPagarAtraso_.get(), par_.DiasAtrasoTitPagar);
    saldo_.TotalAtrasoReceber = atraso(cdsTitulosReceberAtraso_.get(), par_.DiasAtrasoTitReceber);
    // Only this share enters the opening balance; the full totals above are kept for display on
    // the overdue pages.
    saldo_.PropAtrasoPagar = Proporcional(saldo_.TotalAtrasoPagar, par_.PercAtrasoTitPagar);
    saldo_.PropAtrasoReceber = Proporcional(saldo_.TotalAtrasoReceber, par_.PercAtrasoTitReceber);

    // 5. troubled cheques by group
    cdsTotOutrosCheques_->EmptyDataSet();
    // Closed up front for the same reason as the overdue lists: with no group in use the query
    // below is skipped, and old rows must not remain.
    cdsOutrosCheques_->Close();
    bool algumGrupo = false;
    // One group with a number of days other than zero is enough to run the query, which always
    // receives the ranges of all groups at once.
    for (const TGrupoCheques& g : par_.Cheques) algumGrupo = algumGrupo || g.Dias != 0;
    if (algumGrupo) {
        // The endings of the query's parameter names, in the same order as par_.Cheques. Both are
        // read with the same index, so swapping two entries would send one group's dates under
        // another group's name.
        static const char16_t* sufixos[kGruposCheques] = {u"DeposNaoCompens", u"1aDevolReapres", u"2aDevol",
                                                          u"EmCobranca",      u"EmProtesto",     u"DevolDescAntec",
                                                          u"DevolTerceiro",   u"DevolCobranca"};
        QList<QPair<QString, QVariant>> valores = {{u"IFKEMPRESAS"_s, empresa}};
        for (int g = 0; g < kGruposCheques; ++g) {
            const TFaixaDatas f = FaixaCheques(par_.DataInicial, par_.Cheques[size_t(g)].Dias);
            // Each group adds two parameters after the company: the first one gives
            // dInicialDeposNaoCompens and dFinalDeposNaoCompens.
            const QString s = QString::fromUtf16(sufixos[g]);
            // both ends the empty date when the group has no days: no cheque matches
            valores.push_back({u"dInicial"_s + s, f.Inicial.isValid() ? f.Inicial : ToQDate(DataVazia)});
            valores.push_back({u"dFinal"_s + s, f.Final.isValid() ? f.Final : ToQDate(DataVazia)});
        }
        cdsOutrosCheques_->AbreComParametros(valores);
        // The rows are reduced to status and amount, since that is all ResumoOutrosCheques takes
        // to sort them into the groups.
        QList<TChequeFluxo> cheques;
        for (cdsOutrosCheques_->First(); !cdsOutrosCheques_->Eof(); cdsOutrosCheques_->Next())
            cheques.push_back({cdsOutrosCheques_->FieldByName(u"PKSTATUS")->AsInteger(),
                               cdsOutrosCheques_->FieldByName(u"VALOR")->AsCurrency()});
        cdsOutrosCheques_->First();
        for (const TResumoCheques& r : ResumoOutrosCheques(par_.Cheques, cheques)) {
            cdsTotOutrosCheques_->Append();
            cdsTotOutrosCheques_->FieldByName(u"Status")->SetAsString(r.Status);
            cdsTotOutrosCheques_->FieldByName(u"Dias")->SetAsInteger(r.Dias);
            cdsTotOutrosCheques_->FieldByName(u"Valor")->SetAsCurrency(r.Valor);
            cdsTotOutrosCheques_->FieldByName(u"Percentual")->SetAsString(r.Percentual);
            cdsTotOutrosCheques_->FieldByName(u"ValorProporcional")->SetAsCurrency(r.ValorProporcional);
            cdsTotOutrosCheques_->Post();
            // The share is added up from the same summary rows that the grid shows, so the panel
            // and the grid agree.
            saldo_.OutrosChequesProp += r.ValorProporcional;
        }
        cdsTotOutrosCheques_->First();
    }

    // 6. opening balance
    saldoAnterior_ = contas - saldo_.PropAtrasoPagar + saldo_.PropAtrasoReceber + saldo_.OutrosChequesProp;

    // 7. the days
    const auto sn = [](bool b) { return b ? u"S"_s : u"N"_s; };
    cdsFluxo_->AbreComParametros({{u"IFKEMPRESAS"_s, empresa},
                                  {u"DDATAINICIAL"_s, par_.DataInicial},
                                  {u"DDATAFINAL"_s, par_.DataFinal},
                                  {u"SINCLUEPEDVENDAS"_s, sn(par_.IncluiPedVenda)},
                                  {u"SINCLUEPEDCOMPRAS"_s, sn(par_.IncluiPedCompra)},
                                  {u"SINCLUECHEQUE"_s, sn(par_.IncluiCheques)},
                                  {u"SINCLUECARTAO"_s, sn(par_.IncluiCartoes)},
                                  {u"SINCLUICONTRATOS"_s, sn(par_.IncluiContratos)},
                                  {u"SINCLUEDESPESASFIXAS"_s, sn(par_.IncluiDespesasFixas)},
                                  {u"SCONSOLIDAGRUPO"_s, sn(par_.ConsolidaGrupo)}});
    // Rebuilt with one entry per row, in row order. The loop that writes the results back and the
    // grid's colour handler both match entry and row by position alone.
    dias_.clear();
    for (cdsFluxo_->First(); !cdsFluxo_->Eof(); cdsFluxo_->Next()) {
        TDiaFluxo d;
        d.Data = DataDoCampo(cdsFluxo_->FieldByName(u"DDATA"));
        // TitulosEntrada are the títulos to pay and TitulosSaida those to receive. AtualizaPaineis
        // adds the first to the panel of payments and the second to that of receipts, so swapping
        // these two lines would exchange the sides.
        d.TitulosEntrada = cdsFluxo_->FieldByName(u"NVALORTITULOSENTRADA")->AsCurrency();
        d.TitulosSaida = cdsFluxo_->FieldByName(u"NVALORTITULOSSAIDA")->AsCurrency();
        d.PedCompra = cdsFluxo_->FieldByName(u"NVALORPEDCOMPRA")->AsCurrency();
        d.PedVenda = cdsFluxo_->FieldByName(u"NVALORPEDVENDA")->AsCurrency();
        d.Cartao = cdsFluxo_->FieldByName(u"NVALORCARTAO")->AsCurrency();
        d.Cheque = cdsFluxo_->FieldByName(u"NVALORCHEQUE")->AsCurrency();
        d.DespesasFixas = cdsFluxo_->FieldByName(u"NVALORDESPESASFIXAS")->AsCurrency();
        d.Contratos = cdsFluxo_->FieldByName(u"NVALORCONTRATOS")->AsCurrency();
        dias_.push_back(d);
    }
    // The averages and grace days for the estimated sales and purchases. They are not columns of
    // the query; CalculaFluxo brings them into the days.
    TEstimativasFluxo est;
    est.MediaVendas = par_.MediaVendas;
    est.MediaCompras = par_.MediaCompras;
    est.CarenciaVendas = par_.DiasCarenciaVendas;
    est.CarenciaCompras = par_.DiasCarenciaCompras;
    // 8. final balance: the last day's running balance
    saldoAtual_ = CalculaFluxo(dias_, saldoAnterior_, est, calendario_);
    size_t i = 0;
    // The grid would otherwise follow the cursor and repaint for each row written.
    cdsFluxo_->DisableControls();
    // Second walk over the same rows, now to write the results back. i moves together with the
    // cursor, and the test against dias_.size() keeps the index within bounds.
    for (cdsFluxo_->First(); !cdsFluxo_->Eof() && i < dias_.size(); cdsFluxo_->Next(), ++i) {
        const TDiaFluxo& d = dias_[i];
        cdsFluxo_->Edit();
        cdsFluxo_->FieldByName(u"CalcEntradas")->SetAsCurrency(d.Entradas);
        cdsFluxo_->FieldByName(u"CalcSaidas")->SetAsCurrency(d.Saidas);
        cdsFluxo_->FieldByName(u"CalcSaldoDia")->SetAsCurrency(d.SaldoDia);
        cdsFluxo_->FieldByName(u"CalcSaldo")->SetAsCurrency(d.Saldo);
        cdsFluxo_->FieldByName(u"CalcZero")->SetAsCurrency(Currency());
        cdsFluxo_->FieldByName(u"CalcEntradasPicture")->SetAsString(d.EntradasPicture);
        cdsFluxo_->FieldByName(u"CalcSaidasPicture")->SetAsString(d.SaidasPicture);
        cdsFluxo_->FieldByName(u"CalcSaldoDiaPicture")->SetAsString(d.SaldoDiaPicture);
        cdsFluxo_->FieldByName(u"CalcDiaSemana")->SetAsString(d.DiaSemana);
        cdsFluxo_->FieldByName(u"CalcObsDia")->SetAsString(d.ObsDia);
        cdsFluxo_->FieldByName(u"CalcDiaMes")->SetAsString(d.DiaMes);
        cdsFluxo_->Post();
    }
    // The edits above only store calculated values. Merging the change log keeps them from
    // counting as user changes waiting to be sent to the server.
    cdsFluxo_->MergeChangeLog();
    cdsFluxo_->First();
    cdsFluxo_->EnableControls();
    // Last of all, since these three read the finished dias_, the balances and the current row,
    // which First() has just put on the first day.
    AtualizaPaineis();
    AtualizaCabecalhoDia();
    CarregaGraficos();
}

// Reads an amount back from a panel by its object name. A name that does not exist and a text that
// is not a number both give zero, so the result alone does not tell a blank panel from a real
// zero.
Currency TConFluxoCaixaSintetico::ValorPainel(const QString& Nome) const {
    for (QLineEdit* e : paineis_)
        if (e->objectName() == Nome) {
            QString t = e->text();
            // The thousands dots have to go before the comma becomes a dot, or the two could no
            // longer be told apart: 1.234,56 turns into 1234,56 and then 1234.56.
            t.remove(u'.');
            t.replace(u',', u'.');
            return Currency::FromString(t).value_or(Currency());
        }
    return Currency();
}

// Copies the results of ProcessaFluxo to the named edits. It queries nothing, so it shows whatever
// the last calculation left behind.
void TConFluxoCaixaSintetico::AtualizaPaineis() {
    // A name without a matching edit is ignored, so a typing mistake here shows up only as a panel
    // that stays blank.
    const auto poe = [this](const QString& nome, const QString& texto) {
        for (QLineEdit* e : paineis_)
            if (e->objectName() == nome) e->setText(texto);
    };
    const auto valor = [&](const QString& nome, Currency v) { poe(nome, Dinheiro(v)); };
    Currency contas;
    for (const TContaFluxo& c : saldo_.Contas) contas += c.Disponivel;
    valor(u"ENTotalContasAnalitico"_s, contas);
    valor(u"ENSdIniContasAnalitico"_s, contas);
    // The same share appears on two pages under different names, once in the summary and once
    // below the overdue list; the receivables and the cheques are doubled in the same way.
    valor(u"ENSdIniTitPagarAtraso"_s, saldo_.PropAtrasoPagar);
    valor(u"ENTitPagarAtrasoProporcional"_s, saldo_.PropAtrasoPagar);
    valor(u"ENSdIniTitReceberAtraso"_s, saldo_.PropAtrasoReceber);
    valor(u"ENTitReceberAtrasoProporcional"_s, saldo_.PropAtrasoReceber);
    poe(u"ENDiasAtrasoTitPagar"_s, QString::number(par_.DiasAtrasoTitPagar));
    poe(u"ENDiasAtrasoTitReceber"_s, QString::number(par_.DiasAtrasoTitReceber));
    valor(u"ENPercAtrasoTitPagar"_s, par_.PercAtrasoTitPagar);
    valor(u"ENPercAtrasoTitReceber"_s, par_.PercAtrasoTitReceber);
    valor(u"ENTotalAtrasoTitPagar"_s, saldo_.TotalAtrasoPagar);
    valor(u"ENTotalAtrasoTitReceber"_s, saldo_.TotalAtrasoReceber);
    valor(u"EnOutrosChequesProp"_s, saldo_.OutrosChequesProp);
    valor(u"EnSdIniOutrosCheques"_s, saldo_.OutrosChequesProp);
    valor(u"ENSaldoAnterior"_s, saldoAnterior_);
    // the period's sums of each source; the estimates as they were added day by day, so that
    // each panel adds up to its total
    Currency titRec, pedVenda, cheques, cartao, contratos, prevVendas, totalRec;
    Currency titPag, despesas, pedCompra, prevCompras, totalPag;
    for (const TDiaFluxo& d : dias_) {
        // The crossover of names again: TitulosSaida goes to the receivables and TitulosEntrada,
        // further down, to the payables.
        titRec += d.TitulosSaida;
        pedVenda += d.PedVenda;
        cheques += d.Cheque;
        cartao += d.Cartao;
        contratos += d.Contratos;
        totalRec += d.Saidas;
        titPag += d.TitulosEntrada;
        despesas += d.DespesasFixas;
        pedCompra += d.PedCompra;
        totalPag += d.Entradas;
    }
    // The estimates are what is left of the total once the known sources are taken off. With
    // 1.000,00 to receive, of which 600,00 títulos, 150,00 orders, 100,00 cheques, 50,00 cards and
    // no contracts, the sales estimate shows 100,00. A new source added to the days has to be
    // subtracted here too, or it would be shown as an estimate.
    prevVendas = totalRec - titRec - pedVenda - cheques - cartao - contratos;
    prevCompras = totalPag - titPag - despesas - pedCompra;
    valor(u"ENTotalTitulosReceber"_s, titRec);
    valor(u"ENTotalPedidosVenda"_s, pedVenda);
    valor(u"ENTotalCheques"_s, cheques);
    valor(u"ENTotalCartao"_s, cartao);
    valor(u"ENTotalContratos"_s, contratos);
    valor(u"ENPrevisaoVendas"_s, prevVendas);
    valor(u"ENTotalReceber"_s, totalRec);
    valor(u"ENTotalTitulosPagar"_s, titPag);
    valor(u"ENTotalDespesasFixas"_s, despesas);
    valor(u"ENTotalPedidosCompra"_s, pedCompra);
    valor(u"ENPrevisaoCompras"_s, prevCompras);
    valor(u"ENTotalPagar"_s, totalPag);
    valor(u"EnSaldoAtual"_s, saldoAtual_);
}

// The current day is the row under the cursor of cdsFluxo_; no separate date is kept. An invalid
// date means that the list is closed or has no rows, and callers then do nothing.
QDate TConFluxoCaixaSintetico::DiaCorrente() const {
    if (!cdsFluxo_->Active() || cdsFluxo_->IsEmpty()) return QDate();
    return DataDoCampo(cdsFluxo_->FieldByName(u"DDATA"));
}

void TConFluxoCaixaSintetico::AtualizaCabecalhoDia() {
    // AfterScroll is hooked up before MontaTela has created the edit, so this may be called
    // without one.
    if (!ecDataCorrente_) return;
    const QDate d = DiaCorrente();
    ecDataCorrente_->setText(d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString());
}

// Moves the day and refreshes what depends on it. The steps are those given to the buttons, and a
// value other than -2, 2 or -1 counts as one day forward.
void TConFluxoCaixaSintetico::Navega(int Passo) {
    if (!cdsFluxo_->Active() || cdsFluxo_->IsEmpty()) return;
    if (Passo == -2) cdsFluxo_->First();
    else if (Passo == 2) cdsFluxo_->Last();
    else if (Passo == -1) cdsFluxo_->Prior();
    else cdsFluxo_->Next();
    AtualizaCabecalhoDia();
    // Only the side in front is read now. The other one catches up when its tab is opened, because
    // its remembered date no longer matches the current day.
    if (paginas_->currentWidget() == PaginasAnaliticoPagar) CarregaAnaliticoPagar();
    if (paginas_->currentWidget() == PaginasAnaliticoReceber) CarregaAnaliticoReceber();
}

// Reads the payables only when the day differs from the one last loaded, so switching tabs back
// and forth costs no new query. Where a fresh read is needed for the same day, dataAnaliticoPagar_
// is cleared first.
void TConFluxoCaixaSintetico::CarregaAnaliticoPagar() {
    const QDate dia = DiaCorrente();
    if (!dia.isValid() || dia == dataAnaliticoPagar_) return;
    dataAnaliticoPagar_ = dia;
    LeAnaliticoPagar(dia);
}

// Reads unconditionally and leaves the remembered date alone. The printout calls it directly for
// one day after another, which is why the check sits in CarregaAnaliticoPagar and not here.
void TConFluxoCaixaSintetico::LeAnaliticoPagar(const QDate& dia) {
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    cdsTituloPagarAnalitico_->AbreComParametros({{u"iFkEmpresas"_s, empresa}, {u"dData"_s, dia}});
    if (par_.IncluiDespesasFixas) {
        // Building the date from the length of the month handles short months and leap years. For
        // 28/02/2023 the query gets day 28, last day 28 and S; for 15/02/2023 it gets day 15, last
        // day 28 and N.
        const QDate ultimo(dia.year(), dia.month(), dia.daysInMonth());
        cdsDespesasFixas_->AbreComParametros({{u"iFkEmpresas"_s, empresa},
                                              {u"dDataAux"_s, dia},
                                              {u"iDiaVcto"_s, dia.day()},
                                              {u"iUltimoDiaMes"_s, ultimo.day()},
                                              {u"sEhUltimoDiaMes"_s, dia == ultimo ? u"S"_s : u"N"_s},
                                              {u"iMesDataAux"_s, ultimo.month()},
                                              {u"iAnoDataAux"_s, ultimo.year()}});
    }
    if (par_.IncluiPedCompra)
        cdsPedCompraAnalitico_->AbreComParametros({{u"iFkEmpresas"_s, empresa}, {u"dData"_s, dia}});
    // After all the lists are open, since the totals are taken from their rows. Lists of sources
    // left out stay closed and get a blank total.
    AtualizaTotaisDia();
}

// The counterpart of CarregaAnaliticoPagar, with a remembered date of its own, because the two
// sides are loaded independently.
void TConFluxoCaixaSintetico::CarregaAnaliticoReceber() {
    const QDate dia = DiaCorrente();
    if (!dia.isValid() || dia == dataAnaliticoReceber_) return;
    dataAnaliticoReceber_ = dia;
    LeAnaliticoReceber(dia);
}

// Reads the receivables of one day without any check, for the screen as well as for the printout.
// The lists share the same parameters except for the contracts, whose query names the date
// dDataAux.
void TConFluxoCaixaSintetico::LeAnaliticoReceber(const QDate& dia) {
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    const QList<QPair<QString, QVariant>> valores = {{u"iFkEmpresas"_s, empresa}, {u"dData"_s, dia}};
    cdsTituloReceberAnalitico_->AbreComParametros(valores);
    if (par_.IncluiPedVenda) cdsPedVendaAnalitico_->AbreComParametros(valores);
    if (par_.IncluiCheques) cdsChequesAnalitico_->AbreComParametros(valores);
    if (par_.IncluiCartoes) cdsCartoesAnalitico_->AbreComParametros(valores);
    if (par_.IncluiContratos) {
        cdsContratos_->AbreComParametros({{u"iFkEmpresas"_s, empresa}, {u"dDataAux"_s, dia}});
        // The net amount is worked out on the client from the amount and the two forms of
        // discount. This has to be finished before AtualizaTotaisDia, which adds up that very
        // column.
        for (cdsContratos_->First(); !cdsContratos_->Eof(); cdsContratos_->Next()) {
            cdsContratos_->Edit();
            cdsContratos_->FieldByName(u"CalcValorLiquido")
                ->SetAsCurrency(ValorLiquidoContrato(cdsContratos_->FieldByName(u"VALOR")->AsCurrency(),
                                                     cdsContratos_->FieldByName(u"VALORDESCONTO")->AsCurrency(),
                                                     cdsContratos_->FieldByName(u"PERCENTUALDESCONTO")->AsCurrency()));
            cdsContratos_->Post();
        }
        // As with the days, the calculated values must not be left behind as pending changes.
        cdsContratos_->MergeChangeLog();
        cdsContratos_->First();
    }
    AtualizaTotaisDia();
}

void TConFluxoCaixaSintetico::AtualizaTotaisDia() {
    // Goes over the pages of both sides, whichever was just read, and Soma leaves each list on its
    // first row. A closed list gets a blank text, which sets a source that was not read apart from
    // one that adds up to zero.
    for (const TTotalDia& t : totaisDia_) t.Edit->setText(t.Lista->Active() ? Dinheiro(Soma(t.Lista, t.Campo)) : QString());
}

// Opens the record behind the current row, using the key that PegaPk takes from it. It does
// nothing without a row or when the opening is not registered, so the button and the double click
// need no checks of their own.
void TConFluxoCaixaSintetico::AbreOrigem(TCvClientDataSet* Lista, const QString& Abertura) {
    if (!Lista->Active() || Lista->IsEmpty() || !AberturaRegistrada(Abertura)) return;
    ExecutaAbertura(Abertura, this, {Lista->PegaPk()});
}

void TConFluxoCaixaSintetico::ImprimeSintetico() {
    // The report is built from dias_, as last calculated, and needs no new query. The bookmark
    // puts the user back on the same day in case the cursor has moved meanwhile.
    const TBookmark marca = cdsFluxo_->GetBookmark();
    TCvRelatorio r(this);
    PreparaRelatFluxoSintetico(r, dias_);
    r.Executa();
    if (cdsFluxo_->BookmarkValid(marca)) cdsFluxo_->GotoBookmark(marca);
}

// Prints each day with its single items. The per-day lists of the screen serve as working space:
// the report calls the two lambdas with a day, and each of them loads that day and turns its rows
// into items.
void TConFluxoCaixaSintetico::ImprimeAnalitico() {
    std::vector<TCvClientDataSet*> listas = {cdsFluxo_.get(), cdsTituloPagarAnalitico_.get(),
                                             cdsDespesasFixas_.get(), cdsPedCompraAnalitico_.get(),
                                             cdsTituloReceberAnalitico_.get(), cdsPedVendaAnalitico_.get(),
                                             cdsChequesAnalitico_.get(), cdsCartoesAnalitico_.get(),
                                             cdsContratos_.get()};
    for (TCvClientDataSet* d : listas) d->DisableControls();
    // Runs on every way out, including an exception from a query, so the grids cannot stay frozen.
    // Each DisableControls above needs its matching call.
    const auto religa = qScopeGuard([&] {
        for (TCvClientDataSet* d : listas) d->EnableControls();
    });
    // each day's lists are read for the printout; the screen's caches are dropped afterwards
    const auto pagar = [this](const QDate& dia) {
        LeAnaliticoPagar(dia);
        // A null list stands for a source that is left out. Its dataset was not opened for this
        // day and must not be read.
        return ItensPagarDia(cdsTituloPagarAnalitico_.get(), par_.IncluiDespesasFixas ? cdsDespesasFixas_.get() : nullptr,
                             par_.IncluiPedCompra ? cdsPedCompraAnalitico_.get() : nullptr);
    };
    const auto receber = [this](const QDate& dia) {
        LeAnaliticoReceber(dia);
        return ItensReceberDia(cdsTituloReceberAnalitico_.get(), par_.IncluiPedVenda ? cdsPedVendaAnalitico_.get() : nullptr,
                               par_.IncluiContratos ? cdsContratos_.get() : nullptr,
                               par_.IncluiCheques ? cdsChequesAnalitico_.get() : nullptr,
                               par_.IncluiCartoes ? cdsCartoesAnalitico_.get() : nullptr);
    };
    // Declared after the lambdas and the guard, so it is destroyed before them and the callbacks
    // stay alive as long as the report does.
    TCvRelatorio r(this);
    PreparaRelatFluxoAnalitico(r, saldo_, dias_, pagar, receber);
    r.Executa();
    // The lists now hold whichever day was read last for the report. With the dates cleared, the
    // next visit to a page or the next step to another day loads the right one.
    dataAnaliticoPagar_ = QDate();
    dataAnaliticoReceber_ = QDate();
}

// Draws both charts anew from dias_. It runs after every calculation on the same two chart
// objects, so the old series and axes are taken out first; otherwise each update would add another
// set on top.
void TConFluxoCaixaSintetico::CarregaGraficos() {
    QStringList rotulos;
    for (const TDiaFluxo& d : dias_) rotulos << d.DiaMes;
    // "Fluxo de Caixa": the running balance over a red zero line
    QChart* fluxo = graficos_[0]->chart();
    fluxo->removeAllSeries();
    for (QAbstractAxis* a : fluxo->axes()) {
        fluxo->removeAxis(a); // the chart gives the axis back: it is ours to free
        delete a;
    }
    auto* saldo = new QLineSeries;
    saldo->setName(u"Saldo"_s);
    auto* zero = new QLineSeries;
    zero->setName(u"Zero"_s);
    QPen caneta(Qt::red);
    caneta.setWidth(2);
    zero->setPen(caneta);
    // The index serves as the x value, because a category axis places its labels at 0, 1, 2 and so
    // on. Point i therefore sits over the label of day i.
    for (size_t i = 0; i < dias_.size(); ++i) {
        saldo->append(double(i), double(dias_[i].Saldo.ToLongDouble()));
        zero->append(double(i), 0.0);
    }
    fluxo->addSeries(saldo);
    fluxo->addSeries(zero);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(rotulos);
    auto* eixoY = new QValueAxis;
    fluxo->addAxis(eixoX, Qt::AlignBottom);
    fluxo->addAxis(eixoY, Qt::AlignLeft);
    // The series and axes are attached only after both have been added to the chart, which Qt
    // requires; the chart owns them from then on.
    for (QLineSeries* s : {saldo, zero}) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }
    // the zero line stays in sight
    Currency menor, maior;
    for (const TDiaFluxo& d : dias_) {
        // Both limits start at zero, so zero is always within the range. Balances of 500, 200 and
        // 900 give 0 to 900, and balances of -300 and -100 give -300 to 0, before applyNiceNumbers
        // rounds the ends.
        menor = std::min(menor, d.Saldo);
        maior = std::max(maior, d.Saldo);
    }
    eixoY->setRange(double(menor.ToLongDouble()), double(maior.ToLongDouble()));
    eixoY->applyNiceNumbers();
    for (QLegendMarker* m : fluxo->legend()->markers(zero)) m->setVisible(false);
    fluxo->legend()->hide();
    FormataEixosGrafico(fluxo);

    // "Pagar X Receber": the day's amounts side by side
    QChart* barras = graficos_[1]->chart();
    barras->removeAllSeries();
    for (QAbstractAxis* a : barras->axes()) {
        barras->removeAxis(a); // the chart gives the axis back: it is ours to free
        delete a;
    }
    auto* pagar = new QBarSet(u"Pagar"_s);
    auto* receber = new QBarSet(u"Receber"_s);
    // Each set gets one value per day in the order of the labels. Entradas feed the bars to pay
    // and Saidas those to receive, in line with the headings of the daily grid.
    for (const TDiaFluxo& d : dias_) {
        *pagar << double(d.Entradas.ToLongDouble());
        *receber << double(d.Saidas.ToLongDouble());
    }
    auto* serie = new QBarSeries;
    // The series takes over the bar sets and the chart takes over the series, so removeAllSeries
    // on the next run frees them all.
    serie->append(pagar);
    serie->append(receber);
    barras->addSeries(serie);
    auto* eixoDias = new QBarCategoryAxis;
    eixoDias->append(rotulos);
    auto* eixoValores = new QValueAxis;
    barras->addAxis(eixoDias, Qt::AlignBottom);
    barras->addAxis(eixoValores, Qt::AlignLeft);
    serie->attachAxis(eixoDias);
    serie->attachAxis(eixoValores);
    barras->legend()->setVisible(true);
    barras->legend()->setAlignment(Qt::AlignBottom);
    FormataEixosGrafico(barras);
}

// Grafico must be 0 or 1, as it indexes graficos_ directly. It also picks the name handed over for
// the file, and the result tells the caller whether the picture was saved.
bool TConFluxoCaixaSintetico::SalvaGrafico(int Grafico, const QString& Arquivo) {
    return SalvaGraficoBmp(this, graficos_[Grafico], Grafico == 0 ? u"FluxoCaixa"_s : u"PagarReceber"_s, Arquivo);
}

void TConFluxoCaixaSintetico::ImprimeGrafico(int Grafico) {
    ImprimeGraficoPagina(this, graficos_[Grafico]);
}

// Shows the form modally and returns once it is closed. The unique_ptr then destroys the form with
// its datasets, so no pointer obtained from it, such as one from Lista, may be used after this
// call.
void AbreConFluxoCaixaSintetico(QWidget* Owner, const TParametrosFluxoCaixa& Parametros) {
    std::unique_ptr<TConFluxoCaixaSintetico> form(new TConFluxoCaixaSintetico(Owner, Parametros));
    ShowFormModal(form.get());
}
