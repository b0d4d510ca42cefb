#pragma once
// Emission of payment orders: a range of orders of the company, or a given list of keys, printed
// or e-mailed on a printed-form layout of the payment-order purpose.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QPushButton;
class TCvDbLookupComboBox;

// The purpose of the payment-order layouts (the designers' code) and as the layouts store it.
constexpr int kFinalidadeOrdemPagamento = 13;
constexpr int kFinalidadeOrdemPagamentoGravada = 14;

// The emission's job as the printed-form engine receives it (tests record it instead).
struct TEmissaoOrdens {
    QString Titulo;
    QStringList Chaves;
    int PkConfiguracao = 0;
    int NumeroVias = 0;
    bool EmiteSequencia = true;
    bool Email = false;
};
using TExecutorEmissaoOrdens = std::function<void(QObject* Owner, const TEmissaoOrdens& Emissao)>;
void DefineExecutorEmissaoOrdens(TExecutorEmissaoOrdens Executor);
// The keys of the company's orders with codes in the range, in code order (the business-management
// server's dspOrdemPagtoSelecionadas by default; tests may read elsewhere).
using TLeitorOrdensSelecionadas = std::function<QList<int>(int PkEmpresa, int CodigoInicial, int CodigoFinal)>;
void DefineLeitorOrdensSelecionadas(TLeitorOrdensSelecionadas Leitor);

class TSelEmissaoOrdemPagamento : public QDialog {
    Q_OBJECT
public:
    TSelEmissaoOrdemPagamento(QWidget* owner, int PkOrdemPagamento, const QString& ListaPks, bool FechaAoImprimir);

    TCvDbLookupComboBox *DbLCBOrdemPagtoInicial, *DbLCBOrdemPagtoFinal;
    TCvDbLookupComboBox* DbLCBConfigOrdemPagamento;
    QCheckBox *CBFormularioGrafico, *CBEmiteSequencia;
    QPushButton *BtnImprime, *BtnEmail, *BtnCancela;

    // Validates, gathers the keys and hands the job to the engine; false when something stopped
    // it (the message shown).
    bool Emite(bool Email);
    // The keys of the job and its title (Exception on a list item that is not a key).
    QStringList Chaves() const;
    QString Titulo() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraGrafico();
    int pkOrdem_;
    QString lista_;
    bool fecha_;
};

void AbreSelEmiteOrdemPagamento(QWidget* Owner, int PkOrdemPagamento, const QString& ListaPks, bool FechaAoImprimir);
