#pragma once
// "Importação do Plano de Contas do Sistema de Contabilidade da Folli Informática": the company's
// chart of accounts replaced by the chart of the outside accounting system's Access file.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class TCvClientDataSet;
class TCvSharedConnection;
class TLeitorPlanoContas;

class TImportacaoContabilFolli : public QDialog {
    Q_OBJECT
public:
    explicit TImportacaoContabilFolli(QWidget* Owner);
    ~TImportacaoContabilFolli() override;

    QLineEdit* EdArquivo;
    QToolButton* BtnArquivo;
    QPushButton* BtnImporta;
    QPushButton* BtnSair;
    // The reader of the source file (the Access reader unless a test puts another).
    std::unique_ptr<TLeitorPlanoContas> Leitor;

    // The default file: the file name of the outside system with the current year, in the home
    // folder.
    static QString ArquivoPadrao();
    // "Arquivo não existe." when the file field names no file.
    bool ValidaArquivo();
    void EscolheArquivo();
    // "&Importa": validates, reads the source and replaces the chart in one server transaction;
    // closes the form when the chart was saved.
    void Importa();
    // The copy behind the wait box; true when the server saved the new chart.
    bool ImportaPlanoContas();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsPlano_;
};

// Shows the form modally when the user holds the access right on it.
void AbreImportacaoContabilFolli(QWidget* Owner);
