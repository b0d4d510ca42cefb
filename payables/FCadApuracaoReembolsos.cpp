/*
 * Totals a customer's reimbursements into one calculation and turns that total into a receivable
 * título with instalments and apportionments. The selected rows give the header's VALOR through
 * AtualizaValor, and AtualizaTituloApuracao carries that value on to the título, its instalments
 * and the apportionment lists. Focus leaving the customer, condition, count and history controls
 * drives the other changes: eventFilter calls the Sai methods, which compare the field with the
 * value recorded on entry. AposAbrir must link the nested datasets before these steps have rows to
 * work on, and EntraEdicao must record the entry values before the comparisons mean anything.
 * VerificaGravacao posts pending rows, totals again and drops a título that does not say how it is
 * received.
 */
#include "payables/FCadApuracaoReembolsos.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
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
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "payables/CalculosTitulos.h"
#include "payables/CamposDataSet.h"
#include "payables/FApropriacoes.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/FSelReembolsosApurar.h"
#include "payables/FSelRelApuracaoReembolsos.h"
#include "payables/FeriadosServidor.h"
#include "payables/LibCadTituloPagar.h"
#include "payables/ParcelasTitulo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Handed to the apportionment panel through its Historico callback in the constructor.
const QString kHistoricoApuracao = u"Apuração de Reembolsos"_s;

// A closed dataset, a missing field and a null all read as zero, so callers can compare amounts or
// test IsZero without checking the dataset first.
Currency ValorCampo(const TClientDataSet& ds, const QString& Campo) {
    const TField* f = ds.Active() ? ds.FindField(Campo) : nullptr;
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// The payment condition's count, plan and payment type (empty when none is chosen).
struct TCondicao {
    // Zero means the condition fixes no count, and AtualizaTituloApuracao then keeps the one
    // already in the título.
    int NumeroParcelas = 0;
    QString Parcelamento;
    // Zero means the condition names no payment type, and SaiCondicao then leaves the título's
    // type alone.
    int TipoPagamento = 0;
};

// Key 0 returns the defaults without a query, and a key that is not found returns the same
// defaults, so the caller cannot tell the two apart and needs no special case for either.
TCondicao LeCondicao(int Pk) {
    TCondicao r;
    if (Pk == 0) return r;
    auto q = CriaConsultaGenerica(
        u"Select NUMEROPARCELAS, PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO from CONDICAOPAGAMENTO where PK = :PK"_s,
        {{u"PK"_s, Pk}});
    q->Open();
    if (q->IsEmpty()) return r;
    r.NumeroParcelas = q->FieldByName(u"NUMEROPARCELAS"_s)->AsInteger();
    r.Parcelamento = q->FieldByName(u"PARCELAMENTO"_s)->AsString();
    r.TipoPagamento = q->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->AsInteger();
    return r;
}

// A pending insert or edit is cancelled first, so that the loop starts from browsing and an
// unposted row is dropped rather than saved. The loop then deletes the first row until none is
// left: three rows take three passes. A closed dataset is left as it is.
void Esvazia(TClientDataSet& ds) {
    if (!ds.Active()) return;
    if (ds.State() == dsInsert || ds.State() == dsEdit) ds.Cancel();
    while (!ds.IsEmpty()) {
        ds.First();
        ds.Delete();
    }
}

// Adds the control to the form layout under its caption. A control that implements the Corvane
// interface also learns which label belongs to it; others just get the row.
QLabel* Coloca(QWidget* Pai, QFormLayout* Layout, const QString& Legenda, QWidget* w) {
    auto* l = new QLabel(Legenda, Pai);
    Layout->addRow(l, w);
    if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
        if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    return l;
}

} // namespace

// Builds in dependency order: datasets, their sources, the controls bound to those sources, then
// the handlers that use the controls. The three detail datasets are still unlinked here, because
// their rows come from the main dataset's nested fields and are attached in AposAbrir once it is
// open.
TCadApuracaoReembolsos::TCadApuracaoReembolsos(QWidget* owner)
    : TCadastroBase(owner, u"CadApuracaoReembolsos"_s, u"Cadastro de Apuração de Reembolsos"_s,
                    u"DMCadApuracaoReembolsos"_s, u"dspApuracao"_s) {
    ToolBar->setObjectName(u"TBarApuracaoReembolsos"_s);
    reembolsos_ = std::make_unique<TCvClientDataSet>(u"cdsReembolsos"_s, this);
    titulo_ = std::make_unique<TCvClientDataSet>(u"cdsTitulosReceber"_s, this);
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcTitulosReceber"_s, this);
    fonteReembolsos_ = new TDataSource(this);
    fonteReembolsos_->SetDataSet(reembolsos_.get());
    fonteTitulo_ = new TDataSource(this);
    fonteTitulo_->SetDataSet(titulo_.get());
    fonteParcelas_ = new TDataSource(this);
    fonteParcelas_->SetDataSet(parcelas_.get());

    // the header
    TCamposCadastro c = Campos();
    DbENCodigo = c.Campo<TCvDbEditNum>(u"DbENCodigo"_s, u"9999999"_s, u"CODIGO"_s, u"Código"_s, Obrigatorio);
    DbLCBCliente = NovoLookupRateio(
        PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBCliente"_s,
         .Sql = u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
                "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and E.CLIENTE = 'S' and ClausulaLookup"_s,
         .Alias = u"E"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"E.CODIGO;E.NOME"_s,
         .Abertura = u"AbreCadClientes"_s,
         .Consulta = {},
         .MinimoParaSelect = 3,
         .Picture = {}});
    DbLCBCliente->KeyFieldAssociado = u"NOME"_s;
    DbLCBCliente->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Cliente"_s, DbLCBCliente);
    // clang-format off
    DbEDData  = c.Campo<TCvDbEditDate>(u"DbEDData"_s,  {},                  u"DATA"_s,  u"Data"_s,  Obrigatorio);
    DbENValor = c.Campo<TCvDbEditNum>( u"DbENValor"_s, u"999.999.999,99"_s, u"VALOR"_s, u"Valor"_s);
    // clang-format on
    // the value is the reimbursements'
    HabilitaEdicaoControle(DbENValor, false);

    PCApuracao = new QTabWidget(PanelDados);
    PCApuracao->setObjectName(u"PCApuracao"_s);
    campos_->addRow(PCApuracao);

    // the reimbursements
    TSReembolsos = new QWidget(PCApuracao);
    TSReembolsos->setObjectName(u"TSReembolsos"_s);
    PCApuracao->addTab(TSReembolsos, u"Reembolsos"_s);
    auto* vr = new QVBoxLayout(TSReembolsos);
    auto* br = new QHBoxLayout;
    BtnSelecaoReembolsos = new QPushButton(u"Seleção de Reembolsos"_s, TSReembolsos);
    BtnSelecaoReembolsos->setObjectName(u"BtnSelecaoReembolsos"_s);
    // Opened by EntraEdicao and closed again by VoltaConsulta, since choosing reimbursements
    // changes the calculation.
    BtnSelecaoReembolsos->setEnabled(false);
    BtnTituloPagar = new QPushButton(u"Título a Pagar"_s, TSReembolsos);
    BtnTituloPagar->setObjectName(u"BtnTituloPagar"_s);
    // Its state depends on the current row, so the AfterScroll handler below sets it.
    BtnTituloPagar->setEnabled(false);
    br->addWidget(BtnSelecaoReembolsos);
    br->addWidget(BtnTituloPagar);
    br->addStretch();
    vr->addLayout(br);
    DBGReembolsos = new TCvDbGrid(TSReembolsos);
    DBGReembolsos->setObjectName(u"DBGReembolsos"_s);
    DBGReembolsos->SetDataSource(fonteReembolsos_);
    DBGReembolsos->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                         {u"DATA"_s, u"Data"_s},
                                                         {u"VALOR"_s, u"Valor"_s},
                                                         {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                         {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    vr->addWidget(DBGReembolsos, 1);

    // the receivable título
    TSTituloReceber = new QWidget(PCApuracao);
    TSTituloReceber->setObjectName(u"TSTituloReceber"_s);
    PCApuracao->addTab(TSTituloReceber, u"Título a Receber"_s);
    auto* vt = new QVBoxLayout(TSTituloReceber);
    PCTitulo = new QTabWidget(TSTituloReceber);
    PCTitulo->setObjectName(u"PCTitulo"_s);
    vt->addWidget(PCTitulo);
    TSTitulos = new QWidget(PCTitulo);
    TSTitulos->setObjectName(u"TSTitulos"_s);
    PCTitulo->addTab(TSTitulos, u"Titulos"_s);
    auto* vts = new QVBoxLayout(TSTitulos);
    auto* ft = new QFormLayout;
    vts->addLayout(ft);
    TCamposCadastro t(TSTitulos, ft, fonteTitulo_);
    DbECDocumento = t.Campo<TCvDbEditChar>(u"DbECDocumento"_s, {}, u"DOCUMENTO"_s, u"Documento"_s);
    HabilitaEdicaoControle(DbECDocumento, false);
    DbLCBCondicaoPagamento = NovoLookupRateio(
        TSTitulos, fonteTitulo_, u"FK_CONDICAOPAGAMENTO"_s,
        {.Nome = u"DbLCBCondicaoPagamento"_s,
         .Sql = u"Select C.PK, C.CODIGO, C.DESCRICAO, C.NUMEROPARCELAS From CONDICAOPAGAMENTO C Where "
                "(C.FK_EMPRESAS = :FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
                "C.UTILIZATITULOSRECEBER = 'S' and ClausulaLookup"_s,
         .Alias = u"C"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"C.CODIGO;C.DESCRICAO"_s,
         .Abertura = u"AbreCadCondicaoPagamento"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    // The condition stays optional because a count typed by hand also says how the título is
    // received, and a calculation may be saved with no título at all.
    DbLCBCondicaoPagamento->Corvane()->Obrigatorio = false;
    Coloca(TSTitulos, ft, u"Condição Pagamento"_s, DbLCBCondicaoPagamento);
    // clang-format off
    dbENQtdeParcelas = t.Campo<TCvDbEditNum>(u"dbENQtdeParcelas"_s, u"999"_s,            u"QUANTIDADEPARCELAS"_s, u"Qtde. Parcelas"_s);
    DbENValorTitulo  = t.Campo<TCvDbEditNum>(u"DbENValorTitulo"_s,  u"999.999.999,99"_s, u"VALORTOTAL"_s,         u"Valor Total"_s);
    // clang-format on
    HabilitaEdicaoControle(DbENValorTitulo, false);
    DbLCBHistorico = NovoLookupRateio(
        TSTitulos, fonteTitulo_, u"FK_HISTORICOS"_s,
        {.Nome = u"DbLCBHistorico"_s,
         .Sql = u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = "
                ":FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and H.UTILIZACONTASRECEBER = 'S' "
                "and ClausulaLookup"_s,
         .Alias = u"H"_s,
         .CampoExibido = u"CODIGOHISTORICO"_s,
         .ListField = u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         .Abertura = u"AbreCadHistorico"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DbLCBHistorico->Corvane()->Obrigatorio = false;
    Coloca(TSTitulos, ft, u"Histórico"_s, DbLCBHistorico);
    DbECHistorico = t.Campo<TCvDbEditChar>(u"DbECHistorico"_s, {}, u"DESCRICAOHISTORICO"_s, u"Descrição"_s);
    DbECHistorico->SetMaxLength(120);

    // the instalments: changed here, made by the condition or the count
    GBParcelas = new TCvGroupBoxDetalhe(TSTitulos);
    GBParcelas->setObjectName(u"GBParcelas"_s);
    GBParcelas->setTitle(u"Parcelas"_s);
    vts->addWidget(GBParcelas, 1);
    auto* gv = new QVBoxLayout(GBParcelas);
    auto* barra = new QHBoxLayout;
    TBDParcelas = new TCvToolBarDetalhe(GBParcelas);
    TBDParcelas->setObjectName(u"TBDParcelas"_s);
    CriaBotoesToolBarDetalhe(TBDParcelas);
    TBDParcelas->BotaoInclue->hide();
    TBDParcelas->BotaoExclue->hide();
    barra->addWidget(TBDParcelas);
    BtnParcelamento = new QPushButton(u"&Parcelamento"_s, GBParcelas);
    BtnParcelamento->setObjectName(u"BtnParcelamento"_s);
    BtnParcelamento->setEnabled(false);
    barra->addWidget(BtnParcelamento);
    barra->addStretch();
    gv->addLayout(barra);
    auto* fp = new QFormLayout;
    gv->addLayout(fp);
    TCamposCadastro p(GBParcelas, fp, fonteParcelas_);
    // clang-format off
    DbECDocumentoParcela = p.Campo<TCvDbEditChar>(u"DbECDocumentoParcela"_s, {},                  u"DOCUMENTOPARCELA"_s, u"Documento"_s,     Obrigatorio);
    DbEDDataVencimento   = p.Campo<TCvDbEditDate>(u"DbEDDataVencimento"_s,   {},                  u"DATAVENCIMENTO"_s,   u"Vencimento"_s,    Obrigatorio);
    DbEDDataPrevisao     = p.Campo<TCvDbEditDate>(u"DbEDDataPrevisao"_s,     {},                  u"DATAPREVISAO"_s,     u"Previsão"_s,      Obrigatorio);
    DbENValorParcela     = p.Campo<TCvDbEditNum>( u"DbENValorParcela"_s,     u"999.999.999,99"_s, u"VALORPARCELA"_s,     u"Valor Parcela"_s, Obrigatorio);
    // clang-format on
    DbECDocumentoParcela->SetMaxLength(20);
    DBGParcelas = new TCvDbGrid(GBParcelas);
    DBGParcelas->setObjectName(u"DBGParcelas"_s);
    DBGParcelas->SetDataSource(fonteParcelas_);
    DBGParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                       {u"VALORPARCELA"_s, u"Valor Parcela"_s},
                                                       {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                       {u"DATAPREVISAO"_s, u"Previsão"_s},
                                                       {u"VALORTOTAL"_s, u"Valor Total"_s},
                                                       {u"STATUSATUAL"_s, u"Status"_s}});
    gv->addWidget(DBGParcelas, 1);
    TBDParcelas->DataSet = parcelas_.get();
    TBDParcelas->Grid = DBGParcelas;
    TBDParcelas->FieldMaster = u"PK"_s;
    TBDParcelas->FieldLink = u"FK_TITULOPAGARRECEBER"_s;
    TBDParcelas->Generator = u"G_PARCPAGARRECEBER"_s;
    TBDParcelas->SetToolBarMaster(ToolBar);
    TBDParcelas->AceitaRepetidos = false;
    TBDParcelas->SetCampoChave(DbECDocumentoParcela, u"DOCUMENTOPARCELA"_s);
    TBDParcelas->CamposValidacao = u"DOCUMENTOPARCELA"_s;
    // an instalment whose value changed is open by that value
    parcelas_->BeforePost = [](TClientDataSet& ds) {
        // Both amounts are compared at two decimals, so a difference beyond the cents does not
        // touch the open value. An instalment changed from 100.00 to 80.00 is posted with 80.00
        // open.
        const Currency valor = ds.FieldByName(u"VALORPARCELA"_s)->AsCurrency().Rounded(2);
        TField* aberto = ds.FieldByName(u"VALOREMABERTOPARCELA"_s);
        if (aberto->AsCurrency().Rounded(2) != valor) aberto->SetAsCurrency(valor);
    };

    // the apportionments of the título
    THospedeApropriacoes h;
    h.DebitoCredito = u"C"_s;
    // The panel receives functions instead of values because total and date change while the form
    // is open; each call reads what the datasets hold at that moment.
    h.ValorTotal = [this] { return ValorCampo(*titulo_, u"VALORTOTAL"_s); };
    h.Data = [this] { return DataCampo(*cds(), u"DATA"); };
    h.Historico = [] { return kHistoricoApuracao; };
    Apropriacoes = std::make_unique<TPainelApropriacoes>(PCTitulo, ToolBar, titulo_.get(), fonteTitulo_, h);

    connect(BtnSelecaoReembolsos, &QPushButton::clicked, this, [this] { SelecionaReembolsos(); });
    connect(BtnTituloPagar, &QPushButton::clicked, this, [this] {
        const int titulo = InteiroCampo(*reembolsos_, u"FK_TITULOPAGARRECEBER");
        if (titulo != 0) ExecutaAbertura(u"AbreCadTituloPagar"_s, this, {titulo});
    });
    connect(BtnParcelamento, &QPushButton::clicked, this, [this] {
        if (!EmEdicao(titulo_.get())) return;
        AbreParcelasFinanceiros(parcelas_.get(), DataCampo(*titulo_, u"DATAEMISSAO"));
    });
    // The button needs a current row linked to a título and a registered opening for that form.
    // AposAbrir, EntraEdicao and SelecionaReembolsos also call this handler directly, to bring the
    // button up to date after opening, a change of mode or a new selection.
    reembolsos_->AfterScroll = [this](TClientDataSet& r) {
        BtnTituloPagar->setEnabled(r.Active() && !r.IsEmpty() &&
                                   InteiroCampo(r, u"FK_TITULOPAGARRECEBER") != 0 &&
                                   AberturaRegistrada(u"AbreCadTituloPagar"_s));
    };
    // These controls receive the focus themselves, so the filter sits on them directly.
    for (QWidget* w : {static_cast<QWidget*>(dbENQtdeParcelas), static_cast<QWidget*>(DbECHistorico)})
        w->installEventFilter(this);
    // A lookup takes the focus in an inner window, so the filter goes there; eventFilter compares
    // the event's object with that same window. A lookup without one is passed over.
    for (TCvDbLookupComboBox* l : {DbLCBCliente, DbLCBCondicaoPagamento, DbLCBHistorico})
        if (QWidget* j = l->JanelaTabStop()) j->installEventFilter(this);

    // A new calculation starts today with value zero, and with company 0 when there is no
    // environment.
    cds()->AfterInsert = [](TClientDataSet& ds) {
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        ds.FieldByName(u"DATA")->SetAsDateTime(Date());
        ds.FieldByName(u"VALOR")->SetAsCurrency(Currency());
    };
    // MotivoRecusa returns an empty text when the change is allowed. Otherwise the reason is shown
    // and InterrompeProcesso stops the button's own action, so the form does not enter edit mode.
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoRecusa(false);
        if (motivo.isEmpty()) return;
        Mensagem(motivo, 1);
        b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoRecusa(true);
        if (motivo.isEmpty()) return;
        Mensagem(motivo, 1);
        b->InterrompeProcesso();
    };
    // VerificaGravacao has already told the user why it refused, so nothing more is shown here.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (!VerificaGravacao()) b->InterrompeProcesso();
    };
    // The handler set earlier is captured and called first; a plain assignment would lose its
    // work. EntraEdicao then runs last and has the final say on which controls are open.
    // OnAfterModoConsulta below is chained in the same way.
    ToolBar->OnAfterModoEdicao = [this, anterior = ToolBar->OnAfterModoEdicao](QObject* s) {
        if (anterior) anterior(s);
        EntraEdicao();
    };
    ToolBar->OnAfterModoConsulta = [this, anterior = ToolBar->OnAfterModoConsulta](QObject* s) {
        if (anterior) anterior(s);
        VoltaConsulta();
    };

    Parametros = {u"FK_Empresas"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Nome|Cliente;Codigo|Código;Data|Data;Valor|Valor;"_s;
    ToolBar->TipoPesquisa = tpParte;
    ToolBar->InclusaoEmLote = true;
    // typed, or drawn by the database on insert when the company numbers them
    ToolBar->SetCampoChave(DbENCodigo);
    ToolBar->SetTabelaNumeroAutomatica(u"REEMBOLSOS"_s);
    ToolBar->OtimizaSelect = true;
    ToolBar->Generator = u"G_APURACAOREEMBOLSOS"_s;
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { AbreSelRelApuracaoReembolsos(this); };
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"NOME"_s, u"Cliente"_s},
                                                {u"VALOR"_s, u"Valor"_s}});
    resize(900, 820);
}

// Takes the links apart before the members are destroyed. The scroll handler goes first because it
// uses the button and the datasets, then the panel, which holds pointers to the título's dataset
// and source, and then the sources let go of their datasets.
TCadApuracaoReembolsos::~TCadApuracaoReembolsos() {
    reembolsos_->AfterScroll = nullptr;
    Apropriacoes.reset();
    for (TDataSource* f : {fonteParcelas_, fonteTitulo_, fonteReembolsos_})
        f->SetDataSet(nullptr);
    // Released from the inside out: the instalments are nested in the título, and the título in
    // the main dataset.
    parcelas_->SetDataSetField(nullptr);
    titulo_->SetDataSetField(nullptr);
    reembolsos_->SetDataSetField(nullptr);
}

TClientDataSet& TCadApuracaoReembolsos::cdsReembolsos() const {
    return *reembolsos_;
}
TClientDataSet& TCadApuracaoReembolsos::cdsTitulosReceber() const {
    return *titulo_;
}
TClientDataSet& TCadApuracaoReembolsos::cdsParcelas() const {
    return *parcelas_;
}

// The company goes in after the base has prepared the parameters. A query without this parameter
// is left as it is.
void TCadApuracaoReembolsos::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* e = cds()->Params().FindParam(u"FK_Empresas"))
        e->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

// The main dataset must be open by now, because the details are read from its nested fields.
void TCadApuracaoReembolsos::AposAbrir() {
    LigaDetalhe(*reembolsos_, *cds(), u"QReembolsos"_s);
    LigaDetalhe(*titulo_, *cds(), u"QTitulosReceber"_s);
    // Must follow the título's own link, since the instalments hang from a field of the título and
    // not of the header.
    LigaDetalhe(*parcelas_, *titulo_, u"QParcTitulosReceber"_s);
    Apropriacoes->LigaDetalhes();
    Apropriacoes->MostraAbas();
    // Sets BtnTituloPagar for the row shown after opening.
    if (reembolsos_->AfterScroll) reembolsos_->AfterScroll(*reembolsos_);
}

// Collects value and debit or credit mark of the rows and leaves the netting to ValorApuracao. A
// closed dataset gives zero. The walk moves the cursor, so the caller's row is bookmarked before
// it and restored after it.
Currency TCadApuracaoReembolsos::ValorReembolsos() const {
    std::vector<TReembolsoApurado> r;
    TClientDataSet& ds = *reembolsos_;
    if (!ds.Active()) return {};
    const TBookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ValorCampo(ds, u"VALOR"_s), ds.FieldByName(u"DEBITOCREDITO"_s)->AsString()});
    // With no rows there may be no valid position to go back to, hence the check.
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    return ValorApuracao(r);
}

// Brings the header's VALOR in line with the reimbursements and passes a change on to the título.
// Outside edit mode it does nothing.
void TCadApuracaoReembolsos::AtualizaValor() {
    if (!cds()->EmEdicao()) return;
    const Currency novo = ValorReembolsos();
    // An unchanged total stops here, so a selection that ends with the same sum leaves the
    // instalments untouched, including dates changed by hand.
    if (novo == ValorCampo(*cds(), u"VALOR"_s)) return;
    cds()->FieldByName(u"VALOR"_s)->SetAsCurrency(novo);
    // False keeps the existing instalments and spreads the new value over them instead of making
    // them anew.
    AtualizaTituloApuracao(false);
}

QString TCadApuracaoReembolsos::DocumentoTitulo() const {
    // a new calculation has its code only once saved: the database names its título then
    const int codigo = InteiroCampo(*cds(), u"CODIGO");
    return codigo > 0 ? DocumentoApuracao(codigo) : QString();
}

// Makes the título's row writable, whatever its state: a row already being inserted or edited is
// kept, an existing one goes into edit, and an empty dataset gets a new row filled from the
// header. It needs the header in edit mode. Callers run it before writing to the título's fields,
// and focus entering the condition or the count calls it so that the control has a row to write
// to.
void TCadApuracaoReembolsos::EditaTitulo() {
    if (!cds()->EmEdicao()) return;
    TClientDataSet& t = *titulo_;
    if (!t.Active()) return;
    if (t.State() == dsInsert || t.State() == dsEdit) return;
    if (!t.IsEmpty()) {
        t.Edit();
        return;
    }
    t.Append();
    // The key is drawn now and not on saving, because the instalments refer to the título by it
    // through FK_TITULOPAGARRECEBER.
    t.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_TITULOPAGARRECEBER"_s)));
    t.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    t.FieldByName(u"FK_APURACAOREEMBOLSOS"_s)->SetAsInteger(cds()->PegaPk());
    t.FieldByName(u"PAGARRECEBER"_s)->SetAsString(u"R"_s);
    t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(6);
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(InteiroCampo(*cds(), u"FK_ENTIDADES"));
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(DataCampo(*cds(), u"DATA"));
    t.FieldByName(u"DATALANCAMENTO"_s)->SetAsDateTime(DataCampo(*cds(), u"DATA"));
    t.FieldByName(u"DOCUMENTO"_s)->SetAsString(DocumentoTitulo());
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(ValorCampo(*cds(), u"VALOR"_s));
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(ValorCampo(*cds(), u"VALOR"_s));
    t.FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(Currency());
    t.FieldByName(u"VALORCREDITO"_s)->SetAsCurrency(Currency());
    // Zero instalments and no condition mean that nothing says yet how the título is received;
    // left like that, it is removed again by AtualizaTituloApuracao or VerificaGravacao.
    t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(0);
}

// Covers both cases: a título still being inserted disappears with the cancel, and a posted one is
// deleted by Esvazia.
void TCadApuracaoReembolsos::LimpaTitulo() {
    TClientDataSet& t = *titulo_;
    if (!t.Active()) return;
    if (t.State() == dsInsert) t.Cancel();
    Esvazia(t);
}

// A list may have no tab, so each is tested before use.
void TCadApuracaoReembolsos::HabilitaAbasApropriacao(bool Habilita) {
    for (TListaApropriacoes* l : {&Apropriacoes->Classes, &Apropriacoes->Centros, &Apropriacoes->Areas})
        if (l->Aba) l->Aba->setEnabled(Habilita);
}

// Rebuilds the título from the header's value. Regenera is true when the condition or the count
// changed and the instalments must be made anew; it is false when the value alone changed and
// existing instalments should keep their dates and documents where possible. It needs the header
// in edit mode and the título's dataset open.
void TCadApuracaoReembolsos::AtualizaTituloApuracao(bool Regenera) {
    if (!cds()->EmEdicao() || !titulo_->Active()) return;
    TClientDataSet& t = *titulo_;
    const Currency valor = ValorCampo(*cds(), u"VALOR"_s);
    // A row being inserted may not count as a record yet, so an empty dataset in insert state
    // still has a título.
    const bool semTitulo = t.IsEmpty() && t.State() != dsInsert;
    const int condicao = semTitulo ? 0 : InteiroCampo(t, u"FK_CONDICAOPAGAMENTO");
    int quantidade = semTitulo ? 0 : InteiroCampo(t, u"QUANTIDADEPARCELAS");
    // 1. nothing to receive, or nothing that says how: no título
    if (valor.IsZero() || semTitulo || (condicao == 0 && quantidade == 0)) {
        LimpaTitulo();
        HabilitaAbasApropriacao(false);
        BtnParcelamento->setEnabled(false);
        return;
    }
    // 2. the título takes the header's customer, dates, name and value
    EditaTitulo();
    // Read before VALORTOTAL is overwritten below: the redistribution needs the old total as its
    // base.
    const Currency anterior = ValorCampo(t, u"VALORTOTAL"_s);
    const TDateTime data = DataCampo(*cds(), u"DATA");
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(InteiroCampo(*cds(), u"FK_ENTIDADES"));
    t.FieldByName(u"DATALANCAMENTO"_s)->SetAsDateTime(data);
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(data);
    t.FieldByName(u"DOCUMENTO"_s)->SetAsString(DocumentoTitulo());
    const TCondicao c = LeCondicao(condicao);
    // The condition's count wins over a typed one: a condition of 3 replaces a 5 in the field. A
    // condition without a count leaves the field's number in force.
    if (c.NumeroParcelas > 0) {
        quantidade = c.NumeroParcelas;
        t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(quantidade);
    }
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(valor);
    // the título carries no interest or discount rate of its own: its total is its value
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(valor);
    // Must come after VALORTOTAL is written, because the panel reads the total through its
    // callback from that very field.
    Apropriacoes->Redistribui();
    // 3. the instalments follow the new total, or are made anew
    std::vector<TParcela> linhas = LeParcelasDataSet(*parcelas_);
    // Existing instalments are kept if the título had a value, has instalments and no regeneration
    // was asked for. With Regenera false and a total going from 300.00 to 330.00, the rows are
    // redistributed from 300.00 to 330.00. The same rows with Regenera true take the other branch
    // and are replaced.
    if (!anterior.IsZero() && !linhas.empty() && !Regenera) {
        // With the same total the rows are not written at all, so amounts changed by hand survive.
        if (anterior != valor) {
            RedistribuiValorParcelas(linhas, quantidade, u"N", anterior, valor, Currency(), u"N", Currency());
            GravaParcelasDataSet(*parcelas_, linhas);
        }
    } else {
        linhas.clear();
        // When the generation throws, the message is shown and the method ends before
        // SubstituiParcelasDataSet, so the dataset still holds the previous instalments.
        try {
            GeraParcelasTitulo(quantidade, LeTituloParcelas(t), linhas, c.Parcelamento, u"N", Currency(),
                               u"N", Currency(), THabitosCliente{}, CalendarioEmpresa());
        } catch (const Exception& e) {
            Mensagem(e.Message(), 1);
            return;
        }
        SubstituiParcelasDataSet(*parcelas_, linhas, u"G_PARCPAGARRECEBER"_s);
        // Called on this branch alone, so a mere change of value does not overwrite cost centres
        // the user has chosen.
        AplicaCentroCustoCliente();
    }
    // 4. the lists once more on the total; the detail lists back to browsing
    Apropriacoes->Redistribui();
    HabilitaAbasApropriacao(true);
    TBDParcelas->ModoConsulta(false);
    for (TListaApropriacoes* l : {&Apropriacoes->Classes, &Apropriacoes->Centros, &Apropriacoes->Areas})
        if (l->ToolBar) l->ToolBar->ModoConsulta(false);
    BtnParcelamento->setEnabled(true);
}

// Puts the customer's own cost centre in place of the list's rows. Without a customer, a cost
// centre of the customer's or an open list, the existing rows stay.
void TCadApuracaoReembolsos::AplicaCentroCustoCliente() {
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES");
    if (cliente == 0) return;
    // When several cost centres belong to the customer, the lowest key is taken, so the choice is
    // the same each time.
    auto q = CriaConsultaGenerica(
        u"Select first 1 PK from CENTROCUSTO where FK_ENTIDADES = :PK order by PK"_s, {{u"PK"_s, cliente}});
    q->Open();
    if (q->IsEmpty()) return;
    TListaApropriacoes& l = Apropriacoes->Centros;
    if (!l.cds || !l.cds->Active()) return;
    // Emptied first because the new row takes the whole value; rows left behind would push the
    // list above the título's total.
    Esvazia(*l.cds);
    // one row of the customer's cost centre with the whole value
    Apropriacoes->AplicaRateio(l, q->FieldByName(u"PK"_s)->AsInteger(), 0);
}

// Needs a customer, because the reimbursements offered are that customer's.
void TCadApuracaoReembolsos::SelecionaReembolsos() {
    if (!cds()->EmEdicao()) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES");
    if (cliente == 0) {
        Mensagem(u"Cliente não informado."_s, 2);
        return;
    }
    // The dialog works directly on the detail dataset passed to it, so the total is taken again
    // afterwards. If it is closed with nothing changed, AtualizaValor finds the same sum and does
    // nothing.
    AbreSelReembolsosApurar(this, cliente, cds()->PegaPk(), *reembolsos_);
    AtualizaValor();
    if (reembolsos_->AfterScroll) reembolsos_->AfterScroll(*reembolsos_);
}

// Reacts to a customer different from the one recorded on entry. Reimbursements already selected
// belong to the previous customer, so they are either given up with the user's consent or the
// previous customer is put back. With none selected, the título simply takes the new customer.
void TCadApuracaoReembolsos::SaiCliente() {
    if (!cds()->EmEdicao()) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES");
    if (cliente == clienteEntrada_) return;
    if (reembolsos_->Active() && !reembolsos_->IsEmpty()) {
        if (Mensagem(u"Ao trocar o Cliente deve-se selecionar novamente os reembolsos. Deseja continuar ?"_s,
                     3) != 6) {
            // Having had no customer is restored as null, not as key 0, which would be a reference
            // to an entity.
            if (clienteEntrada_ != 0)
                cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(clienteEntrada_);
            else
                cds()->FieldByName(u"FK_ENTIDADES"_s)->Clear();
            // The field was changed from code, so the lookup is told to show the restored customer
            // before it takes the focus back.
            DbLCBCliente->AtualizaLookup();
            DbLCBCliente->SetFocus();
            return;
        }
        Esvazia(*reembolsos_);
        // Recorded before the recalculation, so that leaving the field again with this customer is
        // not taken for another change.
        clienteEntrada_ = cliente;
        // The emptied list totals zero, so a header value other than zero falls to it and
        // AtualizaTituloApuracao removes the título.
        AtualizaValor();
        return;
    }
    clienteEntrada_ = cliente;
    // the título is the customer's
    if (titulo_->Active() && (!titulo_->IsEmpty() || titulo_->State() == dsInsert)) {
        // The título may be just browsing, and its field can be written only in edit or insert
        // state.
        EditaTitulo();
        titulo_->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(cliente);
    }
}

// Applies a changed payment condition: the título is rebuilt with new instalments, then the
// controls are opened or closed to match.
void TCadApuracaoReembolsos::SaiCondicao() {
    if (!EmEdicao(titulo_.get())) return;
    const int condicao = InteiroCampo(*titulo_, u"FK_CONDICAOPAGAMENTO");
    // Count and condition exclude each other as input: a condition supplies the count, so typing
    // it is open when there is no condition.
    HabilitaEdicaoControle(dbENQtdeParcelas, condicao == 0);
    if (condicao == condicaoEntrada_) return;
    condicaoEntrada_ = condicao;
    // The condition's payment type fills a gap and does not replace a type the título already has.
    if (condicao != 0)
        if (const TCondicao c = LeCondicao(condicao);
            c.TipoPagamento != 0 && InteiroCampo(*titulo_, u"FK_TIPOPAGAMENTORECEBIMENTO") == 0)
            titulo_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(c.TipoPagamento);
    AtualizaTituloApuracao(true);
    // The rebuild may have written the condition's count into the field. Recording it here keeps
    // SaiQuantidade from seeing that as a typed change later.
    quantidadeEntrada_ = InteiroCampo(*titulo_, u"QUANTIDADEPARCELAS");
    HabilitaTitulo();
}

// Applies a count typed by hand; with a condition chosen the count is the condition's and nothing
// happens. Going from 2 to 4 without a condition rebuilds the título with the count 4, while
// leaving the field at 2 changes nothing, so edited instalments are kept.
void TCadApuracaoReembolsos::SaiQuantidade() {
    if (!EmEdicao(titulo_.get()) || InteiroCampo(*titulo_, u"FK_CONDICAOPAGAMENTO") != 0) return;
    const int quantidade = InteiroCampo(*titulo_, u"QUANTIDADEPARCELAS");
    if (quantidade == quantidadeEntrada_) return;
    quantidadeEntrada_ = quantidade;
    AtualizaTituloApuracao(true);
    HabilitaTitulo();
    // With no count and no condition the título is gone and its history controls are closed, so
    // the focus moves on to saving.
    if (quantidade == 0 && ToolBar->BotaoGrava) ToolBar->BotaoGrava->setFocus();
}

// Handles both a changed history and an unchanged one whose text was cleared. The panel is told
// which case it is through mudou.
void TCadApuracaoReembolsos::SaiHistorico() {
    if (!EmEdicao(titulo_.get())) return;
    const int historico = InteiroCampo(*titulo_, u"FK_HISTORICOS");
    const bool mudou = historico != historicoEntrada_;
    historicoEntrada_ = historico;
    // The same history with a blank text gets its description back from the table. For a changed
    // history the text is left to AplicaHistorico.
    if (!mudou && historico != 0 &&
        titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString().trimmed().isEmpty()) {
        QStringList v;
        if (ExisteRegistro(u"Historico"_s, u"PK"_s, QString::number(historico), QString(), u"DESCRICAO"_s, &v,
                           false))
            titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(v.value(0));
    }
    Apropriacoes->AplicaHistorico(historico, mudou);
    // Read back after the panel has run, so that a text filled in from code is not mistaken for
    // typing by SaiTextoHistorico.
    textoHistoricoEntrada_ = titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString();
}

// Passes a text edited by hand on to the apportionments. An unchanged text returns early, so
// leaving the field does not rewrite them.
void TCadApuracaoReembolsos::SaiTextoHistorico() {
    if (!EmEdicao(titulo_.get())) return;
    const QString texto = titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString();
    if (texto == textoHistoricoEntrada_) return;
    textoHistoricoEntrada_ = texto;
    Apropriacoes->AtualizaHistorico(texto);
}

// Derives which controls are open from the current data, so it can be called after any change.
// With no condition and a count of 0, the count can be typed but the history is closed; with a
// count of 3, history and Parcelamento open too; with a condition, the count closes.
void TCadApuracaoReembolsos::HabilitaTitulo() {
    const bool editando = cds()->EmEdicao();
    const bool comTitulo = titulo_->Active() && (!titulo_->IsEmpty() || titulo_->State() == dsInsert);
    const int condicao = comTitulo ? InteiroCampo(*titulo_, u"FK_CONDICAOPAGAMENTO") : 0;
    const int quantidade = comTitulo ? InteiroCampo(*titulo_, u"QUANTIDADEPARCELAS") : 0;
    const bool valor = !ValorCampo(*cds(), u"VALOR"_s).IsZero();
    HabilitaEdicaoControle(dbENQtdeParcelas, editando && condicao == 0);
    HabilitaEdicaoControle(DbLCBHistorico, editando && (quantidade != 0 || condicao != 0));
    HabilitaEdicaoControle(DbECHistorico, editando && (quantidade != 0 || condicao != 0));
    // The apportionment tabs follow the value alone: without an amount there is nothing to
    // apportion.
    HabilitaAbasApropriacao(valor);
    BtnParcelamento->setEnabled(editando && comTitulo && quantidade != 0);
}

// Records the values the Sai methods compare with. Left over from another record, they would make
// an untouched field look changed or hide a real change.
void TCadApuracaoReembolsos::EntraEdicao() {
    BtnSelecaoReembolsos->setEnabled(true);
    if (reembolsos_->AfterScroll) reembolsos_->AfterScroll(*reembolsos_);
    clienteEntrada_ = InteiroCampo(*cds(), u"FK_ENTIDADES");
    // Without a título the entry values are zero and empty, the same as the fields of a título
    // that EditaTitulo is about to create.
    const bool comTitulo = titulo_->Active() && !titulo_->IsEmpty();
    condicaoEntrada_ = comTitulo ? InteiroCampo(*titulo_, u"FK_CONDICAOPAGAMENTO") : 0;
    quantidadeEntrada_ = comTitulo ? InteiroCampo(*titulo_, u"QUANTIDADEPARCELAS") : 0;
    historicoEntrada_ = comTitulo ? InteiroCampo(*titulo_, u"FK_HISTORICOS") : 0;
    textoHistoricoEntrada_ =
        comTitulo ? titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString() : QString();
    TBDParcelas->ModoConsulta(false);
    for (TListaApropriacoes* l : {&Apropriacoes->Classes, &Apropriacoes->Centros, &Apropriacoes->Areas})
        if (l->ToolBar) l->ToolBar->ModoConsulta(false);
    HabilitaTitulo();
}

// BtnTituloPagar is left alone, since it opens a linked título and changes nothing here, so it is
// useful while browsing as well.
void TCadApuracaoReembolsos::VoltaConsulta() {
    BtnSelecaoReembolsos->setEnabled(false);
    BtnParcelamento->setEnabled(false);
}

// Returns the reason why the calculation may not be changed or deleted, or an empty text when it
// may. Closed or empty data gives no reason to refuse.
QString TCadApuracaoReembolsos::MotivoRecusa(bool Exclusao) const {
    if (!cds()->Active() || cds()->IsEmpty() || !parcelas_->Active()) return {};
    // the settlement rows decide, whatever status the instalment shows now
    bool baixada = false;
    TClientDataSet& t = *titulo_;
    // The instalments are nested in the título, so the inner loop sees those of the current título
    // row. Both loops stop at the first settled instalment, which is enough to refuse.
    if (t.Active())
        for (t.First(); !t.Eof() && !baixada; t.Next())
            for (parcelas_->First(); !parcelas_->Eof() && !baixada; parcelas_->Next())
                baixada = TCadTituloPagarBase::ParcelaPossuiBaixas(InteiroCampo(*parcelas_, u"PK"));
    // The search may end past the last row, so the cursor goes back to the first título and its
    // instalments are shown again.
    if (t.Active()) t.First();
    if (!baixada) return {};
    return Exclusao
               ? u"Apuração não pode ser Excluído, pois já existem percelas que não se encontram em aberto."_s
               : u"Apuração não pode ser Alterado, pois já existem percelas que não se encontram em aberto."_s;
}

// Last checks before saving; false stops the save after the user has been told why. The order
// matters: pending rows are posted, the total is taken from the rows, an undecided título is
// removed, and what remains of the título is checked.
bool TCadApuracaoReembolsos::VerificaGravacao() {
    // The instalment is posted before the título that contains it, which also lets BeforePost
    // bring its open value up to date.
    if (EmEdicao(parcelas_.get())) parcelas_->Post();
    if (EmEdicao(titulo_.get())) titulo_->Post();
    const Currency valor = ValorReembolsos();
    // A negative total is refused. Zero passes, and the título is then removed below.
    if (valor < Currency()) {
        Mensagem(u"Valor da apuração deve ser maior que zero."_s, 1);
        return false;
    }
    if (valor != ValorCampo(*cds(), u"VALOR"_s)) cds()->FieldByName(u"VALOR"_s)->SetAsCurrency(valor);
    // A título made only because the focus passed through its condition says nothing about how it
    // is received (no condition, no count, no instalments, its history text closed): it goes, as
    // when the título is rebuilt without them, and the calculation is saved without one.
    if (titulo_->Active() && !titulo_->IsEmpty() &&
        (valor.IsZero() || (InteiroCampo(*titulo_, u"FK_CONDICAOPAGAMENTO") == 0 &&
                            InteiroCampo(*titulo_, u"QUANTIDADEPARCELAS") == 0)))
        LimpaTitulo();
    if (titulo_->Active() && !titulo_->IsEmpty()) {
        if (DbECHistorico && titulo_->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString().trimmed().isEmpty()) {
            // Outer tab first, then the inner one, so that the field the message speaks of is in
            // view.
            PCApuracao->setCurrentWidget(TSTituloReceber);
            PCTitulo->setCurrentWidget(TSTitulos);
            Mensagem(u"Campo Descrição deve ser informado."_s, 1);
            return false;
        }
        if (!Apropriacoes->VerificaGravacao()) return false;
    }
    return true;
}

// Turns focus changes into the form's recalculations: entering prepares the título or remembers a
// text, leaving calls the matching Sai method.
bool TCadApuracaoReembolsos::eventFilter(QObject* Objeto, QEvent* Evento) {
    const auto janela = [](TCvDbLookupComboBox* l) { return l->JanelaTabStop(); };
    // Focus changes caused by the window itself, as when the user switches to another one, are
    // passed over; otherwise they would create a título or trigger a rebuild without the user
    // having moved between fields.
    if (Evento->type() == QEvent::FocusIn && !FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) {
        if (Objeto == janela(DbLCBCondicaoPagamento) || Objeto == dbENQtdeParcelas) EditaTitulo();
        if (Objeto == janela(DbLCBCliente)) clienteTexto_ = DbLCBCliente->GetAsTextSemLiterais();
    }
    if (Evento->type() == QEvent::FocusOut && !FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) {
        auto* w = static_cast<QWidget*>(Objeto);
        // The base handles the event before the Sai methods run, and its result is kept so that
        // the caller still receives the base's answer.
        const bool r = TCadastroBase::eventFilter(Objeto, Evento);
        // The text is compared with the one remembered on entry, so passing through the customer
        // without typing does not reach SaiCliente.
        if (Objeto == janela(DbLCBCliente) && DbLCBCliente->GetAsTextSemLiterais() != clienteTexto_)
            SaiCliente();
        if (Objeto == janela(DbLCBCondicaoPagamento)) SaiCondicao();
        // If the count field still has the focus after the base's handling, it has not really been
        // left and its value is not applied yet.
        if (Objeto == dbENQtdeParcelas && !w->hasFocus()) SaiQuantidade();
        if (Objeto == janela(DbLCBHistorico)) SaiHistorico();
        if (Objeto == DbECHistorico) SaiTextoHistorico();
        return r;
    }
    return TCadastroBase::eventFilter(Objeto, Evento);
}

// Builds the form and sets the class lookup's picture before AbreCadastro takes over with the
// record's key. The class list may have no lookup control, hence the test.
void AbreCadApuracaoReembolsos(QWidget* Owner, int Pk) {
    auto* form = new TCadApuracaoReembolsos(Owner);
    // the class lookup shows the company's classification picture
    if (form->Apropriacoes->Classes.Item)
        form->Apropriacoes->Classes.Item->SetPicture(ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed());
    AbreCadastro(form, Pk);
}
