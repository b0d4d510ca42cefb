#pragma once
// ServerCorvaneEmpresarial: the small business-management server of the printed forms. Its root
// "RDMCorvaneEmpresarial" (the ProgID and class id the client's SCGeralLoja names) opens the
// database of ServerLumetra.ini, checks logins as ServerLumetra does and creates the children
// "DMImpressaoFormularios" and "DMCadConfiguracaoFormularios".
#include "platform/remote/RemoteDataModule.h"

inline constexpr char16_t kProgIdRaizCorvane[] = u"ServerCorvaneEmpresarial.RDMCorvaneEmpresarial";
inline constexpr char16_t kClassIdRaizCorvane[] = u"{917209F9-2E00-41C7-A823-1E76F2C05A6D}";
inline constexpr char16_t kTypeLibCorvane[] = u"{917209F9-2E00-41C7-A823-1E76F2C05A00}";

// The COM-server object of the library with its factories.
TComServer& ServidorCorvaneEmpresarial();
