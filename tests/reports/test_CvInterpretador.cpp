// The formula interpreter against hand-worked formulas: each row is a formula as a user types it
// in a layout and the exact value (or the exact message) the report, label or remittance gets.
#include "framework/LibFuncoes.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretador.h"

#include <QMap>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Readable values in failure messages.
#include "tests/support/ImpressaoTextos.h"

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The names a layout would know, in value notation.
const QMap<QString, QString>& Campos() {
    static const QMap<QString, QString> campos = {
        {"VALOR", "5"},
        {"valor", "5"},
        {"NEG", "-3.5"},
        {"ZERO", "0"},
        {"NOME", "\"Ana\""},
        {"X", "\"xis\""},
        {"DATA", "\"05/03/2024\""},
        {"VAZIO", "\"\""},
        {"LINHAS", "\"a\r\nb\""},
        {"ASPAS", "\"a\"b'c\""},
        {"Q", "\"x\" || \"y\""},
        {"SE", "if "},
        {"BRANCO", " 7 "},
        {"{01/02/2024}", "\"01/02/2024\""},
    };
    return campos;
}

void PegaValor(const QString& Nome, QString& Valor) {
    Valor = Campos().value(Nome);
}

// 14/12/2026 08:05:09, a Monday.
TDateTime Relogio() {
    return EncodeDate(2026, 12, 14) + EncodeTime(8, 5, 9, 0);
}

struct Case {
    const char* Formula;
    const char* Esperado; // the result, or the particular message when Erro
    bool Erro = false;
};

const Case cases[] = {
    // Empty formulas.
    {"", "\"\""},
    {"   ", "\"\""},
    {"\r\n", "\"\""},

    // Arithmetic: precedence, left association of "^", signs.
    {"1+2*3", "7"},
    {"(1+2)*3", "9"},
    {"2^3^2", "64"},
    {"10-2-3", "5"},
    {"10/4*2", "5"},
    {"2+3*4^2", "50"},
    {"-2^2", "4"},
    {"5 - -3", "8"},
    {"- - 5", "-5"},
    {"--5", "-5"},
    {"5 - - - 3", "8"}, // several sign minuses negate once
    {"2 * -3", "-6"},
    {"-NEG", "3.5"},
    {"0 - NEG", "3.5"},
    {"7/2", "3.5"},
    {"1/3", "0.333333333333333"},
    {"0.1+0.2", "0.3"},
    {"2^0.5", "1.4142135623731"},
    {"1.50", "1.50"}, // a lone number is handed back as typed
    {"1.50 * 1", "1.5"},
    {"(1+2)*(3+4)", "21"},
    {"2*(3+(4-1))", "12"},
    {"((2))", "2"},
    {"VALOR * 2 + valor", "15"},
    {"BRANCO + 1", "8"},
    {"1000000000000000 * 10", "1E16"},
    {"(0.000001 * 2) * 1000000", "2"}, // the exponent form of a result is read back
    {"1 2", "Erro. Resultado numerico esperado mas recebido:12", true},
    {"1/0", "Divisão por zero.", true},
    {"0/0", "Operação de ponto flutuante inválida.", true},
    {"0^-1", "Divisão por zero.", true},
    {"(-8)^(1/3)", "Operação de ponto flutuante inválida.", true},
    {"+5", "Índice da lista fora dos limites (-1)", true},
    {"5*", "Índice da lista fora dos limites (2)", true},
    {"()", "Índice da lista fora dos limites (0)", true},
    {"(1+2", "Erro no balanceamento dos parenteses.", true},
    {"1+2)", "Erro no balanceamento dos parenteses.", true},

    // Text values and concatenation.
    {"\"abc\"", "\"abc\""},
    {"\"a\" || 1+2 || \"b\"", "\"a3b\""},
    {"\"a\" \"b\"", "\"a\""}, // without || the others are ignored
    {"\"x\" || 1.50", "\"x1.50\""},
    {"\"x\" || NOME", "\"xAna\""},
    {"\"x\" || VAZIO || \"y\"", "\"xy\""},
    {"\"a\" ||", "\"a\""},
    {"Q", "\"x\" || \"y\""}, // a value from the callback is not tokenised again
    {"\"a\" || \"b\" \"c\"", "|| esperado mas recebido: \"c\"", true},
    {"\"d\" || Date()", "Expressão Invalida:14/12/2026", true},
    {"\"a\" || TRUE", "Expressão Invalida:TRUE", true},

    // Comparisons and logic.
    {"1 = 1.0", "true"},
    {"1 <> 1.0", "false"},
    {"2 >= 3", "false"},
    {"2 <= 3", "true"},
    {"VALOR > 2", "true"},
    {"NOME = \"Ana\"", "true"},
    {"\"a\" < \"b\"", "true"},
    {"\"B\" > \"a\"", "false"},    // case-sensitive, code by code
    {"\"ab\" < \"ab!\"", "false"}, // the closing quote is compared too
    {"\"ab\" > \"ab!\"", "true"},
    {"TRUE = true", "false"}, // text comparison
    {"1 + 1 = 2", "true"},
    {"\"a\" || \"b\" = \"ab\"", "true"},
    {"not 1 = 2 and 3 > 2 or FALSE", "true"},
    {"1 < 2 and \"a\" = \"b\"", "false"},
    {"TRUE", "TRUE"},
    {"NOT TRUE Or False", "false"},
    {"True AND false", "false"},
    {"TRUE TRUE", "TRUE"}, // without an operator: the first of the values
    {"true or false", "true"},
    {"not TRUE", "false"},
    {"FALSE or not false", "true"},
    {"\"1\" = 1", "Comparação de tipos incompatíveis.", true},
    {"1 = 1 and 5", "Expressão lógica esperada mas recebida:true\r\nand\r\n5\r\n", true},
    {"= 1", "Expressão lógica esperada mas recebida:=\r\n1\r\n", true},
    {"TRUE =", "Erro. Resultado lógico esperado mas recebido:TRUE=", true},
    {"not not TRUE", "True/False esperado mas recebido:not", true},
    {"and TRUE", "Índice da lista fora dos limites (-1)", true},

    // The first IF is a lazy special form; another IF beside it is the If function.
    {"IF(VALOR > 0, X, 1/0)", "\"xis\""},
    {"IF(VALOR > 0, 1, 2) + IF(VALOR > 0, 3, 1/0)", "Divisão por zero.", true},
    {"IF(TRUE, 1, 2)", "2"},
    {"IF(1 = 1, 1, 2) + IF(TRUE, 1, 2)", "2"},
    {"if(1 = 1, 1, 2)", "1"},
    {"1 + IF(TRUE, 1, 2)", "3"},
    {"IF(1 = 2, \"a\", IF(1 = 1, \"b\", \"c\"))", "\"b\""},
    {"Left(IF(1 = 2, \"abc\", \"xyz\"), 2)", "\"xy\""},
    {"IF(VALOR > 2 and NOME = \"Ana\", \"sim\", \"não\")", "\"sim\""},
    {"IF((1 + 1) * 2 = 4, (2 + 3) * 2, 0)", "10"},
    {"IF(1 = 1, 2, 3", "Fim de IF( não encontrado.", true},
    {"IF(1 = 1, 1, 2) + If(1 = 1, 5)", "Faltam parametros na função:If()", true},
    {"IF(1 = 2, DESCONHECIDO, 2)", "Impossível identificar: DESCONHECIDO", true},
    {"IF(IF(1 = 1, 2, 3) = 2, \"s\", \"n\")", "\"s\""},
    {"SE(1 = 1, 1, 2)", "1"}, // a name whose value is "if " opens the special form too
    {"SE(TRUE, 1, 2)", "2"},
    {"IF", "Fim de IF( não encontrado.", true},
    {"IF(1=1,0,0) + If(TRUE, 1, 2)", "1"},
    {"IF(1=1,0,0) + If(1 = 2, 1, 2)", "2"},
    {"IF(1=1,\"x\",\"y\") || If(true, \"a\", \"b\")", "\"xa\""},
    {"IF(1=1,0,0) + If(1, 1, 2)", "Expressão lógica esperada mas recebida:1\r\n", true},
    {"IF(1=1,0,0) + If(1 = 1, 1, 2, 3)", "Parametros excedidos em If()", true},

    // Lexer.
    {"1 @ 2", "Caracter Inválido:@", true},
    {"1\t+ 2", "Caracter Inválido:\t", true},
    {"\"abc", "Aspas iniciada e não finalizada.", true},
    {"{01/02/2024", "Chave de Data iniciada e não finalizada.", true},
    {".5", "Caracter Inválido:.", true},
    {"ação", "Caracter Inválido:ç", true},
    {"a|b", "Caracter Inválido:|", true},
    {"'a'", "Caracter Inválido:'", true},
    {"{01/02/2024}", "\"01/02/2024\""},
    {"DToS({01/02/2024})", "\"20240201\""},
    {"1.2.3", "Impossível identificar: 1.2.3", true},
    {"#", "Impossível identificar: #", true},
    {"1 +\r\n2", "3"},
    {"1 +\n2 *\r3", "7"},

    // Functions, each argument kind.
    {"Replicate(\"ab\", 2.9)", "\"abab\""},
    {"Replicate(\"ab\", 0)", "\"\""},
    {"Replicate(7, 3)", "\"777\""},
    {"Replicate(\"ab\", \"2\")", "Parâmetro numérico esperado mas encontrado: \"2\"", true},
    {"TrimLeft(\"  a \")", "\"a \""},
    {"TrimRight(\"  a \")", "\"  a\""},
    {"Trim(\"  a \")", "\"a\""},
    {"Trim(\"a\" || \" b \")", "\"a b\""},
    {"Trim(5)", "Não é expressão caractere: 5", true},
    {"Length(\"ação\")", "4"},
    {"Length(12345)", "5"},
    {"Length(VAZIO)", "0"},
    {"Length(\"abc\") * 2", "6"},
    {"Length(Date)", "10"}, // a function name alone as an argument is called
    {"Trim(Date)", "Não é expressão caractere: Date", true},
    {"Left(12345, 2)", "\"12\""},
    {"Left(\"abc\", 5)", "\"abc\""},
    {"Left(Trim(\"  abc \"), 2)", "\"ab\""},
    {"Left(NOME, 1 + 1)", "\"An\""},
    {"Left(\"abc\", \"2\")", "Parâmetro numérico esperado mas encontrado: \"2\"", true},
    {"Left(\"abc\",)", "Faltam parametros na função:Left()", true},
    {"Right(\"abcdef\", 2)", "\"ef\""},
    {"Right(\"ab\", 5)", "\"ab\""},
    {"SubStr(\"abcdef\", 3, 2)", "\"cd\""},
    {"SubStr(\"abc\", 5, 2)", "\"\""},
    {"SubStr(\"abc\",,2)", "Índice da lista fora dos limites (0)", true},
    {"StrTransform(\"a.b.c\", \".\", \"\")", "\"abc\""},
    {"StrTransform(\"aaa\", \"aa\", \"b\")", "\"ba\""},
    {"StrZero(7, 3, 0)", "\"007\""},
    {"StrZero(-5, 4, 0)", "\"00-5\""},
    {"StrZero(1234, 3, 0)", "\"###\""},
    {"StrZero(12.345, 8, 2)", "\"00012.35\""},
    {"StrZero(7, 3.0, 0)", "'3.0' não é um valor inteiro válido", true},
    {"StrZero(7, 6 / 2, 0)", "\"007\""}, // a computed whole number is written without decimals
    {"Pos(\"b?d\", \"abcde\")", "2"},
    {"Pos(\"x\", \"abc\")", "0"},
    {"StrCurrency(1234567.891)", "\"1.234.567,89\""},
    {"StrCurrency(-5)", "\"-5,00\""},
    {"ArredondaAcima(10.1, 5, 0)", "15"},
    {"ArredondaAcima(10, 5, 1)", "9"},
    {"ArredondaAbaixo(12, 5, 0)", "10"},
    {"ArredondaAbaixo(12, 5, 0.5)", "9.5"},
    {"ArredondaAcima(0.15, 0.01, 0)", "0.15"}, // already on the multiple: stays
    {"ArredondaAcima(4.35, 0.05, 0)", "4.35"},
    {"ArredondaAcima(-10, 3, 0)", "-12"},
    {"Str(3.14159, 8, 2)", "\"    3.14\""},
    {"Str(5, 2, 0)", "\" 5\""},
    {"Val(\"12.5\")", "12.5"},
    {"Val(\" 3 \")", "3"},
    {"Val(VAZIO)", "0"},
    {"Val(\"12,5\")", "'12,5' não é um valor numérico válido", true},
    {"Int(-2.7)", "-2"},
    {"Int(2.7)", "2"},
    {"Frac(-2.75)", "-0.75"},
    {"Frac(2.5)", "0.5"},
    {"Round(2.345, 2)", "2.35"},
    {"Round(-2.5, 0)", "-3"},
    {"Round(1234.5678, 2)", "1234.57"},
    {"Round(2.345, 2.0)", "'2.0' não é um valor inteiro válido", true},
    {"Mod(7, 3)", "1"},
    {"Mod(-7, 3)", "-1"},
    {"Mod(7.5, 2)", "'7.5' não é um valor inteiro válido", true},
    {"Mod(7, 0)", "Divisão por zero.", true},
    {"Abs(-3.5)", "3.5"},
    {"Abs(NEG) * 2", "7"},
    {"Max(2.5, 3)", "3"},
    {"Max(2.5, 3.5)", "'3.5' não é um valor inteiro válido", true},
    {"Min(2.5, 3)", "2.5"},
    {"Extenso(1.5)", "\"UM E CINQUENTA CENTAVOS\""},
    {"ExtensoMoeda(1234.56)", "\"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS\""},
    {"ExtensoMoeda(0)", "\"\""},
    // a negative amount is refused, never written as the positive one
    {"ExtensoMoeda(0 - 12)", "'-12' não é um valor inteiro válido", true},
    {"Extenso(0 - 12345678)", "'-12' não é um valor inteiro válido", true},
    {"PadR(\"ab\", 5, \"\")", "\"ab   \""},
    {"PadR(\"abcdef\", 3, \"*\")", "\"abc\""},
    {"PadL(\"abcdef\", 3, \"*\")", "\"def\""},
    {"PadL(7, 3, 0)", "\"007\""},
    {"PadL(\"7\", 3, \"0x\")", "\"007\""}, // only the first character fills
    {"PadC(\"ab\", 5, \"*\")", "\"**ab*\""},
    {"PadC(\"ab\", 2+3, \"-\")", "\"--ab-\""},
    {"PadC(\"ab\", \"5\", \"*\")", "Expressão Matemática esperada mas recebida:\"5\"\r\n", true},
    {"StrPicture(1234567.891, 15, 2)", "\"   1.234.567,89\""},
    {"StrPicture(1234567.891, 10, 2)", "\"##########\""},
    {"FormatDateTime(\"dd/mm/yyyy hh:nn\", \"05/03/2024 14:07:09\")", "\"05/03/2024 14:07\""},
    {"FormatDateTime(\"d/m/yy\", \"05/03/2024\")", "\"5/3/24\""},
    {"FormatDateTime(\"dddd, d mmmm\", DATA)", "\"terça-feira, 5 março\""},
    {"FormatDateTime(\"ddd mmm YYYY\", DATA)", "\"ter mar 2024\""},
    {"FormatDateTime(\"hh:mm\", \"05/03/2024 14:07:09\")", "\"14:07\""},
    {"FormatDateTime(\"h:n:s am/pm\", \"05/03/2024 14:07:09\")", "\"2:7:9 pm\""},
    {"FormatDateTime(\"ddddd\", DATA)", "\"05/03/2024\""},
    {"FormatDateTime(\"dddddd\", DATA)", "\"terça-feira, 5 de março de 2024\""},
    {"FormatDateTime(\"d 'de' mmmm 'de' yyyy\", DATA)", "\"5 de março de 2024\""},
    {"FormatDateTime(\"c\", DATA)", "\"05/03/2024\""},
    {"FormatDateTime(\"c\", \"05/03/2024 14:07:09\")", "\"05/03/2024 14:07:09\""},
    {"FormatDateTime(\"t|tt|zzz\", \"05/03/2024 14:07:09\")", "\"14:07|14:07:09|000\""},
    {"FormatDateTime(\"hh'h'mm\", \"05/03/2024 14:07:09\")", "\"14h07\""},
    {"FormatDateTime(\"hh AM/PM a/p\", \"05/03/2024 09:07:09\")", "\"09 AM a\""},
    {"FormatDateTime(\"dd/mm/yy\", \"xx\")", "\"30/12/99\""}, // not a date: the empty date
    {"FormatDateTime(\"yyyymmdd\")", "Faltam parametros na função:FormatDate()", true},
    {"DToS(\"05/03/2024\")", "\"20240305\""},
    {"DToS(Date())", "\"20261214\""},
    {"DToS(\"a\", \"b\")", "Parametros excedidos em DTOS()", true},
    {"DToS()", "Faltam parametros na função:DToS()", true},
    {"SecToHour(3661)", "\"01:01:01\""},
    {"SecToHour(\"0\")", "\"  :  :  \""},
    {"Descend(\"AB\")", "\"BFBE\""},
    {"Day(\"05/03/2024\")", "05"},
    {"Month(\"05/03/2024\")", "03"},
    {"Year2(\"05/03/2024\")", "24"},
    {"Year4(\"05/03/24\")", "2024"},
    {"Day(DATA) + 1", "6"},
    {"Month(DATA) = 3", "true"},
    {"Day(\"31/02/2024\")", "30"}, // not a date: the empty date 30/12/1899
    {"Year4(\"xx\")", "1899"},
    {"Date()", "14/12/2026"},
    {"Date(1, 2)", "14/12/2026"},
    {"Date", "Date"},
    {"Time()", "08:05:09"},
    {"Palavra(\"um dois tres\", 2)", "\"dois\""},
    {"Palavra(\"a  b\", 2)", "\"\""},
    {"Palavra(\"a b\", 5)", "\"\""},
    {"StrToDate(\"01/01/1900\")", "2"},
    {"StrToDate(\"xx\")", "0"},
    {"StrToNumerico(\"12.5\")", "12.5"},
    {"StrToNumerico(\" 7 \")", "7"},
    {"StrToNumerico(VAZIO)", "0"},
    {"StrToNumerico(\"12,5\")", "Erro de Cast para numérico:\"12,5\"", true},
    {"DiaSemanaExtenso(StrToDate(\"05/03/2024\"))", "\"Terça  \""},
    {"DiaSemanaExtenso(\"x\")", "Parâmetro numérico esperado mas encontrado: \"x\"", true},
    {"MesPorExtenso(\"05/03/2024\")", "\"Marco    \""},
    {"MesPorExtenso()", "Faltam parametros na função:ExecutaMesPorExtenso()", true},
    {"TextToLine(LINHAS)", "\"a b\""},
    {"RetiraEnter(LINHAS)", "\"a b\""},
    {"Space(3)", "\"   \""},
    {"Space(\"2.5\")", "'2.5' não é um valor inteiro válido", true},
    {"AlfaNumerico(\"12.345.678/0001-90\")", "\"12345678000190\""},
    {"AlfaNumerico(\"(11) [a]{b}*c|d\\e\")", "\"11 abcde\""},
    {"AlfaNumerico(ASPAS)", "\"abc\""},
    {"SoNumerico(\"R$ 1.234,56\")", "\"123456\""},
    {"LinhaJustificada(\"aaa bb cc dddd ee\", 7, 1)", "\"aaa  bb\""},
    {"LinhaJustificada(\"aaa bb cc dddd ee\", 7, 2)",
     "\"cc dddd\""}, // words that end at the edge: not justified
    {"LinhaJustificada(\"aaa bb cc dddd ee\", 7, 3)", "\"ee\""},
    {"LinhaJustificada(\"aaa bb cc dddd ee\", 7, 99)", "\"\""},
    {"LinhaJustificada(\"aaa bb cc dddd ee\", 7, 0)", "\"\""},
    {"LinhaJustificada(\"aaa\", 7.5, 1)", "'7.5' não é um valor inteiro válido", true},
    {"Digito7(\"1900000000002\")", "8"}, // a bank's published nosso número sample
    {"Digito7(\"123\")", "6"},
    {"Digito7(\"0\")", "11"},
    {"Digito7(\"6\")", "10"},
    {"Digito7(1000000)", "9"}, // the weights start again at 2 after 7
    {"Chr(65)", "\"A\""},
    {"Chr(256)", "\"Ā\""},
    {"Chr(257)", "Valor inválido para Chr()", true},
    {"Chr(-1)", "Valor inválido para Chr()", true},
    {"Asc(\"Ab\")", "65"},
    {"Asc(1)", "49"},
    {"Asc(\"\")", "Tamanho inválido em Asc()", true},
    {"TiraAcento(\"Ação é útil\")", "\"Acao e util\""},
    {"AnsiUpperCase(\"ação\")", "\"AÇÃO\""},
    {"ANSIUPPERCASE(\"é\")", "\"É\""},
    {"AnsiUpperCase(\"straße ñ ü\")", "\"STRAßE Ñ Ü\""}, // one character for one: field widths hold
    {"AnsiUpperCase(\"rua 7, n° 12-b {az}~@[`]\")", "\"RUA 7, N° 12-B {AZ}~@[`]\""},
    {"AnsiUpperCase()", "Faltam parametros na função:Upper()", true},
    {"AnsiUpperCase(\"a\", \"b\")", "Parametros excedidos em AnsiUpperCase()", true},

    // Names.
    {"DESCONHECIDO", "Impossível identificar: DESCONHECIDO", true},
    {"VALOR", "5"},
};

class InterpretadorTest : public ::testing::Test {
protected:
    void SetUp() override { Interpretador.OnRelogio = Relogio; }
    TCvInterpretador Interpretador;
};

TEST_F(InterpretadorTest, TabelaDeFormulas) {
    for (const Case& c : cases) {
        const QString formula = U(c.Formula);
        SCOPED_TRACE(c.Formula);
        if (c.Erro) {
            try {
                Interpretador.Interpreta(formula, PegaValor);
                ADD_FAILURE() << "sem erro";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), U("Interpretador - Erro em:") + formula + U("\r\n") + U(c.Esperado));
            }
        } else {
            try {
                EXPECT_EQ(Interpretador.Interpreta(formula, PegaValor), U(c.Esperado));
            } catch (const Exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// Every function's display name in the missing- and excess-argument messages.
TEST_F(InterpretadorTest, ParametrosFaltandoEExcedentes) {
    struct Nome {
        const char* Funcao;
        const char* Falta;
        const char* Excesso;
    };
    const Nome nomes[] = {
        {"Replicate", "Replicate()", "Replicate()"},
        {"If", "If()", "If()"},
        {"TrimLeft", "TrimLeft()", "TrimLeft()"},
        {"TrimRight", "TrimRight()", "TrimRight()"},
        {"Trim", "Trim()", "Trim()"},
        {"Length", "Length()", "Length()"},
        {"Left", "Left()", "Left()"},
        {"Right", "Right()", "Right()"},
        {"SubStr", "SubStr()", "SubStr()"},
        {"StrTransform", "StrTransform()", "StrTransform()"},
        {"StrZero", "StrZero()", "StrZero()"},
        {"Pos", "Pos()", "Pos()"},
        {"StrCurrency", "StrCurrency()", "StrCurrency()"},
        {"ArredondaAcima", "ArredondaAcima()", "ArredondaAcima()"},
        {"ArredondaAbaixo", "ArredondaAbaixo()", "ArredondaAbaixo()"},
        {"Str", "Str()", "Str()"},
        {"Val", "Val()", "Val()"},
        {"Int", "Int()", "Int()"},
        {"Frac", "Frac()", "Frac()"},
        {"Round", "Round()", "Round()"},
        {"Mod", "Mod()", "Mod()"},
        {"Abs", "Abs()", "Abs()"},
        {"Max", "Max()", "Max()"},
        {"Min", "Min()", "Min()"},
        {"Extenso", "Extenso()", "Extenso()"},
        {"ExtensoMoeda", "ExtensoMoeda()", "ExtensoMoeda()"},
        {"LinhaJustificada", "LinhaJustificada()", "LinhaJustificada()"},
        {"PadR", "PadR()", "PadR()"},
        {"PadL", "PadL()", "PadL()"},
        {"PadC", "PadC()", "PadC()"},
        {"StrPicture", "StrPicture()", "StrPicture()"},
        {"FormatDateTime", "FormatDate()", "FormatDate()"},
        {"DToS", "DToS()", "DTOS()"},
        {"SecToHour", "SecToHour()", "SecToHour()"},
        {"Descend", "Descend()", "Descend()"},
        {"Day", "Day()", "Day()"},
        {"Month", "Month()", "Month()"},
        {"Year2", "Year2()", "Year2()"},
        {"Year4", "Year4()", "Year4()"},
        {"Palavra", "Palavra()", "Palavra()"},
        {"StrToDate", "StrToDate()", "StrToDate()"},
        {"StrToNumerico", "StrToNumerico()", "StrToNumerico()"},
        {"DiaSemanaExtenso", "DiaSemanaExtenso()", "DiaSemanaExtenso()"},
        {"MesPorExtenso", "ExecutaMesPorExtenso()", "ExecutaMesPorExtenso()"},
        {"TextToLine", "TextToLine()", "TextToLine()"},
        {"Space", "Space()", "Space()"},
        {"AlfaNumerico", "AlfaNumerico()", "AlfaNumerico()"},
        {"SoNumerico", "SoNumerico()", "SoNumerico()"},
        {"Digito7", "Digito7()", "Digito7()"},
        {"Chr", "Chr()", "Chr()"},
        {"Asc", "Asc()", "Asc()"},
        {"RetiraEnter", "RetiraEnter()", "RetiraEnter()"},
        {"TiraAcento", "TiraAcento()", "TiraAcento()"},
        {"ShowMessage", "ShowMessage()", "ShowMessage()"},
        {"AnsiUpperCase", "Upper()", "AnsiUpperCase()"},
    };
    for (const Nome& n : nomes) {
        SCOPED_TRACE(n.Funcao);
        // The names are matched without regard to case; If stands second so that it is the
        // function, not the first IF.
        const QString prefixo =
            QString::fromLatin1(n.Funcao) == u"If" ? u"IF(1=1,0,0) + "_s : QString();
        const QString falta = prefixo + QString::fromLatin1(n.Funcao).toLower() + u"()"_s;
        const QString excesso = prefixo + QString::fromLatin1(n.Funcao) + u"(1, 1, 1, 1)"_s;
        try {
            Interpretador.Interpreta(falta, PegaValor);
            ADD_FAILURE() << "sem erro de falta";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), U("Interpretador - Erro em:") + falta +
                                       U("\r\nFaltam parametros na função:") + U(n.Falta));
        }
        try {
            Interpretador.Interpreta(excesso, PegaValor);
            ADD_FAILURE() << "sem erro de excesso";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), U("Interpretador - Erro em:") + excesso +
                                       U("\r\nParametros excedidos em ") + U(n.Excesso));
        }
    }
}

TEST_F(InterpretadorTest, CadaNomeChamaOCallbackComoDigitado) {
    QStringList chamados;
    auto pega = [&](const QString& nome, QString& valor) {
        chamados << nome;
        valor = u"2"_s;
    };
    EXPECT_EQ(Interpretador.Interpreta(u"valor + VALOR * Valor"_s, pega), u"6"_s);
    EXPECT_EQ(chamados, QStringList({"valor", "VALOR", "Valor"}));

    // Every name is resolved before anything is computed, also in the branch not chosen.
    chamados.clear();
    EXPECT_EQ(Interpretador.Interpreta(u"IF(1 = 1, A, B)"_s, pega), u"2"_s);
    EXPECT_EQ(chamados, QStringList({"A", "B"}));
}

// A layout variable defined by another formula: the callback evaluates it on the same instance.
TEST_F(InterpretadorTest, CallbackQueAvaliaOutraFormula) {
    std::function<void(const QString&, QString&)> pega = [&](const QString& nome, QString& valor) {
        if (nome == u"TOTAL")
            valor = Interpretador.Interpreta(u"VALOR * 2 + Length(NOME)"_s, pega);
        else
            PegaValor(nome, valor);
    };
    EXPECT_EQ(Interpretador.Interpreta(u"TOTAL + TOTAL / 2 + IF(TOTAL > 10, 1, 0)"_s, pega),
              u"20.5"_s);
}

TEST_F(InterpretadorTest, ErroDoCallbackVemEnvolvido) {
    auto pega = [](const QString&, QString&) { throw Exception(u"Campo bloqueado"_s); };
    try {
        Interpretador.Interpreta(u"1 + A"_s, pega);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Interpretador - Erro em:1 + A\r\nCampo bloqueado"_s);
    }
}

TEST_F(InterpretadorTest, SemCallbackOsNomesFicam) {
    EXPECT_EQ(Interpretador.Interpreta(u"CAMPO"_s), u"CAMPO"_s);
    QString r;
    Interpretador.InterpretaProc(u"Left(NOME, 2)"_s, PegaValor, r);
    EXPECT_EQ(r, u"\"An\""_s);
    Interpretador.Interpreta(u"VALOR * 3"_s, r, PegaValor);
    EXPECT_EQ(r, u"15"_s);
}

TEST_F(InterpretadorTest, ShowMessagePassaPeloCallback) {
    QStringList mostradas;
    Interpretador.OnMostraMensagem = [&](const QString& t) { mostradas << t; };
    EXPECT_EQ(Interpretador.Interpreta(U("ShowMessage(\"Olá \" || NOME)"), PegaValor),
              u"\"\""_s);
    EXPECT_EQ(mostradas, QStringList({U("Olá Ana")}));

    // Without an instance callback, the program-wide one; without either, nothing is shown.
    Interpretador.OnMostraMensagem = nullptr;
    TCvInterpretador::DefineMostraMensagemPadrao(
        [&](const QString& t) { mostradas << u"padrão:"_s + t; });
    Interpretador.Interpreta(U("ShowMessage(1)"), PegaValor);
    TCvInterpretador::DefineMostraMensagemPadrao(nullptr);
    Interpretador.Interpreta(U("ShowMessage(2)"), PegaValor);
    EXPECT_EQ(mostradas, QStringList({U("Olá Ana"), U("padrão:1")}));
}

TEST(InterpretadorValidacao, ValidaExpressao) {
    TCvInterpretador i;
    auto aceitaNome = [](const QString& n) { return n == u"NOME"; };
    struct CaseValida {
        const char* Formula;
        bool Esperado;
    };
    const CaseValida validas[] = {
        {"Left(NOME,", true}, // no grammar check
        {"Left(NOME, 2) || \"x\"", true},
        {"NOME +\r\n1", true},
        {"", true},
        {"OUTRO", false},
        {"IF(NOME = 1, OUTRO, 2)", false},
        {"1 + 2 * Trim(\"a\")", true},
    };
    for (const CaseValida& c : validas) {
        SCOPED_TRACE(c.Formula);
        EXPECT_EQ(i.ValidaExpressao(U(c.Formula), aceitaNome), c.Esperado);
    }
    EXPECT_FALSE(i.ValidaExpressao(u"NOME"_s, nullptr));
    EXPECT_TRUE(i.ValidaExpressao(u"1 + 1"_s, nullptr));
    try {
        i.ValidaExpressao(u"\"abc"_s, aceitaNome);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), U("Aspas iniciada e não finalizada."));
    }
    EXPECT_EQ(QString::fromUtf8(MsgExpressaoInvalida), U("Expressão Inválida."));
}

TEST(InterpretadorValidacao, ListaCampos) {
    TCvInterpretador i;
    QStringList lista;
    i.ListaCampos(u"Left(nome, 2) || x_1 || {01/02/2024} || # || NOME || Date() || \"Z\""_s,
                  lista);
    EXPECT_EQ(lista, QStringList({"NOME", "X_1", "{01/02/2024}", "#", "NOME"}));
    try {
        i.ListaCampos(u"A +\r\nB"_s, lista);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), U("Caracter Inválido:\r"));
    }
}

TEST(InterpretadorValidacao, ValorCampo) {
    auto dataset = [](const QString& nome) -> std::optional<TCampoFormula> {
        const QString n = nome.toUpper();
        if (n == u"PRECO") return TCampoFormula{TTipoCampoFormula::Numerico, false, 12.5L, {}};
        if (n == u"QTDE") return TCampoFormula{TTipoCampoFormula::Numerico, true, 0, {}};
        if (n == u"NOME") return TCampoFormula{TTipoCampoFormula::Texto, false, 0, u"Ana"_s};
        if (n == u"EMISSAO")
            return TCampoFormula{TTipoCampoFormula::DataHora, false, 0, u"05/03/2024"_s};
        if (n == u"ATIVO") return TCampoFormula{TTipoCampoFormula::Outro, false, 0, u"True"_s};
        return std::nullopt;
    };
    struct CaseCampo {
        const char* Nome;
        bool Existe;
        const char* Valor;
    };
    const CaseCampo campos[] = {
        {"preco", true, "12.5"},   {"QTDE", true, "0"},
        {"Nome", true, "\"Ana\""}, {"EMISSAO", true, "\"05/03/2024\""},
        {"ATIVO", true, "antes"},  {"FALTA", false, "antes"},
    };
    for (const CaseCampo& c : campos) {
        SCOPED_TRACE(c.Nome);
        QString valor = u"antes"_s;
        EXPECT_EQ(TCvInterpretador::ValorCampo(U(c.Nome), dataset, valor), c.Existe);
        EXPECT_EQ(valor, U(c.Valor));
    }
}

TEST(InterpretadorNotacao, TextoENumero) {
    EXPECT_TRUE(TCvInterpretador::EhExpressaoCaractere(u"\""_s));
    EXPECT_TRUE(TCvInterpretador::EhExpressaoCaractere(u"\"a\""_s));
    EXPECT_FALSE(TCvInterpretador::EhExpressaoCaractere(u"\"a"_s));
    EXPECT_FALSE(TCvInterpretador::EhExpressaoCaractere(QString()));
    EXPECT_EQ(TCvInterpretador::RetiraAspas(u"\""_s), QString());
    EXPECT_EQ(TCvInterpretador::RetiraAspas(u"\"a b\""_s), u"a b"_s);
    try {
        TCvInterpretador::RetiraAspas(u"abc"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), U("Não é expressão caractere: abc"));
    }

    struct CaseNumero {
        const char* Texto;
        bool VazioEhZero;
        bool Esperado;
    };
    const CaseNumero numeros[] = {
        {"", true, true},        {"", false, false},    {"  ", true, true},      {" 12.5 ", false, true},
        {"-3", false, true},     {"1E5", false, true},  {"\"12\"", true, false}, {"12,5", false, false},
        {"1.2.3", false, false}, {"INF", false, false}, {"NAN", false, false},   {"abc", false, false},
    };
    for (const CaseNumero& c : numeros) {
        SCOPED_TRACE(c.Texto);
        EXPECT_EQ(TCvInterpretador::EhExpressaoNumerica(U(c.Texto), c.VazioEhZero), c.Esperado);
    }

    QString r;
    TCvInterpretador::ConverteNumerico(u"\" 7 \""_s, r);
    EXPECT_EQ(r, u"7"_s);
    TCvInterpretador::ConverteNumerico(u"\"\""_s, r);
    EXPECT_EQ(r, u"0"_s);
    TCvInterpretador::ConverteNumerico(u"1.50"_s, r);
    EXPECT_EQ(r, u"1.50"_s);
    try {
        TCvInterpretador::ConverteNumerico(u"\"abc\""_s, r);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), U("Erro de Cast para numérico:\"abc\""));
    }
}

TEST(InterpretadorLexico, Tokens) {
    TCvInterpretador::TTokens t;
    TCvInterpretador::SeparaTokens(U("IF(a1_>=2.5,\"x y\"||{1/2}, b<>c)#<=^"), t);
    const TCvInterpretador::TTokens esperado = {"IF", "(", "a1_", ">=", "2.5", ",", "\"x y\"", "||", "{1/2}",
                                                ",",  "b", "<>",  "c",  ")",   "#", "<=",      "^"};
    EXPECT_EQ(t, esperado);
    qsizetype posicao = 0;
    QString token;
    const QString texto = u" <=12.5x"_s;
    EXPECT_FALSE(TCvInterpretador::LeToken(texto, posicao, token)); // the blank is skipped
    EXPECT_EQ(posicao, 1);
    EXPECT_TRUE(TCvInterpretador::LeToken(texto, posicao, token));
    EXPECT_EQ(token, u"<="_s);
    EXPECT_TRUE(TCvInterpretador::LeToken(texto, posicao, token));
    EXPECT_EQ(token, u"12.5"_s);
    EXPECT_EQ(posicao, 7);

    EXPECT_TRUE(TCvInterpretador::EhFuncao(u"strzero"_s));
    EXPECT_TRUE(TCvInterpretador::EhFuncao(u"SHOWMESSAGE"_s));
    EXPECT_FALSE(TCvInterpretador::EhFuncao(u"Upper"_s));
    EXPECT_FALSE(TCvInterpretador::EhFuncao(u"Lef"_s));
}

} // namespace

namespace {
// Numbers typed in formulas are read as the helper library reads them, so a Round() in a formula
// and an Arredonda() in code give the same cents for the same typed text.
TEST(InterpretadorNumeros, LeituraIgualAoHelper) {
    const char* const textos[] = {
        "1.005",  "2.675", "0.125", "-0.125", "1234.5678",      "-1.5", "0.1", "123456789012345.67",
        "-0.005", "7",     "-7",    "2.5",    "99999999999.995"};
    TCvInterpretador i;
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        const QString texto = QString::fromLatin1(t);
        const QString esperado = NumericoToStr(Arredonda(StrToNumerico(texto), 2));
        EXPECT_EQ(i.Interpreta(u"Round(%1, 2)"_s.arg(texto)), esperado);
        EXPECT_EQ(i.Interpreta(u"%1 * 1"_s.arg(texto)), NumericoToStr(StrToNumerico(texto)));
    }
}
} // namespace

namespace {
TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int casas = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = casas ? 18 : 0;
    d.Scale = casas;
    return d;
}

// The value callback of the report generator answers from the current record.
TEST(InterpretadorValidacao, ValorCampoDoDataSet) {
    TClientDataSet ds;
    ds.FieldDefs() = {Def("Preco", ftCurrency), Def("QTDE", ftInteger),    Def("TAXA", ftBCD, 0, 6),
                      Def("PESO", ftFloat),     Def("NOME", ftString, 20), Def("EMISSAO", ftDate),
                      Def("ATIVO", ftBoolean),  Def("OBS", ftMemo)};
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"PRECO")->SetAsString(u"1234.5"_s);
    ds.FieldByName(u"TAXA")->SetAsString(u"0.123456"_s);
    ds.FieldByName(u"PESO")->SetAsFloat(2.25);
    ds.FieldByName(u"NOME")->SetAsString(u"Ana"_s);
    ds.FieldByName(u"EMISSAO")->SetAsDateTime(EncodeDate(2024, 3, 5));
    ds.FieldByName(u"ATIVO")->SetAsBoolean(true);
    ds.Post();

    struct CaseCampo {
        const char* Nome;
        bool Existe;
        const char* Valor;
    };
    const CaseCampo campos[] = {
        {"preco", true, "1234.5"}, {"QTDE", true, "0"},       {"TAXA", true, "0.123456"},
        {"PESO", true, "2.25"},    {"Nome", true, "\"Ana\""}, {"EMISSAO", true, "\"05/03/2024\""},
        {"ATIVO", true, "antes"},  {"OBS", true, "\"\""},     {"FALTA", false, "antes"},
    };
    for (const CaseCampo& c : campos) {
        SCOPED_TRACE(c.Nome);
        QString valor = u"antes"_s;
        EXPECT_EQ(TCvInterpretador::ValorCampo(U(c.Nome), &ds, valor), c.Existe);
        EXPECT_EQ(valor, U(c.Valor));
    }

    // As the generator uses it: a formula over the record.
    TCvInterpretador i;
    auto pega = [&ds](const QString& nome, QString& valor) {
        TCvInterpretador::ValorCampo(nome, &ds, valor);
    };
    EXPECT_EQ(
        i.Interpreta(u"StrZero(PRECO * 100, 10, 0) || Left(NOME, 1) || DToS(EMISSAO)"_s, pega),
        u"\"0000123450A20240305\""_s);
}
} // namespace

namespace {
// Formulas typed wrong in every way a layout editor lets through: each must end in a value or in
// the interpreter's own message, never in a crash or a foreign error.
TEST(InterpretadorRobustez, FormulasAleatorias) {
    const char* const pecas[] = {"(",       ")",          ",",     "+",      "-",     "*",     "/",
                                 "^",       "=",          "<>",    "<",      ">=",    "||",    "not",
                                 "and",     "or",         "TRUE",  "false",  "1",     "0",     "2.5",
                                 "\"a\"",   "\"\"",       "VALOR", "NOME",   "NEG",   "IF",    "If(",
                                 "Left(",   "StrZero(",   "Trim(", "PadC(",  "Date",  "Date(", "Mod(",
                                 "SubStr(", "Replicate(", "Chr(",  "Round(", "{1/2}", "#",     "X"};
    const size_t total = std::size(pecas);
    TCvInterpretador i;
    i.OnRelogio = Relogio;
    uint32_t semente = 12345;
    auto proximo = [&semente] {
        semente = semente * 1103515245u + 12345u;
        return (semente >> 16) & 0x7FFF;
    };
    for (int n = 0; n < 3000; ++n) {
        QString formula;
        const int tamanho = 1 + static_cast<int>(proximo() % 12);
        for (int k = 0; k < tamanho; ++k)
            formula += QString::fromUtf8(pecas[proximo() % total]) + QLatin1Char(' ');
        try {
            i.Interpreta(formula, PegaValor);
        } catch (const Exception& e) {
            ASSERT_TRUE(e.Message().startsWith(u"Interpretador - Erro em:"_s + formula))
                << formula.toStdString();
        }
    }
}
} // namespace
