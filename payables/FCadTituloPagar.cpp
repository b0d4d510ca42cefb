/*
 * Extends the shared título form with what a payable one needs: discount and credit, payment
 * condition, payment codes of instalments, customer reimbursement, invoice import and jumps to
 * related screens. The título is in one dataset and its instalments in another. Focus leaving a
 * watched field reaches eventFilter, which starts the recalculation that depends on it; values
 * remembered on entry tell a real change from focus passing through. Code that fills fields itself
 * must refresh those remembered values too. Entering edition records them first and then applies
 * the locks.
 */
#include "payables/FCadTituloPagar.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMudaFoco.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibCalendario.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "payables/CamposDataSet.h"
#include "collection/CodigoPagamento.h"
#include "payables/FApropriacoes.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/FSelArquivoXML.h"
#include "payables/FeriadosServidor.h"
#include "payables/ImportacaoNFe.h"
#include "payables/ParcelasTitulo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The first test that holds gives the text, so the order is a priority: a simplified entry that
// also has a fixed expense shows as simplified. A closed or empty dataset, or a título with none
// of these links, gives an empty text.
QString TCadTituloPagar::Origem(TClientDataSet& t) {
    if (!t.Active() || t.IsEmpty()) return {};
    if (t.FieldByName(u"LCTOSIMPLIFICADO"_s)->AsString() == u"S"_s) return u"Lcto Simplificado"_s;
    if (InteiroCampo(t, u"FK_DESPESASFIXAS"_s) != 0) return u"Despesa Fixa"_s;
    if (InteiroCampo(t, u"FK_NOTAFISCALENTRADA"_s) != 0) return u"NF-Entrada"_s;
    if (InteiroCampo(t, u"FK_NOTAFISCALSAIDA"_s) != 0) return u"NF-Saída"_s;
    return {};
}

// The base constructor runs first and supplies the tabs, layouts and common fields that this one
// extends. Handlers are connected after the widgets they capture exist, and the tab order is
// settled at the end, once the added fields are in place.
TCadTituloPagar::TCadTituloPagar(QWidget* owner)
    : TCadTituloPagarBase(owner, u"CadTituloPagar"_s, u"Titulos a Pagar"_s, u"DmCadTitulosPagar"_s,
                          u"dspCadTitulosPagar"_s, false) {
    TCamposCadastro c(TSTitulo, LayoutTitulo, DataSource());
    // clang-format off
    DBENValorDesconto      = c.Campo<TCvDbEditNum>(u"DBENValorDesconto"_s,      u"999.999.999,99"_s, u"VALORDESCONTO"_s,      u"Desconto"_s);
    DBENValorCredito       = c.Campo<TCvDbEditNum>(u"DBENValorCredito"_s,       u"999.999.999,99"_s, u"VALORCREDITO"_s,       u"Crédito"_s);
    DBENValorTotal         = c.Campo<TCvDbEditNum>(u"DBENValorTotal"_s,         u"999.999.999,99"_s, u"VALORTOTAL"_s,         u"Valor Total"_s);
    DBENQuantidadeParcelas = c.Campo<TCvDbEditNum>(u"DBENQuantidadeParcelas"_s, u"999"_s,            u"QUANTIDADEPARCELAS"_s, u"Qtde. Parcelas"_s, Obrigatorio);
    // clang-format on
    HabilitaEdicaoControle(DBENValorTotal, false);
    // Adds a captioned row and ties the label to the control when the control has a Corvane
    // object. That tie is how later code finds the caption through LabelAssociado, for example to
    // hide it together with its field.
    auto coloca = [this](QWidget* pai, QFormLayout* layout, const QString& legenda, QWidget* w) {
        auto* l = new QLabel(legenda, pai);
        layout->addRow(l, w);
        if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
            if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    };
    DbLCBCondicaoPagamentoGeral = NovoLookup(
        TSTitulo, u"DbLCBCondicaoPagamentoGeral"_s, u"FK_CONDICAOPAGAMENTO"_s,
        u"Select C.PK, C.CODIGO, C.DESCRICAO, C.NUMEROPARCELAS From CONDICAOPAGAMENTO C Where (C.FK_EMPRESAS "
        u"= "
        ":FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.UTILIZATITULOSPAGAR = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CODIGO"_s, u"C.CODIGO;C.DESCRICAO"_s, u"AbreCadCondicaoPagamento"_s);
    DbLCBCondicaoPagamentoGeral->Corvane()->Obrigatorio = false;
    coloca(TSTitulo, LayoutTitulo, u"Condição Pagamento"_s, DbLCBCondicaoPagamentoGeral);
    DBLCBTipoCobrancaGeral =
        NovoLookup(TSTitulo, u"DBLCBTipoCobrancaGeral"_s, u"FK_TIPOCOBRANCA"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s, u"T"_s,
                   u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoCobranca"_s);
    coloca(TSTitulo, LayoutTitulo, u"Tipo Cobrança"_s, DBLCBTipoCobrancaGeral);
    DbECOrigem = new QLineEdit(TSTitulo);
    DbECOrigem->setObjectName(u"DbECOrigem"_s);
    DbECOrigem->setReadOnly(true);
    DbECOrigem->setFocusPolicy(Qt::NoFocus);
    LayoutTitulo->addRow(u"Origem"_s, DbECOrigem);
    // The assignment stores the result of the comparison, so the supplier becomes mandatory and
    // the other seven lookups optional. A lookup added to this list becomes optional as well.
    for (TCvDbLookupComboBox* l :
         {DbLCBFornecedor, DbLCBTipoDocumento, DbLCBHistorico, DBLCBBancoCobrancaGeral, DbLCBTipoPagamento,
          DbLCBNotaEmpenho, DbLCBCondicaoPagamentoGeral, DBLCBTipoCobrancaGeral})
        l->Corvane()->Obrigatorio = l == DbLCBFornecedor;

    // the instalments, with the bank and the payment code of a supplier's boleto
    CriaGrupoParcelas();
    TCamposCadastro d(GBParcelas, ParcelaDireita, FonteParcelas());
    // clang-format off
    DbECCodigoPagamento    = d.Campo<TCvDbEditChar>(u"DbECCodigoPagamento"_s,    {}, u"CODIGOPAGAMENTO"_s,        u"Código do Pagamento"_s);
    DbCBCodigoDeBarras     = d.Campo<TCvDbCheckBox>(u"DbCBCodigoDeBarras"_s,     {}, u"CODIGODEBARRAS"_s,         u"Código de Barras"_s);
    DBECIdentificacaoPagto = d.Campo<TCvDbEditChar>(u"DBECIdentificacaoPagto"_s, {}, u"IDENTIFICADORPAGAMENTO"_s, u"Identificador Pagamento"_s);
    // clang-format on
    DbCBCodigoDeBarras->ValueChecked = u"S"_s;
    DbCBCodigoDeBarras->ValueUnchecked = u"N"_s;
    HabilitaEdicaoControle(DBECIdentificacaoPagto, false);
    DbECCodigoPagamento->SetMaxLength(60);
    // The check stands on the left of && so that it runs even when lValido arrives false, and an
    // earlier rejection is still kept. The discount and credit validations below follow the same
    // order.
    DbECCodigoPagamento->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaCodigoPagamento() && lValido; });
    // the form's design keeps them hidden
    for (QWidget* w :
         std::initializer_list<QWidget*>{DbECCodigoPagamento, DbCBCodigoDeBarras, DBECIdentificacaoPagto}) {
        // The caption goes with its field; hiding the control alone would leave a label with
        // nothing beside it.
        w->hide();
        if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
            if (QLabel* l = h->Corvane()->LabelAssociado()) l->hide();
    }
    DBLCBBancoCobranca = NovoLookupRateio(
        GBParcelas, FonteParcelas(), u"FK_BANCOS"_s,
        {.Nome = u"DBLCBBancoCobranca"_s,
         .Sql = u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
         .Alias = u"B"_s,
         .CampoExibido = u"CODIGOBANCO"_s,
         .ListField = u"B.CODIGOBANCO;B.DESCRICAO"_s,
         .Abertura = u"AbreCadBancos"_s,
         .Consulta = {},
         .MinimoParaSelect = 3,
         .Picture = {}});
    DBLCBBancoCobranca->Corvane()->Obrigatorio = false;
    AjustaParametrosEmpresa(DBLCBBancoCobranca);
    coloca(GBParcelas, ParcelaDireita, u"Banco Cobrança"_s, DBLCBBancoCobranca);
    BarraParcelas->addStretch();

    // a discount or credit only lowers what is owed to the supplier
    SemSinal({DBENValorDesconto, DBENValorCredito});
    DBENValorDesconto->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaValorTitulo(DBENValorDesconto) && lValido; });
    DBENValorCredito->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaValorTitulo(DBENValorCredito) && lValido; });

    // observation tab: the reimbursing customer
    auto* fo = new QFormLayout;
    // The cast relies on the observation tab having a vertical box layout. Position 0 puts the
    // customer row above what the tab already holds.
    static_cast<QVBoxLayout*>(TSObservacao->layout())->insertLayout(0, fo);
    DbLCBCliente =
        NovoLookup(TSObservacao, u"DbLCBCliente"_s, u"FK_ENTIDADESREEMBOLSO"_s,
                   u"Select E.PK, E.CODIGO, E.NOME From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
                   "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and E.CLIENTE = 'S' and ClausulaLookup"_s,
                   u"E"_s, u"CODIGO"_s, u"E.CODIGO;E.NOME"_s, u"AbreCadClientes"_s, 2);
    DbLCBCliente->KeyFieldAssociado = u"NOME"_s;
    DbLCBCliente->Corvane()->Obrigatorio = false;
    coloca(TSObservacao, fo, u"Cliente Reembolso"_s, DbLCBCliente);

    // buttons of the título
    auto* botoes = new QHBoxLayout;
    BtnImportaXML = new QPushButton(u"Importa XML"_s, PanelDados);
    BtnImportaXML->setObjectName(u"BtnImportaXML"_s);
    BtnIrOrigem = new QPushButton(u"Ir Origem"_s, PanelDados);
    BtnIrOrigem->setObjectName(u"BtnIrOrigem"_s);
    BtnIrOrdemPagto = new QPushButton(u"Ir Ordem Pagto"_s, PanelDados);
    BtnIrOrdemPagto->setObjectName(u"BtnIrOrdemPagto"_s);
    for (QPushButton* b : {BtnImportaXML, BtnIrOrigem, BtnIrOrdemPagto})
        botoes->addWidget(b);
    botoes->addStretch();
    campos_->addRow(botoes);

    // These edits are watched so that eventFilter can act when focus enters or leaves them. A
    // field added here also needs its branch there, or it falls through to the base class.
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBENValorDesconto, DBENValorCredito, DBENQuantidadeParcelas,
                                         DbENValorParcela, DbENValorAbatimento, DbEDDataPrevisao})
        w->installEventFilter(this);
    // A lookup is watched through the inner window that takes the focus, not through the combo
    // itself. The test skips a lookup that has none, and eventFilter compares the event's object
    // with the same JanelaTabStop pointer.
    for (TCvDbLookupComboBox* l :
         {DbLCBCondicaoPagamentoGeral, DBLCBBancoCobrancaGeral, DBLCBTipoCobrancaGeral, DbLCBCliente})
        if (QWidget* j = l->JanelaTabStop()) j->installEventFilter(this);

    // Qt has already toggled the box when clicked arrives, so a refused change must be undone by
    // hand. If marcado is true, the box goes back to unchecked and the field to N; if false, to
    // checked and S.
    connect(DbCBCodigoDeBarras, &QAbstractButton::clicked, this, [this](bool marcado) {
        if (TrocaTipoCodigoPagamento(marcado)) return;
        // Signals stay blocked until the handler ends, so putting the box back does not notify its
        // listeners as if it were a new change. The field is therefore written explicitly, and
        // only while the instalment is being edited.
        const QSignalBlocker bloqueio(DbCBCodigoDeBarras);
        DbCBCodigoDeBarras->setChecked(!marcado);
        if (EmEdicao(cdsParcTitulosPagarReceber()))
            cdsParcTitulosPagarReceber()
                ->FieldByName(u"CODIGODEBARRAS"_s)
                ->SetAsString(marcado ? u"N"_s : u"S"_s);
    });
    connect(BtnBaixa, &QPushButton::clicked, this, [this] { BaixaParcela(); });
    connect(BtnHistoricoTitulo, &QPushButton::clicked, this, [this] { HistoricoParcela(); });
    connect(BtnParcelamento, &QPushButton::clicked, this, [this] {
        if (!Editando()) return;
        AbreParcelasFinanceiros(cdsParcTitulosPagarReceber(),
                                cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime());
    });
    // A double click follows the state of the history button, so the conditions in
    // HabilitaBotoesParcela hold for both ways in.
    connect(DBGParcelas, &QAbstractItemView::doubleClicked, this, [this] {
        if (BtnHistoricoTitulo->isEnabled()) HistoricoParcela();
    });
    connect(BtnImportaXML, &QPushButton::clicked, this, [this] {
        const QString arquivo = AbreSelArquivoXML(this);
        if (!arquivo.isEmpty()) ImportaXML(arquivo);
    });
    connect(BtnIrOrigem, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        if (cds()->FieldByName(u"LCTOSIMPLIFICADO"_s)->AsString() == u"S"_s)
            ExecutaAbertura(u"AbreCadLctoTitPagarSimplificado"_s, this, {cds()->PegaPk(), 0});
        else if (InteiroCampo(*cds(), u"FK_DESPESASFIXAS"_s) != 0)
            ExecutaAbertura(u"AbreCadDespesasFixas"_s, this, {InteiroCampo(*cds(), u"FK_DESPESASFIXAS"_s)});
        // The origin screen may have changed this título, so the row is read again after it
        // closes.
        ToolBar->RecarregaRegistroAtual();
    });
    connect(BtnIrOrdemPagto, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        ExecutaAbertura(u"AbreCadOrdemPagamento"_s, this,
                        {InteiroCampo(*cds(), u"PKORDEMPAGTO"_s), InteiroCampo(*cds(), u"FK_ENTIDADES"_s),
                         InteiroCampo(*cds(), u"FK_TIPODOCUMENTO"_s), cds()->PegaPk()});
    });

    // A simplified título is handled on its own screen. Once it has been diverted,
    // InterrompeProcesso stops the toolbar from also starting the change here.
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        if (DesviaSimplificado(2)) b->InterrompeProcesso();
    };
    // The diversion is tested first, so PodeExcluir and its messages are reached only for a título
    // that was not sent to the simplified screen. Either outcome stops the deletion here.
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (DesviaSimplificado(3) || !PodeExcluir()) b->InterrompeProcesso();
    };
    // The origin text and the buttons depend on the current row, so they are recomputed whenever
    // the título dataset scrolls. The closure captures this, which is why the destructor detaches
    // it.
    cds()->AfterScroll = [this](TClientDataSet& t) {
        DbECOrigem->setText(Origem(t));
        HabilitaBotoesParcela();
    };

    // Open instalments are read through the server module DmCadTitulosReceber, not the one this
    // form was built with. The form owns this connection and the dataset holds a bare pointer to
    // it, so the connection has to outlive the dataset's use of it. Without DMClient the parent
    // stays null.
    conexaoReceber_ = std::make_unique<TCvSharedConnection>();
    conexaoReceber_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexaoReceber_->ChildName = u"DmCadTitulosReceber"_s;
    cdsParcelasEmAberto()->SetRemoteServer(conexaoReceber_.get());
    // the fields added here come last in the order they were made: Tab follows the page as it reads
    OrdenaTabPelaLeitura(TSTitulo);
    resize(980, 860);
}

// The body runs while the members still exist. Clearing AfterScroll keeps a later scroll, during
// the base class's teardown, from entering a closure over a half-destroyed form. The open
// instalments are closed here because conexaoReceber_ is destroyed right after the body, before
// the base class.
TCadTituloPagar::~TCadTituloPagar() {
    cds()->AfterScroll = nullptr;
    cdsParcelasEmAberto()->Close();
}

// The base settings are applied first. The customer field and its caption are hidden only when the
// setting is exactly N, so an empty setting leaves them visible. The origin and the buttons are
// then refreshed for the current row.
void TCadTituloPagar::AtualizaConfiguracao() {
    TCadTituloPagarBase::AtualizaConfiguracao();
    const bool reembolso = ConfigFinanTexto(u"UsaReembolsosClientes"_s) != u"N"_s;
    DbLCBCliente->setVisible(reembolso);
    if (QLabel* l = DbLCBCliente->Corvane()->LabelAssociado()) l->setVisible(reembolso);
    DbECOrigem->setText(Origem(*cds()));
    HabilitaBotoesParcela();
}

// Settlements of this one instalment decide, not those of the whole título: with three instalments
// and the first settled, the second may still be changed. A refusal is explained to the user
// before false is returned.
bool TCadTituloPagar::PodeAlterarParcela() {
    if (!ParcelaPossuiBaixas(InteiroCampo(*cdsParcTitulosPagarReceber(), u"PK"_s))) return true;
    Mensagem(u"Esta Operação não pode ser realizada, pois existem Baixas para esta Parcela."_s, 2);
    return false;
}

// Recomputes every button from the present state and keeps nothing between calls, so it can be
// called after any event: a scroll, new settings, entering edition or leaving it. An opening that
// is not registered keeps its button disabled even when the row would allow it.
void TCadTituloPagar::HabilitaBotoesParcela() {
    const bool consulta = !Editando();
    const bool detalhe = EmEdicao(cdsParcTitulosPagarReceber());
    const bool temParcela =
        cdsParcTitulosPagarReceber()->Active() && !cdsParcTitulosPagarReceber()->IsEmpty();
    BtnHistoricoTitulo->setEnabled(consulta && !detalhe && temParcela &&
                                   AberturaRegistrada(u"AbreCadHistoricoParcPagarReceber"_s));
    BtnBaixa->setEnabled(consulta && !detalhe && temParcela &&
                         AberturaRegistrada(u"AbreBaixaTitPagarSimpl"_s));
    BtnImportaXML->setEnabled(consulta);
    const bool temTitulo = cds()->Active() && !cds()->IsEmpty();
    // Only the two origins that the click handler can open enable this button. A título that came
    // from an invoice shows its origin in the text field, yet the button stays disabled.
    BtnIrOrigem->setEnabled(consulta && temTitulo &&
                            ((cds()->FieldByName(u"LCTOSIMPLIFICADO"_s)->AsString() == u"S"_s &&
                              AberturaRegistrada(u"AbreCadLctoTitPagarSimplificado"_s)) ||
                             (InteiroCampo(*cds(), u"FK_DESPESASFIXAS"_s) != 0 &&
                              AberturaRegistrada(u"AbreCadDespesasFixas"_s))));
    BtnIrOrdemPagto->setEnabled(consulta && temTitulo && AberturaRegistrada(u"AbreCadOrdemPagamento"_s));
}

// The starting values are taken after the base has entered edition and before the user can type.
// SaiCondicao and SaiCliente compare against them, so a stale value here would make merely passing
// through a field look like a new choice. The locks come last, over whatever the base enabled.
void TCadTituloPagar::EntraEdicao() {
    TCadTituloPagarBase::EntraEdicao();
    condicaoEntrada_ = InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s);
    quantidadeEntrada_ = InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s);
    clienteEntrada_ = InteiroCampo(*cds(), u"FK_ENTIDADESREEMBOLSO"_s);
    HabilitaBotoesParcela();
    AplicaBloqueios();
}

// The origin is shown again because the row may differ from the one displayed when edition began,
// for example after an insertion.
void TCadTituloPagar::VoltaConsulta() {
    HabilitaBotoesParcela();
    DbECOrigem->setText(Origem(*cds()));
}

// The order carries the rule: the settings enable or disable fields first, then the invoice and
// settlement blocks only take editing away. Moved to the end, the settings would reopen a discount
// that a settlement had locked.
void TCadTituloPagar::AplicaBloqueios() {
    HabilitaEdicaoControle(DBENValorDesconto, ConfigFinanSim(u"UsaValorDescontoTitulo"_s));
    HabilitaEdicaoControle(DBENValorCredito, ConfigFinanSim(u"UsaValorCreditoTitulo"_s));
    HabilitaEdicaoControle(DBENValorTotal, false);
    // With a payment condition chosen, the number of instalments comes from it, so it can be typed
    // only when the condition is zero. SaiCondicao applies the same rule when the choice changes.
    HabilitaEdicaoControle(DBENQuantidadeParcelas, InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s) == 0);
    // Number, supplier, issue date and original value belong to the invoice the título came from,
    // so they stay as the invoice gave them. Discount, credit and instalments are not locked by
    // this block.
    if (InteiroCampo(*cds(), u"FK_NOTAFISCALENTRADA"_s) != 0 ||
        InteiroCampo(*cds(), u"FK_NOTAFISCALSAIDA"_s) != 0)
        for (QWidget* w : std::initializer_list<QWidget*>{DbECNumeroTitulo, DbLCBFornecedor, DbEDDataEmissao,
                                                          DBENValorOriginal})
            HabilitaEdicaoControle(w, false);
    // settlement rows, not the current status, decide: a settled instalment whose history moved on
    // (protest, collection...) still has them
    if (PossuiBaixas() || InteiroCampo(*cds(), u"CODIGOORDEMPAGTO"_s) != 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DbECNumeroTitulo, DbLCBFornecedor, DbEDDataEmissao, DBENValorOriginal, DBENValorDesconto,
                 DBENValorCredito, DbLCBCondicaoPagamentoGeral, DBENQuantidadeParcelas})
            HabilitaEdicaoControle(w, false);
        BtnParcelamento->setEnabled(false);
        if (!ConfigFinanSim(u"UsaTipoDocumento"_s)) DbLCBHistorico->SetFocus();
    } else {
        BtnParcelamento->setEnabled(true);
    }
}

// True means that the simplified screen took over and the caller must stop its own action; false
// means an ordinary título, or no row at all. Acao is passed on to that screen: the change button
// sends 2 and the delete button 3. The row is read again because that screen may have altered it.
bool TCadTituloPagar::DesviaSimplificado(int Acao) {
    if (!cds()->Active() || cds()->IsEmpty() ||
        cds()->FieldByName(u"LCTOSIMPLIFICADO"_s)->AsString() != u"S"_s)
        return false;
    Mensagem(u"Desviando para a Tela de Lançamento de Titulo Simplificado."_s, 2);
    ExecutaAbertura(u"AbreCadLctoTitPagarSimplificado"_s, this, {cds()->PegaPk(), Acao});
    ToolBar->RecarregaRegistroAtual();
    return true;
}

// The reasons are tested one by one and the first that applies is shown, so the user sees a single
// message even when several hold. It reads the current row without testing for one, unlike
// DesviaSimplificado, which runs before it in the delete handler.
bool TCadTituloPagar::PodeExcluir() {
    if (PossuiBaixas()) {
        Mensagem(u"Título já possui baixa(s)."_s, 1);
        return false;
    }
    if (InteiroCampo(*cds(), u"FK_NOTAFISCALENTRADA"_s) != 0) {
        Mensagem(u"Título criado por Nota Fiscal de Entrada."_s, 1);
        return false;
    }
    if (InteiroCampo(*cds(), u"FK_NOTAFISCALSAIDA"_s) != 0) {
        Mensagem(u"Título criado por Nota Fiscal de Saida."_s, 1);
        return false;
    }
    if (InteiroCampo(*cds(), u"FK_NOTAEMPENHO"_s) != 0) {
        Mensagem(u"Título com Nota de Empenho associado."_s, 1);
        return false;
    }
    if (InteiroCampo(*cds(), u"CODIGOORDEMPAGTO"_s) != 0) {
        Mensagem(u"Já existe uma ordem de pagamento para este título."_s, 2);
        return false;
    }
    return true;
}

// Rebuilds all instalments from the título's values, its number of instalments and the plan text.
// The rows are first made in a local vector, and those in the dataset are replaced only after the
// calculation succeeds; an exception shows its message and leaves the old instalments in place.
void TCadTituloPagar::GeraParcelas(const QString& Plano) {
    if (!Editando()) return;
    TClientDataSet& t = *cds();
    // the new instalments have no rebate: the total is taken without the old ones
    const Currency total =
        Arredonda2(Campo(u"VALORORIGINAL") - Campo(u"VALORDESCONTO") - Campo(u"VALORCREDITO"));
    // The total must be in the dataset before LeTituloParcelas reads it. With an original value of
    // 1,000.00, a discount of 50.00 and a credit of 30.00, the total stored is 920.00.
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(total);
    TTituloParcelas titulo = LeTituloParcelas(t);
    std::vector<TParcela> linhas;
    try {
        GeraParcelasTitulo(t.FieldByName(u"QUANTIDADEPARCELAS"_s)->AsInteger(), titulo, linhas, Plano, u"N",
                           Currency(), u"N", Currency(), THabitosCliente{}, CalendarioEmpresa());
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return;
    }
    SubstituiParcelasDataSet(*cdsParcTitulosPagarReceber(), linhas, u"G_PARCPAGARRECEBER"_s);
    // The apportionments are redistributed last, when the new total and instalments are already in
    // the datasets.
    Apropriacoes->Redistribui();
}

// Reached through a zero timer after the focus leaves the condition lookup, so edition may have
// ended meanwhile and is tested again. Choosing a new condition overwrites the number of
// instalments and rebuilds them; clearing it only frees the number for typing.
void TCadTituloPagar::SaiCondicao() {
    if (!Editando()) return;
    const int condicao = InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s);
    HabilitaEdicaoControle(DBENQuantidadeParcelas, condicao == 0);
    if (condicao == condicaoEntrada_) return;
    // Recorded before the early returns below, so the same choice is not handled twice, even when
    // it is empty or its row is not found.
    condicaoEntrada_ = condicao;
    if (condicao == 0) return;
    auto q = CriaConsultaGenerica(u"Select NUMEROPARCELAS, PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO from "
                                  "CONDICAOPAGAMENTO where PK = :PK"_s,
                                  {{u"PK"_s, condicao}});
    q->Open();
    if (q->IsEmpty()) return;
    // A condition without a payment type leaves the one already on the título as it is.
    if (const int tipo = q->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->AsInteger(); tipo != 0)
        cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(tipo);
    const int n = q->FieldByName(u"NUMEROPARCELAS"_s)->AsInteger();
    cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(n);
    // The number just written becomes the remembered one, so it does not later count as a number
    // typed by the user.
    quantidadeEntrada_ = n;
    GeraParcelas(q->FieldByName(u"PARCELAMENTO"_s)->AsString());
}

// A newly chosen reimbursing customer replaces the cost centre apportionment with that customer's
// own centre, the one with the lowest key if there are several. Clearing the customer, or choosing
// one without a cost centre, keeps the current apportionment.
void TCadTituloPagar::SaiCliente() {
    if (!Editando()) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADESREEMBOLSO"_s);
    if (cliente == clienteEntrada_) return;
    clienteEntrada_ = cliente;
    if (cliente == 0) return;
    auto q = CriaConsultaGenerica(
        u"Select first 1 PK from CENTROCUSTO where FK_ENTIDADES = :PK order by PK"_s, {{u"PK"_s, cliente}});
    q->Open();
    if (q->IsEmpty()) return;
    TListaApropriacoes& l = Apropriacoes->Centros;
    // Deleting from the first row until the list is empty avoids stepping through a dataset that
    // shrinks under the loop. It is done only once a centre has been found, so the old rows are
    // not lost for nothing.
    while (!l.cds->IsEmpty()) {
        l.cds->First();
        l.cds->Delete();
    }
    Apropriacoes->AplicaRateio(l, q->FieldByName(u"PK"_s)->AsInteger(), 0);
}

// The instalments are checked first, and the base checks run only if they pass, so the user is not
// given both sets of messages at once.
bool TCadTituloPagar::VerificaGravacao() {
    return VerificaParcelas(DbLCBCondicaoPagamentoGeral) && TCadTituloPagarBase::VerificaGravacao();
}

namespace {
// A forecast on a weekend or a company holiday: the user postpones, keeps or advances it.
TDateTime AjustaPrevisao(TDateTime Data) {
    // The calendar calls the function below when it needs a decision about the date. AjustaDiaUtil
    // changes Data in place, and since Data is a copy, the caller has to store the returned date.
    TCalendario& c = CalendarioEmpresa();
    c.AjustaDiaUtil(Data, u"N", u"N", c.Empresa(), 0, [](const QString& Texto) {
        // The answer is the position of the button: 0 postpones and 2 advances. Any other result
        // keeps the date, so an unexpected answer changes nothing.
        switch (MensagemBotoes(Texto, 3, {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s})) {
        case 0: return TEscolhaDiaUtil::Prorroga;
        case 2: return TEscolhaDiaUtil::Antecipa;
        default: return TEscolhaDiaUtil::Mantem;
        }
    });
    return Data;
}

// The decoding messages of the payment code shown as errors while a code is validated.
struct TMensagensCodigoPagamento {
    // The initialiser installs the new display function and keeps the previous one, which the
    // destructor puts back. This way the return inside the decoding block of ValidaCodigoPagamento
    // restores it too.
    TExibeMensagemCodigoPagamento anterior =
        DefineExibicaoMensagemCodigoPagamento([](const QString& m) { Mensagem(m, 1); });
    ~TMensagensCodigoPagamento() { DefineExibicaoMensagemCodigoPagamento(anterior); }
};
} // namespace

// A code typed in one format cannot be read in the other, so changing the format first requires
// emptying the code. False, when no instalment is being edited or the user declines, tells the
// click handler to undo the box; nothing has been changed by then.
bool TCadTituloPagar::TrocaTipoCodigoPagamento(bool CodigoDeBarras) {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (!EmEdicao(&p)) return false;
    TField* codigo = p.FieldByName(u"CODIGOPAGAMENTO"_s);
    if (!codigo->AsString().trimmed().isEmpty()) {
        if (Mensagem(u"Elimina o conteúdo do Código do Pagamento:"_s, 3) != 6) return false;
        codigo->Clear();
    }
    p.FieldByName(u"CODIGODEBARRAS"_s)->SetAsString(CodigoDeBarras ? u"S"_s : u"N"_s);
    // The mask follows the format. The typeable line has groups of 5, 5, 5, 6, 5, 6, 1 and 14
    // digits, 47 in all, the same length ValidaCodigoPagamento fills up to.
    DbECCodigoPagamento->SetPicture(CodigoDeBarras
                                        ? u"99999999999999999999999999999999999999999999"_s
                                        : u"99999.99999.99999.999999.99999.999999.9.99999999999999"_s);
    return true;
}

// Decodes the code and compares it with the instalment in turn: due date, value and bank. An empty
// field takes what the code says without a question, an equal one stays, and a different one is
// replaced only if the user agrees. Declining rejects the code, so an accepted code agrees with
// the instalment on whatever it carries.
bool TCadTituloPagar::ValidaCodigoPagamento() {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (!EmEdicao(&p)) return true;
    const bool barras = p.FieldByName(u"CODIGODEBARRAS"_s)->AsString() == u"S"_s;
    QString codigo;
    // The mask's dots are dropped, as decoding works on digits alone.
    for (QChar c : p.FieldByName(u"CODIGOPAGAMENTO"_s)->AsString())
        if (c.isDigit()) codigo += c;
    // A code without digits counts as no code and is accepted, since the field is optional.
    if (codigo.isEmpty()) return true;
    // a typeable line may end before its due-date factor and value: they count as zeros
    if (!barras) codigo = codigo.leftJustified(47, u'0');
    QString banco, moeda, dv, fator, valor, livre;
    {
        // The inner block limits the message display to the decoding; the questions further down
        // run with the previous display function restored.
        TMensagensCodigoPagamento mensagens;
        if (!DecodificaCodigoPagamento(codigo, barras, banco, moeda, dv, fator, valor, livre, true))
            return false;
    }
    TField* vencimento = p.FieldByName(u"DATAVENCIMENTO"_s);
    // A zero factor means that the code carries no due date. A typeable line of 33 digits, for
    // example, is filled with 14 zeros, so both factor and value read as zero and the instalment
    // keeps its own.
    if (const int f = fator.toInt(); f != 0) {
        const TDateTime data = DataVencimentoPorFator(uint16_t(f));
        bool toma = vencimento->IsNull();
        if (!toma && vencimento->AsDateTime() != data) {
            if (Mensagem(u"Troca vencimento pelo do Código do Pagamento:"_s +
                             ToQDate(data).toString(u"dd/MM/yyyy"_s),
                         3) != 6) {
                Mensagem(u"Vencimento não confere com o do Código de Pagamento"_s, 1);
                return false;
            }
            toma = true;
        }
        if (toma) {
            vencimento->SetAsDateTime(data);
            // The forecast starts from the new due date and may be moved off a weekend or holiday,
            // while the due date keeps exactly what the code says.
            p.FieldByName(u"DATAPREVISAO"_s)->SetAsDateTime(AjustaPrevisao(data));
        }
    }
    // The code gives the value in cents: 0000012345 becomes 123.45. It is compared with the
    // instalment's total, which is net of the rebate, and not with its gross value.
    if (const qint64 centavos = valor.toLongLong(); centavos != 0) {
        const Currency v = DeCentavos(centavos);
        const Currency total = p.FieldByName(u"VALORTOTAL"_s)->AsCurrency();
        bool toma = total.IsZero();
        if (!toma && total != v) {
            if (Mensagem(u"Troca valor pelo do Código do Pagamento:"_s +
                             StrPicture(v.ToLongDouble(), 16, 2).trimmed(),
                         3) != 6) {
                Mensagem(u"Valor não confere com o do Código de Pagamento"_s, 1);
                return false;
            }
            toma = true;
        }
        if (toma) {
            const Currency abatimento = p.FieldByName(u"VALORABATIMENTO"_s)->AsCurrency();
            // The code's value is what will be paid, so the rebate is added back to get the gross
            // value: 100.00 in the code with a rebate of 10.00 gives an instalment of 110.00 and a
            // total of 100.00.
            p.FieldByName(u"VALORPARCELA"_s)->SetAsCurrency(v + abatimento);
            p.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(v);
            p.FieldByName(u"VALOREMABERTOPARCELA"_s)->SetAsCurrency(v);
            // The remembered values follow the ones just written, so they are not later taken for
            // a change made by the user.
            valorParcelaEntrada_ = v + abatimento;
            abatimentoEntrada_ = abatimento;
        }
    }
    QStringList achado;
    const bool existe =
        ExisteRegistro(u"Bancos"_s, u"CodigoBanco"_s, banco, QString(), u"PK"_s, &achado, true);
    TField* fkBanco = p.FieldByName(u"FK_BANCOS"_s);
    // An instalment without a bank takes the code's bank with no question, provided it is
    // registered. Null and zero both count as having none.
    if (fkBanco->IsNull() || fkBanco->AsInteger() == 0) {
        if (!existe) {
            Mensagem(u"Banco de código:"_s + banco + u" não cadastrado no cadastro de Bancos."_s, 1);
            return false;
        }
        fkBanco->SetAsInteger(achado.value(0).toInt());
    } else if (!existe || achado.value(0).toInt() != fkBanco->AsInteger()) {
        if (Mensagem(u"Troca Banco pelo do Código do Pagamento:"_s + banco, 3) != 6) {
            Mensagem(u"Banco não confere com o do Código de Pagamento"_s, 1);
            return false;
        }
        // Agreeing to the change is not enough: without a registered bank there is no key to
        // store, so the code is refused after the question.
        if (!existe) {
            Mensagem(u"Banco de código:"_s + banco + u" não cadastrado no cadastro de Bancos."_s, 1);
            return false;
        }
        fkBanco->SetAsInteger(achado.value(0).toInt());
    }
    return true;
}

// The instalment's status decides whether the settlement screen opens; for the four refused ones
// the message ends with the status text of the row. Afterwards the statuses are read again,
// because a settlement made there changes what this form shows.
void TCadTituloPagar::BaixaParcela() {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (!p.Active() || p.IsEmpty()) return;
    const int status = InteiroCampo(p, u"FK_STATUS"_s);
    if (status == 7 || status == 8 || status == 9 || status == 11) {
        Mensagem(u"Baixa não permitida parcela "_s + p.FieldByName(u"STATUSATUAL"_s)->AsString(), 2);
        return;
    }
    ExecutaAbertura(u"AbreBaixaTitPagarSimpl"_s, this, {0, InteiroCampo(p, u"PK"_s)});
    AtualizaStatusParcelas();
}

// Opens the history by the instalment's key, with P as this form's side, the value ImportaXML also
// stores in PAGARRECEBER. The statuses are refreshed afterwards because new history can change
// them.
void TCadTituloPagar::HistoricoParcela() {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (!p.Active() || p.IsEmpty()) return;
    ExecutaAbertura(u"AbreCadHistoricoParcPagarReceber"_s, this, {InteiroCampo(p, u"PK"_s), u"P"_s});
    AtualizaStatusParcelas();
}

// Reads and checks the file before a new título is started, so a file that fails, or a refused
// question about the recipient, leaves the form browsing as it was. After that the título is
// filled but not saved: the result true means the user has an insertion to complete and record.
bool TCadTituloPagar::ImportaXML(const QString& Arquivo) {
    if (Editando()) return false;
    std::vector<TNotaFiscalNFe> notas;
    try {
        notas = LeArquivoNFe(Arquivo);
        // Stands before notas.front() because it can stop the import with an exception, and
        // front() needs at least one invoice in the list.
        NotaParaImportar(notas);
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return false;
    }
    const TNotaFiscalNFe& nota = notas.front();
    QStringList cnpj;
    if (Ambiente)
        ExisteRegistro(u"Empresas"_s, u"PK"_s, QString::number(Ambiente->PkEmpresa), QString(), u"CNPJ"_s,
                       &cnpj, false);
    // The user is asked only if the invoice's recipient differs from the current company's CNPJ,
    // and any answer other than 6 gives up the import.
    if (DestinatarioDifere(nota, cnpj.value(0)) && Mensagem(PerguntaDestinatarioNFe(), 3, 1) != 6)
        return false;
    TTituloNFe titulo;
    try {
        // The function passed gives the next working day in the company's calendar, so the dates
        // it is used for follow the company's holidays. A failure here still comes before the
        // insertion.
        titulo = MontaTituloNFe(nota, ConfigFinanTexto(u"TamanhoNumeroTitulo"_s).toInt(),
                                [](TDateTime d) { return CalendarioEmpresa().ProximoDiaUtilEmpresa(d); });
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return false;
    }
    // A difference in the totals is only a warning; the import goes on after it.
    if (const QString aviso = AvisoTotalNFe(nota); !aviso.isEmpty()) Mensagem(aviso, 2);
    // the supplier of that document, among the company's or the group's, of the kinds the
    // supplier combo offers: a customer with the same document is not the invoice's supplier
    int fornecedor = 0;
    {
        // the register keeps the document formatted or as digits; either is found
        const QString coluna = nota.EmitenteCpf ? u"CPF"_s : u"CNPJ"_s;
        const QString formatado =
            nota.EmitenteCpf ? FormataCpf(nota.DocumentoEmitente) : FormataCnpj(nota.DocumentoEmitente);
        // Both %1 marks take the column chosen above, while the document and the company keys are
        // bound as parameters. The lowest key wins when several rows match, and fornecedor stays
        // zero when none does.
        auto q = CriaConsultaGenerica(u"Select first 1 PK from ENTIDADES where (%1 = :DOC or %1 = :DOCF) and "
                                      u"(FK_EMPRESAS = :FK_EMPRESAS "
                                      "or FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and (FORNECEDOR = 'S' or "
                                      "DESPESA = 'S' or TRANSPORTADORA = 'S') order by PK"_s.arg(coluna),
                                      {{u"DOC"_s, nota.DocumentoEmitente},
                                       {u"DOCF"_s, formatado},
                                       {u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                                       {u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0}});
        q->Open();
        if (!q->IsEmpty()) fornecedor = q->FieldByName(u"PK"_s)->AsInteger();
    }
    ToolBar->BotaoInclue->Click();
    // The toolbar may decline to insert, so the state is tested before any field is written;
    // otherwise the import would write over the current título.
    if (cds()->State() != dsInsert) return false;
    TClientDataSet& t = *cds();
    // The key is needed now and not at saving, because each instalment prepared below must point
    // to it. One that the insertion has already given is kept.
    if (t.FieldByName(u"PK"_s)->IsNull())
        t.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_TITULOPAGARRECEBER"_s)));
    if (fornecedor != 0) t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(fornecedor);
    t.FieldByName(u"PAGARRECEBER"_s)->SetAsString(u"P"_s);
    t.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(6);
    t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(titulo.DataEmissao);
    t.FieldByName(u"DOCUMENTO"_s)->SetAsString(titulo.Documento);
    t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(titulo.DescricaoHistorico);
    t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(int(titulo.Parcelas.size()));
    for (TParcela& p : titulo.Parcelas)
        p.FK_TituloPagarReceber = t.FieldByName(u"PK"_s)->AsInteger();
    SubstituiParcelasDataSet(*cdsParcTitulosPagarReceber(), titulo.Parcelas, u"G_PARCPAGARRECEBER"_s);
    // The instalments are found by number, since the dataset's order need not match the vector's.
    // Each one found is given status 1 and posted before the cursor moves on; a number that is not
    // there is skipped.
    for (TClientDataSet& p = *cdsParcTitulosPagarReceber(); TParcela & l : titulo.Parcelas) {
        if (!p.Locate(u"NUMERODAPARCELA"_s, l.NumeroDaParcela)) continue;
        p.Edit();
        p.FieldByName(u"FK_STATUS"_s)->SetAsInteger(1);
        p.Post();
    }
    // Total and original value are both the invoice's value, as no discount or credit is set by
    // the import.
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(titulo.Valor);
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(titulo.Valor);
    // The values remembered on entry are replaced by the imported ones. Left at those of an empty
    // título, they would make focus passing through a field look like typing and could disturb the
    // imported instalments.
    valoresEntrada_[0] = titulo.Valor;
    quantidadeEntrada_ = int(titulo.Parcelas.size());
    dataEntrada_ = titulo.DataEmissao;
    documentoEntrada_ = titulo.Documento;
    // Asked last, when the título is already filled, so declining loses nothing: the supplier is
    // left for the user to choose in its mandatory field.
    if (fornecedor == 0 && Mensagem(u"Fornecedor não localizado, deseja incluir ?"_s, 3) == 6) {
        const TEnderecoNFe& e = nota.EnderecoEmitente;
        const QVariant pk =
            ExecutaAbertura(u"AbreCadFornecedoresDadosNFe"_s, this,
                            {nota.NomeEmitente, nota.DocumentoEmitente, e.Fone, e.UF, e.CodigoMunicipio,
                             e.Cep.rightJustified(8, u'0'), e.Municipio, e.Bairro, e.Complemento, e.Numero,
                             e.Logradouro, e.CodigoPais, nota.IEEmitente});
        // The register returns the new supplier's key. An invalid or zero result, as when nothing
        // was recorded, leaves the field untouched.
        if (pk.isValid() && pk.toInt() != 0) t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(pk.toInt());
    }
    return true;
}

// Turns focus changes into recalculations. Returning false lets Qt deliver the event as usual;
// returning true means it has been delivered here already and must not arrive twice. Events and
// objects that are not handled here go to the base class.
bool TCadTituloPagar::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (TeclaQuantidade(Objeto, Evento, DBENQuantidadeParcelas)) return false;
    if (Evento->type() != QEvent::FocusIn && Evento->type() != QEvent::FocusOut)
        return TCadTituloPagarBase::eventFilter(Objeto, Evento);
    // Focus that moves merely because a window was activated or lost is no entry or exit by the
    // user, so it neither records values nor starts a recalculation.
    if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
    const bool entra = Evento->type() == QEvent::FocusIn;
    // lookups: remembered on entry, acted on after the combo has taken the typed item
    const auto tardio = [this](auto f) { QTimer::singleShot(0, this, f); };
    if (Objeto == DbLCBCondicaoPagamentoGeral->JanelaTabStop()) {
        if (!entra) tardio([this] { SaiCondicao(); });
        return false;
    }
    if (Objeto == DBLCBBancoCobrancaGeral->JanelaTabStop()) {
        // The bank held on entry is copied into the delayed closure when focus leaves. The closure
        // thus has the right old value even if focus returns and bancoEntrada_ is overwritten
        // before it runs.
        if (entra)
            bancoEntrada_ = InteiroCampo(*cds(), u"FK_BANCOS"_s);
        else
            tardio([this, a = bancoEntrada_] { TrocaCampoParcelas(u"FK_BANCOS"_s, a); });
        return false;
    }
    if (Objeto == DBLCBTipoCobrancaGeral->JanelaTabStop()) {
        // Works as the bank above: TrocaCampoParcelas receives the old charge type after the
        // lookup has stored the new one.
        if (entra)
            tipoCobrancaEntrada_ = InteiroCampo(*cds(), u"FK_TIPOCOBRANCA"_s);
        else
            tardio([this, a = tipoCobrancaEntrada_] { TrocaCampoParcelas(u"FK_TIPOCOBRANCA"_s, a); });
        return false;
    }
    if (Objeto == DbLCBCliente->JanelaTabStop()) {
        if (!entra) tardio([this] { SaiCliente(); });
        return false;
    }
    const bool doTitulo =
        Objeto == DBENValorDesconto || Objeto == DBENValorCredito || Objeto == DBENQuantidadeParcelas;
    const bool daParcela =
        Objeto == DbENValorParcela || Objeto == DbENValorAbatimento || Objeto == DbEDDataPrevisao;
    if (!doTitulo && !daParcela) return TCadTituloPagarBase::eventFilter(Objeto, Evento);
    // The edit handles the event first, so on leaving, its text has reached the dataset before the
    // code below reads it. That is why the branches after this point return true. The cast holds
    // because the six objects that get here are line edits.
    static_cast<QLineEdit*>(Objeto)->event(Evento);
    // The forecast is remembered on entry so that the exit can tell whether the user changed it.
    if (entra && Objeto == DbEDDataPrevisao && cdsParcTitulosPagarReceber()->Active())
        previsaoEntrada_ = cdsParcTitulosPagarReceber()->FieldByName(u"DATAPREVISAO"_s)->AsDateTime();
    if (entra || !Editando()) return true;
    // While an instalment is being edited, leaving a field of the título recalculates nothing, as
    // rebuilding the instalments would replace the row under edition.
    if (doTitulo && EmEdicao(cdsParcTitulosPagarReceber())) return true;
    if (Objeto == DBENValorDesconto || Objeto == DBENValorCredito) {
        SaiDescontoCredito(Objeto == DBENValorDesconto);
    } else if (Objeto == DBENQuantidadeParcelas) {
        SaiQuantidadeDigitada();
    } else if (Objeto == DbEDDataPrevisao) {
        // only a forecast the user changed is asked about: the focus passing through keeps the
        // answer given before (a forecast kept on a Saturday is not asked about again)
        TClientDataSet& p = *cdsParcTitulosPagarReceber();
        if (EmEdicao(&p) && !p.FieldByName(u"DATAVENCIMENTO"_s)->IsNull() &&
            !p.FieldByName(u"DATAPREVISAO"_s)->IsNull() &&
            p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime() != previsaoEntrada_) {
            // The adjusted date is stored and also remembered, so leaving the field again without
            // typing does not repeat the question. A date the user chose to keep counts as
            // answered in the same way.
            const TDateTime previsao = AjustaPrevisao(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime());
            p.FieldByName(u"DATAPREVISAO"_s)->SetAsDateTime(previsao);
            previsaoEntrada_ = previsao;
        }
    } else {
        SaiValorParcela();
    }
    return true;
}

// Creates the form and leaves its display and the positioning on Pk to AbreCadastro, whose result
// is returned unchanged.
int AbreCadTituloPagar(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTituloPagar(Owner), Pk);
}
