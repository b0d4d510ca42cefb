/*
 * Runs whole report jobs through TCvRelatorio with everything around them scripted: the print
 * dialog, the clock, the file viewer, the mail sender and the questions are replaced by hooks, and
 * the raw printer layer by a capture. A test adjusts escolha, fills the job with Prepara and calls
 * Executa. The job's routine then writes through the shared printer object, and the result is read
 * from the captured bytes, the written file or the lists of messages and shown files. Stored print
 * files give the expected bytes for both widths. The printer and the hooks belong to the process,
 * so SetUp has to bring them to a known state for each test.
 */
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_c_lib_relatorio {

using namespace Qt::StringLiterals;

namespace {

// Opened without text mode, so CR LF and the control codes arrive as they are in the file.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Esperado(const char* nome) {
    return Le(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/print/") + QString::fromLatin1(nome));
}

// The printer p is one object shared by all tests. SetUp gives it a new capture, a new renderer
// and a known driver, so that no bytes or failure settings carry over from the test before.
class CLibRelatorioTest : public ::testing::Test {
protected:
    TCvPrinter* p = CvPrinter();
    // Borrowed: the printer owns the capture once SetUp has handed it over, and the pointer is
    // good only until another layer is set.
    TCapturaRaw* captura = nullptr;
    TCvAmbiente salvo_;
    TConfiguracaoImpressao escolha; // what the scripted print dialog answers
    QStringList mensagens;
    QStringList mostrados;
    // The originals are read while the fixture is constructed, which is before SetUp replaces any
    // of them.
    decltype(TCvRelatorio::DialogoConfiguracao) dialogoOriginal_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::DialogoSalvar) salvarOriginal_ = TCvRelatorio::DialogoSalvar;
    decltype(TCvRelatorio::MostraArquivo) mostraOriginal_ = TCvRelatorio::MostraArquivo;
    decltype(TCvRelatorio::EnviaEmailJob) emailOriginal_ = TCvRelatorio::EnviaEmailJob;

    // The company, the system, its version and the clock are fixed here because the result is
    // compared byte by byte with stored files.
    void SetUp() override {
        salvo_ = *Ambiente;
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeEmpresa = u"Empresa Teste"_s;
        Ambiente->NomeSistema = u"Lumetra"_s;
        Ambiente->VersaoSistema = u"2.50.000"_s;
        Ambiente->ImpressaoCancelada = false;
        auto c = std::make_unique<TCapturaRaw>();
        // The address is taken before the move; afterwards c is empty.
        captura = c.get();
        p->DefineCamada(std::move(c));
        p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        p->DefineDriver(1);
        escolha.Driver = 1;
        escolha.Compacta = false;
        escolha.Copias = 2;
        // The hook reads escolha when the dialog would open, so a test may change it up to the
        // call of Executa. Exportando is carried over from the job, because the job sets it and
        // the scripted answer must not overwrite it.
        TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao& c) {
            TConfiguracaoImpressao r = escolha;
            r.Exportando = c.Exportando;
            c = r;
            return true;
        };
        TCvRelatorio::Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30)); };
        TCvRelatorio::MostraArquivo = [this](const QString& a) { mostrados << a; };
        DefineRespondedorDialogo([this](const TPerguntaDialogo& d) -> std::optional<int> {
            mensagens << d.Texto;
            // With yes as the standing answer, a question about overwriting or about showing a
            // file leads on to that action without further setup.
            return 6; // Sim
        });
    }
    void TearDown() override {
        DefineRespondedorDialogo({});
        TCvRelatorio::DialogoConfiguracao = dialogoOriginal_;
        TCvRelatorio::DialogoSalvar = salvarOriginal_;
        TCvRelatorio::MostraArquivo = mostraOriginal_;
        TCvRelatorio::EnviaEmailJob = emailOriginal_;
        *Ambiente = salvo_;
    }

    // 150 items (60 per page from line 4 to 63: three pages); every tenth item also writes at
    // column 40 and then at column 30 (a carriage return).
    void Prepara(TCvRelatorio& r, bool largo) {
        // Callers may replace RotinaImpressao or the file settings afterwards; only the values
        // present when Executa starts count.
        r.Relatorio132Colunas = largo;
        r.Data = QDate(2026, 12, 14);
        r.TituloCabecalho = u"Relatório de Títulos"_s;
        r.NomeFilaImpressao = u"Relatorio Teste"_s;
        r.IdentificacaoRelatorio = u"REL001 - Teste"_s;
        // The routine runs once for each copy, so the count starts inside it. It asks for the next
        // line with LinhaAtual() + 1 and leaves the page breaks to the printer.
        r.RotinaImpressao = [this] {
            for (int i = 1; i <= 150; ++i) {
                p->Imprime(p->LinhaAtual() + 1, 0, false, u"Item %1 ação"_s.arg(i, 3, 10, QLatin1Char('0')));
                if (i % 10 == 0) {
                    p->Imprime(p->LinhaAtual(), 40, false, u"valor"_s);
                    p->Imprime(p->LinhaAtual(), 30, false, u"*"_s);
                }
            }
        };
    }
};

// The plain path from job to printer. Two copies come from escolha, and the stored file holds both
// of them.
TEST_F(CLibRelatorioTest, TresPaginasDuasCopiasEm79Colunas) {
    TCvRelatorio r;
    Prepara(r, false);
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(captura->Bytes, Esperado("relatorio_79.bin"));
    EXPECT_EQ(captura->Documento, u"Relatorio Teste"_s);
    EXPECT_TRUE(captura->Terminado);
    EXPECT_EQ(p->EstadoImpressora, 0);
    // Executa empties this field, so a job object that is run again needs its identification set
    // anew.
    EXPECT_TRUE(r.IdentificacaoRelatorio.isEmpty());
}

TEST_F(CLibRelatorioTest, TresPaginasDuasCopiasCondensadoEm131Colunas) {
    escolha.Compacta = true;
    TCvRelatorio r;
    Prepara(r, true);
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(captura->Bytes, Esperado("relatorio_131.bin"));
}

// A file must receive exactly what the printer would, control codes included, and so it is
// compared with the same stored files. The capture has to stay empty, since only file output is
// chosen.
TEST_F(CLibRelatorioTest, MesmoTrabalhoEmTxtDaOsMesmosBytes) {
    QTemporaryDir dir;
    for (bool largo : {false, true}) {
        escolha.Compacta = largo;
        escolha.SaidaImpressora = false;
        escolha.SaidaArquivo = true;
        TCvRelatorio r;
        Prepara(r, largo);
        // With the question off, NomeArquivo is used as given and no save dialog comes up.
        r.PerguntaNomeArquivo = false;
        r.NomeArquivo = dir.filePath(largo ? u"r131.txt"_s : u"r79.txt"_s);
        ASSERT_TRUE(r.Executa());
        EXPECT_EQ(Le(r.NomeArquivo), Esperado(largo ? "relatorio_131.bin" : "relatorio_79.bin")) << largo;
        EXPECT_TRUE(captura->Bytes.isEmpty());
    }
}

// A page range must cut whole pages out of the full report without changing them, so the expected
// bytes are put together from the stored file.
TEST_F(CLibRelatorioTest, IntervaloDePaginas2a3) {
    escolha.Copias = 1;
    escolha.ApenasSelecao = true;
    escolha.PaginaInicial = 2;
    escolha.PaginaFinal = 3;
    TCvRelatorio r;
    Prepara(r, false);
    ASSERT_TRUE(r.Executa());
    // The reset codes, then the second and third pages of the full report as they are.
    const QByteArray completo = Esperado("relatorio_79.bin");
    // The first four bytes are two resets of two bytes each, ESC and @, one for the job and one
    // for the copy. Splitting at the form feeds makes index 0 the first page, so 1 and 2 are pages
    // two and three. The split drops the form feeds, which is why they are added again below.
    const QList<QByteArray> paginas = completo.mid(4).split('\x0c');
    const QByteArray esperado = "\x1b@\x1b@" + paginas[1] + '\x0c' + paginas[2] + '\x0c';
    EXPECT_EQ(captura->Bytes, esperado);
    EXPECT_FALSE(Ambiente->ImpressaoCancelada); // cleared at the end of the job
}

// Cancelling does not interrupt the routine: Imprime merely refuses further lines. The flag is set
// after the tenth line, so ten of the hundred calls return true and L11 never gets to the file.
// The page is not finished either, hence no form feed, yet the file is closed and shown.
TEST_F(CLibRelatorioTest, CancelamentoParaNaProximaEscritaEFechaEMostraOArquivo) {
    QTemporaryDir dir;
    escolha.SaidaImpressora = false;
    escolha.Visualizar = true;
    escolha.Copias = 1;
    TCvRelatorio r;
    Prepara(r, false);
    r.PerguntaNomeArquivo = false;
    r.NomeArquivo = dir.filePath(u"c.txt"_s);
    int escritas = 0;
    r.RotinaImpressao = [&] {
        for (int i = 1; i <= 100; ++i) {
            if (p->Imprime(p->LinhaAtual() + 1, 0, false, u"L%1"_s.arg(i))) ++escritas;
            // Stands for the cancel button. Executa clears the flag again when the job ends, so
            // the next job does not start cancelled.
            if (i == 10) Ambiente->ImpressaoCancelada = true;
        }
    };
    EXPECT_FALSE(r.Executa()); // stopped by the user: not run to the end
    EXPECT_EQ(escritas, 10);
    const QByteArray gravado = Le(r.NomeArquivo);
    EXPECT_TRUE(gravado.contains("L10"));
    EXPECT_FALSE(gravado.contains("L11"));
    EXPECT_FALSE(gravado.contains('\x0c'));
    EXPECT_EQ(mostrados, QStringList{r.NomeArquivo});
    EXPECT_FALSE(Ambiente->ImpressaoCancelada);
}

// The preview shows the report as its page reads: the company's and the items' accents kept, no
// control code of the printer (reset, condensed) anywhere; the printer itself still gets both.
TEST_F(CLibRelatorioTest, VisualizacaoMostraOTextoComoSeraImpressoComAcentos) {
    QTemporaryDir dir;
    Ambiente->NomeEmpresa = u"LUMETRA DEMONSTRAÇÃO LTDA"_s;
    escolha.SaidaImpressora = false;
    escolha.Visualizar = true;
    escolha.Compacta = true;
    escolha.Copias = 1;
    TCvRelatorio r;
    Prepara(r, true);
    r.PerguntaNomeArquivo = false;
    r.NomeArquivo = dir.filePath(u"previa.txt"_s);
    ASSERT_TRUE(r.Executa());
    const QString texto = QString::fromLatin1(Le(r.NomeArquivo)); // Windows-1252 is Latin-1 here
    EXPECT_TRUE(texto.contains(u"LUMETRA DEMONSTRAÇÃO LTDA"_s)) << texto.left(300).toStdString();
    EXPECT_TRUE(texto.contains(u"Item 001 ação"_s));
    EXPECT_FALSE(texto.contains(u"DEMONSTRACAO"_s));
    EXPECT_FALSE(texto.contains(QChar(0x1b)));
    EXPECT_FALSE(texto.contains(QChar(0x0f)));
    EXPECT_FALSE(texto.contains(QChar(0x12)));
    EXPECT_EQ(mostrados, QStringList{r.NomeArquivo});

    // the same report on the printer: reset and condensed codes, plain letters
    escolha.SaidaImpressora = true;
    escolha.Visualizar = false;
    // A new job, while escolha keeps the condensed print and the single copy from the first half;
    // only the destination has changed.
    TCvRelatorio impresso;
    Prepara(impresso, true);
    ASSERT_TRUE(impresso.Executa());
    EXPECT_TRUE(captura->Bytes.startsWith("\x1b@"));
    EXPECT_TRUE(captura->Bytes.contains("LUMETRA DEMONSTRACAO LTDA"));
    EXPECT_TRUE(captura->Bytes.contains("Item 001 acao"));
}

// A job without a routine is refused with a message and false, not with an exception.
TEST_F(CLibRelatorioTest, SemRotinaDaMensagem) {
    TCvRelatorio r;
    EXPECT_FALSE(r.Executa());
    EXPECT_EQ(mensagens, QStringList{u"Rotina de Impressão não especificada."_s});
}

// A failure while opening the queue has to be noticed before the routine starts, as a routine may
// do more than print. The flag rodou proves that it did not run.
TEST_F(CLibRelatorioTest, FalhaAoAbrirAFilaMostraAMensagemENadaImprime) {
    captura->FalhaEm = TCapturaRaw::TPasso::AbreFila;
    TCvRelatorio r;
    Prepara(r, false);
    bool rodou = false;
    r.RotinaImpressao = [&] { rodou = true; };
    EXPECT_FALSE(r.Executa());
    EXPECT_FALSE(rodou);
    ASSERT_EQ(mensagens.size(), 1);
    // Only the start is compared; the list of causes after it may change without breaking the
    // test.
    EXPECT_TRUE(mensagens[0].startsWith(u"Documento não pode ser aberto.\rPossiveis causas:"_s));
}

// The queue refuses the job at its end: the job was cancelled, the run says so and answers false,
// so that a caller (the cheque issue) never takes it as printed.
TEST_F(CLibRelatorioTest, TrabalhoRecusadoNoFimNaoEImpresso) {
    // The failure is set for the last step, so the routine has already run in full. Even so the
    // result must be false, and the printer must be back in state 0 for the next job.
    captura->FalhaEm = TCapturaRaw::TPasso::TerminaDocumento;
    escolha.NomeImpressora = u"Cheques"_s;
    escolha.Copias = 1;
    TCvRelatorio r;
    Prepara(r, false);
    EXPECT_FALSE(r.Executa());
    EXPECT_TRUE(captura->Cancelado);
    EXPECT_EQ(p->EstadoImpressora, 0);
    EXPECT_EQ(mensagens,
              QStringList{u"A impressora Cheques recusou o fim do trabalho de impressão; o trabalho foi cancelado."_s});
}

// The routine throws a type other than the program's own Exception. It has to come out of Executa
// unchanged, with the queue closed and the printer state back at 0 on the way.
TEST_F(CLibRelatorioTest, ErroDaRotinaPassaEFechaOTrabalho) {
    TCvRelatorio r;
    Prepara(r, false);
    r.RotinaImpressao = [] { throw std::runtime_error("falhou"); };
    EXPECT_THROW(r.Executa(), std::runtime_error);
    EXPECT_EQ(p->EstadoImpressora, 0);
    EXPECT_FALSE(captura->FilaAberta);
}

TEST_F(CLibRelatorioTest, QuebraQuandoALinhaAtualMaisReservasAtingeORodape) {
    escolha.Copias = 1;
    TCvRelatorio r;
    Prepara(r, false);
    r.LinhasResevarRodape = 2;
    r.LinhasAReservar = 1;
    int paginaB = 0, paginaC = 0, linhaC = 0;
    r.RotinaImpressao = [&] {
        p->Imprime(61, 0, false, u"b"_s); // the last feed leaves line 60: 60 + 1 + 2 < 64
        paginaB = p->PaginaAtual();
        p->Imprime(62, 0, false, u"c"_s); // leaving line 61: 61 + 1 + 2 >= 64, a new page first
        paginaC = p->PaginaAtual();
        linhaC = p->LinhaAtual();
    };
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(paginaB, 1);
    EXPECT_EQ(paginaC, 2);
    EXPECT_EQ(linhaC, 4); // below the new page's header
}

TEST_F(CLibRelatorioTest, SemRodapePadraoNaoQuebra) {
    escolha.Copias = 1;
    TCvRelatorio r;
    Prepara(r, false);
    r.RodapePadrao = false;
    int pagina = 0;
    r.RotinaImpressao = [&] {
        p->Imprime(70, 0, false, u"a"_s);
        pagina = p->PaginaAtual();
    };
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(pagina, 1);
}

// An export carries the data alone. Three copies are requested and one is written, and a hundred
// lines pass without a page break, a header or a control code.
TEST_F(CLibRelatorioTest, ExportacaoUmaCopiaSemCabecalhoRodapeNemFF) {
    QTemporaryDir dir;
    TCvRelatorio r;
    Prepara(r, false);
    r.Exporta = true;
    r.Copias = 3;
    r.PerguntaNomeArquivo = false;
    r.NomeArquivo = dir.filePath(u"e.txt"_s);
    r.RotinaImpressao = [&] {
        for (int i = 0; i < 100; ++i)
            p->Imprime(i, 0, false, u"d%1"_s.arg(i));
    };
    ASSERT_TRUE(r.Executa());
    const QByteArray g = Le(r.NomeArquivo);
    EXPECT_TRUE(g.startsWith("d0\r\nd1\r\n"));
    // The line end is written on moving to the next line, so nothing follows the last one.
    EXPECT_TRUE(g.endsWith("d99"));
    EXPECT_FALSE(g.contains('\x0c'));
    EXPECT_FALSE(g.contains('\x1b'));
    // The line end in the pattern keeps d50 to d59 from being counted as d5; a second copy would
    // make the count 2.
    EXPECT_EQ(g.count("d5\r\n"), 1);
    // The yes from the scripted answer is what leads to the file being shown, checked on the next
    // line.
    EXPECT_EQ(mensagens, QStringList{u"Visualizar Arquivo Exportado ?"_s});
    EXPECT_EQ(mostrados, QStringList{r.NomeArquivo});
}

// The extension, the filter and the preselected filter entry depend on the document type, on
// whether the job is mailed and on the report's own extension.
TEST_F(CLibRelatorioTest, ExtensaoEFiltroPorTipo) {
    const QString txt = u"Documento de Texto (TXT)|*.txt|Rave Report (NDR)|*.ndr|Acrobat Reader(PDF)|*.pdf|"
                        u"Imagem (JPEG)|*.jpg"_s;
    const QString pnj = u"Acrobat Reader(PDF)|*.pdf|Rave Report (NDR)|*.ndr|Imagem (JPEG)|*.jpg"_s;
    struct Caso {
        int tipo;
        bool email;
        QString extRel, ext, filtro;
        int indice;
    };
    // The index counts from 1. For type 0 it is the place of the report's extension in the filter:
    // PDF is third, NDR second, JPG fourth, and DOC, which is not listed, falls back to 1. The
    // type 1 cases stay at 1, even for JPG. The default extension changes with mailing: type 0
    // with TXT gives txt normally but pdf when mailed.
    const Caso casos[] = {
        {0, false, u"PDF"_s, u"txt"_s, txt, 3},
        {0, true, u"TXT"_s, u"pdf"_s, txt, 1},
        {0, false, u"NDR"_s, u"txt"_s, txt, 2},
        {0, false, u"JPG"_s, u"txt"_s, txt, 4},
        {0, false, u"DOC"_s, u"txt"_s, txt, 1},
        {1, true, u"JPG"_s, u"jpg"_s, pnj, 1},
        {1, true, u"TXT"_s, u"pdf"_s, pnj, 1},
        {1, false, u"NDR"_s, u"pdf"_s, pnj, 1},
        {7, true, u"NDR"_s, u"pdf"_s, u"Acrobat Reader(PDF)|*.pdf|"_s, 1},
        {8, false, u"TXT"_s, u"pdf"_s, u"Acrobat Reader(PDF)|*.pdf|Rave Report (NDR)|*.ndr"_s, 1},
    };
    for (const Caso& c : casos) {
        QString ext, filtro;
        int indice = 0;
        TCvRelatorio::ExtensaoFiltro(c.tipo, c.email, c.extRel, ext, filtro, indice);
        EXPECT_EQ(ext, c.ext) << c.tipo << c.email;
        EXPECT_EQ(filtro, c.filtro) << c.tipo;
        EXPECT_EQ(indice, c.indice) << c.tipo << c.extRel.toStdString();
    }
}

// For a preview the name comes from the report's title, which may hold anything, so it is reduced
// to a plain file name in the temporary folder.
TEST_F(CLibRelatorioTest, VisualizacaoNaPastaPrivadaComNomeLimpo) {
    TCvRelatorio r;
    // SelecionaArquivo looks at the shared printer's flags, so earlier choices are cleared before
    // the one under test is set.
    p->LimpaEstado();
    p->Visualizar = true;
    ASSERT_TRUE(r.SelecionaArquivo(u"../../etc/Relat: a*b"_s));
    const QFileInfo f(r.NomeArquivo);
    EXPECT_EQ(f.absolutePath(), QFileInfo(TCvRelatorio::PastaTemporaria()).absoluteFilePath());
    // Traced: the slashes, the colon and the asterisk are dropped, the run of dots shrinks to one,
    // the blank stays and the extension is added.
    EXPECT_EQ(f.fileName(), u".etcRelat ab.txt"_s); // no separator left: it stays in the folder
    // The name is kept in two places, the job and the printer, and both must agree.
    EXPECT_EQ(p->NomeArquivo, r.NomeArquivo);
}

// The dialog returns the name without an extension. SelecionaArquivo has to add .txt before it
// looks for an existing file, otherwise it would miss a.txt and ask nothing.
TEST_F(CLibRelatorioTest, ArquivoExistentePerguntaSobreposicao) {
    QTemporaryDir dir;
    const QString existente = dir.filePath(u"a.txt"_s);
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList titulos;
    TCvRelatorio::DialogoSalvar = [&](const QString& t, const QString& s, const QString&, int) {
        titulos << t + u"|"_s + s;
        return dir.filePath(u"a"_s);
    };
    TCvRelatorio r;
    p->LimpaEstado();
    p->SaidaArquivo = true;
    ASSERT_TRUE(r.SelecionaArquivo(QString()));
    // The second part is the suggested name, which falls back to CvRelatorio because an empty one
    // was passed in.
    EXPECT_EQ(titulos, QStringList{u"Imprimir no arquivo:|CvRelatorio"_s});
    EXPECT_EQ(mensagens, QStringList{u"Sobrepõe arquivo já existe com este nome ?"_s});
    EXPECT_EQ(r.NomeArquivo, existente);
    // After the yes, the old file is already removed at this point, before anything is printed.
    EXPECT_FALSE(QFile::exists(existente));
}

// A mail-only job: the report is written to a file and handed to the mail hook. The recipient
// comes from OnInputEmail, and the subject is the NomeFilaImpressao that Prepara sets.
TEST_F(CLibRelatorioTest, EmailComAnexosAssuntoENotaNdr) {
    struct Envio {
        QString para, assunto, corpo, anexos;
    } envio;
    TCvRelatorio::EnviaEmailJob = [&](const QString& para, const QString&, const QString&,
                                      const QString& assunto, const QString& corpo, const QString& anexos) {
        envio = {para, assunto, corpo, anexos};
        return TEntregaEmail::Enviado;
    };
    QTemporaryDir dir;
    TCvRelatorio r;
    Prepara(r, false);
    r.SomenteEmail = true;
    r.PerguntaNomeArquivo = false;
    // The extension matters: for an .ndr attachment a note on how to open the file is added after
    // the body text.
    r.NomeArquivo = dir.filePath(u"r.ndr"_s);
    r.CorpoEmail = u"Segue"_s;
    r.OutrosAnexosEmail = u"/a/x.pdf;/a/y.pdf"_s;
    r.OnInputEmail = [](QString& a, QString&, QString&) { a = u"cliente@example.com"_s; };
    r.RotinaImpressao = [&] { p->Imprime(5, 0, false, u"x"_s); };
    ASSERT_TRUE(r.Executa());
    EXPECT_EQ(envio.para, u"cliente@example.com"_s);
    EXPECT_EQ(envio.assunto, u"Relatorio Teste"_s);
    EXPECT_TRUE(
        envio.corpo.startsWith(u"Segue\r\rUse o CorvaneReader para visualizar o arquivo anexado.\r"_s));
    // The other attachments go in separated by semicolons and come out one to a line, with the
    // report itself first.
    EXPECT_EQ(envio.anexos, r.NomeArquivo + u"\r\n/a/x.pdf\r\n/a/y.pdf"_s);
}

// The driver chosen in the dialog decides between graphic and raw printing, and the left margin
// follows from it.
TEST_F(CLibRelatorioTest, DriverDoTipoDecideRotaEMargem) {
    struct Caso {
        int driver, margem;
        bool grafica;
        int margemEsperada;
    };
    // Only driver 0 changes the margin here, raising 3 to 6. Drivers 7 and 8 are graphic as well
    // but keep the 9 and the 2 they were given, and the raw drivers 1 and 6 keep their 3.
    const Caso casos[] = {
        {0, 3, true, 6}, {1, 3, false, 3}, {6, 3, false, 3}, {7, 9, true, 9}, {8, 2, true, 2}};
    for (const Caso& c : casos) {
        escolha.Driver = c.driver;
        escolha.Margem = c.margem;
        escolha.Copias = 1;
        // The command text is passed on to the printer as written; this test does not have it
        // translated into bytes.
        escolha.ComandoCorte = u"CHR(27) || \"i\""_s;
        TCvRelatorio r;
        Prepara(r, false);
        r.RotinaImpressao = [] {};
        ASSERT_TRUE(r.Executa());
        EXPECT_EQ(p->ImpressoraGrafica, c.grafica) << c.driver;
        EXPECT_EQ(p->MargemEsquerda, c.margemEsperada) << c.driver;
        EXPECT_EQ(p->DriverImpressora, c.driver);
        EXPECT_EQ(p->ComandoCorte, escolha.ComandoCorte);
    }
}

// Cancelling the dialog ends the job before the routine runs or a byte is sent, and the result is
// false as for a failure.
TEST_F(CLibRelatorioTest, DialogoCanceladoNadaImprime) {
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao&) { return false; };
    TCvRelatorio r;
    Prepara(r, false);
    bool rodou = false;
    r.RotinaImpressao = [&] { rodou = true; };
    EXPECT_FALSE(r.Executa());
    EXPECT_FALSE(rodou);
    EXPECT_TRUE(captura->Bytes.isEmpty());
    EXPECT_EQ(p->EstadoImpressora, 0);
}

// The end of the page range stops the copy being printed, not the next ones.
TEST_F(CLibRelatorioTest, IntervaloComDuasCopiasImprimeAsDuas) {
    escolha.Copias = 2;
    escolha.ApenasSelecao = true;
    escolha.PaginaInicial = 2;
    escolha.PaginaFinal = 3;
    TCvRelatorio r;
    Prepara(r, false);
    ASSERT_TRUE(r.Executa());
    // As in the single-copy test, the first four bytes are skipped and the pages are split at the
    // form feeds. Each copy has a reset of its own, and one more opens the job.
    const QList<QByteArray> paginas = Esperado("relatorio_79.bin").mid(4).split('\x0c');
    const QByteArray copia = "\x1b@" + paginas[1] + '\x0c' + paginas[2] + '\x0c';
    EXPECT_EQ(captura->Bytes, "\x1b@" + copia + copia);
}

// Counterpart of the test before: the end of a range lets the next copy print, while a cancel by
// the user stops the writing in all of them.
TEST_F(CLibRelatorioTest, CancelamentoDoUsuarioParaTodasAsCopias) {
    escolha.Copias = 2;
    escolha.ApenasSelecao = true;
    escolha.PaginaInicial = 1;
    escolha.PaginaFinal = 1;
    TCvRelatorio r;
    Prepara(r, false);
    int copias = 0;
    r.RotinaImpressao = [&] {
        ++copias;
        p->Imprime(5, 0, false, u"x"_s);
        Ambiente->ImpressaoCancelada = true; // the progress box
    };
    EXPECT_FALSE(r.Executa());
    EXPECT_EQ(copias, 2); // the routine runs, but writes nothing more
    // The first copy writes its x before the flag is set; in the second copy the flag is still up,
    // so Imprime refuses the line.
    EXPECT_EQ(captura->Bytes.count('x'), 1);
}

// A job the user stops on the progress box is not mailed: what it wrote is a part of the document,
// and the caller (the boletos' e-mail run) is told it did not run to the end. The end of the page
// range is no stop: the range is mailed whole.
TEST_F(CLibRelatorioTest, EmailCanceladoPeloUsuarioNaoEnviaOPedaco) {
    struct Caso {
        const char* nome;
        bool cancela;   // the user presses cancel after the 10th line
        int ultimaPag;  // the page range chosen (0: all)
        bool resultado; // Executa
        bool enviado;
    };
    // The four rows combine the two ways a job can end early. Only the cancel changes the outcome,
    // also when a page range was chosen.
    const Caso casos[] = {
        {"inteiro", false, 0, true, true},
        {"cancelado", true, 0, false, false},
        {"so o intervalo", false, 1, true, true},
        {"intervalo e cancelado", true, 1, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        int envios = 0;
        QString anexos;
        TCvRelatorio::EnviaEmailJob = [&](const QString&, const QString&, const QString&, const QString&,
                                          const QString&, const QString& a) {
            ++envios;
            anexos = a;
            return TEntregaEmail::Enviado;
        };
        QTemporaryDir dir;
        TCvRelatorio r;
        Prepara(r, false);
        // an e-mail-only job takes its range and copies from the job, not from a dialog
        r.Copias = 1;
        // Without a range the limits are opened to 1 and 9999, so nothing left on the shared
        // printer from an earlier case can cut the report.
        r.ImprimeApenasSelecao = c.ultimaPag > 0;
        p->PaginaInicial = 1;
        p->PaginaFinal = c.ultimaPag > 0 ? c.ultimaPag : 9999;
        r.SomenteEmail = true;
        r.PerguntaNomeArquivo = false;
        r.NomeArquivo = dir.filePath(u"r.txt"_s);
        r.OnInputEmail = [](QString& a, QString&, QString&) { a = u"cliente@example.com"_s; };
        r.RotinaImpressao = [&] {
            for (int i = 1; i <= 150; ++i) {
                p->Imprime(p->LinhaAtual() + 1, 0, false, u"L%1"_s.arg(i));
                if (c.cancela && i == 10) Ambiente->ImpressaoCancelada = true;
            }
        };
        EXPECT_EQ(r.Executa(), c.resultado);
        EXPECT_EQ(envios, c.enviado ? 1 : 0);
        if (c.enviado) {
            EXPECT_EQ(anexos, r.NomeArquivo);
        }
        // Checked in each case, because a flag left up would cancel the next one.
        EXPECT_FALSE(Ambiente->ImpressaoCancelada);
    }
}

// A text report the disk cannot take whole (here a name that leads to a device with no room) is an
// error of the job: it is neither shown nor mailed as if it were the report. Short reports fail
// when the job closes the file, long ones as soon as a block does not fit.
TEST_F(CLibRelatorioTest, ArquivoTextoQueODiscoNaoRecebeNaoEMostradoNemEnviado) {
    // On Linux /dev/full can be opened but refuses writes for lack of space. Where it does not
    // exist the case cannot be produced, and the test is skipped.
    if (!QFileInfo::exists(u"/dev/full"_s)) GTEST_SKIP() << "sem /dev/full";
    struct Caso {
        int linhas;
        bool email;
    };
    // Both lengths are tried with a shown file and with a mail, because the failure comes at a
    // different moment for each length and each destination has to be held back.
    const Caso casos[] = {{20, false}, {20, true}, {2000, false}, {2000, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas);
        SCOPED_TRACE(c.email);
        int envios = 0;
        TCvRelatorio::EnviaEmailJob = [&](const QString&, const QString&, const QString&, const QString&,
                                          const QString&, const QString&) {
            ++envios;
            return TEntregaEmail::Enviado;
        };
        mostrados.clear();
        escolha.Copias = 1;
        escolha.SaidaImpressora = false;
        // The two destinations exclude each other here, so a case tests either the viewer or the
        // mail.
        escolha.SaidaArquivo = !c.email;
        escolha.SaidaEmail = c.email;
        QTemporaryDir dir;
        const QString nome = dir.filePath(u"r.txt"_s);
        // The link gives the device an ordinary .txt name, so the job treats it like any other
        // report file.
        ASSERT_TRUE(QFile::link(u"/dev/full"_s, nome));
        TCvRelatorio r;
        Prepara(r, false);
        r.PerguntaNomeArquivo = false;
        r.NomeArquivo = nome;
        r.OnInputEmail = [](QString& a, QString&, QString&) { a = u"cliente@example.com"_s; };
        r.RotinaImpressao = [&] {
            for (int i = 1; i <= c.linhas; ++i)
                p->Imprime(p->LinhaAtual() + 1, 0, false, u"Linha %1 do relatório"_s.arg(i));
        };
        QString erro;
        // Starts as true, so that in the path without an exception only the value returned by
        // Executa can make the check for false pass.
        bool feito = true;
        mensagens.clear();
        try {
            feito = r.Executa();
        } catch (const Exception& e) {
            erro = e.Message();
        }
        // a block cut in the middle stops the routine; the last one, at the document's end, is
        // said by the job, which answers false
        if (erro.isEmpty()) {
            EXPECT_FALSE(feito);
            // Both ways of failing end up in erro, so the same message is expected whether it was
            // thrown or shown to the user.
            erro = mensagens.join(u" | "_s);
        }
        EXPECT_TRUE(erro.startsWith(u"Não foi possível gravar o arquivo "_s)) << erro.toStdString();
        EXPECT_TRUE(mostrados.isEmpty());
        EXPECT_EQ(envios, 0);
        EXPECT_FALSE(Ambiente->ImpressaoCancelada);
    }
}

} // namespace

} // namespace teste_c_lib_relatorio
