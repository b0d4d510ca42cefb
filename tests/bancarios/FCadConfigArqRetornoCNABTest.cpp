/*
 * Tests the form that edits a return file layout together with its occurrences and error columns.
 * The fixture seeds one layout with one row of each kind and opens the form on it. Export is
 * compared byte for byte with a stored file, and the same file is then imported to show that a
 * copy gets new keys. The remaining tests cover what the user sees and what a save refuses: grid
 * titles, a repeated error column, and positions given without a width.
 */
#include "masterdata/FCadConfigArqRetornoCNAB.h"
#include "components/CLibDbGrid.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file can't be opened, so a missing fixture shows up as a failed
// comparison and not as an error of its own.
QByteArray LeArquivo(const QString& nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the form opened on layout 40, with occurrence 41 and error column row 42 beneath it. Tests
// use these keys to tell the seeded rows from imported ones.
class RetornoTeste : public EmpresasTeste {
protected:
    // The base fixture comes first, then the tables are emptied with the two detail tables ahead
    // of the layouts they refer to.
    void SetUp() override {
        EmpresasTeste::SetUp();
        // without the return layouts delivered with the database: the test counts its own
        for (const char* t : {"OCORRENCIASRETORNOCNAB", "ERROSRETORNOCNAB", "CONFIGURACAORETORNOCNAB"})
            Executa(u"delete from "_s + QString::fromLatin1(t));
        // The occurrence types are not emptied above, so type 1 may already be there: matching on
        // PK updates it in that case and inserts it otherwise.
        Executa(u"update or insert into TIPOOCORRENCIARETORNOCNAB (PK, CODIGO, DESCRICAO)\n"
                "values (1, 1, 'LIQUIDAÇÃO') matching (PK)"_s);
        Executa(
            u"insert into CONFIGURACAORETORNOCNAB (PK, CODIGO, DESCRICAO, MASCARADATA, "
            u"IDENTIFICADORDETAILVALOR, "
            "IDENTIFICADORCOLUNA, IDENTIFICADORHEADERVALOR, IDENTIFICADORTRAILERVALOR, NUMERODOCUMENTOLINHA, "
            "NUMERODOCUMENTOCOLUNA, NUMERODOCUMENTOTAMANHO, VALORPAGOLINHA, VALORPAGOCOLUNA, "
            "VALORPAGOTAMANHO, "
            "BAIXAPORDOCUMENTOPARCELA) values (40, 3, 'RETORNO ITAÚ', 'DDMMAA', '1', 1, '0', '9', 1, 63, 8, "
            "1, "
            "254, 13, 'N')"_s);
        Executa(u"insert into OCORRENCIASRETORNOCNAB (PK, FK_TIPOOCORRENCIARETORNOCNAB, "
                u"FK_CONFIGURACAORETORNOCNAB, "
                "CODIGO) values (41, 1, 40, '06')"_s);
        Executa(
            u"insert into ERROSRETORNOCNAB (PK, FK_CONFIGURACAORETORNOCNAB, COLUNA) values (42, 40, 378)"_s);
        f = std::make_unique<TCadConfigArqRetornoCNAB>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f->Inicializa(40));
        f->show();
    }
    void TearDown() override {
        // The form goes before the base fixture's teardown, while what it was opened on still
        // exists.
        f.reset();
        EmpresasTeste::TearDown();
    }
    std::unique_ptr<TCadConfigArqRetornoCNAB> f;
};

TEST_F(RetornoTeste, ExportaNoFormatoDasSecoes) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"retorno.txt"_s);
    ASSERT_TRUE(f->ExportaArquivo(arquivo));
    // the sections of a file written before files counted their records, under that count: the
    // layout, its occurrence and its error column
    EXPECT_EQ(LeArquivo(arquivo), "Registros: 3" + LeArquivo(QStringLiteral(LUMETRA_SOURCE_DIR) +
                                                             u"/tests/fixtures/bancarios/config_retorno_cnab.txt"_s));
    Fotografa(f.get(), u"FCadConfigArqRetornoCNAB"_s);
}

// The grids of the layout, of its occurrences and of its error columns carry titles, not the
// database's column names.
TEST_F(RetornoTeste, GradesComTitulos) {
    // Reads the headers from the grid's model, in column order, so the comparisons below also fix
    // the number and order of the columns.
    const auto titulos = [](TCvDbGrid* g) {
        QStringList r;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            r << g->model()->headerData(c, Qt::Horizontal).toString();
        return r;
    };
    EXPECT_EQ(titulos(f->GridOcorrencias), (QStringList{u"Tipo Ocorrência"_s, u"Código"_s}));
    EXPECT_EQ(titulos(f->GridErros), QStringList{u"Coluna"_s});
    EXPECT_EQ(titulos(f->Grid), (QStringList{u"Código"_s, u"Descrição"_s}));
}

// The occurrence of the layout shows its type by name beside the type's code.
TEST_F(RetornoTeste, TipoDaOcorrenciaComSeuNome) {
    // The edit is looked up by its object name, which must stay as it is in the form; a rename
    // makes this null and stops the test.
    auto* tipo = f->findChild<QLineEdit*>(u"ECTipoOcorrencia"_s);
    ASSERT_TRUE(tipo);
    EXPECT_EQ(f->DbLCBTipoOcorrencia->GetAsTextSemLiterais().trimmed(), u"1"_s);
    EXPECT_EQ(tipo->text(), u"LIQUIDAÇÃO"_s);
}

TEST_F(RetornoTeste, ImportaCopiaComNovasChavesSemCodigo) {
    // Layout 40 with the same content is still in the table, so the import has to create new keys
    // and can't reuse or overwrite the seeded ones.
    f->ImportaArquivo(QStringLiteral(LUMETRA_SOURCE_DIR) +
                      u"/tests/fixtures/bancarios/config_retorno_cnab.txt"_s);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAORETORNOCNAB"_s), 2);
    const int novo = Valor(u"select PK from CONFIGURACAORETORNOCNAB where PK <> 40"_s).toInt();
    // After the import the form stands on the new layout, not on the one it was opened with.
    EXPECT_EQ(f->cds()->PegaPk(), novo);
    // The code is left null because the original already uses it. On a failure the row's values
    // are printed, with coalesce keeping a null from blanking the whole concatenated text.
    EXPECT_EQ(
        Conta(u"select count(*) from CONFIGURACAORETORNOCNAB where PK = %1 and CODIGO is null and "
              "DESCRICAO = 'RETORNO ITAÚ' and VALORPAGOCOLUNA = 254 and MASCARADATA = 'DDMMAA'"_s.arg(novo)),
        1)
        << Valor(
               u"select coalesce(CODIGO, -1) || '|' || DESCRICAO || '|' || coalesce(VALORPAGOCOLUNA, -1) from CONFIGURACAORETORNOCNAB where PK = %1"_s
                   .arg(novo))
               .toString()
               .toStdString();
    EXPECT_EQ(Conta(u"select count(*) from OCORRENCIASRETORNOCNAB where FK_CONFIGURACAORETORNOCNAB = %1 and "
                    "CODIGO = '06' and PK <> 41"_s.arg(novo)),
              1);
    EXPECT_EQ(
        Conta(u"select count(*) from ERROSRETORNOCNAB where FK_CONFIGURACAORETORNOCNAB = %1 and COLUNA = 378 "
              "and PK <> 42"_s.arg(novo)),
        1);
}

TEST_F(RetornoTeste, ImportaSecaoDesconhecidaNaoGravaNada) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"ruim.txt"_s);
    QFile ruim(arquivo);
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    // The first section is well formed and the second names a dataset the layout doesn't have. A
    // layout row stored before the second section was checked would raise the count below to 2.
    ruim.write("\r\n@@@cdsConfigRetornoCNAB-G_ConfiguracaoRemessaCNAB..@@@\r\nPK=\r\nDESCRICAO=X\r\n$$$"
               "\r\n@@@cdsOutra-G_X.cdsConfigRetornoCNAB.FK_ConfiguracaoRetornoCNAB@@@\r\nPK=\r\n$$$");
    ruim.close();
    EXPECT_THROW(f->ImportaArquivo(arquivo), std::exception);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAORETORNOCNAB"_s), 1);
    // The failed import also leaves the form where it was, on layout 40.
    EXPECT_EQ(f->cds()->PegaPk(), 40);
}

TEST_F(RetornoTeste, ColunaDeErroUmaVezPorLayout) {
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->TBDErros->ContinuaInclusao = false;
    f->TBDErros->BotaoInclue->Click();
    // Column 378 is already held by row 42 of this layout, so this is a duplicate.
    f->cdsErros()->FieldByName(u"COLUNA")->SetAsInteger(378);
    f->TBDErros->BotaoGrava->Click();
    // A state other than browse means the row was not accepted and is still being edited; both
    // levels are then cancelled, the detail before the layout.
    EXPECT_NE(f->cdsErros()->State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    f->TBDErros->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
    EXPECT_EQ(Conta(u"select count(*) from ERROSRETORNOCNAB"_s), 1);
}

// A value read at a column without a width would be read blank or 0,00 (every boleto "paid" with
// nothing): the save is refused naming the field, and the width typed in saves it. The document of
// a layout that finds boletos by their bank number may go without one (it is then not compared).
TEST_F(RetornoTeste, ValorLidoSemTamanhoNaoEGravado) {
    // Itaú's positions for what the register requires; the document at 117 without its width
    Executa(
        u"update CONFIGURACAORETORNOCNAB set DOCUMENTOPARCELALINHA = 1, DOCUMENTOPARCELACOLUNA = 117, "
        "CODIGOOCORRENCIALINHA = 1, CODIGOOCORRENCIACOLUNA = 109, DATAOCORRENCIALINHA = 1, "
        "DATAOCORRENCIACOLUNA = 111, DATACREDITOLINHA = 1, DATACREDITOCOLUNA = 296, VALORABATIMENTOLINHA = "
        "1, "
        "VALORABATIMENTOCOLUNA = 228, VALORABATIMENTOTAMANHO = 13, VALORDESCONTOLINHA = 1, "
        "VALORDESCONTOCOLUNA = 241, VALORDESCONTOTAMANHO = 13, VALORJUROSLINHA = 1, VALORJUROSCOLUNA = 267, "
        "VALORJUROSTAMANHO = 13, TARIFACOBRANCALINHA = 1, TARIFACOBRANCACOLUNA = 176, "
        "TARIFACOBRANCATAMANHO = 13, CONTACORRENTECOLUNA = 33, CODIGOERROLINHA = 1 where PK = 40"_s);
    // The form read the layout before the update above, so it is destroyed and opened again to
    // pick up the new positions.
    f.reset();
    f = std::make_unique<TCadConfigArqRetornoCNAB>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(40));
    MostraJanela(*f);
    // Types into the edit that belongs to a column, as a user would. Selecting the old text first
    // makes the typed one replace it, an empty text is entered with Delete, and Tab leaves the
    // edit so that its value is taken over before the save is clicked. The column must have an
    // entry in Posicoes, since the result is used without a check.
    const auto digita = [this](const QString& campo, const QString& texto) {
        TCvDbEditNum* e = f->Posicoes.value(campo);
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(8, e->height() / 2));
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const auto grava = [this] { QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton); };
    struct Caso {
        const char16_t* campo;
        const char16_t* texto;
        const char16_t* mensagem; // empty: saved
    } casos[] = {
        // the error column 378 without the codes' width
        {u"CODIGOERROTAMANHO", u"", u"Erros: informe o tamanho dos códigos, lidos nas colunas de erros."},
        {u"CODIGOERROTAMANHO", u"2", u""}, // the document, confirming only, goes without a width
        {u"VALORPAGOTAMANHO", u"", u"Valor Pago: informe o tamanho do campo, lido a partir da coluna 254."},
        {u"VALORPAGOTAMANHO", u"0", u"Valor Pago: informe o tamanho do campo, lido a partir da coluna 254."},
        {u"VALORPAGOTAMANHO", u"13", u""},
        {u"TARIFACOBRANCATAMANHO", u"",
         u"Tarifa Cobrança: informe o tamanho do campo, lido a partir da coluna 176."},
        {u"TARIFACOBRANCATAMANHO", u"13", u""},
        {u"NUMERODOCUMENTOTAMANHO", u"",
         u"Nosso Número: informe o tamanho do campo, lido a partir da coluna 63."},
        {u"NUMERODOCUMENTOTAMANHO", u"8", u""},
    };
    // The cases build on one another. A refused save leaves the form in edit with the bad width
    // still in it, and the next case on that column corrects it: VALORPAGOTAMANHO is refused
    // blank, refused again as 0, and saved as 13.
    for (const Caso& c : casos) {
        const QString campo = QString::fromUtf16(c.campo);
        SCOPED_TRACE(campo.toStdString() + " '" + QString::fromUtf16(c.texto).toStdString() + "'");
        // Edit is clicked only after a save went through; following a refusal the form is still in
        // state 2 and goes on with the same edit.
        if (f->ToolBar->Estado != 2) QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 2);
        // Messages pile up from case to case; without clearing, the refusal for a blank width
        // would also satisfy the check for width 0.
        Textos.clear();
        digita(campo, QString::fromUtf16(c.texto));
        grava();
        const QString m = QString::fromUtf16(c.mensagem);
        if (m.isEmpty()) {
            EXPECT_NE(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
            // The width is read back from the database, not from the form, so an accepted case
            // proves that the value was really stored.
            EXPECT_EQ(Valor(u"select coalesce(%1, 0) from CONFIGURACAORETORNOCNAB where PK = 40"_s.arg(campo))
                          .toString(),
                      QString::fromUtf16(c.texto));
        } else {
            EXPECT_EQ(f->ToolBar->Estado, 2);
            EXPECT_TRUE(Textos.contains(m)) << Textos.join(u" | "_s).toStdString();
        }
    }
    // nothing refused was stored
    EXPECT_EQ(
        Conta(u"select count(*) from CONFIGURACAORETORNOCNAB where PK = 40 and VALORPAGOTAMANHO = 13 and "
              "NUMERODOCUMENTOTAMANHO = 8 and CODIGOERROTAMANHO = 2 and TARIFACOBRANCATAMANHO = 13 and "
              "DOCUMENTOPARCELATAMANHO is null"_s),
        1);
}

} // namespace
