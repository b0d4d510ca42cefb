// lumetra-admin run as a program: exit status, messages, and what it leaves in the database.
#ifdef LUMETRA_ADMIN_PATH
#include "FbTestSupport.h"

#include "platform/core/PasswordHash.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode;
    QString out, err;
};

Result RunAdmin(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(LUMETRA_ADMIN_PATH), args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class LumetraAdminTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fbtest::EnsureLockFolder();
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(QStringLiteral("admin.fdb"));
        created_ = RunAdmin({QStringLiteral("create-database"), path_});
    }
    static void TearDownTestSuite() {
        try {
            DropDatabase(path_);
        } catch (...) {
        }
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
#ifndef LUMETRA_ADMIN_HAS_DB
        GTEST_SKIP() << "built without the database scripts";
#endif
        ASSERT_EQ(created_.exitCode, 0) << created_.err.toStdString();
    }
    static QStringList Db(QStringList args) {
        args << QStringLiteral("-d") << path_;
        return args;
    }
    // One value read in its own attachment, closed before the tool runs again.
    static QString Value(const QString& sql) {
        TCvDataBase db;
        db.SetDatabaseName(path_);
        db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES")});
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetTransaction(&tr);
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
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
    const QString missing = dir.filePath(QStringLiteral("nao-existe.fdb"));
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "Uso: lumetra-admin"},
        {{QStringLiteral("apaga-tudo")}, 2, "Comando desconhecido: apaga-tudo"},
        {{QStringLiteral("list-users")}, 1, "Informe o banco de dados"},
        {{QStringLiteral("list-users"), QStringLiteral("-d"), missing}, 1, "não existe"},
        {{QStringLiteral("set-password"), QStringLiteral("X"), QStringLiteral("--password"),
          QStringLiteral("abc")},
         2,
         "Senhas não são aceitas na linha de comando"},
        {{QStringLiteral("list-users"), QStringLiteral("-c"),
          dir.filePath(QStringLiteral("ServerLumetra.ini"))},
         1,
         "não existe"},
    };
    for (const Case& c : cases) {
        const Result r = RunAdmin(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

TEST(LumetraAdminUsageTest, CreateDatabaseRefusesAnExistingFile) {
    fbtest::TempDatabase temp;
    const Result r = RunAdmin({QStringLiteral("create-database"), temp.path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("já existe"))) << r.err.toStdString();
}

TEST_F(LumetraAdminTest, AddUserStoresOnlyAHashOfThePassword) {
    Result r = RunAdmin(Db({QStringLiteral("add-user"), QStringLiteral("Marta"), QStringLiteral("--code"),
                            QStringLiteral("70")}),
                        "Segredo!1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString hash = Value(QStringLiteral("select SENHAHASH from USUARIOS where NOME = 'Marta'"));
    EXPECT_NE(hash, QStringLiteral("Segredo!1"));
    EXPECT_TRUE(VerifyPassword(hash.toLatin1(), u"Segredo!1"));
    EXPECT_EQ(Value(QStringLiteral(
                  "select CODIGOUSUARIO || ATIVO || SUPERVISORGERAL from USUARIOS where NOME = 'Marta'")),
              QStringLiteral("70SN"));

    struct Case {
        QStringList args;
        QByteArray input;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("add-user"), QStringLiteral("MARTA")}, "x\n", 1, "O usuário MARTA já existe."},
        {{QStringLiteral("add-user"), QStringLiteral("Outra"), QStringLiteral("--code"),
          QStringLiteral("70")},
         "x\n",
         1,
         "O código 70 já é do usuário Marta."},
        {{QStringLiteral("add-user"), QStringLiteral("NomeComMaisDeVinteLetras")},
         "x\n",
         1,
         "de 1 a 20 caracteres"},
        {{QStringLiteral("add-user"), QStringLiteral("SemSenha")}, "", 1, "Nenhuma senha"},
        {{QStringLiteral("add-user"), QStringLiteral("SenhaVazia")}, "\n", 1, "A senha não pode ser vazia."},
    };
    for (const Case& c : cases) {
        r = RunAdmin(Db(c.args), c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(Value(QStringLiteral(
                  "select count(*) from USUARIOS where NOME in ('SemSenha', 'SenhaVazia', 'Outra')")),
              QStringLiteral("0"));
}

TEST_F(LumetraAdminTest, SetPassword) {
    ASSERT_EQ(RunAdmin(Db({QStringLiteral("add-user"), QStringLiteral("Paulo")}), "primeira\n").exitCode, 0);
    Result r = RunAdmin(Db({QStringLiteral("set-password"), QStringLiteral("paulo")}), "segunda\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString hash = Value(QStringLiteral("select SENHAHASH from USUARIOS where NOME = 'Paulo'"));
    EXPECT_TRUE(VerifyPassword(hash.toLatin1(), u"segunda"));
    EXPECT_FALSE(VerifyPassword(hash.toLatin1(), u"primeira"));
    r = RunAdmin(Db({QStringLiteral("set-password"), QStringLiteral("Ninguem")}), "x\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Usuário Ninguem não cadastrado."))) << r.err.toStdString();
}

TEST_F(LumetraAdminTest, GrantRights) {
    ASSERT_EQ(RunAdmin(Db({QStringLiteral("add-user"), QStringLiteral("Rita")}), "x1\n").exitCode, 0);
    const QString link =
        QStringLiteral("(select us.PK from USUARIOSPORSISTEMA us join USUARIOS u on u.PK = us.FK_USUARIOS "
                       "where u.NOME = 'Rita')");
    // A component needs the form's row first.
    Result r = RunAdmin(Db({QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("component"),
                            QStringLiteral("TCadBancos"), QStringLiteral("DbENCodigo")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("use antes grant Rita form TCadBancos")))
        << r.err.toStdString();

    r = RunAdmin(Db({QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("system"),
                     QStringLiteral("--supervisor")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Value(QStringLiteral("select SUPERVISOR from USUARIOSPORSISTEMA where PK = ") + link),
              QStringLiteral("S"));

    r = RunAdmin(Db({QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("form"),
                     QStringLiteral("TCadBancos"), QStringLiteral("--rights"), QStringLiteral("ap")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(
        Value(
            QStringLiteral(
                "select fu.ACESSO || fu.INCLUE || fu.ALTERA || fu.EXCLUE || fu.IMPRIME from FORMSUSUARIO fu "
                "join FORMS f on f.PK = fu.FK_FORMS where f.NOMEINTERNO = 'TCadBancos' and "
                "fu.FK_USUARIOSPORSISTEMA = ") +
            link),
        QStringLiteral("SNNNS"));

    r = RunAdmin(
        Db({QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("component"),
            QStringLiteral("TCadBancos"), QStringLiteral("DbENCodigo"), QStringLiteral("--hidden")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Value(QStringLiteral(
                  "select cu.HABILITADO || cu.VISIVEL from COMPONENTESUSUARIOS cu "
                  "join COMPONENTES c on c.PK = cu.FK_COMPONENTES where c.NOMEINTERNO = 'DbENCodigo'")),
              QStringLiteral("SN"));

    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("company"), QStringLiteral("9999")},
         1,
         "Empresa de código 9999 não cadastrada."},
        {{QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("form"),
          QStringLiteral("TCadBancos"), QStringLiteral("--rights"), QStringLiteral("AZ")},
         1,
         "Direito desconhecido 'Z'"},
        {{QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("poderes")},
         2,
         "Tipo de direito desconhecido"},
        {{QStringLiteral("grant"), QStringLiteral("Rita"), QStringLiteral("system"),
          QStringLiteral("--system"), QStringLiteral("Outro")},
         1,
         "Sistema Outro não cadastrado."},
        {{QStringLiteral("grant"), QStringLiteral("Ninguem"), QStringLiteral("system")},
         1,
         "Usuário Ninguem não cadastrado."},
    };
    for (const Case& c : cases) {
        r = RunAdmin(Db(c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }

    r = RunAdmin(Db({QStringLiteral("list-users")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Rita"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("(supervisor)"))) << r.out.toStdString();
}

TEST_F(LumetraAdminTest, DatabaseInUseByAnotherProcess) {
    TCvDataBase held; // this process's embedded engine holds the file
    held.SetDatabaseName(path_);
    held.SetParams({QStringLiteral("User_Name=SYSTEMTABLES")});
    held.Open();
    const Result r = RunAdmin(Db({QStringLiteral("list-users")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("está em uso por outro processo"))) << r.err.toStdString();
}

} // namespace
#endif
