/*
 * Exercises the client datasets and the helper functions around them against a server built anew
 * for each fixture test, and checks outcomes in the database with SQL run through s_->Conta.
 * Before a test body runs, the fixture connects three shared things: the server, the DMLib child
 * connection that Ambiente holds, and a scripted dialog responder. A dataset is bound to a module
 * and a provider, opened, edited and posted, and only an apply then sends its change log to the
 * server. Ambiente, the responder and the retry interval outlive a test, so TearDown resets them.
 */
#include "RemoteTestSupport.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibContaEmailServidor.h"
#include "platform/core/SecretBox.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/DateTime.h"
#include "platform/core/IniFile.h"
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/platform/mail/SmtpSink.h"

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

QApplication& App() {
    // The variable has to be in place before the QApplication constructor reads it. A value set
    // from outside wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are
    // static. The name is a writable array because argv takes char*.
    static int argc = 1;
    static char nome[] = "test_framework_dmlib";
    static char* argv[] = {nome, nullptr};
    // Kept to the end of the process: the input devices that key and mouse events create must not
    // outlive an application destroyed among the exit handlers.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The server with DMLib as the framework connection of Ambiente, and the dialogs answered by
// script (every question recorded).
class ClienteDMLib : public ::testing::Test {
protected:
    // The server must exist before lib_ can take its connection as parent, and Ambiente must hold
    // lib_ before the test body runs, because helpers such as LeGenerator are called without a
    // connection argument.
    void SetUp() override {
        App();
        s_ = std::make_unique<TServidorLumetra>();
        // what is tested is what the client is told after locks, not how long the server pauses
        s_->TentaDeNovoSemPausa(true);
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Perguntas.append(p.Texto);
            return Resposta;
        });
    }
    // The process-wide pointers to this fixture and to lib_ are cleared first. Then lib_ closes
    // while the server that carries its parent connection still exists, and the server is
    // destroyed last.
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        // The interval belongs to the class and not to a dataset, so the 1 set by the test of the
        // persisting conflict would otherwise stay in force for the tests after it.
        TCvClientDataSet::DefineIntervaloRetentativa(200);
        Ambiente->RemoteServer = nullptr;
        lib_.Close();
        s_->TentaDeNovoSemPausa(false);
        s_.reset();
    }
    // A second client with its own attachment to the database.
    std::unique_ptr<TCvSocketConnection> OutraConexao() const {
        // The caller owns the connection and must keep it alive longer than the shared connections
        // that take it as parent. Being separate from s_->Conexao(), it can hold a transaction
        // that the first client then runs into.
        auto c = std::make_unique<TCvSocketConnection>();
        c->Address = u"127.0.0.1"_s;
        c->Port = s_->Porta();
        c->ServerName = u"ServerLumetra.rDmLumetra"_s;
        c->ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        c->Tls.TrustedCertificateFile = Certificate().Cert;
        c->Login(u"ana"_s, u"segredo"_s);
        return c;
    }
    // The bank of key `pk` through dspBancos of `modulo`.
    static void AbreBanco(TCvClientDataSet& ds, TCvRemoteServer& modulo, int pk) {
        // The key parameter has to exist before Open, as the provider's select ends in where PK =
        // :PK. A key that no bank has, such as 0, opens an empty dataset that is ready for Append.
        ds.SetRemoteServer(&modulo);
        ds.SetProviderName(u"dspBancos"_s);
        ds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(pk);
        ds.Open();
    }
    // A new bank (CAIXA, 104) of key `banco` posted in `mestre`, and in `detalhe` (dspAgencias) a
    // new agency of key `agencia` and name `nome` in it, posted too.
    void NovoBancoComAgencia(TCvClientDataSet& mestre, TCvClientDataSet& detalhe, int banco, int agencia,
                             const QString& nome) {
        AbreBanco(mestre, s_->Modulo(), 0);
        mestre.Append();
        mestre.FieldByName(u"PK")->SetAsInteger(banco);
        mestre.FieldByName(u"CODIGOBANCO")->SetAsInteger(104);
        mestre.FieldByName(u"DESCRICAO")->SetAsString(u"CAIXA"_s);
        mestre.Post();
        // The link to the new bank is made by hand through FK_BANCOS. After both posts the rows
        // exist only in the two change logs, and the caller decides how they are applied. The bank
        // has to reach the server first, or the agency would break the foreign key.
        detalhe.SetRemoteServer(&s_->Modulo());
        detalhe.SetProviderName(u"dspAgencias"_s);
        detalhe.Open();
        detalhe.Append();
        detalhe.FieldByName(u"PK")->SetAsInteger(agencia);
        detalhe.FieldByName(u"FK_BANCOS")->SetAsInteger(banco);
        detalhe.FieldByName(u"NOMEAGENCIA")->SetAsString(nome);
        detalhe.Post();
    }
    static void Navega(TCvClientDataSet& ds, TCvRemoteServer& modulo) {
        ds.SetRemoteServer(&modulo);
        ds.SetProviderName(u"DSPNAVEGA"_s);
        // One parameter is created per entry, so TipoSelect is there four times and PK stands
        // fourth. They get no values here: the tests pass the mode and the key to AbreTipoSelect
        // afterwards.
        for (const char* n : {"TipoSelect", "TipoSelect", "TipoSelect", "PK", "TipoSelect"})
            ds.Params().CreateParam(ftInteger, QString::fromLatin1(n));
    }
    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    QStringList Perguntas;
    std::optional<int> Resposta; // nothing: the dialog would show (a test failure)
};

// Client b keeps bank 1 locked while client a saves it. The first attempt and two retries fail,
// which makes three conflicts. As b rolls back inside the third call of the handler, the third
// retry finds the row free and ApplyUpdates returns 0 without any question.
TEST_F(ClienteDMLib, LockConflictThatClearsAfterThreeRetriesAppliesSilently) {
    // The other client changes the bank inside a transaction it keeps open.
    auto outra = OutraConexao();
    TCvSharedConnection modB;
    modB.ParentConnection = outra.get();
    modB.ChildName = u"DmCadBancos"_s;
    TCvClientDataSet b(u"cdsB"_s);
    AbreBanco(b, modB, 1);
    // Started before the apply so that the update stays uncommitted after ApplyUpdates returns.
    // That open transaction is what holds the row against client a.
    b.IniciaTransacao();
    b.Edit();
    b.FieldByName(u"DESCRICAO")->SetAsString(u"ITAU B"_s);
    b.Post();
    ASSERT_EQ(b.ApplyUpdates(0), 0);

    TCvClientDataSet a(u"cdsA"_s);
    int conflitos = 0;
    QList<int> codigos;
    a.OnReconcileError = [&](TClientDataSet&, EReconcileError& e, TUpdateKind, TReconcileAction&) {
        codigos.append(e.ErrorCode());
        // The other client gives its change up during the third retry's wait (had it committed
        // it, this client's save would be refused as made on values changed since it read them).
        if (++conflitos == 3) b.RollBackTransacao();
    };
    AbreBanco(a, s_->Modulo(), 1);
    a.Edit();
    a.FieldByName(u"DESCRICAO")->SetAsString(u"ITAU A"_s);
    a.Post();
    EXPECT_EQ(a.ApplyUpdates(0), 0);
    EXPECT_EQ(conflitos, 3);
    EXPECT_TRUE(Perguntas.isEmpty()) << Perguntas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(a.ChangeCount(), 0);
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 1 and DESCRICAO = 'ITAU A'"), 1);
    for (int c : codigos)
        EXPECT_TRUE(EhErroTravamento(c, 0)) << c;
}

TEST_F(ClienteDMLib, LockConflictThatPersistsAsksAndGivesUpOnNao) {
    TCvClientDataSet::DefineIntervaloRetentativa(1);
    auto outra = OutraConexao();
    TCvSharedConnection modB;
    modB.ParentConnection = outra.get();
    modB.ChildName = u"DmCadBancos"_s;
    TCvClientDataSet b(u"cdsB"_s);
    AbreBanco(b, modB, 2);
    b.IniciaTransacao();
    b.Edit();
    b.FieldByName(u"DESCRICAO")->SetAsString(u"BB B"_s);
    b.Post();
    ASSERT_EQ(b.ApplyUpdates(0), 0);

    TCvClientDataSet a(u"cdsA"_s);
    int conflitos = 0;
    a.OnReconcileError = [&](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction&) {
        ++conflitos;
    };
    AbreBanco(a, s_->Modulo(), 2);
    a.Edit();
    a.FieldByName(u"DESCRICAO")->SetAsString(u"BB A"_s);
    a.Post();
    Resposta = 7; // Não
    // The 1 is the change that could not be applied. Declining to try again ends in a normal
    // return and not in an exception, so a caller has to look at the result.
    EXPECT_EQ(a.ApplyUpdates(0), 1);
    EXPECT_EQ(Perguntas, QStringList{u"Erro no travamento das tabelas. Tentar novamente ?"_s});
    EXPECT_EQ(conflitos, 16);      // the first attempt and 15 retries, then the question
    EXPECT_EQ(a.ChangeCount(), 1); // the change is still pending
    b.RollBackTransacao();
}

TEST_F(ClienteDMLib, DuplicateKeyAndForeignKeyMessagesNameFieldAndTables) {
    struct Case {
        const char* caso;
        const char* esperado;
    };
    const Case cases[] = {
        {"chave", "Campo(s): CODIGOBANCO já cadastrado.\rTabela: BANCOS"},
        {"insercao",
         "Operação não realizada.\r\rErro de relacionamento entre as tabelas \"AGENCIAS\" e \"BANCOS\""},
        {"exclusao",
         "Exclusão não realizada.\r\rExistem registros na Tabela de \"AGENCIAS\", \rrelacionados a este "
         "registro da Tabela de \"BANCOS\""},
    };
    for (const auto& c : cases) {
        TCvClientDataSet ds(QString::fromLatin1(c.caso));
        const QString caso = QString::fromLatin1(c.caso);
        if (caso == QLatin1String("chave")) {
            AbreBanco(ds, s_->Modulo(), 0);
            ds.Append();
            // Key 40 is free, so the repeated code is the only thing that can be refused, and the
            // message has to name CODIGOBANCO and not PK.
            ds.FieldByName(u"PK")->SetAsInteger(40);
            ds.FieldByName(u"CODIGOBANCO")->SetAsInteger(341); // Itaú's code again
            ds.FieldByName(u"DESCRICAO")->SetAsString(u"OUTRO"_s);
            ds.Post();
        } else if (caso == QLatin1String("insercao")) {
            ds.SetRemoteServer(&s_->Modulo());
            ds.SetProviderName(u"dspAgencias"_s);
            ds.Open();
            ds.Append();
            ds.FieldByName(u"PK")->SetAsInteger(40);
            ds.FieldByName(u"FK_BANCOS")->SetAsInteger(999);
            ds.FieldByName(u"NOMEAGENCIA")->SetAsString(u"SEM BANCO"_s);
            ds.Post();
        } else {
            Navega(ds, s_->Modulo());
            ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 1, false));
            ds.Delete(); // Itaú has agencies
        }
        try {
            // Returning at all is a failure here: these refusals come as exceptions, unlike the
            // lock conflict that the user gives up on, which comes back as a count.
            ds.ApplyUpdates(0);
            ADD_FAILURE() << c.caso << ": sem erro";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.esperado)) << c.caso;
        }
        EXPECT_EQ(ds.ChangeCount(), 1) << c.caso;
    }
}

// Each case pairs an opening mode with the key it should land on when the banks are ordered by
// CODIGOBANCO: bank 2 has the lowest code and bank 1 the highest. Key 99 does not exist, so it
// gives bank 1 when falling back to the last is asked for and no row otherwise.
TEST_F(ClienteDMLib, AbreTipoSelectByModeWithFallbackToTheLast) {
    struct Case {
        TModoAbertura modo;
        int pk;
        bool ultimoSeVazio;
        int esperado; // PK of the row opened, 0 for none
    };
    const Case cases[] = {
        {maPrimeiro, 0, false, 2},                         // lowest CODIGOBANCO: 1
        {maUltimo, 0, false, 1},                           // highest: 341
        {maPorPk, 3, false, 3},    {maPorPk, 99, true, 1}, // a key that is gone: the last record
        {maPorPk, 99, false, 0},   {maPkOuUltimo, 0, false, 1}, {maPkOuUltimo, 2, false, 2},
    };
    for (const auto& c : cases) {
        TCvClientDataSet ds(u"cdsNavega"_s);
        Navega(ds, s_->Modulo());
        // True tells that the dataset was opened, not that a row was found: the case of key 99
        // without fallback also returns true and is recognised only by PegaPk giving 0.
        EXPECT_TRUE(ds.AbreTipoSelect(c.modo, c.pk, c.ultimoSeVazio));
        EXPECT_EQ(ds.PegaPk(), c.esperado) << int(c.modo) << " " << c.pk;
    }
    TCvClientDataSet todos(u"cdsTodos"_s);
    Navega(todos, s_->Modulo());
    todos.AbreTipoSelect(maTodos, 0, false);
    EXPECT_EQ(todos.RecordCount(), 3);
}

// Both cases insert bank 50, so the refused one has to come first and leave nothing behind: had
// its bank survived the rollback, the second case would fail on a repeated key.
TEST_F(ClienteDMLib, ApplyUpdatesTransacaoCommitsOrRollsBackMasterAndDetailsTogether) {
    struct Case {
        int pkAgencia; // 10 exists already: the detail fails
        bool gravou;
    };
    const Case cases[] = {{10, false}, {60, true}};
    for (const auto& c : cases) {
        TCvClientDataSet mestre(u"cdsBancos"_s);
        TCvClientDataSet detalhe(u"cdsAgencias"_s);
        NovoBancoComAgencia(mestre, detalhe, 50, c.pkAgencia, u"NOVA"_s);
        int rollbacks = 0, commits = 0;
        mestre.OnAfterRollBack = [&](TCvClientDataSet&, bool) { ++rollbacks; };
        mestre.OnAfterCommit = [&](TCvClientDataSet&) { ++commits; };
        if (c.gravou) {
            EXPECT_TRUE(mestre.ApplyUpdatesTransacao({&detalhe}));
        } else {
            EXPECT_THROW(mestre.ApplyUpdatesTransacao({&detalhe}), Exception);
        }
        EXPECT_EQ(commits, c.gravou ? 1 : 0);
        EXPECT_EQ(rollbacks, c.gravou ? 0 : 1);
        EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 50"), c.gravou ? 1 : 0) << c.pkAgencia;
        EXPECT_EQ(s_->Conta("select count(*) from AGENCIAS where FK_BANCOS = 50"), c.gravou ? 1 : 0);
    }
}

// The server rolled the whole transaction back: the master's changes, already applied in it, are
// still pending, and a second save after the detail is corrected stores both.
TEST_F(ClienteDMLib, ApplyUpdatesTransacaoRecusadaGuardaAsAlteracoesParaAProximaGravacao) {
    TCvClientDataSet mestre(u"cdsBancos"_s);
    AbreBanco(mestre, s_->Modulo(), 0);
    mestre.Append();
    mestre.FieldByName(u"PK")->SetAsInteger(51);
    mestre.FieldByName(u"CODIGOBANCO")->SetAsInteger(104);
    mestre.FieldByName(u"DESCRICAO")->SetAsString(u"CAIXA"_s);
    // left in insert: the apply posts it
    TCvClientDataSet detalhe(u"cdsAgencias"_s);
    detalhe.SetRemoteServer(&s_->Modulo());
    detalhe.SetProviderName(u"dspAgencias"_s);
    detalhe.Open();
    detalhe.Append();
    detalhe.FieldByName(u"PK")->SetAsInteger(10); // the key of an agency already stored
    detalhe.FieldByName(u"FK_BANCOS")->SetAsInteger(51);
    detalhe.FieldByName(u"NOMEAGENCIA")->SetAsString(u"NOVA DO 51"_s);
    detalhe.Post();
    EXPECT_THROW(mestre.ApplyUpdatesTransacao({&detalhe}), Exception);
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 51"), 0);
    // The bank was accepted inside the transaction that was then undone. If its log had been
    // cleared at that point, the next save would send only the agency and fail, because bank 51 is
    // not in the database.
    EXPECT_EQ(mestre.ChangeCount(), 1);
    EXPECT_EQ(detalhe.ChangeCount(), 1);
    ASSERT_TRUE(mestre.Locate(u"PK"_s, 51));
    EXPECT_EQ(mestre.FieldByName(u"DESCRICAO")->AsString(), u"CAIXA"_s);
    // the user corrects the agency and saves again
    ASSERT_TRUE(detalhe.Locate(u"NOMEAGENCIA"_s, u"NOVA DO 51"_s));
    detalhe.Edit();
    // The agency is still a pending insert, so changing its PK from 10 to 61 changes what will be
    // inserted, and not the key of the stored agency 10.
    detalhe.FieldByName(u"PK")->SetAsInteger(61);
    detalhe.Post();
    EXPECT_TRUE(mestre.ApplyUpdatesTransacao({&detalhe}));
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 51 and DESCRICAO = 'CAIXA'"), 1);
    EXPECT_EQ(s_->Conta("select count(*) from AGENCIAS where PK = 61 and FK_BANCOS = 51"), 1);
    EXPECT_EQ(mestre.ChangeCount(), 0);
    EXPECT_EQ(detalhe.ChangeCount(), 0);
}

// A dataset named twice (or with its master) in one transaction sends its changes once, and its
// log is merged only once the transaction is committed.
TEST_F(ClienteDMLib, ApplyUpdatesTransacaoSendsADatasetNamedTwiceOnce) {
    TCvClientDataSet mestre(u"cdsBancos"_s);
    TCvClientDataSet detalhe(u"cdsAgencias"_s);
    NovoBancoComAgencia(mestre, detalhe, 52, 62, u"NOVA DO 52"_s);
    // The master takes part in the save anyway, so naming it in the list repeats it, and detalhe
    // is there twice. Sending either a second time would insert bank 52 or agency 62 again and
    // fail on the key.
    EXPECT_TRUE(mestre.ApplyUpdatesTransacao({&detalhe, &mestre, &detalhe}));
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 52"), 1);
    EXPECT_EQ(s_->Conta("select count(*) from AGENCIAS where PK = 62 and FK_BANCOS = 52"), 1);
    EXPECT_EQ(mestre.ChangeCount(), 0);
    EXPECT_EQ(detalhe.ChangeCount(), 0);
    EXPECT_FALSE(mestre.MergeHeld());
    EXPECT_FALSE(detalhe.MergeHeld());
    // a later change of the same rows goes as a change, by itself
    ASSERT_TRUE(detalhe.Locate(u"PK"_s, 62));
    detalhe.Edit();
    detalhe.FieldByName(u"NOMEAGENCIA")->SetAsString(u"RENOMEADA"_s);
    detalhe.Post();
    // The master has nothing pending this time and still drives the save. If the agency's first
    // insert had stayed in the log, it would be sent again and break key 62.
    EXPECT_TRUE(mestre.ApplyUpdatesTransacao({&detalhe}));
    EXPECT_EQ(s_->Conta("select count(*) from AGENCIAS where PK = 62 and NOMEAGENCIA = 'RENOMEADA'"), 1);
    EXPECT_EQ(detalhe.ChangeCount(), 0);
}

// The generator is moved to one below the largest signed 32-bit number, so the first read gives
// 2147483647 and the second 2147483648, which would come out wrong if any step between the server
// and the caller used 32 bits.
TEST_F(ClienteDMLib, LeGeneratorGoesPast32Bits) {
    // The jump goes through the server's own attachment: a client's SQL may not move generators.
    EXPECT_EQ(s_->Conta("select gen_id(GEN_TESTE, 2147483646) from RDB$DATABASE"), 2147483646);
    EXPECT_EQ(LeGenerator(u"gen_teste"_s), 2147483647);
    EXPECT_EQ(LeGenerator(u"GEN_TESTE"_s), int64_t(2147483648));
    try {
        LeGenerator(u"gen_teste; drop"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Erro ao tentar ler generator gen_teste; drop"_s);
    }
}

TEST_F(ClienteDMLib, ExisteRegistroBindsTheTypedValue) {
    QStringList valores;
    EXPECT_TRUE(ExisteRegistro(u"BANCOS"_s, u"PK"_s, u" 1 "_s,
                               QString(), u"PK;DESCRICAO"_s, &valores, false));
    EXPECT_EQ(valores, (QStringList{u"1"_s, u"ITAU"_s}));
    // Bank 1 exists but its code is 341, so the extra condition rules it out. The list filled by
    // the call before must be emptied, or a caller could take old values for a match.
    EXPECT_FALSE(ExisteRegistro(u"BANCOS"_s, u"PK"_s, u"1"_s,
                                u"CODIGOBANCO = 1"_s, QString(), &valores, false));
    EXPECT_TRUE(valores.isEmpty());
    // No digit and not asked to search empty values: no query.
    EXPECT_FALSE(ExisteRegistro(u"TABELA_QUE_NAO_EXISTE"_s, u"X"_s,
                                u"abc"_s, QString(), QString(), nullptr, false));
    // Typed text stays a value: a quote neither breaks the query nor widens it.
    EXPECT_FALSE(ExisteRegistro(u"BANCOS"_s, u"DESCRICAO"_s,
                                u"X' or '1'='1"_s, QString(), QString(), nullptr, true));
    EXPECT_FALSE(ExisteRegistro(u"BANCOS"_s, u"DESCRICAO"_s,
                                u"D'AVILA"_s, QString(), QString(), nullptr, true));
    EXPECT_TRUE(ExisteRegistro(u"BANCOS"_s, u"DESCRICAO"_s,
                               u"BRADESCO"_s, QString(), QString(), nullptr, true));
}

TEST_F(ClienteDMLib, HolidaysReadTheDateDayFirst) {
    struct Case {
        int dia, mes;
        bool feriado;
    };
    // Days 1 to 12: the day and the month swapped would be another valid date.
    const Case cases[] = {
        {1, 5, true},    {5, 1, false}, {7, 9, true},   {9, 7, false}, {12, 10, true},
        {10, 12, false}, {2, 11, true}, {11, 2, false}, {1, 1, true},  {3, 3, false},
    };
    for (const auto& c : cases) {
        // EncodeDate takes the month before the day, while the cases list the day first.
        const TDateTime data = EncodeDate(2025, c.mes, c.dia);
        EXPECT_EQ(EhFeriadoEmpresa(0, data), c.feriado) << c.dia << "/" << c.mes;
        EXPECT_EQ(EhFeriadoEntidade(0, data), c.feriado) << c.dia << "/" << c.mes;
    }
}

TEST_F(ClienteDMLib, CompanyOfTheEnvironmentAndItsConfiguration) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Lumetra.ini"_s);
    TCvAmbiente a;
    a.ArquivoIni = ini;
    a.RemoteServer = &lib_;
    // A stored company that no longer exists: no company, and 0 written back.
    a.SetPkEmpresa(77);
    EXPECT_EQ(a.PkEmpresa, 0);
    EXPECT_EQ(
        TIniFile(ini).ReadString(u"Client"_s, u"EmpresaSelecionada"_s, QString()),
        u"0"_s);
    // The same company again writes nothing.
    TIniFile(ini).WriteString(u"Client"_s, u"EmpresaSelecionada"_s,
                              u"x"_s);
    // The x planted in the file is a marker. The company is already 0, so the call must leave the
    // file alone; a write would put 0 back in its place.
    a.SetPkEmpresa(0);
    EXPECT_EQ(
        TIniFile(ini).ReadString(u"Client"_s, u"EmpresaSelecionada"_s, QString()),
        u"x"_s);
    a.SetEnvioEmailOutLook(true);
    a.SetExtensaoRelatorio(u"PDF"_s);
    TIniFile lido(ini);
    EXPECT_EQ(lido.ReadString(u"Client"_s, u"EnvioEmailOutLook"_s, QString()),
              u"S"_s);
    EXPECT_EQ(lido.ReadString(u"Client"_s, u"ExtensaoRelatorio"_s, QString()),
              u"PDF"_s);
}

TEST_F(ClienteDMLib, GravaDataSetTransacaoShowsTheErrorAndRollsBack) {
    TCvClientDataSet ds(u"cdsBancos"_s);
    AbreBanco(ds, s_->Modulo(), 0);
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(41);
    ds.FieldByName(u"CODIGOBANCO")->SetAsInteger(237); // Bradesco's code
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"REPETIDO"_s);
    ds.Post();
    Resposta = 1;
    // Unlike ApplyUpdates on its own, this helper turns the refusal into a message and a false
    // result, with no exception reaching the caller. The row stays in the dataset as a pending
    // insert, where it can be edited and saved again.
    EXPECT_FALSE(GravaDataSetTransacao(ds));
    EXPECT_EQ(Perguntas, QStringList{u"Campo(s): CODIGOBANCO já cadastrado.\rTabela: BANCOS"_s});
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 41"), 0);
    // Corrected, it goes through in its own transaction.
    ds.Edit();
    ds.FieldByName(u"CODIGOBANCO")->SetAsInteger(756);
    ds.Post();
    EXPECT_TRUE(GravaDataSetTransacao(ds));
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS where PK = 41"), 1);
}

TEST_F(ClienteDMLib, PegaSqlOfTheProviderAndOfANestedDetail) {
    TCvClientDataSet ds(u"cdsBancos"_s);
    AbreBanco(ds, s_->Modulo(), 1);
    QString sql;
    ds.PegaSql(sql);
    EXPECT_EQ(sql, u"select PK, CODIGOBANCO, DESCRICAO\nfrom BANCOS\nwhere PK = :PK"_s);
    TCvClientDataSet ag(u"cdsAgencias"_s);
    ag.SetDataSetField(ds.FieldByName(u"QAgencias"));
    ag.Open();
    ag.PegaSql(sql);
    EXPECT_EQ(sql, u"select PK, FK_BANCOS, NOMEAGENCIA from AGENCIAS where FK_BANCOS = :PK"_s);
    TCvClientDataSet semServidor(u"cdsSolto"_s);
    // sql still holds the agencies' select at this point, so the call has to clear it when there
    // is no server to ask, and not just leave it.
    semServidor.PegaSql(sql);
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(ClienteDMLib, ReportLayoutWithNestedDetailsAndTheAuxiliaryAreaProvider) {
    TCvClientDataSet layout(u"cdsLayout"_s);
    Navega(layout, lib_);
    // Replaces the provider name that Navega has just set and keeps its parameters, so it has to
    // come after Navega.
    layout.SetProviderName(u"dspCadConfigRelatorios"_s);
    ASSERT_TRUE(layout.AbreTipoSelect(maPorPk, 900, false));
    EXPECT_TRUE(layout.IsEmpty());
    layout.Append();
    layout.FieldByName(u"PK")->SetAsInteger(900);
    layout.FieldByName(u"CODIGO")->SetAsInteger(900);
    layout.FieldByName(u"DESCRICAO")->SetAsString(u"TESTE"_s);
    layout.Post();
    TCvClientDataSet ordem(u"cdsOrdem"_s);
    // ordem and areas work on fields of the layout's current row, so their posts become part of
    // the layout's changes. The single ApplyUpdates on layout below stores all three rows, and the
    // two nested datasets are not applied themselves.
    ordem.SetDataSetField(layout.FieldByName(u"qOrdemRelatorio"));
    ordem.Open();
    ordem.Append();
    ordem.FieldByName(u"PK")->SetAsInteger(901);
    ordem.FieldByName(u"FK_LAYOUTSCUSTOMIZADOS")->SetAsInteger(900);
    ordem.FieldByName(u"ORDEM")->SetAsInteger(1);
    ordem.FieldByName(u"NOMECAMPO")->SetAsString(u"NOME"_s);
    ordem.Post();
    TCvClientDataSet areas(u"cdsAreas"_s);
    areas.SetDataSetField(layout.FieldByName(u"qAreasRelatorio"));
    areas.Open();
    areas.Append();
    areas.FieldByName(u"PK")->SetAsInteger(902);
    areas.FieldByName(u"FK_LAYOUTSCUSTOMIZADOS")->SetAsInteger(900);
    areas.FieldByName(u"CODIGO")->SetAsInteger(1);
    areas.Post();
    ASSERT_EQ(layout.ApplyUpdates(0), 0);
    EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 902 and FK_ORDEMRELATORIO is null"),
              1);

    // The auxiliary provider opens empty and still sets an existing area's break field.
    TCvClientDataSet aux(u"cdsAux"_s);
    aux.SetRemoteServer(&lib_);
    aux.SetProviderName(u"dspAreasRelatorioAuxiliar"_s);
    aux.Open();
    EXPECT_TRUE(aux.IsEmpty());
    // The row is new only to this dataset; key 902 is already stored. The server has to update the
    // stored area and not insert a second one, which the count of 1 with break field 901 confirms.
    aux.Append();
    aux.FieldByName(u"PK")->SetAsInteger(902);
    aux.FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(901);
    aux.Post();
    ASSERT_EQ(aux.ApplyUpdates(0), 0);
    EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 902 and FK_ORDEMRELATORIO = 901"), 1);

    // The generator's view: the area carries its break field's name.
    TCvClientDataSet leitura(u"cdsLeitura"_s);
    leitura.SetRemoteServer(&lib_);
    leitura.SetProviderName(u"dspLayOutsCustomizados"_s);
    leitura.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(900);
    leitura.Open();
    ASSERT_EQ(leitura.RecordCount(), 1);
    TCvClientDataSet areasLidas(u"cdsAreasLidas"_s);
    areasLidas.SetDataSetField(leitura.FieldByName(u"qAreasRelatorio"));
    areasLidas.Open();
    ASSERT_EQ(areasLidas.RecordCount(), 1);
    EXPECT_EQ(areasLidas.FieldByName(u"NOMECAMPO")->AsString().trimmed(), u"NOME"_s);
}

TEST_F(ClienteDMLib, MailAccountsOfAUserWithoutRowsAreAbsent) {
    // "ana" (key 7) without her row in USUARIOS, and the common configuration empty.
    ASSERT_EQ(s_->Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO "
                        "DELETE FROM USUARIOS WHERE PK = 7; N = 1; SUSPEND; END"),
              1);
    TProvedorContaEmailServidor provedor;
    EXPECT_FALSE(provedor.ContaUsuario().has_value());
    EXPECT_FALSE(provedor.ContaConfiguracaoComum().has_value());
    DefineProvedorContaEmailServidor();
    ASSERT_NE(ProvedorContaEmail(), nullptr);
    EXPECT_FALSE(ProvedorContaEmail()->ContaUsuario().has_value());
    DefineProvedorContaEmail(nullptr);
}

// The common account's password stays on the server: the client reads the account without it,
// and the mail form, with that account, has the server send what the user typed.
TEST_F(ClienteDMLib, MailFormSendsThroughTheServerWithTheCommonAccount) {
    testsmtp::SinkOptions opcoes;
    opcoes.user = "comum@empresa.com.br";
    opcoes.password = "segredo-comum";
    // Stands in for the mail server and keeps what it receives. Its port is asked for below when
    // the account is written to the database, so it has to exist before that.
    testsmtp::SmtpSink sink(opcoes);
    // The server's key of stored secrets, named in its configuration file.
    const QString pasta = QString::fromLocal8Bit(qgetenv("LUMETRA_PASTA_CONFIGURACAO"));
    QFile ini(pasta + u"/ServerLumetra.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("ChaveSegredos=segredos.key\r\n");
    ini.close();
    const SecretBox chave = SecretBox::FromKeyFile(pasta + u"/segredos.key"_s);
    // The user's own account is cleared so that the common one is the account in use. The readable
    // part goes into CONFIGURACAOCOMUM and the encrypted password into a table of its own; %1 is
    // the sink's port and %2 the encrypted text.
    ASSERT_EQ(s_->Conta(QStringLiteral(
                            "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                            "UPDATE USUARIOS SET ENVIOEMAILCONTA = NULL WHERE PK = 7; "
                            "INSERT INTO CONFIGURACAOCOMUM (PK, ENVIOEMAILCONTA, ENVIOEMAILHOST, ENVIOEMAILUSUARIO, "
                            "ENVIOEMAILPORTA, ENVIOEMAILUSASSL, ENVIOEMAILUSATLS) VALUES (1, 'financeiro@empresa.com.br', "
                            "'127.0.0.1', 'comum@empresa.com.br', %1, 'N', 'N'); "
                            "UPDATE OR INSERT INTO SEGREDOSCONFIGURACAOCOMUM (PK, ENVIOEMAILSENHA) VALUES (1, '%2') "
                            "MATCHING (PK); END N = 1; SUSPEND; END")
                            .arg(sink.Port())
                            .arg(chave.Encrypt(u"segredo-comum"))
                            .toUtf8()
                            .constData()),
              1);
    auto provedor = std::make_shared<TProvedorContaEmailServidor>(&lib_);
    const std::optional<TContaEmail> comum = provedor->ContaConfiguracaoComum();
    ASSERT_TRUE(comum.has_value());
    EXPECT_EQ(comum->EnvioEmailConta, u"financeiro@empresa.com.br"_s);
    EXPECT_TRUE(comum->EnvioEmailSenha.isEmpty());
    DefineProvedorContaEmail(provedor);
    Resposta = 1; // a message box, if one comes, is answered (and the test fails on it below)

    TLibEmailDireto f;
    f.show();
    QTest::keyClicks(f.EdtPara, u"cliente@exemplo.com.br"_s);
    QTest::keyClicks(f.EdtAssunto, u"Boleto"_s);
    QTest::keyClicks(f.RchCorpo, u"Segue o boleto."_s);
    // The message is looked for right after the click, so the click must not return before the
    // server has finished sending.
    QTest::mouseClick(f.BtnEnviar, Qt::LeftButton);
    DefineProvedorContaEmail(nullptr);
    EXPECT_TRUE(Perguntas.isEmpty()) << Perguntas.join(u'\n').toStdString();
    const QList<testsmtp::Received> recebidas = sink.Messages();
    ASSERT_EQ(recebidas.size(), 1);
    // The account read by the client had an empty password, so the one that reached the sink was
    // decrypted and used by the server.
    EXPECT_EQ(recebidas[0].authPassword, QByteArray("segredo-comum"));
    EXPECT_TRUE(recebidas[0].mailFrom.contains("financeiro@empresa.com.br"));
    EXPECT_TRUE(recebidas[0].data.contains("Subject: Boleto"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

// The group takes the place of the company. With company 5 and group 9 only FK_GRUPOEMPRESAS gets
// a value, 9, and FK_EMPRESAS stays null; with group 0, which stands for no group, FK_EMPRESAS
// gets 5 and the other stays null.
TEST(AmbienteEmpresa, GroupParameterOnlyWhenTheCompanyHasAGroup) {
    struct Case {
        int empresa, grupo;
        QVariant esperadoEmpresa, esperadoGrupo;
    };
    const Case cases[] = {{5, 9, QVariant(), 9}, {5, 0, 5, QVariant()}};
    for (const auto& c : cases) {
        TCvAmbiente a;
        a.PkEmpresa = c.empresa;
        a.PkGrupoEmpresas = c.grupo;
        TParams p;
        p.CreateParam(ftInteger, u"FK_EMPRESAS"_s);
        p.CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
        a.SetParamEmpresa(p, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
        EXPECT_EQ(p.ParamByName(u"FK_EMPRESAS").IsNull(), !c.esperadoEmpresa.isValid());
        EXPECT_EQ(p.ParamByName(u"FK_GRUPOEMPRESAS").IsNull(), !c.esperadoGrupo.isValid());
        if (c.esperadoEmpresa.isValid()) {
            EXPECT_EQ(p.ParamByName(u"FK_EMPRESAS").AsInteger(), c.esperadoEmpresa.toInt());
        }
        if (c.esperadoGrupo.isValid()) {
            EXPECT_EQ(p.ParamByName(u"FK_GRUPOEMPRESAS").AsInteger(), c.esperadoGrupo.toInt());
        }
    }
}

} // namespace
