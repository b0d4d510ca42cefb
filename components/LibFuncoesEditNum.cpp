/*
 * Checks numeric pictures and turns typed text into numbers laid out by them, with ',' for
 * decimals and '.' for thousands. Inside, values travel as plain strings with '.' as the decimal
 * mark, so RetiraMilhar has to run before VirgulaParaPonto. FormataNumero is the main path: it
 * cleans the text, settles the sign, checks the size, rounds, and finally rebuilds the number from
 * right to left along the picture. DigitadoCabeNaPicture answers beforehand whether a text would
 * fit, and the two conversion functions at the end give the value behind a text.
 */
#include "components/LibFuncoesEditNum.h"

#include "components/LibMensagemComponentes.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// A picture's integer part is checked by comparing it with the same number of characters from the
// right end of this mask, which fixes where the points may stand.
const QString MascaraMilhar = u"99.999.999.999.999.999.999"_s;
const QString MascaraSemMilhar = u"99999999999999999999"_s;
const QString MascaraDecimais = u"99999999999999999999"_s;
const QChar DQ = QLatin1Char('"');

int ContaNoves(const QString& s) {
    return int(s.count(QLatin1Char('9')));
}

QString ParteInteira(const QString& Valor) {
    const qsizetype p = Valor.indexOf(QLatin1Char('.'));
    return p < 0 ? Valor : Valor.left(p);
}

// Overflow of the integer part (the sign takes a place).
bool Estoura(const QString& Valor, const QString& ParteInteiraPicture) {
    // Only the nines count as places, not the points: "9.999" holds four, so "1234" fits and
    // "-1234" does not.
    return ParteInteira(Valor).size() > ContaNoves(ParteInteiraPicture);
}

void CompletaDecimais(QString& Valor, const TPictureNumerica& p, bool Arredonda) {
    if (p.PosVirgula > 0) {
        if (Arredonda) {
            // The point is added before the leading zero and the padding, so even an empty value
            // works out: with two decimals "" becomes ".", "0." and then "0.00", and "5" becomes
            // "5.00".
            if (!Valor.contains(QLatin1Char('.'))) Valor += QLatin1Char('.');
            if (Valor.startsWith(QLatin1Char('.'))) Valor.prepend(QLatin1Char('0'));
            const qsizetype decimais = Valor.size() - Valor.indexOf(QLatin1Char('.')) - 1;
            if (decimais < p.Decimais) Valor += QString(p.Decimais - decimais, QLatin1Char('0'));
        } else if (Valor.startsWith(QLatin1Char('.'))) {
            Valor.prepend(QLatin1Char('0'));
        }
    } else if (Arredonda) {
        // A picture without decimals takes whole numbers, so a fraction is rounded away; a value
        // that cannot be converted falls back to zero.
        if (Valor.contains(QLatin1Char('.'))) {
            try {
                Valor = NumericoToStr(::Arredonda(StrToNumerico(Valor), 0));
            } catch (const Exception&) {
                Valor = u"0"_s;
            }
        }
        if (Valor.isEmpty()) Valor = u"0"_s;
    }
}

// Takes no decimal point, so the caller removes points first.
bool EhNumero(const QString& v) {
    static const QRegularExpression re(u"^-?[0-9]+$"_s);
    return re.match(v).hasMatch();
}

void AvisaEstouro(const QString& NomeEdit, const QString& Picture, const QString& Valor) {
    MensagemComponente(u"Valor não será atribuido ao campo:"_s + NomeEdit + u" "_s +
                           u"devido a estouro de picture."_s + QLatin1Char('\r') +
                           u"Picture do campo de edição ("_s + DQ + Picture + DQ +
                           u")"_s + QLatin1Char('\r') +
                           u"não comporta o número:"_s + DQ + Valor + DQ + u"."_s,
                       1, 2);
}
} // namespace

TPictureNumerica AnalisaPictureNumerica(const QString& Picture) {
    TPictureNumerica r;
    // PosVirgula is 1-based and 0 means no comma. "9.999,99" gives PosVirgula 6, Decimais 2 and
    // the integer part "9.999".
    r.PosVirgula = int(Picture.indexOf(QLatin1Char(','))) + 1;
    if (r.PosVirgula > 0) {
        r.Decimais = int(Picture.size()) - r.PosVirgula;
        r.ParteInteiraPicture = Picture.left(r.PosVirgula - 1);
    } else {
        r.ParteInteiraPicture = Picture;
    }
    return r;
}

// An empty optional means the picture is valid; otherwise it holds the message to show.
std::optional<QString> ErroPictureNumerica(const QString& Picture) {
    if (Picture.isEmpty()) return u"Picture vazia inválida..."_s;
    const qsizetype virgula = Picture.indexOf(QLatin1Char(','));
    if (virgula >= 0) {
        // Requiring a 9 at both ends rules out an empty integer or decimal part.
        if (Picture.front() != QLatin1Char('9') || Picture.back() != QLatin1Char('9'))
            return u"Picture:"_s + DQ + Picture + DQ + u" Inválida..."_s;
        const QString inteira = Picture.left(virgula);
        const QString decimal = Picture.mid(virgula + 1);
        // With a comma, only the thousands layout is accepted: "9.999,99" is valid and "9999,99"
        // is not. Pictures without a comma may use either form.
        if (inteira.size() > MascaraMilhar.size() || MascaraMilhar.right(inteira.size()) != inteira)
            return u"Parte inteira da picture :"_s + DQ + inteira + DQ +
                   u" Inválida..."_s;
        if (decimal.size() > MascaraDecimais.size() || MascaraDecimais.left(decimal.size()) != decimal)
            return u"Parte decimal da picture :"_s + DQ + decimal + DQ +
                   u" Inválida..."_s;
        return std::nullopt;
    }
    const bool comMilhar =
        Picture.size() <= MascaraMilhar.size() && MascaraMilhar.right(Picture.size()) == Picture;
    const bool semMilhar =
        Picture.size() <= MascaraSemMilhar.size() && MascaraSemMilhar.right(Picture.size()) == Picture;
    if (!comMilhar && !semMilhar)
        return u"Picture:"_s + DQ + Picture + DQ + u" Inválida..."_s +
               u"\r\n"_s + u"Formatos válidos:"_s + DQ +
               u"99.999,99"_s + DQ + u" ou "_s + DQ + u"9999"_s + DQ;
    return std::nullopt;
}

QString RetiraMilhar(const QString& Texto) {
    return Texto.trimmed().remove(QLatin1Char('.'));
}

QString VirgulaParaPonto(const QString& Texto) {
    QString r = Texto;
    const qsizetype p = r.indexOf(QLatin1Char(','));
    // Only the first comma is changed; a second one stays in the text and makes FormataNumero
    // reject the number.
    if (p >= 0) r[p] = QLatin1Char('.');
    return r;
}

QString PontoParaVirgula(const QString& Texto) {
    QString r = Texto;
    const qsizetype p = r.indexOf(QLatin1Char('.'));
    if (p >= 0) r[p] = QLatin1Char(',');
    return r;
}

QString RetiraZerosEsquerda(const QString& Texto) {
    QString r = Texto;
    const int inicio = r.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Stops at the last digit and at a zero in front of the point, and steps over a sign: "-007"
    // becomes "-7", "00.5" becomes "0.5" and "000" becomes "0".
    while (r.size() > inicio + 1 && r[inicio] == QLatin1Char('0') && r[inicio + 1] != QLatin1Char('.'))
        r.remove(inicio, 1);
    return r;
}

QString AlinhaDireita(const QString& Texto, int Largura) {
    // A text already as wide as Largura or wider comes back uncut.
    return Texto.size() >= Largura ? Texto : QString(Largura - Texto.size(), QLatin1Char(' ')) + Texto;
}

QString FormataNumero(const QString& NomeEdit, const QString& Texto, const QString& Picture,
                      bool AceitaNegativos, bool Arredonda) {
    const TPictureNumerica p = AnalisaPictureNumerica(Picture);
    // The order matters: thousands points go first, then the comma becomes the only point, as in
    // "1.234,56" to "1234,56" to "1234.56".
    QString valor = RetiraZerosEsquerda(VirgulaParaPonto(RetiraMilhar(Texto)).trimmed());

    // A '-' typed after a number clears it or starts a new negative number; '+' makes it positive.
    if (valor.endsWith(QLatin1Char('-'))) {
        // "-5-" is cleared, while "12-" and a lone "-" leave just the sign when negatives are
        // accepted.
        if ((valor.size() > 1 && valor.startsWith(QLatin1Char('-'))) || !AceitaNegativos)
            valor.clear();
        else
            valor = u"-"_s;
    } else if (valor.endsWith(QLatin1Char('+'))) {
        valor.chop(1);
        if (valor.startsWith(QLatin1Char('-'))) valor.remove(0, 1);
    }

    const QString semPonto = QString(valor).remove(QLatin1Char('.'));
    // An empty value and a lone "-" are let through because they are normal halfway states while
    // typing.
    if (!semPonto.isEmpty() && semPonto != u"-"_s && !EhNumero(semPonto)) {
        MensagemComponente(u"Valor Numérico: "_s + valor + u" inválido."_s, 1, 2);
        valor = u"0"_s;
    }

    auto verificaEstouro = [&] {
        if (Estoura(valor, p.ParteInteiraPicture)) {
            AvisaEstouro(NomeEdit, Picture, valor);
            valor = u"0"_s;
        }
    };
    // Checked before any conversion, so an oversized number is reported with the digits that were
    // typed.
    verificaEstouro();
    CompletaDecimais(valor, p, Arredonda);

    if (Arredonda && valor.contains(QLatin1Char('.'))) {
        try {
            valor = NumericoToStr(::Arredonda(StrToNumerico(valor), p.Decimais));
        } catch (const Exception&) {
            valor = u"0"_s;
        }
        // Rounding can add an integer digit: "99,996" in "99,99" becomes 100, which no longer
        // fits. The decimals are then completed again, as the converted number may come back
        // shorter.
        verificaEstouro();
        CompletaDecimais(valor, p, Arredonda);
    }

    const qsizetype ponto = valor.indexOf(QLatin1Char('.'));
    QString decimais;
    if (p.PosVirgula > 0) {
        if (ponto >= 0) decimais = valor.mid(ponto + 1);
        if (decimais.size() > p.Decimais) {
            // Typed beyond the picture: the fraction is rounded; a carry out of it is dropped.
            QString f;
            try {
                // Only the fraction is converted, so the integer digits are not touched: "1.234"
                // with two decimals yields "0.23", of which "23" is kept.
                f = StrNumero(StrToNumerico(u"0."_s + decimais), 40, p.Decimais, false);
            } catch (const Exception&) {
                f = u"0."_s + QString(p.Decimais, QLatin1Char('0'));
            }
            f = f.trimmed();
            const qsizetype q = f.indexOf(QLatin1Char('.'));
            decimais = q < 0 ? QString(p.Decimais, QLatin1Char('0')) : f.mid(q + 1);
        }
    } else if (!valor.isEmpty() && valor != u"-"_s && ponto >= 0) {
        try {
            valor = NumericoToStr(::Arredonda(StrToNumerico(valor), 0));
        } catch (const Exception&) {
            valor = u"0"_s;
        }
        const qsizetype q = valor.indexOf(QLatin1Char('.'));
        if (q >= 0) valor.truncate(q);
    }

    QString r =
        (p.PosVirgula > 0 && valor.contains(QLatin1Char('.'))) ? QLatin1Char(',') + decimais : QString();
    const QString inteira = ParteInteira(valor);
    const QString& pic = p.ParteInteiraPicture;
    qsizetype j = pic.size() - 1;
    qsizetype k = inteira.size() - 1;
    QString frente;
    // Both indexes run from the right. A point in the picture is inserted without using up a
    // digit, so "1234" along "9.999" becomes "1.234".
    while (k >= 0) {
        if (j >= 0 && pic[j] == QLatin1Char('.')) {
            // A sign that meets a point takes its place, so "-123" along "9.999" gives "-123" and
            // not "-.123".
            if (inteira[k] == QLatin1Char('-'))
                frente.prepend(inteira[k--]);
            else
                frente.prepend(QLatin1Char('.'));
        } else {
            frente.prepend(inteira[k--]);
        }
        --j;
    }
    return frente + r;
}

bool DigitadoCabeNaPicture(const QString& Texto, const QString& Picture) {
    static const QRegularExpression forma(u"^-?[0-9.]*(,[0-9]*)?$"_s);
    const QString t = Texto.trimmed();
    // Allows one sign in front and a single comma; an empty text passes as well.
    if (!forma.match(t).hasMatch()) return false;
    const TPictureNumerica p = AnalisaPictureNumerica(Picture);
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    // Refuses any comma when the picture has no decimals, and more decimals than it shows.
    if (virgula >= 0 && (p.PosVirgula == 0 || t.size() - virgula - 1 > p.Decimais)) return false;
    QString inteira = virgula >= 0 ? t.left(virgula) : t;
    inteira.remove(QLatin1Char('.'));
    // Leading zeros are dropped before counting, so "0012" fits the picture "99".
    return !Estoura(RetiraZerosEsquerda(inteira), p.ParteInteiraPicture);
}

// Text that cannot be converted gives 0, so the result alone does not tell a typed zero from an
// invalid entry.
long double ValorTextoNumerico(const QString& Texto) {
    try {
        return StrToNumerico(VirgulaParaPonto(RetiraMilhar(Texto)));
    } catch (const Exception&) {
        return 0;
    }
}

int64_t InteiroTextoNumerico(const QString& Texto) {
    try {
        return StrToInteiro(VirgulaParaPonto(RetiraMilhar(Texto)));
    } catch (const Exception&) {
        return 0;
    }
}
