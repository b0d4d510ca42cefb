#pragma once
// Check boxes with the property object of the data-entry controls: the plain one and the
// data-aware one, whose field holds "S" or "N" (or the values the form sets).
#include "components/CLibCorvaneProp.h"

#include <QCheckBox>
#include <memory>

using namespace Qt::StringLiterals;

class TCvDbLigacao;
class TDataSource;
class TField;

class TCvCustomCheckBox : public QCheckBox, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvCustomCheckBox(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    virtual void DoEnter() {}
    virtual void DoExit() {}

    TCorvaneProp* corvane_;
};

class TCvCustomDbCheckBox : public TCvCustomCheckBox {
    Q_OBJECT
public:
    explicit TCvCustomDbCheckBox(QWidget* parent = nullptr);
    ~TCvCustomDbCheckBox() override;

    // The system keeps its Boolean flags as "S"/"N" text.
    QString ValueChecked = u"S"_s;
    QString ValueUnchecked = u"N"_s;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Valor);
    QString DataField() const;
    void SetDataField(const QString& Valor);
    TField* Field() const;
    bool ReadOnly() const;
    void SetReadOnly(bool Valor);
    bool SomenteLeitura() const override { return ReadOnly(); }
    void DefineSomenteLeitura(bool v) override { SetReadOnly(v); }

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void MostraCampo();
    void GravaCampo();

    std::unique_ptr<TCvDbLigacao> ligacao_;
};
