#pragma once
// Cost centres of the company's group (or of the company): a flat numeric code, optionally tied to
// one customer, and the code the accounting integration exports.
#include "components/LibCadastroBase.h"

class QLabel;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbMemo;

class TCadCentroCusto : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadCentroCusto(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbCheckBox* DbCBAtivo;
    TCvDbMemo* DbMLocalizacao;
    TCvDbLookupComboBox* DbLCBCliente;
    QLabel* LblCliente;
    TCvDbEditChar* DbECCodigoContabil;
    QLabel* LblCodigoContabil;

    // The chosen customer has no other cost centre of the owner; otherwise the message is shown.
    bool ClienteValido();
    // What the company's configuration shows (customer, accounting code).
    void AplicaConfiguracao();
};

int AbreCadCentroCusto(QWidget* Owner, int Pk);
