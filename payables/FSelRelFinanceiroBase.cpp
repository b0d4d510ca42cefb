/*
 * Builds the selection dialogs for five payables and receivables reports from one class, with the
 * member and the side deciding which lookups, date ranges and boxes exist. MontaTela creates the
 * controls once, and those a member does not use stay null. On "&Imprime" the controls are
 * gathered into a TFiltroRelatorio, which becomes the parameter lines and the title handed to
 * ExecutaRelFinanceiro. Keys come from the current row of each lookup through ChaveEscolhida. The
 * layout lookup works on a dataset owned by the form, so the two must be detached before the form
 * dies. AbreSelRelFinanceiro is the entry that checks the right and shows the form modally.
 */
#include "payables/FSelRelFinanceiroBase.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/ConsultasProprias.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Held in a function-local static, so it exists from the first call whatever the initialisation
// order of other units. It starts empty, and an empty std::function tests false, which is how
// ExecutaRelFinanceiro knows to use the default generator.
TExecutorRelFinanceiro& Executor() {
    static TExecutorRelFinanceiro e;
    return e;
}

// the records of the company's group, and those kept by the company itself
const QString kEscopoEmpresa = u"((:FK_GRUPOEMPRESAS <> 0 and T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) or "
                               "T.FK_EMPRESAS = :FK_EMPRESAS)"_s;

// The entities of the company or group in the role of the side.
QString SqlEntidades(const QString& Papel, bool Reduzido) {
    // The arg call applies to the first literal only; scope and role are appended afterwards. With
    // Reduzido the column list reads "T.PK, T.CODIGO, T.NOME, T.NOMEREDUZIDO", otherwise it ends
    // at T.NOME.
    return u"Select T.PK, T.CODIGO, T.NOME%1 From ENTIDADES T Where "_s.arg(Reduzido ? u", T.NOMEREDUZIDO"_s
                                                                                     : QString()) +
           kEscopoEmpresa + u" and "_s + Papel + u" and ClausulaLookup"_s;
}

// The outer parentheses matter because this text is joined with "and": without them the "or" would
// let carriers and expense entities of other companies past the company scope.
const QString kFornecedores = u"(T.FORNECEDOR = 'S' or T.TRANSPORTADORA = 'S' or T.DESPESA = 'S')"_s;
const QString kClientes = u"T.CLIENTE = 'S'"_s;
// The sellers of the company or its group (those of a database that keeps no owner are everyone's),
// as the receivable título offers them.
const QString kSqlVendedores =
    u"Select T.PK, T.CODIGO, T.NOME From VENDEDOR T Where (T.FK_EMPRESAS = :FK_EMPRESAS or "
    "T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or (T.FK_EMPRESAS is null and T.FK_GRUPOEMPRESAS is null)) and "
    "ClausulaLookup"_s;

// Sets the parameter if the lookup already has it and creates it otherwise, so a name is not added
// twice when setting the SQL has already produced the parameter.
void DefineParametro(TCvDbLookupComboBox* c, const QString& Nome, int Valor) {
    TParams& p = c->Params();
    if (TParam* existente = p.FindParam(Nome))
        existente->SetAsInteger(Valor);
    else
        p.CreateParam(ftInteger, Nome).SetAsInteger(Valor);
}

// The edit is created under Pai, whose widget tree owns it; the form's date fields are plain
// pointers that nobody deletes.
TCvEditDate* NovaData(QWidget* Pai, const QString& Nome) {
    auto* e = new TCvEditDate(Pai);
    e->setObjectName(Nome);
    e->SetAnoQuatroCasa(false);
    return e;
}

// Captions by position: the index is the box's place in CBStatus and so its TCaixaStatus.
// Inserting a text in the middle shifts the meaning of all the boxes after it.
const char16_t* const kCaixasStatus[kQtdeCaixasStatus] = {
    u"Em Aberto",       u"Dupl.Descontada", u"Devol. Dupl. Desc.", u"Cobrança",
    u"Devol. Cobrança", u"Protesto",        u"Renegociado",        u"Cancelado",
    u"Perda",           u"Parc. Baixado",   u"Liquidado"};
// Object names in the same order as the captions above; index 4, for example, pairs "Devol.
// Cobrança" with CBDevCobranca. Change both arrays together.
const char16_t* const kNomesStatus[kQtdeCaixasStatus] = {
    u"CBEmAberto", u"CBDuplDescontada", u"CBDevDuplDescontada", u"CBCobranca", u"CBDevCobranca",
    u"CBProtesto", u"CBRenegociado",    u"CBCancelado",         u"CBPerda",    u"CBParcialmenteBaixado",
    u"CBLiquidado"};

} // namespace

// Replaces the runner for the whole process, not for one form. Passing an empty function brings
// the default generator back.
void DefineExecutorRelFinanceiro(TExecutorRelFinanceiro e) {
    Executor() = std::move(e);
}

// An installed executor takes the place of the generator and receives the arguments unchanged; the
// early return keeps the report from running a second time.
void ExecutaRelFinanceiro(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros,
                          const QHash<QString, TTipoValorSql>& Tipos, bool SemCabecalhoRodapePadrao) {
    if (Executor()) {
        Executor()(Owner, PkLayout, Titulo, Parametros, Tipos, SemCabecalhoRodapePadrao);
        return;
    }
    ExecutaRelatorioCustomizado(Owner, PkLayout, Titulo, Parametros, Tipos, SemCabecalhoRodapePadrao, false);
}

// With an empty Sql the lookup gets no server, provider or parameters, and the caller must give it
// a dataset instead, as NovoLookupLayout does. The description edit is reached later through
// EditAssociado.
TCvDbLookupComboBox* NovoLookupFinanceiro(QWidget* Pai, const QString& Nome, const QString& Sql,
                                          const QString& Codigo, const QString& Descricao) {
    auto* c = new TCvDbLookupComboBox(Pai);
    c->setObjectName(Nome);
    c->setMinimumWidth(110);
    if (!Sql.isEmpty()) {
        // Without an environment the lookup is still built, with a null server and zero keys, so
        // the form can be created before a connection exists.
        c->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
        c->SetProviderName(NomeProviderGenerico);
        c->SetSQL(Sql);
        c->ListNomeTabelas = u"T"_s;
        // The colon is part of the search, so ":FK_EMPRESAS" does not match inside
        // ":FK_GRUPOEMPRESAS". A group of 0 is sent as it is: the "<> 0" test in kEscopoEmpresa
        // then switches the group half off and leaves the company's own records.
        if (Sql.contains(u":FK_GRUPOEMPRESAS"_s))
            DefineParametro(c, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
        if (Sql.contains(u":FK_EMPRESAS"_s))
            DefineParametro(c, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    }
    c->SetKeyField(u"PK"_s);
    c->SetKeyFieldDisplay(Codigo);
    c->KeyFieldAssociado = Descricao;
    // CODIGO and NOME give "T.CODIGO;T.NOME"; with no description only the code column is listed.
    // The alias T must match the main table of the SQL.
    c->ListField = u"T."_s + Codigo + (Descricao.isEmpty() ? QString() : u";T."_s + Descricao);
    c->ListFieldDisplay = u"Código;Descrição"_s;
    c->RelacionamentoObrigatorio = true;
    // The edit only displays the description: it is read-only and skipped by the Tab key.
    // MontaTela also listens to its textChanged to learn that the document type or the account
    // changed.
    auto* associado = new QLineEdit(Pai);
    associado->setObjectName(u"Ed"_s + Nome);
    associado->setReadOnly(true);
    associado->setFocusPolicy(Qt::NoFocus);
    c->SetEditAssociado(associado);
    return c;
}

// Accepts null and answers 0, so Filtro can ask for lookups that the member never created.
int ChaveEscolhida(const TCvDbLookupComboBox* c) {
    if (!c) return 0;
    TClientDataSet* ds = c->DataSetLookup();
    const QString texto = c->GetAsTextSemLiterais().trimmed();
    if (texto.isEmpty() || !ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* codigo = ds->FindField(c->KeyFieldDisplay());
    const TField* pk = ds->FindField(u"PK"_s);
    // The current row counts only while its code equals the text shown. If the dataset stands on
    // code 12 and the user has typed 15, the result is 0, not the key of 12. Both sides are
    // trimmed, so padding in the column does not break the match.
    if (!codigo || !pk || codigo->IsNull() || codigo->AsString().trimmed() != texto) return 0;
    return pk->AsInteger();
}

// A nonzero key already proves that the lookup and its dataset exist and that the row matches the
// text, so the dataset is used here without further tests. A column the query does not return
// gives an empty string.
QString ColunaEscolhida(const TCvDbLookupComboBox* c, const QString& Coluna) {
    if (ChaveEscolhida(c) == 0) return {};
    const TField* f = c->DataSetLookup()->FindField(Coluna);
    return f ? f->AsString().trimmed() : QString();
}

void CarregaLayoutsRelatorio(TCvDbLookupComboBox* Lookup, TClientDataSet& Layouts,
                             const std::vector<int>& Relatorios) {
    // Detached before the reload so the lookup does not work on a dataset being refilled. It is
    // attached again only when the read succeeds; with no server or a failed read it stays without
    // a list.
    Lookup->SetCDSExplicito(nullptr);
    if (!Ambiente || !Ambiente->RemoteServer) return;
    if (LeLayoutsPermitidos(Relatorios, Layouts)) Lookup->SetCDSExplicito(&Layouts);
}

// Layouts is captured by reference in the button handler and attached to the lookup, so it must
// outlive both or be detached first, as the form's destructor does.
TCvDbLookupComboBox* NovoLookupLayout(QWidget* Pai, TClientDataSet& Layouts, const std::vector<int>& Relatorios) {
    TCvDbLookupComboBox* c =
        NovoLookupFinanceiro(Pai, u"DbLCBLayOutCustomizado"_s, QString(), u"CODIGO"_s, u"DESCRICAO"_s);
    // Replaces the "T." names set by NovoLookupFinanceiro: these rows come from a local dataset,
    // not from a query with that alias.
    c->ListField = u"CODIGO;DESCRICAO"_s;
    c->Corvane()->Obrigatorio = true;
    CarregaLayoutsRelatorio(c, Layouts, Relatorios);
    c->SetBotaoAdicional(true);
    // Opens the editor on the layout now chosen and rereads the list afterwards, since layouts may
    // have been added or changed. The reload must come before AtribuiChave, so that a newly
    // created layout is already in the list when its key is assigned.
    c->OnClickBtnAdicional = [Pai, c, &Layouts, Relatorios](QObject*, int& iPkRetorno) {
        iPkRetorno = AbreLibCadConfigRelatorios(Pai, PkLayoutEscolhido(c, Layouts));
        CarregaLayoutsRelatorio(c, Layouts, Relatorios);
        if (iPkRetorno != 0) c->AtribuiChave(iPkRetorno);
    };
    // Starts with the first layout chosen; when the list could not be read or is empty, the lookup
    // stays blank.
    if (Layouts.Active() && !Layouts.IsEmpty()) {
        Layouts.First();
        c->AtribuiChave(Layouts.FieldByName(u"PK")->AsInteger());
    }
    return c;
}

// Side P reads "Pagar" and other values "Receber". The credit balances use C for customers
// instead, and the seller report ignores the side.
QString CaptionSelRel(TMembroSelRel m, const QString& Lado) {
    const QString lado = Lado == u"P"_s ? u"Pagar"_s : u"Receber"_s;
    switch (m) {
    case TMembroSelRel::Titulos:
        return u"Relatório de Titulos a "_s + lado;
    case TMembroSelRel::PorOcorrencia:
        return u"Relatório de Titulos a "_s + lado + u" Por Ocorrências"_s;
    case TMembroSelRel::Baixas:
        return u"Seleção Relatório Baixas de Titulos a "_s + lado;
    case TMembroSelRel::BaixasVendedor:
        return u"Seleção Relatório Baixas de Titulos por Vendedor"_s;
    case TMembroSelRel::LancamentosCreditos:
        return u"Seleção para impressão de Saldos de Créditos de "_s +
               (Lado == u"C"_s ? u"Clientes"_s : u"Fornecedores"_s);
    }
    return {};
}

// These names must equal the rights registered for the user. For the credit entries F selects the
// supplier right and other values the customer one; the seller's name is the same as its form's
// object name.
QString DireitoSelRel(TMembroSelRel m, const QString& Lado) {
    const bool pagar = Lado == u"P"_s;
    switch (m) {
    case TMembroSelRel::Titulos:
        return pagar ? u"SelRelTitulosPagar"_s : u"SelRelTitulosReceber"_s;
    case TMembroSelRel::PorOcorrencia:
        return pagar ? u"SelRelTitulosPagarPorOcorrencia"_s : u"SelRelTitulosReceberPorOcorrencia"_s;
    case TMembroSelRel::Baixas:
        return pagar ? u"SelRelBaixaTitulosPagar"_s : u"SelRelBaixaTitulosReceber"_s;
    case TMembroSelRel::BaixasVendedor:
        return u"SelRelBaixaPorVendedor"_s;
    case TMembroSelRel::LancamentosCreditos:
        return Lado == u"F"_s ? u"SelRelLancamentosCreditosFornecedor"_s
                              : u"SelRelLancamentosCreditosCliente"_s;
    }
    return {};
}

TSelRelFinanceiroBase::TSelRelFinanceiroBase(QWidget* Owner, TMembroSelRel Membro, const QString& Lado)
    : QDialog(Owner), membro_(Membro), lado_(LadoRelatorio(Lado)) {
    // Indexed by the numeric value of TMembroSelRel, so the order must follow the enum. The entry
    // for BaixasVendedor is also the right that AbreSelRelFinanceiro checks through objectName.
    static const char16_t* const kNomes[] = {u"SelRelTitulosPagarReceber", u"SelRelTitulosPorOcorrencia",
                                             u"SelRelBaixaTitulos", u"SelRelBaixaPorVendedor",
                                             u"SelRelLancamentosCreditos"};
    setObjectName(QString::fromUtf16(kNomes[int(Membro)]));
    setWindowTitle(CaptionSelRel(Membro, lado_));
    MontaTela();
}

TSelRelFinanceiroBase::~TSelRelFinanceiroBase() {
    // cdsLayouts_ is destroyed right after this body, while the lookup, a child widget, lives
    // until the QDialog base is destroyed. Detaching here keeps the lookup from holding a pointer
    // to a freed dataset in between.
    if (DbLCBLayOutCustomizado) DbLCBLayOutCustomizado->SetCDSExplicito(nullptr);
}

// The report definition whose layouts the form offers, used both when the layout lookup is created
// and when CarregaLayouts rereads it. A new member needs its own number here; the final 0 is
// reached only by a value outside the enum.
int TSelRelFinanceiroBase::Relatorio() const {
    switch (membro_) {
    case TMembroSelRel::Titulos:
        return 46;
    case TMembroSelRel::PorOcorrencia:
        return 56;
    case TMembroSelRel::Baixas:
        return 49;
    case TMembroSelRel::BaixasVendedor:
        return 202;
    case TMembroSelRel::LancamentosCreditos:
        return 223;
    }
    return 0;
}

// Fills one grid from top to bottom, with linha as the next free row: each helper or addWidget
// call must advance it, or two controls share a cell. The initial state is set at the end, once
// all the controls it touches exist.
void TSelRelFinanceiroBase::MontaTela() {
    using M = TMembroSelRel;
    const bool titulos = membro_ == M::Titulos || membro_ == M::PorOcorrencia;
    const bool baixas = membro_ == M::Baixas;
    const bool pagar = lado_ == u"P"_s;
    auto* corpo = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    corpo->addLayout(grade);
    int linha = 0;
    // Label in column 0, control in column 1, and the optional description across columns 2 and 3.
    const auto poe = [&](QLabel* rotulo, QWidget* w, QLineEdit* extra = nullptr) {
        grade->addWidget(rotulo, linha, 0);
        grade->addWidget(w, linha, 1);
        if (extra) grade->addWidget(extra, linha, 2, 1, 2);
        ++linha;
    };
    const auto rotulo = [this](const QString& t, const QString& nome = QString()) {
        auto* l = new QLabel(t, this);
        if (!nome.isEmpty()) l->setObjectName(nome);
        return l;
    };
    // Creates lookup, label and description as one row. rotuloSaida hands the label back when
    // later code needs it, as when the collection bank row is hidden.
    const auto lookup = [&](const QString& legenda, const QString& nome, const QString& sql,
                            const QString& codigo, const QString& descricao, QLabel** rotuloSaida = nullptr) {
        auto* c = NovoLookupFinanceiro(this, nome, sql, codigo, descricao);
        QLabel* r = rotulo(legenda, u"Lb"_s + nome);
        if (rotuloSaida) *rotuloSaida = r;
        poe(r, c, c->EditAssociado());
        return c;
    };
    // The date pointers are taken by reference, so the call assigns the form's own fields. The
    // base "Emissao" names the edits EdEmissaoInicial and EdEmissaoFinal.
    const auto faixa = [&](const QString& legenda, const QString& base, TCvEditDate*& inicial,
                           TCvEditDate*& final) {
        inicial = NovaData(this, u"Ed"_s + base + u"Inicial"_s);
        final = NovaData(this, u"Ed"_s + base + u"Final"_s);
        grade->addWidget(rotulo(legenda), linha, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u"Inicial"_s, this));
        h->addWidget(inicial);
        h->addWidget(new QLabel(u"Final"_s, this));
        h->addWidget(final);
        h->addStretch();
        grade->addLayout(h, linha, 1, 1, 3);
        ++linha;
    };

    // entity
    QString sqlEntidade;
    const QString legendaEntidade = membro_ == M::LancamentosCreditos
                                        ? (lado_ == u"C"_s ? u"Clientes"_s : u"Fornecedores"_s)
                                        : (pagar ? u"Fornecedor"_s : u"Cliente"_s);
    // The seller report always lists customers, the credit entries choose by C or F, and the
    // others by P or R. The two settlement reports also fetch NOMEREDUZIDO.
    if (membro_ == M::BaixasVendedor)
        sqlEntidade = SqlEntidades(kClientes, true);
    else if (membro_ == M::LancamentosCreditos)
        sqlEntidade = SqlEntidades(lado_ == u"C"_s ? kClientes : kFornecedores, false);
    else
        sqlEntidade = SqlEntidades(pagar ? kFornecedores : kClientes, baixas);
    DbLCBEntidade =
        lookup(legendaEntidade, u"DbLCBEntidade"_s, sqlEntidade, u"CODIGO"_s, u"NOME"_s, &LbEntidade);
    // an empty entity lists every one of the side (the credit entries report as the others)
    const bool fornecedores = membro_ == M::LancamentosCreditos ? lado_ != u"C"_s : pagar;
    if (auto* e = qobject_cast<QLineEdit*>(DbLCBEntidade->Edit()))
        e->setPlaceholderText(fornecedores ? u"Todos os Fornecedores"_s : u"Todos os Clientes"_s);

    if (membro_ == M::BaixasVendedor) {
        DbLCBVendedor = lookup(u"Vendedor"_s, u"DbLCBVendedor"_s, kSqlVendedores, u"CODIGO"_s, u"NOME"_s);
        faixa(u"Vencimento"_s, u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal);
        faixa(u"Pagamento"_s, u"Pagamento"_s, EdPagamentoInicial, EdPagamentoFinal);
    }
    if (membro_ == M::LancamentosCreditos) faixa(u"Periodo"_s, u"Data"_s, EdDataInicial, EdDataFinal);

    if (titulos || baixas) {
        DBLCBTipoPagamento =
            lookup(u"Tipo Pagamento"_s, u"DBLCBTipoPagamento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOPAGAMENTORECEBIMENTO T Where "
                   "ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s);
        // Left joins keep an account in the list even when it has no agency or bank. The empty
        // description leaves only the account number as the lookup's own field; agency and bank go
        // to the two edits below.
        DBLCBContaCorrente = lookup(
            u"Conta Corrente"_s, u"DBLCBContaCorrente"_s,
            u"Select T.PK, T.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO "
            "From CONTACORRENTE T Left Join AGENCIAS A On A.PK = T.FK_AGENCIAS "
            "Left Join BANCOS B On B.PK = A.FK_BANCOS Where T.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s,
            u"CONTACORRENTE"_s, QString());
        // Widens the single column set by the factory to the joined ones. The headings in
        // ListFieldDisplay pair with these fields by position, five to five.
        DBLCBContaCorrente->ListField =
            u"T.CONTACORRENTE;A.CODIGOAGENCIA;A.NOMEAGENCIA;B.CODIGOBANCO;B.DESCRICAO"_s;
        DBLCBContaCorrente->ListFieldDisplay = u"Conta;Código Agência;Nome Agência;Banco;Nome Banco"_s;
        EdAgencia = new QLineEdit(this);
        EdAgencia->setObjectName(u"EdAgencia"_s);
        EdAgencia->setReadOnly(true);
        EdBanco = new QLineEdit(this);
        EdBanco->setObjectName(u"EdBanco"_s);
        EdBanco->setReadOnly(true);
        poe(rotulo(u"Agência"_s), EdAgencia);
        poe(rotulo(u"Banco"_s), EdBanco);
        connect(DBLCBContaCorrente->EditAssociado(), &QLineEdit::textChanged, this,
                [this] { AoMudarConta(); });
        DBLCBTipoCobranca =
            lookup(u"Tipo Cobrança"_s, u"DBLCBTipoCobranca"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPOCOBRANCA T Where ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s);
        DBLCBBancoCobranca =
            lookup(u"Banco de Cobrança"_s, u"DBLCBBancoCobranca"_s,
                   u"Select T.PK, T.CODIGOBANCO, T.DESCRICAO From BANCOS T Where ClausulaLookup"_s,
                   u"CODIGOBANCO"_s, u"DESCRICAO"_s, &LbBancoCobranca);
        DbLCBCondicaoPagamento =
            lookup(u"Condição de Pagamento"_s, u"DbLCBCondicaoPagamento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From CONDICAOPAGAMENTO T Where "_s + kEscopoEmpresa +
                       u" and ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s);
        // Only the two título reports have a history lookup, narrowed to the histories enabled for
        // the form's side. In the settlement report the pointer stays null and the filter carries
        // 0.
        if (titulos)
            DbLCBHistorico = lookup(
                u"Histórico"_s, u"DbLCBHistorico"_s,
                u"Select T.PK, T.CODIGOHISTORICO, T.DESCRICAO From HISTORICO T Where "_s + kEscopoEmpresa +
                    (pagar ? u" and T.UTILIZACONTASPAGAR = 'S'"_s : u" and T.UTILIZACONTASRECEBER = 'S'"_s) +
                    u" and ClausulaLookup"_s,
                u"CODIGOHISTORICO"_s, u"DESCRICAO"_s);
        DbLCBTipoDocumento =
            lookup(u"Tipo Documento"_s, u"DbLCBTipoDocumento"_s,
                   u"Select T.PK, T.CODIGO, T.DESCRICAO From TIPODOCUMENTO T Where ClausulaLookup"_s,
                   u"CODIGO"_s, u"DESCRICAO"_s);
        connect(DbLCBTipoDocumento->EditAssociado(), &QLineEdit::textChanged, this,
                [this] { AoMudarTipoDocumento(); });
        if (membro_ == M::PorOcorrencia) {
            DBLCBStatusParcela = lookup(
                u"Status"_s, u"DBLCBStatusParcela"_s,
                u"Select T.PK, T.CODIGO, T.DESCRICAO From STATUSPARCPAGARRECEBER T Where ClausulaLookup"_s,
                u"CODIGO"_s, u"DESCRICAO"_s);
            DBLCBStatusParcela->Corvane()->Obrigatorio = true;
        }
        // Títulos are selected by issue, due, entry and occurrence dates, settlements by due and
        // payment dates. Ranges not created here reach the filter as DataVazia.
        if (titulos) {
            faixa(u"Emissão"_s, u"Emissao"_s, EdEmissaoInicial, EdEmissaoFinal);
            faixa(u"Vencimento"_s, u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal);
            faixa(u"Lançamento"_s, u"Lancamento"_s, EdLancamentoInicial, EdLancamentoFinal);
            faixa(u"Ocorrência"_s, u"Ocorrencia"_s, EdOcorrenciaInicial, EdOcorrenciaFinal);
        } else {
            faixa(u"Vencimento"_s, u"Vencimento"_s, EdVencimentoInicial, EdVencimentoFinal);
            faixa(u"Pagamento"_s, u"Pagamento"_s, EdPagamentoInicial, EdPagamentoFinal);
        }
        // Asks for records without a document type, so it excludes choosing one;
        // AoMudarTipoDocumento keeps the two apart.
        CBApenasNaoDefinidos = new QCheckBox(u"Apenas Não Definidos"_s, this);
        CBApenasNaoDefinidos->setObjectName(u"CBApenasNaoDefinidos"_s);
        grade->addWidget(CBApenasNaoDefinidos, linha++, 1);
    }
    if (membro_ == M::Titulos) {
        EdDataBase = NovaData(this, u"EdDataBase"_s);
        poe(rotulo(u"Data Base"_s), EdDataBase);
        CBVencidos = new QCheckBox(u"Inclui Vencidos"_s, this);
        CBVencidos->setObjectName(u"CBVencidos"_s);
        CBVencidos->setChecked(true);
        CBAVencer = new QCheckBox(u"Inclui A Vencer"_s, this);
        CBAVencer->setObjectName(u"CBAVencer"_s);
        CBAVencer->setChecked(true);
        auto* h = new QHBoxLayout;
        h->addWidget(CBVencidos);
        h->addWidget(CBAVencer);
        h->addStretch();
        grade->addLayout(h, linha++, 1, 1, 3);
        auto* caixas = new QGroupBox(u"Status"_s, this);
        caixas->setObjectName(u"GBStatus"_s);
        auto* g = new QGridLayout(caixas);
        // Four boxes to a row: index 10, "Liquidado", falls on row 2, column 2, so the radios can
        // take row 3. CBStatus must be filled in this order, because the filter, the presets and
        // the hiding below address boxes by position.
        for (int i = 0; i < kQtdeCaixasStatus; ++i) {
            auto* cb = new QCheckBox(QString::fromUtf16(kCaixasStatus[i]), caixas);
            cb->setObjectName(QString::fromUtf16(kNomesStatus[i]));
            CBStatus.push_back(cb);
            g->addWidget(cb, i / 4, i % 4);
        }
        // The three radios share the group box as parent, which makes them exclusive among
        // themselves without a QButtonGroup.
        RBEmAberto = new QRadioButton(u"Em Aberto"_s, caixas);
        RBEmAberto->setObjectName(u"RBEmAberto"_s);
        RBLiquidado = new QRadioButton(u"Liquidado"_s, caixas);
        RBLiquidado->setObjectName(u"RBLiquidado"_s);
        RBTodas = new QRadioButton(u"Todas"_s, caixas);
        RBTodas->setObjectName(u"RBTodas"_s);
        RBEmAberto->setChecked(true);
        g->addWidget(RBEmAberto, 3, 0);
        g->addWidget(RBLiquidado, 3, 1);
        g->addWidget(RBTodas, 3, 2);
        // A radio only sets the boxes at the moment of the click; the user may change single boxes
        // afterwards, and the filter reads the boxes, not the radio.
        connect(RBEmAberto, &QRadioButton::clicked, this, [this] { AplicaPreset(TPresetStatus::EmAberto); });
        connect(RBLiquidado, &QRadioButton::clicked, this,
                [this] { AplicaPreset(TPresetStatus::Liquidado); });
        connect(RBTodas, &QRadioButton::clicked, this, [this] { AplicaPreset(TPresetStatus::Todas); });
        grade->addWidget(caixas, linha++, 0, 1, 4);
    }
    // Created visible here; showEvent decides whether it is shown, according to the company's
    // group.
    if (membro_ != M::LancamentosCreditos) {
        CBConsolidado = new QCheckBox(u"Consolidado"_s, this);
        CBConsolidado->setObjectName(u"CBConsolidado"_s);
        grade->addWidget(CBConsolidado, linha++, 1);
    }

    // receivables have no collection bank
    if (DBLCBBancoCobranca && !pagar) {
        // The label, the lookup and its description are separate widgets in the grid, so each has
        // to be hidden.
        LbBancoCobranca->hide();
        DBLCBBancoCobranca->hide();
        DBLCBBancoCobranca->EditAssociado()->hide();
    }
    // These boxes are hidden rather than left out, so that positions in CBStatus still equal
    // TCaixaStatus.
    if (membro_ == M::Titulos && pagar)
        for (TCaixaStatus c :
             {TCaixaStatus::DuplDescontada, TCaixaStatus::DevDuplDescontada, TCaixaStatus::Perda})
            CBStatus[size_t(c)]->hide();

    // the layouts of this report that the user may use
    cdsLayouts_ = std::make_unique<TClientDataSet>();
    DbLCBLayOutCustomizado = NovoLookupLayout(this, *cdsLayouts_, {Relatorio()});
    poe(rotulo(u"Configuração"_s), DbLCBLayOutCustomizado, DbLCBLayOutCustomizado->EditAssociado());

    auto* botoes = new QHBoxLayout;
    BtnImprime = new QPushButton(u"&Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch();
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    corpo->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    if (EdDataBase) EdDataBase->SetAsDate(Date());
    // setChecked on a radio does not emit clicked, so the preset of the initially checked radio
    // has to be applied by hand.
    if (RBEmAberto) AplicaPreset(TPresetStatus::EmAberto);
    // Writes the texts for "no account chosen" into the agency and bank edits; it returns at once
    // for members without them.
    AoMudarConta();
}

// Completes on the first show what depends on the environment and the configuration; mostrado_
// keeps a later show from undoing the user's choices. The credit entries have none of the controls
// handled here.
void TSelRelFinanceiroBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_ || membro_ == TMembroSelRel::LancamentosCreditos) return;
    mostrado_ = true;
    // Consolidating makes sense only for a company in a group. Filtro tests visibility too, so a
    // hidden box counts as unchecked.
    if (CBConsolidado) CBConsolidado->setVisible(Ambiente && Ambiente->PkGrupoEmpresas != 0);
    if (membro_ == TMembroSelRel::BaixasVendedor) return;
    bool usaTipoDocumento = false;
    try {
        // Only the value "S" turns the document type on; without the data module or the field it
        // counts as not in use.
        const TField* usa = DMLumetra ? CampoConfigFinan(u"UsaTipoDocumento"_s) : nullptr;
        usaTipoDocumento = usa && usa->AsString() == u"S"_s;
    } catch (const std::exception&) {
        usaTipoDocumento = false; // no configuration row: the document type is not in use
    }
    // The box is cleared as well as disabled, because Filtro reads its check state whether it is
    // enabled or not.
    if (DbLCBTipoDocumento && !usaTipoDocumento) {
        HabilitaEdicaoControle(DbLCBTipoDocumento, false);
        CBApenasNaoDefinidos->setChecked(false);
        CBApenasNaoDefinidos->setEnabled(false);
    }
    // Brings the boxes in line with the radio once more: code that checked RBLiquidado before the
    // form was shown fired no click, so the boxes would still hold the open preset.
    if (RBEmAberto)
        AplicaPreset(RBLiquidado->isChecked() ? TPresetStatus::Liquidado
                     : RBTodas->isChecked()   ? TPresetStatus::Todas
                                              : TPresetStatus::EmAberto);
}

// Box i takes entry i of the preset, hidden boxes included. Members without status boxes have an
// empty CBStatus, and nothing happens.
void TSelRelFinanceiroBase::AplicaPreset(TPresetStatus Preset) {
    const TCaixasStatus c = CaixasDoPreset(Preset);
    for (size_t i = 0; i < CBStatus.size(); ++i)
        CBStatus[i]->setChecked(c[i]);
}

void TSelRelFinanceiroBase::AoMudarTipoDocumento() {
    // The signal is connected before this box is created, so the handler has to tolerate null.
    if (!CBApenasNaoDefinidos) return;
    const bool escolhido = ChaveEscolhida(DbLCBTipoDocumento) != 0;
    // Choosing a type clears and locks the box; removing the type unlocks it but does not restore
    // an earlier check.
    if (escolhido) CBApenasNaoDefinidos->setChecked(false);
    CBApenasNaoDefinidos->setEnabled(!escolhido);
}

void TSelRelFinanceiroBase::AoMudarConta() {
    if (!EdAgencia) return;
    // With no valid account the edits show fixed texts that depend on the member, and the return
    // avoids composing a bare " - " from empty columns.
    if (ChaveEscolhida(DBLCBContaCorrente) == 0) {
        const bool baixas = membro_ == TMembroSelRel::Baixas;
        EdAgencia->setText(baixas ? QString() : u"Todas as Agências"_s);
        EdBanco->setText(baixas ? u"Todos as Contas"_s : u"Todos os Bancos"_s);
        return;
    }
    // Agency code 0123 with the name Centro shows as "0123 - Centro". DESCRICAO below is the
    // bank's, the only column of that name in the account query.
    EdAgencia->setText(ColunaEscolhida(DBLCBContaCorrente, u"CODIGOAGENCIA"_s) + u" - "_s +
                       ColunaEscolhida(DBLCBContaCorrente, u"NOMEAGENCIA"_s));
    EdBanco->setText(ColunaEscolhida(DBLCBContaCorrente, u"CODIGOBANCO"_s) + u" - "_s +
                     ColunaEscolhida(DBLCBContaCorrente, u"DESCRICAO"_s));
}

// Rereads the permitted layouts only; unlike NovoLookupLayout it does not choose the first one.
void TSelRelFinanceiroBase::CarregaLayouts() {
    CarregaLayoutsRelatorio(DbLCBLayOutCustomizado, *cdsLayouts_, {Relatorio()});
}

int TSelRelFinanceiroBase::PkLayout() const {
    return PkLayoutEscolhido(DbLCBLayOutCustomizado, *cdsLayouts_);
}

// Reads the controls afresh at each call and keeps nothing. Controls the member lacks give neutral
// values: DataVazia for dates, false for boxes, 0 for keys and empty text.
TFiltroRelatorio TSelRelFinanceiroBase::Filtro() const {
    TFiltroRelatorio f;
    const auto data = [](const TCvEditDate* e) { return e ? e->AsDate() : DataVazia; };
    f.Lado = lado_;
    f.Empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    f.GrupoEmpresas = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    // isVisible is also false while the dialog itself is not on screen, so a filter read before
    // the form is shown is never consolidated.
    f.Consolidado = CBConsolidado && CBConsolidado->isVisible() && CBConsolidado->isChecked();
    f.EmissaoInicial = data(EdEmissaoInicial);
    f.EmissaoFinal = data(EdEmissaoFinal);
    f.VctoInicial = data(EdVencimentoInicial);
    f.VctoFinal = data(EdVencimentoFinal);
    f.LctoInicial = data(EdLancamentoInicial);
    f.LctoFinal = data(EdLancamentoFinal);
    f.OcorrenciaInicial = data(EdOcorrenciaInicial);
    f.OcorrenciaFinal = data(EdOcorrenciaFinal);
    f.PagtoInicial = data(EdPagamentoInicial);
    f.PagtoFinal = data(EdPagamentoFinal);
    f.DataInicial = data(EdDataInicial);
    f.DataFinal = data(EdDataFinal);
    f.DataBase = data(EdDataBase);
    f.Vencidos = CBVencidos && CBVencidos->isChecked();
    f.AVencer = CBAVencer && CBAVencer->isChecked();
    // Runs over the boxes that exist; members without status boxes leave Status as
    // TFiltroRelatorio initialises it.
    for (size_t i = 0; i < CBStatus.size(); ++i)
        f.Status[i] = CBStatus[i]->isChecked();
    f.ApenasTpDocNaoDefinido = CBApenasNaoDefinidos && CBApenasNaoDefinidos->isChecked();
    f.Entidade = ChaveEscolhida(DbLCBEntidade);
    f.TipoPagamento = ChaveEscolhida(DBLCBTipoPagamento);
    f.ContaCorrente = ChaveEscolhida(DBLCBContaCorrente);
    f.TipoCobranca = ChaveEscolhida(DBLCBTipoCobranca);
    f.CondicaoPagamento = ChaveEscolhida(DbLCBCondicaoPagamento);
    f.Historico = ChaveEscolhida(DbLCBHistorico);
    f.TipoDocumento = ChaveEscolhida(DbLCBTipoDocumento);
    f.Banco = ChaveEscolhida(DBLCBBancoCobranca);
    f.StatusParcela = ChaveEscolhida(DBLCBStatusParcela);
    f.Vendedor = ChaveEscolhida(DbLCBVendedor);
    // Texts come from the same rows as the keys above, so both are empty or both describe one
    // choice.
    f.TextoConta = ColunaEscolhida(DBLCBContaCorrente, u"CONTACORRENTE"_s);
    f.DescricaoTipoCobranca = ColunaEscolhida(DBLCBTipoCobranca, u"DESCRICAO"_s);
    f.DescricaoBanco = ColunaEscolhida(DBLCBBancoCobranca, u"DESCRICAO"_s);
    f.DescricaoStatus = ColunaEscolhida(DBLCBStatusParcela, u"DESCRICAO"_s);
    return f;
}

// Each member has its own builder because each report expects its own lines; all start from the
// same filter.
QStringList TSelRelFinanceiroBase::Parametros() const {
    const TFiltroRelatorio f = Filtro();
    switch (membro_) {
    case TMembroSelRel::Titulos:
        return ParametrosRelTitulos(f);
    case TMembroSelRel::PorOcorrencia:
        return ParametrosRelTitulosPorOcorrencia(f);
    case TMembroSelRel::Baixas:
        return ParametrosRelBaixaTitulos(f);
    case TMembroSelRel::BaixasVendedor:
        return ParametrosRelBaixaPorVendedor(f);
    case TMembroSelRel::LancamentosCreditos:
        return ParametrosRelLancamentosCreditos(f);
    }
    return {};
}

// Builds its own filter instead of sharing the one in Parametros; both agree as long as the
// controls do not change between the calls. Only the título report also receives today's date.
QString TSelRelFinanceiroBase::TituloRelatorio() const {
    const TFiltroRelatorio f = Filtro();
    switch (membro_) {
    case TMembroSelRel::Titulos:
        return TituloRelTitulos(f, Date());
    case TMembroSelRel::PorOcorrencia:
        return TituloRelTitulosPorOcorrencia(f);
    case TMembroSelRel::Baixas:
        return TituloRelBaixaTitulos(f);
    case TMembroSelRel::BaixasVendedor:
        return TituloRelBaixaPorVendedor(f);
    case TMembroSelRel::LancamentosCreditos:
        return TituloRelLancamentosCreditos(f);
    }
    return {};
}

bool TSelRelFinanceiroBase::Imprime() {
    // The two settlement reports go straight to execution; for the other three a failed validation
    // stops here with false.
    const bool valida = membro_ == TMembroSelRel::Titulos || membro_ == TMembroSelRel::PorOcorrencia ||
                        membro_ == TMembroSelRel::LancamentosCreditos;
    if (valida && !ValidaControles(this)) return false;
    // Layout key, title and lines are computed inside the lambda, so an exception while building
    // them is handled like one raised by the report itself.
    return ExecutaMostrandoErro([&] {
        ExecutaRelFinanceiro(this, PkLayout(), TituloRelatorio(), Parametros());
    });
}

void AbreSelRelFinanceiro(QWidget* Owner, TMembroSelRel Membro, const QString& Lado) {
    // Reduces the side to a known letter before it is used: the seller report is always R, the
    // credit entries are F or else C, the rest P or else R. An empty side thus opens the customer
    // or receivable variant.
    const QString lado = Membro == TMembroSelRel::BaixasVendedor        ? u"R"_s
                         : Membro == TMembroSelRel::LancamentosCreditos ? (Lado == u"F"_s ? u"F"_s : u"C"_s)
                                                                        : (Lado == u"P"_s ? u"P"_s : u"R"_s);
    if (Membro == TMembroSelRel::BaixasVendedor) {
        // this member creates its form before it asks for the right
        auto form = std::make_unique<TSelRelFinanceiroBase>(Owner, Membro, lado);
        // The right's name is read from the form, so the form must exist first; on refusal the
        // unique_ptr destroys it before it was ever shown.
        if (!VerificaDireito(form->objectName(), tdAcesso)) return;
        TCvSeguranca(form.get()).AplicaDireitos();
        ShowFormModal(form.get());
        return;
    }
    // For the other members the right is checked first, so a refusal costs no form and no reading
    // of layouts.
    if (!VerificaDireito(DireitoSelRel(Membro, lado), tdAcesso)) return;
    // The unique_ptr frees the form when the modal call returns, although Owner is its Qt parent;
    // deleting a child removes it from the parent, so it is not deleted twice.
    auto form = std::make_unique<TSelRelFinanceiroBase>(Owner, Membro, lado);
    // Component rights act on existing controls, hence after construction and before showing; the
    // credit entries skip this step.
    if (Membro != TMembroSelRel::LancamentosCreditos) TCvSeguranca(form.get()).AplicaDireitos();
    ShowFormModal(form.get());
}
