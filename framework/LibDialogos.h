#pragma once
// What the framework's small modal boxes (messages, button choices, the wait box) share: their
// owner, their place on the screen and the icon-and-text body they are built around.
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;
class QWidget;

// The program's visible main window, which owns these boxes (none before it exists).
QWidget* DonoDialogo();
// Centred on the screen the widget is on, never above or left of the screen's edge.
void CentralizaNaTela(QWidget* Janela);
// Gives the dialog a vertical layout holding a row with the icon of the message kind Tipo
// ("Imagem") and the word-wrapped text ("LblMsg", at most half the screen wide); the caller adds
// what goes below it. The layout sizes the dialog to its contents.
QVBoxLayout* MontaCorpoMensagem(QDialog* Dialogo, int Tipo, const QString& Texto, QLabel*& Imagem, QLabel*& LblMsg);
