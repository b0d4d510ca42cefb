#pragma once
// The top and left shift dialog of the graphic layout designers: positions in millimetres with
// one decimal, how much to add or take away, whether tops or lefts move, and the range of tops
// and lefts whose items move.
#include <QDialog>
#include <functional>

class QPushButton;
class TCvEditNum;
class TCvRadioButton;

class TLibReposicionaLinhaColuna : public QDialog {
    Q_OBJECT
public:
    explicit TLibReposicionaLinhaColuna(QWidget* owner);
    TCvRadioButton* RBAcrescer;
    TCvRadioButton* RBReduzir;
    TCvEditNum* ENDeslocamento;
    TCvRadioButton* RBTopo;
    TCvRadioButton* RBEsquerda;
    TCvEditNum* ENTopoDe;
    TCvEditNum* ENTopoAte;
    TCvEditNum* ENEsquerdaDe;
    TCvEditNum* ENEsquerdaAte;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
};

// Shows the dialog modally. True when confirmed; then Topo tells whether tops (or lefts) move,
// Deslocamento is the amount (negative for Reduzir) and the four limits are the range.
bool AbreLibReposicionaLinhaColuna(QWidget* Owner, bool& Topo, double& Deslocamento, double& TopoDe,
                                   double& TopoAte, double& EsquerdaDe, double& EsquerdaAte);

// Shows the dialog and answers whether it was confirmed; null: modally for the user. Tests put
// their answer in the dialog's fields here.
extern std::function<bool(TLibReposicionaLinhaColuna&)> MostraReposicionaLinhaColuna;

// The answer of the opener registered by name ("AbreLibReposicionaLinhaColuna"): the list
// {confirmed, tops move, amount, top from, top to, left from, left to}.
void RegistraAberturaReposicionaLinhaColuna();
