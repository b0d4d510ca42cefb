/*
 * Two dialogs: one picks filters for postings that lack an appropriation in one dimension, the
 * other lists them and opens the source record of the chosen row. The selection turns its controls
 * into a TFiltroLctosSemAprop and hands it to the AbreResultado hook, which by default opens the
 * result dialog. That dialog queries the server on its first show, through a provider chosen by
 * the dimension. Filter rows 0 to 2 of the form layout are addressed by index, so the order in
 * which the constructor adds them matters. The free functions at the end are the entry points;
 * they translate a numeric dimension and run each dialog modally.
 */
#include "analysis/FConLctosSemApropriacao.h"

#include "analysis/FConApropriacoes.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds one optional filter lookup together with its read-only description box. The box is tied
// to the lookup through SetEditAssociado and gets the name "Ed" plus the lookup's own name, so
// DbLCBAreas yields EdDbLCBAreas.
TCvDbLookupComboBox* Lookup(QWidget* pai, const QString& nome, const QString& tabela, const QString& codigo,
                            const QString& vazio, const QString& consulta = {}) {
    TDefLookupRateio def;
    def.Nome = nome;
    // Only %1 and %2 are filled in here. With CODIGO and AREAS the text begins "Select T.PK,
    // T.CODIGO, T.DESCRICAO From AREAS T"; the :FK_ parameters and the word ClausulaLookup stay in
    // the text as they are.
    def.Sql = u"Select T.PK, T.%1, T.DESCRICAO From %2 T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
              "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s.arg(codigo, tabela);
    def.Alias = u"T"_s;
    def.CampoExibido = codigo;
    def.ListField = u"T.%1;T.DESCRICAO"_s.arg(codigo);
    def.Consulta = consulta;
    TCvDbLookupComboBox* l = NovoLookupRateio(pai, nullptr, QString(), def);
    l->setMinimumWidth(110);
    l->RelacionamentoObrigatorio = true;
    l->ExibeMensagemSeVazio = true;
    l->MensagemSeVazio = vazio;
    auto* descricao = new QLineEdit(pai);
    descricao->setObjectName(u"Ed"_s + nome);
    descricao->setReadOnly(true);
    // Keeps the description out of the tab order, so the keyboard moves from one lookup to the
    // next.
    descricao->setFocusPolicy(Qt::NoFocus);
    l->SetEditAssociado(descricao);
    return l;
}

// Puts the lookup and its description into one widget, which makes them a single field of the form
// row: hiding the row hides both. It needs the edit that Lookup has already associated. The
// stretch of 1 gives spare width to the description.
QWidget* ComDescricao(QWidget* pai, TCvDbLookupComboBox* l) {
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(l);
    h->addWidget(l->EditAssociado(), 1);
    return w;
}

} // namespace

// The lambda picks the overload that takes a filter; the bare function name has two overloads and
// could not initialize the std::function by itself.
std::function<void(QWidget*, const TFiltroLctosSemAprop&)> TSelConLctosSemApropriacao::AbreResultado =
    [](QWidget* Owner, const TFiltroLctosSemAprop& Filtro) { AbreConLctosSemApropriacao(Owner, Filtro); };

TSelConLctosSemApropriacao::TSelConLctosSemApropriacao(QWidget* Owner, TDimensaoAprop Dimensao)
    : QDialog(Owner), dim_(Dimensao) {
    setObjectName(u"SelConLctosSemApropriacao"_s);
    setWindowTitle(u"Seleção Consulta de Lançamentos sem Aprop."_s + SufixoDimensao(dim_));
    auto* v = new QVBoxLayout(this);
    campos_ = new QFormLayout;
    v->addLayout(campos_);
    DbLCBClassFinanceira = Lookup(this, u"DbLCBClassFinanceira"_s, u"CLASSFINANCEIRA"_s,
                                  u"CODIGOCLASSIFICACAO"_s, u"Todas as Classificações Financeiras"_s);
    const QString mascara = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
    // An empty configured mask leaves the lookup without a picture.
    if (!mascara.isEmpty()) DbLCBClassFinanceira->SetPicture(mascara);
    DBLCBCentroCustos = Lookup(this, u"DBLCBCentroCustos"_s, u"CENTROCUSTO"_s, u"CODIGOCENTROCUSTO"_s,
                               u"Todos os Centro de Custos"_s);
    DbLCBAreas =
        Lookup(this, u"DbLCBAreas"_s, u"AREAS"_s, u"CODIGO"_s, u"Todas as Áreas"_s, u"AbreSelAreaEmpresa"_s);
    // These three rows must stay first and in this order: AjustaFiltrosApropriacao shows and hides
    // them as rows 0, 1 and 2.
    campos_->addRow(u"Classificação Financeira"_s, ComDescricao(this, DbLCBClassFinanceira));
    campos_->addRow(u"Centro de Custo"_s, ComDescricao(this, DBLCBCentroCustos));
    campos_->addRow(u"Áreas"_s, ComDescricao(this, DbLCBAreas));
    EDEmissaoInicial = new TCvEditDate(this);
    EDEmissaoInicial->setObjectName(u"EDEmissaoInicial"_s);
    EDEmissaoFinal = new TCvEditDate(this);
    EDEmissaoFinal->setObjectName(u"EDEmissaoFinal"_s);
    campos_->addRow(u"Emissão Inicial"_s, EDEmissaoInicial);
    campos_->addRow(u"Emissão Final"_s, EDEmissaoFinal);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConsulta = new QPushButton(u"&Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConsulta);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelConLctosSemApropriacao::AjustaFiltrosApropriacao() {
    // The refresh comes before the three flags are read, so a configuration changed since the last
    // opening takes effect. Without DMLumetra the values already held are used.
    if (DMLumetra) AtualizaConfigFinan();
    const TFiltrosSemAprop f = FiltrosSemApropriacao(dim_, ConfigFinanSim(u"UtilizaClassFinanceira"_s),
                                                     ConfigFinanSim(u"UtilizaRateioCentroCusto"_s),
                                                     ConfigFinanSim(u"UtilizaRateioAreas"_s));
    // a hidden row takes its caption and description along and the rows below close up
    campos_->setRowVisible(0, f.ClassFinanceira);
    campos_->setRowVisible(1, f.CentroCusto);
    campos_->setRowVisible(2, f.Areas);
    // Shrinks or grows the dialog to the rows that remain.
    adjustSize();
}

// Uses isHidden() and not isVisible(), because before the dialog is on screen isVisible() is false
// for every row. The two date rows count as well: with all three lookups hidden the result is 2,
// with all shown it is 5.
int TSelConLctosSemApropriacao::LinhasVisiveis() const {
    int n = 0;
    for (int i = 0; i < campos_->rowCount(); ++i)
        if (QLayoutItem* it = campos_->itemAt(i, QFormLayout::FieldRole);
            it && it->widget() && !it->widget()->isHidden())
            ++n;
    return n;
}

TFiltroLctosSemAprop TSelConLctosSemApropriacao::Filtro() const {
    TFiltroLctosSemAprop f;
    f.Dimensao = dim_;
    // a hidden filter passes no key
    const TFiltrosSemAprop v = FiltrosSemApropriacao(dim_, ConfigFinanSim(u"UtilizaClassFinanceira"_s),
                                                     ConfigFinanSim(u"UtilizaRateioCentroCusto"_s),
                                                     ConfigFinanSim(u"UtilizaRateioAreas"_s));
    // Whether a key is passed is decided from the configuration, not from the row's state on
    // screen. A key of 0 stands for no filter on that dimension.
    f.PkClassFinanceira = v.ClassFinanceira ? ChaveLookupApropriacao(DbLCBClassFinanceira) : 0;
    f.PkCentroCusto = v.CentroCusto ? ChaveLookupApropriacao(DBLCBCentroCustos) : 0;
    f.PkAreas = v.Areas ? ChaveLookupApropriacao(DbLCBAreas) : 0;
    f.Inicial = EDEmissaoInicial->AsDate();
    f.Final = EDEmissaoFinal->AsDate();
    return f;
}

void TSelConLctosSemApropriacao::Consulta() {
    AguardeProcessando(this, u"Preparando Consulta."_s, [this] {
        // The filter is read from the controls at the moment of the call. An empty hook does
        // nothing, whereas calling an empty std::function would throw.
        if (AbreResultado) AbreResultado(this, Filtro());
    });
}

// --- the result ------------------------------------------------------------------------------------

TConLctosSemApropriacao::TConLctosSemApropriacao(QWidget* Owner, const TFiltroLctosSemAprop& Filtro)
    : QDialog(Owner), filtro_(Filtro) {
    setObjectName(u"ConLctosSemApropriacao"_s);
    setWindowTitle(u"Lançamentos sem Apropriação por "_s + SufixoDimensao(filtro_.Dimensao));
    resize(760, 480);
    conexao_ = ConexaoModulo(u"DMCadApropriacoes"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsLctosSemApropriacao"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    // Each dimension has its own provider. Areas is the final branch, so a dimension added to the
    // enum would silently query the areas provider until it gets a case here.
    cds_->SetProviderName(filtro_.Dimensao == TDimensaoAprop::ClassFinanceira
                              ? u"dspLctosSemApropClassFinan"_s
                          : filtro_.Dimensao == TDimensaoAprop::CentroCusto ? u"dspLctosSemApropCentroCusto"_s
                                                                            : u"dspLctosSemApropAreas"_s);
    ds_ = std::make_unique<TDataSource>(this);
    ds_->SetDataSet(cds_.get());
    auto* v = new QVBoxLayout(this);
    Grid = new TCvDbGrid(this);
    Grid->setObjectName(u"DBGrid"_s);
    Grid->SetDataSource(ds_.get());
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"VALORTOTAL"_s, u"Valor"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s}});
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { Ir(); });
    v->addWidget(Grid, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnIr = new QPushButton(u"Ir"_s, this);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnSair = new QPushButton(u"Sair"_s, this);
    BtnSair->setObjectName(u"BtnSair"_s);
    botoes->addWidget(BtnIr);
    botoes->addWidget(BtnSair);
    v->addLayout(botoes);
    connect(BtnIr, &QPushButton::clicked, this, [this] { Ir(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TConLctosSemApropriacao::~TConLctosSemApropriacao() {
    // The unique_ptr members, data source and dataset included, are destroyed before the QDialog
    // base deletes its child widgets. The grid therefore outlives its source and has to let go of
    // it first.
    Grid->SetDataSource(nullptr);
}

// The reference points into the dialog's own dataset and is valid only while the dialog lives.
TClientDataSet& TConLctosSemApropriacao::Lancamentos() const {
    return *cds_;
}

void TConLctosSemApropriacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    // Qt can deliver further show events, for instance after a hide and a new show; the flag keeps
    // them from repeating the query and losing the current row. It is set before Abre so that a
    // nested show event finds it already true.
    mostrado_ = true;
    Abre();
}

void TConLctosSemApropriacao::Abre() {
    // Closing first lets Abre be called again on an open dataset: the parameters are set while it
    // is closed and the new query starts from them.
    cds_->Close();
    // The company comes from the session, or 0 when there is no Ambiente; everything else comes
    // from the filter copied at construction.
    PreencheParametrosAprop(*cds_, {{u"IFK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                    {u"DEMISSAOINICIAL"_s, ToQDate(filtro_.Inicial)},
                                    {u"DEMISSAOFINAL"_s, ToQDate(filtro_.Final)},
                                    {u"IPKCLASSFINANCEIRA"_s, filtro_.PkClassFinanceira},
                                    {u"IPKCENTROCUSTO"_s, filtro_.PkCentroCusto},
                                    {u"IPKAREAS"_s, filtro_.PkAreas}});
    cds_->Open();
    if (TField* f = cds_->FindField(u"DATAEMISSAO"_s)) f->SetDisplayFormat(u"dd/mm/yy"_s);
    if (TField* f = cds_->FindField(u"VALORTOTAL"_s)) f->SetDisplayFormat(u"#0.00"_s);
}

// Shared by the button and the double click on the grid. A título takes precedence over a bank
// movement: título 15 with PAGARRECEBER "P" opens the payable form on 15, any other letter opens
// the receivable one. Título 0 with movement 8 opens the current account entry 8. When both are 0,
// or there is no row, nothing opens.
void TConLctosSemApropriacao::Ir() {
    if (!cds_->Active() || cds_->IsEmpty()) return;
    const int titulo = cds_->FieldByName(u"FK_TITULOPAGARRECEBER")->AsInteger();
    const int movimento = cds_->FieldByName(u"FK_MOVTOCONTACORRENTE")->AsInteger();
    if (titulo != 0)
        ExecutaAbertura(cds_->FieldByName(u"PAGARRECEBER")->AsString().trimmed() == u"P"_s
                            ? u"AbreCadTituloPagar"_s
                            : u"AbreCadTituloReceber"_s,
                        this, {titulo});
    else if (movimento != 0)
        ExecutaAbertura(u"AbreCadLancamentoContaCorrente"_s, this, {movimento});
}

namespace {
// 1 is cost centre and 2 is areas; any other number, 0 and out-of-range values included, falls
// back to financial classification.
TDimensaoAprop DimensaoDoNumero(int Dimensao) {
    return Dimensao == 1   ? TDimensaoAprop::CentroCusto
           : Dimensao == 2 ? TDimensaoAprop::Areas
                           : TDimensaoAprop::ClassFinanceira;
}
} // namespace

void AbreSelConLctosSemApropriacao(QWidget* Owner, int Dimensao) {
    if (!VerificaDireito(u"SelConLctosSemApropriacao"_s, tdAcesso)) return;
    auto form = std::make_unique<TSelConLctosSemApropriacao>(Owner, DimensaoDoNumero(Dimensao));
    // Has to run before the form is shown, since the constructor leaves all the filter rows
    // visible.
    form->AjustaFiltrosApropriacao();
    ShowFormModal(form.get());
}

void AbreConLctosSemApropriacao(QWidget* Owner, const TFiltroLctosSemAprop& Filtro) {
    auto form = std::make_unique<TConLctosSemApropriacao>(Owner, Filtro);
    ShowFormModal(form.get());
}

// Packs the separate values into a filter and forwards it. The keys are plain ints in the order
// classification, areas, cost centre, so swapped arguments would compile without a warning.
void AbreConLctosSemApropriacao(QWidget* Owner, int Dimensao, int PkClassFinanceira, int PkAreas,
                                int PkCentroCusto, TDateTime DataInicial, TDateTime DataFinal) {
    TFiltroLctosSemAprop f;
    f.Dimensao = DimensaoDoNumero(Dimensao);
    f.PkClassFinanceira = PkClassFinanceira;
    f.PkAreas = PkAreas;
    f.PkCentroCusto = PkCentroCusto;
    f.Inicial = DataInicial;
    f.Final = DataFinal;
    AbreConLctosSemApropriacao(Owner, f);
}
