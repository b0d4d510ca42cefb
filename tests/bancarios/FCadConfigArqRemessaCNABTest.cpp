/*
 * Tests the form that edits a remittance file layout, a three-level structure: the layout, its
 * areas, and the fields of an area with their order and size. The fixture seeds one small layout
 * under fixed keys and opens the form on it. The tests then edit fields through the detail
 * toolbar, where a field is saved into the dataset first and reaches the database with the main
 * toolbar's save. Export and import are checked by counting rows, since an import has to add a
 * complete copy or nothing.
 */
#include "reports/FCadConfigArqRemessaCNAB.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Holds the form opened on layout 30, whose area 31 has the fields 32, 33 and 34. The tests rely
// on these keys to tell seeded rows from new ones.
class RemessaTeste : public EmpresasTeste {
protected:
    // The base fixture is set up before any SQL runs. Tables are emptied from the fields up to the
    // layouts, so that no row is left pointing at a deleted parent.
    void SetUp() override {
        EmpresasTeste::SetUp();
        // without the remittance layouts delivered with the database: the test counts its own
        for (const char* t : {"CAMPOSREMESSACNAB", "AREAREMESSACNAB", "CONFIGURACAOREMESSACNAB"})
            Executa(u"delete from "_s + QString::fromLatin1(t));
        Executa(
            u"insert into CONFIGURACAOREMESSACNAB (PK, CODIGO, DESCRICAO, PAGARRECEBER) values (30, 1, 'ITAU 400', 'R')"_s);
        Executa(
            u"insert into AREAREMESSACNAB (PK, FK_CONFIGURACAOREMESSACNAB, FK_TIPOAREAARQUIVOCNAB, LINHA) "
            "values (31, 30, 1, 1)"_s);
        // The values follow the column list of the insert below: key, area, order, size, then the
        // three possible sources of the content. Each row fills just one source: a fixed text, a
        // data column or a computed value.
        const char* campos[] = {
            "(32, 31, 1, 2, null, '01', null)",
            "(33, 31, 2, 3, 'NOSSONUMERO', null, null)",
            "(34, 31, 3, 5, null, null, 'CalcBanco')",
        };
        for (const char* c : campos)
            Executa(
                u"insert into CAMPOSREMESSACNAB (PK, FK_AREAREMESSACNAB, ORDEM, TAMANHO, CAMPO, TEXTOFIXO, "
                "CALCULADO) values "_s +
                QString::fromLatin1(c));
        f = std::make_unique<TCadConfigArqRemessaCNAB>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f->Inicializa(30));
        f->AposAbrir();
        f->show();
    }
    void TearDown() override {
        // The form is destroyed before the base fixture is torn down, so it doesn't outlive what
        // that fixture set up.
        f.reset();
        EmpresasTeste::TearDown();
    }
    // Collects one column as integers in the dataset's current order. It moves the cursor and
    // leaves it at the end, so a test that needs a certain record must locate it again.
    QList<int> Coluna(const char16_t* nome) {
        QList<int> r;
        TClientDataSet& ds = *f->cdsCampos();
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QString::fromUtf16(nome))->AsInteger();
        return r;
    }
    std::unique_ptr<TCadConfigArqRemessaCNAB> f;
};

TEST_F(RemessaTeste, PosicoesEListaDeCamposNaEdicao) {
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->CalculaPosicoes();
    // A position is 1 plus the sizes of the fields before it: with sizes 2, 3 and 5 the fields
    // start at 1, 1 + 2 = 3 and 3 + 3 = 6.
    EXPECT_EQ(Coluna(u"CalcPosicao"), (QList<int>{1, 3, 6}));
    // the field list: the boleto data columns and the computed values, sorted
    EXPECT_TRUE(f->CamposDisponiveis().contains(u"NOSSONUMERO"_s));
    EXPECT_TRUE(f->CamposDisponiveis().contains(u"CalcFatorVencimento"_s));
    EXPECT_FALSE(f->CamposDisponiveis().contains(u"IDENTIFICADORPAGAMENTO"_s));
    // a formula naming a field outside the list is refused
    EXPECT_TRUE(f->ValidaFormula(u"CalcBanco"_s));
    EXPECT_FALSE(f->ValidaFormula(u"CAMPOQUENAOEXISTE"_s));
    EXPECT_TRUE(Textos.contains(u"Expressão Inválida."_s));
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"FCadConfigArqRemessaCNAB"_s);
}

TEST_F(RemessaTeste, CampoGravadoNaOrdemDoisEmpurraOsSeguintes) {
    f->ToolBar->BotaoAltera->Click();
    // Without this the toolbar could go on to another insert after the save, and the dataset would
    // not be back in browse state as checked below.
    f->TBDCampos->ContinuaInclusao = false;
    f->TBDCampos->BotaoInclue->Click();
    TClientDataSet& ds = *f->cdsCampos();
    ASSERT_EQ(ds.State(), dsInsert);
    // The key is already filled in when the insert starts, so it can be kept here to find the row
    // after the renumbering.
    const int novo = ds.FieldByName(u"PK")->AsInteger();
    ds.FieldByName(u"ORDEM")->SetAsInteger(2);
    ds.FieldByName(u"TAMANHO")->SetAsInteger(4);
    ds.FieldByName(u"TEXTOFIXO")->SetAsString(u"ABCD"_s);
    f->TBDCampos->BotaoGrava->Click();
    ASSERT_EQ(ds.State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    QList<int> ordens;
    // Rows are located by key, so the check doesn't depend on how the dataset sorts them. The new
    // field takes order 2, while 33 moves from 2 to 3 and 34 from 3 to 4.
    for (int pk : {32, novo, 33, 34}) {
        ASSERT_TRUE(ds.Locate(u"PK"_s, pk));
        ordens << ds.FieldByName(u"ORDEM")->AsInteger();
    }
    EXPECT_EQ(ordens, (QList<int>{1, 2, 3, 4}));
    // Sizes in the new order are 2, 4, 3 and 5, which gives 1, 3, 7 and 10: the positions are
    // recalculated by the save itself.
    EXPECT_EQ(Coluna(u"CalcPosicao"), (QList<int>{1, 3, 7, 10}));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from CAMPOSREMESSACNAB where PK = 34 and ORDEM = 4"_s), 1);
}

TEST_F(RemessaTeste, TextoFixoDigitadoLimpaColunaEFormula) {
    f->ToolBar->BotaoAltera->Click();
    TClientDataSet& ds = *f->cdsCampos();
    ASSERT_TRUE(ds.Locate(u"PK"_s, 33));
    f->TBDCampos->BotaoAltera->Click();
    ds.FieldByName(u"CALCULADO")->SetAsString(u"CalcBanco"_s);
    // The focus event is sent by hand, and the validation handler is called directly below, so the
    // test doesn't depend on the window really getting the focus.
    QFocusEvent entra(QEvent::FocusIn);
    QApplication::sendEvent(f->DbECTextoFixo, &entra);
    f->DbECTextoFixo->setText(u"X"_s);
    bool valido = true;
    f->DbECTextoFixo->Corvane()->OnValida(f->DbECTextoFixo, valido);
    EXPECT_TRUE(ds.FieldByName(u"CAMPO")->IsNull());
    EXPECT_TRUE(ds.FieldByName(u"CALCULADO")->IsNull());
    f->TBDCampos->BotaoCancela->Click();
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(RemessaTeste, ExportaEImportaCopiaComNovasChaves) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"remessa.txt"_s);
    ASSERT_TRUE(f->ExportaArquivo(arquivo));
    f->ImportaArquivo(arquivo);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOREMESSACNAB"_s), 2);
    // With two layouts in the table, the one whose key isn't 30 is the imported copy; its areas
    // and fields are followed from this key.
    const int novo = Valor(u"select PK from CONFIGURACAOREMESSACNAB where PK <> 30"_s).toInt();
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOREMESSACNAB where PK = %1 and CODIGO is null and "
                    "DESCRICAO = 'ITAU 400' and PAGARRECEBER = 'R'"_s.arg(novo)),
              1);
    EXPECT_EQ(
        Conta(
            u"select count(*) from AREAREMESSACNAB where FK_CONFIGURACAOREMESSACNAB = %1 and PK <> 31"_s.arg(
                novo)),
        1);
    // The join reaches the fields through the new area. All three must match on order and content,
    // so a lost or mixed-up field lowers the count.
    EXPECT_EQ(
        Conta(
            u"select count(*) from CAMPOSREMESSACNAB C join AREAREMESSACNAB A on A.PK = C.FK_AREAREMESSACNAB "
            "where A.FK_CONFIGURACAOREMESSACNAB = %1 and ((C.ORDEM = 1 and C.TEXTOFIXO = '01') or "
            "(C.ORDEM = 2 and C.CAMPO = 'NOSSONUMERO') or (C.ORDEM = 3 and C.CALCULADO = 'CalcBanco'))"_s.arg(
                novo)),
        3);
}

TEST_F(RemessaTeste, ArquivoCortadoVazioOuEstranhoNaoGravaNada) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"remessa.txt"_s);
    ASSERT_TRUE(f->ExportaArquivo(arquivo));
    QFile a(arquivo);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray inteiro = a.readAll();
    a.close();
    // cut at 55 %, cut just after the last field's "$$$" is written but before the file ends,
    // an old-style file (no count) cut in its last field, empty, binary
    const QByteArray semContagem = inteiro.mid(inteiro.indexOf("\r\n@@@"));
    // The binary literal is split after \x7f because the E that follows would be read as another
    // hex digit. Its length is given because a plain conversion would stop at the first zero byte.
    const QByteArray conteudos[] = {inteiro.left(inteiro.size() * 55 / 100),
                                    inteiro.left(inteiro.lastIndexOf("$$$", inteiro.size() - 4) + 3),
                                    semContagem.left(semContagem.size() - 6), QByteArray(),
                                    QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 11)};
    int caso = 0;
    for (const QByteArray& c : conteudos) {
        const QString ruim = pasta.filePath(u"ruim%1.txt"_s.arg(caso));
        QFile r(ruim);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(c);
        r.close();
        QString mensagem;
        try {
            f->ImportaArquivo(ruim);
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
        }
        // An import that returns without throwing leaves the message empty and fails here too, so
        // silent acceptance counts as an error.
        EXPECT_FALSE(mensagem.isEmpty()) << caso;
        EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOREMESSACNAB"_s), 1) << caso << " " << mensagem.toStdString();
        EXPECT_EQ(Conta(u"select count(*) from AREAREMESSACNAB"_s), 1) << caso;
        ++caso;
    }
    // the whole file still goes in
    f->ImportaArquivo(arquivo);
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAOREMESSACNAB"_s), 2);
}

} // namespace
