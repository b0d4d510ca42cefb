/*
 * Checks that each bank opener is registered and tied to the name of the form it stands for. Two
 * registration functions fill a registry, which is then asked by opener name, and the registry is
 * emptied at the end so that its entries do not reach other tests.
 */
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"
#include "masterdata/FCadAdmCartaoCredito.h"
#include "masterdata/FCadAgencias.h"
#include "masterdata/FCadBancos.h"
#include "masterdata/FCadBeneficiarioContaCorrente.h"
#include "masterdata/FCadConfigArqRetornoCNAB.h"
#include "masterdata/FCadContaCorrente.h"
#include "masterdata/FCadModeloCheque.h"
#include "masterdata/LibAberturasMasterData.h"
#include "reports/FCadConfigArqRemessaCNAB.h"
#include "reports/LibAberturasRelatorios.h"

using namespace Qt::StringLiterals;

namespace {

// The menu enables "Bancos", "Agências", "Conta Corrente", "Administradora de Cartões",
// "Configurador de Cheques" and both CNAB layout items by these openers, each checking the
// right of its form's name.
TEST_F(EmpresasTeste, AberturasBancariasComONomeDoForm) {
    RegistraAberturasMasterData();
    RegistraAberturasRelatorios();
    // Each opener is paired with a function that builds its form. The expected name comes from a
    // real form and not from a typed text, so a form renamed without its opener makes the test
    // fail.
    const std::pair<const char*, std::function<QWidget*()>> aberturas[] = {
        {"AbreCadBancos", [] { return new TCadBancos(nullptr); }},
        {"AbreCadAgencias", [] { return new TCadAgencias(nullptr); }},
        {"AbreCadContaCorrente", [] { return new TCadContaCorrente(nullptr); }},
        {"AbreCadBeneficiarioContaCorrente", [] { return new TCadBeneficiarioContaCorrente(nullptr); }},
        {"AbreCadAdmCartaoCredito", [] { return new TCadAdmCartaoCredito(nullptr); }},
        {"AbreCadModeloCheque", [] { return new TCadModeloCheque(nullptr); }},
        {"AbreCadConfigArqRemessaCNAB", [] { return new TCadConfigArqRemessaCNAB(nullptr); }},
        {"AbreCadConfigArqRetornoCNAB", [] { return new TCadConfigArqRetornoCNAB(nullptr); }},
    };
    for (const auto& [abertura, cria] : aberturas) {
        const QString nome = QString::fromLatin1(abertura);
        EXPECT_TRUE(AberturaRegistrada(nome)) << abertura;
        // The form has no parent, so the pointer destroys it at the end of each pass and only one
        // exists at a time.
        std::unique_ptr<QWidget> form(cria());
        EXPECT_EQ(FormDaAbertura(nome), form->objectName()) << abertura;
    }
    LimpaAberturas();
}

} // namespace
