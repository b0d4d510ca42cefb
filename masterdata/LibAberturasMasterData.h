#pragma once
// Registers the openers of the master-data forms with the opener registry (the menu and the "+"
// buttons of the lookups find them by name).
void RegistraAberturasMasterData();
