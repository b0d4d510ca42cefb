/*
 * Runs the budget analysis by area, cost centre or financial class from one table of descriptions,
 * so the same dialogs serve all three. A selection dialog gathers a code range, a month range and
 * the date basis; its chart variant hands them to the analysis window, and its report variant
 * turns them into report parameters and a title. The analysis window reads the rows when first
 * shown and keeps them in linhas_. From these it derives a summary page and a page for one code at
 * a time, each with a chart and a grid, so changing the code needs no new query.
 */
#include "analysis/FAnaliseOrcamento.h"

#include "analysis/LibGraficos.h"
#include "framework/LibAberturas.h"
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
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Texts of the dimension table may be null, as Consulta is for two of the dimensions; null becomes
// an empty string.
QString S(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// clang-format off
const std::vector<TDimensaoAnaliseOrc> kDimensoes = {
    {u"Areas", u"Gráfico da Análise Orçamentária por Áreas", u"Relatório de Análise Orçamentária por Áreas",
     u"ConAnaliseOrcAreas", u"Análise Orçamentária Áreas", u"Área Inicial", u"Área Final", u"AREAS", u"CODIGO",
     false, u"AbreSelAreaEmpresa", u"dspAnaliseOrcAreas", u"iAreaInicial", u"iAreaFinal",
     u"Análise Orçamentária Áreas", 121, u"Análise Orçamentária Áreas "},
    {u"CentroCusto", u"Gráfico da Análise Orçamentária por Centro de Custos",
     u"Relatório de Análise Orçamentária por Centro de Custos", u"ConAnaliseOrcCentroCusto",
     u"Análise Orçamentária Centro de Custos", u"Centro de Custo Inicial", u"Centro de Custo Final", u"CENTROCUSTO",
     u"CODIGOCENTROCUSTO", false, nullptr, u"dspAnaliseOrcCentroCusto", u"iCentroCustoInicial",
     u"iCentroCustoFinal", u"Análise Orçamentária Centro de Custos", 120, u"Análise Orçamentária Centro de Custo "},
    {u"ClassFinanceira", u"Gráfico da Análise Orçamentária por Classificação Financeira",
     u"Relatório de Análise Orçamentária por Classificação Financeira", u"ConAnaliseOrcClassfFinanceira",
     u"Análise Orçamentária Classificação Financeira", u"Classificação Inicial", u"Classificação Final",
     u"CLASSFINANCEIRA", u"CODIGOCLASSIFICACAO", true, nullptr, u"dspAnaliseOrcClassFinanceira",
     u"sClassFinanInicial", u"sClassFinanFinal", u"Análise Orçamentária Classificações Financeiras", 119,
     u"Análise Orçamentária Classificação Financeira "},
};
// clang-format on

QString Base(const QString& Basis) {
    // Any basis other than "V" is labelled as Emissão; TSelAnaliseOrc::Parametros yields only "E"
    // or "V".
    return Basis == u"V"_s ? u"Vencimento"_s : u"Emissão"_s;
}

} // namespace

// Looks the dimension up by exact, case-sensitive name. The reference points into the constant
// table kDimensoes, so it stays valid after the call.
const TDimensaoAnaliseOrc& DimensaoAnaliseOrc(QStringView Nome) {
    for (const TDimensaoAnaliseOrc& d : kDimensoes)
        if (Nome == QStringView(d.Nome)) return d;
    // An unknown name is a programming error, so it throws instead of falling back to some
    // dimension with the wrong table and provider.
    throw Exception(u"Dimensão de orçamento desconhecida: "_s + Nome.toString());
}

// --- the selections ------------------------------------------------------------------------------

TSelAnaliseOrc::TSelAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao, const QString& NomeForm,
                               const QString& Caption)
    : QDialog(Owner), dim_(Dimensao) {
    setObjectName(NomeForm);
    setWindowTitle(Caption);
    // the active codes of the company and of its group, both (classes: no group titles): a
    // company of a group forecasts on either, as the forecast form offers them
    const QString sql = u"Select T.PK, T.%1, T.DESCRICAO From %2 T Where T.ATIVO = 'S'%3 and "
                        "(T.FK_EMPRESAS = :FK_EMPRESAS or (:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = "
                        ":FK_GRUPOEMPRESAS)) "
                        "and ClausulaLookup"_s.arg(S(dim_.ColunaCodigo), S(dim_.Tabela),
                                                   dim_.Classe ? u" and T.TITULOGRUPO = 'N'"_s : QString());
    // Both ends of the range use the same query; they differ only in their legends and in where
    // they are positioned when opened.
    DbLCCodigoInicial = NovoLookupSelecao(this, u"DbLCBCodigoInicial"_s, sql, S(dim_.ColunaCodigo), u"DESCRICAO"_s);
    DbLCCodigoFinal = NovoLookupSelecao(this, u"DbLCBCodigoFinal"_s, sql, S(dim_.ColunaCodigo), u"DESCRICAO"_s);
    Campos = new QFormLayout;
    for (TCvDbLookupComboBox* c : {DbLCCodigoInicial, DbLCCodigoFinal}) {
        // Zero, for a company without a group or with no Ambiente, switches off the group half of
        // the query's condition, leaving only the company's own codes.
        DefineParametroSelecao(c, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
        DefineParametroSelecao(c, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
        c->RelacionamentoObrigatorio = true;
        c->Corvane()->Obrigatorio = true;
        // Only a dimension that names a search form gets the search button's handler; in
        // kDimensoes that is "Areas".
        if (dim_.Consulta) {
            const QString abertura = S(dim_.Consulta);
            // The lookup pointer and the opening's name are captured by value because the handler
            // runs long after this loop and its locals have ended.
            c->OnClickBtnConsulta = [this, c, abertura](QObject*, int& pk) {
                TClientDataSet* ds = c->DataSetLookup();
                // The search form receives the key of the current lookup row, or 0 when the lookup
                // is closed or empty.
                const int atual = ds && ds->Active() && !ds->IsEmpty() ? ds->FieldByName(u"PK")->AsInteger() : 0;
                pk = ExecutaAbertura(abertura, this, {atual}).toInt();
                // A result of 0, which an empty answer also converts to, means nothing was picked,
                // and the present choice is kept.
                if (pk != 0) c->AtribuiChave(pk);
            };
        }
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        h->addWidget(c->EditAssociado(), 1);
        Campos->addRow(c == DbLCCodigoInicial ? S(dim_.LegendaInicial) : S(dim_.LegendaFinal), h);
    }
    // One lookup opens at the beginning of its table and the other at the end, so the dialog
    // starts out proposing the widest range of codes.
    DbLCCodigoInicial->AbreTabelaEofBof = atBof;
    DbLCCodigoFinal->AbreTabelaEofBof = atEof;
    auto* periodo = new QGroupBox(u"Periodo"_s, this);
    auto* lp = new QFormLayout(periodo);
    // Loops over the addresses of the members because the controls are created inside the loop;
    // looping over the pointers themselves would fill copies and leave the members unset.
    for (TCvEditDate** e : {&EDPeriodoInicial, &EDPeriodoFinal}) {
        *e = new TCvEditDate(periodo);
        (*e)->SetTipoPictureDate(dtMMAA);
        (*e)->SetAnoQuatroCasa(true);
        (*e)->Corvane()->Obrigatorio = true;
    }
    EDPeriodoInicial->setObjectName(u"EDPeriodoInicial"_s);
    EDPeriodoFinal->setObjectName(u"EDPeriodoFinal"_s);
    lp->addRow(u"Inicial"_s, EDPeriodoInicial);
    lp->addRow(u"Final"_s, EDPeriodoFinal);
    auto* tipo = new QGroupBox(u"Tipo Análise"_s, this);
    tipo->setObjectName(u"RgTipoAnalise"_s);
    RbEmissao = new QRadioButton(u"por Emissão"_s, tipo);
    RbVencimento = new QRadioButton(u"por Vencimento"_s, tipo);
    // One basis is checked from the start, so Parametros always has an answer without further
    // validation.
    RbEmissao->setChecked(true);
    auto* lt = new QVBoxLayout(tipo);
    lt->addWidget(RbEmissao);
    lt->addWidget(RbVencimento);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(periodo);
    grupos->addWidget(tipo);
    // Created without caption or action: each derived dialog sets its own text and connects its
    // own routine.
    BtnOk = new QPushButton(this);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancela);
    auto* corpo = new QVBoxLayout(this);
    // The form layout is placed now but stays open to additions: TSelConAnaliseOrc appends its
    // layout row to Campos after this constructor has finished.
    corpo->addLayout(Campos);
    corpo->addLayout(grupos);
    corpo->addLayout(botoes);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Without a server the lookups stay closed and the dialog can still be built.
    if (Ambiente && Ambiente->RemoteServer) {
        try {
            DbLCCodigoInicial->ReabreTabelaEofBof();
            DbLCCodigoFinal->ReabreTabelaEofBof();
        } catch (const std::exception& e) {
            // A failed read is reported here because an exception leaving the constructor would
            // prevent the dialog from opening at all.
            Mensagem(QString::fromUtf8(e.what()), 1, 2);
        }
    }
}

TSelAnaliseOrc::~TSelAnaliseOrc() = default;

TParametrosAnaliseOrc TSelAnaliseOrc::Parametros() const {
    TParametrosAnaliseOrc p;
    // the codes of the chosen rows, never the typed text
    p.CodigoInicial = CodigoEscolhido(DbLCCodigoInicial);
    p.CodigoFinal = CodigoEscolhido(DbLCCodigoFinal);
    // Month and year come from the date values, whereas the report parameters are cut from the
    // displayed text; both describe the same period.
    p.MesInicial = PegaMes(EDPeriodoInicial->AsDate());
    p.AnoInicial = PegaAno4(EDPeriodoInicial->AsDate());
    p.MesFinal = PegaMes(EDPeriodoFinal->AsDate());
    p.AnoFinal = PegaAno4(EDPeriodoFinal->AsDate());
    p.EmissaoOuVcto = RbEmissao->isChecked() ? u"E"_s : u"V"_s;
    return p;
}

// Held as a replaceable function, so the dialog does not depend on one fixed way of opening the
// analysis. If it is emptied, Grafico only validates.
std::function<void(QWidget*, const TDimensaoAnaliseOrc&, const TParametrosAnaliseOrc&)>
    TSelGraficoAnaliseOrc::AbreAnalise = AbreConAnaliseOrc;

TSelGraficoAnaliseOrc::TSelGraficoAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao)
    : TSelAnaliseOrc(Owner, Dimensao, u"SelGraficoAnaliseOrc"_s + S(Dimensao.Nome), S(Dimensao.CaptionGrafico)) {
    BtnOk->setText(u"&Gráfico"_s);
    connect(BtnOk, &QPushButton::clicked, this, [this] { Grafico(); });
}

// Returns false only when a control fails validation. The dialog does not close itself, so after
// the analysis is shut another range can be chosen.
bool TSelGraficoAnaliseOrc::Grafico() {
    if (!ValidaControles(this)) return false;
    if (AbreAnalise) AbreAnalise(this, dim_, Parametros());
    return true;
}

TSelConAnaliseOrc::TSelConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao)
    : TSelAnaliseOrc(Owner, Dimensao, u"SelConAnaliseOrc"_s + S(Dimensao.Nome), S(Dimensao.CaptionRelatorio)) {
    BtnOk->setText(u"&Imprime"_s);
    DbLCLayout = NovoLookupSelecao(this, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    DbLCLayout->ListField = u"CODIGO;DESCRICAO"_s;
    DbLCLayout->Corvane()->Obrigatorio = true;
    // Must exist before CarregaLayouts runs, since that method fills it through a reference.
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    CarregaLayouts();
    // The button opens the layout maintenance on the current choice. The list is read again before
    // the returned key is assigned, because that layout may not have been in the old list; 0
    // leaves the choice alone.
    DbLCLayout->OnClickBtnAdicional = [this](QObject*, int& pk) {
        pk = AbreLibCadConfigRelatorios(this, PkLayout());
        CarregaLayouts();
        if (pk != 0) DbLCLayout->AtribuiChave(pk);
    };
    auto* h = new QHBoxLayout;
    h->addWidget(DbLCLayout);
    h->addWidget(DbLCLayout->EditAssociado(), 1);
    Campos->addRow(u"Configuração"_s, h);
    // Proposes the first permitted layout, so the mandatory field is already filled when the
    // dialog opens.
    if (cdsLayouts_->Active() && !cdsLayouts_->IsEmpty()) {
        cdsLayouts_->First();
        DbLCLayout->AtribuiChave(cdsLayouts_->FieldByName(u"PK")->AsInteger());
    }
    connect(BtnOk, &QPushButton::clicked, this, [this] { Imprime(); });
}

TSelConAnaliseOrc::~TSelConAnaliseOrc() {
    // The lookup is a child widget and is destroyed after the members, cdsLayouts_ included, so it
    // has to let go of the dataset first.
    DbLCLayout->SetCDSExplicito(nullptr);
}

void TSelConAnaliseOrc::CarregaLayouts() {
    // Detached while the dataset is refilled, so the lookup does not follow it halfway. It is
    // attached again only if the layouts were read; after a failure, or without a server, the
    // lookup is left with no explicit dataset.
    DbLCLayout->SetCDSExplicito(nullptr);
    if (Ambiente && Ambiente->RemoteServer && LeLayoutsPermitidos(dim_.Relatorio, *cdsLayouts_))
        DbLCLayout->SetCDSExplicito(cdsLayouts_.get());
}

int TSelConAnaliseOrc::PkLayout() const {
    return PkLayoutEscolhido(DbLCLayout, *cdsLayouts_);
}

// Builds the "name=value" texts the report receives. The names of the two code parameters come
// from the dimension, while the others are the same for all.
QStringList TSelConAnaliseOrc::ParametrosRelatorio() const {
    const TParametrosAnaliseOrc p = Parametros();
    // The edits show month and four-digit year, and the pieces are cut by position: "03/2024"
    // gives "03" from the left and "2024" from the right. A change to the edits' picture would
    // break these cuts.
    const QString inicial = EDPeriodoInicial->text(), final = EDPeriodoFinal->text();
    // Class codes are text and go quoted; the other codes go as whole numbers, so "007" becomes 7
    // and anything that is not a number becomes 0.
    const auto codigo = [this](const QString& c) {
        if (dim_.Classe) return CodigoEntreAspas(c);
        bool ok = false;
        const qlonglong n = c.toLongLong(&ok);
        return QString::number(ok ? n : 0);
    };
    return {u"iFK_Empresas="_s + QString::number(Ambiente ? Ambiente->PkEmpresa : 0),
            u"iFK_GrupoEmpresas="_s + QString::number(Ambiente ? Ambiente->PkGrupoEmpresas : 0),
            S(dim_.ParamInicial) + u"="_s + codigo(p.CodigoInicial),
            S(dim_.ParamFinal) + u"="_s + codigo(p.CodigoFinal),
            u"iMesInicial="_s + inicial.left(2),
            u"iMesFinal="_s + final.left(2),
            u"iAnoInicial="_s + inicial.right(4),
            u"iAnoFinal="_s + final.right(4),
            u"sEmissaoOuVcto='"_s + p.EmissaoOuVcto + u"'"_s};
}

// The table's title ends in a space, so the period can follow directly: "Análise Orçamentária
// Áreas 01/2024 a 06/2024 por Emissão".
QString TSelConAnaliseOrc::TituloRelatorio() const {
    return S(dim_.TituloRelatorio) + EDPeriodoInicial->text() + u" a "_s + EDPeriodoFinal->text() + u" "_s +
           (RbEmissao->isChecked() ? RbEmissao->text() : RbVencimento->text());
}

// Validation comes first because the parameters are cut from the period texts, which must be
// filled in. An error while the report runs is shown to the user and turned into the returned
// result.
bool TSelConAnaliseOrc::Imprime() {
    if (!ValidaControles(this)) return false;
    return ExecutaMostrandoErro([&] {
        ExecutaRelatorioSelecao(this, PkLayout(), TituloRelatorio(), ParametrosRelatorio());
    });
}

// --- the analysis --------------------------------------------------------------------------------

TConAnaliseOrc::TConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao,
                               const TParametrosAnaliseOrc& Parametros)
    : QDialog(Owner), dim_(Dimensao), par_(Parametros) {
    setObjectName(S(dim_.NomeFormAnalise));
    setWindowTitle(S(dim_.CaptionAnalise));
    resize(900, 560);
    // The dataset below uses this connection for as long as it is alive, so the window holds on to
    // it as a member.
    conexao_ = ConexaoModulo(u"DmConsultaFinan"_s);
    cdsAnalise_ = std::make_unique<TCvClientDataSet>(u"cdsAnalise"_s, this);
    cdsAnalise_->SetRemoteServer(conexao_.get());
    cdsAnalise_->SetProviderName(S(dim_.Provider));
    // Makes one in-memory dataset. The summary and the single-code page get the same structure,
    // which lets PreencheGrade fill either of them.
    const auto cria = [](const QString& nome) {
        auto d = std::make_unique<TClientDataSet>(nome);
        const auto campo = [&](const QString& n, TFieldType t, int tam = 0) {
            TFieldDef f;
            f.Name = n;
            f.DataType = t;
            f.Size = tam;
            d->FieldDefs().push_back(f);
        };
        campo(u"MesAno"_s, ftString, 5);
        campo(u"ValorPrevisto"_s, ftCurrency);
        campo(u"ValorRealizado"_s, ftCurrency);
        campo(u"Ano"_s, ftInteger);
        campo(u"Mes"_s, ftInteger);
        // Has to follow the field definitions, since it builds the fields from them; it also
        // leaves the dataset open, ready for PreencheGrade to append rows.
        d->CreateDataSet();
        return d;
    };
    cdsSintetica_ = cria(u"cdsAnaliseSintetica"_s);
    cdsAnalitica_ = cria(u"cdsAnaliseAnalitica"_s);
    dsSintetica_ = std::make_unique<TDataSource>(this);
    dsSintetica_->SetDataSet(cdsSintetica_.get());
    dsAnalitica_ = std::make_unique<TDataSource>(this);
    dsAnalitica_->SetDataSet(cdsAnalitica_.get());

    const std::vector<TColunaDbGrid> colunas = {{u"MesAno"_s, u"Mês"_s, 70},
                                               {u"ValorPrevisto"_s, u"Valor Previsto"_s, 140},
                                               {u"ValorRealizado"_s, u"Valor Realizado"_s, 140}};
    // Builds one page with a chart tab and a values tab, and hands the chart view and the grid
    // back through its reference parameters so that the members get set.
    const auto pagina = [this](QChartView*& grafico, TCvDbGrid*& grade, TDataSource* fonte,
                               const std::vector<TColunaDbGrid>& cols, bool sintetico) {
        // Created without a parent; the tab widget that receives it through addTab, or the layout,
        // takes ownership.
        auto* sub = new QTabWidget;
        auto* g = new QWidget;
        auto* chart = new QChart;
        grafico = new QChartView(chart, g);
        grafico->setObjectName(sintetico ? u"DBChartSintetico"_s : u"DBChartAnalitico"_s);
        grafico->setRenderHint(QPainter::Antialiasing);
        auto* salva = new QPushButton(u"Salvar"_s, g);
        salva->setToolTip(u"Salva em arquivo BitMap"_s);
        auto* imprime = new QPushButton(u"Imprimir"_s, g);
        imprime->setToolTip(u"Imprimir"_s);
        // The flag is captured by value: the click comes after this helper has returned, and the
        // flag tells which of the two charts to use.
        connect(salva, &QPushButton::clicked, this, [this, sintetico] { SalvaGrafico(sintetico); });
        connect(imprime, &QPushButton::clicked, this, [this, sintetico] { ImprimeGrafico(sintetico); });
        auto* lg = new QVBoxLayout(g);
        lg->addWidget(grafico, 1);
        auto* b = new QHBoxLayout;
        b->addStretch();
        b->addWidget(salva);
        b->addWidget(imprime);
        lg->addLayout(b);
        sub->addTab(g, u"Gráfico"_s);
        grade = new TCvDbGrid;
        grade->SetDataSource(fonte);
        grade->SetColunas(cols);
        sub->addTab(grade, u"Valores"_s);
        return sub;
    };
    Paginas = new QTabWidget(this);
    Paginas->addTab(pagina(GraficoSintetico, gradeSintetica_, dsSintetica_.get(), colunas, true), u"Sintético"_s);
    auto* analitico = new QWidget;
    CBCodigos = new QComboBox(analitico);
    CBCodigos->setObjectName(u"CBCodigos"_s);
    auto* nav = new QHBoxLayout;
    // Steps of -1 and 1 move by one code, while -2 and 2 are not distances but marks for the first
    // and the last code; Navega tells them apart.
    const std::pair<const char16_t*, int> botoes[] = {{u"|<", -2}, {u"<", -1}, {u">", 1}, {u">|", 2}};
    for (const auto& [texto, passo] : botoes) {
        auto* b = new QPushButton(QString::fromUtf16(texto), analitico);
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const int p = passo;
        connect(b, &QPushButton::clicked, this, [this, p] { Navega(p); });
        nav->addWidget(b);
    }
    nav->addWidget(CBCodigos, 1);
    auto* la = new QVBoxLayout(analitico);
    la->addLayout(nav);
    la->addWidget(pagina(GraficoAnalitico, gradeAnalitica_, dsAnalitica_.get(), colunas, false), 1);
    Paginas->addTab(analitico, u"Analítico"_s);
    // Clearing and filling the combo also changes its index; carregando_ keeps those changes from
    // drawing a code while the list is incomplete.
    connect(CBCodigos, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!carregando_) MostraCodigo(i);
    });
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(Paginas);
}

// Both grids are child widgets that outlive the data sources and datasets held as members, so they
// are detached before those are released.
TConAnaliseOrc::~TConAnaliseOrc() {
    gradeSintetica_->SetDataSource(nullptr);
    gradeAnalitica_->SetDataSource(nullptr);
}

void TConAnaliseOrc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can receive more than one show event, but the analysis is read once. The flag is
    // set before the load so that a show event arriving during the wait does not start a second
    // one.
    if (mostrado_) return;
    mostrado_ = true;
    AguardeProcessando(this, u"Lendo informações."_s, [this] { MontaAnalise(); });
}

// Reads the rows for the chosen range, copies them into linhas_, derives the summary and the list
// of codes from them, and ends by showing the first code.
void TConAnaliseOrc::MontaAnalise() {
    carregando_ = true;
    // Clears the flag even if the query throws; otherwise the combo would stop responding for the
    // rest of the window's life.
    const auto fim = qScopeGuard([this] { carregando_ = false; });
    // The provider takes class codes as text and the other codes as integers; text that is not an
    // integer is sent as 0.
    const auto codigo = [this](const QString& c) -> QVariant {
        if (dim_.Classe) return c;
        bool ok = false;
        const int n = c.toInt(&ok);
        return ok ? n : 0;
    };
    cdsAnalise_->AbreComParametros({{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                    {u"iFK_GrupoEmpresas"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0},
                                    {S(dim_.ParamInicial), codigo(par_.CodigoInicial)},
                                    {S(dim_.ParamFinal), codigo(par_.CodigoFinal)},
                                    {u"iMesInicial"_s, par_.MesInicial},
                                    {u"iMesFinal"_s, par_.MesFinal},
                                    {u"iAnoInicial"_s, par_.AnoInicial},
                                    {u"iAnoFinal"_s, par_.AnoFinal},
                                    {u"sEmissaoOuVcto"_s, par_.EmissaoOuVcto}});
    // Emptied first so that running the method again replaces the rows instead of doubling every
    // amount.
    linhas_.clear();
    for (cdsAnalise_->First(); !cdsAnalise_->Eof(); cdsAnalise_->Next())
        linhas_.push_back({cdsAnalise_->FieldByName(u"MES")->AsInteger(), cdsAnalise_->FieldByName(u"ANO")->AsInteger(),
                           cdsAnalise_->FieldByName(u"CODIGO")->AsString().trimmed(),
                           cdsAnalise_->FieldByName(u"DESCRICAO")->AsString().trimmed(),
                           cdsAnalise_->FieldByName(u"VALORPREVISTO")->AsCurrency(),
                           cdsAnalise_->FieldByName(u"VALORREALIZADO")->AsCurrency()});
    // The second argument is true for the dimensions whose codes are numbers and false for the
    // classes, whose codes are text.
    analise_ = MontaAnaliseOrcamento(linhas_, !dim_.Classe);
    PreencheGrade(*cdsSintetica_, analise_.Sintetica);
    CarregaGrafico(GraficoSintetico, analise_.Sintetica, analise_.TemValor,
                   S(dim_.TituloGrafico) + u" - Sintética\n - por "_s + Base(par_.EmissaoOuVcto));
    CBCodigos->clear();
    for (const TCodigoAnaliseOrc& c : analise_.Codigos) CBCodigos->addItem(c.Rotulo, c.Codigo);
    // Loading is over once the combo is complete, so the flag is dropped here; the guard above
    // remains for an exit by exception.
    carregando_ = false;
    // With no codes the index is -1, which makes MostraCodigo blank the single-code page instead
    // of leaving it unset.
    MostraCodigo(analise_.Codigos.empty() ? -1 : 0);
}

// Makes one code current and refreshes everything that depends on it: the combo, the grid, the
// chart and its title. Both the combo and the navigation buttons end here, and an index outside
// the list means no code.
void TConAnaliseOrc::MostraCodigo(int Indice) {
    atual_ = Indice;
    const bool valido = Indice >= 0 && size_t(Indice) < analise_.Codigos.size();
    analitica_ = valido ? MontaAnaliseAnaliticaOrcamento(linhas_, analise_.Codigos[size_t(Indice)].Codigo,
                                                          temValorAnalitico_)
                        : std::vector<TMesAnaliseOrc>();
    // The calculation sets this flag when it runs. Without a code it does not run, and the
    // previous code's answer would otherwise still decide the chart's scale.
    if (!valido) temValorAnalitico_ = false;
    // The index differs when the call came from a button or from loading. Signals are blocked
    // while the combo follows, since its change would call this method again.
    if (CBCodigos->currentIndex() != Indice) {
        const QSignalBlocker bloqueio(CBCodigos);
        CBCodigos->setCurrentIndex(Indice);
    }
    PreencheGrade(*cdsAnalitica_, analitica_);
    CarregaGrafico(GraficoAnalitico, analitica_, temValorAnalitico_,
                   S(dim_.TituloGrafico) + u" - Analitica - por "_s + Base(par_.EmissaoOuVcto) + u"\n"_s +
                       (valido ? analise_.Codigos[size_t(Indice)].Rotulo : QString()));
}

// With 5 codes and position 3, a step of 1 goes to 4 and another is held at 4, so nothing is
// redrawn; -2 goes to 0 and 2 to 4.
void TConAnaliseOrc::Navega(int Passo) {
    const int n = int(analise_.Codigos.size());
    if (n == 0) return;
    int i = atual_;
    if (Passo == -2) i = 0;
    else if (Passo == 2) i = n - 1;
    else i = std::clamp(i + Passo, 0, n - 1);
    if (i != atual_) MostraCodigo(i);
}

void TConAnaliseOrc::PreencheGrade(TClientDataSet& Destino, const std::vector<TMesAnaliseOrc>& Meses) {
    // Removes the rows but keeps the fields, so the grid's columns stay bound.
    Destino.EmptyDataSet();
    for (const TMesAnaliseOrc& m : Meses) {
        Destino.Append();
        Destino.FieldByName(u"MesAno")->SetAsString(m.MesAno);
        Destino.FieldByName(u"ValorPrevisto")->SetAsCurrency(m.Previsto);
        Destino.FieldByName(u"ValorRealizado")->SetAsCurrency(m.Realizado);
        Destino.FieldByName(u"Ano")->SetAsInteger(m.Ano);
        Destino.FieldByName(u"Mes")->SetAsInteger(m.Mes);
        Destino.Post();
    }
    // Appending leaves the cursor on the last month; the grid should open on the first.
    Destino.First();
}

void TConAnaliseOrc::CarregaGrafico(QChartView* Grafico, const std::vector<TMesAnaliseOrc>& Meses, bool TemValor,
                                    const QString& Titulo) {
    QChart* c = Grafico->chart();
    // The chart is reused for each code, so the old bars are deleted before new ones are added.
    c->removeAllSeries();
    // axes() returns its own list, so removing axes inside the loop is fine. Removing the series
    // does not remove them, and without this each redraw would add another pair.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a); // the chart gives the axis back: it is ours to free
        delete a;
    }
    // the title's second line
    c->setTitle(Titulo.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s));
    auto* previsto = new QBarSet(u"Previsto"_s);
    auto* realizado = new QBarSet(u"Realizado"_s);
    QStringList rotulos;
    // Both limits start at 0, so the scale always includes the zero line: 50 and 80 give 0 to 80,
    // while -20 and 80 give -20 to 80.
    double menor = 0, maior = 0;
    for (const TMesAnaliseOrc& m : Meses) {
        const double p = double(m.Previsto.ToLongDouble()), r = double(m.Realizado.ToLongDouble());
        *previsto << p;
        *realizado << r;
        // One label per month, added in step with a bar in each set, since the category axis
        // matches labels to bars by position.
        rotulos << m.MesAno;
        menor = std::min({menor, p, r});
        maior = std::max({maior, p, r});
    }
    auto* serie = new QBarSeries;
    serie->append(previsto);
    serie->append(realizado);
    // The series and both axes must belong to the chart before attachAxis is called, because Qt
    // refuses to attach a series to an axis the chart does not have.
    c->addSeries(serie);
    auto* x = new QBarCategoryAxis;
    x->append(rotulos);
    auto* y = new QValueAxis;
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
    FormataEixosGrafico(c);
    // values from zero when some value is not zero; all zero: a fixed range keeps the bars flat
    if (TemValor) {
        y->setRange(menor, maior);
        // Rounds the limits to even tick values, starting from the range just set, so it has to
        // come after setRange.
        y->applyNiceNumbers();
    } else {
        y->setRange(0, 1);
    }
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignBottom);
}

// The page's flag selects both the chart view and the name that goes with the image; Arquivo is
// passed on untouched.
bool TConAnaliseOrc::SalvaGrafico(bool Sintetico, const QString& Arquivo) {
    return SalvaGraficoBmp(this, Sintetico ? GraficoSintetico : GraficoAnalitico,
                           Sintetico ? u"Análise Sintética"_s : u"Análise Analítica"_s, Arquivo);
}

void TConAnaliseOrc::ImprimeGrafico(bool Sintetico) {
    ImprimeGraficoPagina(this, Sintetico ? GraficoSintetico : GraficoAnalitico);
}

// Only builds and shows the window. The query waits for showEvent, so the wait message appears
// over a window already on its way to the screen.
void AbreConAnaliseOrc(QWidget* Owner, const TDimensaoAnaliseOrc& Dimensao, const TParametrosAnaliseOrc& Parametros) {
    std::unique_ptr<TConAnaliseOrc> form(new TConAnaliseOrc(Owner, Dimensao, Parametros));
    ShowFormModal(form.get());
}

namespace {

// Opens a selection dialog of the given class for the named dimension. The form is built before
// the right is checked because the right goes by its object name, for example
// "SelGraficoAnaliseOrcAreas"; if access is denied, the form is released unseen.
template <typename T>
void AbreSelecao(QWidget* Owner, const char16_t* Nome) {
    std::unique_ptr<T> form(new T(Owner, DimensaoAnaliseOrc(Nome)));
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}

} // namespace

// This and the entries below take only an owner, so each fixes a dialog class and a dimension. The
// name must match one in kDimensoes exactly, or DimensaoAnaliseOrc throws.
void AbreSelGraficoAnaliseOrcAreas(QWidget* Owner) {
    AbreSelecao<TSelGraficoAnaliseOrc>(Owner, u"Areas");
}
void AbreSelGraficoAnaliseOrcCentroCusto(QWidget* Owner) {
    AbreSelecao<TSelGraficoAnaliseOrc>(Owner, u"CentroCusto");
}
void AbreSelGraficoAnaliseOrcClassFinanceira(QWidget* Owner) {
    AbreSelecao<TSelGraficoAnaliseOrc>(Owner, u"ClassFinanceira");
}
// From here on the entries open the report variant, whose access rights are separate because its
// object names start with "SelConAnaliseOrc".
void AbreSelConAnaliseOrcAreas(QWidget* Owner) {
    AbreSelecao<TSelConAnaliseOrc>(Owner, u"Areas");
}
void AbreSelConAnaliseOrcCentroCusto(QWidget* Owner) {
    AbreSelecao<TSelConAnaliseOrc>(Owner, u"CentroCusto");
}
void AbreSelConAnaliseOrcClassFinanceira(QWidget* Owner) {
    AbreSelecao<TSelConAnaliseOrc>(Owner, u"ClassFinanceira");
}
