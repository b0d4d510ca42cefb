/*
 * Hands the caller's registry the class name of each module together with a function that creates
 * it, plus the server's password check. Part of the modules are named here one by one; the others
 * are added by the group functions called at the end, which receive the same registry. The lambdas
 * are only handed over and nothing in this unit calls them, so the registry's implementation
 * decides when a module comes into being.
 */
#include "server/RegistroModulos.h"
#include "server/LibLoginServidor.h"
#include "server/URDMLib.h"
#include "server/urDmCadastrosEmpresas.h"
#include "server/urDmBoletos.h"
#include "server/urDmCadBancarios.h"
#include "server/urDmCadClassificacoes.h"
#include "server/urDmCadClientesFornecedores.h"
#include "server/urDmCadastrosEntidades.h"
#include "server/urDmCadTipoCobranca.h"
#include "server/urDmCobranca.h"
#include "server/urDmConsultasFinanceiras.h"
#include "server/urDmImportacoes.h"
#include "server/urDmIntegracaoContabil.h"
#include "server/urDmMovimentosBancarios.h"
#include "server/urDmTitulosParcelas.h"

void RegistraModulosLumetra(TRegistroModulos& registro) {
    // One line per module unit, for example:
    //   registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    //   registro.Login(&VerificaSenhaUsuario);
    registro.Modulo(u"TRDMLib", [] { return std::make_unique<TRDMLib>(); });
    // Passes the function's address; no password is checked at this point.
    registro.Login(&VerificaSenhaUsuario);
    // The lambdas capture nothing and build a new object at each call, which the caller then owns
    // through the returned unique_ptr.
    registro.Modulo(u"TrDMCadGrupoEntidades", [] { return std::make_unique<TrDMCadGrupoEntidades>(); });
    registro.Modulo(u"TrDMCadRegiao", [] { return std::make_unique<TrDMCadRegiao>(); });
    // Capitals in the prefixes vary (TrDM, TRDM, TrDm, TRDm), and the text must be spelled as the
    // root's table has it. The compiler checks the class inside make_unique but not the string
    // beside it, so a slip in the string still builds and shows up only when the module is looked
    // up by name.
    registro.Modulo(u"TRDMCadPaises", [] { return std::make_unique<TRDMCadPaises>(); });
    registro.Modulo(u"TrDMCadTipoContato", [] { return std::make_unique<TrDMCadTipoContato>(); });
    registro.Modulo(u"TrDmCadEmpresas", [] { return std::make_unique<TrDmCadEmpresas>(); });
    registro.Modulo(u"TrDmTabelasEstaticas", [] { return std::make_unique<TrDmTabelasEstaticas>(); });
    registro.Modulo(u"TrDMCadGrupoEmpresas", [] { return std::make_unique<TrDMCadGrupoEmpresas>(); });
    registro.Modulo(u"TrDMCadBancos", [] { return std::make_unique<TrDMCadBancos>(); });
    registro.Modulo(u"TrDMCadAgencias", [] { return std::make_unique<TrDMCadAgencias>(); });
    registro.Modulo(u"TRDmCadTipoDocumento", [] { return std::make_unique<TRDmCadTipoDocumento>(); });
    registro.Modulo(u"TRDMCadTipoCobranca", [] { return std::make_unique<TRDMCadTipoCobranca>(); });
    registro.Modulo(u"TrDMCadHistorico", [] { return std::make_unique<TrDMCadHistorico>(); });
    registro.Modulo(u"TrDMCadCondicaoPagamento", [] { return std::make_unique<TrDMCadCondicaoPagamento>(); });
    registro.Modulo(u"TRDMCadParametrosCodigosCadastros",
                    [] { return std::make_unique<TRDMCadParametrosCodigosCadastros>(); });
    registro.Modulo(u"TrDMConfiguracaoFinanceiro", [] { return std::make_unique<TrDMConfiguracaoFinanceiro>(); });
    registro.Modulo(u"TrDMProcedures", [] { return std::make_unique<TrDMProcedures>(); });
    registro.Modulo(u"TrDMCadClientes", [] { return std::make_unique<TrDMCadClientes>(); });
    registro.Modulo(u"TrDMCadFornecedores", [] { return std::make_unique<TrDMCadFornecedores>(); });
    registro.Modulo(u"TrDMCadNivelAreas", [] { return std::make_unique<TrDMCadNivelAreas>(); });
    registro.Modulo(u"TrDMCadAreasEmpresa", [] { return std::make_unique<TrDMCadAreasEmpresa>(); });
    registro.Modulo(u"TrDMCadCentroCustos", [] { return std::make_unique<TrDMCadCentroCustos>(); });
    registro.Modulo(u"TrDMCadClassifFinanceira", [] { return std::make_unique<TrDMCadClassifFinanceira>(); });
    registro.Modulo(u"TrDMCadRateioAreas", [] { return std::make_unique<TrDMCadRateioAreas>(); });
    registro.Modulo(u"TrDMCadRateioCentroCustos", [] { return std::make_unique<TrDMCadRateioCentroCustos>(); });
    registro.Modulo(u"TRDmConAreas", [] { return std::make_unique<TRDmConAreas>(); });
    registro.Modulo(u"TRDmConCentroCustos", [] { return std::make_unique<TRDmConCentroCustos>(); });
    registro.Modulo(u"TRDmConClassifFinanceira", [] { return std::make_unique<TRDmConClassifFinanceira>(); });
    registro.Modulo(u"TRDMCadApropriacoes", [] { return std::make_unique<TRDMCadApropriacoes>(); });
    registro.Modulo(u"TRDMImportacoes", [] { return std::make_unique<TRDMImportacoes>(); });
    // From here on each call stands for a whole group whose class names are listed next to the
    // modules themselves. Dropping one of these lines removes that group from the registry without
    // any compile error, so look in the group functions too when a module name can't be found
    // above.
    RegistraModulosTitulos(registro);
    RegistraModulosConsultas(registro);
    RegistraModulosIntegracaoContabil(registro);
    RegistraModulosBancarios(registro);
    RegistraModulosMovimentosBancarios(registro);
    RegistraModulosBoletos(registro);
    RegistraModulosCobranca(registro);
}
