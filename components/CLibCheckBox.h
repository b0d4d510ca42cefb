#pragma once
// Check boxes that show their caption in a label of their own beside a 14-pixel box, so that the
// focus shows as a coloured caption (while UsaCorFoco is on); with UsaCorFoco off the check box
// keeps its whole caption and size.
#include "components/CLibCustomCheckBox.h"

#include <QPointer>

class QLabel;

// The caption label and the layout state shared by the plain and the data-aware check boxes.
class TLegendaCheckBox {
public:
    explicit TLegendaCheckBox(TCvCustomCheckBox* Caixa);
    ~TLegendaCheckBox();

    QLabel* Label() const { return label_; }
    // The frame around the box: the focus colour while focused, the background otherwise.
    QWidget* Moldura() const { return moldura_; }
    QColor CorMoldura() const;
    void PrimeiroResize();
    void MudaTopo(int Topo);
    void AplicaLayout();
    void Entra();
    void Sai();
    void Visibilidade(bool Visivel);
    // The check box's SetBounds and resize event.
    void SetBounds(int Left, int Top, int Width, int Height);
    void Redimensionado();
    bool Organizando() const { return organizando_; }
    bool PrimeiroFeito() const { return !primeiro_; }

private:
    TCvCustomCheckBox* caixa_;
    QPointer<QLabel> label_;
    QPointer<QWidget> moldura_;
    bool primeiro_ = true;
    bool organizando_ = false;
    QString caption_;
    int largura_ = 0, altura_ = 0, topo_ = 0, topoCaixa_ = 0;
    QColor corFonte_;
};

// The part the plain and the data-aware check boxes share: the caption object and what it answers.
class TCaixaComLegenda {
public:
    QLabel* Legenda() const { return legenda_->Label(); }
    QWidget* Moldura() const { return legenda_->Moldura(); }
    QColor CorMoldura() const { return legenda_->CorMoldura(); }
    // Left, top, width, height, as forms place their controls.
    void SetBounds(int Left, int Top, int Width, int Height) {
        legenda_->SetBounds(Left, Top, Width, Height);
    }

protected:
    explicit TCaixaComLegenda(TCvCustomCheckBox* Caixa)
        : legenda_(std::make_unique<TLegendaCheckBox>(Caixa)) {}
    ~TCaixaComLegenda() = default;
    std::unique_ptr<TLegendaCheckBox> legenda_;
};

class TCvCheckBox : public TCvCustomCheckBox, public TCaixaComLegenda {
    Q_OBJECT
public:
    explicit TCvCheckBox(QWidget* parent = nullptr);
    ~TCvCheckBox() override;
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void DoEnter() override { legenda_->Entra(); }
    void DoExit() override { legenda_->Sai(); }
};

class TCvDbCheckBox : public TCvCustomDbCheckBox, public TCaixaComLegenda {
    Q_OBJECT
public:
    explicit TCvDbCheckBox(QWidget* parent = nullptr);
    ~TCvDbCheckBox() override;
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void DoEnter() override { legenda_->Entra(); }
    void DoExit() override { legenda_->Sai(); }
};
