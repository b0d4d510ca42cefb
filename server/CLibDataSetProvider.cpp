#include "server/CLibDataSetProvider.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/StoredProc.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/ProviderPacket.h"
#include <functional>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// Database errors reach the client with their SQLCODE and GDS codes.
template <class F> auto Protegido(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const EDatabaseError& e) {
        QList<qint64> gds;
        for (intptr_t c : e.GdsCodes())
            gds.append(qint64(c));
        throw ERemoteError(e.Message(), e.SqlCode(), gds);
    }
}

int TipoDoCampo(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
        return TipoCampo::Smallint;
    case TFieldType::ftInteger:
        return TipoCampo::Integer;
    case TFieldType::ftLargeint:
        return TipoCampo::Largeint;
    case TFieldType::ftFloat:
        return TipoCampo::Float;
    case TFieldType::ftBCD:
        return TipoCampo::BCD;
    case TFieldType::ftCurrency:
        return TipoCampo::Currency;
    case TFieldType::ftString:
        return TipoCampo::String;
    case TFieldType::ftFixedChar:
        return TipoCampo::FixedChar;
    case TFieldType::ftDate:
        return TipoCampo::Date;
    case TFieldType::ftTime:
        return TipoCampo::Time;
    case TFieldType::ftDateTime:
        return TipoCampo::DateTime;
    case TFieldType::ftMemo:
        return TipoCampo::Memo;
    case TFieldType::ftBlob:
        return TipoCampo::Blob;
    case TFieldType::ftBoolean:
        return TipoCampo::Boolean;
    case TFieldType::ftUnknown:
        break;
    }
    return TipoCampo::Unknown;
}

TFieldType TipoDoParametro(int t) {
    switch (t) {
    case TipoCampo::Smallint:
        return TFieldType::ftSmallint;
    case TipoCampo::Integer:
        return TFieldType::ftInteger;
    case TipoCampo::Largeint:
        return TFieldType::ftLargeint;
    case TipoCampo::Boolean:
        return TFieldType::ftBoolean;
    case TipoCampo::Float:
        return TFieldType::ftFloat;
    case TipoCampo::Currency:
        return TFieldType::ftCurrency;
    case TipoCampo::BCD:
        return TFieldType::ftBCD;
    case TipoCampo::String:
        return TFieldType::ftString;
    case TipoCampo::FixedChar:
        return TFieldType::ftFixedChar;
    case TipoCampo::Date:
        return TFieldType::ftDate;
    case TipoCampo::Time:
        return TFieldType::ftTime;
    case TipoCampo::DateTime:
        return TFieldType::ftDateTime;
    case TipoCampo::Memo:
        return TFieldType::ftMemo;
    case TipoCampo::Blob:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

// A client's value into a statement parameter, by the type the client gave it.
void AtribuiValor(TParam& p, int tipo, const QVariant& v) {
    p.SetDataType(TipoDoParametro(tipo));
    if (!v.isValid() || v.isNull()) {
        p.Clear();
        return;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        p.SetAsCurrency(v.value<Currency>());
        return;
    }
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.toLongLong());
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.toBool());
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.toDouble());
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const auto c = Currency::FromString(v.toString());
        if (c)
            p.SetAsCurrency(*c);
        else
            p.SetAsFloat(v.toDouble());
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(v.toDouble());
        break;
    case TipoCampo::Time:
        p.SetAsTime(v.toDouble());
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(v.toDouble());
        break;
    case TipoCampo::String:
    case TipoCampo::FixedChar:
        p.SetAsString(v.toString());
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.toString());
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.toByteArray());
        break;
    default:
        p.SetValue(v);
        break;
    }
    p.SetDataType(TipoDoParametro(tipo));
}

TParams ParametrosDoCliente(const TRemoteParams& params) {
    TParams lista;
    for (const auto& rp : params)
        AtribuiValor(lista.Add(rp.Name), rp.DataType, rp.Value);
    return lista;
}

int TipoRemoto(TFieldType t) {
    return TipoDoCampo(t);
}

// The detail queries linked to a master through their data source, in creation order.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* mestre) {
    std::vector<TCvCustomQuery*> lista;
    QObject* dono = mestre ? mestre->parent() : nullptr;
    if (!dono) return lista;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q != mestre && q->DataSource() && q->DataSource()->DataSet() == mestre) lista.push_back(q);
    }
    return lista;
}

TCvCustomQuery* QueryPorNome(TCvCustomQuery* referencia, const QString& nome) {
    QObject* dono = referencia ? referencia->parent() : nullptr;
    if (!dono) return nullptr;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q->objectName().compare(nome, Qt::CaseInsensitive) == 0) return q;
    }
    return nullptr;
}

std::vector<TColunaPacote> ColunasDe(TCvCustomQuery& q, bool comDetalhes) {
    if (!q.Prepared()) q.Prepare();
    std::vector<TColunaPacote> cols;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        TColunaPacote c;
        c.Nome = f.FieldName();
        c.Tipo = TipoDoCampo(f.DataType());
        if (c.Tipo == TipoCampo::BCD) {
            c.Precisao = f.Size();
            c.Escala = f.Scale();
        } else if (c.Tipo == TipoCampo::String || c.Tipo == TipoCampo::FixedChar) {
            c.Tamanho = f.Size();
        }
        c.Obrigatorio = f.Required();
        if (!f.OriginRelation().isEmpty() && !f.OriginField().isEmpty())
            c.Origem = f.OriginRelation() + QLatin1Char('.') + f.OriginField();
        else
            c.SomenteLeitura = true;
        cols.push_back(std::move(c));
    }
    if (comDetalhes) {
        for (TCvCustomQuery* d : Detalhes(&q)) {
            TColunaPacote c;
            c.Nome = d->objectName();
            c.Tipo = TipoCampo::DataSet;
            c.Filhas = ColunasDe(*d, true);
            cols.push_back(std::move(c));
        }
    }
    return cols;
}

void EscreveValor(IEscritorPacote& w, const TField& f) {
    if (f.IsNull()) {
        w.WriteNull();
        return;
    }
    switch (f.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        w.WriteInteger(f.AsLargeInt());
        break;
    case TFieldType::ftBoolean:
        w.WriteBoolean(f.AsBoolean());
        break;
    case TFieldType::ftFloat:
        w.WriteFloat(f.AsFloat());
        break;
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
        w.WriteScaled(f.AsScaledInteger());
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        w.WriteDateTime(f.AsDateTime());
        break;
    case TFieldType::ftBlob: {
        const QByteArray b = f.AsBytes();
        w.WriteBytes(b.constData(), b.size());
        break;
    }
    default:
        w.WriteString(f.AsString());
        break;
    }
}

// Writes the rows of an open query (at most `limite`, -1 for all) with their nested details.
void EscreveLinhas(IEscritorPacote& w, TCvCustomQuery& q, int limite) {
    const std::vector<TCvCustomQuery*> detalhes = Detalhes(&q);
    int n = 0;
    while (!q.Eof() && (limite < 0 || n < limite)) {
        w.BeginRow();
        for (int i = 0; i < q.FieldCount(); ++i)
            EscreveValor(w, q.Fields(i));
        for (TCvCustomQuery* d : detalhes) {
            w.BeginNested();
            d->Close();
            d->Open();
            EscreveLinhas(w, *d, -1);
            d->Close();
            w.EndNested();
        }
        w.EndRow();
        ++n;
        q.Next();
    }
}

QByteArray Pacote(TCvCustomQuery& q, int count, bool metadataOnly) {
    const std::vector<TColunaPacote> cols = ColunasDe(q, true);
    auto w = CriaEscritorPacote(cols, metadataOnly);
    if (!metadataOnly) {
        q.Close();
        q.Open();
        EscreveLinhas(*w, q, count);
        q.Close();
    }
    return w->Finish();
}

bool NomeSecreto(const QString& nome) {
    for (const auto& parte : TCvDataSetProvider::PartesColunasSecretas())
        if (nome.contains(parte, Qt::CaseInsensitive)) return true;
    return false;
}

// Lexical walk of SQL text: calls back with each word outside strings, quoted names and
// comments, with the parenthesis depth; ';' is reported as a word of its own.
void PercorreSql(const QString& sql, const std::function<void(const QString&, int, bool quoted)>& palavra) {
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'')
                        i += 2;
                    else
                        break;
                } else {
                    ++i;
                }
            }
            ++i;
        } else if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            palavra(sql.mid(i + 1, stop - i - 1), depth, true);
            i = stop + 1;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c == u';') {
            palavra(u";"_s, depth, false);
            ++i;
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            palavra(sql.mid(i, j - i), depth, false);
            i = j;
        } else {
            ++i;
        }
    }
}

const QString kSoSelect =
    u"Comando não permitido: somente uma consulta (SELECT) pode ser executada."_s;
const QString kColunaProtegida = u"Comando não permitido: a consulta lê colunas protegidas."_s;

} // namespace

const QStringList& TCvDataSetProvider::PartesColunasSecretas() {
    static const QStringList partes{u"SENHA"_s, u"PASSWORD"_s};
    return partes;
}

void ValidaComandoCliente(const QString& sql) {
    QStringList palavras;
    bool depoisDoFim = false;
    bool outroComando = false;
    bool secreto = false;
    PercorreSql(sql, [&](const QString& w, int, bool quoted) {
        if (!quoted && w == QLatin1String(";")) {
            depoisDoFim = true;
            return;
        }
        if (depoisDoFim) outroComando = true;
        if (NomeSecreto(w)) secreto = true;
        palavras.append(w);
    });
    if (palavras.isEmpty() || outroComando) throw Exception(kSoSelect);
    const QString primeira = palavras.first().toUpper();
    if (primeira != QLatin1String("SELECT") && primeira != QLatin1String("WITH")) throw Exception(kSoSelect);
    if (secreto) throw Exception(kColunaProtegida);
}

QString PrimeiraTabelaDoFrom(const QString& sql) {
    QString tabela;
    bool proxima = false;
    bool achou = false;
    PercorreSql(sql, [&](const QString& w, int depth, bool quoted) {
        if (achou || depth != 0) return;
        if (proxima) {
            tabela = quoted ? w : w.toUpper();
            achou = true;
        } else if (!quoted && w.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            proxima = true;
        }
    });
    return tabela;
}

TCvDataSetProvider::TCvDataSetProvider(QString name, TCvCustomQuery* dataSet)
    : TProviderBase(std::move(name)), DataSet(dataSet) {}

QString TCvDataSetProvider::PegaSqlDoDataSet() const {
    if (!DataSet) return {};
    if (auto* sp = qobject_cast<TCvStoredProc*>(DataSet)) return sp->StoredProcName();
    if (auto* q = qobject_cast<TCvQuery*>(DataSet)) return q->SQL();
    return {};
}

QString TCvDataSetProvider::PegaUltimoSql() const {
    if (auto* q = qobject_cast<TCvQuery*>(DataSet)) return q->UltimoPlano();
    return {};
}

QString TCvDataSetProvider::PegaSqlDaQueryDetail(const QString& nomeQuery) const {
    if (!qobject_cast<TCvQuery*>(DataSet)) return {};
    return PegaSqlQuery(DataSet, nomeQuery);
}

void TCvDataSetProvider::ExecutaComandoTransacao(int codigo) {
    auto* q = qobject_cast<TCvQuery*>(DataSet);
    if (!q || !q->Transaction()) return;
    TCvTransaction& t = *q->Transaction();
    Protegido([&] {
        switch (codigo) {
        case drIniciaTransacao:
            if (!t.Active()) t.StartTransaction();
            break;
        case drFimTransacao:
            if (t.Active()) t.Commit();
            break;
        case drCommit:
            t.Commit();
            break;
        case drRollBack:
            t.Rollback();
            break;
        default:
            break;
        }
    });
}

QVariant TCvDataSetProvider::DataRequest(const QVariant& input) {
    if (input.typeId() == QMetaType::Int) {
        const int codigo = input.toInt();
        if (codigo == drPegaSql) return PegaSqlDoDataSet();
        if (codigo == drPegaUltimoSql) return PegaUltimoSql();
        if (codigo == drIniciaTransacao || codigo == drFimTransacao || codigo == drCommit ||
            codigo == drRollBack)
            ExecutaComandoTransacao(codigo);
        return {};
    }
    const QString s = input.toString();
    static const QString prefixo = u"orPegaSqlDetail;"_s;
    if (s.startsWith(prefixo, Qt::CaseSensitive)) return PegaSqlDaQueryDetail(s.mid(prefixo.size()));
    return {};
}

QByteArray TCvDataSetProvider::ComandoDoCliente(const TRemoteParams& params, const QString& commandText,
                                                int count, bool metadataOnly) {
    if (!(Options & poAllowCommandText))
        throw Exception(u"Este provedor não aceita comandos SQL do cliente."_s);
    ValidaComandoCliente(commandText);
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    // A read-only transaction of its own: generators still answer, nothing can be written.
    TCvTransaction leitura(*DataSet->Database(), TransactionMode::ReadOnly);
    TCvQuery q;
    q.setObjectName(u"QComandoCliente"_s);
    q.SetDatabase(DataSet->Database());
    q.SetTransaction(&leitura);
    q.SetSQL(commandText);
    if (!params.isEmpty()) q.SetParams(ParametrosDoCliente(params));
    q.Prepare();
    if (q.StatementType() != TStatementType::Select) throw Exception(kSoSelect);
    for (int i = 0; i < q.FieldCount(); ++i)
        if (NomeSecreto(q.Fields(i).OriginField())) throw Exception(kColunaProtegida);
    QByteArray pacote = Pacote(q, count, metadataOnly);
    if (leitura.Active()) leitura.Commit();
    return pacote;
}

QByteArray TCvDataSetProvider::GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                                          bool metadataOnly, TRemoteParams& outParams) {
    return Protegido([&] {
        if (!commandText.isEmpty()) return ComandoDoCliente(params, commandText, count, metadataOnly);
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        // The client's list replaces the query's (names, types and values); binding is by position.
        if (!params.isEmpty()) DataSet->SetParams(ParametrosDoCliente(params));
        return Pacote(*DataSet, count, metadataOnly);
    });
}

TRemoteParams TCvDataSetProvider::GetParams() {
    TRemoteParams lista;
    if (!DataSet) return lista;
    for (const TParam& p : DataSet->Params())
        lista.append({p.Name(), TipoRemoto(p.DataType()), p.Value(), 1});
    return lista;
}

TRemoteParams TCvDataSetProvider::Execute(const TRemoteParams& params, const QString& commandText) {
    if (!commandText.isEmpty())
        throw Exception(u"Este provedor não executa comandos SQL do cliente."_s);
    return Protegido([&] {
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        if (!params.isEmpty()) DataSet->SetParams(ParametrosDoCliente(params));
        DataSet->ExecSQL();
        return TRemoteParams{};
    });
}

namespace {

void AtribuiValorDelta(TParam& p, const TValorDelta& v) {
    p.SetDataType(TipoDoParametro(v.Tipo));
    if (v.Nulo) {
        p.Clear();
        return;
    }
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.Inteiro);
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.Inteiro != 0);
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.Real);
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const int escala = v.Tipo == TipoCampo::Currency ? 4 : v.Escala;
        if (escala <= 4) {
            int64_t fator = 1;
            for (int i = escala; i < 4; ++i)
                fator *= 10;
            p.SetAsCurrency(Currency::FromRaw(v.Inteiro * fator));
        } else {
            double d = double(v.Inteiro);
            for (int i = 0; i < escala; ++i)
                d /= 10;
            p.SetAsFloat(d);
        }
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(v.Real);
        break;
    case TipoCampo::Time:
        p.SetAsTime(v.Real);
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(v.Real);
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.Texto);
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.Bytes);
        break;
    default:
        p.SetAsString(v.Texto);
        break;
    }
    p.SetDataType(TipoDoParametro(v.Tipo));
}

int IndiceColuna(const std::vector<TColunaPacote>& cols, QStringView nome) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].Tipo != TipoCampo::DataSet && nome.compare(cols[i].Nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TUpdateKind KindDoDelta(int tipo) {
    return tipo == 2 ? TUpdateKind::ukInsert : tipo == 3 ? TUpdateKind::ukDelete : TUpdateKind::ukModify;
}

const QString kRegistroAlterado = u"Record not found or changed by another user"_s;

// One row through the query's update SQL: the statement of the row's kind runs as written, its
// parameters filled by column name (OLD_ for the value before the change).
void AplicaPorUpdateSql(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha) {
    TCvUpdateSql* upd = q.UpdateObject();
    const TUpdateKind kind = KindDoDelta(linha.Tipo);
    if (upd->SQL(kind).trimmed().isEmpty()) return;
    TCvQuery& s = upd->Query(kind, q);
    for (TParam& p : s.Params()) {
        const QString& nome = p.Name();
        const bool antigo = nome.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const int i = IndiceColuna(cols, antigo ? QStringView(nome).mid(4) : QStringView(nome));
        if (i < 0) {
            p.Clear();
            continue;
        }
        if (antigo) {
            if (size_t(i) < linha.Antigos.size())
                AtribuiValorDelta(p, linha.Antigos[size_t(i)]);
            else
                p.Clear();
        } else if (linha.Tipo == 2) {
            AtribuiValorDelta(p, linha.Novos[size_t(i)]);
        } else {
            AtribuiValorDelta(p, linha.Atual(i));
        }
    }
    s.ExecSQL();
}

bool ColunaDaTabela(const TColunaPacote& c, const QString& tabela, QString& coluna) {
    if (c.Tipo == TipoCampo::DataSet || c.SomenteLeitura || c.Origem.isEmpty()) return false;
    const qsizetype ponto = c.Origem.indexOf(u'.');
    if (ponto < 0 || c.Origem.left(ponto).compare(tabela, Qt::CaseInsensitive) != 0) return false;
    coluna = c.Origem.mid(ponto + 1);
    return true;
}

QString Nome(const QString& identificador) {
    return QLatin1Char('"') + QString(identificador).replace(u'"', u"\"\""_s) + QLatin1Char('"');
}

// One row through statements written here for the first table of the query's FROM clause; the
// row is found by every non-BLOB value it had before the change.
void AplicaGerado(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha) {
    const QString tabela = PrimeiraTabelaDoFrom(q.SQL());
    if (tabela.isEmpty()) throw Exception(u"Tabela para atualização não encontrada."_s);
    QStringList partes, onde;
    std::vector<const TValorDelta*> valores;
    std::vector<const TValorDelta*> valoresOnde;
    for (size_t i = 0; i < cols.size(); ++i) {
        QString coluna;
        if (!ColunaDaTabela(cols[i], tabela, coluna)) continue;
        if (linha.Tipo == 2) {
            if (linha.Alterado(int(i)) && !linha.Novos[i].Nulo) {
                partes.append(Nome(coluna));
                valores.push_back(&linha.Novos[i]);
            }
            continue;
        }
        if (linha.Tipo == 1 && linha.Alterado(int(i))) {
            partes.append(Nome(coluna) + u" = ?"_s);
            valores.push_back(&linha.Novos[i]);
        }
        if (cols[i].Tipo == TipoCampo::Memo || cols[i].Tipo == TipoCampo::Blob) continue;
        const TValorDelta& antigo = linha.Antigos[i];
        if (antigo.Nulo) {
            onde.append(Nome(coluna) + u" IS NULL"_s);
        } else {
            onde.append(Nome(coluna) + u" = ?"_s);
            valoresOnde.push_back(&antigo);
        }
    }
    QString sql;
    if (linha.Tipo == 2) {
        if (partes.isEmpty()) return;
        QStringList marcas;
        for (qsizetype i = 0; i < partes.size(); ++i)
            marcas.append(u"?"_s);
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s
                  .arg(Nome(tabela), partes.join(u", "_s), marcas.join(u", "_s));
    } else if (linha.Tipo == 1) {
        if (partes.isEmpty()) return;
        sql = u"UPDATE %1 SET %2 WHERE %3"_s
                  .arg(Nome(tabela), partes.join(u", "_s), onde.join(u" AND "_s));
    } else {
        sql = u"DELETE FROM %1 WHERE %2"_s.arg(Nome(tabela), onde.join(u" AND "_s));
    }
    if (linha.Tipo != 2 && onde.isEmpty())
        throw Exception(u"Tabela para atualização não encontrada."_s);
    // Markers are numbered P1, P2... so that no two places share a name.
    QString numerado;
    int n = 0;
    for (QChar c : sql) {
        if (c == u'?')
            numerado += u":P%1"_s.arg(++n);
        else
            numerado += c;
    }
    TCvQuery s;
    s.SetDatabase(q.Database());
    s.SetTransaction(q.Transaction());
    s.SetSQL(numerado);
    int k = 0;
    for (const TValorDelta* v : valores)
        AtribuiValorDelta(s.Params()[k++], *v);
    for (const TValorDelta* v : valoresOnde)
        AtribuiValorDelta(s.Params()[k++], *v);
    s.ExecSQL();
    if (linha.Tipo != 2 && s.RowsAffected() == 0) throw Exception(kRegistroAlterado);
}

struct TAplicacao {
    int maxErrors;
    QList<TApplyError>* errors;
    bool Parou() const { return maxErrors >= 0 && errors->size() > maxErrors; }
};

void AplicaLinhas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                  const std::vector<TLinhaDelta>& linhas, TAplicacao& ap);

void AplicaAninhadas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha,
                     TAplicacao& ap) {
    size_t k = 0;
    for (const auto& c : cols) {
        if (c.Tipo != TipoCampo::DataSet) continue;
        if (k < linha.Aninhadas.size() && !linha.Aninhadas[k].empty()) {
            TCvCustomQuery* d = QueryPorNome(&q, c.Nome);
            if (!d) throw Exception(u"Consulta de detalhe %1 não encontrada."_s.arg(c.Nome));
            AplicaLinhas(*d, c.Filhas, linha.Aninhadas[k], ap);
        }
        ++k;
    }
}

void AplicaUma(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha,
               TAplicacao& ap) {
    if (linha.Tipo == 0) return;
    try {
        if (q.UpdateObject())
            AplicaPorUpdateSql(q, cols, linha);
        else
            AplicaGerado(q, cols, linha);
    } catch (const EDatabaseError& e) {
        QList<qint64> gds;
        for (intptr_t c : e.GdsCodes())
            gds.append(qint64(c));
        ap.errors->append({linha.Indice, linha.Tipo, e.Message(), e.SqlCode(), gds});
    } catch (const Exception& e) {
        ap.errors->append({linha.Indice, linha.Tipo, e.Message(), 0, {}});
    }
}

// Masters are inserted and changed before their details; details are deleted before their master.
void AplicaLinhas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                  const std::vector<TLinhaDelta>& linhas, TAplicacao& ap) {
    for (const TLinhaDelta& linha : linhas) {
        if (ap.Parou()) return;
        if (linha.Tipo == 3) {
            AplicaAninhadas(q, cols, linha, ap);
            if (ap.Parou()) return;
            AplicaUma(q, cols, linha, ap);
        } else {
            AplicaUma(q, cols, linha, ap);
            if (ap.Parou()) return;
            AplicaAninhadas(q, cols, linha, ap);
        }
    }
}

} // namespace

int TCvDataSetProvider::ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) {
    return Protegido([&] {
        if (!DataSet || !DataSet->Transaction())
            throw Exception(u"Provedor %1 sem transação."_s.arg(Name()));
        const TDeltaLido d = LeDelta(delta);
        TCvTransaction& t = *DataSet->Transaction();
        // Joins the client's transaction and leaves it open; otherwise one of its own.
        const bool propria = !t.Active();
        if (propria) t.StartTransaction();
        TAplicacao ap{maxErrors, &errors};
        try {
            AplicaLinhas(*DataSet, d.Colunas, d.Linhas, ap);
        } catch (...) {
            if (propria && t.Active()) t.Rollback();
            throw;
        }
        if (propria && t.Active()) {
            if (errors.isEmpty())
                t.Commit();
            else
                t.Rollback();
        }
        return int(errors.size());
    });
}
