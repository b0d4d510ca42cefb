#include "server/RegistroModulos.h"
#include "server/LibLoginServidor.h"
#include "server/URDMLib.h"

void RegistraModulosLumetra(TRegistroModulos& registro) {
    // One line per module unit, for example:
    //   registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    //   registro.Login(&VerificaSenhaUsuario);
    registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    registro.Login(&VerificaSenhaUsuario);
}
