#pragma once
// Holidays of the whole system: a day and month, fixed or of one year, national, of a state or
// of a municipality. The table lives in the framework's module.
#include "components/LibCadastroBase.h"

class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;

class TCadFeriados : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadFeriados(QWidget* owner);
    TCvDbEditChar* DbECDiaMes;
    TCvDbEditNum* DbENAno;
    TCvDbEditChar* DbECDescricao;
    TCvDbCheckBox* DbCBFeriadoFixo;
    TCvDbComboBox* DbCBTipoFeriado;
    TCvDbLookupComboBox* DbLCBEstado;
    TCvDbLookupComboBox* DbLCBMunicipio;

    void PreparaParametros() override;
    void AposAbrir() override;
    // "Feriado Fixo": a fixed holiday has no year, a yearly one the current year (lAtual: only
    // when it has none yet).
    void AplicaFixo(bool lSoVazio);
    // "Tipo Feriado": the state only for a state holiday, the municipality only for a municipal one.
    void AplicaTipo();
    // False (and "Feriado já cadastrado.") when another holiday takes the same day.
    bool FeriadoValido();
};

// Opens the table at its last holiday; no result.
void AbreLibCadFeriados(QWidget* Owner);
