// The entities import end to end: MARIA in company 1 (group 10) imports files through the module
// DMImportacoes of ServerLumetra; each entity is saved with its satellites on its own.
#include "masterdata/FImportaEntidades.h"
#include "FixtureEmpresas.h"
#include "masterdata/LibAberturasMasterData.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_importa_entidades {

using namespace Qt::StringLiterals;

namespace {

// The folder comes from a macro set at build time and joined to the literal, so the fixtures are
// found whatever the working directory is.
QString Fixture(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/importacoes/") + QString::fromLatin1(nome);
}

// Adds to the company fixture the lookup rows and one known entity, ACME with key 100. The tests
// tell an update from an insertion by looking at what happens to that row and its satellites.
class ImportaEntidades : public EmpresasTeste {
protected:
    void SetUp() override {
        // Must run first: ACME is inserted into group 10, which is not created here.
        EmpresasTeste::SetUp();
        // the key lists of situation, rating and block that the import's defaults name
        for (int i = 1; i <= 5; ++i) {
            // Three situations, four ratings and five blocks come from one loop, hence the two
            // limits. Each %1 receives the number, so round 2 writes (2, 2, 'S2'). UPDATE OR
            // INSERT lets the rows exist already without a duplicate key error.
            if (i <= 3)
                Executa(u"update or insert into SITUACAOENTIDADES (PK, CODIGO, DESCRICAO) values (%1, %1, "
                        u"'S%1')\n"
                        "matching (PK)"_s.arg(i));
            if (i <= 4)
                Executa(u"update or insert into TIPOCONCEITOENTIDADES (PK, CODIGO, DESCRICAO) values (%1, "
                        u"%1, 'C%1')\n"
                        "matching (PK)"_s.arg(i));
            Executa(u"update or insert into TIPOBLOQUEIOENTIDADES (PK, CODIGO, DESCRICAO) values (%1, %1, "
                    u"'B%1')\n"
                    "matching (PK)"_s.arg(i));
        }
        // ACME exists in the group with one address and one telephone
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CNPJ, PESSOAJURIDICA, CLIENTE)\n"
                "values (100, 100, 'ACME LTDA', 10, '11.222.333/0001-81', 'S', 'S')"_s);
        // The fixed key 500 lets a later test see whether this very row was changed, or deleted
        // and written again.
        Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, ENDERECO)\n"
                "values (500, 100, 1, 'RUA VELHA')"_s);
        Executa(u"insert into ENTIDADESTELEFONE (PK, FK_ENTIDADES, FK_TIPOTELEFONE, TELEFONE)\n"
                "values (600, 100, 1, '(31)1111-2222')"_s);
    }
    // Trims because CHAR columns come back padded with blanks. A null turns into an empty text, so
    // a missing value fails a comparison with real text.
    QString Texto(const QString& sql) { return Valor(sql).toString().trimmed(); }
};

TEST_F(ImportaEntidades, NovasComSatelites) {
    RegistraAberturasMasterData();
    // The opening is asked for by name and must lead to the form's name; a wrong registration
    // would otherwise show up only when a user chose it.
    EXPECT_EQ(FormDaAbertura(u"AbreImportaEntidades"_s), u"ImportaEntidades"_s);
    LimpaAberturas();

    TImportaEntidades form(nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Importação de Entidades"_s);
    // Fills the field for the picture. Importa takes the path as its argument, and other tests
    // call it without filling this field.
    form.EdArquivo->setText(Fixture("entidades.txt"));
    Fotografa(&form, u"ImportaEntidades"_s);
    // ASSERT, because the checks below would only repeat the failure; the messages collected so
    // far are printed to tell the reason.
    ASSERT_TRUE(form.Importa(Fixture("entidades.txt"))) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(form.LbLinha->text(), u"Linha: 6"_s);

    // Conta reads the first value as an integer, so it serves for keys as well as for counts. Zero
    // is taken as not found, which the next line rules out before the key is used.
    const int casa = Conta(u"select PK from ENTIDADES where CODIGO = 123"_s);
    ASSERT_NE(casa, 0);
    // The short name holds the first 30 characters and ends in mid-phrase after "DE", so the width
    // is checked along with the content.
    EXPECT_EQ(Texto(u"select NOMEREDUZIDO from ENTIDADES where PK = %1"_s.arg(casa)),
              u"CASA DAS FERRAGENS COMERCIO DE"_s);
    EXPECT_EQ(Conta(u"select FK_GRUPOEMPRESAS from ENTIDADES where PK = %1"_s.arg(casa)), 10);
    EXPECT_EQ(Conta(u"select FK_TIPOBLOQUEIO from ENTIDADES where PK = %1"_s.arg(casa)), 1);
    // One text checks four flags at once. In SQL a null in a concatenation makes the whole result
    // null, so this also fails if one of them was left unset.
    EXPECT_EQ(
        Texto(u"select CLIENTE || FORNECEDOR || TRANSPORTADORA || DESPESA from ENTIDADES where PK = %1"_s.arg(
            casa)),
        u"SNNN"_s);
    // The database turns the amount into text, so both decimals are compared exactly and no
    // rounding of a binary fraction gets in.
    EXPECT_EQ(Texto(u"select cast(LIMITECREDITO as varchar(20)) from ENTIDADES where PK = %1"_s.arg(casa)),
              u"10000.00"_s);
    EXPECT_EQ(Conta(u"select FK_ESTADOS from ENTIDADESENDERECOS where FK_ENTIDADES = %1"_s.arg(casa)),
              25); // SP
    EXPECT_EQ(Texto(u"select CIDADE from ENTIDADESENDERECOS where FK_ENTIDADES = %1"_s.arg(casa)),
              u"SÃO PAULO"_s);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESTELEFONE where FK_ENTIDADES = %1"_s.arg(casa)), 1);
    EXPECT_EQ(Texto(u"select ENDERECOINTERNET from ENTIDADESINTERNET where FK_ENTIDADES = %1"_s.arg(casa)),
              u"vendas@casadasferragens.com.br"_s);
    // without a code and without automatic numbering the code is 0
    const int joao = Conta(u"select PK from ENTIDADES where CPF = '321.654.987-00'"_s);
    // This entity has no code to be found by, so its CPF has to lead to it.
    ASSERT_NE(joao, 0);
    EXPECT_EQ(Conta(u"select CODIGO from ENTIDADES where PK = %1"_s.arg(joao)), 0);
    EXPECT_EQ(Texto(u"select NOME from ENTIDADES where PK = %1"_s.arg(joao)), u"JOÃO DA SILVA"_s);
}

// The box is left as the form creates it, unchecked. The file names ACME again with new data, and
// the name, the address and the single telephone must all stay as SetUp wrote them.
TEST_F(ImportaEntidades, CaixaDesmarcadaDeixaAExistente) {
    TImportaEntidades form(nullptr);
    ASSERT_TRUE(form.Importa(Fixture("entidades_repetidas.txt"))) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(Texto(u"select NOME from ENTIDADES where PK = 100"_s), u"ACME LTDA"_s);
    EXPECT_EQ(Texto(u"select ENDERECO from ENTIDADESENDERECOS where FK_ENTIDADES = 100"_s), u"RUA VELHA"_s);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESTELEFONE where FK_ENTIDADES = 100"_s), 1);
    // two lines with one CNPJ make two entities
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '55.666.777/0001-88'"_s), 2);
}

TEST_F(ImportaEntidades, CaixaMarcadaAtualiza) {
    TImportaEntidades form(nullptr);
    // The same file as in the test above, so the different outcome comes from this box alone.
    form.CBAtualizaCadastros->setChecked(true);
    ASSERT_TRUE(form.Importa(Fixture("entidades_repetidas.txt"))) << Textos.join(u" / "_s).toStdString();
    // ACME is recognised by its CNPJ: one row remains, and its name changes under the old key 100.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '11.222.333/0001-81'"_s), 1);
    EXPECT_EQ(Texto(u"select NOME from ENTIDADES where PK = 100"_s), u"ACME LTDA ATUALIZADA"_s);
    // the address of the same type is changed, the new telephone added
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESENDERECOS where FK_ENTIDADES = 100"_s), 1);
    // Read by the key from SetUp, not by the entity, so the old row must have been changed in
    // place.
    EXPECT_EQ(Texto(u"select ENDERECO from ENTIDADESENDERECOS where PK = 500"_s), u"RUA NOVA"_s);
    EXPECT_EQ(Conta(u"select FK_ESTADOS from ENTIDADESENDERECOS where PK = 500"_s), 13); // MG
    // One from SetUp and one from the file. Telephones are added beside the stored one, unlike the
    // address, which was overwritten.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESTELEFONE where FK_ENTIDADES = 100"_s), 2);
}

TEST_F(ImportaEntidades, LinhaInvalidaParaMasGuardaAsAnteriores) {
    TImportaEntidades form(nullptr);
    // Importa answers false although part of the file was saved. A false result therefore does not
    // mean that the database is unchanged.
    EXPECT_FALSE(form.Importa(Fixture("entidades_tipo_invalido.txt")));
    EXPECT_FALSE(Textos.isEmpty());
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME = 'NOVA A'"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME = 'NOVA B'"_s), 0);
}

TEST_F(ImportaEntidades, DatasEmBrancoMantemAsGravadas) {
    // Gives ACME three dates and an amount that the file leaves blank. Writing the blanks as null
    // would wipe them, and the checks below would read empty texts.
    Executa(u"update ENTIDADES set DATABLOQUEIO = '2025-01-10', DATA1ACOMPRA = '2020-05-01',\n"
            "DATAULTIMACOMPRA = '2026-11-30', VALORULTIMACOMPRA = 99.90 where PK = 100"_s);
    TImportaEntidades form(nullptr);
    form.CBAtualizaCadastros->setChecked(true);
    ASSERT_TRUE(form.Importa(Fixture("entidades_datas_em_branco.txt"))) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(Texto(u"select NOME from ENTIDADES where PK = 100"_s), u"ACME LTDA DATAS"_s);
    EXPECT_EQ(Texto(u"select cast(DATABLOQUEIO as varchar(10)) from ENTIDADES where PK = 100"_s), u"2025-01-10"_s);
    EXPECT_EQ(Texto(u"select cast(DATA1ACOMPRA as varchar(10)) from ENTIDADES where PK = 100"_s), u"2020-05-01"_s);
    EXPECT_EQ(Texto(u"select cast(DATAULTIMACOMPRA as varchar(10)) from ENTIDADES where PK = 100"_s),
              u"2026-11-30"_s);
    EXPECT_EQ(Texto(u"select cast(VALORULTIMACOMPRA as varchar(20)) from ENTIDADES where PK = 100"_s),
              u"99.90"_s);
    // a date the line gives replaces the stored one
    EXPECT_EQ(Texto(u"select cast(DATACADASTRO as varchar(10)) from ENTIDADES where PK = 100"_s), u"2020-02-01"_s);
}

TEST_F(ImportaEntidades, EnderecoDeInternetSemTipoParaNaLinha) {
    TImportaEntidades form(nullptr);
    EXPECT_FALSE(form.Importa(Fixture("entidades_internet_sem_tipo.txt")));
    ASSERT_FALSE(Textos.isEmpty());
    // The number in the message is the line in the file, counted over lines of all kinds and not
    // over entities.
    EXPECT_TRUE(Textos.join(u" / "_s).contains(u"Linha 5 do arquivo"_s)) << Textos.join(u" / "_s).toStdString();
    // the entity before it is saved whole; the one with the line, and those after, are not
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME = 'NOVA C'"_s), 1);
    // Goes through the entity's name because its key is generated during the import. It shows that
    // the satellite was saved along with its entity.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESINTERNET i join ENTIDADES e on e.PK = i.FK_ENTIDADES\n"
                    "where e.NOME = 'NOVA C' and i.FK_TIPOENDERECOINTERNET = 1"_s),
              1);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME in ('NOVA D', 'NOVA E')"_s), 0);
    // No address without a type may remain, neither from the failing entity nor from one saved
    // before it.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADESINTERNET where FK_TIPOENDERECOINTERNET is null"_s), 0);
}

TEST_F(ImportaEntidades, ArquivosVaziosEstranhosERepetidos) {
    QTemporaryDir pasta;
    // Writes a file in the temporary folder and returns its path. The QFile ends with the call and
    // closes the file, so the content is on disk before the import opens it.
    const auto grava = [&](const char* nome, const QByteArray& conteudo) {
        const QString caminho = pasta.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    };
    // Taken once, before the loop: none of the files may change the count, so one value serves the
    // three cases.
    const int antes = Conta(u"select count(*) from ENTIDADES"_s);
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* mensagem;
    };
    // The binary content is given with its length, 16, because it contains zero bytes; without it
    // the array would end at the first one. For that case the table holds just the start of the
    // message, the line number.
    const Caso casos[] = {
        {"vazio.txt", QByteArray(), "O arquivo não contém nenhuma entidade para importar."},
        {"brancos.txt", QByteArray("\r\n   \r\n"), "O arquivo não contém nenhuma entidade para importar."},
        {"binario.txt", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), "Linha 1 do arquivo: "},
    };
    for (const Caso& c : casos) {
        // Messages pile up in the fixture, and the check looks at how the joined text starts, so
        // those of the previous case must go first.
        Textos.clear();
        TImportaEntidades form(nullptr);
        EXPECT_FALSE(form.Importa(grava(c.nome, c.conteudo))) << c.nome;
        EXPECT_TRUE(Textos.join(u" / "_s).startsWith(QString::fromUtf8(c.mensagem)))
            << c.nome << ": " << Textos.join(u" / "_s).toStdString();
        EXPECT_EQ(Conta(u"select count(*) from ENTIDADES"_s), antes) << c.nome;
    }
    // the same file twice: the second run finds the entities by their documents and adds none
    for (int vez = 0; vez < 2; ++vez) {
        // A new form for each run, so that nothing the first one remembers can help the second;
        // what is already in the database has to be enough.
        TImportaEntidades form(nullptr);
        ASSERT_TRUE(form.Importa(Fixture("entidades.txt"))) << Textos.join(u" / "_s).toStdString();
    }
    // One entity is checked by CNPJ and one by CPF. The second was saved with code 0, so its code
    // could not have identified it.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '22.333.444/0001-05'"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CPF = '321.654.987-00'"_s), 1);
}

TEST_F(ImportaEntidades, CliqueDuranteAImportacaoNaoImportaDeNovo) {
    // two suppliers without code: nothing but the import itself tells them from a second copy
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"fornecedores.txt"_s);
    {
        // Builds one line of fixed width: 5 + 60 + 30 + 2 + 18 = 115 characters, with the name at
        // 6 and the CNPJ at 98. leftJustified pads a short value but does not cut a long one,
        // which would shift the fields after it.
        const auto linha = [](const QString& nome, const QString& cnpj) {
            return u"1NSNN"_s + nome.leftJustified(60) + QString(30, u' ') + u"SN"_s + cnpj.leftJustified(18);
        };
        // The inner block ends the life of this QFile, so the two lines are flushed and the file
        // closed before the form reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linha(u"FORNECEDOR SEM CODIGO A"_s, u"66.777.888/0001-99"_s) + u"\r\n"_s +
                 linha(u"FORNECEDOR SEM CODIGO B"_s, u"77.888.999/0001-00"_s) + u"\r\n"_s)
                    .toLatin1());
    }
    TImportaEntidades form(nullptr);
    form.show();
    form.EdArquivo->setText(arquivo);
    // a second click on "Confirma" (a double click) reaches the form while the first line is read:
    // the import serves the event queue between lines
    bool clicou = false;
    // The progress bar changes while the import runs, which makes its signal a hook into the
    // middle of the work. The click is queued with a zero timer and arrives when the import next
    // serves events, like a real second click.
    QObject::connect(form.Gauge, &QProgressBar::valueChanged, &form, [&] {
        // Lets the first change through and no other; otherwise each step of the bar would queue
        // one more click.
        if (clicou) return;
        clicou = true;
        QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.BtnConfirma, Qt::LeftButton); });
    });
    // Returns when the import is over, because the click handler runs inside this call. The checks
    // can follow without waiting.
    QTest::mouseClick(form.BtnConfirma, Qt::LeftButton);
    // Proves that the second click was prepared. Without this, a bar that did not move would let
    // the test pass with nothing tested.
    EXPECT_TRUE(clicou);
    // The whole text is compared: a second import would have added its own message after this one.
    EXPECT_EQ(Textos.join(u" / "_s), u"Importação realizada com sucesso."_s);
    // Two lines, two entities. A second run over the same file could have made four, since these
    // suppliers have no code.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where NOME starting with 'FORNECEDOR SEM CODIGO'"_s), 2);
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where CNPJ = '66.777.888/0001-99' and FORNECEDOR = 'S'"_s), 1);
    // the button answers again once the import is over
    EXPECT_TRUE(form.BtnConfirma->isEnabled());
}

} // namespace

} // namespace teste_f_importa_entidades
