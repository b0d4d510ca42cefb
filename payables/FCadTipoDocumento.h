#pragma once
// Document types that títulos may carry (invoice, bill, receipt...): one register for every company.
#include "components/LibCadastroBase.h"

class TCvDbEditChar;

class TCadTipoDocumento : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadTipoDocumento(QWidget* owner);
    TCvDbEditChar* DbECCodigo;
    TCvDbEditChar* DbECDescricao;
};

int AbreCadTipoDocumento(QWidget* Owner, int Pk);
