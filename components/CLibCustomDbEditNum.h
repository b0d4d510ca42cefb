#pragma once
// The data-aware numeric edit: the numeric edit over one field. A null field stays null while the
// control shows 0 (an integer picture left at 0 writes nothing).
#include "components/CLibCustomDbEdit.h"
#include "components/CLibCustomEditNum.h"

#include <functional>

class TCvCustomDbEditNum : public TCvCustomEditNum {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TCvCustomDbEditNum(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return ligacao_.DataSource(); }
    virtual void SetDataSource(TDataSource* Valor) { ligacao_.SetDataSource(Valor); }
    QString DataField() const { return ligacao_.DataField(); }
    virtual void SetDataField(const QString& Valor) { ligacao_.SetDataField(Valor); }
    TField* Field() const { return ligacao_.Field(); }
    TFieldDataLink* DataLink() const { return ligacao_.DataLink; }
    void AtualizaCampo();

    // Writing also writes the field (the dataset must be in edit or insert state).
    void SetAsFloat(long double Valor) override;
    void SetAsCurrency(Currency Valor) override;
    void SetAsInteger(int64_t Valor) override;
    void SetMaxLength(int Value) override;

    bool SomenteLeitura() const override { return ligacao_.ReadOnly; }
    void DefineSomenteLeitura(bool v) override;

protected:
    bool PodeModificar() override { return ligacao_.Edita(); }
    bool TrataEsc() override;
    void Alterou() override;
    void DoEnter() override;
    void DoExit() override;
    virtual void MostraCampo();
    virtual void GravaCampo();
    void GravaTextoNoCampo();
    // After a value was given by code: the field gets the edit's text, or, when the picture could
    // not show a nonzero value, the value itself (Valor: its text with the picture's decimals).
    void GravaValorAtribuido(bool NaoZero, const std::function<QString(int Decimais)>& Valor);

    TCvDbLigacao ligacao_;
    bool carregando_ = false;
    // the field's value did not fit the picture when it was shown
    bool naoExibivel_ = false;
    // a value given by code that the picture cannot show is being written into the field
    bool gravandoAtribuido_ = false;
};

class TCvDbEditNum : public TCvCustomDbEditNum {
    Q_OBJECT
public:
    explicit TCvDbEditNum(QWidget* parent = nullptr);
    QString TextoAnterior;
    long double ValorAnterior = 0;
    void SetOnValida(TValida Valida);
    void SetFocus();

    // Each runs the automatic-numbering check after storing a non-empty value.
    void SetDataSource(TDataSource* Valor) override;
    void SetDataField(const QString& Valor) override;
    void SetPicture(const QString& Value) override;
    // When the toolbar of the control's parent numbers its key automatically and that key is this
    // control, a picture with decimals is cut before the ',' (with the user told why).
    void VerificaNumeracaoAutomatica(const QString& DataField, const QString& Picture);

protected:
    void DoEnter() override;
    void DoExit() override;
};
using TCvCustomDbEditNum1 = TCvCustomDbEditNum;

// A discount's rate is a share of what it discounts: above 100 % it would turn into a payment to
// the other side. Leaving Edit with more is refused with "Desconto não pode ser maior que 100%"
// (kind Erro) and the field stays invalid. Takes the edit's validation.
void LimitaPercentualDesconto(TCvDbEditNum* Edit);
