/*
 * Applies the initial page on first show, unless Loaded already ran.
 */
#include "components/CLibPageControl.h"

TCvPageControl::TCvPageControl(QWidget* parent) : QTabWidget(parent) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void TCvPageControl::SetInitPage(int Valor) {
    if (Valor == initPage_) return;
    initPage_ = Valor < 0 ? 0 : Valor;
}

void TCvPageControl::Loaded() {
    carregado_ = true;
    // An index past the end is ignored: with 3 pages, 3 keeps the current page.
    if (initPage_ < count()) setCurrentIndex(initPage_);
}

void TCvPageControl::showEvent(QShowEvent* e) {
    if (!carregado_) Loaded();
    QTabWidget::showEvent(e);
}
