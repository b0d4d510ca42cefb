#pragma once
// The classes that ServerLumetra serves: the root, the abstract module, the framework module
// and the business modules, each with its coclass, class id and, for the children of the root,
// the name of the root's property that creates it.
#include "platform/remote/RemoteDataModule.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TrDmAbstractLumetra;
#include "platform/firebird/Fwd.h"

inline constexpr char16_t kProgIdRaiz[] = u"ServerLumetra.rDmLumetra";
inline constexpr char16_t kClassIdRaiz[] = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}";
inline constexpr char16_t kClassIdAbstrato[] = u"{F8BEADD6-22EF-4979-8103-53C06EDEE467}";
inline constexpr char16_t kTypeLibLumetra[] = u"{5033C24A-6E73-4419-965A-68E209516249}";

using TCriaModulo = std::function<std::unique_ptr<TrDmAbstractLumetra>()>;

struct TModuloFilho {
    const char16_t* Propriedade; // the root's property (the client's ChildName)
    int DispId;
    const char16_t* Classe;   // module class
    const char16_t* CoClasse; // coclass: the class name without its leading T
    const char16_t* ClassId;
};

// The 71 children of the root, in the order of the root's interface.
const std::vector<TModuloFilho>& ModulosFilhos();
// The child of a property name, without regard to case; null when there is none.
const TModuloFilho* ModuloFilhoPorNome(QStringView propriedade);

// Registers (or replaces) the creator of a module class; the library's own modules are listed in
// RegistroModulos.cpp. A class with no creator is not built in this server yet, and opening it
// gives a clear error.
void RegistraModulo(QStringView classe, TCriaModulo cria);
// A new module of the class; throws with the user's message when the class is unknown or
// not available.
std::unique_ptr<TrDmAbstractLumetra> CriaModulo(QStringView classe);

// The login check of the server: whether the user and password are good on this database, for a
// client at the network address `endereco` (failures are counted per address).
using TVerificaLogin = std::function<TLoginResult(TCvDataBase& banco, const QString& usuario,
                                                  const QString& senha, const QString& endereco)>;
void DefineVerificaLogin(TVerificaLogin verifica);
const TVerificaLogin& VerificaLogin();

// The COM-server object of the library with its 73 factories.
TComServer& ServidorLumetra();
