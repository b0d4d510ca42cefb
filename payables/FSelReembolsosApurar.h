#pragma once
// "Seleção de Reembolsos": the customer's reimbursements within a period that belong to no
// calculation or to this one, marked with Space, a double click or the keypad's "+" and "-";
// "&Confirma" replaces the calculation's list by the marked rows.
#include <QDialog>
#include <memory>

class QPushButton;
class QWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvEditDate;
class TCvRemoteServer;
class TDataSource;

class TSelReembolsosApurar : public QDialog {
    Q_OBJECT
public:
    // Reembolsos: the calculation's list (nested in its record); Conexao: the calculation's module.
    TSelReembolsosApurar(QWidget* Owner, int PkCliente, int PkApuracao, TClientDataSet& Reembolsos,
                         TCvRemoteServer* Conexao);
    ~TSelReembolsosApurar() override;

    QWidget* PanelSelecao;
    QWidget* PanelDados;
    TCvEditDate* EdDataInicial;
    TCvEditDate* EdDataFinal;
    QPushButton* BtnPesquisa;
    TCvDbGrid* DBGReembolsos;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    TClientDataSet& cdsSelecao() const;
    // "&Pesquisa": the list, the rows already in the calculation marked.
    void Pesquisa();
    // The mark of the current row, or of every row.
    void InverteMarca();
    void MarcaTodos(bool Marca);
    // "&Confirma": the calculation's list becomes the marked rows; the form closes.
    void Confirma();
    // "C&ancela": back to the selection panel.
    void Cancela();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MostraDados(bool Dados);
    int cliente_, apuracao_;
    TClientDataSet& reembolsos_;
    std::unique_ptr<TCvClientDataSet> selecao_;
    TDataSource* fonte_;
};

void AbreSelReembolsosApurar(QWidget* Owner, int PkCliente, int PkApuracao, TClientDataSet& Reembolsos);
