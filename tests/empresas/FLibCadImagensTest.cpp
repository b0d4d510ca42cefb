#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FLibCadImagens.h"
#include "platform/dataset/Field.h"

#include <QImage>
#include <QTemporaryDir>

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

} // namespace
