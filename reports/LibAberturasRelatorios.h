#pragma once
// Registers the openers of the report forms (the layout editor and the list-report selections)
// with the opener registry, so that the menu and the registers' print buttons find them by name.
void RegistraAberturasRelatorios();
