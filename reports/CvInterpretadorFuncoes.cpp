// The function library of the formula interpreter: Left, StrZero, Extenso and the others that
// layouts call. Each function takes its arguments by kind (text, number, whole number, logical,
// any value), computes with the helper library and answers in value notation.
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesJust.h"
#include "platform/core/Exceptions.h"
#include "reports/CvInterpretador.h"
#include "reports/CvInterpretadorComum.h"

#include <QHash>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

using namespace CvInterpretadorComum;

namespace {

// Identity of each library function, used by the switch in ExecutaFuncao. Lookups return a
// position in Funcoes rather than this value, so the two must not be mixed. A new function needs
// an enumerator, a row in the table, the new count in the static_assert and a case in the switch.
enum class F {
    Replicate,
    If,
    TrimLeft,
    TrimRight,
    Trim,
    Length,
    Left,
    Right,
    SubStr,
    StrTransform,
    StrZero,
    Pos,
    StrCurrency,
    ArredondaAcima,
    ArredondaAbaixo,
    Str,
    Val,
    Int,
    Frac,
    Round,
    Mod,
    Abs,
    Max,
    Min,
    Extenso,
    ExtensoMoeda,
    LinhaJustificada,
    PadR,
    PadL,
    PadC,
    StrPicture,
    FormatDateTime,
    DToS,
    SecToHour,
    Descend,
    Day,
    Month,
    Date,
    Time,
    Year2,
    Year4,
    Palavra,
    StrToDate,
    StrToNumerico,
    DiaSemanaExtenso,
    MesPorExtenso,
    TextToLine,
    Space,
    AlfaNumerico,
    SoNumerico,
    Digito7,
    Chr,
    Asc,
    RetiraEnter,
    TiraAcento,
    ShowMessage,
    AnsiUpperCase,
};

// One row of the library's table. Nome is what a token is matched against; the two message names
// are separate because a few functions are reported under another spelling, such as AnsiUpperCase,
// whose missing argument is reported as "Upper()".
struct TFuncao {
    F Id;
    const char* Nome;
    // Exact number of arguments, with no optional ones. ExecutaFuncao keeps the arguments in an
    // array of three, so a larger count here needs a larger array there.
    int Parametros;
    // The name shown in "Faltam parametros na função:" and in "Parametros excedidos em ".
    const char* NomeFalta;
    const char* NomeExcesso;
};

// In the order the original tests the names.
constexpr TFuncao Funcoes[] = {
    {F::Replicate, "Replicate", 2, "Replicate()", "Replicate()"},
    {F::If, "If", 3, "If()", "If()"},
    {F::TrimLeft, "TrimLeft", 1, "TrimLeft()", "TrimLeft()"},
    {F::TrimRight, "TrimRight", 1, "TrimRight()", "TrimRight()"},
    {F::Trim, "Trim", 1, "Trim()", "Trim()"},
    {F::Length, "Length", 1, "Length()", "Length()"},
    {F::Left, "Left", 2, "Left()", "Left()"},
    {F::Right, "Right", 2, "Right()", "Right()"},
    {F::SubStr, "SubStr", 3, "SubStr()", "SubStr()"},
    {F::StrTransform, "StrTransform", 3, "StrTransform()", "StrTransform()"},
    {F::StrZero, "StrZero", 3, "StrZero()", "StrZero()"},
    {F::Pos, "Pos", 2, "Pos()", "Pos()"},
    {F::StrCurrency, "StrCurrency", 1, "StrCurrency()", "StrCurrency()"},
    {F::ArredondaAcima, "ArredondaAcima", 3, "ArredondaAcima()", "ArredondaAcima()"},
    {F::ArredondaAbaixo, "ArredondaAbaixo", 3, "ArredondaAbaixo()", "ArredondaAbaixo()"},
    {F::Str, "Str", 3, "Str()", "Str()"},
    {F::Val, "Val", 1, "Val()", "Val()"},
    {F::Int, "Int", 1, "Int()", "Int()"},
    {F::Frac, "Frac", 1, "Frac()", "Frac()"},
    {F::Round, "Round", 2, "Round()", "Round()"},
    {F::Mod, "Mod", 2, "Mod()", "Mod()"},
    {F::Abs, "Abs", 1, "Abs()", "Abs()"},
    {F::Max, "Max", 2, "Max()", "Max()"},
    {F::Min, "Min", 2, "Min()", "Min()"},
    {F::Extenso, "Extenso", 1, "Extenso()", "Extenso()"},
    {F::ExtensoMoeda, "ExtensoMoeda", 1, "ExtensoMoeda()", "ExtensoMoeda()"},
    {F::LinhaJustificada, "LinhaJustificada", 3, "LinhaJustificada()", "LinhaJustificada()"},
    {F::PadR, "PadR", 3, "PadR()", "PadR()"},
    {F::PadL, "PadL", 3, "PadL()", "PadL()"},
    {F::PadC, "PadC", 3, "PadC()", "PadC()"},
    {F::StrPicture, "StrPicture", 3, "StrPicture()", "StrPicture()"},
    {F::FormatDateTime, "FormatDateTime", 2, "FormatDate()", "FormatDate()"},
    {F::DToS, "DToS", 1, "DToS()", "DTOS()"},
    {F::SecToHour, "SecToHour", 1, "SecToHour()", "SecToHour()"},
    {F::Descend, "Descend", 1, "Descend()", "Descend()"},
    {F::Day, "Day", 1, "Day()", "Day()"},
    {F::Month, "Month", 1, "Month()", "Month()"},
    {F::Date, "Date", 0, "Date()", "Date()"},
    {F::Time, "Time", 0, "Time()", "Time()"},
    {F::Year2, "Year2", 1, "Year2()", "Year2()"},
    {F::Year4, "Year4", 1, "Year4()", "Year4()"},
    {F::Palavra, "Palavra", 2, "Palavra()", "Palavra()"},
    {F::StrToDate, "StrToDate", 1, "StrToDate()", "StrToDate()"},
    {F::StrToNumerico, "StrToNumerico", 1, "StrToNumerico()", "StrToNumerico()"},
    {F::DiaSemanaExtenso, "DiaSemanaExtenso", 1, "DiaSemanaExtenso()", "DiaSemanaExtenso()"},
    {F::MesPorExtenso, "MesPorExtenso", 1, "ExecutaMesPorExtenso()", "ExecutaMesPorExtenso()"},
    {F::TextToLine, "TextToLine", 1, "TextToLine()", "TextToLine()"},
    {F::Space, "Space", 1, "Space()", "Space()"},
    {F::AlfaNumerico, "AlfaNumerico", 1, "AlfaNumerico()", "AlfaNumerico()"},
    {F::SoNumerico, "SoNumerico", 1, "SoNumerico()", "SoNumerico()"},
    {F::Digito7, "Digito7", 1, "Digito7()", "Digito7()"},
    {F::Chr, "Chr", 1, "Chr()", "Chr()"},
    {F::Asc, "Asc", 1, "Asc()", "Asc()"},
    {F::RetiraEnter, "RetiraEnter", 1, "RetiraEnter()", "RetiraEnter()"},
    {F::TiraAcento, "TiraAcento", 1, "TiraAcento()", "TiraAcento()"},
    {F::ShowMessage, "ShowMessage", 1, "ShowMessage()", "ShowMessage()"},
    {F::AnsiUpperCase, "AnsiUpperCase", 1, "Upper()", "AnsiUpperCase()"},
};
// The count is written out so that a row added or lost by accident stops the build. Positions are
// also kept as int8_t in the lookup index, so the table cannot grow past 128 rows without widening
// that type.
static_assert(std::size(Funcoes) == 57);

// The functions by the length and first letter of their name, with their names in upper case;
// every token of every formula is looked up here several times, so the lookup compares with the
// one or two names that share both.
char16_t Maiuscula(char16_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c;
}

// Candidatos is indexed by name length (0 to 16), then by initial letter, and holds up to three
// positions in Funcoes, with -1 marking a free slot. Nomes holds the upper case names without a
// terminator: a name of 16 letters, such as DiaSemanaExtenso, fills its row, and the cells after a
// shorter name are not set. Read only as many characters as the length that selected the
// candidate.
struct TIndiceFuncoes {
    std::array<std::array<std::array<int8_t, 3>, 26>, 17> Candidatos;
    std::array<std::array<char16_t, 16>, std::size(Funcoes)> Nomes;
};

// Builds the index on the first call and returns the same object afterwards. The initialisation of
// a local static is thread-safe, and nothing changes the index once it is built.
const TIndiceFuncoes& IndiceFuncoes() {
    static const TIndiceFuncoes indice = [] {
        TIndiceFuncoes t;
        for (auto& porLetra : t.Candidatos)
            for (auto& c : porLetra)
                c.fill(-1);
        // The table is walked in order, so names that share a length and an initial are tried in
        // table order. For length 4 and P the slots become PadR, PadL, PadC.
        for (size_t k = 0; k < std::size(Funcoes); ++k) {
            const size_t n = std::strlen(Funcoes[k].Nome);
            for (size_t i = 0; i < n; ++i)
                t.Nomes[k][i] = Maiuscula(static_cast<char16_t>(Funcoes[k].Nome[i]));
            auto& c = t.Candidatos[n][t.Nomes[k][0] - 'A'];
            size_t livre = 0;
            // The search has no bound of its own. A fourth name with the same length and initial
            // would run past the three slots, so the array must be widened before such a name is
            // added. Mod, Max and Min already fill one group.
            while (c[livre] >= 0)
                ++livre; // at most three names share a length and an initial
            c[livre] = static_cast<int8_t>(k);
        }
        return t;
    }();
    return indice;
}

// Returns the token's position in Funcoes, or -1. Only ASCII case is ignored, and blanks around
// the name are not accepted. For "padl", length 4 and initial P select PadR, PadL and PadC; PadR
// differs at the last letter and PadL matches, giving 28.
int AchaFuncao(const QString& Token) {
    const qsizetype n = Token.size();
    // The shortest name is If and the longest have 16 letters. The upper limit also keeps the
    // length within the first dimension of Candidatos.
    if (n < 2 || n > 16) return -1;
    const char16_t* t = reinterpret_cast<const char16_t*>(Token.constData());
    const char16_t inicial = Maiuscula(t[0]);
    if (inicial < 'A' || inicial > 'Z') return -1;
    const TIndiceFuncoes& indice = IndiceFuncoes();
    // The slots are filled from the front, so the first -1 ends the list. Length and initial
    // already agree for each candidate, which is why the comparison starts at the second
    // character.
    for (const int8_t k : indice.Candidatos[static_cast<size_t>(n)][inicial - 'A']) {
        if (k < 0) return -1;
        const char16_t* nome = indice.Nomes[static_cast<size_t>(k)].data();
        qsizetype i = 1;
        while (i < n && Maiuscula(t[i]) == nome[i])
            ++i;
        if (i == n) return k;
    }
    return -1;
}

// A count read from a formula into the int the helpers take; huge values are clamped rather
// than wrapped around into a negative count.
int ParaInt(long double V) {
    // NaN compares false with both limits below and would otherwise reach the integer cast.
    if (std::isnan(V)) return 0;
    // The limits are tested before the cast because converting a floating value outside the range
    // of int is undefined. A count of 3000000000 gives 2147483647.
    if (V >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (V <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(InteiroExato(Trunca(V)));
}

int ParaInt(int64_t V) {
    return V > INT_MAX ? INT_MAX : (V < INT_MIN ? INT_MIN : static_cast<int>(V));
}

// Upper case by the Unicode rules, one character for one (as the regional upper-casing of the
// original platform): "ação" gives "AÇÃO", and a remittance field keeps its width ("ß" stays).
void MaiusculasNoLugar(QChar* c, qsizetype n) {
    // Works on one UTF-16 unit at a time and writes back in place, so the length cannot change.
    // Halves of surrogate pairs are left as they are, because a half is not a character with a
    // case of its own.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u < 128) // most of a name or an address: the plain ASCII rule, without the tables
            c[i] = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
        else if (!c[i].isSurrogate())
            c[i] = c[i].toUpper();
    }
}
// Taken by value: data() detaches a shared buffer before the change, so the caller's string keeps
// its case.
QString MaiusculasMesmoTamanho(QString Texto) {
    MaiusculasNoLugar(Texto.data(), Texto.size());
    return Texto;
}

// Pads to at least two digits with zeros: 7 gives "07". It does not cut longer numbers, so a year
// has to be reduced with % 100 first.
QString DoisDigitos(int V) {
    return u"%1"_s.arg(V, 2, 10, QLatin1Char('0'));
}

// Brazilian regional names, as a Brazilian Windows gives them to the date formatter.
const char* const NomesDiaCurto[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
// Both day tables start on Sunday and are indexed by DayOfWeek minus 1. The accented names are
// UTF-8 literals and must be read with fromUtf8.
const char* const NomesDiaLongo[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                     "quinta-feira", "sexta-feira",   "sábado"};
// Month tables are indexed by the month minus 1, so January is at 0.
const char* const NomesMesCurto[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                     "jul", "ago", "set", "out", "nov", "dez"};
const char* const NomesMesLongo[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                     "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

QString FormataDataHora(const QString& Formato, TDateTime Valor);

// The date and time pattern of the formula function FormatDateTime, with the original platform's
// letters (not Qt's): d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, a/p, ampm, "/" and ":" as the separators,
// and text between single or double quotes copied as it is. Letters in either case.
void Formata(QString& r, QStringView f, TDateTime Valor, int Profundidade) {
    // The value is split once here, and each token of the pattern reads these fields. Output is
    // appended to r, which lets the composite tokens (ddddd, dddddd, t, c) call this function
    // again with a fixed pattern and continue the same text.
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
    DecodeDate(Valor, ano, mes, dia);
    DecodeTime(Valor, hora, minuto, segundo, ms);
    const int semana = DayOfWeek(Valor) - 1;

    bool relogio12 = false;
    // The 12-hour marker usually comes after the hour it affects, as in "hh:nn am/pm", so the
    // whole pattern is searched before anything is written. The shortest marker has three
    // characters, hence the k + 2 bound.
    for (qsizetype k = 0; k + 2 < f.size(); ++k) {
        if (f.mid(k, 3).compare(u"a/p", Qt::CaseInsensitive) == 0 ||
            (k + 4 < f.size() && f.mid(k, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) ||
            (k + 3 < f.size() && f.mid(k, 4).compare(u"ampm", Qt::CaseInsensitive) == 0)) {
            relogio12 = true;
            break;
        }
    }
    // Midnight and noon both show as 12: hour 0 gives 12, 12 gives 12 and 13 gives 1.
    const int hora12 = hora % 12 == 0 ? 12 : hora % 12;

    // The last letter token seen. Separators and quoted text do not change it, so in "hh:mm" the H
    // is still remembered at the M.
    char16_t ultimo = 0;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 32);
        qsizetype n = 1;
        // Only letters form runs, in either case, so "dD" counts as two. A separator or a quote
        // has length 1 here, and a quoted text sets its own length below.
        while (i + n < f.size() && f[i + n].toUpper() == c.toUpper() && u >= 'A' && u <= 'Z')
            ++n;
        char16_t token = u;
        if (u >= 'A' && u <= 'Z') {
            // After an hour, M means minutes and is recorded as N, so a later M is a month again:
            // in "hh:mm mm" the first pair gives minutes and the second the month.
            if (u == 'M' && ultimo == 'H') token = 'N';
            ultimo = token;
        }
        switch (token) {
        case 'Y':
            // Runs of one or two letters give the last two digits, longer ones at least four: 2024
            // gives "24" for yy and "2024" for yyy or yyyy.
            r += n <= 2 ? DoisDigitos(ano % 100) : u"%1"_s.arg(ano, 4, 10, QLatin1Char('0'));
            break;
        case 'M':
            if (n == 1)
                r += QString::number(mes);
            else if (n == 2)
                r += DoisDigitos(mes);
            else if (n == 3)
                r += QString::fromUtf8(NomesMesCurto[mes - 1]);
            else
                r += QString::fromUtf8(NomesMesLongo[mes - 1]);
            break;
        case 'D':
            if (n == 1)
                r += QString::number(dia);
            else if (n == 2)
                r += DoisDigitos(dia);
            else if (n == 3)
                r += QString::fromUtf8(NomesDiaCurto[semana]);
            else if (n == 4)
                r += QString::fromUtf8(NomesDiaLongo[semana]);
            else if (n == 5 && Profundidade < 2)
                Formata(r, u"dd/mm/yyyy", Valor, Profundidade + 1);
            else if (Profundidade < 2)
                Formata(r, u"dddd, d' de 'mmmm' de 'yyyy", Valor, Profundidade + 1);
            break;
        case 'H': {
            const int h = relogio12 ? hora12 : hora;
            r += n == 1 ? QString::number(h) : DoisDigitos(h);
            // At most two letters are consumed. What is left of a longer run is read as a new
            // token, so "hhh" at 9 o'clock gives "09" followed by "9". Minutes and seconds work
            // the same way.
            n = std::min<qsizetype>(n, 2);
            break;
        }
        case 'N':
            r += n == 1 ? QString::number(minuto) : DoisDigitos(minuto);
            n = std::min<qsizetype>(n, 2);
            break;
        case 'S':
            r += n == 1 ? QString::number(segundo) : DoisDigitos(segundo);
            n = std::min<qsizetype>(n, 2);
            break;
        case 'Z':
            // One or two letters give the milliseconds without padding and three pad them: 7 gives
            // "7" for z and "007" for zzz.
            r += n < 3 ? QString::number(ms) : u"%1"_s.arg(ms, 3, 10, QLatin1Char('0'));
            n = std::min<qsizetype>(n, 3);
            break;
        case 'T':
            if (Profundidade < 2) Formata(r, n == 1 ? u"hh:nn" : u"hh:nn:ss", Valor, Profundidade + 1);
            n = std::min<qsizetype>(n, 2);
            break;
        case 'C':
            if (Profundidade < 2) {
                Formata(r, u"dd/mm/yyyy", Valor, Profundidade + 1);
                // The time is added only when it is not exactly midnight, so a value holding just
                // a date shows no "00:00:00".
                if (hora != 0 || minuto != 0 || segundo != 0 || ms != 0) {
                    r += u' ';
                    Formata(r, u"hh:nn:ss", Valor, Profundidade + 1);
                }
            }
            // One letter is consumed at a time, so a repeated c writes the value again.
            n = 1;
            break;
        case 'A':
            // The first two markers copy their letters from the pattern, which keeps the case in
            // which they were written: "am/pm" gives "pm" from noon on and "AM/PM" gives "PM".
            // "ampm" has no such halves to choose from and gives fixed capitals. An A that starts
            // none of them is copied as plain text.
            if (f.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
                const QStringView p = f.mid(i + (hora >= 12 ? 3 : 0), 2);
                r += p;
                n = 5;
            } else if (f.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
                r += f[i + (hora >= 12 ? 2 : 0)];
                n = 3;
            } else if (f.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
                r += hora >= 12 ? u"PM"_s : u"AM"_s;
                n = 4;
            } else {
                r += f.mid(i, n);
            }
            break;
        case '/':
            r += u'/';
            break;
        case ':':
            r += u':';
            break;
        case '\'':
        case '"': {
            // The text ends at the next quote of the same kind, so the other kind may appear
            // inside it. Without a closing quote, the rest of the pattern is copied as text.
            const qsizetype fim = f.indexOf(c, i + 1);
            if (fim < 0) {
                r += f.mid(i + 1);
                n = f.size() - i;
            } else {
                r += f.mid(i + 1, fim - i - 1);
                n = fim - i + 1;
            }
            break;
        }
        default:
            r += f.mid(i, n);
            break;
        }
        // n is the number of pattern characters used, which several cases change. It must stay at
        // least 1 or the loop would not advance.
        i += n;
    }
}

QString FormataDataHora(const QString& Formato, TDateTime Valor) {
    QString r;
    Formata(r, Formato, Valor, 0);
    return r;
}

} // namespace

namespace CvInterpretadorComum {
// Indice must be a position returned by IndiceFuncao and not its -1, since the table is read
// without a range check. The same holds for ParametrosFuncao.
const char* NomeFuncao(int Indice) {
    return Funcoes[Indice].Nome;
}
int ParametrosFuncao(int Indice) {
    return Funcoes[Indice].Parametros;
}
int IndiceFuncao(const QString& Token) {
    return AchaFuncao(Token);
}
int ParaIntFormula(long double V) {
    return ParaInt(V);
}
int ParaIntFormula(int64_t V) {
    return ParaInt(V);
}

// "-5" and "120" qualify; "-", "12.0", "+3" and an empty text do not. The limit of 18 characters
// keeps the value below 10^18, which fits an int64_t, so callers can cast the number they read
// without an overflow check.
bool SaoDigitosInteiros(QStringView Numero) {
    bool digitos = !Numero.isEmpty() && Numero.size() <= 18;
    for (qsizetype i = 0; digitos && i < Numero.size(); ++i)
        digitos =
            (Numero[i] >= u'0' && Numero[i] <= u'9') || (i == 0 && Numero[i] == u'-' && Numero.size() > 1);
    return digitos;
}

// A decimal point is refused even when the decimals are zero, so "2.0" raises the error, as does a
// value too large for an int. Nothing is truncated or clamped here, unlike in ParaInt.
int ConverteInt(QStringView Numero) {
    bool ok = false;
    const int v = Numero.toInt(&ok, 10);
    if (!ok) throw EConvertError(u"'%1' não é um valor inteiro válido"_s.arg(Numero));
    return v;
}
QString MaiusculasFormula(QString Texto) {
    return MaiusculasMesmoTamanho(std::move(Texto));
}
// Copies and converts in one pass up to the first character outside ASCII, then copies the rest
// and converts it in place. For "ação" the loop writes "A" and stops at "ç"; the remaining three
// characters take the second route. With plain ASCII text the last two calls work on zero
// characters.
void MaiusculasFormulaPara(QString& Destino, QStringView Texto) {
    QChar* d = PreparaPara(Destino, Texto.size());
    const QChar* c = Texto.data();
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    for (; i < n; ++i) { // the plain ASCII rule while the text is ASCII, copying as it goes
        const char16_t u = c[i].unicode();
        if (u >= 128) break;
        d[i] = QChar(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
    }
    CopiaCurta(Texto.sliced(i), d + i);
    MaiusculasNoLugar(d + i, n - i);
}
} // namespace CvInterpretadorComum

bool TCvInterpretador::EhFuncao(const QString& Token) {
    return AchaFuncao(Token) >= 0;
}

int TCvInterpretador::IndiceFuncao(const QString& Token) {
    return AchaFuncao(Token);
}

// ---------------------------------------------------------------------------------------------
// Argument kinds

namespace {
// Moves the tokens out of the call's list instead of copying them. The argument is spent
// afterwards, so each one can be evaluated only once.
TCvInterpretador::TTokens Lista(TCvInterpretador::TArgumento Arg) {
    return TCvInterpretador::TTokens(std::make_move_iterator(Arg.begin()),
                                     std::make_move_iterator(Arg.end()));
}
} // namespace

// The argument through AvaliaGrupo. Most arguments are one plain token (a field's value, a
// literal, the result of an inner call), which comes out unchanged.
QString TCvInterpretador::AvaliaArgumento(TArgumento Arg) {
    // A lone "||" or function name is not a finished value and must still go through the group
    // evaluation. Returning moves the token out, so this path also spends the argument.
    if (Arg.size() == 1 && !EhBarras(Arg[0]) && AchaFuncao(Arg[0]) < 0) return std::move(Arg[0]);
    TTokens l = Lista(Arg);
    return AvaliaGrupo(l);
}

// Gives the content of a text value without its outer quotes: "\"abc\"" becomes abc. The quotes go
// back on through Aspas when a function answers with a text.
QString TCvInterpretador::AvaliaParametroTexto(TArgumento Arg) {
    QString r = AvaliaArgumento(Arg);
    if (EhExpressaoCaractere(r)) {
        // The quotes off in place: a computed text is not copied again.
        r.chop(1);
        r.remove(0, 1);
    }
    return r; // numbers and bare texts are taken as text
}

// Evaluates the argument and raises an error naming the value when it is not numeric. Texto, when
// given, receives the plain number text, because the whole-number kinds below decide by how the
// number is written and not only by its value.
long double TCvInterpretador::AvaliaParametroNumerico(TArgumento Arg, QString* Texto) {
    QString r = AvaliaArgumento(Arg);
    if (!EhExpressaoNumerica(r, true))
        throw Exception(u"Parâmetro numérico esperado mas encontrado: "_s + r);
    QString n;
    // A number without blanks around it (nearly every one) is already its own plain text.
    if (!r.isEmpty() && r.front().unicode() > 32 && r.back().unicode() > 32)
        n = std::move(r);
    else
        ConverteNumerico(r, n);
    const long double v = LeNumero(n);
    if (Texto) *Texto = std::move(n);
    return v;
}

long double TCvInterpretador::AvaliaParametroTruncado(TArgumento Arg) {
    return std::trunc(AvaliaParametroNumerico(Arg));
}

int64_t TCvInterpretador::AvaliaParametroInteiro(TArgumento Arg) {
    QString n;
    const long double v = AvaliaParametroNumerico(Arg, &n);
    // Plain digits are the whole number just read; anything else (a decimal point) goes to the
    // integer conversion, which refuses it.
    return SaoDigitosInteiros(n) ? static_cast<int64_t>(v) : StrToInteiro(n);
}

// The number read is discarded; the call is needed for its check that the argument is numeric and
// for the text it leaves in n. A value outside the range of int raises an error here, where the
// functions using Nt or Ni clamp it.
int TCvInterpretador::AvaliaParametroInt(TArgumento Arg) {
    QString n;
    AvaliaParametroNumerico(Arg, &n);
    return ConverteInt(n);
}

// Used by the three Trim functions. The argument goes through the text evaluation only and not
// through AvaliaGrupo, so it is not interchangeable with AvaliaParametroTexto.
QString TCvInterpretador::AvaliaParametroTrim(TArgumento Arg) {
    // AvaliaTexto leaves one token other than "||" as it is (a function name included).
    if (Arg.size() == 1 && !EhBarras(Arg[0])) return RetiraAspas(Arg[0]);
    TTokens l = Lista(Arg);
    return RetiraAspas(AvaliaTexto(l));
}

// The answer is still a text, which the caller tests with EhTrue.
QString TCvInterpretador::AvaliaParametroLogico(TArgumento Arg) {
    TTokens l = Lista(Arg);
    return AvaliaLogica(l);
}

// Keeps the value in its notation, quotes included, so that If can hand back a text or a number
// unchanged.
QString TCvInterpretador::AvaliaParametroValor(TArgumento Arg) {
    return AvaliaArgumento(Arg);
}

// ---------------------------------------------------------------------------------------------

void TCvInterpretador::ExecutaFuncao(TTokens Tokens, QString& Resultado) {
    Resultado.clear();
    if (Tokens.empty()) ErroIndice(0);
    const int indice = AchaFuncao(Tokens.front());
    if (indice >= 0) ExecutaFuncao(Tokens, Resultado, indice);
}

// Runs the function at position Indice of the table over a list made of the name, "(", the
// arguments and ")". It splits the arguments at the commas, checks their count, then evaluates
// each by its kind inside the switch. Resultado is left in value notation, ready to stand as a
// token. The tokens in the list are spent by the call.
void TCvInterpretador::ExecutaFuncao(TTokens& Tokens, QString& Resultado, int Indice) {
    Resultado.clear();
    const TFuncao* f = &Funcoes[Indice];
    // Date and Time take no arguments and answer before the token list is looked at. Their result
    // is written without quotes.
    if (f->Id == F::Date) {
        Resultado = FormataDataHora(u"dd/mm/yyyy"_s, Agora());
        return;
    }
    if (f->Id == F::Time) {
        Resultado = FormataDataHora(u"hh:nn:ss"_s, Agora());
        return;
    }

    // The name, the "(" after it and the closing ")" are dropped; the arguments lie between.
    if (Tokens.size() < 2) ErroIndice(0);
    if (Tokens.size() < 3) ErroIndice(0);
    const size_t ultimo = Tokens.size() - 1;

    std::array<TArgumento, 3> args;
    // For Left("abc",2) the tokens are Left, (, "abc", the comma, 2 and ), so ultimo is 5. The
    // first argument is token 2, pos moves past the comma to 4, the second argument is token 4,
    // and pos ends at 5 with nothing left over.
    size_t pos = 2;
    for (int k = 0; k < f->Parametros; ++k) {
        if (pos >= ultimo)
            throw Exception(u"Faltam parametros na função:"_s +
                            QString::fromLatin1(f->NomeFalta));
        size_t fim = pos;
        // Every comma token separates, with no regard for parentheses, so inner calls must already
        // have been reduced to their values. A comma inside a quoted text does no harm, as it is
        // part of a longer token.
        while (fim < ultimo && !EhChar(Tokens[fim], u','))
            ++fim;
        args[k] = TArgumento(Tokens.data() + pos, fim - pos);
        pos = fim < ultimo ? fim + 1 : fim;
    }
    if (pos < ultimo)
        throw Exception(u"Parametros excedidos em "_s + QString::fromLatin1(f->NomeExcesso));

    // Shorthands for the argument kinds: T text, N number, Nt truncated and clamped, Ni whole and
    // clamped, Nk strictly an int, X the Trim kind. Each spends args[k], so a case may use a given
    // argument once only.
    auto T = [&](int k) { return AvaliaParametroTexto(args[k]); };
    auto N = [&](int k) { return AvaliaParametroNumerico(args[k]); };
    auto Nt = [&](int k) { return ParaInt(AvaliaParametroTruncado(args[k])); };
    auto Ni = [&](int k) { return ParaInt(AvaliaParametroInteiro(args[k])); };
    auto Nk = [&](int k) { return AvaliaParametroInt(args[k]); };
    auto X = [&](int k) { return AvaliaParametroTrim(args[k]); };
    // The size of PadC goes through the arithmetic evaluation directly, without the numeric check
    // and its message that the other sizes get from AvaliaParametroNumerico.
    auto TamanhoPadC = [&](TArgumento a) {
        TTokens l = Lista(a);
        return ParaInt(std::trunc(LeNumero(AvaliaAritmetica(l))));
    };
    auto texto = [&](const QString& s) { Resultado = Aspas(s); };
    // A result that is infinite or undefined raises the overflow error here, so the cases do not
    // test for it themselves.
    auto numero = [&](long double v) { Resultado = NumeroParaTexto(v); };
    auto data = [&](int k) { return StrToData(T(k)); };

    switch (f->Id) {
    case F::Replicate: {
        // Arguments are stored in locals before the last one is evaluated because C++ does not fix
        // the order in which call arguments are computed. This keeps evaluation left to right, so
        // when two arguments are wrong the error of the first is raised. The other cases with
        // several arguments do the same.
        const QString s = T(0);
        texto(Replicate(s, Nt(1)));
        break;
    }
    case F::If: {
        const QString condicao = AvaliaParametroLogico(args[0]);
        // Both values are evaluated whatever the condition says, so an error in the one not chosen
        // is still raised.
        QString sim = AvaliaParametroValor(args[1]);
        QString nao = AvaliaParametroValor(args[2]);
        Resultado = EhTrue(condicao) ? sim : nao;
        break;
    }
    case F::TrimLeft:
        texto(TrimLeft(X(0)));
        break;
    case F::TrimRight:
        texto(TrimRight(X(0)));
        break;
    case F::Trim:
        texto(Trim(X(0)));
        break;
    case F::Length:
        // Counts UTF-16 units, so a character outside the basic plane counts as two.
        numero(T(0).size());
        break;
    case F::Left: {
        const QString s = T(0);
        texto(Left(s, Nt(1)));
        break;
    }
    case F::Right: {
        const QString s = T(0);
        texto(Right(s, Nt(1)));
        break;
    }
    case F::SubStr: {
        const QString s = T(0);
        const int inicio = Nt(1);
        texto(SubStr(s, inicio, Nt(2)));
        break;
    }
    case F::StrTransform: {
        const QString s = T(0), procura = T(1);
        texto(StrTransform(s, procura, T(2)));
        break;
    }
    case F::StrZero: {
        const long double v = N(0);
        const int tamanho = Ni(1);
        texto(StrZero(v, tamanho, Ni(2)));
        break;
    }
    case F::Pos: {
        const QString padrao = T(0);
        numero(PosCoringa(padrao, T(1), QLatin1Char('?')));
        break;
    }
    case F::StrCurrency:
        // The number is formatted to a width of 16 and the blanks of that width are then trimmed
        // off.
        texto(Trim(StrCurrency(N(0), 16, true)));
        break;
    case F::ArredondaAcima:
    case F::ArredondaAbaixo: {
        const long double v = N(0), multiplo = N(1), desconto = N(2);
        numero(f->Id == F::ArredondaAcima ? ArredondaAcima(v, multiplo, desconto)
                                          : ArredondaAbaixo(v, multiplo, desconto));
        break;
    }
    case F::Str: {
        const long double v = N(0);
        const int tamanho = Ni(1);
        texto(StrNumero(v, tamanho, Ni(2), false));
        break;
    }
    case F::Val: {
        // Read with "." as decimal mark whatever the regional setting; a blank text is zero.
        const QString s = Trim(T(0));
        // An empty text is answered before the numeric check, which together with the Trim above
        // makes a field of blanks count as zero.
        if (s.isEmpty())
            numero(0);
        else if (!EhExpressaoNumerica(s, false))
            throw EConvertError(u"'%1' não é um valor numérico válido"_s.arg(s));
        else
            numero(LeNumero(s));
        break;
    }
    case F::Int:
        numero(std::trunc(N(0)));
        break;
    case F::Frac: {
        const long double v = N(0);
        // The sign is kept: -2.75 gives -0.75.
        numero(v - std::trunc(v));
        break;
    }
    case F::Round: {
        const long double v = N(0);
        numero(Arredonda(v, Nk(1)));
        break;
    }
    case F::Mod: {
        // Both operands must be whole and fit an int. They are held as int64_t because the lowest
        // int % -1 would overflow in int arithmetic. The result takes the sign of the first
        // operand: -7 and 3 give -1.
        const int64_t a = Nk(0);
        const int64_t b = Nk(1);
        // A zero divisor is sent through the division so that the formula gets the same error as a
        // division by zero; that error leaves the function before the % below.
        if (b == 0) numero(Divide(static_cast<long double>(a), 0));
        numero(static_cast<long double>(a % b));
        break;
    }
    case F::Abs:
        numero(std::fabs(N(0)));
        break;
    case F::Max:
    case F::Min: {
        const long double v = N(0);
        // The second operand is read as an int, so one written with decimals raises the conversion
        // error, while the first may have them: Max(2.5,3) gives 3.
        const long double k = Nk(1);
        numero(f->Id == F::Max ? std::max(v, k) : std::min(v, k));
        break;
    }
    case F::Extenso:
        texto(Extenso(N(0), false));
        break;
    case F::ExtensoMoeda:
        texto(Extenso(N(0), true));
        break;
    case F::LinhaJustificada: {
        const QString s = T(0);
        const int largura = Ni(1);
        const int linha = Ni(2);
        TArrayString linhas;
        // The width is limited before the cast because a larger one would wrap around: 65536 would
        // become 0.
        JustificaTexto(s, static_cast<uint16_t>(std::clamp(largura, 0, 65535)), linhas);
        // Lines are counted from 1. A line number outside the justified text gives an empty text
        // and not an error, so a layout can ask for more lines than the text fills.
        texto(linha >= 1 && linha <= linhas.size() ? linhas[linha - 1] : QString());
        break;
    }
    case F::PadR:
    case F::PadL:
    case F::PadC: {
        const QString s = T(0);
        const int tamanho = f->Id == F::PadC ? TamanhoPadC(args[1]) : Nt(1);
        const QString preenche = T(2);
        // Only the first character of the third argument is used, and an empty one means a blank.
        const QChar c = preenche.isEmpty() ? QLatin1Char(' ') : preenche[0];
        texto(f->Id == F::PadR ? PadR(s, tamanho, c)
                               : (f->Id == F::PadL ? PadL(s, tamanho, c) : PadC(s, tamanho, c)));
        break;
    }
    case F::StrPicture: {
        const long double v = N(0);
        const int tamanho = Ni(1);
        texto(StrPicture(v, tamanho, Ni(2)));
        break;
    }
    case F::FormatDateTime: {
        const QString formato = T(0);
        texto(FormataDataHora(formato, StrToDataHora(T(1))));
        break;
    }
    case F::DToS:
        texto(::DToS(StrToDataHora(T(0))));
        break;
    case F::SecToHour:
        // The seconds arrive as a text argument and are converted to a whole number, then clamped
        // to int. Space reads its count the same way.
        texto(::SecToHour(ParaInt(StrToInteiro(T(0)))));
        break;
    case F::Descend:
        texto(::Descend(T(0)));
        break;
    case F::Day:
        // Day, Month, Year2 and Year4 write their digits without quotes, so the result keeps its
        // leading zero but stands in the formula as a number: the fifth day gives 05.
        Resultado = DoisDigitos(PegaDia(data(0)));
        break;
    case F::Month:
        Resultado = DoisDigitos(PegaMes(data(0)));
        break;
    case F::Year2:
        Resultado = DoisDigitos(PegaAno4(data(0)) % 100);
        break;
    case F::Year4:
        Resultado = u"%1"_s.arg(PegaAno4(data(0)), 4, 10, QLatin1Char('0'));
        break;
    // Already answered before the arguments were split; the labels only keep the switch complete.
    case F::Date:
    case F::Time:
        break;
    case F::Palavra: {
        const QString s = T(0);
        texto(::Palavra(s, Nt(1)));
        break;
    }
    case F::StrToDate:
        // The answer is the date's own numeric value, so it can be used in arithmetic or passed to
        // DiaSemanaExtenso, which takes a number. MesPorExtenso takes the date as text instead.
        numero(data(0));
        break;
    case F::StrToNumerico: {
        // The quotes are put back because the content was taken without them and the conversion is
        // given a text value in its notation. It writes straight into Resultado, with no Aspas or
        // NumeroParaTexto after it.
        ConverteNumerico(Aspas(T(0)), Resultado);
        break;
    }
    case F::DiaSemanaExtenso:
        texto(::DiaSemanaExtenso(static_cast<TDateTime>(N(0))));
        break;
    case F::MesPorExtenso:
        texto(::MesPorExtenso(PegaMes(data(0))));
        break;
    case F::TextToLine:
        texto(::TextToLine(T(0)));
        break;
    case F::Space:
        texto(::Space(ParaInt(StrToInteiro(T(0)))));
        break;
    case F::AlfaNumerico:
        texto(RetiraCaracteres(T(0), u",.-/\\|()[]{}*\"'"));
        break;
    case F::SoNumerico:
        texto(::SoNumerico(T(0), false));
        break;
    case F::Digito7:
        numero(::Digito7(T(0)));
        break;
    case F::Chr: {
        const int codigo = Nk(0);
        if (codigo < 0 || codigo > 256) throw Exception(u"Valor inválido para Chr()"_s);
        texto(QString(QChar(static_cast<char16_t>(codigo))));
        break;
    }
    case F::Asc: {
        const QString s = T(0);
        // Tested before s[0] is read, since an empty text has no first character. The answer is a
        // UTF-16 code: "ABC" gives 65.
        if (s.isEmpty()) throw Exception(u"Tamanho inválido em Asc()"_s);
        numero(s[0].unicode());
        break;
    }
    case F::RetiraEnter:
        texto(::RetiraEnter(T(0), u" "));
        break;
    case F::TiraAcento:
        texto(::TiraAcento(T(0)));
        break;
    case F::ShowMessage:
        MostraMensagem(T(0));
        // An empty text value, so that the call still leaves a valid operand in the formula around
        // it.
        Resultado = u"\"\""_s;
        break;
    case F::AnsiUpperCase:
        texto(MaiusculasMesmoTamanho(T(0)));
        break;
    }
}
