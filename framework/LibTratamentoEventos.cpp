/*
 * Turns exceptions that leave an event handler into one error message at a time: notify catches
 * them, MostraFalhaEvento logs each one and queues a message unless one is pending.
 */
#include "framework/LibTratamentoEventos.h"

#include "framework/FLibMsg.h"
#include "platform/core/Exceptions.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
bool mensagemPendente = false;
} // namespace

TCvAplicacao::TCvAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool TCvAplicacao::notify(QObject* Receptor, QEvent* Evento) {
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (const Exception& e) {
        MostraFalhaEvento(e.Message());
    } catch (const std::exception& e) {
        MostraFalhaEvento(QString::fromUtf8(e.what()));
    }
    // the event was dealt with: it must not travel on to the parent and run something else
    return true;
}

void MostraFalhaEvento(const QString& Texto) {
    qWarning("%s", qUtf8Printable(Texto));
    if (mensagemPendente || !QCoreApplication::instance()) return;
    mensagemPendente = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [Texto] {
        const struct Fim {
            // The destructor clears the flag when the message closes and also when Mensagem
            // throws; left set, it would keep later failures out of the user's sight.
            ~Fim() { mensagemPendente = false; }
        } fim;
        Mensagem(Texto, 1);
    });
}
