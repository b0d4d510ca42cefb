#pragma once
// The chooser of an NF-e file for the payable título's import.
#include <QDialog>

class QFileDialog;
class QPushButton;
class TCvEditChar;

class TSelArquivoXML : public QDialog {
    Q_OBJECT
public:
    explicit TSelArquivoXML(QWidget* owner = nullptr);

    TCvEditChar* ECArquivoXML;
    QPushButton* BtnDiretorioXML;
    QPushButton* BtnConfirma;
    QPushButton* BtnSair;
    bool Confirmado = false;

    void BtnDiretorioXMLClick();
    void BtnConfirmaClick();
};

// The file chosen and confirmed, empty otherwise.
QString AbreSelArquivoXML(QWidget* Owner);
