#pragma once
// The numbering rules of the register codes: per kind of register and owner (the company, its
// group, or none), whether the code is numbered automatically and where the sequence starts.
#include "components/LibCadastroBase.h"

class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;

class TCadParametrosCodigosCadastros : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadParametrosCodigosCadastros(QWidget* owner);
    TCvDbLookupComboBox* DbLCBTipoCadastro;
    TCvDbCheckBox* DbCBSequencial;
    TCvDbEditNum* DbENUltimoNumero;
    TCvDbEditChar* DbECSequencia;

    void PreparaParametros() override;
    bool Inicializa(int Pk) override;
    // "Código Sequencial Automático": the start is editable only while it is ticked, 0 otherwise.
    void AplicaSequencial();
    // False (and "Código já existe") when the owner already has a rule of the kind.
    bool TipoValido();
    // The owner of the rule by the kind's flags (before the toolbar saves).
    void DefineDono();
};

void AbreCadParametrosCodigosCadastros(QWidget* Owner);
