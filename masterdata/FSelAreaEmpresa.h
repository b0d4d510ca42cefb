#pragma once
// The tree picker of the active areas of the company's group (or of the company).
#include "masterdata/LibSelArvore.h"

class TSelAreaEmpresa : public TSelArvoreBase {
    Q_OBJECT
public:
    explicit TSelAreaEmpresa(QWidget* owner);
    // Reads the active areas, builds the tree and selects the node of PkArea (the first when 0).
    void Monta(int PkArea);
    // The key of the selected node (0 when none).
    int PkEscolhida() const;
};

// The key of the area chosen on "Confirma"; 0 on "Cancela".
int AbreSelAreaEmpresa(QWidget* Owner, int PkArea);
