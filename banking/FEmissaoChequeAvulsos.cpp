/*
 * Lets the user fill in, save and print one cheque at a time. The controls edit a single in-memory
 * row, and choosing an account or a history fills other fields of that row from stored data.
 * Printing validates the row, writes it as a new record through a remote dataset, and then hands a
 * second in-memory copy to the printing component. After a successful save the form stays open
 * with the next cheque number, so several cheques of one account can be issued in sequence.
 */
#include "banking/FEmissaoChequeAvulsos.h"

#include "banking/CLibCheques.h"
#include "banking/LibChequesEmitidos.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "components/LibCadastroBase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Gives 0 when the environment object does not exist.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
} // namespace

TEmissaoChequeAvulsos::TEmissaoChequeAvulsos(QWidget* owner) : QDialog(owner) {
    setObjectName(u"EmissaoChequeAvulsos"_s);
    setWindowTitle(u"Emissão de Cheques Avulsos"_s);
    // This dataset has no provider: it is created empty in memory and one row is appended, which
    // every bound control edits through fonte_. Nothing typed here reaches the database until
    // Imprime copies it.
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger), DefCampo(u"FK_CONFIGURACAOCHEQUE", ftInteger),
                           DefCampo(u"NUMEROCHEQUE", ftInteger),     DefCampo(u"VALOR", ftCurrency),
                           DefCampo(u"DATAEMISSAO", ftDate),         DefCampo(u"FAVORECIDO", ftString, 40),
                           DefCampo(u"LOCALIDADE", ftString, 30),    DefCampo(u"FK_HISTORICO", ftInteger),
                           DefCampo(u"OBSERVACAO", ftString, 1000)};
    panel_->CreateDataSet();
    panel_->Append();
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());

    conexao_ = std::make_unique<TCvSharedConnection>();
    // Without DMClient the connection simply has no parent, so the form can still be constructed.
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmEmissaoCheques"_s;
    cdsCopia_ = std::make_unique<TCvClientDataSet>(u"cdsEmissaoChequesCopia"_s, this);
    cdsCopia_->SetRemoteServer(conexao_.get());
    cdsCopia_->SetProviderName(u"dspEmissaoChequesCopia"_s);

    auto* v = new QVBoxLayout(this);
    auto* painel = new QWidget(this);
    painel->setObjectName(u"PnlDados"_s);
    auto* form = new QFormLayout(painel);
    v->addWidget(painel, 1);

    DbLCBContaCorrente = CriaLookupContaCheque(painel, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    // Displaying an account runs ContaEscolhida, which fills agency, bank, model and number. The
    // control must therefore be bound to FK_CONTACORRENTE, since the handler reads the key from
    // the panel row and not from the control.
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    form->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdAgencia = new QLineEdit(painel);
    // Agency and bank are plain edits outside the panel row. ContaEscolhida writes their text, and
    // they are kept out of the tab order because they are for display.
    EdAgencia->setObjectName(u"EdAgencia"_s);
    EdAgencia->setReadOnly(true);
    EdAgencia->setFocusPolicy(Qt::NoFocus);
    form->addRow(u"Agência"_s, EdAgencia);
    EdBanco = new QLineEdit(painel);
    EdBanco->setObjectName(u"EdBanco"_s);
    EdBanco->setReadOnly(true);
    EdBanco->setFocusPolicy(Qt::NoFocus);
    form->addRow(u"Banco"_s, EdBanco);
    DbLCBModeloCheque = CriaLookupModeloCheque(painel, u"DbLCBModeloCheque"_s, fonte_, u"FK_CONFIGURACAOCHEQUE"_s);
    DbLCBModeloCheque->Corvane()->Obrigatorio = true;
    form->addRow(u"Modelo de Cheque"_s, DbLCBModeloCheque);

    TCamposCadastro c(painel, form, fonte_);
    // clang-format off
    DbENNumeroCheque = c.Campo<TCvDbEditNum>(  u"DbENNumeroCheque"_s, u"999999"_s,         u"NUMEROCHEQUE"_s, u"Número"_s,      Obrigatorio);
    DbENValor        = c.Campo<TCvDbEditNum>(  u"DbENValor"_s,        u"999.999.999,99"_s, u"VALOR"_s,        u"Valor"_s,       Obrigatorio);
    DbEDDataEmissao  = c.Campo<TCvDbEditDate>( u"DbEDDataEmissao"_s,  {},                  u"DATAEMISSAO"_s,  u"Emissão"_s,     Obrigatorio);
    DbECFavorecido   = c.Campo<TCvDbEditChar>( u"DbECFavorecido"_s,   {},                  u"FAVORECIDO"_s,   u"Favorecido"_s);
    DbECLocalidade   = c.Campo<TCvDbEditChar>( u"DbECLocalidade"_s,   {},                  u"LOCALIDADE"_s,   u"Localidade"_s,  Obrigatorio);
    // clang-format on
    SemSinal({DbENValor});
    // These limits equal the sizes of FAVORECIDO (40) and LOCALIDADE (30) in the field definitions
    // above; change both places together.
    DbECFavorecido->SetMaxLength(40);
    DbECLocalidade->SetMaxLength(30);
    DbENNumeroCheque->Corvane()->OnValida = [this](QObject*, bool& valido) {
        if (ChequeJaLancado(panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger(),
                            panel_->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 0)) {
            Mensagem(u"Cheque já lançado."_s, 1);
            valido = false;
        }
    };
    DbLCBHistorico = CriaLookupHistoricoCheque(painel, u"DbLCBHistorico"_s, fonte_, u"FK_HISTORICO"_s);
    DbLCBHistorico->OnAfterDisplayEdits = [this](QObject*) { HistoricoEscolhido(); };
    // A history is refused with the text that FaltaApropriacaoHistorico returns; an empty text
    // means it is accepted. Valida applies the same test before printing.
    DbLCBHistorico->Corvane()->OnValida = [this](QObject*, bool& valido) {
        const QString falta = FaltaApropriacaoHistorico(panel_->FieldByName(u"FK_HISTORICO")->AsInteger());
        if (!falta.isEmpty()) {
            Mensagem(falta, 1);
            valido = false;
        }
    };
    form->addRow(u"Histórico"_s, DbLCBHistorico);
    TCamposCadastro d(painel, form, fonte_);
    DbMDescricao = d.Campo<TCvDbMemo>(u"DbMDescricao"_s, {}, u"OBSERVACAO"_s, u"Descrição"_s, Obrigatorio);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnImprime = new QPushButton(u"Imprime"_s, this);
    BtnImprime->setObjectName(u"BtnImprime"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnImprime);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnImprime, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 460);
}

// The member datasets are destroyed right after this body, while the child widgets live until the
// QWidget base destructor runs. The lookups are detached here so that they do not reach a panel
// row that is already gone.
TEmissaoChequeAvulsos::~TEmissaoChequeAvulsos() {
    DbLCBContaCorrente->SetDataSource(nullptr);
    DbLCBModeloCheque->SetDataSource(nullptr);
    DbLCBHistorico->SetDataSource(nullptr);
}

// The flag limits the defaults to the first showing, so hiding and showing the dialog again does
// not overwrite a place or date the user has changed.
void TEmissaoChequeAvulsos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!inicializado_) Inicializa();
}

// Relies on the row still being open for editing, which the Append in the constructor provides.
void TEmissaoChequeAvulsos::Inicializa() {
    inicializado_ = true;
    panel_->FieldByName(u"LOCALIDADE")->SetAsString(MunicipioEmpresa());
    panel_->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate::currentDate()));
}

// Fills what depends on the account. Model and number are replaced when they are empty or when the
// account differs from the last one handled; otherwise values typed by the user survive a repeated
// call for the same account.
void TEmissaoChequeAvulsos::ContaEscolhida() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    // Clearing the account leaves ultimaConta_ as it was. Choosing account 5, clearing it and
    // choosing 5 again does not count as a change, so a number already typed is kept.
    if (conta == 0) {
        EdAgencia->clear();
        EdBanco->clear();
        return;
    }
    const TContaCheque c = LeContaCheque(conta);
    EdAgencia->setText(c.Agencia + u" - "_s + c.NomeAgencia);
    EdBanco->setText(c.CodigoBanco + u" - "_s + c.NomeBanco);
    const bool mudou = conta != ultimaConta_;
    ultimaConta_ = conta;
    if (panel_->FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger() == 0 || mudou) {
        // An account without a model empties the field, so that the model of the previous account
        // is not carried over. The field is mandatory, so the user then has to choose one.
        if (c.PkModelo != 0)
            DbLCBModeloCheque->AtribuiChave(c.PkModelo);
        else
            panel_->FieldByName(u"FK_CONFIGURACAOCHEQUE")->Clear();
    }
    // With 120 as the last cheque of the account, 121 is proposed. It is a suggestion that can be
    // overtyped, which is why the number is checked again before saving.
    if (panel_->FieldByName(u"NUMEROCHEQUE")->AsInteger() == 0 || mudou)
        panel_->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(c.UltimoCheque + 1);
}

void TEmissaoChequeAvulsos::HistoricoEscolhido() {
    const int historico = panel_->FieldByName(u"FK_HISTORICO")->AsInteger();
    // A repeated call for the same history stops here, otherwise it would overwrite a description
    // the user has edited since. Clearing the history stores 0, so picking the same one again
    // loads its text again.
    if (historico == ultimoHistorico_) return;
    ultimoHistorico_ = historico;
    if (historico == 0) return;
    auto h = CriaConsultaGenerica(u"select DESCRICAO from HISTORICO where PK = :PK"_s, {{u"PK"_s, historico}});
    h->Open();
    // When the history is not found the current description stays.
    if (!h->IsEmpty()) panel_->FieldByName(u"OBSERVACAO")->SetAsString(h->FieldByName(u"DESCRICAO")->AsString());
}

// Stops at the first failure. The two later checks also move the focus to the control that has to
// be corrected.
bool TEmissaoChequeAvulsos::Valida() {
    if (!ValidaControles(this)) return false;
    // The checks of the fields also when their controls were never left.
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const int numero = panel_->FieldByName(u"NUMEROCHEQUE")->AsInteger();
    if (ChequeJaLancado(conta, numero, 0)) {
        Mensagem(u"Cheque já lançado."_s, 1);
        DbENNumeroCheque->setFocus();
        return false;
    }
    const QString falta = FaltaApropriacaoHistorico(panel_->FieldByName(u"FK_HISTORICO")->AsInteger());
    if (!falta.isEmpty()) {
        Mensagem(falta, 1);
        DbLCBHistorico->setFocus();
        return false;
    }
    return true;
}

// Saves first and prints afterwards. A false result means nothing was stored and the typed values
// are still in the form; true means the cheque was stored, whatever the printer did.
bool TEmissaoChequeAvulsos::Imprime() {
    // Post brings pending edits into the row, and Edit reopens it at once. The row must stay open
    // because the lines at the end of this method write the next number and clear fields, and
    // because the user goes on typing after a refusal.
    if (panel_->State() == dsEdit || panel_->State() == dsInsert) panel_->Post();
    panel_->Edit();
    if (!Valida()) return false;
    const TClientDataSet& p = *panel_;
    const int conta = p.FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const TContaCheque dadosConta = LeContaCheque(conta);
    cdsCopia_->Close();
    DefineParametros(*cdsCopia_, {{u"PK"_s, 0}});
    cdsCopia_->Abre();
    // The key is drawn before the insert because the saved record and the print row both carry it.
    // Each attempt that gets this far draws a new one, so a failed save leaves a gap in the
    // sequence.
    const int pk = int(LeGenerator(u"G_CopiaCheque"_s));
    cdsCopia_->Append();
    TClientDataSet& c = *cdsCopia_;
    c.FieldByName(u"PK")->SetAsInteger(pk);
    c.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Empresa());
    c.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(conta);
    // Without a history the field is left unset instead of receiving 0, which would be stored as a
    // key.
    if (p.FieldByName(u"FK_HISTORICO")->AsInteger() != 0)
        c.FieldByName(u"FK_HISTORICO")->SetAsInteger(p.FieldByName(u"FK_HISTORICO")->AsInteger());
    c.FieldByName(u"NUMEROCHEQUE")->SetAsInteger(p.FieldByName(u"NUMEROCHEQUE")->AsInteger());
    c.FieldByName(u"VALOR")->SetAsCurrency(p.FieldByName(u"VALOR")->AsCurrency());
    c.FieldByName(u"DATAEMISSAO")->SetAsDateTime(p.FieldByName(u"DATAEMISSAO")->AsDateTime());
    c.FieldByName(u"FAVORECIDO")->SetAsString(p.FieldByName(u"FAVORECIDO")->AsString());
    c.FieldByName(u"LOCALIDADE")->SetAsString(p.FieldByName(u"LOCALIDADE")->AsString());
    c.FieldByName(u"OBSERVACAO")->SetAsString(p.FieldByName(u"OBSERVACAO")->AsString());
    c.Post();
    // On failure the pending insert is discarded and the dataset closed, so a new attempt starts
    // from an empty change list. The panel row is not touched.
    if (!GravaDataSetTransacao(c)) {
        cdsCopia_->CancelUpdates();
        cdsCopia_->Close();
        return false;
    }
    // The saved cheque as the printing component reads it (no títulos: a single cheque pays none).
    auto impressao = NovoDataSetImpressaoCheques();
    impressao->Append();
    impressao->FieldByName(u"PK")->SetAsInteger(pk);
    impressao->FieldByName(u"Valor")->SetAsCurrency(p.FieldByName(u"VALOR")->AsCurrency());
    impressao->FieldByName(u"CodigoBanco")->SetAsString(dadosConta.CodigoBanco);
    impressao->FieldByName(u"DataEmissao")->SetAsDateTime(p.FieldByName(u"DATAEMISSAO")->AsDateTime());
    impressao->FieldByName(u"Favorecido")->SetAsString(p.FieldByName(u"FAVORECIDO")->AsString());
    impressao->FieldByName(u"Localidade")->SetAsString(p.FieldByName(u"LOCALIDADE")->AsString());
    impressao->FieldByName(u"Observacao")->SetAsString(p.FieldByName(u"OBSERVACAO")->AsString());
    impressao->FieldByName(u"NumeroCheque")->SetAsInteger(p.FieldByName(u"NUMEROCHEQUE")->AsInteger());
    impressao->FieldByName(u"ContaCorrente")->SetAsString(dadosConta.ContaCorrente);
    impressao->FieldByName(u"NomeBanco")->SetAsString(dadosConta.NomeBanco);
    impressao->Post();
    TCvCheques cheques(this);
    cheques.SetModeloCheque(p.FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger());
    cheques.DefineDataSets(impressao.get(), nullptr);
    // Copies are printed only after the cheques themselves were printed. A failure here does not
    // return, because the record is already stored and its number is used.
    if (cheques.ImprimeCheques(PortaImpressoraCheque())) cheques.ImprimeCopias(true);

    cdsCopia_->Close();
    // Prepares the next cheque: 121 becomes 122, while account, model, place and date remain.
    // ContaEscolhida keeps this number as long as the account does not change.
    panel_->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(p.FieldByName(u"NUMEROCHEQUE")->AsInteger() + 1);
    panel_->FieldByName(u"VALOR")->Clear();
    panel_->FieldByName(u"FAVORECIDO")->Clear();
    panel_->FieldByName(u"OBSERVACAO")->Clear();
    panel_->FieldByName(u"FK_HISTORICO")->Clear();
    // Forgets the last history, so that choosing the same one for the next cheque fills the
    // description just cleared.
    ultimoHistorico_ = 0;
    DbENValor->setFocus();
    return true;
}

// The form is built before the access check because its object name is the key of the right. When
// the right is refused it is destroyed without having been shown.
void AbreEmissaoChequeAvulso(QWidget* Owner) {
    TEmissaoChequeAvulsos f(Owner);
    if (!VerificaDireito(f.objectName(), 2)) return;
    f.exec();
}
