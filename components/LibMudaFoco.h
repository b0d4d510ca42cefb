#pragma once
// Moving the focus to the next or previous control in tab order, across tab pages (a page whose
// controls are all unavailable is passed over) and out of detail group boxes.
#include "components/LibFuncoesControls.h"

class QWidget;
class QGroupBox;
class QTabWidget;

void MudaFoco(QWidget* Controle, bool lProximo);
// The controls' SetFocus: the focus to the control; a disabled one that still got it passes it on.
void FocaControle(QWidget* Controle);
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
// Puts the controls inside Raiz into the tab order in which they are read on screen: the order of
// its layouts (form rows, boxes in order, grids row by row), tab pages in page order. A form that
// adds fields to a page built by its base class would otherwise tab through them in the order
// they were made, after the pages made before them. A library control (a combo with its edit and
// button) moves as one piece and keeps its own inner order.
void OrdenaTabPelaLeitura(QWidget* Raiz);

// Detail group boxes and toolbars. The library's toolbars (TCvCustomToolBar and its descendants)
// and detail buttons (TCvCustomButtonDetalhe) are recognised by their class names, so this unit
// does not depend on the toolbar's unit.
bool HerdaDeClasse(const QObject* Objeto, const char* NomeClasse);
// Among the group boxes of the control's form, the last one with a direct child of the control's name.
QGroupBox* GroupBoxDoControle(const QWidget* Controle);
// The last library toolbar among the group box's direct children.
QWidget* ToolBarDoGroupBox(const QGroupBox* GroupBox);
bool EhUltimoDoGroupBox(QGroupBox* GroupBox, QWidget* Controle);
// Focuses the first control inside the toolbar that can take the focus and has its tab stop.
void FocaPrimeiroDaToolBar(QWidget* ToolBar);
// From a control on a toolbar to the next or previous control outside it. With lIgnoraBloqueada
// nothing is taken while the toolbar's Estado is 4 (a detail toolbar being locked).
void MudaFocoForaToolBar(QWidget* Form, bool lProximo, bool lIgnoraBloqueada);
