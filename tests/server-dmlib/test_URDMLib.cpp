#include "db/CriaBancoDados.h"
#include "modulo/ModuloTeste.h"
#include "platform/core/SecretBox.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/SocketServerHost.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibDMCadConfigEtiquetas.h"
#include "server/LibDMCadFeriados.h"
#include "server/LibDMCep.h"
#include "server/LibDMDireitosUsuarios.h"
#include "server/LibDmCadTipoImpressoras.h"
#include "server/LibLoginServidor.h"
#include "server/ModulosLumetra.h"
#include "server/URDMLib.h"
#include "tests/platform/mail/SmtpSink.h"
#include "tests/support/SenhaTeste.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The forms of the test alone, in place of those a new database brings.
const char* const kDadosDMLib = R"(
DELETE FROM FORMS;
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (50, 'MARIA', 50, 'N', 'S');
INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (51, 'JOAO', 51, 'N', 'N');
INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (60, 50, 3, 'N');
INSERT INTO FORMS (PK, FK_SISTEMAS, NOMEINTERNO, DESCRICAO) VALUES (70, 3, 'CadBancos', 'Bancos');
INSERT INTO COMPONENTES (PK, NOMEINTERNO, FK_FORMS) VALUES (80, 'btnA', 70);
INSERT INTO COMPONENTES (PK, NOMEINTERNO, FK_FORMS) VALUES (81, 'btnB', 70);
INSERT INTO COMPONENTES (PK, NOMEINTERNO, FK_FORMS) VALUES (82, 'btnC', 70);
INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO) VALUES (90, 60, 70, 'S');
INSERT INTO COMPONENTESUSUARIOS (PK, HABILITADO, VISIVEL, FK_FORMSUSUARIO, FK_COMPONENTES) VALUES (100, 'N', 'S', 90, 80);
INSERT INTO GRUPOS (PK, CODIGO, DESCRICAO) VALUES (110, 1, 'G1');
INSERT INTO GRUPOS (PK, CODIGO, DESCRICAO) VALUES (111, 2, 'G2');
INSERT INTO GRUPOSSISTEMA (PK, FK_GRUPOS, FK_SISTEMAS) VALUES (120, 110, 3);
INSERT INTO GRUPOSSISTEMA (PK, FK_GRUPOS, FK_SISTEMAS) VALUES (121, 111, 3);
INSERT INTO USUARIOSPORGRUPO (PK, FK_USUARIOS, FK_GRUPOS) VALUES (130, 50, 110);
INSERT INTO USUARIOSPORGRUPO (PK, FK_USUARIOS, FK_GRUPOS) VALUES (131, 50, 111);
INSERT INTO FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO) VALUES (140, 120, 70, 'S');
INSERT INTO FORMSGRUPO (PK, FK_GRUPOSSISTEMA, FK_FORMS, ACESSO) VALUES (141, 121, 70, 'S');
INSERT INTO COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) VALUES (150, 140, 80, 'S', 'S');
INSERT INTO COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) VALUES (151, 140, 81, 'S', 'N');
INSERT INTO COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) VALUES (152, 141, 81, 'N', 'N');
INSERT INTO COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) VALUES (153, 140, 82, 'S', 'S');
INSERT INTO COMPONENTESGRUPO (PK, FK_FORMSGRUPO, FK_COMPONENTES, HABILITADO, VISIVEL) VALUES (154, 141, 82, 'S', 'S');
INSERT INTO CONFIGURACAOETIQUETAS (PK, FK_PADRAOETIQUETA, CODIGO, DESCRICAO) VALUES (200, 1, 1, 'TEXTO');
INSERT INTO CONFIGURACAOETIQUETAS (PK, FK_PADRAOETIQUETA, CODIGO, DESCRICAO) VALUES (201, 3, 2, 'ELTRON');
INSERT INTO CONFIGURACAOETIQUETAS (PK, FK_PADRAOETIQUETA, CODIGO, DESCRICAO) VALUES (202, 4, 3, 'DATAMAX');
INSERT INTO CONFIGURACAOETIQUETAS (PK, FK_PADRAOETIQUETA, CODIGO, DESCRICAO) VALUES (203, 2, 4, 'GRAFICA');
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME) VALUES (400, 1, 'Epson LX');
)";

void EnsureLock() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    }
}

int GetClassObjectLumetra(const char* classId, IClassFactory** f) {
    return ServidorLumetra().GetClassObject(classId, f);
}

// The test database with the rows above, ServerLumetra.ini naming it (and the key of the mail
// secrets), and the host serving ServerLumetra in-process with the system's own login check.
class DMLib : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureLock();
        banco_ = dir_.filePath(u"dmlib.fdb"_s);
        servertest::CriaBancoTeste(banco_);
        {
            TCvDataBase db;
            Conecta(db);
            ExecuteSqlScript(db, QString::fromUtf8(kDadosDMLib));
            senhateste::Define(db, u"MARIA"_s, u"Certa1"_s);
            senhateste::Define(db, u"JOAO"_s, u"Certa1"_s);
        }
        QFile ini(dir_.filePath(u"ServerLumetra.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\r\nServerName=" + banco_.toUtf8() + "\r\nChaveSegredos=segredos.key\r\n");
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("LUMETRA_PASTA_CONFIGURACAO", dir_.path().toUtf8());
        DefinePastaExecutavel(dir_.path() + QLatin1Char('/'));
        DefineArquivoIni(u"ServerLumetra.ini"_s);

        const QString reg = dir_.filePath(u"registry.ini"_s);
        ServidorLumetra().Register(reg, u"libServerLumetra.so"_s);
        THostOptions h;
        h.Address = u"127.0.0.1"_s;
        h.Port = 0;
        h.RegistryFile = reg;
        h.Tls.PlainTcp = true;
        h.LoginDelayBaseMs = 1;
        h.LoginDelayMaxMs = 5;
        host_ = std::make_unique<TSocketServerHost>(h);
        host_->Log = [](const QString&) {};
        host_->AddInProcessServer(u"libServerLumetra.so"_s, &GetClassObjectLumetra);
        host_->Start();
        // The password checks' own throttle: counted afresh, and no test sleeps on it.
        ThrottleSenhas().Clear();
        DefineEsperaLogin([](int) {});
    }
    void TearDown() override {
        DefineEsperaLogin({});
        ThrottleSenhas().Clear();
        host_->Stop();
        try {
            DropDatabase(banco_);
        } catch (...) {
        }
    }
    void Conecta(TCvDataBase& db) const {
        db.SetDatabaseName(banco_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    }
    // A mail account's row and its password as the server stores it (encrypted under the key the
    // configuration names), in one committed transaction: `conta` may take the port as :P,
    // `segredo` takes the stored password as :S.
    void GravaConta(const QString& conta, const QString& segredo, QStringView senha, int porta = 0) const {
        const SecretBox chave = SecretBox::FromKeyFile(dir_.filePath(u"segredos.key"_s));
        TCvDataBase db;
        Conecta(db);
        TCvTransaction t(db);
        TCvQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&t);
        q.SetSQL(conta);
        if (conta.contains(u":P"_s)) q.ParamByName(u"P").SetAsInteger(porta);
        q.ExecSQL();
        TCvQuery s;
        s.SetDatabase(&db);
        s.SetTransaction(&t);
        s.SetSQL(segredo);
        s.ParamByName(u"S").SetAsString(chave.Encrypt(senha));
        s.ExecSQL();
        t.Commit();
    }
    std::unique_ptr<TCvSocketConnection> Conexao() const {
        auto c = std::make_unique<TCvSocketConnection>();
        c->Address = u"127.0.0.1"_s;
        c->Port = host_->Port();
        c->ServerName = u"ServerLumetra.rDmLumetra"_s;
        c->ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c->Tls.PlainTcp = true;
        return c;
    }
    // The module on a database of its own, as the root hands it over.
    std::unique_ptr<TRDMLib> Modulo() {
        auto db = std::make_shared<TCvDataBase>();
        Conecta(*db);
        auto m = std::make_unique<TRDMLib>();
        m->SetDefaultDataBase(db);
        m->SetaDataBase();
        return m;
    }
    QTemporaryDir dir_;
    QString banco_;
    std::unique_ptr<TSocketServerHost> host_;
};

// Rows of an open query as "COL1|COL2|..." texts.
QStringList Linhas(TCvQuery& q) {
    QStringList r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
            campos.append(q.Fields(i).AsString().trimmed());
        r.append(campos.join(QLatin1Char('|')));
    }
    q.Close();
    return r;
}

TEST_F(DMLib, LoginChecksTheStoredHashAndCountsFailures) {
    struct Case {
        const char* usuario;
        const char* senha;
        int pk; // 0: refused
    };
    const Case cases[] = {
        {"maria", "Certa1", 50},                           // any capitals in the name
        {"MARIA", "certa1", 50},                           // passwords are compared without regard to case
        {"MARIA", "errada", 0},  {"NINGUEM", "Certa1", 0}, // unknown user
        {"JOAO", "Certa1", 0},                             // inactive user
        {"MARIA", "", 0},
    };
    for (const auto& c : cases) {
        const QString usuario = QString::fromLatin1(c.usuario);
        const int antes = FalhasLoginUsuario(usuario, u"127.0.0.1"_s);
        auto con = Conexao();
        if (c.pk) {
            EXPECT_EQ(con->Login(usuario, QString::fromLatin1(c.senha)), c.pk) << c.usuario;
            EXPECT_EQ(FalhasLoginUsuario(usuario, u"127.0.0.1"_s), antes) << c.usuario;
        } else {
            try {
                con->Login(usuario, QString::fromLatin1(c.senha));
                ADD_FAILURE() << "entrou: " << c.usuario << "/" << c.senha;
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().endsWith(u"Usuário/Senha não cadastrado"_s))
                    << e.Message().toStdString();
            }
            EXPECT_EQ(FalhasLoginUsuario(usuario, u"127.0.0.1"_s), antes + 1) << c.usuario;
        }
    }
}

TEST_F(DMLib, DireitoSistemaChecksThePasswordBeforeTheProcedure) {
    auto con = Conexao();
    con->Login(u"MARIA"_s, u"Certa1"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = u"dmlib"_s;
    TRemoteParams params = lib.AS_GetParams(u"dspDireitoSistema"_s);
    QStringList nomes;
    for (const auto& p : params)
        nomes.append(p.Name);
    EXPECT_EQ(nomes, (QStringList{u"iPkSistema"_s, u"cNomeUsuario"_s,
                                  u"cSenha"_s}));
    const auto abre = [&](const char* usuario, const char* senha) {
        TRemoteParams p{{u"iPkSistema"_s, 2, 3, 1},
                        {u"cNomeUsuario"_s, 8, QString::fromLatin1(usuario), 1},
                        {u"cSenha"_s, 8, QString::fromLatin1(senha), 1}};
        return lib.AS_GetRecords(u"dspDireitoSistema"_s, p);
    };
    EXPECT_FALSE(abre("maria", "CERTA1").isEmpty());
    const int antes = FalhasLoginUsuario(u"MARIA"_s, u"127.0.0.1"_s);
    try {
        abre("MARIA", "outra");
        ADD_FAILURE() << "a senha errada passou";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.Message().endsWith(u"Usuário/Senha não cadastrado"_s))
            << e.Message().toStdString();
    }
    EXPECT_EQ(FalhasLoginUsuario(u"MARIA"_s, u"127.0.0.1"_s), antes + 1);
}

namespace {

// The user whose password is checked is the user whose row comes back: an entry under another
// name, which would take the name's place by position, is refused.
TEST_F(DMLib, DireitoSistemaReadsTheUserWhosePasswordItChecked) {
    {
        TCvDataBase db;
        Conecta(db);
        ExecuteSqlScript(db, u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                             "VALUES (52, 'CHEFE', 52, 'S', 'S');"_s);
    }
    auto con = Conexao();
    con->Login(u"MARIA"_s, u"Certa1"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = u"dmlib"_s;
    TRemoteParams p{{u"A"_s, 2, 3, 1},
                    {u"B"_s, 8, u"CHEFE"_s, 1},
                    {u"cNomeUsuario"_s, 8, u"MARIA"_s, 1},
                    {u"cSenha"_s, 8, u"Certa1"_s, 1}};
    try {
        lib.AS_GetRecords(u"dspDireitoSistema"_s, p);
        ADD_FAILURE() << "another user's row was read";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.Message().contains(u"não pertence ao provedor"_s)) << e.Message().toStdString();
    }
}

} // namespace

TEST_F(DMLib, GenericProvidersRunOneSelectAndNoSecrets) {
    auto con = Conexao();
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = u"DMLib"_s;
    TRemoteParams none;
    // Nothing before the login.
    EXPECT_THROW(lib.AS_GetRecords(u"DSPGenericoCorvane"_s, none,
                                   u"select 1 from RDB$DATABASE"_s),
                 ERemoteError);
    con->Login(u"MARIA"_s, u"Certa1"_s);
    EXPECT_FALSE(lib.AS_GetRecords(u"DSPGenericoCorvane"_s, none,
                                   u"select PK, NOME from USUARIOS"_s)
                     .isEmpty());
    const char* recusados[] = {
        "select PK from USUARIOS; delete from USUARIOS",
        "update USUARIOS set NOME = 'X'",
        "select SENHAHASH from USUARIOS",
        "select U.ENVIOEMAILSENHA from USUARIOS U",
        "select * from SEGREDOSUSUARIOS",
        "select ENVIOEMAILSENHA from CONFIGURACAOCOMUM",
    };
    for (const char* sql : recusados)
        EXPECT_THROW(lib.AS_GetRecords(u"DSPGenericoCorvane"_s, none, QString::fromLatin1(sql)),
                     ERemoteError)
            << sql;
    EXPECT_EQ(con->Login(u"MARIA"_s, u"Certa1"_s), 50);
    // The UPDATE did not happen.
    TCvDataBase db;
    Conecta(db);
    TCvTransaction t(db);
    TCvQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    q.SetSQL(u"select count(*) from USUARIOS where NOME = 'X'"_s);
    EXPECT_EQ(Linhas(q), QStringList{u"0"_s});
}

TEST_F(DMLib, ComponentRightsUserRowWinsOverGroups) {
    auto m = Modulo();
    TCvQuery& q = *m->DMDireitosUsuarios->qDireitosComponentesForm;
    q.ParamByName(u"sNomeInternoForm").SetAsString(u"CADBANCOS"_s);
    q.ParamByName(u"iPkSistema").SetAsInteger(3);
    q.ParamByName(u"iPkUsuario").SetAsInteger(50);
    for (auto& p : q.Params()) {
        if (p.Name().compare(QLatin1String("iPkSistema"), Qt::CaseInsensitive) == 0) p.SetAsInteger(3);
        if (p.Name().compare(QLatin1String("iPkUsuario"), Qt::CaseInsensitive) == 0) p.SetAsInteger(50);
        if (p.Name().compare(QLatin1String("sNomeInternoForm"), Qt::CaseInsensitive) == 0)
            p.SetAsString(u"CADBANCOS"_s);
    }
    QStringList linhas = Linhas(q);
    linhas.sort();
    // btnA: the user's row, not the group's; btnB: one row per distinct pair of its groups;
    // btnC: two groups with the same pair give one row.
    EXPECT_EQ(linhas, (QStringList{u"btnA|N|S"_s, u"btnB|N|N"_s,
                                   u"btnB|S|N"_s, u"btnC|S|S"_s}));
    // The provider takes the user's key from the connection.
    auto* p =
        dynamic_cast<TCvDataSetProvider*>(m->FindProvider(u"dspDireitosComponentesForm"_s));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ParametrosUsuario.contains(u"iPkUsuario"_s));
}

TEST_F(DMLib, LabelConfigurationsOfStandardsThreeAndFourGoTogether) {
    auto m = Modulo();
    TCvQuery& q = *m->DMCadConfigEtiquetas->qConfiguracaoEtiquetas;
    struct Case {
        int pk;
        int padrao;
        QStringList pks;
    };
    const Case cases[] = {
        {0, 3, {u"201"_s, u"202"_s}},
        {0, 4, {u"201"_s, u"202"_s}},
        {0, 1, {u"200"_s}},
        {0, 2, {u"203"_s}},
        {202, 3, {u"202"_s}},
        {202, 1, {}},
    };
    for (const auto& c : cases) {
        for (auto& p : q.Params()) {
            if (p.Name().compare(QLatin1String("PK"), Qt::CaseInsensitive) == 0) p.SetAsInteger(c.pk);
            if (p.Name().compare(QLatin1String("iFK_PadraoEtiqueta"), Qt::CaseInsensitive) == 0)
                p.SetAsInteger(c.padrao);
        }
        QStringList pks;
        for (const QString& l : Linhas(q))
            pks.append(l.section(QLatin1Char('|'), 0, 0));
        pks.sort();
        EXPECT_EQ(pks, c.pks) << c.pk << " " << c.padrao;
    }
}

TEST_F(DMLib, HolidaysAllOrOneWithMonthBeforeDay) {
    auto m = Modulo();
    TCvQuery& q = *m->DMCadFeriados->QFeriados;
    for (auto& p : q.Params())
        p.SetAsInteger(0);
    EXPECT_EQ(Linhas(q).size(), 9); // the national holidays of the static rows
    for (auto& p : q.Params())
        p.SetAsInteger(5);
    const QStringList um = Linhas(q);
    ASSERT_EQ(um.size(), 1);
    EXPECT_TRUE(um[0].startsWith(u"5|"_s)) << um[0].toStdString();
    EXPECT_TRUE(um[0].endsWith(u"|1012"_s)) << um[0].toStdString(); // 12/10 sorts as 1012
}

TEST_F(DMLib, PrinterTypeFoundWhateverTheCase) {
    auto m = Modulo();
    TCvQuery& q = *m->DMCadTipoImpressora->QConsultaTipoImpressora;
    q.ParamByName(u"NomeTipoImpressora").SetAsString(u"EPSON lx"_s);
    const QStringList l = Linhas(q);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(u"400|"_s));
}

TEST_F(DMLib, ModuleHasItsProvidersAndOpensEveryQuery) {
    auto m = Modulo();
    const QStringList esperados{"DSPGenericoCorvane",
                                "DSPGenericoCorreio",
                                "DspCorreio",
                                "dspDireitoSistema",
                                "dspDireitoRotina",
                                "dspDireitoForm",
                                "dspDireitoComponente",
                                "dspDireitoEmpresa",
                                "dspDireitosComponentesForm",
                                "dspCadImagens",
                                "dspLeImagemBanco",
                                "dspCadFeriados",
                                "dspCadTipoImpressora",
                                "dspConsultaTipoImpressora",
                                "dspCadConfigRelatorios",
                                "dspAreasRelatorioAuxiliar",
                                "dspAreasRelatorioAuxDelecao",
                                "dspCopiaConfigRelatorios",
                                "dspLayOutsCustomizados",
                                "dspTodosCamposRelatorio",
                                "dspCamposMDRelatorio",
                                "dspCadConfigEtiquetas",
                                "dspConfigEtiquetas",
                                "dspTodosCamposEtiqueta",
                                "dspCamposMDEtiqueta",
                                "dspCadConfigDocumentos",
                                "dspConfigDocumentos",
                                "dspCadConfigPadraoForms",
                                "dspForms",
                                "dspLookups"};
    for (const QString& n : esperados)
        EXPECT_NE(m->FindProvider(n), nullptr) << n.toStdString();
    // Every query of the main database prepares (its SQL and its columns are right).
    for (const QString& n : esperados) {
        auto* p = dynamic_cast<TCvDataSetProvider*>(m->FindProvider(n));
        ASSERT_NE(p, nullptr);
        if (!p->DataSet || p->DataSet->SQL().isEmpty() ||
            n.contains(QLatin1String("Correio"), Qt::CaseInsensitive))
            continue;
        TCvTransaction* t = p->DataSet->Transaction();
        ASSERT_NE(t, nullptr) << n.toStdString();
        EXPECT_NO_THROW(p->DataSet->Prepare()) << n.toStdString();
        p->DataSet->Unprepare();
        if (t->Active()) t->Rollback();
    }
}

TEST_F(DMLib, MailAccountsComeDecryptedForTheConnectionsUserOnly) {
    // The mail password lives beside the user's row, in the secrets' table.
    GravaConta(u"update USUARIOS set ENVIOEMAILCONTA = 'maria@x.com.br' where PK = 50"_s,
               u"update SEGREDOSUSUARIOS set ENVIOEMAILSENHA = :S where PK = 50"_s, u"smtp-da-maria");
    auto m = Modulo();
    m->Session()->PkUsuario = 50;
    auto* p = m->FindProvider(u"dspContaEmail"_s);
    ASSERT_NE(p, nullptr);
    TRemoteParams out;
    const QByteArray pacote = p->GetRecords({}, {}, -1, false, out);
    // The packet is the dataset layer's; the clear password travels inside it, the stored form not.
    EXPECT_TRUE(pacote.contains(QByteArray("smtp-da-maria")) ||
                pacote.contains(QString(u"smtp-da-maria"_s).toUtf8()));
    EXPECT_FALSE(pacote.contains(QByteArray("sbx1:")));
    EXPECT_THROW(p->GetRecords({}, u"select 1 from RDB$DATABASE"_s, -1, false, out), Exception);
}

// The common account's password never reaches a client: the packet leaves it out and the server
// sends a composed message through that account itself, as the account's sender.
TEST_F(DMLib, CommonMailAccountSendsThroughTheServerWithoutShowingItsPassword) {
    testsmtp::SinkOptions opcoes;
    opcoes.user = "comum@empresa.com.br";
    opcoes.password = "segredo-comum";
    testsmtp::SmtpSink sink(opcoes);
    GravaConta(u"insert into CONFIGURACAOCOMUM (PK, ENVIOEMAILCONTA, ENVIOEMAILHOST, ENVIOEMAILUSUARIO,\n"
               "  ENVIOEMAILPORTA, ENVIOEMAILUSASSL, ENVIOEMAILUSATLS)\n"
               "values (1, 'financeiro@empresa.com.br', '127.0.0.1', 'comum@empresa.com.br', :P, 'N', 'N')"_s,
               u"update or insert into SEGREDOSCONFIGURACAOCOMUM (PK, ENVIOEMAILSENHA) values (1, :S)\n"
               "matching (PK)"_s,
               u"segredo-comum", sink.Port());
    auto m = Modulo();
    m->Session()->PkUsuario = 50;
    auto* p = m->FindProvider(u"dspContaEmail"_s);
    ASSERT_NE(p, nullptr);
    TRemoteParams out;
    const QByteArray pacote = p->GetRecords({}, {}, -1, false, out);
    EXPECT_TRUE(pacote.contains(QByteArray("financeiro@empresa.com.br")) ||
                pacote.contains(QString(u"financeiro@empresa.com.br"_s).toUtf8()));
    EXPECT_FALSE(pacote.contains(QByteArray("segredo-comum")));
    EXPECT_FALSE(pacote.contains(QByteArray("sbx1:")));

    const QVariantList pedido{QString::fromLatin1(kEnviaPelaContaComumEmail),
                              QVariantList{u"cliente@exemplo.com.br"_s}, QVariantList{},
                              QVariantList{u"arquivo@empresa.com.br"_s},
                              QByteArray("Subject: Boleto\r\n\r\nSegue o boleto.\r\n")};
    EXPECT_TRUE(p->DataRequest(pedido).toBool());
    const QList<testsmtp::Received> recebidas = sink.Messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_TRUE(recebidas[0].authenticated);
    EXPECT_EQ(recebidas[0].authPassword, QByteArray("segredo-comum"));
    EXPECT_TRUE(recebidas[0].mailFrom.contains("financeiro@empresa.com.br"));
    ASSERT_EQ(recebidas[0].rcpt.size(), 2);
    EXPECT_TRUE(recebidas[0].data.contains("Segue o boleto."));

    // Anything else asked of the provider is refused.
    EXPECT_THROW(p->DataRequest(QVariantList{u"LeSenha"_s}), Exception);
}

TEST_F(DMLib, PostalCodeOnItsOwnDatabase) {
    // Without section Correio the module is still built; only the postal-code lookup fails.
    {
        auto m = Modulo();
        m->DMCorreio->QCorreio->ParamByName(u"sCep").SetAsString(u"13525-000"_s);
        EXPECT_ANY_THROW(m->DMCorreio->QCorreio->Open());
        EXPECT_NE(m->FindProvider(u"dspLookups"_s), nullptr);
    }
    const QString correio = dir_.filePath(u"correio.fdb"_s);
    OpcoesCriacaoBanco o;
    o.escritaForcada = false;
    CriaBancoCorreio(correio, o);
    QFile ini(dir_.filePath(u"ServerLumetra.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Correio]\r\nServerName=" + correio.toUtf8() + "\r\n");
    ini.close();
    {
        auto m = Modulo();
        TCvQuery& q = *m->DMCorreio->QCorreio;
        q.ParamByName(u"sCep").SetAsString(u"13525-000"_s);
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName(u"SCIDADE").AsString(), u"Águas de São Pedro"_s);
        EXPECT_EQ(q.FieldByName(u"SUF").AsString(), u"SP"_s);
        EXPECT_EQ(q.FieldByName(u"ICODIGOIBGE").AsInteger(), 3500600);
        q.Close();
    }
    try {
        DropDatabase(correio);
    } catch (...) {
    }
}

TEST_F(DMLib, MissingConfigurationFileFailsTheModule) {
    QFile::remove(dir_.filePath(u"ServerLumetra.ini"_s));
    try {
        TRDMLib m;
        ADD_FAILURE() << "criado sem o arquivo de configuração";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"O arquivo de inicialização não foi encontrado."_s))
            << e.Message().toStdString();
    }
}

TEST(DesembaralhaSenhaServidor, WrongLengthGivesEmptyWithoutDialog) {
    EXPECT_EQ(DesembaralhaSenhaServidor(u"ABCD"_s), QString());
    EXPECT_EQ(DesembaralhaSenhaServidor(QString()), QString());
}

} // namespace

namespace {

// The rights providers answer for the connection's user only: entries named as the statement's
// markers take the connection's user in place of any other, and entries under other names (which
// would bind by position) are refused, never read as another user's rights.
TEST_F(DMLib, RightsProvidersAnswerOnlyForTheConnectionsUser) {
    {
        TCvDataBase db;
        Conecta(db);
        ExecuteSqlScript(db, u"INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                             "VALUES (52, 'CHEFE', 52, 'S', 'S');"_s);
    }
    auto con = Conexao();
    ASSERT_EQ(con->Login(u"MARIA"_s, u"Certa1"_s), 50);
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = u"DMLib"_s;
    // the value of each marker, by its name; the user's is the supervisor's key
    const auto valor = [](const QString& nome) -> QVariant {
        const QString n = nome.toUpper();
        if (n == u"IPKSISTEMA"_s) return 3;
        if (n == u"IPKUSUARIO"_s) return 52;
        if (n == u"IPKEMPRESA"_s) return 1;
        if (n == u"SNOMEINTERNOFORM"_s) return u"CadBancos"_s;
        return u"btnA"_s;
    };
    for (const char* provedor : {"dspDireitoRotina", "dspDireitoForm", "dspDireitoComponente", "dspDireitoEmpresa",
                                 "dspDireitosComponentesForm"}) {
        const QString nome = QString::fromLatin1(provedor);
        TRemoteParams proprios = lib.AS_GetParams(nome);
        ASSERT_FALSE(proprios.isEmpty()) << provedor;
        for (auto& p : proprios)
            p.Value = valor(p.Name);
        // MARIA's own answer, asked with her key
        TRemoteParams dela = proprios;
        for (auto& p : dela)
            if (p.Name.compare(u"iPkUsuario"_s, Qt::CaseInsensitive) == 0) p.Value = 50;
        const QByteArray resposta = lib.AS_GetRecords(nome, dela);
        // the supervisor's key under the marker's own name: still MARIA's answer
        TRemoteParams outro = proprios;
        EXPECT_EQ(lib.AS_GetRecords(nome, outro), resposta) << provedor;
        // the same values under other names: refused
        TRemoteParams renomeados = proprios;
        for (qsizetype i = 0; i < renomeados.size(); ++i)
            renomeados[i].Name = QString(QChar(char16_t(u'a' + i)));
        try {
            lib.AS_GetRecords(nome, renomeados);
            ADD_FAILURE() << provedor << ": entries under other names were read";
        } catch (const ERemoteError& e) {
            EXPECT_TRUE(e.Message().contains(u"não pertence ao provedor"_s)) << e.Message().toStdString();
        }
        // the user's entry left out: the connection's user all the same
        TRemoteParams semUsuario;
        for (const auto& p : proprios)
            if (p.Name.compare(u"iPkUsuario"_s, Qt::CaseInsensitive) != 0) semUsuario.append(p);
        EXPECT_EQ(lib.AS_GetRecords(nome, semUsuario), resposta) << provedor;
    }
}

} // namespace
