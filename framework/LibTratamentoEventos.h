#pragma once
// The client program's application object. Every event of every window passes through it: an
// exception that a form's handler lets out (a server that went away, a query refused) is shown
// as an error message instead of ending the program, and the window stays as it was, with what
// the user typed.
#include <QApplication>

class TCvAplicacao : public QApplication {
    Q_OBJECT
public:
    TCvAplicacao(int& argc, char** argv);
    bool notify(QObject* Receptor, QEvent* Evento) override;
};

// What the application does with a failure that left an event handler: shows Texto as an error
// once the event is over (not inside a paint or a layout). A failure that comes while such a
// message is waiting or open is only logged, so a handler that fails at every repaint cannot
// bury the user in messages.
void MostraFalhaEvento(const QString& Texto);
