// The compiled evaluation against the reference one: many generated formulas (well formed and
// malformed), with names whose values are of every kind, must give the same result or the same
// error text, call the value callback for the same names in the same order and show the same
// messages. The generator has a fixed seed, so a failure repeats.
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "reports/CvInterpretador.h"
#include "reports/CvInterpretadorCompilado.h"
#include "tests/support/ImpressaoTextos.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_cv_interpretador_compilado {

using namespace Qt::StringLiterals;

namespace {

TDateTime Relogio() {
    return EncodeDate(2026, 12, 14) + EncodeTime(8, 5, 9, 0);
}

// Values of every kind a callback may answer: numbers as fields give them and as users type
// them, texts, dates in quotes, logical words, and the odd ones (blank, bare, syntax).
const char* const Valores[] = {
    "5",
    "-3.5",
    "0",
    "1234.56",
    "0.1",
    " 7 ",
    "1E20",
    "0.000001",
    "12",
    "999999999999999",
    "2.5",
    "-0",
    "\"Ana\"",
    "\"\"",
    "\"  Rua das Flores, 100  \"",
    "\"a\"b'c\"",
    "\"05/03/2024\"",
    "\"12.345.678/0001-90\"",
    "\"ação\"",
    "\" 12 \"",
    "\"x\" || \"y\"",
    "TRUE",
    "false",
    "True",
    "\"31/04/2024\"",
    "\"29/02/2024\"",
    "\"29/02/2023\"",
    "\"01/01/1899\"",
    "\"5/3/2024\"",
    "\"05/03/24\"",
    "\"05/13/2024\"",
    "1234.565",
    "0.07",
    "33.3333333333333",
    "99999.9999999999",
    "19.99",
    "-0.01",
};
// Values the compiled form leaves to the reference evaluation (blank, bare, syntax).
const char* const Estranhos[] = {"05/03/2024", "abc", " ", "if ", "(", "Left", "||", ",", "+", "=", "\""};

struct TRodada {
    QMap<QString, QString> Campos; // name -> value
    QStringList Chamadas;
};

QString Avalia(TCvInterpretador& i, bool compilado, const QString& formula, TRodada& rodada) {
    auto pega = [&rodada](const QString& nome, QString& valor) {
        rodada.Chamadas.append(nome);
        if (nome == u"FALHA") throw Exception(u"Campo com falha"_s);
        valor = rodada.Campos.value(nome.toUpper());
    };
    try {
        QString r;
        if (compilado)
            i.Interpreta(formula, r, pega);
        else
            i.InterpretaReferencia(formula, r, pega);
        return u"="_s + r;
    } catch (const Exception& e) {
        return u"!"_s + e.Message();
    }
}

struct TGerador {
    uint32_t Semente;
    uint32_t Proximo() {
        Semente = Semente * 1103515245u + 12345u;
        return (Semente >> 16) & 0x7FFF;
    }
    int Ate(int n) { return int(Proximo() % uint32_t(n)); }

    QString Nome() {
        static const char* const nomes[] = {"A", "B", "C", "D", "VALOR", "NOME", "x", "FALHA", "NADA"};
        // FALHA raises in the callback; NADA has no value.
        const int k = Ate(100);
        if (k < 2) return QString::fromLatin1(nomes[7 + Ate(2)]);
        return QString::fromLatin1(nomes[Ate(7)]);
    }

    QString Literal() {
        static const char* const literais[] = {"1",
                                               "0",
                                               "2.5",
                                               "100",
                                               "3",
                                               "1.50",
                                               "10",
                                               "13",
                                               "1000",
                                               "0.1",
                                               "1000000000000000",
                                               "\"a\"",
                                               "\"\"",
                                               "\" b \"",
                                               "\"abc\"",
                                               "\"0\"",
                                               "TRUE",
                                               "false",
                                               "{01/02/2024}",
                                               "\"05/03/2024\""};
        return QString::fromLatin1(literais[Ate(int(std::size(literais)))]);
    }

    QString Funcao(int profundidade) {
        struct F {
            const char* nome;
            int argumentos;
            unsigned tamanhos = 0; // arguments that size a text: small literals only, or the
                                   // test would ask for gigabytes of blanks
        };
        static const F funcoes[] = {
            {"Left", 2},
            {"Right", 2},
            {"SubStr", 3},
            {"StrZero", 3, 6},
            {"PadR", 3, 2},
            {"PadL", 3, 2},
            {"PadC", 3, 2},
            {"Trim", 1},
            {"TrimLeft", 1},
            {"TrimRight", 1},
            {"Length", 1},
            {"Int", 1},
            {"Frac", 1},
            {"Abs", 1},
            {"Round", 2},
            {"Mod", 2},
            {"Max", 2},
            {"Min", 2},
            {"Str", 3, 6},
            {"Val", 1},
            {"Replicate", 2, 2},
            {"StrTransform", 3},
            {"Pos", 2},
            {"AnsiUpperCase", 1},
            {"TiraAcento", 1},
            {"SoNumerico", 1},
            {"DToS", 1},
            {"Day", 1},
            {"Month", 1},
            {"Year4", 1},
            {"Date", 0},
            {"Time", 0},
            {"If", 3},
            {"Chr", 1},
            {"Asc", 1},
            {"StrToNumerico", 1},
            {"StrCurrency", 1},
            {"Extenso", 1},
            {"StrPicture", 3, 6},
            {"AlfaNumerico", 1},
            {"Digito7", 1},
            {"Descend", 1},
            {"ShowMessage", 1},
            {"FormatDateTime", 2},
            {"StrToDate", 1},
            {"Palavra", 2},
            {"Space", 1, 1},
            {"ArredondaAcima", 3},
            {"LinhaJustificada", 3, 2},
        };
        const F& f = funcoes[Ate(int(std::size(funcoes)))];
        int n = f.argumentos;
        if (Ate(20) == 0) n += Ate(2) == 0 ? -1 : 1; // a wrong count now and then
        QString s = QString::fromLatin1(f.nome) + u'(';
        for (int k = 0; k < n; ++k) {
            if (k > 0) s += u", "_s;
            if (k < 31 && (f.tamanhos >> k) & 1u)
                s += Pequeno();
            else
                s += QString::fromLatin1(f.nome) == u"If" && k == 0 ? Condicao(profundidade + 1)
                                                                    : Expressao(profundidade + 1);
        }
        return s + u')';
    }

    QString Pequeno() {
        static const char* const pequenos[] = {"0", "1", "3", "10", "2.5", "-1", "\"4\"", "1 + 2", "(2)"};
        return QString::fromLatin1(pequenos[Ate(int(std::size(pequenos)))]);
    }

    QString Termo(int profundidade) {
        const int k = Ate(profundidade > 3 ? 4 : 10);
        switch (k) {
        case 0:
        case 1:
            return Literal();
        case 2:
        case 3:
            return Nome();
        case 4:
        case 5:
            return Funcao(profundidade);
        case 6:
            return u"("_s + Expressao(profundidade + 1) + u")"_s;
        case 7:
            return u"IF("_s + Condicao(profundidade + 1) + u", "_s + Expressao(profundidade + 1) + u", "_s +
                   Expressao(profundidade + 1) + u")"_s;
        case 8:
            return u"-"_s + Termo(profundidade + 1);
        default:
            return Funcao(profundidade);
        }
    }

    QString Expressao(int profundidade) {
        static const char* const ops[] = {" + ", " - ", " * ", " / ", " ^ ", " || ", " || ", " + "};
        QString s = Termo(profundidade);
        const int n = profundidade > 3 ? 0 : Ate(3);
        for (int k = 0; k < n; ++k)
            s += QString::fromLatin1(ops[Ate(int(std::size(ops)))]) + Termo(profundidade + 1);
        return s;
    }

    QString Condicao(int profundidade) {
        static const char* const comparacoes[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
        QString s;
        if (Ate(6) == 0) s += u"not "_s;
        if (Ate(8) == 0)
            s += Ate(2) ? u"TRUE"_s : u"false"_s;
        else
            s += Expressao(profundidade + 1) + QString::fromLatin1(comparacoes[Ate(6)]) +
                 Expressao(profundidade + 1);
        if (Ate(4) == 0) s += (Ate(2) ? u" and "_s : u" or "_s) + Condicao(profundidade + 1);
        return s;
    }

    // Token soup: mostly malformed.
    QString Sopa() {
        static const char* const pecas[] = {
            "(",     ")",     ",",     "+",     "-",    "*",       "/",    "^",      "=",     "<>",
            "<",     ">=",    "||",    "not",   "and",  "or",      "TRUE", "false",  "1",     "0",
            "2.5",   "\"a\"", "\"\"",  "A",     "NOME", "B",       "IF",   "If(",    "Left(", "Abs(",
            "Trim(", "Frac(", "Date",  "Date(", "Mod(", "SubStr(", "Chr(", "Round(", "{1/2}", "#",
            "x",     "if",    "1.2.3", "VALOR", "Int(", "Length("};
        QString s;
        const int n = 1 + Ate(12);
        for (int k = 0; k < n; ++k)
            s += QString::fromLatin1(pecas[Ate(int(std::size(pecas)))]) + u' ';
        return s;
    }
};

TEST(InterpretadorCompilado, IgualAReferenciaEmFormulasGeradas) {
    TCvInterpretador compilado, referencia;
    QStringList mensagensC, mensagensR;
    compilado.OnRelogio = Relogio;
    referencia.OnRelogio = Relogio;
    compilado.OnMostraMensagem = [&mensagensC](const QString& t) { mensagensC.append(t); };
    referencia.OnMostraMensagem = [&mensagensR](const QString& t) { mensagensR.append(t); };
    TGerador g{20261214u};
    const QStringList nomes = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"VALOR"_s, u"NOME"_s, u"X"_s};
    int avaliadas = 0, iguaisAoErro = 0;
    for (int n = 0; n < 6000; ++n) {
        const QString formula = n % 4 == 3 ? g.Sopa() : g.Expressao(0);
        // The same formula with values of other kinds: each set of kinds has its own compiled form.
        for (int rodada = 0; rodada < 3; ++rodada) {
            TRodada rc, rr;
            for (const QString& nome : nomes) {
                const QString v = g.Ate(15) == 0
                                      ? QString::fromUtf8(Estranhos[g.Ate(int(std::size(Estranhos)))])
                                      : QString::fromUtf8(Valores[g.Ate(int(std::size(Valores)))]);
                rc.Campos[nome] = v;
                rr.Campos[nome] = v;
            }
            // Three times: the later evaluations run the form compiled by the first, on the
            // working texts it left.
            for (int vez = 0; vez < 3; ++vez) {
                rc.Chamadas.clear();
                rr.Chamadas.clear();
                const QString a = Avalia(compilado, true, formula, rc);
                const QString b = Avalia(referencia, false, formula, rr);
                ASSERT_EQ(a, b) << formula.toStdString() << "\n"
                                << rc.Campos.values().join(u" | "_s).toStdString();
                ASSERT_EQ(rc.Chamadas, rr.Chamadas) << formula.toStdString();
                ++avaliadas;
                if (a.startsWith(u'!')) ++iguaisAoErro;
            }
        }
    }
    EXPECT_EQ(mensagensC, mensagensR);
    // Both kinds of outcome were exercised in quantity.
    EXPECT_GT(iguaisAoErro, avaliadas / 10);
    EXPECT_LT(iguaisAoErro, avaliadas * 9 / 10);
}

// The formulas of remittance layouts and report accumulators are compiled, not left to the
// reference evaluation.
TEST(InterpretadorCompilado, FormulasComunsSaoCompiladas) {
    struct C {
        const char* formula;
        std::vector<TCvClasse> assinatura;
    } const casos[] = {
        {"StrZero(Int(VALOR * 100), 13, 0) || PadR(TiraAcento(AnsiUpperCase(NOME)), 40, \" \") || "
         "DToS(VENCIMENTO) || PadL(SoNumerico(CNPJ), 14, \"0\") || Left(Trim(ENDERECO), 30) || "
         "IF(VALOR > 1000, \"A\", \"B\")",
         {TCvClasse::Numero, TCvClasse::Texto, TCvClasse::Texto, TCvClasse::Texto, TCvClasse::Texto,
          TCvClasse::Numero}},
        {"ACUM + VALOR * (1 - DESCONTO / 100)", {TCvClasse::Numero, TCvClasse::Numero, TCvClasse::Numero}},
        {"IF(TIPO = \"C\", VALOR, -VALOR)", {TCvClasse::Texto, TCvClasse::Numero, TCvClasse::Numero}},
        {"Round(VALOR * TAXA / 100, 2)", {TCvClasse::Numero, TCvClasse::Numero}},
        {"StrZero(NUMERO, 8, 0) || Replicate(\" \", 3) || Str(VALOR, 12, 2)",
         {TCvClasse::Numero, TCvClasse::Numero}},
        {"not ATIVO and SALDO > 0", {TCvClasse::Logico, TCvClasse::Numero}},
    };
    for (const C& c : casos) {
        TCvFormulaLida f;
        TCvInterpretador::SeparaTokens(QString::fromUtf8(c.formula), f.Tokens);
        for (size_t i = 0; i < f.Tokens.size(); ++i) {
            const QString& t = f.Tokens[i];
            const bool nome = t.front().isLetter() && !TCvInterpretador::EhFuncao(t) &&
                              t.compare(u"IF"_s, Qt::CaseInsensitive) != 0 && t.compare(u"not"_s) != 0 &&
                              t.compare(u"and"_s) != 0;
            f.Literal.push_back(nome ? 0 : 1);
            if (nome) f.Nomes.push_back(int(i));
        }
        ASSERT_EQ(f.Nomes.size(), c.assinatura.size()) << c.formula;
        EXPECT_TRUE(CompilaFormula(f, c.assinatura)) << c.formula;
    }
}

} // namespace

namespace {

// The compiled form keeps its working texts from one evaluation to the next and hands its result
// over: texts the caller kept, and a result the callback gives back, must stay as they were.
TEST(InterpretadorCompilado, TextosDoChamadorFicamComoEram) {
    TCvInterpretador i;
    QMap<QString, QString> campos;
    auto pega = [&campos](const QString& nome, QString& valor) { valor = campos.value(nome); };
    const QString formula = u"PadR(NOME, 6, \"*\") || StrZero(VALOR, 5, 0)"_s;

    QString r;
    campos = {{u"NOME"_s, u"\"Ana\""_s}, {u"VALOR"_s, u"42"_s}};
    i.Interpreta(formula, r, pega);
    EXPECT_EQ(r, u"\"Ana***00042\""_s);
    const QString guardado = r;

    campos = {{u"NOME"_s, u"\"Bruno\""_s}, {u"VALOR"_s, u"7"_s}};
    i.Interpreta(formula, r, pega);
    EXPECT_EQ(r, u"\"Bruno*00007\""_s);
    EXPECT_EQ(guardado, u"\"Ana***00042\""_s);

    // The last result given back as a name's value.
    QString ultimo = r;
    auto devolve = [&ultimo](const QString& nome, QString& valor) {
        valor = nome == u"ANTERIOR" ? ultimo : u"3"_s;
    };
    const QString encadeada = u"Left(ANTERIOR, 4) || StrZero(N, 2, 0)"_s;
    for (int vez = 0; vez < 2; ++vez) {
        i.Interpreta(encadeada, ultimo, devolve);
        EXPECT_EQ(ultimo, u"\"Brun03\""_s);
    }

    // The formula's own text as the place of its result.
    QString mesma = formula;
    i.Interpreta(mesma, mesma, pega);
    EXPECT_EQ(mesma, u"\"Bruno*00007\""_s);
    i.Interpreta(formula, r, pega);
    EXPECT_EQ(r, u"\"Bruno*00007\""_s);

    // A result that is a text written in the formula stays the formula's.
    const QString constante = u"\"abc\""_s;
    for (int vez = 0; vez < 2; ++vez) {
        i.Interpreta(u"IF(VALOR > 5, \"abc\", \"x\")"_s, r, pega);
        EXPECT_EQ(r, constante);
        r[1] = u'z';
    }
}

} // namespace

} // namespace teste_cv_interpretador_compilado
