/*
 * Lets the user pick a checking account and asks the server to rebuild its balance. The choice
 * lives in a one-row in-memory dataset bound to the lookup, and both the agency and bank displays
 * and the server parameters read it from there. Account 0, the state when nothing is chosen, is
 * displayed as all accounts and sent as 0. Confirming runs the rebuild behind a wait notice, and
 * the dialog is accepted if the transaction went through.
 */
#include "banking/FRecalculoSaldoContaCorrente.h"

#include "banking/LibChequesEmitidos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TRecalculoSaldoContaCorrente::TRecalculoSaldoContaCorrente(QWidget* owner) : QDialog(owner) {
    setObjectName(u"RecalculoSaldoContaCorrente"_s);
    setWindowTitle(u"Recalculo do Saldo de Conta Corrente"_s);
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger)};
    panel_->CreateDataSet();
    // The lookup needs a current record to write the chosen key into. The row is not posted here,
    // so readers take the value from the pending record.
    panel_->Append();
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());
    conexao_ = std::make_unique<TCvSharedConnection>();
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = u"DmProcedures"_s;
    recalculo_ = std::make_unique<TCvClientDataSet>(u"cdsRecalculaSaldoCC"_s, this);
    recalculo_->SetRemoteServer(conexao_.get());
    recalculo_->SetProviderName(u"dspRecalculaSaldoCC"_s);

    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    v->addLayout(form);
    DbLCBContaCorrente =
        CriaLookupContaCheque(this, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->SetBotaoAdicional(true);
    // The extra button opens the account register on the current account. The key it returns goes
    // back through pk, and an invalid result becomes 0, the same value as no account.
    DbLCBContaCorrente->OnClickBtnAdicional = [this](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(u"AbreCadContaCorrente"_s, this,
                                           {panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()});
        pk = r.isValid() ? r.toInt() : 0;
    };
    DbLCBContaCorrente->OnAfterDisplayEdits = [this](QObject*) { ContaEscolhida(); };
    form->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdAgencia = CriaMostrador(this, u"EdAgencia"_s);
    form->addRow(u"Agência"_s, EdAgencia);
    EdBanco = CriaMostrador(this, u"EdBanco"_s);
    form->addRow(u"Banco"_s, EdBanco);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // The row is still empty, so this first call fills the displays with the texts for all
    // accounts.
    ContaEscolhida();
    resize(480, 180);
}

TRecalculoSaldoContaCorrente::~TRecalculoSaldoContaCorrente() {
    // The lookup is a child widget, destroyed by the QDialog base after this class's members are
    // gone. Detaching it first keeps it from reaching a dataset that no longer exists.
    DbLCBContaCorrente->SetDataSource(nullptr);
}

void TRecalculoSaldoContaCorrente::ContaEscolhida() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    if (conta == 0) {
        EdAgencia->setText(u"Todas as Contas"_s);
        EdBanco->setText(u"Todos os Bancos"_s);
        return;
    }
    const TContaCheque c = LeContaCheque(conta);
    EdAgencia->setText(c.Agencia + u" - "_s + c.NomeAgencia);
    EdBanco->setText(c.CodigoBanco + u" - "_s + c.NomeBanco);
}

// Returns true when begin, open and commit all succeed; an exception in any of them leads to a
// rollback, a message and false.
bool TRecalculoSaldoContaCorrente::Recalcula() {
    // the rebuild runs while the dataset opens: inside one transaction, committed or rolled back
    TCvClientDataSet& r = *recalculo_;
    r.Close();
    DefineParametros(r, {{u"iFK_Empresas"_s, Ambiente ? Ambiente->PkEmpresa : 0},
                         {u"iFK_Conta"_s, panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger()}});
    try {
        EnviaInicioTransacao(r);
        r.Abre();
        r.Close();
        // commits what the run left open (reading the row may already have ended it)
        EnviaFimTransacao(r);
        return true;
    } catch (const Exception& e) {
        // The rollback can fail too, for instance on a lost connection. Its exception is swallowed
        // so that the user sees the original error.
        try {
            EnviaRollBack(r);
        } catch (const std::exception&) {
        }
        r.Close();
        Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        try {
            EnviaRollBack(r);
        } catch (const std::exception&) {
        }
        r.Close();
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    return false;
}

// The result comes back through the captured ok. After a failure the dialog stays open with the
// account still selected, ready for another try.
bool TRecalculoSaldoContaCorrente::Confirma() {
    bool ok = false;
    AguardeProcessando(this, u"Recalculando Saldo Bancário"_s, [this, &ok] { ok = Recalcula(); });
    if (ok) accept();
    return ok;
}

void AbreRecalculoSaldoContaCorrente(QWidget* Owner) {
    if (!VerificaDireito(u"RecalculoSaldoContaCorrente"_s, 2)) return;
    TRecalculoSaldoContaCorrente f(Owner);
    ShowFormModal(&f);
}
