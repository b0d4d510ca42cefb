/*
 * Gives a check box a caption that can be coloured on its own, by shrinking the box to 14 by 14
 * pixels and moving its text to a sibling label, with a frame behind the box. TLegendaCheckBox
 * measures the box once, at its first resize or SetBounds, and AplicaLayout works from those
 * measures. The controls pass on their resize, visibility and focus changes. Label and frame have
 * a parent only while the separate caption is in use, and other methods test that parent to know
 * which arrangement holds.
 */
#include "components/CLibCheckBox.h"

#include "components/CLibCores.h"
#include "components/CLibRadioButton.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The caption label: a click on it acts as a click on the box.
class TLabelCheckBox : public QLabel {
public:
    TLabelCheckBox(TCvCustomCheckBox* caixa) : QLabel(nullptr), caixa_(caixa) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (!caixa_ || !caixa_->isEnabled()) return;
        // The label takes no focus by itself, so the box is focused first, as a direct click would
        // do; click() then toggles it and emits its signals.
        caixa_->setFocus();
        caixa_->click();
    }

private:
    QPointer<TCvCustomCheckBox> caixa_;
};

// The 2-pixel frame drawn around the box, on the check box's parent, beneath the box.
class TMolduraCheckBox : public QWidget {
public:
    explicit TMolduraCheckBox(TLegendaCheckBox* legenda) : QWidget(nullptr), legenda_(legenda) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(legenda_->CorMoldura(), 2));
        // The pen is 2 wide and centred on the rectangle, so an inset of 1 keeps it inside the
        // widget: at 18 by 18 it leaves the middle 14 by 14 for the box.
        p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
    }

private:
    TLegendaCheckBox* legenda_;
};

// True when a layout of the box's parent places the box: the layout then moves it row by row,
// and a caption placed beside it by hand would stay behind.
bool PostaPorLayout(const QWidget* Caixa) {
    const QWidget* pai = Caixa->parentWidget();
    if (!pai || !pai->layout()) return false;
    // Goes down into nested layouts; the lambda gets itself as self because it has no name to call
    // itself by.
    const auto procura = [Caixa](const auto& self, const QLayout* l) -> bool {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (item->widget() == Caixa) return true;
            if (item->layout() && self(self, item->layout())) return true;
        }
        return false;
    };
    return procura(procura, pai->layout());
}

} // namespace

TLegendaCheckBox::TLegendaCheckBox(TCvCustomCheckBox* Caixa)
    : caixa_(Caixa), label_(new TLabelCheckBox(Caixa)), moldura_(new TMolduraCheckBox(this)) {
    label_->hide();
}

TLegendaCheckBox::~TLegendaCheckBox() {
    // A parent destroyed earlier has already deleted these two; the QPointers are then null and
    // the deletes do nothing. While they have no parent, nothing else frees them.
    delete label_.data();
    delete moldura_.data();
}

QColor TLegendaCheckBox::CorMoldura() const {
    return caixa_->hasFocus() ? CorQt(caixa_->Corvane()->CorFoco) : CorDoFundo(caixa_);
}

void TLegendaCheckBox::PrimeiroResize() {
    if (!primeiro_) return;
    primeiro_ = false;
    caption_ = caixa_->text();
    largura_ = caixa_->width();
    altura_ = caixa_->height();
    topo_ = caixa_->y();
    // Centres the 14-pixel box in the original height: top 10 and height 24 give 10 + 5 = 15.
    topoCaixa_ = topo_ + (altura_ - 14) / 2;
    corFonte_ = caixa_->palette().color(QPalette::WindowText);
    AplicaLayout();
}

void TLegendaCheckBox::MudaTopo(int Topo) {
    topo_ = Topo;
    topoCaixa_ = Topo + (altura_ - 14) / 2;
    AplicaLayout();
}

void TLegendaCheckBox::AplicaLayout() {
    // Resizing the box below can deliver a resize event at once, which comes back through
    // Redimensionado; organizando_ stops that.
    if (primeiro_ || organizando_ || !label_) return;
    organizando_ = true;
    // in a layout the caption is the box's own text, so that box and caption share one row;
    // the focus colour is then given to that text
    const bool porLayout = PostaPorLayout(caixa_);
    if (caixa_->Corvane()->UsaCorFoco && !porLayout) {
        caixa_->setText(QString());
        caixa_->setGeometry(caixa_->x(), topoCaixa_, 14, 14);
        label_->setText(caption_.trimmed());
        label_->setFont(caixa_->font());
        label_->setParent(caixa_->parentWidget());
        // The box's 14 pixels and a gap of 5 make 19: a box first 100 wide at x 8 gets a label
        // from 27, 81 wide, ending at 108 as before.
        label_->setGeometry(caixa_->x() + 19, topo_ + 1, largura_ - 19, altura_);
        label_->setWordWrap(false);
        // A change of parent hides a widget, so it is shown again here; isVisibleTo also answers
        // true when only the form itself is not shown yet.
        label_->setVisible(caixa_->isVisibleTo(caixa_->parentWidget() ? caixa_->parentWidget() : caixa_));
        if (moldura_) {
            moldura_->setParent(caixa_->parentWidget());
            moldura_->setGeometry(caixa_->x() - 2, topoCaixa_ - 2, 18, 18);
            moldura_->setVisible(
                label_->isVisibleTo(caixa_->parentWidget() ? caixa_->parentWidget() : caixa_));
            moldura_->stackUnder(caixa_);
        }
    } else {
        if (moldura_) {
            moldura_->hide();
            moldura_->setParent(nullptr);
        }
        label_->hide();
        label_->setParent(nullptr);
        if (caixa_->text() != caption_) caixa_->setText(caption_);
        if (!porLayout) caixa_->setGeometry(caixa_->x(), topo_, largura_, altura_);
    }
    organizando_ = false;
}

void TLegendaCheckBox::Entra() {
    caixa_->update();
    if (moldura_) moldura_->update();
    if (!label_) return;
    // The caption is the label while it has a parent, otherwise the box's own text, which is
    // coloured here only with UsaCorFoco on.
    QWidget* texto = label_->parentWidget() ? static_cast<QWidget*>(label_) : caixa_;
    if (texto == caixa_ && !caixa_->Corvane()->UsaCorFoco) return;
    QPalette p = texto->palette();
    p.setColor(QPalette::WindowText, CorQt(caixa_->Corvane()->CorLabel));
    texto->setPalette(p);
}

void TLegendaCheckBox::Sai() {
    caixa_->update();
    if (moldura_) moldura_->update();
    if (!label_) return;
    QWidget* texto = label_->parentWidget() ? static_cast<QWidget*>(label_) : caixa_;
    if (texto == caixa_ && !caixa_->Corvane()->UsaCorFoco) return;
    QPalette p = texto->palette();
    p.setColor(QPalette::WindowText, corFonte_.isValid() ? corFonte_ : CorQt(clBlack));
    texto->setPalette(p);
}

void TLegendaCheckBox::SetBounds(int Left, int Top, int Width, int Height) {
    // once laid out, a new top moves the caption and the box together, keeping the box's size
    if (PrimeiroFeito() && !organizando_ && Top != caixa_->y()) {
        // Left goes first because AplicaLayout places label and frame from the box's x().
        caixa_->move(Left, caixa_->y());
        MudaTopo(Top);
        return;
    }
    caixa_->setGeometry(Left, Top, Width, Height);
    // A hidden widget gets its resize event only when shown, so the first measures are taken here;
    // if the event already came, this does nothing.
    PrimeiroResize();
}

void TLegendaCheckBox::Redimensionado() {
    if (!organizando_) PrimeiroResize();
}

void TLegendaCheckBox::Visibilidade(bool Visivel) {
    // Without a parent they would open as windows of their own.
    if (label_ && label_->parentWidget()) label_->setVisible(Visivel);
    if (moldura_ && moldura_->parentWidget()) moldura_->setVisible(Visivel);
}

TCvCheckBox::TCvCheckBox(QWidget* parent) : TCvCustomCheckBox(parent), TCaixaComLegenda(this) {}
TCvCheckBox::~TCvCheckBox() = default;

void TCvCheckBox::setVisible(bool visible) {
    TCvCustomCheckBox::setVisible(visible);
    legenda_->Visibilidade(visible);
}

void TCvCheckBox::resizeEvent(QResizeEvent* e) {
    TCvCustomCheckBox::resizeEvent(e);
    legenda_->Redimensionado();
}

void TCvCheckBox::paintEvent(QPaintEvent* e) {
    TCvCustomCheckBox::paintEvent(e);
    // a change of UsaCorFoco at run time shows at the next paint
    legenda_->AplicaLayout();
}

TCvDbCheckBox::TCvDbCheckBox(QWidget* parent) : TCvCustomDbCheckBox(parent), TCaixaComLegenda(this) {}
TCvDbCheckBox::~TCvDbCheckBox() = default;

void TCvDbCheckBox::setVisible(bool visible) {
    TCvCustomDbCheckBox::setVisible(visible);
    legenda_->Visibilidade(visible);
}

void TCvDbCheckBox::resizeEvent(QResizeEvent* e) {
    TCvCustomDbCheckBox::resizeEvent(e);
    legenda_->Redimensionado();
}
