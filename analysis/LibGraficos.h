#pragma once
// What the charts of the query forms share: saving a chart as a bitmap and printing it as one
// graphic page.
#include <QString>

class QChartView;
class QWidget;

// Asks the file name ("Salvar Grafico como:", bitmaps, NomePadrao) when Arquivo is empty; adds
// ".bmp" when missing. False when cancelled or not written.
bool SalvaGraficoBmp(QWidget* Pai, QChartView* Grafico, const QString& NomePadrao, const QString& Arquivo = {});
// The chart as one landscape page through the print dialog, margins 10 and 12 millimetres.
void ImprimeGraficoPagina(QWidget* Pai, QChartView* Grafico);
