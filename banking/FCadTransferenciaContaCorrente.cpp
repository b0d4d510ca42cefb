/*
 * Edits a transfer between two current accounts as two movements: cds() holds the debit, and
 * destino_, nested in it, holds the credit. Including a transfer fills the debit in NovaOrigem and
 * then appends the credit in NovoDestino; saving copies the shared data across and posts the
 * credit before the toolbar saves the debit. AjustaValorDestino keeps the two amounts in step, and
 * the two history methods do the same for descriptions. With a non-empty IDLctoBanco the form
 * works in ModoExtrato: it starts an inclusion by itself, takes its values from the presets, locks
 * them and leaves after the save.
 */
#include "banking/FCadTransferenciaContaCorrente.h"

#include "banking/LibChequesEmitidos.h"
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
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
const QString kTextoTransferencia = u"Transferência entre contas"_s;
// Like Grupo below, gives 0 when Ambiente is null.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int Grupo() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}
// Histories of the company or its group (any use).
TCvDbLookupComboBox* LookupHistorico(QWidget* Pai, const QString& Nome, TDataSource* Fonte) {
    // The chained arg calls fill %1 with the company and %2 with the group: company 3 in group 1
    // gives "H.FK_EMPRESAS = 3 or H.FK_GRUPOEMPRESAS = 1". Both are read when the combo is built,
    // so a later change of company does not reach an open form.
    return CriaLookupBancario(
        Pai,
        {Nome,
         u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = "
         "%1 or H.FK_GRUPOEMPRESAS = %2) and ClausulaLookup"_s.arg(Empresa())
             .arg(Grupo()),
         u"H"_s, u"PK"_s, u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         u"Código;Descrição"_s},
        Fonte, u"FK_HISTORICOS"_s);
}
// A key with no HISTORICO row gives an empty text, which the callers then write as the
// description.
QString DescricaoHistorico(int Pk) {
    auto h = CriaConsultaGenerica(u"select DESCRICAO from HISTORICO where PK = :PK"_s, {{u"PK"_s, Pk}});
    h->Open();
    return h->IsEmpty() ? QString() : h->FieldByName(u"DESCRICAO")->AsString();
}
// Switches the control and, where it implements ICvControleCorvane and has an associated label,
// the label too, so the pair looks the same. Other widgets are switched alone.
void Habilita(QWidget* w, bool v) {
    w->setEnabled(v);
    if (auto* c = dynamic_cast<ICvControleCorvane*>(w))
        if (QLabel* l = c->Corvane()->LabelAssociado()) l->setEnabled(v);
}
} // namespace

TCadTransfContaCorrente::TCadTransfContaCorrente(QWidget* owner, TPresetsTransferencia Presets)
    : TCadastroBase(owner, u"CadTransfContaCorrente"_s, u"Transferência entre Contas Corrente"_s,
                    u"DMCadTransfContaCorrente"_s, u"dspCadTransfContaOrigem"_s),
      presets_(std::move(Presets)) {
    ToolBar->setObjectName(u"TBarTransfContaCorrente"_s);
    // Must come before the editors: the controls of the credit half bind to fonteDestino_, and
    // their button handlers keep the raw pointer from destino_.get().
    destino_ = std::make_unique<TCvClientDataSet>(u"cdsTransfContaDestino"_s, this);
    fonteDestino_ = new TDataSource(this);
    fonteDestino_->SetDataSet(destino_.get());
    // Gives a combo an extra button that opens the matching register on the key now in the field,
    // or on 0 when the dataset is closed.
    const auto adicional = [this](TCvDbLookupComboBox* l, const QString& abertura, TClientDataSet* ds,
                                  const QString& campo) {
        l->SetBotaoAdicional(true);
        // The name, dataset pointer and column are captured by copy, because the arguments of
        // adicional are gone by the time the button is clicked.
        l->OnClickBtnAdicional = [this, abertura, ds, campo](QObject*, int& pk) {
            const QVariant r =
                ExecutaAbertura(abertura, this, {ds->Active() ? ds->FieldByName(campo)->AsInteger() : 0});
            // The key the register ends on goes back to the combo through pk; a result that is not
            // valid becomes 0.
            pk = r.isValid() ? r.toInt() : 0;
        };
    };

    TCamposCadastro c = Campos();
    DbENLancamento =
        c.Campo<TCvDbEditNum>(u"DbENLancamento"_s, u"999999999"_s, u"LANCAMENTO"_s, u"Lançamento"_s);
    DbLCBContaOrigem =
        CriaLookupContaCheque(PanelDados, u"DbLCBContaOrigem"_s, DataSource(), u"FK_CONTACORRENTE"_s, true);
    DbLCBContaOrigem->Corvane()->Obrigatorio = true;
    adicional(DbLCBContaOrigem, u"AbreCadContaCorrente"_s, cds(), u"FK_CONTACORRENTE"_s);
    AdicionaCampo(u"Conta Origem"_s, DbLCBContaOrigem);
    TCamposCadastro o = Campos();
    // clang-format off
    DbECDocumento       = o.Campo<TCvDbEditChar>(u"DbECDocumento"_s,       {},                  u"DOCUMENTO"_s,       u"Documento"_s);
    DbEDDataEmissao     = o.Campo<TCvDbEditDate>(u"DbEDDataEmissao"_s,     {},                  u"DATAEMISSAO"_s,     u"Data"_s,        Obrigatorio);
    DbENValor           = o.Campo<TCvDbEditNum>( u"DbENValor"_s,           u"999.999.999,99"_s, u"VALOR"_s,           u"Valor"_s,       Obrigatorio);
    DbEDDataCompensacao = o.Campo<TCvDbEditDate>(u"DbEDDataCompensacao"_s, {},                  u"DATACOMPENSACAO"_s, u"Compensação"_s);
    // clang-format on
    SemSinal({DbENValor});
    DbECDocumento->SetMaxLength(20);
    DbLCBHistoricoOrigem = LookupHistorico(PanelDados, u"DbLCBHistoricoOrigem"_s, DataSource());
    adicional(DbLCBHistoricoOrigem, u"AbreCadHistorico"_s, cds(), u"FK_HISTORICOS"_s);
    DbLCBHistoricoOrigem->OnAfterDisplayEdits = [this](QObject*) { SaiHistoricoOrigem(); };
    AdicionaCampo(u"Histórico"_s, DbLCBHistoricoOrigem);
    TCamposCadastro t = Campos();
    DbECDescricaoHistorico = t.Campo<TCvDbEditChar>(u"DbECDescricaoHistorico"_s, {}, u"DESCRICAOHISTORICO"_s,
                                                    u"Descrição"_s, Obrigatorio);
    DbECDescricaoHistorico->SetMaxLength(120);

    GBDestino = new QGroupBox(u"Dados para Crédito"_s, PanelDados);
    GBDestino->setObjectName(u"GBDestino"_s);
    auto* fd = new QFormLayout(GBDestino);
    DbLCBContaDestino =
        CriaLookupContaCheque(GBDestino, u"DbLCBContaDestino"_s, fonteDestino_, u"FK_CONTACORRENTE"_s, true);
    DbLCBContaDestino->Corvane()->Obrigatorio = true;
    adicional(DbLCBContaDestino, u"AbreCadContaCorrente"_s, destino_.get(), u"FK_CONTACORRENTE"_s);
    fd->addRow(u"Conta Destino"_s, DbLCBContaDestino);
    DbLCBHistoricoDestino = LookupHistorico(GBDestino, u"DbLCBHistoricoDestino"_s, fonteDestino_);
    adicional(DbLCBHistoricoDestino, u"AbreCadHistorico"_s, destino_.get(), u"FK_HISTORICOS"_s);
    DbLCBHistoricoDestino->OnAfterDisplayEdits = [this](QObject*) { SaiHistoricoDestino(); };
    fd->addRow(u"Histórico"_s, DbLCBHistoricoDestino);
    // Bound to fonteDestino_, so DESCRICAOHISTORICO and VALOR below are the columns of the credit
    // row, though they have the same names as those of the debit.
    TCamposCadastro dd(GBDestino, fd, fonteDestino_);
    // clang-format off
    DbECDescricaoHistoricoDestino = dd.Campo<TCvDbEditChar>(u"DbECDescricaoHistoricoDestino"_s, {},                  u"DESCRICAOHISTORICO"_s, u"Descrição"_s, Obrigatorio);
    DbENValorDestino              = dd.Campo<TCvDbEditNum>( u"DbENValorDestino"_s,              u"999.999.999,99"_s, u"VALOR"_s,              u"Valor"_s,     Obrigatorio);
    // clang-format on
    SemSinal({DbENValorDestino});
    DbECDescricaoHistoricoDestino->SetMaxLength(120);
    campos_->addRow(GBDestino);
    // Either account can break the rule or change the currencies, so both combos share the two
    // handlers. ValidaContas stands first in the condition so that it runs, and shows its message,
    // even if valido is already false; an earlier refusal is never turned back into true.
    for (TCvDbLookupComboBox* l : {DbLCBContaOrigem, DbLCBContaDestino}) {
        l->SetOnValida([this](QObject*, bool& valido) { valido = ValidaContas() && valido; });
        l->OnAfterDisplayEdits = [this](QObject*) { AjustaValorDestino(); };
    }

    // A number already taken would otherwise reach the database's unique key at the save.
    DbENLancamento->SetOnValida([this](QObject*, bool& valido) { valido = ValidaLancamento() && valido; });

    Parametros = {u"FK_EMPRESAS"_s, u"PK"_s};
    cds()->IgnoraTipoSelect = true;
    cds()->SetIndexFieldNames(u"LANCAMENTO"_s);
    ToolBar->SetCampoChave(DbENLancamento);
    ToolBar->SetTabelaNumeroAutomatica(u"LANÇAMENTO BANCÁRIO"_s);
    ToolBar->Generator = u"G_MOVTOCONTACORRENTE"_s;
    // In ModoExtrato the form handles one preset line and leaves after its save, so inclusion in a
    // row is switched off.
    ToolBar->InclusaoEmLote = !ModoExtrato();
    ToolBar->OtimizaSelect = true;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->CamposPesquisa = u"LANCAMENTO|Lançamento;DATAEMISSAO|Emissão;DOCUMENTO|Documento;VALOR|Valor;"
                              "DESCRICAOHISTORICO|Descrição Histórico;"_s;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"LANCAMENTO"_s, u"Lançamento"_s},
                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                {u"CONTACORRENTE"_s, u"Conta"_s},
                                                {u"DOCUMENTO"_s, u"Documento"_s},
                                                {u"VALOR"_s, u"Valor"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Descrição"_s}});

    // the key's marker appears twice in the query: every place gets the key asked for
    cds()->BeforeOpen = [](TClientDataSet& ds) {
        TParams& q = ds.Params();
        const TParam* primeiro = q.FindParam(u"PK");
        // The first PK parameter is the source for the others. With PK = 57 in the first place and
        // null in the second, both become 57; a missing or null first one puts 0 in each PK place.
        const QVariant pk = primeiro && !primeiro->Value().isNull() ? primeiro->Value() : QVariant(0);
        for (int i = 0; i < q.Count(); ++i) {
            if (q[i].Name().compare(u"PK"_s, Qt::CaseInsensitive) == 0) q[i].SetValue(pk);
            if (q[i].Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0) q[i].SetAsInteger(Empresa());
        }
    };
    // Only the debit is filled here; the credit waits for the click handler below.
    cds()->AfterInsert = [this](TClientDataSet&) { NovaOrigem(); };
    // NovoDestino copies the debit's PK and amount, so the credit is appended once the inclusion
    // has gone through. The state test skips it when the click did not lead to an insert.
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() == dsInsert) NovoDestino();
    };
    // Puts the credit in edit together with the debit. A transfer without a credit row is left
    // alone here and gets one at the save.
    ToolBar->BotaoAltera->OnAfterClick = [this](TCustomButton*) {
        if (destino_->Active() && !destino_->IsEmpty() && destino_->State() == dsBrowse) destino_->Edit();
    };
    // The credit's pending changes are dropped before the button goes on to cancel the debit that
    // contains it.
    ToolBar->BotaoCancela->OnClick = [this](TCustomButton*) {
        if (destino_->Active() && destino_->EmEdicao()) destino_->Cancel();
    };
    // Prepares the credit before the toolbar saves the debit: check the accounts, put a credit row
    // in edit, copy the shared columns, settle the amount, check the controls, post.
    // InterrompeProcesso on a failed check keeps the debit from being saved without a valid
    // credit.
    ToolBar->BotaoGrava->OnClick = [this](TCustomButton* b) {
        if (!ValidaContas()) {
            b->InterrompeProcesso();
            return;
        }
        if (!destino_->Active()) return;
        // A missing credit row is created, unless one is already being inserted; the next line
        // reopens an existing row for edit. Either way the row accepts the writes that follow.
        if (destino_->IsEmpty() && !destino_->EmEdicao()) NovoDestino();
        if (!destino_->EmEdicao()) destino_->Edit();
        // the credit half is booked on the debit's dates and document
        cds()->UpdateRecord();
        TClientDataSet& d = *destino_;
        for (const char16_t* campo : {u"DATAEMISSAO", u"DATACOMPENSACAO", u"DOCUMENTO"}) {
            const TField* f = cds()->FieldByName(QString::fromUtf16(campo));
            TField* g = d.FieldByName(QString::fromUtf16(campo));
            // A null is copied as a null: a compensation date removed from the debit must also
            // disappear from the credit instead of keeping its old value.
            if (f->IsNull())
                g->Clear();
            else
                g->SetValue(f->Value());
        }
        // Settled before ValidaControles, because the destination amount is mandatory and has to
        // be checked in its final form.
        AjustaValorDestino();
        if (!ValidaControles(GBDestino)) {
            b->InterrompeProcesso();
            return;
        }
        // The credit is posted into its parent first, so that it is part of the record when the
        // button goes on to save.
        d.Post();
    };
    // Applies to ModoExtrato only. Being back in browse with a row present shows that the save
    // went through; the form then returns its record instead of staying open. After a save that
    // did not complete, the state is still an edit state and the form stays.
    ToolBar->BotaoGrava->OnAfterClick = [this](TCustomButton* b) {
        if (!ModoExtrato() || cds()->State() != dsBrowse || cds()->IsEmpty()) return;
        b->InterrompeProcesso();
        if (ToolBar->BotaoRetornaRegistro) ToolBar->BotaoRetornaRegistro->Click();
    };
    // The statement report takes the place of the button's own printing, which is stopped.
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        ExecutaAbertura(u"AbreSelRelExtratoConta"_s, this);
        b->InterrompeProcesso();
    };
    // The capture copies the handler already installed before the assignment replaces it. It is
    // called first, so its work is kept and EntraEdicao can then lock controls on top of it.
    ToolBar->OnAfterModoEdicao = [this, anterior = ToolBar->OnAfterModoEdicao](QObject* s) {
        if (anterior) anterior(s);
        EntraEdicao();
    };
    resize(720, 600);
}

// The change handler of VALOR captures this form, while cds() comes from the base class, which is
// destroyed later; it is cleared so that no late change calls into a half-destroyed object.
TCadTransfContaCorrente::~TCadTransfContaCorrente() {
    if (cds()->Active())
        if (TField* v = cds()->FindField(u"VALOR")) v->OnChange = nullptr;
    // The source lets go of the dataset and the dataset of its parent field before destino_ is
    // freed as a member.
    fonteDestino_->SetDataSet(nullptr);
    destino_->SetDataSetField(nullptr);
}

// Walks the whole list instead of stopping at the first match, so a query that repeats the company
// parameter gets it in each place.
void TCadTransfContaCorrente::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    for (TParam& p : cds()->Params())
        if (p.Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0) p.SetAsInteger(Empresa());
}

// The dataset is already open at this point, so the first link is made directly; AfterOpen repeats
// it for each later opening.
void TCadTransfContaCorrente::AposAbrir() {
    LigaDestino();
    cds()->AfterOpen = [this](TClientDataSet&) { LigaDestino(); };
}

// Attaches the credit to the open debit dataset and makes any change of the debit's VALOR run
// AjustaValorDestino, whether it was typed or set by code.
void TCadTransfContaCorrente::LigaDestino() {
    if (!cds()->Active()) return;
    LigaDetalhe(*destino_, *cds(), u"QTransfContaDestino");
    cds()->FieldByName(u"VALOR")->OnChange = [this](TField&) { AjustaValorDestino(); };
}

// mostrado_ limits the automatic inclusion to the first show; hiding and showing the form again
// would otherwise start another transfer.
void TCadTransfContaCorrente::showEvent(QShowEvent* e) {
    TCadastroBase::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    if (ModoExtrato() && ToolBar->BotaoInclue) ToolBar->BotaoInclue->Click();
}

// Fills the new debit. An ordinary transfer starts with today in both dates; one from a statement
// takes the date and amount of the line. The line's id and account go to the debit only for "D": a
// "C" line of 150.00 on account 7 gives the debit its date and 150.00, and NovoDestino puts
// account 7 on the credit.
void TCadTransfContaCorrente::NovaOrigem() {
    TClientDataSet& m = *cds();
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
    m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(kTextoTransferencia);
    if (!ModoExtrato()) {
        const TDateTime hoje = FromQDate(QDate::currentDate());
        m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(hoje);
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(hoje);
        return;
    }
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(presets_.DataCompensacao);
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(presets_.DataCompensacao);
    // This fires AjustaValorDestino, which writes nothing while the credit is not in edit;
    // NovoDestino copies the amount when it creates the row.
    m.FieldByName(u"VALOR")->SetAsCurrency(presets_.Valor);
    if (presets_.DebitoCredito == u"D"_s) {
        m.FieldByName(u"IDLCTOBANCO")->SetAsString(presets_.IDLctoBanco);
        m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(presets_.ContaCorrente);
    }
}

// Appends the credit that completes the pair. It needs the debit row to be current, since it reads
// PK and VALOR from it, and it links the nested dataset first if that is still closed.
void TCadTransfContaCorrente::NovoDestino() {
    if (!destino_->Active()) LigaDestino();
    TClientDataSet& d = *destino_;
    d.Append();
    // the key from the generator, the number from the database's numbering
    d.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_MOVTOCONTACORRENTE"_s)));
    // This key ties the credit to its debit.
    d.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(cds()->FieldByName(u"PK")->AsInteger());
    d.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
    d.FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
    d.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(kTextoTransferencia);
    d.FieldByName(u"VALOR")->SetAsCurrency(cds()->FieldByName(u"VALOR")->AsCurrency());
    // Counterpart of the "D" case in NovaOrigem: the line's id and account are written to one
    // half, according to its side.
    if (ModoExtrato() && presets_.DebitoCredito == u"C"_s) {
        d.FieldByName(u"IDLCTOBANCO")->SetAsString(presets_.IDLctoBanco);
        d.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(presets_.ContaCorrente);
    }
    // With 0 remembered, the first history picked for this row counts as a change in
    // SaiHistoricoDestino.
    historicoDestino_ = 0;
}

// Remembers the histories as they stand when editing starts, so that merely passing through a
// combo does not replace a description. In ModoExtrato it locks the amount, the date and the
// account that came from the line: the destination combo for "C", the origin one otherwise.
void TCadTransfContaCorrente::EntraEdicao() {
    historicoOrigem_ = cds()->FieldByName(u"FK_HISTORICOS")->AsInteger();
    historicoDestino_ =
        destino_->Active() && !destino_->IsEmpty() ? destino_->FieldByName(u"FK_HISTORICOS")->AsInteger() : 0;
    if (ModoExtrato()) {
        Habilita(DbENValor, false);
        Habilita(DbEDDataEmissao, false);
        Habilita(presets_.DebitoCredito == u"C"_s ? DbLCBContaDestino : DbLCBContaOrigem, false);
    }
    // Called here to set whether the destination amount can be typed, even if no account changes
    // during this edit.
    AjustaValorDestino();
}

// Reads the account's currency key through the list that ExisteRegistro fills. No account, no row
// or an empty value all give 0, so two accounts without a currency compare as equal.
int TCadTransfContaCorrente::MoedaConta(int Conta) const {
    if (Conta == 0) return 0;
    QStringList v;
    if (!ExisteRegistro(u"ContaCorrente"_s, u"PK"_s, QString::number(Conta), QString(), u"FK_MOEDAS"_s, &v,
                        false))
        return 0;
    return v.value(0).toInt();
}

// With equal currencies the credit takes the debit's amount: 100.00 against 80.00 becomes 100.00.
// With different ones a typed 80.00 stays, while 0 becomes 100.00 as a starting value. The test of
// currencies needs both accounts; if either is missing they count as equal.
void TCadTransfContaCorrente::AjustaValorDestino() {
    if (!cds()->Active() || !destino_->Active()) return;
    const int origem = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const int destino = destino_->IsEmpty() && !destino_->EmEdicao()
                            ? 0
                            : destino_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const bool moedasDiferentes = origem != 0 && destino != 0 && MoedaConta(origem) != MoedaConta(destino);
    // While an account is missing, the editor keeps the state it had.
    if (origem != 0 && destino != 0) HabilitaEdicaoControle(DbENValorDestino, moedasDiferentes);
    // The part above only sets the editor and also serves browsing; writing the amount below needs
    // the row in edit.
    if (!destino_->EmEdicao()) return;
    TField* valor = destino_->FieldByName(u"VALOR");
    // between currencies the amount typed for the destination stays; a zero one is replaced
    if (!valor->AsCurrency().IsZero() && moedasDiferentes) return;
    const Currency v = cds()->FieldByName(u"VALOR")->AsCurrency();
    // Equal amounts are not written again. The null test is separate because a null field can read
    // as zero and would otherwise stay null beside a zero origin.
    if (valor->AsCurrency() != v || valor->IsNull()) valor->SetAsCurrency(v);
}

// Refuses only two equal, filled keys: 7 and 7 fail, 7 and 8 pass. 0 and 0 pass too, since a
// missing account is left to the mandatory mark on each combo. Without a credit row there is
// nothing to compare.
bool TCadTransfContaCorrente::ValidaContas() {
    if (!cds()->Active() || !destino_->Active() || (destino_->IsEmpty() && !destino_->EmEdicao()))
        return true;
    const int origem = cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const int destino = destino_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    // the keys: two banks may give the same account number
    if (origem != 0 && origem == destino) {
        Mensagem(u"As Contas Origem e Destino devem ser diferentes"_s, 1);
        return false;
    }
    return true;
}

// Looks for the typed number in other movements of the company. For a debit with PK 45 in company
// 3 the condition reads "PK <> 45 and (FK_Empresas = 3)", so the record does not collide with
// itself when saved again unchanged. Outside an edit, or with an empty number, it accepts.
bool TCadTransfContaCorrente::ValidaLancamento() {
    if (!cds()->Active() || !cds()->EmEdicao()) return true;
    // The number as typed: the field takes it only once the edit is left, after this check.
    if (DbENLancamento->text().trimmed().isEmpty()) return true;
    // The same test as the movement form's: the number of any other movement of the company,
    // the transfer's own credit half included.
    const QString condicao = u"PK <> "_s + QString::number(cds()->PegaPk()) + u" and (FK_Empresas = "_s +
                             QString::number(Empresa()) + u")"_s;
    if (ExisteRegistro(u"MovtoContaCorrente"_s, u"Lancamento"_s, QString::number(DbENLancamento->AsInteger()),
                       condicao, QString(), nullptr, false)) {
        Mensagem(u"Código já existe"_s, 1);
        return false;
    }
    return true;
}

// Acts only when the history key differs from the one remembered, which keeps a description typed
// by hand. A new history puts its text on the debit and, if the credit is in edit, its key and
// text there as well. Clearing the history leaves the descriptions as they are.
void TCadTransfContaCorrente::SaiHistoricoOrigem() {
    if (!cds()->Active() || !cds()->EmEdicao()) return;
    const int h = cds()->FieldByName(u"FK_HISTORICOS")->AsInteger();
    if (h == historicoOrigem_) return;
    historicoOrigem_ = h;
    if (h == 0) return;
    const QString texto = DescricaoHistorico(h);
    cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(texto);
    if (destino_->Active() && destino_->EmEdicao()) {
        destino_->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(texto);
        destino_->FieldByName(u"FK_HISTORICOS")->SetAsInteger(h);
        // Remembered for the credit too, so that leaving its combo afterwards does not see a
        // change and rewrite the description.
        historicoDestino_ = h;
        DbLCBHistoricoDestino->AtualizaLookup();
    }
}

// Works in one direction: a history chosen for the credit changes the credit's description and
// leaves the debit alone, so the two halves can differ.
void TCadTransfContaCorrente::SaiHistoricoDestino() {
    if (!destino_->Active() || !destino_->EmEdicao()) return;
    const int h = destino_->FieldByName(u"FK_HISTORICOS")->AsInteger();
    if (h == historicoDestino_) return;
    historicoDestino_ = h;
    if (h != 0) destino_->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(DescricaoHistorico(h));
}

// Packs the statement line into the presets. An empty IDLctoBanco means an ordinary transfer, and
// the remaining values are then not used, since each place that reads them tests ModoExtrato
// first.
int AbreCadTransferenciaContaCorrente(QWidget* Owner, int Pk, const QString& IDLctoBanco,
                                      const QString& DebitoCredito, int ContaCorrente,
                                      TDateTime DataCompensacao, Currency Valor) {
    TPresetsTransferencia p;
    p.IDLctoBanco = IDLctoBanco;
    p.DebitoCredito = DebitoCredito;
    p.ContaCorrente = ContaCorrente;
    p.DataCompensacao = DataCompensacao;
    p.Valor = Valor;
    return AbreCadastro(new TCadTransfContaCorrente(Owner, std::move(p)), Pk);
}
