/*
 * Overrides the memo's hooks so that a change by the user asks the data link first, and the
 * interface's read-only pair works on the link's flag.
 */
#pragma once
// The data-aware memo: the memo bound to a text field of a dataset.
#include "components/CLibMemo.h"

class TCvDbLigacao;
class TDataSource;
class TField;

class TCvDbMemo : public TCvMemo {
    Q_OBJECT
public:
    explicit TCvDbMemo(QWidget* parent = nullptr);
    // Defined where TCvDbLigacao is complete, which unique_ptr needs to delete it.
    ~TCvDbMemo() override;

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
    bool PodeAlterar() override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void MostraCampo();
    void GravaCampo();

    std::unique_ptr<TCvDbLigacao> ligacao_;
    // True only while MostraCampo replaces the text.
    bool mostrando_ = false;
};
