#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"
#include "tests/support/AplicacaoTeste.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PintorPagina, TextoCondensadoMaisEstreito) {
    GaranteAplicacao();
    TPaginaModelo p;
    p.Largura = 100;
    p.Altura = 20;
    TItemPagina& a = p.Itens.emplace_back();
    a.Caixa = QRectF(0, 0, 0, 4);
    a.Texto = QString(20, u'M');
    a.Fonte = u"Courier New"_s;
    a.Tamanho = 12;
    TItemPagina b = a;
    b.Caixa.moveTop(10);
    b.EscalaHorizontal = 0.5;
    p.Itens.push_back(b);
    const QImage img = ImagemPagina(p, 96);
    auto direita = [&](int y0, int y1) {
        int x = 0;
        for (int y = y0; y < y1; ++y)
            for (int i = 0; i < img.width(); ++i)
                if (qGray(img.pixel(i, y)) < 128) x = qMax(x, i);
        return x;
    };
    const double k = 96 / 25.4;
    const int normal = direita(0, int(5 * k)), condensado = direita(int(10 * k), int(15 * k));
    // 20 characters of 2.54 mm: about 192 pixels at 96 dpi; half of it condensed.
    EXPECT_NEAR(normal, 20 * 2.54 * k, 8);
    EXPECT_NEAR(condensado, 10 * 2.54 * k, 8);
}
