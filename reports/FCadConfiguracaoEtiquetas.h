#pragma once
// The designer of text label layouts (standard 1): labels on the character grid of a text printer.
#include "reports/FCadConfigEtiquetasBase.h"

class TCadConfiguracaoEtiquetas : public TCadConfigEtiquetasBase {
    Q_OBJECT
public:
    explicit TCadConfiguracaoEtiquetas(QWidget* owner);
    TCvDbRadioGroup* DbRGLinhasPolegada;
    TCvDbCheckBox* DbCBCompactado;
    TCvDbEditNum* DbENAltura;
    TCvDbEditNum* DbENLargura;
    TCvDbEditNum* DbENColunas;
    TCvDbEditNum* DbENMargemSuperior;
    TCvDbEditNum* DbENMargemInferior;
    TCvDbEditNum* DbENLinhasPorPagina;
};

int AbreLibCadConfigEtiquetas(QWidget* Owner, int Pk);
