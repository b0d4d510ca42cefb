#pragma once
// Contact types of the entities' contacts (global register).
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbEditNum;

class TCadTipoContato : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadTipoContato(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
};

int AbreCadTipoContato(QWidget* Owner, int Pk);
