#pragma once
// The entry point of the batch settlement and of the list of títulos to settle: entity, dates,
// payment kind, charge type, collection bank (payables) and account, for one side.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TCvEditDate;
struct TFiltroTitulosBaixar;

class TSelTitulosBaixarPagarReceber : public QDialog {
    Q_OBJECT
public:
    TSelTitulosBaixarPagarReceber(QWidget* owner, QChar PagarReceber, bool EmLote);

    TCvEditDate *EDEmissaoInicial, *EDEmissaoFinal, *EDVencimentoInicial, *EDVencimentoFinal;
    QComboBox *DbLCBEntidade, *DBLCBTipoPagamento, *DBLCBTipoCobranca, *DBLCBBancoCobranca,
        *DBLCBContaCorrente;
    QLabel* LblBancoCobranca;
    QCheckBox* CBLiquidado;
    QPushButton *BtnPesquisa, *BtnCancela;

    TFiltroTitulosBaixar Filtro() const;
    // "&Pesquisa": the batch settlement or the list of títulos to settle for the filter.
    void Pesquisa();

private:
    QChar lado_;
    bool emLote_;
};

void AbreSelTitulosBaixarPagarReceber(QWidget* Owner, QChar PagarReceber, bool EmLote);
