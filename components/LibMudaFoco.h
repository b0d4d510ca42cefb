#pragma once
// Moving the focus to the next or previous control in tab order, across tab pages (a page whose
// controls are all unavailable is passed over) and out of detail group boxes.
#include "components/LibFuncoesControls.h"

class QWidget;
class QGroupBox;
class QTabWidget;

void MudaFoco(QWidget* Controle, bool lProximo);
// Aba: the tab page the walk is leaving; X: the first candidate outside it.
void MudaPagina(QWidget* X, QWidget* Aba, bool lProximo);
bool SaiGroupBoxDetalhe(QWidget* Controle);
// The nearest tab page among the control's parents (not the control itself).
QWidget* TabSheetDoControle(const QWidget* Controle);
QTabWidget* PageControlDaAba(const QWidget* Aba);
bool TabStopEfetivo(const QWidget* Controle);
bool PodeReceberFoco(QWidget* Controle);
bool AbaDisponivel(const QWidget* Aba);
// The form's widgets in tab order, depth first (the window's focus chain).
QList<QWidget*> ControlesOrdemTab(QWidget* Form);

// Detail group boxes hand the focus to their toolbar when the last field is left; the toolbar is
// found through this hook (installed by the toolbar's unit), which returns its first button or null.
using TFocaToolBarDoGroupBox = std::function<QWidget*(QGroupBox* GroupBox)>;
void DefineFocaToolBarDoGroupBox(TFocaToolBarDoGroupBox Funcao);
