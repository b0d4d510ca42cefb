/*
 * Turns positioned text into printer output by tracking a current page, line and column and
 * emitting just the line feeds, spaces and carriage returns needed to reach the next position. A
 * job sets its destination flags and file name, calls AbreDocumento, prints through Imprime and
 * SaltaPagina, and ends with FinalizaDocumento. EnviaTexto is where text branches to the renderer,
 * the file buffer or the raw queue. The branch is worked out again from the public flags at each
 * call, so those flags must stay the same while a document is open. Headers, footers and page
 * breaks come from the On... events, whose handlers may print through the same object while a call
 * is still in progress.
 */
#include "reports/CvPrinter.h"

#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "reports/CvInterpretador.h"
#include "reports/RenderizadorPaginas.h"

#include <QFile>
#include <QScopeGuard>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString ESC = QString(QChar(27));
QString C(int Codigo) {
    return QString(QChar(Codigo));
}

// Counted in QString characters, before conversion to Windows-1252.
constexpr qsizetype TamanhoBlocoArquivo = 4096;

std::unique_ptr<TCvPrinter>& Instancia() {
    static std::unique_ptr<TCvPrinter> p;
    return p;
}

} // namespace

TCvPrinter* CvPrinter() {
    auto& p = Instancia();
    if (!p) p = std::make_unique<TCvPrinter>();
    return p.get();
}

TCvPrinter::TCvPrinter() {
    DefineDriver(1);
}

TCvPrinter::~TCvPrinter() = default;

// The queue layer is created on first use, so a replacement given to DefineCamada before that
// keeps the CUPS one from being built. The reference is valid until DefineCamada is called again.
TCamadaRaw& TCvPrinter::Camada() {
    if (!camada_) camada_ = CriaCamadaCups();
    return *camada_;
}

// Passing null brings the default layer back at the next call to Camada.
void TCvPrinter::DefineCamada(std::unique_ptr<TCamadaRaw> Camada) {
    camada_ = std::move(Camada);
}

TRenderizador& TCvPrinter::Renderizador() {
    if (!renderizador_) renderizador_ = std::make_unique<TRenderizadorPaginas>();
    return *renderizador_;
}

void TCvPrinter::DefineRenderizador(std::unique_ptr<TRenderizador> Renderizador) {
    renderizador_ = std::move(Renderizador);
}

// Resets position and destination, but leaves TipoDocumento, NomeArquivo, the page range, the
// overlays and the events as they were. Pagina becomes 0, so with the default range of 1 to 9999
// unforced text is dropped until the page reaches 1.
void TCvPrinter::LimpaEstado() {
    DocumentoAberto = false;
    NovaPaginaPendente = false;
    Pagina = Linha = Coluna = 0;
    SaidaArquivo = Visualizar = SaidaEmail = false;
    ImpressoraGrafica = false;
    NomeImpressora.clear();
    Paisagem = false;
    PassouIntervalo = false;
}

void TCvPrinter::DesligaEventos() {
    OnAntesEscrever = nullptr;
    OnAntesSaltarPagina = nullptr;
    OnNovaPagina = nullptr;
    OnAntesSaltarLinha = nullptr;
    OnDepoisSaltarLinha = nullptr;
    OnDepoisSaltarPagina = nullptr;
    OnPedeNomeArquivo = nullptr;
}

// With no destination flag set the job goes to a queue, and a graphic printer or landscape
// decides. Otherwise the file name decides: SaidaArquivo with "rel.pdf" is graphic, with "rel.TXT"
// it is text. Visualizar alone in portrait is text whatever the name.
bool TCvPrinter::SaidaGrafica() const {
    if (!SaidaArquivo && !Visualizar && !SaidaEmail) return ImpressoraGrafica || Paisagem;
    return (Paisagem || SaidaArquivo || SaidaEmail) && !NomeArquivo.endsWith(u".txt"_s, Qt::CaseInsensitive);
}

bool TCvPrinter::RotaArquivoTexto() const {
    return (SaidaArquivo || Visualizar || SaidaEmail) && !SaidaGrafica();
}

// Control codes also go into a .txt file that is saved or mailed; the graphic outputs, the screen
// preview, exports and kinds other than 0 get none.
bool TCvPrinter::CodigosAtivos() const {
    return !SaidaGrafica() && TipoDocumento == 0 && !Exportando && !PreviaTexto();
}

bool TCvPrinter::PreviaTexto() const {
    return Visualizar && !SaidaArquivo && !SaidaEmail && RotaArquivoTexto();
}

// More than a test: going past PaginaFinal also raises the global cancel flag so that the report
// can stop. With PaginaFinal 3, the first call on page 4 returns false and sets both flags.
bool TCvPrinter::PaginaNoIntervalo() {
    if (Pagina > PaginaFinal && Ambiente) {
        // Tested before the flag is raised below; in the other order a cancel by the user could
        // not be told from the end of the range.
        if (!Ambiente->ImpressaoCancelada) PassouIntervalo = true;
        Ambiente->ImpressaoCancelada = true;
    }
    return Pagina >= PaginaInicial && Pagina <= PaginaFinal;
}

bool TCvPrinter::AbreDocumento(const QString& NomeDocumento) {
    NovaPaginaPendente = false;
    const bool destinoArquivo = SaidaArquivo || Visualizar || SaidaEmail;
    if (destinoArquivo && (PerguntaNomeArquivo || NomeArquivo.isEmpty())) {
        // The handler gets a suggested name and must put its choice in NomeArquivo itself. Without
        // a handler a name already set is used, and an empty one makes the opening fail.
        const bool ok = OnPedeNomeArquivo ? OnPedeNomeArquivo(NomeDocumento) : true;
        if (!ok || NomeArquivo.isEmpty()) return false;
    }
    // From here on, a kind other than 0 uses the renderer even when the destination flags alone
    // would give text.
    if (SaidaGrafica() || TipoDocumento != 0) {
        TParametrosRenderizacao p;
        p.TipoDocumento = TipoDocumento;
        p.MargemEsquerda = MargemEsquerda;
        p.Paisagem = Paisagem;
        p.LinhasPorPagina = Paisagem ? 50 : 64;
        p.LinhasPorPolegada = 6;
        p.NomeImpressora = NomeImpressora;
        p.NomeArquivo = NomeArquivo;
        p.Copias = Copias;
        p.PaginaInicial = PaginaInicial;
        p.PaginaFinal = PaginaFinal;
        Renderizador().Inicia(p);
        if (TipoDocumento == 7 && ComponenteBoleto) ComponenteBoleto->DefinirSaida(NomeImpressora, NomeArquivo, Copias);
        DocumentoAberto = true;
        return true;
    }
    if (RotaArquivoTexto()) {
        // Text left from an earlier document would otherwise be written at the top of this file,
        // since the later writes append.
        BufferArquivo.clear();
        return CriaArquivoVazio(NomeArquivo);
    }
    // The result needs no check: the call returns true or throws.
    AbreImpressoraRaw(NomeDocumento, NomeImpressora);
    DocumentoAberto = true;
    return true;
}

QString TCvPrinter::MensagemFalhaRaw(int Etapa) {
    const QString causa = Etapa <= 1   ? u"Documento não pode ser aberto"_s
                          : Etapa == 2 ? u"Documento não pode ser inicializado"_s
                                       : u"Página do documento não pode ser inicializada"_s;
    return causa + u".\rPossiveis causas:\r1-Sistema de segurança que bloqueie seu acesso(NIS)\r"
                   u"2-Problema no cabo de rede\r3-Computador destino desligado\r"
                   u"4-Definição da impressora no windows com problemas."_s;
}

// Climbs the states of EstadoImpressora one step at a time, each step running only if the one
// before it succeeded. If the job start fails the state is still 1, so etapa is 2, the queue is
// closed without a cancel, and the exception carries the text for step 2. A job already in state 3
// is left as it is.
bool TCvPrinter::AbreImpressoraRaw(const QString& NomeDocumento, const QString& Impressora) {
    TCamadaRaw& c = Camada();
    if (EstadoImpressora == 0) {
        QString nome = Impressora;
        if (nome.isEmpty()) nome = c.ImpressoraPadrao().trimmed();
        // Keeps what comes before the first comma, so "LASER,driver,port" opens the queue "LASER".
        nome = nome.section(u',', 0, 0);
        if (c.AbreFila(nome)) EstadoImpressora = 1;
    }
    if (EstadoImpressora == 1 && c.IniciaTrabalho(NomeDocumento)) EstadoImpressora = 2;
    if (EstadoImpressora == 2 && c.IniciaDocumento()) EstadoImpressora = 3;
    if (EstadoImpressora == 3) return true;
    // Taken before the state returns to 0, because the message depends on the step that failed.
    const int etapa = EstadoImpressora + 1;
    // A job that cannot be completed is dropped, so that nothing stays open on the queue.
    if (EstadoImpressora >= 2) c.Cancela();
    if (EstadoImpressora >= 1) c.FechaFila();
    EstadoImpressora = 0;
    throw Exception(MensagemFalhaRaw(etapa));
}

// Goes down the same states in reverse, so a job left in state 1 or 2 is closed from there.
// Returns false when the document end was refused and the job cancelled.
bool TCvPrinter::FechaImpressoraRaw() {
    TCamadaRaw& c = Camada();
    std::exception_ptr erro;
    bool terminado = true;
    if (EstadoImpressora == 3) {
        try {
            // The cut command must go out before TerminaDocumento, as EnviaTexto writes to the
            // queue only in state 3. An exception here is held until the job and the queue are
            // closed, and then thrown again.
            EnviaComandoCorte();
        } catch (...) {
            erro = std::current_exception();
        }
        terminado = !erro && c.TerminaDocumento();
        if (!terminado) c.Cancela();
        EstadoImpressora = 2;
    }
    if (EstadoImpressora == 2) {
        c.FechaTrabalho();
        EstadoImpressora = 1;
    }
    if (EstadoImpressora == 1) {
        c.FechaFila();
        EstadoImpressora = 0;
    }
    if (erro) std::rethrow_exception(erro);
    return terminado && EstadoImpressora == 0;
}

// ComandoCorte is an expression for the interpreter, not the raw bytes. Its result is sent with
// Forca, so the paper is cut even when the page range ended before the report did.
void TCvPrinter::EnviaComandoCorte() {
    if (ComandoCorte.isEmpty()) return;
    TCvInterpretador interpretador;
    QString resultado;
    interpretador.InterpretaProc(ComandoCorte, TPegaValorProc(), resultado);
    resultado = TCvInterpretador::RetiraAspas(resultado);
    if (!resultado.isEmpty()) EnviaTexto(resultado, true);
}

void TCvPrinter::FinalizaDocumento(QString& ArquivosGerados) {
    // Runs on the exceptions thrown below as well, so a failed end does not leave the document
    // marked as open.
    const auto fim = qScopeGuard([this] {
        DocumentoAberto = false;
        NovaPaginaPendente = false;
    });
    if (TipoDocumento == 1 || TipoDocumento == 8) {
        ArquivosGerados = Renderizador().Finaliza();
    } else if (TipoDocumento == 7) {
        // The component does the printing of a kind 7 job, so the renderer's own result is dropped
        // and NomeArquivo is reported instead.
        Renderizador().Finaliza();
        if (TComponenteBoleto* c = ComponenteBoleto)
            SobAguarde(u"Preparando Boletos..."_s, [c] { c->ImprimirPersonalizado(); });
        ArquivosGerados = NomeArquivo;
    } else if (SaidaGrafica()) {
        // A line still being built is not yet on the page and has to be posted before the renderer
        // finishes.
        if (Renderizador().LinhaAberta()) Renderizador().PostaLinha();
        ArquivosGerados = Renderizador().Finaliza();
    } else if (RotaArquivoTexto()) {
        // a file cut short is never shown or mailed as the whole report
        const QString resto = std::exchange(BufferArquivo, QString());
        if (!resto.isEmpty() && !AcrescentaArquivo(NomeArquivo, ToWindows1252(resto)))
            throw Exception(u"Não foi possível gravar o arquivo "_s + NomeArquivo + u'.');
    } else if (DocumentoAberto || EstadoImpressora != 0) {
        // a job the queue refused at its end was cancelled: it is no printed document
        if (!FechaImpressoraRaw())
            throw Exception(u"A impressora %1 recusou o fim do trabalho de impressão; o trabalho foi cancelado."_s.arg(
                NomeImpressora.isEmpty() ? u"padrão"_s : NomeImpressora));
    }
}

// Returns false when the text could not be delivered. Text outside the page range is dropped and
// still counts as success, so a report runs through its skipped pages as usual; Forca bypasses the
// range.
bool TCvPrinter::EnviaTexto(const QString& Texto, bool Forca) {
    if (!Forca && !PaginaNoIntervalo()) return true;
    if (SaidaGrafica() || TipoDocumento != 0) {
        const TCampoLinha campo = Compactado && Expandido ? TCampoLinha::CompactadoExpandido
                                  : Compactado            ? TCampoLinha::Compactado
                                  : Expandido             ? TCampoLinha::Expandido
                                                          : TCampoLinha::Normal;
        // Each piece is indented from the start of the line. With Coluna at 10, Imprime to column
        // 15 sends 5 spaces and the text, and 10 more are added here, which puts the text at
        // column 15.
        if (!Renderizador().InsereLinha(campo, QString(Coluna, u' ') + Texto))
            throw Exception(u"Erro na Inserção de Linha do Rave."_s);
        return true;
    }
    if (RotaArquivoTexto()) {
        BufferArquivo += Texto;
        // Full blocks are appended and the rest waits for more text or for FinalizaDocumento:
        // 10000 characters give two blocks and leave 1808 in the buffer. A block is removed only
        // after its write succeeded.
        while (BufferArquivo.size() >= TamanhoBlocoArquivo) {
            if (!AcrescentaArquivo(NomeArquivo,
                                   ToWindows1252(QStringView(BufferArquivo).left(TamanhoBlocoArquivo))))
                return false;
            BufferArquivo.remove(0, TamanhoBlocoArquivo);
        }
        return true;
    }
    if (EstadoImpressora != 3) return false;
    if (!Camada().Escreve(ToWindows1252(Texto))) throw Exception(u"Erro na geração do Documento."_s);
    return true;
}

// Moves to the line, runs the events, then pads to the column and sends the text. Returns false,
// with the line movement already done, when OnAntesEscrever interrupts.
bool TCvPrinter::Imprime(int pLinha, int pColuna, bool pSemQuebraPagina, const QString& Texto) {
    const QString texto = SaidaGrafica() || PreviaTexto() ? Texto : TiraAcento(Texto);
    // Must be noted before the handlers run, since a page break in one of them sets Linha to 0.
    const bool voltou = pLinha < Linha;
    SaltaLinhas(pLinha - Linha, pSemQuebraPagina);
    bool interrompe = false;
    if (OnAntesEscrever) OnAntesEscrever(interrompe);
    if (interrompe) return false;
    if (NovaPaginaPendente) {
        // Cleared before the event because the handler prints the page header through this same
        // method, which would otherwise call it again without end.
        NovaPaginaPendente = false;
        bool impresso = false;
        if (OnNovaPagina) OnNovaPagina(impresso);
        // Leaves the header's last line, so the text that follows starts on the line below it.
        if (impresso) Imprime(Linha + 1, 0, pSemQuebraPagina, QString());
    }
    if (voltou && Linha < pLinha) SaltaLinhas(pLinha - Linha, pSemQuebraPagina);
    if (pColuna < Coluna) {
        // A carriage return allows printing over the same line from column 0. The renderer needs
        // none, because each of its pieces carries its full indent.
        if (!SaidaGrafica() && !EnviaTexto(u"\r"_s, false)) return false;
        Coluna = 0;
    }
    const QString envio = QString(pColuna - Coluna, u' ') + texto;
    if (!EnviaTexto(envio, false)) throw Exception(u"Erro de Impressão."_s);
    // Counts the padding as well as the text, so Coluna is the column just after the last
    // character.
    Coluna += int(envio.size());
    return true;
}

bool TCvPrinter::Posiciona(int pLinha, int pColuna, bool pSemQuebraPagina) {
    return Imprime(pLinha, pColuna, pSemQuebraPagina, QString());
}

// Feeds lines one by one, offering each to OnAntesSaltarLinha first, and returns the line reached.
// A negative count cannot move the paper back; it just tells the handler, with Retrocesso set.
int TCvPrinter::SaltaLinhas(int Quantidade, bool pSemQuebraPagina) {
    Retrocesso = Quantidade < 0;
    SemQuebraPagina = pSemQuebraPagina;
    if (Quantidade < 0) {
        bool tratado = false;
        if (OnAntesSaltarLinha && !completandoPagina_) OnAntesSaltarLinha(tratado);
        return Linha;
    }
    const bool grafica = SaidaGrafica();
    for (int i = 0; i < Quantidade; ++i) {
        // Set again on each turn, since a handler that prints comes back through this method and
        // can leave other values in these two fields.
        Retrocesso = false;
        SemQuebraPagina = pSemQuebraPagina;
        bool tratado = false;
        if (OnAntesSaltarLinha && !completandoPagina_) OnAntesSaltarLinha(tratado);
        // The handler has taken over the movement, for example with a page break, so the remaining
        // lines are dropped and Linha stays where it left it.
        if (tratado) break;
        if (!grafica) {
            EnviaTexto(u"\r\n"_s, false);
        } else if (PaginaNoIntervalo()) {
            // Posting needs an open line, so an empty one is opened to make a blank line.
            if (!Renderizador().LinhaAberta()) Renderizador().AbreLinha();
            Renderizador().PostaLinha();
        }
        // Counts on pages outside the range too, where nothing is sent, so that page breaks fall
        // in the same places.
        ++Linha;
        if (OnDepoisSaltarLinha) OnDepoisSaltarLinha();
        Coluna = 0;
    }
    return Linha;
}

// Ends the current page and prepares the next. Exports and kind 7 jobs report success without
// changing page or position; false means that a handler interrupted or the form feed failed.
bool TCvPrinter::SaltaPagina() {
    if (Exportando || TipoDocumento == 7) return true;
    bool interrompe = false;
    if (OnAntesSaltarPagina) OnAntesSaltarPagina(interrompe);
    if (interrompe) return false;
    if (SaidaGrafica()) {
        if (PaginaNoIntervalo()) {
            // The page is completed without running the job's footer check again.
            completandoPagina_ = true;
            const auto fim = qScopeGuard([this] { completandoPagina_ = false; });
            // With 64 lines per page and Linha at 60, four blank lines fill the page. A position
            // already past the end gives a negative count, which feeds nothing.
            SaltaLinhas(LinhasPorPagina - Linha, false);
            if (Renderizador().LinhaAberta()) Renderizador().PostaLinha();
            Renderizador().FimPagina();
        }
    } else if (!EnviaTexto(u"\f"_s, false)) {
        return false;
    }
    // The header is not printed here but by the next Imprime, so a break with no text after it
    // leaves no page holding just a header.
    NovaPaginaPendente = true;
    // Advanced after the page is closed, so the range test above still judges the page being left.
    ++Pagina;
    Linha = 0;
    Coluna = 0;
    if (OnDepoisSaltarPagina) OnDepoisSaltarPagina();
    return true;
}

// Changes the counters without sending anything; the caller must already have the output at that
// position.
void TCvPrinter::DefinePosicao(int pLinha, int pColuna) {
    Linha = pLinha;
    Coluna = pColuna;
}

// Fills in the code strings and sends nothing. The constructor selects driver 1, so a new printer
// has a set of codes from the start.
void TCvPrinter::DefineDriver(int Driver) {
    DriverImpressora = Driver;
    switch (Driver) {
    case 1:
    case 2:
        CodigoInicializa = ESC + u"@"_s;
        CodigoLigaCompactado = C(15);
        CodigoDesligaCompactado = C(18);
        CodigoLigaExpandido = ESC + u"W"_s + C(1);
        // C(0) puts a real NUL character in the string, so these codes must be handled by length
        // and not as null-terminated text.
        CodigoDesligaExpandido = ESC + u"W"_s + C(0);
        CodigoLigaSublinhado = ESC + u"-"_s + C(1);
        CodigoDesligaSublinhado = ESC + u"-"_s + C(0);
        CodigoLigaNegrito = ESC + u"G"_s;
        CodigoDesligaNegrito = ESC + u"H"_s;
        CodigoLigaItalico = ESC + u"4"_s;
        CodigoDesligaItalico = ESC + u"5"_s;
        CodigoLigaQualidade = ESC + u"x"_s + C(1);
        CodigoDesligaQualidade = ESC + u"x"_s + C(0);
        CodigoSeisLinhas = ESC + u"2"_s;
        CodigoOitoLinhas = ESC + u"0"_s;
        break;
    case 3:
    case 4:
    case 5:
        CodigoInicializa = ESC + u"&l7C"_s;
        // Drivers 3, 4 and 5 share their codes except for this pair, where 4 has its own.
        CodigoLigaCompactado = ESC + (Driver == 4 ? u"(s16.67H"_s : u"&k2S"_s);
        CodigoDesligaCompactado = ESC + (Driver == 4 ? u"(s10H"_s : u"&k0S"_s);
        CodigoLigaExpandido = ESC + u"(s24S"_s;
        CodigoDesligaExpandido = ESC + u"(s0S"_s;
        CodigoLigaSublinhado = ESC + u"&d0D"_s;
        // C(64) is the character "@".
        CodigoDesligaSublinhado = ESC + u"&d"_s + C(64);
        CodigoLigaNegrito = ESC + u"(s3B"_s;
        CodigoDesligaNegrito = ESC + u"(s0B"_s;
        CodigoLigaItalico = ESC + u"(s24S"_s;
        CodigoDesligaItalico = ESC + u"(s0S"_s;
        CodigoLigaQualidade = ESC + u"(s24S"_s;
        CodigoDesligaQualidade = ESC + u"(s0S"_s;
        CodigoSeisLinhas = ESC + u"&l7C"_s;
        CodigoOitoLinhas = ESC + u"&l8D"_s;
        break;
    case 6:
        CodigoInicializa = C(24);
        CodigoLigaCompactado = C(29);
        CodigoDesligaCompactado = C(30);
        CodigoLigaExpandido = C(31);
        // The same code that ends Compactado for this driver.
        CodigoDesligaExpandido = C(30);
        CodigoLigaSublinhado = ESC + u"C"_s;
        CodigoDesligaSublinhado = ESC + u"D"_s;
        CodigoLigaNegrito = ESC + u"H"_s;
        CodigoDesligaNegrito = ESC + u"I"_s;
        CodigoLigaItalico = ESC + u"!/"_s;
        CodigoDesligaItalico = ESC + u"!*"_s;
        CodigoLigaQualidade = ESC + u"1"_s;
        CodigoDesligaQualidade = ESC + u"0"_s;
        CodigoSeisLinhas = ESC + u"6"_s;
        CodigoOitoLinhas = ESC + u"8"_s;
        break;
    default: // 0, 7, 8: driven graphically, no codes
        break;
    }
}

// An empty code counts as sent. Codes ignore the page range because a mode switched on in a
// skipped page must still be in force when the first printed page comes.
bool TCvPrinter::EnviaCodigo(const QString& Codigo) {
    return Codigo.isEmpty() || EnviaTexto(Codigo, true);
}

void TCvPrinter::InicializaImpressora() {
    // Must come before Paisagem is cleared, since CodigosAtivos depends on it: a landscape job on
    // a queue is graphic and gets no code.
    if (CodigosAtivos()) EnviaCodigo(CodigoInicializa);
    Compactado = Expandido = Sublinhado = Negrito = Italico = Qualidade = false;
    Paisagem = false;
    LinhasPorPolegada = 6;
    LinhasPorPagina = 64;
}

// Builds an on and off pair of methods. A code is sent only when the flag changes, but the flag is
// kept even while codes are inactive, because EnviaTexto picks the renderer's field from
// Compactado and Expandido.
#define LUMETRA_ATRIBUTO(Liga, Desliga, Flag, CodLiga, CodDesliga)                                           \
    void TCvPrinter::Liga() {                                                                                \
        if (!Flag && CodigosAtivos()) EnviaCodigo(CodLiga);                                                  \
        Flag = true;                                                                                         \
    }                                                                                                        \
    void TCvPrinter::Desliga() {                                                                             \
        if (Flag && CodigosAtivos()) EnviaCodigo(CodDesliga);                                                \
        Flag = false;                                                                                        \
    }
LUMETRA_ATRIBUTO(LigaCompactado, DesligaCompactado, Compactado, CodigoLigaCompactado, CodigoDesligaCompactado)
LUMETRA_ATRIBUTO(LigaExpandido, DesligaExpandido, Expandido, CodigoLigaExpandido, CodigoDesligaExpandido)
LUMETRA_ATRIBUTO(LigaNegrito, DesligaNegrito, Negrito, CodigoLigaNegrito, CodigoDesligaNegrito)
#undef LUMETRA_ATRIBUTO

void TCvPrinter::SeisLinhasPorPolegada() {
    if (LinhasPorPolegada != 6 && CodigosAtivos()) EnviaCodigo(CodigoSeisLinhas);
    LinhasPorPolegada = 6;
}

void TCvPrinter::OitoLinhasPorPolegada() {
    // Nothing is sent when the spacing is already in force. LinhasPorPagina is not adjusted.
    if (LinhasPorPolegada != 8 && CodigosAtivos()) EnviaCodigo(CodigoOitoLinhas);
    LinhasPorPolegada = 8;
}

void TCvPrinter::AdicionaImagemCampo(int pPagina, int Tipo, double Esquerda, double Topo, double Largura,
                                     double Altura, int Espessura, const QString& CorLinha,
                                     const QString& CorPreenchimento, const QByteArray& Imagem) {
    // The numbers take ten characters each and the two colors twenty, 110 in all.
    // DesenhaSobreposicoes cuts the line at these fixed offsets, so a change of width or order has
    // to be made in both places.
    const QString linha = StrZero(pPagina, 10) + StrZero(Tipo, 10) + StrZero(Esquerda, 10, 5) +
                          StrZero(Topo, 10, 5) + StrZero(Largura, 10, 5) + StrZero(Altura, 10, 5) +
                          StrZero(Espessura, 10) + PadR(CorLinha, 20) + PadR(CorPreenchimento, 20);
    Sobreposicoes.emplace_back(linha, Tipo == 1 ? QImage::fromData(Imagem) : QImage());
}

void TCvPrinter::AdicionaImagemArquivo(int pPagina, const QString& Arquivo, double Esquerda, double Topo,
                                       double Largura, double Altura) {
    if (!QFile::exists(Arquivo)) return;
    const QImage imagem(Arquivo);
    Renderizador().InsereImagem(pPagina, Esquerda, Topo, Largura, Altura, imagem);
}

// Draws the overlays recorded for PaginaSobreposicao onto PaginaDestino, so one recorded page can
// serve as the background of many. Kind 0 gets the images alone; kind 1 gets the shapes too.
void TCvPrinter::DesenhaSobreposicoes(int PaginaDestino, int PaginaSobreposicao) {
    if (TipoDocumento != 0 && TipoDocumento != 1) return;
    for (const auto& [linha, imagem] : Sobreposicoes) {
        if (linha.mid(0, 10).toInt() != PaginaSobreposicao) continue;
        const int tipo = linha.mid(10, 10).toInt();
        const double esquerda = linha.mid(20, 10).toDouble();
        const double topo = linha.mid(30, 10).toDouble();
        double largura = linha.mid(40, 10).toDouble();
        const double altura = linha.mid(50, 10).toDouble();
        if (tipo == 5 || tipo == 7) largura = altura; // squares and circles
        if (tipo == 1) {
            Renderizador().InsereImagem(PaginaDestino, esquerda, topo, largura, altura, imagem);
        } else if (TipoDocumento == 1) {
            // Offset 60 holds the thickness, 70 and 90 the line and fill colors, trimmed of the
            // padding added when they were recorded.
            Renderizador().InsereForma(PaginaDestino, tipo, esquerda, topo, largura, altura,
                                       linha.mid(60, 10).toInt(), linha.mid(70, 20).trimmed(),
                                       linha.mid(90, 20).trimmed());
        }
    }
}

void TCvPrinter::NovaPaginaFormulario(int pPagina, int PaginaSobreposicao, bool Retrato, double Topo,
                                      double Esquerda) {
    // The page is added first so that the overlays have a page to be drawn on.
    Renderizador().AdicionaPagina(pPagina, Retrato, Topo, Esquerda);
    DesenhaSobreposicoes(pPagina, PaginaSobreposicao);
}

void TCvPrinter::ConfiguraPaisagemFormulario(double Topo, double Esquerda) {
    Renderizador().ConfiguraPaisagem(Topo, Esquerda);
}

// Neither LimpaEstado nor FinalizaDocumento drops the overlays, so they carry over to the next job
// unless this is called.
void TCvPrinter::LimpaSobreposicoes() {
    Sobreposicoes.clear();
}
