/*
 * Keeps two datasets in step: the order, opened through the base class, and the título it pays,
 * opened here by key with its instalments nested inside. A change of supplier or document type
 * clears the título, a change of título reopens the second dataset, and the payment type held in
 * the título decides whether the order's bank fields can be filled. While the order is edited the
 * título is in edit too, and its changes are applied just before the order's commit. Returning to
 * consultation discards whatever is still pending on the título.
 */
#include "payables/FCadOrdemPagamento.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "payables/LookupsOrdensDespesas.h"
#include "payables/FSelEmiteOrdemPagamento.h"
#include "payables/RegrasOrdensDespesas.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Zero stands for "no key" in this form: a missing field and a null one both give 0, so callers
// have one value to test.
int Chave(const TField* f) {
    return !f || f->IsNull() ? 0 : f->AsInteger();
}
} // namespace

TCadOrdemPagamento::TCadOrdemPagamento(QWidget* owner)
    : TCadastroBase(owner, u"CadOrdemPagamento"_s, u"Cadastro de Ordem de Pagamento"_s, u"DMCadOrdemPagamento"_s,
                    u"dspOrdemPagamento"_s) {
    titulo_ = std::make_unique<TCvClientDataSet>(u"cdsTituloPagar"_s, this);
    titulo_->SetProviderName(u"dspTituloPagar"_s);
    // No provider is set: the instalments come out of the título's record, through the nested
    // field that CarregaTitulo attaches after opening it, and are applied along with the título.
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelas"_s, this);
    fonteTitulo_ = new TDataSource(this);
    fonteTitulo_->SetDataSet(titulo_.get());

    TCamposCadastro c = Campos();
    // Both builders feed the same panel, but c binds a control to the order and t binds it to the
    // título, so the choice decides which record the control writes to.
    TCamposCadastro t(PanelDados, campos_, fonteTitulo_);
    const auto lookup = [this](TDataSource* Fonte, const QString& Nome, const QString& Campo, const QString& Sql,
                               const QString& Alias, const QString& Exibido, const QString& Lista,
                               const QString& Abertura, int Minimo = 0) {
        return NovoLookupDono(PanelDados, Fonte, Campo,
                                {.Nome = Nome, .Sql = Sql, .Alias = Alias, .CampoExibido = Exibido,
                                 .ListField = Lista, .Abertura = Abertura, .Consulta = {}, .MinimoParaSelect = Minimo,
                                 .Picture = {}});
    };
    // clang-format off
    DBENCodigo  = c.Campo<TCvDbEditNum>( u"DBENCodigo"_s,  u"999999999"_s, u"CODIGO"_s,       u"Código"_s);
    DbECUsuario = c.Campo<TCvDbEditChar>(u"DbECUsuario"_s, {},             u"NOMEUSUARIOS"_s, u"Usuário"_s);
    DbEDData    = c.Campo<TCvDbEditDate>(u"DbEDData"_s,    {},             u"DATA"_s,         u"Data"_s);
    DbLCBFornecedor = lookup(DataSource(), u"DbLCBFornecedor"_s, u"FK_ENTIDADES"_s,
        u"Select E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO, E.CNPJ From ENTIDADES E Where (E.FK_EMPRESAS = :FK_EMPRESAS or "
        "E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and (E.FORNECEDOR = 'S' or E.DESPESA = 'S' or E.TRANSPORTADORA = 'S') "
        "and ClausulaLookup"_s, u"E"_s, u"CODIGO"_s, u"E.CODIGO;E.NOME;E.NOMEREDUZIDO;E.CNPJ"_s, u"AbreCadFornecedores"_s, 2);
    AdicionaCampo(u"Fornecedor"_s, DbLCBFornecedor);
    DbLCBTipoDocumento = lookup(DataSource(), u"DbLCBTipoDocumento"_s, u"FK_TIPODOCUMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoDocumento"_s);
    AdicionaCampo(u"Tipo Documento"_s, DbLCBTipoDocumento);
    // the company's payables of the supplier and document type (none: those without one) that no
    // other order pays
    DBLCBTitulo = lookup(DataSource(), u"DBLCBTitulo"_s, u"FK_TITULOPAGARRECEBER"_s,
        u"Select T.PK, T.DOCUMENTO, D.DESCRICAO, T.VALORTOTAL, E.NOME From TITULOPAGARRECEBER T "
        "Left Join TIPODOCUMENTO D On D.PK = T.FK_TIPODOCUMENTO Left Join ENTIDADES E On E.PK = T.FK_ENTIDADES "
        "Where T.PAGARRECEBER = 'P' and T.FK_EMPRESAS = :Fk_Empresas and T.FK_ENTIDADES = :iFK_Entidades and "
        "((:iFk_TipoDocumento = 0 and T.FK_TIPODOCUMENTO is null) or T.FK_TIPODOCUMENTO = :iFk_TipoDocumento) and "
        "not exists (select 1 from ORDEMPAGAMENTO O where O.FK_TITULOPAGARRECEBER = T.PK and T.PK <> :iPkTitulo) and "
        "ClausulaLookup"_s,
        u"T"_s, u"DOCUMENTO"_s, u"T.DOCUMENTO;D.DESCRICAO;T.VALORTOTAL;E.NOME"_s, {});
    AdicionaCampo(u"Título"_s, DBLCBTitulo);
    DbEDDataEmissao  = c.Campo<TCvDbEditDate>(u"DbEDDataEmissao"_s,  {},                  u"DATAEMISSAO"_s,        u"Emissão"_s);
    DbENValorTotal   = c.Campo<TCvDbEditNum>( u"DbENValorTotal"_s,   u"999.999.999,99"_s, u"VALORTOTAL"_s,         u"Valor Total"_s);
    DbENQtdeParcelas = t.Campo<TCvDbEditNum>( u"DbENQtdeParcelas"_s, u"999"_s,            u"QUANTIDADEPARCELAS"_s, u"Parcelas"_s);
    DbEDDataLancamento = t.Campo<TCvDbEditDate>(u"DbEDDataLancamento"_s, {},              u"DATALANCAMENTO"_s,     u"Lançamento"_s);
    DbECHistorico    = t.Campo<TCvDbEditChar>(u"DbECHistorico"_s,    {},                  u"DESCRICAOHISTORICO"_s, u"Histórico"_s);
    DbLCBCondicaoPagamento = lookup(fonteTitulo_, u"DbLCBCondicaoPagamento"_s, u"FK_CONDICAOPAGAMENTO"_s,
        u"Select C.PK, C.CODIGO, C.DESCRICAO From CONDICAOPAGAMENTO C Where (C.FK_EMPRESAS = :FK_EMPRESAS or "
        "C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.UTILIZATITULOSPAGAR = 'S' and ClausulaLookup"_s,
        u"C"_s, u"CODIGO"_s, u"C.CODIGO;C.DESCRICAO"_s, u"AbreCadCondicaoPagamento"_s);
    AdicionaCampo(u"Condição Pagamento"_s, DbLCBCondicaoPagamento);
    DBLCBTipoCobranca = lookup(fonteTitulo_, u"DBLCBTipoCobranca"_s, u"FK_TIPOCOBRANCA"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"AbreCadTipoCobranca"_s);
    AdicionaCampo(u"Tipo Cobrança"_s, DBLCBTipoCobranca);
    // This key is stored in the título, not in the order; its change event, set in CarregaTitulo,
    // makes AplicaTipoPagamento judge the bank fields again.
    DbLCBTipoPagamento = lookup(fonteTitulo_, u"DbLCBTipoPagamento"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
        u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where T.USANOCONTASPAGAR = 'S' and ClausulaLookup"_s,
        u"T"_s, u"CODIGO"_s, u"T.CODIGO;T.DESCRICAO"_s, {});
    AdicionaCampo(u"Tipo Pagamento"_s, DbLCBTipoPagamento);
    // the active accounts only when searching: a stored account that was closed still shows
    DbLCBContaCorrente = lookup(fonteTitulo_, u"DbLCBContaCorrente"_s, u"FK_CONTACORRENTE"_s,
        u"Select C.PK, C.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA From CONTACORRENTE C "
        "Left Join AGENCIAS A On A.PK = C.FK_AGENCIAS Where C.FK_EMPRESAS = :FK_EMPRESAS and "
        "<<C.ATIVO = 'S' and>> ClausulaLookup"_s,
        u"C;A"_s, u"CONTACORRENTE"_s, u"C.CONTACORRENTE;A.CODIGOAGENCIA;A.NOMEAGENCIA"_s, u"AbreCadContaCorrente"_s);
    AdicionaCampo(u"Conta Corrente"_s, DbLCBContaCorrente);
    DbLCBBanco = lookup(DataSource(), u"DbLCBBanco"_s, u"FK_BANCOS"_s,
        u"Select B.PK, B.CODIGOBANCO, B.DESCRICAO From BANCOS B Where ClausulaLookup"_s,
        u"B"_s, u"CODIGOBANCO"_s, u"B.CODIGOBANCO;B.DESCRICAO"_s, u"AbreCadBancos"_s);
    AdicionaCampo(u"Banco"_s, DbLCBBanco);
    DbECAgencia      = c.Campo<TCvDbEditChar>(u"DbECAgencia"_s,     {}, u"AGENCIA"_s,     u"Agência"_s,     Obrigatorio);
    DbECNumeroConta  = c.Campo<TCvDbEditChar>(u"DbECNumeroConta"_s, {}, u"NUMEROCONTA"_s, u"Número Conta"_s, Obrigatorio);
    DBECFavorecido   = c.Campo<TCvDbEditChar>(u"DBECFavorecido"_s,  {}, u"FAVORECIDO"_s,  u"Favorecido"_s);
    // clang-format on
    DbLCBFornecedor->Corvane()->Obrigatorio = true;
    DbLCBFornecedor->KeyFieldAssociado = u"NOME"_s;
    DBLCBTitulo->Corvane()->Obrigatorio = true;
    DBLCBTitulo->KeyFieldAssociado = u"NOME"_s;
    DbLCBTipoPagamento->Corvane()->Obrigatorio = true;
    DbLCBBanco->Corvane()->Obrigatorio = true;
    DbLCBContaCorrente->KeyFieldAssociado.clear();
    DbLCBContaCorrente->ListFieldDisplay = u"Nº Conta;Código;Agência"_s;
    DbLCBTipoDocumento->KeyFieldAssociado = u"DESCRICAO"_s;
    DbECAgencia->SetMaxLength(10);
    DbECNumeroConta->SetMaxLength(20);
    DBECFavorecido->SetMaxLength(60);
    // Shown, not typed: EntraEdicao writes the user and the date, and the last four controls read
    // the título's dataset.
    for (QWidget* w : {static_cast<QWidget*>(DbECUsuario), static_cast<QWidget*>(DbEDData),
                       static_cast<QWidget*>(DbEDDataEmissao), static_cast<QWidget*>(DbENValorTotal),
                       static_cast<QWidget*>(DbENQtdeParcelas), static_cast<QWidget*>(DbEDDataLancamento),
                       static_cast<QWidget*>(DbECHistorico),
                       static_cast<QWidget*>(DbLCBCondicaoPagamento)})
        HabilitaEdicaoControle(w, false);
    // Filled just before each select, because the supplier, the document type and the loaded
    // título can change while the form is open.
    DBLCBTitulo->OnBeforeAtivaSelect = [this](QObject*) {
        TParams& p = DBLCBTitulo->Params();
        const auto define = [&p](const char16_t* nome, int valor) {
            if (TParam* x = p.FindParam(QString::fromUtf16(nome))) x->SetAsInteger(valor);
        };
        define(u"Fk_Empresas", Ambiente ? Ambiente->PkEmpresa : 0);
        define(u"iFK_Entidades", Chave(cds()->FindField(u"FK_ENTIDADES"_s)));
        define(u"iFk_TipoDocumento", Chave(cds()->FindField(u"FK_TIPODOCUMENTO"_s)));
        // Keeps the order's own título on offer. With título 40 loaded, T.PK <> 40 is false for
        // row 40, so the subquery finds nothing and the row stays, while título 41 with an order
        // is left out. With 0, every título that has an order is left out.
        define(u"iPkTitulo", titulo_->Active() && !titulo_->IsEmpty() ? titulo_->PegaPk() : 0);
    };

    PCObservacoes = new QTabWidget(PanelDados);
    PCObservacoes->setObjectName(u"PCObservacoes"_s);
    DbMObservacaoTitulo = new TCvDbMemo(PCObservacoes);
    DbMObservacaoTitulo->setObjectName(u"DbMObservacaoTitulo"_s);
    // Both memos use a field named OBSERVACAO, but of different records: this one is the título's,
    // the next one the order's.
    DbMObservacaoTitulo->SetDataSource(fonteTitulo_);
    DbMObservacaoTitulo->SetDataField(u"OBSERVACAO"_s);
    PCObservacoes->addTab(DbMObservacaoTitulo, u"Obeservação"_s);
    DbMDivergencias = new TCvDbMemo(PCObservacoes);
    DbMDivergencias->setObjectName(u"DbMDivergencias"_s);
    DbMDivergencias->SetDataSource(DataSource());
    DbMDivergencias->SetDataField(u"OBSERVACAO"_s);
    PCObservacoes->addTab(DbMDivergencias, u"Divergências"_s);
    campos_->addRow(PCObservacoes);

    Parametros = {u"PK"_s, u"FK_EMPRESAS"_s};
    cds()->IgnoraTipoSelect = true;
    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->setObjectName(u"TBarOrdemPagamento"_s);
    ToolBar->SetCampoChave(DBENCodigo);
    ToolBar->CamposPesquisa = u"Codigo|Código;Data|Data;Documento|Documento;DataEmissao|Emissão;ValorTotal|Valor "
                              "Total;NomeFornecedor|Fornecedor;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"ORDEM DE PAGAMENTO"_s);
    ToolBar->Generator = u"G_ORDEMPAGAMENTO"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"DOCUMENTO"_s, u"Documento"_s},
                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"VALORTOTAL"_s, u"Valor"_s},
                                                {u"NOMEFORNECEDOR"_s, u"Fornecedor"_s}});
    ToolBar->OnAfterModoEdicao = [this](QObject*) { EntraEdicao(); };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        if (titulo_->Active() && (titulo_->State() == dsEdit || titulo_->State() == dsInsert)) titulo_->Cancel();
        // Cancel drops only the record being edited. This drops changes already posted locally,
        // such as instalments filled by GravaTitulo before a save that failed, which would
        // otherwise go out with a later apply.
        if (titulo_->Active() && titulo_->ChangeCount() > 0) titulo_->CancelUpdates();
        CarregaTitulo();
    };
    // A false from GravaTitulo interrupts the button's process before the commit, so the order is
    // not saved without its título. The cast is unchecked: BotaoGrava has to be a TBtnGrava.
    static_cast<TBtnGrava*>(ToolBar->BotaoGrava)->BeforeCommit = [this](TCustomButton* b) {
        if (!GravaTitulo()) b->InterrompeProcesso();
    };
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { Imprime(); };
    resize(760, 760);
}

// The unique_ptr members are destroyed before the base class deletes the form's children, so the
// data source outlives the dataset it points to. It is detached here, and the instalments leave
// the título's field, while both datasets still exist.
TCadOrdemPagamento::~TCadOrdemPagamento() {
    fonteTitulo_->SetDataSet(nullptr);
    parcelas_->SetDataSetField(nullptr);
}

void TCadOrdemPagamento::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    // the orders of the selected company (the provider has no group parameter)
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
}

bool TCadOrdemPagamento::Editando() const {
    return cds()->State() == dsInsert || cds()->State() == dsEdit;
}

void TCadOrdemPagamento::AposAbrir() {
    // Comes before CarregaTitulo, which may open the título and needs the connection. Using the
    // order's own server is also what lets GravaTitulo work within the order's transaction.
    titulo_->SetRemoteServer(cds()->RemoteServer());
    // The título's query filters by both keys, so a título chosen earlier may not fit once either
    // changes. Outside an edit the título is left alone.
    for (const char16_t* campo : {u"FK_ENTIDADES", u"FK_TIPODOCUMENTO"})
        if (TField* f = cds()->FindField(QString::fromUtf16(campo)))
            f->OnChange = [this](TField&) {
                if (Editando()) LimpaTitulo();
            };
    // One path serves a título picked by the user, one set by PreparaExibicao and the clearing in
    // LimpaTitulo. The direct call after it loads the título of the record first shown.
    if (TField* f = cds()->FindField(u"FK_TITULOPAGARRECEBER"_s)) f->OnChange = [this](TField&) { CarregaTitulo(); };
    CarregaTitulo();
}

// Qt sends this event again each time a hidden window is shown, so the flag limits the preparation
// to the first showing. It is set beforehand so that the preparation cannot start itself again.
void TCadOrdemPagamento::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    if (exibido_) return;
    exibido_ = true;
    PreparaExibicao();
}

// Starts a new order by clicking the include button, so the toolbar's usual steps run. If the
// click does not lead to an edit, there is no record to fill and the keys are not used.
void TCadOrdemPagamento::PreparaExibicao() {
    HabilitaEdicaoControle(DbLCBTipoDocumento, ConfigFinanSim(u"UsaTipoDocumento"_s));
    if (!cds()->Active() || !cds()->IsEmpty() || PkFornecedor == 0) return;
    ToolBar->BotaoInclue->Click();
    if (!Editando()) return;
    // Supplier and document type go before the título: a change of either one clears the título,
    // and its query filters by both.
    DbLCBFornecedor->AtribuiChave(PkFornecedor);
    if (PkTipoDocumento != 0) DbLCBTipoDocumento->AtribuiChave(PkTipoDocumento);
    if (PkTitulo != 0) DBLCBTitulo->AtribuiChave(PkTitulo);
}

// Runs for a change as well as for a new order, so an altered order carries the user and time of
// its latest edit.
void TCadOrdemPagamento::EntraEdicao() {
    TCvClientDataSet& ds = *cds();
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    ds.FieldByName(u"FK_USUARIOS")->SetAsInteger(Ambiente ? Ambiente->PkUsuario : 0);
    ds.FieldByName(u"NOMEUSUARIOS")->SetAsString(Ambiente ? Ambiente->NomeUsuario : QString());
    // The clock is read once and then split. Two readings around midnight could pair the old day
    // with 00:00:00, almost a day too early.
    const TDateTime agora = Now();
    ds.FieldByName(u"DATA")->SetAsDateTime(DateOf(agora));
    ds.FieldByName(u"HORA")->SetAsDateTime(TimeOf(agora));
    EditaTitulo();
    AplicaTipoPagamento();
}

// The título's controls write straight into its record, so it has to be in edit whenever the order
// is. Repeated calls do no harm, as a título already in edit is left as it is.
void TCadOrdemPagamento::EditaTitulo() {
    if (!Editando() || !titulo_->Active() || titulo_->IsEmpty()) return;
    if (titulo_->State() != dsEdit) titulo_->Edit();
}

// Judges by the key of the título's payment type, or 0 when no título is loaded. It runs on
// entering edit, on loading a título and on a change of type; since it may clear fields of the
// order, it does nothing outside an edit.
void TCadOrdemPagamento::AplicaTipoPagamento() {
    if (!Editando()) return;
    const int tipo = titulo_->Active() && !titulo_->IsEmpty()
                         ? Chave(titulo_->FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s))
                         : 0;
    const bool deposito = OrdemUsaDadosBancarios(tipo);
    for (QWidget* w : {static_cast<QWidget*>(DbLCBBanco), static_cast<QWidget*>(DbECAgencia),
                       static_cast<QWidget*>(DbECNumeroConta), static_cast<QWidget*>(DBECFavorecido)})
        w->setEnabled(deposito);
    if (deposito) return;
    for (const char16_t* campo : {u"FK_BANCOS", u"AGENCIA", u"NUMEROCONTA", u"FAVORECIDO"}) {
        TField* f = cds()->FieldByName(QString::fromUtf16(campo));
        if (!f->IsNull()) f->Clear();
    }
}

// Compares keys first: if the open título is the one the order names, it is not reopened and edits
// in progress on it survive. With título 15 open and the order now naming 18, it is closed and
// opened for 18; with no key it is closed and stays closed.
void TCadOrdemPagamento::CarregaTitulo() {
    const int pk = Chave(cds()->Active() ? cds()->FindField(u"FK_TITULOPAGARRECEBER"_s) : nullptr);
    const bool carregado = titulo_->Active() && !titulo_->IsEmpty() && titulo_->PegaPk() == pk;
    if (!carregado) {
        // Detached before the título closes, because the instalments live in a field of its open
        // record.
        parcelas_->SetDataSetField(nullptr);
        titulo_->Close();
        if (pk != 0) {
            titulo_->Params().Clear();
            titulo_->Params().CreateParam(ftInteger, u"iFK_TituloPagarReceber"_s).SetAsInteger(pk);
            titulo_->Open();
            if (TField* f = titulo_->FindField(u"QParcTitulosPagar"_s)) parcelas_->SetDataSetField(f);
            if (TField* f = titulo_->FindField(u"FK_TIPOPAGAMENTORECEBIMENTO"_s))
                f->OnChange = [this](TField&) { AplicaTipoPagamento(); };
        }
    }
    const bool temTitulo = titulo_->Active() && !titulo_->IsEmpty();
    if (Editando()) {
        // Both keys are stored in the título, so without one there is no record to receive them.
        DBLCBTipoCobranca->setEnabled(temTitulo);
        DbLCBTipoPagamento->setEnabled(temTitulo);
        EditaTitulo();
        AplicaTipoPagamento();
    }
}

// Clearing the key fires its change event, so CarregaTitulo closes the old título and the bank
// fields are judged again. A key already null fires nothing.
void TCadOrdemPagamento::LimpaTitulo() {
    TField* f = cds()->FieldByName(u"FK_TITULOPAGARRECEBER");
    if (!f->IsNull()) f->Clear();
}

// Called by the save button before its commit, so the result decides whether the order is saved.
// With no título loaded there is nothing to write and the save goes on.
bool TCadOrdemPagamento::GravaTitulo() {
    TCvClientDataSet& t = *titulo_;
    if (!t.Active() || t.IsEmpty()) return true;
    try {
        if (t.State() == dsEdit || t.State() == dsInsert) t.Post();
        const auto chave = [&t](const char16_t* campo) { return Chave(t.FieldByName(QString::fromUtf16(campo))); };
        const int tipo = chave(u"FK_TIPOPAGAMENTORECEBIMENTO");
        const int cobranca = chave(u"FK_TIPOCOBRANCA");
        const int conta = chave(u"FK_CONTACORRENTE");
        TCvClientDataSet& p = *parcelas_;
        if (p.Active()) {
            for (p.First(); !p.Eof(); p.Next()) {
                // The rule decides from QTDEBAIXAS, a null being read as 0; an instalment it turns
                // down keeps its own payment data.
                if (!ParcelaRecebeDadosOrdem(Chave(p.FindField(u"QTDEBAIXAS"_s)))) continue;
                p.Edit();
                const std::pair<const char16_t*, int> valores[] = {
                    {u"FK_TIPOPAGAMENTORECEBIMENTO", tipo}, {u"FK_TIPOCOBRANCA", cobranca}, {u"FK_CONTACORRENTE", conta}};
                for (const auto& [campo, valor] : valores) {
                    TField* f = p.FieldByName(QString::fromUtf16(campo));
                    // Zero means no key, so the column becomes null; storing 0 would make it refer
                    // to a record with key 0.
                    if (valor == 0)
                        f->Clear();
                    else
                        f->SetAsInteger(valor);
                }
                p.Post();
            }
        }
        // Without changes the server is not called. Otherwise the argument 0 tolerates no errors,
        // and the result is the count of errors, so only 0 counts as success.
        if (t.ChangeCount() == 0) return true;
        return t.ApplyUpdates(0) == 0;
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return false;
    }
}

void TCadOrdemPagamento::Imprime() {
    // Reloads the record before its key is handed to the emission form.
    ToolBar->RecarregaRegistroAtual();
    AbreSelEmiteOrdemPagamento(this, cds()->PegaPk(), QString(), false);
}

// The three keys are assigned before AbreCadastro because PreparaExibicao reads them at the first
// showing; 0 means not given.
void AbreCadOrdemPagamento(QWidget* Owner, int Pk, int PkFornecedor, int PkTipoDocumento, int PkTitulo) {
    auto* form = new TCadOrdemPagamento(Owner);
    form->PkFornecedor = PkFornecedor;
    form->PkTipoDocumento = PkTipoDocumento;
    form->PkTitulo = PkTitulo;
    AbreCadastro(form, Pk);
}
