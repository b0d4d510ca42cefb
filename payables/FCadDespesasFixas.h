#pragma once
// Fixed expenses: the templates of a company's recurring payables (supplier, value fixed or
// variable, due day and holiday rule, validity, periodicity) with everything a título generated
// from them needs (history, class, cost centre or its table, area or its table, payment and charge
// types, document type, account and bank of charge).
#include "components/LibCadastroBase.h"

class QPushButton;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;

class TCadDespesasFixas : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadDespesasFixas(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECIdentificador;
    TCvDbLookupComboBox* DbLCBFornecedor;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECHistorico;
    TCvDbEditNum* DbENValor;
    TCvDbRadioGroup* RGValorFixo;
    TCvDbEditNum* DBENMesesMedia;
    TCvDbEditNum* DbENDiaVencimento;
    TCvDbRadioGroup* RGQuandoFeriado;
    TCvDbRadioGroup* RGPeriodicidade;
    TCvDbEditDate* DbEDVigenciaInicial;
    TCvDbEditDate* DbEDVigenciaFinal;
    TCvDbLookupComboBox* DbLCBTipoPgto;
    TCvDbLookupComboBox* DbLCBTipoCobranca;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBBanco;
    TCvDbLookupComboBox* DbLCBClassFinanceira;
    TCvDbLookupComboBox* DbLCBCentroCusto;
    TCvDbLookupComboBox* DbLCBRateioCentroCusto;
    TCvDbLookupComboBox* DbLCBAreas;
    TCvDbLookupComboBox* DbLCBRateioAreas;
    QPushButton* BtnGerarTitulo;

    void PreparaParametros() override;
    void AposAbrir() override;
    // What the financial configuration lets the user edit.
    void AplicaConfiguracao();
    // The months for the average only for a variable value; ZeraMeses: "Fixo" was chosen while
    // editing, and the months go to 0.
    void AplicaValorFixo(bool ZeraMeses);
    // An area excludes an area table, a cost centre a cost-centre table (while editing).
    void AplicaExclusivos();
    // The chosen history's text, class, area or area table and cost centre or its table.
    void AplicaHistorico(int PkHistorico);
    bool CodigoValido();
    bool IdentificadorValido();
    bool DiaValido();
    bool ClasseValida();

private:
    bool Editando() const;
};

void AbreCadDespesasFixas(QWidget* Owner, int Pk);
