/*
 * Builds the receivable título's form on top of the shared título base, then keeps total,
 * instalments, apportionments and sellers' commissions in step while the user edits. Most edits
 * arrive through eventFilter: the value a field had on entry is remembered in a member, and on
 * exit the matching method compares with it and acts on a real change. Those methods write to the
 * in-memory datasets, so a change of value runs from the total to the instalments, the
 * apportionments and the commissions. Locks are laid on entering edit mode from configuration,
 * origin and instalment history. Saving passes through VerificaGravacao and then AntesDoCommit,
 * which adjusts the linked sales order.
 */
#include "payables/FCadTituloReceber.h"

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
#include "components/LibLookupsRateio.h"
#include "components/LibMudaFoco.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibAberturas.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCalendario.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibPercursoDataSet.h"
#include "payables/CamposDataSet.h"
#include "payables/FApropriacoes.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/FeriadosServidor.h"
#include "payables/ParcelasTitulo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/ConsultasProprias.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gathers the five link keys that tell where the título came from. The callers read 0 as "no such
// link", so the label, the locks and the refusal of deletion all judge the origin from the same
// values.
TOrigemTituloReceber LeOrigem(TClientDataSet& t) {
    return {.ApuracaoReembolsos = InteiroCampo(t, u"FK_APURACAOREEMBOLSOS"_s),
            .NotaFiscalSaida = InteiroCampo(t, u"FK_NOTAFISCALSAIDA"_s),
            .PreNota = InteiroCampo(t, u"FK_PRENOTA"_s),
            .Contratos = InteiroCampo(t, u"FK_CONTRATOS"_s),
            .PedidoVenda = InteiroCampo(t, u"FK_PEDIDOVENDA"_s)};
}

// The history of an instalment that the database keeps: settlement rows, boletos and discount
// occurrences, whatever later occurrences made of its status.
const QString kPassadoParcelas =
    u"Select P.PK, P.NUMERODAPARCELA,\n"
    "  case when exists (select 1 from PARCELASPAGASBAIXA B where B.FK_PARCELAPAGARRECEBER = P.PK)\n"
    "    then 1 else 0 end as BAIXAS,\n"
    "  case when exists (select 1 from BOLETOPARCPAGARRECEBER BP where BP.FK_PARCPAGARRECEBER = P.PK)\n"
    "    then 1 else 0 end as BOLETO,\n"
    "  case when exists (select 1 from HISTORICOPARCPAGARRECEBER H where H.FK_PARCPAGARRECEBER = P.PK\n"
    "    and H.FK_STATUSPARCPAGARRECEBER = 2) then 1 else 0 end as DESCONTADA\n"
    "from PARCPAGARRECEBER P where %1 order by P.NUMERODAPARCELA, P.PK"_s;

// Runs the history query with Onde as its condition, which must be written on alias P and use the
// :PK parameter: by título for all its instalments, by P.PK for a single one. Pk 0 gives an empty
// list without going to the database. Status stays 0 because the query does not bring it; callers
// that need it fill it from the instalments' dataset.
std::vector<std::pair<int, TPassadoParcela>> LePassado(const QString& Onde, int Pk) {
    std::vector<std::pair<int, TPassadoParcela>> r;
    if (Pk == 0) return r;
    auto q = CriaConsultaGenerica(kPassadoParcelas.arg(Onde), {{u"PK"_s, Pk}});
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        r.emplace_back(q->FieldByName(u"PK"_s)->AsInteger(),
                       TPassadoParcela{.Status = 0,
                                       .Baixas = q->FieldByName(u"BAIXAS"_s)->AsInteger() != 0,
                                       .Boleto = q->FieldByName(u"BOLETO"_s)->AsInteger() != 0,
                                       .Descontada = q->FieldByName(u"DESCONTADA"_s)->AsInteger() != 0});
    return r;
}

// Whether a row of the sellers' list other than the current one names the seller.
bool OutraLinhaDoVendedor(TClientDataSet& Vendedores, int Vendedor) {
    // Positions here start at 0 while RecNo starts at 1, hence the subtraction. A row still being
    // inserted is not in RecordCount, so it is added: with 2 stored rows and one in insertion,
    // positions 0 to 2 are examined and the current one is skipped.
    const int coluna = Vendedores.FieldByName(u"FK_VENDEDOR"_s)->Index();
    const int atual = Vendedores.RecNo() - 1;
    const int linhas = Vendedores.RecordCount() + (Vendedores.State() == dsInsert ? 1 : 0);
    for (int i = 0; i < linhas; ++i)
        if (i != atual && Vendedores.ValueAt(i, coluna).toInt() == Vendedor) return true;
    return false;
}

} // namespace

// Gives an empty text for a closed or empty dataset, so it can be called at any moment, also from
// the scroll handler.
QString TCadTituloReceber::Origem(TClientDataSet& t) {
    if (!t.Active() || t.IsEmpty()) return {};
    return OrigemTituloReceber(LeOrigem(t));
}

// Creates the controls page by page, wires the sellers' detail, then installs the focus filter and
// the button handlers. The order matters: the filters and handlers take pointers to controls that
// must already exist, and the tab order is set last so that it covers every field added above.
TCadTituloReceber::TCadTituloReceber(QWidget* owner)
    : TCadTituloPagarBase(owner, u"CadTituloReceber"_s, u"Titulos a Receber"_s, u"DmCadTitulosReceber"_s,
                          u"dspCadTitulosReceber"_s, false, TLadoTitulo::Receber) {
    // The customer is the base's supplier lookup under a second name. Both pointers lead to one
    // control, so a lock or a required mark set through either applies to both.
    DbLCBCliente = DbLCBFornecedor;
    TCamposCadastro c(TSTitulo, LayoutTitulo, DataSource());
    // clang-format off
    DBENValorDesconto      = c.Campo<TCvDbEditNum>(u"DBENValorDesconto"_s,      u"999.999.999,99"_s, u"VALORDESCONTO"_s,      u"Desconto"_s);
    DBENValorCredito       = c.Campo<TCvDbEditNum>(u"DBENValorCredito"_s,       u"999.999.999,99"_s, u"VALORCREDITO"_s,       u"Crédito"_s);
    DBENValorTotal         = c.Campo<TCvDbEditNum>(u"DBENValorTotal"_s,         u"999.999.999,99"_s, u"VALORTOTAL"_s,         u"Valor Total"_s);
    DBENQuantidadeParcelas = c.Campo<TCvDbEditNum>(u"DBENQuantidadeParcelas"_s, u"999"_s,            u"QUANTIDADEPARCELAS"_s, u"Qtde. Parcelas"_s, Obrigatorio);
    DBENTotalMercadorias   = c.Campo<TCvDbEditNum>(u"DBENTotalMercadorias"_s,   u"999.999.999,99"_s, u"TOTALMERCADORIAS"_s,   u"Total Mercadorias"_s);
    DBENValorIcmsSubstTrib = c.Campo<TCvDbEditNum>(u"DBENValorIcmsSubstTrib"_s, u"999.999.999,99"_s, u"VALORICMSSUBSTTRIB"_s, u"ICMS ST"_s);
    DBENValorFcpSt         = c.Campo<TCvDbEditNum>(u"DBENValorFcpSt"_s,         u"999.999.999,99"_s, u"VALORFCPST"_s,         u"FCP ST"_s);
    DBENTotalIpi           = c.Campo<TCvDbEditNum>(u"DBENTotalIpi"_s,           u"999.999.999,99"_s, u"TOTALIPI"_s,           u"Total IPI"_s);
    // clang-format on
    // the invoice's amounts are the invoice's
    for (QWidget* w : std::initializer_list<QWidget*>{DBENValorTotal, DBENTotalMercadorias,
                                                      DBENValorIcmsSubstTrib, DBENValorFcpSt, DBENTotalIpi})
        HabilitaEdicaoControle(w, false);
    // The lookups and the seller's field are made without a label of their own. This adds the row
    // and, when the control implements the Corvane interface, ties the label to it; other controls
    // just get the text beside them.
    auto coloca = [](QWidget* pai, QFormLayout* layout, const QString& legenda, QWidget* w) {
        auto* l = new QLabel(legenda, pai);
        layout->addRow(l, w);
        if (auto* h = dynamic_cast<ICvControleCorvane*>(w))
            if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    };
    // Offers the conditions of the company or of its group that are marked for receivable títulos.
    // The two first-instalment tax columns also exist in LeCondicao's query, which is the one the
    // instalment calculation uses.
    DbLCBCondicaoPagamento = NovoLookup(
        TSTitulo, u"DbLCBCondicaoPagamento"_s, u"FK_CONDICAOPAGAMENTO"_s,
        u"Select C.PK, C.CODIGO, C.DESCRICAO, C.NUMEROPARCELAS, C.ICMSST1APARCELA, C.IPI1APARCELA From "
        "CONDICAOPAGAMENTO C Where (C.FK_EMPRESAS = :FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) "
        "and "
        "C.UTILIZATITULOSRECEBER = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CODIGO"_s, u"C.CODIGO;C.DESCRICAO"_s, u"AbreCadCondicaoPagamento"_s);
    coloca(TSTitulo, LayoutTitulo, u"Condição Pagamento"_s, DbLCBCondicaoPagamento);
    // Active accounts of the company itself; unlike the payment condition, accounts of the group
    // are not offered.
    DBLCBContaCorrenteGeral = NovoLookup(
        TSTitulo, u"DBLCBContaCorrenteGeral"_s, u"FK_CONTACORRENTE"_s,
        u"Select C.PK, C.CONTACORRENTE, C.DIGITOVERIFICADOR From CONTACORRENTE C Where C.FK_EMPRESAS = "
        ":FK_EMPRESAS and C.ATIVO = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CONTACORRENTE"_s, u"C.CONTACORRENTE;C.DIGITOVERIFICADOR"_s, u"AbreCadContaCorrente"_s);
    coloca(TSTitulo, LayoutTitulo, u"Conta Corrente"_s, DBLCBContaCorrenteGeral);
    DBLCBTipoCobrancaGeral =
        NovoLookup(TSTitulo, u"DBLCBTipoCobrancaGeral"_s, u"FK_TIPOCOBRANCA"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s, u"T"_s,
                   u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoCobranca"_s);
    coloca(TSTitulo, LayoutTitulo, u"Tipo Cobrança"_s, DBLCBTipoCobrancaGeral);
    // the currencies are the database's own rows: there is no register to open
    DBLCMoeda = NovoLookup(TSTitulo, u"DBLCMoeda"_s, u"FK_MOEDAS"_s,
                           u"Select M.PK, M.CODIGO, M.DESCRICAO From MOEDAS M Where ClausulaLookup"_s, u"M"_s,
                           u"CODIGO"_s, u"M.CODIGO;M.DESCRICAO"_s, {});
    coloca(TSTitulo, LayoutTitulo, u"Moeda"_s, DBLCMoeda);
    DbECOrigem = new QLineEdit(TSTitulo);
    DbECOrigem->setObjectName(u"DbECOrigem"_s);
    DbECOrigem->setReadOnly(true);
    DbECOrigem->setFocusPolicy(Qt::NoFocus);
    LayoutTitulo->addRow(u"Origem"_s, DbECOrigem);
    // Writes the required mark on each of these lookups, not just on the customer: the customer
    // ends up required and the other eight optional, whatever mark they carried when they were
    // created.
    for (TCvDbLookupComboBox* l :
         {DbLCBCliente, DbLCBTipoDocumento, DbLCBHistorico, DbLCBTipoPagamento, DbLCBNotaEmpenho,
          DbLCBCondicaoPagamento, DBLCBContaCorrenteGeral, DBLCBTipoCobrancaGeral, DBLCMoeda})
        l->Corvane()->Obrigatorio = l == DbLCBCliente;

    // the instalments, with the boleto's document and nosso número
    CriaGrupoParcelas();
    // Goes into the instalments' bar, so it has to come after the group is created. The stretch
    // closes the bar and keeps the buttons together on the left.
    BtnIrBoleto = new QPushButton(u"Ir Boleto"_s, GBParcelas);
    BtnIrBoleto->setObjectName(u"BtnIrBoleto"_s);
    BarraParcelas->addWidget(BtnIrBoleto);
    BarraParcelas->addStretch();
    TCamposCadastro e(GBParcelas, ParcelaEsquerda, FonteParcelas());
    TCamposCadastro d(GBParcelas, ParcelaDireita, FonteParcelas());
    // clang-format off
    DbECNumeroDocumento = e.Campo<TCvDbEditChar>(u"DbECNumeroDocumento"_s, {}, u"NUMERODOCUMENTO"_s, u"Nº Documento"_s);
    DBENNossoNumero     = d.Campo<TCvDbEditChar>(u"DBENNossoNumero"_s,     {}, u"NOSSONUMERO"_s,     u"Nosso Número"_s);
    // clang-format on
    HabilitaEdicaoControle(DBENNossoNumero, false);

    // a discount or credit only lowers what the customer owes
    SemSinal({DBENValorDesconto, DBENValorCredito});
    // The check stands on the left of && so that it runs even when lValido arrives false. The
    // result can turn a true into false but cannot bring a refused value back to true.
    DBENValorDesconto->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaValorTitulo(DBENValorDesconto) && lValido; });
    DBENValorCredito->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ValidaValorTitulo(DBENValorCredito) && lValido; });

    // the sellers
    vendedores_ = std::make_unique<TCvClientDataSet>(u"cdsVendedores"_s, this);
    fonteVendedores_ = new TDataSource(this);
    fonteVendedores_->SetDataSet(vendedores_.get());
    TsVendedores = new QWidget(PCTitulo);
    TsVendedores->setObjectName(u"TsVendedores"_s);
    // Inserting at the index of the observation tab puts the sellers just before it and moves the
    // observation one place on.
    PCTitulo->insertTab(PCTitulo->indexOf(TSObservacao), TsVendedores, u"Vendedores"_s);
    auto* vv = new QVBoxLayout(TsVendedores);
    GBVendedores = new TCvGroupBoxDetalhe(TsVendedores);
    GBVendedores->setObjectName(u"GBVendedores"_s);
    vv->addWidget(GBVendedores, 1);
    auto* gvv = new QVBoxLayout(GBVendedores);
    TBDVendedores = new TCvToolBarDetalhe(GBVendedores);
    TBDVendedores->setObjectName(u"TBDVendedores"_s);
    CriaBotoesToolBarDetalhe(TBDVendedores);
    gvv->addWidget(TBDVendedores);
    auto* fv = new QFormLayout;
    gvv->addLayout(fv);
    // The register cannot be opened from this lookup: Abertura is empty and the additional button
    // is switched off below. The commission columns come along for the list, but SaiVendedor reads
    // them again from the database for the seller finally chosen.
    DBLCBVendedor = NovoLookupRateio(
        GBVendedores, fonteVendedores_, u"FK_VENDEDOR"_s,
        {.Nome = u"DBLCBVendedor"_s,
         // sellers of the company or its group; sellers of a database that keeps no owner are everyone's
         .Sql = u"Select V.PK, V.CODIGO, V.NOME, V.PERCENTUALCOMISSAO, V.FK_TIPOCOMISSAO, "
                "V.SOMAPERCCOMISSAOPRODUTO, TC.DESCRICAO as DESCRICAOTIPOCOMISSAO From VENDEDOR V left join "
                "TIPOCOMISSAO TC on TC.PK = V.FK_TIPOCOMISSAO Where (V.FK_EMPRESAS = :FK_EMPRESAS or "
                "V.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or (V.FK_EMPRESAS is null and V.FK_GRUPOEMPRESAS is "
                "null)) and coalesce(V.ATIVO, 'S') = 'S' and ClausulaLookup"_s,
         .Alias = u"V"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"V.CODIGO;V.NOME"_s,
         .Abertura = {},
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DBLCBVendedor->KeyFieldAssociado = u"NOME"_s;
    DBLCBVendedor->SetBotaoAdicional(false);
    DBLCBVendedor->Corvane()->Obrigatorio = true;
    coloca(GBVendedores, fv, u"Vendedor"_s, DBLCBVendedor);
    TCamposCadastro cv(GBVendedores, fv, fonteVendedores_);
    DBENPercComissaoVendedor = cv.Campo<TCvDbEditNum>(u"DBENPercComissaoVendedor"_s, u"999,9999"_s,
                                                      u"PERCENTUALCOMISSAO"_s, u"% Comissão"_s);
    DBGVendedores = new TCvDbGrid(GBVendedores);
    DBGVendedores->setObjectName(u"DBGVendedores"_s);
    DBGVendedores->SetDataSource(fonteVendedores_);
    DBGVendedores->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGOVENDEDOR"_s, u"Código"_s},
                                                         {u"NOMEVENDEDOR"_s, u"Nome"_s},
                                                         {u"DESCRICAOTIPOCOMISSAO"_s, u"Tipo Comissão"_s},
                                                         {u"PERCENTUALCOMISSAO"_s, u"% Comis."_s},
                                                         {u"VALORCOMISSAO"_s, u"Valor Comissão"_s}});
    gvv->addWidget(DBGVendedores, 1);
    // Ties the sellers' rows to the título: its PK goes into FK_TITULOPAGARRECEBER and new rows
    // take their key from this generator, the same one SaiCliente uses when it adds a row itself.
    // Repeated keys are refused on FK_VENDEDOR, so a seller may stand in the list once.
    TBDVendedores->DataSet = vendedores_.get();
    TBDVendedores->Grid = DBGVendedores;
    TBDVendedores->FieldMaster = u"PK"_s;
    TBDVendedores->FieldLink = u"FK_TITULOPAGARRECEBER"_s;
    TBDVendedores->Generator = u"G_VENDEDORNOTAFISCAL"_s;
    TBDVendedores->SetToolBarMaster(ToolBar);
    TBDVendedores->AceitaRepetidos = false;
    TBDVendedores->SetCampoChave(DBLCBVendedor, u"FK_VENDEDOR"_s);
    // A new seller's row starts with its link to the título and the current commission base; the
    // invoice link is copied when there is one. Percentage and commission value are filled later
    // by SaiVendedor, once a seller has been chosen.
    vendedores_->AfterInsert = [this](TClientDataSet& v) {
        v.FieldByName(u"FK_TITULOPAGARRECEBER"_s)->SetAsInteger(cds()->PegaPk());
        v.FieldByName(u"BASECOMISSAO"_s)->SetAsCurrency(BaseComissaoTitulo());
        if (const int nota = InteiroCampo(*cds(), u"FK_NOTAFISCALSAIDA"_s); nota != 0)
            v.FieldByName(u"FK_NOTAFISCALSAIDA"_s)->SetAsInteger(nota);
    };
    // Remembers the row as it was when its edition began. SaiVendedor and the percentage branch of
    // eventFilter compare with these two values and do nothing while they are unchanged, so
    // passing through the fields does not overwrite a percentage typed by hand.
    TBDVendedores->OnAfterModoEdicao = [this](QObject*) {
        vendedorEntrada_ = InteiroCampo(*vendedores_, u"FK_VENDEDOR"_s);
        percentualEntrada_ = vendedores_->FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency();
    };

    // buttons of the título
    auto* botoes = new QHBoxLayout;
    BtnBoleto = new QPushButton(u"Boleto"_s, PanelDados);
    BtnBoleto->setObjectName(u"BtnBoleto"_s);
    BtnImprimeDuplicata = new QPushButton(u"Duplicata"_s, PanelDados);
    BtnImprimeDuplicata->setObjectName(u"BtnImprimeDuplicata"_s);
    BtnIrOrigem = new QPushButton(u"Ir Origem"_s, PanelDados);
    BtnIrOrigem->setObjectName(u"BtnIrOrigem"_s);
    for (QPushButton* b : {BtnBoleto, BtnImprimeDuplicata, BtnIrOrigem})
        botoes->addWidget(b);
    botoes->addStretch();
    campos_->addRow(botoes);

    // Holds no data for the form: opening it in AntesDoCommit is what asks the server to adjust
    // the sales order. Its server and parameter are set there, just before each use.
    ajusta_ = std::make_unique<TCvClientDataSet>(u"cdsAjustaFinanPedidoVenda"_s, this);
    ajusta_->SetProviderName(u"dspAjustaFinanPedidoVenda"_s);

    // eventFilter sees an edit's focus changes only if a filter is installed on it. A field that
    // must react on exit needs both an entry here and a branch there.
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBENValorDesconto, DBENValorCredito, DBENQuantidadeParcelas, DbENValorParcela,
             DbENValorAbatimento, DbEDDataPrevisao, DBENPercComissaoVendedor})
        w->installEventFilter(this);
    // In a lookup the focus goes to its inner tab-stop widget, so the filter is put on that one,
    // and eventFilter compares with the same pointer. A lookup without such a widget is passed
    // over.
    for (TCvDbLookupComboBox* l : {DbLCBCondicaoPagamento, DBLCBContaCorrenteGeral, DBLCBTipoCobrancaGeral,
                                   DbLCBTipoPagamento, DBLCBVendedor})
        if (QWidget* j = l->JanelaTabStop()) j->installEventFilter(this);

    // Opens the settlement by its registered name for the current instalment, then refreshes the
    // statuses, since a settlement made there changes what the grid shows and which buttons apply.
    connect(BtnBaixa, &QPushButton::clicked, this, [this] {
        TClientDataSet& p = *cdsParcTitulosPagarReceber();
        if (!p.Active() || p.IsEmpty()) return;
        ExecutaAbertura(u"AbreBaixaTitReceberSimpl"_s, this, {0, InteiroCampo(p, u"PK"_s)});
        AtualizaStatusParcelas();
    });
    // Shared by the button and the double click on the grid. The double click asks first whether
    // the button is enabled, so it obeys the same conditions that HabilitaBotoesParcela sets.
    auto historico = [this] {
        TClientDataSet& p = *cdsParcTitulosPagarReceber();
        if (!p.Active() || p.IsEmpty()) return;
        ExecutaAbertura(u"AbreCadHistoricoParcPagarReceber"_s, this, {InteiroCampo(p, u"PK"_s), u"R"_s});
        AtualizaStatusParcelas();
    };
    connect(BtnHistoricoTitulo, &QPushButton::clicked, this, historico);
    connect(DBGParcelas, &QAbstractItemView::doubleClicked, this, [this, historico] {
        if (BtnHistoricoTitulo->isEnabled()) historico();
    });
    // Works straight on the instalments' dataset, therefore only in edit mode. The emission date
    // goes along as the reference date of the instalments.
    connect(BtnParcelamento, &QPushButton::clicked, this, [this] {
        if (!Editando()) return;
        AbreParcelasFinanceiros(cdsParcTitulosPagarReceber(),
                                cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime());
    });
    // An instalment whose PKBOLETO is 0 has no boleto to show, and the click does nothing.
    connect(BtnIrBoleto, &QPushButton::clicked, this, [this] {
        TClientDataSet& p = *cdsParcTitulosPagarReceber();
        if (!p.Active() || p.IsEmpty() || InteiroCampo(p, u"PKBOLETO"_s) == 0) return;
        ExecutaAbertura(u"AbreCadBoletos"_s, this, {InteiroCampo(p, u"PKBOLETO"_s)});
    });
    // Takes the whole título, not one instalment. The statuses are read again afterwards because
    // creating boletos can change them.
    connect(BtnBoleto, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        ExecutaAbertura(u"AbreGeraBoletos"_s, this, {cds()->PegaPk()});
        AtualizaStatusParcelas();
    });
    connect(BtnImprimeDuplicata, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        ExecutaAbertura(u"AbreSelRelatorioDuplicatas"_s, this,
                        {InteiroCampo(*cds(), u"FK_TIPODOCUMENTO"_s), cds()->PegaPk()});
    });
    // Of the possible origins, the reimbursement calculation is the one this button opens. On
    // return the current record is loaded again, as the título may have been changed from that
    // form.
    connect(BtnIrOrigem, &QPushButton::clicked, this, [this] {
        if (!cds()->Active() || cds()->IsEmpty()) return;
        const int apuracao = InteiroCampo(*cds(), u"FK_APURACAOREEMBOLSOS"_s);
        if (apuracao == 0) return;
        ExecutaAbertura(u"AbreCadApuracaoReembolsos"_s, this, {apuracao});
        ToolBar->RecarregaRegistroAtual();
    });

    // Runs before the toolbar deletes. An empty reason lets the deletion go on; otherwise the
    // reason is shown and the process is interrupted at the button, so nothing has been removed
    // yet.
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoExclusao();
        if (motivo.isEmpty()) return;
        Mensagem(motivo, 1);
        b->InterrompeProcesso();
    };
    // Origin and buttons depend on the record shown, so both are worked out again on each move
    // through the títulos.
    cds()->AfterScroll = [this](TClientDataSet& t) {
        DbECOrigem->setText(Origem(t));
        HabilitaBotoesParcela();
    };
    // the fields added here come last in the order they were made: Tab follows the page as it reads
    OrdenaTabPelaLeitura(TSTitulo);
    resize(980, 900);
}

// The scroll handler goes first because it writes to this form's controls, which must not happen
// while the form is being taken down. The sellers' source is then released from its dataset, and
// the dataset from the field of the título it hangs on, before the members are destroyed.
TCadTituloReceber::~TCadTituloReceber() {
    cds()->AfterScroll = nullptr;
    cdsParcelasEmAberto()->Close();
    fonteVendedores_->SetDataSet(nullptr);
    vendedores_->SetDataSetField(nullptr);
}

// The sellers are attached to the título's nested QVendedores field before the base configures the
// form. Their tab is shown by the same setting that lets SaiCliente assign a seller, so no row is
// added on a tab the user cannot see.
void TCadTituloReceber::AtualizaConfiguracao() {
    LigaDetalhe(*vendedores_, *cds(), u"QVendedores"_s);
    TCadTituloPagarBase::AtualizaConfiguracao();
    const bool vendedores = ConfigFinanSim(u"AtribuiVendedorTituloReceber"_s);
    PCTitulo->setTabVisible(PCTitulo->indexOf(TsVendedores), vendedores);
    DbECOrigem->setText(Origem(*cds()));
    HabilitaBotoesParcela();
}

// One place for the commission base, taken from the goods total and the título's total. New rows,
// the current row and the refresh of the whole list use it, which keeps them on the same base.
Currency TCadTituloReceber::BaseComissaoTitulo() const {
    return BaseComissao(Campo(u"TOTALMERCADORIAS"), Campo(u"VALORTOTAL"));
}

// ICMS ST and FCP ST travel as one amount to the instalment calculation: with 100.00 and 8.00 it
// receives 108.00.
Currency TCadTituloReceber::IcmsST() const {
    return Campo(u"VALORICMSSUBSTTRIB") + Campo(u"VALORFCPST");
}

// Settlement, history, boletos and duplicata need the título out of edit mode; going to the
// instalment's boleto is allowed during edition too, as long as the instalment itself is not being
// edited. A button also stays off while no form is registered under the name it opens. Called on
// scroll and on every change of mode, so each state is computed afresh.
void TCadTituloReceber::HabilitaBotoesParcela() {
    const bool consulta = !Editando();
    const bool detalhe = EmEdicao(cdsParcTitulosPagarReceber());
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    const bool temParcela = p.Active() && !p.IsEmpty();
    const bool temTitulo = cds()->Active() && !cds()->IsEmpty();
    BtnHistoricoTitulo->setEnabled(!detalhe && consulta && temParcela &&
                                   AberturaRegistrada(u"AbreCadHistoricoParcPagarReceber"_s));
    BtnBaixa->setEnabled(!detalhe && consulta && temParcela &&
                         AberturaRegistrada(u"AbreBaixaTitReceberSimpl"_s));
    BtnIrBoleto->setEnabled(!detalhe && temParcela && InteiroCampo(p, u"PKBOLETO"_s) != 0 &&
                            AberturaRegistrada(u"AbreCadBoletos"_s));
    BtnBoleto->setEnabled(consulta && temTitulo && AberturaRegistrada(u"AbreGeraBoletos"_s));
    BtnImprimeDuplicata->setEnabled(consulta && temTitulo &&
                                    AberturaRegistrada(u"AbreSelRelatorioDuplicatas"_s));
    BtnIrOrigem->setEnabled(consulta && temTitulo && InteiroCampo(*cds(), u"FK_APURACAOREEMBOLSOS"_s) != 0 &&
                            AberturaRegistrada(u"AbreCadApuracaoReembolsos"_s));
    // the editor works over saved instalments: one being changed is saved or cancelled first
    BtnParcelamento->setEnabled(parcelamentoLivre_ && !detalhe);
}

// Remembers condition and count so that leaving those fields untouched regenerates nothing. The
// locks come last: they set parcelamentoLivre_ and the instalment editor's button after the
// general rule for the buttons has run.
void TCadTituloReceber::EntraEdicao() {
    TCadTituloPagarBase::EntraEdicao();
    condicaoEntrada_ = InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s);
    quantidadeEntrada_ = InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s);
    HabilitaBotoesParcela();
    AplicaBloqueios();
}

void TCadTituloReceber::VoltaConsulta() {
    HabilitaBotoesParcela();
    DbECOrigem->setText(Origem(*cds()));
}

// Starts from what configuration and condition allow, then only takes away: first by origin, then
// by the history of the instalments. Each call begins by freeing the instalment editor again, so
// locks left by the previous título do not carry over.
void TCadTituloReceber::AplicaBloqueios() {
    HabilitaEdicaoControle(DBENValorDesconto, ConfigFinanSim(u"UsaValorDescontoTitulo"_s));
    HabilitaEdicaoControle(DBENValorCredito, ConfigFinanSim(u"UsaValorCreditoTitulo"_s));
    HabilitaEdicaoControle(DBENValorTotal, false);
    // With a payment condition the count belongs to the condition; it can be typed only when there
    // is none.
    HabilitaEdicaoControle(DBENQuantidadeParcelas, InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s) == 0);
    parcelamentoLivre_ = true;
    BtnParcelamento->setEnabled(true);
    const TOrigemTituloReceber o = LeOrigem(*cds());
    // The first fields may get locked below, so the focus is moved to the historic field. This is
    // not done when the document type is in use.
    const bool foco = !ConfigFinanSim(u"UsaTipoDocumento"_s);
    // Number, customer and original value belong to the document the título came from. A contract
    // is not among these origins, so a título linked only to a contract keeps them open.
    if (o.NotaFiscalSaida != 0 || o.PedidoVenda != 0 || o.PreNota != 0 || o.ApuracaoReembolsos != 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{DbECNumeroTitulo, DbLCBCliente, DBENValorOriginal})
            HabilitaEdicaoControle(w, false);
        // A título from an outgoing invoice keeps its emission date open; with the other origins
        // in this block the date is locked too.
        if (o.NotaFiscalSaida == 0) HabilitaEdicaoControle(DbEDDataEmissao, false);
        TClientDataSet& p = *cdsParcTitulosPagarReceber();
        // The payment type is read from the instalment the dataset stands on. For a sales order
        // with this type, condition and count are locked as well, so the instalments cannot be
        // generated anew from either field.
        if (o.PedidoVenda != 0 && p.Active() && !p.IsEmpty() &&
            InteiroCampo(p, u"FK_TIPOPAGAMENTORECEBIMENTO"_s) == 11) {
            HabilitaEdicaoControle(DbLCBCondicaoPagamento, false);
            HabilitaEdicaoControle(DBENQuantidadeParcelas, false);
        }
        if (foco) DbLCBHistorico->SetFocus();
    }
    // the database's rows decide, not the current status: a settled, boleto or discounted
    // instalment whose history moved on still has them
    bool preso = false;
    // A título being inserted has no saved instalments, so there is no history to ask for.
    if (cds()->State() != dsInsert)
        for (const auto& [pk, passado] : LePassado(u"P.FK_TITULOPAGARRECEBER = :PK"_s, cds()->PegaPk()))
            preso = preso || passado.Baixas || passado.Boleto || passado.Descontada;
    // Adds the statuses held in memory to what the database answered; either one is enough to
    // lock. The loop moves the cursor, so the current instalment's key is kept and located again
    // at the end.
    if (TClientDataSet& p = *cdsParcTitulosPagarReceber(); p.Active() && !p.IsEmpty()) {
        const int atual = InteiroCampo(p, u"PK"_s);
        for (p.First(); !p.Eof(); p.Next()) {
            const int status = InteiroCampo(p, u"FK_STATUS"_s);
            preso = preso || status == 2 || status == 10 || status == 11;
        }
        p.Locate(u"PK"_s, atual);
    }
    // One settled, boleto or discounted instalment locks the whole header that feeds the
    // instalments, because changing any of these fields would rewrite their values or dates.
    // parcelamentoLivre_ is cleared as well as the button: HabilitaBotoesParcela runs again later
    // and would otherwise enable it.
    if (preso) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 DbECNumeroTitulo, DbLCBCliente, DbEDDataEmissao, DBENValorOriginal, DBENValorDesconto,
                 DBENValorCredito, DbLCBTipoPagamento, DbLCBCondicaoPagamento, DBENQuantidadeParcelas})
            HabilitaEdicaoControle(w, false);
        parcelamentoLivre_ = false;
        BtnParcelamento->setEnabled(false);
        if (foco) DbLCBHistorico->SetFocus();
    }
}

// Asks the database about the current instalment at the moment of the change. An empty reason
// allows it; otherwise the reason is shown and the change refused.
bool TCadTituloReceber::PodeAlterarParcela() {
    const QString motivo =
        MotivoRecusaAlteracaoParcela(PassadoParcela(InteiroCampo(*cdsParcTitulosPagarReceber(), u"PK"_s)));
    if (motivo.isEmpty()) return true;
    Mensagem(motivo, 2);
    return false;
}

// Joins two sources: the history flags from the database and the status from the dataset. The
// status is taken only if the dataset stands on that very instalment; otherwise it stays 0. An
// instalment not yet saved has no row there and comes back with the flags in their default state.
TPassadoParcela TCadTituloReceber::PassadoParcela(int PkParcela) {
    TPassadoParcela r;
    const auto l = LePassado(u"P.PK = :PK"_s, PkParcela);
    if (!l.empty()) r = l.front().second;
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    if (p.Active() && !p.IsEmpty() && InteiroCampo(p, u"PK"_s) == PkParcela)
        r.Status = InteiroCampo(p, u"FK_STATUS"_s);
    return r;
}

// Returns why the título cannot be deleted, or an empty text when it can or when there is no
// record. The decision weighs origin, commitment note and each saved instalment, whose status is
// added from the dataset when the row is found there.
QString TCadTituloReceber::MotivoExclusao() {
    if (!cds()->Active() || cds()->IsEmpty()) return {};
    std::vector<TPassadoParcela> parcelas;
    for (const auto& [pk, passado] : LePassado(u"P.FK_TITULOPAGARRECEBER = :PK"_s, cds()->PegaPk())) {
        TPassadoParcela l = passado;
        if (TClientDataSet& p = *cdsParcTitulosPagarReceber(); p.Active() && p.Locate(u"PK"_s, pk))
            l.Status = InteiroCampo(p, u"FK_STATUS"_s);
        parcelas.push_back(l);
    }
    return MotivoExclusaoTituloReceber(LeOrigem(*cds()), InteiroCampo(*cds(), u"FK_NOTAEMPENHO"_s), parcelas);
}

// Pk 0 or a condition that no longer exists gives no instalments, an empty plan and "N" for both
// taxes, so callers need no separate check. Any tax flag other than "S", null included, counts as
// "N".
TCadTituloReceber::TCondicao TCadTituloReceber::LeCondicao(int Pk) {
    TCondicao r;
    r.IcmsST = r.Ipi = u"N"_s;
    if (Pk == 0) return r;
    auto q = CriaConsultaGenerica(
        u"Select NUMEROPARCELAS, PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO, ICMSST1APARCELA, "
        "IPI1APARCELA from CONDICAOPAGAMENTO where PK = :PK"_s,
        {{u"PK"_s, Pk}});
    q->Open();
    if (q->IsEmpty()) return r;
    r.NumeroParcelas = q->FieldByName(u"NUMEROPARCELAS"_s)->AsInteger();
    r.Parcelamento = q->FieldByName(u"PARCELAMENTO"_s)->AsString();
    r.TipoPagamento = q->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->AsInteger();
    if (q->FieldByName(u"ICMSST1APARCELA"_s)->AsString() == u"S"_s) r.IcmsST = u"S"_s;
    if (q->FieldByName(u"IPI1APARCELA"_s)->AsString() == u"S"_s) r.Ipi = u"S"_s;
    return r;
}

// Builds a complete new set of instalments from count, condition and taxes and replaces the
// present ones. A count of zero or less leaves everything as it is. With an original value of
// 1000.00, a discount of 50.00 and a credit of 20.00, the instalments share 930.00.
void TCadTituloReceber::GeraParcelas() {
    if (!Editando()) return;
    TClientDataSet& t = *cds();
    const int quantidade = InteiroCampo(t, u"QUANTIDADEPARCELAS"_s);
    if (quantidade <= 0) return;
    // the new instalments have no rebate: the total is taken without the old ones
    const Currency total =
        Arredonda2(Campo(u"VALORORIGINAL") - Campo(u"VALORDESCONTO") - Campo(u"VALORCREDITO"));
    // Written before LeTituloParcelas receives the título, so that the calculation starts from the
    // new total.
    t.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(total);
    const TCondicao condicao = LeCondicao(InteiroCampo(t, u"FK_CONDICAOPAGAMENTO"_s));
    std::vector<TParcela> linhas;
    try {
        // The lines are calculated into a separate list. If the plan or the calendar raises an
        // exception, its message is shown and the instalments already in the dataset stay as they
        // were.
        GeraParcelasTitulo(quantidade, LeTituloParcelas(t), linhas, condicao.Parcelamento, condicao.IcmsST,
                           IcmsST(), condicao.Ipi, Campo(u"TOTALIPI"), THabitosCliente{},
                           CalendarioEmpresa());
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return;
    }
    // The old rows give way to the new ones, keyed by the generator. The apportionments follow
    // afterwards, since they are spread over the total just written.
    SubstituiParcelasDataSet(*cdsParcTitulosPagarReceber(), linhas, u"G_PARCPAGARRECEBER"_s);
    Apropriacoes->Redistribui();
}

void TCadTituloReceber::RecalculaTotal(bool Reescala) {
    if (!Editando()) return;
    const Currency anterior = Campo(u"VALORTOTAL");
    if (anterior.IsZero()) {
        // a título without a total had no instalments worth rescaling: they are generated anew
        if (const TCondicao c = LeCondicao(InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s));
            c.NumeroParcelas > 0) {
            cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(c.NumeroParcelas);
            // The count was changed by code, not typed: the remembered value moves with it, so
            // leaving the count field later is not taken for a change.
            quantidadeEntrada_ = c.NumeroParcelas;
        }
        if (InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s) > 0)
            GeraParcelas();
        else
            TCadTituloPagarBase::RecalculaTotal(Reescala);
    } else {
        TCadTituloPagarBase::RecalculaTotal(Reescala);
    }
    // Commissions depend on the total, so their rows are touched only when it really changed.
    if (Campo(u"VALORTOTAL") != anterior) AtualizaComissoes();
}

// Changes Linhas in place from the old total to the new one. Without a condition both tax flags
// are "N", and the first instalment gets no separate tax share.
void TCadTituloReceber::ReescalaParcelas(std::vector<TParcela>& Linhas, Currency Anterior, Currency Novo) {
    // the first instalment's taxes are kept whole once; only the rest is rescaled
    const TCondicao c = LeCondicao(InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s));
    RedistribuiValorParcelas(Linhas, InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s), c.IcmsST, Anterior, Novo,
                             IcmsST(), c.Ipi, Campo(u"TOTALIPI"));
}

// Moves the due dates along with the emission date. Nothing happens when the date is unchanged or
// when either date is empty, as there is no distance to move by. The dates are recalculated in a
// list and written back only if that succeeded, then the apportionments take the new date.
void TCadTituloReceber::DeslocaDataEmissao(TDateTime DataAnterior) {
    if (!Editando()) return;
    const TDateTime nova = cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime();
    if (nova == DataAnterior || DataAnterior == DataVazia || nova == DataVazia) return;
    std::vector<TParcela> linhas = LeParcelasDataSet(*cdsParcTitulosPagarReceber());
    try {
        RecalculaVencimentosCliente(linhas, THabitosCliente{}, InteiroCampo(*cds(), u"FK_ENTIDADES"_s),
                                    DataAnterior, nova, CalendarioEmpresa());
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return;
    }
    GravaParcelasDataSet(*cdsParcTitulosPagarReceber(), linhas);
    Apropriacoes->AtualizaData(nova);
}

void TCadTituloReceber::SaiCondicao() {
    if (!Editando()) return;
    const int condicao = InteiroCampo(*cds(), u"FK_CONDICAOPAGAMENTO"_s);
    // Done before the comparison below, so the count's lock matches the condition even when the
    // condition was left unchanged.
    HabilitaEdicaoControle(DBENQuantidadeParcelas, condicao == 0);
    if (condicao == condicaoEntrada_) return;
    condicaoEntrada_ = condicao;
    if (condicao == 0) return;
    const TCondicao c = LeCondicao(condicao);
    if (c.TipoPagamento != 0)
        cds()->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(c.TipoPagamento);
    // Without an original value there is nothing to divide. The condition stays chosen, and
    // RecalculaTotal takes its count and generates the instalments once the value is typed.
    if (Campo(u"VALORORIGINAL").IsZero()) return;
    cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(c.NumeroParcelas);
    quantidadeEntrada_ = c.NumeroParcelas;
    GeraParcelas();
}

void TCadTituloReceber::SaiEntidade(int Anterior) {
    SaiCliente(Anterior);
}

// Applies what the new customer brings, in order: the base's own reaction, the payment condition
// with its instalments, the seller, and the cost centre. If the base refuses the change, nothing
// else is touched; a customer that was cleared stops after the base's part.
void TCadTituloReceber::SaiCliente(int Anterior) {
    if (!Editando()) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES"_s);
    if (cliente == Anterior) return;
    if (!SaiFornecedor(Anterior)) return;
    if (cliente == 0) return;
    // Brings the customer's condition and one seller in a single query. Among the sellers linked
    // to the customer the active one with the lowest link key is taken; without any, the column is
    // null and no seller is assigned.
    auto q = CriaConsultaGenerica(
        u"Select E.NOME, E.FK_CONDICAOPAGAMENTO, (select first 1 VC.FK_VENDEDORES from VENDEDORCLIENTE VC "
        u"join "
        "VENDEDOR V on V.PK = VC.FK_VENDEDORES where VC.FK_ENTIDADES = E.PK and coalesce(V.ATIVO, 'S') = 'S' "
        "order by VC.PK) as FK_VENDEDORES from ENTIDADES E where E.PK = :PK"_s,
        {{u"PK"_s, cliente}});
    q->Open();
    if (q->IsEmpty()) return;
    const int condicao = q->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->AsInteger();
    const int vendedor = q->FieldByName(u"FK_VENDEDORES"_s)->AsInteger();
    const QString nome = q->FieldByName(u"NOME"_s)->AsString();
    // condicaoEntrada_ is moved along, so leaving the condition's field afterwards does not
    // generate the same instalments a second time. They are generated here only when the título
    // already has a total.
    if (condicao != 0) {
        cds()->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(condicao);
        condicaoEntrada_ = condicao;
        HabilitaEdicaoControle(DBENQuantidadeParcelas, false);
        if (!Campo(u"VALORTOTAL").IsZero()) {
            cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(LeCondicao(condicao).NumeroParcelas);
            quantidadeEntrada_ = InteiroCampo(*cds(), u"QUANTIDADEPARCELAS"_s);
            GeraParcelas();
        }
    }
    if (ConfigFinanSim(u"AtribuiVendedorTituloReceber"_s) && vendedor != 0 && vendedores_->Active()) {
        TClientDataSet& v = *vendedores_;
        // A seller already in the list takes the rule in his own row: his commission is paid once.
        if (OutraLinhaDoVendedor(v, vendedor)) {
            // The current row must be settled before moving to the seller's own row: an insertion
            // still without a seller is dropped, and any other open row is posted with what it
            // holds.
            if (v.State() == dsInsert && InteiroCampo(v, u"FK_VENDEDOR"_s) == 0)
                v.Cancel();
            else if (EmEdicao(&v))
                v.Post();
            v.Locate(u"FK_VENDEDOR"_s, vendedor);
        }
        // An empty list gets a new row, with a key from the generator if the insertion did not
        // give one. Otherwise the current row is edited and its seller replaced, so changing the
        // customer does not pile up sellers.
        if (v.IsEmpty()) {
            v.Append();
            if (v.FieldByName(u"PK"_s)->IsNull())
                v.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_VENDEDORNOTAFISCAL"_s)));
        } else if (v.State() == dsBrowse) {
            v.Edit();
        }
        v.FieldByName(u"FK_VENDEDOR"_s)->SetAsInteger(vendedor);
        // No seller has the key -1, so SaiVendedor treats the seller as changed and fills name,
        // percentage and commission even if it equals the one remembered.
        vendedorEntrada_ = -1;
        SaiVendedor();
        v.Post();
    }
    AplicaCentroCustoCliente();
    // The name is shown at once without reloading the record; the field may be absent from the
    // dataset, in which case it is skipped.
    if (TField* f = cds()->FindField(u"NOMECLIENTE"_s)) f->SetAsString(nome);
}

// Gives the whole original value to the customer's own cost centre, the one with the lowest key if
// there are several. It needs edit mode, a customer and a value other than zero. Without a cost
// centre for the customer it returns before touching the present apportionment.
void TCadTituloReceber::AplicaCentroCustoCliente() {
    if (!Editando() || Campo(u"VALORORIGINAL").IsZero()) return;
    const int cliente = InteiroCampo(*cds(), u"FK_ENTIDADES"_s);
    if (cliente == 0) return;
    auto q = CriaConsultaGenerica(
        u"Select first 1 PK from CENTROCUSTO where FK_ENTIDADES = :PK order by PK"_s, {{u"PK"_s, cliente}});
    q->Open();
    if (q->IsEmpty()) return;
    TListaApropriacoes& l = Apropriacoes->Centros;
    if (!l.cds || !l.cds->Active()) return;
    // The previous rows go first, because the new one carries 100% and any other beside it would
    // take the sum past the título.
    while (!l.cds->IsEmpty()) {
        l.cds->First();
        l.cds->Delete();
    }
    TClientDataSet& c = *l.cds;
    // For an original value of 1200.00 the list ends with one row: 100%, 1200.00, dated at the
    // emission and marked "C". Company and historic are filled only if the dataset has those
    // fields.
    c.Append();
    if (c.FieldByName(u"PK"_s)->IsNull())
        c.FieldByName(u"PK"_s)->SetAsInteger(int(LeGenerator(u"G_APROPRIACAOCENTROCUSTO"_s)));
    c.FieldByName(u"FK_TITULOPAGARRECEBER"_s)->SetAsInteger(cds()->PegaPk());
    c.FieldByName(l.CampoItem)->SetAsInteger(q->FieldByName(u"PK"_s)->AsInteger());
    if (TField* f = c.FindField(u"FK_EMPRESAS"_s); f && Ambiente) f->SetAsInteger(Ambiente->PkEmpresa);
    c.FieldByName(u"PERCENTUAL"_s)->SetAsFloat(100.0);
    c.FieldByName(u"VALOR"_s)->SetAsCurrency(Arredonda2(Campo(u"VALORORIGINAL")));
    c.FieldByName(u"DATA"_s)->SetAsDateTime(cds()->FieldByName(u"DATAEMISSAO"_s)->AsDateTime());
    c.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
    if (TField* f = c.FindField(u"HISTORICO"_s))
        f->SetAsString(cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString());
    c.Post();
}

// Reacts to another seller in the row being edited: code, name, commission type and percentage
// come from the register, replacing a percentage typed for the previous seller. The new key is
// remembered before the query, so a second call for the same seller stops early.
void TCadTituloReceber::SaiVendedor() {
    TClientDataSet& v = *vendedores_;
    if (!EmEdicao(&v)) return;
    const int vendedor = InteiroCampo(v, u"FK_VENDEDOR"_s);
    if (vendedor == vendedorEntrada_) return;
    vendedorEntrada_ = vendedor;
    if (vendedor == 0) return;
    auto q =
        CriaConsultaGenerica(u"Select V.CODIGO, V.NOME, V.PERCENTUALCOMISSAO, TC.DESCRICAO from VENDEDOR V "
                             "left join TIPOCOMISSAO TC on TC.PK = V.FK_TIPOCOMISSAO where V.PK = :PK"_s,
                             {{u"PK"_s, vendedor}});
    q->Open();
    if (q->IsEmpty()) return;
    v.FieldByName(u"CODIGOVENDEDOR"_s)->SetAsInteger(q->FieldByName(u"CODIGO"_s)->AsInteger());
    v.FieldByName(u"NOMEVENDEDOR"_s)->SetAsString(q->FieldByName(u"NOME"_s)->AsString());
    v.FieldByName(u"DESCRICAOTIPOCOMISSAO"_s)->SetAsString(q->FieldByName(u"DESCRICAO"_s)->AsString());
    TField* percentual = q->FieldByName(u"PERCENTUALCOMISSAO"_s);
    // A seller registered without a percentage gets zero, which gives a commission of zero instead
    // of keeping the former seller's rate.
    v.FieldByName(u"PERCENTUALCOMISSAO"_s)
        ->SetAsCurrency(percentual->IsNull() ? Currency() : percentual->AsCurrency());
    // The percentage was set by code: remembering it keeps the exit from its field from
    // calculating the commission again.
    percentualEntrada_ = v.FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency();
    RecalculaComissao();
}

// Works on the row in edition and does not post it, so the user can still cancel. The base is
// refreshed together with the value because the título's total may have changed since the row was
// made.
void TCadTituloReceber::RecalculaComissao() {
    TClientDataSet& v = *vendedores_;
    if (!EmEdicao(&v)) return;
    const Currency base = BaseComissaoTitulo();
    v.FieldByName(u"BASECOMISSAO"_s)->SetAsCurrency(base);
    v.FieldByName(u"VALORCOMISSAO"_s)
        ->SetAsCurrency(ValorComissao(v.FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency(), base));
}

// Brings the whole list to the current base after a change of total. Each seller keeps his
// percentage; only base and value are rewritten. A row still open is posted first, since the loop
// needs the list in browse state to edit row by row.
void TCadTituloReceber::AtualizaComissoes() {
    TClientDataSet& v = *vendedores_;
    if (!v.Active() || v.IsEmpty()) return;
    if (EmEdicao(&v)) v.Post();
    const Currency base = BaseComissaoTitulo();
    for (v.First(); !v.Eof(); v.Next()) {
        v.Edit();
        v.FieldByName(u"BASECOMISSAO"_s)->SetAsCurrency(base);
        v.FieldByName(u"VALORCOMISSAO"_s)
            ->SetAsCurrency(ValorComissao(v.FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency(), base));
        v.Post();
    }
}

void TCadTituloReceber::AjustaPrevisao() {
    TClientDataSet& p = *cdsParcTitulosPagarReceber();
    // the forecast is a business day whether or not the due date is filled
    if (!EmEdicao(&p) || p.FieldByName(u"DATAPREVISAO"_s)->IsNull()) return;
    // only a forecast the user changed: the focus passing through keeps one the instalment was given
    // on a non-business day
    const TDateTime digitada = p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime();
    if (digitada == previsaoEntrada_) return;
    // a non-business day is postponed, kept or brought forward as the user answers
    TDateTime data = digitada;
    TCalendario& c = CalendarioEmpresa();
    // The calendar calls back only when it needs a decision about the date and adjusts data by the
    // answer. Answer 0 postpones and 2 brings forward; anything else, including a closed box,
    // keeps the date as typed.
    c.AjustaDiaUtil(data, u"N", u"N", c.Empresa(), 0, [](const QString& Texto) {
        switch (MensagemBotoes(Texto, 3, {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s})) {
        case 0:
            return TEscolhaDiaUtil::Prorroga;
        case 2:
            return TEscolhaDiaUtil::Antecipa;
        default:
            return TEscolhaDiaUtil::Mantem;
        }
    });
    if (data != digitada) p.FieldByName(u"DATAPREVISAO"_s)->SetAsDateTime(data);
    // answered once: leaving the edit again without typing asks nothing
    previsaoEntrada_ = data;
}

// Entrada is the value on entry. When it was zero, a customer chosen earlier could not receive his
// cost centre, because AplicaCentroCustoCliente needs a value; it is called now. The total is
// recalculated afterwards, so the apportionments are spread with that centre already in place.
void TCadTituloReceber::SaiValorOriginal(Currency Entrada) {
    if (Campo(u"VALORORIGINAL") == Entrada) return;
    if (Entrada.IsZero()) AplicaCentroCustoCliente();
    RecalculaTotal(true);
}

bool TCadTituloReceber::VerificaGravacao() {
    // the empty row that continued insertion leaves is no seller
    if (vendedores_->State() == dsInsert && InteiroCampo(*vendedores_, u"FK_VENDEDOR"_s) == 0)
        vendedores_->Cancel();
    else if (EmEdicao(vendedores_.get()))
        vendedores_->Post();
    // The checks stop at the first refusal. The sales order comes last, so its query is made only
    // for a título that passed the others.
    return VerificaParcelas(DbLCBCondicaoPagamento) && TCadTituloPagarBase::VerificaGravacao() &&
           AjusteVendaDisponivel();
}

// The sales order's financial data are the sales side's: a database without them cannot adjust
// them. Checked before anything is sent, so that the refused save keeps what was typed.
bool TCadTituloReceber::AjusteVendaDisponivel() {
    // A título that did not come from a sales order has nothing to adjust and needs no query.
    if (InteiroCampo(*cds(), u"FK_PEDIDOVENDA"_s) == 0) return true;
    // The query answers with a count in N, and anything above zero lets the save go on. A failure
    // of the query itself also refuses the save, after showing the error.
    try {
        auto q = CriaConsultaGenerica(QString::fromUtf16(kSqlAjusteVendaDisponivel));
        q->Open();
        if (q->FieldByName(u"N"_s)->AsInteger() != 0) return true;
    } catch (const std::exception& e) {
        MostraErroTitulo(e);
        return false;
    }
    Mensagem(u"O ajuste financeiro do Pedido de Venda não está disponível neste banco de dados "
             "(procedimento P_AJUSTAFINANPEDIDOVENDA ausente); o título não foi gravado."_s,
             1);
    return false;
}

// The last step of saving a título tied to a sales order. An error is shown and returned as False,
// so the caller can give up the save instead of leaving order and título apart.
bool TCadTituloReceber::AntesDoCommit() {
    const int pedido = InteiroCampo(*cds(), u"FK_PEDIDOVENDA"_s);
    if (pedido == 0) return TCadTituloPagarBase::AntesDoCommit();
    try {
        ajusta_->Close();
        // The adjustment goes through the same remote server as the título. The parameters are
        // cleared each time, or a second save would add the same parameter again. The dataset is
        // closed right after opening because its result is not used.
        ajusta_->SetRemoteServer(cds()->RemoteServer());
        ajusta_->Params().Clear();
        ajusta_->Params().CreateParam(ftInteger, u"iFK_PedidoVenda"_s).SetAsInteger(pedido);
        ajusta_->Open();
        ajusta_->Close();
    } catch (const std::exception& e) {
        MostraErroTitulo(e);
        return false;
    }
    return true;
}

// Returning False lets the widget receive the event as usual; returning True means it was already
// delivered here. Fields without a branch of their own are left to the base, which handles the
// fields common to both kinds of título.
bool TCadTituloReceber::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (TeclaQuantidade(Objeto, Evento, DBENQuantidadeParcelas)) return false;
    if (Evento->type() != QEvent::FocusIn && Evento->type() != QEvent::FocusOut)
        return TCadTituloPagarBase::eventFilter(Objeto, Evento);
    // Switching to another window and back is not leaving the field, so it triggers no
    // recalculation and does not overwrite the remembered values.
    if (FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) return false;
    const bool entra = Evento->type() == QEvent::FocusIn;
    // lookups: remembered on entry, acted on after the combo has taken the typed item
    const auto tardio = [this](auto f) { QTimer::singleShot(0, this, f); };
    // The delayed call runs on the next turn of the event loop. The form is the timer's context
    // object, so the call is dropped if the form is destroyed before then.
    if (Objeto == DbLCBCondicaoPagamento->JanelaTabStop()) {
        if (!entra) tardio([this] { SaiCondicao(); });
        return false;
    }
    if (Objeto == DBLCBVendedor->JanelaTabStop()) {
        if (!entra) tardio([this] { SaiVendedor(); });
        return false;
    }
    // These three header lookups share one behaviour: when the value changes, it is passed on to
    // the instalments. The array entrada below follows the same order as this table, so a new line
    // here needs its member in the same position there.
    const std::pair<QObject*, const char16_t*> cabecalho[] = {
        {DbLCBTipoPagamento->JanelaTabStop(), u"FK_TIPOPAGAMENTORECEBIMENTO"},
        {DBLCBContaCorrenteGeral->JanelaTabStop(), u"FK_CONTACORRENTE"},
        {DBLCBTipoCobrancaGeral->JanelaTabStop(), u"FK_TIPOCOBRANCA"}};
    for (int i = 0; i < 3; ++i) {
        if (Objeto != cabecalho[i].first) continue;
        int* entrada[] = {&tipoPagamentoEntrada_, &contaEntrada_, &tipoCobrancaEntrada_};
        const QString campo = QString::fromUtf16(cabecalho[i].second);
        // The remembered value is copied into the delayed call. By the time that call runs, the
        // field may have been entered again and the member overwritten.
        if (entra)
            *entrada[i] = InteiroCampo(*cds(), campo);
        else
            tardio([this, campo, a = *entrada[i]] { TrocaCampoParcelas(campo, a); });
        return false;
    }
    const bool doTitulo =
        Objeto == DBENValorDesconto || Objeto == DBENValorCredito || Objeto == DBENQuantidadeParcelas;
    const bool daParcela =
        Objeto == DbENValorParcela || Objeto == DbENValorAbatimento || Objeto == DbEDDataPrevisao;
    if (!doTitulo && !daParcela && Objeto != DBENPercComissaoVendedor)
        return TCadTituloPagarBase::eventFilter(Objeto, Evento);
    // The edit handles the event first, so that on exit the typed value is already in the dataset
    // when the code below reads it. From here on the method returns True; otherwise the edit would
    // receive the same event twice.
    static_cast<QLineEdit*>(Objeto)->event(Evento);
    // The reference for AjustaPrevisao, which asks about a non-business day only if the date
    // differs from this one.
    if (entra && Objeto == DbEDDataPrevisao && cdsParcTitulosPagarReceber()->Active())
        previsaoEntrada_ = cdsParcTitulosPagarReceber()->FieldByName(u"DATAPREVISAO"_s)->AsDateTime();
    if (entra || !Editando()) return true;
    if (Objeto == DBENPercComissaoVendedor) {
        // Recalculates only when the percentage differs from the one remembered, and moves the
        // remembered value on, so a second exit does nothing.
        if (EmEdicao(vendedores_.get()) &&
            vendedores_->FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency() != percentualEntrada_) {
            percentualEntrada_ = vendedores_->FieldByName(u"PERCENTUALCOMISSAO"_s)->AsCurrency();
            RecalculaComissao();
        }
        return true;
    }
    // While an instalment is being edited, discount, credit and count do not act: generating or
    // rescaling would rewrite the rows under the open edition.
    if (doTitulo && EmEdicao(cdsParcTitulosPagarReceber())) return true;
    if (Objeto == DBENValorDesconto || Objeto == DBENValorCredito) {
        SaiDescontoCredito(Objeto == DBENValorDesconto);
    } else if (Objeto == DBENQuantidadeParcelas) {
        SaiQuantidadeDigitada();
    } else if (Objeto == DbEDDataPrevisao) {
        AjustaPrevisao();
    } else {
        SaiValorParcela();
    }
    return true;
}

int AbreCadTituloReceber(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTituloReceber(Owner), Pk);
}
