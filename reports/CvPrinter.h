#pragma once
// The one print device of the client program: a character grid of 0-based lines and columns
// written to a raw print queue, a text file or a graphic renderer. Reached through CvPrinter().
#include "platform/print/SaidaImpressao.h"
#include "reports/CvRenderizador.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TCvPrinter {
public:
    using TNotifica = std::function<void()>;
    using TEventoBool = std::function<void(bool&)>;
    using TPedeNomeArquivo = std::function<bool(const QString& NomeSugerido)>;

    TCvPrinter();
    virtual ~TCvPrinter();

    int EstadoImpressora = 0; // raw job: 0 closed, 1 queue opened, 2 job started, 3 document started
    QString CodigoInicializa, CodigoLigaCompactado, CodigoDesligaCompactado, CodigoLigaExpandido,
        CodigoDesligaExpandido, CodigoLigaSublinhado, CodigoDesligaSublinhado, CodigoLigaNegrito,
        CodigoDesligaNegrito, CodigoLigaItalico, CodigoDesligaItalico, CodigoLigaQualidade,
        CodigoDesligaQualidade, CodigoSeisLinhas, CodigoOitoLinhas;
    QString BufferArquivo;
    bool DocumentoAberto = false;
    bool NovaPaginaPendente = false;
    // Page overlays: one fixed-width line per object, with the picture of an image line.
    std::vector<std::pair<QString, QImage>> Sobreposicoes;
    uint8_t TipoDocumento = 0;
    // The boleto print component of a kind-7 job (set by its owner with the kind; not owned).
    TComponenteBoleto* ComponenteBoleto = nullptr;
    bool Paisagem = false;
    bool Compactado = false, Expandido = false, Sublinhado = false, Negrito = false, Italico = false,
         Qualidade = false;
    int LinhasPorPolegada = 6;
    int LinhasPorPagina = 64;
    int PaginaInicial = 1;
    int PaginaFinal = 9999;
    int Pagina = 0;
    int Linha = 0;
    int Coluna = 0;
    int CopiaAtual = 1;
    int Copias = 1;
    TNotifica OnDepoisSaltarLinha, OnDepoisSaltarPagina;
    TEventoBool OnNovaPagina;        // (Impresso)
    TEventoBool OnAntesEscrever;     // (Interrompe)
    TEventoBool OnAntesSaltarPagina; // (Interrompe)
    TEventoBool OnAntesSaltarLinha;  // (Tratado)
    TPedeNomeArquivo OnPedeNomeArquivo;
    bool Retrocesso = false;
    bool SemQuebraPagina = false;
    QString NomeArquivo;
    QString NomeImpressora; // queue name; empty = the default queue
    bool PerguntaNomeArquivo = false;
    bool Exportando = false;
    bool SaidaArquivo = false, Visualizar = false, SaidaEmail = false;
    bool ImpressoraGrafica = false;
    int MargemEsquerda = 0;
    QString ComandoCorte;
    int DriverImpressora = 0;
    // The cancel flag was raised because the page range ended (not by the user).
    bool PassouIntervalo = false;

    // The queue layer (CUPS unless replaced) and the graphic renderer (a recorder unless replaced).
    TCamadaRaw& Camada();
    void DefineCamada(std::unique_ptr<TCamadaRaw> Camada);
    TRenderizador& Renderizador();
    void DefineRenderizador(std::unique_ptr<TRenderizador> Renderizador);

    void LimpaEstado();
    // Every On... event back to none.
    void DesligaEventos();
    bool SaidaGrafica() const;
    // A text report shown on the screen before it prints: the text as the page will read, with
    // its accents and without the printer's control codes (the viewer shows them as garbage).
    bool PreviaTexto() const;
    bool PaginaNoIntervalo();
    bool AbreDocumento(const QString& NomeDocumento);
    void FinalizaDocumento(QString& ArquivosGerados);
    bool Imprime(int Linha, int Coluna, bool SemQuebraPagina, const QString& Texto);
    bool Posiciona(int Linha, int Coluna, bool SemQuebraPagina);
    int SaltaLinhas(int Quantidade, bool SemQuebraPagina);
    bool SaltaPagina();
    bool EnviaTexto(const QString& Texto, bool Forca);
    void DefinePosicao(int Linha, int Coluna);
    int LinhaAtual() const { return Linha; }
    int ColunaAtual() const { return Coluna; }
    int PaginaAtual() const { return Pagina; }
    void DefineDriver(int Driver);
    void InicializaImpressora();
    void LigaCompactado();
    void DesligaCompactado();
    void LigaExpandido();
    void DesligaExpandido();
    void LigaNegrito();
    void DesligaNegrito();
    void SeisLinhasPorPolegada();
    void OitoLinhasPorPolegada();
    bool AbreImpressoraRaw(const QString& NomeDocumento, const QString& NomeImpressora);
    bool FechaImpressoraRaw();
    void EnviaComandoCorte();

    // Records an overlay (Tipo 1 image, with the picture held in Imagem; other types no picture).
    void AdicionaImagemCampo(int Pagina, int Tipo, double Esquerda, double Topo, double Largura,
                             double Altura, int Espessura, const QString& CorLinha,
                             const QString& CorPreenchimento, const QByteArray& Imagem = {});
    // Loads the picture file, when it exists, and places it on that page of the graphic form.
    void AdicionaImagemArquivo(int Pagina, const QString& Arquivo, double Esquerda, double Topo,
                               double Largura, double Altura);
    void DesenhaSobreposicoes(int PaginaDestino, int PaginaSobreposicao);
    void NovaPaginaFormulario(int Pagina, int PaginaSobreposicao, bool Retrato, double Topo, double Esquerda);
    void ConfiguraPaisagemFormulario(double Topo, double Esquerda);
    void LimpaSobreposicoes();

    // The text of a raw step that failed (Etapa 1 opening the queue, 2 the job, 3 the document).
    static QString MensagemFalhaRaw(int Etapa);

private:
    bool EnviaCodigo(const QString& Codigo);
    bool CodigosAtivos() const;
    bool RotaArquivoTexto() const;
    std::unique_ptr<TCamadaRaw> camada_;
    std::unique_ptr<TRenderizador> renderizador_;
    bool completandoPagina_ = false;
};

TCvPrinter* CvPrinter();
