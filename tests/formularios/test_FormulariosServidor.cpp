// ServerCorvaneEmpresarial beside ServerLumetra, both served in-process on a throw-away database
// (the company scenario): a payment order made here printed on a text layout through the engine,
// a layout copied to another company, and the changes of layouts kept for general supervisors.
#include "CenarioEmpresas.h"
#include "casos/ServerTestSupport.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataProvider.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FuncoesImpressaoFormulario.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include "tests/support/SenhaTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_formularios_servidor {

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// Compared with the server's own refusal text through contains, so the accent and the two spaces
// after the full stop must stay exactly as they are.
constexpr char16_t kUsuarioSemDireitoTeste[] =
    u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema.";

// AcrescentaServidor takes a plain function pointer, so this free function forwards class requests
// to the object returned by ServidorCorvaneEmpresarial().
int GetClassObjectCorvane(const char* classId, IClassFactory** f) {
    return ServidorCorvaneEmpresarial().GetClassObject(classId, f);
}

// Googletest builds a new fixture object and runs SetUp for each TEST_F, so the tests can all
// insert rows under the same fixed keys, change layout 1 and count whole tables without seeing one
// another's changes.
class FormulariosServidorTest : public ::testing::Test {
protected:
    TCenarioEmpresas c_;

    // Registers the second server, then writes one payment order with the rows it refers to, and
    // one text layout that prints it. The tests below rely on these literal keys: order 900 with
    // code 15, layout 1 with code 1, purpose 14 and kind 'N', and its single loop area 1 of kind
    // 1.
    void SetUp() override {
        c_.Servidor().AcrescentaServidor(ServidorCorvaneEmpresarial(), u"libServerCorvaneEmpresarial.so"_s,
                                         &GetClassObjectCorvane);
        // Parents come before the rows that point to them: bank, entity, address, title and order,
        // then layout, loop area and filter. The doubled apostrophe is SQL quoting, so the stored
        // name is D'Ávila Comércio. The filter keeps rows whose CIDADE is not empty, which the SAO
        // PAULO address satisfies, so the city can be printed.
        for (const char* sql : {
                 "insert into BANCOS (PK, CODIGOBANCO, NOMEREDUZIDO, DESCRICAO) values (900, 999, 'TESTE', "
                 "'BANCO TESTE')",
                 "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) values (900, "
                 "77, "
                 "'D''Ávila Comércio', 1, 'N', 'S')",
                 "insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, ENDERECO, CIDADE) values (900, 900, 'RUA "
                 "A', "
                 "'SAO PAULO')",
                 "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
                 "DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL) values (900, 1, 'P', "
                 "'2026-12-01', 900, "
                 "'NF 123', 'COMPRA', 0, 0)",
                 "insert into ORDEMPAGAMENTO (PK, FK_TITULOPAGARRECEBER, FK_BANCOS, FK_EMPRESAS, CODIGO, "
                 "DATA, "
                 "FAVORECIDO) values (900, 900, 900, 1, 15, '2026-12-14', 'D''Ávila Comércio')",
                 // a text layout of the payment order, company 1
                 "insert into CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, "
                 "FK_CONFIGURACAOFORMULARIOS, CODIGO, DESCRICAO, GRAFICO, TAMANHOFORMULARIO, "
                 "LINHASPORPOLEGADA, "
                 "LOOPVARIAVEL, EJECTNOFINAL, NUMERODEVIAS, LINHAFOLHA, COLUNAFOLHA) values (1, 1, 14, 0, 1, "
                 "'ORDEM TEXTO', 'N', 6, 6, 'N', 'N', 1, 5, 40)",
                 "insert into LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP, LINHAINICIAL, "
                 "LINHAFINAL) "
                 "values (1, 1, 1, 0, 0)",
                 "insert into FILTROSLOOPFORMULARIOS (PK, FK_LOOPFORMULARIOS, FK_TABELASDISPONIVEIS, FILTRO) "
                 "values "
                 "(1, 1, 1303, 'CIDADE <> \"\"')",
             })
            c_.Executa(QString::fromUtf8(sql));
        // One field placed on the layout: its key, the available field it shows, its position, and
        // in extra the SET list for the columns that only some fields fill.
        struct Campo {
            int pk, disponivel;
            int linha, coluna;
            const char* extra;
        };
        // Seven fields; key 2 is left free for the fixed text inserted at the end of SetUp, which
        // makes eight in all. The copy tests count those eight, so adding a field here changes
        // their expected numbers as well as the printed page.
        const Campo campos[] = {
            {1, 1, 1, 0, "INTEIROS = 6, DECIMAIS = 0, ZEROSAESQUERDA = 'S'"},
            {3, 3, 2, 0, "TAMANHO = 0"},
            {4, 12, 3, 0, "TAMANHO = 0"},
            {5, 7, 3, 30, "TAMANHO = 0"},
            {6, 24, 4, 0, "TAMANHO = 0"},
            {7, 18, 4, 20, "TAMANHO = 0"},
            {8, 2, 1, 20, "ANO4DIGITOS = 'S'"},
        };
        for (const Campo& f : campos) {
            // Writes only the columns common to all the fields. Those in extra differ from field
            // to field and follow in a separate update on the same key.
            c_.Executa(u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, "
                       "FK_CAMPOSFORMULARIODISPONIVEIS, LINHA, COLUNA, OCORRENCIA, FK_AREALOOPIMPRIMIR, "
                       "FK_FORMATOIMPRESSAOCAMPO, SEPARADORMILHAR) values (%1, 1, %2, %3, %4, 1, 1, 1, 'N')"_s
                           .arg(f.pk)
                           .arg(f.disponivel)
                           .arg(f.linha)
                           .arg(f.coluna));
            c_.Executa(u"update CAMPOSFORMULARIOSELECIONADOS set %1 where PK = %2"_s
                           .arg(QString::fromLatin1(f.extra))
                           .arg(f.pk));
        }
        // keys drawn from now on stay clear of the rows above
        for (const char* g :
             {"G_CONFIGURACAOFORMULARIOS", "G_LOOPFORMULARIOS", "G_CAMPOSFORMULARIOSELECIONADOS",
              "G_FILTROSLOOPFORMULARIOS", "G_IMAGENSFORMULARIOS"})
            c_.Executa(u"alter sequence %1 restart with 1000"_s.arg(QString::fromLatin1(g)));
        c_.Executa(
            u"insert into CAMPOSFORMULARIOSELECIONADOS (PK, FK_LOOPFORMULARIOS, LINHA, COLUNA, TEXTOFIXO, "
            "OCORRENCIA, FK_AREALOOPIMPRIMIR, FK_FORMATOIMPRESSAOCAMPO) values (2, 1, 1, 10, 'ORDEM:', 1, 1, 1)"_s);
    }

    // Logs in to the Corvane server. ServerName and ServerGUID must be set before Login, as they
    // choose the root object; the tests that want the other server call Login on a connection
    // without touching them. The caller owns the result and must keep it alive longer than any
    // TCvSharedConnection that holds it as ParentConnection, which is a raw pointer.
    std::unique_ptr<TCvSocketConnection> ConexaoLoja(const QString& usuario, const QString& senha) {
        auto c = c_.Servidor().Conexao();
        c->ServerName = QString::fromUtf16(kProgIdRaizCorvane);
        c->ServerGUID = QString::fromUtf16(kClassIdRaizCorvane);
        c->Login(usuario, senha);
        return c;
    }
};

// Runs the whole printing path with one connection to each server: the layout source gets the
// Corvane root connection and the DMLib child of the other one. The output goes to a file whose
// bytes are compared one by one.
TEST_F(FormulariosServidorTest, OrdemDePagamentoImpressaEmLayoutTexto) {
    auto finan = c_.Servidor().Conexao();
    finan->Login(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria));
    TCvSharedConnection lib;
    lib.ParentConnection = finan.get();
    lib.ChildName = u"DMLib"_s;
    auto loja = ConexaoLoja(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"ordem.txt"_s);
    CvPrinter()->DefineCamada(std::make_unique<TCapturaRaw>());
    // The control codes are emptied so that the file holds nothing but text and line ends; any
    // code left here would show up as extra bytes in the comparison.
    for (QString* c : {&CvPrinter()->CodigoInicializa, &CvPrinter()->CodigoLigaCompactado,
                       &CvPrinter()->CodigoDesligaCompactado, &CvPrinter()->CodigoSeisLinhas,
                       &CvPrinter()->CodigoOitoLinhas, &CvPrinter()->CodigoLigaExpandido,
                       &CvPrinter()->CodigoDesligaExpandido, &CvPrinter()->CodigoLigaNegrito,
                       &CvPrinter()->CodigoDesligaNegrito})
        c->clear();
    // The dialogue hook is static and would carry over to later tests, so its value is kept here
    // and put back after printing.
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    // Stands in for the user at the configuration dialogue: file instead of printer, no preview,
    // one copy. Returning true lets the printing go on.
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        c.Visualizar = false;
        c.Driver = 0;
        c.Copias = 1;
        return true;
    };
    // Replaces the data module's factory so that the module reads its layouts through this test's
    // connections and writes to the temporary file without asking for a name. The lambda holds
    // references to loja, lib and arquivo, all local to this test, so the hook must be emptied
    // before they go out of scope.
    CriaDMImpressaoFormularios = [&](QObject* o) {
        auto dm =
            std::make_unique<TDMImpressaoFormularios>(o, CriaFonteFormulariosServidor(loja.get(), &lib));
        dm->RelFormularios->PerguntaNomeArquivo = false;
        dm->RelFormularios->NomeArquivo = arquivo;
        return dm;
    };
    // The list holds the keys of the orders to print, here only order 900 from SetUp.
    ImprimeFormularios(nullptr, u"Ordem de Pagamento"_s, {u"900"_s}, 1, 1, false, false, true, {}, false,
                       false);
    CriaDMImpressaoFormularios = nullptr;
    TCvRelatorio::DialogoConfiguracao = dialogo;

    // The file is read only after printing has returned, and the test stops here if it can't be
    // opened, since there would be nothing to compare.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw text route prints without accents.
    const QByteArray esperado = "\r\n"
                                "000015    ORDEM:    14/12/2026\r\n"
                                "D'Avila Comercio\r\n"
                                "D'Avila Comercio              NF 123\r\n"
                                "BANCO TESTE         SAO PAULO\r\n"
                                "\r\n"
                                "\r\n";
    EXPECT_EQ(f.readAll(), esperado);
}

// Checks that a copy brings its fields and filter along under new keys, and that a destination
// company outside the user's reach is refused with nothing written.
TEST_F(FormulariosServidorTest, CopiaParaOutraEmpresaComNovasChavesEForaDoEscopoRecusada) {
    auto loja = ConexaoLoja(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria));
    TCvSharedConnection modulo;
    modulo.ParentConnection = loja.get();
    modulo.ChildName = u"DMCadConfiguracaoFormularios"_s;
    TRemoteDataProvider prov(&modulo, u"dspCopiaConfigFormularios"_s);
    TClientDataSet ds;
    // Opening the dataset is what makes the copy: the provider takes the source layout and the
    // destination company as parameters and answers with one row, whose iResult is the key of the
    // new layout.
    TCenarioEmpresas::Abre(prov, ds, {{u"IPKCONFIGFORMULARIO", 1}, {u"IPKEMPRESADESTINO", kFilial}});
    const int nova = ds.FieldByName(u"iResult")->AsInteger();
    // The source has key 1, so a greater key shows that the result is a new row and not the source
    // handed back.
    EXPECT_GT(nova, 1);
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where PK = %1 and FK_EMPRESAS = 2 and "
                       "CODIGO = 1 and DESCRICAO = 'ORDEM TEXTO'"_s.arg(nova)),
              1);
    // Eight is the seven entries of campos plus the fixed text. The join goes through the loop
    // area, so fields still tied to the source's area would not be counted.
    EXPECT_EQ(
        c_.Conta(u"select count(*) from CAMPOSFORMULARIOSELECIONADOS CS join LOOPFORMULARIOS L on L.PK = "
                 "CS.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(nova)),
        8);
    EXPECT_EQ(c_.Conta(u"select count(*) from FILTROSLOOPFORMULARIOS F join LOOPFORMULARIOS L on L.PK = "
                       "F.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(nova)),
              1);
    // Same provider and same source layout; only the destination changes, so the refusal can come
    // from nothing but the company.
    try {
        TCenarioEmpresas::Abre(prov, ds, {{u"IPKCONFIGFORMULARIO", 1}, {u"IPKEMPRESADESTINO", kAvulsa}});
        ADD_FAILURE() << "copiado para empresa fora do escopo";
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito));
    }
    // The refusal must come before anything is written, or leave nothing behind: company 3 still
    // has no layout at all.
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where FK_EMPRESAS = 3"_s), 0);
}

// Two stations copy the same layout at once: the first one's copy is written and not yet committed
// when the second asks for its own. The second copy takes the next free code instead of failing on
// the first one's with the database's text; both copies stay once the first commits.
TEST_F(FormulariosServidorTest, DuasEstacoesCopiamOMesmoLayoutAoMesmoTempo) {
    // A second attachment to the same database plays the other station. It needs its own, so that
    // its transaction can stay open while the server works on its side.
    TCvDataBase outraEstacao;
    outraEstacao.SetDatabaseName(c_.Servidor().Anexo().DatabaseName());
    outraEstacao.SetParams(c_.Servidor().Anexo().Params());
    outraEstacao.Open();
    // Declared outside the block because the checks on the second copy run after the first
    // transaction has committed and been destroyed.
    int segunda = 0;
    {
        TCvTransaction primeira(outraEstacao);
        TCvQuery copia;
        copia.SetTransaction(&primeira);
        // The procedure is selectable, so opening the query runs it and writes the copy. Closing
        // the query ends only the reading; the new rows stay pending in primeira.
        copia.SetSQL(u"select IRESULT from P_COPIACONFIGFORMULARIOS(1, 1)"_s);
        copia.Open();
        copia.Close();

        // The second copy goes through the server, in a transaction that can't see the pending
        // rows of the first. Taking the highest visible code plus one would give 2 again, the code
        // the first copy already holds.
        auto loja = ConexaoLoja(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria));
        TCvSharedConnection modulo;
        modulo.ParentConnection = loja.get();
        modulo.ChildName = u"DMCadConfiguracaoFormularios"_s;
        TRemoteDataProvider prov(&modulo, u"dspCopiaConfigFormularios"_s);
        TClientDataSet ds;
        // A failure is recorded and not rethrown, so that the first station's commit below still
        // runs and the final counts show what was stored.
        try {
            TCenarioEmpresas::Abre(prov, ds, {{u"IPKCONFIGFORMULARIO", 1}, {u"IPKEMPRESADESTINO", 1}});
            segunda = ds.FieldByName(u"iResult")->AsInteger();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a segunda estação leu: " << e.what();
        }
        primeira.Commit();
    }
    // Code 1 is the source, 2 the first station's copy and 3 the second's. The copies keep the
    // description, which is how the three are found together.
    EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where FK_EMPRESAS = 1 and "
                       "DESCRICAO = 'ORDEM TEXTO' and CODIGO in (1, 2, 3)"_s),
              3);
    // Ties the key the server returned to code 3, which shows that the second station was told
    // about its own copy and not the first one's.
    EXPECT_EQ(
        c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where PK = %1 and CODIGO = 3"_s.arg(segunda)),
        1);
    EXPECT_EQ(
        c_.Conta(u"select count(*) from CAMPOSFORMULARIOSELECIONADOS CS join LOOPFORMULARIOS L on L.PK = "
                 "CS.FK_LOOPFORMULARIOS where L.FK_CONFIGURACAOFORMULARIOS = %1"_s.arg(segunda)),
        8);
}

// The copy of a report layout takes its code the same way (the code unique over all layouts): two
// stations copying at once both get their copy, under two codes.
TEST_F(FormulariosServidorTest, DuasEstacoesCopiamOMesmoLayoutDeRelatorioAoMesmoTempo) {
    // The source is a layout with a single area, so that after two copies both the number of codes
    // and the number of areas should come to three.
    c_.Executa(
        u"insert into LAYOUTSCUSTOMIZADOS (PK, CODIGO, DESCRICAO, LINHASPORPOLEGADA, FLAGSISTEMA, PAISAGEM, "
        "IMPRIMECOMPACTADO) values (600, 600, 'USUARIO', 6, 'N', 'N', 'S')"_s);
    c_.Executa(
        u"insert into AREASRELATORIO (PK, CODIGO, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, ALTURALINHA) "
        "values (601, 1, 600, 4, 1)"_s);
    // Opens an attachment with the same name and parameters as the server's own, so both stations
    // work on the test's database.
    const auto estacao = [this](TCvDataBase& db) {
        db.SetDatabaseName(c_.Servidor().Anexo().DatabaseName());
        db.SetParams(c_.Servidor().Anexo().Params());
        db.Open();
    };
    TCvDataBase primeiraEstacao, segundaEstacao;
    estacao(primeiraEstacao);
    estacao(segundaEstacao);
    {
        // Here both stations call the procedure directly, without the server. The first copy is
        // made and left uncommitted while the second runs.
        TCvTransaction primeira(primeiraEstacao);
        TCvQuery copia;
        copia.SetTransaction(&primeira);
        copia.SetSQL(u"select IRESULT from PROC_COPIACONFIGRELATORIO(600, 'N')"_s);
        copia.Open();
        copia.Close();
        TCvTransaction segunda(segundaEstacao);
        TCvQuery outra;
        outra.SetTransaction(&segunda);
        outra.SetSQL(u"select IRESULT from PROC_COPIACONFIGRELATORIO(600, 'N')"_s);
        // The second station copies and commits while the first is still pending, so its copy must
        // not depend on how the first one ends.
        try {
            outra.Open();
            outra.Close();
            segunda.Commit();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a segunda estação leu: " << e.what();
        }
        primeira.Commit();
    }
    // the copies take the codes after the highest of all layouts (the delivered ones too)
    EXPECT_EQ(
        c_.Conta(u"select count(distinct CODIGO) from LAYOUTSCUSTOMIZADOS where DESCRICAO = 'USUARIO'"_s), 3);
    // One area for the source and one for each copy; a copy without its area would leave the total
    // below three.
    EXPECT_EQ(c_.Conta(u"select count(*) from AREASRELATORIO A join LAYOUTSCUSTOMIZADOS L on L.PK = "
                       "A.FK_LAYOUTSCUSTOMIZADOS where L.DESCRICAO = 'USUARIO'"_s),
              3);
}
namespace {

// The copy makes a new layout: a clerk of the two companies without the designer's forms is
// refused as his own insert would be, whatever names his entries carry, and nothing is copied.
TEST_F(FormulariosServidorTest, CopiaPedeODireitoDeIncluirNoDesenhista) {
    // PAULO may work in companies 1 and 2, through the last two rows, so a refusal can't be put
    // down to the destination company. He gets no entry here for the designer's forms.
    for (const char* sql : {
             "insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (55, 'PAULO', 55, 'N', 'S')",
             "insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (75, 55, 3, 'N')",
             "insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (76, 75, 1)",
             "insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (77, 75, 2)",
         })
        c_.Executa(QString::fromUtf8(sql));
    // The inserted user row carries no password, so one is set before the cases below log in as
    // PAULO.
    senhateste::Define(c_.Servidor().Anexo(), u"PAULO"_s, u"Paulo1"_s);
    struct Caso {
        const char* caso;
        const char16_t* usuario;
        const char16_t* senha;
        const char16_t* nomes[2];
        const char16_t* recusa; // null: copied
    };
    // Two separate refusals are covered: PAULO lacks the right even with the proper names, and a
    // wrong name is refused for both users, even when only one of the two is wrong. The last case
    // shows that the same call succeeds with both the right and the names in order.
    const Caso casos[] = {
        {"a clerk without the designer", u"PAULO", u"Paulo1", {u"IPKCONFIGFORMULARIO", u"IPKEMPRESADESTINO"},
         kUsuarioSemDireitoTeste},
        {"the same under other names", u"PAULO", u"Paulo1", {u"A", u"B"}, u"não pertence ao provedor"},
        {"a clerk of the designer, names of another's entries", kMaria, kSenhaMaria, {u"X", u"IPKEMPRESADESTINO"},
         u"não pertence ao provedor"},
        {"a clerk of the designer", kMaria, kSenhaMaria, {u"IPKCONFIGFORMULARIO", u"IPKEMPRESADESTINO"}, nullptr},
    };
    for (const Caso& k : casos) {
        auto loja = ConexaoLoja(QString::fromUtf16(k.usuario), QString::fromUtf16(k.senha));
        TCvSharedConnection modulo;
        modulo.ParentConnection = loja.get();
        modulo.ChildName = u"DMCadConfiguracaoFormularios"_s;
        // Counted anew for each case, so the expected number doesn't depend on what earlier cases
        // stored.
        const int antes = c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS"_s);
        // The parameters are built by hand because their names are part of the case. The values
        // stay the same throughout: layout 1 first, then the branch as destination.
        TRemoteParams params{{QString::fromUtf16(k.nomes[0]), 2, 1, 1}, {QString::fromUtf16(k.nomes[1]), 2, kFilial, 1}};
        try {
            modulo.AS_GetRecords(u"dspCopiaConfigFormularios"_s, params);
            // Reached only when the server did not refuse, so a case that expects a refusal fails
            // here, and the count must have grown by exactly one.
            EXPECT_EQ(k.recusa, nullptr) << k.caso;
            EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS"_s), antes + 1) << k.caso;
        } catch (const ERemoteError& e) {
            // Stops the test before the next line would build a string from a null refusal text.
            ASSERT_NE(k.recusa, nullptr) << k.caso << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(k.recusa))) << k.caso << ": " << e.Message().toStdString();
            EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS"_s), antes) << k.caso;
        }
    }
}

} // namespace

// Sends the same edit as two users. The refusal must come from the server, since the test changes
// the dataset directly and no designer form is involved.
TEST_F(FormulariosServidorTest, SoSupervisorGeralAlteraLayoutNoServidor) {
    struct Caso {
        const char16_t* usuario;
        const char16_t* senha;
        bool aceito;
    };
    // The refused user goes first, while layout 1 still has its description from SetUp.
    const Caso casos[] = {{kMaria, kSenhaMaria, false}, {kChefe, kSenhaChefe, true}};
    for (const Caso& k : casos) {
        auto loja = ConexaoLoja(QString::fromUtf16(k.usuario), QString::fromUtf16(k.senha));
        TCvSharedConnection modulo;
        modulo.ParentConnection = loja.get();
        modulo.ChildName = u"DMCadConfiguracaoFormularios"_s;
        TRemoteDataProvider prov(&modulo, u"dspCadConfiguracaoFormularios"_s);
        TClientDataSet ds;
        TCenarioEmpresas::Abre(prov, ds,
                               {{u"TipoSelect", 3},
                                {u"PK", 1},
                                {u"FK_EMPRESAS", kMatriz},
                                {u"FK_FINALIDADEFORMULARIO", 14},
                                {u"FormularioGrafico", u"N"_s}});
        ASSERT_EQ(ds.RecordCount(), 1);
        ds.Edit();
        // The user's own name becomes the description, so the count at the end tells whose edit
        // reached the table.
        ds.FieldByName(u"DESCRICAO")->SetAsString(QString::fromUtf16(k.usuario));
        ds.Post();
        try {
            // The refusal is expected as an ERemoteError thrown by the call, not as an entry in
            // the result; when the call returns, the user must be one who is accepted.
            const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
            EXPECT_TRUE(k.aceito);
            EXPECT_EQ(r.ErrorCount, 0);
        } catch (const ERemoteError& e) {
            EXPECT_FALSE(k.aceito);
            EXPECT_EQ(e.Message(), u"Apenas Usuários Supervisores podem executar esta operação"_s);
        }
        EXPECT_EQ(c_.Conta(u"select count(*) from CONFIGURACAOFORMULARIOS where DESCRICAO = '%1'"_s.arg(
                      QString::fromUtf16(k.usuario))),
                  k.aceito ? 1 : 0);
    }
}

// What the designer refuses before saving, the server refuses when two stations both passed the
// designer's test: a code the company already gives a layout of the purpose and kind, and a second
// loop area of a kind the layout has. The same code on the other kind, and another kind of area,
// are stored.
TEST_F(FormulariosServidorTest, CodigoEAreaRepetidosRecusadosPeloServidor) {
    // Logged in as the general supervisor, because a layout change by anyone else would be refused
    // before the repeated code or area came into question.
    auto loja = ConexaoLoja(QString::fromUtf16(kChefe), QString::fromUtf16(kSenhaChefe));
    TCvSharedConnection modulo;
    modulo.ParentConnection = loja.get();
    modulo.ChildName = u"DMCadConfiguracaoFormularios"_s;
    struct Caso {
        const char* caso;
        const char16_t* grafico; // kind of the new layout
        int codigo;              // its code
        int tipoLoop;            // 0: a new layout; else an area of this kind added to layout 1
        const char* mensagem;    // empty: stored
    };
    // Measured against layout 1, which has code 1, kind 'N' and an area of kind 1. A new 'N'
    // layout with code 1 clashes, while an 'S' one does not; a second area of kind 1 clashes,
    // while one of kind 2 does not. In the area cases the code is not used.
    const Caso casos[] = {
        {"mesmo código, mesmo tipo", u"N", 1, 0, "Código já existe"},
        {"mesmo código, gráfico", u"S", 1, 0, ""},
        {"segundo Sem Loop", u"N", 0, 1, "Código repetido !!!"},
        {"área de itens", u"N", 0, 2, ""},
    };
    // Each case takes the next key, from 1501 to 1504, above both the rows of SetUp and the start
    // of the sequences at 1000, so the final count can look for that key alone.
    int chave = 1500;
    for (const Caso& c : casos) {
        TRemoteDataProvider prov(&modulo, u"dspCadConfiguracaoFormularios"_s);
        TClientDataSet ds;
        TCenarioEmpresas::Abre(prov, ds,
                               {{u"TipoSelect", 3},
                                {u"PK", 1},
                                {u"FK_EMPRESAS", kMatriz},
                                {u"FK_FINALIDADEFORMULARIO", 14},
                                {u"FormularioGrafico", QString::fromUtf16(c.grafico)}});
        TClientDataSet loops(u"cdsLoopFormularios"_s);
        // The loop areas travel as a dataset nested in a field of the layout, so whatever is
        // posted in loops goes to the server inside the delta of ds.
        loops.SetDataSetField(ds.FieldByName(u"QLoopFormularios"));
        const int pk = ++chave;
        if (c.tipoLoop == 0) {
            ds.Append();
            ds.FieldByName(u"PK")->SetAsInteger(pk);
            ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
            ds.FieldByName(u"FK_FINALIDADEFORMULARIO")->SetAsInteger(14);
            ds.FieldByName(u"GRAFICO")->SetAsString(QString::fromUtf16(c.grafico));
            ds.FieldByName(u"CODIGO")->SetAsInteger(c.codigo);
            ds.FieldByName(u"DESCRICAO")->SetAsString(QString::fromLatin1(c.caso));
            ds.Post();
        } else {
            ASSERT_EQ(ds.RecordCount(), 1);
            // The layout is put in edit before its area is appended and posted after it, so that
            // the new area is part of the layout's own change.
            ds.Edit();
            loops.Append();
            loops.FieldByName(u"PK")->SetAsInteger(pk);
            loops.FieldByName(u"FK_CONFIGURACAOFORMULARIOS")->SetAsInteger(1);
            loops.FieldByName(u"FK_TIPOLOOP")->SetAsInteger(c.tipoLoop);
            loops.Post();
            ds.Post();
        }
        // A refusal may come back in the result's error list or as an exception. Both end up in
        // this string, and it stays empty when the change was stored.
        QString erro;
        try {
            const TApplyResult r = prov.ApplyUpdates(ds.Delta(), 0);
            if (!r.Errors.empty()) erro = r.Errors.front().Message;
        } catch (const ERemoteError& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro.toStdString(), std::string(c.mensagem)) << c.caso;
        const QString tabela = c.tipoLoop ? u"LOOPFORMULARIOS"_s : u"CONFIGURACAOFORMULARIOS"_s;
        // An empty message means stored, so its first character decides whether one row or none is
        // expected in the table the case wrote to.
        EXPECT_EQ(c_.Conta(u"select count(*) from %1 where PK = %2"_s.arg(tabela).arg(pk)), *c.mensagem ? 0 : 1)
            << c.caso;
    }
}

// Checks the two lists that printing a payment order starts from: the tables offered for purpose
// 14, and the orders of a company within a range of codes.
TEST_F(FormulariosServidorTest, TabelasDaOrdemDePagamentoEOrdensDaFaixa) {
    auto loja = ConexaoLoja(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria));
    TCvSharedConnection modulo;
    modulo.ParentConnection = loja.get();
    modulo.ChildName = u"DMImpressaoFormularios"_s;
    TRemoteDataProvider tabelas(&modulo, u"dspTabelasDisponiveis"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(tabelas, ds, {{u"FK_FINALIDADEFORMULARIO", 14}});
    QList<int> pks;
    for (ds.First(); !ds.Eof(); ds.Next())
        pks << ds.FieldByName(u"PK")->AsInteger();
    // List equality also compares the order, so the tables must arrive sorted by key. Table 1303,
    // used by the filter in SetUp, is among them.
    EXPECT_EQ(pks, (QList<int>{1300, 1301, 1302, 1303, 1304, 1305}));
    TRemoteDataProvider ordens(&modulo, u"dspOrdemPagtoSelecionadas"_s);
    // The only order has code 15: the range 10 to 20 finds it and the range 16 to 20 below does
    // not.
    TCenarioEmpresas::Abre(ordens, ds,
                           {{u"FK_EMPRESAS", kMatriz}, {u"CODIGOINICIAL", 10}, {u"CODIGOFINAL", 20}});
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 900);
    TCenarioEmpresas::Abre(ordens, ds,
                           {{u"FK_EMPRESAS", kMatriz}, {u"CODIGOINICIAL", 16}, {u"CODIGOFINAL", 20}});
    EXPECT_EQ(ds.RecordCount(), 0);
}

// A host where only the system's library was registered: the forms' connection never opened, and
// printing says which library the host is missing instead of failing with no cause.
TEST(FormulariosSemBiblioteca, ImpressaoNomeiaABibliotecaQueFalta) {
    // A plain TEST without the fixture: no server is started and no database is needed, since the
    // error has to come from the state of the connection alone.
    TCvSocketConnection loja; // never opened: the host did not answer its ProgID
    TCvSharedConnection lib;
    // Covers a connection that exists but was never opened and one that is null; the cast gives
    // both list elements the same type, which the braced list needs.
    for (TCvSocketConnection* conexao : {&loja, static_cast<TCvSocketConnection*>(nullptr)}) {
        // Creating the source stands outside the try because it has to succeed even without a
        // usable connection. The missing library is reported only when a layout is read.
        const auto fonte = CriaFonteFormulariosServidor(conexao, &lib);
        TLayoutFormulario layout;
        try {
            fonte->LeLayout(1, layout);
            ADD_FAILURE() << "leu um layout sem o servidor dos formulários";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(u"libServerCorvaneEmpresarial.so"_s)) << e.Message().toStdString();
        }
    }
}

} // namespace

} // namespace teste_formularios_servidor
