#include "server/RegistroModulos.h"
#include "server/LibLoginServidor.h"
#include "server/URDMLib.h"
#include "server/urDmCadastrosEntidades.h"
#include "server/urDmConsultasFinanceiras.h"
#include "server/urDmIntegracaoContabil.h"
#include "server/urDmTitulosParcelas.h"

void RegistraModulosLumetra(TRegistroModulos& registro) {
    // One line per module unit, for example:
    //   registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    //   registro.Login(&VerificaSenhaUsuario);
    registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    registro.Login(&VerificaSenhaUsuario);
    registro.Modulo(u"TrDMCadGrupoEntidades", [] { return std::make_unique<TrDMCadGrupoEntidades>(); });
    registro.Modulo(u"TrDMCadRegiao", [] { return std::make_unique<TrDMCadRegiao>(); });
    registro.Modulo(u"TRDMCadPaises", [] { return std::make_unique<TRDMCadPaises>(); });
    registro.Modulo(u"TrDMCadTipoContato", [] { return std::make_unique<TrDMCadTipoContato>(); });
    RegistraModulosTitulos(registro);
    RegistraModulosConsultas(registro);
    RegistraModulosIntegracaoContabil(registro);
}
