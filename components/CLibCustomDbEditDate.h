#pragma once
// The data-aware date edit: the date edit over one field, which may be a date field or a string
// field holding the date in a layout of its own (TipoPictureGravacao: 'dd/mm/yyyy', 'mm/yyyy', ...).
// Erasing the text while the record is being edited clears the field at once.
#include "components/CLibCustomDbEdit.h"
#include "components/CLibCustomEditDate.h"

class TCvCustomDbEditDate : public TCvCustomEditDate {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TCvCustomDbEditDate(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return ligacao_.DataSource(); }
    void SetDataSource(TDataSource* Valor) { ligacao_.SetDataSource(Valor); }
    QString DataField() const { return ligacao_.DataField(); }
    void SetDataField(const QString& Valor) { ligacao_.SetDataField(Valor); }
    TField* Field() const { return ligacao_.Field(); }
    TFieldDataLink* DataLink() const { return ligacao_.DataLink; }
    void AtualizaCampo();
    TTipoPictureGravacao TipoPictureGravacao() const { return gravacao_; }
    void SetTipoPictureGravacao(TTipoPictureGravacao Valor) { gravacao_ = Valor; }

    // Displayed text <-> the text stored in the field.
    QString TextoParaGravacao(const QString& Texto) const;
    QString TextoDaGravacao(const QString& Gravado) const;

    bool SomenteLeitura() const override { return ligacao_.ReadOnly; }
    void DefineSomenteLeitura(bool v) override;

protected:
    bool PodeModificar() override { return ligacao_.Edita(); }
    bool PulaLiteralInicial() const override { return false; }
    bool TrataEsc() override;
    void Alterou() override;
    void DoEnter() override;
    void DoExit() override;
    QString TextoDataInvalida() const override;
    virtual void MostraCampo();
    virtual void GravaCampo();

    TCvDbLigacao ligacao_;
    TTipoPictureGravacao gravacao_ = fgDDMMAA;
    bool carregando_ = false;
};

class TCvDbEditDate : public TCvCustomDbEditDate {
    Q_OBJECT
public:
    explicit TCvDbEditDate(QWidget* parent = nullptr);
    QString TextoAnterior;
    TDateTime DataAnterior = DataVazia;
    void SetOnValida(TValida Valida);
    void SetFocus();

protected:
    void DoEnter() override;
    void DoExit() override;
};
using TCvCustomDbEditDate1 = TCvCustomDbEditDate;
using TCvCustomDbEditDate2 = TCvCustomDbEditDate;
