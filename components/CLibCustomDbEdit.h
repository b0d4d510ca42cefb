#pragma once
// The binding that the data-aware edits share: one field of a dataset through a field data link,
// the control's own read-only flag, and the focus flag. The value-kind conversions belong to each
// edit family.
#include <QString>

class QWidget;
class TDataSource;
class TField;
class TFieldDataLink;

class TCvDbLigacao {
public:
    explicit TCvDbLigacao(QWidget* Controle);

    TFieldDataLink* DataLink;
    bool ReadOnly = false;
    bool Focado = false;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Valor);
    QString DataField() const;
    void SetDataField(const QString& Valor);
    TField* Field() const;
    // Puts the dataset into edit state when the control may write the field now.
    bool Edita();
    // The field can be written (bound, active, the field not read-only, the control not read-only).
    bool PodeModificar() const;
    // Bound to a dataset in edit or insert state.
    bool Editando() const;
};
