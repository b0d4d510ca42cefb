#pragma once
// The CNPJ/CPF edit: a masked edit that knows the company number (CNPJ, "99.999.999/9999-99",
// whose first twelve places also take the letters of an alphanumeric CNPJ, typed in upper case)
// and the person number (CPF, "999.999.999-99"). With PermiteTroca a lone 9 and Enter switches the
// mask; the check digits are verified when the field is validated.
#include "components/CLibCustomEditChar.h"

using namespace Qt::StringLiterals;

enum TModoEdit { ecCnpj, ecCpf };

inline const QString PictureCnpj = u"NN.NNN.NNN/NNNN-99"_s;
inline const QString PictureCpf = u"999.999.999-99"_s;
// The text of a lone 9 typed at the first position, by mode.
inline const QString NoveSozinhoCnpj = u"9 .   .   /    -  "_s;
inline const QString NoveSozinhoCpf = u"9  .   .   -  "_s;

// The check of both CNPJ/CPF edits: a blank field, and a lone 9 while switching is allowed, pass;
// otherwise the check digits of the displayed text (with its literals), with the mode's message.
bool ValidaDigitosCnpjCpf(const QString& Texto, const QString& TextoSemLiterais, TModoEdit Modo,
                          bool PermiteTroca);
// "9 + Enter: Muda para " and the other mode, while switching is allowed.
QString AjudaTrocaCnpjCpf(TModoEdit Modo, bool PermiteTroca);

class TCvCustomEditCnpjCpf : public TCvCustomEditChar {
    Q_OBJECT
public:
    explicit TCvCustomEditCnpjCpf(QWidget* parent = nullptr);

    bool PermiteTroca() const { return permiteTroca_; }
    virtual void SetPermiteTroca(bool Valor);
    bool TrocaCaption = true;
    TModoEdit ModoAtual() const { return modoAtual_; }
    const QString& AjudaTroca() const { return ajudaTroca_; }

    // Check digits; a blank field, and a lone 9 while switching is allowed, pass.
    bool ValidaDigitos();
    bool ValidaConteudo() override { return ValidaDigitos(); }
    QString AjudaTeclas() const override { return ajudaTroca_; }

protected:
    void SetModoAtual(TModoEdit Valor);
    bool EntraAntesDoInherited() const override { return false; }

    bool permiteTroca_ = true;
    TModoEdit modoAtual_ = ecCnpj;
    QString ajudaTroca_;

private:
    void MontaAjuda();
};

// The published class of the forms: Corvane, OnValida, TextoAnterior.
class TCvCustomEditCnpjCpf1 : public TCvCustomEditCnpjCpf {
    Q_OBJECT
public:
    explicit TCvCustomEditCnpjCpf1(QWidget* parent = nullptr);
    QString TextoAnterior;
    void SetOnValida(TValida Valida);
    void SetFocus();

protected:
    void DoEnter() override;
    void DoExit() override;
};
