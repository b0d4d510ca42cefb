#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FLibCadImagens.h"
#include "platform/dataset/Field.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

TEST_F(EmpresasTeste, ImagemDeArquivoNumeradaENomeProposto) {
    Executa(u"delete from IMAGENS"_s);
    Executa(u"alter sequence G_IMAGENS restart with 500"_s);
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) values (1, 15, 'S', 0)"_s);
    QTemporaryDir pasta;
    QImage vermelha(6, 4, QImage::Format_RGB32);
    vermelha.fill(Qt::red);
    ASSERT_TRUE(vermelha.save(pasta.filePath(u"logo.bmp"_s), "BMP"));
    QFile texto(pasta.filePath(u"logo.txt"_s));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("não é imagem");
    texto.close();

    auto f = std::make_unique<TCadImagens>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    // saving without a description proposes no file name
    EXPECT_EQ(f->NomeProposto(), QString());
    // a file of another type leaves the image empty
    f->CarregaArquivo(pasta.filePath(u"logo.txt"_s));
    EXPECT_TRUE(f->cds()->FieldByName(u"IMAGEM")->IsNull());
    f->CarregaArquivo(pasta.filePath(u"logo.bmp"_s));
    EXPECT_FALSE(f->cds()->FieldByName(u"IMAGEM")->IsNull());
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"LOGO MATRIZ"_s);
    EXPECT_EQ(f->NomeProposto(), u"LOGO MATRIZ.bmp"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGO")->AsInteger(), 1);
    EXPECT_EQ(Conta(u"select count(*) from IMAGENS where CODIGO = 1 and IMAGEM is not null"_s), 1);
    QPixmap lida;
    ASSERT_TRUE(lida.loadFromData(f->cds()->FieldByName(u"IMAGEM")->AsBytes()));
    EXPECT_EQ(lida.size(), QSize(6, 4));
    Fotografa(f.get(), u"FLibCadImagens"_s);
}

// Moving between stored images shows each one's own picture, not the one shown before.
TEST_F(EmpresasTeste, PreviewSegueAImagemAoNavegar) {
    Executa(u"delete from IMAGENS"_s);
    QTemporaryDir pasta;
    const struct {
        const char* arquivo;
        QSize tamanho;
        Qt::GlobalColor cor;
    } imagens[] = {{"pequena.bmp", {6, 4}, Qt::red}, {"grande.bmp", {300, 200}, Qt::blue}};
    auto f = std::make_unique<TCadImagens>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    for (const auto& i : imagens) {
        QImage img(i.tamanho, QImage::Format_RGB32);
        img.fill(i.cor);
        ASSERT_TRUE(img.save(pasta.filePath(QString::fromLatin1(i.arquivo)), "BMP"));
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 1);
        QTest::keyClicks(f->DbECDescricao, QString::fromLatin1(i.arquivo));
        f->CarregaArquivo(pasta.filePath(QString::fromLatin1(i.arquivo)));
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    ASSERT_EQ(Conta(u"select count(*) from IMAGENS where IMAGEM is not null"_s), 2);
    const auto corMostrada = [&] { return f->Imagem->pixmap().toImage().pixelColor(0, 0); };
    EXPECT_EQ(f->Imagem->pixmap().size(), QSize(300, 200));
    QTest::mouseClick(f->ToolBar->BotaoAnterior, Qt::LeftButton);
    EXPECT_EQ(f->DbECDescricao->text().trimmed(), u"pequena.bmp"_s);
    EXPECT_EQ(f->Imagem->pixmap().size(), QSize(6, 4));
    EXPECT_EQ(corMostrada(), QColor(Qt::red));
    // the label is at least the box less 4 pixels
    EXPECT_GE(f->Imagem->width(), f->ScrollImagem->viewport()->width() - 4);
    QTest::mouseClick(f->ToolBar->BotaoUltimo, Qt::LeftButton);
    EXPECT_EQ(f->Imagem->pixmap().size(), QSize(300, 200));
    EXPECT_EQ(corMostrada(), QColor(Qt::blue));
}

} // namespace
