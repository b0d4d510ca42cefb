#pragma once
// The published radio groups of the forms, plain and data-aware, with the property object of the
// data-entry controls. The buttons take the focus; entering the group by code focuses the checked
// button (or the first).
#include "components/CLibCustomDbRadioGroup.h"

class TCvRadioGroup : public TCvCustomRadioGroup1, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvRadioGroup(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override { return ItemIndex() != -1; }
    bool SetasPermitidas() const override { return false; }
    // The buttons are tab stops themselves (see AtualizaTabStops): focus navigation may land on them.
    bool EhGrupoRadio() const override { return false; }
    QWidget* JanelaTabStop() override;

protected:
    void KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TCorvaneProp* corvane_;
};

class TCvDbRadioGroup : public TCvCustomDbRadioGroup, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvDbRadioGroup(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override { return ItemIndex() != -1; }
    bool EhGrupoRadio() const override { return false; }
    bool SomenteLeitura() const override { return ReadOnly(); }
    void DefineSomenteLeitura(bool v) override { SetReadOnly(v); }
    QWidget* JanelaTabStop() override;

protected:
    void KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TCorvaneProp* corvane_;
};
