#pragma once
// "Seleção para Gerar Boletos": receivable instalments to be paid by boleto become boletos in one
// run. The user filters, marks, chooses the account and wallet and confirms: one boleto per
// instalment, or per customer and due date when grouping. The wallet's numbers are drawn inside
// the run's transaction, so a run that fails gives them back.
#include "platform/core/DateTime.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

class TGeraBoletos : public QDialog {
    Q_OBJECT
public:
    TGeraBoletos(QWidget* Owner, int TituloReceber = 0);
    ~TGeraBoletos() override;

    QFrame* PanelFiltro;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbLookupComboBox* DbLCBGrupoClientes;
    TCvEditDate* EdEmissaoInicial;
    TCvEditDate* EdEmissaoFinal;
    TCvEditDate* EdVencimentoInicial;
    TCvEditDate* EdVencimentoFinal;
    QPushButton* BtnPesquisa;
    QFrame* PanelEmissao;
    TCvDbGrid* GridParcelas;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCarteira;
    QCheckBox* CkAgrupaPorCliente;
    QPushButton* BtnMarcaDesmarca;
    QPushButton* BtnMarcaTodos;
    QPushButton* BtnDesmarcaTodos;
    QPushButton* BtnConfirma;
    QPushButton* BtnConfirmaImprime;
    QPushButton* BtnCancela;
    QLabel* LblMarcados;

    TCvClientDataSet* cdsParcelas() const { return cdsParcelas_.get(); }
    TCvClientDataSet* cdsBoletos() const { return cdsBoletos_.get(); }
    qint64 PrimeiroNumero() const { return primeiroNumero_; }
    qint64 UltimoNumero() const { return ultimoNumero_; }

    // "Pesquisa": lists the instalments and opens the emission panel.
    bool Pesquisa();
    void MarcaDesmarca();
    void MarcaTodos(bool Marca);
    // "&Confirma" (Imprime false) and "Confirma e &Imprime": true when the run was saved.
    bool Confirma(bool Imprime);
    void Cancela();
    // The order of the list for the grouping box.
    void AplicaOrdem();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int Chave(TCvDbLookupComboBox* l) const;
    void ContaEscolhida();
    void AtualizaMarcados();
    bool Gera();
    int tituloReceber_;
    bool pesquisou_ = false;
    qint64 primeiroNumero_ = 0, ultimoNumero_ = 0;
    int geradosNaExecucao_ = 0;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsParcelas_, cdsBoletos_, cdsLinks_, cdsHistorico_, cdsProxNumBoleto_;
    TDataSource* fonte_;
};

void AbreGeraBoletos(QWidget* Owner, int TituloReceber);
