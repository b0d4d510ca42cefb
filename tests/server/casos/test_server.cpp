/*
 * Checks the server at three levels: the shared library loaded with dlopen, the lookup and SQL
 * text functions called directly, and a test server reached through client connections. The
 * connected tests create a TServidorTeste, log in, derive child connections with Filho and send
 * requests through the AS_ methods; a refusal by the server arrives as ERemoteError. Their
 * expected values, such as three banks, user 7 and the SQL of QBancos, come from TModuloTeste and
 * its script, so a change there has to be matched here.
 */
#include "ServerTestSupport.h"
#include "platform/core/IniFile.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RegistryFile.h"
#include "server/CLibDataSetProvider.h"
#include "server/ModulosLumetra.h"
#include "server/urDmLumetra.h"
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_server {

using namespace Qt::StringLiterals;

using namespace servertest;

namespace {

// The child keeps the address of pai, so the parent must outlive it. Only two fields are filled in
// here; an unknown name or a missing login shows up later, at Open.
TCvSharedConnection Filho(TCvSocketConnection& pai, const QString& nome) {
    TCvSharedConnection s;
    s.ParentConnection = &pai;
    s.ChildName = nome;
    return s;
}

TEST(ServerLibrary, RegistryRoundTripThroughTheLibrary) {
    // RTLD_NOW resolves the library's undefined symbols while loading, so a missing one fails here
    // with the text of dlerror and not in the middle of a later call.
    void* lib = dlopen(LUMETRA_BINARY_DIR "/server/libServerLumetra.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using TReg = int (*)(const char*);
    // dlsym returns an untyped address, so nothing checks these signatures against the library: a
    // changed export must be changed here by hand.
    auto registra = reinterpret_cast<TReg>(dlsym(lib, "DllRegisterServerTo"));
    auto remove = reinterpret_cast<TReg>(dlsym(lib, "DllUnregisterServerFrom"));
    auto getClass = reinterpret_cast<TDllGetClassObject>(dlsym(lib, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<int (*)()>(dlsym(lib, "DllCanUnloadNow"));
    // A null pointer must stop the test, since four of these are called below. DllRegisterServer
    // and DllUnregisterServer are only looked up; the registration itself goes through the two
    // exports that take a path, which keeps it inside the temporary folder.
    ASSERT_TRUE(registra && remove && getClass && canUnload && dlsym(lib, "DllRegisterServer") &&
                dlsym(lib, "DllUnregisterServer"));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"registry.ini"_s);
    ASSERT_EQ(registra(path.toLocal8Bit().constData()), 0);
    TRegistryFile reg(path);
    const QStringList secoes = reg.Sections();
    // filter keeps the sections whose name contains the text. Both counts are exact and must
    // agree, so one more registered class means raising both.
    EXPECT_EQ(secoes.filter(u"CLSID\\"_s).size(), 73);
    EXPECT_EQ(secoes.filter(u"ProgID\\"_s).size(), 73);
    struct Case {
        const char* progId;
        const char* classId;
    };
    // A null classId leaves out only the comparison of the identifier; the lookup, the two flags
    // and the library name are still checked.
    const Case cases[] = {
        {"ServerLumetra.rDmLumetra", "{C5740ED1-3AE7-4A59-988F-1063684911E3}"},
        {"ServerLumetra.rDmAbstractLumetra", "{F8BEADD6-22EF-4979-8103-53C06EDEE467}"},
        {"ServerLumetra.RDMLib", "{9DABD20B-D266-40E1-B04C-614D65A81AF6}"},
        {"ServerLumetra.rDMCadBancos", nullptr},
        {"ServerLumetra.RDMCadBeneficiarioContaCorrente", nullptr},
        {"ServerLumetra.rDmCadEmpresas", nullptr},
    };
    for (const auto& c : cases) {
        const auto cls = reg.Find(QString::fromLatin1(c.progId), {});
        ASSERT_TRUE(cls.has_value()) << c.progId;
        if (c.classId) {
            EXPECT_EQ(cls->ClassId, QString::fromLatin1(c.classId));
        }
        EXPECT_TRUE(cls->Sockets);
        EXPECT_TRUE(cls->Web);
        EXPECT_TRUE(cls->Library.endsWith(QLatin1String("libServerLumetra.so")))
            << cls->Library.toStdString();
    }
    // Reads the same file as a plain ini, to check the stored text "1" in all the CLSID sections
    // and not just for the classes listed above.
    TIniFile ini(path);
    for (const QString& s : secoes.filter(u"CLSID\\"_s)) {
        EXPECT_EQ(ini.ReadString(s, u"Sockets"), u"1"_s) << s.toStdString();
        EXPECT_EQ(ini.ReadString(s, u"Web"), u"1"_s);
    }

    IClassFactory* f = nullptr;
    EXPECT_EQ(getClass("{C5740ED1-3AE7-4A59-988F-1063684911E3}", &f), 0);
    EXPECT_NE(f, nullptr);
    EXPECT_NE(getClass("{00000000-0000-0000-0000-000000000000}", &f), 0);
    // By the COM convention 0 (S_OK) means that the library may be unloaded; having handed out a
    // factory just before does not change the answer.
    EXPECT_EQ(canUnload(), 0);

    ASSERT_EQ(remove(path.toLocal8Bit().constData()), 0);
    // reg has already listed these sections once, so an empty list also shows that it sees a
    // change made to the file through the library.
    EXPECT_TRUE(reg.Sections().isEmpty());
    // The function pointers and f lead into the library's code, so none of them may be used after
    // this line.
    dlclose(lib);
}

TEST(ServerLibrary, ChildTableHasEveryPropertyOnce) {
    EXPECT_EQ(ModulosFilhos().size(), 71u);
    struct Case {
        const char* nome;
        const char16_t* classe;
    };
    // Names are found in any capitals. The class cannot be worked out from the property:
    // CadEmpresasDm leads to TrDmCadEmpresas, so the table has to hold both.
    const Case cases[] = {
        {"dmcadbancos", u"TrDMCadBancos"},
        {"DMCADBENEFICARIOCONTACORRENTE", u"TRDMCadBeneficiarioContaCorrente"},
        {"dmlib", u"TRDMLib"},
        {"DmSelDuplicatas", u"TrDMSelDuplicatas"},
        {"CadEmpresasDm", u"TrDmCadEmpresas"},
    };
    for (const auto& c : cases) {
        const TModuloFilho* m = ModuloFilhoPorNome(QString::fromLatin1(c.nome));
        ASSERT_NE(m, nullptr) << c.nome;
        EXPECT_EQ(QStringView(m->Classe), QStringView(c.classe));
    }
    EXPECT_EQ(ModuloFilhoPorNome(u"DmCadBeneficiarioContaCorrente"), nullptr); // the property lacks the i
}

TEST(ServerLibrary, AtribuiBancoDadosPointsOnlyTheModulesOwnComponents) {
    TModuloTeste m;
    auto db = std::make_shared<TCvDataBase>();
    m.SetDefaultDataBase(db);
    EXPECT_EQ(m.QBancos->Database(), db.get());
    EXPECT_EQ(m.QGenerico->Database(), db.get());
    EXPECT_EQ(m.trBancos->DefaultDatabase(), db.get());
    EXPECT_EQ(m.trSemAutoStop->DefaultDatabase(), db.get());
    // QInterna belongs to ModuloInterno, an object nested among the module's components. A search
    // that went down through all descendants would reach it and set its database.
    EXPECT_EQ(m.QInterna->Database(), nullptr);
    // The module keeps the database alive after its creator lets go of it.
    std::weak_ptr<TCvDataBase> fraco = db;
    // A weak_ptr does not count as an owner, so after this reset only a shared_ptr held by the
    // module can keep fraco from expiring.
    db.reset();
    EXPECT_FALSE(fraco.expired());
}

struct SqlCase {
    const char* sql;
    const char* tabela;
};

TEST(ServerProvider, FirstTableOfTheFromClause) {
    // A FROM inside parentheses, a string or a comment does not count: the second case passes over
    // OUTRA and gives TITULOS. Unquoted names come back in capitals, as Firebird stores them,
    // while "Agencias" keeps its own. Without a FROM the result is empty.
    const SqlCase cases[] = {
        {"select PK from BANCOS where PK = :PK", "BANCOS"},
        {"select a.PK, (select max(X) from OUTRA) from titulos a join PARCELAS p on p.FK = a.PK", "TITULOS"},
        {"select 'from X' as T, PK from /* from Y */ \"Agencias\"", "Agencias"},
        {"select PK -- from Z\n from CLIENTES", "CLIENTES"},
        {"select 1 as UM", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrimeiraTabelaDoFrom(QString::fromUtf8(c.sql)), QString::fromLatin1(c.tabela)) << c.sql;
}

// The module's update and delete statements as the provider reads them to add the condition that
// a row still holds what the client read.
TEST(ServerProvider, ChangeStatementsTakeAConditionOnTheirWhereClause) {
    struct Case {
        const char* sql;
        const char* tabela; // "": run as written
        const char* escritas;
        const char* comCondicao;
    };
    // The old condition goes into parentheses, so that an "or" inside it cannot get round the
    // added "and". The line break before the closing parenthesis matters in the delete case:
    // without it, the comment "-- a chave" would swallow the parenthesis and the new condition. A
    // statement without a where gains one, and "returning" stays last. A "where" inside a string
    // or a subselect is passed over.
    const Case cases[] = {
        {"update REGIAO set PK = :PK, DESCRICAO = :DESCRICAO where PK = :OLD_PK", "REGIAO", "PK=PK DESCRICAO=DESCRICAO",
         "update REGIAO set PK = :PK, DESCRICAO = :DESCRICAO where (PK = :OLD_PK\n) and X = 1"},
        {"delete from regiao where PK = :OLD_PK -- a chave", "REGIAO", "",
         "delete from regiao where (PK = :OLD_PK -- a chave\n) and X = 1"},
        {"update \"Regiao\" R set R.DESCRICAO = :DESCRICAO, TOTAL = TOTAL + :VALOR, \"Obs\" = :OBS\n"
         "where R.PK = :OLD_PK returning PK",
         "Regiao", "DESCRICAO=DESCRICAO Obs=OBS",
         "update \"Regiao\" R set R.DESCRICAO = :DESCRICAO, TOTAL = TOTAL + :VALOR, \"Obs\" = :OBS\n"
         "where (R.PK = :OLD_PK\n) and X = 1\nreturning PK"},
        {"update PAISES set NOME = :NOME", "PAISES", "NOME=NOME", "update PAISES set NOME = :NOME\nwhere X = 1"},
        {"update X set A = (select max(B) from Y where Y.C = :C), D = :D where PK = :OLD_PK", "X", "D=D",
         "update X set A = (select max(B) from Y where Y.C = :C), D = :D where (PK = :OLD_PK\n) and X = 1"},
        {"update X set A = 'where', B = :B where PK = :OLD_PK", "X", "B=B",
         "update X set A = 'where', B = :B where (PK = :OLD_PK\n) and X = 1"},
        {"update or insert into PAISES (PK) values (:PK) matching (PK)", "", "", ""},
        {"execute procedure P_ACERTA(:PK)", "", "", ""},
    };
    for (const auto& c : cases) {
        const TComandoLido l = LeComandoAlteracao(QString::fromUtf8(c.sql), u"X = 1"_s);
        EXPECT_EQ(l.Tabela, QString::fromUtf8(c.tabela)) << c.sql;
        QStringList escritas;
        // Only a column set to a bare parameter is listed. TOTAL = TOTAL + :VALOR is left out,
        // because the parameter is not the value the column ends up with.
        for (const auto& [coluna, parametro] : l.Escritas)
            escritas.append(coluna + u'=' + parametro);
        EXPECT_EQ(escritas.join(u' '), QString::fromUtf8(c.escritas)) << c.sql;
        EXPECT_EQ(l.ComCondicao, QString::fromUtf8(c.comCondicao)) << c.sql;
    }
}

TEST(ServerProvider, ClientCommandTextMustBeOneSelectWithoutSecrets) {
    struct Case {
        const char* sql;
        bool aceito;
    };
    // A closing semicolon or one inside a string is accepted, but not a second statement after it.
    // Text with no statement at all, empty or just a comment, is refused too. The password columns
    // are refused here from the text alone, with no database to ask.
    const Case cases[] = {
        {"select PK from BANCOS", true},
        {"  SELECT GEN_ID(GEN_TESTE, 1) FROM RDB$DATABASE;  ", true},
        {"with X as (select 1 as A from RDB$DATABASE) select A from X", true},
        {"select PK from FERIADOS_PROC(:DATA)", true},
        {"select ';' as T from BANCOS", true},
        {"delete from BANCOS", false},
        {"select PK from BANCOS; delete from BANCOS", false},
        {"execute block returns (X int) as begin suspend; end", false},
        {"update BANCOS set CODIGO = 1", false},
        {"select SENHAHASH from USUARIOS", false},
        {"select ENVIOEMAILSENHA from USUARIOS", false},
        {"", false},
        {"-- nada", false},
    };
    for (const auto& c : cases) {
        if (c.aceito)
            EXPECT_NO_THROW(ValidaComandoCliente(QString::fromLatin1(c.sql))) << c.sql;
        else
            EXPECT_THROW(ValidaComandoCliente(QString::fromLatin1(c.sql)), Exception) << c.sql;
    }
}

TEST(ServerRoot, MissingConfigurationFileFailsTheConnection) {
    TServidorTeste s(false);
    auto c = s.Conexao();
    try {
        c->Open();
        // FAIL records the failure and returns; by default it does not throw, so the catch below
        // cannot mistake it for the expected error.
        FAIL() << "connected without a configuration file";
    } catch (const ERemoteError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(u"O arquivo de inicialização não foi encontrado.\r\n"_s))
            << e.Message().toStdString();
    }
}

TEST(ServerRoot, ChildrenByNameInAnyCapitals) {
    TServidorTeste s;
    auto c = s.Conexao();
    c->Open();
    // The name is a valid one and the parent is open, so the missing login is what makes this
    // fail.
    auto antes = Filho(*c, u"DmCadBancos"_s);
    EXPECT_THROW(antes.Open(), ERemoteError); // not before the login
    c->Login(u"ANA"_s, u"segredo"_s);

    auto bancos = Filho(*c, u"dmcadbancos"_s);
    // Seven is the number of providers that the constructor of TModuloTeste adds, dspSemDataSet
    // included; another one there changes this count.
    EXPECT_EQ(bancos.AS_GetProviderNames().size(), 7);
    auto naoExiste = Filho(*c, u"DmNaoExiste"_s);
    EXPECT_THROW(naoExiste.Open(), ERemoteError);
    // Every module of the table is built now; a class without a builder still says so.
    try {
        // Called directly and not through a connection, so the error is caught as Exception
        // instead of ERemoteError.
        CriaModulo(u"TrDMNaoConstruido");
        FAIL() << "a module that is not built was created";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"O módulo TrDMNaoConstruido ainda não está disponível neste servidor."_s);
    }
}

TEST(ServerRoot, EachReadMakesAnIndependentModule) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto a = Filho(*c, u"DmCadBancos"_s);
    auto b = Filho(*c, u"DMCADBANCOS"_s);
    // The transaction has to last from one request to the next: the commit that ends it is a
    // separate call at the end of the test.
    a.AS_DataRequest(u"dspEmTransacao"_s, drIniciaTransacao);
    // b has its own transaction component, which nobody started.
    try {
        b.AS_DataRequest(u"dspEmTransacao"_s, drCommit);
        FAIL() << "commit without a transaction";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), u"Transaction is not active"_s);
    }
    // The commit refused on b must have left the transaction of a open.
    EXPECT_NO_THROW(a.AS_DataRequest(u"dspEmTransacao"_s, drCommit));
}

TEST(ServerRoot, LoginFailuresAreRefused) {
    TServidorTeste s;
    auto c = s.Conexao();
    try {
        c->Login(u"ana"_s, u"errada"_s);
        FAIL();
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), u"Usuário ou senha inválidos."_s);
    }
    // The same connection is used again, so a refused login must not spoil it. 7 is the key that
    // the test login check returns for "ana".
    EXPECT_EQ(c->Login(u"ana"_s, u"segredo"_s), 7);
}

TEST(ServerProvider, DataRequestCodes) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    const QString bancos = u"dspBancos"_s;
    struct Case {
        QVariant entrada;
        QVariant esperado;
    };
    // The type of the request matters: the number 0 returns the query's SQL, while the text "0"
    // gets no answer. The orPegaSqlDetail prefix must match in capitals, but the dataset name
    // after it need not. A missing or unknown name gives an empty string, which is different from
    // no answer.
    const Case cases[] = {
        {0, u"select PK, CODIGOBANCO, DESCRICAO\nfrom BANCOS\nwhere PK = :PK"_s},
        {u"5"_s, QVariant()},
        {u"0"_s, QVariant()},
        {6, QVariant()},
        {-1, QVariant()},
        {u"orPegaSqlDetail;QAgencias"_s,
         u"select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"_s},
        {u"orPegaSqlDetail;qagencias"_s,
         u"select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"_s},
        {u"ORPEGASQLDETAIL;QAgencias"_s, QVariant()},
        {u"orPegaSqlDetail;"_s, QString()},
        {u"orPegaSqlDetail;QNaoExiste"_s, QString()},
    };
    for (const auto& k : cases) {
        const QVariant r = m.AS_DataRequest(bancos, k.entrada);
        EXPECT_EQ(r.toString(), k.esperado.toString()) << k.entrada.toString().toStdString();
        // An invalid QVariant also turns into an empty string, so the comparison above cannot tell
        // "no answer" from "empty answer"; this check does.
        if (!k.esperado.isValid()) {
            EXPECT_FALSE(r.isValid()) << k.entrada.toString().toStdString();
        }
    }
    // No dataset: nothing to tell.
    EXPECT_EQ(m.AS_DataRequest(u"dspSemDataSet"_s, 0).toString(), QString());
    // The plan of a query never opened is empty.
    EXPECT_EQ(m.AS_DataRequest(bancos, 5).toString(), QString());
}

// The steps share one module, so each depends on the state left by the one before. drFimTransacao
// accepts that nothing is active, whereas drRollBack and drCommit raise an error.
TEST(ServerProvider, TransactionCommands) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    const QString p = u"dspEmTransacao"_s;
    EXPECT_NO_THROW(m.AS_DataRequest(p, drFimTransacao)); // nothing active: nothing to do
    EXPECT_THROW(m.AS_DataRequest(p, drRollBack), ERemoteError);
    m.AS_DataRequest(p, drIniciaTransacao);
    m.AS_DataRequest(p, drIniciaTransacao); // still one transaction
    EXPECT_NO_THROW(m.AS_DataRequest(p, drRollBack));
    EXPECT_THROW(m.AS_DataRequest(p, drRollBack), ERemoteError); // so the second start did not start another
    m.AS_DataRequest(p, drIniciaTransacao);
    EXPECT_NO_THROW(m.AS_DataRequest(p, drFimTransacao));
    // The refusal shows that drFimTransacao really ended the transaction.
    EXPECT_THROW(m.AS_DataRequest(p, drCommit), ERemoteError);
}

TEST(ServerProvider, CommandTextOnlyWhereAllowedAndOnlySelect) {
    TServidorTeste s;
    auto c = s.ConexaoLogada();
    auto m = Filho(*c, u"DmCadBancos"_s);
    TRemoteParams none;
    // dspBancos does not have poAllowCommandText, so even a valid select is refused. dspGenerico
    // has it, so the refusals below come from the text itself.
    EXPECT_THROW(m.AS_GetRecords(u"dspBancos"_s, none, u"select PK from BANCOS"_s),
                 ERemoteError);
    EXPECT_THROW(m.AS_GetRecords(u"dspGenerico"_s, none, u"delete from BANCOS"_s),
                 ERemoteError);
    EXPECT_THROW(m.AS_GetRecords(u"dspGenerico"_s, none,
                                 u"select SENHAHASH from USUARIOS"_s),
                 ERemoteError);
    // Columns that carry a secret are refused by what they are, whatever the text calls them.
    EXPECT_THROW(m.AS_GetRecords(u"dspGenerico"_s, none, u"select * from SEGREDOSUSUARIOS"_s), ERemoteError);
    EXPECT_THROW(m.AS_Execute(u"dspGenerico"_s, none, u"delete from BANCOS"_s),
                 ERemoteError);
    // The script inserts three banks, so the count shows that neither delete was run.
    EXPECT_EQ(s.Conta(u"select count(*) from BANCOS"_s), 3);
}

} // namespace

} // namespace teste_server
