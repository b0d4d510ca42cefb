// The títulos import end to end: MARIA in company 1 (group 10) imports a file through the module
// DMImportacoes of ServerLumetra; every título of the file is saved in one transaction or none.
#include "payables/FImportaTitulosPagarReceber.h"
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"
#include "payables/LibAberturasPayables.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fimporta_titulos_pagar_receber {

using namespace Qt::StringLiterals;

namespace {

// The path is absolute and built at compile time, so the tests don't depend on the working
// directory. Nothing checks that the file exists, which ArquivoInexistente relies on.
QString Fixture(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/importacoes/") + QString::fromLatin1(nome);
}

// Seeds the rows against which the codes of the import file are resolved. Keys mostly differ from
// codes (bank 901 has key 5, charge type 3 has key 7, history 7 has key 70), so an assertion on a
// key fails if the code itself was stored.
class ImportaTitulos : public EmpresasTeste {
protected:
    // The base runs first: the rows below refer to group 10 and to companies 1 and 3, which are
    // not inserted here.
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CNPJ, CLIENTE, FORNECEDOR)\n"
                "values (100, 100, 'ACME LTDA', 10, '11.222.333/0001-81', 'S', 'S')"_s);
        // BETA has a CPF and no CNPJ, so a título that ends up with entity 101 was matched by CPF.
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CPF, CLIENTE, FORNECEDOR)\n"
                "values (101, 101, 'BETA', 10, '123.456.789-09', 'S', 'N')"_s);
        // the same CNPJ in the company outside the group is not MARIA's
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CNPJ, CLIENTE)\n"
                "values (103, 103, 'OUTRA', 3, '99.888.777/0001-66', 'S')"_s);
        Executa(
            u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (1, 1, '1234', 'S')"_s);
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (5, 901, 'BANCO TESTE')"_s);
        Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (7, 3, 'CARTEIRA')"_s);
        Executa(u"insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO)\n"
                "values (20, 10, '1.01', 'ALUGUEIS')"_s);
        // Both %1 markers take the same number, so each centre's code equals its key.
        for (int c = 40; c <= 42; ++c)
            Executa(u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO)\n"
                    "values (%1, 10, %1, 'CENTRO %1')"_s.arg(c));
        Executa(
            u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (30, 10, 1, 'TERCOS')"_s);
        Executa(u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, "
                u"PERCENTUAL)\n"
                "values (301, 30, 40, 33.333333)"_s);
        Executa(u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, "
                u"PERCENTUAL)\n"
                "values (302, 30, 41, 33.333333)"_s);
        // The odd last digit closes the template at exactly 100: 33.333333 + 33.333333 +
        // 33.333334.
        Executa(u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, "
                u"PERCENTUAL)\n"
                "values (303, 30, 42, 33.333334)"_s);
        // Comes after class 20 and template 30 because it points to both. Through this row, a
        // título that carries only history code 7 gets its class and cost-centre apportionment.
        Executa(
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_CLASSFINANCEIRA,\n"
            "  FK_RATEIOCENTROCUSTO) values (70, 10, 7, 'ALUGUEL', 20, 30)"_s);
    }
    // Trimmed because the import keeps the blanks that pad a column of the file, as in the
    // document "NF 1001".
    QString Texto(const QString& sql) { return Valor(sql).toString().trimmed(); }
};

TEST_F(ImportaTitulos, ArquivoValidoGravaTudo) {
    RegistraAberturasPayables();
    EXPECT_TRUE(AberturaRegistrada(u"AbreImportaTitulosPagarReceber"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreImportaTitulosPagarReceber"_s), u"ImportaTitulosPagarReceber"_s);
    // The registration is not tied to any object of this test, so it is taken back by hand before
    // going on.
    RemoveAbertura(u"AbreImportaTitulosPagarReceber"_s);

    TImportaTitulosPagarReceber form(nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Importação de Títulos"_s);
    form.EdArquivo->setText(Fixture("titulos_validos.txt"));
    Fotografa(&form, u"ImportaTitulosPagarReceber"_s);
    // An ASSERT, since the queries below mean nothing after a failed import. The messages
    // collected in Textos go into the failure output.
    ASSERT_TRUE(form.Importa(Fixture("titulos_validos.txt"))) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(Textos.last(), u"Importação realizada com sucesso."_s);
    // This proves something only because the form was shown above: a child of a hidden window
    // reports itself as not visible in any case.
    EXPECT_FALSE(form.Gauge->isVisible());

    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_EMPRESAS = 1"_s), 2);
    // The file holds one payable and one receivable título, so the side alone identifies the row
    // and its generated key need not be known.
    const int t = Conta(u"select PK from TITULOPAGARRECEBER where PAGARRECEBER = 'P'"_s);
    EXPECT_EQ(Texto(u"select DOCUMENTO from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), u"NF 1001"_s);
    EXPECT_EQ(Conta(u"select FK_ENTIDADES from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), 100);
    EXPECT_EQ(Conta(u"select FK_HISTORICOS from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), 70);
    EXPECT_EQ(Conta(u"select FK_CONTACORRENTE from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), 1);
    EXPECT_EQ(Conta(u"select FK_BANCOS from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), 5);
    EXPECT_EQ(Conta(u"select FK_TIPOCOBRANCA from TITULOPAGARRECEBER where PK = %1"_s.arg(t)), 7);
    // Cast to text so that the scale is compared exactly, without going through floating point.
    EXPECT_EQ(Texto(u"select cast(VALORTOTAL as varchar(20)) from TITULOPAGARRECEBER where PK = %1"_s.arg(t)),
              u"1000.00"_s);
    // Checks two flags at once. In SQL a null on either side makes the whole concatenation null,
    // so an unset flag fails here too.
    EXPECT_EQ(
        Texto(u"select LCTOSIMPLIFICADO || DESPESAFIXACONFIRMADA from TITULOPAGARRECEBER where PK = %1"_s.arg(
            t)),
        u"NN"_s);
    // instalments: not approved, forecast on the business day after a Saturday due date
    EXPECT_EQ(
        Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1 and APROVADO = 'N'"_s
                  .arg(t)),
        2);
    EXPECT_EQ(
        Texto(
            u"select cast(DATAPREVISAO as varchar(10)) from PARCPAGARRECEBER where DOCUMENTOPARCELA = '1001/1'"_s),
        u"2026-12-14"_s);
    // The instalment carries the bank of its título, key 5, in its own column.
    EXPECT_EQ(Conta(u"select FK_BANCOS from PARCPAGARRECEBER where DOCUMENTOPARCELA = '1001/1'"_s), 5);
    // the history's class and the cost-centre template, the last centre with the rest
    EXPECT_EQ(Texto(u"select cast(VALOR as varchar(20)) || DEBITOCREDITO from APROPRIACAOCLASSFINANCEIRA\n"
                    "where FK_TITULOPAGARRECEBER = %1 and FK_CLASSFINANCEIRA = 20"_s.arg(t)),
              u"1000.00D"_s);
    // The inner select puts the centres in order before list joins them. 33.333333% of 1000.00
    // rounds to 333.33 for centres 40 and 41, and centre 42 gets 1000.00 - 666.66 = 333.34.
    EXPECT_EQ(
        Texto(u"select list(cast(VALOR as varchar(20)), ';') from (select VALOR from APROPRIACAOCENTROCUSTO\n"
              "where FK_TITULOPAGARRECEBER = %1 order by FK_CENTROCUSTO)"_s.arg(t)),
        u"333.33;333.33;333.34"_s);
    const int r = Conta(u"select PK from TITULOPAGARRECEBER where PAGARRECEBER = 'R'"_s);
    EXPECT_EQ(Conta(u"select FK_ENTIDADES from TITULOPAGARRECEBER where PK = %1"_s.arg(r)), 101);
    // All four conditions sit in one count, so 1 means that every optional key stayed null. Unlike
    // an unknown entity, these do not stop the import.
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1 and FK_CONTACORRENTE is null\n"
                    "  and FK_BANCOS is null and FK_TIPOCOBRANCA is null and FK_HISTORICOS is null"_s.arg(r)),
              1);
}

TEST_F(ImportaTitulos, NomeDigitadoEConfirmaPeloMouse) {
    // the user's way: the file name typed in the edit, then a click on "Confirma"
    TImportaTitulosPagarReceber form(nullptr);
    form.show();
    form.EdArquivo->setFocus();
    QTest::keyClicks(form.EdArquivo, Fixture("titulos_validos.txt"));
    QTest::mouseClick(form.BtnConfirma, Qt::LeftButton);
    // Compares the whole joined list and not just the last text, so an additional message would
    // fail the test.
    EXPECT_EQ(Textos.join(u" / "_s), u"Importação realizada com sucesso."_s);
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_EMPRESAS = 1"_s), 2);
    // Two instalments of the payable título and one of the receivable.
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER"_s), 3);
    EXPECT_TRUE(form.BtnConfirma->isEnabled());
}

TEST_F(ImportaTitulos, CnpjDesconhecidoNaoGravaNada) {
    TImportaTitulosPagarReceber form(nullptr);
    EXPECT_FALSE(form.Importa(Fixture("titulos_cnpj_desconhecido.txt")));
    // The CNPJ does exist, as entity 103, but under company 3 outside the group, so the search has
    // to respect the company and not just the number.
    EXPECT_EQ(Textos.last(), u"Cliente não localizado. Cnpj/Cpf: 99.888.777/0001-66 Linha: 5"_s);
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER"_s), 0);
}

TEST_F(ImportaTitulos, ArquivoInexistente) {
    TImportaTitulosPagarReceber form(nullptr);
    form.EdArquivo->setText(Fixture("nao_existe.txt"));
    form.BtnConfirma->click();
    // value(0) gives an empty string when no message was shown, so the test fails normally instead
    // of reading outside the list.
    EXPECT_EQ(Textos.value(0), u"Arquivo não localizado."_s);
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER"_s), 0);
}

TEST_F(ImportaTitulos, SegundaFeriadoLevaPrevisaoATerca) {
    // 14/12 a national holiday: the Saturday 12/12/2026 is forecast for Tuesday 15/12
    Executa(u"insert into FERIADOS (PK, DIAMES, DESCRICAO, FERIADOFIXO, TIPOFERIADO)\n"
            "values (9001, '14/12', 'FERIADO DE TESTE', 'S', 'F')"_s);
    TImportaTitulosPagarReceber form(nullptr);
    // The holiday must already be in the table here, because the forecast date is calculated
    // during the import and stored with the instalment.
    ASSERT_TRUE(form.Importa(Fixture("titulos_validos.txt"))) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(
        Texto(
            u"select cast(DATAPREVISAO as varchar(10)) from PARCPAGARRECEBER where DOCUMENTOPARCELA = '1001/1'"_s),
        u"2026-12-15"_s);
}

TEST_F(ImportaTitulos, ArquivoVazioOuEstranhoNaoEhSucesso) {
    // Removed together with the case files when the test ends.
    QTemporaryDir pasta;
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        // A fragment to be found in the messages, not necessarily the full text.
        const char* mensagem;
    };
    // the valid file copied halfway: its third line ends inside the document "BOLETO 2"
    QFile valido(Fixture("titulos_validos.txt"));
    ASSERT_TRUE(valido.open(QIODevice::ReadOnly));
    const QByteArray inteiro = valido.readAll();
    // Keeps "BOLET", 5 characters of the document. That column starts after 88 characters, hence
    // the 93 in the expected message.
    const QByteArray cortado = inteiro.left(inteiro.indexOf("BOLETO 2") + 5);
    // The line of type 5 and the blank line are skipped, so outro.txt ends without a título just
    // like the empty file. The binary content needs its explicit length of 16, since it has zero
    // bytes at which a plain C string would end.
    const Caso casos[] = {
        {"cortado.txt", cortado,
         "Registro de parcela incompleto: a linha tem 93 caracteres e o registro tem 108. Linha: 3"},
        {"vazio.txt", QByteArray(), "O arquivo não contém nenhum título para importar."},
        {"outro.txt", QByteArray("5 linha de outro tipo\r\n\r\n"),
         "O arquivo não contém nenhum título para importar."},
        {"binario.txt", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), " Linha: 1"},
    };
    for (const Caso& c : casos) {
        const QString caminho = pasta.filePath(QString::fromLatin1(c.nome));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conteudo);
        // Closed before the import so that the buffered bytes are on disk when the form opens the
        // file.
        f.close();
        // vazio.txt and outro.txt expect the same message, so a text left over from one case could
        // satisfy the next.
        Textos.clear();
        TImportaTitulosPagarReceber form(nullptr);
        EXPECT_FALSE(form.Importa(caminho)) << c.nome;
        EXPECT_TRUE(Textos.join(u" / "_s).contains(QString::fromUtf8(c.mensagem)))
            << c.nome << ": " << Textos.join(u" / "_s).toStdString();
        EXPECT_FALSE(Textos.contains(u"Importação realizada com sucesso."_s)) << c.nome;
        // The database is shared by all the cases, so a row saved by one of them would also show
        // up in those after it.
        EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER"_s), 0) << c.nome;
    }
}

} // namespace

} // namespace teste_fimporta_titulos_pagar_receber
