/*
 * Edits the standard histories: code, description, default classification, area and cost centre,
 * where they may be used, and the accounting account. Most fields bind straight to the master
 * record. The account does not: it is kept per company in nested rows, so MostraContaContabil
 * copies the selected company's row into an unbound lookup, and GravaContaContabil copies the text
 * back just before the toolbar saves. AposAbrir has to run after the master is open, because it
 * attaches the nested rows and hooks field and scroll events. An area excludes an area
 * apportionment, and a cost centre excludes its apportionment; AplicaExclusivos keeps both rules.
 */
#include "masterdata/FCadHistorico.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesControls.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// The owner's rows of a table, for the lookups.
QString Sql(const QString& Colunas, const QString& Tabela, const QString& Alias, const QString& Filtro = {}) {
    // The parentheses keep the "or" of the two owners apart from the conditions that follow.
    // Filtro has to bring its own leading " and ": for AREAS with alias A and " and A.ATIVO =
    // 'S'", the text ends in "(A.FK_EMPRESAS = :FK_EMPRESAS or A.FK_GRUPOEMPRESAS =
    // :FK_GRUPOEMPRESAS) and A.ATIVO = 'S' and ClausulaLookup". One arg call with four texts
    // replaces the markers in a single pass, so a % inside an argument is not expanded again.
    return u"Select %1 From %2 %3 Where (%3.FK_EMPRESAS = :FK_EMPRESAS or %3.FK_GRUPOEMPRESAS = "
           ":FK_GRUPOEMPRESAS)%4 and ClausulaLookup"_s.arg(Colunas, Tabela, Alias, Filtro);
}
// Marks the account rows this form works with. LocalizaContaEmpresa skips rows of another type,
// and GravaContaContabil gives this one to new rows.
constexpr int kTipoContaHistorico = 1;
} // namespace

TCadHistorico::TCadHistorico(QWidget* owner)
    : TCadastroBase(owner, u"CadHistorico"_s, u"Histórico "_s, u"DmCadHistorico"_s, u"dspCadHistorico"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"99999"_s, u"CODIGOHISTORICO"_s, u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},         u"DESCRICAO"_s,       u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(120);

    // clang-format off
    DbLCBClassFinanceira = NovoLookupRateio(PanelDados, DataSource(), u"FK_CLASSFINANCEIRA"_s,
        {.Nome = u"DbLCBClassFinanceira"_s, .Sql = Sql(u"C.PK, C.CODIGOCLASSIFICACAO, C.DESCRICAO"_s, u"CLASSFINANCEIRA"_s, u"C"_s), .Alias = u"C"_s, .CampoExibido = u"CODIGOCLASSIFICACAO"_s, .ListField = u"C.CODIGOCLASSIFICACAO;C.DESCRICAO"_s, .Abertura = u"AbreCadClassFinanceira"_s, .Consulta = {}, .MinimoParaSelect = 0, .Picture = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed()});
    // Inactive areas are filtered out of the offer, as are inactive cost centres further down; the
    // classification and the two apportionments have no such filter.
    DbLCBAreas = NovoLookupRateio(PanelDados, DataSource(), u"FK_AREASEMPRESA"_s,
        {.Nome = u"DbLCBAreas"_s, .Sql = Sql(u"A.PK, A.CODIGO, A.DESCRICAO"_s, u"AREAS"_s, u"A"_s, u" and A.ATIVO = 'S'"_s), .Alias = u"A"_s, .CampoExibido = u"CODIGO"_s, .ListField = u"A.CODIGO;A.DESCRICAO"_s, .Abertura = u"AbreCadAreas"_s, .Consulta = u"AbreSelAreaEmpresa"_s, .MinimoParaSelect = 0, .Picture = {}});
    DbLCBRateioAreas = NovoLookupRateio(PanelDados, DataSource(), u"FK_RATEIOAREASEMPRESA"_s,
        {.Nome = u"DbLCBRateioAreas"_s, .Sql = Sql(u"R.PK, R.CODIGO, R.DESCRICAO"_s, u"RATEIOAREASEMPRESA"_s, u"R"_s), .Alias = u"R"_s, .CampoExibido = u"CODIGO"_s, .ListField = u"R.CODIGO;R.DESCRICAO"_s, .Abertura = u"AbreCadRateioAreasEmpresa"_s, .Consulta = {}, .MinimoParaSelect = 0, .Picture = {}});
    DbLCBCentroCusto = NovoLookupRateio(PanelDados, DataSource(), u"FK_CENTROCUSTO"_s,
        {.Nome = u"DbLCBCentroCusto"_s, .Sql = Sql(u"C.PK, C.CODIGOCENTROCUSTO, C.DESCRICAO"_s, u"CENTROCUSTO"_s, u"C"_s, u" and C.ATIVO = 'S'"_s), .Alias = u"C"_s, .CampoExibido = u"CODIGOCENTROCUSTO"_s, .ListField = u"C.CODIGOCENTROCUSTO;C.DESCRICAO"_s, .Abertura = u"AbreCadCentroCusto"_s, .Consulta = {}, .MinimoParaSelect = 0, .Picture = {}});
    DbLCBRateioCentroCusto = NovoLookupRateio(PanelDados, DataSource(), u"FK_RATEIOCENTROCUSTO"_s,
        {.Nome = u"DbLCBRateioCentroCusto"_s, .Sql = Sql(u"R.PK, R.CODIGO, R.DESCRICAO"_s, u"RATEIOCENTROCUSTO"_s, u"R"_s), .Alias = u"R"_s, .CampoExibido = u"CODIGO"_s, .ListField = u"R.CODIGO;R.DESCRICAO"_s, .Abertura = u"AbreCadRateioCentroCusto"_s, .Consulta = {}, .MinimoParaSelect = 0, .Picture = {}});
    // clang-format on
    // each default with its description beside the code
    const struct {
        QString Legenda;
        TCvDbLookupComboBox* Lookup;
        QString Descricao;
    } padroes[] = {
        {u"Classificação Financeira"_s, DbLCBClassFinanceira, u"ECDescricaoClassFinanceira"_s},
        {u"Área"_s, DbLCBAreas, u"ECDescricaoAreas"_s},
        {u"Rateio Áreas"_s, DbLCBRateioAreas, u"ECDescricaoRateioAreas"_s},
        {u"Centro de Custo"_s, DbLCBCentroCusto, u"ECDescricaoCentroCusto"_s},
        {u"Rateio Centro Custo"_s, DbLCBRateioCentroCusto, u"ECDescricaoRateioCentroCusto"_s},
    };
    // AdicionaCampo returns the label of the new row, which is then tied to its lookup. The order
    // of the table is the order of the rows on the form.
    for (const auto& p : padroes)
        p.Lookup->Corvane()->SetLabelAssociado(AdicionaCampo(p.Legenda, ComDescricao(p.Lookup, p.Descricao)));
    // The check stands before lValido in the expression, so it runs and shows its message even if
    // the value was already refused, and an earlier refusal is not turned back into acceptance.
    DbLCBClassFinanceira->SetOnValida(
        [this](QObject*, bool& lValido) { lValido = ClasseValida() && lValido; });

    GBUtilizarEm = new QGroupBox(u"Utilizar Em"_s, PanelDados);
    GBUtilizarEm->setObjectName(u"GBUtilizarEm"_s);
    auto* grade = new QFormLayout(GBUtilizarEm);
    // A second field builder on the same master source; it differs from c in placing its fields
    // inside this group box.
    TCamposCadastro u(GBUtilizarEm, grade, DataSource());
    // clang-format off
    DbCBContasPagar     = u.Campo<TCvDbCheckBox>( u"DbCBContasPagar"_s,     {}, u"UTILIZACONTASPAGAR"_s,     u"Contas a Pagar"_s);
    DbCBContasReceber   = u.Campo<TCvDbCheckBox>( u"DbCBContasReceber"_s,   {}, u"UTILIZACONTASRECEBER"_s,   u"Contas a Receber"_s);
    DbCBMovtoBancario   = u.Campo<TCvDbCheckBox>( u"DbCBMovtoBancario"_s,   {}, u"UTILIZAMOVTOBANCARIO"_s,   u"Movimentação Bancária"_s);
    DbCBLancamentoCaixa = u.Campo<TCvDbCheckBox>( u"DbCBLancamentoCaixa"_s, {}, u"UTILIZALANCAMENTOCAIXA"_s, u"Lançamento de Caixa"_s);
    // clang-format on
    campos_->addRow(GBUtilizarEm);
    // Made through c, not u, so the box lands in the main layout below the group.
    DbCBIntegraProvisao =
        c.Campo<TCvDbCheckBox>(u"DbCBIntegraProvisao"_s, {}, u"INTEGRAPROVISAO"_s, u"Integra Provisões"_s);

    // the account of the selected company: one of the history's rows of accounts
    cdsContaContabil_ = std::make_unique<TCvClientDataSet>(u"cdsContaContabil"_s, this);
    fonteConta_ = new TDataSource(this);
    fonteConta_->SetDataSet(cdsContaContabil_.get());
    GBIntegracaoContabil = new QGroupBox(u"Integração Contábil"_s, PanelDados);
    GBIntegracaoContabil->setObjectName(u"GBIntegracaoContabil"_s);
    auto* gi = new QFormLayout(GBIntegracaoContabil);
    // Has no data source or field: its text is loaded by MostraContaContabil and stored by
    // GravaContaContabil.
    DbLCBContaContabil = new TCvDbLookupComboBox(GBIntegracaoContabil);
    DbLCBContaContabil->setObjectName(u"DbLCBContaContabil"_s);
    DbLCBContaContabil->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    // Accounts are sought by company alone, without the group of companies that the other lookups
    // also accept.
    DbLCBContaContabil->SetSQL(
        u"Select P.CODIGOCONTA, P.CODIGOREDUZIDO, P.DESCRICAO, P.SINTETICO From "
        "PLANOCONTASCONTABIL P Where P.FK_EMPRESAS = :FK_EMPRESAS and ClausulaLookup"_s);
    DbLCBContaContabil->ListNomeTabelas = u"P"_s;
    // The key is the account code itself, not a PK, which is why the nested row stores the code in
    // CONTA.
    DbLCBContaContabil->SetKeyField(u"CODIGOCONTA"_s);
    DbLCBContaContabil->KeyFieldAssociado = u"DESCRICAO"_s;
    DbLCBContaContabil->ListField = u"P.CODIGOCONTA;P.CODIGOREDUZIDO;P.DESCRICAO;P.SINTETICO"_s;
    DbLCBContaContabil->ListFieldLength = u"80;40;200;20"_s;
    // the reduced code typed finds its account too
    DbLCBContaContabil->ListFieldAcesso = u"P.CODIGOREDUZIDO"_s;
    DbLCBContaContabil->SetBotaoAdicional(false);
    // The company is set right before each select, so the lookup follows the company selected at
    // that moment and not the one of the form's creation. Without Ambiente it is 0.
    DbLCBContaContabil->OnBeforeAtivaSelect = [this](QObject*) {
        if (TParam* p = DbLCBContaContabil->Params().FindParam(u"FK_EMPRESAS"))
            p->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    };
    // Same order as in the classification's check: ContaValida runs in any case, and an earlier
    // refusal stands.
    DbLCBContaContabil->SetOnValida([this](QObject*, bool& lValido) { lValido = ContaValida() && lValido; });
    LblContaContabil = new QLabel(u"Conta Contábil"_s, GBIntegracaoContabil);
    gi->addRow(LblContaContabil, DbLCBContaContabil);
    DbLCBContaContabil->Corvane()->SetLabelAssociado(LblContaContabil);
    campos_->addRow(GBIntegracaoContabil);

    UsaEmpresa = true;
    ValidaCodigoUnico(DbENCodigo, u"Historico"_s, u"CodigoHistorico"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    // the provider takes the key (0: all) and the owner; no TipoSelect
    Parametros = {u"PK"_s, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s};
    cds()->SetIndexFieldNames(u"CODIGOHISTORICO"_s);
    ToolBar->CamposPesquisa =
        u"CODIGOHISTORICO|Código;DESCRICAO|Descrição;CODIGOCLASSIFICACAO|Código Class.Financeira;"
        "DESCRICAOCLASSFINANCEIRA|Descrição Class.Financeira;CODIGOCENTROCUSTO|Código Rateio C.Custo;"
        "DESCRICAOCENTROCUSTO|Descrição Rateio C.Custo;CODIGORATEIOAREASEMPRESA|Código Rateio Áreas;"
        "DESCRICAOAREASEMPRESA|Descrição Rateio Áreas;UTILIZACONTASPAGAR|Us Contas a Pagar;"
        "UTILIZACONTASRECEBER|Usa Contas a Receber;UTILIZALANCAMENTOCAIXA|Usa Lançamento de Caixa;"
        "UTILIZAMOVTOBANCARIO|Usa Movimentação Bancária;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"HISTÓRICO"_s);
    ToolBar->Generator = u"G_HISTORICO"_s;
    Grid->SetColunas({u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"CODIGOCLASSIFICACAO"_s});
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // Defaults go into a row being inserted and leave any other record alone.
        if (cds()->State() != dsInsert) return;
        if (Ambiente) Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        // A new history starts usable in the four places and integrated with provisions; the user
        // clears what does not apply.
        for (const char16_t* f : {u"UTILIZACONTASPAGAR", u"UTILIZACONTASRECEBER", u"UTILIZAMOVTOBANCARIO",
                                  u"UTILIZALANCAMENTOCAIXA", u"INTEGRAPROVISAO"})
            cds()->FieldByName(QString::fromUtf16(f))->SetAsString(u"S"_s);
    };
    // the account travels in the history's rows, written before the toolbar saves
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        // The account is checked again here, so a synthetic account stops the save even if the
        // field's own validation did not run. Stopping comes before the nested row is touched.
        if (!ContaValida()) {
            b->InterrompeProcesso();
            return;
        }
        GravaContaContabil();
    };
    ToolBar->OnAfterModoEdicao = [this](QObject*) { AplicaExclusivos(); };
    // Back in consult mode the account is read from the rows again, which replaces text typed and
    // then cancelled.
    ToolBar->OnAfterModoConsulta = [this](QObject*) { MostraContaContabil(); };
    ImprimePorAbertura(ToolBar, this, u"AbreSelRelatorioHistorico"_s);
    resize(640, 640);
    // Comes last because it needs the controls to exist and takes height off the size set just
    // above.
    AplicaConfiguracao();
}

TCadHistorico::~TCadHistorico() {
    // Source and nested set are detached while the set still exists: it dies right after this
    // body, and the source, a child of the form, later.
    fonteConta_->SetDataSet(nullptr);
    cdsContaContabil_->SetDataSetField(nullptr);
}

void TCadHistorico::AposAbrir() {
    LigaDetalhe(*cdsContaContabil_, *cds(), u"QContaContabil");
    // Filling in an area or cost centre re-applies the exclusion at once. FindField gives null for
    // a field the packet does not have, and that one is left without a hook.
    for (const char16_t* campo : {u"FK_AREASEMPRESA", u"FK_CENTROCUSTO"})
        if (TField* f = cds()->FindField(QString::fromUtf16(campo)))
            f->OnChange = [this](TField&) { AplicaExclusivos(); };
    // The earlier handler is captured by value and called first, so whatever the base hooked to
    // scrolling keeps working.
    TCvClientDataSet::TDataSetNotifyEvent anterior = cds()->AfterScroll;
    cds()->AfterScroll = [this, anterior](TClientDataSet& ds) {
        if (anterior) anterior(ds);
        MostraContaContabil();
    };
    // The master was positioned before the hook existed, so the first record's account has to be
    // shown by hand.
    MostraContaContabil();
}

void TCadHistorico::AplicaConfiguracao() {
    HabilitaEdicaoControle(DbLCBRateioCentroCusto, ConfigFinanSim(u"UtilizaRateioCentroCusto"_s));
    HabilitaEdicaoControle(DbLCBRateioAreas, ConfigFinanSim(u"UtilizaRateioAreas"_s));
    HabilitaEdicaoControle(DbLCBClassFinanceira, ConfigFinanSim(u"UtilizaClassFinanceira"_s));
    const bool contabil = ConfigFinanSim(u"IntegraComContabilidade"_s);
    LblContaContabil->setVisible(contabil);
    DbLCBContaContabil->setVisible(contabil);
    // isHidden is used because isVisible would be false for any child before the form is shown. It
    // also keeps a second call from shrinking the form again.
    if (!contabil && !GBIntegracaoContabil->isHidden()) {
        // the form loses the group's height
        const int altura = GBIntegracaoContabil->sizeHint().height();
        GBIntegracaoContabil->hide();
        resize(width(), height() - altura);
    }
}

// Locks and empties the apportionment when its single counterpart is filled. With area 3 and
// apportionment 8, the 8 is cleared and its lookup disabled; removing the area enables the lookup
// again but does not bring the 8 back.
void TCadHistorico::AplicaExclusivos() {
    const bool editando = cds()->State() == dsInsert || cds()->State() == dsEdit;
    // Outside insert and edit no field may be cleared, so browsing changes neither data nor
    // controls.
    if (!editando) return;
    const auto exclui = [this](const QString& Unico, const QString& Tabela,
                               TCvDbLookupComboBox* LookupTabela) {
        const bool temUnico =
            !cds()->FieldByName(Unico)->IsNull() && cds()->FieldByName(Unico)->AsInteger() != 0;
        LookupTabela->SetEnabled(!temUnico);
        // The description edit beside the code follows the lookup, where there is one.
        if (LookupTabela->EditAssociado()) LookupTabela->EditAssociado()->setEnabled(!temUnico);
        // An already null field is left alone, which avoids a needless change. The cleared fields
        // are not the ones hooked in AposAbrir, so this does not call itself again.
        if (temUnico && !cds()->FieldByName(Tabela)->IsNull()) cds()->FieldByName(Tabela)->Clear();
    };
    exclui(u"FK_AREASEMPRESA"_s, u"FK_RATEIOAREASEMPRESA"_s, DbLCBRateioAreas);
    exclui(u"FK_CENTROCUSTO"_s, u"FK_RATEIOCENTROCUSTO"_s, DbLCBRateioCentroCusto);
}

// True when the history may use the classification. An empty or 0 key passes, as the
// classification is optional.
bool TCadHistorico::ClasseValida() {
    TField* f = cds()->FieldByName(u"FK_CLASSFINANCEIRA");
    if (f->IsNull() || f->AsInteger() == 0) return true;
    // The query looks for the forbidden case, so finding a record means refusal: if class 14 has
    // TituloGrupo 'S', the message appears and the result is false.
    if (ExisteRegistro(u"ClassFinanceira"_s, u"PK"_s, QString::number(f->AsInteger()), u"TituloGrupo = 'S'"_s,
                       QString(), nullptr, false)) {
        MensagemComponente(u"Lançamento não permitido em título de grupo."_s, 1, 2);
        return false;
    }
    return true;
}

bool TCadHistorico::ContaValida() {
    const QString conta = CalcContaContabil();
    // An empty account is allowed; on saving it removes the company's row.
    if (conta.isEmpty()) return true;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // Here too a hit means refusal: it asks for this account, in the selected company, marked as
    // synthetic.
    if (ExisteRegistro(u"PlanoContasContabil"_s, u"CodigoConta"_s, conta,
                       u"FK_EMPRESAS = %1 and SINTETICO = 'S'"_s.arg(empresa), QString(), nullptr, true)) {
        MensagemComponente(u"Não é permitido lançamentos em Contas Contábeis Sintéticas."_s, 1, 2);
        return false;
    }
    return true;
}

QString TCadHistorico::CalcContaContabil() const {
    // Mask literals and outer spaces are removed, so the check and the stored CONTA use the same
    // bare code.
    return DbLCBContaContabil->GetAsTextSemLiterais().trimmed();
}

void TCadHistorico::DefineContaContabil(const QString& Conta) {
    if (Conta.isEmpty())
        DbLCBContaContabil->SetText(QString());
    else
        DbLCBContaContabil->AtribuiTexto(Conta);
}

namespace {
// The row of the selected company's account among the history's rows (positioned on it).
bool LocalizaContaEmpresa(TClientDataSet& Contas) {
    if (!Contas.Active()) return false;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // A match needs both company and type: with rows of companies 1, 2 and 3 and company 2
    // selected, the cursor stops on the second. When nothing matches, the cursor has run to the
    // end, so callers may use the current row just after a true result.
    for (Contas.First(); !Contas.Eof(); Contas.Next())
        if (Contas.FieldByName(u"FK_EMPRESAS")->AsInteger() == empresa &&
            Contas.FieldByName(u"FK_TIPOCONTACONTABIL")->AsInteger() == kTipoContaHistorico)
            return true;
    return false;
}
} // namespace

void TCadHistorico::MostraContaContabil() {
    // The toolbar can enter consult mode before AposAbrir has attached the nested set; there are
    // no rows to read until then.
    if (!cdsContaContabil_->DataSetField()) return;
    const bool tem = LocalizaContaEmpresa(*cdsContaContabil_);
    // A company without a row gets an empty text, so the account of the record shown before does
    // not remain.
    DefineContaContabil(tem ? cdsContaContabil_->FieldByName(u"CONTA")->AsString().trimmed() : QString());
}

// Turns the lookup's text into the selected company's nested row: empty text deletes it, other
// text updates it or adds one. Nothing is sent from here; the row goes along when the toolbar
// saves the history.
void TCadHistorico::GravaContaContabil() {
    if (cds()->State() != dsInsert && cds()->State() != dsEdit) return;
    TClientDataSet& contas = *cdsContaContabil_;
    if (!contas.Active()) return;
    const QString conta = CalcContaContabil();
    const bool existe = LocalizaContaEmpresa(contas);
    if (conta.isEmpty()) {
        // the other companies' rows stay
        if (existe) contas.Delete();
        return;
    }
    if (existe) {
        contas.Edit();
    } else {
        contas.Append();
        // Key, company and type are given once, when the row is created; an existing row keeps its
        // own.
        contas.FieldByName(u"PK")->SetAsLargeInt(LeGenerator(u"G_CONTACONTABILANALITICA"_s));
        contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(kTipoContaHistorico);
    }
    // Written in both cases, so the row points to the history being saved.
    contas.FieldByName(u"FK_HISTORICO")->SetAsInteger(cds()->PegaPk());
    contas.FieldByName(u"CONTA")->SetAsString(conta);
    // The row has to be posted before the toolbar goes on, since it is not part of the nested rows
    // until then.
    contas.Post();
}

// The result is that of AbreCadastro. CadastroHistorico, in the form of client and supplier
// groups, opens this register by name and takes the number as the chosen history's key, with 0 for
// none.
int AbreCadHistorico(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadHistorico(Owner), Pk);
}
