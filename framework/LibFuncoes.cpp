#include "framework/LibFuncoes.h"

#include "framework/FLibMsg.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Branco = QLatin1Char(' ');

QString ErroConversao(const QString& texto, const char* tipo) {
    return u"'%1' não é um valor %2 válido"_s.arg(texto, QString::fromUtf8(tipo));
}

// The platform's plain message box (no title of our own, one Ok button). A scripted responder,
// when installed, answers it instead of a person.
void MostraMensagemSimples(const QString& texto) {
    TPerguntaDialogo p;
    p.Dialogo = u"ShowMessage"_s;
    p.Texto = texto;
    p.Botoes << u"OK"_s;
    if (PerguntaRespondedor(p)) return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::information(nullptr, QCoreApplication::applicationName(), texto);
        return;
    }
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// Signed 64-bit integer as the runtime reads it: leading blanks, an optional sign, digits, and
// nothing after them. Nothing when the text is not such a number or does not fit.
std::optional<int64_t> LeInteiro64(QStringView t) {
    qsizetype i = 0;
    while (i < t.size() && t[i] == Branco)
        ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negativo = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= t.size()) return std::nullopt;
    // Accumulate as a negative number so that the lowest value fits.
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int d = c - u'0';
        if (v < (std::numeric_limits<int64_t>::min() + d) / 10) return std::nullopt;
        v = v * 10 - d;
    }
    if (!negativo) {
        if (v == std::numeric_limits<int64_t>::min()) return std::nullopt;
        v = -v;
    }
    return v;
}

// A float in plain decimal notation (optional sign, digits with one decimal mark, optional
// exponent), with blanks around allowed. Hexadecimal, "inf" and "nan" are not numbers here.
std::optional<long double> LeFlutuante(QStringView texto, QChar marca) {
    const QString t = Trim(texto);
    std::string s;
    s.reserve(size_t(t.size()));
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) s += char(t[i++].unicode());
    int digitos = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        s += char(t[i++].unicode()), ++digitos;
    if (i < t.size() && t[i] == marca) {
        s += '.';
        ++i;
        while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9')
            s += char(t[i++].unicode()), ++digitos;
    }
    if (digitos == 0) return std::nullopt;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        s += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            s += char(t[i++].unicode());
        int exp = 0;
        while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9')
            s += char(t[i++].unicode()), ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    long double v = 0;
    const char* inicio = s.c_str() + (s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(inicio, s.c_str() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The significant digits (see DigitosSignificativos) by exact integer arithmetic, for values from
// 2^-57 up to below 2^63 (every amount, rate and quantity): the value is m / 2^s with a 64-bit m,
// its decimal digits come out one by one, and the cut is rounded to nearest with ties to even, as
// the C library does. False outside that range (and for no digits or more than 18).
bool DigitosExatos(long double valor, int quantos, std::string& sig, int& expoente) {
    using u128 = unsigned __int128;
    int e2 = 0;
    const long double mantissa = std::frexp(valor, &e2); // in [0.5, 1): 64 significant bits
    const int s = 64 - e2;
    if (!(valor > 0) || s < 1 || s > 120 || quantos < 1 || quantos > 18) return false;
    const auto m = static_cast<uint64_t>(std::ldexp(mantissa, 64));
    const u128 um = u128(1) << s;
    u128 fracao = u128(m) & (um - 1);
    const auto inteiro = static_cast<uint64_t>(u128(m) >> s);

    // The significant digits and the one after them; Resto tells whether anything is left beyond.
    char digitos[20];
    int n = 0;
    bool resto = false;
    if (inteiro > 0) {
        char buf[24];
        const int tamanho = int(std::to_chars(buf, buf + sizeof buf, inteiro).ptr - buf);
        expoente = tamanho - 1;
        for (int i = 0; i < tamanho; ++i) {
            if (n <= quantos)
                digitos[n++] = buf[i];
            else if (buf[i] != '0')
                resto = true;
        }
    } else {
        expoente = -1;
        for (;;) { // the zeros after the point are no significant digits
            fracao *= 10;
            if (fracao >> s) break;
            --expoente;
        }
        digitos[n++] = char('0' + int(fracao >> s));
        fracao &= um - 1;
    }
    while (n <= quantos) {
        fracao *= 10;
        digitos[n++] = char('0' + int(fracao >> s));
        fracao &= um - 1;
    }
    resto = resto || fracao != 0;

    sig.assign(digitos, size_t(quantos));
    const char seguinte = digitos[quantos];
    const bool sobe = seguinte > '5' || (seguinte == '5' && (resto || (sig.back() - '0') % 2 == 1));
    if (sobe) {
        int i = quantos - 1;
        while (i >= 0 && sig[size_t(i)] == '9')
            sig[size_t(i--)] = '0';
        if (i >= 0) {
            ++sig[size_t(i)];
        } else { // 9.99... became 10.0...
            sig[0] = '1';
            ++expoente;
        }
    }
    return true;
}

// The first `quantos` significant decimal digits of a positive value, rounded to nearest, and the
// decimal exponent of the first one. Locale-independent (the C library's printf and strtod follow
// LC_NUMERIC, which Qt sets from the user's environment).
void DigitosSignificativos(long double valor, int quantos, std::string& sig, int& expoente) {
    if (DigitosExatos(valor, quantos, sig, expoente)) return;
    char buf[80];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, quantos - 1);
    const std::string_view t(buf, size_t(r.ptr - buf)); // d.ddd...e[+-]xx
    const size_t e = t.find('e');
    sig.clear();
    for (size_t i = 0; i < e; ++i)
        if (t[i] >= '0' && t[i] <= '9') sig += t[i];
    expoente = 0;
    std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), expoente);
}

// A whole value below 10^18 as an integer.
int64_t InteiroGrande(long double inteiro) {
    return std::fabs(inteiro) < 9007199254740992.0L ? InteiroExato(inteiro) : static_cast<int64_t>(inteiro);
}

// The runtime's fixed-point formatter: the absolute value is brought to 18 significant digits
// (nearest), that digit string is cut after Casas decimals and rounded by its next digit
// (5 or more up), and the sign is put back. So halves go away from zero and a binary value a
// hair below a half (the double nearest 1.005) stays below it.
std::string FormataFixo(long double valor, int casas) {
    if (std::isnan(valor)) return "Nan";
    if (std::isinf(valor)) return valor < 0 ? "-Inf" : "+Inf";
    casas = std::clamp(casas, 0, 64);
    std::string r;
    // Whole numbers below 10^18 (the amounts in cents of a remittance line) have at most 18
    // digits: those are their significant digits exactly, and no decimal is rounded.
    if (valor == Trunca(valor) && std::fabs(valor) < 1e18L) {
        char buf[24];
        const auto fim = std::to_chars(buf, buf + sizeof buf, InteiroGrande(valor)).ptr;
        r.reserve(size_t(fim - buf) + size_t(casas) + 1);
        r.append(buf, fim);
        if (casas > 0) {
            r += '.';
            r.append(size_t(casas), '0');
        }
        return r;
    }
    std::string digitos; // the value times 10^casas, as decimal digits
    if (valor != 0) {
        std::string sig;
        int expoente = 0;
        DigitosSignificativos(std::fabs(valor), 18, sig, expoente);
        const int k = expoente + 1 + casas; // digits kept
        if (k >= 0) {
            if (k >= int(sig.size())) {
                digitos = sig + std::string(size_t(k) - sig.size(), '0');
            } else {
                digitos = sig.substr(0, size_t(k));
                if (sig[size_t(k)] >= '5') {
                    int i = int(digitos.size()) - 1;
                    while (i >= 0 && digitos[size_t(i)] == '9')
                        digitos[size_t(i--)] = '0';
                    if (i >= 0)
                        ++digitos[size_t(i)];
                    else
                        digitos.insert(digitos.begin(), '1');
                }
            }
        }
    }
    // Leading zeros off, then at least one integer digit.
    digitos.erase(0, std::min(digitos.find_first_not_of('0'), digitos.size()));
    const bool zero = digitos.empty();
    if (digitos.size() < size_t(casas) + 1) digitos.insert(0, size_t(casas) + 1 - digitos.size(), '0');
    if (valor < 0 && !zero) r += '-';
    r.append(digitos, 0, digitos.size() - size_t(casas));
    if (casas > 0) {
        r += '.';
        r.append(digitos, digitos.size() - size_t(casas));
    }
    return r;
}

QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

QChar* CopiaCurta(QStringView Texto, QChar* d) {
    // Four characters at a time, inline: the C library's copy costs more to set up than a field
    // of a line takes to copy.
    const QChar* o = Texto.data();
    qsizetype n = Texto.size();
    for (; n >= 4; n -= 4, o += 4, d += 4)
        std::memcpy(static_cast<void*>(d), static_cast<const void*>(o), 4 * sizeof(QChar));
    for (; n > 0; --n)
        *d++ = *o++;
    return d;
}

namespace {

// A fixed-point number right-aligned in Tamanho (0..255) characters, filled with Preenche;
// "#" x Tamanho when it does not fit.
void NumeroAlinhado(QString& destino, long double valor, int tamanho, int decimais, bool virgulaDecimal,
                    char16_t preenche) {
    tamanho = std::clamp(tamanho, 0, 255);
    if (valor == Trunca(valor) && std::fabs(valor) < 1e18L && decimais <= 0) {
        // A whole number without decimals (a count, an amount in cents): its digits as they are,
        // as the fixed-point text gives them, without building that text.
        char buf[24];
        const auto fim = std::to_chars(buf, buf + sizeof buf, InteiroGrande(valor)).ptr;
        const qsizetype n = fim - buf;
        QChar* d = PreparaPara(destino, tamanho);
        if (n > tamanho) {
            std::fill_n(d, tamanho, QLatin1Char('#'));
            return;
        }
        std::fill_n(d, tamanho - n, QChar(preenche));
        for (qsizetype i = 0; i < n; ++i)
            d[tamanho - n + i] = QLatin1Char(buf[i]);
        return;
    }
    const std::string s = FormataFixo(valor, decimais);
    const bool cabe = qsizetype(s.size()) <= tamanho;
    QChar* d = PreparaPara(destino, tamanho);
    if (!cabe) {
        std::fill_n(d, tamanho, QLatin1Char('#'));
        return;
    }
    const qsizetype brancos = tamanho - qsizetype(s.size());
    std::fill_n(d, brancos, QChar(preenche));
    for (size_t i = 0; i < s.size(); ++i)
        d[brancos + qsizetype(i)] = QChar(char16_t(virgulaDecimal && s[i] == '.' ? ',' : s[i]));
}

// Puts "." between thousands of the integer part of a fixed-point text and "," as decimal mark.
QString MilharBrasileiro(const QString& fixo, bool separaMilhar) {
    QString inteiro = fixo, fracao;
    const qsizetype ponto = fixo.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        inteiro = fixo.left(ponto);
        fracao = fixo.mid(ponto + 1);
    }
    QString sinal;
    if (inteiro.startsWith(QLatin1Char('-'))) {
        sinal = u"-"_s;
        inteiro.remove(0, 1);
    }
    if (separaMilhar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    QString r = sinal + inteiro;
    if (ponto >= 0) r += QLatin1Char(',') + fracao;
    return r;
}

bool EhBrancoOuControle(QChar c) {
    return c.unicode() <= 32;
}

// The text without the codes up to 32 on both sides, without a copy.
QStringView Aparado(QStringView t) {
    qsizetype i = 0, f = t.size();
    while (i < f && EhBrancoOuControle(t[i]))
        ++i;
    while (f > i && EhBrancoOuControle(t[f - 1]))
        --f;
    return t.sliced(i, f - i);
}

// Writes Valor in decimal at p, zero-filled to Largura characters with the sign inside the
// width (year -1 is "-001"), as the platform's zero-filled number formatting gives it; answers
// the end. Room for 12 characters and the width is the caller's.
char* EscreveComZeros(char* p, int valor, int largura) {
    char buf[12];
    const auto fim = std::to_chars(buf, buf + sizeof buf, valor < 0 ? -int64_t(valor) : int64_t(valor)).ptr;
    if (valor < 0) {
        *p++ = '-';
        --largura;
    }
    for (auto i = fim - buf; i < largura; ++i)
        *p++ = '0';
    return std::copy(buf, fim, p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rounding and number text

long double Arredonda(long double Valor, int Casas) {
    return StrToNumerico(Latin1(FormataFixo(Valor, Casas)));
}

Currency Arredonda(Currency Valor, int Casas) {
    return Valor.Rounded(Casas);
}

long double StrToNumerico(const QString& Texto) {
    if (Vazio(Texto)) return 0;
    QString t = Texto;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // The exponent form ("1.5E-5", how a float field or NumericoToStr writes the smallest and
    // largest values) is one number: split at the point it would read as 1 plus 0.5E-5.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const qsizetype ponto = t.indexOf(QLatin1Char('.'));
        const bool semInteiro = ponto >= 0 && (ponto == 0 || !t[ponto - 1].isDigit());
        const auto v = semInteiro ? std::nullopt : LeFlutuante(t, QLatin1Char('.'));
        if (!v || !std::isfinite(*v)) throw EConvertError(ErroConversao(Texto, "numérico"));
        return *v;
    }
    const qsizetype p = t.indexOf(QLatin1Char('.'));
    if (p < 0) {
        const auto v = LeInteiro64(t);
        if (!v) throw EConvertError(ErroConversao(Texto, "inteiro"));
        return (long double)*v;
    }
    const auto inteiro = LeInteiro64(QStringView(t).left(p));
    if (!inteiro) throw EConvertError(ErroConversao(Texto, "numérico"));
    // The fraction carries the text's sign, so "-1.5" is -1 plus -0.5 (and "-0.5" keeps its sign).
    const QString fracaoTexto =
        QString(t.startsWith(QLatin1Char('-')) ? u"-0"_s : u"0"_s) + t.mid(p);
    const auto fracao = LeFlutuante(fracaoTexto, QLatin1Char('.'));
    if (!fracao) throw EConvertError(ErroConversao(Texto, "numérico"));
    return (long double)*inteiro + *fracao;
}

QString StrNumero(long double Valor, int Tamanho, int Decimais, bool VirgulaDecimal) {
    QString r;
    StrNumeroPara(r, Valor, Tamanho, Decimais, VirgulaDecimal);
    return r;
}

void StrNumeroPara(QString& Destino, long double Valor, int Tamanho, int Decimais, bool VirgulaDecimal) {
    NumeroAlinhado(Destino, Valor, Tamanho, Decimais, VirgulaDecimal, u' ');
}

QString StrZero(long double Valor, int Tamanho, int Decimais) {
    QString r;
    StrZeroPara(r, Valor, Tamanho, Decimais);
    return r;
}

void StrZeroPara(QString& Destino, long double Valor, int Tamanho, int Decimais) {
    // The number's own text has no blanks: filling with zeros is StrNumero with every blank "0".
    NumeroAlinhado(Destino, Valor, Tamanho, Decimais, false, u'0');
}

QString StrPicture(long double Valor, int Tamanho, int Decimais) {
    const QString s = MilharBrasileiro(Latin1(FormataFixo(Arredonda(Valor, Decimais), Decimais)), true);
    if (s.size() > Tamanho) return QString(std::max(Tamanho, 0), QLatin1Char('#'));
    return PadL(s, Tamanho, Branco);
}

QString StrCurrency(long double Valor, int Tamanho, bool SeparaMilhar) {
    const QString s = MilharBrasileiro(Latin1(FormataFixo(Valor, 2)), SeparaMilhar);
    if (Tamanho <= 0) return s;
    if (s.size() > Tamanho) return QString(Tamanho, QLatin1Char('#'));
    return PadL(s, Tamanho, Branco);
}

QString NumericoToStr(long double Valor) {
    if (std::isnan(Valor)) return u"NAN"_s;
    if (std::isinf(Valor)) return Valor < 0 ? u"-INF"_s : u"INF"_s;
    if (Valor == 0) return u"0"_s;
    std::string sig;
    int expoente = 0;
    DigitosSignificativos(std::fabs(Valor), 15, sig, expoente);
    while (sig.size() > 1 && sig.back() == '0')
        sig.pop_back();
    std::string r = Valor < 0 ? "-" : "";
    if (expoente >= 15 || expoente < -5) {
        r += sig[0];
        if (sig.size() > 1) r += '.' + sig.substr(1);
        r += 'E' + std::to_string(expoente);
    } else if (expoente < 0) {
        r += "0." + std::string(size_t(-expoente - 1), '0') + sig;
    } else {
        const size_t inteiros = size_t(expoente) + 1;
        if (sig.size() <= inteiros) {
            r += sig + std::string(inteiros - sig.size(), '0');
        } else {
            r += sig.substr(0, inteiros) + '.' + sig.substr(inteiros);
        }
    }
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}

QString InteiroToStr(int64_t Valor) {
    return QString::number(Valor);
}

int64_t StrToInteiro(const QString& Texto) {
    const QString t = Trim(Texto);
    if (t.isEmpty()) return 0;
    const auto v = LeInteiro64(t);
    if (!v) throw EConvertError(ErroConversao(Texto, "inteiro"));
    return *v;
}

bool ValidaNumero(const QString& Texto, const QString& SeparadorDecimal) {
    const QChar marca = SeparadorDecimal.isEmpty() ? QLatin1Char('.') : SeparadorDecimal.at(0);
    return LeFlutuante(Texto, marca).has_value();
}

namespace {
long double Quociente(long double valor, long double multiplo) {
    if (multiplo == 0) throw Exception(u"Divisão por zero."_s);
    const long double q = valor / multiplo;
    // 0.15 / 0.01 is 15.000000000000000001 in binary: a quotient that differs from a whole number
    // only by the representation of its operands is that whole number, so that a value already on
    // the multiple stays where it is instead of moving one multiple further.
    const long double inteiro = std::round(q);
    return std::fabs(q - inteiro) <= std::fabs(q) * 1e-12L ? inteiro : q;
}
} // namespace

long double ArredondaAcima(long double Valor, long double Multiplo, long double Desconto) {
    long double q = Quociente(Valor, Multiplo);
    // Up in magnitude, the counterpart of ArredondaAbaixo's truncation: -10 on multiples of 3
    // gives -12, not -6.
    if (q != std::trunc(q)) q = std::trunc(q) + (q < 0 ? -1 : 1);
    return Multiplo * q - Desconto;
}

long double ArredondaAbaixo(long double Valor, long double Multiplo, long double Desconto) {
    return Multiplo * std::trunc(Quociente(Valor, Multiplo)) - Desconto;
}

long double MmParaPolegada(long double Milimetros) {
    return Milimetros == 0 ? 0 : Milimetros / 25.4L;
}
long double CmParaPolegada(long double Centimetros) {
    return Centimetros == 0 ? 0 : Centimetros / 2.54L;
}

namespace {
struct NomeCor {
    const char* nome;
    uint32_t valor;
};
// The colour names that forms and layouts store (values 0x00BBGGRR; 0xFF0000nn are the system's).
constexpr NomeCor kCores[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

TColor ParaTColor(const QColor& c) {
    return TColor(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
}
} // namespace

TColor StrToCor(const QString& Texto) {
    const QString t = Trim(Texto);
    if (t.isEmpty()) return 0;
    for (const auto& c : kCores)
        if (t.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0) return TColor(c.valor);
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        const uint32_t v = t.mid(1).toUInt(&ok, 16);
        if (ok && t.size() > 1 && !t.mid(1).contains(QLatin1Char('+')) &&
            !t.mid(1).contains(QLatin1Char('-')))
            return TColor(v);
    } else if (auto v = LeInteiro64(t);
               v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max()) {
        return TColor(*v);
    }
    throw EConvertError(ErroConversao(Texto, "de cor"));
}

QString CorToStr(TColor Cor) {
    for (const auto& c : kCores)
        if (uint32_t(Cor) == c.valor) return QLatin1String(c.nome);
    return QLatin1Char('$') + QString::number(uint32_t(Cor), 16).toUpper().rightJustified(8, u'0');
}

TColor CorParaRGB(TColor Cor) {
    const uint32_t u = uint32_t(Cor);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        // Resolve the system colour with the running application's palette; without a GUI, with
        // the usual light desktop colours.
        const int indice = int(u & 0xFF);
        const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette(QColor(0xF0, 0xF0, 0xF0));
        QPalette::ColorRole papel = QPalette::Window;
        QPalette::ColorGroup grupo = QPalette::Active;
        switch (indice) {
        case 0x05:
            papel = QPalette::Base;
            break; // clWindow
        case 0x06:
        case 0x08:
        case 0x07:
        case 0x12:
            papel = QPalette::WindowText;
            break;
        case 0x0D:
        case 0x02:
        case 0x1D:
        case 0x1B:
            papel = QPalette::Highlight;
            break;
        case 0x0E:
        case 0x09:
            papel = QPalette::HighlightedText;
            break;
        case 0x10:
            papel = QPalette::Mid;
            break; // clBtnShadow
        case 0x11:
            grupo = QPalette::Disabled;
            papel = QPalette::Text;
            break; // clGrayText
        case 0x14:
            papel = QPalette::Light;
            break; // clBtnHighlight
        case 0x15:
            papel = QPalette::Shadow;
            break;
        case 0x16:
            papel = QPalette::Midlight;
            break;
        case 0x17:
            papel = QPalette::ToolTipText;
            break;
        case 0x18:
            papel = QPalette::ToolTipBase;
            break;
        case 0x1A:
            papel = QPalette::Link;
            break;
        case 0x03:
        case 0x1C:
        case 0x13:
            papel = QPalette::Dark;
            break;
        default:
            papel = QPalette::Window;
            break; // faces, menus, borders
        }
        return ParaTColor(pal.color(grupo, papel));
    }
    if (Cor < 0 || u > 0xFFFFFFu) return 0;
    return Cor;
}

// ---------------------------------------------------------------------------------------------
// Text

bool Vazio(QStringView Texto) {
    for (QChar c : Texto)
        if (!EhBrancoOuControle(c)) return false;
    return true;
}

QString Trim(QStringView Texto) {
    return TrimTrecho(Texto).toString();
}

QStringView TrimTrecho(QStringView Texto) {
    return Aparado(Texto);
}

QString TrimLeft(QStringView Texto) {
    return TrimLeftTrecho(Texto).toString();
}

QStringView TrimLeftTrecho(QStringView Texto) {
    qsizetype i = 0;
    while (i < Texto.size() && EhBrancoOuControle(Texto[i]))
        ++i;
    return Texto.mid(i);
}

QString TrimRight(QStringView Texto) {
    return TrimRightTrecho(Texto).toString();
}

QStringView TrimRightTrecho(QStringView Texto) {
    qsizetype f = Texto.size();
    while (f > 0 && EhBrancoOuControle(Texto[f - 1]))
        --f;
    return Texto.left(f);
}

QString Copy(QStringView Texto, int64_t Inicio, int64_t Qtde) {
    return CopyTrecho(Texto, Inicio, Qtde).toString();
}

QStringView CopyTrecho(QStringView Texto, int64_t Inicio, int64_t Qtde) {
    if (Inicio < 1) Inicio = 1;
    if (Qtde <= 0 || Inicio > Texto.size()) return QStringView();
    const int64_t resta = Texto.size() - (Inicio - 1);
    return Texto.mid(qsizetype(Inicio - 1), qsizetype(std::min(Qtde, resta)));
}

QString Left(QStringView Texto, int Qtde) {
    return LeftTrecho(Texto, Qtde).toString();
}

QStringView LeftTrecho(QStringView Texto, int Qtde) {
    return CopyTrecho(Texto, 1, Qtde);
}

QString Right(QStringView Texto, int Qtde) {
    return RightTrecho(Texto, Qtde).toString();
}

QStringView RightTrecho(QStringView Texto, int Qtde) {
    if (Qtde <= 0) return QStringView();
    if (Qtde >= Texto.size()) return Texto;
    return Texto.right(Qtde);
}

QString SubStr(QStringView Texto, int Inicio, int Qtde) {
    return SubStrTrecho(Texto, Inicio, Qtde).toString();
}

QStringView SubStrTrecho(QStringView Texto, int Inicio, int Qtde) {
    return CopyTrecho(Texto, Inicio, Qtde == -9999 ? std::numeric_limits<int64_t>::max() / 2 : Qtde);
}

QChar* PreparaPara(QString& Destino, qsizetype Tamanho) {
    const bool proprio = Destino.isDetached();
    if (proprio && Destino.size() == Tamanho) return Destino.data(); // a text of the same size again
    // A shared buffer is left to its other holders untouched.
    if (!proprio || Destino.capacity() < Tamanho)
        Destino = QString(Tamanho, Qt::Uninitialized);
    else
        Destino.resize(Tamanho);
    return Destino.data();
}

void CopiaPara(QString& Destino, QStringView Texto) {
    CopiaCurta(Texto, PreparaPara(Destino, Texto.size()));
}

QString CopiaAteFim(QStringView Texto, int Inicio) {
    return Copy(Texto, Inicio, std::numeric_limits<int64_t>::max() / 2);
}

QString RetiraFinal(QStringView Texto, int Qtde) {
    return Copy(Texto, 1, int64_t(Texto.size()) - Qtde);
}

QString Space(int Qtde) {
    return Qtde > 0 ? QString(Qtde, Branco) : QString();
}

QString Replicate(QStringView Texto, int Qtde) {
    QString r;
    if (Qtde <= 0) return r;
    r.reserve(Texto.size() * Qtde);
    for (int i = 0; i < Qtde; ++i)
        r += Texto;
    return r;
}

void ReplicatePara(QString& Destino, QStringView Texto, int Qtde) {
    const qsizetype n = Qtde <= 0 ? 0 : Texto.size() * Qtde;
    QChar* d = PreparaPara(Destino, n);
    for (int i = 0; i < Qtde; ++i)
        d = CopiaCurta(Texto, d);
}

namespace {
// Texto with Esquerda fill characters before it and the rest of Tamanho after it.
void Preenchido(QString& Destino, QStringView Texto, int Tamanho, qsizetype Esquerda, QChar Caractere) {
    QChar* inicio = PreparaPara(Destino, Tamanho);
    QChar* d = std::fill_n(inicio, Esquerda, Caractere);
    d = CopiaCurta(Texto, d);
    std::fill(d, inicio + Tamanho, Caractere);
}
QString Preenchido(QStringView Texto, int Tamanho, qsizetype Esquerda, QChar Caractere) {
    QString r;
    Preenchido(r, Texto, Tamanho, Esquerda, Caractere);
    return r;
}
} // namespace

QString PadL(QStringView Texto, int Tamanho, QChar Caractere) {
    if (Tamanho <= 0) return QString();
    if (Texto.size() >= Tamanho) return Texto.right(Tamanho).toString();
    return Preenchido(Texto, Tamanho, Tamanho - Texto.size(), Caractere);
}

void PadLPara(QString& Destino, QStringView Texto, int Tamanho, QChar Caractere) {
    if (Tamanho <= 0)
        PreparaPara(Destino, 0);
    else if (Texto.size() >= Tamanho)
        CopiaPara(Destino, Texto.right(Tamanho));
    else
        Preenchido(Destino, Texto, Tamanho, Tamanho - Texto.size(), Caractere);
}

QString PadR(QStringView Texto, int Tamanho, QChar Caractere) {
    if (Tamanho <= 0) return QString();
    if (Texto.size() >= Tamanho) return Texto.left(Tamanho).toString();
    return Preenchido(Texto, Tamanho, 0, Caractere);
}

void PadRPara(QString& Destino, QStringView Texto, int Tamanho, QChar Caractere) {
    if (Tamanho <= 0)
        PreparaPara(Destino, 0);
    else if (Texto.size() >= Tamanho)
        CopiaPara(Destino, Texto.left(Tamanho));
    else
        Preenchido(Destino, Texto, Tamanho, 0, Caractere);
}

QString PadC(QStringView Texto, int Tamanho, QChar Caractere) {
    if (Tamanho <= 0) return QString();
    if (Texto.size() >= Tamanho) return Texto.left(Tamanho).toString();
    const qsizetype falta = Tamanho - Texto.size();
    return Preenchido(Texto, Tamanho, falta - falta / 2, Caractere);
}

QString StrTransform(QStringView Texto, QStringView Procura, QStringView Troca) {
    QString r;
    r.reserve(Texto.size());
    qsizetype i = 0;
    while (i < Texto.size()) {
        if (Procura.isEmpty()) {
            r += Troca;
            ++i;
        } else if (Texto.mid(i).startsWith(Procura)) {
            r += Troca;
            i += Procura.size();
        } else {
            r += Texto[i++];
        }
    }
    return r;
}

QString SubstituiTexto(const QString& Texto, const QString& sFind, const QString& sReplace) {
    if (sFind.isEmpty()) return Texto;
    if (sReplace.contains(sFind)) {
        MostraMensagemSimples(u"Erro...\r\nsFind está contido em sReplace..."_s);
        return Texto;
    }
    QString r = Texto;
    // Each pass replaces the first occurrence; a new one can only begin where the last
    // replacement could join with what came before it.
    qsizetype de = 0;
    for (;;) {
        const qsizetype p = r.indexOf(sFind, de);
        if (p < 0) break;
        r.replace(p, sFind.size(), sReplace);
        de = std::max<qsizetype>(0, p - sFind.size() + 1);
    }
    return r;
}

QString SubstituiTrecho(QStringView Texto, int Posicao, int Qtde, QStringView Novo) {
    QString r = Texto.toString();
    if (Posicao >= 1 && Posicao <= r.size() && Qtde > 0) r.remove(Posicao - 1, Qtde);
    const qsizetype onde = std::clamp<qsizetype>(Posicao - 1, 0, r.size());
    r.insert(onde, Novo);
    return r;
}

QString RetiraCaracteres(QStringView Texto, QStringView Caracteres) {
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (!Caracteres.contains(c)) r += c;
    return r;
}

QString RetiraEnter(QStringView Texto, QStringView Troca) {
    QString r = Texto.toString();
    r.replace(u"\r\n"_s, Troca.toString());
    r.replace(QLatin1Char('\r'), Troca.toString());
    r.replace(QLatin1Char('\n'), Troca.toString());
    return r;
}

QString TextToLine(QStringView Texto) {
    return RetiraEnter(Texto, u" ");
}

QString TiraAcento(QStringView Texto) {
    QString r;
    TiraAcentoPara(r, Texto);
    return r;
}

void TiraAcentoPara(QString& Destino, QStringView Texto) {
    // Every accented letter taken off is in Latin-1: one table from 0xAA to 0xFF, the letter
    // itself where nothing is taken off.
    static constexpr char16_t com[] = u"áàâäãéèêëíìîïóòôöõúùûüçÁÀÂÄÃÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÇªº";
    static constexpr char16_t sem[] = u"aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUCao";
    static_assert(std::size(com) == std::size(sem));
    static const auto tabela = [] {
        std::array<char16_t, 0x100 - 0xAA> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = char16_t(0xAA + i);
        for (size_t i = std::size(com) - 1; i-- > 0;) // the first of a letter written twice wins
            t[size_t(com[i] - 0xAA)] = sem[i];
        return t;
    }();
    QChar* d = PreparaPara(Destino, Texto.size());
    for (const QChar c : Texto) {
        const char16_t u = c.unicode();
        *d++ = QChar(u < 0xAA || u > 0xFF ? u : tabela[u - 0xAA]);
    }
}

QString ApenasDigitos(QStringView Texto) {
    return SoNumerico(Texto, false);
}

QString SoNumerico(QStringView Texto, bool MantemPonto) {
    QString r;
    SoNumericoPara(r, Texto, MantemPonto);
    if (r.isEmpty()) return QString();
    return r;
}

void SoNumericoPara(QString& Destino, QStringView Texto, bool MantemPonto) {
    // A document number (the commonest text here) is gathered in one pass on the stack.
    QChar local[64];
    const bool curto = Texto.size() <= qsizetype(std::size(local));
    QChar* d = curto ? local : PreparaPara(Destino, Texto.size());
    qsizetype n = 0;
    for (const QChar c : Texto) {
        const char16_t u = c.unicode();
        d[n] = c;
        n += (u >= u'0' && u <= u'9') || (MantemPonto && u == u'.') ? 1 : 0;
    }
    if (curto)
        CopiaCurta(QStringView(local, n), PreparaPara(Destino, n));
    else
        Destino.truncate(n);
}

QString SoLetrasNumeros(QStringView Texto, bool AceitaSublinhado) {
    QString r;
    for (QChar c : Texto)
        if (EhLetraOuDigito(c, AceitaSublinhado)) r += c;
    return r;
}

bool SoContemDigitos(QStringView Texto) {
    for (QChar c : Texto)
        if (!EhDigito(c)) return false;
    return true;
}

bool EhDigito(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool EhDigitoOuPonto(QChar c, bool AceitaPonto) {
    return EhDigito(c) || (AceitaPonto && c == QLatin1Char('.'));
}
bool EhLetra(QChar c, bool AceitaSublinhado) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (AceitaSublinhado && u == u'_');
}
bool EhLetraOuDigito(QChar c, bool AceitaSublinhado) {
    return EhDigito(c) || EhLetra(c, AceitaSublinhado);
}

int Pos(QStringView Procura, QStringView Texto) {
    if (Procura.isEmpty()) return 0;
    return int(Texto.indexOf(Procura)) + 1;
}

int PosUltima(QStringView Procura, QStringView Texto) {
    if (Procura.isEmpty()) return 0;
    return int(Texto.lastIndexOf(Procura)) + 1;
}

int PosCoringa(QStringView Padrao, QStringView Texto, QChar Coringa) {
    if (Padrao.isEmpty() || Padrao.size() > Texto.size()) return 0;
    for (qsizetype i = 0; i + Padrao.size() <= Texto.size(); ++i) {
        qsizetype j = 0;
        while (j < Padrao.size() && (Padrao[j] == Coringa || Padrao[j] == Texto[i + j]))
            ++j;
        if (j == Padrao.size()) return int(i) + 1;
    }
    return 0;
}

bool ComparaCoringa(QStringView Padrao, QStringView Texto, QChar Coringa) {
    if (Padrao.size() != Texto.size()) return false;
    for (qsizetype i = 0; i < Padrao.size(); ++i)
        if (Padrao[i] != Coringa && Padrao[i] != Texto[i]) return false;
    return true;
}

QString ExtraiToken(QString& Texto, QChar Separador) {
    const qsizetype p = Texto.indexOf(Separador);
    if (p < 0) {
        QString r = Texto;
        Texto.clear();
        return r;
    }
    QString r = Texto.left(p);
    Texto.remove(0, p + 1);
    return r;
}

void SeparaTexto(const QString& Texto, QStringList& Lista, QChar Separador) {
    QString resto = Texto;
    while (!resto.isEmpty())
        Lista.append(ExtraiToken(resto, Separador));
}

int IndiceNoArray(const QString& Texto, const QStringList& Lista, bool IgnoraCaixa) {
    for (qsizetype i = 0; i < Lista.size(); ++i)
        if (Lista[i].compare(Texto, IgnoraCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return int(i);
    return -1;
}

bool ExisteNaLista(const QStringList& Lista, const QString& Texto, int& Indice) {
    const QString procura = Trim(Texto);
    for (qsizetype i = 0; i < Lista.size(); ++i) {
        if (Trim(Lista[i]).compare(procura, Qt::CaseInsensitive) == 0) {
            Indice = int(i);
            return true;
        }
    }
    Indice = -1;
    return false;
}

QString Palavra(const QString& Texto, int N) {
    if (N < 1) return QString();
    const QStringList palavras = Texto.split(Branco);
    return N <= palavras.size() ? palavras[N - 1] : QString();
}

QString MesclaTextos(const QString& Texto1, const QString& Texto2) {
    const qsizetype n = std::max(Texto1.size(), Texto2.size());
    QString a = PadR(Texto1, int(n), Branco);
    const QString b = PadR(Texto2, int(n), Branco);
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] == Branco) a[i] = b[i];
    return a;
}

namespace {
// The platform's IntToHex: upper case, at least `digitos` digits, 32-bit two's complement.
QString IntToHex(int valor, int digitos) {
    return u"%1"_s.arg(uint32_t(valor), digitos, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString Descend(QStringView Texto) {
    QString r;
    for (QChar c : Texto)
        r += IntToHex(256 - int(c.unicode()), 2);
    return r;
}

QString StrToHex(QStringView Texto) {
    QString r;
    for (QChar c : Texto)
        r += IntToHex(int(c.unicode()), 2);
    return r;
}

QString HexToStr(QStringView Texto) {
    QString r;
    for (qsizetype i = 0; i + 1 < Texto.size(); i += 2) {
        bool ok = false;
        const QString par = Texto.mid(i, 2).toString();
        const uint v = par.toUInt(&ok, 16);
        if (!ok || par.contains(QLatin1Char('+')) || par.contains(QLatin1Char('-')) || par.contains(Branco))
            throw EConvertError(ErroConversao(QLatin1Char('$') + par, "inteiro"));
        r += QChar(char16_t(v));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Dates

bool EhDataVazia(TDateTime Data) {
    return Data <= DataVazia;
}

int PegaDia(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    return d;
}
int PegaMes(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    return m;
}
int PegaAno2(TDateTime Data) {
    return PegaAno4(Data) % 100;
}
int PegaAno4(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    return a;
}

TDateTime PrimeiroDiaMes(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    return EncodeDate(a, m, 1);
}

TDateTime UltimoDiaMes(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    if (++m > 12) {
        m = 1;
        ++a;
    }
    return EncodeDate(a, m, 1) - 1;
}

TDateTime SomaMeses(TDateTime Data, int Meses) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    int mes = m + Meses % 12; // remainder toward zero
    int ano = a + Meses / 12;
    if (mes > 12) {
        ++ano;
        mes -= 12;
    } else if (mes <= 0) {
        --ano;
        mes += 12;
    }
    for (int dia = d; dia >= 1; --dia) {
        TDateTime r;
        if (TryEncodeDate(ano, mes, dia, r)) return r;
    }
    return DataVazia;
}

QString DToS(TDateTime Data) {
    QString r;
    DToSPara(r, Data);
    return r;
}

void DToSPara(QString& Destino, TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    char buf[40];
    char* p = EscreveComZeros(buf, a, 4);
    p = EscreveComZeros(p, m, 2);
    p = EscreveComZeros(p, d, 2);
    QChar* r = PreparaPara(Destino, p - buf);
    for (const char* c = buf; c < p; ++c)
        *r++ = QLatin1Char(*c);
}

namespace {
// One to four digits, with blanks around them allowed.
std::optional<int> LeNumeroData(QStringView parte, int* digitos = nullptr) {
    const QStringView t = Aparado(parte);
    if (t.isEmpty() || t.size() > 4) return std::nullopt;
    int v = 0;
    for (QChar c : t) {
        if (!EhDigito(c)) return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (digitos) *digitos = int(t.size());
    return v;
}

// Splits at each separator into at most N parts; nothing when there are more.
template <size_t N, typename Separador>
std::optional<size_t> Separa(QStringView texto, Separador ehSeparador, QStringView (&partes)[N]) {
    size_t n = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i < texto.size() && !ehSeparador(texto[i])) continue;
        if (n == N) return std::nullopt;
        partes[n++] = texto.sliced(inicio, i - inicio);
        inicio = i + 1;
    }
    return n;
}

// Day/month[/year] with "/" between the parts (and ".", when PontoSepara); the year may have two
// or four digits (two go through the system's two-digit-year window) and is the current one when left
// out.
std::optional<TDateTime> LeData(QStringView texto, bool pontoSepara) {
    QStringView partes[3];
    const auto n = Separa(
        Aparado(texto),
        [pontoSepara](QChar c) { return c == QLatin1Char('/') || (pontoSepara && c == QLatin1Char('.')); },
        partes);
    if (!n || *n < 2) return std::nullopt;
    const auto dia = LeNumeroData(partes[0]);
    const auto mes = LeNumeroData(partes[1]);
    if (!dia || !mes) return std::nullopt;
    int ano;
    if (*n == 3) {
        int digitos = 0;
        const auto a = LeNumeroData(partes[2], &digitos);
        if (!a) return std::nullopt;
        ano = digitos <= 2 ? ExpandeAnoDoisDigitos(*a) : *a;
    } else {
        ano = PegaAno4(Date());
    }
    TDateTime r;
    if (!TryEncodeDate(ano, *mes, *dia, r)) return std::nullopt;
    return r;
}

// hh:nn[:ss], one or two digits each, no blanks inside.
std::optional<TDateTime> LeHora(QStringView texto) {
    QStringView partes[3];
    const auto n = Separa(
        Aparado(texto), [](QChar c) { return c == QLatin1Char(':'); }, partes);
    if (!n || *n < 2) return std::nullopt;
    int v[3] = {0, 0, 0};
    for (size_t i = 0; i < *n; ++i) {
        const QStringView p = partes[i];
        if (p.isEmpty() || p.size() > 2 || !SoContemDigitos(p)) return std::nullopt;
        for (QChar c : p)
            v[i] = v[i] * 10 + (c.unicode() - u'0');
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return std::nullopt;
    return EncodeTime(v[0], v[1], v[2], 0);
}
} // namespace

TDateTime StrToData(const QString& Texto) {
    const auto d = LeData(Texto, true);
    if (!d || *d < DataVazia) return DataVazia;
    return *d;
}

// A date, a time, or a date and a time after the first space. A "." counts as "/" throughout,
// as in StrToData: so a time with milliseconds ("10:30:15.500") is no time.
TDateTime StrToDataHora(const QString& Texto) {
    const QStringView t = Aparado(Texto);
    std::optional<TDateTime> r;
    const qsizetype branco = t.indexOf(Branco);
    if (branco < 0) {
        const bool temData = t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('.'));
        r = temData ? LeData(t, true) : LeHora(t);
    } else if (const auto d = LeData(t.first(branco), true)) {
        const QStringView hora = t.sliced(branco + 1);
        if (!hora.contains(QLatin1Char('.')))
            if (const auto h = LeHora(hora)) r = *d + *h;
    }
    if (!r || *r < DataVazia) return DataVazia;
    return *r;
}

QString DataToStr(TDateTime Data, bool AnoQuatroDigitos) {
    if (EhDataVazia(Data))
        return AnoQuatroDigitos ? u"  /  /    "_s : u"  /  /  "_s;
    int a, m, d;
    DecodeDate(Data, a, m, d);
    return u"%1/%2/%3"_s
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(AnoQuatroDigitos ? a : a % 100, AnoQuatroDigitos ? 4 : 2, 10, QLatin1Char('0'));
}

QString FormataData2(const QString& Texto) {
    return DataToStr(StrToData(Texto), false);
}
QString FormataData4(const QString& Texto) {
    return DataToStr(StrToData(Texto), true);
}

bool ValidaData(const QString& Texto) {
    return LeData(Texto, false).has_value();
}

bool ValidaHora(const QString& Texto, bool Limite24) {
    bool soMascara = true;
    for (QChar c : Texto)
        if (c != QLatin1Char(':') && c != Branco) soMascara = false;
    if (soMascara) return true;
    if (Texto.contains(Branco)) return false;
    QString resto = Texto;
    int v[3];
    for (int& parte : v) {
        const QString p = ExtraiToken(resto, QLatin1Char(':'));
        parte = int(std::clamp<int64_t>(StrToInteiro(p), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
    }
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) return false;
    if (v[1] > 59 || v[2] > 59) return false;
    if (Limite24 && v[0] > 23) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// E-mail

bool ValidaCaracteresEmail(QStringView Texto) {
    for (QChar c : Texto)
        if (!EhLetraOuDigito(c, true) && c != QLatin1Char('-') && c != QLatin1Char('.') &&
            c != QLatin1Char('@'))
            return false;
    return true;
}

namespace {
bool EnderecoValido(const QString& e) {
    const qsizetype arroba = e.indexOf(QLatin1Char('@'));
    if (arroba < 0) return false;
    const QChar ultimo = e.back();
    if (ultimo == QLatin1Char('-') || ultimo == QLatin1Char('.') || ultimo == QLatin1Char('_') ||
        ultimo == QLatin1Char('@'))
        return false;
    if (e.contains(u".."_s)) return false;
    if (arroba == 0) return false;
    const QString dominio = e.mid(arroba + 1);
    if (dominio.size() < 5) return false;
    const qsizetype ponto = dominio.indexOf(QLatin1Char('.'));
    if (ponto < 0 || dominio.size() - ponto - 1 < 2) return false;
    return ValidaCaracteresEmail(e);
}
} // namespace

bool ValidaEmail(const QString& Enderecos) {
    QStringList lista;
    SeparaTexto(Enderecos, lista, QLatin1Char(';'));
    for (const QString& e : lista) {
        if (!EnderecoValido(e)) {
            Mensagem(u"Email inválido."_s, 1);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Number to words and document formats

namespace {
const char* const kUnidades[] = {"", "UM", "DOIS", "TRÊS", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
const char* const kDezenas[] = {"",          "",         "VINTE",   "TRINTA",  "QUARENTA",
                                "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const char* const kDezADezenove[] = {"DEZ",    "ONZE",      "DOZE",      "TREZE",   "QUATORZE",
                                     "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const char* const kCentenas[] = {"",           "CENTO",      "DUZENTOS",   "TREZENTOS",  "QUATROCENTOS",
                                 "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

// Words of one group of three characters ("123", or ".45" for the cents).
QString PalavrasGrupo(const QString& g, bool centavos) {
    const int c = centavos ? 0 : g[0].unicode() - u'0';
    const int d = g[1].unicode() - u'0';
    const int u = g[2].unicode() - u'0';
    QStringList palavras;
    if (c == 1 && d == 0 && u == 0)
        palavras << u"CEM"_s;
    else if (c > 0)
        palavras << QString::fromUtf8(kCentenas[c]);
    if (d == 1) {
        palavras << QString::fromUtf8(kDezADezenove[u]);
    } else {
        if (d > 0) palavras << QString::fromUtf8(kDezenas[d]);
        if (u > 0) palavras << QString::fromUtf8(kUnidades[u]);
    }
    return palavras.join(u" E "_s);
}
} // namespace

QString Extenso(long double Valor, bool Moeda) {
    if (Valor == 0) return QString();
    const QString t = StrZero(Valor, 18, 2);
    static const char* const singular[] = {" TRILHAO", " BILHAO", " MILHAO", " MIL", "", " CENTAVO"};
    static const char* const plural[] = {" TRILHOES", " BILHOES", " MILHOES", " MIL", "", " CENTAVOS"};
    QString grupos[6];
    for (int i = 0; i < 6; ++i) {
        grupos[i] = t.mid(i * 3, 3);
        // A negative amount or one of 10^15 and more leaves a group that is no number. Every
        // character must be a digit: a group "-12" would read as a number and the sign be lost
        // (-12 written as DOZE REAIS).
        const QString digitos = i < 5 ? grupos[i] : grupos[i].mid(1);
        const bool soDigitos = std::all_of(digitos.cbegin(), digitos.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!soDigitos) throw EConvertError(ErroConversao(digitos, "inteiro"));
    }
    const QString zero = u"000"_s;
    const QString zeroCentavos = u".00"_s;
    QString r;
    for (int i = 0; i < 6; ++i) {
        const QString& g = grupos[i];
        const bool centavos = i == 5;
        const bool nulo = g == zero || g == zeroCentavos;
        if (!r.isEmpty() && !nulo) r += u", "_s;
        const QString palavras = PalavrasGrupo(g, centavos);
        if (centavos && !r.isEmpty() && !palavras.isEmpty()) {
            r.chop(2);
            r += u" E "_s;
        }
        r += palavras;
        if (!nulo) {
            const bool um = centavos ? g == u".01"_s : g == u"001"_s;
            r += QString::fromLatin1(um ? singular[i] : plural[i]);
        }
        if (i == 4 && Moeda) {
            const bool inteiroNulo = grupos[0] == zero && grupos[1] == zero && grupos[2] == zero &&
                                     grupos[3] == zero && grupos[4] == zero;
            // A whole number of millions or more reads "UM MILHAO DE REAIS".
            if (grupos[3] == zero && grupos[4] == zero && !inteiroNulo) r += u" DE"_s;
            if (!r.isEmpty())
                r += grupos[4] == u"001"_s ? u" REAL"_s : u" REAIS"_s;
        }
    }
    return r;
}

QString DataPorExtenso(TDateTime Data) {
    int a, m, d;
    DecodeDate(Data, a, m, d);
    QString ano = StrZero(a, 4, 0);
    ano.insert(1, QLatin1Char('.'));
    return StrZero(d, 2, 0) + u" de "_s + Trim(MesPorExtenso(m)) + u" de "_s + ano;
}

QString DiaSemanaExtenso(TDateTime Data) {
    static const QString dias = u"DomingoSegundaTerça  Quarta Quinta Sexta  Sábado "_s;
    return Copy(dias, 7 * DayOfWeek(Data) - 6, 7);
}

QString MesPorExtenso(int Mes) {
    static const QString meses = u"Janeiro  FevereiroMarco    Abril    Maio     Junho    Julho "
                                                "   Agosto   Setembro Outubro  Novembro Dezembro "_s;
    if (Mes < 1 || Mes > 12) return QString();
    return Copy(meses, 9 * Mes - 8, 9);
}

QString SecToHour(int Segundos) {
    if (Segundos == 0) return u"  :  :  "_s;
    const int h = Segundos / 3600;
    const int m = (Segundos % 3600) / 60;
    const int s = Segundos % 60;
    const int largura = h < 100 ? 2 : h < 1000 ? 3 : 4;
    return StrZero(h, largura, 0) + QLatin1Char(':') + StrZero(m, 2, 0) + QLatin1Char(':') + StrZero(s, 2, 0);
}

QString FormataCnpj(const QString& Digitos) {
    if (Digitos.size() != 14) return QString();
    return Digitos.mid(0, 2) + QLatin1Char('.') + Digitos.mid(2, 3) + QLatin1Char('.') + Digitos.mid(5, 3) +
           QLatin1Char('/') + Digitos.mid(8, 4) + QLatin1Char('-') + Digitos.mid(12, 2);
}

QString FormataCpf(const QString& Digitos) {
    if (Digitos.size() != 11) return QString();
    return Digitos.mid(0, 3) + QLatin1Char('.') + Digitos.mid(3, 3) + QLatin1Char('.') + Digitos.mid(6, 3) +
           QLatin1Char('-') + Digitos.mid(9, 2);
}

QString FormataTelefone(const QString& Digitos) {
    if (Digitos.size() == 11)
        return QLatin1Char('(') + Digitos.mid(0, 2) + QLatin1Char(')') + Digitos.mid(2, 5) +
               QLatin1Char('-') + Digitos.mid(7, 4);
    if (Digitos.size() == 10)
        return QLatin1Char('(') + Digitos.mid(0, 2) + u") "_s + Digitos.mid(2, 4) +
               QLatin1Char('-') + Digitos.mid(6, 4);
    return QString();
}

QString FormataCep(const QString& Digitos) {
    return Copy(Digitos, 1, 5) + QLatin1Char('-') + Copy(Digitos, 6, 3);
}

// ---------------------------------------------------------------------------------------------
// Check digits

namespace {
// Digit of the registration numbers: the weighted sum mod 11; 0 for remainders 0 and 1. Each
// character counts as its code minus 48 (a digit as itself, "A" to "Z" as 17 to 42).
QChar DigitoRegistro(const QString& digitos, std::initializer_list<int> pesos) {
    int soma = 0;
    qsizetype i = 0;
    for (int peso : pesos)
        soma += (digitos[i++].unicode() - u'0') * peso;
    const int r = soma % 11;
    return QChar(char16_t(u'0' + (r < 2 ? 0 : 11 - r)));
}

// Whether Texto has the shape of Mascara: "9" a digit, "N" a digit or an upper-case letter A-Z,
// any other character itself.
bool TemFormato(const QString& Texto, QStringView Mascara) {
    if (Texto.size() != Mascara.size()) return false;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto[i];
        const bool digito = c >= u'0' && c <= u'9';
        switch (Mascara[i].unicode()) {
        case u'9':
            if (!digito) return false;
            break;
        case u'N':
            if (!digito && !(c >= u'A' && c <= u'Z')) return false;
            break;
        default:
            if (c != Mascara[i]) return false;
        }
    }
    return true;
}

// 000.000.000-00 ... 999.999.999-99 and their CNPJ likes pass the digit arithmetic but are no
// one's number.
bool UmSoCaracter(QStringView s) {
    for (QChar c : s)
        if (c != s.front()) return false;
    return !s.isEmpty();
}
} // namespace

bool ValidaCnpj(const QString& CnpjFormatado) {
    // Since July 2026 the first twelve places may hold letters; each place counts as its
    // character code minus 48, so the digits keep their values and the old numbers their digits.
    if (!TemFormato(CnpjFormatado, u"NN.NNN.NNN/NNNN-99")) return false;
    QString base;
    for (QChar c : CnpjFormatado.left(15))
        if (c.isLetterOrNumber()) base += c;
    if (UmSoCaracter(base + CnpjFormatado.right(2))) return false;
    const QChar d1 = DigitoRegistro(base, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    base += d1;
    const QChar d2 = DigitoRegistro(base, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return CnpjFormatado[16] == d1 && CnpjFormatado[17] == d2;
}

bool ValidaCpf(const QString& CpfFormatado) {
    if (!TemFormato(CpfFormatado, u"999.999.999-99")) return false;
    if (UmSoCaracter(ApenasDigitos(CpfFormatado))) return false;
    QString digitos = ApenasDigitos(CpfFormatado).left(9);
    const QChar d1 = DigitoRegistro(digitos, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    digitos += d1;
    const QChar d2 = DigitoRegistro(digitos, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return CpfFormatado[12] == d1 && CpfFormatado[13] == d2;
}

int CalculaMod11(const QString& Numero, int PesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = Numero.size() - 1; i >= 0; --i) {
        soma += int(StrToInteiro(QString(Numero[i]))) * peso;
        if (++peso > PesoMaximo) peso = 2;
    }
    return 11 - soma % 11;
}

int Digito7(const QString& Numero) {
    return CalculaMod11(Numero, 7);
}
int Digito9(const QString& Numero) {
    return CalculaMod11(Numero, 9);
}
