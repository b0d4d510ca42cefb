/*
 * Runs one database administration command per call and returns its exit status. RunAdmin parses
 * the arguments, sorts out which word is the database and which the command, opens the connection
 * and calls the function of that command. Commands that change users, rights or reservations do
 * their work through Sql objects tied to one transaction, looking up names with the Find functions
 * first, and commit just before reporting success, so a return or throw before that point leaves
 * nothing committed. Malformed arguments are reported on the spot with Usage, while refusals
 * travel as AdminError to the handlers at the end of RunAdmin. Creating a database is handled
 * before any connection is made, since there is nothing to open yet.
 */
#include "apps/lumetra-admin/AdminTool.h"

#include "apps/lumetra-admin/PasswordInput.h"
#include "client/MenuPrincipalItens.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordHash.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#ifdef LUMETRA_ADMIN_HAS_DB
#include "collection/atualizacao/RecalculoDigitosBoletos.h"
#include "db/AtualizacaoBanco.h"
#include "db/CriaBancoDados.h"
#endif

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// Exit statuses of the process. Usage is for arguments that do not have the shape a command
// expects; Failed is for a well-formed request that was refused or went wrong. An unknown letter
// in --rights or a form that does not exist therefore ends in Failed, not in Usage.
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

// A refusal with the message for the user.
struct AdminError {
    // Already worded for the user, in Portuguese, and printed as it stands by RunAdmin. The struct
    // has no base class, so the EDatabaseError handlers inside the commands let it pass through to
    // RunAdmin.
    QString message;
};

void Print(const QString& text) {
    std::cout << text.toStdString() << '\n';
}
// Goes to standard error under the program's name, so the output of list-users or list-forms can
// be redirected without messages mixed into it.
void PrintError(const QString& text) {
    std::cerr << "lumetra-admin: " << text.toStdString() << '\n';
}

// Kept by hand: a new command or option must be added here as well as in kCommands or in the
// option list of RunAdmin. It goes to standard output for --help and to standard error when the
// arguments are wrong.
const char* const kUsage =
    "Uso: lumetra-admin [BANCO] COMANDO [opções]\n"
    "\n"
    "Comandos:\n"
    "  create-database CAMINHO [--demo]    cria um banco de dados novo (com os dados de demonstração)\n"
    "  create-database CAMINHO --postal    cria o banco de CEPs (seção Correio do ServerLumetra.ini)\n"
    "  add-user NOME [--code N] [--supervisor] [--inactive]\n"
    "                                      cadastra um usuário; a senha é pedida no terminal\n"
    "  set-password NOME                   troca a senha de um usuário\n"
    "  grant NOME system [--supervisor]    dá acesso ao sistema (como supervisor, com todos os direitos)\n"
    "  grant NOME company CODIGO           dá acesso à empresa de código CODIGO\n"
    "  grant NOME form FORM [--rights L]   dá direitos no formulário FORM (um dos nomes de\n"
    "                                      list-forms); L: letras A (acesso), I (inclui),\n"
    "                                      E (altera), X (exclui), P (imprime); padrão AIEXP\n"
    "  grant NOME component FORM COMP [--disabled] [--hidden]\n"
    "                                      define se o componente COMP do formulário FORM fica\n"
    "                                      habilitado e visível para o usuário\n"
    "  revoke NOME form FORM               tira os direitos no formulário FORM (e em seus componentes)\n"
    "  revoke NOME component FORM COMP     tira a restrição do componente COMP do formulário FORM\n"
    "  revoke NOME company CODIGO          tira o acesso à empresa de código CODIGO\n"
    "  list-users                          lista os usuários\n"
    "  list-forms                          lista os formulários do sistema com seus títulos (os nomes\n"
    "                                      que grant e revoke aceitam) e, abaixo de cada um, os\n"
    "                                      caminhos do menu que só ficam habilitados com ele\n"
    "  update-forms                        acrescenta a um banco de uma versão anterior os formulários\n"
    "                                      que lhe faltam (direitos já dados não mudam)\n"
    "  upgrade                             atualiza um banco de uma versão anterior: roda, em ordem,\n"
    "                                      os passos que ele ainda não tem (faça antes uma cópia de\n"
    "                                      segurança com gbak -b); rodar de novo não muda nada\n"
    "  reset-generator G_TABELA            volta o gerador de chaves G_TABELA (ou G_CV_TABELA) para\n"
    "                                      logo acima da maior chave (PK) da sua tabela: a próxima\n"
    "                                      chave será essa mais 1 (chaves reservadas e não usadas\n"
    "                                      voltam a ser dadas; pare o servidor antes). As reservas\n"
    "                                      dos usuários acima da nova chave deixam de contar; as\n"
    "                                      abaixo dela, não: use clear-reservations\n"
    "  clear-reservations NOME             libera as chaves que o usuário NOME reservou e nenhum\n"
    "                                      registro usou (um cliente que caiu, um retorno cancelado):\n"
    "                                      deixam de contar no limite do usuário. Sem isso, deixam\n"
    "                                      de contar um dia depois da última reserva; o servidor em\n"
    "                                      funcionamento vê a liberação em até um minuto\n"
    "\n"
    "Banco de dados (todos os comandos menos create-database):\n"
    "  BANCO ou -d, --database CONEXAO   caminho do arquivo ou servidor[/porta]:caminho\n"
    "  -c, --config ARQUIVO     ServerLumetra.ini: banco, usuário e senha da seção Server\n"
    "  --system SISTEMA         código ou nome do sistema (padrão: o único cadastrado)\n"
    "\n"
    "Um banco local (arquivo) em uso pelo servidor não pode ser aberto: pare o servidor (scktsrvr)\n"
    "antes, ou ponha o banco num servidor Firebird (servidor/porta:caminho).\n"
    "Senhas nunca são aceitas na linha de comando: são digitadas sem eco ou lidas da entrada padrão.\n";

// What Open needs to log in. User and password start from the program's defaults and keep them
// when no configuration file gives others; the name has no default, and ConnectionFrom refuses to
// go on without one.
struct Connection {
    QString name;
    QString configFile; // the --config file the settings came from (empty when none)
    QString user = UsuarioPadraoBanco();
    QString password = SenhaPadraoBanco();
};

// `database` is the one given before the command (empty when none).
Connection ConnectionFrom(const QCommandLineParser& p, const QString& database) {
    Connection c;
    if (p.isSet(u"config"_s)) {
        const QString file = p.value(u"config"_s);
        if (!QFileInfo::exists(file))
            throw AdminError{u"O arquivo de configuração %1 não existe."_s.arg(file)};
        const TIniFile ini(file);
        c.configFile = file;
        c.name = ini.ReadString(u"Server", u"ServerName");
        // A key that the file lacks leaves the default in place, so a file that gives just the
        // database name still yields a complete login.
        if (ini.ValueExists(u"Server", u"UserName")) c.user = ini.ReadString(u"Server", u"UserName");
        if (ini.ValueExists(u"Server", u"Password")) c.password = ini.ReadString(u"Server", u"Password");
    }
    // The later assignment wins: the word before the command beats --database, which beats
    // ServerName of the file. User and password are not touched here, so a path given on the
    // command line is still opened with the login of the --config file.
    if (p.isSet(u"database"_s)) c.name = p.value(u"database"_s);
    if (!database.isEmpty()) c.name = database;
    if (c.name.trimmed().isEmpty())
        throw AdminError{u"Informe o banco de dados (antes do comando ou com --database) ou o "
                         "arquivo de configuração (--config)."_s};
    return c;
}

// Examples: "srv/3050:/dados/a.fdb" has a colon and starts with a letter, so it is on a server;
// "a.fdb" has no colon and "/dados/a:b.fdb" starts with a slash, so both are local. Callers look
// at this machine's disk when the answer is true; for a server path such a check would say nothing
// about the real file.
bool IsLocalPath(const QString& name) {
    // host:path and host/port:path name a server; anything else is a file of this machine.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'));
}

// Where the failing setting comes from, so the user knows what to fix: the key of the
// configuration file given with --config, or the name given on the command line.
QString SettingOf(const Connection& c, const char* key) {
    if (!c.configFile.isEmpty())
        return u"chave %1 da seção [Server] de %2"_s.arg(QLatin1String(key), c.configFile);
    return u"chave %1 da seção [Server] do ServerLumetra.ini (--config) ou o banco dado na linha de "
           "comando"_s.arg(QLatin1String(key));
}

// The processes of this machine that hold the file open, each with its program, pid and user:
// who must stop before the tool can use an embedded database. Empty when none can be seen.
QString QuemUsaArquivo(const QString& arquivo) {
    // The links under /proc show the resolved path of an open file, so symbolic links in the name
    // are resolved first or the comparison below would not match. The result is empty when the
    // file does not exist, which is also what happens with a server name, and then there is
    // nothing to search for.
    const QString alvo = QFileInfo(arquivo).canonicalFilePath();
    if (alvo.isEmpty()) return {};
    // This process is left out of the search: the answer is meant to name others that must stop.
    const QString eu = QString::number(::getpid());
    QStringList quem;
    const QDir proc(u"/proc"_s);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // /proc also holds entries such as "sys" and "self" that are not processes by number;
        // those fail the conversion and are skipped.
        bool numero = false;
        pid.toLongLong(&numero);
        if (!numero || pid == eu) continue;
        const QDir fds(proc.filePath(pid + u"/fd"_s));
        // The descriptors of another user's process may not be readable. The list is then empty
        // and the process is passed over, so an empty answer does not prove that nobody holds the
        // file.
        const QStringList abertos = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const bool usa = std::any_of(abertos.begin(), abertos.end(), [&](const QString& fd) {
            return QFile::symLinkTarget(fds.filePath(fd)) == alvo;
        });
        if (!usa) continue;
        QString programa = QFileInfo(QFile::symLinkTarget(proc.filePath(pid + u"/exe"_s))).fileName();
        // The link to the program may be unreadable or gone even when the descriptors could be
        // read; the pid and the user still help to find the process.
        if (programa.isEmpty()) programa = u"?"_s;
        const uint uid = QFileInfo(proc.filePath(pid)).ownerId();
        // getpwuid returns null for a uid without an account on this machine, for example one that
        // belongs to a container; the bare number is shown then.
        const passwd* pw = ::getpwuid(uid);
        const QString usuario = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
        quem << u"%1 (pid %2, usuário %3)"_s.arg(programa, pid, usuario);
    }
    if (quem.isEmpty()) return {};
    return u"%1 processo(s) com o arquivo aberto: %2."_s.arg(quem.size()).arg(quem.join(u", "_s));
}

// The engine's text is English and says little to an administrator; each common failure is told
// in Portuguese with the setting to check, the engine's text below it for the rest.
QString ExplainAttachError(const Connection& c, const EDatabaseError& e) {
    // The tests below run in order and the first that holds gives the message, so a new case must
    // be placed with those after it in mind. What none of them recognises falls to the last line,
    // which shows the engine's own text.
    const QString& name = c.name;
    const QString text = e.FullMessage();
    // Several tests look for pieces of the engine's text besides its code, ignoring case, so a
    // failure is still recognised when just one of the two signs is present.
    auto has = [&text](const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
    // The general I/O code also covers failures such as a missing file, so it counts as "in use"
    // just when the text names the lock in quotes. Without that second condition a wrong path
    // would be reported as a busy database.
    if (e.HasGdsCode(335545107 /* already opened by another engine */) ||
        (e.HasGdsCode(FbGds::IoError) && e.Message().contains(QLatin1String("\"lock\""))))
    {
        // Empty for a database on a server or when the holders cannot be seen; the message then
        // ends without the second line.
        const QString quem = QuemUsaArquivo(name);
        return u"O banco de dados %1 está em uso por outro processo: pare o servidor (scktsrvr) "
               "antes de usar o lumetra-admin com o arquivo, ou ponha o banco num servidor Firebird "
               "(servidor/porta:caminho)."_s.arg(name) +
               (quem.isEmpty() ? QString() : u"\n"_s + quem);
    }
    if (e.HasGdsCode(335544472 /* login */) || has("user name and password"))
        return u"O servidor de banco de dados recusou o usuário %1 ou a sua senha: confira as chaves "
               "UserName e Password da seção [Server]%2."_s.arg(
                   c.user, c.configFile.isEmpty() ? QString() : u" de "_s + c.configFile);
    if (e.HasGdsCode(335544721 /* network error */) || has("network request") || has("connection refused") ||
        has("failed to establish"))
        return u"O servidor de banco de dados de %1 não responde: confira se ele está no ar e o nome, a "
               "porta e o caminho (servidor/porta:caminho) na %2."_s.arg(name, SettingOf(c, "ServerName"));
    // For a local file the disk itself is asked, whatever wording the engine used. The test on the
    // text that follows catches the missing file of a server, which this machine cannot look up.
    if (IsLocalPath(name) && !QFileInfo::exists(name))
        return u"O banco de dados %1 não existe: confira a %2."_s.arg(name, SettingOf(c, "ServerName"));
    if (has("no such file"))
        return u"O banco de dados %1 não existe no servidor: confira o caminho na %2."_s.arg(
            name, SettingOf(c, "ServerName"));
    return u"Não foi possível abrir o banco de dados %1:\n%2"_s.arg(name, e.Message());
}

// Logs db in and leaves it open for the caller. An engine failure is turned into an AdminError
// here, while the settings are still at hand to explain which one to check; later database errors
// reach RunAdmin without that help.
void Open(TCvDataBase& db, const Connection& c) {
    db.SetDatabaseName(c.name);
    db.SetParams({u"User_Name="_s + c.user, u"Password="_s + c.password});
    try {
        db.Open();
    } catch (const EDatabaseError& e) {
        throw AdminError{ExplainAttachError(c, e)};
    }
}

// A query in the command's transaction.
struct Sql {
    // The query runs in tr, which must outlive this object. Several of these may share one
    // transaction and see each other's changes, and what they write lasts only if the command
    // reaches its Commit.
    explicit Sql(TCvTransaction& tr, const QString& text) {
        q.SetTransaction(&tr);
        q.SetSQL(text);
    }
    // A name the statement does not have is passed over without an error; Grant depends on this
    // when it binds the same list to an update and to an insert. The price is that a misspelled
    // name goes unnoticed here. Returning the object lets the calls be chained.
    Sql& Bind(const char* name, const QVariant& v) {
        // Every marker of that name takes the value.
        for (TParam& p : q.Params())
            if (p.Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) p.SetValue(v);
        return *this;
    }
    // First column of the first row; nullopt when there is no row or it is null.
    std::optional<QVariant> Scalar() {
        q.Open();
        std::optional<QVariant> r;
        // No row and a null value give the same answer. For "select PK" that simply means not
        // found, while max(PK) over an empty table returns one row holding null, which callers
        // turn into a starting value with value_or.
        if (!q.Eof() && !q.Fields(0).IsNull()) r = q.Fields(0).AsVariant();
        q.Close();
        return r;
    }
    void Exec() { q.ExecSQL(); }
    TCvQuery q;
};

// Advances the generator by one and returns the new value: at 41 it gives 42. RDB$DATABASE has
// exactly one row, so the draw happens once per call. Generators stand outside transactions, so a
// key drawn by a command that then fails is not given back and leaves a gap. The name is joined
// into the text because an identifier cannot be a parameter; the callers pass literals.
int NextKey(TCvTransaction& tr, const char* generator) {
    Sql s(tr, u"select gen_id(%1, 1) from RDB$DATABASE"_s.arg(QLatin1String(generator)));
    return s.Scalar()->toInt();
}

// The name is the one stored in the table, not the one typed, so messages show the user's real
// spelling.
struct User {
    int pk;
    QString name;
};

// Spaces around the name and upper or lower case do not matter, so "ana " finds "Ana". An unknown
// name throws, so callers can use the result without a check.
User FindUser(TCvTransaction& tr, const QString& name) {
    Sql s(tr, u"select PK, NOME from USUARIOS where upper(NOME) = upper(:NOME)"_s);
    s.Bind("NOME", name.trimmed());
    s.q.Open();
    if (s.q.Eof()) throw AdminError{u"Usuário %1 não cadastrado."_s.arg(name)};
    User u{s.q.Fields(0).AsInteger(), s.q.Fields(1).AsString()};
    s.q.Close();
    return u;
}

// Turns the value of --system into the system's key. An empty value matches every row, so with a
// single system registered it is found without the option, and with two the user is asked to
// choose. A given value must equal the code exactly or the description in any case. All the
// systems are collected, matching or not, because both messages list them.
int FindSystem(TCvTransaction& tr, const QString& wanted) {
    Sql s(tr, u"select PK, CODIGO, DESCRICAO from SISTEMAS order by CODIGO"_s);
    QList<QPair<int, QString>> found;
    QStringList all;
    for (s.q.Open(); !s.q.Eof(); s.q.Next()) {
        const int pk = s.q.Fields(0).AsInteger();
        const QString code = s.q.Fields(1).AsString();
        const QString desc = s.q.Fields(2).AsString();
        all << u"%1 (%2)"_s.arg(desc, code);
        if (wanted.isEmpty() || code == wanted.trimmed() ||
            desc.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            found.append({pk, desc});
    }
    s.q.Close();
    if (all.isEmpty()) throw AdminError{u"Nenhum sistema cadastrado no banco de dados."_s};
    if (found.size() == 1) return found.front().first;
    if (wanted.isEmpty())
        throw AdminError{
            u"Informe o sistema com --system: %1."_s.arg(all.join(u", "_s))};
    throw AdminError{u"Sistema %1 não cadastrado. Sistemas: %2."_s
                         .arg(wanted, all.join(u", "_s))};
}

// A form by its internal name, which is what grant and revoke take, and the caption shown to the
// user.
struct FormDoSistema {
    QString nome;
    QString descricao;
};

// Every form of the system: those of the database (with the captions it keeps) and those of the
// program's list that an older database still lacks.
QList<FormDoSistema> FormsDoSistema(TCvTransaction& tr, int system) {
    QList<FormDoSistema> forms;
    Sql s(tr, u"select trim(NOMEINTERNO), trim(DESCRICAO) from FORMS where FK_SISTEMAS = :S"_s);
    s.Bind("S", system);
    for (s.q.Open(); !s.q.Eof(); s.q.Next()) {
        const QString name = s.q.Fields(0).AsString();
        // A row without a name could not be asked for by grant or revoke, so it is left out of the
        // list.
        if (name.isEmpty()) continue;
        QString caption = s.q.Fields(1).AsString();
        // The caption in the database comes first; the program's list fills in a blank one when it
        // knows the form, and otherwise the caption stays empty.
        if (caption.isEmpty())
            if (const TFormSistema* f = FormSistema(name)) caption = QString::fromUtf8(f->Descricao);
        forms.append({name, caption});
    }
    s.q.Close();
    // The program's own list describes this one system, so for any other system the database rows
    // are all there is.
    if (system == PkSistemaLumetra)
        for (const TFormSistema& f : FormsSistema()) {
            const QString name = QString::fromLatin1(f.Nome);
            // Names are compared ignoring case, as in the rest of the tool; otherwise a form
            // spelled differently in the database would be listed twice.
            const bool known = std::any_of(forms.cbegin(), forms.cend(), [&](const FormDoSistema& g) {
                return g.nome.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!known) forms.append({name, QString::fromUtf8(f.Descricao)});
        }
    std::sort(forms.begin(), forms.end(), [](const FormDoSistema& a, const FormDoSistema& b) {
        return a.nome.compare(b.nome, Qt::CaseInsensitive) < 0;
    });
    return forms;
}

// The form of that name as the system spells it; refused when no form carries it, since rights
// on such a name would never be read.
FormDoSistema FindForm(TCvTransaction& tr, int system, const QString& wanted) {
    // The result may come from the program's list alone, without a row in FORMS. Finding a form
    // here is therefore no promise that it has a key; Grant creates the row when it is missing.
    for (const FormDoSistema& f : FormsDoSistema(tr, system))
        if (f.nome.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0) return f;
    throw AdminError{u"Nenhum formulário do sistema se chama %1 (veja os nomes com "
                     "lumetra-admin list-forms)."_s.arg(wanted)};
}

// The user's link to a system, created when missing.
int UserSystemLink(TCvTransaction& tr, int user, int system, std::optional<bool> supervisor) {
    Sql find(tr,
             u"select PK from USUARIOSPORSISTEMA where FK_USUARIOS = :U and FK_SISTEMAS = :S"_s);
    find.Bind("U", user).Bind("S", system);
    if (auto pk = find.Scalar()) {
        // The argument has three states. With no value an existing link keeps its flag, so
        // granting a company or a form does not take supervisor rights away. With true or false
        // the flag is written, so "grant NOME system" without --supervisor turns an existing
        // supervisor into an ordinary user.
        if (supervisor) {
            Sql upd(tr, u"update USUARIOSPORSISTEMA set SUPERVISOR = :SUP where PK = :PK"_s);
            upd.Bind("SUP", *supervisor ? u"S"_s : u"N"_s)
                .Bind("PK", pk->toInt())
                .Exec();
        }
        return pk->toInt();
    }
    // The link is created inside the caller's transaction and is kept only if the caller commits.
    // When the argument has no value, the new link is made without supervisor rights.
    const int pk = NextKey(tr, "G_USUARIOSPORSISTEMA");
    Sql ins(tr, u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) "
                               "values (:PK, :U, :S, :SUP)"_s);
    ins.Bind("PK", pk).Bind("U", user).Bind("S", system);
    ins.Bind("SUP", supervisor.value_or(false) ? u"S"_s : u"N"_s);
    ins.Exec();
    return pk;
}

// Gives no value both when reading fails and when the password is empty; the callers answer either
// with Failed. They must call it before writing anything that should not be left half done.
std::optional<QString> AskPassword(const QString& user) {
    auto pw = ReadPassword(u"Senha do usuário %1"_s.arg(user), true);
    if (!pw) return std::nullopt;
    if (pw->isEmpty()) {
        PrintError(u"A senha não pode ser vazia."_s);
        return std::nullopt;
    }
    return pw;
}

// ---------------------------------------------------------------- commands

int CreateDatabaseCommand(const QCommandLineParser& p, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(u"create-database espera o caminho do banco novo."_s);
        return Usage;
    }
    const QString path = args[0];
    // Checked before the engine is asked to create anything, so that an existing file is refused
    // with a clear message. A path on a server cannot be looked up from here and goes straight on.
    if (IsLocalPath(path) && QFileInfo::exists(path))
        throw AdminError{
            u"O arquivo %1 já existe; o comando não sobrescreve bancos de dados."_s.arg(path)};
#ifdef LUMETRA_ADMIN_HAS_DB
    OpcoesCriacaoBanco o;
    if (p.isSet(u"config"_s)) {
        // The new database's owner is the user the server will log in with.
        const QString file = p.value(u"config"_s);
        if (!QFileInfo::exists(file))
            throw AdminError{u"O arquivo de configuração %1 não existe."_s.arg(file)};
        const TIniFile ini(file);
        if (ini.ValueExists(u"Server", u"UserName")) o.usuario = ini.ReadString(u"Server", u"UserName");
        // The password always gets a value, from the file or from the default. The owner's name is
        // replaced only when the file gives one; otherwise the one that the options start with
        // remains.
        o.senha = ini.ValueExists(u"Server", u"Password") ? ini.ReadString(u"Server", u"Password")
                                                          : SenhaPadraoBanco();
    } else {
        o.senha = SenhaPadraoBanco();
    }
    o.dadosDemonstracao = p.isSet(u"demo"_s);
    // A postal database is made by a function of its own and the command ends here, so the steps
    // for the reading user further down do not run for it.
    if (p.isSet(u"postal"_s)) {
        // the postal-code base: a database of its own, named in the Correio section
        try {
            CriaBancoCorreio(path, o);
        } catch (const EDatabaseError& e) {
            throw AdminError{u"Não foi possível criar o banco de CEPs %1:\n%2"_s.arg(path, e.Message())};
        }
        Print(u"Banco de CEPs criado: %1 (dono: %2)"_s.arg(path, o.usuario));
        return Ok;
    }
    try {
        CriaBancoDados(path, o);
    } catch (const EDatabaseError& e) {
        // absolutePath gives the folder of the new file, the current one for a bare "novo.fdb".
        // isWritable is false for a folder that does not exist as well as for one without
        // permission, which is why the message names both causes. Other I/O errors fall to the
        // general message.
        if (e.HasGdsCode(FbGds::IoError) && IsLocalPath(path) &&
            !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
            throw AdminError{
                u"Não foi possível criar %1: a pasta não existe ou não pode ser escrita."_s
                    .arg(path)};
        throw AdminError{
            u"Não foi possível criar o banco de dados %1:\n%2"_s.arg(path, e.Message())};
    }
    Print(u"Banco de dados criado: %1 (dono: %2)"_s.arg(path, o.usuario));
    // The generic queries run as a user that may only read; its rights came with the scripts.
    Print(u"Consultas genéricas do servidor: usuário %1 (somente leitura)."_s.arg(UsuarioLeituraBanco()));
    // A local file needs nothing more at this point. On a server the reading user needs an account
    // of its own, whose password is taken from the configuration file; without --config, or
    // without the key, the user is told what to do by hand.
    if (!IsLocalPath(path)) {
        QString senhaLeitura;
        if (p.isSet(u"config"_s))
            senhaLeitura = TIniFile(p.value(u"config"_s)).ReadString(u"Server", u"SenhaLeitura");
        if (senhaLeitura.isEmpty()) {
            PrintError(u"Defina SenhaLeitura na seção Server do arquivo de configuração e crie no "
                       "servidor Firebird o usuário %1 com essa senha."_s.arg(UsuarioLeituraBanco()));
        } else {
            // The database already exists when this runs, so a failure here is reported without
            // undoing the creation and the command still ends with Ok. The message says which
            // account remains to be made.
            try {
                TCvDataBase db;
                db.SetDatabaseName(path);
                db.SetParams({u"User_Name="_s + o.usuario, u"Password="_s + o.senha});
                CriaUsuarioLeitura(db, senhaLeitura);
                Print(u"Usuário %1 criado no servidor."_s.arg(UsuarioLeituraBanco()));
            } catch (const EDatabaseError& e) {
                PrintError(u"Não foi possível criar o usuário %1 no servidor (crie-o com a senha de "
                           "SenhaLeitura):\n%2"_s.arg(UsuarioLeituraBanco(), e.Message()));
            }
        }
    }
    if (o.dadosDemonstracao)
        Print(
                  u"Dados de demonstração incluídos. Usuário %1, senha \"%2\": troque-a com set-password."_s
                  .arg(QLatin1String(UsuarioDemonstracao), o.senhaDemonstracao));
    return Ok;
#else
    (void)p;
    throw AdminError{
        u"Esta versão do lumetra-admin foi compilada sem os scripts do banco de dados; "
                       "não é possível criar bancos."_s};
#endif
}

// The name and the code are settled before the password is asked for, so nobody types one for a
// request that would be refused. The user's row and the hash are written in one transaction:
// either both exist or neither does.
int AddUser(TCvDataBase& db, const QCommandLineParser& p, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(u"add-user espera o nome do usuário."_s);
        return Usage;
    }
    const QString name = args[0].trimmed();
    // The length is taken after trimming, so a name made of spaces alone counts as empty.
    if (name.isEmpty() || name.size() > 20)
        throw AdminError{u"O nome do usuário deve ter de 1 a 20 caracteres."_s};
    std::optional<int> code;
    if (p.isSet(u"code"_s)) {
        bool ok = false;
        code = p.value(u"code"_s).toInt(&ok);
        // Text that is not a number, zero and negative numbers are all refused: "abc" fails the
        // conversion, and "0" and "-3" fail the comparison.
        if (!ok || *code <= 0)
            throw AdminError{
                u"Código de usuário inválido: %1."_s.arg(p.value(u"code"_s))};
    }
    TCvTransaction tr(db);
    {
        // Compared ignoring case because FindUser searches that way; two users named "Ana" and
        // "ANA" could not be told apart by the other commands.
        Sql exists(tr, u"select PK from USUARIOS where upper(NOME) = upper(:NOME)"_s);
        exists.Bind("NOME", name);
        if (exists.Scalar()) throw AdminError{u"O usuário %1 já existe."_s.arg(name)};
    }
    if (code) {
        Sql used(tr, u"select NOME from USUARIOS where CODIGOUSUARIO = :C"_s);
        used.Bind("C", *code);
        if (auto other = used.Scalar())
            throw AdminError{
                u"O código %1 já é do usuário %2."_s.arg(*code).arg(other->toString())};
    } else {
        // Without --code the user gets the highest code plus one: 8 when the highest is 7, and 1
        // in an empty table, where max is null and coalesce makes it 0. Gaps left by lower codes
        // are not filled. The expression is never null, so the value can be read without a check.
        Sql max(tr, u"select coalesce(max(CODIGOUSUARIO), 0) + 1 from USUARIOS"_s);
        code = max.Scalar()->toInt();
    }
    const auto password = AskPassword(name);
    // Nothing has been written and no key drawn up to here, so giving up at the password leaves no
    // trace in the database.
    if (!password) return Failed;
    const int pk = NextKey(tr, "G_USUARIOS");
    Sql ins(tr, u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                "values (:PK, :NOME, :CODIGO, :SUP, :ATIVO)"_s);
    ins.Bind("PK", pk).Bind("NOME", name).Bind("CODIGO", *code);
    ins.Bind("SUP", p.isSet(u"supervisor"_s) ? u"S"_s : u"N"_s);
    ins.Bind("ATIVO", p.isSet(u"inactive"_s) ? u"N"_s : u"S"_s);
    ins.Exec();
    // The hash lives in the secrets' table, beside the user's row.
    Sql hash(tr, u"insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (:PK, :HASH)"_s);
    // The same key is used in both tables; that is how SetPassword and ListUsers find the hash of
    // a user. HashPassword gets the password and only its result goes into the statement.
    hash.Bind("PK", pk).Bind("HASH", QString::fromLatin1(HashPassword(*password))).Exec();
    tr.Commit();
    Print(u"Usuário %1 cadastrado (código %2)."_s.arg(name).arg(*code));
    return Ok;
}

int SetPassword(TCvDataBase& db, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(u"set-password espera o nome do usuário."_s);
        return Usage;
    }
    TCvTransaction tr(db);
    const User u = FindUser(tr, args[0]);
    const auto password = AskPassword(u.name);
    if (!password) return Failed;
    // Works whether or not the user already has a row in the secrets' table: with "matching (PK)"
    // an existing row is updated and a missing one is inserted. A plain update would change
    // nothing, without an error, for a user who has no row yet.
    Sql upd(tr,
            u"update or insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (:PK, :HASH) matching (PK)"_s);
    upd.Bind("HASH", QString::fromLatin1(HashPassword(*password))).Bind("PK", u.pk).Exec();
    tr.Commit();
    Print(u"Senha do usuário %1 alterada."_s.arg(u.name));
    return Ok;
}

// Each kind of right has its own branch that ends in one commit. Rows created on the way, such as
// the link to the system or a missing FORMS row, are part of the same transaction, so a later
// refusal in the branch leaves them uncommitted. Repeating a grant updates or keeps the existing
// row instead of adding a second one.
int Grant(TCvDataBase& db, const QCommandLineParser& p, const QStringList& args) {
    if (args.size() < 2) {
        PrintError(
            u"grant espera o usuário e o tipo de direito (system, company, form, component)."_s);
        return Usage;
    }
    const QString kind = args[1].toLower();
    const QStringList rest = args.mid(2);
    TCvTransaction tr(db);
    const User u = FindUser(tr, args[0]);
    // The system is resolved for every kind of right, so with several systems registered --system
    // is required even to grant a company.
    const int system = FindSystem(tr, p.value(u"system"_s));

    if (kind == QLatin1String("system")) {
        if (!rest.isEmpty()) {
            PrintError(u"grant NOME system não tem outros argumentos."_s);
            return Usage;
        }
        UserSystemLink(tr, u.pk, system, p.isSet(u"supervisor"_s));
        tr.Commit();
        Print(u"%1 tem acesso ao sistema%2."_s
                  .arg(u.name, p.isSet(u"supervisor"_s) ? u" como supervisor"_s
                                                                     : QString()));
        return Ok;
    }
    if (kind == QLatin1String("company")) {
        bool ok = false;
        // ok stays false both when the number of arguments is wrong and when the word is not a
        // number, so one test covers both cases.
        const int code = rest.size() == 1 ? rest[0].toInt(&ok) : 0;
        if (!ok) {
            PrintError(u"grant NOME company espera o código da empresa."_s);
            return Usage;
        }
        Sql company(tr, u"select PK from EMPRESAS where CODIGO = :C"_s);
        company.Bind("C", code);
        const auto companyPk = company.Scalar();
        if (!companyPk) throw AdminError{u"Empresa de código %1 não cadastrada."_s.arg(code)};
        // Access to a company hangs on the user's link to the system, not on the user directly. A
        // user without that link gets one here, as an ordinary user.
        const int link = UserSystemLink(tr, u.pk, system, std::nullopt);
        Sql has(tr,
                
                    u"select PK from EMPRESASUSUARIO where FK_USUARIOSPORSISTEMA = :L and FK_EMPRESAS = :E"_s);
        has.Bind("L", link).Bind("E", companyPk->toInt());
        // Only the row is conditional: the commit below still runs when the access already
        // existed, and the command reports the same result.
        if (!has.Scalar()) {
            Sql ins(tr, u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) "
                                       "values (:PK, :L, :E)"_s);
            ins.Bind("PK", NextKey(tr, "G_EMPRESASUSUARIO"))
                .Bind("L", link)
                .Bind("E", companyPk->toInt())
                .Exec();
        }
        tr.Commit();
        Print(u"%1 tem acesso à empresa %2."_s.arg(u.name).arg(code));
        return Ok;
    }
    if (kind == QLatin1String("form") || kind == QLatin1String("component")) {
        const int expected = kind == QLatin1String("form") ? 1 : 2;
        if (rest.size() != expected) {
            PrintError(kind == QLatin1String("form")
                           ? u"grant NOME form espera o nome do formulário."_s
                           : u"grant NOME component espera o formulário e o componente."_s);
            return Usage;
        }
        const FormDoSistema found = FindForm(tr, system, rest[0]);
        const QString formName = found.nome;
        // Forms and components are known by their internal names (the objects' names).
        Sql form(tr, 
                         u"select PK from FORMS where FK_SISTEMAS = :S and upper(NOMEINTERNO) = upper(:N)"_s);
        form.Bind("S", system).Bind("N", formName);
        std::optional<QVariant> formPk = form.Scalar();
        // The form can be known from the program's list while an older database lacks its row. The
        // row is added with the caption found above, because the rights need its key to point to.
        if (!formPk) {
            const int pk = NextKey(tr, "G_FORMS");
            Sql ins(tr, u"insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO, DESCRICAO) "
                        "values (:PK, :S, :N, :D)"_s);
            ins.Bind("PK", pk).Bind("S", system).Bind("N", formName).Bind("D", found.descricao).Exec();
            formPk = pk;
        }
        const int link = UserSystemLink(tr, u.pk, system, std::nullopt);
        Sql fu(tr, 
                       u"select PK from FORMSUSUARIO where FK_USUARIOSPORSISTEMA = :L and FK_FORMS = :F"_s);
        fu.Bind("L", link).Bind("F", formPk->toInt());
        std::optional<QVariant> formUser = fu.Scalar();

        if (kind == QLatin1String("form")) {
            // Example: "--rights ae" becomes "AE", which sets ACESSO and ALTERA to S and INCLUE,
            // EXCLUE and IMPRIME to N. Without the option all five are given.
            const QString rights = p.isSet(u"rights"_s)
                                       ? p.value(u"rights"_s).toUpper()
                                       : u"AIEXP"_s;
            for (QChar c : rights)
                if (!u"AIEXP"_s.contains(c))
                    throw AdminError{
                        u"Direito desconhecido '%1' em --rights (use A, I, E, X, P)."_s.arg(c)};
            auto flag = [&](char c) {
                return rights.contains(QLatin1Char(c)) ? u"S"_s : u"N"_s;
            };
            // All five flags are written in both cases, so the letters replace the earlier rights
            // and do not add to them: after AIEXP, a grant with A leaves access alone. The
            // statement is chosen by whether the user already has a row for the form.
            const QString sql =
                formUser
                    ? 
                          u"update FORMSUSUARIO set ACESSO = :A, INCLUE = :I, ALTERA = :E, EXCLUE = :X, "
                          "IMPRIME = :P where PK = :PK"_s
                    : 
                          u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, "
                          "ALTERA, EXCLUE, IMPRIME) values (:PK, :L, :F, :A, :I, :E, :X, :P)"_s;
            Sql w(tr, sql);
            // Only the chosen side of the condition is evaluated, so an update does not use up a
            // key from the generator.
            w.Bind("PK", formUser ? formUser->toInt() : NextKey(tr, "G_FORMSUSUARIO"));
            // Needed by the insert only. The update has no such parameters, and Bind passes over
            // names that the statement lacks.
            w.Bind("L", link).Bind("F", formPk->toInt());
            w.Bind("A", flag('A'))
                .Bind("I", flag('I'))
                .Bind("E", flag('E'))
                .Bind("X", flag('X'))
                .Bind("P", flag('P'));
            w.Exec();
            tr.Commit();
            Print(u"Direitos de %1 no formulário %2: %3."_s.arg(u.name, formName, rights));
            return Ok;
        }

        // Component rows point to the user's row for the form, so that row must exist first. It is
        // not created here, since that would mean deciding the five rights for the user.
        if (!formUser)
            throw AdminError{
                u"%1 não tem direitos no formulário %2: use antes grant %1 form %2."_s
                    .arg(u.name, formName)};
        const QString compName = rest[1];
        Sql comp(tr,
                 
                     u"select PK from COMPONENTES where FK_FORMS = :F and upper(NOMEINTERNO) = upper(:N)"_s);
        comp.Bind("F", formPk->toInt()).Bind("N", compName);
        std::optional<QVariant> compPk = comp.Scalar();
        // There is no list to check component names against, unlike forms: a name that the form
        // does not have yet is added as typed, and later grants find it ignoring case.
        if (!compPk) {
            const int pk = NextKey(tr, "G_COMPONENTES");
            Sql ins(tr, 
                            u"insert into COMPONENTES (PK, FK_FORMS, NOMEINTERNO) values (:PK, :F, :N)"_s);
            ins.Bind("PK", pk).Bind("F", formPk->toInt()).Bind("N", compName).Exec();
            compPk = pk;
        }
        // Both states are written at each grant. An option left out means enabled or visible, so a
        // grant with --hidden alone also enables a component that had been disabled before.
        const QString enabled =
            p.isSet(u"disabled"_s) ? u"N"_s : u"S"_s;
        const QString visible = p.isSet(u"hidden"_s) ? u"N"_s : u"S"_s;
        Sql cu(tr,
               
                   u"select PK from COMPONENTESUSUARIOS where FK_FORMSUSUARIO = :FU and FK_COMPONENTES = :C"_s);
        cu.Bind("FU", formUser->toInt()).Bind("C", compPk->toInt());
        if (auto existing = cu.Scalar()) {
            Sql upd(tr, 
                            u"update COMPONENTESUSUARIOS set HABILITADO = :H, VISIVEL = :V where PK = :PK"_s);
            upd.Bind("H", enabled).Bind("V", visible).Bind("PK", existing->toInt()).Exec();
        } else {
            Sql ins(tr,
                    u"insert into COMPONENTESUSUARIOS (PK, FK_FORMSUSUARIO, FK_COMPONENTES, "
                                   "HABILITADO, VISIVEL) values (:PK, :FU, :C, :H, :V)"_s);
            ins.Bind("PK", NextKey(tr, "G_COMPONENTESUSUARIOS")).Bind("FU", formUser->toInt());
            ins.Bind("C", compPk->toInt()).Bind("H", enabled).Bind("V", visible).Exec();
        }
        tr.Commit();
        Print(u"Componente %1.%2 para %3: %4, %5."_s
                  .arg(formName, compName, u.name,
                       enabled == QLatin1String("S") ? u"habilitado"_s
                                                     : u"desabilitado"_s,
                       visible == QLatin1String("S") ? u"visível"_s
                                                     : u"invisível"_s));
        return Ok;
    }
    PrintError(u"Tipo de direito desconhecido: %1 (use system, company, form ou component)."_s
                   .arg(args[1]));
    return Usage;
}

// Takes away what is there and does not complain about what is not: a user without the right gets
// the same confirmation and Ok. Unknown users, companies and forms are still refused, so a
// misspelled name does not pass for a success.
int Revoke(TCvDataBase& db, const QCommandLineParser& p, const QStringList& args) {
    if (args.size() < 2) {
        PrintError(u"revoke espera o usuário e o tipo de direito (form, component, company)."_s);
        return Usage;
    }
    const QString kind = args[1].toLower();
    const QStringList rest = args.mid(2);
    TCvTransaction tr(db);
    const User u = FindUser(tr, args[0]);
    const int system = FindSystem(tr, p.value(u"system"_s));
    Sql linkOf(tr, u"select PK from USUARIOSPORSISTEMA where FK_USUARIOS = :U and FK_SISTEMAS = :S"_s);
    linkOf.Bind("U", u.pk).Bind("S", system);
    // The link is looked up and not created, unlike in Grant: revoking must not give a user access
    // to the system as a side effect. It is also left in place afterwards, so the user keeps the
    // access to the system itself.
    const std::optional<QVariant> link = linkOf.Scalar();

    if (kind == QLatin1String("company")) {
        bool ok = false;
        const int code = rest.size() == 1 ? rest[0].toInt(&ok) : 0;
        if (!ok) {
            PrintError(u"revoke NOME company espera o código da empresa."_s);
            return Usage;
        }
        Sql company(tr, u"select PK from EMPRESAS where CODIGO = :C"_s);
        company.Bind("C", code);
        const auto companyPk = company.Scalar();
        if (!companyPk) throw AdminError{u"Empresa de código %1 não cadastrada."_s.arg(code)};
        if (link) {
            Sql del(tr, u"delete from EMPRESASUSUARIO where FK_USUARIOSPORSISTEMA = :L and FK_EMPRESAS = :E"_s);
            del.Bind("L", link->toInt()).Bind("E", companyPk->toInt()).Exec();
        }
        tr.Commit();
        Print(u"%1 não tem mais acesso à empresa %2."_s.arg(u.name).arg(code));
        return Ok;
    }
    if (kind == QLatin1String("form") || kind == QLatin1String("component")) {
        const bool isForm = kind == QLatin1String("form");
        if (rest.size() != (isForm ? 1 : 2)) {
            PrintError(isForm ? u"revoke NOME form espera o nome do formulário."_s
                              : u"revoke NOME component espera o formulário e o componente."_s);
            return Usage;
        }
        const QString formName = FindForm(tr, system, rest[0]).nome;
        Sql fu(tr, u"select fu.PK from FORMSUSUARIO fu join FORMS f on f.PK = fu.FK_FORMS "
                   "where fu.FK_USUARIOSPORSISTEMA = :L and f.FK_SISTEMAS = :S "
                   "and upper(f.NOMEINTERNO) = upper(:N)"_s);
        // For a user without a link 0 is put in place of the key, so that the search finds no row
        // and the branch goes on as for a user without rights on the form.
        fu.Bind("L", link ? link->toInt() : 0).Bind("S", system).Bind("N", formName);
        const std::optional<QVariant> formUser = fu.Scalar();
        if (isForm) {
            // the user's component rows of the form go with it
            if (formUser) {
                Sql del(tr, u"delete from FORMSUSUARIO where PK = :PK"_s);
                del.Bind("PK", formUser->toInt()).Exec();
            }
            tr.Commit();
            Print(u"%1 não tem mais direitos no formulário %2."_s.arg(u.name, formName));
            return Ok;
        }
        const QString compName = rest[1].trimmed();
        if (formUser) {
            // The inner query keeps to components of the same form, because another form may have
            // a component with the same name. The marker :FU appears twice and Bind fills both.
            // The component stays in COMPONENTES for other users; only this user's row is removed.
            Sql del(tr, u"delete from COMPONENTESUSUARIOS cu where cu.FK_FORMSUSUARIO = :FU and "
                        "cu.FK_COMPONENTES in (select c.PK from COMPONENTES c join FORMSUSUARIO fu "
                        "on fu.FK_FORMS = c.FK_FORMS where fu.PK = :FU and upper(c.NOMEINTERNO) = upper(:N))"_s);
            del.Bind("FU", formUser->toInt()).Bind("N", compName).Exec();
        }
        tr.Commit();
        Print(u"Componente %1.%2 para %3: sem restrição própria."_s.arg(formName, compName, u.name));
        return Ok;
    }
    PrintError(u"Tipo de direito desconhecido: %1 (use form, component ou company)."_s.arg(args[1]));
    return Usage;
}

// An older database gets the rows of the program's forms that it lacks; rights stay as they are.
int UpdateForms(TCvDataBase& db) {
    // Each call uses a transaction of its own that ends with it. The second count must start after
    // the script has run, or it could still see the table as it was before.
    auto count = [&db] {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        Sql s(tr, u"select count(*) from FORMS where FK_SISTEMAS = :S"_s);
        s.Bind("S", PkSistemaLumetra);
        return s.Scalar().value_or(QVariant(0)).toInt();
    };
    const int before = count();
    ScriptOptions o;
    o.scriptName = u"forms"_s;
    ExecuteSqlScript(db, ScriptFormsSistema(), o);
    const int after = count();
    // The number added is the difference of the two counts: 120 before and 123 after gives 3, and
    // a database that already has every form gives 0.
    Print(u"Formulários acrescentados: %1 (o sistema tem %2)."_s.arg(after - before).arg(after));
    return Ok;
}

int ListUsers(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    // The password column only says whether a non-empty hash exists; the hash itself is not
    // selected. The systems are joined into one text per user by a subquery, so each user takes
    // one line however many systems he has. Only the trailing end is trimmed in the supervisor
    // mark, because its leading blank separates it from the system's name.
    Sql s(tr, u"select u.CODIGOUSUARIO, u.NOME, u.SUPERVISORGERAL, u.ATIVO, "
              "iif(exists(select 1 from SEGREDOSUSUARIOS h where h.PK = u.PK "
              "and h.SENHAHASH > ''), 'S', 'N'), "
              "(select list(trim(s.DESCRICAO) || trim(trailing from iif(us.SUPERVISOR = 'S', "
              "' (supervisor)', '')), ', ') "
              "   from USUARIOSPORSISTEMA us join SISTEMAS s on s.PK = us.FK_SISTEMAS "
              "  where us.FK_USUARIOS = u.PK) "
              "from USUARIOS u order by u.CODIGOUSUARIO, u.NOME"_s);
    QTextStream out(stdout);
    // A positive width aligns to the right and a negative one to the left; the width pads and does
    // not cut. The name column has 20 places, the longest name that AddUser accepts. The widths
    // here must match those of the rows below or the columns drift apart.
    out << u"%1  %2  %3  %4  %5  %6\n"_s
               .arg(u"Código"_s, 6)
               .arg(u"Nome"_s, -20)
               .arg(u"Sup.geral"_s, -9)
               .arg(u"Ativo"_s, -5)
               .arg(u"Senha"_s, -5)
               .arg(u"Sistemas"_s);
    int count = 0;
    for (s.q.Open(); !s.q.Eof(); s.q.Next()) {
        // Anything but S reads as "não". The active column is written out separately because it
        // works the other way round: only N reads as inactive.
        auto yes = [&](int i) {
            return s.q.Fields(i).AsString() == QLatin1String("S") ? u"sim"_s
                                                                  : u"não"_s;
        };
        out << u"%1  %2  %3  %4  %5  %6\n"_s
                   .arg(s.q.Fields(0).AsString(), 6)
                   .arg(s.q.Fields(1).AsString(), -20)
                   .arg(yes(2), -9)
                   .arg(s.q.Fields(3).AsString() == QLatin1String("N") ? u"não"_s
                                                                       : u"sim"_s,
                        -5)
                   .arg(yes(4), -5)
                   .arg(s.q.Fields(5).AsString());
        ++count;
    }
    s.q.Close();
    out << u"%1 usuário(s).\n"_s.arg(count);
    return Ok;
}

int ListForms(TCvDataBase& db, const QCommandLineParser& p) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    const int system = FindSystem(tr, p.value(u"system"_s));
    const QList<FormDoSistema> forms = FormsDoSistema(tr, system);
    // The longest name sets the width of the first column, so the captions line up whatever forms
    // the system has.
    qsizetype width = 0;
    for (const FormDoSistema& f : forms)
        width = std::max(width, f.nome.size());
    // under each form, the menu items that need it: granting a form the menu does not open
    // leaves the item disabled
    QHash<QString, QStringList> caminhos;
    // The menu paths belong to the program's own system, so for another one the table stays empty.
    // The keys are in upper case because the spelling in the database may differ from the
    // program's; the lookup below converts the name in the same way.
    if (system == PkSistemaLumetra)
        for (const TCaminhosForm& c : CaminhosMenuDosForms())
            caminhos.insert(c.Form.toUpper(), c.Caminhos);
    for (const FormDoSistema& f : forms) {
        // The trim drops the padding that would otherwise end the line of a form without a
        // caption.
        Print((f.nome.leftJustified(width) + u"  "_s + f.descricao).trimmed());
        for (const QString& c : caminhos.value(f.nome.toUpper()))
            Print(u"    menu: "_s + c);
    }
    return Ok;
}

// An older database brought to this release: the missing upgrade steps in order, each once.
int Upgrade(TCvDataBase& db, const Connection& c) {
#ifdef LUMETRA_ADMIN_HAS_DB
    OpcoesAtualizacao o;
    o.banco = c.name;
    o.usuario = c.user;
    o.senha = c.password;
    o.aviso = [](const QString& texto) { Print(texto); };
    // Does the steps that are carried out by program code, chosen by the exact name it receives. A
    // name that this build does not know stops with an AdminError instead of being passed over in
    // silence.
    o.acaoPrograma = [](const QString& acao, TCvDataBase& banco) {
        // what the step could not mend is named, for the user to correct the account and run it again
        const auto ignorados = [](const QStringList& l) {
            if (l.isEmpty()) return;
            Print(u"    boletos deixados como estavam (a conta ou a carteira não compõe o boleto): %1"_s.arg(
                l.size()));
            for (const QString& linha : l)
                Print(u"      "_s + linha);
        };
        if (acao == u"RecalculaDigitosBoletos"_s) {
            QStringList l;
            // The list is filled while the text of this line is being built, so the boletos left
            // unchanged can be printed only after it.
            Print(u"    boletos com o dígito corrigido: %1"_s.arg(RecalculaDigitosBoletos(banco, 0, &l)));
            ignorados(l);
            return;
        }
        // BRB's key mended: only BRB's boletos are read and written
        if (acao == u"RecalculaDigitosBoletosBRB"_s) {
            QStringList l;
            Print(u"    boletos do BRB com o dígito corrigido: %1"_s.arg(
                RecalculaDigitosBoletos(banco, 70, &l)));
            ignorados(l);
            return;
        }
        throw AdminError{u"Passo de atualização desconhecido por este programa: %1."_s.arg(acao)};
    };
    Print(u"Atualizando o banco de dados %1."_s.arg(c.name));
    ResultadoAtualizacao r;
    try {
        r = AtualizaBancoDados(db, o);
    } catch (const EDatabaseError& e) {
        // This covers engine errors only. An AdminError thrown by a program step is not caught
        // here and carries its own message.
        throw AdminError{u"A atualização parou num erro; os passos anteriores ficaram feitos e registrados. "
                         "Corrija a causa e rode o upgrade de novo, ou volte a cópia de segurança (gbak -c).\n"_s +
                         e.Message()};
    }
    if (r.executados.isEmpty())
        Print(u"O banco de dados já estava atualizado: nenhum passo a executar."_s);
    else
        Print(u"Banco de dados atualizado: %1 passo(s) executado(s)."_s.arg(r.executados.size()));
    return Ok;
#else
    (void)db;
    (void)c;
    throw AdminError{u"Esta versão do lumetra-admin foi compilada sem os scripts do banco de dados; "
                     "não é possível atualizar bancos."_s};
#endif
}

// Keys of the layouts delivered with the system are drawn from G_CV_<TABLE>, from here up; the
// users' own from G_<TABLE>, below it.
constexpr qint64 kInicioChavesSistema = 1000000000;

// A generator that some program (or someone's request) pushed far beyond the keys its table
// holds goes back to just above the highest of them, so that inserts that failed for a key out of
// range work again.
int ResetGenerator(TCvDataBase& db, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(u"Informe o gerador: reset-generator G_TABELA."_s);
        return Usage;
    }
    // Unquoted names are stored in upper case by the engine, so "g_forms" and "G_FORMS" ask for
    // the same generator.
    const QString generator = args[0].trimmed().toUpper();
    // Also decides what may become part of the statements below, where the generator and table
    // names are joined into the text because identifiers cannot be parameters: letters, digits,
    // "_" and "$" only. For "G_CV_FORMS" the first group is "CV_" and the second "FORMS"; for
    // "G_FORMS" the first is empty.
    static const QRegularExpression nome(u"^G_(CV_)?([A-Z][A-Z0-9_$]*)$"_s);
    const auto m = nome.match(generator);
    if (!m.hasMatch()) throw AdminError{u"%1 não é o nome de um gerador de chaves (G_TABELA)."_s.arg(args[0])};
    const bool sistema = !m.captured(1).isEmpty();
    TCvTransaction tr(db, TransactionMode::ReadWrite);
    // G_CV_X is also the generator of a table named CV_X, if there is one.
    QString tabela;
    // "G_CV_FORMS" is tried first as the generator of a table CV_FORMS and then of FORMS; for
    // "G_FORMS" both readings are the same. A table counts only if it has a PK column and the
    // generator exists and is not one of the engine's own.
    for (const QString& t : {generator.mid(2), m.captured(2)}) {
        Sql existe(tr, u"select 1 from RDB$GENERATORS G where G.RDB$GENERATOR_NAME = :G "
                       "and coalesce(G.RDB$SYSTEM_FLAG, 0) = 0 and exists (select 1 from RDB$RELATION_FIELDS F "
                       "where F.RDB$RELATION_NAME = :T and F.RDB$FIELD_NAME = 'PK')"_s);
        existe.Bind("G", generator).Bind("T", t);
        if (existe.Scalar()) {
            tabela = t;
            break;
        }
    }
    if (tabela.isEmpty())
        throw AdminError{u"O banco não tem o gerador %1 ou a tabela de chaves (PK) que ele numera."_s.arg(generator)};
    // Each generator looks at its own range. G_CV_FORMS numbering FORMS takes the highest key from
    // 1000000000 up, and any other takes the highest below it. Without the split, one delivered
    // layout would push the users' generator into the system's range.
    const bool faixaSistema = sistema && tabela == m.captured(2);
    Sql maior(tr, u"select max(PK) from %1 where %2"_s.arg(tabela, faixaSistema ? u"PK >= :I"_s : u"PK < :I"_s));
    maior.Bind("I", kInicioChavesSistema);
    // With no key in the range max is null, and the range's own start is used: 1000000000 for the
    // system's keys and 0 for the users'.
    const qint64 ultima =
        maior.Scalar().value_or(QVariant(faixaSistema ? kInicioChavesSistema : qint64(0))).toLongLong();
    // A step of 0 reads the current value without drawing a key; it is wanted just for the message
    // at the end.
    Sql atual(tr, u"select gen_id(%1, 0) from RDB$DATABASE"_s.arg(generator));
    const qint64 antes = atual.Scalar().value_or(QVariant(0)).toLongLong();
    // The users' reservations above the restart were never taken by rows and will be drawn again:
    // they no longer count against anyone's allowance.
    Sql guarda(tr, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'CV_CHAVESRESERVADAS'"_s);
    // An older database may lack this table, and a statement naming it would fail, so its presence
    // is checked first and the reservations are skipped without it.
    if (guarda.Scalar()) {
        // Ranges that start above the new position go entirely. This comes before the cut below,
        // so that the ranges left to cut start at or below it and the count calculated there is at
        // least 1.
        Sql acima(tr, u"delete from CV_CHAVESRESERVADAS where GERADOR = :G and PRIMEIRA > :U"_s);
        acima.Bind("G", generator).Bind("U", ultima).Exec();
        // A range that crosses the new position keeps its lower part. With the highest key at 100,
        // a range from 90 to 120 with 25 free keys ends at 100 and keeps the smaller of 25 and 100
        // - 90 + 1, that is 11.
        Sql corta(tr, u"update CV_CHAVESRESERVADAS set ULTIMA = :U,\n"
                      "  LIVRES = minvalue(LIVRES, :U - PRIMEIRA + 1) where GERADOR = :G and ULTIMA > :U"_s);
        corta.Bind("G", generator).Bind("U", ultima).Exec();
    }
    // The transaction ends before the sequence is altered, because the script runs on the database
    // by itself and not inside tr.
    tr.Commit();
    ExecuteSqlScript(db, u"ALTER SEQUENCE %1 RESTART WITH %2;"_s.arg(generator).arg(ultima));
    Print(u"Gerador %1 (tabela %2): estava em %3, agora em %4; a próxima chave será %5."_s.arg(generator, tabela)
              .arg(antes)
              .arg(ultima)
              .arg(ultima + 1));
    return Ok;
}

// A user refused new keys for what he reserved and never used (a client that crashed after
// reserving, a bank return cancelled) gets his allowance back at once, instead of a day after his
// last draw. The keys themselves are not given again: the generators stay where they are.
int ClearReservations(TCvDataBase& db, const QStringList& args) {
    if (args.size() != 1) {
        PrintError(u"Informe o usuário: clear-reservations NOME."_s);
        return Usage;
    }
    TCvTransaction tr(db, TransactionMode::ReadWrite);
    const User u = FindUser(tr, args[0]);
    Sql guarda(tr, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'CV_CHAVESRESERVADAS'"_s);
    // Refused instead of reporting zero keys, since without the table there is nothing this
    // command could release.
    if (!guarda.Scalar())
        throw AdminError{u"O banco não guarda as reservas de chaves (rode o upgrade): elas se perdem quando o "
                         "servidor para."_s};
    // Counted before the delete, which would leave nothing to count. Ranges with a negative number
    // of free keys add 0 to the sum. A query with totals and no grouping always returns one row,
    // zeros when the user has no reservations, so the fields are read without testing for the end.
    Sql conta(tr, u"select count(*), coalesce(sum(iif(LIVRES > 0, LIVRES, 0)), 0) from CV_CHAVESRESERVADAS\n"
                  "where FK_USUARIOS = :U"_s);
    conta.Bind("U", u.pk);
    conta.q.Open();
    const qint64 faixas = conta.q.Fields(0).AsLargeInt();
    const qint64 chaves = conta.q.Fields(1).AsLargeInt();
    conta.q.Close();
    // Removes all the user's ranges, including those with no free keys left.
    Sql apaga(tr, u"delete from CV_CHAVESRESERVADAS where FK_USUARIOS = :U"_s);
    apaga.Bind("U", u.pk).Exec();
    tr.Commit();
    // The Brazilian locale groups thousands with a dot: 12345 is shown as 12.345.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    Print(u"Reservas de chaves de %1 liberadas: %2 faixa(s), %3 chave(s) que nenhum registro usou."_s.arg(
        u.name, brasil.toString(faixas), brasil.toString(chaves)));
    return Ok;
}

// RunAdmin uses this list to tell a command from a database name and to refuse unknown words
// before connecting. A command with a branch in RunAdmin but no entry here is refused as unknown;
// one with an entry but no branch would fall through to ListUsers.
const QStringList kCommands = {u"create-database"_s, u"add-user"_s,   u"set-password"_s,
                               u"grant"_s,           u"revoke"_s,     u"list-users"_s,
                               u"list-forms"_s,      u"update-forms"_s, u"upgrade"_s,
                               u"reset-generator"_s, u"clear-reservations"_s};

} // namespace

// The first argument must be the program's name, which the parser skips. The parser's parse is
// used rather than its process, which would print its own messages and end the program; here
// errors and help come back as exit statuses with the tool's own text.
int RunAdmin(const QStringList& arguments) {
    QCommandLineParser p;
    // Lets "-database X" mean the same as "--database X". In the parser's default mode a single
    // dash would read it as a group of short options, beginning with -d.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOption({{u"d"_s, u"database"_s},
                 u"banco"_s,
                 u"conexao"_s});
    p.addOption({{u"c"_s, u"config"_s},
                 u"configuração"_s,
                 u"arquivo"_s});
    p.addOption({u"system"_s, u"sistema"_s, u"sistema"_s});
    p.addOption({u"demo"_s, u"dados de demonstração"_s});
    p.addOption({u"postal"_s, u"banco de CEPs"_s});
    p.addOption({u"supervisor"_s, u"supervisor"_s});
    p.addOption({u"inactive"_s, u"inativo"_s});
    p.addOption({u"code"_s, u"código"_s, u"n"_s});
    p.addOption({u"rights"_s, u"direitos"_s, u"letras"_s});
    p.addOption({u"disabled"_s, u"desabilitado"_s});
    p.addOption({u"hidden"_s, u"invisível"_s});
    // Declared so that it can be recognised and refused below with the reason; undeclared, it
    // would be reported as just another unknown option.
    p.addOption({u"password"_s, u"(recusada)"_s, u"senha"_s});
    p.addOption({{u"h"_s, u"help"_s}, u"ajuda"_s});
    if (!p.parse(arguments)) {
        PrintError(p.errorText());
        std::cerr << kUsage;
        return Usage;
    }
    QStringList pos = p.positionalArguments();
    if (p.isSet(u"help"_s)) {
        std::cout << kUsage;
        return Ok;
    }
    // The database may come first: lumetra-admin BANCO COMANDO ...
    QString database;
    // "N.FDB list-users" takes the first word as the database and leaves the command in front.
    // When the first word is itself a command it is not touched, so "add-user grant" still adds a
    // user named grant.
    if (pos.size() >= 2 && !kCommands.contains(pos[0]) && kCommands.contains(pos[1])) {
        database = pos.takeFirst();
        // Giving the same database in both places is accepted; only two different names are
        // refused, since there is no telling which one was meant.
        if (p.isSet(u"database"_s) && p.value(u"database"_s) != database) {
            PrintError(u"O banco de dados foi informado duas vezes: %1 e --database %2."_s.arg(
                database, p.value(u"database"_s)));
            return Usage;
        }
    }
    // "lumetra-admin N.FDB" alone: a database named with no command asks for the command
    if (pos.size() == 1 && !kCommands.contains(pos[0]) &&
        (pos[0].contains(u'/') || pos[0].contains(u'.') || pos[0].contains(u':'))) {
        PrintError(u"Informe o comando para o banco de dados %1."_s.arg(pos[0]));
        std::cerr << kUsage;
        return Usage;
    }
    if (pos.isEmpty()) {
        PrintError(u"Informe o comando."_s);
        std::cerr << kUsage;
        return Usage;
    }
    if (p.isSet(u"password"_s)) {
        PrintError(
            u"Senhas não são aceitas na linha de comando (ficariam visíveis na lista de processos); "
            "digite-a quando pedida ou envie-a pela entrada padrão."_s);
        return Usage;
    }
    const QString command = pos[0];
    QStringList args = pos.mid(1);
    try {
        if (command == QLatin1String("create-database")) {
            // With the path before the command it was taken for a database above, so it is put
            // back as the argument: "N.FDB create-database" works like "create-database N.FDB".
            // Paths in both places give two arguments, which the command refuses.
            if (!database.isEmpty()) args.prepend(database);
            return CreateDatabaseCommand(p, args);
        }
        if (!kCommands.contains(command)) {
            // "lumetra-admin BANCO COMANDO ...": a mistyped word after a database names the word,
            // not the database
            const bool bancoAntes = args.size() >= 1 && !kCommands.contains(args[0]) &&
                                    (command.contains(u'/') || command.contains(u'.') || command.contains(u':'));
            PrintError(u"Comando desconhecido: %1"_s.arg(bancoAntes ? args[0] : command));
            std::cerr << kUsage;
            return Usage;
        }
        // Created after the command word has been checked, so a mistyped command does not open a
        // database. It outlives the transactions, which are local to the command functions.
        TCvDataBase db;
        const Connection connection = ConnectionFrom(p, database);
        Open(db, connection);
        if (command == QLatin1String("upgrade")) return Upgrade(db, connection);
        if (command == QLatin1String("add-user")) return AddUser(db, p, args);
        if (command == QLatin1String("set-password")) return SetPassword(db, args);
        if (command == QLatin1String("grant")) return Grant(db, p, args);
        if (command == QLatin1String("revoke")) return Revoke(db, p, args);
        if (command == QLatin1String("list-forms")) return ListForms(db, p);
        if (command == QLatin1String("update-forms")) return UpdateForms(db);
        if (command == QLatin1String("reset-generator")) return ResetGenerator(db, args);
        if (command == QLatin1String("clear-reservations")) return ClearReservations(db, args);
        // The one command without a test of its own: the check against kCommands above has already
        // excluded everything else.
        return ListUsers(db);
    } catch (const AdminError& e) {
        PrintError(e.message);
    } catch (const EDatabaseError& e) {
        // These codes are taken as a sign that the database opened but does not have the expected
        // tables, so a hint comes before the engine's text. Handlers are tried in order, and this
        // one must stay ahead of the one for Exception for the hint to be given.
        if (e.SqlCode() == -204 || e.SqlCode() == -206)
            PrintError(u"O banco de dados não tem as tabelas do sistema (não foi criado pelo "
                                      "lumetra-admin?):\n"_s +
                       e.Message());
        else
            PrintError(e.Message());
    } catch (const Exception& e) {
        PrintError(e.Message());
    }
    // Reached only from the handlers, since each path through the try block returns a status of
    // its own.
    return Failed;
}
