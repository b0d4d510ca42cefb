#include "server/LibComandoCliente.h"
#include "platform/firebird/Query.h"
#include "server/CLibDataSetProvider.h"
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

bool NomeSecreto(const QString& nome) {
    for (const auto& parte : TCvDataSetProvider::PartesColunasSecretas())
        if (nome.contains(parte, Qt::CaseInsensitive)) return true;
    return false;
}

// What the database keeps of its own running and of its code: the monitoring tables (every
// client's generic SQL runs as the same reading user, so they would show other clients' texts),
// the security tables and the source of procedures, triggers, functions and packages.
bool NomeDoBancoProtegido(const QString& nome) {
    static const QStringList fontes{u"RDB$PROCEDURE_SOURCE"_s, u"RDB$TRIGGER_SOURCE"_s,
                                    u"RDB$FUNCTION_SOURCE"_s, u"RDB$PACKAGE_BODY_SOURCE"_s,
                                    u"RDB$PACKAGE_HEADER_SOURCE"_s};
    const QString n = nome.trimmed();
    return n.startsWith(u"MON$"_s, Qt::CaseInsensitive) || n.startsWith(u"SEC$"_s, Qt::CaseInsensitive) ||
           fontes.contains(n, Qt::CaseInsensitive);
}

// Lexical walk of SQL text: calls back with each word outside strings, quoted names and
// comments, with the parenthesis depth; ';' is reported as a word of its own. The deepest
// nesting of parentheses goes to `profundidadeMaxima` when given.
void PercorreSql(const QString& sql, const std::function<void(const QString&, int, bool quoted)>& palavra,
                 int* profundidadeMaxima = nullptr) {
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
            if (profundidadeMaxima) *profundidadeMaxima = std::max(*profundidadeMaxima, depth);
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

// What the engine will read, from the detailed plan of the prepared statement: it names every
// table a stream reads, behind views, derived tables (with or without a column list), CTEs and
// sub-queries in any clause, whatever the spelling of the text. The tables refused are the
// monitoring and security ones and those that hold the code of the database: the source and the
// compiled form of procedures, triggers, functions, packages and views. A name is looked for as
// the engine writes it, between double quotes; an alias of the client's can only add a match,
// never hide the table it stands for.
bool PlanoLeTabelaProtegida(const QByteArray& plano) {
    static const char* const prefixos[] = {"\"MON$", "\"SEC$"};
    static const char* const tabelas[] = {"\"RDB$PROCEDURES\"", "\"RDB$TRIGGERS\"", "\"RDB$FUNCTIONS\"",
                                          "\"RDB$PACKAGES\"", "\"RDB$RELATIONS\""};
    const QByteArray texto = plano.toUpper();
    for (const char* p : prefixos)
        if (texto.contains(p)) return true;
    for (const char* t : tabelas)
        if (texto.contains(t)) return true;
    return false;
}

const QString kSoSelect = u"Comando não permitido: somente uma consulta (SELECT) pode ser executada."_s;
const QString kColunaProtegida = u"Comando não permitido: a consulta lê colunas protegidas."_s;
const QString kTabelaDoBanco =
    u"Comando não permitido: a consulta lê tabelas de monitoramento, de segurança ou o código do banco de dados."_s;
const QString kPlanoExtenso =
    u"Comando não permitido: a consulta é extensa demais para que se confira o que ela lê."_s;
// The engine cuts a plan off near 64 KB without a sign (about 250 long-aliased streams reach it),
// and the tables past the cut would go unseen: a plan must end well before it. The system's own
// queries have plans of a few KB.
constexpr qsizetype kTamanhoMaximoPlano = 32000;
// The database engine's memory grows with the square of the nesting of parentheses (4,096 levels
// take 0.65 GB); no query of the system comes near this depth.
constexpr int kProfundidadeMaximaParenteses = 100;

} // namespace

void ValidaComandoCliente(const QString& sql) {
    QStringList palavras;
    bool depoisDoFim = false;
    bool outroComando = false;
    bool secreto = false;
    bool doBanco = false;
    int profundidade = 0;
    PercorreSql(
        sql,
        [&](const QString& w, int, bool quoted) {
            if (!quoted && w == QLatin1String(";")) {
                depoisDoFim = true;
                return;
            }
            if (depoisDoFim) outroComando = true;
            if (NomeSecreto(w)) secreto = true;
            if (NomeDoBancoProtegido(w)) doBanco = true;
            palavras.append(w);
        },
        &profundidade);
    if (profundidade > kProfundidadeMaximaParenteses)
        throw Exception(u"Comando não permitido: a consulta tem mais de %1 níveis de parênteses."_s.arg(
            kProfundidadeMaximaParenteses));
    if (palavras.isEmpty() || outroComando) throw Exception(kSoSelect);
    const QString primeira = palavras.first().toUpper();
    if (primeira != QLatin1String("SELECT") && primeira != QLatin1String("WITH")) throw Exception(kSoSelect);
    if (secreto) throw Exception(kColunaProtegida);
    if (doBanco) throw Exception(kTabelaDoBanco);
}

void ConfereLeiturasDoPlano(const QByteArray& plano) {
    // A SELECT reads at least one stream; a statement whose plan shows none reads what the
    // plan cannot show (a block running dynamic SQL).
    if (plano.trimmed().isEmpty()) throw Exception(kSoSelect);
    if (plano.size() > kTamanhoMaximoPlano) throw Exception(kPlanoExtenso);
    if (PlanoLeTabelaProtegida(plano)) throw Exception(kTabelaDoBanco);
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

void ConfereComandoPreparado(const TCvQuery& q, bool textoDoPrograma) {
    if (q.StatementType() != TStatementType::Select) throw Exception(kSoSelect);
    if (!textoDoPrograma) ConfereLeiturasDoPlano(q.DetailedPlan());
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        if (NomeSecreto(f.OriginField())) throw Exception(kColunaProtegida);
        // A "*" names no column: what it reads is judged by where each column comes from.
        if (NomeDoBancoProtegido(f.OriginRelation()) || NomeDoBancoProtegido(f.OriginField()))
            throw Exception(kTabelaDoBanco);
    }
}
