#pragma once
// The data-aware masked character edit: the picture behaviour of the plain edit over one field of a
// dataset. The field's value is shown on every data change; typing puts the dataset into edit
// state; the text is written into the field when the control is left, on AtualizaCampo, or when
// the dataset posts. Esc restores the field's value.
#include "components/CLibCustomDbEdit.h"
#include "components/CLibCustomEditChar.h"

class TCvCustomDbEditChar : public TCvCustomEditChar {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TCvCustomDbEditChar(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return ligacao_.DataSource(); }
    void SetDataSource(TDataSource* Valor) { ligacao_.SetDataSource(Valor); }
    QString DataField() const { return ligacao_.DataField(); }
    virtual void SetDataField(const QString& Valor);
    TField* Field() const { return ligacao_.Field(); }
    TFieldDataLink* DataLink() const { return ligacao_.DataLink; }
    // Writes the control's value into the field now, when it was changed since the last data change.
    void AtualizaCampo();

    bool SomenteLeitura() const override { return ligacao_.ReadOnly; }
    void DefineSomenteLeitura(bool v) override;

protected:
    bool PodeModificar() override { return ligacao_.Edita(); }
    bool TrataEsc() override;
    bool InsertSemPicture() const override { return true; }
    // A printable key that the bound field cannot hold is dropped.
    bool KeyPressAntes(QKeyEvent* e) override;
    void Alterou() override;
    void DoEnter() override;
    void DoExit() override;
    // Shows the field's value (the link's data change).
    virtual void MostraCampo();
    // Writes the text into the field (the link's update data).
    virtual void GravaCampo();
    void EscreveSemAlterar(const QString& Texto);

    TCvDbLigacao ligacao_;
    bool carregando_ = false;
    bool alterado_ = false;
};

// The published data-aware masked edit of the forms.
class TCvDbEditChar : public TCvCustomDbEditChar {
    Q_OBJECT
public:
    explicit TCvDbEditChar(QWidget* parent = nullptr);
    bool EntraFimTexto = false;
    QString TextoAnterior;
    virtual void SetOnValida(TValida Valida);
    void SetFocus();

protected:
    void DoEnter() override;
    void DoExit() override;
};
using TCvCustomDbEditChar1 = TCvCustomDbEditChar;
