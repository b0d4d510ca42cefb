#pragma once
// The areas of the company's group (or of the company), with their tree beside the record: each
// area below level 1 is linked to a parent area of the level just above its own.
#include "components/LibCadastroBase.h"

class QTreeWidget;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbMemo;

class TCadAreas : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadAreas(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbLookupComboBox* DbLCBNivel;
    TCvDbLookupComboBox* DbLCBVinculo;
    TCvDbCheckBox* DbCBAtivo;
    TCvDbEditChar* DbECResponsavel;
    TCvDbMemo* DbMDescritivo;
    QTreeWidget* TreeView;

    // All the areas of the owner, on Pk (else the last), with the tree built.
    bool Inicializa(int Pk) override;
    void AposAbrir() override;
    // Rebuilds the tree from the register's rows, keeping the current record.
    void MontaArvore();
    // The parent lookup by the level shown: enabled and required unless the level is 1.
    void AplicaNivel();
    // The chosen parent is neither the area itself nor an area below it.
    bool VinculoValido();

private:
    void NivelEscolhido();
    void AplicaModo(bool Editando);
};

int AbreCadAreas(QWidget* Owner, int Pk);
