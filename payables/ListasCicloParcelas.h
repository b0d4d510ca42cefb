#pragma once
// What the forms of the instalment life cycle share: the side's words, the parameters of their
// providers and the choice lists of their selection panels (entities of the side, the company's
// accounts, payment kinds), read through the generic query.
#include "platform/core/DateTime.h"
#include "platform/dataset/FieldTypes.h"
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QToolButton;
class QWidget;
class TClientDataSet;

// "Pagar" or "Receber", "Fornecedor" or "Cliente": 'P' is payables, anything else receivables.
QString TextoLado(QChar PagarReceber);
QString EntidadeLado(QChar PagarReceber);

// The provider's parameter list, as its statement has it (a name may come more than once).
void PreparaParametros(TClientDataSet& DataSet);
// Sets every parameter of that name (creating one when missing); an invalid value clears it.
void DefineParametroCiclo(TClientDataSet& DataSet, TFieldType Tipo, const QString& Nome, const QVariant& Valor);
void DefineParametroData(TClientDataSet& DataSet, const QString& Nome, TDateTime Valor);

// The rows (PK, TEXTO) of the generic query Sql, after a first item (key 0) showing TextoVazio.
void PreencheCombo(QComboBox* Combo, const QString& TextoVazio, const QString& Sql,
                   std::initializer_list<std::pair<QString, QVariant>> Parametros = {});
// The company's (or its group's) entities of the side, by name; the first item (key 0) shows
// TextoVazio.
void PreencheEntidadesLado(QComboBox* Combo, QChar PagarReceber, const QString& TextoVazio);
// The selected company's active accounts; beside the number, the agency's or the bank's name.
void PreencheContasEmpresa(QComboBox* Combo, const QString& TextoVazio, bool NomeAgencia);
// The payment kinds of the side.
void PreencheTiposPagamento(QComboBox* Combo, QChar PagarReceber, const QString& TextoVazio);
// The key of the chosen item (0 for the empty one).
int ChaveCombo(const QComboBox* Combo);
void PosicionaCombo(QComboBox* Combo, int Chave);

// The "+" of a choice list: opens the register named Abertura on the chosen key, fills the list
// again with Recarrega and chooses the key current when the register closed; when that is 0 the
// choice made before stays. Off while no register of that name is in this build. The combo and
// the button come back in one row (Linha), which takes the combo's place in the layout.
QToolButton* BotaoCadastroCombo(QComboBox* Combo, const QString& Abertura, std::function<void()> Recarrega,
                                QWidget** Linha);
