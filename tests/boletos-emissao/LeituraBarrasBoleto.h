#pragma once
// Reads back the bar code a boleto's page draws.
#include "DecodificaBarras.h"
#include "collection/CvBoletoFCGrafico.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"

namespace decodifica {

// The bar code item alone on a strip, drawn at 600 dpi, read through its middle row.
inline QString CodigoDoItem(const TItemPagina& barras) {
    TPaginaModelo p;
    p.Largura = barras.Caixa.width() + 2 * ZonaSilenciosaBoleto;
    p.Altura = barras.Caixa.height() + 4;
    TItemPagina i = barras;
    i.Caixa.moveTo(ZonaSilenciosaBoleto, 2);
    p.Itens.push_back(i);
    const QImage img = ImagemPagina(p, 600);
    return I2de5(img, img.height() / 2);
}

} // namespace decodifica
