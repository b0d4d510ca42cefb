#pragma once
// The image register: pictures (logos, signatures, drawings) kept as bitmaps and referred to by key.
#include "components/LibCadastroBase.h"

class QImage;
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

    // A JPEG or BMP file into the image field as a bitmap; any other file leaves it empty. A file
    // cut short or damaged is refused with a message, the image left as it was.
    void CarregaArquivo(const QString& Arquivo);
    // The picture shown into a bitmap file; false, with a message, when it could not be written.
    bool SalvaArquivo(const QString& Arquivo);
    // The file name proposed for saving: the description + ".bmp", empty without a description.
    QString NomeProposto() const;
    // Shows the record's picture, sized to at least the box less 4 pixels.
    void MostraImagem();
};

// The picture of a file, whole: an exception with the user's message when the file cannot be read,
// or the reader finds it cut short or damaged (a bitmap shorter than its rows, a JPEG whose
// decoder reports missing data).
QImage LeImagemCompleta(const QString& Arquivo);

// Opens the register on Pk (0: the last image); the key current at close, 0 when it did not start.
int AbreLibCadImagens(QWidget* Owner, int Pk);
