#pragma once
// What the forms of issued cheques share: the company's place of issue, the port of the cheque
// printer, the account lookup with its bank's cheque model and last number, the duplicate-number
// check and the apportionment obligations of a history.
#include "platform/core/DateTime.h"

#include <QString>

class QWidget;
class TCvDbLookupComboBox;
class TDataSource;

// The municipality of the selected company (the default place of new cheques).
QString MunicipioEmpresa();
// [Financeiro] PortaComImpressoraCheque of the client configuration, 1 when absent.
int PortaImpressoraCheque();
// Whether another cheque (key other than PkProprio) of the company has that account and number.
bool ChequeJaLancado(int PkConta, int NumeroCheque, int PkProprio);
// The message of the first apportionment that the company's financial configuration requires and
// the history lacks; empty when none is missing (or no history is given).
QString FaltaApropriacaoHistorico(int PkHistorico);
// The bank's cheque model and the last cheque number of an account (0 when none).
struct TContaCheque {
    int PkModelo = 0;
    int UltimoCheque = 0;
    QString ContaCorrente, Agencia, NomeAgencia, CodigoBanco, NomeBanco;
    // the date up to which the account's reconciliation is concluded (DataVazia: none)
    TDateTime ConciliacaoConcluida = DataVazia;
};
TContaCheque LeContaCheque(int PkConta);
// The lookup of the company's accounts (only active ones when SomenteAtivas) into Campo.
TCvDbLookupComboBox* CriaLookupContaCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                           const QString& Campo, bool SomenteAtivas);
// The lookup of the company's or group's histories that serve bank movements.
TCvDbLookupComboBox* CriaLookupHistoricoCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                               const QString& Campo);
// The lookup of the cheque models.
TCvDbLookupComboBox* CriaLookupModeloCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                            const QString& Campo);

#include "platform/dataset/FieldTypes.h"

#include <memory>
class TClientDataSet;
class QLineEdit;
// The definition of an in-memory field (Tamanho: characters of a text field).
TFieldDef DefCampo(const char16_t* Nome, TFieldType Tipo, int Tamanho = 0);
// A read-only box that shows a value beside the data-entry controls and takes no focus.
QLineEdit* CriaMostrador(QWidget* Pai, const QString& Nome);
// An in-memory dataset of cheques as the printing component reads them (PK, Valor, CodigoBanco,
// DataEmissao, Favorecido, Localidade, Observacao, FK_BaixaPagarReceber, NumeroCheque,
// ContaCorrente, NomeBanco), open and empty.
std::unique_ptr<TClientDataSet> NovoDataSetImpressaoCheques();
// An in-memory dataset of paid títulos as the printing component reads them (CalcFK_Parcelas,
// CalcFk_CopiaCheque, ValorBaixa, DocumentoParcela, DataVencimento, NomeFornecedor,
// DescricaoHistorico, Fk_BaixaPagarReceber), open and empty.
std::unique_ptr<TClientDataSet> NovoDataSetPagamentosCheques();

#include <QVariant>
#include <initializer_list>
#include <utility>
// The provider's parameters fetched anew and given these values; a name that the SELECT holds
// several times gets the value at every place (the server binds them by position).
void DefineParametros(TClientDataSet& DataSet, std::initializer_list<std::pair<QString, QVariant>> Valores);
// A date as the server's date parameters take it ("dd.mm.yyyy"; the empty date 30.12.1899).
QString DataParametro(double Data);
