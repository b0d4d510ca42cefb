#pragma once
// The banks: number, names, the cheque model and the CNAB layouts they use, and the logo printed
// on their boletos. Shared by all companies.
#include "components/LibCadastroBase.h"

class QLabel;
class QPushButton;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;

class TCadBancos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadBancos(QWidget* owner);
    TCvDbEditNum* DbENCodigoBanco;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditChar* DbECNomeReduzido;
    TCvDbEditChar* DbECHomePage;
    TCvDbCheckBox* DbCBAtivo;
    TCvDbLookupComboBox* DbLCBModeloCheque;
    TCvDbLookupComboBox* DbLCBConfigRemessaCNAB;
    TCvDbLookupComboBox* DbLCBConfigRetornoCNAB;
    QLabel* ImgLogoBoleto;
    QPushButton* BtnCarregaImagem;
    QPushButton* BtnSalvaImagem;

    // Loads a ".JPEG"/".JPG" (converted) or ".BMP" file as the bitmap of the logo; a file of any
    // other extension, or one that cannot be read, loads nothing.
    bool CarregaLogo(const QString& Arquivo);
    // Writes the logo to a bitmap file.
    bool SalvaLogo(const QString& Arquivo);
    void AposAbrir() override;

private:
    void MostraLogo();
};

int AbreCadBancos(QWidget* Owner, int Pk);
