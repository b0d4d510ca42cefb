#pragma once
// Creating the system's databases from the SQL scripts built into the program: the main
// database (tables, keys, generators, procedures and the rows of the static tables, optionally
// the demonstration data) and the postal-code database "Correio".
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/firebird/Fwd.h"

using namespace Qt::StringLiterals;

// The demonstration data's supervisor: user name and the password set by CriaBancoDados.
inline constexpr const char* UsuarioDemonstracao = "DEMO";
inline constexpr const char* SenhaDemonstracaoPadrao = "DEMO";

// Pages (of 8 KB) of the cache a new database keeps in its header; an older database gets it with
// `gfix -buffers 65536` as the owner.
inline constexpr int PaginasCacheBanco = 65536;

struct OpcoesCriacaoBanco {
    // The database user that owns the new database (a setting of the server) and its password.
    QString usuario = u"SYSTEMTABLES"_s;
    QString senha;
    // Adds the demonstration company, its data and the supervisor UsuarioDemonstracao.
    bool dadosDemonstracao = false;
    QString senhaDemonstracao = QString::fromLatin1(SenhaDemonstracaoPadrao);
    // Forced writes of the finished database. Throw-away databases of tests leave them off.
    bool escritaForcada = true;
    // Pages of the cache the finished database keeps in its header; 0 leaves the engine's
    // default. Throw-away databases of tests, opened and dropped by the hundred in one process,
    // keep the default: each first attachment allocates the whole cache and the last one frees it.
    int paginasCache = PaginasCacheBanco;
    // Called before each statement: the script's name, the statement's index and count.
    std::function<void(const QString& script, int indice, int total)> progresso;
};

// Creates a new database file (local path or host:path) and runs every script on it. The
// file must not exist. On any failure the half-built file is dropped and EDatabaseError (with
// the script, line and statement) is raised.
void CriaBancoDados(const QString& banco, const OpcoesCriacaoBanco& opcoes = {});

// Creates the postal-code database with its search procedure and its rows.
void CriaBancoCorreio(const QString& banco, const OpcoesCriacaoBanco& opcoes = {});

// The script of the FORMS and COMPONENTES rows of the program's forms: not a file, but written
// from the program's list of forms (ScriptFormsSistema). It runs among the others and, on an
// older database, by itself (lumetra-admin update-forms).
inline constexpr const char* ScriptFormsBancoDados = ":/db/sql/980_forms_sistema.sql";

// The script that computes the statistics of every index again: the last one a new database runs
// and the end of every upgrade of an older one.
inline constexpr const char* ScriptEstatisticasIndices = ":/db/sql/999_estatisticas_indices.sql";

// The built-in scripts, in the order they run: resource paths (":/db/...").
// The upgrade scripts of older databases are ":/db/atualizacao/...", run in their steps by
// AtualizaBancoDados (db/AtualizacaoBanco.h).
QStringList ScriptsBancoDados(bool dadosDemonstracao);
QStringList ScriptsBancoCorreio();
// The text of a built-in script (UTF-8). EDatabaseError when there is no such resource.
QString LeScriptBancoDados(const QString& recurso);

// Stores the salted hash of a user's password (the password compared without regard to case)
// in SEGREDOSUSUARIOS.SENHAHASH, in its own transaction. Raises EDatabaseError when the user does
// not exist.
void DefineSenhaUsuario(TCvDataBase& db, const QString& nomeUsuario, const QString& senha);
// The same with a hash already made (the stored form of the password in capitals).
void DefineHashSenhaUsuario(TCvDataBase& db, const QString& nomeUsuario, const QByteArray& hash);

// Creates on the Firebird server of `db` (or gives a new password to) the reading user of the
// generic queries (UsuarioLeituraBanco); its rights come with the scripts. The embedded engine
// needs no such user (it takes the name as given). Raises EDatabaseError when the connected user
// may not manage the server's users.
void CriaUsuarioLeitura(TCvDataBase& db, const QString& senha);
