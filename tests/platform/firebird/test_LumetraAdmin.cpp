// lumetra-admin run as a program: exit status, messages, and what it leaves in the database.
#ifdef LUMETRA_ADMIN_PATH
#include "FbTestSupport.h"

#include "apps/lumetra-admin/AdminTool.h"

#include "db/forms/FormsSistema.h"
#include "platform/core/PasswordHash.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "tests/support/Espera.h"
#include "tests/support/ModeloBanco.h"
#include "tests/support/ServidorFirebird.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What one run of the tool gave back. An exitCode of -1 means there was no normal end: the program
// did not start or crashed or, in RunAdminHere, the call threw.
struct Result {
    int exitCode;
    QString out, err;
};

// The arguments go to the program as a list, with no shell between, so names with spaces or quotes
// arrive as written. input is everything the tool will find on its standard input.
Result RunTool(const QStringList& args, const QByteArray& input = {}, const QString& pastaTravas = {}) {
    QProcess p;
    if (!pastaTravas.isEmpty()) {
        // setProcessEnvironment replaces the whole environment of the child, so the copy starts
        // from this process's own and changes one variable. With no folder given, the child simply
        // inherits FIREBIRD_LOCK.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FIREBIRD_LOCK"_s, pastaTravas);
        p.setProcessEnvironment(env);
    }
    p.start(QString::fromUtf8(LUMETRA_ADMIN_PATH), args);
    if (!espera::Inicia(p)) return {-1, {}, u"lumetra-admin não iniciou: "_s + p.errorString()};
    p.write(input);
    // Closing the channel gives the tool an end of input after the text. With an empty input it
    // meets the end at once instead of waiting for a line, which the SemSenha case of add-user
    // needs.
    p.closeWriteChannel();
    // however long a busy machine makes it: ctest's limit is the only clock
    espera::Termina(p);
    // The exit code has no meaning after a crash, so -1 takes its place and cannot pass for
    // success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The same command run in this process, its output caught: for the messages of commands whose
// exit and text are what is tested, without the cost of starting the program and its engine.
Result RunAdminHere(const QStringList& args) {
    // std::cout and std::cerr write into these two local buffers during the call. The old buffers
    // are kept because they must be back in place before out and err are destroyed, or the streams
    // would point at dead objects.
    std::ostringstream out, err;
    std::streambuf* const antesOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const antesErr = std::cerr.rdbuf(err.rdbuf());
    // Stays -1 when RunAdmin throws. The catch swallows the exception so that control reaches the
    // lines that restore the streams.
    int codigo = -1;
    try {
        // The name of the program goes first, where a command line has it, so the arguments sit at
        // the same positions as in a real run.
        codigo = ::RunAdmin(QStringList{u"lumetra-admin"_s} + args);
    } catch (...) {
    }
    std::cout.rdbuf(antesOut);
    std::cerr.rdbuf(antesErr);
    return {codigo, QString::fromStdString(out.str()), QString::fromStdString(err.str())};
}

// Building the schema takes many seconds: the tool creates one model database per build of
// itself, kept in the build folder, and each test works on a copy of it.
Result ModelDatabase(QString& model) {
    // The hash is taken over the bytes of the tool's own file, so a rebuilt tool that differs in
    // any byte asks for a model under another hash.
    QFile tool(QString::fromUtf8(LUMETRA_ADMIN_PATH));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (tool.open(QIODevice::ReadOnly)) hash.addData(&tool);
    const QString folder = QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/platform/firebird/modelos");
    // Starts as success and is overwritten only if the lambda runs. A failed create-database thus
    // reaches the fixture with the tool's own exit code and error text.
    Result r{0, {}, {}};
    model = modelobanco::Modelo(folder, u"admin"_s, hash.result(), [&](const QString& partial) {
        // Models of earlier builds of the tool are of no more use.
        for (const QString& old : QDir(folder).entryList({u"admin-*.fdb"_s}, QDir::Files))
            QFile::remove(folder + u"/"_s + old);
        // a new file nobody else opens while it is made: the tool's engine keeps its own lock
        // folder, apart from the one this process's engine has open
        const QTemporaryDir travas;
        // RunTool returns after the child has ended, so travas, removed when the lambda returns,
        // exists for as long as the tool uses it.
        r = RunTool({u"create-database"_s, partial}, {}, travas.path());
        return r.exitCode == 0;
    });
    return r;
}

class LumetraAdminTest : public ::testing::Test {
protected:
    // Makes one copy of the model for the whole suite. What a test changes in it stays for the
    // tests that follow, which is why they use different users (Marta, Paulo, Rita, Lia, Bia) and
    // key numbers of their own.
    static void SetUpTestSuite() {
        fbtest::EnsureLockFolder();
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(u"admin.fdb"_s);
        QString model;
        created_ = ModelDatabase(model);
        // A copy that fails is turned into a Result like that of a failed run, so SetUp has a
        // single thing to check and its text to show.
        if (created_.exitCode == 0 && !modelobanco::CopiaModelo(model, path_))
            created_ = {1, {}, u"copy of "_s + model + u" failed"_s};
    }
    static void TearDownTestSuite() {
        try {
            // Dropped before the folder is deleted. The exception is ignored because there may be
            // no database at all when the creation failed.
            DropDatabase(path_);
        } catch (...) {
        }
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
#ifndef LUMETRA_ADMIN_HAS_DB
        // Has to come before the assertion: GTEST_SKIP returns from SetUp, so a build without the
        // scripts reports skipped tests rather than a failed creation.
        GTEST_SKIP() << "built without the database scripts";
#endif
        // The result is checked here, before each test, and not where it was produced, so every
        // test shows the reason why the database is missing.
        ASSERT_EQ(created_.exitCode, 0) << created_.err.toStdString();
    }
    // Puts the database after the command's own arguments. The list is taken by value, so the
    // caller's copy, such as c.args in the tables of cases, does not change.
    static QStringList Db(QStringList args) {
        args << u"-d"_s << path_;
        return args;
    }
    // One value read in its own attachment, closed before the tool runs again.
    static QString Value(const QString& sql) {
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        // Constructing the transaction attaches the database; no Open is needed. On return q, tr
        // and db are destroyed in that order, which lets go of the file: the tool refuses a
        // database that this process still holds.
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(sql);
        q.Open();
        // The marker tells a query without rows from a row whose value is empty. Numbers come back
        // as text too, so callers compare with strings such as 0.
        return q.Eof() ? u"<none>"_s : q.Fields(0).AsString();
    }

    static QTemporaryDir* dir_;
    static QString path_;
    static Result created_;
};
QTemporaryDir* LumetraAdminTest::dir_ = nullptr;
QString LumetraAdminTest::path_;
Result LumetraAdminTest::created_;

TEST(LumetraAdminUsageTest, ErrorsWithoutDatabase) {
    fbtest::EnsureLockFolder();
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"nao-existe.fdb"_s);
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Status 2 stands for a command line that is not accepted: no command, an unknown one, a
    // password among the arguments. Status 1 stands for a command that was understood but cannot
    // be carried out, such as list-users without a database or with a file that is not there.
    const Case cases[] = {
        {{}, 2, "Uso: lumetra-admin"},
        {{u"apaga-tudo"_s}, 2, "Comando desconhecido: apaga-tudo"},
        // a database alone: the command is missing, not unknown
        {{u"N.FDB"_s}, 2, "Informe o comando para o banco de dados N.FDB.\n"},
        {{u"host:/dados/N.FDB"_s}, 2, "Informe o comando para o banco de dados host:/dados/N.FDB.\n"},
        // a mistyped command after the database names the command
        {{missing, u"clear-reservation"_s, u"DEMO"_s}, 2, "Comando desconhecido: clear-reservation\n"},
        {{u"host:/dados/N.FDB"_s, u"lista-usuarios"_s}, 2, "Comando desconhecido: lista-usuarios\n"},
        {{u"list-users"_s}, 1, "Informe o banco de dados"},
        {{u"list-users"_s, u"-d"_s, missing}, 1, "não existe"},
        {{u"set-password"_s, u"X"_s, u"--password"_s,
          u"abc"_s},
         2,
         "Senhas não são aceitas na linha de comando"},
        {{u"list-users"_s, u"-c"_s,
          dir.filePath(u"ServerLumetra.ini"_s)},
         1,
         "não existe"},
    };
    for (const Case& c : cases) {
        // These commands end before any database is opened and read nothing from standard input,
        // so they can run inside this process.
        const Result r = RunAdminHere(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(u"lumetra-admin: "_s)) << r.err.toStdString();
    }
}

// A port of 127.0.0.1 where nobody listens (bound a moment ago and let go).
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The braces set every field to zero, and port 0 asks the system to choose a free one.
    // getsockname then reads the chosen number, which ntohs turns from network to host byte order.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The socket was bound but listen was never called, and after this line nothing holds the
    // port, so a connection to it is refused quickly instead of waiting.
    close(fd);
    return ntohs(a.sin_port);
}

// Writes the [Server] section and returns the path of the file. With an empty user neither
// UserName nor Password is written, which leaves both to the tool's defaults. A second call for
// the same folder replaces the file.
QString WriteConfig(const QTemporaryDir& dir, const QString& database, const QString& user = {},
                    const QString& password = {}) {
    const QString file = dir.filePath(u"ServerLumetra.ini"_s);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QString text = u"[Server]\r\nServerName=%1\r\n"_s.arg(database);
    // The form of arg with two texts fills both places in one pass, so a percent sign inside the
    // user's name is not taken for a place to fill.
    if (!user.isEmpty()) text += u"UserName=%1\r\nPassword=%2\r\n"_s.arg(user, password);
    f.write(text.toUtf8());
    // f is closed by its destructor on return, so the text is on disk before the caller starts the
    // tool.
    return file;
}

// A database that cannot be opened is told in Portuguese with the setting of the configuration
// file to check, not with the engine's English text.
TEST(LumetraAdminUsageTest, UnopenableDatabaseNamesTheSettingToFix) {
    fbtest::EnsureLockFolder();
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"nao-existe.fdb"_s);
    QString ini = WriteConfig(dir, missing);
    Result r = RunTool({u"list-users"_s, u"-c"_s, ini});
    EXPECT_EQ(r.exitCode, 1);
    // The whole message is compared, not a part of it; trimmed only removes the line end. It must
    // carry both the database path and the path of the configuration file.
    EXPECT_EQ(r.err.trimmed(), u"lumetra-admin: O banco de dados %1 não existe: confira a chave ServerName da "
                               "seção [Server] de %2."_s.arg(missing, ini));

    const QString remote = u"127.0.0.1/%1:/dados/BANCO.FDB"_s.arg(ClosedPort());
    ini = WriteConfig(dir, remote);
    r = RunTool({u"list-users"_s, u"-c"_s, ini});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(),
              u"lumetra-admin: O servidor de banco de dados de %1 não responde: confira se ele está no ar e o "
              "nome, a porta e o caminho (servidor/porta:caminho) na chave ServerName da seção [Server] de "
              "%2."_s.arg(remote, ini));
}

TEST(LumetraAdminUsageTest, WrongDatabasePasswordNamesTheKeys) {
    REQUER_SERVIDOR_FIREBIRD();
    servidorfb::TServidorFirebird server;
    QTemporaryDir dir;
    // The user is one the server knows and only the password is wrong. The expected message still
    // names both keys, since it speaks of the user or the password being refused.
    const QString ini = WriteConfig(dir, server.Conexao(u"banco.fdb"_s), server.Usuario(), u"errada"_s);
    const Result r = RunTool({u"list-users"_s, u"-c"_s, ini});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), u"lumetra-admin: O servidor de banco de dados recusou o usuário %1 ou a sua "
                               "senha: confira as chaves UserName e Password da seção [Server] de %2."_s.arg(
                                   server.Usuario(), ini));
}

TEST(LumetraAdminUsageTest, HelpSaysHowToListTheForms) {
    const Result r = RunTool({u"--help"_s});
    // Help that was asked for is a success and goes to standard output, unlike the usage error of
    // ErrorsWithoutDatabase, which has status 2 and goes to standard error.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(u"list-forms"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"lumetra-admin [BANCO] COMANDO"_s)) << r.out.toStdString();
}

TEST(LumetraAdminUsageTest, CreateDatabaseRefusesAnExistingFile) {
    // The file exists from here on, made by this process and no longer attached, so the refusal is
    // about its existence and not about its being in use.
    fbtest::TempDatabase temp;
    const Result r = RunTool({u"create-database"_s, temp.path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"já existe"_s)) << r.err.toStdString();
}

TEST_F(LumetraAdminTest, AddUserStoresOnlyAHashOfThePassword) {
    // The password travels as a line of standard input; the cases of ErrorsWithoutDatabase show
    // that it is refused as an argument.
    Result r = RunTool(Db({u"add-user"_s, u"Marta"_s, u"--code"_s,
                            u"70"_s}),
                        "Segredo!1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The hash is not kept in USUARIOS but in SEGREDOSUSUARIOS, in a row with the same PK as the
    // user's.
    const QString hash = Value(
        u"select S.SENHAHASH from USUARIOS U join SEGREDOSUSUARIOS S on S.PK = U.PK where U.NOME = 'Marta'"_s);
    EXPECT_NE(hash, u"Segredo!1"_s);
    EXPECT_TRUE(VerifyPassword(hash.toLatin1(), u"Segredo!1"));
    // Three columns joined into one text: code 70, active S, general supervisor N. A new user is
    // therefore active and has no supervisor's power unless it is asked for.
    EXPECT_EQ(Value(
                  u"select CODIGOUSUARIO || ATIVO || SUPERVISORGERAL from USUARIOS where NOME = 'Marta'"_s),
              u"70SN"_s);

    struct Case {
        QStringList args;
        QByteArray input;
        int exitCode;
        const char* message;
    };
    // MARTA collides with Marta, so names are compared without regard to capitals. The long name
    // has 24 letters against a limit of 20. An input with no line at all and an input with an
    // empty line are told apart by their messages.
    const Case cases[] = {
        {{u"add-user"_s, u"MARTA"_s}, "x\n", 1, "O usuário MARTA já existe."},
        {{u"add-user"_s, u"Outra"_s, u"--code"_s,
          u"70"_s},
         "x\n",
         1,
         "O código 70 já é do usuário Marta."},
        {{u"add-user"_s, u"NomeComMaisDeVinteLetras"_s},
         "x\n",
         1,
         "de 1 a 20 caracteres"},
        {{u"add-user"_s, u"SemSenha"_s}, "", 1, "Nenhuma senha"},
        {{u"add-user"_s, u"SenhaVazia"_s}, "\n", 1, "A senha não pode ser vazia."},
    };
    for (const Case& c : cases) {
        r = RunTool(Db(c.args), c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(u"lumetra-admin: "_s)) << r.err.toStdString();
    }
    // A refusal must leave nothing behind: none of these names may have a row, even though the
    // password is refused only after the name was accepted.
    EXPECT_EQ(Value(
                  u"select count(*) from USUARIOS where NOME in ('SemSenha', 'SenhaVazia', 'Outra')"_s),
              u"0"_s);
}

TEST_F(LumetraAdminTest, SetPassword) {
    ASSERT_EQ(RunTool(Db({u"add-user"_s, u"Paulo"_s}), "primeira\n").exitCode, 0);
    // The user is found with the name in small letters. The new hash must accept the second
    // password and no longer the first, so the old one is replaced and not kept beside it.
    Result r = RunTool(Db({u"set-password"_s, u"paulo"_s}), "segunda\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString hash = Value(
        u"select S.SENHAHASH from USUARIOS U join SEGREDOSUSUARIOS S on S.PK = U.PK where U.NOME = 'Paulo'"_s);
    EXPECT_TRUE(VerifyPassword(hash.toLatin1(), u"segunda"));
    EXPECT_FALSE(VerifyPassword(hash.toLatin1(), u"primeira"));
    r = RunTool(Db({u"set-password"_s, u"Ninguem"_s}), "x\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"Usuário Ninguem não cadastrado."_s)) << r.err.toStdString();
}

TEST_F(LumetraAdminTest, GrantRights) {
    ASSERT_EQ(RunTool(Db({u"add-user"_s, u"Rita"_s}), "x1\n").exitCode, 0);
    // Finds the row that ties Rita to the system, which is what form rights refer to. It is used
    // as a single value inside other queries, so it must give one row at most.
    const QString link =
        u"(select us.PK from USUARIOSPORSISTEMA us join USUARIOS u on u.PK = us.FK_USUARIOS "
                       "where u.NOME = 'Rita')"_s;
    // A component needs the form's row first.
    Result r = RunTool(Db({u"grant"_s, u"Rita"_s, u"component"_s,
                            u"CadPaises"_s, u"DbENCodigo"_s}));
    // Refused because no right on CadPaises was granted yet; the message spells out the command to
    // run first. The same grant succeeds further down, after the form's.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"use antes grant Rita form CadPaises"_s))
        << r.err.toStdString();

    r = RunTool(Db({u"grant"_s, u"Rita"_s, u"system"_s,
                     u"--supervisor"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Value(u"select SUPERVISOR from USUARIOSPORSISTEMA where PK = "_s + link),
              u"S"_s);

    // The form's name in any capitals: stored as the form carries it.
    r = RunTool(Db({u"grant"_s, u"Rita"_s, u"form"_s,
                     u"cadpaises"_s, u"--rights"_s, u"ap"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The letters a and p, accepted in small type, stand for access and printing. The five columns
    // are joined in the order access, include, alter, delete, print, hence S, N, N, N, S.
    EXPECT_EQ(
        Value(
            
                u"select fu.ACESSO || fu.INCLUE || fu.ALTERA || fu.EXCLUE || fu.IMPRIME from FORMSUSUARIO fu "
                "join FORMS f on f.PK = fu.FK_FORMS where f.NOMEINTERNO = 'CadPaises' and "
                "fu.FK_USUARIOSPORSISTEMA = "_s +
            link),
        u"SNNNS"_s);

    r = RunTool(
        Db({u"grant"_s, u"Rita"_s, u"component"_s,
            u"CadPaises"_s, u"DbENCodigo"_s, u"--hidden"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With --hidden the component stays enabled (S) and only stops being visible (N). The query
    // filters by component name and not by user, so it relies on this being the one grant on
    // DbENCodigo in the suite.
    EXPECT_EQ(Value(
                  u"select cu.HABILITADO || cu.VISIVEL from COMPONENTESUSUARIOS cu "
                  "join COMPONENTES c on c.PK = cu.FK_COMPONENTES where c.NOMEINTERNO = 'DbENCodigo'"_s),
              u"SN"_s);

    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // In AZ the A is a valid letter, so the message has to single out Z. As in the usage test, an
    // unknown kind of right gives 2, while a name that the system or the database does not have
    // gives 1.
    const Case cases[] = {
        {{u"grant"_s, u"Rita"_s, u"company"_s, u"9999"_s},
         1,
         "Empresa de código 9999 não cadastrada."},
        {{u"grant"_s, u"Rita"_s, u"form"_s,
          u"CadPaises"_s, u"--rights"_s, u"AZ"_s},
         1,
         "Direito desconhecido 'Z'"},
        // No form of the system carries these names: rights on them would never be read.
        {{u"grant"_s, u"Rita"_s, u"form"_s, u"TCadBancos"_s},
         1,
         "Nenhum formulário do sistema se chama TCadBancos (veja os nomes com lumetra-admin list-forms)."},
        {{u"grant"_s, u"Rita"_s, u"component"_s, u"CadPais"_s, u"DbENCodigo"_s},
         1,
         "Nenhum formulário do sistema se chama CadPais"},
        {{u"grant"_s, u"Rita"_s, u"poderes"_s},
         2,
         "Tipo de direito desconhecido"},
        {{u"grant"_s, u"Rita"_s, u"system"_s,
          u"--system"_s, u"Outro"_s},
         1,
         "Sistema Outro não cadastrado."},
        {{u"grant"_s, u"Ninguem"_s, u"system"_s},
         1,
         "Usuário Ninguem não cadastrado."},
    };
    for (const Case& c : cases) {
        // Runs in this process, on the same file that Value opens before and RunTool opens after.
        // That works because each of them lets go of the database when it ends.
        r = RunAdminHere(Db(c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(u"lumetra-admin: "_s)) << r.err.toStdString();
    }
    // A refused grant must not have added the form's row on the way. Both names are compared in
    // capitals, so another spelling would be found too.
    EXPECT_EQ(Value(u"select count(*) from FORMS where upper(NOMEINTERNO) in ('TCADBANCOS', 'CADPAIS')"_s),
              u"0"_s);

    r = RunTool(Db({u"list-users"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Rita"_s)) << r.out.toStdString();
    // The mark comes from the system grant with --supervisor made earlier in this test.
    EXPECT_TRUE(r.out.contains(u"(supervisor)"_s)) << r.out.toStdString();
}

// A generator pushed to the end of its keys (by a program or by someone's requests) goes back to
// just above its table's highest key; the range of the system's layouts keeps its own start.
TEST_F(LumetraAdminTest, ResetGeneratorPutsItJustAboveItsTablesKeys) {
    {
        // The block ends the attachment before the tool starts, because a file held by this
        // process is refused to another one.
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        TCvTransaction tr(db, TransactionMode::ReadWrite);
        TCvQuery q;
        q.SetTransaction(&tr);
        // The statements run in order within one transaction: the user 990 has to exist before the
        // reservations that refer to it. The highest key of REGIAO becomes 4321, the number that
        // the rest of the test turns on.
        for (const QString& sql : {
                 u"insert into REGIAO (PK, CODREGIAO, DESCRICAO) values (4321, 4321, 'NORTE')"_s,
                 u"insert into REGIAO (PK, CODREGIAO, DESCRICAO) values (1234, 1234, 'SUL')"_s,
                 // a user's reservations: below the highest key, across it and far above it
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (990, 'RESERVA', 990, 'N', 'S')"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (1, 990, 'G_REGIAO', 'REGIAO', 4000, 4100, 50)"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (2, 990, 'G_REGIAO', 'REGIAO', 4300, 5000, 600)"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (3, 990, 'G_REGIAO', 'REGIAO', 2147000000, 2147480000, 480001)"_s,
             }) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
        // gen_id adds its second argument to the generator, here bringing G_REGIAO close to
        // 2147483647, the largest 32-bit key. The select is run for this effect alone, so its
        // results are not read. Generators are not undone by a rollback, unlike the rows inserted
        // above.
        q.SetSQL(u"select gen_id(G_REGIAO, 2147480000), gen_id(G_CV_LAYOUTSCUSTOMIZADOS, 1000000000) "
                 "from RDB$DATABASE"_s);
        q.Open();
        q.Close();
        tr.Commit();
    }
    // The generator's name is given in small letters and must still be found.
    Result r = RunTool(Db({u"reset-generator"_s, u"g_regiao"_s}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"a próxima chave será 4322"_s)) << r.out.toStdString();
    // A generator holds the last number drawn, so 4321 here and 4322 in the message are the same
    // state. Adding 0 reads the value without moving it.
    EXPECT_EQ(Value(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s), u"4321"_s);
    // Keys above it will be drawn again: no allowance holds them any longer.
    EXPECT_EQ(Value(u"select list(PK || ':' || ULTIMA || ':' || LIVRES, ' ') from (select * from CV_CHAVESRESERVADAS "
                    "order by PK)"_s),
              u"1:4100:50 2:4321:22"_s);

    // Worked out before the run: the highest layout key from 1000000000 up or, when there is none,
    // that start itself. The generator must not fall back to the lower keys of the same table.
    const QString sistema = Value(u"select coalesce(max(PK), 1000000000) from LAYOUTSCUSTOMIZADOS "
                                  "where PK >= 1000000000"_s);
    r = RunTool(Db({u"reset-generator"_s, u"G_CV_LAYOUTSCUSTOMIZADOS"_s}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Value(u"select gen_id(G_CV_LAYOUTSCUSTOMIZADOS, 0) from RDB$DATABASE"_s), sistema);

    // A generator that does not exist, one that belongs to Firebird itself and a text with a
    // second statement in it are all refused with status 1.
    for (const QString& nome : {u"G_NAOEXISTE"_s, u"RDB$BACKUP_HISTORY"_s, u"G_REGIAO; drop table REGIAO"_s}) {
        r = RunTool(Db({u"reset-generator"_s, nome}));
        EXPECT_EQ(r.exitCode, 1) << nome.toStdString();
    }
    // Both rows are still there, so the text after the semicolon was not run as SQL and the resets
    // did not touch the table's data.
    EXPECT_EQ(Value(u"select count(*) from REGIAO where PK in (1234, 4321)"_s), u"2"_s);
}

// A clerk refused new keys for reservations nobody used gets his allowance back; another user's
// reservations stay, and the generators stay where they are.
TEST_F(LumetraAdminTest, ClearReservationsFreesOneUsersAllowance) {
    {
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        TCvTransaction tr(db, TransactionMode::ReadWrite);
        TCvQuery q;
        q.SetTransaction(&tr);
        // User 980 gets two ranges on different generators and user 981 gets one, so the test can
        // see that the command takes every range of one user and none of the other's.
        for (const QString& sql : {
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (980, 'RESERVOU', 980, 'N', 'S')"_s,
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (981, 'OUTRO', 981, 'N', 'S')"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (11, 980, 'G_REGIAO', 'REGIAO', 4000, 4100, 50)"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (12, 980, 'G_TITULOPAGARRECEBER', 'TITULOPAGARRECEBER', 1, 1000000, 999950)"_s,
                 u"insert into CV_CHAVESRESERVADAS (PK, FK_USUARIOS, GERADOR, TABELA, PRIMEIRA, ULTIMA, LIVRES)\n"
                 "values (13, 981, 'G_REGIAO', 'REGIAO', 4101, 4200, 100)"_s,
             }) {
            q.SetSQL(sql);
            q.ExecSQL();
        }
        tr.Commit();
    }
    // Read beforehand and not written as a fixed number, because other tests on this shared
    // database move the same generator.
    const QString gerador = Value(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s);
    Result r = RunTool(Db({u"clear-reservations"_s, u"reservou"_s}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The free keys of both ranges are added up: 50 and 999950 make 1000000, printed with dots
    // between the thousands. The name appears as stored, although the command was given in small
    // letters.
    EXPECT_TRUE(r.out.contains(u"Reservas de chaves de RESERVOU liberadas: 2 faixa(s), 1.000.000 chave(s) que "
                               "nenhum registro usou."_s))
        << r.out.toStdString();
    // Of the three ranges only number 13, user 981's, is left.
    EXPECT_EQ(Value(u"select list(PK, ' ') from CV_CHAVESRESERVADAS where FK_USUARIOS in (980, 981)"_s), u"13"_s);
    EXPECT_EQ(Value(u"select gen_id(G_REGIAO, 0) from RDB$DATABASE"_s), gerador);

    // Twice is harmless; a user the database does not have, or none, is an error.
    r = RunTool(Db({u"clear-reservations"_s, u"RESERVOU"_s}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"0 faixa(s), 0 chave(s)"_s)) << r.out.toStdString();
    // The quote and what follows are part of the name that is looked for. Nobody has that name, so
    // the command fails, and the last check of the test finds user 981's range still in place.
    r = RunTool(Db({u"clear-reservations"_s, u"NINGUEM' or 1=1 --"_s}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"não cadastrado"_s)) << r.err.toStdString();
    r = RunTool(Db({u"clear-reservations"_s}));
    // Without a name the command must fail; which status it gives is left open here.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(Value(u"select list(PK, ' ') from CV_CHAVESRESERVADAS where FK_USUARIOS in (980, 981)"_s), u"13"_s);
}

TEST_F(LumetraAdminTest, CreateDatabaseGivesTheReadingUserItsRightsOnly) {
    struct Case {
        const char* object;
        const char* privilege;
        const char* count;
    };
    // The letters are Firebird's own privilege codes: S for select, U for update, X for execute
    // and G for usage of a generator. A count of 0 is as important as a 1: the reading user must
    // not see SEGREDOSUSUARIOS, draw keys or change EMPRESAS.
    const Case cases[] = {
        {"EMPRESAS", "S", "1"},
        {"USUARIOS", "S", "1"},
        {"P_EHFERIADOEMPRESA", "X", "1"},
        {"SEGREDOSUSUARIOS", "S", "0"},
        {"PROC_DIREITOSISTEMA", "X", "0"},
        {"G_REGIAO", "G", "0"},
        {"EMPRESAS", "U", "0"},
    };
    // The count is compared as text, since that is what Value returns. The object and the
    // privilege are printed on failure because every case runs the same query.
    for (const auto& c : cases)
        EXPECT_EQ(Value(u"select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'LUMETRA_LEITOR' "
                        "and RDB$RELATION_NAME = '%1' and RDB$PRIVILEGE = '%2'"_s.arg(
                            QLatin1String(c.object), QLatin1String(c.privilege))),
                  QLatin1String(c.count))
            << c.object << " " << c.privilege;
}

// The server's database keeps a cache of 65,536 pages of 8 KB (512 MB) in its header.
TEST_F(LumetraAdminTest, CreateDatabaseKeepsTheServersPageCache) {
    // Value attaches without asking for a cache size, so the number comes from the database and
    // not from the connection.
    EXPECT_EQ(Value(u"select MON$PAGE_BUFFERS from MON$DATABASE"_s), u"65536"_s);
    EXPECT_EQ(Value(u"select MON$PAGE_SIZE from MON$DATABASE"_s), u"8192"_s);
}

TEST_F(LumetraAdminTest, DatabaseInUseByAnotherProcess) {
    TCvDataBase held; // this process's embedded engine holds the file
    held.SetDatabaseName(path_);
    held.SetParams({u"User_Name=SYSTEMTABLES"_s});
    // held stays attached for the whole run of the tool and is released at the end of the test, so
    // that the tests after this one can open the file again.
    held.Open();
    const Result r = RunTool(Db({u"list-users"_s}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"está em uso por outro processo: pare o servidor (scktsrvr)"_s))
        << r.err.toStdString();
    // how many hold it and who: this test program, under the user running it
    EXPECT_TRUE(r.err.contains(u"1 processo(s) com o arquivo aberto: test_platform_firebird (pid %1, usuário "_s.arg(
        ::getpid())))
        << r.err.toStdString();
}

TEST_F(LumetraAdminTest, DatabaseAsTheFirstArgument) {
    Result r = RunTool({path_, u"add-user"_s, u"Bia"_s}, "x1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The same database given both in front and with -d is accepted, as there is no doubt about
    // which one is meant.
    r = RunTool({path_, u"list-users"_s, u"-d"_s, path_});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Bia"_s)) << r.out.toStdString();
    // Two different databases are a mistake in the command line, hence status 2. The file
    // outro.fdb is never created: the complaint is about the double choice and not about a missing
    // file.
    r = RunTool({path_, u"list-users"_s, u"-d"_s, dir_->filePath(u"outro.fdb"_s)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(u"lumetra-admin: O banco de dados foi informado duas vezes"_s))
        << r.err.toStdString();
}

// The lines of list-forms: the name, then its caption (the indented lines below a form are its
// menu paths).
QHash<QString, QString> ListedForms(const QString& out) {
    QHash<QString, QString> forms;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u' ')) continue;
        // The name ends at the first blank and the rest, without its padding, is the caption. On a
        // line with no blank gap is -1, and left then returns the whole line, so the form is kept
        // with an empty caption.
        const qsizetype gap = line.indexOf(u' ');
        forms.insert(line.left(gap), gap < 0 ? QString() : line.mid(gap).trimmed());
    }
    return forms;
}

TEST_F(LumetraAdminTest, ListFormsGivesTheNamesThatGrantTakes) {
    Result r = RunTool({path_, u"list-forms"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QHash<QString, QString> forms = ListedForms(r.out);
    for (const char* f : {"CadGrupoEntidades", "CadPaises", "CadRegiao", "CadTipoContato",
                          "FMenuPrincipalLumetra"})
        EXPECT_TRUE(forms.contains(QString::fromUtf8(f))) << f << " in " << r.out.toStdString();
    // GrantRights shows grant refusing this same name, so the list and the command agree on what
    // is a form.
    EXPECT_FALSE(forms.contains(u"TCadBancos"_s));
    // every form of the program, with its caption
    for (const TFormSistema& f : FormsSistema())
        EXPECT_EQ(forms.value(QString::fromLatin1(f.Nome)), QString::fromUtf8(f.Descricao)) << f.Nome;
    // The loop above compares the list with the table the program carries; this line sets one
    // caption against a fixed text, accents included.
    EXPECT_EQ(forms.value(u"ManParcReceber"_s), u"Manutenção de Títulos a Receber"_s);
}

// The menu paths listed under each form: the lines that follow it up to the next form.
QHash<QString, QStringList> ListedMenuPaths(const QString& out) {
    QHash<QString, QStringList> paths;
    // Holds the last form seen while the lines are read in order, since a path line does not name
    // its form itself.
    QString form;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u' ')) {
            form = line.left(line.indexOf(u' '));
            continue;
        }
        const QString t = line.trimmed();
        // The prefix has 6 characters, blank included. A form with no such line never gets an
        // entry in the hash.
        if (t.startsWith(u"menu: "_s)) paths[form] << t.mid(6);
    }
    return paths;
}

// An administrator sees which form each menu item needs: a form opened only from inside another
// (the payables query behind the query selection) has no path, the selection has the item's.
TEST_F(LumetraAdminTest, ListFormsShowsTheMenuPathsOfEachForm) {
    Result r = RunTool({path_, u"list-forms"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QHash<QString, QStringList> paths = ListedMenuPaths(r.out);
    struct Case {
        const char* form;
        QStringList paths;
    };
    // The paths are compared in the order in which the tool prints them. One form may serve
    // several menu items, as CadBaixaTitulosReceber does with four.
    const Case cases[] = {
        {"SelConTitulosPagar", {u"Contas a Pagar > Consultas > Títulos a Pagar"_s}},
        {"ConTitulosPagar", {}},
        {"CadBaixaTitulosReceber",
         {u"Contas a Receber > Baixa Simplificada"_s, u"Contas a Receber > Baixa Titulos"_s,
          u"Contas a Receber > Baixa Títulos em Lote"_s, u"Contas a Receber > Baixa Títulos por Cliente"_s}},
        {"CadBoletos", {u"Contas a Receber > Boletos > Boletos"_s}},
        {"CadContaCorrente", {u"Manutenção de Arquivos > Conta Corrente"_s}},
        {"ManParcReceber", {u"Contas a Receber > Manutenção de Títulos"_s}},
        {"FMenuPrincipalLumetra", {}},
    };
    // For a form without an entry, value returns an empty list, which is what the cases with no
    // paths expect.
    for (const Case& c : cases)
        EXPECT_EQ(paths.value(QString::fromLatin1(c.form)), c.paths) << c.form << "\n" << r.out.toStdString();
    // the path follows its form's line
    EXPECT_TRUE(r.out.contains(u"Consulta Títulos a Pagar\n    menu: Contas a Pagar > Consultas > Títulos a Pagar\n"_s))
        << r.out.toStdString();
}

TEST_F(LumetraAdminTest, GrantAndRevokeAFormOfTheMenu) {
    ASSERT_EQ(RunTool(Db({u"add-user"_s, u"Lia"_s}), "x1\n").exitCode, 0);
    const QString link = u"(select us.PK from USUARIOSPORSISTEMA us join USUARIOS u on u.PK = us.FK_USUARIOS "
                         "where u.NOME = 'Lia')"_s;
    // The place for the form's name is filled in at each use, so one text counts Lia's rights on
    // any form: 1 after a grant, 0 after a revoke.
    const QString rightsOf = u"select count(*) from FORMSUSUARIO fu join FORMS f on f.PK = fu.FK_FORMS "
                             "where f.NOMEINTERNO = '%1' and fu.FK_USUARIOSPORSISTEMA = "_s + link;
    for (const char* form : {"CadTituloPagar", "ManParcReceber", "SelConExtratoFinanCliente"}) {
        // No system grant comes before this one, so the row in USUARIOSPORSISTEMA that the count
        // depends on must come into being without it.
        Result r = RunTool(Db({u"grant"_s, u"Lia"_s, u"form"_s, QString::fromLatin1(form)}));
        ASSERT_EQ(r.exitCode, 0) << form << r.err.toStdString();
        EXPECT_EQ(Value(rightsOf.arg(QLatin1String(form))), u"1"_s) << form;
    }
    // Possible because the loop has just granted ManParcReceber; a component's restriction needs
    // the form's right first.
    ASSERT_EQ(RunTool(Db({u"grant"_s, u"Lia"_s, u"component"_s, u"ManParcReceber"_s, u"DBMMObservacao"_s,
                           u"--disabled"_s}))
                  .exitCode,
              0);
    EXPECT_EQ(Value(u"select count(*) from COMPONENTESUSUARIOS cu join COMPONENTES c on c.PK = cu.FK_COMPONENTES "
                    "where c.NOMEINTERNO = 'DBMMObservacao'"_s),
              u"1"_s);
    // the component's restriction alone, then the form's rights with their components
    Result r = RunTool(Db({u"revoke"_s, u"Lia"_s, u"component"_s, u"manparcreceber"_s, u"DBMMObservacao"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Value(u"select count(*) from COMPONENTESUSUARIOS cu join COMPONENTES c on c.PK = cu.FK_COMPONENTES "
                    "where c.NOMEINTERNO = 'DBMMObservacao'"_s),
              u"0"_s);
    // Taking back the component's restriction must leave the form's own right in place.
    EXPECT_EQ(Value(rightsOf.arg(u"ManParcReceber"_s)), u"1"_s);
    r = RunTool(Db({u"revoke"_s, u"Lia"_s, u"form"_s, u"cadtitulopagar"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Lia não tem mais direitos no formulário CadTituloPagar."_s)) << r.out.toStdString();
    EXPECT_EQ(Value(rightsOf.arg(u"CadTituloPagar"_s)), u"0"_s);
    // Revoking CadTituloPagar does not reach the other forms of the same user.
    EXPECT_EQ(Value(rightsOf.arg(u"ManParcReceber"_s)), u"1"_s);

    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // The statuses follow those of grant: 2 when the kind of right is unknown or the form's name
    // is left out, 1 when the form, company or user named does not exist.
    const Case cases[] = {
        {{u"revoke"_s, u"Lia"_s, u"form"_s, u"CadTituloPagarX"_s},
         1,
         "Nenhum formulário do sistema se chama CadTituloPagarX (veja os nomes com lumetra-admin list-forms)."},
        {{u"revoke"_s, u"Lia"_s, u"company"_s, u"9999"_s}, 1, "Empresa de código 9999 não cadastrada."},
        {{u"revoke"_s, u"Lia"_s, u"poderes"_s}, 2, "Tipo de direito desconhecido"},
        {{u"revoke"_s, u"Lia"_s, u"form"_s}, 2, "revoke NOME form espera o nome do formulário."},
        {{u"revoke"_s, u"Ninguem"_s, u"form"_s, u"CadClientes"_s}, 1, "Usuário Ninguem não cadastrado."},
    };
    for (const Case& c : cases) {
        r = RunTool(Db(c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

TEST_F(LumetraAdminTest, UpdateFormsAddsWhatAnOlderDatabaseLacks) {
    {
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        TCvTransaction tr(db);
        TCvQuery q;
        q.SetTransaction(&tr);
        // Takes two forms out to imitate a database made before they existed. No test of this
        // suite grants rights on them, so there are no rights that refer to these rows.
        q.SetSQL(u"delete from FORMS where NOMEINTERNO in ('CadBoletos', 'GeraBoletos')"_s);
        q.ExecSQL();
        tr.Commit();
    }
    Result r = RunTool(Db({u"update-forms"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two rows are missing, so two are added. The total comes from the program's own table and
    // follows it when forms are added.
    EXPECT_TRUE(r.out.contains(u"Formulários acrescentados: 2 (o sistema tem %1)."_s.arg(FormsSistema().size())))
        << r.out.toStdString();
    // A second run finds nothing missing, so the command can be repeated without making
    // duplicates.
    r = RunTool(Db({u"update-forms"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Formulários acrescentados: 0"_s)) << r.out.toStdString();
    EXPECT_EQ(Value(u"select DESCRICAO from FORMS where NOMEINTERNO = 'GeraBoletos'"_s), u"Gera Boletos"_s);
}

// The upgrade as an administrator runs it: a new database has every step; a step a database lacks
// is run and recorded; rows that a missing step's key would refuse stop the upgrade before any
// change, with the rows named.
TEST_F(LumetraAdminTest, UpgradeRunsTheMissingStepsOnce) {
    // Each call attaches for one script and lets go on return, so the tool can open the file
    // between calls. path_ is a static member, which is why the lambda captures nothing.
    const auto sql = [](const QString& texto) {
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s});
        ExecuteSqlScript(db, texto);
    };
    // The starting point: create-database has recorded every step, so there is nothing to run.
    Result r = RunTool(Db({u"upgrade"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"já estava atualizado"_s)) << r.out.toStdString();

    // Deleting the two records makes the upgrade take those steps as not yet run. The unique key
    // has to go first, or the second row with code 77 could not be inserted.
    sql(u"DELETE FROM CV_ATUALIZACOES WHERE PASSO IN ('045_planos_baixas', '011_cadastros_contas_pagar');\n"
        "ALTER TABLE TIPODOCUMENTO DROP CONSTRAINT UQ_TIPODOCUMENTO_CODIGO;\n"
        "INSERT INTO TIPODOCUMENTO (PK, CODIGO, DESCRICAO) VALUES (9301, '77', 'DUPLICATA');\n"
        "INSERT INTO TIPODOCUMENTO (PK, CODIGO, DESCRICAO) VALUES (9302, '77', 'DUPLICATA MERCANTIL');\n"_s);
    r = RunTool(Db({u"upgrade"_s}));
    EXPECT_EQ(r.exitCode, 1);
    // The pair at the end reads as the code and how often it occurs: 77, twice. The step that
    // would refuse the rows is named too.
    EXPECT_TRUE(r.err.contains(u"tipos de documento com o mesmo código (código, vezes) (passo "
                               "011_cadastros_contas_pagar): 77, 2"_s))
        << r.err.toStdString();
    // Step 045 has no quarrel with these rows and is still not recorded, which shows that the
    // check comes before all the steps and not just before its own.
    EXPECT_EQ(Value(u"select count(*) from CV_ATUALIZACOES where PASSO = '045_planos_baixas'"_s), u"0"_s);

    // The codes told apart and the key back (as the step would make it): 045 alone runs.
    sql(u"UPDATE TIPODOCUMENTO SET CODIGO = '78' WHERE PK = 9302;\n"
        "ALTER TABLE TIPODOCUMENTO ADD CONSTRAINT UQ_TIPODOCUMENTO_CODIGO UNIQUE (CODIGO);\n"
        "INSERT INTO CV_ATUALIZACOES (PK, PASSO, DATAHORA, ORIGEM) "
        "VALUES (NEXT VALUE FOR G_CV_ATUALIZACOES, '011_cadastros_contas_pagar', CURRENT_TIMESTAMP, 'E');\n"_s);
    r = RunTool(Db({u"upgrade"_s}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Passo 045_planos_baixas"_s)) << r.out.toStdString();
    // Step 011 was recorded by hand above, so one step is left, and the count must say 1 and not
    // 2.
    EXPECT_TRUE(r.out.contains(u"Banco de dados atualizado: 1 passo(s) executado(s)."_s)) << r.out.toStdString();
    // The old record of this step was deleted earlier in the test, so the row found here is the
    // one the tool wrote when it ran the step.
    EXPECT_EQ(Value(u"select ORIGEM from CV_ATUALIZACOES where PASSO = '045_planos_baixas'"_s), u"E"_s);
}

} // namespace
#endif
