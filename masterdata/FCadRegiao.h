#pragma once
// Regions of the entities, of the company's group (or of the company).
#include "components/LibCadastroBase.h"

class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbMemo;

class TCadRegiao : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadRegiao(QWidget* owner);
    TCvDbEditNum* DbENCodRegiao;
    TCvDbEditChar* DbECDescricao;
    TCvDbMemo* DbMObservacao;

private:
    void ExigeCodigo();
};

int AbreCadRegiao(QWidget* Owner, int Pk);
