#pragma once
// "Consultas Controle de Cartão": the filters of the card control query.
#include "analysis/FConControleCartao.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelConControleCartao : public QDialog {
    Q_OBJECT
public:
    explicit TSelConControleCartao(QWidget* Owner);

    TCvDbLookupComboBox* DbLCAdmCartao;
    TCvEditDate* EdEmissaoInicial;
    TCvEditDate* EdEmissaoFinal;
    TCvEditDate* EdRepasseInicial;
    TCvEditDate* EdRepasseFinal;
    QCheckBox* CkQuitados;
    QCheckBox* CkCartaoCredito;
    QCheckBox* CkCartaoDebito;
    QCheckBox* CkEmAberto;
    QRadioButton* RbVenda;
    QRadioButton* RbRepasse;
    QPushButton* BtnConsulta;
    QPushButton* BtnCancela;

    // The filters as chosen (an empty date is the empty date, which lifts that bound).
    TFiltroConControleCartao Filtro() const;
    // "&Consulta": validates the controls and opens the result form.
    void Consulta();
};

void AbreSelConControleCartao(QWidget* Owner);
