#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "reports/CvPrinter.h"
#include "reports/TiposImpressora.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_cv_printer {

using namespace Qt::StringLiterals;

namespace {

QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CvPrinterTest : public ::testing::Test {
protected:
    TCvPrinter* p = CvPrinter();
    TCapturaRaw* captura = nullptr;
    TRenderizadorGravador* gravador = nullptr;

    void SetUp() override {
        auto c = std::make_unique<TCapturaRaw>();
        captura = c.get();
        p->DefineCamada(std::move(c));
        auto g = std::make_unique<TRenderizadorGravador>();
        gravador = g.get();
        p->DefineRenderizador(std::move(g));
        p->DesligaEventos();
        p->LimpaEstado();
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        p->Exportando = false;
        p->PerguntaNomeArquivo = false;
        p->NomeArquivo.clear();
        p->ComandoCorte.clear();
        p->PaginaInicial = 1;
        p->PaginaFinal = 9999;
        p->DefineDriver(1);
        p->InicializaImpressora();
        Ambiente->ImpressaoCancelada = false;
    }
    void TearDown() override {
        if (p->EstadoImpressora != 0) {
            QString g;
            try {
                p->FinalizaDocumento(g);
            } catch (...) {
            }
        }
        Ambiente->ImpressaoCancelada = false;
    }
    void AbreRaw() {
        ASSERT_TRUE(p->AbreDocumento(u"doc"_s));
        p->Pagina = 1;
    }
};

TEST_F(CvPrinterTest, CodigosPorDriver) {
    struct Caso {
        int driver;
        QByteArray inicializa, ligaComp, desligaComp, ligaExp, desligaExp, ligaSub, desligaSub, ligaNeg,
            desligaNeg, ligaIta, desligaIta, ligaQual, desligaQual, seis, oito;
    };
    const QByteArray E("\x1b");
    const QByteArray z("\0", 1);
    const Caso escp{1,       E + "@", "\x0f",  "\x12",  E + "W\x01", E + "W" + z, E + "-\x01", E + "-" + z,
                    E + "G", E + "H", E + "4", E + "5", E + "x\x01", E + "x" + z, E + "2",     E + "0"};
    const Caso pcl{3,           E + "&l7C", E + "&k2S", E + "&k0S", E + "(s24S", E + "(s0S",
                   E + "&d0D",  E + "&d@",  E + "(s3B", E + "(s0B", E + "(s24S", E + "(s0S",
                   E + "(s24S", E + "(s0S", E + "&l7C", E + "&l8D"};
    Caso escp2 = escp;
    escp2.driver = 2;
    Caso pcl5 = pcl;
    pcl5.driver = 5;
    Caso pcl4 = pcl;
    pcl4.driver = 4;
    pcl4.ligaComp = E + "(s16.67H";
    pcl4.desligaComp = E + "(s10H";
    const Caso d6{6,       "\x18",  "\x1d",   "\x1e",   "\x1f",  "\x1e",  E + "C", E + "D",
                  E + "H", E + "I", E + "!/", E + "!*", E + "1", E + "0", E + "6", E + "8"};
    for (const Caso& c : {escp, escp2, pcl, pcl4, pcl5, d6}) {
        SCOPED_TRACE(c.driver);
        p->DefineDriver(c.driver);
        auto b = [](const QString& s) { return s.toLatin1(); };
        EXPECT_EQ(b(p->CodigoInicializa), c.inicializa);
        EXPECT_EQ(b(p->CodigoLigaCompactado), c.ligaComp);
        EXPECT_EQ(b(p->CodigoDesligaCompactado), c.desligaComp);
        EXPECT_EQ(b(p->CodigoLigaExpandido), c.ligaExp);
        EXPECT_EQ(b(p->CodigoDesligaExpandido), c.desligaExp);
        EXPECT_EQ(b(p->CodigoLigaSublinhado), c.ligaSub);
        EXPECT_EQ(b(p->CodigoDesligaSublinhado), c.desligaSub);
        EXPECT_EQ(b(p->CodigoLigaNegrito), c.ligaNeg);
        EXPECT_EQ(b(p->CodigoDesligaNegrito), c.desligaNeg);
        EXPECT_EQ(b(p->CodigoLigaItalico), c.ligaIta);
        EXPECT_EQ(b(p->CodigoDesligaItalico), c.desligaIta);
        EXPECT_EQ(b(p->CodigoLigaQualidade), c.ligaQual);
        EXPECT_EQ(b(p->CodigoDesligaQualidade), c.desligaQual);
        EXPECT_EQ(b(p->CodigoSeisLinhas), c.seis);
        EXPECT_EQ(b(p->CodigoOitoLinhas), c.oito);
    }
}

TEST_F(CvPrinterTest, DriversGraficosNaoCarregamCodigos) {
    for (int d : {0, 7, 8}) {
        p->DefineDriver(1);
        p->DefineDriver(d);
        EXPECT_EQ(p->DriverImpressora, d);
        EXPECT_EQ(p->CodigoInicializa, QString(QChar(27)) + u"@"_s) << d; // the set in use stays
    }
}

TEST_F(CvPrinterTest, SaidaGraficaPorDestinoOrientacaoTipoEExtensao) {
    struct Caso {
        bool arquivo, visualizar, email, paisagem, grafica;
        const char* nome;
        bool esperado;
    };
    const Caso casos[] = {
        {false, false, false, false, false, "", false}, // raw printer
        {false, false, false, false, true, "", true},   // graphic printer type
        {false, false, false, true, false, "", true},   // landscape on a text printer
        {true, false, false, false, false, "a.txt", false},
        {true, false, false, false, false, "a.TXT", false},
        {true, false, false, false, false, "a.pdf", true},
        {true, false, false, true, false, "a.txt", false},
        {false, true, false, false, false, "a.pdf", false}, // portrait preview: always text
        {false, true, false, false, true, "a.ndr", false},
        {false, true, false, true, false, "a.pdf", true}, // landscape preview
        {false, true, false, true, false, "a.txt", false},
        {false, false, true, false, false, "a.pdf", true},
        {false, false, true, false, false, "a.txt", false},
        {true, true, false, false, false, "a.jpg", true},
    };
    for (const Caso& c : casos) {
        p->SaidaArquivo = c.arquivo;
        p->Visualizar = c.visualizar;
        p->SaidaEmail = c.email;
        p->Paisagem = c.paisagem;
        p->ImpressoraGrafica = c.grafica;
        p->NomeArquivo = QString::fromLatin1(c.nome);
        EXPECT_EQ(p->SaidaGrafica(), c.esperado)
            << c.arquivo << c.visualizar << c.email << c.paisagem << c.grafica << " " << c.nome;
    }
}

TEST_F(CvPrinterTest, EstadosRawEBytesDoTrabalho) {
    ASSERT_TRUE(p->AbreDocumento(u"Relatorio"_s));
    EXPECT_EQ(p->EstadoImpressora, 3);
    EXPECT_EQ(captura->Fila, u"Padrao"_s); // empty name: the default queue
    EXPECT_EQ(captura->Documento, u"Relatorio"_s);
    p->Pagina = 1;
    ASSERT_TRUE(p->Imprime(0, 2, false, u"Ação"_s));
    ASSERT_TRUE(p->Imprime(1, 0, false, u"x"_s));
    ASSERT_TRUE(p->SaltaPagina());
    QString g;
    p->FinalizaDocumento(g);
    EXPECT_EQ(p->EstadoImpressora, 0);
    EXPECT_EQ(captura->Bytes, QByteArray("  Acao\r\nx\x0c"));
    EXPECT_TRUE(captura->Terminado);
    EXPECT_FALSE(captura->FilaAberta);
}

TEST_F(CvPrinterTest, NomeDaFilaCortadoNaVirgula) {
    p->NomeImpressora = u"laser,winspool"_s;
    ASSERT_TRUE(p->AbreDocumento(u"d"_s));
    EXPECT_EQ(captura->Fila, u"laser"_s);
}

TEST_F(CvPrinterTest, FalhaEmCadaPassoRawDaMensagemENadaFicaAberto) {
    struct Caso {
        TCapturaRaw::TPasso passo;
        QString inicio;
    };
    const Caso casos[] = {
        {TCapturaRaw::TPasso::AbreFila, u"Documento não pode ser aberto.\r"_s},
        {TCapturaRaw::TPasso::IniciaTrabalho, u"Documento não pode ser inicializado.\r"_s},
        {TCapturaRaw::TPasso::IniciaDocumento, u"Página do documento não pode ser inicializada.\r"_s},
    };
    const QString causas = u"Possiveis causas:\r1-Sistema de segurança que bloqueie seu acesso(NIS)\r"
                           u"2-Problema no cabo de rede\r3-Computador destino desligado\r"
                           u"4-Definição da impressora no windows com problemas."_s;
    for (const Caso& c : casos) {
        captura->FalhaEm = c.passo;
        try {
            p->AbreDocumento(u"d"_s);
            ADD_FAILURE() << "sem erro";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.inicio + causas);
        }
        EXPECT_EQ(p->EstadoImpressora, 0);
        EXPECT_FALSE(captura->FilaAberta);
        EXPECT_FALSE(captura->TrabalhoAberto);
    }
}

TEST_F(CvPrinterTest, EscritaCurtaNoRaw) {
    AbreRaw();
    captura->FalhaEm = TCapturaRaw::TPasso::Escreve;
    try {
        p->EnviaTexto(u"x"_s, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Erro na geração do Documento."_s);
    }
}

TEST_F(CvPrinterTest, ComandoDeCorteAvaliadoAoFechar) {
    p->ComandoCorte = u"CHR(27) || \"m\""_s;
    AbreRaw();
    p->Imprime(0, 0, false, u"a"_s);
    QString g;
    p->FinalizaDocumento(g);
    EXPECT_EQ(captura->Bytes, QByteArray("a\x1bm"));
    EXPECT_TRUE(captura->Terminado);
}

TEST_F(CvPrinterTest, ComandoDeCorteComErroCancelaOTrabalho) {
    p->ComandoCorte = u"CHR(27 ||"_s;
    AbreRaw();
    QString g;
    EXPECT_THROW(p->FinalizaDocumento(g), Exception);
    EXPECT_EQ(p->EstadoImpressora, 0);
    EXPECT_TRUE(captura->Cancelado);
    EXPECT_FALSE(captura->FilaAberta);
    EXPECT_FALSE(p->DocumentoAberto);
}

TEST_F(CvPrinterTest, FalhaAoTerminarCancela) {
    AbreRaw();
    captura->FalhaEm = TCapturaRaw::TPasso::TerminaDocumento;
    QString g;
    // the job the queue refused is no printed document: said, never passed as printed
    EXPECT_THROW(p->FinalizaDocumento(g), Exception);
    EXPECT_TRUE(captura->Cancelado);
    EXPECT_EQ(p->EstadoImpressora, 0);
}

TEST_F(CvPrinterTest, ColunaAEsquerdaMandaCRMesmaColunaSemBranco) {
    AbreRaw();
    p->Imprime(0, 5, false, u"abc"_s);
    p->Imprime(0, 8, false, u"d"_s);
    p->Imprime(0, 2, false, u"e"_s);
    EXPECT_EQ(captura->Bytes, QByteArray("     abcd\r  e"));
    EXPECT_EQ(p->ColunaAtual(), 3);
}

TEST_F(CvPrinterTest, LinhaAcimaQuebraPaginaPeloRodapeDoTrabalho) {
    AbreRaw();
    QStringList eventos;
    p->OnAntesSaltarLinha = [&](bool& tratado) {
        if (p->Retrocesso) {
            eventos << u"rodape"_s;
            p->SaltaPagina();
            tratado = true;
        }
    };
    p->OnNovaPagina = [&](bool& impresso) {
        eventos << u"cabecalho"_s;
        p->Imprime(0, 0, true, u"CAB"_s);
        impresso = true;
    };
    p->Imprime(3, 0, false, u"a"_s);
    p->Imprime(1, 0, false, u"b"_s);
    EXPECT_EQ(eventos, (QStringList{u"rodape"_s, u"cabecalho"_s}));
    EXPECT_EQ(p->PaginaAtual(), 2);
    EXPECT_EQ(p->LinhaAtual(), 1);
    EXPECT_EQ(captura->Bytes, QByteArray("\r\n\r\n\r\na\x0c"
                                         "CAB\r\nb"));
}

TEST_F(CvPrinterTest, PaginasForaDoIntervaloContadasENaoEnviadas) {
    p->PaginaInicial = 2;
    p->PaginaFinal = 3;
    AbreRaw();
    for (int pg = 1; pg <= 5 && !Ambiente->ImpressaoCancelada; ++pg) {
        p->Imprime(0, 0, false, u"P%1"_s.arg(pg));
        p->SaltaPagina();
    }
    EXPECT_EQ(captura->Bytes, QByteArray("P2\x0cP3\x0c"));
    EXPECT_TRUE(Ambiente->ImpressaoCancelada); // the first page past the range
    EXPECT_EQ(p->PaginaAtual(), 5);
}

TEST_F(CvPrinterTest, AtributoEnviadoSoNaMudanca) {
    AbreRaw();
    p->LigaCompactado();
    p->LigaCompactado();
    p->DesligaCompactado();
    p->DesligaCompactado();
    p->LigaNegrito();
    p->LigaExpandido();
    p->DesligaExpandido();
    p->OitoLinhasPorPolegada();
    p->OitoLinhasPorPolegada();
    p->SeisLinhasPorPolegada();
    EXPECT_EQ(captura->Bytes, QByteArray("\x0f\x12\x1bG\x1bW\x01\x1bW\0\x1b"
                                         "0\x1b"
                                         "2",
                                         14));
}

TEST_F(CvPrinterTest, SemCodigosAoExportarOuEmOutroTipoMasOFlagMuda) {
    p->Exportando = true;
    AbreRaw();
    p->InicializaImpressora();
    p->LigaCompactado();
    EXPECT_TRUE(p->Compactado);
    EXPECT_TRUE(captura->Bytes.isEmpty());
    p->Exportando = false;
    p->TipoDocumento = 8;
    p->LigaNegrito();
    EXPECT_TRUE(p->Negrito);
    EXPECT_TRUE(captura->Bytes.isEmpty());
}

TEST_F(CvPrinterTest, ExportandoOuTipo7NaoEjeta) {
    AbreRaw();
    p->Exportando = true;
    EXPECT_TRUE(p->SaltaPagina());
    p->Exportando = false;
    p->TipoDocumento = 7;
    EXPECT_TRUE(p->SaltaPagina());
    EXPECT_EQ(p->PaginaAtual(), 1);
    EXPECT_TRUE(captura->Bytes.isEmpty());
}

TEST_F(CvPrinterTest, ArquivoTextoEmBlocosDe4096) {
    QTemporaryDir dir;
    p->SaidaArquivo = true;
    p->NomeArquivo = dir.filePath(u"r.txt"_s);
    ASSERT_TRUE(p->AbreDocumento(u"d"_s));
    p->Pagina = 1;
    ASSERT_TRUE(p->EnviaTexto(QString(4095, u'a'), false));
    EXPECT_EQ(Le(p->NomeArquivo).size(), 0);
    EXPECT_EQ(p->BufferArquivo.size(), 4095);
    ASSERT_TRUE(p->EnviaTexto(u"é"_s, false));
    const QByteArray gravado = Le(p->NomeArquivo);
    ASSERT_EQ(gravado.size(), 4096);
    EXPECT_EQ(gravado.at(4095), '\xe9'); // Windows-1252
    EXPECT_TRUE(p->BufferArquivo.isEmpty());
    p->EnviaTexto(u"fim"_s, false);
    QString g;
    p->FinalizaDocumento(g);
    EXPECT_EQ(Le(p->NomeArquivo).size(), 4099);
}

TEST_F(CvPrinterTest, PedeNomeDoArquivo) {
    p->Visualizar = true;
    bool pediu = false;
    p->OnPedeNomeArquivo = [&](const QString& sugerido) {
        pediu = true;
        EXPECT_EQ(sugerido, u"Doc"_s);
        return false;
    };
    EXPECT_FALSE(p->AbreDocumento(u"Doc"_s));
    EXPECT_TRUE(pediu);
    EXPECT_FALSE(p->DocumentoAberto);
}

TEST_F(CvPrinterTest, RotaGraficaNaoTiraAcentosEPreencheLinhas) {
    p->ImpressoraGrafica = true;
    ASSERT_TRUE(p->AbreDocumento(u"d"_s));
    p->Pagina = 1;
    p->LigaCompactado();
    p->Imprime(0, 2, false, u"Ação"_s);
    p->Imprime(0, 0, false, u"x"_s); // column reset, no CR
    p->Imprime(1, 1, false, u"y"_s);
    ASSERT_TRUE(p->SaltaPagina());
    QString g;
    p->FinalizaDocumento(g);
    ASSERT_GE(gravador->Linhas.size(), 2);
    EXPECT_EQ(gravador->Linhas[0], u"x Ação"_s);
    EXPECT_EQ(gravador->Linhas[1], u" y"_s);
    EXPECT_EQ(gravador->Linhas.size(), 64); // page completed
    EXPECT_TRUE(gravador->Chamadas.contains(u"InsereLinha 1"_s));
    EXPECT_EQ(gravador->Parametros.LinhasPorPagina, 64);
}

TEST_F(CvPrinterTest, BytesDeCadaPresetDeCorte) {
    const QByteArray esperados[] = {"\x1bi", QByteArray("\x1dV\0", 3), "\x1bm", "\x1bw", "\x1bi", "\x1bi",
                                    "\x1bm"};
    const QStringList nomes{u"Elgin"_s,
                            u"Epson"_s,
                            u"Daruma"_s,
                            u"Bematech"_s,
                            u"DieBold / Mecaf"_s,
                            u"Genérico Corte Total"_s,
                            u"Genérico Corte Parcial"_s};
    ASSERT_EQ(PresetsComandoCorte().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(nomes[qsizetype(i)].toStdString());
        EXPECT_EQ(PresetsComandoCorte()[i].first, nomes[qsizetype(i)]);
        auto c = std::make_unique<TCapturaRaw>();
        captura = c.get();
        p->DefineCamada(std::move(c));
        p->ComandoCorte = PresetsComandoCorte()[i].second;
        AbreRaw();
        QString g;
        p->FinalizaDocumento(g);
        EXPECT_EQ(captura->Bytes, esperados[i]);
    }
}

// The Epson preset as it was first written mixes "+" into a text concatenation; it does not give
// GS V NUL, so the register stores the form with "||".
TEST_F(CvPrinterTest, PresetEpsonComMaisNaoDaOCorte) {
    p->ComandoCorte = u"CHR(29) || \"V\" + CHR(0)"_s;
    AbreRaw();
    QString g;
    bool falhou = false;
    try {
        p->FinalizaDocumento(g);
    } catch (const Exception&) {
        falhou = true;
    }
    EXPECT_TRUE(falhou || captura->Bytes != QByteArray("\x1dV\0", 3)) << captura->Bytes.toHex().toStdString();
}

TEST_F(CvPrinterTest, LinhaDeSobreposicaoEmColunasFixas) {
    p->LimpaSobreposicoes();
    p->AdicionaImagemCampo(2, 6, 12.5, 30, 100.25, 40, 3, u"clBlack"_s, u"clWhite"_s);
    ASSERT_EQ(p->Sobreposicoes.size(), 1u);
    // page, type, left, top, width, height, thickness, line colour, fill colour
    EXPECT_EQ(p->Sobreposicoes[0].first, u"0000000002"
                                         u"0000000006"
                                         u"0012.50000"
                                         u"0030.00000"
                                         u"0100.25000"
                                         u"0040.00000"
                                         u"0000000003"
                                         u"clBlack             clWhite             "_s);
    EXPECT_TRUE(p->Sobreposicoes[0].second.isNull());
    p->LimpaSobreposicoes();
    EXPECT_TRUE(p->Sobreposicoes.empty());
}

TEST_F(CvPrinterTest, SobreposicoesDesenhadasPorTipoDeDocumento) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    p->LimpaSobreposicoes();
    p->AdicionaImagemCampo(1, 1, 10, 20, 30, 40, 0, QString(), QString(), png);
    p->AdicionaImagemCampo(1, 5, 1, 2, 3, 4, 2, u"clRed"_s, u"clBlue"_s); // square: width from height
    p->AdicionaImagemCampo(2, 3, 1, 2, 3, 4, 1, u"clRed"_s, QString());
    p->TipoDocumento = 1;
    p->NovaPaginaFormulario(5, 1, true, 0, 0);
    EXPECT_EQ(gravador->Chamadas,
              (QStringList{u"AdicionaPagina 5 1 0 0"_s, u"InsereImagem 5 10 20 30 40 4x3"_s,
                           u"InsereForma 5 5 1 2 4 4 2 clRed clBlue"_s}));
    gravador->Chamadas.clear();
    p->TipoDocumento = 0; // the text page draws only images
    p->DesenhaSobreposicoes(1, 1);
    EXPECT_EQ(gravador->Chamadas, QStringList{u"InsereImagem 1 10 20 30 40 4x3"_s});
    gravador->Chamadas.clear();
    p->TipoDocumento = 8;
    p->DesenhaSobreposicoes(1, 1);
    EXPECT_TRUE(gravador->Chamadas.isEmpty());
    p->TipoDocumento = 0;
    p->LimpaSobreposicoes();
}

} // namespace

} // namespace teste_cv_printer
