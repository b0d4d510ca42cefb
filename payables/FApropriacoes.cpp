/*
 * Builds and runs the three lists that split the amount of a master record over financial classes,
 * cost centres and areas, one tab each. The constructor makes each list from its entry in
 * Definicao; LigaDetalhes must then tie the datasets to the master before rows can be used. Total,
 * date, history and debit or credit come from the callbacks in hospede_. Single rows are edited
 * through focus events that recalculate amount from percentage and back, while changes to a whole
 * list go through LeLista, a function working in memory, and GravaValores. VerificaGravacao is the
 * check on all three lists together.
 */
#include "payables/FApropriacoes.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "components/LibLookupsRateio.h"
#include "payables/CamposDataSet.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// One name for the amount aggregate of all lists. The percentage aggregate is named differently
// per list, which is why L.CampoPercentualTotal exists.
const QString kValor = u"CalcValorRateio"_s;

// Percentages are handled as whole millionths, so 33.333333 becomes 33333333 and sums and
// comparisons are exact. Rounding matters: a double slightly below its decimal value would lose
// the last unit if it were truncated.
TPercentual ParaPercentual(double p) {
    return TPercentual(std::llround(p * 1'000'000.0));
}
double DePercentual(TPercentual p) {
    return double(p) / 1'000'000.0;
}

// What differs between the three lists.
struct TDefLista {
    TListaApropriacao Tipo;
    // Sufixo ends the object names of the controls of a list, and AggPercentual names both the
    // aggregate and the field shown in the percentage total.
    QString Aba, TituloAba, Sufixo, Cds, CampoItem, CodigoItem, DescricaoItem, AggPercentual, Generator;
    QString Tabela, ColunaCodigo, Alias, NomeLookup, LegendaItem, Abertura, Consulta, Sql;
    // Empty for the financial classes, which have no apportionment template; CriaLista builds the
    // template combo for the other two.
    QString NomeRateio, SqlRateio, AberturaRateio;
};

const TDefLista& Definicao(TListaApropriacao t) {
    static const TDefLista d[] = {
        {TListaApropriacao::ClassFinanceira,
         u"TSApropriacaoClassFinanceira"_s,
         u"Apropriação Classif.Financeira"_s,
         u"ClassFinanceira"_s,
         u"cdsApropriacaoClassFinanceira"_s,
         u"FK_CLASSFINANCEIRA"_s,
         u"CODIGOCLASSIFICACAO"_s,
         u"DESCRICAOCLASSIFICACAO"_s,
         u"CalcPercentual"_s,
         u"G_APROPRIACAOCLASSFINANCEIRA"_s,
         u"ClassFinanceira"_s,
         u"CODIGOCLASSIFICACAO"_s,
         u"C"_s,
         u"DbLCBClassFinanceira"_s,
         u"Classificação Financeira"_s,
         u"AbreCadClassFinanceira"_s,
         {},
         u"Select C.PK, C.CODIGOCLASSIFICACAO, C.DESCRICAO, C.TITULOGRUPO From CLASSFINANCEIRA C Where "
         "(C.FK_EMPRESAS = :FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.ATIVO = 'S' and "
         "ClausulaLookup"_s,
         {},
         {},
         {}},
        {TListaApropriacao::CentroCusto,
         u"TSApropriacaoCentroCusto"_s,
         u"Apropriação Centro de Custos"_s,
         u"CentroCusto"_s,
         u"cdsApropriacaoCentroCustos"_s,
         u"FK_CENTROCUSTO"_s,
         u"CODIGOCENTROCUSTO"_s,
         u"DESCRICAOCENTROCUSTO"_s,
         u"CalcPercRateio"_s,
         u"G_APROPRIACAOCENTROCUSTO"_s,
         u"CentroCusto"_s,
         u"CODIGOCENTROCUSTO"_s,
         u"C"_s,
         u"DBLCBCentroCustos"_s,
         u"Centro de Custo"_s,
         u"AbreCadCentroCusto"_s,
         {},
         u"Select C.PK, C.CODIGOCENTROCUSTO, C.DESCRICAO From CENTROCUSTO C Where (C.FK_EMPRESAS = "
         ":FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.ATIVO = 'S' and ClausulaLookup"_s,
         u"DBLCBRateioCentroCustos"_s,
         u"Select R.PK, R.CODIGO, R.DESCRICAO From RATEIOCENTROCUSTO R Where (R.FK_EMPRESAS = :FK_EMPRESAS "
         "or R.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
         u"AbreCadRateioCentroCusto"_s},
        {TListaApropriacao::Areas,
         u"TSApropriacaoAreas"_s,
         u"Apropriação Áreas"_s,
         u"Areas"_s,
         u"cdsApropriacaoAreas"_s,
         u"FK_AREAS"_s,
         u"CODIGOAREAS"_s,
         u"DESCRICAOAREAS"_s,
         u"CalcPercRateio"_s,
         u"G_APROPRIACAOAREAS"_s,
         u"Areas"_s,
         u"CODIGO"_s,
         u"A"_s,
         u"DbLCBAreas"_s,
         u"Área"_s,
         u"AbreCadAreas"_s,
         u"AbreSelAreaEmpresa"_s,
         u"Select A.PK, A.CODIGO, A.DESCRICAO From AREAS A Where (A.FK_EMPRESAS = :FK_EMPRESAS or "
         "A.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and A.ATIVO = 'S' and ClausulaLookup"_s,
         u"DBLCBRateioAreas"_s,
         u"Select R.PK, R.CODIGO, R.DESCRICAO From RATEIOAREASEMPRESA R Where (R.FK_EMPRESAS = :FK_EMPRESAS "
         "or R.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s,
         u"AbreCadRateioAreasEmpresa"_s},
    };
    // The position in the array is the value of the enumeration, so the entries must stay in the
    // order of TListaApropriacao. The array is built once, and the references handed out stay
    // valid.
    return d[int(t)];
}

} // namespace

// Types, detail names and template fields are set before CriaLista, which reads them. The handlers
// created there keep references to the three list members, so those must stay where they are for
// the life of the panel. The host is moved into hospede_; use that and not the parameter in the
// body.
TPainelApropriacoes::TPainelApropriacoes(QTabWidget* Paginas, TCvToolBar* ToolBarMestre,
                                         TClientDataSet* Mestre, TDataSource* FonteMestre,
                                         THospedeApropriacoes Hospede)
    : QObject(Paginas), paginas_(Paginas), mestreToolBar_(ToolBarMestre), mestre_(Mestre),
      fonteMestre_(FonteMestre), hospede_(std::move(Hospede)) {
    Classes.Tipo = TListaApropriacao::ClassFinanceira;
    Centros.Tipo = TListaApropriacao::CentroCusto;
    Areas.Tipo = TListaApropriacao::Areas;
    Classes.Detalhe = hospede_.DetalheClasses;
    Centros.Detalhe = hospede_.DetalheCentros;
    Areas.Detalhe = hospede_.DetalheAreas;
    Centros.CampoRateio = hospede_.CampoRateioCentroCusto;
    Areas.CampoRateio = hospede_.CampoRateioAreas;
    CriaLista(Classes, Paginas, {}, {}, {});
    CriaLista(Centros, Paginas, {}, {}, {});
    CriaLista(Areas, Paginas, {}, {}, {});
    // Sends the focus to the insert button of the class list when it enters the group from
    // outside, whichever control of the group it reached.
    if (hospede_.FocoInclueNasClasses)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* De, QWidget* Para) {
            QWidget* grupo = Classes.Grupo;
            QWidget* inclue = Classes.ToolBar ? Classes.ToolBar->BotaoInclue : nullptr;
            if (!grupo || !inclue || !Para || Para == inclue || !grupo->isAncestorOf(Para)) return;
            // Moves within the group are left alone; otherwise the user could not get from the
            // button to the edits.
            if (De && (De == grupo || grupo->isAncestorOf(De))) return;
            // once the focus change that brought it here is complete
            if (inclue->isEnabled() && inclue->isVisible())
                QTimer::singleShot(0, inclue, [inclue] { inclue->setFocus(Qt::OtherFocusReason); });
        });
}

// The datasets are owned by datasets_, a member, and are destroyed before the child objects of the
// panel. Their sources must therefore let go of them first, and each dataset is cut from the
// master's detail field.
TPainelApropriacoes::~TPainelApropriacoes() {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (l->Fonte) l->Fonte->SetDataSet(nullptr);
        if (l->cds) l->cds->SetDataSetField(nullptr);
    }
}

TListaApropriacoes* TPainelApropriacoes::Lista(TListaApropriacao Tipo) {
    switch (Tipo) {
    case TListaApropriacao::ClassFinanceira:
        return &Classes;
    case TListaApropriacao::CentroCusto:
        return &Centros;
    case TListaApropriacao::Areas:
        return &Areas;
    }
    return nullptr;
}

// Creates the dataset, source, controls and toolbar of one list and wires their events. The fields
// shown come from L.Fonte, while the template combo alone is bound to the master. The last three
// parameters are unnamed and unused.
void TPainelApropriacoes::CriaLista(TListaApropriacoes& L, QTabWidget* Paginas, const QString&,
                                    const QString&, const QString&) {
    const TDefLista& d = Definicao(L.Tipo);
    L.CampoItem = d.CampoItem;
    L.CodigoItem = d.CodigoItem;
    L.DescricaoItem = d.DescricaoItem;
    L.CampoPercentualTotal = d.AggPercentual;

    auto cds = std::make_unique<TCvClientDataSet>(d.Cds, this);
    L.cds = cds.get();
    datasets_.push_back(std::move(cds));
    // Rows are kept in the order of the item code. GravaValores matches rows by position and can
    // do so because it does not write this field.
    L.cds->SetIndexFieldNames(d.CodigoItem);
    // The running sums behind SomaValor and SomaPercentual; the same names feed the two total
    // edits below the grid.
    L.cds->AddAggregateField(kValor, u"Sum(VALOR)"_s);
    L.cds->AddAggregateField(d.AggPercentual, u"Sum(PERCENTUAL)"_s);
    L.Fonte = new TDataSource(this);
    L.Fonte->SetDataSet(L.cds);

    L.Aba = new QWidget(Paginas);
    L.Aba->setObjectName(d.Aba);
    Paginas->addTab(L.Aba, d.TituloAba);
    auto* va = new QVBoxLayout(L.Aba);
    // L.Rateio is created just for cost centres and areas, which is why the code that uses it
    // elsewhere tests it for null.
    if (L.Tipo != TListaApropriacao::ClassFinanceira) {
        auto* linha = new QFormLayout;
        L.Rateio = NovoLookupRateio(L.Aba, fonteMestre_, L.CampoRateio,
                                    {.Nome = d.NomeRateio,
                                     .Sql = d.SqlRateio,
                                     .Alias = u"R"_s,
                                     .CampoExibido = u"CODIGO"_s,
                                     .ListField = u"R.CODIGO;R.DESCRICAO"_s,
                                     .Abertura = d.AberturaRateio,
                                     .Consulta = {},
                                     .MinimoParaSelect = 0,
                                     .Picture = {}});
        L.Rateio->Corvane()->Obrigatorio = false;
        auto* l = new QLabel(u"Tabela de Rateio"_s, L.Aba);
        linha->addRow(l, ComDescricao(L.Rateio, u"ECDescricaoRateio"_s + d.Sufixo));
        L.Rateio->Corvane()->SetLabelAssociado(l);
        va->addLayout(linha);
        // The filter goes on the widget of the combo that takes the focus; eventFilter recognises
        // the combo by that same widget.
        if (QWidget* e = L.Rateio->JanelaTabStop()) e->installEventFilter(this);
    }
    L.Grupo = new TCvGroupBoxDetalhe(L.Aba);
    L.Grupo->setObjectName(u"GBApropriacao"_s + d.Sufixo);
    va->addWidget(L.Grupo);
    auto* gv = new QVBoxLayout(L.Grupo);
    L.ToolBar = new TCvToolBarDetalhe(L.Grupo);
    L.ToolBar->setObjectName(u"TBDApropriacao"_s + d.Sufixo);
    CriaBotoesToolBarDetalhe(L.ToolBar);
    gv->addWidget(L.ToolBar);
    auto* campos = new QFormLayout;
    L.Item =
        NovoLookupRateio(L.Grupo, L.Fonte, d.CampoItem,
                         {.Nome = d.NomeLookup,
                          .Sql = d.Sql,
                          .Alias = d.Alias,
                          .CampoExibido = d.ColunaCodigo,
                          .ListField = d.Alias + u"."_s + d.ColunaCodigo + u";"_s + d.Alias + u".DESCRICAO"_s,
                          .Abertura = d.Abertura,
                          .Consulta = d.Consulta,
                          .MinimoParaSelect = 0,
                          .Picture = {}});
    L.Item->Corvane()->Obrigatorio = true;
    auto* li = new QLabel(d.LegendaItem, L.Grupo);
    campos->addRow(li, ComDescricao(L.Item, u"ECDescricao"_s + d.Sufixo));
    L.Item->Corvane()->SetLabelAssociado(li);
    // ValidaItem is evaluated before lValido, so its message appears even when another check has
    // already failed. The handlers of percentage and amount do the same.
    L.Item->SetOnValida([this, &L](QObject*, bool& lValido) { lValido = ValidaItem(L) && lValido; });
    TCamposCadastro c(L.Grupo, campos, L.Fonte);
    // clang-format off
    L.Percentual = c.Campo<TCvDbEditNum>(u"DbENPercentual"_s + d.Sufixo, u"999,999999"_s,     u"PERCENTUAL"_s, u"Percentual"_s,        Obrigatorio);
    L.Valor      = c.Campo<TCvDbEditNum>(u"DbENValor"_s + d.Sufixo,      u"999.999.999,99"_s, u"VALOR"_s,      u"Valor Apropriação"_s, Obrigatorio);
    // clang-format on
    L.Percentual->SetOnValida(
        [this, &L](QObject*, bool& lValido) { lValido = ValidaPercentual(L) && lValido; });
    L.Valor->SetOnValida([this, &L](QObject*, bool& lValido) { lValido = ValidaValor(L) && lValido; });
    // Both edits report their focus changes to eventFilter, where a change in one recalculates the
    // other.
    L.Percentual->installEventFilter(this);
    L.Valor->installEventFilter(this);
    gv->addLayout(campos);
    L.Grid = new TCvDbGrid(L.Grupo);
    L.Grid->setObjectName(u"DBGApropriacao"_s + d.Sufixo);
    L.Grid->SetDataSource(L.Fonte);
    L.Grid->SetColunas(std::vector<TColunaDbGrid>{{d.CodigoItem, u"Código"_s},
                                                  {d.DescricaoItem, u"Descrição"_s},
                                                  {u"PERCENTUAL"_s, u"Percentual"_s},
                                                  {u"VALOR"_s, u"Valor Apropriação"_s}});
    gv->addWidget(L.Grid);
    auto* totais = new QHBoxLayout;
    auto* ft = new QFormLayout;
    TCamposCadastro t(L.Grupo, ft, L.Fonte);
    L.TotalPercentual = t.Campo<TCvDbEditNum>(u"DbENTotalPercentual"_s + d.Sufixo, u"999,999999"_s,
                                              d.AggPercentual, u"Total %"_s);
    L.TotalValor = t.Campo<TCvDbEditNum>(u"DbENTotalValor"_s + d.Sufixo, u"999.999.999,99"_s, kValor,
                                         u"Total Apropriado"_s);
    // The totals show aggregates calculated by the dataset, so there is nothing to type into them.
    HabilitaEdicaoControle(L.TotalPercentual, false);
    HabilitaEdicaoControle(L.TotalValor, false);
    totais->addLayout(ft);
    gv->addLayout(totais);

    TCvToolBarDetalhe* tb = L.ToolBar;
    tb->DataSet = L.cds;
    tb->Grid = L.Grid;
    // A new row is linked to the master by these two names: the master's PK and the field of the
    // row that the host calls CampoOrigem.
    tb->FieldMaster = u"PK"_s;
    tb->FieldLink = hospede_.CampoOrigem;
    tb->Generator = d.Generator;
    tb->SetToolBarMaster(mestreToolBar_);
    // an item occurs once per list
    tb->AceitaRepetidos = false;
    tb->SetCampoChave(L.Item, d.CampoItem);
    tb->CamposValidacao = d.CampoItem;
    // Stops the insertion when the template is locked or nothing is left to apportion. With a
    // total of 0.00 an empty list is refused as well, because both sides of the comparison are
    // zero.
    tb->BotaoInclue->OnClick = [this, &L](TCvCustomButtonDetalhe* b) {
        if (RateioBloqueado(L)) {
            Mensagem(u"Não poderá ser feita nenhum tipo de alteração nos Rateios"_s, 2);
            b->InterrompeProcesso();
        } else if (SomaValor(L).Rounded(2) == Total()) {
            Mensagem(hospede_.MensagemTotalApropriado, 2);
            b->InterrompeProcesso();
        }
    };
    // Proposes what is missing: with a total of 1,000.00 and one posted row of 600.00 and 60 %,
    // the new row starts with 400.00 and 40 %. The state is tested first because there is no new
    // row to fill unless the dataset is inserting.
    tb->BotaoInclue->OnAfterClick = [this, &L](TCvCustomButtonDetalhe*) {
        if (L.cds->State() != dsInsert) return;
        TClientDataSet& ds = *L.cds;
        ds.FieldByName(u"VALOR")->SetAsCurrency(Arredonda2(Total() - SomaValor(L)));
        ds.FieldByName(u"PERCENTUAL")->SetAsFloat(DePercentual(CemPorCento - SomaPercentual(L)));
        ds.FieldByName(u"DATA")->SetAsDateTime(hospede_.Data ? hospede_.Data() : DataVazia);
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(DebitoCredito());
        ds.FieldByName(u"DESCRICAOHISTORICO")
            ->SetAsString(hospede_.Historico ? hospede_.Historico() : QString());
        if (Ambiente) ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente->PkEmpresa);
        // A new row is not yet in the aggregates, so its entry values are zero; the checks then
        // take nothing off the sums for it.
        L.PercentualEntrada = 0;
        L.ValorEntrada = Currency();
        // an edit that keeps the focus into the new row holds the proposal from now on
        L.PercentualNoFoco = ParaPercentual(ds.FieldByName(u"PERCENTUAL")->AsFloat());
        L.ValorNoFoco = ds.FieldByName(u"VALOR")->AsCurrency().Rounded(2);
    };
    // Shared by change and delete, which have no condition on the total: a fully apportioned list
    // can still be corrected.
    const auto guarda = [this, &L](TCvCustomButtonDetalhe* b) {
        if (!RateioBloqueado(L)) return;
        Mensagem(u"Não poderá ser feita nenhum tipo de alteração nos Rateios"_s, 2);
        b->InterrompeProcesso();
    };
    tb->BotaoAltera->OnClick = guarda;
    tb->BotaoExclue->OnClick = guarda;
    // For an existing row the entry values are what the aggregates still count for it until it is
    // posted, so they are taken before anything is typed. In any other state they are zero.
    tb->OnAfterModoEdicao = [&L](QObject*) {
        if (L.cds->State() != dsEdit) {
            L.PercentualEntrada = 0;
            L.ValorEntrada = Currency();
            return;
        }
        L.PercentualEntrada = ParaPercentual(L.cds->FieldByName(u"PERCENTUAL")->AsFloat());
        L.ValorEntrada = L.cds->FieldByName(u"VALOR")->AsCurrency().Rounded(2);
        L.PercentualNoFoco = L.PercentualEntrada;
        L.ValorNoFoco = L.ValorEntrada;
    };
    // a fully apportioned list starts no further row
    tb->BotaoGrava->OnAfterClick = [this, &L](TCvCustomButtonDetalhe* b) {
        if (SomaValor(L).Rounded(2) == Total()) b->InterrompeProcesso();
    };
}

// Ties each dataset to its detail of the master. The fields are looked up after that, and a field
// that is not found is passed over. From here on a change of item key also fills the code and
// description through CopiaItem, whether the user or AplicaRateio makes it.
void TPainelApropriacoes::LigaDetalhes() {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        LigaDetalhe(*l->cds, *mestre_, l->Detalhe);
        // the list shows its percentages as the edit does, with the decimal comma
        if (TField* p = l->cds->FindField(u"PERCENTUAL"_s)) p->SetDisplayFormat(u"#,##0.000000"_s);
        if (TField* item = l->cds->FindField(l->CampoItem))
            item->OnChange = [this, l](TField&) { CopiaItem(*l); };
    }
}

// Tabs are hidden rather than removed, so each list and its dataset exist even when its feature is
// switched off. The index is looked up by page because the host may have other tabs.
void TPainelApropriacoes::MostraAbas() {
    const std::pair<TListaApropriacoes*, const char16_t*> abas[] = {{&Classes, u"UtilizaClassFinanceira"},
                                                                    {&Centros, u"UtilizaRateioCentroCusto"},
                                                                    {&Areas, u"UtilizaRateioAreas"}};
    for (const auto& [l, chave] : abas) {
        const int i = paginas_->indexOf(l->Aba);
        if (i >= 0) paginas_->setTabVisible(i, ConfigFinanSim(QString::fromUtf16(chave)));
    }
}

// Rounded to cents here so that it can be compared exactly with the rounded sum of the rows.
// Without a ValorTotal callback the total is zero.
Currency TPainelApropriacoes::Total() const {
    return hospede_.ValorTotal ? Arredonda2(hospede_.ValorTotal()) : Currency();
}

// The callback takes precedence over the fixed value, for hosts where the side can change while
// the record is edited.
QString TPainelApropriacoes::DebitoCredito() const {
    return hospede_.DebitoCreditoAtual ? hospede_.DebitoCreditoAtual() : hospede_.DebitoCredito;
}

bool TPainelApropriacoes::Editando() const {
    return EmEdicao(mestre_);
}

// Locked when the host asks for it, the configuration does not allow changes and the master names
// a template. A list without a template field is never locked, and a template key of null or 0
// counts as none.
bool TPainelApropriacoes::RateioBloqueado(const TListaApropriacoes& L) const {
    if (!hospede_.BloqueiaComRateio || L.CampoRateio.isEmpty() || ConfigFinanSim(u"AlteraRateioLancamento"_s))
        return false;
    TField* f = mestre_->FindField(L.CampoRateio);
    return f && !f->IsNull() && f->AsInteger() != 0;
}

// Copies the rows into memory in their current order, on which callers that write back by position
// depend. The cursor returns to its row afterwards, and with the controls disabled the grid does
// not follow the walk. A closed dataset gives an empty result; a missing origin field leaves
// FK_Origem at its initial value.
TApropriacoes TPainelApropriacoes::LeLista(TClientDataSet& Lista, const QString& CampoItem,
                                           const QString& CampoOrigem) {
    TApropriacoes r;
    if (!Lista.Active()) return r;
    const TBookmark b = Lista.GetBookmark();
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next()) {
        TApropriacao a;
        a.PK = Lista.FieldByName(u"PK")->AsInteger();
        if (TField* o = Lista.FindField(CampoOrigem)) a.FK_Origem = o->AsInteger();
        a.FK_Item = Lista.FieldByName(CampoItem)->AsInteger();
        a.Percentual = ParaPercentual(Lista.FieldByName(u"PERCENTUAL")->AsFloat());
        a.Valor = Lista.FieldByName(u"VALOR")->AsCurrency();
        a.Data = Lista.FieldByName(u"DATA")->AsDateTime();
        a.DebitoCredito = Lista.FieldByName(u"DEBITOCREDITO")->AsString();
        a.DescricaoHistorico = Lista.FieldByName(u"DESCRICAOHISTORICO")->AsString();
        a.FK_Empresas = Lista.FieldByName(u"FK_EMPRESAS")->AsInteger();
        r.push_back(std::move(a));
    }
    // The bookmark may point to no row, for instance in an empty list, so it is tested before the
    // jump.
    if (Lista.BookmarkValid(b)) Lista.GotoBookmark(b);
    Lista.EnableControls();
    return r;
}

// Linhas must come from LeLista on this same dataset, with no row added, removed or reordered in
// between, because row i receives Linhas[i]. Amount, date, history and debit or credit are
// written; a change to the percentage or the item in Linhas would not reach the dataset.
void TPainelApropriacoes::GravaValores(TListaApropriacoes& L, const TApropriacoes& Linhas) {
    TClientDataSet& ds = *L.cds;
    const TBookmark b = ds.GetBookmark();
    ds.DisableControls();
    size_t i = 0;
    for (ds.First(); !ds.Eof() && i < Linhas.size(); ds.Next(), ++i) {
        const TApropriacao& a = Linhas[i];
        ds.Edit();
        // Each field is assigned only when it differs, so equal values cause no field change,
        // although the row itself is edited and posted either way.
        if (ds.FieldByName(u"VALOR")->AsCurrency() != a.Valor)
            ds.FieldByName(u"VALOR")->SetAsCurrency(a.Valor);
        if (ds.FieldByName(u"DATA")->AsDateTime() != a.Data) ds.FieldByName(u"DATA")->SetAsDateTime(a.Data);
        if (ds.FieldByName(u"DESCRICAOHISTORICO")->AsString() != a.DescricaoHistorico)
            ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(a.DescricaoHistorico);
        if (ds.FieldByName(u"DEBITOCREDITO")->AsString() != a.DebitoCredito)
            ds.FieldByName(u"DEBITOCREDITO")->SetAsString(a.DebitoCredito);
        ds.Post();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
}

// Counts a row being edited with the amount it had before, which is why the callers work with
// ValorEntrada. A closed dataset gives zero.
Currency TPainelApropriacoes::SomaValor(const TListaApropriacoes& L) const {
    TAggregate* a = L.cds->FindAggregate(kValor);
    return a && L.cds->Active() ? a->AsCurrency() : Currency();
}

TPercentual TPainelApropriacoes::SomaPercentual(const TListaApropriacoes& L) const {
    TAggregate* a = L.cds->FindAggregate(L.CampoPercentualTotal);
    return a && L.cds->Active() ? ParaPercentual(a->AsFloat()) : 0;
}

// Brings the amounts of the filled lists in line with the present Total(). The percentages in the
// datasets stay as they are, since GravaValores does not write them.
void TPainelApropriacoes::Redistribui() {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (!l->cds->Active() || l->cds->IsEmpty()) continue;
        TApropriacoes linhas = LeLista(*l->cds, l->CampoItem, hospede_.CampoOrigem);
        RedistribuiApropriacao(linhas, Total());
        GravaValores(*l, linhas);
    }
}

// Takes the same read, change and write path as Redistribui, as do the two methods after it; each
// alters one field in all rows of the filled lists.
void TPainelApropriacoes::AtualizaData(TDateTime Data) {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (!l->cds->Active() || l->cds->IsEmpty()) continue;
        TApropriacoes linhas = LeLista(*l->cds, l->CampoItem, hospede_.CampoOrigem);
        AtualizaDataApropriacao(linhas, Data);
        GravaValores(*l, linhas);
    }
}

void TPainelApropriacoes::AtualizaHistorico(const QString& Historico) {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (!l->cds->Active() || l->cds->IsEmpty()) continue;
        TApropriacoes linhas = LeLista(*l->cds, l->CampoItem, hospede_.CampoOrigem);
        AtualizaHistoricoApropriacao(linhas, Historico);
        GravaValores(*l, linhas);
    }
}

// The new side arrives as a parameter and is used as given; DebitoCredito() is not consulted here.
void TPainelApropriacoes::AtualizaDebitoCredito(const QString& DebitoCredito) {
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (!l->cds->Active() || l->cds->IsEmpty()) continue;
        TApropriacoes linhas = LeLista(*l->cds, l->CampoItem, hospede_.CampoOrigem);
        AtualizaDebitoCreditoApropriacao(linhas, DebitoCredito);
        GravaValores(*l, linhas);
    }
}

// Works in two ways: a Rateio other than 0 replaces the whole list with the rows of that template,
// and otherwise an Item other than 0 is added to the rows present. When both are given the
// template wins; when both are 0 nothing happens.
void TPainelApropriacoes::AplicaRateio(TListaApropriacoes& L, int Item, int Rateio) {
    std::optional<std::vector<TItemRateio>> modelo;
    if (Rateio != 0) {
        const bool centros = L.Tipo == TListaApropriacao::CentroCusto;
        // The aliases ITEM and PERC let one loop read both template tables, whose own column names
        // differ. The order by PK fixes the order in which the rows are created.
        auto q = CriaConsultaGenerica(
            centros ? u"Select FK_CentroCusto as ITEM, Percentual as PERC from PercentualRateioCentroCusto "
                      "where FK_RateioCentroCusto = :RATEIO order by PK"_s
                    : u"Select FK_AreasEmpresa as ITEM, PercentualRateio as PERC from PercRateioAreasEmpresa "
                      "where FK_RateioAreasEmpresa = :RATEIO order by PK"_s,
            {{u"RATEIO"_s, Rateio}});
        q->Open();
        // The model exists from here on even if the query returns no rows, so the test below still
        // empties the list for a template without items.
        modelo.emplace();
        for (q->First(); !q->Eof(); q->Next())
            modelo->push_back(
                {q->FieldByName(u"ITEM")->AsInteger(), ParaPercentual(q->FieldByName(u"PERC")->AsFloat())});
    } else if (Item == 0) {
        return;
    }
    TOrigemApropriacao o;
    o.PkOrigem = mestre_->FieldByName(u"PK")->AsInteger();
    o.DescricaoHistorico = hospede_.Historico ? hospede_.Historico() : QString();
    o.DebitoCredito = DebitoCredito();
    o.Data = hospede_.Data ? hospede_.Data() : DataVazia;
    o.FK_Empresas = Ambiente ? Ambiente->PkEmpresa : 0;
    o.ValorTotal = Total();
    TApropriacoes linhas = LeLista(*L.cds, L.CampoItem, hospede_.CampoOrigem);
    // Remembers where the old rows end. Without a template, only what ::AplicaRateio added behind
    // them is appended to the dataset.
    const size_t antes = linhas.size();
    ::AplicaRateio(Item, modelo, o, linhas);
    TClientDataSet& ds = *L.cds;
    ds.DisableControls();
    size_t inicio = antes;
    if (modelo) {
        // With a template the old rows go first and all of linhas is written, starting at 0. The
        // deletion waits until linhas has been calculated, because that step reads the present
        // rows.
        while (!ds.IsEmpty()) {
            ds.First();
            ds.Delete();
        }
        inicio = 0;
    }
    const QString generator = Definicao(L.Tipo).Generator;
    for (size_t i = inicio; i < linhas.size(); ++i) {
        const TApropriacao& a = linhas[i];
        ds.Append();
        // Each appended row gets a fresh key from the generator of its list; the PK in a is not
        // used.
        ds.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(generator)));
        ds.FieldByName(hospede_.CampoOrigem)->SetAsInteger(a.FK_Origem);
        // With LigaDetalhes done, this assignment fires the change event that fills the code and
        // description of the row, so they are not written here.
        ds.FieldByName(L.CampoItem)->SetAsInteger(a.FK_Item);
        ds.FieldByName(u"PERCENTUAL")->SetAsFloat(DePercentual(a.Percentual));
        ds.FieldByName(u"VALOR")->SetAsCurrency(a.Valor);
        ds.FieldByName(u"DATA")->SetAsDateTime(a.Data);
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(a.DebitoCredito);
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(a.DescricaoHistorico);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(a.FK_Empresas);
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
    if (L.Rateio) L.Rateio->AtualizaLookup();
}

// Runs after the template combo loses the focus. Nothing happens outside edit mode or when the
// text is the one it had on entry. Clearing the combo leaves the key at 0 and the existing rows
// stay.
void TPainelApropriacoes::SaiRateio(TListaApropriacoes& L) {
    if (!L.Rateio || !Editando()) return;
    const QString texto = L.Rateio->GetAsTextSemLiterais();
    if (texto == L.TextoRateioAnterior) return;
    TField* f = mestre_->FindField(L.CampoRateio);
    const int rateio = f ? f->AsInteger() : 0;
    if (rateio == 0) return;
    if (!L.cds->IsEmpty()) {
        const QString pergunta = L.Tipo == TListaApropriacao::CentroCusto
                                     ? u"Deseja realmente alterar o Rateio por Centro de Custos ?"_s
                                     : u"Deseja realmente alterar o Rateio por Areas da Empresa ?"_s;
        // Replacing existing rows needs consent; an empty list takes the template without a
        // question. Any answer other than 6 restores the earlier text and has the combo validate
        // it again, leaving the rows alone.
        if (Mensagem(pergunta, 3) != 6) {
            L.Rateio->AtribuiTexto(L.TextoRateioAnterior);
            L.Rateio->ValidaValor();
            return;
        }
    }
    AplicaRateio(L, 0, rateio);
    // The applied text becomes the new reference, so the next exit without a change does not ask
    // again or rebuild the list.
    L.TextoRateioAnterior = L.Rateio->GetAsTextSemLiterais();
}

// Works in three steps: reads the defaults of the history record, clears what a changed history
// replaces, then proposes rows for the lists. With a key of 0, or a record that is not found, all
// defaults stay 0 and there is nothing to propose.
void TPainelApropriacoes::AplicaHistorico(int PkHistorico, bool Mudou) {
    if (!Editando()) return;
    int classe = 0, area = 0, centro = 0, rateioArea = 0, rateioCentro = 0;
    QString descricao;
    if (PkHistorico != 0) {
        auto q = CriaConsultaGenerica(
            u"Select DESCRICAO, FK_CLASSFINANCEIRA, FK_AREASEMPRESA, FK_CENTROCUSTO, "
            "FK_RATEIOAREASEMPRESA, FK_RATEIOCENTROCUSTO from HISTORICO where PK = :PK"_s,
            {{u"PK"_s, PkHistorico}});
        q->Open();
        if (!q->IsEmpty()) {
            descricao = q->FieldByName(u"DESCRICAO")->AsString();
            classe = q->FieldByName(u"FK_CLASSFINANCEIRA")->AsInteger();
            area = q->FieldByName(u"FK_AREASEMPRESA")->AsInteger();
            centro = q->FieldByName(u"FK_CENTROCUSTO")->AsInteger();
            rateioArea = q->FieldByName(u"FK_RATEIOAREASEMPRESA")->AsInteger();
            rateioCentro = q->FieldByName(u"FK_RATEIOCENTROCUSTO")->AsInteger();
        }
    }
    const auto esvazia = [](TListaApropriacoes& l) {
        while (!l.cds->IsEmpty()) {
            l.cds->First();
            l.cds->Delete();
        }
    };
    // Text and lists are replaced only when the history changed and the host agrees; a host
    // without the callback counts as agreeing. A list is emptied only if the new history brings a
    // class or a template for it, so a history without them leaves the rows standing.
    if (Mudou && (!hospede_.SubstituiTextoHistorico || hospede_.SubstituiTextoHistorico())) {
        if (PkHistorico != 0) mestre_->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(descricao);
        if (classe != 0) esvazia(Classes);
        if (rateioCentro != 0) {
            esvazia(Centros);
            // The template key has to be cleared along with the rows: semRateio below would
            // otherwise find the old template and block the new one.
            mestre_->FieldByName(Centros.CampoRateio)->Clear();
        }
        if (rateioArea != 0) {
            esvazia(Areas);
            mestre_->FieldByName(Areas.CampoRateio)->Clear();
        }
        // Passes the text on to the rows that survived; it runs before new rows are proposed,
        // which take their text from the host.
        AtualizaHistorico(mestre_->FieldByName(u"DESCRICAOHISTORICO")->AsString());
    }
    // The list is empty here either because it was to begin with or because the change above
    // cleared it, so the class is not added beside existing rows.
    if (ConfigFinanSim(u"UtilizaClassFinanceira"_s) && Classes.cds->IsEmpty() && classe != 0)
        AplicaRateio(Classes, classe, 0);
    // A template already chosen in the master is respected. A master without that field counts as
    // having none.
    const auto semRateio = [this](const QString& campo) {
        TField* f = mestre_->FindField(campo);
        return !f || f->IsNull() || f->AsInteger() == 0;
    };
    // A template replaces the list; a single item is only proposed into an empty list: appended to
    // rows already there it would make another 100 % (each exit of the combo added one more).
    const auto propoe = [this, Mudou](const TListaApropriacoes& l, int rateio) {
        if (rateio == 0) return l.cds->IsEmpty();
        // When the host sets ReaplicaHistoricoSoSeMudou, leaving the history combo unchanged does
        // not rebuild a filled list and so keeps amounts corrected by hand.
        return !hospede_.ReaplicaHistoricoSoSeMudou || Mudou || l.cds->IsEmpty();
    };
    if (ConfigFinanSim(u"UtilizaRateioCentroCusto"_s) && semRateio(Centros.CampoRateio) &&
        propoe(Centros, rateioCentro)) {
        // The key goes into the master before the rows are made, because AplicaRateio ends by
        // refreshing the combo bound to that field.
        if (rateioCentro != 0) mestre_->FieldByName(Centros.CampoRateio)->SetAsInteger(rateioCentro);
        AplicaRateio(Centros, centro, rateioCentro);
    }
    if (ConfigFinanSim(u"UtilizaRateioAreas"_s) && semRateio(Areas.CampoRateio) &&
        propoe(Areas, rateioArea)) {
        if (rateioArea != 0) mestre_->FieldByName(Areas.CampoRateio)->SetAsInteger(rateioArea);
        AplicaRateio(Areas, area, rateioArea);
    }
    // The combo texts may have been changed by code. Taking them as the reference keeps SaiRateio
    // from treating that as the user's choice and asking whether to replace the rows.
    for (TListaApropriacoes* l : {&Centros, &Areas})
        if (l->Rateio) l->TextoRateioAnterior = l->Rateio->GetAsTextSemLiterais();
}

// Reads all three lists and lets VerificaApropriacoes judge them against the same total. A failure
// names its list, whose tab is brought to the front.
bool TPainelApropriacoes::VerificaGravacao() {
    TObrigatoriedadeApropriacao o;
    o.ClassFinanceira = ConfigFinanSim(u"ApropClassFinanObrigatorio"_s);
    o.CentroCusto = ConfigFinanSim(u"ApropCentroCustoObrigatorio"_s);
    o.Areas = ConfigFinanSim(u"ApropAreaObrigatorio"_s);
    // When the host says the apportionment cannot be edited, no list is mandatory, as the user
    // would have no way to fill it. The rows are still handed to the check.
    if (hospede_.ApropriacaoEditavel && !hospede_.ApropriacaoEditavel()) o = {};
    const auto falha =
        VerificaApropriacoes(LeLista(*Classes.cds, Classes.CampoItem, hospede_.CampoOrigem),
                             LeLista(*Centros.cds, Centros.CampoItem, hospede_.CampoOrigem),
                             LeLista(*Areas.cds, Areas.CampoItem, hospede_.CampoOrigem), Total(), o);
    if (!falha) return true;
    TListaApropriacoes* l = Lista(falha->Lista);
    // The tab must be current before its button is given the focus, since a widget on a hidden
    // page cannot receive it.
    paginas_->setCurrentWidget(l->Aba);
    if (l->ToolBar->BotaoInclue) l->ToolBar->BotaoInclue->setFocus();
    Mensagem(falha->Mensagem, 1);
    return false;
}

// Fills the display fields of the row from the item key. The values come back in the order of the
// requested columns, code and then description. An empty key or a record that is not found clears
// both, so the row does not keep the text of an earlier item.
void TPainelApropriacoes::CopiaItem(TListaApropriacoes& L) {
    if (!EmEdicao(L.cds)) return;
    TField* item = L.cds->FieldByName(L.CampoItem);
    const TDefLista& d = Definicao(L.Tipo);
    QStringList valores;
    if (!item->IsNull() && ExisteRegistro(d.Tabela, u"PK"_s, QString::number(item->AsInteger()), QString(),
                                          d.ColunaCodigo + u";DESCRICAO"_s, &valores, false)) {
        L.cds->FieldByName(L.CodigoItem)->SetAsString(valores.value(0));
        L.cds->FieldByName(L.DescricaoItem)->SetAsString(valores.value(1));
    } else {
        L.cds->FieldByName(L.CodigoItem)->Clear();
        L.cds->FieldByName(L.DescricaoItem)->Clear();
    }
}

// Applies to the class list alone: a class marked as a group heading cannot receive amounts. An
// empty key or an unknown record passes this check.
bool TPainelApropriacoes::ValidaItem(TListaApropriacoes& L) {
    if (L.Tipo != TListaApropriacao::ClassFinanceira) return true;
    TField* f = L.cds->FindField(L.CampoItem);
    if (!f || f->IsNull()) return true;
    QStringList valores;
    if (ExisteRegistro(u"ClassFinanceira"_s, u"PK"_s, QString::number(f->AsInteger()), QString(),
                       u"TITULOGRUPO"_s, &valores, false) &&
        valores.value(0) == u"S"_s) {
        Mensagem(u"Lançamento não permitido em título de grupo."_s, 1);
        return false;
    }
    return true;
}

// Judges the amount in the edit, not the one in the field. With 600.00 and 400.00 posted and the
// 400.00 row changed to 500.00, SomaValor still gives 1,000.00; ValorEntrada is passed so that the
// old 400.00 can be discounted, which makes 1,100.00 against the total.
bool TPainelApropriacoes::ValidaValor(TListaApropriacoes& L) {
    if (!EmEdicao(L.cds)) return true;
    const Currency digitado = Currency::FromDouble((long double)L.Valor->AsFloat()).Rounded(2);
    const QString erro = ValidaValorApropriacao(SomaValor(L), L.ValorEntrada, digitado, Total());
    if (erro.isEmpty()) return true;
    // The host's own wording, when it has one, replaces the text, but whether the amount is
    // refused is decided by the check alone.
    Mensagem(hospede_.MensagemValorExcedido.isEmpty() ? erro : hospede_.MensagemValorExcedido, 1);
    return false;
}

// Same scheme as ValidaValor, in millionths of a percent; the master's total plays no part.
bool TPainelApropriacoes::ValidaPercentual(TListaApropriacoes& L) {
    if (!EmEdicao(L.cds)) return true;
    const TPercentual digitado = ParaPercentual(double(L.Percentual->AsFloat()));
    const QString erro = ValidaPercentualApropriacao(SomaPercentual(L), L.PercentualEntrada, digitado);
    if (erro.isEmpty()) return true;
    Mensagem(erro, 1);
    return false;
}

void TPainelApropriacoes::SaiValor(TListaApropriacoes& L) {
    if (!EmEdicao(L.cds)) return;
    TField* valor = L.cds->FieldByName(u"VALOR");
    TField* perc = L.cds->FieldByName(u"PERCENTUAL");
    // the aggregates hold the posted rows: the row being edited counts there with its entry values
    const TPercentual atual = ParaPercentual(perc->AsFloat());
    const Currency novo = valor->AsCurrency().Rounded(2);
    // The percentage sum is corrected to the row's present figure: posted rows of 60 % and 40 %,
    // with the second now showing 35 %, give 100 − 40 + 35 = 95. ValorNoFoco tells what the amount
    // was when the edit was entered; without a recorded focus the entry value stands in.
    const auto p = RecalculaPercentualApropriacao(
        novo, L.ValorNoFoco.value_or(L.ValorEntrada), L.ValorEntrada, atual,
        SomaPercentual(L) - L.PercentualEntrada + atual, SomaValor(L), Total());
    // No result means the percentage is to stay as it is, so the field is not touched.
    if (p) perc->SetAsFloat(DePercentual(*p));
}

// The mirror of SaiValor: here the amount sum is corrected to the row's present amount, while the
// percentage sum goes in as the aggregate has it, together with the entry percentage.
void TPainelApropriacoes::SaiPercentual(TListaApropriacoes& L) {
    if (!EmEdicao(L.cds)) return;
    TField* valor = L.cds->FieldByName(u"VALOR");
    TField* perc = L.cds->FieldByName(u"PERCENTUAL");
    const auto v = RecalculaValorApropriacao(
        ParaPercentual(perc->AsFloat()), L.PercentualNoFoco.value_or(L.PercentualEntrada),
        L.PercentualEntrada, valor->AsCurrency().Rounded(2), SomaPercentual(L),
        SomaValor(L) - L.ValorEntrada + valor->AsCurrency().Rounded(2), Total());
    if (v) valor->SetAsCurrency(*v);
}

// Handles the amount and percentage edits and the template combos of all three lists. Events other
// than focus changes pass straight through.
bool TPainelApropriacoes::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() != QEvent::FocusIn && Evento->type() != QEvent::FocusOut) return false;
    // Focus changes that FocoSoDeJanela recognises are not an entry or exit of the edit, so they
    // neither renew the remembered values nor start a recalculation.
    if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
    for (TListaApropriacoes* l : {&Classes, &Centros, &Areas}) {
        if (Objeto == l->Valor || Objeto == l->Percentual) {
            auto* edit = static_cast<QLineEdit*>(Objeto);
            // The value is remembered on entry, before the edit handles the event, so that the
            // exit can tell whether this visit changed it.
            if (Evento->type() == QEvent::FocusIn && l->cds && l->cds->Active()) {
                if (Objeto == l->Valor)
                    l->ValorNoFoco = l->cds->FieldByName(u"VALOR"_s)->AsCurrency().Rounded(2);
                else
                    l->PercentualNoFoco = ParaPercentual(l->cds->FieldByName(u"PERCENTUAL"_s)->AsFloat());
            }
            // the edit writes its field on its own exit first
            edit->event(Evento);
            // Skipped when the edit has the focus again after handling its own exit, because the
            // user has then not left it.
            if (Evento->type() == QEvent::FocusOut && edit->hasFocus() == false) {
                if (Objeto == l->Valor)
                    SaiValor(*l);
                else
                    SaiPercentual(*l);
            }
            // The event was already delivered by the direct call above; returning false would make
            // Qt deliver it a second time.
            return true;
        }
        if (l->Rateio && Objeto == l->Rateio->JanelaTabStop()) {
            // The text on entry is what SaiRateio compares with and what it restores when the user
            // declines.
            if (Evento->type() == QEvent::FocusIn)
                l->TextoRateioAnterior = l->Rateio->GetAsTextSemLiterais();
            else // after the combo has taken the typed template
                QTimer::singleShot(0, this, [this, l] { SaiRateio(*l); });
            // Unlike the edits, the combo has not received the event yet, so it must go on to it.
            return false;
        }
    }
    return false;
}
