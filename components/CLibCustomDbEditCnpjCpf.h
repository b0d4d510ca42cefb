/*
 * The base class keeps the column names, the mode, the help text and the digit check; the derived
 * class decides when the mode changes and carries out the switch. The base setters only store and
 * make the first binding, and are virtual so that the derived class can adjust mode and binding
 * afterwards. Switching needs both column names or neither.
 */
#pragma once
// The data-aware CNPJ/CPF edit. It can bind a CNPJ column and a CPF column of the same record and
// show whichever the record uses; switching an edited record to one mode clears the other column,
// so a record holds either a CNPJ or a CPF.
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomEditCnpjCpf.h"

class TCvCustomDbEditCnpjCpf : public TCvCustomDbEditChar {
    Q_OBJECT
public:
    explicit TCvCustomDbEditCnpjCpf(QWidget* parent = nullptr);

    bool PermiteTroca() const { return permiteTroca_; }
    virtual void SetPermiteTroca(bool Valor);
    bool TrocaCaption = true;
    const QString& DataFieldCnpj() const { return dataFieldCnpj_; }
    virtual void SetDataFieldCnpj(const QString& Valor);
    const QString& DataFieldCpf() const { return dataFieldCpf_; }
    virtual void SetDataFieldCpf(const QString& Valor);
    TModoEdit ModoAtual() const { return modoAtual_; }
    const QString& AjudaTroca() const { return ajudaTroca_; }

    // The check depends on modoAtual_, so the mode has to match the number shown; the text is
    // passed both with and without the picture's literals.
    bool ValidaDigitos() {
        return ValidaDigitosCnpjCpf(text(), AsTextSemLiterais(), modoAtual_, permiteTroca_);
    }
    bool ValidaConteudo() override { return ValidaDigitos(); }
    QString AjudaTeclas() const override { return ajudaTroca_; }

protected:
    void SetModoAtual(TModoEdit Valor);
    bool EntraAntesDoInherited() const override { return false; }

    bool permiteTroca_ = true;
    TModoEdit modoAtual_ = ecCnpj;
    QString dataFieldCnpj_;
    QString dataFieldCpf_;
    QString ajudaTroca_;
};

class TCvDbEditCnpjCpf : public TCvCustomDbEditCnpjCpf {
    Q_OBJECT
public:
    explicit TCvDbEditCnpjCpf(QWidget* parent = nullptr);

    QString TextoAnterior;
    void SetOnValida(TValida Valida);
    void SetFocus();

    TModoEdit Default() const { return default_; }
    void SetDefault(TModoEdit Valor);
    void SetPicture(const QString& Value) override;
    void SetPermiteTroca(bool Valor) override;
    void SetDataFieldCnpj(const QString& Valor) override;
    void SetDataFieldCpf(const QString& Valor) override;
    void AplicaCnpj() { Aplica(ecCnpj); }
    void AplicaCpf() { Aplica(ecCpf); }
    void AtualizaCaption();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool KeyPressAntes(QKeyEvent* e) override;
    void Alterou() override;
    void MostraCampo() override;
    void DoEnter() override;
    void DoExit() override;

private:
    void Aplica(TModoEdit Modo);
    void VerificaModo();
    bool FontePronta() const;
    // True when both names are given or both are blank. With only one, Aplica returns without
    // switching.
    bool CamposCoerentes() const { return dataFieldCnpj_.isEmpty() == dataFieldCpf_.isEmpty(); }

    TModoEdit default_ = ecCnpj;
    bool emTecla_ = false;
    // Set by every key press and cleared by the next Aplica call, not when the key has been
    // handled.
    bool emKeyDown_ = false;
    bool emChange_ = false;
    // True until the first SetDefault ends, which happens in the constructor; until then Aplica
    // leaves binding and picture alone.
    bool criando_ = true;
    // Makes VerificaModo return at once while Aplica is halfway between two columns.
    bool aplicando_ = false;
    bool peloDefault_ = false;
    bool trocandoCampo_ = false;
};
using TCvCustomDbEditCnpjCpf1 = TCvCustomDbEditCnpjCpf;
