/*
 * Drives the image form against the scenario's database: a picture goes from a file into the
 * IMAGEM field, is numbered and saved, shows in the preview and is written back to disk. Each test
 * empties IMAGENS, writes its own picture files into a temporary folder and calls Inicializa
 * before showing the form. A record goes through the include button (Estado 1), CarregaArquivo and
 * the save button (Estado 0). Messages raised on the way are read from the fixture's Textos.
 */
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FLibCadImagens.h"
#include "platform/dataset/Field.h"

#include <QBuffer>
#include <QFile>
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
    // The rule for kind 15 starts at ULTIMONUMERO 0, so the first image saved takes code 1, which
    // the checks on CODIGO below rely on.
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
    // The proposed name is DESCRICAO plus the extension for the loaded bitmap, so it exists only
    // once the description is filled in.
    EXPECT_EQ(f->NomeProposto(), u"LOGO MATRIZ.bmp"_s);
    f->ToolBar->BotaoGrava->Click();
    // Textos is printed on failure because a refused save explains itself in a dialog, which the
    // script answers without showing.
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGO")->AsInteger(), 1);
    EXPECT_EQ(Conta(u"select count(*) from IMAGENS where CODIGO = 1 and IMAGEM is not null"_s), 1);
    QPixmap lida;
    // Decoding the stored bytes proves the field holds a readable 6 by 4 picture, not merely
    // something that is not null.
    ASSERT_TRUE(lida.loadFromData(f->cds()->FieldByName(u"IMAGEM")->AsBytes()));
    EXPECT_EQ(lida.size(), QSize(6, 4));
    Fotografa(f.get(), u"FLibCadImagens"_s);
}

// Moving between stored images shows each one's own picture, not the one shown before.
TEST_F(EmpresasTeste, PreviewSegueAImagemAoNavegar) {
    Executa(u"delete from IMAGENS"_s);
    QTemporaryDir pasta;
    // The pictures differ in both size and colour, so a preview left over from the other record
    // fails either check.
    const struct {
        const char* arquivo;
        QSize tamanho;
        Qt::GlobalColor cor;
    } imagens[] = {{"pequena.bmp", {6, 4}, Qt::red}, {"grande.bmp", {300, 200}, Qt::blue}};
    auto f = std::make_unique<TCadImagens>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    // Each pass saves one record, and the form stays on the last one, grande.bmp, where the
    // preview checks start.
    for (const auto& i : imagens) {
        QImage img(i.tamanho, QImage::Format_RGB32);
        img.fill(i.cor);
        ASSERT_TRUE(img.save(pasta.filePath(QString::fromLatin1(i.arquivo)), "BMP"));
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 1);
        // The file name doubles as the description, so the text box can later tell which record
        // the form is on.
        QTest::keyClicks(f->DbECDescricao, QString::fromLatin1(i.arquivo));
        f->CarregaArquivo(pasta.filePath(QString::fromLatin1(i.arquivo)));
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    }
    ASSERT_EQ(Conta(u"select count(*) from IMAGENS where IMAGEM is not null"_s), 2);
    // Reads the label's pixmap at each call, so it follows the navigation. One corner pixel is
    // enough because each picture is filled with a single colour.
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

// A JPEG or bitmap cut at half is refused with a message, the image kept as it was: the reader
// would fill the missing rows (grey, or garbage) and the cut picture print as the logo. Saving into
// a folder that does not exist says so.
TEST_F(EmpresasTeste, ImagemCortadaRecusadaESalvaSemPastaDita) {
    Executa(u"delete from IMAGENS"_s);
    QTemporaryDir pasta;
    QImage img(120, 80, QImage::Format_RGB32);
    // Every pixel gets its own mix of colours. The factors keep red and green within a byte (119 *
    // 2 = 238, 79 * 3 = 237), and the mask wraps blue: 119 * 79 = 9401 gives 185.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 255));
    ASSERT_TRUE(img.save(pasta.filePath(u"inteira.bmp"_s), "BMP"));
    struct Caso {
        const char* arquivo;
        const char* formato;
    };
    const Caso casos[] = {{"metade.jpg", "JPG"}, {"metade.bmp", "BMP"}};
    for (const Caso& c : casos) {
        QByteArray bytes;
        // The picture is encoded in memory first, so its full length is known before it is cut.
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&b, c.formato));
        QFile f(pasta.filePath(QString::fromLatin1(c.arquivo)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Keeping the first half preserves the header, so the file still looks like its format and
        // only the end of the data is missing. The QFile closes at the end of each pass, before
        // the form reads it.
        f.write(bytes.left(bytes.size() / 2));
    }
    auto f = std::make_unique<TCadImagens>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->CarregaArquivo(pasta.filePath(u"inteira.bmp"_s));
    // The bytes of a good load are the reference: after each refusal the field must still match
    // them exactly.
    const QByteArray antes = f->cds()->FieldByName(u"IMAGEM")->AsBytes();
    ASSERT_FALSE(antes.isEmpty());
    for (const Caso& c : casos) {
        // Emptied for each file, since the whole list is compared with the one message expected.
        Textos.clear();
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.arquivo));
        f->CarregaArquivo(arquivo);
        EXPECT_EQ(Textos, QStringList{u"O arquivo %1 está incompleto ou danificado: a imagem não foi carregada."_s.arg(
                               arquivo)})
            << c.arquivo;
        EXPECT_EQ(f->cds()->FieldByName(u"IMAGEM")->AsBytes(), antes) << c.arquivo;
    }
    Textos.clear();
    const QString semPasta = pasta.filePath(u"nao-existe/LOGO.bmp"_s);
    // A failed save returns false and gives one message with the full path. The save that follows,
    // into a folder that exists, must still work.
    EXPECT_FALSE(f->SalvaArquivo(semPasta));
    EXPECT_EQ(Textos, QStringList{u"Não foi possível gravar o arquivo "_s + semPasta + u'.'});
    EXPECT_TRUE(f->SalvaArquivo(pasta.filePath(u"LOGO.bmp"_s)));
    EXPECT_EQ(QImage(pasta.filePath(u"LOGO.bmp"_s)).size(), QSize(120, 80));
}

} // namespace
