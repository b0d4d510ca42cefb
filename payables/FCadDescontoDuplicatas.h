#pragma once
// "Desconto de Duplicatas": a batch of receivable instalments (duplicatas) handed to a bank or a
// factoring company for their value in advance, less the discount and the bank's expenses. Each
// bill of the batch is a history row of status 2 ("Duplicata Descontada") of its instalment,
// saved with the batch; deleting the row (or the batch) gives the instalment its previous status
// back. The batch moves no money: the bank's credit is entered in the account by hand.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <memory>

class QPushButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadDescontoDuplicatas : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadDescontoDuplicatas(QWidget* owner);
    ~TCadDescontoDuplicatas() override;

    TCvDbEditNum* DbENCodigo;
    TCvDbEditDate* DbEDData;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbEditChar* DbECNumeroLoteBanco;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECHistorico;
    TCvDbEditNum* DbENValorDuplicatas;
    TCvDbEditNum* DbENTaxaDesconto;
    TCvDbEditNum* DbENValorDescontado;
    TCvDbEditNum* DbENDespesasBancarias;
    TCvDbEditNum* DbENValorRecebido;
    TCvGroupBoxDetalhe* GBTitulos;
    TCvToolBarDetalhe* TBarTitulos;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbLookupComboBox* DBLCBTitulo;
    TCvDbGrid* GridTitulos;
    QPushButton* BtnSelecaoTitulos;

    TCvClientDataSet* cdsParcPagarReceber() const { return cdsParcelas_.get(); }
    void PreparaParametros() override;
    void AposAbrir() override;

    // The batch's code and bank batch number are not those of another batch of the company
    // ("Código já existe", "Lote já existe").
    bool CodigoValido();
    bool LoteValido();
    // VALORDUPLICATAS from the bills, then the discount from the rate and the amount received.
    void RecalculaTotais();
    // The amount received from the discount as it stands (typed over or computed).
    void RecalculaRecebido();
    // The chosen instalment's título is not issued after the batch date (the message is shown).
    bool EmissaoValida();
    // "&Seleção de Títulos": the selection replaces the bill list; the totals follow.
    void SelecionaTitulos();
    // A bill row's instalment must still be a discounted bill to be changed or removed; the whole
    // batch likewise to be deleted (the messages are shown).
    bool PodeAlterarTitulo();
    bool PodeExcluirLote();
    // Before saving: no bill issued after the batch date.
    bool EmissoesValidas();

private:
    void PreencheParcela(int Pk);
    void LigaCamposParcelas();
    void ConfiguraTipoDocumento();
    std::unique_ptr<TCvClientDataSet> cdsParcelas_;
    TDateTime dataAnterior_ = 0;
    // the rate the discount was last worked out from (an empty rate counts as 0)
    Currency taxaCalculada_;
    bool calculando_ = false;
};

// Opens the batch of key Pk (0: the last), modally; the key chosen with Shift+Esc.
int AbreCadDescontoDuplicatas(QWidget* Owner, int Pk);
