#pragma once
// Esc of a form that is not a register: the form decides what it means (back to the selection,
// close) before the control that has the focus sees it, as a form previews its keys. A lookup
// combo, a grid or an edit would otherwise take the key for itself and the form would never close.
#include <functional>

class QWidget;

// Acao runs for Esc pressed in Form while no drop-down list or message of its own is open. The
// hook lives as long as the form.
void TrataEscNoFormulario(QWidget* Form, std::function<void()> Acao);
