/*
 * Posts one bank movement for the difference between the balance the system holds for an account
 * at a date and the balance typed from the bank. A single in-memory row behind the bound edits
 * carries the form's state. Change handlers on its account, date and bank balance read the system
 * balance and recompute the amount to post. On confirmation the system balance is read again
 * first, and the movement is written only if that balance still equals the one shown. One client
 * dataset reads the balance and another writes the movement, over separate connections that must
 * outlive them.
 */
#include "banking/FAjustaSaldoContaCorrente.h"

#include "banking/LibChequesEmitidos.h"
#include "banking/LibMovimentosBancarios.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastroBase.h"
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

namespace {
// Preset once in the constructor. A confirmation does not restore it, so a text typed by the clerk
// stays for the next account.
const QString kHistoricoAjuste = u"Ajuste de Saldo Bancário"_s;

// The caller owns the connection, while the datasets get a bare pointer to it. The header
// therefore declares the connections before the datasets, so that they are destroyed after them.
// Without DMClient the parent is null and the form can still be built.
std::unique_ptr<TCvSharedConnection> Conexao(const QString& Modulo) {
    auto c = std::make_unique<TCvSharedConnection>();
    c->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    c->ChildName = Modulo;
    return c;
}
} // namespace

TAjustaSaldoContaCorrente::TAjustaSaldoContaCorrente(QWidget* owner) : QDialog(owner) {
    setObjectName(u"AjustaSaldoContaCorrente"_s);
    setWindowTitle(u"Ajusta Saldo da  Conta Corrente"_s);
    panel_ = std::make_unique<TClientDataSet>(u"cdsPanel"_s);
    panel_->FieldDefs() = {DefCampo(u"FK_CONTACORRENTE", ftInteger), DefCampo(u"DATA", ftDate),
                           DefCampo(u"SALDOSISTEMA", ftCurrency),    DefCampo(u"SALDOBANCO", ftCurrency),
                           DefCampo(u"VALORLANCAR", ftCurrency),     DefCampo(u"HISTORICO", ftString, 120)};
    panel_->CreateDataSet();
    // The one row of the panel is appended here and not posted in this form: the edits, the
    // handlers and Confirma work on it while it is pending.
    panel_->Append();
    panel_->FieldByName(u"HISTORICO")->SetAsString(kHistoricoAjuste);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(panel_.get());

    conexaoSaldo_ = Conexao(u"DmConFluxoCaixa"_s);
    saldo_ = std::make_unique<TCvClientDataSet>(u"cdsSaldosDia"_s, this);
    saldo_->SetRemoteServer(conexaoSaldo_.get());
    saldo_->SetProviderName(u"DspSaldosDia"_s);
    conexaoMovimento_ = Conexao(u"DmCadMovtoContaCorrente"_s);
    movimento_ = std::make_unique<TCvClientDataSet>(u"cdsMovtoContaCorrente"_s, this);
    movimento_->SetRemoteServer(conexaoMovimento_.get());
    movimento_->SetProviderName(u"dspCadMovtoContaCorrente"_s);

    auto* v = new QVBoxLayout(this);
    auto* painel = new QWidget(this);
    painel->setObjectName(u"PnlDados"_s);
    auto* form = new QFormLayout(painel);
    v->addWidget(painel, 1);
    DbLCBContaCorrente =
        CriaLookupContaCheque(painel, u"DbLCBContaCorrente"_s, fonte_, u"FK_CONTACORRENTE"_s, true);
    DbLCBContaCorrente->Corvane()->Obrigatorio = true;
    form->addRow(u"Conta Corrente"_s, DbLCBContaCorrente);
    EdBanco = CriaMostrador(painel, u"EdBanco"_s);
    form->addRow(u"Banco"_s, EdBanco);
    EdAgencia = CriaMostrador(painel, u"EdAgencia"_s);
    form->addRow(u"Agência"_s, EdAgencia);
    TCamposCadastro c(painel, form, fonte_);
    // clang-format off
    DbEDData         = c.Campo<TCvDbEditDate>(u"DbEDData"_s,         {},                   u"DATA"_s,         u"Data"_s,             Obrigatorio);
    DbENSaldoSistema = c.Campo<TCvDbEditNum>( u"DbENSaldoSistema"_s, u"999.999.999,99"_s,  u"SALDOSISTEMA"_s, u"Saldo no Sistema"_s);
    DbENSaldoBanco   = c.Campo<TCvDbEditNum>( u"DbENSaldoBanco"_s,   u"999.999.999,99"_s,  u"SALDOBANCO"_s,   u"Saldo no Banco"_s);
    // clang-format on
    EdTipo = CriaMostrador(painel, u"EdTipo"_s);
    form->addRow(u"Tipo"_s, EdTipo);
    // "Tipo" has no field behind it and is added by hand between the two groups of bound edits,
    // which fixes its place in the layout.
    TCamposCadastro d(painel, form, fonte_);
    // clang-format off
    DbENValorLancar  = d.Campo<TCvDbEditNum>( u"DbENValorLancar"_s,  u"999.999.999,99"_s,  u"VALORLANCAR"_s,  u"Valor a Lançar"_s);
    DbECHistorico    = d.Campo<TCvDbEditChar>(u"DbECHistorico"_s,    {},                   u"HISTORICO"_s,    u"Histórico"_s,        Obrigatorio);
    // clang-format on
    DbECHistorico->SetMaxLength(120);
    // balances may be negative: the sign is allowed, not written into the picture
    DbENSaldoSistema->SetAceitaNegativos(true);
    DbENSaldoBanco->SetAceitaNegativos(true);
    // Both values are computed, the balance by LeSaldoSistema and the amount by Recalcula, so
    // neither is open to typing.
    HabilitaEdicaoControle(DbENSaldoSistema, false);
    HabilitaEdicaoControle(DbENValorLancar, false);

    // a changed account or date reads the balance again; a changed bank balance recomputes
    panel_->FieldByName(u"FK_CONTACORRENTE")->OnChange = [this](TField&) { LeSaldoSistema(); };
    panel_->FieldByName(u"DATA")->OnChange = [this](TField&) { LeSaldoSistema(); };
    // SALDOSISTEMA needs no handler of its own: LeSaldoSistema, which writes it, calls Recalcula
    // itself.
    panel_->FieldByName(u"SALDOBANCO")->OnChange = [this](TField&) { Recalcula(); };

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
    resize(520, 360);
}

// The handlers capture this form, and the child widgets and the data source are deleted by the
// base class after panel_ is gone. Handlers and lookup are therefore cut loose while the row still
// exists.
TAjustaSaldoContaCorrente::~TAjustaSaldoContaCorrente() {
    for (int i = 0; i < panel_->FieldCount(); ++i)
        panel_->Fields(i)->OnChange = nullptr;
    DbLCBContaCorrente->SetDataSource(nullptr);
}

// Runs on a change of account or date and again from Confirma. With no account or no date the
// query is skipped and the default amount is written, so a balance of the previous account does
// not remain on screen.
void TAjustaSaldoContaCorrente::LeSaldoSistema() {
    const int conta = panel_->FieldByName(u"FK_CONTACORRENTE")->AsInteger();
    const TContaCheque c = LeContaCheque(conta);
    EdBanco->setText(conta ? c.CodigoBanco + u" - "_s + c.NomeBanco : QString());
    EdAgencia->setText(conta ? c.Agencia + u" - "_s + c.NomeAgencia : QString());
    // Closed before the parameters change; it stays closed when there is nothing to query.
    saldo_->Close();
    Currency sistema;
    const TField* data = panel_->FieldByName(u"DATA");
    if (conta != 0 && !data->IsNull()) {
        DefineParametros(*saldo_, {{u"iPK_Conta"_s, conta}, {u"Data"_s, DataParametro(data->AsDateTime())}});
        saldo_->Abre();
        // No row for that account and date leaves the default amount.
        if (!saldo_->IsEmpty()) sistema = saldo_->FieldByName(u"NSALDO")->AsCurrency();
    }
    panel_->FieldByName(u"SALDOSISTEMA")->SetAsCurrency(sistema);
    Recalcula();
}

// The flag blocks a nested call, should writing VALORLANCAR lead back here through a change
// handler.
void TAjustaSaldoContaCorrente::Recalcula() {
    if (recalculando_) return;
    recalculando_ = true;
    const TAjusteSaldo a = CalculaAjusteSaldo(panel_->FieldByName(u"SALDOSISTEMA")->AsCurrency(),
                                              panel_->FieldByName(u"SALDOBANCO")->AsCurrency());
    EdTipo->setText(a.Tipo);
    panel_->FieldByName(u"VALORLANCAR")->SetAsCurrency(a.Valor);
    recalculando_ = false;
}

// Returns true once the movement is written. A changed balance refuses the first attempt but is
// already in the panel: if 1.000,00 was shown and 1.050,00 is read, the message appears, and a
// second confirmation compares against 1.050,00.
bool TAjustaSaldoContaCorrente::Confirma() {
    if (!ValidaControles(this)) return false;
    const TClientDataSet& p = *panel_;
    // the balance shown may be stale (another station posted since it was read): the adjustment
    // is posted only for the difference the clerk has seen
    const Currency lido = p.FieldByName(u"SALDOSISTEMA")->AsCurrency();
    // Overwrites SALDOSISTEMA in the row, which is why the value on screen was copied to lido
    // beforehand.
    LeSaldoSistema();
    if (p.FieldByName(u"SALDOSISTEMA")->AsCurrency() != lido) {
        Mensagem(
            u"O saldo no sistema mudou desde que foi lido (outro lançamento na conta): confira o valor a "
            u"lançar e confirme de novo."_s,
            2);
        return false;
    }
    // Computed from the two balances instead of read back from VALORLANCAR, because the debit or
    // credit side is needed together with the amount.
    const TAjusteSaldo a = CalculaAjusteSaldo(p.FieldByName(u"SALDOSISTEMA")->AsCurrency(),
                                              p.FieldByName(u"SALDOBANCO")->AsCurrency());
    // equal balances: a movement of 0,00 would adjust nothing and only clutter the statement
    if (a.Valor.IsZero()) {
        Mensagem(u"Não há diferença entre os saldos."_s, 2);
        return false;
    }
    // Reopened for each confirmation, so that a row from an earlier one is not carried along.
    movimento_->Close();
    DefineParametros(
        *movimento_,
        {{u"TipoSelect"_s, 3}, {u"PK"_s, 0}, {u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0}});
    movimento_->Abre();
    TClientDataSet& m = *movimento_;
    m.Append();
    // the key from the generator, the number from the database's numbering
    m.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_MOVTOCONTACORRENTE"_s)));
    m.FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    m.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(p.FieldByName(u"FK_CONTACORRENTE")->AsInteger());
    m.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(p.FieldByName(u"HISTORICO")->AsString());
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(p.FieldByName(u"DATA")->AsDateTime());
    // Issue and clearing share the date of the compared balance, so the adjustment falls on that
    // same day.
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(p.FieldByName(u"DATA")->AsDateTime());
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR")->SetAsCurrency(a.Valor);
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(a.DebitoCredito);
    m.Post();
    // Stays false when applying throws, so a refusal and an exception end in the same cleanup
    // below.
    bool gravou = false;
    try {
        gravou = movimento_->ApplyUpdatesTransacao(std::initializer_list<TCvClientDataSet*>{});
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
    }
    if (!gravou) {
        // Drops the appended movement. The panel is left as it was, and the clerk can confirm
        // again without retyping.
        movimento_->CancelUpdates();
        movimento_->Close();
        return false;
    }
    movimento_->Close();
    // ready for the next account
    panel_->FieldByName(u"FK_CONTACORRENTE")->Clear();
    saldo_->Close();
    // The bank balance stays in the row, so a recalculation after the account is cleared could
    // show a difference. Amount and type are therefore emptied last.
    panel_->FieldByName(u"VALORLANCAR")->SetAsCurrency(Currency());
    EdTipo->clear();
    DbLCBContaCorrente->setFocus();
    return true;
}

// Without the right nothing opens and the caller is not told. The form lives on the stack until
// the modal call returns.
void AbreAjustaSaldoContaCorrente(QWidget* Owner) {
    if (!VerificaDireito(u"AjustaSaldoContaCorrente"_s, 2)) return;
    TAjustaSaldoContaCorrente f(Owner);
    ShowFormModal(&f);
}
