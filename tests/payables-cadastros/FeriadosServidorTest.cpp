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

// Two clients of one server: this one's calendar has read 2027 when the other registers 12/03/2027
// (a Friday) as a national holiday through the holiday register's provider; the next question here
// already answers it, with no restart, and a deletion there frees the day again.
TEST_F(FeriadosServidor, FeriadoGravadoPorOutraEstacaoValeNaProximaPergunta) {
    TFeriadosServidor f;
    TCalendario c(f, cenario::kMatriz);
    EXPECT_EQ(c.ProximoDiaUtilEmpresa(EncodeDate(2027, 3, 12)), EncodeDate(2027, 3, 12));
    const int pedidos = c.PedidosFeriados();

    auto outra = cenario_->EntraChefe(u"DMLib"_s, u"dspCadFeriados"_s);
    TClientDataSet ds(u"cdsFeriados"_s);
    cenario::TCenarioEmpresas::Abre(*outra->prov, ds, {{u"PK", -1}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(900);
    ds.FieldByName(u"DIAMES")->SetAsString(u"12/03"_s);
    ds.FieldByName(u"ANO")->SetAsInteger(2027);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"FERIADO NOVO"_s);
    ds.FieldByName(u"FERIADOFIXO")->SetAsString(u"N"_s);
    ds.FieldByName(u"TIPOFERIADO")->SetAsString(u"F"_s);
    ds.Post();
    ASSERT_EQ(outra->prov->ApplyUpdates(ds.Delta(), 0).ErrorCount, 0);

    EXPECT_EQ(c.ProximoDiaUtilEmpresa(EncodeDate(2027, 3, 12)), EncodeDate(2027, 3, 15));
    EXPECT_EQ(c.PedidosFeriados(), pedidos + 1);
    // the same answer from the forms' own calendar
    EXPECT_EQ(CalendarioEmpresa().ProximoDiaUtilEmpresa(EncodeDate(2027, 3, 12)), EncodeDate(2027, 3, 15));

    Executa(u"delete from FERIADOS where PK = 900"_s);
    EXPECT_EQ(c.ProximoDiaUtilEmpresa(EncodeDate(2027, 3, 12)), EncodeDate(2027, 3, 12));
    EXPECT_EQ(CalendarioEmpresa().ProximoDiaUtilEmpresa(EncodeDate(2027, 3, 12)), EncodeDate(2027, 3, 12));
}

} // namespace
