#include "FixtureEmpresas.h"
#include "payables/FeriadosServidor.h"

using namespace Qt::StringLiterals;

namespace {

class FeriadosServidor : public EmpresasTeste {};

TEST_F(FeriadosServidor, UmAnoDeFeriadosDaEmpresaNumPedido) {
    // company 1 in São Paulo (state 25): a state holiday of its own, one of another state, one of 2027 only
    Executa(u"update EMPRESAS set FK_ESTADOS = 25 where PK = 1"_s);
    Executa(u"insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO, FK_ESTADOS) "
            "values (100, '09/07', null, 'REVOLUCAO', 'S', 'E', 25)"_s);
    Executa(u"insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO, FK_ESTADOS) "
            "values (101, '24/06', null, 'SAO JOAO', 'S', 'E', 5)"_s);
    Executa(u"insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO) "
            "values (102, '03/06', 2027, 'CORPUS CHRISTI', 'N', 'F')"_s);
    TFeriadosServidor f;
    const std::vector<TDateTime> dias = f.FeriadosDoAno(0, cenario::kMatriz, 2026);
    // the nine national holidays of the static rows and the state's
    const std::vector<TDateTime> esperados = {
        EncodeDate(2026, 1, 1),  EncodeDate(2026, 4, 21),  EncodeDate(2026, 5, 1),
        EncodeDate(2026, 7, 9),  EncodeDate(2026, 9, 7),   EncodeDate(2026, 10, 12),
        EncodeDate(2026, 11, 2), EncodeDate(2026, 11, 15), EncodeDate(2026, 11, 20),
        EncodeDate(2026, 12, 25)};
    EXPECT_EQ(dias, esperados);
    EXPECT_EQ(f.FeriadosDoAno(0, cenario::kMatriz, 2027).size(), 11u);
    // other kinds have no holidays
    EXPECT_TRUE(f.FeriadosDoAno(2, cenario::kMatriz, 2026).empty());

    TCalendario c(f, cenario::kMatriz);
    EXPECT_EQ(c.ProximoDiaUtilEmpresa(EncodeDate(2026, 7, 9)), EncodeDate(2026, 7, 10));
}

} // namespace
