#include "server/RegistroModulos.h"

void RegistraModulosLumetra(TRegistroModulos& registro) {
    // One line per module unit, for example:
    //   registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    //   registro.Login(&VerificaSenhaUsuario);
    (void)registro;
}
