#pragma once
// The boleto batches: each exchange of files with the bank (a remittance "E" or a return "R")
// with the boleto history rows it produced. Batches are browsed, searched, printed and deleted
// here, never typed in.
#include "components/LibCadastroBase.h"

#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;

class TCadLoteBoletos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadLoteBoletos(QWidget* owner);
    ~TCadLoteBoletos() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECEnvioRetorno;
    TCvDbEditChar* DbECArquivo;
    TCvDbEditDate* DbEDDataProcessamento;
    TCvDbEditChar* DbECHoraProcessamento;
    TCvDbEditChar* DbECCodigoBanco;
    TCvDbEditChar* DbECContaCorrente;
    TCvDbEditChar* DbECCarteira;
    TCvDbEditNum* DbENCodigoRemessa;
    TCvDbGrid* GridHistorico;
    TCvDbGrid* GridParcelas;
    QPushButton* BtnIr;
    QPushButton *BtnTituloParcela, *BtnTipoDocumento;

    TCvClientDataSet* cdsHistorico() const { return cdsHistorico_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;
    // The delete rule of the current batch: empty when it may go, else the message.
    QString MotivoRecusaExclusao() const;
    // "Ir": the boleto register on the current history row's boleto.
    void Ir();

private:
    void AjustaBotoes();
    // Opens a register on a key of the current instalment.
    void AbreDaParcela(const QString& Abertura, const QString& Campo);
    std::unique_ptr<TCvClientDataSet> cdsHistorico_, cdsParcelas_;
};

int AbreCadLoteBoletos(QWidget* Owner, int Pk);
