#pragma once
// The maximised background window of the installer; once shown it runs the wizard that the
// first parameter picks, then closes (which ends the program).
#include "tools/installer/FuncoesInstalador.h"

#include <QWidget>
#include <functional>

class TFundoInstalador : public QWidget {
    Q_OBJECT
public:
    TFundoInstalador(const QString& Parametro, TAmbienteInstalacao Ambiente);

    // Runs the wizard; a test replaces it to see which one was chosen.
    std::function<void(TFundoInstalador*)> ExecutaAssistente;
    const QString& Parametro() const { return parametro_; }
    const TAmbienteInstalacao& Ambiente() const { return ambiente_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString parametro_;
    TAmbienteInstalacao ambiente_;
    bool executado_ = false;
};

// The wizard of the parameter, owned by the background form.
void AbreAssistente(TFundoInstalador* Fundo);
