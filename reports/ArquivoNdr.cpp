#include "reports/ArquivoNdr.h"

#include "platform/core/Exceptions.h"
#include "reports/ModeloPagina.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr char Assinatura[8] = {'L', 'M', 'T', 'N', 'D', 'R', '\r', '\n'};
constexpr quint16 Versao = 1;
constexpr qint64 TamanhoMaximoArquivo = qint64(1) << 30;
constexpr double MedidaMaxima = 100000; // millimetres: nothing on a page lies 100 m away
constexpr quint32 TextoMaximo = 1u << 20;

class TEscritor {
public:
    QByteArray b;
    void U8(quint8 v) { b.append(char(v)); }
    void U16(quint16 v) {
        char s[2];
        qToLittleEndian(v, s);
        b.append(s, 2);
    }
    void U32(quint32 v) {
        char s[4];
        qToLittleEndian(v, s);
        b.append(s, 4);
    }
    void I32(qint32 v) { U32(quint32(v)); }
    void F64(double v) {
        quint64 u;
        std::memcpy(&u, &v, 8);
        char s[8];
        qToLittleEndian(u, s);
        b.append(s, 8);
    }
    void Bytes(const QByteArray& v) {
        U32(quint32(v.size()));
        b.append(v);
    }
    void Texto(const QString& v) { Bytes(v.toUtf8()); }
};

class TLeitor {
public:
    TLeitor(const QByteArray& d, const QString& n) : d_(d), nome_(n) {}
    [[noreturn]] void Falha() const { throw Exception(MensagemNdrInvalido(nome_)); }
    void Exige(qint64 n) const {
        if (n < 0 || n > d_.size() - pos_) Falha();
    }
    qint64 Restante() const { return d_.size() - pos_; }
    quint8 U8() {
        Exige(1);
        return quint8(d_[pos_++]);
    }
    quint16 U16() {
        Exige(2);
        const auto v = qFromLittleEndian<quint16>(d_.constData() + pos_);
        pos_ += 2;
        return v;
    }
    quint32 U32() {
        Exige(4);
        const auto v = qFromLittleEndian<quint32>(d_.constData() + pos_);
        pos_ += 4;
        return v;
    }
    qint32 I32() { return qint32(U32()); }
    double F64() {
        Exige(8);
        const auto u = qFromLittleEndian<quint64>(d_.constData() + pos_);
        pos_ += 8;
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    double Medida() {
        const double v = F64();
        if (!std::isfinite(v) || std::fabs(v) > MedidaMaxima) Falha();
        return v;
    }
    QByteArray Bytes(quint32 Maximo) {
        const quint32 n = U32();
        if (n > Maximo) Falha();
        Exige(n);
        QByteArray r = d_.mid(pos_, n);
        pos_ += n;
        return r;
    }
    QString Texto() {
        const QByteArray b = Bytes(TextoMaximo);
        return QString::fromUtf8(b);
    }
    void Confere(const char* a, int n) {
        Exige(n);
        if (std::memcmp(d_.constData() + pos_, a, size_t(n)) != 0) Falha();
        pos_ += n;
    }

private:
    const QByteArray& d_;
    QString nome_;
    qint64 pos_ = 0;
};

// Fixed part of an item: what the smallest item takes, so that a count can be checked against
// the bytes left before anything is allocated.
constexpr qint64 TamanhoMinimoItem = 1 + 4 * 8 + 4 * 3 + 8 + 4 + 8 + 4 + 4 + 8 + 4 + 2 + 1 + 4 + 4;

} // namespace

QString MensagemNdrInvalido(const QString& Arquivo) {
    return u"O arquivo \""_s + Arquivo + u"\" não é um relatório válido ou está danificado."_s;
}

QByteArray SerializaNdr(const TDocumentoModelo& d) {
    TEscritor e;
    e.b.append(Assinatura, sizeof Assinatura);
    e.U16(Versao);
    e.U32(quint32(d.Paginas.size()));
    for (const TPaginaModelo& p : d.Paginas) {
        e.F64(p.Largura);
        e.F64(p.Altura);
        e.U32(quint32(p.Itens.size()));
        for (const TItemPagina& i : p.Itens) {
            e.U8(quint8(i.Tipo));
            e.F64(i.Caixa.left());
            e.F64(i.Caixa.top());
            e.F64(i.Caixa.width());
            e.F64(i.Caixa.height());
            e.Texto(i.Nome);
            e.Texto(i.Texto);
            e.Texto(i.Fonte);
            e.F64(i.Tamanho);
            e.I32(i.Estilo);
            e.F64(i.EscalaHorizontal);
            e.U32(i.Cor);
            e.U32(i.CorPreenchimento);
            e.F64(i.Espessura);
            e.I32(i.Rotacao);
            e.U16(i.Alinhamento.unicode());
            e.U8(i.Trunca ? 1 : 0);
            QByteArray png;
            if (!i.Imagem.isNull()) {
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                i.Imagem.save(&buf, "PNG");
            }
            e.Bytes(png);
            e.U32(quint32(i.Barras.size()));
            for (const TBarra& b : i.Barras) {
                e.F64(b.left());
                e.F64(b.top());
                e.F64(b.width());
                e.F64(b.height());
            }
        }
    }
    return e.b;
}

TDocumentoModelo DesserializaNdr(const QByteArray& Dados, const QString& Nome) {
    TLeitor l(Dados, Nome);
    l.Confere(Assinatura, sizeof Assinatura);
    if (l.U16() != Versao) l.Falha();
    const quint32 paginas = l.U32();
    if (qint64(paginas) * 20 > l.Restante()) l.Falha();
    TDocumentoModelo d;
    d.Paginas.resize(paginas);
    for (TPaginaModelo& p : d.Paginas) {
        p.Largura = l.Medida();
        p.Altura = l.Medida();
        if (p.Largura <= 0 || p.Altura <= 0) l.Falha();
        const quint32 itens = l.U32();
        if (qint64(itens) * TamanhoMinimoItem > l.Restante()) l.Falha();
        for (quint32 n = 0; n < itens; ++n) {
            TItemPagina& i = p.Itens.emplace_back();
            const quint8 tipo = l.U8();
            if (tipo > quint8(TTipoItem::CodigoBarras)) l.Falha();
            i.Tipo = TTipoItem(tipo);
            const double x = l.Medida(), y = l.Medida(), w = l.Medida(), h = l.Medida();
            i.Caixa = QRectF(x, y, w, h);
            i.Nome = l.Texto();
            i.Texto = l.Texto();
            i.Fonte = l.Texto();
            i.Tamanho = l.Medida();
            if (i.Tamanho < 0 || i.Tamanho > 1000) l.Falha();
            i.Estilo = l.I32();
            i.EscalaHorizontal = l.Medida();
            if (i.EscalaHorizontal <= 0 || i.EscalaHorizontal > 100) l.Falha();
            i.Cor = l.U32();
            i.CorPreenchimento = l.U32();
            i.Espessura = l.Medida();
            i.Rotacao = l.I32();
            if (i.Rotacao < -360 || i.Rotacao > 360) l.Falha();
            i.Alinhamento = QChar(l.U16());
            i.Trunca = l.U8() != 0;
            const QByteArray png = l.Bytes(quint32(l.Restante() < 0 ? 0 : qMin<qint64>(l.Restante(), 0x7fffffff)));
            if (!png.isEmpty() && !i.Imagem.loadFromData(png, "PNG")) l.Falha();
            const quint32 barras = l.U32();
            if (qint64(barras) * 32 > l.Restante()) l.Falha();
            i.Barras.reserve(qsizetype(barras));
            for (quint32 b = 0; b < barras; ++b) {
                const double bx = l.Medida(), by = l.Medida(), bw = l.Medida(), bh = l.Medida();
                i.Barras << QRectF(bx, by, bw, bh);
            }
        }
    }
    if (l.Restante() != 0) l.Falha();
    return d;
}

void GravaNdr(const TDocumentoModelo& Documento, const QString& Arquivo) {
    QSaveFile f(Arquivo);
    const QByteArray dados = SerializaNdr(Documento);
    // a write cut short (a full disk) leaves the file as it was: never a part kept as the whole
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        f.cancelWriting();
        throw Exception(u"Não foi possível gravar o arquivo "_s + Arquivo + u'.');
    }
}

TDocumentoModelo LeNdr(const QString& Arquivo) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > TamanhoMaximoArquivo) throw Exception(MensagemNdrInvalido(Arquivo));
    return DesserializaNdr(f.readAll(), Arquivo);
}
