#pragma once
// The application-wide key filter. Tab (and, for controls registered with arrows, Up and Down)
// reaches a registered control's own key handling before the toolkit's focus navigation; a control
// that moved the focus itself, or refused to let it go, marks the key handled so the toolkit does
// not move the focus a second time.
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class TAddMensagem : public QObject {
    Q_OBJECT
public:
    TAddMensagem();
    ~TAddMensagem() override;

    void Registra(QWidget* Controle, bool lSetas);
    void Remove(QWidget* Controle);
    void MarcaTratado(QWidget* Controle, bool lTratado);
    bool ControleTratado(const QWidget* Janela) const;
    bool EhControleRegistrado(const QWidget* Janela) const;
    bool EhControleComSetas(const QWidget* Janela) const;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    struct Registro {
        QPointer<QWidget> Controle;
        bool Tratado = false;
        bool Setas = false;
    };
    int Indice(const QWidget* Controle) const;
    int IndiceJanela(const QWidget* Janela) const;
    QList<Registro> controles_;
};

// The program's filter, created on first use.
TAddMensagem* PegaAddMensagem();
