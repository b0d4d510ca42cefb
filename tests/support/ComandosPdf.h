#pragma once
// The drawing commands of a PDF written by the tree's PDF writer: each content stream (pictures
// left out) unpacked from its zlib form, in file order.
#include <QByteArray>
#include <QByteArrayList>

inline QByteArrayList ComandosDoPdf(const QByteArray& pdf) {
    QByteArrayList fluxos;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype inicio = pdf.indexOf("stream\n", pos);
        if (inicio < 0) break;
        const qsizetype fim = pdf.indexOf("\nendstream", inicio);
        if (fim < 0) break;
        pos = fim + 10;
        const qsizetype dicionario = pdf.lastIndexOf("<<", inicio);
        if (pdf.mid(dicionario, inicio - dicionario).contains("/Image")) continue;
        QByteArray z = pdf.mid(inicio + 7, fim - inicio - 7);
        z.prepend(QByteArray::fromHex("00400000")); // the size hint qUncompress expects
        fluxos << qUncompress(z);
    }
    return fluxos;
}
