#pragma once
// The register of printer types ("Tipo Impressora"): for a printer's driver name
// (printer-make-and-model), the control-code set of the print device, the left margin of
// graphic printing and the paper-cut command.
#include "components/LibCadastroBase.h"

class QLabel;
class QMenu;
class TCvDbEditChar;
class TCvDbEditNum;

class TCadTipoImpressoras : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadTipoImpressoras(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECNome;
    TCvDbEditNum* DbENDriver;
    QLabel* LblDriver;
    TCvDbEditNum* DbENAvancoEsquerda;
    TCvDbEditChar* DbECComandoCorte;
    QMenu* MenuComandoCorte;

    // The driver name to locate (or to start a new type with) at the next activation.
    QString NomeTipoImpressora;
    // Locates the stored name without case and edits it, or starts a new type with it.
    void AbreNoNome();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AtualizaDriver();
};

// Opens the register on the type of that driver name; False when the register could not open.
bool AbreLibCadTipoImpressoras(QWidget* Owner, const QString& NomeTipoImpressora);
