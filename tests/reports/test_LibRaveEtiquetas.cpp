#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/ArquivoNdr.h"
#include "reports/LibRaveEtiquetas.h"
#include "reports/PintorPagina.h"
#include "tests/support/AplicacaoTeste.h"
#include "tests/support/ImpressaoTextos.h" // a failed comparison prints the pages an item a line

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_etiquetas_impressas {

using namespace Qt::StringLiterals;

namespace {

TFieldDef Def(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

struct EtiquetasNovas {
    EtiquetasNovas() { IniciaCvRaveEtiquetas(QString(), u"Etiquetas.pdf"_s, 1); }
    ~EtiquetasNovas() {
        QString g;
        FinalizaCvRaveEtiquetas(g);
    }
};

} // namespace

TEST(LibRaveEtiquetas, SemInstancia) {
    QString g;
    FinalizaCvRaveEtiquetas(g);
    try {
        CvRaveEtiquetas();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"CvRaveEtiquetas não inicializado"_s);
    }
}

TEST(LibRaveEtiquetas, TabelaDoPapel) {
    struct Caso {
        bool PapelCarta, PaginaPorEtiqueta;
        double Altura;
        bool ImpressoraEtiquetas;
        QSizeF Papel;
    };
    const Caso casos[] = {
        {false, true, 40, true, {105, 40}}, // driver 8, printer, 40 mm labels: one page per label
        {true, true, 25, true, {105, 25}},
        {false, false, 40, true, {105, 297}},
        {true, false, 40, true, {105, 297}},
        {true, false, 40, false, {215.9, 279.4}},
        {false, false, 40, false, {210, 297}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TCvRaveEtiquetas::TamanhoPapel(c.PapelCarta, c.PaginaPorEtiqueta, c.Altura, c.ImpressoraEtiquetas),
                  c.Papel);
}

TEST(LibRaveEtiquetas, FolhaA4ComparadaPeloModelo) {
    GaranteAplicacao();
    EtiquetasNovas e;
    TCvRaveEtiquetas* r = CvRaveEtiquetas();
    TClientDataSet ds;
    ds.FieldDefs() = {Def(u"NOME"_s, ftString, 40), Def(u"CODIGO"_s, ftString, 20), Def(u"FOTO"_s, ftBlob)};
    ds.CreateDataSet();
    QByteArray png;
    {
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    const struct {
        const char* Nome;
        const char* Codigo;
        bool Foto;
    } linhas[] = {{"Ana", "5901234123457", true}, {"", "", false}, {"Bruno", "4006381333931", false}};
    for (const auto& l : linhas) {
        ds.Append();
        if (*l.Nome) ds.FieldByName(u"NOME")->SetAsString(QString::fromLatin1(l.Nome));
        if (*l.Codigo) ds.FieldByName(u"CODIGO")->SetAsString(QString::fromLatin1(l.Codigo));
        if (l.Foto) ds.FieldByName(u"FOTO")->SetAsBytes(png);
        ds.Post();
    }
    r->DefinePapel(false, false, 0, false);
    r->PegaRegiao()->Esquerda = 5;
    r->PegaRegiao()->Topo = 10;
    r->PegaRegiao()->Largura = 200;
    r->PegaRegiao()->Altura = 277;
    r->PegaBanda()->Colunas = 2;
    r->PegaBanda()->Altura = 40;
    r->PegaBanda()->Largura = 90;
    r->PegaBanda()->EspacoColunas = 20; // (200 - 2 x 90) / (2 - 1)
    r->PegaDataView()->Dados = &ds;
    r->InsereRetangulo(u"Borda"_s, 0x1FFFFFFF, 0, 0, 90, 40, 1, 0);
    r->InsereTexto(0, u"NOME"_s, 2, 2, 60, 6, u"T"_s, u"Arial"_s, 0, 10, u"E"_s, 0);
    r->InsereCodigoBarrasEAN(45, u"CODIGO"_s, 2, 10, 0.33, 15, u"B"_s, u"Arial"_s, 0, 8, u"E"_s, 0);
    r->InsereImagemCampo(u"FOTO"_s, u"F"_s, 70, 2, 16, 8);
    const TDocumentoModelo d = r->MontaDocumento();
    ASSERT_EQ(d.Paginas.size(), 1u);
    // Label 2 (all fields empty) keeps its place: the third row prints as the third label.
    EXPECT_EQ(DescrevePagina(d.Paginas[0]),
              (QStringList{
                  u"Pagina 210.00 x 297.00"_s,
                  u"Retangulo 5.00 10.00 90.00 40.00 esp 0.35 cor 0"_s,
                  u"Texto 7.00 12.00 60.00 6.00 \"Ana\" Arial 10 trunca"_s,
                  u"CodigoBarras 7.00 20.00 31.35 15.00 \"5901234123457\" barras 30"_s,
                  u"Imagem 75.00 12.00 16.00 8.00 4x2"_s,
                  u"Retangulo 5.00 50.00 90.00 40.00 esp 0.35 cor 0"_s,
                  u"Texto 7.00 52.00 60.00 6.00 \"Bruno\" Arial 10 trunca"_s,
                  u"CodigoBarras 7.00 60.00 31.35 15.00 \"4006381333931\" barras 30"_s,
                  u"Imagem 75.00 52.00 16.00 8.00 0x0"_s,
              }));
    ImagemPagina(d.Paginas[0], 96).save(QString::fromUtf8(LUMETRA_BINARY_DIR "/FolhaEtiquetas.png"));
    // The sheet goes to every file target.
    QTemporaryDir dir;
    for (const QString& nome : {u"Etiquetas.pdf"_s, u"Etiquetas.jpg"_s, u"Etiquetas.ndr"_s}) {
        r->ArquivoSaida = dir.filePath(nome);
        r->Executa();
        EXPECT_TRUE(QFile::exists(r->ArquivoSaida)) << nome.toStdString();
        EXPECT_EQ(r->ArquivosJpeg, QString());
    }
    EXPECT_EQ(DescrevePagina(LeNdr(dir.filePath(u"Etiquetas.ndr"_s)).Paginas[0]), DescrevePagina(d.Paginas[0]));

    // One label per page on a label printer: 105 x 40 mm pages.
    r->DefinePapel(false, true, 40, true);
    r->PegaRegiao()->Esquerda = r->PegaRegiao()->Topo = 0;
    r->PegaRegiao()->Largura = r->PegaRegiao()->Altura = 0;
    r->PegaBanda()->Colunas = 1;
    r->PegaBanda()->EspacoColunas = 0;
    const TDocumentoModelo rolo = r->MontaDocumento();
    ASSERT_EQ(rolo.Paginas.size(), 3u);
    EXPECT_DOUBLE_EQ(rolo.Paginas[0].Largura, 105);
    EXPECT_DOUBLE_EQ(rolo.Paginas[0].Altura, 40);
    EXPECT_TRUE(rolo.Paginas[1].Itens.empty());
}

// A job with no label to print says so and writes no file: no row in the data, or rows whose
// fields are all empty (blank labels only keep their place among printed ones).
TEST(LibRaveEtiquetas, NadaAImprimirEDito) {
    GaranteAplicacao();
    struct Caso {
        const char* nome;
        bool aberto;
        QStringList nomes; // one row each; an empty name is a blank row
        QString mensagem;  // empty: printed
    };
    const Caso casos[] = {
        {"dados fechados", false, {}, u"Nenhuma página a imprimir: não há etiquetas nos dados do relatório."_s},
        {"nenhuma linha", true, {}, u"Nenhuma página a imprimir: não há etiquetas nos dados do relatório."_s},
        {"só linhas em branco", true, {QString(), QString()},
         u"Nenhuma página a imprimir: as 2 etiqueta(s) dos dados estão em branco."_s},
        {"uma etiqueta entre as em branco", true, {QString(), u"Ana"_s}, QString()},
    };
    for (const Caso& c : casos) {
        EtiquetasNovas e;
        TCvRaveEtiquetas* r = CvRaveEtiquetas();
        QTemporaryDir dir;
        r->ArquivoSaida = dir.filePath(u"Etiquetas.pdf"_s);
        TClientDataSet ds;
        ds.FieldDefs() = {Def(u"NOME"_s, ftString, 40)};
        if (c.aberto) ds.CreateDataSet();
        for (const QString& n : c.nomes) {
            ds.Append();
            if (!n.isEmpty()) ds.FieldByName(u"NOME")->SetAsString(n);
            ds.Post();
        }
        r->DefinePapel(false, false, 0, false);
        r->PegaBanda()->Altura = 40;
        r->PegaDataView()->Dados = &ds;
        r->InsereTexto(0, u"NOME"_s, 2, 2, 60, 6, u"T"_s, u"Arial"_s, 0, 10, u"E"_s, 0);
        QString mensagem;
        try {
            r->Executa();
        } catch (const Exception& ex) {
            mensagem = ex.Message();
        }
        EXPECT_EQ(mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(QFile::exists(r->ArquivoSaida), c.mensagem.isEmpty()) << c.nome;
    }
}

TEST(LibRaveEtiquetas, ImagemPdf417) {
    GaranteAplicacao();
    for (int rotacao : {0, 90}) {
        const QImage img = ImagemPdf417(u"LUMETRA 12345"_s, rotacao);
        EXPECT_EQ(img.size(), QSize(122, 53));
        int pretos = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) pretos += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(pretos, 200) << rotacao;
    }
}

} // namespace teste_etiquetas_impressas
