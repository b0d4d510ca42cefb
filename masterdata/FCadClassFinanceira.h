#pragma once
// Financial classes of the company's group (or of the company): a code shaped by the company's
// mask, whose upper levels are group titles kept by the database.
#include "components/LibCadastroBase.h"

#include <memory>

class QToolButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;

class TCadClassFinanceira : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadClassFinanceira(QWidget* owner);
    ~TCadClassFinanceira() override;
    TCvDbEditChar* DbECCodigo;
    QToolButton* BtnListaNiveis;
    TCvDbEditChar* DbECDescricao;
    TCvDbComboBox* DbCBReceitaDespesa;
    TCvDbCheckBox* DbCBAtivo;
    TCvDbCheckBox* DbCBCustoIndireto;

    // The checks of the code edit when it is left: levels, next free code, uniqueness.
    bool CodigoValido();
    // Puts a code chosen in the level picker into the edit, the caret on its first blank.
    void AplicaNivelEscolhido(const QString& Codigo);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void ListaNiveis();
    std::unique_ptr<TCvClientDataSet> cdsProxCodigo_;
};

int AbreCadClassFinanceira(QWidget* Owner, int Pk);
