/*
 * Sends transaction codes and one-off SELECTs to the application server, and holds small helpers
 * for datasets the caller already has. CriaConsultaGenerica builds an unopened dataset on the
 * generic provider; the generator, existence, Pk and holiday routines open it, read its first row
 * and drop it. GravaDataSetTransacao puts the transaction codes around ApplyUpdates. The server
 * comes from the shared Ambiente.
 */
#include "framework/LibFuncoesClient.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/RemoteServer.h"
#include "framework/LibCursorEspera.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The SQL-wait cursor while a call waits for the server; restored on every way out.
void MostraExcecao(const Exception& e) {
    // The application's exception handler: the message, nothing else.
    Mensagem(e.Message(), 1);
}

// Chooses the parameter type from the variant's own type. Types not listed, such as QString, bool
// or unsigned int, are bound as strings.
TFieldType TipoDoValor(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        return ftInteger;
    case QMetaType::LongLong:
        return ftLargeint;
    case QMetaType::Double:
        return ftFloat;
    default:
        return ftString;
    }
}

} // namespace

void EnviaInicioTransacao(TClientDataSet& DataSet) {
    DataSet.DataRequest(int(drIniciaTransacao));
}
void EnviaCommit(TClientDataSet& DataSet) {
    DataSet.DataRequest(int(drCommit));
}
void EnviaRollBack(TClientDataSet& DataSet) {
    DataSet.DataRequest(int(drRollBack));
}
void EnviaFimTransacao(TClientDataSet& DataSet) {
    DataSet.DataRequest(int(drFimTransacao));
}

bool GravaDataSetTransacao(TClientDataSet& DataSet) {
    CursorEspera cursor;
    EnviaInicioTransacao(DataSet);
    try {
        // With 0 as the tolerated number of errors, one failed row is enough to undo the whole
        // batch.
        if (DataSet.ApplyUpdates(0) != 0) {
            EnviaRollBack(DataSet);
            return false;
        }
        // A commit that raises lands in the handler below, so it is followed by a rollback too.
        EnviaCommit(DataSet);
        return true;
    } catch (const Exception& e) {
        // The rollback can fail as well, for instance when the connection is what broke. That
        // second exception is dropped so that the user sees the first one, the cause.
        try {
            EnviaRollBack(DataSet);
        } catch (const Exception&) {
        }
        MostraExcecao(e);
        return false;
    }
}

std::unique_ptr<TCvClientDataSet>
CriaConsultaGenerica(const QString& Sql, std::initializer_list<std::pair<QString, QVariant>> Parametros) {
    auto ds = std::make_unique<TCvClientDataSet>(u"cdsGenerico"_s);
    // The caller owns the dataset and must open it. Without an Ambiente it is still built, but
    // with no server.
    ds->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    ds->SetProviderName(NomeProviderGenerico);
    ds->SetCommandText(Sql);
    for (const auto& [nome, valor] : Parametros)
        ds->Params().CreateParam(TipoDoValor(valor), nome).SetValue(valor);
    return ds;
}

int64_t LeGenerator(const QString& NomeGenerator) {
    return ReservaGenerator(NomeGenerator, 1);
}

// Gen_ID adds Quantidade to the generator and answers the new value, the last of the block. With
// the generator at 100 and Quantidade 5 it answers 105, and 105 - 5 + 1 = 101 is returned: 101 to
// 105 belong to the caller.
int64_t ReservaGenerator(const QString& NomeGenerator, int Quantidade) {
    const QString nome = NomeGenerator.trimmed().toUpper();
    // A generator's name is the program's own; anything else never reaches the server.
    static const QRegularExpression identificador(u"^[A-Z][A-Z0-9_$]*$"_s);
    if (!identificador.match(nome).hasMatch() || Quantidade < 1)
        throw Exception(u"Erro ao tentar ler generator "_s + NomeGenerator);
    // The where clause leaves one row, since Gen_ID runs for each row selected and would otherwise
    // advance the generator many times. Gen_ID takes an identifier, not a parameter, so the name
    // also goes into the text and must have passed the pattern above.
    auto ds = CriaConsultaGenerica(
        u"Select Gen_ID(%1, %2) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s.arg(nome).arg(Quantidade),
        {{u"NOME"_s, nome}});
    for (int leitura = 1; leitura <= 5; ++leitura) {
        ds->Open();
        const int64_t valor = ds->IsEmpty() ? 0 : ds->FieldByName(u"GEN_ID")->AsLargeInt();
        ds->Close();
        // No row and a value of 0 both count as a failed reading and lead to another try.
        if (valor != 0) return valor - Quantidade + 1;
        if (leitura < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(TCvClientDataSet::IntervaloRetentativa()));
    }
    throw Exception(u"Erro ao tentar ler generator "_s + NomeGenerator);
}

bool ExisteRegistro(const QString& Tabela, const QString& Campo, const QString& Valor,
                    const QString& Condicao, const QString& Campos, QStringList* Valores, bool lMesmoVazio) {
    // This early exit leaves Valores untouched. Once the query runs, Valores is cleared first and
    // stays empty when no row is found.
    if (!lMesmoVazio && ApenasDigitos(Valor).trimmed().isEmpty()) return false;
    const QString colunas =
        Campos.isEmpty() ? Campo : QString(Campos).replace(QLatin1Char(';'), QLatin1Char(','));
    QString sql = u"Select %1 from %2 where %3 = :VALOR"_s.arg(colunas, Tabela, Campo);
    // Condicao is joined as written: one that holds an "or" needs its own parentheses, because
    // "and" binds first.
    if (!Condicao.isEmpty()) sql += u" and "_s + Condicao;
    auto ds = CriaConsultaGenerica(sql, {{u"VALOR"_s, Valor.trimmed()}});
    ds->Open();
    const bool existe = ds->Active() && !ds->IsEmpty();
    if (Valores) PegaValoresCampos(*ds, Campos, *Valores);
    return existe;
}

int LePkSelect(const QString& Sql) {
    auto ds = CriaConsultaGenerica(Sql);
    ds->Open();
    return ds->FieldByName(u"Pk")->AsInteger();
}

void PegaValoresCampos(TClientDataSet& DataSet, const QString& Campos, QStringList& Valores) {
    Valores.clear();
    // at the end of the data there is no row to read
    if (DataSet.Eof()) return;
    QString lista = Campos;
    while (!lista.isEmpty()) {
        QString campo;
        PegaProximoItem(lista, QLatin1Char(';'), campo);
        Valores.append(DataSet.FieldByName(campo.trimmed())->AsString());
    }
}

// Cuts the first item off Lista: "Pk;Nome" gives "Pk" and leaves "Nome", and the next call empties
// the list, which ends the loop in PegaValoresCampos. A trailing separator adds no item, but
// "A;;B" gives an empty one in the middle.
void PegaProximoItem(QString& Lista, QChar Separador, QString& Item) {
    const qsizetype p = Lista.indexOf(Separador);
    if (p < 0) {
        Item = Lista;
        Lista.clear();
        return;
    }
    Item = Lista.left(p);
    Lista = Lista.mid(p + 1);
}

void LimpaCampos(TClientDataSet& DataSet, std::initializer_list<QString> Campos) {
    for (const QString& c : Campos)
        DataSet.FieldByName(c)->SetValue(QVariant());
}

void ApagaTodosRegistros(TClientDataSet& DataSet) {
    DataSet.DisableControls();
    // The destructor enables the controls again even when Delete raises.
    struct Reabilita {
        TClientDataSet& ds;
        ~Reabilita() { ds.EnableControls(); }
    } reabilita{DataSet};
    DataSet.First();
    while (!DataSet.IsEmpty()) {
        DataSet.Delete();
        DataSet.First();
    }
}

void DesabilitaControlesDataSets(const QObject* Componente) {
    for (TCvClientDataSet* ds : TCvClientDataSet::DataSetsDoDono(Componente))
        ds->DisableControls();
}

void HabilitaControlesDataSets(const QObject* Componente) {
    for (TCvClientDataSet* ds : TCvClientDataSet::DataSetsDoDono(Componente)) {
        ds->EnableControls();
        if (ds->Active() && !ds->IsEmpty()) ds->GotoBookmark(ds->GetBookmark());
    }
}

bool EhDataSetRemoto(const TClientDataSet& DataSet) {
    const auto* cv = dynamic_cast<const TCvClientDataSet*>(&DataSet);
    if (!cv || !cv->RemoteServer() || cv->ProviderName().isEmpty()) return false;
    // A shared connection counts as a server once it has both a parent connection and a child
    // name.
    if (const auto* sh = dynamic_cast<const TCvSharedConnection*>(cv->RemoteServer()))
        return sh->ParentConnection && !sh->ChildName.isEmpty();
    return true;
}

namespace {
// The procedure's name becomes part of the SQL text, so it must be a constant of the program, as
// in the two callers below; the date and the key are bound.
bool EhFeriado(const char* procedimento, int Pk, TDateTime Data) {
    // The procedures read the date day first ("dd/mm/yyyy"): the text is built here, not by
    // the locale, so that 05/03 is the 5th of March on every machine.
    auto ds =
        CriaConsultaGenerica(u"Select * from %1(:SDATA, :PK)"_s.arg(QLatin1String(procedimento)),
                             {{u"SDATA"_s, DataToStr(Data, true)}, {u"PK"_s, Pk}});
    ds->Open();
    return ds->FieldByName(u"cResult")->AsString() == QLatin1String("S");
}
} // namespace

bool EhFeriadoEmpresa(int PkEmpresa, TDateTime Data) {
    return EhFeriado("P_EhFeriadoEmpresa", PkEmpresa, Data);
}

bool EhFeriadoEntidade(int PkEntidade, TDateTime Data) {
    return EhFeriado("P_EhFeriadoEntidade", PkEntidade, Data);
}
