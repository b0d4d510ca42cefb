#include "db/CriaBancoDados.h"

#include "db/AtualizacaoBanco.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/PasswordHash.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

static void IniciaRecursosBanco() {
    // The scripts are linked from a static library: make sure their resource is registered.
    Q_INIT_RESOURCE(db_scripts);
}

namespace {

QStringList ScriptsDaPasta(const QString& pasta) {
    IniciaRecursosBanco();
    QDir dir(pasta);
    QStringList nomes = dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    QStringList caminhos;
    for (const QString& nome : nomes)
        caminhos << dir.filePath(nome);
    return caminhos;
}

void ConfiguraConexao(TCvDataBase& db, const QString& banco, const OpcoesCriacaoBanco& opcoes) {
    db.SetDatabaseName(banco);
    db.SetParams({u"User_Name="_s + opcoes.usuario, u"Password="_s + opcoes.senha});
}

void CriaEExecuta(const QString& banco, const OpcoesCriacaoBanco& opcoes, int paginasCache,
                  const QStringList& scripts, const std::function<void(TCvDataBase&)>& depois) {
    NewDatabaseOptions novo;
    novo.userName = opcoes.usuario;
    novo.password = opcoes.senha;
    // Thousands of statements run much faster without waiting for the disk at each commit;
    // the switch is turned on at the end.
    novo.forcedWrites = false;
    CreateDatabase(banco, novo);
    try {
        {
            TCvDataBase db;
            ConfiguraConexao(db, banco, opcoes);
            db.Open();
            for (const QString& script : scripts) {
                ScriptOptions so;
                so.scriptName = QFileInfo(script).fileName();
                if (opcoes.progresso) {
                    so.progress = [&opcoes, nome = so.scriptName](int i, int n) { opcoes.progresso(nome, i, n); };
                }
                ExecuteSqlScript(db, LeScriptBancoDados(script), so);
            }
            if (depois)
                depois(db);
            db.Close();
        }
        if (opcoes.escritaForcada)
            SetForcedWrites(banco, opcoes.usuario, opcoes.senha, true);
        // Set last: a large cache costs every attachment and commit of the scripts a walk over it.
        if (paginasCache > 0) SetPageBuffers(banco, opcoes.usuario, opcoes.senha, paginasCache);
    } catch (...) {
        try {
            DropDatabase(banco, opcoes.usuario, opcoes.senha);
        } catch (...) {
            // The original error matters more than a failed clean-up.
        }
        throw;
    }
}

}  // namespace

QStringList ScriptsBancoDados(bool dadosDemonstracao) {
    QStringList scripts = ScriptsDaPasta(u":/db/sql"_s);
    // The rows of the program's forms come from its list, and the record of the upgrade steps a
    // new database has from the list of steps, each in the place of its name.
    scripts << QString::fromLatin1(ScriptFormsBancoDados) << QString::fromLatin1(ScriptPassosBancoNovo);
    std::sort(scripts.begin(), scripts.end());
    // The index statistics are computed once every row is in, the demonstration's too.
    const QString estatisticas = QString::fromLatin1(ScriptEstatisticasIndices);
    scripts.removeAll(estatisticas);
    if (dadosDemonstracao)
        scripts << ScriptsDaPasta(u":/db/demo"_s);
    scripts << estatisticas;
    return scripts;
}

QStringList ScriptsBancoCorreio() {
    return ScriptsDaPasta(u":/db/correio"_s);
}

QString LeScriptBancoDados(const QString& recurso) {
    if (recurso == QLatin1String(ScriptFormsBancoDados)) return ScriptFormsSistema();
    if (recurso == QLatin1String(ScriptPassosBancoNovo)) return ScriptPassosAtualizacao();
    IniciaRecursosBanco();
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(u"Script não encontrado: "_s + recurso);
    return QString::fromUtf8(f.readAll());
}

void DefineHashSenhaUsuario(TCvDataBase& db, const QString& nomeUsuario, const QByteArray& hash) {
    TCvTransaction tr(db);
    TCvQuery usuario;
    usuario.SetTransaction(&tr);
    usuario.SetSQL(u"select PK from USUARIOS where upper(NOME) = upper(:NOME)"_s);
    usuario.ParamByName(u"NOME").SetAsString(nomeUsuario.trimmed());
    usuario.Open();
    if (usuario.Eof()) throw EDatabaseError(u"Usuário não cadastrado: "_s + nomeUsuario);
    const int pk = usuario.Fields(0).AsInteger();
    usuario.Next();
    if (!usuario.Eof()) throw EDatabaseError(u"Usuário não cadastrado: "_s + nomeUsuario);
    usuario.Close();
    // The hash lives in the secrets' table, beside the user's row (same PK).
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(u"update or insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (:PK, :HASH) matching (PK)"_s);
    q.ParamByName(u"PK").SetAsInteger(pk);
    q.ParamByName(u"HASH").SetAsString(QString::fromLatin1(hash));
    q.ExecSQL();
    tr.Commit();
}

void DefineSenhaUsuario(TCvDataBase& db, const QString& nomeUsuario, const QString& senha) {
    DefineHashSenhaUsuario(db, nomeUsuario, HashPassword(senha));
}

void CriaUsuarioLeitura(TCvDataBase& db, const QString& senha) {
    TCvTransaction tr(db);
    TCvQuery q;
    q.SetTransaction(&tr);
    // User statements take no parameters: the password goes as a quoted literal.
    q.SetSQL(u"create or alter user %1 password '%2'"_s.arg(UsuarioLeituraBanco(),
                                                            QString(senha).replace(u'\'', u"''"_s)));
    q.ExecSQL();
    tr.Commit();
}

void CriaBancoDados(const QString& banco, const OpcoesCriacaoBanco& opcoes) {
    // The pages one large settlement writes and reads again (a return of 100,000 boletos touches
    // well over a hundred MB) stay in the server's cache: with the engine's default of 16 MB they
    // would be written out and read back while the same transaction goes on, each row costing
    // more the larger the settlement.
    CriaEExecuta(banco, opcoes, opcoes.paginasCache, ScriptsBancoDados(opcoes.dadosDemonstracao),
                 [&opcoes](TCvDataBase& db) {
                     if (opcoes.dadosDemonstracao)
                         DefineSenhaUsuario(db, QString::fromLatin1(UsuarioDemonstracao),
                                            opcoes.senhaDemonstracao);
                 });
}

void CriaBancoCorreio(const QString& banco, const OpcoesCriacaoBanco& opcoes) {
    CriaEExecuta(banco, opcoes, 0, ScriptsBancoCorreio(), {});
}
