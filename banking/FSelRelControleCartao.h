#pragma once
// "Relatório Controle de Cartão": the filters of the card-sale report, handed as variables to a
// report layout of the card report's definition.
#include <QDialog>
#include <QStringList>
#include <memory>

class QCheckBox;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelControleCartao : public QDialog {
    Q_OBJECT
public:
    // The report definition whose layouts are offered.
    static constexpr int RelatorioControleCartao = 51;

    explicit TSelRelControleCartao(QWidget* Owner);
    ~TSelRelControleCartao() override;

    TCvDbLookupComboBox* DbLCBAdmInicial;
    TCvDbLookupComboBox* DbLCBAdmFinal;
    TCvEditDate* EdEmissaoInicial;
    TCvEditDate* EdEmissaoFinal;
    TCvEditDate* EdRepasseInicial;
    TCvEditDate* EdRepasseFinal;
    QCheckBox* CkQuitados;
    QCheckBox* CkCartaoCredito;
    QCheckBox* CkCartaoDebito;
    QCheckBox* CkEmAberto;
    TCvDbLookupComboBox* DbLCBLayout;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // A start date decides its end date: empty, the end is cleared and disabled; filled, the end
    // is enabled and, when empty, takes the start.
    static void AjustaPeriodo(TCvEditDate* Inicial, TCvEditDate* Final);
    // The variable lines, in the report's order, and the title.
    QStringList Variaveis() const;
    QString Titulo() const;
    int PkLayout() const;
    void CarregaLayouts();
    // "&Imprime": validates and runs the report; false when the validation stopped it.
    bool Imprime();

private:
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

void AbreSelRelControleCartao(QWidget* Owner);
