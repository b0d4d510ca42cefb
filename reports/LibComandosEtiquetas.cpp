#include "reports/LibComandosEtiquetas.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;
const QChar Stx = QChar(2);

bool EhCodigoBarras(int Formato) {
    return Formato >= FormatoEAN && Formato <= FormatoPostNet;
}

bool SoZeros(const QString& Texto) {
    for (QChar c : Texto)
        if (c != u'0') return false;
    return true;
}

// Control characters of a value become blanks: a line break would end the record, and STX, ESC,
// TAB and the like start or change printer commands in these languages.
QString UmaLinha(const QString& Texto) {
    QString t = Texto;
    t.replace(u"\r\n"_s, u" "_s);
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = u' ';
    return t.trimmed();
}

int RotacaoEltron(int Rotacao) {
    switch (Rotacao) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

int RotacaoDatamax(int Rotacao) {
    switch (Rotacao) {
    case 90:
        return 2;
    case 180:
        return 3;
    case 270:
        return 4;
    default:
        return 1;
    }
}

QString N(int v) {
    return QString::number(v);
}

// EPL2 reads any number of digits: at least three are written, a wider number whole.
QString X3(int v) {
    return v >= 0 && v <= 999 ? QString::number(v).rightJustified(3, u'0') : QString::number(v);
}

QString Z(int v, int Largura) {
    const QString n = QString::number(v);
    return v >= 0 && n.size() <= Largura ? n.rightJustified(Largura, u'0') : StrZero(v, Largura);
}

QString NomeImagem(int Pk) {
    return u"I"_s + StrZero(Pk, 7);
}

QString TipoEltron(int Formato, const QString& Texto) {
    switch (Formato) {
    case FormatoEAN:
        return Texto.size() == 13 ? u"E30"_s : u"E80"_s;
    case FormatoUPC:
        return u"UA0"_s;
    case FormatoCode39:
        return u"3"_s;
    case FormatoCode128:
        return u"1"_s;
    case FormatoI2of5:
        return u"2"_s;
    default:
        return u"P"_s;
    }
}

QString LetraDatamax(int Formato, const QString& Texto) {
    switch (Formato) {
    case FormatoEAN:
        return Texto.size() == 13 ? u"F"_s : u"G"_s;
    case FormatoUPC:
        return u"B"_s;
    case FormatoCode39:
        return u"A"_s;
    case FormatoCode128:
        return u"E"_s;
    case FormatoI2of5:
        return u"D"_s;
    default:
        return u"p"_s;
    }
}

} // namespace

int Inteiro(double Medida) {
    return int(std::lround(Medida));
}

TComandosEtiquetas::TComandosEtiquetas(const TLayoutEtiqueta& Layout, TEnvia Envia)
    : layout_(Layout), envia_(std::move(Envia)) {
    if (layout_.Colunas < 1) throw Exception(u"Quantidade de colunas da etiqueta inválida."_s);
}

QString TComandosEtiquetas::TextoEltron(const QString& Texto) {
    QString t;
    t.reserve(Texto.size() + 2);
    t += u'"';
    for (QChar c : Texto) {
        if (c == u'"' || c == u'\\') t += u'\\';
        t += c;
    }
    t += u'"';
    return t;
}

QString TComandosEtiquetas::DigitoDatamax(int n) {
    if (n >= 10) return QString(QChar(n + 55));
    return QString::number(n);
}

QString TComandosEtiquetas::Cabecalho() const {
    if (layout_.FkPadraoEtiqueta == PadraoEltron) {
        QString h =
            CrLf + u"N"_s + CrLf + u"JF"_s + CrLf + u"D"_s + N(layout_.Temperatura) + CrLf + u"S2"_s + CrLf;
        const int altura = Inteiro(layout_.Altura), espaco = Inteiro(layout_.EspacoEntreCarreiras);
        if (altura != 0 || espaco != 0) h += u"Q"_s + N(altura) + u","_s + N(espaco) + CrLf;
        return h;
    }
    return QString(Stx) + u"L"_s + CrLf + Stx + u"m"_s + CrLf + Stx + u"Q"_s + CrLf + u"H"_s +
           Z(layout_.Temperatura, 2) + CrLf + u"D11"_s + CrLf;
}

QString TComandosEtiquetas::Envio(int Quantidade) const {
    if (layout_.FkPadraoEtiqueta == PadraoEltron) return u"P"_s + N(Quantidade) + CrLf;
    return u"Q"_s + Z(Quantidade, 4) + CrLf + u"E"_s + CrLf;
}

QString TComandosEtiquetas::Item(int Offset, const TCampoEtiqueta& c, const QString& Texto) const {
    const int x = Offset + Inteiro(c.Coluna), y = Inteiro(c.Linha);
    const int formato = c.FkFormatoImpressaoCampo;
    if (EhCodigoBarras(formato) && SoZeros(Texto)) return QString();
    if (layout_.FkPadraoEtiqueta == PadraoEltron) {
        const int r = RotacaoEltron(c.Rotacao);
        if (formato == FormatoPdf417)
            return u"b"_s + N(x) + u","_s + N(y) + u",P,"_s + N(Inteiro(c.Comprimento)) + u","_s +
                   N(Inteiro(c.Altura)) + u",0,0,p000,000,00,0,1,6,4,0,0,"_s + N(r) + u","_s +
                   TextoEltron(Texto) + CrLf;
        if (EhCodigoBarras(formato))
            return u"B"_s + X3(x) + u","_s + N(y) + u","_s + N(r) + u","_s + TipoEltron(formato, Texto) +
                   u","_s + N(c.LarguraBarraFina) + u","_s + N(c.LarguraBarraLarga) + u","_s +
                   N(Inteiro(c.Altura)) + (c.CodBarrasVisivel ? u",B,"_s : u",N,"_s) + TextoEltron(Texto) +
                   CrLf;
        // the text record, the most frequent one, built in one buffer
        QString t;
        t.reserve(Texto.size() + 40);
        t += u'A';
        t += X3(x);
        t += u',';
        t += N(y);
        t += u',';
        t += N(r);
        t += u',';
        t += N(c.Fonte);
        t += c.Reverso ? u",1,1,R,"_s : u",1,1,N,"_s;
        t += TextoEltron(Texto);
        t += CrLf;
        return t;
    }
    const QString r = N(RotacaoDatamax(c.Rotacao));
    const QString yx = Z(y, 4) + Z(x, 4);
    if (formato == FormatoPdf417)
        return r + u"z"_s + DigitoDatamax(Inteiro(c.Comprimento)) + DigitoDatamax(Inteiro(c.Altura)) +
               u"000"_s + yx + u"F0000000"_s + Texto + CrLf;
    if (EhCodigoBarras(formato)) {
        const QString letra = LetraDatamax(formato, Texto);
        return r + (c.CodBarrasVisivel ? letra.toUpper() : letra.toLower()) +
               DigitoDatamax(c.LarguraBarraLarga) + DigitoDatamax(c.LarguraBarraFina) +
               Z(Inteiro(c.Altura), 3) + yx + Texto + CrLf;
    }
    return r + Z(c.Fonte, 1) + u"11"_s + Z(c.SubTipoFonte, 3) + yx + Texto + CrLf;
}

QString TComandosEtiquetas::Objeto(int Offset, const TImagemEtiqueta& o) const {
    const int x = Offset + Inteiro(o.Esquerda), y = Inteiro(o.Topo);
    const int larg = Inteiro(o.Largura), alt = Inteiro(o.Altura), esp = Inteiro(o.EspessuraLinha);
    if (layout_.FkPadraoEtiqueta == PadraoEltron) {
        switch (o.FkTipoImagem) {
        case 1:
            return u"GG"_s + X3(x) + u","_s + N(y) + u","_s + TextoEltron(NomeImagem(o.Pk)) + CrLf;
        case 3:
            return u"LO"_s + N(x) + u","_s + N(y) + u","_s + N(larg) + u","_s + N(esp) + CrLf;
        case 4:
            return u"LO"_s + N(x) + u","_s + N(y) + u","_s + N(esp) + u","_s + N(alt) + CrLf;
        case 5:
        case 6: {
            const int w = o.FkTipoImagem == 5 ? alt : larg;
            return u"X"_s + N(x) + u","_s + N(y) + u","_s + N(esp) + u","_s + N(x + w) + u","_s + N(y + alt) +
                   CrLf;
        }
        default:
            return QString();
        }
    }
    const QString yx = Z(y, 4) + Z(x, 4);
    switch (o.FkTipoImagem) {
    case 1:
        return u"1Y11000"_s + yx + NomeImagem(o.Pk) + CrLf;
    case 3:
        return u"1X11000"_s + yx + u"l"_s + Z(larg, 4) + Z(esp, 4) + CrLf;
    case 4:
        return u"1X11000"_s + yx + u"l"_s + Z(esp, 4) + Z(alt, 4) + CrLf;
    case 5:
    case 6: {
        const int w = o.FkTipoImagem == 5 ? alt : larg;
        return u"1X11000"_s + yx + u"b"_s + Z(w, 4) + Z(alt, 4) + Z(esp, 4) + Z(esp, 4) + CrLf;
    }
    default:
        return QString();
    }
}

QString TComandosEtiquetas::Etiqueta(int Posicao, const TValorItem& Valor) const {
    const int offset = Inteiro(layout_.MargemEsquerda) + Inteiro(layout_.Largura) * (Posicao - 1);
    QString t;
    for (const TCampoEtiqueta& c : layout_.Campos)
        t += Item(offset, c, UmaLinha(Valor ? Valor(c) : QString()));
    for (const TImagemEtiqueta& o : layout_.Imagens)
        t += Objeto(offset, o);
    return t;
}

void TComandosEtiquetas::Coloca(int Posicao, const TValorItem& Valor) {
    ++numero_;
    buffer_ += Etiqueta(Posicao, Valor);
}

void TComandosEtiquetas::Envia(int Quantidade) {
    const QString texto = buffer_ + Envio(Quantidade);
    buffer_.clear();
    if (envia_) envia_(texto);
}

void TComandosEtiquetas::Adiciona(int Quantidade, const TValorItem& Valor) {
    const int c = layout_.Colunas;
    int q = Quantidade;
    if (q <= 0) return;
    if (pendente_ > 0) {
        const int ate = std::min(pendente_ + q, c);
        const int colocadas = ate - pendente_;
        for (int k = pendente_ + 1; k <= ate; ++k)
            Coloca(k, Valor);
        if (ate == c) {
            Envia(1);
            pendente_ = 0;
        } else {
            pendente_ += colocadas;
        }
        q -= colocadas;
    }
    const int linhas = q / c, sobra = q - linhas * c;
    if (linhas > 0) {
        // A numbered label differs from copy to copy: each row goes out on its own.
        const int vezes = NumeraCadaEtiqueta ? linhas : 1;
        for (int v = 0; v < vezes; ++v) {
            buffer_ += Cabecalho();
            for (int k = 1; k <= c; ++k)
                Coloca(k, Valor);
            Envia(NumeraCadaEtiqueta ? 1 : linhas);
        }
        if (!NumeraCadaEtiqueta) numero_ += (linhas - 1) * c;
        pendente_ = 0;
    }
    if (sobra > 0) {
        buffer_ += Cabecalho();
        for (int k = 1; k <= sobra; ++k)
            Coloca(k, Valor);
        pendente_ = sobra;
    }
}

void TComandosEtiquetas::Finaliza() {
    if (!buffer_.isEmpty()) Envia(1);
    pendente_ = 0;
}
