#pragma once
// The designer of label-printer layouts: "ELP - Eltron" (standard 3, printer dots) and
// "PPLA - Datamax" (standard 4, tenths of a millimetre).
#include "reports/FCadConfigEtiquetasBase.h"

class QGroupBox;

class TLibCadConfigEtiquetasCodBarras : public TCadConfigEtiquetasBase {
    Q_OBJECT
public:
    explicit TLibCadConfigEtiquetasCodBarras(QWidget* owner);
    QGroupBox* PanelEltron;
    QGroupBox* PanelDatamax;
    TCvDbEditNum* DbENFonte;
    TCvDbEditNum* DbENSubTipoFonte;
    TCvDbCheckBox* DbCBReverso;
    TCvDbEditNum* DbENLarguraBarraLarga;
    TCvDbEditNum* DbENLarguraBarraFina;
    TCvDbCheckBox* DbCBCodBarrasVisivel;
    TCvDbEditChar* DbECNomeArquivo;

    // Shows the panel of the standard (Eltron's with the objects, Datamax's without).
    void MostraPadrao();

protected:
    void TipoImagemEscolhido(int Tipo) override;
};

int AbreLibCadConfigEtiquetaCodBarras(QWidget* Owner, int Pk);
