/*
 * Lets the user pick one account, an issue-date period and a range of cheques, then prints or
 * lists the copies of those cheques. The selection lives in a one-record in-memory dataset that
 * the controls are bound to; a change of account or date clears the chosen cheques and rebuilds
 * the lists they come from. Both buttons first go through AbreCheques, which validates the form
 * and reopens the remote cheques with their nested payments. The listing dialog works on the same
 * two datasets without owning them, so the selection form has to outlive it. Deleting a cheque
 * there is written to the server at once or undone locally.
 */
#include "banking/FSelEmissaoCopiasCheque.h"

#include "banking/CLibCheques.h"
#include "banking/LibChequesEmitidos.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Falls back to company 0 when no environment is loaded, so the queries can still be built.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
// For dates pasted into SQL text, which need the quotes; AbreCheques passes the bare DataParametro
// value because its dates travel as parameters.
QString DataSql(TDateTime d) {
    return u"'"_s + DataParametro(d) + u"'"_s;
}
} // namespace

// The order matters: the panel record exists before the controls are bound to it, and both cheque
// lookups exist before AtualizaListaCheques gives them their query.
TSelEmissaoCopiasCheque::TSelEmissaoCopiasCheque(QWidget* owner) : QDialog(owner) {
    setObjectName(u"SelEmissaoCopiasCheque"_s);
    setWindowTitle(u"Seleção para Emissão de Cópias de Cheque"_s);
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    // The field names here are the ones the controls are bound to and the ones AbreCheques reads,
    // so a rename has to be made in all three places.
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger), DefCampo(u"DATAINICIAL", ftDate),
                           DefCampo(u"DATAFINAL", ftDate), DefCampo(u"CHEQUEINICIAL", ftInteger),
                           DefCampo(u"CHEQUEFINAL", ftInteger)};
    panel_->CreateDataSet();
    // The appended record stays in insert state, so the bound controls have a record to write to
    // from the start. AbreCheques posts it later.
    panel_->Append();
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());

    conexao_ = std::make_unique<TCvSharedConnection>();
    // Without the client data module the connection has no parent; the form can still be built.
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DMEmissaoCopiaCheque"_s;
    cheques_ = std::make_unique<TCvClientDataSet>(u"cdsEmissaoChequesCopia"_s, this);
    cheques_->SetRemoteServer(conexao_.get());
    cheques_->SetProviderName(u"dspEmissaoChequesCopia"_s);
    pagamentos_ = std::make_unique<TClientDataSet>(u"cdsPagamentos"_s);

    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    DbLCBContaCorrente = CriaLookupContaCheque(this, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    // Runs ContaEscolhida after the lookup refreshes its display, which can happen without a new
    // account being chosen; ultimaConta_ filters those cases out.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    form->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdAgencia = CriaMostrador(this, u"EdAgencia"_s);
    form->addRow(u"Agência"_s, EdAgencia);
    EdBanco = CriaMostrador(this, u"EdBanco"_s);
    form->addRow(u"Banco"_s, EdBanco);

    auto* emissao = new QGroupBox(u"Emissão"_s, this);
    emissao->setObjectName(u"GbxEmissao"_s);
    auto* fe = new QFormLayout(emissao);
    TCamposCadastro c(emissao, fe, fonte_);
    DbEDDataInicial = c.Campo<TCvDbEditDate>(u"DbEDDataInicial"_s, {}, u"DATAINICIAL"_s, u"Inicial"_s);
    DbEDDataFinal = c.Campo<TCvDbEditDate>(u"DbEDDataFinal"_s, {}, u"DATAFINAL"_s, u"Final"_s, Obrigatorio);
    // The final date stays locked until DataAlterada sees an initial date.
    DbEDDataFinal->setEnabled(false);
    // These handlers reach the cheque lookups through LimpaCheques, and those are created further
    // down. Do not write either date between here and the creation of the lookups.
    panel_->FieldByName(u"DATAINICIAL")->OnChange = [this](TField&) { DataAlterada(); };
    panel_->FieldByName(u"DATAFINAL")->OnChange = [this](TField&) { DataAlterada(); };
    v->addWidget(emissao);

    auto* fc = new QFormLayout;
    // Builds both ends of the range alike: each is mandatory, shows number and issue date, and
    // starts without a query, which AtualizaListaCheques supplies. They differ only in object name
    // and bound field.
    const auto cheque = [&](const QString& nome, const QString& campo) {
        auto* l = CriaLookupBancario(this, {nome, QString(), u"C"_s, u"NUMEROCHEQUE"_s, u"NUMEROCHEQUE"_s,
                                            u"DATAEMISSAO"_s, u"C.NUMEROCHEQUE;C.DATAEMISSAO"_s, u"Cheque;Emissão"_s},
                                     fonte_, campo);
        l->Corvane()->Obrigatorio = true;
        return l;
    };
    DbLCBChequeInicial = cheque(u"DbLCBChequeInicial"_s, u"CHEQUEINICIAL"_s);
    DbLCBChequeFinal = cheque(u"DbLCBChequeFinal"_s, u"CHEQUEFINAL"_s);
    fc->addRow(u"Cheque Inicial"_s, DbLCBChequeInicial);
    fc->addRow(u"Cheque Final"_s, DbLCBChequeFinal);
    v->addLayout(fc);
    // Gives the lookups their first query, while the panel has neither account nor dates.
    AtualizaListaCheques();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConsulta = new QPushButton(u"Consulta"_s, this);
    BtnConsulta->setObjectName(u"BtnConsulta"_s);
    BtnImprime = new QPushButton(u"Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    for (QPushButton* b : {BtnConsulta, BtnImprime, BtnCancela})
        botoes->addWidget(b);
    v->addLayout(botoes);
    connect(BtnConsulta, &QPushButton::clicked, this, [this] { Consulta(); });
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 360);
}

// Member datasets are destroyed before the child widgets, which go only with the QDialog base. The
// lookups are therefore detached first, and the date handlers, which capture this form, are
// removed while the panel still exists.
TSelEmissaoCopiasCheque::~TSelEmissaoCopiasCheque() {
    for (TCvDbLookupComboBox* l : {DbLCBContaCorrente, DbLCBChequeInicial, DbLCBChequeFinal})
        l->SetDataSource(nullptr);
    panel_->FieldByName(u"DATAINICIAL")->OnChange = nullptr;
    panel_->FieldByName(u"DATAFINAL")->OnChange = nullptr;
}

// A cheque chosen for the former account or period may not belong to the new one, so both ends are
// emptied before the lists are rebuilt. It writes only the cheque fields, so it does not set off
// the date handlers again.
void TSelEmissaoCopiasCheque::LimpaCheques() {
    panel_->FieldByName(u"CHEQUEINICIAL")->Clear();
    panel_->FieldByName(u"CHEQUEFINAL")->Clear();
    AtualizaListaCheques();
}

// The cheques offered lie plainly between the two issue dates (none while a date is empty); the
// account and the dates are the form's values, written by type.
void TSelEmissaoCopiasCheque::AtualizaListaCheques() {
    // Company and account fill %1 and %2 in turn, and the two dates go in together through one arg
    // call, so the text of the first is not scanned for markers again. With company 1 and account
    // 7 the condition reads FK_EMPRESAS = 1 and C.FK_CONTACORRENTE = 7. The values are fixed in
    // the text, so the query must be rebuilt whenever account or dates change.
    const QString sql =
        u"Select C.NUMEROCHEQUE, C.DATAEMISSAO From COPIACHEQUE C Where C.FK_EMPRESAS = %1 and "
        "C.FK_CONTACORRENTE = %2 and C.DATAEMISSAO between %3 and %4 and ClausulaLookup"_s.arg(Empresa())
            .arg(panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger())
            .arg(DataSql(panel_->FieldByName(u"DATAINICIAL")->AsDateTime()),
                 DataSql(panel_->FieldByName(u"DATAFINAL")->AsDateTime()));
    DbLCBChequeInicial->SetSQL(sql);
    DbLCBChequeFinal->SetSQL(sql);
}

// Refreshes agency and bank on every call, but touches the cheques only when the key differs from
// ultimaConta_. Going from account 5 to 5 keeps the chosen cheques, from 5 to 8 clears them. With
// key 0 both texts are emptied and the record read is ignored.
void TSelEmissaoCopiasCheque::ContaEscolhida() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const TContaCheque c = LeContaCheque(conta);
    EdAgencia->setText(conta ? c.Agencia + u" - "_s + c.NomeAgencia : QString());
    EdBanco->setText(conta ? c.CodigoBanco + u" - "_s + c.NomeBanco : QString());
    if (conta != ultimaConta_) {
        ultimaConta_ = conta;
        LimpaCheques();
    }
}

// Shared by both date fields. The last pair of dates is remembered so that a notification without
// a real change keeps the chosen cheques.
void TSelEmissaoCopiasCheque::DataAlterada() {
    const double inicial = panel_->FieldByName(u"DATAINICIAL")->AsDateTime();
    const double final_ = panel_->FieldByName(u"DATAFINAL")->AsDateTime();
    // Done before the early return, so the lock on the final date follows the initial date even
    // when nothing else has to be done.
    DbEDDataFinal->setEnabled(inicial != DataVazia);
    if (inicial == ultimaInicial_ && final_ == ultimaFinal_) return;
    // Stored before the cheques are cleared, so the remembered pair already matches the panel when
    // the lists are rebuilt.
    ultimaInicial_ = inicial;
    ultimaFinal_ = final_;
    LimpaCheques();
}

// Shared first step of Consulta and Imprime. It returns false on an invalid form or when the
// cheques cannot be opened, and both callers then stop.
bool TSelEmissaoCopiasCheque::AbreCheques() {
    // Post ends the pending insert or edit, and Edit reopens the same record at once, so the form
    // stays editable even if the validation below refuses it.
    if (panel_->State() != dsBrowse) panel_->Post();
    panel_->Edit();
    if (!ValidaControles(this)) return false;
    const TClientDataSet& p = *panel_;
    // Closed before the parameters change, so the next opening fetches the new selection instead
    // of keeping the former rows.
    cheques_->Close();
    DefineParametros(*cheques_, {{u"FK_EMPRESAS"_s, Empresa()},
                                 {u"FK_CONTACORRENTE"_s, p.FieldByName(u"FK_CONTACORRENTE")->AsInteger()},
                                 {u"DataInicial"_s, DataParametro(p.FieldByName(u"DATAINICIAL")->AsDateTime())},
                                 {u"DataFinal"_s, DataParametro(p.FieldByName(u"DATAFINAL")->AsDateTime())},
                                 {u"NumeroInicial"_s, p.FieldByName(u"CHEQUEINICIAL")->AsInteger()},
                                 {u"NumeroFinal"_s, p.FieldByName(u"CHEQUEFINAL")->AsInteger()}});
    // The nested payments hang on a field of the previous result, so they are released before the
    // cheques are opened again. If opening fails they stay detached.
    pagamentos_->SetDataSetField(nullptr);
    if (!cheques_->Abre()) return false;
    // QPagamentos can be attached only now, once the new result is open.
    pagamentos_->SetDataSetField(cheques_->FieldByName(u"QPagamentos"));
    return true;
}

// The listing runs modally on this form's own datasets. A cheque deleted there leaves cheques_
// too, and the next AbreCheques reads everything again.
void TSelEmissaoCopiasCheque::Consulta() {
    if (!AbreCheques()) return;
    AbreConCopiaCheques(this, cheques_.get(), pagamentos_.get());
}

void TSelEmissaoCopiasCheque::Imprime() {
    if (!AbreCheques()) return;
    TCvCheques c(this);
    // One model serves the whole print run, because AbreCheques selects the cheques of a single
    // account.
    c.SetModeloCheque(LeContaCheque(panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()).PkModelo);
    c.DefineDataSets(cheques_.get(), pagamentos_.get());
    c.ImprimeCopias(false);
}

// Keeps the caller's datasets without owning them; both must stay alive until this dialog is
// destroyed.
TConCopiaCheques::TConCopiaCheques(QWidget* owner, TCvClientDataSet* Cheques, TClientDataSet* Pagamentos)
    : QDialog(owner), cheques_(Cheques), pagamentos_(Pagamentos) {
    setObjectName(u"ConCopiaCheques"_s);
    setWindowTitle(u"Cópia de Cheques"_s);
    fonteCheques_ = new TDataSource(this);
    fonteCheques_->SetDataSet(cheques_);
    fontePagamentos_ = new TDataSource(this);
    fontePagamentos_->SetDataSet(pagamentos_);
    auto* v = new QVBoxLayout(this);
    GrdCheques = new TCvDbGrid(this);
    GrdCheques->setObjectName(u"GrdCheques"_s);
    GrdCheques->SetDataSource(fonteCheques_);
    GrdCheques->SetColunas(std::vector<TColunaDbGrid>{{u"NOMEBANCO"_s, u"Banco"_s},
                                                     {u"CONTACORRENTE"_s, u"Conta Corrente"_s},
                                                     {u"NUMEROCHEQUE"_s, u"Cheque"_s},
                                                     {u"VALOR"_s, u"Valor"_s},
                                                     {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                     {u"FAVORECIDO"_s, u"Favorecido"_s}});
    v->addWidget(GrdCheques, 2);
    PgcCheque = new QTabWidget(this);
    PgcCheque->setObjectName(u"PgcCheque"_s);
    // Created without a parent because addTab hands the page over to the tab widget.
    TbsDescricao = new QWidget;
    TbsDescricao->setObjectName(u"TbsDescricao"_s);
    auto* vd = new QVBoxLayout(TbsDescricao);
    MemDescricao = new QPlainTextEdit(TbsDescricao);
    MemDescricao->setObjectName(u"MemDescricao"_s);
    MemDescricao->setReadOnly(true);
    vd->addWidget(MemDescricao);
    PgcCheque->addTab(TbsDescricao, u"Descricao do Pagamento"_s);
    TbsTitulos = new QWidget;
    TbsTitulos->setObjectName(u"TbsTitulos"_s);
    auto* vt = new QVBoxLayout(TbsTitulos);
    GrdTitulos = new TCvDbGrid(TbsTitulos);
    GrdTitulos->setObjectName(u"GrdTitulos"_s);
    GrdTitulos->SetDataSource(fontePagamentos_);
    GrdTitulos->SetColunas(std::vector<TColunaDbGrid>{{u"documentoparcela"_s, u"Documento"_s},
                                                     {u"valorbaixa"_s, u"Valor"_s},
                                                     {u"nomefornecedor"_s, u"Descrição do Pagamento"_s},
                                                     {u"descricaohistorico"_s, u"Histórico"_s}});
    vt->addWidget(GrdTitulos);
    PgcCheque->addTab(TbsTitulos, u"Títulos"_s);
    v->addWidget(PgcCheque, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnExclui = new QPushButton(u"Exclui"_s, this);
    BtnExclui->setObjectName(u"BtnExclui"_s);
    BtnFechar = new QPushButton(u"Fechar"_s, this);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    botoes->addWidget(BtnExclui);
    botoes->addWidget(BtnFechar);
    v->addLayout(botoes);
    connect(BtnExclui, &QPushButton::clicked, this, [this] { Exclui(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Each move in the grid refreshes the description, the tab and the delete button. The dataset
    // has one such handler, so whatever was set before is replaced.
    cheques_->AfterScroll = [this](TClientDataSet&) { AtualizaCheque(); };
    cheques_->First();
    // Called directly as well, so the state is right even when First moves nothing, as with an
    // empty list.
    AtualizaCheque();
    resize(720, 520);
}

// The datasets outlive this dialog. A handler left behind would call into a destroyed object at
// the next scroll, for example when the selection form reopens the cheques.
TConCopiaCheques::~TConCopiaCheques() {
    cheques_->AfterScroll = nullptr;
    GrdCheques->SetDataSource(nullptr);
    GrdTitulos->SetDataSource(nullptr);
}

// A closed or empty dataset counts as no cheque: empty text, the titles tab and no deletion.
// Otherwise a cheque with an observation opens on the description tab and one without it on the
// titles tab. Deletion is offered only while FK_BAIXAPAGARRECEBER is 0.
void TConCopiaCheques::AtualizaCheque() {
    const bool vazio = !cheques_->Active() || cheques_->IsEmpty();
    const QString observacao = vazio ? QString() : cheques_->FieldByName(u"OBSERVACAO")->AsString();
    MemDescricao->setPlainText(observacao);
    PgcCheque->setCurrentWidget(!Vazio(observacao) ? TbsDescricao : TbsTitulos);
    BtnExclui->setEnabled(!vazio && cheques_->FieldByName(u"FK_BAIXAPAGARRECEBER")->AsInteger() == 0);
}

// Repeats the conditions behind the button because the method is public and can be called without
// it. The order is state, then rights, then confirmation, so nothing is asked about a cheque that
// cannot be deleted.
bool TConCopiaCheques::Exclui() {
    if (!cheques_->Active() || cheques_->IsEmpty()) return false;
    // a cheque paid through a settlement belongs to it
    if (cheques_->FieldByName(u"FK_BAIXAPAGARRECEBER")->AsInteger() != 0) return false;
    // deleting needs the delete right of the copies' form, or another user's authorisation
    const QString form = u"SelEmissaoCopiasCheque"_s;
    TDireitosToolBar direitos;
    LeDireitosForm(form, Ambiente ? Ambiente->PkUsuario : 0, direitos);
    // The authorisation is requested only from a user who lacks the right, since the second test
    // is skipped otherwise.
    if (!direitos.Exclue && !AutorizaOperacaoForm(form, 3)) return false;
    if (Mensagem(u"Confirma Exclusão ?"_s, 3, 1) != mrYes) return false;
    // Delete removes the row only locally; GravaDataSetTransacao sends it. If that fails,
    // CancelUpdates drops the pending deletion and the cheque is back in the list.
    cheques_->Delete();
    if (!GravaDataSetTransacao(*cheques_)) {
        cheques_->CancelUpdates();
        return false;
    }
    // Another cheque is now current, or none is, so the tab and the button are worked out again.
    AtualizaCheque();
    return true;
}

// The dialog is built before the check because the right is looked up by its object name. Exclui
// uses the same name as a literal, so the two must change together.
void AbreSelEmissaoCopiaCheque(QWidget* Owner) {
    TSelEmissaoCopiasCheque f(Owner);
    if (!VerificaDireito(f.objectName(), 2)) return;
    f.exec();
}

// Returns only when the dialog is closed, so the caller may release the datasets afterwards. The
// cheques should already be open.
void AbreConCopiaCheques(QWidget* Owner, TCvClientDataSet* Cheques, TClientDataSet* Pagamentos) {
    TConCopiaCheques f(Owner, Cheques, Pagamentos);
    f.exec();
}
