#pragma once
// The data-aware radio group: each item stores a code in the bound field (the line of Values, or
// the item's own text when Values has no line for it), e.g. Items "Física"/"Jurídica" with Values
// "N"/"S".
#include "components/CLibCustomRadioGroup.h"

#include <memory>

class TCvDbLigacao;
class TDataSource;
class TField;

class TCvCustomDbRadioGroup : public TCvCustomRadioGroup1 {
    Q_OBJECT
public:
    explicit TCvCustomDbRadioGroup(QWidget* parent = nullptr);
    ~TCvCustomDbRadioGroup() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Valor);
    QString DataField() const;
    void SetDataField(const QString& Valor);
    TField* Field() const;
    bool ReadOnly() const;
    void SetReadOnly(bool Valor);
    const QStringList& Values() const { return values_; }
    void SetValues(const QStringList& Valor);
    void SetItems(const QStringList& Valor);
    const QString& Value() const { return valor_; }
    void SetValue(const QString& Valor);
    // The code stored for item Indice.
    QString ValorDoItem(int Indice) const;

    bool CanModify() override;
    std::function<void(QObject* Sender)> OnChange;

protected:
    void BotaoClicado(int Indice) override;
    void KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift) override;

private:
    void MostraCampo();
    void GravaCampo();

    std::unique_ptr<TCvDbLigacao> ligacao_;
    QStringList values_;
    QString valor_;
    bool atualizandoValor_ = false;
};
