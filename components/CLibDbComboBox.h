/*
 * Adapts the item combo to ICvControleCorvane, mostly by forwarding to inherited methods, so that
 * code knowing just the interface can check, select or lock it.
 */
#pragma once
// The published item combo of the forms, with the property object of the data-entry controls.
#include "components/CLibCustomDbComboBox1.h"

class TCvDbComboBox : public TCvCustomDbComboBox1, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvDbComboBox(QWidget* parent = nullptr);

    // Text() as recorded on entry and again on a completed exit; during an edit it still holds the
    // text from before.
    QString TextoAnterior;
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetObrigatio(bool Valor) override;
    void SetFocus();

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool ValidaConteudo() override { return ValidaValor(); }
    // Spaces alone count as empty: three blanks trim to nothing and give false.
    bool Preenchido() const override { return !GetAsTextSemLiterais().trimmed().isEmpty(); }
    void SelecionaTexto() override { TCvCustomDbComboBox1::SelecionaTexto(); }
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
