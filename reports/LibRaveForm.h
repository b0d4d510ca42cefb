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
#include <vector>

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
    // Builds the pages and sends them to the output.
    void Executa();

    // The pages of the lines posted so far.
    TDocumentoModelo MontaDocumento() const;
    // The same pages handed one at a time, in order, to Entrega, which may keep (move) the page;
    // stops and returns false when Entrega returns false.
    bool MontaPaginas(const std::function<bool(TPaginaModelo&)>& Entrega) const;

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
    int margem_ = 0;
    std::vector<TConfiguracao> configuracoes_;
    std::deque<TLinha> linhas_; // grows without moving what it holds: a long job never copies its lines
    std::vector<TImagem> imagens_;
    std::vector<size_t> quebras_; // posted lines that start a page
    TLinha atual_;
    bool aberta_ = false;
    bool preparado_ = false;
};

void IniciaCvRave(const QString& NomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                  int LinhasPorPolegada, const QString& ArquivoSaida);
// Raises "CvRave não inicializado" when there is no instance.
TCvRave* CvRave();
bool ExisteCvRave();
void FinalizaCvRave(QString& ArquivosGerados);
