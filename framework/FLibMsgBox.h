#pragma once
// A message dialog whose buttons carry captions given by the caller ("&Prorroga", "&Mantém", ...).
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QLabel;

class TLibMsgBox : public QDialog {
    Q_OBJECT
public:
    TLibMsgBox(QWidget* owner, const QString& texto, int tipo, const QStringList& captions);
    uint16_t Resultado() const { return resultado_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* LblMsg = nullptr;
    QLabel* Imagem = nullptr;
    QStringList captions_;
    uint16_t resultado_ = 65535;
};

// The 0-based index of the pressed caption (the first equal one, without regard to case), or
// 65535 when the dialog was closed without a button. An empty list shows one "Fechar" button.
uint16_t MensagemBotoes(const QString& Texto, int Tipo, const QStringList& Botoes);
