#include "components/AddMessages.h"

#include "components/CLibCorvaneProp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <memory>

TAddMensagem::TAddMensagem() {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TAddMensagem::~TAddMensagem() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

int TAddMensagem::Indice(const QWidget* Controle) const {
    for (int i = 0; i < controles_.size(); ++i)
        if (controles_[i].Controle == Controle) return i;
    return -1;
}

// The control whose window is Janela, or whose inner edit Janela is.
int TAddMensagem::IndiceJanela(const QWidget* Janela) const {
    for (int i = 0; i < controles_.size(); ++i) {
        const QWidget* c = controles_[i].Controle;
        if (!c) continue;
        if (c == Janela) return i;
        if (auto* host = dynamic_cast<ICvControleCorvane*>(const_cast<QWidget*>(c));
            host && host->JanelaTabStop() == Janela)
            return i;
    }
    return -1;
}

void TAddMensagem::Registra(QWidget* Controle, bool lSetas) {
    if (!Controle) return;
    // drop entries of controls already gone
    controles_.removeIf([](const Registro& r) { return r.Controle.isNull(); });
    if (const int i = Indice(Controle); i >= 0) {
        controles_[i].Setas = controles_[i].Setas || lSetas;
        return;
    }
    controles_.append({Controle, false, lSetas});
}

void TAddMensagem::Remove(QWidget* Controle) {
    const int i = Indice(Controle);
    if (i >= 0) controles_.removeAt(i);
}

void TAddMensagem::MarcaTratado(QWidget* Controle, bool lTratado) {
    // A window can stand for two registered controls: a radio group's chosen button is both a
    // control of its own and the group's tab window. Whichever of them handled the key, the key is
    // handled for the window, or the toolkit would move the focus a second time.
    bool achou = false;
    for (Registro& r : controles_) {
        QWidget* c = r.Controle;
        if (!c) continue;
        auto* host = dynamic_cast<ICvControleCorvane*>(c);
        if (c == Controle || (host && host->JanelaTabStop() == Controle)) {
            r.Tratado = lTratado;
            achou = true;
        }
    }
    if (achou) return;
    const int j = IndiceJanela(Controle);
    if (j >= 0) controles_[j].Tratado = lTratado;
}

bool TAddMensagem::ControleTratado(const QWidget* Janela) const {
    const int i = IndiceJanela(Janela);
    return i >= 0 && controles_[i].Tratado;
}

bool TAddMensagem::EhControleRegistrado(const QWidget* Janela) const {
    return IndiceJanela(Janela) >= 0;
}

bool TAddMensagem::EhControleComSetas(const QWidget* Janela) const {
    const int i = IndiceJanela(Janela);
    return i >= 0 && controles_[i].Setas;
}

bool TAddMensagem::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() != QEvent::KeyPress || !Objeto->isWidgetType()) return false;
    auto* janela = static_cast<QWidget*>(Objeto);
    auto* tecla = static_cast<QKeyEvent*>(Evento);
    const int key = tecla->key();
    const bool tab = (key == Qt::Key_Tab || key == Qt::Key_Backtab) && EhControleRegistrado(janela);
    const bool seta = (key == Qt::Key_Up || key == Qt::Key_Down) && EhControleComSetas(janela);
    if (!tab && !seta) return false;
    const int i = IndiceJanela(janela);
    QWidget* controle = controles_[i].Controle;
    auto* host = dynamic_cast<ICvControleCorvane*>(controle);
    if (!host || !host->Corvane()) return false;
    // The control's own key handling runs now; what it marked decides whether the toolkit acts.
    Qt::KeyboardModifiers mods = tecla->modifiers();
    int k = key;
    if (key == Qt::Key_Backtab) {
        k = Qt::Key_Tab;
        mods |= Qt::ShiftModifier;
    }
    QPointer<QWidget> guarda(janela);
    host->Corvane()->TrataTecla(k, mods);
    return guarda.isNull() || ControleTratado(janela);
}

TAddMensagem* PegaAddMensagem() {
    static std::unique_ptr<TAddMensagem> filtro;
    static QPointer<QCoreApplication> app;
    if (!filtro || app != QCoreApplication::instance()) {
        filtro = std::make_unique<TAddMensagem>();
        app = QCoreApplication::instance();
    }
    return filtro.get();
}
