/*
 * Runs a callback on the interface thread while a modal box tells the user to wait.
 * ExecutaAguardeProcessando stores one callback in the box and shows it; showing starts a short
 * timer, and its timeout runs the work and closes the box. The result and any exception stay in
 * the box until the modal loop has ended, and are then passed to the caller.
 */
#include "framework/FLibAguardeProcessando.h"

#include "framework/LibDialogos.h"
#include "framework/LibFuncoesSistema.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace Qt::StringLiterals;

TLibAguardeProcessando::TLibAguardeProcessando(QWidget* owner, const QString& mensagem) : QDialog(owner) {
    setObjectName(u"LibAguardeProcessando"_s);
    setWindowTitle(u"Processando"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCursor(Qt::WaitCursor);
    setModal(true);
    LbAguarde = new QLabel(u"Aguarde ..."_s, this);
    LbAguarde->setObjectName(u"LbAguarde"_s);
    LbAguarde->setAlignment(Qt::AlignHCenter);
    QFont f = LbAguarde->font();
    f.setBold(true);
    LbAguarde->setFont(f);
    // Must precede the next line, since LblMsg is null until this call sets it.
    QVBoxLayout* layout = MontaCorpoMensagem(this, 2, mensagem, Imagem, LblMsg);
    LblMsg->setMinimumWidth(203 - 35 - 48);
    layout->addWidget(LbAguarde);
    Timer = new QTimer(this);
    Timer->setObjectName(u"Timer"_s);
    Timer->setSingleShot(true);
    // The delay returns control to the event loop, so the box can be painted before the work
    // occupies the thread.
    Timer->setInterval(10);
    connect(Timer, &QTimer::timeout, this, &TLibAguardeProcessando::Executa);
}

void TLibAguardeProcessando::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentralizaNaTela(this);
    // A box shown again after its work began does not run it twice.
    if (!Executado) Timer->start();
}

void TLibAguardeProcessando::Executa() {
    Executado = true;
    Timer->stop();
    // The box closes whatever happens; an exception goes on to whoever opened it.
    try {
        // Only Funcao's return value sets Resultado; a Procedimento can change it through the
        // pointer it receives.
        if (Procedimento) Procedimento(this);
        else if (Metodo) Metodo();
        else if (Funcao) Resultado = Funcao(this);
    } catch (...) {
        erro_ = std::current_exception();
    }
    accept();
}

bool ExecutaAguardeProcessando(QWidget* Owner, const QString& Mensagem, TLibAguardeProcessando::TProcedimento Procedimento,
                               TLibAguardeProcessando::TMetodo Metodo, TLibAguardeProcessando::TFuncao Funcao) {
    TLibAguardeProcessando form(Owner, Mensagem);
    form.Resultado = true;
    if (Procedimento) form.Procedimento = std::move(Procedimento);
    else if (Metodo) form.Metodo = std::move(Metodo);
    else form.Funcao = std::move(Funcao);
    ShowFormModal(&form);
    // Rethrown only here because an exception must not pass through Qt's event loop.
    if (form.Erro()) std::rethrow_exception(form.Erro());
    return form.Resultado;
}

void AguardeProcessando(QWidget* Owner, const QString& Mensagem, std::function<void()> Metodo) {
    ExecutaAguardeProcessando(Owner, Mensagem, nullptr, std::move(Metodo), nullptr);
}
