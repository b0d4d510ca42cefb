#include "components/LibEscFormulario.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TFiltroEsc : public QObject {
public:
    TFiltroEsc(QWidget* Form, std::function<void()> Acao)
        : QObject(Form), form_(Form), acao_(std::move(Acao)) {
        qApp->installEventFilter(this);
    }
    ~TFiltroEsc() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override {
        if (Evento->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(Evento);
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // a list that is open closes first; a message shown over the form answers its own Esc
        if (QApplication::activePopupWidget()) return false;
        if (QWidget* m = QApplication::activeModalWidget(); m && m != form_) return false;
        auto* w = qobject_cast<QWidget*>(Objeto);
        if (!w || w->window() != form_) return false;
        // only the first delivery of the key: to the focused control (or, while the form has no
        // focused control, to the control the key was sent to)
        QWidget* foco = QApplication::focusWidget();
        if (w != foco && foco && (foco == form_ || form_->isAncestorOf(foco))) return false;
        acao_();
        return true;
    }

private:
    QWidget* form_;
    std::function<void()> acao_;
};

} // namespace

void TrataEscNoFormulario(QWidget* Form, std::function<void()> Acao) {
    new TFiltroEsc(Form, std::move(Acao));
}
