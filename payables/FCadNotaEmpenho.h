#pragma once
// Commitment notes ("notas de empenho"): the authorisations of spending (payable book) or of
// receiving (receivable book) up to a value, of one entity, against which títulos are registered.
// The database keeps each note's balance; this form only shows it.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"

class QLineEdit;
class QPushButton;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;

class TCadNotaEmpenho : public TCadastroBase {
    Q_OBJECT
public:
    // PagarReceber: 'R' the receivable book, anything else the payable book.
    TCadNotaEmpenho(QWidget* owner, const QString& PagarReceber);

    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbEditChar* DbECCodigo;
    TCvDbEditDate* DbEDData;
    TCvDbEditNum* DbENValor;
    QLineEdit* EdUtilizado;
    QLineEdit* EdSaldo;
    TCvDbEditDate* DbEDDataLimite;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditChar* DbECObservacao;
    QPushButton* BtnVisualizarTitulos;

    const QString& PagarReceber() const { return lado_; }
    void PreparaParametros() override;
    void AposAbrir() override;
    // "Utilizado" and "Saldo" of the current note.
    void MostraUso();
    // Leaving the value edit: the balance shown moves by the change of the value.
    void SaiValor();
    // The note's number is not the number of another note of the company and book ("Número de
    // Nota de Empenho já existe." shown when it is).
    bool NumeroValido();
    // The chosen entity's name into the grid's column.
    void CopiaNomeEntidade();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    QString lado_;
    Currency saldoMostrado_;
    Currency valorAoEntrar_;
};

int AbreCadNotaEmpenho(QWidget* Owner, const QString& PagarReceber, int Pk);
