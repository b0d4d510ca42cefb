#pragma once
// Countries: the table is delivered with the system; here only the municipal code (the country
// code of the Barueri electronic service invoice) is maintained.
#include "components/LibCadastroBase.h"

#include <QStringList>

class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;

class TCadPaises : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadPaises(QWidget* owner);
    TCvDbEditChar* DbECNome;
    TCvDbEditNum* DbENCodigoBacen;
    TCvDbComboBox* DbCBCodigoBarueri;
};

// The items of the municipal country code: three digits, " - ", the name in capitals.
QStringList ItensPaisesBarueri();

int AbreCadPaises(QWidget* Owner, int Pk);
