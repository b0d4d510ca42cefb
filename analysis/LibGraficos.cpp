/*
 * Saves, prints and formats Qt charts for the forms that show them. The three functions are
 * independent and keep no state: two work on the view, one on the chart's attached axes.
 */
#include "analysis/LibGraficos.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

bool SalvaGraficoBmp(QWidget* Pai, QChartView* Grafico, const QString& NomePadrao, const QString& Arquivo) {
    QString nome = Arquivo;
    if (nome.isEmpty())
        nome = QFileDialog::getSaveFileName(Pai, u"Salvar Grafico como:"_s, NomePadrao, u"Bitmaps (*.bmp)"_s);
    // Still empty here means the dialog was cancelled.
    if (nome.isEmpty()) return false;
    if (!nome.endsWith(u".bmp"_s, Qt::CaseInsensitive)) nome += u".bmp"_s;
    // Grabs the view at its current size on screen, so the bitmap has that resolution.
    return Grafico->grab().save(nome, "BMP");
}

void ImprimeGraficoPagina(QWidget* Pai, QChartView* Grafico) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageOrientation(QPageLayout::Landscape);
    impressora.setPageMargins(QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter);
    QPrintDialog dialogo(&impressora, Pai);
    // Leaving before the painter exists means that cancelling starts no print job.
    if (dialogo.exec() != QDialog::Accepted) return;
    QPainter pintor(&impressora);
    Grafico->render(&pintor);
}

void FormataEixosGrafico(QChart* Grafico) {
    if (!Grafico) return;
    // Without this the axes ignore the locale; with it 1234.5 reads "1.234,50".
    Grafico->setLocalizeNumbers(true);
    Grafico->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (QAbstractAxis* a : Grafico->axes()) {
        if (auto* v = qobject_cast<QValueAxis*>(a)) v->setLabelFormat(u"%.2f"_s);
        // a dozen labels fit side by side; more stand upright. Whole labels either way: the axis
        // takes the room they need rather than showing "1…"
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) {
            // Twelve labels stay level; thirteen turn.
            if (c->count() > 12) c->setLabelsAngle(-90);
            c->setTruncateLabels(false);
        }
    }
}
