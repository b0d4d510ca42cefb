// The upgrade of an older database to the boleto data of the check digits and late interest: the
// delivered remittance layouts as an older database has them (the late interest as a monthly rate
// or a thirtieth of the daily value, Sicoob's modalidade fixed) are mended to send the daily value
// the boleto prints; a layout of the user's own is left as it is; the agency's digit takes a post
// of two digits; a second run changes nothing.
#include "BancoTeste.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Executa;

// Formulas as the older delivered layouts had them, and as they are now.
struct Mudanca {
    const char *antigo, *novo;
    int campos; // delivered fields that hold it
};
const Mudanca kMudancas[] = {
    {"StrZero(Round(VALOR * PERCMORA / 100 / 30 * 100, 0), 13, 0)",
     "StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 13, 0)", 5},
    {"If(PERCMORA > 0, \"1\", \" \")", "If(PERCMORA > 0, \"0\", \" \")", 1},
    {"If(PERCMORA > 0, StrZero(Round(PERCMORA * 100, 0), 12, 0), \"            \")",
     "If(PERCMORA > 0, StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 12, 0), \"            \")", 1},
    {"If(PERCMORA > 0, \"2\", \"3\")", "If(PERCMORA > 0, \"1\", \"3\")", 5},
    {"If(PERCMORA > 0, \"2\", \"0\")", "If(PERCMORA > 0, \"1\", \"0\")", 1},
    {"StrZero(Round(PERCMORA * 100, 0), 15, 0)", "StrZero(Round((VALOR - VALORABATIMENTO) * PERCMORA, 0), 15, 0)", 6},
    {"PadL(SoNumerico(NOSSONUMERO), 9, \"0\") || PadR(DIGITOBOLETO, 1, \"0\") || \"01\" || \"01\" || \"4\" || \"     \"",
     "PadL(SoNumerico(NOSSONUMERO), 9, \"0\") || PadR(DIGITOBOLETO, 1, \"0\") || \"01\" || PadL(MODALIDADECARTEIRA, 2, "
     "\"0\") || \"4\" || \"     \"",
     1},
};

class AtualizacaoCobrancaDigitosJuros : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void Roda() {
        ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/atualizacao/049_cobranca_digitos_juros.sql"_s));
    }
    int Campos(const char* formula, bool entregues = true) {
        return Um(u"select count(*) from CAMPOSREMESSACNAB where CALCULADO = :C and PK %1 1000000000"_s.arg(
                      entregues ? u">"_s : u"<"_s),
                  {QString::fromUtf8(formula)})
            .toInt();
    }
    QString Todos() {
        return Um(u"select list(PK || '=' || coalesce(CALCULADO, ''), '|') from (select PK, CALCULADO from "
                  "CAMPOSREMESSACNAB order by PK)"_s);
    }
    int TamanhoDigitoAgencia() {
        return Um(u"select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                  "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = 'AGENCIAS' and "
                  "R.RDB$FIELD_NAME = 'DIGITOVERIFICADOR'"_s)
            .toInt();
    }
};

TEST_F(AtualizacaoCobrancaDigitosJuros, BancoNovoJaTemTudo) {
    for (const Mudanca& m : kMudancas) {
        EXPECT_EQ(Campos(m.novo), m.campos) << m.novo;
        EXPECT_EQ(Campos(m.antigo), 0) << m.antigo;
    }
    EXPECT_EQ(TamanhoDigitoAgencia(), 2);
    const QString antes = Todos();
    Roda();
    EXPECT_EQ(Todos(), antes);
    EXPECT_EQ(TamanhoDigitoAgencia(), 2);
}

TEST_F(AtualizacaoCobrancaDigitosJuros, BancoAntigoRecebeOsAcertos) {
    {
        TCvTransaction tr(*db_);
        for (const Mudanca& m : kMudancas)
            Executa(tr, u"update CAMPOSREMESSACNAB set CALCULADO = :A where CALCULADO = :N"_s,
                    {QString::fromUtf8(m.antigo), QString::fromUtf8(m.novo)});
        // a layout of the user's own with the old formula of a CNAB 240 interest value
        Executa(tr, u"insert into CONFIGURACAOREMESSACNAB (PK, CODIGO, DESCRICAO, PAGARRECEBER) "
                    "values (500, 500, 'LAYOUT DA EMPRESA', 'R')"_s);
        Executa(tr, u"insert into AREAREMESSACNAB (PK, FK_CONFIGURACAOREMESSACNAB, FK_TIPOAREAARQUIVOCNAB, LINHA) "
                    "values (5001, 500, 3, 1)"_s);
        Executa(tr, u"insert into CAMPOSREMESSACNAB (PK, FK_AREAREMESSACNAB, ORDEM, TAMANHO, CALCULADO) "
                    "values (50001, 5001, 1, 15, :C)"_s,
                {QString::fromUtf8(kMudancas[5].antigo)});
        tr.Commit();
    }
    for (const Mudanca& m : kMudancas)
        ASSERT_EQ(Campos(m.antigo), m.campos) << m.antigo;
    Roda();
    for (const Mudanca& m : kMudancas) {
        EXPECT_EQ(Campos(m.novo), m.campos) << m.novo;
        EXPECT_EQ(Campos(m.antigo), 0) << m.antigo;
    }
    EXPECT_EQ(Campos(kMudancas[5].antigo, false), 1);
    EXPECT_EQ(TamanhoDigitoAgencia(), 2);
    {
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (900, 999, 'COOPERATIVA')"_s);
        Executa(tr, u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, DIGITOVERIFICADOR, NOMEAGENCIA) "
                    "values (900, 900, '0165', '23', 'POSTO 23')"_s);
        tr.Commit();
    }
    EXPECT_EQ(Um(u"select DIGITOVERIFICADOR from AGENCIAS where PK = 900"_s), u"23"_s);
    // a second run changes nothing
    const QString depois = Todos();
    Roda();
    EXPECT_EQ(Todos(), depois);
}

} // namespace
