#include "server/LibReservaChaves.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include <QHash>
#include <QRegularExpression>
#include <chrono>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Relogio = std::chrono::steady_clock;

struct TFaixa {
    QString Tabela;
    qint64 Primeira = 0;
    qint64 Ultima = 0;
    qint64 Livres = 0; // keys of the range no row held when last counted
};

struct TReservasUsuario {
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

// Counts again which keys of the user's ranges no row holds, and forgets the ranges all used.
void ContaLivres(TCvDataBase& banco, TReservasUsuario& r) {
    std::vector<TFaixa> restantes;
    qint64 pendentes = 0;
    for (TFaixa& f : r.Faixas) {
        if (f.Tabela.isEmpty()) {
            pendentes += f.Livres;
            restantes.push_back(std::move(f));
            continue;
        }
        TLeitura l(banco, u"select count(*) from %1 where PK between :A and :B"_s.arg(f.Tabela));
        l.q.ParamByName(u"A").SetAsLargeInt(f.Primeira);
        l.q.ParamByName(u"B").SetAsLargeInt(f.Ultima);
        l.q.Open();
        f.Livres = (f.Ultima - f.Primeira + 1) - l.q.Fields(0).AsLargeInt();
        if (f.Livres <= 0) continue;
        pendentes += f.Livres;
        restantes.push_back(std::move(f));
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

qint64 ReservaChaves(TCvDataBase& banco, int pkUsuario, const QString& generator, int quantidade) {
    if (quantidade < 1 || quantidade > kChavesPendentesPorUsuario)
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    // One reservation at a time: the count, the generator and the note of the range go together.
    std::lock_guard trava(Trava());
    TReservasUsuario& r = Reservas()[Chave(banco.DatabaseName(), pkUsuario)];
    if (r.Pendentes + quantidade > kChavesPendentesPorUsuario || r.Faixas.size() >= kMaximoFaixas) {
        if (Relogio::now() - r.Contadas < kIntervaloContagem) throw Exception(MensagemLimite());
        ContaLivres(banco, r);
        if (r.Pendentes + quantidade > kChavesPendentesPorUsuario || r.Faixas.size() >= kMaximoFaixas)
            throw Exception(MensagemLimite());
    }
    const QString tabela = TabelaDoGenerator(banco, generator);
    if (tabela.isEmpty() && !GeneratorDoBanco(banco, generator))
        throw Exception(u"Erro ao tentar ler generator %1"_s.arg(generator));
    qint64 ultima = 0;
    {
        // The name was checked against the database's own generators just above.
        TLeitura l(banco, u"select gen_id(%1, %2) from RDB$DATABASE"_s.arg(generator).arg(quantidade),
                   TransactionMode::ReadWrite);
        l.q.Open();
        ultima = l.q.Fields(0).AsLargeInt();
    }
    const qint64 primeira = ultima - quantidade + 1;
    if (!r.Faixas.empty() && r.Faixas.back().Tabela == tabela && r.Faixas.back().Ultima + 1 == primeira) {
        r.Faixas.back().Ultima = ultima;
        r.Faixas.back().Livres += quantidade;
    } else {
        r.Faixas.push_back({tabela, primeira, ultima, quantidade});
    }
    r.Pendentes += quantidade;
    return ultima;
}
