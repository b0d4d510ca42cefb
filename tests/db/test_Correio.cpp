// The postal-code database and its search procedure.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Linha;

// Both tests only read, through read-only transactions, so what they expect must already be in the
// database the suite provides.
class CorreioTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Correio> {};

TEST_F(CorreioTest, PesquisaCep) {
    struct Caso {
        const char* cep;
        std::vector<Linha> linhas;  // sTipo, sLogradouro, sBairro, sCidade, sUF, iCodigoIbge
    };
    // The hyphen and outer blanks make no difference: "01310-100" and "01310100" give the same
    // row. An unknown, seven-digit or empty CEP gives no rows, not an error.
    const Caso casos[] = {
        {"01310-100", {{"Avenida", "Paulista", "Bela Vista", "São Paulo", "SP", "3550308"}}},
        {"01310100", {{"Avenida", "Paulista", "Bela Vista", "São Paulo", "SP", "3550308"}}},
        {" 13015-001 ", {{"Rua", "Barão de Jaguara", "Centro", "Campinas", "SP", "3509502"}}},
        // a town with one CEP for all its streets: the city alone
        {"13525-000", {{"", "", "", "Águas de São Pedro", "SP", "3500600"}}},
        {"99999-999", {}},
        {"0131010", {}},
        {"", {}},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        // The CEP is bound just as written in the case, so any trimming or hyphen removal happens
        // in the procedure. The column order must match the expected rows, which are compared by
        // position.
        const auto l = Consulta(tr, u"select sTipo, sLogradouro, sBairro, sCidade, sUF, iCodigoIbge "
                                                   "from P_PesquisarCep(:sCep)"_s,
                                {QString::fromUtf8(c.cep)});
        EXPECT_EQ(l, c.linhas) << c.cep;
    }
}

TEST_F(CorreioTest, MunicipiosParaAsListasDeCidades) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    // "starting with" is case-sensitive, hence the upper(). Another municipality beginning with
    // "Cam" in the data would break the single-row expectation.
    const auto l = Consulta(tr, u"select CODIGOIBGE, UF_LOCAL from CEP_LOC where TIPO_LOCAL = 'M' "
                                               "and upper(NOME_LOCAL) starting with 'CAM'"_s);
    EXPECT_EQ(l, (std::vector<Linha>{{"3509502", "SP"}}));
}

}  // namespace
