#pragma once
// The one place where the server's module units make themselves known: each adds a line to
// RegistraModulosLumetra (in RegistroModulos.cpp). Registering from the module units' own static
// objects would not do: the linker leaves out object files of a static library that nothing
// refers to.
#include "server/ModulosLumetra.h"

class TRegistroModulos {
public:
    virtual ~TRegistroModulos() = default;
    // The creator of a module class (as the root's table names it, e.g. u"TrDMCadBancos").
    virtual void Modulo(QStringView classe, TCriaModulo cria) = 0;
    // The server's check of a user's password.
    virtual void Login(TVerificaLogin verifica) = 0;
};

// Runs once, before the first module is created or registered.
void RegistraModulosLumetra(TRegistroModulos& registro);
