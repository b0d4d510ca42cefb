#pragma once
// Charge types: how a título or an instalment is charged or collected, shared by every company.
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbEditNum;

class TCadTipoCobranca : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadTipoCobranca(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
};

int AbreCadTipoCobranca(QWidget* Owner, int Pk);
