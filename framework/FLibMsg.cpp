/*
 * Shows the modal message dialog and turns the answer into a modal result code. Mensagem picks the
 * title and the buttons from the kind and calls ExibeMensagem, which offers the question to
 * PerguntaRespondedor first and opens TLibMensagem only when no answer comes back. A set of
 * buttons is a bit mask whose bit i stands for kBotoes[i], and the same index finds the button in
 * botoes_. Termina and closeEvent leave the code in resultado_, which is read after exec().
 */
#include "framework/FLibMsg.h"

#include "framework/LibDialogos.h"
#include "framework/LibImagens.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The index of an entry in kBotoes has to equal its TBotaoMsg value: Não is 3 in both, so its mask
// bit is 8. Reordering one without the other would make buttons answer for each other.
struct BotaoInfo {
    const char* nome;
    const char* caption;
    uint16_t resultado;
};
// Fixed order of the buttons, left to right.
const BotaoInfo kBotoes[9] = {
    {"BtnSim", "&Sim", mrYes},         {"BtnOk", "&Ok", mrOk},           {"BtnTodos", "&Todos", mrAll},
    {"BtnNao", "&Não", mrNo},          {"BtnAborta", "A&borta", mrAbort}, {"BtnCancela", "&Cancela", mrCancel},
    {"BtnRepetir", "&Repetir", mrRetry}, {"BtnIgnora", "&Ignora", mrIgnore}, {"BtnAjuda", "&Ajuda", mrNone},
};

QString TiraAcelerador(QString s) { return s.remove(QLatin1Char('&')); }
}  // namespace

QPixmap ImagemTipoMensagem(int Tipo) {
    CarregaImagens();
    // Kind 2 and unknown kinds get the information icon, though they share their title with kind
    // 3.
    const int i = Tipo == 0 ? imWarning : Tipo == 1 ? imError : Tipo == 3 ? imConfirmation : imInformation;
    return ImagensSistema()[size_t(i)].Imagem;
}

QString TituloMensagem(int Tipo) {
    switch (Tipo) {
    case 0: return u"Alerta"_s;
    case 1: return u"Erro"_s;
    default: return u"Atenção"_s;
    }
}

TLibMensagem::TLibMensagem(QWidget* owner, const QString& titulo, const QString& texto, TBotoesMsg botoes,
                           uint8_t botaoPadrao, uint8_t tipo)
    : QDialog(owner), visiveis_(botoes), botaoPadrao_(botaoPadrao), tipo_(tipo) {
    setObjectName(u"LibMensagem"_s);
    setWindowTitle(titulo);
    setModal(true);
    QVBoxLayout* layout = MontaCorpoMensagem(this, tipo, texto, Imagem, LblMsg);
    // Asks for a width of 205, but not beyond the label's maximum: a label limited to 180 stays at
    // 180.
    LblMsg->setMinimumWidth(std::min(LblMsg->maximumWidth(), 155 + 2 * 25));

    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    // All nine buttons are created and the unwanted ones hidden, so botoes_ has no null entry and
    // can be indexed by any button number.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kBotoes[i].caption), this);
        b->setObjectName(QString::fromLatin1(kBotoes[i].nome));
        b->setMinimumWidth(75);
        b->setAutoDefault(false);
        b->setVisible(visiveis_ & (1u << i));
        const uint16_t r = kBotoes[i].resultado;
        if (r != mrNone) connect(b, &QPushButton::clicked, this, [this, r] { Termina(r); });
        botoes_[i] = b;
        linhaBotoes->addWidget(b);
    }
    linhaBotoes->addStretch();
    if (visiveis_ & Bit(TBotaoMsg::Ok)) botoes_[int(TBotaoMsg::Ok)]->setDefault(true);

    layout->addSpacing(12);
    layout->addLayout(linhaBotoes);
}

QStringList TLibMensagem::CaptionsVisiveis() const {
    QStringList r;
    for (int i = 0; i < 9; ++i)
        if (visiveis_ & (1u << i)) r << QString::fromUtf8(kBotoes[i].caption);
    return r;
}

namespace {
// The button that BotaoPadrao focuses on show, -1 when none (also when it is hidden).
int BotaoDoFoco(uint8_t BotaoPadrao, TBotoesMsg Visiveis) {
    static const int kFoco[11] = {int(TBotaoMsg::Sim), int(TBotaoMsg::Nao), int(TBotaoMsg::Ok),
                                  int(TBotaoMsg::Cancela), int(TBotaoMsg::Aborta), int(TBotaoMsg::Repetir),
                                  int(TBotaoMsg::Ignora), int(TBotaoMsg::Todos), -1, -1, int(TBotaoMsg::Ajuda)};
    // The range test has to come before the table is read. Value 2 means Ok; in a Sim/Não question
    // that button is hidden, so the result is -1 and showEvent sets no focus.
    if (BotaoPadrao >= 11 || kFoco[BotaoPadrao] < 0 || !(Visiveis & (1u << kFoco[BotaoPadrao]))) return -1;
    return kFoco[BotaoPadrao];
}
} // namespace

void TLibMensagem::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentralizaNaTela(this);
    if (const int b = BotaoDoFoco(botaoPadrao_, visiveis_); b >= 0) botoes_[b]->setFocus();
}

void TLibMensagem::keyPressEvent(QKeyEvent* e) {
    // With both buttons visible, Não wins over Cancela. The return keeps Esc from QDialog, which
    // would reject even an Ok dialog.
    if (e->key() == Qt::Key_Escape) {
        // Esc presses the visible cancel-type button; an Ok dialog has none and ignores it.
        if (visiveis_ & Bit(TBotaoMsg::Nao)) Termina(mrNo);
        else if (visiveis_ & Bit(TBotaoMsg::Cancela)) Termina(mrCancel);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The focused button takes Enter ahead of Ok, so moving the focus changes the answer.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isVisible()) b->click();
        else if (visiveis_ & Bit(TBotaoMsg::Ok)) Termina(mrOk);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TLibMensagem::closeEvent(QCloseEvent* e) {
    // Closed by the window button: a confirmation answers Não, any other dialog Cancel (2).
    resultado_ = tipo_ == 3 ? mrNo : mrCancel;
    QDialog::closeEvent(e);
}

void TLibMensagem::Termina(uint16_t resultado) {
    resultado_ = resultado;
    done(resultado);
}

uint16_t ExibeMensagem(const QString& Titulo, const QString& Texto, TBotoesMsg Botoes, uint8_t BotaoPadrao,
                       uint8_t Tipo) {
    TPerguntaDialogo p;
    p.Dialogo = u"Mensagem"_s;
    p.Titulo = Titulo;
    p.Texto = Texto;
    p.Tipo = Tipo;
    for (int i = 0; i < 9; ++i)
        if (Botoes & (1u << i)) p.Botoes << TiraAcelerador(QString::fromUtf8(kBotoes[i].caption));
    if (const int b = BotaoDoFoco(BotaoPadrao, Botoes); b >= 0)
        p.BotaoFoco = TiraAcelerador(QString::fromUtf8(kBotoes[b].caption));
    if (auto r = PerguntaRespondedor(p)) return uint16_t(*r);
    TLibMensagem dlg(DonoDialogo(), Titulo, Texto, Botoes, BotaoPadrao, Tipo);
    dlg.exec();
    // The value of exec() is not used: closing by the window button gives 0 there, while
    // resultado_ holds the answer closeEvent chose for the kind.
    return dlg.Resultado();
}

uint16_t Mensagem(const QString& Texto, int Tipo, uint8_t BotaoPadrao) {
    const TBotoesMsg botoes = Tipo == 3 ? TBotoesMsg(Bit(TBotaoMsg::Sim) | Bit(TBotaoMsg::Nao)) : Bit(TBotaoMsg::Ok);
    return ExibeMensagem(TituloMensagem(Tipo), Texto, botoes, BotaoPadrao, uint8_t(Tipo));
}

bool ExecutaMostrandoErro(const std::function<void()>& Acao) {
    // Anything thrown that is neither of the two caught types passes on to the caller. The last
    // argument 2 puts the focus on Ok.
    try {
        Acao();
        return true;
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1, 2);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), 1, 2);
    }
    return false;
}
