/*
 * Turns numbers and dates into display text from format strings. Both number overloads reduce the
 * value to a sign and a magnitude and hand Formata a callback that yields its digits at a
 * requested number of decimals. Formata splits the format into sections, picks one by sign and has
 * Compoe assemble the text. Dates take a separate path that scans the format letter by letter.
 * InstalaFormatosExibicao ties it all to the fields through one global hook, which chooses the
 * path by field type.
 */
#include "framework/LibFormatoExibicao.h"

#include "framework/LibFuncoes.h"
#include "platform/dataset/Field.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One section of a number format, read once: the text around the digits and the digit rules.
struct TSecaoNumero {
    QString Prefixo, Sufixo;
    int MinimoInteiros = 0; // "0" before the point
    int MinimoDecimais = 0; // "0" after the point
    int MaximoDecimais = 0; // "0" and "#" after the point
    bool Milhar = false;
    // False for a section of text alone, which Formata shows without any digits.
    bool TemDigitos = false;
};

// Splits at ";" outside quotes.
QStringList Secoes(const QString& Formato) {
    // Starts with one empty section, so index 0 exists even for an empty format. Quotes are kept
    // in the pieces because LeSecao still needs them.
    QStringList r{QString()};
    QChar aspa;
    for (QChar c : Formato) {
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspa = c;
        } else if (c == u';') {
            r << QString();
            continue;
        }
        r.last() += c;
    }
    return r;
}

// For "#,##0.00" this yields Milhar, one minimum integer digit and two decimals, both as minimum
// and maximum.
TSecaoNumero LeSecao(const QString& Secao) {
    TSecaoNumero s;
    bool ponto = false;
    bool depois = false; // past the digits: the rest is the suffix
    // The first text after a digit ends the number: in "0 un 0" the last "0" is copied as part of
    // the suffix.
    const auto literal = [&](const QString& t) {
        if (s.TemDigitos) depois = true;
        (depois ? s.Sufixo : s.Prefixo) += t;
    };
    for (qsizetype i = 0; i < Secao.size(); ++i) {
        const QChar c = Secao[i];
        if (c == u'"' || c == u'\'') {
            // A quote that is never closed takes the rest of the section as text.
            const qsizetype fim = Secao.indexOf(c, i + 1);
            literal(Secao.mid(i + 1, fim < 0 ? -1 : fim - i - 1));
            i = fim < 0 ? Secao.size() : fim;
        } else if ((c == u'0' || c == u'#') && !depois) {
            s.TemDigitos = true;
            if (ponto) {
                ++s.MaximoDecimais;
                // A "0" also forces the places before it: "0.#0" always shows two decimals.
                if (c == u'0') s.MinimoDecimais = s.MaximoDecimais;
            } else if (c == u'0') {
                ++s.MinimoInteiros;
            }
        } else if (c == u',' && !depois && !ponto) {
            s.Milhar = true;
        } else if (c == u'.' && !depois && !ponto) {
            ponto = true;
        } else {
            literal(QString(c));
        }
    }
    return s;
}

// Digits of a non-negative value already rounded: its integer part and MaximoDecimais decimals.
QString Compoe(const QString& Inteiros, QString Decimais, const TSecaoNumero& s) {
    QString inteiros = Inteiros;
    while (inteiros.size() > 1 && inteiros.startsWith(u'0')) inteiros.remove(0, 1);
    // Without a "0" before the point the lone zero goes: 0.5 in "#.##" shows as ",5".
    if (inteiros == u"0"_s && s.MinimoInteiros == 0) inteiros.clear();
    while (inteiros.size() < s.MinimoInteiros) inteiros.prepend(u'0');
    if (s.Milhar) {
        // Works from the right so that earlier insertions do not shift later positions: "1234567"
        // becomes "1234.567", then "1.234.567". It runs after the zero padding, so padded zeros
        // are grouped too.
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, u'.');
    }
    while (Decimais.size() > s.MinimoDecimais && Decimais.endsWith(u'0')) Decimais.chop(1);
    QString r = s.Prefixo + inteiros;
    // The comma goes together with the last decimal: 3 in "0.##" shows as "3".
    if (!Decimais.isEmpty()) r += u',' + Decimais;
    return r + s.Sufixo;
}

// The section for the sign of a value (zero after rounding counts as zero) and whether the
// minus sign is to be written by hand (only with a single section).
const QString& EscolheSecao(const QStringList& secoes, int sinal, bool& sinalManual) {
    sinalManual = false;
    if (sinal == 0 && secoes.size() >= 3 && !secoes[2].isEmpty()) return secoes[2];
    // A negative section carries its own mark: -1.5 in "0.00;(0.00)" shows as "(1,50)". An empty
    // one counts as absent, so "0.00;;" gives "-1,50".
    if (sinal < 0 && secoes.size() >= 2 && !secoes[1].isEmpty()) return secoes[1];
    sinalManual = sinal < 0;
    return secoes[0];
}

// The digitos callback receives a number of decimals and fills in the integer and decimal digits
// of the magnitude, already rounded.
template <class Digitos>
QString Formata(const QString& Formato, int sinalBruto, Digitos digitos) {
    const QStringList secoes = Secoes(Formato);
    // the sign is that of the value rounded at the first section's decimals
    const TSecaoNumero primeira = LeSecao(secoes[0]);
    QString inteiros, decimais;
    digitos(primeira.MaximoDecimais, inteiros, decimais);
    // All digits being "0" means the value rounded to zero: -0.004 in "0.00" shows as "0,00",
    // without a minus.
    const bool zero = QString(inteiros + decimais).count(u'0') == inteiros.size() + decimais.size();
    bool sinalManual = false;
    const QString& texto = EscolheSecao(secoes, zero ? 0 : sinalBruto, sinalManual);
    // Compared by address, since EscolheSecao returns a reference into secoes; the first section
    // is not parsed twice.
    const TSecaoNumero s = &texto == &secoes[0] ? primeira : LeSecao(texto);
    if (!s.TemDigitos) return s.Prefixo + s.Sufixo;
    // The digits at hand were rounded for the first section, so they are asked for again when the
    // chosen one has other decimals.
    if (s.MaximoDecimais != primeira.MaximoDecimais) digitos(s.MaximoDecimais, inteiros, decimais);
    const QString r = Compoe(inteiros, decimais, s);
    return sinalManual ? u'-' + r : r;
}

} // namespace

QString FormataNumeroExibicao(Currency Valor, const QString& Formato) {
    if (Formato.isEmpty()) return Valor.ToString(u',');
    const int sinal = Valor.IsZero() ? 0 : (Valor < Currency() ? -1 : 1);
    const Currency absoluto = Valor < Currency() ? -Valor : Valor;
    return Formata(Formato, sinal, [&](int casas, QString& inteiros, QString& decimais) {
        // The money type holds four decimals; further places are filled with zeros, so 1.5 with
        // six decimals yields "500000".
        const int c = std::min(casas, 4);
        const QString t = Arredonda(absoluto, c).ToString(u'.', c);
        const qsizetype p = t.indexOf(u'.');
        inteiros = p < 0 ? t : t.left(p);
        decimais = p < 0 ? QString() : t.mid(p + 1);
        decimais = decimais.leftJustified(casas, u'0');
    });
}

QString FormataNumeroExibicao(long double Valor, const QString& Formato) {
    // Infinity and NaN have no digits to lay out and bypass the format.
    if (!std::isfinite(double(Valor))) return QString::number(double(Valor));
    const int sinal = Valor == 0 ? 0 : (Valor < 0 ? -1 : 1);
    const long double absoluto = std::fabs(Valor);
    return Formata(Formato.isEmpty() ? u"0.##########"_s : Formato, sinal,
                   [&](int casas, QString& inteiros, QString& decimais) {
                       // Arredonda settles the halves first (0.125 at two decimals gives 0.13), so
                       // number only writes out the digits, with "." in any locale.
                       const QString t = QString::number(double(Arredonda(absoluto, casas)), 'f', casas);
                       const qsizetype p = t.indexOf(u'.');
                       inteiros = p < 0 ? t : t.left(p);
                       decimais = p < 0 ? QString() : t.mid(p + 1);
                   });
}

// Each run of the same letter, in either case, is one token, and its length selects the padded
// form.
QString FormataDataExibicao(TDateTime Valor, const QString& Formato) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
    DecodeDate(Valor, ano, mes, dia);
    DecodeTime(Valor, hora, minuto, segundo, ms);
    const auto dois = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    QString r;
    bool depoisDaHora = false;
    for (qsizetype i = 0; i < Formato.size();) {
        const QChar c = Formato[i].toLower();
        qsizetype n = 1;
        while (i + n < Formato.size() && Formato[i + n].toLower() == c) ++n;
        if (c == u'"' || c == u'\'') {
            const qsizetype fim = Formato.indexOf(Formato[i], i + 1);
            r += Formato.mid(i + 1, fim < 0 ? -1 : fim - i - 1);
            i = fim < 0 ? Formato.size() : fim + 1;
            continue;
        }
        switch (c.unicode()) {
        case u'd': r += n >= 2 ? dois(dia) : QString::number(dia); break;
        case u'y': r += n >= 3 ? QString::number(ano).rightJustified(4, u'0') : dois(ano % 100); break;
        case u'h': r += n >= 2 ? dois(hora) : QString::number(hora); break;
        case u'n': r += n >= 2 ? dois(minuto) : QString::number(minuto); break;
        case u's': r += n >= 2 ? dois(segundo) : QString::number(segundo); break;
        case u'm':
            // In "dd/mm/yyyy hh:mm" the first "mm" is the month and the second the minutes.
            if (depoisDaHora)
                r += n >= 2 ? dois(minuto) : QString::number(minuto);
            else
                r += n >= 2 ? dois(mes) : QString::number(mes);
            break;
        default: r += Formato.mid(i, n); break;
        }
        // Separators and quoted text leave the flag alone, so "hh:mm" works across the colon. Any
        // other letter clears it, "m" included: in "hh:mm dd/mm" the last "mm" is the month again.
        if (c == u'h')
            depoisDaHora = true;
        else if (c.isLetter())
            depoisDaHora = false;
        i += n;
    }
    return r;
}

QString FormatoPadraoCampo(const TField& Campo) {
    // A decimal field counts as money only with a scale of exactly 2; one with three decimals
    // keeps its plain text.
    if (Campo.DataType() == ftCurrency || (Campo.DataType() == ftBCD && Campo.Def().Scale == 2))
        return QString::fromUtf16(kFormatoDinheiro);
    return {};
}

void InstalaFormatosExibicao() {
    // A hook that is already set stays, whoever set it.
    if (TField::FormatHook) return;
    TField::FormatHook = [](const TField& f, const QString& proprio) {
        // a field without a format of its own shows in the default one, or as it is
        const QString formato = proprio.isEmpty() ? FormatoPadraoCampo(f) : proprio;
        if (formato.isEmpty()) return f.AsString();
        if (IsDateType(f.DataType())) return FormataDataExibicao(f.AsDateTime(), formato);
        // Exact amounts go through Currency to avoid binary fractions; a scale above 4 would not
        // fit it and falls to the branches below.
        if (IsExactType(f.DataType()) && f.Scale() <= 4) return FormataNumeroExibicao(f.AsCurrency(), formato);
        if (IsIntegerType(f.DataType())) return FormataNumeroExibicao(Currency::FromUnits(f.AsLargeInt()), formato);
        return FormataNumeroExibicao((long double)f.AsFloat(), formato);
    };
}
