// Holidays of a company or an entity, asked with the date as "dd/mm/yyyy" text: national,
// state and municipal holidays, fixed ones and those of one year. Every date has a day of 12
// or less, so that reading it month first would answer for another day.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;

class FeriadosTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    static QString Pergunta(const char* procedimento, const QString& data, int chave) {
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        // The client's own text: the date between quotes and the key as a number.
        const auto l = Consulta(tr, u"Select * from %1('%2',%3)"_s
                                        .arg(QLatin1String(procedimento), data, QString::number(chave)));
        return l.size() == 1 ? l[0][0] : u"%1 linhas"_s.arg(l.size());
    }
};

// Demonstration data: company 1 in São Paulo city (SP), company 2 in Campinas (SP); entity 2
// lives in Campinas, entity 3 in Rio de Janeiro (RJ), entity 4 has no address.
TEST_F(FeriadosTest, FeriadoDaEmpresa) {
    struct Caso {
        const char* data;
        int empresa;
        const char* resultado;
    };
    const Caso casos[] = {
        {"07/09/2026", 1, "S"},  // Independence day, national, fixed
        {"09/07/2026", 1, "S"},  // 9 July, holiday of the state of São Paulo
        {"12/10/2026", 2, "S"},  // 12 October, national
        {"10/12/2026", 2, "N"},  // 10 December
        {"01/05/2030", 1, "S"},  // 1 May, every year
        {"05/01/2026", 1, "N"},  // 5 January
        {"03/04/2026", 1, "S"},  // Good Friday 2026, kept for that year only
        {"03/04/2027", 1, "N"},
        {"04/03/2026", 1, "N"},  // 4 March
        {"04/06/2026", 2, "S"},  // Corpus Christi 2026
        {"06/04/2026", 2, "N"},
        {"25/01/2026", 1, "S"},  // São Paulo city's anniversary
        {"25/01/2026", 2, "N"},  // not in Campinas
        {"08/12/2026", 2, "S"},  // Campinas' patron saint
        {"08/12/2026", 1, "N"},
        {"12/08/2026", 2, "N"},
        {"02/11/26", 1, "S"},    // two-digit year
        {"2.11.2026", 1, "S"},   // other separators, no leading zeros
        {"11/02/2026", 1, "N"},
        {"07/09/2026", 99, "S"}, // no such company: national holidays still count
        {"09/07/2026", 99, "N"},
        {"", 1, "N"},            // no date, no holiday
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Pergunta("P_EhFeriadoEmpresa", QString::fromLatin1(c.data), c.empresa), QLatin1String(c.resultado))
            << c.data << " empresa " << c.empresa;
}

TEST_F(FeriadosTest, FeriadoDaEntidadePeloSeuEndereco) {
    struct Caso {
        const char* data;
        int entidade;
        const char* resultado;
    };
    const Caso casos[] = {
        {"08/12/2026", 2, "S"},  // Campinas
        {"12/08/2026", 2, "N"},
        {"09/07/2026", 2, "S"},  // state of São Paulo
        {"09/07/2026", 3, "N"},  // Rio de Janeiro: not its state's holiday
        {"07/09/2026", 3, "S"},
        {"25/12/2026", 4, "S"},  // without an address: national holidays only
        {"09/07/2026", 4, "N"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Pergunta("P_EhFeriadoEntidade", QString::fromLatin1(c.data), c.entidade), QLatin1String(c.resultado))
            << c.data << " entidade " << c.entidade;
}

TEST_F(FeriadosTest, DataInvalidaEhErroNaoResposta) {
    for (const char* data : {"31/04/2026", "29/02/2027", "13/13/2026", "2026-09-07", "ontem", "7/9"}) {
        try {
            const QString r = Pergunta("P_EhFeriadoEmpresa", QString::fromLatin1(data), 1);
            ADD_FAILURE() << data << " respondeu " << r.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(u"Data inválida"_s)) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(Pergunta("P_EhFeriadoEmpresa", u"29/02/2028"_s, 1), u"N"_s);
}

TEST_F(FeriadosTest, LeituraDaDataDiaAntesDoMes) {
    struct Caso {
        const char* texto;
        const char* data;  // as Firebird writes a date: yyyy-mm-dd
    };
    const Caso casos[] = {
        {"05/03/2024", "2024-03-05"}, {"5/3/2024", "2024-03-05"},  {"05.03.2024", "2024-03-05"},
        {"05-03-2024", "2024-03-05"}, {"31/12/69", "2069-12-31"},  {"01/01/70", "1970-01-01"},
        {"29/02/2024", "2024-02-29"}, {"12/11/2026 10:30:00", "2026-11-12"},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        const auto l = Consulta(tr, u"select cast(F_CV_DATATEXTO(:D) as varchar(10)) from RDB$DATABASE"_s,
                                {QString::fromLatin1(c.texto)});
        EXPECT_EQ(l[0][0], QLatin1String(c.data)) << c.texto;
    }
}

}  // namespace
