#include "server/LibReservaChaves.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoTabelas.h"
#include "server/LibTabelasInseridas.h"
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <chrono>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Relogio = std::chrono::steady_clock;

struct TFaixa {
    QString Gerador;
    QString Tabela; // empty: a generator that numbers no table
    qint64 Primeira = 0;
    qint64 Ultima = 0;
    qint64 Livres = 0; // keys of the range no row held when last counted
    qint64 Momento = 0; // of the range's last draw, seconds since 1970 (UTC)
};

struct TReservasUsuario {
    bool Lidas = false; // read from the database since the server started
    std::vector<TFaixa> Faixas;
    qint64 Pendentes = 0;
    Relogio::time_point Contadas{};
};

// Ranges one user may hold before they are counted again; contiguous ranges are joined, so only
// a user who takes keys one by one while others take theirs in between reaches it.
constexpr size_t kMaximoFaixas = 100000;
// A user over his allowance has the database count his ranges at most once a second: a loop of
// refused requests costs the server nothing.
constexpr auto kIntervaloContagem = std::chrono::seconds(1);
// Draws from a generator that numbers no table (a document's automatic number) cannot be seen
// used by rows; they count against the user's allowance for a day after the last of a range, so
// that a loop of draws is bounded while a clerk numbering documents for years is never refused.
constexpr qint64 kSegundosSemTabela = 24 * 60 * 60;

std::mutex& Trava() {
    static std::mutex m;
    return m;
}

// By database and user: one server may serve several databases.
QHash<QString, TReservasUsuario>& Reservas() {
    static QHash<QString, TReservasUsuario> r;
    return r;
}

QString Chave(const QString& banco, int pkUsuario) {
    return banco + QLatin1Char('\n') + QString::number(pkUsuario);
}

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

// A statement more in the transaction of `l`.
struct TComando {
    TCvQuery q;
    TComando(TLeitura& l, const QString& sql) {
        q.SetDatabase(l.q.Database());
        q.SetTransaction(&l.t);
        q.SetSQL(sql);
    }
};

// Whether the database keeps the users' ranges (CV_CHAVESRESERVADAS, by its upgrade step
// 052_reserva_chaves): a database not yet upgraded has them kept by this server alone, until it
// stops. Read once per database.
QHash<QString, bool>& BancosQueGuardam() {
    static QHash<QString, bool> g;
    return g;
}

bool GuardaNoBanco(TCvDataBase& banco) {
    QHash<QString, bool>& guarda = BancosQueGuardam();
    const auto it = guarda.constFind(banco.DatabaseName());
    if (it != guarda.cend()) return *it;
    TLeitura l(banco, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'CV_CHAVESRESERVADAS'"_s);
    l.q.Open();
    const bool tem = !l.q.Eof();
    guarda.insert(banco.DatabaseName(), tem);
    return tem;
}

void LeFaixas(TCvDataBase& banco, int pkUsuario, TReservasUsuario& r) {
    if (!GuardaNoBanco(banco)) {
        r.Lidas = true;
        return;
    }
    TLeitura l(banco, u"select trim(GERADOR), trim(TABELA), PRIMEIRA, ULTIMA, LIVRES, MOMENTO from CV_CHAVESRESERVADAS\n"
                      "where FK_USUARIOS = :U order by PRIMEIRA"_s);
    l.q.ParamByName(u"U").SetAsInteger(pkUsuario);
    r.Faixas.clear();
    r.Pendentes = 0;
    for (l.q.Open(); !l.q.Eof(); l.q.Next()) {
        TFaixa f{l.q.Fields(0).AsString(), l.q.Fields(1).AsString(), l.q.Fields(2).AsLargeInt(),
                 l.q.Fields(3).AsLargeInt(), l.q.Fields(4).AsLargeInt(),
                 l.q.Fields(5).AsLargeInt()};
        r.Pendentes += f.Livres;
        r.Faixas.push_back(std::move(f));
    }
    r.Lidas = true;
}

// The table whose keys the generator gives: G_<TABLE> (or G_CV_<TABLE>, the range of the
// layouts delivered with the system), a user generator, and a table with a PK column. Empty when
// it is none of these.
QString TabelaDoGenerator(TCvDataBase& banco, const QString& generator) {
    static const QRegularExpression nome(u"^G_(?:CV_)?([A-Z][A-Z0-9_$]*)$"_s);
    const auto m = nome.match(generator);
    if (!m.hasMatch()) return {};
    for (const QString& tabela : {generator.mid(2), m.captured(1)}) {
        TLeitura l(banco, u"select 1 from RDB$GENERATORS G\n"
                          "where G.RDB$GENERATOR_NAME = :G and coalesce(G.RDB$SYSTEM_FLAG, 0) = 0\n"
                          "  and exists (select 1 from RDB$RELATION_FIELDS F\n"
                          "              where F.RDB$RELATION_NAME = :T and F.RDB$FIELD_NAME = 'PK')"_s);
        l.q.ParamByName(u"G").SetAsString(generator);
        l.q.ParamByName(u"T").SetAsString(tabela);
        l.q.Open();
        if (!l.q.Eof()) return tabela;
    }
    return {};
}

// A generator of the database's own that numbers no table by its key (a document's automatic
// number, the payments' identifiers): its values cannot be seen taken by rows, so what a user
// draws from it stays counted in his allowance.
bool GeneratorDoBanco(TCvDataBase& banco, const QString& generator) {
    static const QRegularExpression nome(u"^[A-Z][A-Z0-9_$]*$"_s);
    if (!nome.match(generator).hasMatch()) return false;
    TLeitura l(banco, u"select 1 from RDB$GENERATORS G\n"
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
        const QStringList forms = FormsDoProvider(i.Provedor);
        if (forms.isEmpty()) return true;
        QStringList& lista = i.Aninhada ? aninhar : incluir;
        for (const QString& f : forms)
            if (!lista.contains(f, Qt::CaseInsensitive)) lista.append(f);
    }
    QStringList forms = incluir;
    for (const QString& f : aninhar)
        if (!forms.contains(f, Qt::CaseInsensitive)) forms.append(f);
    // The rights procedure answers every right to a supervisor and a form's own rows (the user's
    // or his groups') to anyone else; a form it does not know grants nothing.
    TLeitura l(banco, u"select SINCLUE, SALTERA from PROC_DIREITOFORM(:S, :U, :F)"_s);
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

// Counts again which keys of the user's ranges no row holds, and forgets the ranges all used (in
// the database too).
void ContaLivres(TCvDataBase& banco, int pkUsuario, TReservasUsuario& r) {
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    static const QRegularExpression identificador(u"^[A-Z][A-Z0-9_$]*$"_s);
    std::vector<TFaixa> restantes, usadas;
    std::vector<size_t> mudadas; // of restantes
    qint64 pendentes = 0;
    for (TFaixa& f : r.Faixas) {
        if (f.Tabela.isEmpty() && agora - f.Momento >= kSegundosSemTabela) {
            usadas.push_back(std::move(f));
            continue;
        }
        if (f.Tabela.isEmpty() || !identificador.match(f.Tabela).hasMatch()) {
            pendentes += f.Livres;
            restantes.push_back(std::move(f));
            continue;
        }
        TLeitura l(banco, u"select count(*) from %1 where PK between :A and :B"_s.arg(NomeCitado(f.Tabela)));
        l.q.ParamByName(u"A").SetAsLargeInt(f.Primeira);
        l.q.ParamByName(u"B").SetAsLargeInt(f.Ultima);
        l.q.Open();
        const qint64 livres = (f.Ultima - f.Primeira + 1) - l.q.Fields(0).AsLargeInt();
        if (livres <= 0) {
            usadas.push_back(std::move(f));
            continue;
        }
        if (livres != f.Livres) mudadas.push_back(restantes.size());
        f.Livres = livres;
        pendentes += livres;
        restantes.push_back(std::move(f));
    }
    if (GuardaNoBanco(banco) && (!usadas.empty() || !mudadas.empty())) {
        TLeitura l(banco, u"delete from CV_CHAVESRESERVADAS where FK_USUARIOS = :U and GERADOR = :G and PRIMEIRA = :A"_s,
                   TransactionMode::ReadWrite);
        for (const TFaixa& f : usadas) {
            l.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            l.q.ParamByName(u"G").SetAsString(f.Gerador);
            l.q.ParamByName(u"A").SetAsLargeInt(f.Primeira);
            l.q.ExecSQL();
        }
        TComando m(l, u"update CV_CHAVESRESERVADAS set LIVRES = :L\n"
                      "where FK_USUARIOS = :U and GERADOR = :G and PRIMEIRA = :A"_s);
        for (size_t i : mudadas) {
            const TFaixa& f = restantes[i];
            m.q.ParamByName(u"L").SetAsLargeInt(f.Livres);
            m.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            m.q.ParamByName(u"G").SetAsString(f.Gerador);
            m.q.ParamByName(u"A").SetAsLargeInt(f.Primeira);
            m.q.ExecSQL();
        }
    }
    r.Faixas = std::move(restantes);
    r.Pendentes = pendentes;
    r.Contadas = Relogio::now();
}

QString MensagemLimite() {
    return u"Reserva de chaves recusada: este usuário já tem %L1 chaves reservadas que nenhum registro "
           "usou. Conclua ou cancele o que está em andamento e tente novamente."_s.arg(
               kChavesPendentesPorUsuario);
}

} // namespace

qint64 ReservaChaves(TCvDataBase& banco, int pkUsuario, const QString& generator, int quantidade,
                     const TSession* sessao) {
    if (quantidade < 1 || quantidade > kChavesPendentesPorUsuario)
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    // One reservation at a time: the count, the generator and the note of the range go together.
    std::lock_guard trava(Trava());
    const qint64 agora = QDateTime::currentSecsSinceEpoch();
    TReservasUsuario& r = Reservas()[Chave(banco.DatabaseName(), pkUsuario)];
    if (!r.Lidas) LeFaixas(banco, pkUsuario, r);
    if (r.Pendentes + quantidade > kChavesPendentesPorUsuario || r.Faixas.size() >= kMaximoFaixas) {
        if (Relogio::now() - r.Contadas < kIntervaloContagem) throw Exception(MensagemLimite());
        ContaLivres(banco, pkUsuario, r);
        if (r.Pendentes + quantidade > kChavesPendentesPorUsuario || r.Faixas.size() >= kMaximoFaixas)
            throw Exception(MensagemLimite());
    }
    const QString tabela = TabelaDoGenerator(banco, generator);
    if (tabela.isEmpty() && !GeneratorDoBanco(banco, generator))
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    if (!tabela.isEmpty() && !PodeInserir(banco, pkUsuario, tabela, sessao))
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));

    // The generator and the note of the range in one transaction: the range is kept once the
    // keys are given.
    const bool guarda = GuardaNoBanco(banco);
    qint64 ultima = 0;
    bool junta = false;
    {
        // The name was checked against the database's own generators just above.
        TLeitura l(banco, u"select gen_id(%1, %2) from RDB$DATABASE"_s.arg(generator).arg(quantidade),
                   TransactionMode::ReadWrite);
        l.q.Open();
        ultima = l.q.Fields(0).AsLargeInt();
        l.q.Close();
        const qint64 primeira = ultima - quantidade + 1;
        junta = !r.Faixas.empty() && r.Faixas.back().Gerador == generator && r.Faixas.back().Ultima + 1 == primeira;
        if (guarda && junta) {
            TComando c(l, u"update CV_CHAVESRESERVADAS set ULTIMA = :B, LIVRES = LIVRES + :N, MOMENTO = :M\n"
                          "where FK_USUARIOS = :U and GERADOR = :G and PRIMEIRA = :A"_s);
            c.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            c.q.ParamByName(u"G").SetAsString(generator);
            c.q.ParamByName(u"A").SetAsLargeInt(r.Faixas.back().Primeira);
            c.q.ParamByName(u"B").SetAsLargeInt(ultima);
            c.q.ParamByName(u"N").SetAsLargeInt(quantidade);
            c.q.ParamByName(u"M").SetAsLargeInt(agora);
            c.q.ExecSQL();
            // its row gone (the administrator's reset): the new keys make a range of their own
            if (c.q.RowsAffected() == 0) junta = false;
        }
        if (guarda && !junta) {
            TComando c(l, u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA,\n"
                          "  LIVRES, MOMENTO)\n"
                          "values (next value for G_CV_CHAVESRESERVADAS, :U, :G, :T, :A, :B, :N, :M)"_s);
            c.q.ParamByName(u"U").SetAsInteger(pkUsuario);
            c.q.ParamByName(u"G").SetAsString(generator);
            c.q.ParamByName(u"T").SetAsString(tabela);
            c.q.ParamByName(u"A").SetAsLargeInt(primeira);
            c.q.ParamByName(u"B").SetAsLargeInt(ultima);
            c.q.ParamByName(u"N").SetAsLargeInt(quantidade);
            c.q.ParamByName(u"M").SetAsLargeInt(agora);
            c.q.ExecSQL();
        }
    }
    if (junta) {
        r.Faixas.back().Ultima = ultima;
        r.Faixas.back().Livres += quantidade;
        r.Faixas.back().Momento = agora;
    } else {
        r.Faixas.push_back({generator, tabela, ultima - quantidade + 1, ultima, quantidade, agora});
    }
    r.Pendentes += quantidade;
    return ultima;
}

void EsqueceReservasChaves() {
    std::lock_guard trava(Trava());
    Reservas().clear();
    BancosQueGuardam().clear();
}
