#include "db/CriaBancoDados.h"
#include "modulo/ModuloTeste.h"
#include "platform/core/SecretBox.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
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
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kDadosDMLib = R"(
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
        banco_ = dir_.filePath(QStringLiteral("dmlib.fdb"));
        servertest::CriaBancoTeste(banco_);
        {
            TCvDataBase db;
            Conecta(db);
            ExecuteSqlScript(db, QString::fromUtf8(kDadosDMLib));
            DefineSenhaUsuario(db, QStringLiteral("MARIA"), QStringLiteral("Certa1"));
            DefineSenhaUsuario(db, QStringLiteral("JOAO"), QStringLiteral("Certa1"));
        }
        QFile ini(dir_.filePath(QStringLiteral("ServerLumetra.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\r\nServerName=" + banco_.toUtf8() + "\r\nChaveSegredos=segredos.key\r\n");
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("LUMETRA_PASTA_CONFIGURACAO", dir_.path().toUtf8());
        DefinePastaExecutavel(dir_.path() + QLatin1Char('/'));
        DefineArquivoIni(QStringLiteral("ServerLumetra.ini"));

        const QString reg = dir_.filePath(QStringLiteral("registry.ini"));
        ServidorLumetra().Register(reg, QStringLiteral("libServerLumetra.so"));
        THostOptions h;
        h.Address = QStringLiteral("127.0.0.1");
        h.Port = 0;
        h.RegistryFile = reg;
        h.Tls.PlainTcp = true;
        h.LoginDelayBaseMs = 1;
        h.LoginDelayMaxMs = 5;
        host_ = std::make_unique<TSocketServerHost>(h);
        host_->Log = [](const QString&) {};
        host_->AddInProcessServer(QStringLiteral("libServerLumetra.so"), &GetClassObjectLumetra);
        host_->Start();
    }
    void TearDown() override {
        host_->Stop();
        try {
            DropDatabase(banco_);
        } catch (...) {
        }
    }
    void Conecta(TCvDataBase& db) const {
        db.SetDatabaseName(banco_);
        db.SetParams({QStringLiteral("User_Name=SYSTEMTABLES"), QStringLiteral("Password=x")});
    }
    std::unique_ptr<TCvSocketConnection> Conexao() const {
        auto c = std::make_unique<TCvSocketConnection>();
        c->Address = QStringLiteral("127.0.0.1");
        c->Port = host_->Port();
        c->ServerName = QStringLiteral("ServerLumetra.rDmLumetra");
        c->ServerGUID = QStringLiteral("{C5740ED1-3AE7-4A59-988F-1063684911E3}");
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
        const int antes = FalhasLoginUsuario(usuario);
        auto con = Conexao();
        if (c.pk) {
            EXPECT_EQ(con->Login(usuario, QString::fromLatin1(c.senha)), c.pk) << c.usuario;
            EXPECT_EQ(FalhasLoginUsuario(usuario), antes) << c.usuario;
        } else {
            try {
                con->Login(usuario, QString::fromLatin1(c.senha));
                ADD_FAILURE() << "entrou: " << c.usuario << "/" << c.senha;
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Usuário/Senha não cadastrado")))
                    << e.Message().toStdString();
            }
            EXPECT_EQ(FalhasLoginUsuario(usuario), antes + 1) << c.usuario;
        }
    }
}

TEST_F(DMLib, DireitoSistemaChecksThePasswordBeforeTheProcedure) {
    auto con = Conexao();
    con->Login(QStringLiteral("MARIA"), QStringLiteral("Certa1"));
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = QStringLiteral("dmlib");
    TRemoteParams params = lib.AS_GetParams(QStringLiteral("dspDireitoSistema"));
    QStringList nomes;
    for (const auto& p : params)
        nomes.append(p.Name);
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("iPkSistema"), QStringLiteral("cNomeUsuario"),
                                  QStringLiteral("cSenha")}));
    const auto abre = [&](const char* usuario, const char* senha) {
        TRemoteParams p{{QStringLiteral("iPkSistema"), 2, 3, 1},
                        {QStringLiteral("cNomeUsuario"), 8, QString::fromLatin1(usuario), 1},
                        {QStringLiteral("cSenha"), 8, QString::fromLatin1(senha), 1}};
        return lib.AS_GetRecords(QStringLiteral("dspDireitoSistema"), p);
    };
    EXPECT_FALSE(abre("maria", "CERTA1").isEmpty());
    const int antes = FalhasLoginUsuario(QStringLiteral("MARIA"));
    try {
        abre("MARIA", "outra");
        ADD_FAILURE() << "a senha errada passou";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Usuário/Senha não cadastrado")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(FalhasLoginUsuario(QStringLiteral("MARIA")), antes + 1);
}

TEST_F(DMLib, GenericProvidersRunOneSelectAndNoSecrets) {
    auto con = Conexao();
    TCvSharedConnection lib;
    lib.ParentConnection = con.get();
    lib.ChildName = QStringLiteral("DMLib");
    TRemoteParams none;
    // Nothing before the login.
    EXPECT_THROW(lib.AS_GetRecords(QStringLiteral("DSPGenericoCorvane"), none,
                                   QStringLiteral("select 1 from RDB$DATABASE")),
                 ERemoteError);
    con->Login(QStringLiteral("MARIA"), QStringLiteral("Certa1"));
    EXPECT_FALSE(lib.AS_GetRecords(QStringLiteral("DSPGenericoCorvane"), none,
                                   QStringLiteral("select PK, NOME from USUARIOS"))
                     .isEmpty());
    const char* recusados[] = {
        "select PK from USUARIOS; delete from USUARIOS",
        "update USUARIOS set NOME = 'X'",
        "select SENHAHASH from USUARIOS",
        "select U.ENVIOEMAILSENHA from USUARIOS U",
        "select * from USUARIOS",
        "select ENVIOEMAILSENHA from CONFIGURACAOCOMUM",
    };
    for (const char* sql : recusados)
        EXPECT_THROW(lib.AS_GetRecords(QStringLiteral("DSPGenericoCorvane"), none, QString::fromLatin1(sql)),
                     ERemoteError)
            << sql;
    EXPECT_EQ(con->Login(QStringLiteral("MARIA"), QStringLiteral("Certa1")), 50);
    // The UPDATE did not happen.
    TCvDataBase db;
    Conecta(db);
    TCvTransaction t(db);
    TCvQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&t);
    q.SetSQL(QStringLiteral("select count(*) from USUARIOS where NOME = 'X'"));
    EXPECT_EQ(Linhas(q), QStringList{QStringLiteral("0")});
}

TEST_F(DMLib, ComponentRightsUserRowWinsOverGroups) {
    auto m = Modulo();
    TCvQuery& q = *m->DMDireitosUsuarios->qDireitosComponentesForm;
    q.ParamByName(u"sNomeInternoForm").SetAsString(QStringLiteral("CADBANCOS"));
    q.ParamByName(u"iPkSistema").SetAsInteger(3);
    q.ParamByName(u"iPkUsuario").SetAsInteger(50);
    for (auto& p : q.Params()) {
        if (p.Name().compare(QLatin1String("iPkSistema"), Qt::CaseInsensitive) == 0) p.SetAsInteger(3);
        if (p.Name().compare(QLatin1String("iPkUsuario"), Qt::CaseInsensitive) == 0) p.SetAsInteger(50);
        if (p.Name().compare(QLatin1String("sNomeInternoForm"), Qt::CaseInsensitive) == 0)
            p.SetAsString(QStringLiteral("CADBANCOS"));
    }
    QStringList linhas = Linhas(q);
    linhas.sort();
    // btnA: the user's row, not the group's; btnB: one row per distinct pair of its groups;
    // btnC: two groups with the same pair give one row.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("btnA|N|S"), QStringLiteral("btnB|N|N"),
                                   QStringLiteral("btnB|S|N"), QStringLiteral("btnC|S|S")}));
    // The provider takes the user's key from the connection.
    auto* p =
        dynamic_cast<TCvDataSetProvider*>(m->FindProvider(QStringLiteral("dspDireitosComponentesForm")));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ParametrosUsuario.contains(QStringLiteral("iPkUsuario")));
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
        {0, 3, {QStringLiteral("201"), QStringLiteral("202")}},
        {0, 4, {QStringLiteral("201"), QStringLiteral("202")}},
        {0, 1, {QStringLiteral("200")}},
        {0, 2, {QStringLiteral("203")}},
        {202, 3, {QStringLiteral("202")}},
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
    EXPECT_TRUE(um[0].startsWith(QStringLiteral("5|"))) << um[0].toStdString();
    EXPECT_TRUE(um[0].endsWith(QStringLiteral("|1012"))) << um[0].toStdString(); // 12/10 sorts as 1012
}

TEST_F(DMLib, PrinterTypeFoundWhateverTheCase) {
    auto m = Modulo();
    TCvQuery& q = *m->DMCadTipoImpressora->QConsultaTipoImpressora;
    q.ParamByName(u"NomeTipoImpressora").SetAsString(QStringLiteral("EPSON lx"));
    const QStringList l = Linhas(q);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("400|")));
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
    const SecretBox chave = SecretBox::FromKeyFile(dir_.filePath(QStringLiteral("segredos.key")));
    {
        TCvDataBase db;
        Conecta(db);
        TCvTransaction t(db);
        TCvQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&t);
        q.SetSQL(
            QStringLiteral("update USUARIOS set ENVIOEMAILCONTA = 'maria@x.com.br', ENVIOEMAILSENHA = :S "
                           "where PK = 50"));
        q.ParamByName(u"S").SetAsString(chave.Encrypt(u"smtp-da-maria"));
        q.ExecSQL();
        t.Commit();
    }
    auto m = Modulo();
    m->Session()->PkUsuario = 50;
    auto* p = m->FindProvider(QStringLiteral("dspContaEmail"));
    ASSERT_NE(p, nullptr);
    TRemoteParams out;
    const QByteArray pacote = p->GetRecords({}, {}, -1, false, out);
    // The packet is the dataset layer's; the clear password travels inside it, the stored form not.
    EXPECT_TRUE(pacote.contains(QByteArray("smtp-da-maria")) ||
                pacote.contains(QString(QStringLiteral("smtp-da-maria")).toUtf8()));
    EXPECT_FALSE(pacote.contains(QByteArray("sbx1:")));
    EXPECT_THROW(p->GetRecords({}, QStringLiteral("select 1 from RDB$DATABASE"), -1, false, out), Exception);
}

TEST_F(DMLib, PostalCodeOnItsOwnDatabase) {
    // Without section Correio the module is still built; only the postal-code lookup fails.
    {
        auto m = Modulo();
        m->DMCorreio->QCorreio->ParamByName(u"sCep").SetAsString(QStringLiteral("13525-000"));
        EXPECT_ANY_THROW(m->DMCorreio->QCorreio->Open());
        EXPECT_NE(m->FindProvider(QStringLiteral("dspLookups")), nullptr);
    }
    const QString correio = dir_.filePath(QStringLiteral("correio.fdb"));
    OpcoesCriacaoBanco o;
    o.escritaForcada = false;
    CriaBancoCorreio(correio, o);
    QFile ini(dir_.filePath(QStringLiteral("ServerLumetra.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Correio]\r\nServerName=" + correio.toUtf8() + "\r\n");
    ini.close();
    {
        auto m = Modulo();
        TCvQuery& q = *m->DMCorreio->QCorreio;
        q.ParamByName(u"sCep").SetAsString(QStringLiteral("13525-000"));
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName(u"SCIDADE").AsString(), QStringLiteral("Águas de São Pedro"));
        EXPECT_EQ(q.FieldByName(u"SUF").AsString(), QStringLiteral("SP"));
        EXPECT_EQ(q.FieldByName(u"ICODIGOIBGE").AsInteger(), 3500600);
        q.Close();
    }
    try {
        DropDatabase(correio);
    } catch (...) {
    }
}

TEST_F(DMLib, MissingConfigurationFileFailsTheModule) {
    QFile::remove(dir_.filePath(QStringLiteral("ServerLumetra.ini")));
    try {
        TRDMLib m;
        ADD_FAILURE() << "criado sem o arquivo de configuração";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O arquivo de inicialização não foi encontrado.")))
            << e.Message().toStdString();
    }
}

TEST(DesembaralhaSenhaServidor, WrongLengthGivesEmptyWithoutDialog) {
    EXPECT_EQ(DesembaralhaSenhaServidor(QStringLiteral("ABCD")), QString());
    EXPECT_EQ(DesembaralhaSenhaServidor(QString()), QString());
}

} // namespace
