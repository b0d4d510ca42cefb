#include "framework/LibFuncoesJust.h"

#include "framework/LibFuncoes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr QChar EspacoJust = QLatin1Char(' ');
}

int PosUltimoBranco(QStringView Texto) {
    return int(Texto.lastIndexOf(EspacoJust)) + 1;
}

int ContaBrancos(QStringView Texto) {
    return int(Texto.count(EspacoJust));
}

void PosicoesBrancos(std::span<int> Posicoes, QStringView Texto) {
    size_t n = 0;
    for (qsizetype i = 0; i < Texto.size() && n < Posicoes.size(); ++i)
        if (Texto[i] == EspacoJust) Posicoes[n++] = int(i) + 1;
}

QString JustificaLinha(const QString& Linha, uint16_t Largura) {
    QString l = Trim(Linha);
    const int n = ContaBrancos(l);
    const int falta = int(Largura) - int(l.size());
    if (n <= 0 || falta <= 0) return l;
    std::vector<int> posicoes(size_t(n), 0);
    PosicoesBrancos(posicoes, l);
    int q = 1, r = 0;
    if (n < falta) {
        q = falta / n;
        r = falta % n;
    }
    // Right to left, so that the positions still to be used stay valid.
    for (int i = std::min(n, falta) - 1; i >= 0; --i) {
        l.insert(posicoes[size_t(i)] - 1, QString(q + (r > 0 ? 1 : 0), EspacoJust));
        --r;
    }
    return l;
}

void JustificaTexto(const QString& Texto, uint16_t Largura, TArrayString& Linhas) {
    // A column narrower than one character would never consume the text.
    const qsizetype largura = std::max<qsizetype>(Largura, 1);
    QString resto = Trim(Texto);
    while (!Vazio(resto)) {
        qsizetype quebra = resto.indexOf(u"\r\n"_s);
        if (quebra < 0) quebra = resto.indexOf(QLatin1Char('\r'));
        if (quebra < 0) quebra = resto.indexOf(QLatin1Char('\n'));
        QString paragrafo;
        if (quebra >= 0) {
            paragrafo = resto.left(quebra);
            resto = Trim(QStringView(resto).mid(quebra + 1));
        } else {
            paragrafo = Trim(resto);
            resto.clear();
        }
        while (!Vazio(paragrafo)) {
            QString linha;
            if (paragrafo.size() > largura) {
                const QString cabeca = paragrafo.left(largura + 1);
                const qsizetype ultimoBranco = cabeca.lastIndexOf(EspacoJust);
                if (cabeca.back() == EspacoJust) {
                    // The words end exactly at the column's edge: a full line as it is. The blank
                    // that follows is not part of it, so the line never overruns the column.
                    linha = paragrafo.left(largura);
                    paragrafo = Trim(QStringView(paragrafo).mid(largura + 1));
                } else if (ultimoBranco >= 0) {
                    linha = JustificaLinha(paragrafo.left(ultimoBranco), uint16_t(largura));
                    paragrafo = Trim(QStringView(paragrafo).mid(ultimoBranco + 1));
                } else {
                    // A word longer than the column is cut into pieces of the column's width.
                    linha = paragrafo.left(largura);
                    paragrafo.remove(0, largura);
                }
            } else {
                linha = Trim(paragrafo);
                paragrafo.clear();
            }
            Linhas.append(linha);
        }
    }
}

void QuebraLinhasFonte(const QString& Texto, uint16_t Largura, const QString& NomeFonte,
                       uint16_t TamanhoFonte, bool Negrito, bool Italico, bool Sublinhado,
                       TArrayString& Linhas) {
    QFont fonte(NomeFonte);
    if (TamanhoFonte > 0) fonte.setPointSize(TamanhoFonte);
    fonte.setBold(Negrito);
    fonte.setItalic(Italico);
    fonte.setUnderline(Sublinhado);
    const QFontMetricsF medida(fonte);

    // Paragraphs end at CR LF, CR or LF, as in a memo; each is wrapped at word boundaries, a word
    // wider than the frame is broken between characters.
    QString texto = Texto;
    texto.replace(u"\r\n"_s, u"\n"_s);
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragrafos = texto.split(QLatin1Char('\n'));
    const qsizetype antes = Linhas.size();
    for (qsizetype p = 0; p < paragrafos.size(); ++p) {
        const QString& paragrafo = paragrafos[p];
        if (paragrafo.isEmpty()) {
            // A trailing line break opens no line of its own.
            if (p + 1 < paragrafos.size() || p == 0) Linhas.append(QString());
            continue;
        }
        QTextLayout layout(paragrafo, fonte);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (;;) {
            QTextLine linha = layout.createLine();
            if (!linha.isValid()) break;
            linha.setLineWidth(std::max<qreal>(Largura, 1));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine linha = layout.lineAt(i);
            Linhas.append(TrimRight(QStringView(paragrafo).mid(linha.textStart(), linha.textLength())));
        }
    }
    if (Linhas.size() == antes) Linhas.append(QString());
}
