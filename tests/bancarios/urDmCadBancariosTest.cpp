// The banking registers' modules through the host: accounts with their wallets, the copy of a
// cheque model, CNAB layouts with their nested lines and fields, and the columns of the data
// providers that the layout editor lists.
#include "CenarioEmpresas.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteServer.h"
#include "tests/server/casos/ServerTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// Database-backed tests that share one pattern: rows are seeded by SQL through c_, EntraMaria
// hands out a session with a module and its provider, and client datasets opened on that provider
// are edited. ApplyUpdates then sends the changes to the server, and the outcome is checked by an
// SQL count or by a fresh read. Details live in datasets nested in a field of the master record,
// so one ApplyUpdates on the master carries the whole tree.
class CadBancarios : public ::testing::Test {
protected:
    // Runs the statements one at a time in the order of the list. That order matters to the
    // callers, which put a parent row (BANCOS) before the row that points to it (AGENCIAS).
    void Executa(std::initializer_list<const char*> comandos) {
        for (const char* sql : comandos)
            c_.Executa(QString::fromUtf8(sql));
    }
    // Gives the column names in field order and in upper case, so a comparison with an expected
    // list checks position and count as well as presence, and does not depend on the case the
    // names arrive in.
    static QStringList Colunas(TClientDataSet& ds) {
        QStringList r;
        for (int i = 0; i < ds.FieldCount(); ++i)
            r << ds.Fields(i)->FieldName().toUpper();
        return r;
    }
    // Belongs to the fixture object, which GoogleTest builds anew for each test. Several tests
    // insert the same keys (CONFIGURACAOCHEQUE 501, for example) and count whole tables, so they
    // rely on not finding rows seeded by an earlier test.
    TCenarioEmpresas c_;
};

// Account 70, its wallet 71 and its accounting account 72 go to the server in a single
// ApplyUpdates. The second half reads the account back to check the columns that the client never
// filled in and the server has to supply.
TEST_F(CadBancarios, ContaComCarteiraEContaContabilNumaGravacao) {
    Executa({
        "insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 756, 'BANCO ITAU', "
        "'ITAU')",
        "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (905, 901, '0123', "
        "'CENTRO')",
    });
    auto s = c_.EntraMaria(u"DmCadContaCorrente"_s, u"dspCadContaCorrente"_s);
    TClientDataSet ds;
    // No account has been seeded with key -1, so this opens the dataset for its structure, nested
    // fields included, ready for Append.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", kMatriz}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(70);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
    ds.FieldByName(u"FK_AGENCIAS")->SetAsInteger(905);
    ds.FieldByName(u"FK_TIPOCONTA")->SetAsInteger(1);
    ds.FieldByName(u"CONTACORRENTE")->SetAsString(u"4567-X"_s);
    ds.FieldByName(u"ATIVO")->SetAsString(u"S"_s);
    ds.Post();
    TClientDataSet carteiras;
    // Attaches to the QCarteiras field of the account just posted. Rows added here become part of
    // the changes of ds, which is why carteiras has no ApplyUpdates of its own.
    carteiras.SetDataSetField(ds.FieldByName(u"QCarteiras"));
    carteiras.Append();
    carteiras.FieldByName(u"PK")->SetAsInteger(71);
    // The link to the master is filled in by hand with the account's key 70; the counts after the
    // save look for that same key in the detail rows.
    carteiras.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(70);
    carteiras.FieldByName(u"CODIGO")->SetAsInteger(109);
    carteiras.FieldByName(u"GERANUMEROBOLETO")->SetAsString(u"S"_s);
    // Differs from the 1042 put in CV_SEQUENCIA further down, so the check of SEQUENCIAATUALBOLETO
    // tells which of the two numbers the server returned.
    carteiras.FieldByName(u"NUMEROULTIMOBOLETO")->SetAsString(u"1000"_s);
    carteiras.Post();
    TClientDataSet contas;
    contas.SetDataSetField(ds.FieldByName(u"QContaContabil"));
    contas.Append();
    contas.FieldByName(u"PK")->SetAsInteger(72);
    contas.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(70);
    contas.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
    contas.FieldByName(u"FK_TIPOCONTACONTABIL")->SetAsInteger(4);
    contas.FieldByName(u"CONTA")->SetAsString(u"1.1.02.001"_s);
    contas.Post();
    // Stops the test when the save reports an error, since the checks that follow need the three
    // rows in the database.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(
        c_.Conta(u"select count(*) from CARTEIRASCONTACORRENTE where PK = 71 and FK_CONTACORRENTE = 70"_s),
        1);
    EXPECT_EQ(
        c_.Conta(u"select count(*) from CONTACONTABILANALITICA where PK = 72 and FK_CONTACORRENTE = 70"_s),
        1);

    // the wallet's current number is its numbering sequence (kind 89, the wallet's key as text)
    Executa({"insert into CV_SEQUENCIA (PK, FK_TIPOCADASTRO, DIFERENCIADOR, SEQUENCIA) values (900, 89, "
             "'71', 1042)",
             "insert into CV_SEQUENCIA (PK, FK_TIPOCADASTRO, DIFERENCIADOR, SEQUENCIA) values (901, 10, "
             "'71', 5)"});
    TClientDataSet lido;
    // A second dataset is opened rather than reusing ds, so that the values compared come from the
    // server and not from what the client typed in.
    TCenarioEmpresas::Abre(*s->prov, lido, {{u"PK", 70}, {u"FK_EMPRESAS", kMatriz}});
    ASSERT_EQ(lido.RecordCount(), 1);
    // The agency code is compared as text because its leading zero counts; the bank code is a
    // number.
    EXPECT_EQ(lido.FieldByName(u"CODIGOAGENCIA")->AsString(), u"0123"_s);
    EXPECT_EQ(lido.FieldByName(u"CODIGOBANCO")->AsInteger(), 756);
    EXPECT_EQ(lido.FieldByName(u"NOMEBANCO")->AsString(), u"BANCO ITAU"_s);
    // The test stores only the key 1 in FK_TIPOCONTA. The description belongs to a row it does not
    // insert, so the scenario's database has to bring it.
    EXPECT_EQ(lido.FieldByName(u"DESCRICAOTIPOCONTA")->AsString(), u"Conta Corrente"_s);
    TClientDataSet lidas;
    lidas.SetDataSetField(lido.FieldByName(u"QCarteiras"));
    ASSERT_EQ(lidas.RecordCount(), 1);
    // Both sequence rows carry the text '71' and differ in FK_TIPOCADASTRO. A lookup by the
    // wallet's key alone would also meet the row of kind 10, whose value is 5; 1042 shows that the
    // kind takes part.
    EXPECT_EQ(lidas.FieldByName(u"SEQUENCIAATUALBOLETO")->AsLargeInt(), 1042);
}

// Station A has an account open in its register; station B issues a boleto on it; A changes what
// the boleto's key and stored digit were composed from. The change is refused with the boleto
// named while the boleto is open (its stored digit would no longer be the one printed); a cancelled
// boleto does not hold it, nor does a change of anything the key is not made of.
TEST_F(CadBancarios, DadosDaChaveDosBoletosAbertosNaoMudam) {
    // Account 80 and wallet 81 are seeded once and edited by all the cases in turn. The first
    // three are refused and write nothing, so the account is still 000049 and the wallet still
    // code 1 when the expected messages name them.
    Executa(
        {"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 70, 'BRB', 'BRB')",
         "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (906, 902, '083', 'BRB')",
         "insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, FK_TIPOCONTA, CONTACORRENTE, "
         "DIGITOVERIFICADOR, IDENTIFICACAOEMPRESA, ATIVO) values (80, 1, 906, 1, '000049', '0', '224', 'S')",
         "insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, MODALIDADE, ATIVO) values "
         "(81, 80, 1, '2', 'S')"});
    // One change by A against one boleto by B. The text in recusa is a fragment that has to appear
    // in the error, and its %1 is replaced by the number of the boleto of that case.
    struct Caso {
        const char* nome;
        const char16_t* tabela; // what A changes: the account or its wallet
        const char16_t* campo;
        const char16_t* valor;
        int statusBoleto;       // B's boleto, by its current status
        const char16_t* recusa; // "" when the change goes
    };
    // The accepted cases each isolate one condition. The fourth edits the same field as the first
    // but the boleto has status 5 instead of 1; the fifth keeps status 1 but edits a field that is
    // not part of the key. Reordering has a cost: the fourth case is saved and leaves 225 in the
    // account.
    const Caso casos[] = {
        {"identificação com boleto aberto", u"CONTACORRENTE", u"IDENTIFICACAOEMPRESA", u"123456", 1,
         u"A Conta Corrente 000049 tem 1 boleto em aberto (Nosso Número %1) com o dígito calculado pela "
         "Identificação Empresa, agência e número atuais da conta"},
        {"conta com boleto enviado", u"CONTACORRENTE", u"CONTACORRENTE", u"000050", 2,
         u"A Conta Corrente 000049 tem 1 boleto em aberto (Nosso Número %1)"},
        {"modalidade com boleto aberto", u"CARTEIRASCONTACORRENTE", u"MODALIDADE", u"1", 1,
         u"A carteira 1 tem 1 boleto em aberto (Nosso Número %1) com o dígito calculado pelo código e "
         "modalidade atuais da carteira"},
        {"identificação com boleto cancelado", u"CONTACORRENTE", u"IDENTIFICACAOEMPRESA", u"225", 5, u""},
        {"dias de crédito com boleto aberto", u"CONTACORRENTE", u"QTDEDIASCREDITO", u"3", 1, u""},
    };
    // One session of A serves all the cases; what changes from case to case is the dataset read
    // and the boleto.
    auto a = c_.EntraMaria(u"DmCadContaCorrente"_s, u"dspCadContaCorrente"_s);
    int pk = 8000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Gives every boleto a number of its own, 8010 for the first case up to 8050 for the
        // fifth, so a message that names the boleto of an earlier case does not pass.
        pk += 10;
        // A reads the account
        TClientDataSet ds;
        // Read before the boleto exists, so nothing in A's copy can reveal it. The refusal has to
        // come from what the server finds in the database when the change is applied.
        TCenarioEmpresas::Abre(*a->prov, ds, {{u"PK", 80}, {u"FK_EMPRESAS", kMatriz}});
        ASSERT_EQ(ds.RecordCount(), 1);
        // B issues a boleto (and takes it as far as its status)
        c_.Executa(u"delete from HISTORICOBOLETO where FK_BOLETOS in (select PK from BOLETOS where "
                   "FK_CARTEIRASCONTACORRENTE = 81)"_s);
        // The history rows went first because they point to the boletos through FK_BOLETOS.
        // Emptying the wallet leaves just the boleto inserted next, and the expected text "tem 1
        // boleto em aberto" depends on that count.
        c_.Executa(u"delete from BOLETOS where FK_CARTEIRASCONTACORRENTE = 81"_s);
        // The same pk fills each %1: for 8010 the key is 8010, the number '8010' and the document
        // 'D8010'.
        c_.Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, NOSSONUMERO, "
                   u"DIGITOVERIFICADOR,\n"
                   "  NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO)\n"
                   "values (%1, 81, 1, '%1', '00', 'D%1', 100, '2026-03-01', '2026-04-10')"_s.arg(pk));
        // A boleto of status 1 is left without a history row. Other statuses are given by a row
        // dated the day after the issue; the second case, for example, inserts (8020, 8020, 2).
        if (c.statusBoleto != 1)
            c_.Executa(
                u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (%1, %1, %2, "
                "'2026-03-02')"_s.arg(pk)
                    .arg(c.statusBoleto));
        // A changes the account (or its wallet)
        TClientDataSet carteiras;
        carteiras.SetDataSetField(ds.FieldByName(u"QCarteiras"));
        // A reference, not a copy: the edit lands either on the account or on its nested wallet,
        // and in both cases shows up in the delta of ds.
        TClientDataSet& alvo = QStringView(c.tabela) == u"CONTACORRENTE" ? ds : carteiras;
        alvo.Edit();
        alvo.FieldByName(QString::fromUtf16(c.campo))->SetAsString(QString::fromUtf16(c.valor));
        alvo.Post();
        // Calls the provider directly with the delta because the returned TApplyResult holds the
        // message of the error, which the test needs; elsewhere the dataset's own ApplyUpdates is
        // used for its error count alone.
        const TApplyResult r = a->prov->ApplyUpdates(ds.Delta(), 0);
        const QString mensagem = r.Errors.empty() ? QString() : r.Errors[0].Message;
        // Looks in the database for the new value. Keys 80 and 81 cover both the account and the
        // wallet, and the cast with trim turns the stored value into text, so one query serves
        // columns of different types. The result is 1 when the change was written and 0 when it
        // was not.
        const int mudou = c_.Conta(
            u"select count(*) from %1 where PK in (80, 81) and trim(cast(%2 as varchar(30))) = '%3'"_s.arg(
                QString::fromUtf16(c.tabela), QString::fromUtf16(c.campo), QString::fromUtf16(c.valor)));
        if (QStringView(c.recusa).isEmpty()) {
            EXPECT_EQ(r.ErrorCount, 0) << mensagem.toStdString();
            EXPECT_EQ(mudou, 1);
        } else {
            // A refusal arrives as a counted error in the result, not as an exception, and the
            // stored value must be untouched.
            EXPECT_EQ(r.ErrorCount, 1);
            EXPECT_TRUE(mensagem.contains(QString::fromUtf16(c.recusa).arg(pk))) << mensagem.toStdString();
            EXPECT_EQ(mudou, 0);
        }
    }
}

// Asking for another company's accounts fails at the opening itself, with an exception. An empty
// dataset would not be enough to pass, even though key 0 was never seeded.
TEST_F(CadBancarios, ContasDeOutraEmpresaRecusadas) {
    auto s = c_.EntraMaria(u"DmCadContaCorrente"_s, u"dspCadContaCorrente"_s);
    TClientDataSet ds;
    EXPECT_THROW(TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", 0}, {u"FK_EMPRESAS", kAvulsa}}),
                 std::exception);
}

// The copy of model 501 keeps its description and measures but gets a key and a code of its own.
// With codes 5 and 7 in the table the expected code is 8, one above the highest, not the gap at 6.
TEST_F(CadBancarios, DuplicaModeloComProximoCodigoEMesmaDescricao) {
    Executa({
        "insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE, LINHAVALORCHEQUE, "
        "COLUNAVALORCHEQUE, LINHAEXTENSO1, TAMANHOEXTENSO1, IMPRIMEVERSO) values (501, 5, 'ITAU', 12, 2, 60, "
        "4, 70, 'N')",
        "insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE) values (502, 7, "
        "'BRADESCO', 14)",
    });
    auto s = c_.EntraMaria(u"DmCadModeloCheque"_s, u"dspCadModeloCheque"_s);
    TRemoteParams p;
    // 501 is the value of the parameter, the key of the model to copy; further down p[0].Value is
    // overwritten to ask for another one.
    p.append({u"IPKMODELO"_s, 3, 501, 1});
    s->modulo.AS_Execute(u"dspDuplicaConfig"_s, p, QString());
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOCHEQUE"_s), 3);
    // Columns from different parts of the model are compared to show that more than the heading
    // was copied. PK < 500 tells that the new key was not continued from the seeded 501 and 502.
    EXPECT_EQ(
        c_.Conta(
            u"select count(*) from CONFIGURACAOCHEQUE where CODIGO = 8 and DESCRICAO = 'ITAU' and "
            "NUMEROLINHASCHEQUE = 12 and COLUNAVALORCHEQUE = 60 and TAMANHOEXTENSO1 = 70 and PK < 500"_s),
        1);
    // a model that does not exist copies nothing
    p[0].Value = 999;
    // Returns without an exception, which would fail the test here; the total stays at the 3 rows
    // left by the first copy.
    s->modulo.AS_Execute(u"dspDuplicaConfig"_s, p, QString());
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOCHEQUE"_s), 3);
}

// Two stations copy the same model at once: the first one's copy is written and not yet committed
// when the second asks for its own. The second copy takes the next free code instead of failing on
// the first one's; both copies stay once the first commits.
TEST_F(CadBancarios, DuasEstacoesDuplicamOMesmoModeloAoMesmoTempo) {
    Executa({"insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE) values (501, 5, "
             "'ITAU', 12)"});
    // A connection of its own to the server's database, opened with the same name and parameters.
    // Without it the first copy could not sit in a transaction separate from the one the server
    // uses.
    TCvDataBase outraEstacao;
    outraEstacao.SetDatabaseName(c_.Servidor().Anexo().DatabaseName());
    outraEstacao.SetParams(c_.Servidor().Anexo().Params());
    outraEstacao.Open();
    {
        // Stays open across the whole call of the second station. The inner block also ends this
        // transaction and its query before the final counts are made.
        TCvTransaction primeira(outraEstacao);
        TCvQuery copia;
        copia.SetTransaction(&primeira);
        copia.SetSQL(u"execute procedure PROC_DUPLICAMODELOCHEQUE(501)"_s);
        // The only code in the table is 5, so this copy holds the next one, 6, in a row that other
        // transactions cannot yet see as committed.
        copia.ExecSQL();

        auto s = c_.EntraMaria(u"DmCadModeloCheque"_s, u"dspCadModeloCheque"_s);
        TRemoteParams p;
        p.append({u"IPKMODELO"_s, 3, 501, 1});
        // An exception becomes a recorded failure with its text instead of leaving the block, so
        // the first station's commit still runs and the final counts are still reported.
        try {
            s->modulo.AS_Execute(u"dspDuplicaConfig"_s, p, QString());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a segunda estação leu: " << e.what();
        }
        // Has to come after the second station's call; committed earlier, the two copies would no
        // longer overlap and the test would repeat the plain case.
        primeira.Commit();
    }
    // The original and the two copies make three rows with this description.
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOCHEQUE where DESCRICAO = 'ITAU'"_s), 3);
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOCHEQUE where CODIGO in (5, 6, 7)"_s), 3);
}

// The copy writes a new model: a user whose rights on the cheque models' form do not include new
// records is refused by the server, as a model saved through the form would be, even when his
// station calls the copy directly; nothing is written.
TEST_F(CadBancarios, DuplicaModeloSemDireitoDeInclusaoRecusada) {
    // The right is withdrawn before EntraMaria, so the session has INCLUE = 'N' from its start,
    // whether the server reads the rights on entry or at the time of the call.
    Executa({"insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE) values (501, 5, "
             "'ITAU', 12)",
             "update FORMSUSUARIO set INCLUE = 'N' where FK_USUARIOSPORSISTEMA = 60 and FK_FORMS in "
             "(select PK from FORMS where NOMEINTERNO = 'CadModeloCheque' and FK_SISTEMAS = 3)"});
    auto s = c_.EntraMaria(u"DmCadModeloCheque"_s, u"dspCadModeloCheque"_s);
    TRemoteParams p;
    p.append({u"IPKMODELO"_s, 3, 501, 1});
    // Stays empty when the call is accepted, and then the check for the refusal text fails; the
    // try block needs no failure of its own.
    QString recusa;
    try {
        s->modulo.AS_Execute(u"dspDuplicaConfig"_s, p, QString());
    } catch (const std::exception& e) {
        recusa = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(recusa.contains(u"Usuário sem Direito."_s)) << recusa.toStdString();
    // The one row is the seeded model.
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOCHEQUE"_s), 1);
}

// Three levels in one save: layout 30, its area 31 and the area's two fields, 32 and 33. Each
// level is posted before the next is attached to it, and only the outermost dataset applies.
TEST_F(CadBancarios, LayoutDeRemessaComAreasECamposNumaGravacao) {
    auto s = c_.EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspConfigRemessaCNAB"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", -1}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(30);
    ds.FieldByName(u"CODIGO")->SetAsInteger(1);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"ITAU 400"_s);
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
    ds.Post();
    TClientDataSet areas;
    areas.SetDataSetField(ds.FieldByName(u"QAreaRemessaCNAB"));
    areas.Append();
    areas.FieldByName(u"PK")->SetAsInteger(31);
    areas.FieldByName(u"FK_CONFIGURACAOREMESSACNAB")->SetAsInteger(30);
    areas.FieldByName(u"FK_TIPOAREAARQUIVOCNAB")->SetAsInteger(1);
    areas.FieldByName(u"LINHA")->SetAsInteger(1);
    areas.Post();
    TClientDataSet campos;
    // Attached to the field of the area's current row, not of the layout, so both fields added
    // below belong to area 31.
    campos.SetDataSetField(areas.FieldByName(u"QCamposRemessaCNAB"));
    for (int i = 1; i <= 2; ++i) {
        campos.Append();
        // Keys continue from the area: i = 1 gives 32, one character with the text "0"; i = 2
        // gives 33, nine characters with the seven-letter "REMESSA".
        campos.FieldByName(u"PK")->SetAsInteger(31 + i);
        campos.FieldByName(u"FK_AREAREMESSACNAB")->SetAsInteger(31);
        campos.FieldByName(u"ORDEM")->SetAsInteger(i);
        campos.FieldByName(u"TAMANHO")->SetAsInteger(i == 1 ? 1 : 9);
        campos.FieldByName(u"TEXTOFIXO")->SetAsString(i == 1 ? u"0"_s : u"REMESSA"_s);
        campos.Post();
    }
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from AREAREMESSACNAB where FK_CONFIGURACAOREMESSACNAB = 30"_s), 1);
    EXPECT_EQ(c_.Conta(u"select count(*) from CAMPOSREMESSACNAB where FK_AREAREMESSACNAB = 31"_s), 2);
}

// Unlike the remittance layout, the two nested datasets here are siblings: occurrences and errors
// both hang directly from layout 40 and travel in the same delta.
TEST_F(CadBancarios, LayoutDeRetornoComOcorrenciasEErros) {
    // Works whether or not the scenario already has type 1, and fixes its description to the text
    // expected in TIPOOCORRENCIA after the read.
    Executa({"update or insert into TIPOOCORRENCIARETORNOCNAB (PK, CODIGO, DESCRICAO)\n"
             "values (1, 1, 'LIQUIDACAO') matching (PK)"});
    auto s = c_.EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspConfigRetornoCNAB"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", -1}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(40);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"ITAU RETORNO"_s);
    ds.FieldByName(u"MASCARADATA")->SetAsString(u"DDMMAA"_s);
    ds.Post();
    TClientDataSet ocorrencias;
    ocorrencias.SetDataSetField(ds.FieldByName(u"QOcorrenciasRetorno"));
    ocorrencias.Append();
    ocorrencias.FieldByName(u"PK")->SetAsInteger(41);
    ocorrencias.FieldByName(u"FK_CONFIGURACAORETORNOCNAB")->SetAsInteger(40);
    ocorrencias.FieldByName(u"FK_TIPOOCORRENCIARETORNOCNAB")->SetAsInteger(1);
    // Text, so that the leading zero of "06" is kept.
    ocorrencias.FieldByName(u"CODIGO")->SetAsString(u"06"_s);
    ocorrencias.Post();
    TClientDataSet erros;
    erros.SetDataSetField(ds.FieldByName(u"QErrosRetorno"));
    erros.Append();
    erros.FieldByName(u"PK")->SetAsInteger(42);
    erros.FieldByName(u"FK_CONFIGURACAORETORNOCNAB")->SetAsInteger(40);
    erros.FieldByName(u"COLUNA")->SetAsInteger(378);
    erros.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    TClientDataSet lido;
    TCenarioEmpresas::Abre(*s->prov, lido, {{u"PK", 40}});
    TClientDataSet lidas;
    lidas.SetDataSetField(lido.FieldByName(u"QOcorrenciasRetorno"));
    ASSERT_EQ(lidas.RecordCount(), 1);
    // The client stored only the key 1 of the type; the description comes from the server's join
    // with TIPOOCORRENCIARETORNOCNAB.
    EXPECT_EQ(lidas.FieldByName(u"TIPOOCORRENCIA")->AsString(), u"LIQUIDACAO"_s);
    // Conta returns the number that the query selects, so it serves here to read a column's value
    // rather than a count.
    EXPECT_EQ(c_.Conta(u"select COLUNA from ERROSRETORNOCNAB where PK = 42"_s), 378);
}

// Only the structure of the two datasets matters, so no rows are seeded. Adding, removing or
// moving a column in either provider's query makes this test fail.
TEST_F(CadBancarios, ColunasDosDadosDeRemessa) {
    auto s = c_.EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspDadosTitulos"_s);
    TClientDataSet receber;
    TCenarioEmpresas::Abre(*s->prov, receber, {{u"iFK_Empresas", kMatriz}});
    const QStringList colunas = Colunas(receber);
    const QStringList inicio = {u"NOMEEMPRESA"_s,
                                u"CNPJEMPRESA"_s,
                                u"CPFEMPRESA"_s,
                                u"ENDERECOEMPRESA"_s,
                                u"NUMEROEMPRESA"_s,
                                u"COMPLEMENTOEMPRESA"_s,
                                u"BAIRROBAIRRO"_s,
                                u"MUNICIPIOEMPRESA"_s,
                                u"CEPEMPRESA"_s,
                                u"UFEMPRESAS"_s,
                                u"MENSAGEMBOLETO"_s,
                                u"CODIGOCARTEIRA"_s,
                                u"FORMAEMISSAOBOLETO"_s,
                                u"DIASPARAPROTESTO"_s,
                                u"USAQRCODE"_s,
                                u"MODALIDADEINFORMADA"_s,
                                u"PK"_s,
                                u"NOSSONUMERO"_s,
                                u"DIGITOBOLETO"_s,
                                u"NUMERODOCUMENTO"_s,
                                u"VALOR"_s,
                                u"VALORABATIMENTO"_s,
                                u"DATAEMISSAO"_s,
                                u"DATAVENCIMENTO"_s,
                                u"PERCDESCONTO"_s,
                                u"VALORDESCONTO"_s,
                                u"LIMITEDESCONTO"_s,
                                u"PERCMULTA"_s,
                                u"PERCMORA"_s,
                                u"INSTRUCOESADICIONAIS"_s,
                                u"DATAMULTA"_s,
                                u"DATAMORA"_s,
                                u"PESSOAJURIDICACLIENTE"_s,
                                u"CNPJCLIENTE"_s,
                                u"CPFCLIENTE"_s,
                                u"NOMECLIENTE"_s,
                                u"ENDERECOCOBRANCA"_s,
                                u"NUMEROCOBRANCA"_s,
                                u"COMPLEMENTOCOBRANCA"_s,
                                u"ENDERECOCOMPLETOCOBRANCA"_s,
                                u"BAIRROCOBRANCA"_s,
                                u"CIDADECOBRANCA"_s,
                                u"CEPCOBRANCA"_s,
                                u"SIGLAESTADOCOBRANCA"_s,
                                u"EMAILCOBRANCA"_s,
                                u"CODIGOINSTRUCAO1"_s,
                                u"CODIGOINSTRUCAO2"_s,
                                u"CODIGOINSTRUCAO3"_s,
                                u"CODIGOINSTRUCAO4"_s};
    // A guard for the indexing below: with a shorter list, colunas[inicio.size()] would read past
    // the end.
    ASSERT_GE(colunas.size(), inicio.size() + 4);
    EXPECT_EQ(colunas.mid(0, inicio.size()), inicio);
    // The list in inicio already holds an EMAILCOBRANCA. The column right after it starts with the
    // same name, and its ending is left open.
    EXPECT_TRUE(colunas[inicio.size()].startsWith(u"EMAILCOBRANCA"_s))
        << colunas[inicio.size()].toStdString();
    // mid without a length runs to the last column, so an extra one at the end fails as well.
    EXPECT_EQ(colunas.mid(inicio.size() + 1),
              (QStringList{u"CHAVENFE"_s, u"CODIGONOTA"_s, u"CODSERIENOTA"_s, u"DATAULTIMOHISTORICO"_s}));

    // Another provider of the same module, taken from the session already open.
    auto p = s->Provedor(u"dspDadosTitulosPagar"_s);
    TClientDataSet pagar;
    TCenarioEmpresas::Abre(*p, pagar, {{u"iFK_Empresas", kMatriz}, {u"sInclueIdentificados", u"N"_s}});
    EXPECT_EQ(Colunas(pagar), (QStringList{u"NOMEEMPRESA"_s,
                                           u"CNPJEMPRESA"_s,
                                           u"CPFEMPRESA"_s,
                                           u"DATAEMISSAO"_s,
                                           u"PK"_s,
                                           u"FK_TITULOPAGARRECEBER"_s,
                                           u"FK_BANCOS"_s,
                                           u"DOCUMENTOPARCELA"_s,
                                           u"DATAVENCIMENTO"_s,
                                           u"DATAPREVISAO"_s,
                                           u"DATAPRAZODESCONTO"_s,
                                           u"PERCENTUALDESCONTO"_s,
                                           u"DATAPRAZOMULTA"_s,
                                           u"PERCENTUALJUROS"_s,
                                           u"PERCENTUALMULTA"_s,
                                           u"VALORTOTALPARCELA"_s,
                                           u"CODIGOPAGAMENTO"_s,
                                           u"CODIGODEBARRAS"_s,
                                           u"IDENTIFICADORPAGAMENTO"_s,
                                           u"PESSOAJURIDICAFORNECEDOR"_s,
                                           u"CNPJFORNECEDOR"_s,
                                           u"CPFFORNECEDOR"_s,
                                           u"NOMEFORNECEDOR"_s}));
}

// The administrator is registered for a group of companies, so the dataset is opened and the
// record filled with FK_GRUPOEMPRESAS instead of a company key.
TEST_F(CadBancarios, AdministradoraDoGrupoComTaxasEContas) {
    auto s = c_.EntraMaria(u"DmCadAdmCartaoCredito"_s, u"dspCadAdmCartao"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(60);
    ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    ds.FieldByName(u"CODADMCARTAO")->SetAsInteger(1);
    ds.FieldByName(u"NOME")->SetAsString(u"CIELO"_s);
    ds.FieldByName(u"APELIDO")->SetAsString(u"CIELO"_s);
    ds.Post();
    TClientDataSet parcelas;
    parcelas.SetDataSetField(ds.FieldByName(u"QParcelasAdmCartaoCredito"));
    for (int n : {1, 6}) {
        parcelas.Append();
        // Keys 61 and 66, for 1 and 6 instalments at 2.5 and 3.9 per cent.
        parcelas.FieldByName(u"PK")->SetAsInteger(60 + n);
        parcelas.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(60);
        parcelas.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(n);
        parcelas.FieldByName(u"PERCTAXACREDITO")->SetAsFloat(n == 1 ? 2.5 : 3.9);
        parcelas.Post();
    }
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from PARCELASADMCARTAOCREDITO where FK_ADMCARTAOCREDITO = 60"_s), 2);
    // the administrator of a group outside the user's companies is not read
    Executa({"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME) values (70, 3, 1, 'REDE')"});
    TClientDataSet fora;
    // Asked for by company this time, and refused with an exception on opening even though row 70
    // exists.
    EXPECT_THROW(TCenarioEmpresas::Abre(*s->prov, fora, {{u"PK", 70}, {u"FK_EMPRESAS", kAvulsa}}),
                 std::exception);
}

// Two instalments alike but for their company are seeded: 501 under a title of company 1 and 601
// under a title of company 3. The provider may list and update the first, and must leave the
// second alone.
TEST_F(CadBancarios, IdentificadorDePagamentoSoNasParcelasDaEmpresa) {
    Executa({
        "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FORNECEDOR) values (100, 100, 'ACME', 1, 'S')",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
        "DOCUMENTO, "
        "VALORORIGINAL, VALORTOTAL) values (500, 1, 'P', '2026-03-01', 100, 'T500', 0, 0)",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
        "DOCUMENTO, "
        "VALORORIGINAL, VALORTOTAL) values (600, 3, 'P', '2026-03-01', 100, 'T600', 0, 0)",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (501, 500, 1, "
        "'P501', "
        "'2026-04-01', 100, 100, 100, 'S')",
        "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
        "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (601, 600, 1, "
        "'P601', "
        "'2026-04-01', 100, 100, 100, 'S')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values "
        "(502, 501, 1, '2026-03-01')",
        "insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
        "values "
        "(602, 601, 1, '2026-03-01')",
    });
    auto s = c_.EntraMaria(u"DMConfigArquivosCNAB"_s, u"dspDadosTitulosPagar"_s);
    TClientDataSet pagar;
    // 30.12.1899 is day zero of TDateTime. Instalment 501, due on 2026-04-01, is still expected
    // with these bounds, so the zero date does not act as a limit.
    TCenarioEmpresas::Abre(*s->prov, pagar,
                           {{u"iFK_Empresas", kMatriz},
                            {u"dPrevisaoInicial", u"30.12.1899"_s},
                            {u"dPrevisaoFinal", u"30.12.1899"_s},
                            {u"dVencInicial", u"30.12.1899"_s},
                            {u"dVencFinal", u"30.12.1899"_s},
                            {u"sInclueIdentificados", u"N"_s}});
    ASSERT_EQ(pagar.RecordCount(), 1);
    EXPECT_EQ(pagar.FieldByName(u"PK")->AsInteger(), 501);
    pagar.Edit();
    pagar.FieldByName(u"IDENTIFICADORPAGAMENTO")->SetAsString(u"ID501"_s);
    pagar.Post();
    ASSERT_EQ(pagar.ApplyUpdates(0), 0);
    EXPECT_EQ(
        c_.Conta(
            u"select count(*) from PARCPAGARRECEBER where PK = 501 and IDENTIFICADORPAGAMENTO = 'ID501'"_s),
        1);
    // a row that names another company's instalment is refused
    pagar.Edit();
    // The row was read legitimately, and its key is then switched in the client to 601. The filter
    // applied on reading cannot stop this; the provider has to check the company again when it
    // applies the update.
    pagar.FieldByName(u"PK")->SetAsInteger(601);
    pagar.FieldByName(u"IDENTIFICADORPAGAMENTO")->SetAsString(u"ID601"_s);
    pagar.Post();
    // The error is expected in the returned count. The checks after it make sure that 601 got
    // nothing and that 501 kept the identifier saved before.
    EXPECT_GT(pagar.ApplyUpdates(-1), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from PARCPAGARRECEBER where IDENTIFICADORPAGAMENTO = 'ID601'"_s), 0);
    EXPECT_EQ(
        c_.Conta(
            u"select count(*) from PARCPAGARRECEBER where PK = 501 and IDENTIFICADORPAGAMENTO = 'ID501'"_s),
        1);
}

} // namespace
