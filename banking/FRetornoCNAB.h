#pragma once
// "Retorno Arquivo CNAB": reads a bank's collection return file with a return layout and applies
// it in one transaction: the return batch with the boletos' history, the boletos' received
// values, one settlement of the paid boletos' instalments, the protest and notary occurrences,
// and the credit and fee movements of the account. The reading, the rules and the rows their
// result writes are collection/LeitorRetornoCNAB, RegrasRetornoCNAB and LancamentosRetornoCNAB;
// this form gathers the choices, applies the rows and prints the rejection report.
#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TCvClientDataSet;
class TCvDbLookupComboBox;
class TCvSharedConnection;
struct TLayoutRetornoCNAB;
struct TResultadoRetornoCNAB;

class TRetornoCNAB : public QDialog {
    Q_OBJECT
public:
    TRetornoCNAB(QWidget* Owner, const QString& IDLctoBanco, int ContaCorrente);
    ~TRetornoCNAB() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBConfigRetornoCNAB;
    QLineEdit* EdArquivo;
    QPushButton* BtnArquivo;
    QCheckBox* CkSomenteRejeicoes;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;
    QProgressBar* Progresso;

    // "&Confirma": one run; true when it was applied (or, report-only, when it was read whole).
    bool Confirma();
    // Whether a run of this form settled at least one boleto.
    bool Liquidou() const { return liquidou_; }
    // The lines of the last rejection report.
    const QStringList& RelatorioRejeicoes() const { return relatorio_; }
    // Leaving the account: its bank's layout and its return folder.
    void ContaEscolhida();
    void EscolheArquivo();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int Chave(TCvDbLookupComboBox* l) const;
    bool Valida();
    bool Executa();
    // Whether the user declines to apply again a file applied before; `repeticao` the how-many-th
    // application of the file this run is (0 the first).
    bool ArquivoJaProcessado(const QString& resumo, const QString& resumoBytes, int& repeticao);
    TLayoutRetornoCNAB LeLayout();
    void VerificaConciliacao(double data);
    void Grava(const TResultadoRetornoCNAB& r, const QString& resumo, int repeticao);
    void ImprimeRejeicoes(const TResultadoRetornoCNAB& r);
    void Fecha();

    QString idLctoBanco_;
    int contaInicial_;
    int contaAnterior_ = -1;
    bool liquidou_ = false;
    bool executou_ = false;
    QStringList relatorio_;
    std::unique_ptr<TCvSharedConnection> conexao_, conexaoConfig_;
    std::unique_ptr<TCvClientDataSet> cdsConfig_, cdsRejeicoes_, cdsBoletos_, cdsBoletosFechados_, cdsLote_, cdsBaixa_,
        cdsHistorico_, cdsMovimento_;
};

// Returns True when the run settled at least one boleto.
bool AbreRetornoCNAB(QWidget* Owner, const QString& IDLctoBanco, int ContaCorrente);
