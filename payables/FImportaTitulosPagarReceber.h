#pragma once
// "Importação de Títulos": reads a títulos file of another system and creates the payable and
// receivable títulos of the selected company with their instalments and apportionments, all of
// the file in one server transaction or nothing.
#include "components/FLibDialogoImportacao.h"

class TImportaTitulosPagarReceber : public TDialogoImportacao {
    Q_OBJECT
public:
    explicit TImportaTitulosPagarReceber(QWidget* owner);

    // Imports the file; true when every título was saved (the message shown either way).
    bool Importa(const QString& Arquivo);

    TCvClientDataSet* cdsTitulos;

protected:
    void ImportaConfirmado(const QString& Arquivo) override;
};

void AbreImportaTitulosPagarReceber(QWidget* Owner);
