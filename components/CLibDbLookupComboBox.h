#pragma once
// The published lookup combo of the forms, with the property object of the data-entry controls.
#include "components/CLibCustomDbLookupComboBox1.h"

class TCvDbLookupComboBox : public TCvCustomDbLookupComboBox1, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvDbLookupComboBox(QWidget* parent = nullptr);

    QString TextoAnterior;
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();
    // A blank combo that is not required is valid without asking the server.
    bool ValidaValor() override;

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool ValidaConteudo() override { return ValidaValorProtegido(); }
    bool Preenchido() const override { return !GetAsTextSemLiterais().trimmed().isEmpty(); }
    void SelecionaTexto() override { TCvCustomDbLookupComboBox1::SelecionaTexto(); }
    QString AjudaTeclas() const override { return TextoAjuda(); }
    bool SomenteLeitura() const override { return ReadOnly(); }
    void DefineSomenteLeitura(bool v) override { SetReadOnly(v); }
    QWidget* JanelaTabStop() override { return Edit(); }

protected:
    void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void EntraEdit() override;
    void SaiEdit() override;

private:
    TCorvaneProp* corvane_;
};
