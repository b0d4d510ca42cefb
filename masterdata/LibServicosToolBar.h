#pragma once
// Connects the maintenance toolbars of the program to its services: the server access of the
// forms' datasets, the saved form defaults on the framework module, the user's rights on forms and
// the authorisation by another user. The start-up calls it once after the login.
void InstalaServicosToolBar();
