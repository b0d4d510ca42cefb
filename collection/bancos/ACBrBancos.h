/*
 * Declares one class per bank, each supplying the parts of a boleto that vary: the check digit of
 * the number, the bar code and the printed texts. For the bar code a class overrides either
 * CampoLivreBarras, which gives the free field alone, or ComporCodigoBarras, which answers the
 * whole code. For the digit it may replace the calculation in CalcDigitoNossoNumero or supply only
 * its input through BaseDigitoNossoNumero. The printed number and the bar code must carry the same
 * number, so a change of format usually touches both.
 */
#pragma once
// The sixteen banks the system issues boletos for. Each class sets the bank's constants and
// overrides only what its bank does differently from the shared composition.
#include "collection/ACBrBoleto.h"

// NossoNumeroFormatado feeds the check digit, the free field and the printed number, so a change
// there moves all three. With a 6-digit convênio the free field is 6 + 5 of number + 4 of agency +
// 8 of account + 2 of carteira = 25 digits.
class TACBrBancoBrasil : public TACBrBancoClass {
public:
    explicit TACBrBancoBrasil(TACBrBanco* owner);
    // Modulo 11 with weights from 9 down to 2; the remainder itself is the digit, and 10 is
    // written "X".
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    // Throws when the convênio or the carteira is blank. Leading zeros of the number are not
    // counted, so a stored, padded number gets the same size as the one typed.
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    // In the 17-digit case agency, account and carteira give way to the number: 6 of convênio + 17
    // + "21" = 25 digits.
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    // A 7-digit convênio and the 17-digit case print the number without its check digit.
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
    QString TextoCarteira(const TACBrTitulo& t) const override;
    // The convênio-prefixed number on which the check digit is computed.
    QString NossoNumeroFormatado(const TACBrTitulo& t);

private:
    // True for carteira 16 or 18 with a 6-digit convênio when the number has more than 10
    // significant digits: one of 11 is then zero-filled to 17.
    bool CasoDezessete(const TACBrTitulo& t);
};

// Supplies only the input of the digit and inherits the calculation, but sizes the number by its
// own rule.
class TACBrBancoSantander : public TACBrBancoClass {
public:
    explicit TACBrBancoSantander(TACBrBanco* owner);
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

class TACBrCaixaEconomica : public TACBrBancoClass {
public:
    explicit TACBrCaixaEconomica(TACBrBanco* owner);
    QString TextoLocalPagamento() const override;
    QString TextoAceite(const TACBrTitulo& t) const override;
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
    // The 17-digit number: carteira digit, emission digit and the number zero-filled to 15.
    QString NossoNumeroCompleto(const TACBrTitulo& t) const;
    QString BlocoCedente(const TACBrTitulo& t) const;
    QString DigitoCaixa(QStringView digitos) const;
};

// The free field is 4 of agency + 2 of carteira + 11 of number + 7 of account + a closing zero =
// 25 digits.
class TACBrBancoBradesco : public TACBrBancoClass {
public:
    explicit TACBrBancoBradesco(TACBrBanco* owner);
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    // Reads the remainder left by the last digit calculation, so it has a meaning only right after
    // one.
    QString TextoDigitoFinal() const override;
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
};

// Overrides both the calculation and its input, so a change to the digit rule has to look at the
// two together.
class TACBrBancoItau : public TACBrBancoClass {
public:
    explicit TACBrBancoItau(TACBrBanco* owner);
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

class TACBrBancoMercantil : public TACBrBancoClass {
public:
    explicit TACBrBancoMercantil(TACBrBanco* owner);
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;

private:
    QString Modalidade(const TACBrTitulo& t) const;
    // Not const, so the const BaseDigitoNossoNumero cannot call it.
    QString BlocoNossoNumero(const TACBrTitulo& t);
};

class TACBrBancoSicredi : public TACBrBancoClass {
public:
    explicit TACBrBancoSicredi(TACBrBanco* owner);
    QString TextoLocalPagamento() const override;
    // The digit covers the year of issue: the título needs its issue date before the digit is
    // computed.
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

class TACBrBancoob : public TACBrBancoClass {
public:
    explicit TACBrBancoob(TACBrBanco* owner);
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

class TACBrBanrisul : public TACBrBancoClass {
public:
    explicit TACBrBanrisul(TACBrBanco* owner);
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

// The key is 8 of number + 11 of account + 1 of modalidade ("4" when blank) + "021" + 2 check
// digits = 25.
class TACBrBancoBanestes : public TACBrBancoClass {
public:
    explicit TACBrBancoBanestes(TACBrBanco* owner);
    // Answers two digits, the second computed over the number followed by the first.
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
    // The 25-digit ASBACE key that is Banestes' free field.
    QString ChaveAsbace(const TACBrTitulo& t) const;
};

class TACBrBancoHSBC : public TACBrBancoClass {
public:
    explicit TACBrBancoHSBC(TACBrBanco* owner);
    // For the CNR wallet the digit covers the due date, so a changed due date can change the
    // digit.
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
};

class TACBrBancoNordeste : public TACBrBancoClass {
public:
    explicit TACBrBancoNordeste(TACBrBanco* owner);
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
    QString TextoCarteira(const TACBrTitulo& t) const override;
};

// The key is 3 of agreement code + 3 of agency + 6 of account + its digit + 1 of modalidade + 6 of
// number + "070" + 2 check digits = 25. Composing it throws when the modalidade is blank.
class TACBrBancoBRB : public TACBrBancoClass {
public:
    explicit TACBrBancoBRB(TACBrBanco* owner);
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    // Prints the key's last 12 digits, from the modalidade on: 1 + 6 + 3 + 2.
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;
    // The 25-digit ASBACE key that is BRB's free field.
    QString ChaveAsbace(const TACBrTitulo& t) const;
};

class TACBrBancoBic : public TACBrBancoClass {
public:
    explicit TACBrBancoBic(TACBrBanco* owner);
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString TextoDigitoFinal() const override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
};

// Overrides the same methods as TACBrBancoBic: the digit's input and final text, the bar code and
// the printed number.
class TACBrBancoSafraBradesco : public TACBrBancoClass {
public:
    explicit TACBrBancoSafraBradesco(TACBrBanco* owner);
    // The year of issue enters the digit here too, so the issue date must be set first.
    QString BaseDigitoNossoNumero(const TACBrTitulo& t) const override;
    QString TextoDigitoFinal() const override;
    QString ComporCodigoBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
};

class TACBrBancoCecred : public TACBrBancoClass {
public:
    explicit TACBrBancoCecred(TACBrBanco* owner);
    QString TextoLocalPagamento() const override;
    QString CalcDigitoNossoNumero(const TACBrTitulo& t) override;
    int TamanhoNossoNumero(const QString& carteira, const QString& nn, const QString& convenio) override;
    QString CampoLivreBarras(const TACBrTitulo& t) override;
    QString TextoNossoNumero(const TACBrTitulo& t) override;
    QString TextoAgenciaCodigo(const TACBrTitulo& t) const override;

private:
    QString BlocoNossoNumero(const TACBrTitulo& t) const;
};

// Banrisul's double check digit (modulo 10, then modulo 11 with weights 2-7, the first digit
// incremented while the second step leaves remainder 1); BRB's key uses it too.
QString DuploDigitoBanrisul(QStringView digitos);
