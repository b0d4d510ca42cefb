#pragma once
// The received-cheque register: one third-party cheque the company holds, with the history of
// what happened to it below (only the entry occurrence is edited here; the history form adds and
// deletes the others). A cheque that came from a receivable settlement or an entity credit shows
// its origin and keeps the values that origin gave it.
#include "components/LibCadastroBase.h"

#include "platform/core/DateTime.h"

#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbMemo;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TField;

class TCadControleCheque : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadControleCheque(QWidget* owner);
    ~TCadControleCheque() override;

    TCvDbEditNum* DbENLancamento;
    TCvDbLookupComboBox* DbLCBBanco;
    TCvDbEditChar* DbECAgencia;
    TCvDbEditChar* DbECConta;
    TCvDbEditChar* DbECCheque;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditDate* DbEDDataParaDeposito;
    TCvDbEditNum* DbENValor;
    TCvDbLookupComboBox* DbLCBCliente;
    TCvDbEditChar* DbECEmitente;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECDescricaoHistorico;
    TCvDbEditChar* DbECNumeroControle;
    QLineEdit* ECOrigem;
    QPushButton* BtnIr;
    QPushButton* BtnManutHistCheque;
    TCvGroupBoxDetalhe* GBHistoricoCheque;
    TCvToolBarDetalhe* TBarHistoricoCheque;
    TCvDbEditDate* DbEDDataOcorrencia;
    TCvDbMemo* DbMObservacao;
    TCvDbGrid* GridHistoricoCheque;

    TCvClientDataSet* cdsHistoricoCheque() const { return cdsHistoricoCheque_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;
    // "Origem" and "Ir" of the current record; in edit mode the values an origin gave stay locked.
    void MostraOrigem();
    // "Cheque já cadastrado." when bank, branch, account and number (trimmed) are those of another
    // cheque of the company; no check while any of them is empty.
    bool ChequeValido();

private:
    void ValidaDataOcorrencia(bool& lValido);
    void ClienteEscolhido(TField& Campo);
    // The cheque's occurrences (date, key) in order, taken before the entry is changed.
    void MontaListaOcorrencias();
    // "Altera" of the history: enabled only on the entry occurrence while the cheque is edited.
    void HabilitaAlteraHistorico();
    std::unique_ptr<TCvClientDataSet> cdsHistoricoCheque_;
    std::vector<std::pair<TDateTime, int>> ocorrencias_;
};

int AbreCadControleCheque(QWidget* Owner, int Pk);
