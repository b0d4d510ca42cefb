#pragma once
// Registers the opening procedures of the payables forms (menu items and the lookups' extra
// buttons of other forms call them by name).
void RegistraAberturasPayables();
