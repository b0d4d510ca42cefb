#include "server/LibReservaChaves.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibComandosPreparados.h"
#include "server/LibDireitosForms.h"
#include "server/LibTabelasInseridas.h"
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Relogio = std::chrono::steady_clock;

// A range is found by its table and its first key (the keys a row takes are looked up by them);
// the generator tells apart two of a table's generators, and the draws of generators of no table.
using TChaveFaixa = std::tuple<QString, qint64, QString>; // table, first key, generator

struct TFaixa {
    qint64 Pk = 0; // its row in CV_CHAVESRESERVADAS; 0: kept in memory only
    QString Gerador;
    QString Tabela; // empty: a generator that numbers no table
    qint64 Primeira = 0;
    qint64 Ultima = 0;
    qint64 Livres = 0;  // keys of the range no row has taken
    qint64 Momento = 0; // of the range's last draw, seconds since 1970 (UTC)
    // Not in the database yet: written with the user's next draw that is, or never, when rows take
    // its keys first (see ReservaChaves).
    bool AGravar = false;
};

struct TReservasUsuario {
    // This user's requests and applies wait for each other here, and nobody else's.
    std::mutex Mutex;
    bool Lidas = false; // read from the database since the server started
    std::map<TChaveFaixa, TFaixa> Faixas;
    std::set<std::pair<qint64, TChaveFaixa>> PorMomento; // when each range stops counting
    qint64 Pendentes = 0; // unused keys of the ranges and of the draws under way
    int EmCurso = 0;      // draws under way (each a range to come)
    // Ranges whose keys rows took whole: kept (a draw that continues one joins it, one statement
    // instead of a row more), counting no keys and no range, until they expire.
    qint64 Vazias = 0;
    // Rows of the database of ranges that expired: removed with the user's next range, in its
    // transaction.
    bool Obsoletas = false;
    // The ranges not in the database yet, and their unused keys.
    std::set<TChaveFaixa> AGravar;
    qint64 ChavesAGravar = 0;
    // Keys of the draws under way that will wait to be written (ChavesAGravar once drawn).
    qint64 ChavesAGravarEmCurso = 0;
    // A user at his allowance reads his rows again (the administrator may have cleared them) at
    // most this often.
    Relogio::time_point Sincronizadas{};
};

// A user's refused requests read his rows from the database again at most once a minute, so that
// a clearing by the administrator is seen without a restart of the server.
std::atomic<qint64> g_intervaloSincronizacaoMs{60000};
// A refusal is answered after this pause, on the refused connection's own thread and holding
// nothing: a user who asks again and again over his allowance, from many sessions, is served at a
// pace that leaves the server's processors to the other clerks, while a clerk refused once barely
// notices.
std::atomic<qint64> g_esperaRecusaMs{50};

struct TEstado {
    std::mutex Mutex; // held only to find an entry below, never across database work
    QHash<QString, std::shared_ptr<TReservasUsuario>> Usuarios; // by database and user
    QHash<QString, bool> Guardam;                               // by database
    QHash<QString, QString> Tabelas; // by database and generator: its table ("-": none)
};

TEstado& Estado() {
    static TEstado e;
    return e;
}

QString Chave(const QString& banco, int pkUsuario) {
    return banco + QLatin1Char('\n') + QString::number(pkUsuario);
}

std::shared_ptr<TReservasUsuario> Usuario(const QString& banco, int pkUsuario) {
    TEstado& e = Estado();
    const std::lock_guard trava(e.Mutex);
    std::shared_ptr<TReservasUsuario>& r = e.Usuarios[Chave(banco, pkUsuario)];
    if (!r) r = std::make_shared<TReservasUsuario>();
    return r;
}

// The statement `sql` on `banco` in `t`: the attachment's prepared one, or else `propria`.
TCvQuery& Comando(TCvDataBase& banco, TCvTransaction& t, const QString& sql,
                  std::optional<TCvQuery>& propria) {
    if (TCvQuery* q = ComandoDoAnexo(banco, sql, &t)) return *q;
    propria.emplace();
    propria->SetDatabase(&banco);
    propria->SetTransaction(&t);
    propria->SetSQL(sql);
    return *propria;
}

// A read in the attachment's shared read-only transaction: no transaction of its own to start and
// end (each start is a write of the database's header page), and the statement kept prepared.
struct TLeituraCompartilhada {
    std::optional<TCvQuery> propria;
    TCvQuery& q;
    TLeituraCompartilhada(TCvDataBase& banco, const QString& sql)
        : q(Comando(banco, banco.SharedReadTransaction(), sql, propria)) {}
    ~TLeituraCompartilhada() { q.Close(); }
};

struct TLeitura {
    TCvTransaction t;
    TCvQuery q;
    TLeitura(TCvDataBase& banco, const QString& sql, TransactionMode modo = TransactionMode::ReadOnly)
        : t(banco, modo) {
        q.SetDatabase(&banco);
        q.SetTransaction(&t);
        q.SetSQL(sql);
    }
    ~TLeitura() {
        q.Close();
        if (t.Active()) t.Commit();
    }
};

// A statement in the transaction `t`.
struct TComando {
    TCvQuery q;
    TComando(TCvTransaction& t, const QString& sql) {
        q.SetDatabase(t.DefaultDatabase());
        q.SetTransaction(&t);
        q.SetSQL(sql);
    }
};

// Whether the database keeps the users' ranges (CV_CHAVESRESERVADAS, by its upgrade step
// 052_reserva_chaves): a database not yet upgraded has them kept by this server alone, until it
// stops. Read once per database.
bool GuardaNoBanco(TCvDataBase& banco) {
    TEstado& e = Estado();
    {
        const std::lock_guard trava(e.Mutex);
        const auto it = e.Guardam.constFind(banco.DatabaseName());
        if (it != e.Guardam.cend()) return *it;
    }
    TLeitura l(banco, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'CV_CHAVESRESERVADAS'"_s);
    l.q.Open();
    const bool tem = !l.q.Eof();
    const std::lock_guard trava(e.Mutex);
    e.Guardam.insert(banco.DatabaseName(), tem);
    return tem;
}

// Sets the range's unused keys, keeping the user's counts.
void DefineLivres(TReservasUsuario& r, TFaixa& f, qint64 livres) {
    livres = std::max<qint64>(livres, 0);
    if (f.Livres == 0 && livres > 0) --r.Vazias;
    if (f.Livres > 0 && livres == 0) ++r.Vazias;
    r.Pendentes += livres - f.Livres;
    if (f.AGravar) r.ChavesAGravar += livres - f.Livres;
    f.Livres = livres;
}

void Acrescenta(TReservasUsuario& r, TFaixa f) {
    const TChaveFaixa k{f.Tabela, f.Primeira, f.Gerador};
    f.Livres = std::max<qint64>(f.Livres, 0);
    if (f.Livres == 0) ++r.Vazias;
    r.Pendentes += f.Livres;
    if (f.AGravar) {
        r.ChavesAGravar += f.Livres;
        r.AGravar.insert(k);
    }
    r.PorMomento.insert({f.Momento, k});
    r.Faixas.insert_or_assign(k, std::move(f));
}

void Remove(TReservasUsuario& r, std::map<TChaveFaixa, TFaixa>::iterator it) {
    r.Pendentes -= it->second.Livres;
    if (it->second.Livres == 0) --r.Vazias;
    if (it->second.AGravar) {
        r.ChavesAGravar -= it->second.Livres;
        r.AGravar.erase(it->first);
    }
    r.PorMomento.erase({it->second.Momento, it->first});
    if (it->second.Pk != 0) r.Obsoletas = true;
    r.Faixas.erase(it);
}

// Ranges whose last draw is older than the validity stop counting.
void Expira(TReservasUsuario& r, qint64 agora) {
    while (!r.PorMomento.empty() && r.PorMomento.begin()->first <= agora - kSegundosValidadeReserva) {
        const auto it = r.Faixas.find(r.PorMomento.begin()->second);
        if (it == r.Faixas.end()) {
            r.PorMomento.erase(r.PorMomento.begin());
            continue;
        }
        Remove(r, it);
    }
}

// The user's ranges that still count, as the database keeps them.
std::vector<TFaixa> LeFaixasDoBanco(TCvDataBase& banco, int pkUsuario) {
    std::vector<TFaixa> faixas;
    TLeitura l(banco, u"select PK, trim(GERADOR), trim(TABELA), PRIMEIRA, ULTIMA, LIVRES, MOMENTO\n"
                      "from CV_CHAVESRESERVADAS where FK_USUARIOS = :U"_s);
    l.q.ParamByName(u"U").SetAsInteger(pkUsuario);
    for (l.q.Open(); !l.q.Eof(); l.q.Next())
        faixas.push_back({l.q.Fields(0).AsLargeInt(), l.q.Fields(1).AsString(), l.q.Fields(2).AsString(),
                          l.q.Fields(3).AsLargeInt(), l.q.Fields(4).AsLargeInt(), l.q.Fields(5).AsLargeInt(),
                          l.q.Fields(6).AsLargeInt()});
    return faixas;
}

void LeFaixas(TCvDataBase& banco, int pkUsuario, TReservasUsuario& r) {
    r.Faixas.clear();
    r.PorMomento.clear();
    r.AGravar.clear();
    r.Pendentes = 0;
    r.ChavesAGravar = 0;
    r.Vazias = 0;
    r.Obsoletas = false;
    if (GuardaNoBanco(banco))
        for (TFaixa& f : LeFaixasDoBanco(banco, pkUsuario))
            Acrescenta(r, std::move(f));
    r.Lidas = true;
    r.Sincronizadas = Relogio::now();
}

// A user refused at his allowance: the ranges the database no longer holds (the administrator
// cleared them, or restarted their generator below them) stop counting. Only what the database
// lost is taken from memory: keys taken that memory knows and the database missed still count
// as taken.
void Sincroniza(TCvDataBase& banco, int pkUsuario, TReservasUsuario& r) {
    r.Sincronizadas = Relogio::now();
    if (!GuardaNoBanco(banco)) return;
    QHash<qint64, TFaixa> guardadas;
    for (TFaixa& f : LeFaixasDoBanco(banco, pkUsuario))
        guardadas.insert(f.Pk, std::move(f));
    for (auto it = r.Faixas.begin(); it != r.Faixas.end();) {
        TFaixa& f = it->second;
        if (f.Pk == 0) {
            ++it;
            continue;
        }
        const auto g = guardadas.constFind(f.Pk);
        if (g == guardadas.cend()) {
            auto proxima = std::next(it);
            Remove(r, it);
            it = proxima;
            continue;
        }
        // cut short by the generator's restart
        DefineLivres(r, f, std::min(f.Livres, g->Livres));
        f.Ultima = std::min(f.Ultima, g->Ultima);
        ++it;
    }
}

// The table whose keys the generator gives: G_<TABLE> (or G_CV_<TABLE>, the range of the
// layouts delivered with the system), a user generator, and a table with a PK column. Empty when
// it is none of these. Kept per database: the generators and tables change with the program's
// version, not while it serves.
QString TabelaDoGenerator(TCvDataBase& banco, const QString& generator) {
    static const QRegularExpression nome(u"^G_(?:CV_)?([A-Z][A-Z0-9_$]*)$"_s);
    const auto m = nome.match(generator);
    if (!m.hasMatch()) return {};
    TEstado& e = Estado();
    const QString chave = banco.DatabaseName() + QLatin1Char('\n') + generator;
    {
        const std::lock_guard trava(e.Mutex);
        const auto it = e.Tabelas.constFind(chave);
        if (it != e.Tabelas.cend()) return *it == u"-"_s ? QString() : *it;
    }
    QString achada;
    for (const QString& tabela : {generator.mid(2), m.captured(1)}) {
        TLeitura l(banco, u"select 1 from RDB$GENERATORS G\n"
                          "where G.RDB$GENERATOR_NAME = :G and coalesce(G.RDB$SYSTEM_FLAG, 0) = 0\n"
                          "  and exists (select 1 from RDB$RELATION_FIELDS F\n"
                          "              where F.RDB$RELATION_NAME = :T and F.RDB$FIELD_NAME = 'PK')"_s);
        l.q.ParamByName(u"G").SetAsString(generator);
        l.q.ParamByName(u"T").SetAsString(tabela);
        l.q.Open();
        if (!l.q.Eof()) {
            achada = tabela;
            break;
        }
    }
    const std::lock_guard trava(e.Mutex);
    e.Tabelas.insert(chave, achada.isEmpty() ? u"-"_s : achada);
    return achada;
}

// A generator of the database's own that numbers no table by its key (a document's automatic
// number, the payments' identifiers): its values cannot be seen taken by rows, so what a user
// draws from it counts in his allowance until the range expires.
bool GeneratorDoBanco(TCvDataBase& banco, const QString& generator) {
    static const QRegularExpression nome(u"^[A-Z][A-Z0-9_$]*$"_s);
    if (!nome.match(generator).hasMatch()) return false;
    TLeituraCompartilhada l(banco,
                            u"select 1 from RDB$GENERATORS G\n"
                            "where G.RDB$GENERATOR_NAME = :G and coalesce(G.RDB$SYSTEM_FLAG, 0) = 0"_s);
    l.q.ParamByName(u"G").SetAsString(generator);
    l.q.Open();
    return !l.q.Eof();
}

// Whether the user may take keys for new rows of `tabela`: the rows go in through the providers
// whose deltas insert into it, so he needs what the apply of one of them will ask of him. A row
// at the top of a provider's delta needs the right to include on one of its forms; a nested row
// goes with its master's change too, so the right to change will also do. A table that a
// provider without forms writes (or that no provider writes: a procedure takes the rows) asks no
// form right here, as its apply asks none.
bool PodeInserir(TCvDataBase& banco, int pkUsuario, const QString& tabela, const TSession* sessao) {
    const std::vector<TInsercaoProvider>& insercoes = ProvidersQueInserem(tabela);
    if (insercoes.empty()) return true;
    QStringList incluir, aninhar;
    for (const TInsercaoProvider& i : insercoes) {
        QStringList forms = FormsDoProvider(i.Modulo, i.Provedor);
        if (forms.isEmpty()) {
            if (!ProviderDeAlgumForm(i.Provedor)) return true;
            // a provider of this name is other modules' forms': here a supervisor's only (no form
            // has a blank name, which the rights procedure answers for a supervisor alone)
            forms = QStringList{u" "_s};
        }
        QStringList& lista = i.Aninhada ? aninhar : incluir;
        for (const QString& f : forms)
            if (!lista.contains(f, Qt::CaseInsensitive)) lista.append(f);
    }
    QStringList forms = incluir;
    for (const QString& f : aninhar)
        if (!forms.contains(f, Qt::CaseInsensitive)) forms.append(f);
    // The rights procedure answers every right to a supervisor and a form's own rows (the user's
    // or his groups') to anyone else; a form it does not know grants nothing.
    TLeituraCompartilhada l(banco, u"select SINCLUE, SALTERA from PROC_DIREITOFORM(:S, :U, :F)"_s);
    for (const QString& form : forms) {
        l.q.Close();
        l.q.ParamByName(u"S").SetAsInteger(PkSistemaLumetra);
        l.q.ParamByName(u"U").SetAsInteger(pkUsuario);
        l.q.ParamByName(u"F").SetAsString(form);
        try {
            l.q.Open();
        } catch (const Exception&) {
            continue;
        }
        if (l.q.Eof()) continue;
        const bool inclui = l.q.Fields(0).AsString().trimmed() == u"S"_s;
        const bool altera = l.q.Fields(1).AsString().trimmed() == u"S"_s;
        if (inclui && incluir.contains(form, Qt::CaseInsensitive)) return true;
        if ((inclui || altera) && aninhar.contains(form, Qt::CaseInsensitive)) return true;
    }
    // An operation another user authorised on one of the forms takes its keys as well.
    const TDireitosEmprestados aninhado = DireitosAutorizados(sessao, aninhar);
    return DireitosAutorizados(sessao, incluir).Inclui || aninhado.Inclui || aninhado.Altera;
}

QString Milhares(qint64 n) {
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(n);
}

// The range of `r` that holds `chave` of `tabela`, or end().
std::map<TChaveFaixa, TFaixa>::iterator FaixaDaChave(TReservasUsuario& r, const QString& tabela,
                                                     qint64 chave) {
    // the last range of the table that starts at or below the key
    auto it = r.Faixas.upper_bound(TChaveFaixa{tabela, chave, QString(QChar(0xFFFF))});
    if (it == r.Faixas.begin()) return r.Faixas.end();
    --it;
    if (std::get<0>(it->first) != tabela || it->second.Ultima < chave) return r.Faixas.end();
    return it;
}

// The range of the user that the draw [primeira, ...] of `generator` continues (its last key is
// the one before), or end().
std::map<TChaveFaixa, TFaixa>::iterator FaixaContinuada(TReservasUsuario& r, const QString& tabela,
                                                        const QString& generator, qint64 primeira) {
    const auto it = FaixaDaChave(r, tabela, primeira - 1);
    if (it == r.Faixas.end() || it->second.Gerador != generator || it->second.Ultima != primeira - 1)
        return r.Faixas.end();
    return it;
}

// Whether the user's draw, already counted in r.Pendentes, may wait to be written to the database:
// while the user's keys not written stay few and he is far from both his allowances, what a
// restart of the server would forget of him is those few keys, never a way past his allowance.
// r.Mutex held.
bool AdiaGravacao(const TReservasUsuario& r, qint64 quantidade) {
    // (rows of ranges that expired go with the next range written: this one)
    return !r.Obsoletas && r.ChavesAGravar + r.ChavesAGravarEmCurso + quantidade <= kChavesSemGravacao &&
           r.Pendentes <= kChavesPendentesPorUsuario - kChavesSemGravacao &&
           qint64(r.Faixas.size()) - r.Vazias + r.EmCurso <= kFaixasPorUsuario - kChavesSemGravacao;
}

// Writes in `t` the user's ranges not in the database yet; their rows, to be noted in memory once
// `t` commits (MarcaGravadas). r.Mutex held.
std::vector<std::pair<TChaveFaixa, qint64>> GravaPendentes(TReservasUsuario& r, TCvTransaction& t,
                                                           int pkUsuario) {
    std::vector<std::pair<TChaveFaixa, qint64>> gravadas;
    if (r.AGravar.empty()) return gravadas;
    TComando c(t, u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA,\n"
                  "  LIVRES, MOMENTO)\n"
                  "values (next value for G_CV_CHAVESRESERVADAS, :U, :G, :T, :A, :B, :N, :M)\n"
                  "returning PK"_s);
    for (const TChaveFaixa& k : r.AGravar) {
        const auto it = r.Faixas.find(k);
        if (it == r.Faixas.end() || it->second.Livres <= 0) continue;
        const TFaixa& f = it->second;
        c.q.ParamByName(u"U").SetAsInteger(pkUsuario);
        c.q.ParamByName(u"G").SetAsString(f.Gerador);
        c.q.ParamByName(u"T").SetAsString(f.Tabela);
        c.q.ParamByName(u"A").SetAsLargeInt(f.Primeira);
        c.q.ParamByName(u"B").SetAsLargeInt(f.Ultima);
        c.q.ParamByName(u"N").SetAsLargeInt(f.Livres);
        c.q.ParamByName(u"M").SetAsLargeInt(f.Momento);
        c.q.ExecSQL();
        gravadas.emplace_back(k, c.q.FieldByName(u"PK").AsLargeInt());
    }
    return gravadas;
}

// The ranges GravaPendentes wrote, once their transaction committed. r.Mutex held.
void MarcaGravadas(TReservasUsuario& r, const std::vector<std::pair<TChaveFaixa, qint64>>& gravadas) {
    for (const auto& [k, pk] : gravadas) {
        const auto it = r.Faixas.find(k);
        if (it == r.Faixas.end()) continue;
        TFaixa& f = it->second;
        f.Pk = pk;
        if (f.AGravar) {
            r.ChavesAGravar -= f.Livres;
            f.AGravar = false;
            r.AGravar.erase(k);
        }
    }
}

// Keeps the draw [primeira, ultima] of the user, joined to the range it continues when there is
// one, in the database (in `t`, when given) and in memory (`aGravar`: to be written later).
// r.Mutex held.
void GuardaFaixa(TReservasUsuario& r, TCvTransaction* t, int pkUsuario, const QString& generator,
                 const QString& tabela, qint64 primeira, qint64 ultima, qint64 agora, bool aGravar = false) {
    const qint64 quantidade = ultima - primeira + 1;
    auto continuada = FaixaContinuada(r, tabela, generator, primeira);
    qint64 pk = 0;
    if (t) {
        if (continuada != r.Faixas.end() && continuada->second.Pk != 0) {
            TComando c(*t, u"update CV_CHAVESRESERVADAS set ULTIMA = :B, LIVRES = LIVRES + :N, MOMENTO = :M\n"
                           "where PK = :R and ULTIMA = :A"_s);
            c.q.ParamByName(u"B").SetAsLargeInt(ultima);
            c.q.ParamByName(u"N").SetAsLargeInt(quantidade);
            c.q.ParamByName(u"M").SetAsLargeInt(agora);
            c.q.ParamByName(u"R").SetAsLargeInt(continuada->second.Pk);
            c.q.ParamByName(u"A").SetAsLargeInt(primeira - 1);
            try {
                c.q.ExecSQL();
                if (c.q.RowsAffected() == 1) pk = continuada->second.Pk;
            } catch (const EDatabaseError& e) {
                // its row is being written by an apply of the user's that has not committed yet:
                // the draw makes a range of its own
                if (!e.IsLockConflict()) throw;
            }
        }
        if (pk == 0) {
            continuada = r.Faixas.end();
            TComando c(
                *t, u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA,\n"
                    "  LIVRES, MOMENTO)\n"
                    "values (next value for G_CV_CHAVESRESERVADAS, :U, :G, :T, :A, :B, :N, :M)\n"
                    "returning PK"_s);
            c.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            c.q.ParamByName(u"G").SetAsString(generator);
            c.q.ParamByName(u"T").SetAsString(tabela);
            c.q.ParamByName(u"A").SetAsLargeInt(primeira);
            c.q.ParamByName(u"B").SetAsLargeInt(ultima);
            c.q.ParamByName(u"N").SetAsLargeInt(quantidade);
            c.q.ParamByName(u"M").SetAsLargeInt(agora);
            c.q.ExecSQL();
            pk = c.q.FieldByName(u"PK").AsLargeInt();
        }
        if (r.Obsoletas) {
            // Rows that no longer count, gone with the user's next range. Their ranges were taken
            // from memory when they stopped counting; the rows were kept only until now.
            TComando c(*t, u"delete from CV_CHAVESRESERVADAS where FK_USUARIOS = :U and PK <> :R\n"
                           "  and MOMENTO <= :L"_s);
            c.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            c.q.ParamByName(u"R").SetAsLargeInt(pk);
            c.q.ParamByName(u"L").SetAsLargeInt(agora - kSegundosValidadeReserva);
            try {
                c.q.ExecSQL();
                r.Obsoletas = false;
            } catch (const EDatabaseError& e) {
                if (!e.IsLockConflict()) throw;
            }
        }
    } else {
        continuada = FaixaContinuada(r, tabela, generator, primeira);
        // a range to be written joins only another such: a written one would need its row changed
        if (aGravar && continuada != r.Faixas.end() && !continuada->second.AGravar)
            continuada = r.Faixas.end();
    }
    if (continuada != r.Faixas.end()) {
        TFaixa& f = continuada->second;
        r.PorMomento.erase({f.Momento, continuada->first});
        f.Ultima = ultima;
        DefineLivres(r, f, f.Livres + quantidade);
        f.Momento = agora;
        r.PorMomento.insert({f.Momento, continuada->first});
    } else {
        Acrescenta(r, {pk, generator, tabela, primeira, ultima, quantidade, agora, aGravar && pk == 0});
    }
}

// The apply whose new rows this thread notes now (the innermost, when one runs within another).
thread_local TChavesDaAplicacao* t_aplicacao = nullptr;

} // namespace

QString MensagemLimiteChaves(qint64 pendentes, qint64 pedidas) {
    return u"Reserva de chaves recusada: este usuário já tem %1 chaves reservadas que nenhum registro usou, "
           u"e "
           "com mais %2 passaria do limite de %3 chaves. Conclua ou cancele o que está em andamento e tente "
           "novamente."_s.arg(Milhares(pendentes), Milhares(pedidas), Milhares(kChavesPendentesPorUsuario));
}

QString MensagemLimiteFaixas() {
    return u"Reserva de chaves recusada: este usuário já tem %1 faixas de chaves reservadas que nenhum "
           u"registro "
           "usou, o limite de faixas. Conclua ou cancele o que está em andamento e tente novamente."_s.arg(
               Milhares(kFaixasPorUsuario));
}

qint64 ReservaChaves(TCvDataBase& banco, int pkUsuario, const QString& generator, int quantidade,
                     const TSession* sessao) {
    if (quantidade < 1 || quantidade > kChavesPendentesPorUsuario)
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    const std::shared_ptr<TReservasUsuario> usuario = Usuario(banco.DatabaseName(), pkUsuario);
    TReservasUsuario& r = *usuario;
    qint64 agora = QDateTime::currentSecsSinceEpoch();
    QString motivo;
    bool adia = false;
    {
        // The allowance is taken before the database is asked anything: a request over it costs
        // nothing but this.
        std::lock_guard trava(r.Mutex);
        if (!r.Lidas) LeFaixas(banco, pkUsuario, r);
        Expira(r, agora);
        const auto recusa = [&]() -> QString {
            if (qint64(r.Faixas.size()) - r.Vazias + r.EmCurso >= kFaixasPorUsuario)
                return MensagemLimiteFaixas();
            if (r.Pendentes + quantidade > kChavesPendentesPorUsuario)
                return MensagemLimiteChaves(r.Pendentes, quantidade);
            return {};
        };
        motivo = recusa();
        if (!motivo.isEmpty() && Relogio::now() - r.Sincronizadas >=
                                     std::chrono::milliseconds(g_intervaloSincronizacaoMs.load())) {
            Sincroniza(banco, pkUsuario, r);
            motivo = recusa();
        }
        if (motivo.isEmpty()) {
            r.Pendentes += quantidade;
            ++r.EmCurso;
            // Whether the draw's range may wait in memory, decided now with the keys it takes
            // counted, so that draws under way at once never pass what may wait together.
            adia = GuardaNoBanco(banco) && AdiaGravacao(r, quantidade);
            if (adia) r.ChavesAGravarEmCurso += quantidade;
        }
    }
    if (!motivo.isEmpty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_esperaRecusaMs.load()));
        throw Exception(motivo);
    }
    // Until the draw is kept as a range, the allowance it took stays taken.
    struct TEmCurso {
        TReservasUsuario& r;
        qint64 quantidade;
        bool adia;
        bool ativo = true;
        // r.Mutex held
        void Termina() {
            r.Pendentes -= quantidade;
            --r.EmCurso;
            if (adia) r.ChavesAGravarEmCurso -= quantidade;
            ativo = false;
        }
        ~TEmCurso() {
            if (!ativo) return;
            std::lock_guard trava(r.Mutex);
            Termina();
        }
    } emCurso{r, quantidade, adia};

    const QString tabela = TabelaDoGenerator(banco, generator);
    if (tabela.isEmpty() && !GeneratorDoBanco(banco, generator))
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    if (!tabela.isEmpty() && !PodeInserir(banco, pkUsuario, tabela, sessao))
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));

    const bool guarda = GuardaNoBanco(banco);
    // A draw that may wait (AdiaGravacao) is noted in memory alone and drawn in the attachment's
    // shared read-only transaction: a clerk's keys for the form he is saving cost the database the
    // generator's page and nothing more (no transaction to start and commit), and when his rows
    // take them (the usual case) no row ever. The engine writes a generator's page at each draw,
    // whatever the transaction, so a drawn key is never given again. Any other draw and the note
    // of its range go in one transaction of their own: the range is kept once the keys are given.
    std::optional<TCvTransaction> t;
    if (!adia) t.emplace(banco, TransactionMode::ReadWrite);
    qint64 ultima = 0;
    {
        // The name was checked against the database's own generators just above.
        std::optional<TCvQuery> propria;
        TCvQuery& q = Comando(banco, t ? *t : banco.SharedReadTransaction(),
                              u"select gen_id(%1, cast(:N as bigint)) from RDB$DATABASE"_s.arg(generator), propria);
        q.ParamByName(u"N").SetAsLargeInt(quantidade);
        q.Open();
        ultima = q.Fields(0).AsLargeInt();
        q.Close();
    }
    const qint64 primeira = ultima - quantidade + 1;
    agora = QDateTime::currentSecsSinceEpoch();
    std::lock_guard trava(r.Mutex);
    bool guardada = false;
    try {
        if (adia) {
            GuardaFaixa(r, nullptr, pkUsuario, generator, tabela, primeira, ultima, agora, true);
            guardada = true;
        } else {
            // with the user's ranges that waited
            const auto gravadas =
                guarda ? GravaPendentes(r, *t, pkUsuario) : std::vector<std::pair<TChaveFaixa, qint64>>{};
            GuardaFaixa(r, guarda ? &*t : nullptr, pkUsuario, generator, tabela, primeira, ultima, agora);
            guardada = true;
            t->Commit();
            MarcaGravadas(r, gravadas);
        }
    } catch (...) {
        // The keys were drawn all the same: they count, in memory, until they expire.
        if (t && t->Active()) t->ForceRollback();
        if (!guardada) GuardaFaixa(r, nullptr, pkUsuario, generator, tabela, primeira, ultima, agora);
        emCurso.Termina();
        throw;
    }
    // The range now counts its keys: the draw's own share ends.
    emCurso.Termina();
    return ultima;
}

struct TChavesDaAplicacao::TDados {
    std::vector<std::pair<QString, qint64>> Chaves; // table, key
};

TChavesDaAplicacao::TChavesDaAplicacao() : dados_(std::make_unique<TDados>()), anterior_(t_aplicacao) {
    t_aplicacao = this;
}

TChavesDaAplicacao::~TChavesDaAplicacao() {
    t_aplicacao = anterior_;
}

void AnotaChaveInserida(const QString& tabela, qint64 chave) {
    if (t_aplicacao && !tabela.isEmpty()) t_aplicacao->dados_->Chaves.emplace_back(tabela.toUpper(), chave);
}

void TChavesDaAplicacao::Confirma(TCvTransaction& t, int pkUsuario) noexcept {
    if (dados_->Chaves.empty() || !t.DefaultDatabase() || pkUsuario <= 0) return;
    try {
        TCvDataBase& banco = *t.DefaultDatabase();
        const std::shared_ptr<TReservasUsuario> usuario = Usuario(banco.DatabaseName(), pkUsuario);
        // How many keys of each range of the user the rows took.
        std::map<TChaveFaixa, std::pair<qint64, qint64>> tomadas; // range: its row, keys taken
        {
            TReservasUsuario& r = *usuario;
            std::lock_guard trava(r.Mutex);
            if (!r.Lidas) LeFaixas(banco, pkUsuario, r);
            if (r.Faixas.empty()) return;
            for (const auto& [tabela, chave] : dados_->Chaves) {
                const auto it = FaixaDaChave(r, tabela, chave);
                if (it == r.Faixas.end()) continue;
                auto& [pk, quantas] = tomadas[it->first];
                pk = it->second.Pk;
                ++quantas;
            }
        }
        dados_->Chaves.clear();
        if (tomadas.empty()) return;
        if (GuardaNoBanco(banco)) {
            // With the rows, in their transaction: a restart of the server finds them taken.
            TComando c(t, u"update CV_CHAVESRESERVADAS set LIVRES = LIVRES - :N where PK = :R"_s);
            for (const auto& [faixa, tomada] : tomadas) {
                if (tomada.first == 0) continue;
                c.q.ParamByName(u"N").SetAsLargeInt(tomada.second);
                c.q.ParamByName(u"R").SetAsLargeInt(tomada.first);
                try {
                    c.q.ExecSQL();
                } catch (const EDatabaseError&) {
                    // its row being written by a draw of the user's that has not committed: the
                    // row keeps the keys counted (until it expires), memory takes them off below
                }
            }
        }
        t.AfterCommit([usuario, tomadas] {
            TReservasUsuario& r = *usuario;
            std::lock_guard trava(r.Mutex);
            for (const auto& [faixa, tomada] : tomadas) {
                const auto it = r.Faixas.find(faixa);
                if (it == r.Faixas.end()) continue;
                DefineLivres(r, it->second, it->second.Livres - tomada.second);
                // a range never written whose keys rows took whole: nothing left to keep
                if (it->second.AGravar && it->second.Livres == 0) Remove(r, it);
            }
        });
    } catch (...) {
        // The keys stay counted until their ranges expire: the apply itself is not the worse for it.
    }
}

void DefineIntervaloReleituraReservas(std::chrono::milliseconds intervalo) {
    g_intervaloSincronizacaoMs = intervalo.count();
}

void DefineEsperaRecusaReservas(std::chrono::milliseconds espera) {
    g_esperaRecusaMs = espera.count();
}

void EsqueceReservasChaves() {
    TEstado& e = Estado();
    const std::lock_guard trava(e.Mutex);
    e.Usuarios.clear();
    e.Guardam.clear();
    e.Tabelas.clear();
}
