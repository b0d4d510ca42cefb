#pragma once
// The numbered levels of the areas of the company's group (or of the company): level 1 is the top.
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbEditNum;

class TCadNivelAreasEmpresas : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadNivelAreasEmpresas(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
};

int AbreCadNivelAreasEmpresas(QWidget* Owner, int Pk);
