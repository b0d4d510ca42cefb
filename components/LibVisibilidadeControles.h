#pragma once
// Whether a control counts as on view for the checks before a save.
class QWidget;

// Visible on its form as the user can reach it: shown, or only on a tab page that is not the
// current one (the page's tab itself showing). A control of a hidden panel is not.
bool VisivelNoForm(const QWidget* Controle);
