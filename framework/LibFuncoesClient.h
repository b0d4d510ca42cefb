#pragma once
// Routines with which forms talk to the application server outside the open-and-apply cycle:
// the DataRequest codes that steer server transactions, a one-dataset transaction, new keys from
// generators, existence tests and other one-off SELECTs through the generic provider, and small
// dataset utilities.
#include "platform/core/DateTime.h"
#include "platform/remote/CodigoDataRequest.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <memory>

class QObject;
class TClientDataSet;
class TCvClientDataSet;

void EnviaInicioTransacao(TClientDataSet& DataSet);
void EnviaCommit(TClientDataSet& DataSet);
void EnviaRollBack(TClientDataSet& DataSet);
void EnviaFimTransacao(TClientDataSet& DataSet);

// Applies the dataset's changes in one server transaction: committed when no row failed,
// rolled back otherwise. An exception is shown (not passed on) and gives False.
bool GravaDataSetTransacao(TClientDataSet& DataSet);

// A generic query: a dataset on Ambiente->RemoteServer with the generic provider and `Sql` as
// its command text (not yet opened). Values typed by users go in `Parametros` (name, value),
// bound by the server, never pasted into the text.
std::unique_ptr<TCvClientDataSet>
CriaConsultaGenerica(const QString& Sql, std::initializer_list<std::pair<QString, QVariant>> Parametros = {});

// The next value of a generator (its name in any capitals). The value is 64-bit: keys past
// 2,147,483,647 keep counting instead of wrapping. Raises "Erro ao tentar ler generator <nome>"
// after five readings of 0, 200 ms apart.
int64_t LeGenerator(const QString& NomeGenerator);
// Quantidade consecutive values of a generator in one reading: the first of them is returned,
// the others follow it. Raises as LeGenerator.
int64_t ReservaGenerator(const QString& NomeGenerator, int Quantidade);

// Whether Tabela has a row whose Campo equals Valor (and Condicao, when given). Without
// lMesmoVazio, a Valor without any digit gives False without asking the server. The columns of
// Campos (names separated by ";"; Campo when empty) of the row found go into Valores.
// Valor travels as a bound parameter; Tabela, Campo, Condicao and Campos are the program's.
bool ExisteRegistro(const QString& Tabela, const QString& Campo, const QString& Valor,
                    const QString& Condicao, const QString& Campos, QStringList* Valores, bool lMesmoVazio);
// Field "Pk" of the first row of a generic query; raises when there is no such field.
int LePkSelect(const QString& Sql);
void PegaValoresCampos(TClientDataSet& DataSet, const QString& Campos, QStringList& Valores);
void PegaProximoItem(QString& Lista, QChar Separador, QString& Item);
void LimpaCampos(TClientDataSet& DataSet, std::initializer_list<QString> Campos);
void ApagaTodosRegistros(TClientDataSet& DataSet);
void DesabilitaControlesDataSets(const QObject* Componente);
void HabilitaControlesDataSets(const QObject* Componente);
bool EhDataSetRemoto(const TClientDataSet& DataSet);

// Whether the date is a holiday of the company (its state and municipality) or of the entity
// (the place of its main address), as the database's holiday procedures answer.
bool EhFeriadoEmpresa(int PkEmpresa, TDateTime Data);
bool EhFeriadoEntidade(int PkEntidade, TDateTime Data);
