#pragma once
// The graphic text page: the character grid of the print device turned into A4 pages, one band
// per grid line, so that a text report can go to any printer, landscape, or to a PDF, a snapshot
// or JPEG pictures. Each line holds four texts, one per print style, drawn superimposed from the
// same left edge. The singleton is made at the opening of each graphic text job and freed at
// its end.
#include "reports/ModeloPagina.h"

#include <QImage>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TArquivoPdf;

enum class TEstiloLinha { Normal = 0, Compactado = 1, Expandido = 2, CompactadoExpandido = 3 };

// The print region of a page, millimetres.
struct TRegiaoTexto {
    double Topo = 0;
    double Altura = 0;
    double Largura = 0;
};

class TCvRave {
public:
    static constexpr int TamanhoCampo = 244;

    QString ArquivoSaida;  // empty = print
    QString ArquivosJpeg;  // JPEG files of the last run, joined by "@@@"
    QString NomeImpressora;

    void Prepara(const QString& NomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                 int LinhasPorPolegada);
    void ConfiguraPagina(bool Paisagem, int LinhasPorPagina, int LinhasPorPolegada);
    void InsereLinha(const QString& TextoNormal, const QString& TextoCompactado, const QString& TextoExpandido,
                     const QString& TextoCompactadoExpandido);
    bool LinhaAberta() const { return aberta_; }
    void FinalizaLinha();
    // The device ejected its page: the next line starts a page. A device page longer than the
    // print region goes on to a further page by itself.
    void FimPagina();
    // A picture on the page being filled, at millimetres from the paper's corner.
    void InsereImagem(const QImage& Bitmap, double Esquerda, double Topo, double Largura, double Altura);
    // Builds the pages and sends them to the output. A PDF output is written as the job runs:
    // each page goes to the file once its last line is posted, and only its lines are held.
    void Executa();

    TCvRave();
    ~TCvRave();
    TCvRave(const TCvRave&) = delete;
    TCvRave& operator=(const TCvRave&) = delete;

    // The pages of the lines held: every line posted so far, or for a PDF output those of the
    // page being filled (the pages before it are already in the file).
    TDocumentoModelo MontaDocumento() const;

    // The new text's non-blank characters over the current one's, the shorter padded with blanks.
    static QString MesclaTextos(const QString& Novo, const QString& Atual);
    // Band height in millimetres: 3.7 at 6 lines per inch, 3.18 at 8; the designed 3.7 otherwise.
    static double AlturaBanda(int LinhasPorPolegada);
    static TRegiaoTexto Regiao(bool Paisagem, int LinhasPorPagina);
    // The field that a style flag pair writes into.
    static TEstiloLinha EstiloCampo(bool Compactado, bool Expandido);

private:
    struct TLinha {
        std::array<QString, 4> Campos;
    };
    struct TImagem {
        size_t Linha; // lines posted before it: tells its page
        QImage Bitmap;
        QRectF Caixa;
    };
    struct TConfiguracao {
        size_t PrimeiraLinha; // from this posted line on
        bool Paisagem;
        int LinhasPorPagina;
        int LinhasPorPolegada;
    };
    // Where the laying out of the posted lines on pages stands: it takes them one at a time, in
    // the order they were posted.
    struct TMontagem {
        bool Iniciada = false;
        TConfiguracao Cfg{};
        size_t ProximaCfg = 0; // indices into configuracoes_, imagens_ and quebras_
        size_t Img = 0;
        size_t Quebra = 0;
        int Posicao = 0; // band slot on the current model page
        int Capacidade = 1;
        double Banda = 0;
        TRegiaoTexto Regiao;
        // The page being filled; handed on when the next one starts, or at the end (pictures
        // posted after the last line still go on it).
        TPaginaModelo Pagina;
        bool TemPagina = false;
    };
    using TEntrega = std::function<bool(TPaginaModelo&)>;
    // The configuration of the first page, read when the first line is laid out.
    void IniciaMontagem(TMontagem& m) const;
    // Lays out posted line N; false when Entrega refused a finished page.
    bool MontaLinha(TMontagem& m, size_t n, const TLinha& Linha, const TEntrega& Entrega) const;
    // The pictures after the last line and the last page.
    bool TerminaMontagem(TMontagem& m, const TEntrega& Entrega) const;
    bool NovaPagina(TMontagem& m, const TEntrega& Entrega) const;
    void ColocaImagens(TMontagem& m, size_t Ate) const;
    bool SaidaPdf() const;
    // Drops what the laying out of a job written as it runs has used up.
    void DescartaMontados();

    int margem_ = 0;
    std::vector<TConfiguracao> configuracoes_;
    std::deque<TLinha> linhas_; // grows without moving what it holds: a long job never copies its lines
    std::vector<TImagem> imagens_;
    std::vector<size_t> quebras_; // posted lines that start a page
    size_t postadas_ = 0;        // lines posted since Prepara
    TLinha atual_;
    bool aberta_ = false;
    bool preparado_ = false;
    // A PDF output: the file being written and the laying out of the lines posted.
    std::unique_ptr<TArquivoPdf> pdf_;
    TMontagem montagem_;
    bool falhou_ = false; // the file refused a page: the rest of the job is dropped
};

void IniciaCvRave(const QString& NomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                  int LinhasPorPolegada, const QString& ArquivoSaida);
// Raises "CvRave não inicializado" when there is no instance.
TCvRave* CvRave();
bool ExisteCvRave();
void FinalizaCvRave(QString& ArquivosGerados);
