/*
 * Builds the form that keeps one discount batch with its nested list of bills, checks what is
 * entered and keeps the batch's sums in step. The constructor creates the controls, datasets and
 * toolbar events; AposAbrir then links the bill list to the batch and attaches the field handlers,
 * which look their fields up in the datasets. Choosing an instalment copies its data into the bill
 * row, and saving or deleting a row leads to RecalculaTotais, which writes the sums back to the
 * batch. Three members carry state between events: dataAnterior_, taxaCalculada_ and calculando_,
 * the last of which keeps the form's own writes from being taken for typing. The checks show their
 * message themselves and return false, and the button events turn that into an interrupted action.
 */
#include "payables/FCadDescontoDuplicatas.h"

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
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "payables/CalculosTitulos.h"
#include "payables/CamposDataSet.h"
#include "payables/FSelConDuplicatasDescontadas.h"
#include "payables/FSelTitulosDescontoDuplicatas.h"
#include "payables/LookupsOrdensDespesas.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Company key used by the filters, the new batches and the uniqueness checks, 0 while Ambiente is
// null. The account lookup puts it into its SQL once, when the form is built; the instalment
// lookup asks for it again before each select.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}

// Reads a key field so that a missing field and a null value both come out as 0, which the callers
// here treat as "nothing chosen".
int Chave(const TField* f) {
    return !f || f->IsNull() ? 0 : f->AsInteger();
}

// The rows of the company or its group.
QString SqlGrupo(const QString& Colunas, const QString& Tabela, const QString& Alias,
                 const QString& Filtro = {}) {
    // Filtro goes in right after the closing parenthesis, so it must bring its own leading " and
    // ". The parentheses keep the company-or-group "or" from swallowing the conditions that
    // follow. With Alias H and no filter the result ends in "Where (H.FK_EMPRESAS = :FK_EMPRESAS
    // or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup".
    return u"Select %1 From %2 %3 Where (%3.FK_EMPRESAS = :FK_EMPRESAS or %3.FK_GRUPOEMPRESAS = "
           ":FK_GRUPOEMPRESAS)%4 and ClausulaLookup"_s.arg(Colunas, Tabela, Alias, Filtro);
}

// The lookup with the read-only edit that shows its row's description beside it.
QWidget* ComAssociado(QWidget* Pai, TCvDbLookupComboBox* Lookup) {
    // The lookup must already have its object name, since the edit's name is derived from it:
    // DbLCBEntidade gives EdDbLCBEntidade. The returned box holds both controls, one third of the
    // stretch for the lookup and two thirds for the description.
    auto* caixa = new QWidget(Pai);
    auto* l = new QHBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    auto* associado = new QLineEdit(caixa);
    associado->setObjectName(u"Ed"_s + Lookup->objectName());
    associado->setReadOnly(true);
    // The description only mirrors the lookup, so Tab and clicks pass it by.
    associado->setFocusPolicy(Qt::NoFocus);
    Lookup->SetEditAssociado(associado);
    l->addWidget(Lookup, 1);
    l->addWidget(associado, 2);
    return caixa;
}

} // namespace

// Only what can be wired before the data is open is done here: controls, button events and dataset
// events. Handlers that belong to single fields wait for AposAbrir.
TCadDescontoDuplicatas::TCadDescontoDuplicatas(QWidget* owner)
    : TCadastroBase(owner, u"CadDescontoDuplicatas"_s, u"Desconto de Duplicatas"_s,
                    u"DMCadDescontoDuplicatas"_s, u"dspCadDescontoDuplicatas"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>( u"DbENCodigo"_s, u"9999999"_s, u"CODIGO"_s, u"Código"_s);
    DbEDData   = c.Campo<TCvDbEditDate>(u"DbEDData"_s,   {},           u"DATA"_s,   u"Data"_s,   Obrigatorio);
    // clang-format on
    // the company's active accounts; beside the number, the bank
    DbLCBContaCorrente = CriaLookupBancario(
        PanelDados,
        {u"DbLCBContaCorrente"_s,
         u"Select C.PK, C.CONTACORRENTE, A.CODIGOAGENCIA || ' - ' || A.NOMEAGENCIA as AGENCIA, "
         "B.CODIGOBANCO || ' - ' || B.DESCRICAO as BANCO From CONTACORRENTE C "
         "left join AGENCIAS A on A.PK = C.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where C.ATIVO = 'S' and C.FK_EMPRESAS = %1 and ClausulaLookup"_s.arg(EmpresaAtual()),
         u"C"_s, u"PK"_s, u"CONTACORRENTE"_s, u"BANCO"_s, u"C.CONTACORRENTE;AGENCIA;BANCO"_s,
         u"Conta;Agência;Banco"_s},
        DataSource(), u"FK_CONTACORRENTE"_s);
    DbLCBContaCorrente->SetBotaoAdicional(true);
    // Opens the account form on the account now chosen (0 when there is none) and hands the key it
    // returns back through pk. An invalid result becomes 0.
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {Chave(cds()->FindField(u"FK_CONTACORRENTE"_s))});
        pk = r.isValid() ? r.toInt() : 0;
    };
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Conta Corrente"_s, ComAssociado(PanelDados, DbLCBContaCorrente));
    // the bank or factoring company: a supplier, expense entity or carrier of the company or group
    DbLCBEntidade = NovoLookupDono(
        PanelDados, DataSource(), u"FK_ENTIDADES"_s,
        {.Nome = u"DbLCBEntidade"_s,
         .Sql = SqlGrupo(u"E.PK, E.CODIGO, E.NOME"_s, u"ENTIDADES"_s, u"E"_s,
                         u" and (E.FORNECEDOR = 'S' or E.DESPESA = 'S' or E.TRANSPORTADORA = 'S')"_s),
         .Alias = u"E"_s,
         .CampoExibido = u"CODIGO"_s,
         .ListField = u"E.CODIGO;E.NOME"_s,
         .Abertura = u"AbreCadFornecedores"_s,
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DbLCBEntidade->KeyFieldAssociado = u"NOME"_s;
    AdicionaCampo(u"Banco/Factoring"_s, ComAssociado(PanelDados, DbLCBEntidade));
    DbECNumeroLoteBanco =
        c.Campo<TCvDbEditChar>(u"DbECNumeroLoteBanco"_s, {}, u"NUMEROLOTEBANCO"_s, u"Lote no Banco"_s);
    DbECNumeroLoteBanco->SetMaxLength(20);
    DbLCBHistorico =
        NovoLookupDono(PanelDados, DataSource(), u"FK_HISTORICO"_s,
                       {.Nome = u"DbLCBHistorico"_s,
                        .Sql = SqlGrupo(u"H.PK, H.CODIGOHISTORICO, H.DESCRICAO"_s, u"HISTORICO"_s, u"H"_s),
                        .Alias = u"H"_s,
                        .CampoExibido = u"CODIGOHISTORICO"_s,
                        .ListField = u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
                        .Abertura = u"AbreCadHistorico"_s,
                        .Consulta = {},
                        .MinimoParaSelect = 0,
                        .Picture = {}});
    // This lookup has no description edit beside it. The description goes into the batch's own
    // DESCRICAOHISTORICO instead, through the FK_HISTORICO handler set in AposAbrir, where the
    // user can still change it.
    DbLCBHistorico->KeyFieldAssociado.clear();
    AdicionaCampo(u"Histórico"_s, DbLCBHistorico);
    // clang-format off
    DbECHistorico         = c.Campo<TCvDbEditChar>(u"DbECHistorico"_s,         {},                  u"DESCRICAOHISTORICO"_s, u"Descrição Histórico"_s, Obrigatorio);
    DbENValorDuplicatas   = c.Campo<TCvDbEditNum>( u"DbENValorDuplicatas"_s,   u"999.999.999,99"_s, u"VALORDUPLICATAS"_s,    u"Valor Duplicatas"_s);
    DbENTaxaDesconto      = c.Campo<TCvDbEditNum>( u"DbENTaxaDesconto"_s,      u"999,9999"_s,       u"TAXADESCONTO"_s,       u"Taxa Desconto %"_s);
    DbENValorDescontado   = c.Campo<TCvDbEditNum>( u"DbENValorDescontado"_s,   u"999.999.999,99"_s, u"VALORDESCONTADO"_s,    u"Valor Descontado"_s);
    DbENDespesasBancarias = c.Campo<TCvDbEditNum>( u"DbENDespesasBancarias"_s, u"999.999.999,99"_s, u"DESPESASBANCARIAS"_s,  u"Despesas Bancárias"_s);
    DbENValorRecebido     = c.Campo<TCvDbEditNum>( u"DbENValorRecebido"_s,     u"999.999.999,99"_s, u"VALORRECEBIDO"_s,      u"Valor Recebido"_s);
    // clang-format on
    DbECHistorico->SetMaxLength(60);
    DbECHistorico->SetCharCase(ecUpperCase);
    // the sums follow the bills
    HabilitaEdicaoControle(DbENValorDuplicatas, false);
    HabilitaEdicaoControle(DbENValorRecebido, false);

    // the bills: status-2 occurrences of receivable instalments
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcPagarReceber"_s, this);
    // One data source serves the grid and both lookups of the group, so they all work on the
    // current bill row.
    auto* fonteParcelas = new TDataSource(this);
    fonteParcelas->SetDataSet(cdsParcelas_.get());
    GBTitulos = new TCvGroupBoxDetalhe(PanelDados);
    GBTitulos->setObjectName(u"GBTitulos"_s);
    GBTitulos->setTitle(u"Títulos"_s);
    auto* gv = new QVBoxLayout(GBTitulos);
    auto* barra = new QHBoxLayout;
    TBarTitulos = new TCvToolBarDetalhe(GBTitulos);
    TBarTitulos->setObjectName(u"TBarTitulos"_s);
    CriaBotoesToolBarDetalhe(TBarTitulos);
    barra->addWidget(TBarTitulos);
    BtnSelecaoTitulos = new QPushButton(u"&Seleção de Títulos"_s, GBTitulos);
    BtnSelecaoTitulos->setObjectName(u"BtnSelecaoTitulos"_s);
    BtnSelecaoTitulos->setAutoDefault(false);
    barra->addWidget(BtnSelecaoTitulos);
    barra->addStretch();
    gv->addLayout(barra);
    auto* linha = new QFormLayout;
    DbLCBTipoDocumento =
        NovoLookupDono(GBTitulos, fonteParcelas, u"FK_TIPODOCUMENTO"_s,
                       {.Nome = u"DbLCBTipoDocumento"_s,
                        .Sql = u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where "
                               "ClausulaLookup"_s,
                        .Alias = u"T"_s,
                        .CampoExibido = u"CODIGO"_s,
                        .ListField = u"T.CODIGO;T.DESCRICAO"_s,
                        .Abertura = u"AbreCadTipoDocumento"_s,
                        .Consulta = {},
                        .MinimoParaSelect = 0,
                        .Picture = {}});
    DbLCBTipoDocumento->KeyFieldAssociado = u"DESCRICAO"_s;
    linha->addRow(u"Tipo Documento"_s, ComAssociado(GBTitulos, DbLCBTipoDocumento));
    // the company's receivable instalments that are open or already in this batch, approved when
    // the company approves its receivables, of the chosen document type (none: without one)
    DBLCBTitulo = NovoLookupDono(
        GBTitulos, fonteParcelas, u"FK_PARCPAGARRECEBER"_s,
        {.Nome = u"DBLCBTitulo"_s,
         .Sql =
             u"Select P.PK, P.DOCUMENTOPARCELA, P.NUMERODOCUMENTO, P.DATAVENCIMENTO, P.VALORTOTAL, "
             "T.DATAEMISSAO, T.FK_TIPODOCUMENTO, E.NOME From PARCPAGARRECEBER P "
             "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER "
             "left join ENTIDADES E on E.PK = T.FK_ENTIDADES "
             "Where T.FK_EMPRESAS = :iFK_Empresas and T.PAGARRECEBER = 'R' and "
             "((select S.FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK) S) = 1 or exists (select 1 from "
             "HISTORICOPARCPAGARRECEBER H where H.FK_PARCPAGARRECEBER = P.PK and H.FK_DESCONTODUPLICATAS = "
             ":iPkLote)) and (:cRequerAprovacao = 'N' or P.APROVADO = 'S') and "
             "((:iFk_TipoDocumento = 0 and T.FK_TIPODOCUMENTO is null) or T.FK_TIPODOCUMENTO = "
             ":iFk_TipoDocumento) and ClausulaLookup"_s,
         .Alias = u"P"_s,
         .CampoExibido = u"DOCUMENTOPARCELA"_s,
         .ListField = u"P.DOCUMENTOPARCELA;P.NUMERODOCUMENTO;P.DATAVENCIMENTO;P.VALORTOTAL;E.NOME"_s,
         .Abertura = {},
         .Consulta = {},
         .MinimoParaSelect = 0,
         .Picture = {}});
    DBLCBTitulo->KeyFieldAssociado = u"NOME"_s;
    DBLCBTitulo->ListFieldPicture = u";;;#,##0.00;"_s;
    DBLCBTitulo->Corvane()->Obrigatorio = true;
    // The parameters are filled again before each select because the batch key and the document
    // type change while the form is open. iPkLote lets the instalments already in this batch be
    // found although their status is no longer 1; with a closed dataset the key and the type go in
    // as 0.
    DBLCBTitulo->OnBeforeAtivaSelect = [this](QObject*) {
        TParams& p = DBLCBTitulo->Params();
        // Sets a parameter by name and skips one the query does not have. The type of the value
        // decides how it is bound: a QString as text, anything else as an integer, so a date or an
        // amount could not go through here.
        const auto define = [&p](const char16_t* nome, const QVariant& valor) {
            if (TParam* x = p.FindParam(QString::fromUtf16(nome))) {
                if (valor.typeId() == QMetaType::QString)
                    x->SetAsString(valor.toString());
                else
                    x->SetAsInteger(valor.toInt());
            }
        };
        define(u"iFK_Empresas", EmpresaAtual());
        define(u"iPkLote", cds()->Active() ? Chave(cds()->FindField(u"PK"_s)) : 0);
        define(u"cRequerAprovacao", ConfigFinanSim(u"AprovacaoTitulosReceber"_s) ? u"S"_s : u"N"_s);
        define(u"iFk_TipoDocumento",
               cdsParcelas_->Active() ? Chave(cdsParcelas_->FindField(u"FK_TIPODOCUMENTO"_s)) : 0);
    };
    // EmissaoValida stands first so that its message is shown even when the value was already
    // refused; the "and" keeps that earlier refusal.
    DBLCBTitulo->SetOnValida([this](QObject*, bool& lValido) { lValido = EmissaoValida() && lValido; });
    linha->addRow(u"Título"_s, ComAssociado(GBTitulos, DBLCBTitulo));
    gv->addLayout(linha);
    GridTitulos = new TCvDbGrid(GBTitulos);
    GridTitulos->setObjectName(u"GridTitulos"_s);
    GridTitulos->SetDataSource(fonteParcelas);
    GridTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Titulo"_s},
                                                       {u"STATUSATUAL"_s, u"Status Atual"_s},
                                                       {u"DATAVENCIMENTO"_s, u"Vcto."_s},
                                                       {u"VALORTOTAL"_s, u"Valor"_s},
                                                       {u"NOME"_s, u"Cliente"_s}});
    gv->addWidget(GridTitulos);
    campos_->addRow(GBTitulos);
    TBarTitulos->DataSet = cdsParcelas_.get();
    TBarTitulos->Grid = GridTitulos;
    TBarTitulos->FieldMaster = u"PK"_s;
    TBarTitulos->FieldLink = u"FK_DESCONTODUPLICATAS"_s;
    TBarTitulos->Generator = u"G_HISTORICOPARCPAGARRECEBER"_s;
    TBarTitulos->SetToolBarMaster(ToolBar);
    TBarTitulos->SetCampoChave(DBLCBTitulo, u"FK_PARCPAGARRECEBER"_s);

    // Each new bill row is set up with the key and date of the batch. The key handler is attached
    // again first; as it is an assignment, repeating it replaces the handler and does not add a
    // second one.
    cdsParcelas_->AfterInsert = [this](TClientDataSet& ds) {
        LigaCamposParcelas();
        NovaLinhaDuplicata(ds, Chave(cds()->FindField(u"PK"_s)), DataCampo(*cds(), u"DATA"));
    };
    // a bill that moved on (settled, returned...) is no longer this batch's to change
    TBarTitulos->BotaoAltera->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (!PodeAlterarTitulo()) b->InterrompeProcesso();
    };
    TBarTitulos->BotaoExclue->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (!PodeAlterarTitulo()) b->InterrompeProcesso();
    };
    // The issue date is compared again when the row is saved, against the batch date as it stands
    // at that moment and not as it was when the instalment was chosen.
    TBarTitulos->BotaoGrava->OnClick = [this](TCvCustomButtonDetalhe* b) {
        if (!EmissaoValida()) b->InterrompeProcesso();
    };
    // The totals are worked out after the click, when the saved row is in the list or the deleted
    // one has left it; before it, the sum would still be the old one.
    TBarTitulos->BotaoGrava->OnAfterClick = [this](TCvCustomButtonDetalhe*) { RecalculaTotais(); };
    TBarTitulos->BotaoExclue->OnAfterClick = [this](TCvCustomButtonDetalhe*) { RecalculaTotais(); };
    // The selection replaces the list, so it is blocked while a single bill is being edited.
    // Leaving that edit gives the button back only if the batch itself is still being edited.
    TBarTitulos->OnAfterModoEdicao = [this](QObject*) { BtnSelecaoTitulos->setEnabled(false); };
    TBarTitulos->OnAfterModoConsulta = [this](QObject*) { BtnSelecaoTitulos->setEnabled(cds()->EmEdicao()); };
    connect(BtnSelecaoTitulos, &QPushButton::clicked, this, [this] { SelecionaTitulos(); });

    DbENCodigo->SetOnValida([this](QObject*, bool& v) { v = CodigoValido() && v; });
    DbECNumeroLoteBanco->SetOnValida([this](QObject*, bool& v) { v = LoteValido() && v; });

    // Besides the defaults, a new batch resets the remembered date and rate. Otherwise its first
    // change of date or rate would be compared with values left from the batch shown before.
    cds()->AfterInsert = [this](TClientDataSet& ds) {
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(EmpresaAtual());
        ds.FieldByName(u"DATA")->SetAsDateTime(Date());
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"DUPLICATAS DESCONTADAS"_s);
        dataAnterior_ = Date();
        taxaCalculada_ = ValorCampo(ds, u"TAXADESCONTO");
    };
    // Entering edit mode takes the stored date and rate as the starting point for later
    // comparisons, so only a real change by the user moves bill dates or recalculates the
    // discount.
    ToolBar->OnAfterModoEdicao = [this](QObject*) {
        dataAnterior_ = DataCampo(*cds(), u"DATA");
        taxaCalculada_ = ValorCampo(*cds(), u"TAXADESCONTO");
        BtnSelecaoTitulos->setEnabled(true);
        ConfiguraTipoDocumento();
    };
    ToolBar->OnAfterModoConsulta = [this](QObject*) { BtnSelecaoTitulos->setEnabled(false); };
    // OnBeforePost exists on TBtnGrava, hence the cast. The whole bill list is checked at this
    // point because changing the batch date can make bills accepted earlier too recent.
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton* b) {
            if (!EmissoesValidas()) b->InterrompeProcesso();
        };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (!PodeExcluirLote()) b->InterrompeProcesso();
    };
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { AbreSelConDuplicatasDescontadas(this); };

    Parametros = {u"FK_Empresas"_s, u"TipoSelect"_s, u"PK"_s};
    ToolBar->setObjectName(u"TBarDescontoDuplicatas"_s);
    ToolBar->CamposPesquisa =
        u"Codigo|Cdigo;Data|Data;NumeroLoteBanco|Numero´Lote no Banco;TaxaDesconto|Taxa Desconto;"
        "ValorDescontado|Valor Descontado;ValorDuplicatas|Valor Duplicatas;ValorRecebido|Valor Recebido;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->InclusaoEmLote = true;
    ToolBar->Generator = u"G_DESCONTODUPLICATAS"_s;
    ToolBar->SetTabelaNumeroAutomatica(u"DESCONTO DE DUPLICATAS"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"NUMEROLOTEBANCO"_s, u"Lote Banco"_s},
                                                {u"CONTACORRENTE"_s, u"Conta"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    // The form starts outside edit mode; OnAfterModoEdicao of the main toolbar enables the button.
    BtnSelecaoTitulos->setEnabled(false);
    resize(720, 860);
}

// The members of this class are destroyed before the base class destroys the child widgets. The
// grid therefore has to let go of the bill list here, or it would outlive the dataset it shows;
// the list is also cut from the dataset field of its batch.
TCadDescontoDuplicatas::~TCadDescontoDuplicatas() {
    GridTitulos->SetDataSource(nullptr);
    cdsParcelas_->SetDataSetField(nullptr);
}

void TCadDescontoDuplicatas::PreparaParametros() {
    // The base goes first so that the company set below is the value that stays.
    TCadastroBase::PreparaParametros();
    // the batches of the selected company itself
    if (TParam* e = cds()->Params().FindParam(u"FK_Empresas")) e->SetAsInteger(EmpresaAtual());
}

void TCadDescontoDuplicatas::AposAbrir() {
    // The bill list is linked before anything else, as LigaCamposParcelas at the end looks up a
    // field in it.
    LigaDetalhe(*cdsParcelas_, *cds(), u"QParcPagarReceber");
    // leaving the rate recalculates the discount and the amount received; leaving the expenses or
    // a discount typed over, only the amount received
    // an empty rate the focus merely passes through becomes 0: not a new rate, and a discount
    // typed over stays
    if (TField* f = cds()->FindField(u"TAXADESCONTO"_s))
        f->OnChange = [this](TField&) {
            // Example: with an empty rate and a discount of 150,00 typed by hand, passing through
            // the rate field turns it into 0. taxaCalculada_ is also 0, so nothing happens and the
            // 150,00 stays. Typing 2,5 differs from 0 and recalculates everything.
            if (cds()->EmEdicao() && !calculando_ && ValorCampo(*cds(), u"TAXADESCONTO") != taxaCalculada_)
                RecalculaTotais();
        };
    for (const char16_t* nome : {u"DESPESASBANCARIAS", u"VALORDESCONTADO"})
        if (TField* f = cds()->FindField(QString::fromUtf16(nome)))
            f->OnChange = [this](TField&) {
                // calculando_ is true while RecalculaTotais writes VALORDESCONTADO, so this
                // handler reacts to typing and not to the form's own result.
                if (cds()->EmEdicao() && !calculando_) RecalculaRecebido();
            };
    // a new batch date takes along the bills dated the old one
    if (TField* f = cds()->FindField(u"DATA"_s))
        f->OnChange = [this](TField& d) {
            if (!cds()->EmEdicao()) return;
            const TDateTime nova = d.IsNull() ? TDateTime(0) : d.AsDateTime();
            // Example: moving the batch from the 10th to the 12th asks for the bills dated the
            // 10th to be changed to the 12th; a bill with another date is left alone. Both dates
            // must be filled, because 0 stands for an empty date and cannot pick out any rows.
            if (nova != dataAnterior_ && nova != TDateTime(0) && dataAnterior_ != TDateTime(0) &&
                cdsParcelas_->Active())
                cdsParcelas_->TrocaDataCampo(u"DATA"_s, dataAnterior_, nova);
            // The new date becomes the reference even when no bill was changed, so the next change
            // starts from the date now in the field.
            dataAnterior_ = nova;
        };
    if (TField* f = cds()->FindField(u"FK_HISTORICO"_s))
        f->OnChange = [this](TField& h) {
            // Clearing the history code leaves the description as it is. A code that is found
            // overwrites it, cut to the 60 characters that the edit accepts.
            if (!cds()->EmEdicao() || Chave(&h) == 0) return;
            QStringList v;
            if (ExisteRegistro(u"Historico"_s, u"PK"_s, QString::number(h.AsInteger()), QString(),
                               u"DESCRICAO"_s, &v, false))
                cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(v.value(0).left(60));
        };
    if (TField* f = cds()->FindField(u"FK_CONTACORRENTE"_s))
        f->OnChange = [this](TField& c) {
            // CONTACORRENTE is the account number shown in the grid, while the batch itself refers
            // to the account by key. It is fetched again whenever the key changes, and cleared
            // when there is no key or no such account, so that the old number does not stay beside
            // a new key.
            if (!cds()->EmEdicao()) return;
            QStringList v;
            TField* numero = cds()->FindField(u"CONTACORRENTE"_s);
            if (!numero) return;
            if (Chave(&c) != 0 && ExisteRegistro(u"ContaCorrente"_s, u"PK"_s, QString::number(c.AsInteger()),
                                                 QString(), u"CONTACORRENTE"_s, &v, false))
                numero->SetAsString(v.value(0));
            else
                numero->Clear();
        };
    LigaCamposParcelas();
}

void TCadDescontoDuplicatas::LigaCamposParcelas() {
    // choosing an instalment fills its row
    if (TField* f = cdsParcelas_->FindField(u"FK_PARCPAGARRECEBER"_s))
        f->OnChange = [this](TField& p) {
            // Works only while the row is being edited. Clearing the key copies nothing, so the
            // data of the previous instalment remains in the row until another one is chosen.
            if (EmEdicao(cdsParcelas_.get()) && Chave(&p) != 0) PreencheParcela(p.AsInteger());
        };
}

void TCadDescontoDuplicatas::ConfiguraTipoDocumento() {
    // The document type can be chosen only when the company's settings use it. Without a type the
    // instalment lookup offers only títulos that have none.
    HabilitaEdicaoControle(DbLCBTipoDocumento, ConfigFinanSim(u"UsaTipoDocumento"_s));
}

// Reads the instalment again by its key instead of relying on the lookup's row. The query repeats
// the company and receivable conditions, so a key from elsewhere finds nothing and leaves the bill
// row untouched.
void TCadDescontoDuplicatas::PreencheParcela(int Pk) {
    auto q = CriaConsultaGenerica(
        u"Select P.DOCUMENTOPARCELA, P.NUMERODOCUMENTO, P.DATAVENCIMENTO, P.VALORTOTAL, T.DATAEMISSAO, "
        "T.FK_TIPODOCUMENTO, E.NOME From PARCPAGARRECEBER P join TITULOPAGARRECEBER T on T.PK = "
        "P.FK_TITULOPAGARRECEBER left join ENTIDADES E on E.PK = T.FK_ENTIDADES Where P.PK = :PK and "
        "T.FK_EMPRESAS = :FK_EMPRESAS and T.PAGARRECEBER = 'R'"_s,
        {{u"PK"_s, Pk}, {u"FK_EMPRESAS"_s, EmpresaAtual()}});
    q->Open();
    if (q->IsEmpty()) return;
    CopiaDadosDuplicata(*cdsParcelas_, *q);
}

// Compares the text in the edit, not the field, and only during editing; an empty code passes. The
// condition leaves out the batch's own key, so a batch that keeps its code is not reported as a
// duplicate of itself, and other companies may use the same code.
bool TCadDescontoDuplicatas::CodigoValido() {
    if (!cds()->EmEdicao()) return true;
    const QString codigo = DbENCodigo->text().trimmed();
    if (codigo.isEmpty()) return true;
    // the code travels bound; the condition holds only the program's own values
    const QString condicao = u"PK <> %1 and FK_EMPRESAS = %2"_s.arg(cds()->PegaPk()).arg(EmpresaAtual());
    if (ExisteRegistro(u"DescontoDuplicatas"_s, u"Codigo"_s, codigo, condicao, QString(), nullptr, false)) {
        MensagemComponente(u"Código já existe"_s, 1, 2);
        return false;
    }
    return true;
}

// Same scheme as CodigoValido, applied to the bank's batch number: it is optional, and must be
// unique within the company once filled.
bool TCadDescontoDuplicatas::LoteValido() {
    if (!cds()->EmEdicao()) return true;
    const QString lote = DbECNumeroLoteBanco->text().trimmed();
    if (lote.isEmpty()) return true;
    const QString condicao = u"PK <> %1 and FK_EMPRESAS = %2"_s.arg(cds()->PegaPk()).arg(EmpresaAtual());
    if (ExisteRegistro(u"DescontoDuplicatas"_s, u"NumeroLoteBanco"_s, lote, condicao, QString(), nullptr,
                       true)) {
        MensagemComponente(u"Lote já existe"_s, 1, 2);
        return false;
    }
    return true;
}

// Sums VALORTOTAL over the bill list and derives the other amounts from that sum, the rate and the
// expenses. A discount typed by hand is overwritten, which is why changes to the expenses go
// through RecalculaRecebido instead. With the list closed the sum is 0.
void TCadDescontoDuplicatas::RecalculaTotais() {
    if (!cds()->EmEdicao()) return;
    Currency duplicatas;
    if (cdsParcelas_->Active()) {
        // The walk moves the cursor the grid shows, so the position is kept and restored. The
        // bookmark is tested first because its row may be gone.
        const TBookmark b = cdsParcelas_->GetBookmark();
        for (cdsParcelas_->First(); !cdsParcelas_->Eof(); cdsParcelas_->Next())
            duplicatas += ValorCampo(*cdsParcelas_, u"VALORTOTAL");
        if (cdsParcelas_->BookmarkValid(b)) cdsParcelas_->GotoBookmark(b);
    }
    // Remembered before the writes as the rate this discount belongs to; the TAXADESCONTO handler
    // compares later changes with it.
    taxaCalculada_ = ValorCampo(*cds(), u"TAXADESCONTO");
    const TTotaisDesconto t =
        TotaisDescontoDuplicatas(duplicatas, taxaCalculada_, ValorCampo(*cds(), u"DESPESASBANCARIAS"));
    // Writing VALORDESCONTADO fires its change handler. Without the flag that would start
    // RecalculaRecebido in the middle of this sequence.
    calculando_ = true;
    GravaValorCampo(*cds(), u"VALORDUPLICATAS", duplicatas);
    GravaValorCampo(*cds(), u"VALORDESCONTADO", t.VALORDESCONTADO);
    GravaValorCampo(*cds(), u"VALORRECEBIDO", t.VALORRECEBIDO);
    calculando_ = false;
}

// Takes the discount from the field and writes only VALORRECEBIDO, so an amount typed by the user
// survives. The sum of the bills is also read from the batch, without walking the list.
void TCadDescontoDuplicatas::RecalculaRecebido() {
    if (!cds()->EmEdicao()) return;
    calculando_ = true;
    GravaValorCampo(*cds(), u"VALORRECEBIDO",
                    ValorRecebidoDesconto(ValorCampo(*cds(), u"VALORDUPLICATAS"),
                                          ValorCampo(*cds(), u"VALORDESCONTADO"),
                                          ValorCampo(*cds(), u"DESPESASBANCARIAS")));
    calculando_ = false;
}

// Checks the current bill only, and only while it is being edited. A missing date on either side
// passes. DateOf drops the time of day: a título issued on the 15th at 14:00 fits a batch of the
// 15th, one issued on the 16th does not.
bool TCadDescontoDuplicatas::EmissaoValida() {
    if (!EmEdicao(cdsParcelas_.get())) return true;
    const TDateTime emissao = DataCampo(*cdsParcelas_, u"DATAEMISSAO");
    const TDateTime lote = DataCampo(*cds(), u"DATA");
    if (emissao != TDateTime(0) && lote != TDateTime(0) && DateOf(emissao) > DateOf(lote)) {
        MensagemComponente(u"Data da Emissao do Título maior que do Desconto."_s, 1, 2);
        return false;
    }
    return true;
}

// Runs over the whole list before the batch is saved. At the first bill issued too late it stops
// with the cursor on that row, so the user sees which one it is, and puts the focus on the batch
// date. When all pass, the cursor ends on the first row.
bool TCadDescontoDuplicatas::EmissoesValidas() {
    if (!cdsParcelas_->Active()) return true;
    const TDateTime lote = DateOf(DataCampo(*cds(), u"DATA"));
    for (cdsParcelas_->First(); !cdsParcelas_->Eof(); cdsParcelas_->Next()) {
        const TDateTime emissao = DataCampo(*cdsParcelas_, u"DATAEMISSAO");
        if (emissao != TDateTime(0) && DateOf(emissao) > lote) {
            MensagemComponente(u"Data da Emissao do Título maior que do Desconto."_s, 1, 2);
            DbEDData->setFocus();
            return false;
        }
    }
    cdsParcelas_->First();
    return true;
}

// Blocks the change or removal of the current bill once its status is above 2; with an empty or
// closed list there is nothing to protect and the action goes on.
bool TCadDescontoDuplicatas::PodeAlterarTitulo() {
    if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) return true;
    if (InteiroCampo(*cdsParcelas_, u"FK_STATUSATUAL") > 2) {
        MensagemComponente(
            u"O Título deve ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s, 2, 2);
        return false;
    }
    return true;
}

// One bill with a status above 2 is enough to refuse the deletion of the batch, and the cursor
// stays on it. The walk ends on the first row when none is found.
bool TCadDescontoDuplicatas::PodeExcluirLote() {
    if (!cdsParcelas_->Active()) return true;
    for (cdsParcelas_->First(); !cdsParcelas_->Eof(); cdsParcelas_->Next())
        if (InteiroCampo(*cdsParcelas_, u"FK_STATUSATUAL") > 2) {
            MensagemComponente(
                u"Todos os Títulos devem ter o Status de \"Duplicata Descontada\" para realizar esta operação."_s,
                2, 2);
            return false;
        }
    cdsParcelas_->First();
    return true;
}

// Repeats the conditions behind the button's enabled state: the batch in edit, the list open and
// no single bill being edited. The selection form works directly on this form's bill list, so the
// totals are recalculated as soon as it returns, whether or not anything was changed.
void TCadDescontoDuplicatas::SelecionaTitulos() {
    if (!cds()->EmEdicao() || !cdsParcelas_->Active() || EmEdicao(cdsParcelas_.get())) return;
    AbreSelTitulosDescontoDuplicatas(this, cdsParcelas_.get());
    RecalculaTotais();
}

int AbreCadDescontoDuplicatas(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadDescontoDuplicatas(Owner), Pk);
}
