#pragma once
// Upgrading a database of an earlier release: the steps of db/atualizacao, each the scripts it runs
// in order, what must be put right before it and how an older database that ran it by hand shows
// it. The database keeps the steps it has in CV_ATUALIZACOES; the upgrade runs the missing ones in
// order, each once, and ends with the statistics of every index.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Fwd.h"

// What stands in the way of a step: the query lists the rows that would break the step's keys
// (none when the database may take it), with the columns the description names.
struct VerificacaoPasso {
    const char* descricao;
    const char* sql;
};

// How a database that has no record of its steps (one upgraded by hand before the record existed)
// shows that a step's work is done: an object of the catalogue, a column at least so wide, a right
// of the reading user, or rows (a count query).
struct MarcaPasso {
    enum class Tipo { Nenhuma, Tabela, Coluna, LarguraColuna, Procedimento, Gatilho, Indice, Restricao, Gerador,
                      DireitoLeitor, Linhas };
    Tipo tipo = Tipo::Nenhuma;
    const char* objeto = nullptr;
    const char* coluna = nullptr;
    int largura = 0;
};

struct PassoAtualizacao {
    // The name of its note in db/atualizacao without ".sql", e.g. "022_boletos_cobranca".
    const char* id;
    // Built-in scripts below ":/db/", in the order they run.
    std::vector<const char*> scripts;
    // Marca::Nenhuma: its scripts can be run again, so a database without record simply runs it.
    MarcaPasso marca;
    std::vector<VerificacaoPasso> verificacoes;
    // The page cache the database keeps in its header after this step (0: untouched).
    bool cachePaginas = false;
    // Work of the step that needs the program's own rules (a bank's check digit), run after its
    // scripts through OpcoesAtualizacao::acaoPrograma under this name.
    const char* acaoPrograma = nullptr;
};

// Every step, in the order they run.
const std::vector<PassoAtualizacao>& PassosAtualizacao();

// The script of a new database that records it as having every step: not a file, written from the
// list of steps; it runs among the scripts of a new database.
inline constexpr const char* ScriptPassosBancoNovo = ":/db/sql/995_atualizacoes_banco_novo.sql";
QString ScriptPassosAtualizacao();

// The database may not take a step yet: the message says what to put right first.
class EAtualizacaoRecusada : public Exception {
public:
    using Exception::Exception;
};

struct OpcoesAtualizacao {
    // The connection and owner of the database, for the page cache set in its header.
    QString banco;
    QString usuario;
    QString senha;
    // Pages of the cache a step with cachePaginas sets; 0 leaves the database's as it is
    // (throw-away databases of tests keep the engine's default).
    int paginasCache = PaginasCacheBanco;
    // A line for the person who runs the upgrade at each step and script.
    std::function<void(const QString& texto)> aviso;
    // Runs a step's program work by its name (PassoAtualizacao::acaoPrograma). A missing step that
    // names one is refused, before any change, when the caller gives none.
    std::function<void(const QString& acao, TCvDataBase& db)> acaoPrograma;
};

struct ResultadoAtualizacao {
    QStringList executados;   // steps run now, in order
    QStringList reconhecidos; // steps an older database without record already had
    int formsAcrescentados = 0;
    bool estatisticas = false; // the index statistics were computed again
};

// Brings the database to every step of PassosAtualizacao. Raises EAtualizacaoRecusada before any
// change while another attachment is open (how many and from where; checked again before each
// step), or when a missing step's check finds rows to put right (all of them listed), and
// EDatabaseError when a script fails (the steps before it stay done and recorded).
ResultadoAtualizacao AtualizaBancoDados(TCvDataBase& db, const OpcoesAtualizacao& opcoes);

// Runs one built-in script (":/db/...") as a step does: without the SELECTs a note keeps for the
// person who runs it with isql (nobody reads their rows here; the steps have their own checks).
void RodaScriptAtualizacao(TCvDataBase& db, const QString& recurso);

// The steps the database has recorded (empty for a database without record).
QStringList PassosRegistrados(TCvDataBase& db);
