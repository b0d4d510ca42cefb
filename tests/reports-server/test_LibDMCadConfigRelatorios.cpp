// System layouts on the server: whatever a client that is not the maintenance login sends to the
// layout providers, a system layout and its rows stay as they are.
#include "RemoteTestSupport.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"
#include "tests/support/SenhaTeste.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_dm_cad_config_relatorios {

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

// Aplica's result is compared with these texts as a whole, so they must match the server's wording
// to the letter.
const QString MsgAlterada = u"Configuração de Relatório do Sistema não pode ser alterada."_s;
const QString MsgExcluida = u"Configuração de Relatório do Sistema não pode ser excluída."_s;

// Two logins meet in this fixture: lib_ uses the server object's own connection and stands for the
// ordinary user, while libCorvane_ works only after ConectaManutencao. The rows form a chain that
// the tests walk: field 502 lies in area 501, which lies in layout 500.
class ConfigRelatoriosServidor : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        s_ = std::make_unique<TServidorLumetra>();
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 6;
        });
        // A system layout (500) with a sort row, an area and a field; a user layout (600).
        for (const char* sql : {
                 "INSERT INTO LAYOUTSCUSTOMIZADOS (PK, CODIGO, DESCRICAO, LINHASPORPOLEGADA, FLAGSISTEMA, "
                 "PAISAGEM, IMPRIMECOMPACTADO) VALUES (500, 500, 'SISTEMA', 6, 'S', 'N', 'S')",
                 "INSERT INTO ORDEMRELATORIO (PK, FK_LAYOUTSCUSTOMIZADOS, ORDEM, NOMECAMPO, QUEBRA, DESCENDENTE) "
                 "VALUES (503, 500, 1, 'NOME', 'N', 'N')",
                 "INSERT INTO AREASRELATORIO (PK, CODIGO, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, "
                 "ALTURALINHA) VALUES (501, 1, 500, 4, 1)",
                 "INSERT INTO CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA) "
                 "VALUES (502, 501, 'NOME', 1, 1)",
                 "INSERT INTO LAYOUTSCUSTOMIZADOS (PK, CODIGO, DESCRICAO, LINHASPORPOLEGADA, FLAGSISTEMA, "
                 "PAISAGEM, IMPRIMECOMPACTADO) VALUES (600, 600, 'USUARIO', 6, 'N', 'N', 'S')",
                 "INSERT INTO AREASRELATORIO (PK, CODIGO, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, "
                 "ALTURALINHA) VALUES (601, 1, 600, 4, 1)",
             })
            Executa(sql);
    }
    // Only lib_ is closed here. A test that opens further connections closes them itself, before
    // the server is destroyed.
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        Ambiente->RemoteServer = nullptr;
        lib_.Close();
        s_.reset();
    }
    // Runs one statement in its own transaction, committed at once, so the providers see the row
    // on their connections. A failed assertion leaves only this helper, not the test that called
    // it; in SetUp it still makes gtest skip the test body.
    void Executa(const char* sql) {
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }
    // Prepares the dataset without opening it; AbreTipoSelect does that afterwards and needs these
    // parameters in place.
    static void Layout(TCvClientDataSet& ds, TCvRemoteServer& servidor) {
        ds.SetRemoteServer(&servidor);
        ds.SetProviderName(u"dspCadConfigRelatorios"_s);
        // The repeats are deliberate entries, one for each position: PK stands at index 3, with
        // TipoSelect before and after it. Dropping the duplicates would move PK to index 1.
        for (const char* n : {"TipoSelect", "TipoSelect", "TipoSelect", "PK", "TipoSelect"})
            ds.Params().CreateParam(ftInteger, QString::fromLatin1(n));
    }
    // The message of the refusal of an apply; empty when it went through.
    static QString Aplica(TCvClientDataSet& ds) {
        // Three outcomes are kept apart: an empty string for success, the exception's text for a
        // refusal, and a fixed text when errors are only counted. The last one equals neither
        // message nor the empty string, so it fails a test whichever result was expected.
        try {
            return ds.ApplyUpdates(0) == 0 ? QString() : u"erros sem mensagem"_s;
        } catch (const Exception& e) {
            return e.Message();
        }
    }
    // A second connection, logged in as the maintenance login.
    void ConectaManutencao() {
        // The hash is made from the capitals while the login below types small letters, as it also
        // does with the user name; the login relies on this difference not mattering.
        const QByteArray hash = senhateste::Hash(u"MANUTENCAO");
        Executa("INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
                "VALUES (8, 'CORVANE', 8, 'S', 'S')");
        // The secret has the same PK as its user, 8. The concatenated text is a temporary, which
        // lives until Executa returns, so passing its constData is valid.
        Executa(("INSERT INTO SEGREDOSUSUARIOS (PK, SENHAHASH) VALUES (8, '" + hash + "')").constData());
        corvane_.Address = u"127.0.0.1"_s;
        corvane_.Port = s_->Porta();
        corvane_.ServerName = u"serverlumetra.RDMLUMETRA"_s;
        corvane_.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        // The test server presents this certificate, so it has to be known as trusted before
        // Login.
        corvane_.Tls.TrustedCertificateFile = Certificate().Cert;
        corvane_.Login(u"corvane"_s, u"manutencao"_s);
        libCorvane_.ParentConnection = &corvane_;
        libCorvane_.ChildName = u"DMLib"_s;
    }

    // Declared first and so destroyed last: the connections below refer to this server.
    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    TCvSocketConnection corvane_;
    TCvSharedConnection libCorvane_;
    QStringList Textos;
};

TEST_F(ConfigRelatoriosServidor, UsuarioComumNaoAlteraNemExcluiLayoutDoSistema) {
    // One attempt on layout 500. altera changes only the client's copy, and nothing reaches the
    // server before Aplica; conferencia then looks for the old value in the database, so a count
    // of 1 means that nothing was written.
    struct Caso {
        const char* nome;
        std::function<void(TCvClientDataSet&)> altera;
        QString mensagem;
        const char* conferencia; // must still count 1
    };
    const Caso casos[] = {
        {"descricao",
         [](TCvClientDataSet& ds) {
             ds.Edit();
             ds.FieldByName(u"DESCRICAO")->SetAsString(u"MUDADO"_s);
             ds.Post();
         },
         MsgAlterada, "select count(*) from LAYOUTSCUSTOMIZADOS where PK = 500 and DESCRICAO = 'SISTEMA'"},
        {"flag de sistema retirada",
         [](TCvClientDataSet& ds) {
             // Here the row sent no longer claims to be a system layout. The refusal has to rest
             // on the flag stored in the database, which is still 'S'.
             ds.Edit();
             ds.FieldByName(u"FLAGSISTEMA")->SetAsString(u"N"_s);
             ds.Post();
         },
         MsgAlterada, "select count(*) from LAYOUTSCUSTOMIZADOS where PK = 500 and FLAGSISTEMA = 'S'"},
        {"exclusao", [](TCvClientDataSet& ds) { ds.Delete(); }, MsgExcluida,
         "select count(*) from LAYOUTSCUSTOMIZADOS where PK = 500"},
        {"area aninhada",
         [](TCvClientDataSet& ds) {
             // The nested dataset edits the rows held in a field of ds, so its change travels in
             // the delta of ds. That is why Aplica is called on ds alone, after this local dataset
             // is gone.
             TCvClientDataSet areas(u"cdsAreas"_s);
             areas.SetDataSetField(ds.FieldByName(u"qAreasRelatorio"));
             areas.Open();
             areas.Edit();
             areas.FieldByName(u"ALTURALINHA")->SetAsInteger(5);
             areas.Post();
         },
         MsgAlterada, "select count(*) from AREASRELATORIO where PK = 501 and ALTURALINHA = 1"},
        {"campo da area",
         [](TCvClientDataSet& ds) {
             TCvClientDataSet areas(u"cdsAreas"_s);
             areas.SetDataSetField(ds.FieldByName(u"qAreasRelatorio"));
             areas.Open();
             // Two levels down, with the layout row and the area row unchanged. The server has to
             // climb from field 502 through area 501 to layout 500 to know that it must refuse.
             // The areas must be open first, since the fields hang on the current area.
             TCvClientDataSet campos(u"cdsCampos"_s);
             campos.SetDataSetField(areas.FieldByName(u"qCamposRelatorio"));
             campos.Open();
             campos.Delete();
         },
         MsgAlterada, "select count(*) from CAMPOSRELATORIO where PK = 502"},
    };
    // Each case opens a new dataset, so no pending change leaks into the next one. As a refused
    // case stores nothing, all of them start from the same rows.
    for (const Caso& c : casos) {
        Textos.clear();
        TCvClientDataSet ds(u"cdsLayout"_s);
        Layout(ds, lib_);
        ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 500, false)) << c.nome;
        c.altera(ds);
        EXPECT_EQ(Aplica(ds), c.mensagem) << c.nome;
        EXPECT_EQ(s_->Conta(c.conferencia), 1) << c.nome;
    }
}

TEST_F(ConfigRelatoriosServidor, UsuarioComumNaoGravaFlagDeSistema) {
    {
        TCvClientDataSet ds(u"cdsLayout"_s);
        Layout(ds, lib_);
        ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 600, false));
        ds.Edit();
        // Layout 600 is the user's own and may be changed, so this time it is the new value that
        // has to cause the refusal, not the stored one.
        ds.FieldByName(u"FLAGSISTEMA")->SetAsString(u"S"_s);
        ds.Post();
        EXPECT_EQ(Aplica(ds), MsgAlterada);
        EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where PK = 600 and FLAGSISTEMA = 'N'"), 1);
    }
    {
        TCvClientDataSet ds(u"cdsLayout"_s);
        Layout(ds, lib_);
        // No row has PK 700. The opening still has to succeed, with an empty set to append to.
        ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 700, false));
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(700);
        ds.FieldByName(u"CODIGO")->SetAsInteger(700);
        ds.FieldByName(u"DESCRICAO")->SetAsString(u"IMPORTADO"_s);
        ds.FieldByName(u"FLAGSISTEMA")->SetAsString(u"S"_s);
        ds.Post();
        EXPECT_EQ(Aplica(ds), MsgAlterada);
        EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where PK = 700"), 0);
    }
    // The same layout as a user layout goes through, and so does a change of the user's own.
    {
        // PK 700 is free again because the insert above was refused. The values are the same
        // except for the flag, so the flag alone makes the difference between refusal and success.
        TCvClientDataSet ds(u"cdsLayout"_s);
        Layout(ds, lib_);
        ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 700, false));
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(700);
        ds.FieldByName(u"CODIGO")->SetAsInteger(700);
        ds.FieldByName(u"DESCRICAO")->SetAsString(u"IMPORTADO"_s);
        ds.FieldByName(u"FLAGSISTEMA")->SetAsString(u"N"_s);
        ds.Post();
        EXPECT_EQ(Aplica(ds), QString());
        EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where PK = 700 and FLAGSISTEMA = 'N'"), 1);
    }
    {
        TCvClientDataSet ds(u"cdsLayout"_s);
        Layout(ds, lib_);
        ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 600, false));
        // The counterpart of the nested case on layout 500: area 601 goes from height 1 to 3 and
        // is accepted, so nested changes are not refused as such.
        TCvClientDataSet areas(u"cdsAreas"_s);
        areas.SetDataSetField(ds.FieldByName(u"qAreasRelatorio"));
        areas.Open();
        areas.Edit();
        areas.FieldByName(u"ALTURALINHA")->SetAsInteger(3);
        areas.Post();
        EXPECT_EQ(Aplica(ds), QString());
        EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 601 and ALTURALINHA = 3"), 1);
    }
}

TEST_F(ConfigRelatoriosServidor, DeltaForjadoSobLayoutDoUsuarioERecusado) {
    // The client reads the system layout, makes its master row look like the user's layout 600
    // and sends a change of the system layout's area under it.
    TCvClientDataSet ds(u"cdsLayout"_s);
    Layout(ds, lib_);
    ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 500, false));
    ds.Edit();
    ds.FieldByName(u"PK")->SetAsInteger(600);
    ds.FieldByName(u"FLAGSISTEMA")->SetAsString(u"N"_s);
    ds.Post();
    // Merging turns the edited values into the base data and empties the change log. The delta
    // then shows a master row 600 with flag 'N' that looks unchanged, instead of a change of PK
    // from 500 to 600.
    ds.MergeChangeLog();
    TCvClientDataSet areas(u"cdsAreas"_s);
    areas.SetDataSetField(ds.FieldByName(u"qAreasRelatorio"));
    areas.Open();
    // The test means something only if the row about to be edited is the system layout's area, so
    // its PK is asserted first.
    ASSERT_EQ(areas.FieldByName(u"PK")->AsInteger(), 501);
    areas.Edit();
    areas.FieldByName(u"ALTURALINHA")->SetAsInteger(9);
    // Now the master row and the area's own foreign key both name layout 600. Only the stored row
    // of area 501 still tells that it belongs to layout 500.
    areas.FieldByName(u"FK_LAYOUTSCUSTOMIZADOS")->SetAsInteger(600);
    areas.Post();
    EXPECT_EQ(Aplica(ds), MsgAlterada);
    EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 501 and ALTURALINHA = 1 and "
                        "FK_LAYOUTSCUSTOMIZADOS = 500"),
              1);

    // A new field of the user's layout placed in the system layout's area.
    TCvClientDataSet ds2(u"cdsLayout2"_s);
    Layout(ds2, lib_);
    ASSERT_TRUE(ds2.AbreTipoSelect(maPorPk, 600, false));
    TCvClientDataSet areas2(u"cdsAreas2"_s);
    areas2.SetDataSetField(ds2.FieldByName(u"qAreasRelatorio"));
    areas2.Open();
    TCvClientDataSet campos2(u"cdsCampos2"_s);
    campos2.SetDataSetField(areas2.FieldByName(u"qCamposRelatorio"));
    campos2.Open();
    campos2.Append();
    campos2.FieldByName(u"PK")->SetAsInteger(610);
    // In the packet the new field sits under area 601, but its foreign key names area 501. The
    // server must check the area the row would be stored in, not just the one it is nested under.
    campos2.FieldByName(u"FK_AREASRELATORIO")->SetAsInteger(501);
    campos2.FieldByName(u"NOMECAMPO")->SetAsString(u"X"_s);
    campos2.FieldByName(u"LINHA")->SetAsInteger(1);
    campos2.FieldByName(u"COLUNA")->SetAsInteger(1);
    campos2.Post();
    EXPECT_EQ(Aplica(ds2), MsgAlterada);
    EXPECT_EQ(s_->Conta("select count(*) from CAMPOSRELATORIO where PK = 610"), 0);
}

TEST_F(ConfigRelatoriosServidor, ProvedoresAuxiliaresECopia) {
    // The auxiliary providers reach the same tables without a layout row above them, so each needs
    // the check on its own.
    TCvClientDataSet aux(u"cdsAux"_s);
    aux.SetRemoteServer(&lib_);
    aux.SetProviderName(u"dspAreasRelatorioAuxiliar"_s);
    aux.Open();
    aux.Append();
    // This appended row carries the PK of the stored area 501 and would tie it to sort row 503.
    // The count below expects the link to be null still.
    aux.FieldByName(u"PK")->SetAsInteger(501);
    aux.FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(503);
    aux.Post();
    EXPECT_EQ(Aplica(aux), MsgAlterada);
    EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 501 and FK_ORDEMRELATORIO is null"), 1);

    TCvClientDataSet delecao(u"cdsAuxDelecao"_s);
    delecao.SetRemoteServer(&lib_);
    delecao.SetProviderName(u"dspAreasRelatorioAuxDelecao"_s);
    delecao.Params().CreateParam(ftInteger, u"FK_LAYOUTSCUSTOMIZADOS"_s).SetAsInteger(500);
    delecao.Open();
    // The parameter selects the areas of layout 500, which has only area 501, so the delete below
    // cannot hit another row.
    ASSERT_EQ(delecao.RecordCount(), 1);
    delecao.Delete();
    // Deleting an area is answered as a change, not as an exclusion, because the layout itself
    // remains.
    EXPECT_EQ(Aplica(delecao), MsgAlterada);
    EXPECT_EQ(s_->Conta("select count(*) from AREASRELATORIO where PK = 501"), 1);

    // Opening the dataset is what makes the copy: the provider does the work and returns one row,
    // whose IRESULT is the PK of the new layout. The source is layout 500 in both calls.
    const auto copia = [](TCvRemoteServer& servidor, const char* flag) {
        TCvClientDataSet c(u"cdsCopia"_s);
        c.SetRemoteServer(&servidor);
        c.SetProviderName(u"dspCopiaConfigRelatorios"_s);
        c.Params().CreateParam(ftInteger, u"IPKCONFIGRELATORIO"_s).SetAsInteger(500);
        c.Params().CreateParam(ftString, u"CFLAGSISTEMA"_s).SetAsString(QString::fromLatin1(flag));
        c.Open();
        return c.FieldByName(u"IRESULT")->AsInteger();
    };
    // The failure line is reached only if the copy goes through. The message is searched for
    // within the text, so words added around it do not matter.
    try {
        copia(lib_, "S");
        ADD_FAILURE() << "system copy";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(MsgAlterada)) << e.Message().toStdString();
    }
    // A system layout may be the source of a copy as long as the copy is a user layout.
    const int nova = copia(lib_, "N");
    EXPECT_GT(nova, 0);
    EXPECT_EQ(s_->Conta(("select count(*) from LAYOUTSCUSTOMIZADOS where PK = " + QByteArray::number(nova) +
                         " and FLAGSISTEMA = 'N'")
                            .constData()),
              1);
}

TEST_F(ConfigRelatoriosServidor, ManutencaoAlteraLayoutDoSistema) {
    // Has to come before libCorvane_ is used. The provider and the layout are those refused to the
    // ordinary user, so the login is what differs.
    ConectaManutencao();
    TCvClientDataSet ds(u"cdsLayout"_s);
    Layout(ds, libCorvane_);
    ASSERT_TRUE(ds.AbreTipoSelect(maPorPk, 500, false));
    ds.Edit();
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"REVISADO"_s);
    ds.Post();
    EXPECT_EQ(Aplica(ds), QString());
    EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where PK = 500 and DESCRICAO = 'REVISADO'"), 1);

    TCvClientDataSet c(u"cdsCopia"_s);
    c.SetRemoteServer(&libCorvane_);
    c.SetProviderName(u"dspCopiaConfigRelatorios"_s);
    c.Params().CreateParam(ftInteger, u"IPKCONFIGRELATORIO"_s).SetAsInteger(500);
    c.Params().CreateParam(ftString, u"CFLAGSISTEMA"_s).SetAsString(u"S"_s);
    c.Open();
    const int nova = c.FieldByName(u"IRESULT")->AsInteger();
    EXPECT_EQ(s_->Conta(("select count(*) from LAYOUTSCUSTOMIZADOS where PK = " + QByteArray::number(nova) +
                         " and FLAGSISTEMA = 'S'")
                            .constData()),
              1);
    // TearDown does not close these two. The shared connection goes first because it works through
    // the socket connection, and both go before the server is destroyed.
    libCorvane_.Close();
    corvane_.Close();
}

namespace {

// The copy through the wire as a clerk sends it: the rights of the layouts' form, and the entries
// named as the procedure's markers. Whatever the names, no copy is a system layout and none is made
// without the right to include.
TEST_F(ConfigRelatoriosServidor, CopiaDoFuncionarioPedeDireitoENomesDosParametros) {
    // Both clerks get the same password, so one hash serves for the two secrets.
    const QByteArray hash = senhateste::Hash(u"Balcao1");
    // LEO may include on the layouts' form; RUI holds only the access to it.
    Executa("INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (61, 'LEO', 61, 'N', 'S')");
    Executa("INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (62, 'RUI', 62, 'N', 'S')");
    for (const char* pk : {"61", "62"})
        Executa((QByteArray("INSERT INTO SEGREDOSUSUARIOS (PK, SENHAHASH) VALUES (") + pk + ", '" + hash + "')")
                    .constData());
    Executa("INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (71, 61, 3, 'N')");
    Executa("INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (72, 62, 3, 'N')");
    // The right hangs on a chain: form entry 81 points to 71, which ties user 61 to system 3. If
    // no form matched the name, the SELECT would insert nothing and Executa would not notice; the
    // first case below would then fail for lack of the right.
    Executa("INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
            "SELECT 81, 71, F.PK, 'S', 'S', 'N', 'N', 'N' FROM FORMS F "
            "WHERE F.FK_SISTEMAS = 3 AND UPPER(F.NOMEINTERNO) = 'CADCONFIGRELATORIOS'");
    // Differs from LEO's entry only in INCLUE, so a different answer for RUI comes from that
    // right.
    Executa("INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
            "SELECT 82, 72, F.PK, 'S', 'N', 'N', 'N', 'N' FROM FORMS F "
            "WHERE F.FK_SISTEMAS = 3 AND UPPER(F.NOMEINTERNO) = 'CADCONFIGRELATORIOS'");
    // Logs one clerk in on a socket connection of his own. The shared connection keeps a pointer
    // to con, so con must outlive it; the declarations below follow that order.
    const auto conecta = [&](TCvSocketConnection& con, TCvSharedConnection& lib, const QString& nome) {
        con.Address = u"127.0.0.1"_s;
        con.Port = s_->Porta();
        con.ServerName = u"serverlumetra.RDMLUMETRA"_s;
        con.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        con.Tls.TrustedCertificateFile = Certificate().Cert;
        con.Login(nome, u"Balcao1"_s);
        lib.ParentConnection = &con;
        lib.ChildName = u"DMLib"_s;
    };
    TCvSocketConnection conLeo, conRui;
    TCvSharedConnection leo, rui;
    conecta(conLeo, leo, u"LEO"_s);
    conecta(conRui, rui, u"RUI"_s);

    const QString semDireito = u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema."_s;
    // Any value that is not an int is sent as type 8, so only integers and texts should be passed
    // here.
    const auto p = [](const char* nome, QVariant valor) {
        // integers as the packet's type 2, texts as its type 8
        return TRemoteParam{QString::fromLatin1(nome), valor.typeId() == QMetaType::Int ? 2 : 8, valor, 1};
    };
    struct Caso {
        const char* caso;
        TCvSharedConnection* lib;
        TRemoteParams params;
        QString recusa; // part of the refusal's message; empty: the copy is made, not a system one
    };
    // Entries count by name, not by position: the reversed pair in the last case is accepted,
    // while a renamed or missing one is refused with the name in the message. With the flag sent
    // twice, first N and then S, the S must not slip through behind the N.
    const Caso casos[] = {
        {"a plain copy by the clerk who may include", &leo, {p("IPKCONFIGRELATORIO", 600), p("CFLAGSISTEMA", u"N"_s)}, {}},
        {"a copy by the clerk who may only open the form", &rui,
         {p("IPKCONFIGRELATORIO", 600), p("CFLAGSISTEMA", u"N"_s)}, semDireito},
        {"the flag under another name", &leo, {p("IPKCONFIGRELATORIO", 500), p("X", u"S"_s)}, u"X"_s},
        {"both entries renamed", &leo, {p("A", 500), p("B", u"S"_s)}, u"A"_s},
        {"the flag missing", &leo, {p("IPKCONFIGRELATORIO", 500)}, u"CFLAGSISTEMA"_s},
        {"the flag twice, the second one S", &leo,
         {p("IPKCONFIGRELATORIO", 500), p("CFLAGSISTEMA", u"N"_s), p("CFLAGSISTEMA", u"S"_s)}, MsgAlterada},
        {"the entries in the other order", &leo, {p("CFLAGSISTEMA", u"N"_s), p("IPKCONFIGRELATORIO", 600)}, {}},
    };
    // Measured instead of assumed, since the database may hold system layouts besides 500.
    const int sistema = s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where FLAGSISTEMA = 'S'");
    for (const Caso& c : casos) {
        // Taken again for each case because an accepted copy stays in the table: the first and the
        // last case each add one row.
        const int antes = s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS");
        try {
            TRemoteParams params = c.params;
            // Calls the provider directly, without a client dataset, so the entries go out with
            // exactly the names, order and repeats written in the table.
            const QByteArray pacote = c.lib->AS_GetRecords(u"dspCopiaConfigRelatorios"_s, params);
            EXPECT_TRUE(c.recusa.isEmpty()) << c.caso;
            EXPECT_FALSE(pacote.isEmpty()) << c.caso;
            EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS"), antes + 1) << c.caso;
        } catch (const Exception& e) {
            // Needed beside the next check: every string contains the empty one, so a case that
            // expects success would otherwise pass here on any exception.
            EXPECT_FALSE(c.recusa.isEmpty()) << c.caso << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.recusa)) << c.caso << ": " << e.Message().toStdString();
            EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS"), antes) << c.caso;
        }
        // Checked after success and refusal alike: no case may raise the number of system layouts.
        EXPECT_EQ(s_->Conta("select count(*) from LAYOUTSCUSTOMIZADOS where FLAGSISTEMA = 'S'"), sistema) << c.caso;
    }
    leo.Close();
    rui.Close();
    conLeo.Close();
    conRui.Close();
}

} // namespace
} // namespace

} // namespace teste_lib_dm_cad_config_relatorios
