/*
 * Translates dates between three forms: the text shown in the edit, the day, month and year in
 * TPartesData, and the text kept in a field. PartesDefaultDate supplies the parts a type hides,
 * PartesDataDoTexto reads the shown ones, and FormataTextoData writes them back. The two storage
 * conversions first build a full day/month/year text from the input and Partes, let the framework
 * normalise it, then cut out the wanted pieces. Parts are found by fixed position, so the texts
 * must keep the layout given by PictureDate.
 */
#include "components/LibFuncoesEditDate.h"

#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"

using namespace Qt::StringLiterals;

namespace {
QString Zero(int v, int n) {
    // The width is a minimum: 5 with n = 2 gives "05", while 2024 with n = 2 stays "2024".
    return u"%1"_s.arg(v, n, 10, QLatin1Char('0'));
}

// Texto[Inicio..Inicio+Qtde-1], 1-based.
QString Pedaco(const QString& Texto, int Inicio, int Qtde) {
    if (Inicio < 1 || Inicio > Texto.size()) return QString();
    return Texto.mid(Inicio - 1, Qtde);
}

// Blank or unreadable text gives 0, which the callers treat as a part not filled in; surrounding
// blanks are ignored, so "5 " reads as 5.
int Numero(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int MesAtual() {
    return PegaMes(Date());
}
int AnoAtual() {
    return PegaAno4(Date());
}

// There is no such helper for the month because its position varies: it starts at 4 behind a day
// and at 1 when it leads the text.
bool MostraDia(TTipoPictureDate t) {
    return t == dtDDMMAA || t == dtDDMM || t == dtDD;
}
bool MostraAno(TTipoPictureDate t) {
    return t == dtDDMMAA || t == dtMMAA || t == dtAA;
}
} // namespace

QString PictureDate(TTipoPictureDate Tipo, bool AnoQuatroCasa) {
    switch (Tipo) {
    case dtDDMMAA:
        return AnoQuatroCasa ? u"99/99/9999"_s : u"99/99/99"_s;
    case dtMMAA:
        return AnoQuatroCasa ? u"99/9999"_s : u"99/99"_s;
    case dtDDMM:
        return u"99/99"_s;
    case dtAA:
        return AnoQuatroCasa ? u"9999"_s : u"99"_s;
    default:
        return u"99"_s;
    }
}

QString TextoVazioDate(TTipoPictureDate Tipo, bool AnoQuatroCasa) {
    QString r = PictureDate(Tipo, AnoQuatroCasa);
    r.replace(QLatin1Char('9'), QLatin1Char(' '));
    return r;
}

// Shown parts keep the 0 that TPartesData starts with, so a later reader can tell they have not
// been typed yet.
TPartesData PartesDefaultDate(TTipoPictureDate Tipo, const TPartesData& Periodo) {
    TPartesData r;
    if (Tipo == dtMMAA || Tipo == dtMM || Tipo == dtAA) r.Dia = Periodo.Dia;
    if (Tipo == dtDD || Tipo == dtAA) r.Mes = Periodo.Mes;
    if (Tipo == dtDDMM || Tipo == dtDD || Tipo == dtMM) r.Ano = Periodo.Ano;
    return r;
}

TPartesData PartesDefaultDate(TTipoPictureDate Tipo) {
    TPartesData periodo;
    // Without an Ambiente the hidden parts are 0 as well; PartesDataDoTexto later replaces such
    // zeros.
    if (Ambiente) periodo = {Ambiente->Dia, Ambiente->Mes, Ambiente->Ano};
    return PartesDefaultDate(Tipo, periodo);
}

void PartesDataDoTexto(TTipoPictureDate Tipo, bool AnoQuatroCasa, const QString& Texto, TPartesData& Partes) {
    if (MostraDia(Tipo)) Partes.Dia = Numero(Pedaco(Texto, 1, 2));
    if (Tipo == dtDDMMAA || Tipo == dtDDMM) Partes.Mes = Numero(Pedaco(Texto, 4, 2));
    if (Tipo == dtMMAA || Tipo == dtMM) Partes.Mes = Numero(Pedaco(Texto, 1, 2));
    if (MostraAno(Tipo)) {
        Partes.Ano = Numero(Texto.right(AnoQuatroCasa ? 4 : 2));
        // Must come before the zero checks below: a typed "00" means 2000 and would otherwise be
        // replaced by the current year.
        if (!AnoQuatroCasa && Partes.Ano == 0) Partes.Ano = 2000;
    }
    // These checks also cover hidden parts that arrived as 0, so no part leaves here as zero.
    if (Partes.Dia == 0) Partes.Dia = 1;
    if (Partes.Mes == 0) Partes.Mes = MesAtual();
    if (Partes.Ano == 0) Partes.Ano = AnoAtual();
}

QString CompletaTextoData(TTipoPictureDate Tipo, bool AnoQuatroCasa, const QString& Texto,
                          TPartesData& Partes) {
    QString t = Texto;
    QString aparado = t;
    while (aparado.endsWith(QLatin1Char(' ')))
        aparado.chop(1);
    // A text ending in a slash lacks its last part, and blanks are added to hold its place.
    // Without them the last four characters of "12/03/" would be "/03/" instead of an empty year.
    if (aparado.endsWith(QLatin1Char('/'))) t = aparado + QString(AnoQuatroCasa ? 4 : 2, QLatin1Char(' '));

    QString dia;
    if (MostraDia(Tipo)) {
        dia = Pedaco(t, 1, 2);
        Partes.Dia = Numero(dia);
    } else {
        // A hidden day is always the first and overwrites Partes.Dia, whereas a hidden month or
        // year comes from the current date and leaves Partes untouched. So dtMMAA with "03/2024"
        // gives "01/03/2024".
        dia = u"01"_s;
        Partes.Dia = 1;
    }
    QString mes;
    if (Tipo == dtDD || Tipo == dtAA) {
        mes = Zero(MesAtual(), 2);
    } else if (Tipo == dtMMAA || Tipo == dtMM) {
        mes = Pedaco(t, 1, 2);
        Partes.Mes = Numero(mes);
    } else {
        mes = Pedaco(t, 4, 2);
        Partes.Mes = Numero(mes);
    }
    QString ano;
    if (Tipo == dtDDMM || Tipo == dtDD || Tipo == dtMM) {
        ano = Zero(AnoAtual(), 4);
    } else {
        ano = t.right(AnoQuatroCasa ? 4 : 2);
        // Zeros are not replaced by current values here as they are in PartesDataDoTexto. A
        // two-digit "00" puts 2000 in Partes while the returned text keeps "00".
        Partes.Ano = Numero(ano);
        if (!AnoQuatroCasa && Partes.Ano == 0) Partes.Ano = 2000;
    }
    return dia + QLatin1Char('/') + mes + QLatin1Char('/') + ano;
}

QString FormataTextoData(TTipoPictureDate Tipo, const TPartesData& Partes, bool AnoQuatroCasa) {
    QString r;
    if (MostraDia(Tipo)) r = Zero(Partes.Dia, 2);
    if (Tipo == dtDDMMAA || Tipo == dtDDMM)
        r += QLatin1Char('/') + Zero(Partes.Mes, 2);
    else if (Tipo == dtMMAA || Tipo == dtMM)
        r += Zero(Partes.Mes, 2);
    if (MostraAno(Tipo)) {
        // The year stands alone in dtAA, so it gets no slash in front.
        if (Tipo != dtAA) r += QLatin1Char('/');
        // The remainder drops the century: 2005 becomes "05".
        r += AnoQuatroCasa ? Zero(Partes.Ano, 4) : Zero(Partes.Ano % 100, 2);
    }
    return r;
}

QString CorrigeTextoData(const QString& Texto, const QString& TextoSemLiterais, TTipoPictureDate Tipo,
                         TPartesData Partes, bool AnoQuatroCasa) {
    if (Vazio(TextoSemLiterais)) return Texto;
    if (AnoQuatroCasa && MostraAno(Tipo)) {
        // The century comes from a round trip through a real date. Partes is a copy, so the
        // changes made by CompletaTextoData do not reach the caller.
        const TDateTime data = StrToData(CompletaTextoData(Tipo, AnoQuatroCasa, Texto, Partes));
        // A text that gives no date is returned as typed.
        if (EhDataVazia(data)) return Texto;
        // Only the last four places are rewritten; they hold the short year and its padding
        // blanks, as in "12/03/24  ".
        return Texto.left(Texto.size() - 4) + Zero(PegaAno4(data), 4);
    }
    // "12/5 " reads its last two characters as 5 and becomes "12/05".
    if (Tipo == dtDDMM) return Texto.left(3) + Zero(Numero(Texto.right(2)), 2);
    if (Tipo == dtDD || Tipo == dtMM) return Zero(Numero(Texto), 2);
    return Texto;
}

QString TextoParaGravacao(TTipoPictureDate Tipo, TTipoPictureGravacao Gravacao, const QString& Texto,
                          const TPartesData& Partes) {
    QString completo;
    // Partes must already hold the hidden parts, since they are written into the full date as they
    // are.
    switch (Tipo) {
    case dtDDMMAA:
        completo = Texto;
        break;
    case dtMMAA:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Texto;
        break;
    case dtDDMM:
        completo = Texto + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case dtDD:
        completo = Texto + QLatin1Char('/') + Zero(Partes.Mes, 2) + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case dtMM:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Texto + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case dtAA:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Zero(Partes.Mes, 2) + QLatin1Char('/') + Texto;
        break;
    }
    const QString d = FormataData4(completo); // 'dd/mm/yyyy', or the blank mask
    switch (Gravacao) {
    case fgDDMMAA:
        return d;
    case fgMMAA:
        // Joins "mm/" to the last two year digits: "15/03/2024" becomes "03/24".
        return d.mid(3, 3) + d.right(2);
    case fgMMAAAA:
        return d.right(7);
    case fgDDMM:
        return d.left(5);
    case fgDD:
        return d.left(2);
    case fgMM:
        return d.mid(3, 2);
    case fgAAAA:
        return d.right(4);
    case fgAA:
        return d.right(2);
    }
    return d;
}

QString TextoDaGravacao(TTipoPictureDate Tipo, TTipoPictureGravacao Gravacao, bool AnoQuatroCasa,
                        const QString& Gravado, const TPartesData& Partes) {
    QString completo;
    // The stored layout decides which parts are missing, and Partes fills them in before the date
    // is normalised.
    switch (Gravacao) {
    case fgDDMMAA:
        completo = Gravado;
        break;
    case fgDDMM:
        completo = Gravado + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case fgDD:
        completo = Gravado + QLatin1Char('/') + Zero(Partes.Mes, 2) + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case fgMM:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Gravado + QLatin1Char('/') + Zero(Partes.Ano, 4);
        break;
    case fgAAAA:
    case fgAA:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Zero(Partes.Mes, 2) + QLatin1Char('/') + Gravado;
        break;
    case fgMMAA:
    case fgMMAAAA:
        completo = Zero(Partes.Dia, 2) + QLatin1Char('/') + Gravado;
        break;
    }
    // The year width is settled here, which lets the cuts below run to the end of the text: mid(3)
    // of "15/03/2024" is "03/2024" and mid(6) is "2024".
    const QString d = AnoQuatroCasa ? FormataData4(completo) : FormataData2(completo);
    switch (Tipo) {
    case dtDDMMAA:
        return d;
    case dtMMAA:
        return d.mid(3);
    case dtDDMM:
        return d.left(5);
    case dtDD:
        return d.left(2);
    case dtMM:
        return d.mid(3, 2);
    case dtAA:
        return d.mid(6);
    }
    return d;
}

QString FormataDataTexto(const QString& Formato, TDateTime Data) {
    int a = 0, m = 0, d = 0;
    DecodeDate(Data, a, m, d);
    QString r;
    // Letters are matched in lower case, but other characters are copied from Formato itself and
    // keep their case.
    const QString f = Formato.toLower();
    int i = 0;
    // Length of the run of c starting at i; the run length selects the padded or short form.
    auto conta = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n] == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) {
            const int n = conta(c);
            if (c == QLatin1Char('d')) r += n >= 2 ? Zero(d, 2) : QString::number(d);
            if (c == QLatin1Char('m')) r += n >= 2 ? Zero(m, 2) : QString::number(m);
            // Three or more letters give four digits, one or two give two. 5 March 2024 with
            // "dd/mm/yy" becomes "05/03/24".
            if (c == QLatin1Char('y')) r += n >= 3 ? Zero(a, 4) : Zero(a % 100, 2);
            i += n;
        } else {
            r += Formato[i++];
        }
    }
    return r;
}
