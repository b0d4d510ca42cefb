#pragma once
// The compaction dialog of the text layout designer: whether the fields of an area go to the
// condensed print (columns times 1.65) or back, and whether their sizes follow.
#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class TCvRadioButton;

class TLibCompactaCampos : public QDialog {
    Q_OBJECT
public:
    explicit TLibCompactaCampos(QWidget* owner);
    TCvRadioButton* RBCompacta;
    TCvRadioButton* RBDescompacta;
    QCheckBox* CBRecalculaTamanho;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
};

// Shows the dialog modally. True when confirmed; then Compacta tells the direction and
// RecalculaTamanho whether sizes follow.
bool AbreLibCompactaCampos(QWidget* Owner, bool& Compacta, bool& RecalculaTamanho);

// Shows the dialog and answers whether it was confirmed; null: modally for the user.
extern std::function<bool(TLibCompactaCampos&)> MostraCompactaCampos;
