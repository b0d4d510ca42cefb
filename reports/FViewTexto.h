#pragma once
// The text viewer of text reports: the file read-only in a fixed-pitch font, with a find
// dialog and printing through the print job's text route.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCvRelatorio;

class TFViewTexto : public QDialog {
    Q_OBJECT
public:
    explicit TFViewTexto(QWidget* Owner = nullptr);

    QString NomeArquivo;
    QPlainTextEdit* MemoTexto;
    QPushButton *BtnPesquisa, *BtnImprime;
    // The find dialog.
    QDialog* DlgPesquisa;
    QLineEdit* EdPesquisa;
    QCheckBox *CkMaiusculas, *CkPalavraInteira;
    QPushButton* BtnProxima;

    bool CarregaArquivo(const QString& Arquivo);
    // Searches from the end of the selection (the start when nothing is selected) to the end;
    // a hit is selected and shown, no hit gives "Sem mais ocorrencias...".
    bool Pesquisa(const QString& Texto, bool Maiusculas, bool PalavraInteira);
    // Prints the file through a print job (its text route or graphic page, as the dialog
    // chooses); the form feeds of the file break the pages.
    bool Imprime();
};

void VisualizaArquivoTexto(TCvRelatorio* Owner, const QString& NomeArquivo);
