/*
 * Ties the server's module classes to the code that creates them and offers them as COM factories.
 * A fixed table links each child property of the root to its class, coclass and id, while a
 * registry shared by the whole process holds the creators and the login check. The registry fills
 * itself on first use through RegistraModulosLumetra, and its mutex is taken for later changes and
 * lookups. ServidorLumetra walks the table once to add the factories; a child's factory then calls
 * CriaModulo, so its creator is looked up when a module is opened, not when the factory is added.
 */
#include "server/ModulosLumetra.h"
#include "platform/core/Exceptions.h"
#include "server/RegistroModulos.h"
#include "server/urDmAbstractLumetra.h"
#include "server/urDmLumetra.h"
#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {
// Each row gives the property, dispatch id, class, coclass and class id. The order is the order of
// the factories and does not follow the dispatch ids: TabelasEstaticasDm is second with id 4. No
// name can be derived from another, since prefixes and spelling differ between columns
// (DmCadBoletos goes with TRDMCadBoletos, DMCadBeneficarioContaCorrente with
// TRDMCadBeneficiarioContaCorrente), so a new row must spell out all of them.
const std::vector<TModuloFilho> kFilhos = {
    {u"CadEmpresasDm", 1, u"TrDmCadEmpresas", u"rDmCadEmpresas", u"{5033C24A-6E73-4419-965A-000000001001}"},
    {u"TabelasEstaticasDm", 4, u"TrDmTabelasEstaticas", u"rDmTabelasEstaticas",
     u"{5033C24A-6E73-4419-965A-000000001004}"},
    {u"DmCadGrupoEmpresas", 2, u"TrDMCadGrupoEmpresas", u"rDMCadGrupoEmpresas",
     u"{5033C24A-6E73-4419-965A-000000001002}"},
    {u"DmCadGrupoEntidades", 3, u"TrDMCadGrupoEntidades", u"rDMCadGrupoEntidades",
     u"{5033C24A-6E73-4419-965A-000000001003}"},
    {u"DmCadRegiao", 5, u"TrDMCadRegiao", u"rDMCadRegiao", u"{5033C24A-6E73-4419-965A-000000001005}"},
    {u"DmCadBancos", 6, u"TrDMCadBancos", u"rDMCadBancos", u"{5033C24A-6E73-4419-965A-000000001006}"},
    {u"DmCadAgencias", 7, u"TrDMCadAgencias", u"rDMCadAgencias", u"{5033C24A-6E73-4419-965A-000000001007}"},
    {u"DmCadContaCorrente", 8, u"TrDMCadContaCorrente", u"rDMCadContaCorrente",
     u"{5033C24A-6E73-4419-965A-000000001008}"},
    {u"DmCadAdmCartaoCredito", 10, u"TrDMCadAdmCartaoCredito", u"rDMCadAdmCartaoCredito",
     u"{5033C24A-6E73-4419-965A-000000001010}"},
    {u"DmCadCentroCustos", 11, u"TrDMCadCentroCustos", u"rDMCadCentroCustos",
     u"{5033C24A-6E73-4419-965A-000000001011}"},
    {u"DmCadClassifFinanceira", 12, u"TrDMCadClassifFinanceira", u"rDMCadClassifFinanceira",
     u"{5033C24A-6E73-4419-965A-000000001012}"},
    {u"dmCadAreasEmpresa", 13, u"TrDMCadAreasEmpresa", u"rDMCadAreasEmpresa",
     u"{5033C24A-6E73-4419-965A-000000001013}"},
    {u"DmCadHistorico", 9, u"TrDMCadHistorico", u"rDMCadHistorico",
     u"{5033C24A-6E73-4419-965A-000000001009}"},
    {u"DmCadCondicaoPagamento", 14, u"TrDMCadCondicaoPagamento", u"rDMCadCondicaoPagamento",
     u"{5033C24A-6E73-4419-965A-000000001014}"},
    {u"DmCadTitulosPagar", 16, u"TrDMCadTitulosPagar", u"rDMCadTitulosPagar",
     u"{5033C24A-6E73-4419-965A-000000001016}"},
    {u"DmCadNivelAreas", 17, u"TrDMCadNivelAreas", u"rDMCadNivelAreas",
     u"{5033C24A-6E73-4419-965A-000000001017}"},
    {u"DmCadRateioCentroCustos", 18, u"TrDMCadRateioCentroCustos", u"rDMCadRateioCentroCustos",
     u"{5033C24A-6E73-4419-965A-000000001018}"},
    {u"DmCadRateioAreas", 19, u"TrDMCadRateioAreas", u"rDMCadRateioAreas",
     u"{5033C24A-6E73-4419-965A-000000001019}"},
    {u"DmCadTitulosReceber", 20, u"TrDMCadTitulosReceber", u"rDMCadTitulosReceber",
     u"{5033C24A-6E73-4419-965A-000000001020}"},
    {u"DmCadDespesasFixas", 21, u"TrDMCadDespesasFixas", u"rDMCadDespesasFixas",
     u"{5033C24A-6E73-4419-965A-000000001021}"},
    {u"DmCadMovtoContaCorrente", 23, u"TrDMCadMovtoContaCorrente", u"rDMCadMovtoContaCorrente",
     u"{5033C24A-6E73-4419-965A-000000001023}"},
    {u"DMCadBaixaTitulosPagar", 24, u"TrDMCadBaixaTitulosPagar", u"rDMCadBaixaTitulosPagar",
     u"{5033C24A-6E73-4419-965A-000000001024}"},
    {u"DmCadControleCheque", 25, u"TrDMCadControleCheque", u"rDMCadControleCheque",
     u"{5033C24A-6E73-4419-965A-000000001025}"},
    {u"DmCadControleCartao", 26, u"TrDMCadControleCartao", u"rDMCadControleCartao",
     u"{5033C24A-6E73-4419-965A-000000001026}"},
    {u"DmGeracaoDespesas", 27, u"TrDMGeracaoDespesas", u"rDMGeracaoDespesas",
     u"{5033C24A-6E73-4419-965A-000000001027}"},
    {u"DmCadModeloCheque", 28, u"TrDMCadModeloCheque", u"rDMCadModeloCheque",
     u"{5033C24A-6E73-4419-965A-000000001028}"},
    {u"DMCadTransfContaCorrente", 29, u"TrDMCadTransfContaCorrente", u"rDMCadTransfContaCorrente",
     u"{5033C24A-6E73-4419-965A-000000001029}"},
    {u"DMCadBaixaTitulosReceber", 30, u"TrDMCadBaixaTitulosReceber", u"rDMCadBaixaTitulosReceber",
     u"{5033C24A-6E73-4419-965A-000000001030}"},
    {u"DmConfiguracaoFinanceiro", 31, u"TrDMConfiguracaoFinanceiro", u"rDMConfiguracaoFinanceiro",
     u"{5033C24A-6E73-4419-965A-000000001031}"},
    {u"DmEmissaoCheques", 32, u"TrDMEmissaoCheques", u"rDMEmissaoCheques",
     u"{5033C24A-6E73-4419-965A-000000001032}"},
    {u"DmConciliacaoBancaria", 33, u"TrDMConciliacaoBancaria", u"rDMConciliacaoBancaria",
     u"{5033C24A-6E73-4419-965A-000000001033}"},
    {u"DmOperacoesCheques", 34, u"TrDMOperacoesCheques", u"rDMOperacoesCheques",
     u"{5033C24A-6E73-4419-965A-000000001034}"},
    {u"DmBloqueioClientes", 36, u"TrDMBloqueioClientes", u"rDMBloqueioClientes",
     u"{5033C24A-6E73-4419-965A-000000001036}"},
    {u"DmProcedures", 38, u"TrDMProcedures", u"rDMProcedures", u"{5033C24A-6E73-4419-965A-000000001038}"},
    {u"DmBaixaControleCartao", 40, u"TrDMBaixaControleCartao", u"rDMBaixaControleCartao",
     u"{5033C24A-6E73-4419-965A-000000001040}"},
    {u"DmCadTipoContato", 41, u"TrDMCadTipoContato", u"rDMCadTipoContato",
     u"{5033C24A-6E73-4419-965A-000000001041}"},
    {u"DmCadClientes", 42, u"TrDMCadClientes", u"rDMCadClientes", u"{5033C24A-6E73-4419-965A-000000001042}"},
    {u"DmCadFornecedores", 43, u"TrDMCadFornecedores", u"rDMCadFornecedores",
     u"{5033C24A-6E73-4419-965A-000000001043}"},
    {u"DmConsultaFinan", 44, u"TrDmConsultaFinan", u"rDmConsultaFinan",
     u"{5033C24A-6E73-4419-965A-000000001044}"},
    {u"dmSelDuplicatas", 39, u"TrDMSelDuplicatas", u"rDMSelDuplicatas",
     u"{5033C24A-6E73-4419-965A-000000001039}"},
    {u"DMCadParametrosCodigosCadastros", 45, u"TRDMCadParametrosCodigosCadastros",
     u"RDMCadParametrosCodigosCadastros", u"{5033C24A-6E73-4419-965A-000000001045}"},
    {u"DmConRazaoAuxiliar", 46, u"TrDMConRazaoAuxiliar", u"rDMConRazaoAuxiliar",
     u"{5033C24A-6E73-4419-965A-000000001046}"},
    {u"DMEmissaoCopiaCheque", 47, u"TRDMEmissaoCopiaCheque", u"RDMEmissaoCopiaCheque",
     u"{5033C24A-6E73-4419-965A-000000001047}"},
    {u"DMAprovacaoTitulos", 49, u"TRDMAprovacaoTitulos", u"RDMAprovacaoTitulos",
     u"{5033C24A-6E73-4419-965A-000000001049}"},
    {u"DmCadContasIntegracaoContabil", 50, u"TRDmCadContasIntegracaoContabil",
     u"RDmCadContasIntegracaoContabil", u"{5033C24A-6E73-4419-965A-000000001050}"},
    {u"DMLib", 22, u"TRDMLib", u"RDMLib", u"{9DABD20B-D266-40E1-B04C-614D65A81AF6}"},
    {u"DMCancelaTitulos", 301, u"TRDMCancelaTitulos", u"RDMCancelaTitulos",
     u"{5033C24A-6E73-4419-965A-000000001301}"},
    {u"DmConFluxoCaixa", 302, u"TRDMConFluxoCaixa", u"RDMConFluxoCaixa",
     u"{5033C24A-6E73-4419-965A-000000001302}"},
    {u"DMCadDescontoDuplicatas", 303, u"TRDMCadDescontoDuplicatas", u"RDMCadDescontoDuplicatas",
     u"{5033C24A-6E73-4419-965A-000000001303}"},
    {u"DMCadTipoCobranca", 304, u"TRDMCadTipoCobranca", u"RDMCadTipoCobranca",
     u"{5033C24A-6E73-4419-965A-000000001304}"},
    {u"DMCadApropriacoes", 307, u"TRDMCadApropriacoes", u"RDMCadApropriacoes",
     u"{5033C24A-6E73-4419-965A-000000001307}"},
    {u"DMConfigArquivosCNAB", 309, u"TRDMConfigArquivosCNAB", u"RDMConfigArquivosCNAB",
     u"{5033C24A-6E73-4419-965A-000000001309}"},
    {u"DMCadCreditosEntidades", 310, u"TRDmCadCreditosEntidades", u"RDmCadCreditosEntidades",
     u"{5033C24A-6E73-4419-965A-000000001310}"},
    {u"DMImportacoes", 308, u"TRDMImportacoes", u"RDMImportacoes", u"{5033C24A-6E73-4419-965A-000000001308}"},
    {u"DMCadReembolsos", 306, u"TRDMCadReembolsos", u"RDMCadReembolsos",
     u"{5033C24A-6E73-4419-965A-000000001306}"},
    {u"DMCadApuracaoReembolsos", 311, u"TRDMCadApuracaoReembolsos", u"RDMCadApuracaoReembolsos",
     u"{5033C24A-6E73-4419-965A-000000001311}"},
    {u"DmCadPlanoContasContabil", 312, u"TRDmCadPlanoContasContabil", u"RDmCadPlanoContasContabil",
     u"{5033C24A-6E73-4419-965A-000000001312}"},
    {u"DmConIntegracaoContabil", 313, u"TRDmConIntegracaoContabil", u"RDmConIntegracaoContabil",
     u"{5033C24A-6E73-4419-965A-000000001313}"},
    {u"DmCadCheques", 314, u"TRDmCadCheques", u"RDmCadCheques", u"{5033C24A-6E73-4419-965A-000000001314}"},
    {u"DmCadTipoDocumento", 315, u"TRDmCadTipoDocumento", u"RDmCadTipoDocumento",
     u"{5033C24A-6E73-4419-965A-000000001315}"},
    {u"DMCadPaises", 316, u"TRDMCadPaises", u"RDMCadPaises", u"{5033C24A-6E73-4419-965A-000000001316}"},
    {u"DmCadNotaEmpenho", 317, u"TRDmCadNotaEmpenho", u"RDmCadNotaEmpenho",
     u"{5033C24A-6E73-4419-965A-000000001317}"},
    {u"DmCadBoletos", 318, u"TRDMCadBoletos", u"RDMCadBoletos", u"{5033C24A-6E73-4419-965A-000000001318}"},
    {u"DmConCentroCustos", 319, u"TRDmConCentroCustos", u"RDmConCentroCustos",
     u"{5033C24A-6E73-4419-965A-000000001319}"},
    {u"DmConClassifFinanceira", 320, u"TRDmConClassifFinanceira", u"RDmConClassifFinanceira",
     u"{5033C24A-6E73-4419-965A-000000001320}"},
    {u"DMConAreas", 321, u"TRDmConAreas", u"RDmConAreas", u"{5033C24A-6E73-4419-965A-000000001321}"},
    {u"DMEmissaoBoletosGrafico", 322, u"TRDMEmissaoBoletosGrafico", u"RDMEmissaoBoletosGrafico",
     u"{5033C24A-6E73-4419-965A-000000001322}"},
    {u"DMEmailCobranca", 323, u"TRDMEmailCobranca", u"RDMEmailCobranca",
     u"{5033C24A-6E73-4419-965A-000000001323}"},
    {u"DMCadOrdemPagamento", 324, u"TRDMCadOrdemPagamento", u"RDMCadOrdemPagamento",
     u"{5033C24A-6E73-4419-965A-000000001324}"},
    {u"DMCadBeneficarioContaCorrente", 325, u"TRDMCadBeneficiarioContaCorrente",
     u"RDMCadBeneficiarioContaCorrente", u"{5033C24A-6E73-4419-965A-000000001325}"},
    {u"DMExportacaoContabil", 305, u"TRDMExportacaoContabil", u"RDMExportacaoContabil",
     u"{5033C24A-6E73-4419-965A-000000001305}"},
};

// One instance serves the whole process. The functions below reach it through Registro() and hold
// the mutex while they touch the other two fields.
struct TRegistro {
    QMutex mutex;
    QHash<QString, TCriaModulo> criadores; // by class name in upper case
    // Empty until a check is registered; VerificaLogin then falls back to the one that refuses
    // everybody.
    TVerificaLogin verifica;
};

// Returns the single registry, already filled with the library's own modules. The language runs a
// static's initializer once and makes other threads wait for it, so no caller sees a half-filled
// table and the filling itself needs no lock.
TRegistro& Registro() {
    static TRegistro r;
    // The modules built into the library come first; a later RegistraModulo may replace them.
    static const bool iniciado = [] {
        // Writes straight into r, which needs no capture because it is static. Going through
        // RegistraModulo here would enter Registro() again while iniciado is still being
        // initialized, which the language does not allow.
        struct TColeta : TRegistroModulos {
            void Modulo(QStringView classe, TCriaModulo cria) override {
                // The upper-case key is what makes class names match in any capitals; inserting a
                // key that is already there replaces its creator.
                r.criadores.insert(classe.toString().toUpper(), std::move(cria));
            }
            void Login(TVerificaLogin verifica) override { r.verifica = std::move(verifica); }
        } coleta;
        RegistraModulosLumetra(coleta);
        // The value carries nothing: iniciado exists only so that this block runs once.
        return true;
    }();
    (void)iniciado;
    return r;
}

// Until the framework module brings the users' check, no one gets in.
TLoginResult LoginIndisponivel(TCvDataBase&, const QString&, const QString&, const QString&) {
    // Answers without looking at the database, user, password or address, so a server with no
    // registered check refuses every login with this message.
    return {false, 0, u"Verificação de usuários não disponível neste servidor."_s};
}
} // namespace

// Hands out the table itself, not a copy, so pointers to its rows stay valid while the program
// runs.
const std::vector<TModuloFilho>& ModulosFilhos() {
    return kFilhos;
}

// Compares the names one by one, ignoring case: "dmcadbancos" finds the DmCadBancos row, with
// dispatch id 6. The result points into the constant table, so the caller must not delete it.
const TModuloFilho* ModuloFilhoPorNome(QStringView propriedade) {
    for (const auto& m : kFilhos)
        if (propriedade.compare(QStringView(m.Propriedade), Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

// Stores the creator under the class name in upper case, so "TrDMCadBancos" and "TRDMCADBANCOS"
// are the same entry and the last registration wins. Modules already created are not touched; the
// next CriaModulo call uses the new creator.
void RegistraModulo(QStringView classe, TCriaModulo cria) {
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    r.criadores.insert(classe.toString().toUpper(), std::move(cria));
}

// Looks the class up in the registry, not in the table of children, so a class can be listed there
// and still have no creator. The caller owns the new module.
std::unique_ptr<TrDmAbstractLumetra> CriaModulo(QStringView classe) {
    // Declared outside the block so that the copy outlives the lock.
    TCriaModulo cria;
    {
        TRegistro& r = Registro();
        QMutexLocker lock(&r.mutex);
        // For an unknown class value() returns an empty function and adds no entry, as operator[]
        // would. An empty creator that was registered ends up in the same branch below.
        cria = r.criadores.value(classe.toString().toUpper());
    }
    if (!cria) {
        // The abstract class needs no registration, but this is only the fallback: a creator
        // registered under its name is used first.
        if (classe.compare(u"TrDmAbstractLumetra", Qt::CaseInsensitive) == 0)
            return std::make_unique<TrDmAbstractLumetra>();
        // The message shows the class name as the caller spelled it, not the upper-case key.
        throw Exception(u"O módulo %1 ainda não está disponível neste servidor."_s.arg(classe));
    }
    // Runs with the mutex released. QMutex is not recursive by default, so a creator that itself
    // registers or creates modules would otherwise block on it, and a slow constructor would hold
    // up every other lookup.
    return cria();
}

// Replaces the check registered before, including the one the library's modules may have brought.
// Passing an empty function brings back the refusal of every login.
void DefineVerificaLogin(TVerificaLogin verifica) {
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    r.verifica = std::move(verifica);
}

const TVerificaLogin& VerificaLogin() {
    // Static because the function may return a reference to it, which has to outlive the call.
    static const TVerificaLogin padrao = &LoginIndisponivel;
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    // An empty std::function tests as false, so this never yields a check that cannot be called.
    return r.verifica ? r.verifica : padrao;
}

// Built on the first call and kept for the life of the process. The initializer adds one factory
// for the abstract module, 71 for the children and one for the root, 73 in all, before any caller
// gets the object.
TComServer& ServidorLumetra() {
    static TComServer servidor = [] {
        TComServer s(u"ServerLumetra"_s, QString::fromUtf16(kTypeLibLumetra));
        // The platform creates the factories unit by unit: the abstract module first, the
        // children next, the root last.
        s.Add(u"rDmAbstractLumetra"_s, QString::fromUtf16(kClassIdAbstrato),
              [] { return std::make_unique<TrDmAbstractLumetra>(); });
        // Only the children go through CriaModulo. The abstract module and the root are
        // constructed directly by their factories, so a creator registered under either name does
        // not change what these two factories make.
        for (const auto& m : kFilhos) {
            // Captured by value below, because the factory runs long after this loop has ended.
            const QString classe = QString::fromUtf16(m.Classe);
            // Adding a child whose class has no creator succeeds; the exception comes from
            // CriaModulo when the factory is run. A creator registered after this point is still
            // found.
            s.Add(QString::fromUtf16(m.CoClasse), QString::fromUtf16(m.ClassId),
                  [classe] { return std::unique_ptr<IRemoteModule>(CriaModulo(classe)); });
        }
        // The lambda names no return type, so Add has to accept a pointer to the root class, while
        // the children's lambda converts to IRemoteModule itself.
        s.Add(u"rDmLumetra"_s, QString::fromUtf16(kClassIdRaiz),
              [] { return std::make_unique<TrDmLumetra>(); });
        return s;
    }();
    return servidor;
}
