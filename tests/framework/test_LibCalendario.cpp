// Business days over a holiday provider that is asked once per kind, key and year.
#include "framework/LibCalendario.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

#include "tests/support/ImpressaoTextos.h"

namespace {

TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

class FeriadosFixos : public TFornecedorFeriados {
public:
    std::map<std::pair<uint8_t, int>, std::vector<TDateTime>> dias;
    std::vector<std::tuple<uint8_t, int, int>> pedidos;
    bool todosOsDias = false;
    std::vector<TDateTime> FeriadosDoAno(uint8_t Tipo, int Pk, int Ano) override {
        pedidos.emplace_back(Tipo, Pk, Ano);
        std::vector<TDateTime> r;
        if (todosOsDias) {
            for (TDateTime d = Dt(Ano, 1, 1); d < Dt(Ano + 1, 1, 1); d += 1)
                r.push_back(d);
            return r;
        }
        for (TDateTime d : dias[{Tipo, Pk}]) {
            int y, m, dd;
            DecodeDate(d, y, m, dd);
            if (y == Ano) r.push_back(d);
        }
        return r;
    }
};

struct CasoProximo {
    const char* nome;
    TDateTime data;
    const char16_t* sabado;
    const char16_t* domingo;
    uint8_t tipo;
    TDateTime proximo;
    TDateTime anterior;
};

TEST(LibCalendario, ProximoEAnteriorDiaUtil) {
    FeriadosFixos f;
    f.dias[{0, 7}] = {Dt(2026, 12, 14), Dt(2026, 12, 25)}; // a Monday and a Friday of company 7
    f.dias[{1, 9}] = {Dt(2026, 12, 11)};                   // a Friday of entity 9
    TCalendario cal(f, 7);
    const CasoProximo casos[] = {
        {"weekday is kept", Dt(2026, 12, 15), u"N", u"N", 0, Dt(2026, 12, 15), Dt(2026, 12, 15)},
        {"Sunday, Monday holiday", Dt(2026, 12, 13), u"N", u"N", 0, Dt(2026, 12, 15), Dt(2026, 12, 11)},
        {"Saturday business", Dt(2026, 12, 12), u"S", u"N", 0, Dt(2026, 12, 12), Dt(2026, 12, 12)},
        {"Sunday business", Dt(2026, 12, 13), u"N", u"S", 0, Dt(2026, 12, 13), Dt(2026, 12, 13)},
        {"Christmas Friday", Dt(2026, 12, 25), u"N", u"N", 0, Dt(2026, 12, 28), Dt(2026, 12, 24)},
        {"entity holiday", Dt(2026, 12, 11), u"N", u"N", 1, Dt(2026, 12, 14), Dt(2026, 12, 10)},
        {"other kind has none", Dt(2026, 12, 25), u"N", u"N", 2, Dt(2026, 12, 25), Dt(2026, 12, 25)},
    };
    for (const auto& c : casos) {
        const int pk = c.tipo == 1 ? 9 : 7;
        TDateTime p = c.data, a = c.data;
        cal.ProximoDiaUtil(p, c.sabado, c.domingo, pk, c.tipo);
        cal.DiaUtilAnterior(a, c.sabado, c.domingo, pk, c.tipo);
        EXPECT_EQ(p, c.proximo) << c.nome;
        EXPECT_EQ(a, c.anterior) << c.nome;
    }
    EXPECT_EQ(cal.ProximoDiaUtilEmpresa(Dt(2026, 12, 13)), Dt(2026, 12, 15));
}

TEST(LibCalendario, AsksOncePerKeyAndYearAndNeverForWeekends) {
    FeriadosFixos f;
    TCalendario cal(f, 1);
    EXPECT_FALSE(cal.EhDiaUtil(Dt(2026, 12, 13), u"N", u"N", 1, 0)); // Sunday
    EXPECT_FALSE(cal.EhDiaUtil(Dt(2026, 12, 12), u"N", u"N", 1, 0)); // Saturday
    EXPECT_EQ(cal.PedidosFeriados(), 0);
    TDateTime d = Dt(2026, 1, 1);
    for (int i = 0; i < 400; ++i) {
        TDateTime x = d + i;
        cal.ProximoDiaUtil(x, u"N", u"N", 1, 0);
    }
    EXPECT_EQ(cal.PedidosFeriados(), 2); // 2026 and 2027
    TDateTime x = Dt(2026, 5, 5);
    cal.ProximoDiaUtil(x, u"N", u"N", 2, 0); // another company
    cal.ProximoDiaUtil(x, u"N", u"N", 1, 1); // an entity with the same key
    EXPECT_EQ(cal.PedidosFeriados(), 4);
    EXPECT_EQ(f.pedidos.size(), 4u);
    cal.Esquece();
    cal.ProximoDiaUtil(x, u"N", u"N", 1, 0);
    EXPECT_EQ(cal.PedidosFeriados(), 5);
}

// A holiday register that tells its version, as the server's does: every save changes it.
class FeriadosComVersao : public FeriadosFixos {
public:
    int64_t versao = 1;
    int leiturasVersao = 0;
    std::optional<int64_t> VersaoFeriados() override {
        ++leiturasVersao;
        return versao;
    }
};

// 12/03/2027 is a Friday: a due date on it stays there until it becomes a holiday, then moves to
// Monday 15/03 at the next question, with no restart; the version is read once per question
// (a search day by day too), and the year is read again only when the version changed.
TEST(LibCalendario, FeriadoGravadoValeNaPerguntaSeguinte) {
    FeriadosComVersao f;
    TCalendario cal(f, 7);
    EXPECT_EQ(cal.ProximoDiaUtilEmpresa(Dt(2027, 3, 12)), Dt(2027, 3, 12));
    EXPECT_EQ(cal.PedidosFeriados(), 1);
    EXPECT_EQ(f.leiturasVersao, 1);
    // the same question again: the version unchanged, nothing read again
    EXPECT_EQ(cal.ProximoDiaUtilEmpresa(Dt(2027, 3, 12)), Dt(2027, 3, 12));
    EXPECT_EQ(cal.PedidosFeriados(), 1);
    EXPECT_EQ(f.leiturasVersao, 2);
    // another station registers the holiday
    f.dias[{0, 7}] = {Dt(2027, 3, 12)};
    ++f.versao;
    EXPECT_EQ(cal.ProximoDiaUtilEmpresa(Dt(2027, 3, 12)), Dt(2027, 3, 15));
    EXPECT_EQ(cal.PedidosFeriados(), 2);
    EXPECT_TRUE(cal.EhFeriado(7, 0, Dt(2027, 3, 12)));
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2027, 3, 12), u"N", u"N", 7, 0),
              u"A data: 12/03/2027 é um Feriado."_s);
    // and deletes it
    f.dias[{0, 7}] = {};
    ++f.versao;
    EXPECT_TRUE(cal.EhDiaUtil(Dt(2027, 3, 12), u"N", u"N", 7, 0));
    EXPECT_EQ(cal.PedidosFeriados(), 3);
    // a weekend that is no business day needs no holiday, nor the version
    const int fimDeSemana = f.leiturasVersao;
    EXPECT_FALSE(cal.EhDiaUtil(Dt(2027, 3, 14), u"N", u"N", 7, 0));
    EXPECT_EQ(f.leiturasVersao, fimDeSemana);
    // a search over many days is one question
    const int antes = f.leiturasVersao;
    f.todosOsDias = true;
    ++f.versao;
    TDateTime d = Dt(2027, 3, 12);
    EXPECT_THROW(cal.ProximoDiaUtil(d, u"S", u"S", 7, 0), Exception);
    EXPECT_EQ(f.leiturasVersao, antes + 1);
}

TEST(LibCalendario, TextoEAjustaDiaUtil) {
    FeriadosFixos f;
    f.dias[{0, 7}] = {Dt(2026, 12, 14), Dt(2026, 12, 25)};
    TCalendario cal(f, 7);
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2026, 12, 13), u"N", u"N", 7, 0),
              u"A data: 13/12/2026 é um Domingo."_s);
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2026, 12, 12), u"N", u"N", 7, 0),
              u"A data: 12/12/2026 é um Sábado."_s);
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2026, 12, 25), u"N", u"N", 7, 0),
              u"A data: 25/12/2026 é um Feriado."_s);
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2026, 12, 12), u"S", u"N", 7, 0), QString());
    EXPECT_EQ(cal.TextoAjustaDiaUtil(Dt(2026, 12, 15), u"N", u"N", 7, 0), QString());

    struct Caso {
        TEscolhaDiaUtil escolha;
        TDateTime resultado;
    };
    // Sunday 13/12 before the Monday holiday of 14/12.
    const Caso casos[] = {{TEscolhaDiaUtil::Prorroga, Dt(2026, 12, 15)},
                          {TEscolhaDiaUtil::Mantem, Dt(2026, 12, 13)},
                          {TEscolhaDiaUtil::Antecipa, Dt(2026, 12, 11)}};
    for (const auto& c : casos) {
        TDateTime d = Dt(2026, 12, 13);
        QString pergunta;
        EXPECT_TRUE(cal.AjustaDiaUtil(d, u"N", u"N", 7, 0, [&](const QString& t) {
            pergunta = t;
            return c.escolha;
        }));
        EXPECT_EQ(d, c.resultado);
        EXPECT_EQ(pergunta, u"A data: 13/12/2026 é um Domingo."_s);
    }
    TDateTime util = Dt(2026, 12, 15);
    bool perguntou = false;
    EXPECT_FALSE(cal.AjustaDiaUtil(util, u"N", u"N", 7, 0, [&](const QString&) {
        perguntou = true;
        return TEscolhaDiaUtil::Prorroga;
    }));
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(util, Dt(2026, 12, 15));
}

TEST(LibCalendario, CalendarWithoutBusinessDaysStopsWithAMessage) {
    FeriadosFixos f;
    f.todosOsDias = true;
    TCalendario cal(f, 1);
    TDateTime d = Dt(2026, 3, 2);
    try {
        cal.ProximoDiaUtil(d, u"N", u"N", 1, 0);
        FAIL() << "no business day expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Não existe dia útil nos 10 anos a partir de 02/03/2026."_s);
    }
    EXPECT_EQ(d, Dt(2026, 3, 2));
    EXPECT_THROW(cal.DiaUtilAnterior(d, u"N", u"N", 1, 0), Exception);
    // The weekends cost nothing: 10 years of requests at most, one per year.
    EXPECT_LE(cal.PedidosFeriados(), 22);
}

} // namespace
