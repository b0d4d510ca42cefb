#pragma once
// "Controle de Cartão de Crédito e Débito": the card sales of the company with the repasse
// instalments the administrator will pay, and the import of a day's sales from the card-sales
// file of a fiscal printer.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvToolBarDetalhe;
class TField;

class TCadControleCartaoCredito : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadControleCartaoCredito(QWidget* owner);
    ~TCadControleCartaoCredito() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbComboBox* DbCBTipoCartao;
    TCvDbLookupComboBox* DbLCBAdmCartao;
    TCvDbEditDate* DbEDDataLancamento;
    TCvDbEditNum* DbENValorVenda;
    TCvDbEditNum* DbENTaxaAdministrativa;
    TCvDbEditNum* DbENNumeroParcelas;
    TCvDbCheckBox* DbCBParcPelaAdministradora;
    TCvDbEditChar* DbECAprovacao;
    QGroupBox* GBParcelas;
    TCvToolBarDetalhe* TBarParcelas;
    TCvDbGrid* GridParcelas;
    QLabel* LblTotalReceber;
    QPushButton* BtnLeArqMDF;

    TCvClientDataSet* cdsParcelasCartao() const { return cdsParcelas_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;

    // Days from the sale to the first repasse, taken from the administrator.
    int CalcDiasRepasse = 0;
    // Σ VALORRECEBER of the instalments ("Total Receber").
    Currency CalcValorReceber() const;

    // Rebuilds the sale's instalments from its fields and the repasse days.
    void RegeraParcelasCartao();
    // Whether any instalment was (partly) received.
    bool ExistemBaixasCartao() const;
    // Imports one card-sales file; nothing is saved when any of it is refused.
    void ImportaArquivoMFD(const QString& Arquivo);
    // Appends one sale read from the file; false when no administrator has that name.
    bool GravaVendaCartaoMFD(const QString& Aprovacao, const QString& FormaPagamento, Currency Valor,
                             TDateTime Data);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CampoAlterado(TField* Campo);
    // Reads the administrator of the record for its kind and instalments: name, code, days; with
    // ComTaxa also its fee.
    void AplicaAdministradora(bool ComTaxa);
    void AjustaParcelado();
    void AjustaLookupAdm();
    void DefineTipoLookupAdm(const QString& Tipo);
    void AjustaLeitura();
    void AtualizaTotal();
    void EscolheArquivoMFD();
    std::unique_ptr<TCvClientDataSet> cdsParcelas_;
    bool reagindo_ = false;
    bool totalizando_ = false;
};

void AbreCadControleCartaoCredito(QWidget* Owner, int Pk);
