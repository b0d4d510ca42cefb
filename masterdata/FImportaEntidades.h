#pragma once
// "Importação de Entidades": reads an entities file of another system and creates its customers,
// suppliers, carriers and expense entities in the company or group, with their addresses,
// telephones and internet addresses, or updates the existing ones when the box is ticked. Each
// entity is saved with its satellites in its own server transaction.
#include "components/FLibDialogoImportacao.h"

class QLabel;
struct TBlocoEntidade;

class TImportaEntidades : public TDialogoImportacao {
    Q_OBJECT
public:
    explicit TImportaEntidades(QWidget* owner);

    QLabel* LbLinha;

    // Imports the file; true when it ran to its end (the success message shown).
    bool Importa(const QString& Arquivo);

    TCvClientDataSet* cdsEntidadesCadastradas;
    TCvClientDataSet* cdsEntidades;
    TCvClientDataSet* cdsEnderecos;
    TCvClientDataSet* cdsTelefones;
    TCvClientDataSet* cdsInternet;

protected:
    void ImportaConfirmado(const QString& Arquivo) override;

private:
    void LeCadastradas();
    // Saves one entity with its satellites; false when the save failed.
    bool Grava(const TBlocoEntidade& Bloco);
};

void AbreImportaEntidades(QWidget* Owner);
