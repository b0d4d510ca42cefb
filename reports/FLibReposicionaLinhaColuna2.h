#pragma once
// The line and column shift dialog of the layout designers (reports, printed forms, labels): how
// much to add or take away, whether lines or columns move, and the range of lines and columns
// whose fields move.
#include <QDialog>
#include <functional>

class QPushButton;
class TCvEditNum;
class TCvRadioButton;

class TLibReposicionaLinhaColuna2 : public QDialog {
    Q_OBJECT
public:
    explicit TLibReposicionaLinhaColuna2(QWidget* owner);
    TCvRadioButton* RBAcrescer;
    TCvRadioButton* RBReduzir;
    TCvEditNum* ENDeslocamento;
    TCvRadioButton* RBLinhas;
    TCvRadioButton* RBColunas;
    TCvEditNum* ENLinhaDe;
    TCvEditNum* ENLinhaAte;
    TCvEditNum* ENColunaDe;
    TCvEditNum* ENColunaAte;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
};

// Shows the dialog modally. True when confirmed; then Linhas tells whether lines (or columns)
// move, Deslocamento is the amount (negative for Reduzir) and the four limits are the range.
bool AbreLibReposicionaLinhaColuna2(QWidget* Owner, bool& Linhas, int& Deslocamento, int& LinhaDe,
                                    int& LinhaAte, int& ColunaDe, int& ColunaAte);

// Shows the dialog and answers whether it was confirmed; null: modally for the user. Tests put
// their answer in the dialog's fields here.
extern std::function<bool(TLibReposicionaLinhaColuna2&)> MostraReposicionaLinhaColuna2;
