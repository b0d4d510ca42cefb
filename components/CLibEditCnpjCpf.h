#pragma once
// The published CNPJ/CPF edit. A new control allows switching, retitles its label and starts in
// CNPJ mode.
#include "components/CLibCustomEditCnpjCpf.h"

class TCvEditCnpjCpf : public TCvCustomEditCnpjCpf1 {
    Q_OBJECT
public:
    explicit TCvEditCnpjCpf(QWidget* parent = nullptr);

    TModoEdit Default() const { return default_; }
    // Switches the mask when switching is allowed (the number typed so far is lost).
    void SetDefault(TModoEdit Valor);
    // The assigned picture is replaced by the one of the current mode.
    void SetPicture(const QString& Value) override;
    void AplicaCnpj();
    void AplicaCpf();
    void AtualizaCaption();

protected:
    bool KeyPressAntes(QKeyEvent* e) override;

private:
    void Aplica(TModoEdit Modo);
    bool criando_ = true;
    bool trocando_ = false;
    TModoEdit default_ = ecCnpj;
};
