#pragma once
// The numeric edit: a calculator-style field. The value is shown right-aligned with '.' thousand
// marks and ',' as decimal mark as its numeric picture prescribes; the caret stays at the right
// end, typed digits are appended, and the value is rounded to the picture's decimals when the field
// is left or the value is assigned by code. Conversions never touch the process-wide locale.
#include "components/CLibCorvaneProp.h"
#include "platform/core/Currency.h"

#include <QLineEdit>
#include <initializer_list>

class TCvCustomEditNum : public QLineEdit, public ICvControleCorvane {
    Q_OBJECT
    Q_PROPERTY(QString Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool AceitaNegativos READ AceitaNegativos WRITE SetAceitaNegativos)
    Q_PROPERTY(bool ReadOnly READ SomenteLeitura WRITE DefineSomenteLeitura)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
public:
    explicit TCvCustomEditNum(QWidget* parent = nullptr);

    const QString& Picture() const { return picture_; }
    // An invalid picture is refused with its message and the old one stays.
    virtual void SetPicture(const QString& Value);
    bool AceitaNegativos() const { return aceitaNegativos_; }
    void SetAceitaNegativos(bool v) { aceitaNegativos_ = v; }
    int MaxLength() const { return 0; }
    virtual void SetMaxLength(int Value);

    // Reading never raises: conversion errors give 0.
    long double AsFloat() const;
    virtual void SetAsFloat(long double Valor);
    Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency Valor);
    int64_t AsInteger() const;
    virtual void SetAsInteger(int64_t Valor);
    // Sets the text as code does: formatted by the picture and rounded.
    void setText(const QString& Texto);
    QString Text() const { return text(); }
    void SetText(const QString& Texto) { setText(Texto); }
    int LarguraDigitos() const { return larguraDigitos_; }

    void SelecionaValor();
    void CursorNoFim();

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override { return AsFloat() != 0; }
    void SelecionaTexto() override { selectAll(); }
    bool SomenteLeitura() const override { return somenteLeitura_; }
    void DefineSomenteLeitura(bool v) override;

protected:
    // The text as the window takes it (the set-text rule).
    void EscreveTexto(const QString& Texto);
    QString Formatado(const QString& Texto, bool Arredonda) const;
    virtual bool PodeModificar() { return !SomenteLeitura(); }
    virtual void Alterou() {}
    virtual void KeyDownHost(QKeyEvent* e);
    virtual bool TrataEsc() { return false; }
    virtual void DoEnter();
    virtual void DoExit();
    void ContaDigitos();
    void CriaCorvane();

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A layout never makes the edit narrower than its picture's widest value (nor the window
    // holding it narrower than that): no leading digit is hidden.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    TCorvaneProp* corvane_ = nullptr;
    bool somenteLeitura_ = false;
    bool reformatar_ = false;
    bool textoPronto_ = false;
    bool entrou_ = false; // between enter and exit (a message box in between changes nothing)
    // the user changed the text with a key or a paste (the data-aware edit clears it on loading)
    bool digitado_ = false;

private:
    void Mudou();
    static int ContaADireita(const QString& Trecho);
    void PosicionaADireita(int Caracteres);
    void ColaValor();
    bool KeyPress(QChar c, QKeyEvent* e);

    QString picture_;
    QString parteInteiraPicture_;
    int posVirgula_ = 0;
    int decimais_ = 0;
    int larguraDigitos_ = 0;
    bool aceitaNegativos_ = true;
    bool criando_ = true;
    bool primeiroClique_ = false;
    bool escrevendo_ = false;
    bool alargando_ = false;
};

// Amounts whose direction is carried elsewhere (a movement's debit or credit, a cheque, a settlement
// and its charges, a rebate or discount): their edits take no minus sign, as a clerk copying a
// statement's "-25.000,00" would otherwise flip the balance.
inline void SemSinal(std::initializer_list<TCvCustomEditNum*> Edits) {
    for (TCvCustomEditNum* e : Edits)
        e->SetAceitaNegativos(false);
}
