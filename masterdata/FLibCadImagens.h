#pragma once
// The image register: pictures (logos, signatures, drawings) kept as bitmaps and referred to by key.
#include "components/LibCadastroBase.h"

class QLabel;
class QPushButton;
class QScrollArea;
class TCvDbEditChar;
class TCvDbEditNum;

class TCadImagens : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadImagens(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    QPushButton* BtnCarregaImagem;
    QPushButton* BtnSalvaImagem;
    QScrollArea* ScrollImagem;
    QLabel* Imagem;

    // A JPEG or BMP file into the image field as a bitmap; any other file leaves it empty.
    void CarregaArquivo(const QString& Arquivo);
    // The file name proposed for saving: the description + ".bmp", empty without a description.
    QString NomeProposto() const;
    // Shows the record's picture, sized to at least the box less 4 pixels.
    void MostraImagem();
};

// Opens the register on Pk (0: the last image); the key current at close, 0 when it did not start.
int AbreLibCadImagens(QWidget* Owner, int Pk);
