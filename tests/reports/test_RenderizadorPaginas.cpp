#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "reports/ArquivoNdr.h"
#include "reports/CvPrinter.h"
#include "reports/LibRaveForm.h"
#include "reports/RenderizadorPaginas.h"
#include "tests/support/AplicacaoTeste.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page descriptions print one item a line when a comparison fails.
#include "tests/support/ImpressaoTextos.h"

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_renderizador_paginas {

namespace {

class RenderizadorPaginasTest : public ::testing::Test {
protected:
    TCvPrinter* p = CvPrinter();
    QTemporaryDir dir;

    void SetUp() override {
        GaranteAplicacao();
        p->DefineRenderizador(std::make_unique<TRenderizadorPaginas>());
        p->DesligaEventos();
        p->LimpaEstado();
        p->LimpaSobreposicoes();
        p->SaidaArquivo = true;
        p->PerguntaNomeArquivo = false;
        p->PaginaInicial = 1;
        p->PaginaFinal = 9999;
        p->Pagina = 1;
        p->MargemEsquerda = 0;
        p->Compactado = p->Expandido = false;
        Ambiente->ImpressaoCancelada = false;
    }
    void TearDown() override {
        p->LimpaSobreposicoes();
        p->TipoDocumento = 0;
        p->Paisagem = false;
        p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    }
    // The eight object kinds recorded under the overlay key 7.
    void OitoSobreposicoes() {
        QByteArray png;
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        for (int tipo = 1; tipo <= 8; ++tipo)
            p->AdicionaImagemCampo(7, tipo, 10 * tipo, 20, 8, 5, 1, u"clRed"_s, u"clWhite"_s, tipo == 1 ? png : QByteArray());
        p->AdicionaImagemCampo(8, 6, 0, 0, 1, 1, 1, u"clBlack"_s, u"clBlack"_s); // another key: not drawn
    }
};

TEST_F(RenderizadorPaginasTest, FormularioDesenhaOsOitoTipos) {
    p->TipoDocumento = 1;
    p->NomeArquivo = dir.filePath(u"f.ndr"_s);
    ASSERT_TRUE(p->AbreDocumento(u"Formulario"_s));
    OitoSobreposicoes();
    p->DesenhaSobreposicoes(1, 7);
    p->NovaPaginaFormulario(2, 7, true, 10, 5);
    QString gerados;
    p->FinalizaDocumento(gerados);
    EXPECT_EQ(gerados, QString());
    const TDocumentoModelo d = LeNdr(p->NomeArquivo);
    ASSERT_EQ(d.Paginas.size(), 2u);
    const QStringList pagina1 = DescrevePagina(d.Paginas[0]);
    EXPECT_EQ(pagina1, (QStringList{
                           u"Pagina 210.00 x 297.00"_s,
                           u"Imagem 10.00 20.00 8.00 5.00 2x2"_s,
                           u"Linha 20.00 20.00 8.00 5.00 esp 0.35 cor ff0000"_s,
                           u"Linha 30.00 20.00 8.00 0.00 esp 0.35 cor ff0000"_s,
                           u"Linha 40.00 20.00 0.00 5.00 esp 0.35 cor ff0000"_s,
                           u"Retangulo 50.00 20.00 5.00 5.00 esp 0.35 cor ff0000 fundo ffffff"_s, // square
                           u"Retangulo 60.00 20.00 8.00 5.00 esp 0.35 cor ff0000 fundo ffffff"_s,
                           u"Elipse 70.00 20.00 5.00 5.00 esp 0.35 cor ff0000 fundo ffffff"_s, // circle
                           u"Elipse 80.00 20.00 8.00 5.00 esp 0.35 cor ff0000 fundo ffffff"_s,
                       }));
    // Page 2 has its region at the margins given.
    EXPECT_EQ(DescreveItem(d.Paginas[1].Itens[1]), u"Linha 25.00 30.00 8.00 5.00 esp 0.35 cor ff0000"_s);
    EXPECT_EQ(d.Paginas[1].Itens.size(), 8u);
}

TEST_F(RenderizadorPaginasTest, TextoDesenhaSoImagens) {
    p->Paisagem = true;
    p->NomeArquivo = dir.filePath(u"t.ndr"_s);
    ASSERT_TRUE(p->AbreDocumento(u"Texto"_s));
    OitoSobreposicoes();
    p->Imprime(0, 0, false, u"Linha"_s);
    p->DesenhaSobreposicoes(1, 7);
    p->LimpaSobreposicoes();
    EXPECT_TRUE(p->Sobreposicoes.empty());
    QString gerados;
    p->FinalizaDocumento(gerados);
    const TDocumentoModelo d = LeNdr(p->NomeArquivo);
    ASSERT_EQ(d.Paginas.size(), 1u);
    EXPECT_EQ(DescrevePagina(d.Paginas[0]), (QStringList{u"Pagina 297.00 x 210.00"_s,
                                                         u"Imagem 10.00 20.00 8.00 5.00 2x2"_s,
                                                         u"Texto 0.00 6.00 0.00 3.70 \"Linha\" Courier New 12"_s}));
    EXPECT_FALSE(ExisteCvRave()); // freed at the end of the job
}

TEST_F(RenderizadorPaginasTest, LinhaSemInstanciaFalha) {
    p->Paisagem = true;
    p->NomeArquivo = dir.filePath(u"t.ndr"_s);
    ASSERT_TRUE(p->AbreDocumento(u"Texto"_s));
    QString g;
    FinalizaCvRave(g); // the text page went away
    try {
        p->Imprime(0, 0, false, u"x"_s);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Erro na Inserção de Linha do Rave."_s);
    }
    p->FinalizaDocumento(g);
}

} // namespace

} // namespace teste_renderizador_paginas
