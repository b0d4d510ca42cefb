#pragma once
// What the charts of the query forms share: saving a chart as a bitmap and printing it as one
// graphic page.
#include <QString>

class QChart;
class QChartView;
class QWidget;

// Asks the file name ("Salvar Grafico como:", bitmaps, NomePadrao) when Arquivo is empty; adds
// ".bmp" when missing. False when cancelled or not written.
bool SalvaGraficoBmp(QWidget* Pai, QChartView* Grafico, const QString& NomePadrao, const QString& Arquivo = {});
// The chart as one landscape page through the print dialog, margins 10 and 12 millimetres.
void ImprimeGraficoPagina(QWidget* Pai, QChartView* Grafico);
// The axes of a chart the Brazilian way: amounts with "." between thousands and "," as the
// decimal mark, two decimals; category labels (dates, months) turned upright when they are many,
// so that each reads whole instead of being cut. Called after the axes are attached.
void FormataEixosGrafico(QChart* Grafico);
