#pragma once
// The graphic printed form: pages built at run time, with texts, memos, lines, boxes, pictures
// and bar codes placed in millimetres on the band of a page. Page 1 exists from the start;
// further pages are added and chained (page n-1 continues to page n). The singleton is made at
// the opening of a printed-form job and freed at its end.
#include "reports/CodigoBarras.h"
#include "reports/ModeloPagina.h"

#include <QImage>
#include <QString>
#include <map>

struct TBandaForm {
    QString Nome;
    double Esquerda = 0; // on the page, millimetres
    double Topo = 0;
    double Altura = 297;
};

struct TRegiaoForm {
    QString Nome;
    double Esquerda = 0;
    double Topo = 0;
    double Largura = 220;
    double Altura = 297;
    TBandaForm Banda;
};

struct TPaginaForm {
    QString Nome;
    bool Retrato = true;
    int Proxima = 0; // the page that follows; 0 = none
    TRegiaoForm Regiao;
    TBandaForm BandaArea; // page 1 only: the band placing operations use
    TPaginaModelo Modelo;
};

class TCvRaveForm {
public:
    TCvRaveForm();

    QString ArquivoSaida;
    QString ArquivosJpeg;
    QString NomeImpressora;
    int Copias = 1;
    int PaginaInicial = 1;
    int PaginaFinal = 9999;

    void Executa();
    // The pages from page 1 along the chain, within PaginaInicial..PaginaFinal.
    TDocumentoModelo MontaDocumento() const;

    TPaginaForm* AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda);
    void ConfiguraPaisagem(double Topo, double Esquerda);
    // Moves the region of a page, and its band, to Topo, Esquerda millimetres; whatever was
    // already placed on the page moves with them, so every item lands at its position on the
    // band whether it was placed before or after the move.
    void PosicionaRegiao(int Pagina, double Topo, double Esquerda);
    TPaginaForm* PegaPagina(int Pagina);
    TRegiaoForm* PegaRegiao(int Pagina);
    TBandaForm* PegaBanda(int Pagina);

    // The placing operations; none (nullptr) when the page has no band. Colours are Windows
    // colour values; Estilo is a set of TEstiloFonte bits; Espessura is in points.
    TItemPagina* InsereImagem(int Pagina, const QImage& Bitmap, double Esquerda, double Topo, double Largura,
                              double Altura);
    TItemPagina* InsereTexto(int Pagina, int Rotacao, double Esquerda, double Topo, double Largura, double Altura,
                             const QString& Texto, const QString& Nome, const QString& Fonte, int Cor,
                             double Tamanho, const QString& Alinhamento, int Estilo);
    TItemPagina* InsereMemo(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                            const QString& Texto, const QString& Nome, const QString& Fonte, int Cor,
                            double Tamanho, const QString& Alinhamento, int Estilo);
    TItemPagina* InsereLinhaDiagonal(int Pagina, const QString& Nome, int Cor, double Esquerda, double Topo,
                                     double Largura, double Altura, int Espessura);
    TItemPagina* InsereLinhaHorizontal(int Pagina, const QString& Nome, int Cor, double Esquerda, double Topo,
                                       double Largura, int Espessura);
    TItemPagina* InsereLinhaVertical(int Pagina, const QString& Nome, int Cor, double Esquerda, double Topo,
                                     double Altura, int Espessura);
    TItemPagina* InsereRetangulo(int Pagina, const QString& Nome, int CorPreenchimento, double Esquerda,
                                 double Topo, double Largura, double Altura, int Espessura, int CorLinha);
    TItemPagina* InsereElipse(int Pagina, const QString& Nome, int CorPreenchimento, double Esquerda, double Topo,
                              double Largura, double Altura, int Espessura, int CorLinha);
#define LUMETRA_CODIGO_BARRAS(Operacao)                                                                        \
    TItemPagina* Operacao(int Pagina, int Rotacao, int Estilo, double Esquerda, double Topo, double LarguraBarra, \
                          double Altura, const QString& Codigo, const QString& Nome, const QString& Fonte, int Cor, \
                          double Tamanho, const QString& Alinhamento);
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasEAN)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasUPC)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode39)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode128)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasI2of5)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasPostNet)
#undef LUMETRA_CODIGO_BARRAS

private:
    TItemPagina* Novo(int Pagina, TTipoItem Tipo, const QString& Nome, double Esquerda, double Topo, double Largura,
                      double Altura);
    std::map<int, TPaginaForm> paginas_;
};

// Items shared with the labels: the settings of each kind, at a box already on the page.
void PreparaTexto(TItemPagina& i, int Rotacao, const QString& Texto, const QString& Fonte, int Cor, double Tamanho,
                  const QString& Alinhamento, int Estilo, bool Trunca);
void PreparaCodigoBarras(TItemPagina& i, TSimbologia Simbologia, int Rotacao, const QString& Codigo,
                         double LarguraBarra, double Altura, int Cor);
// Bar codes turn by quarter turns only; any other angle is drawn at 0.
int RotacaoCodigoBarras(int Rotacao);
// A Windows colour value as RGB; clNone as transparent.
QRgb CorModelo(int Cor);

void IniciaCvRaveForm(const QString& NomeImpressora, const QString& ArquivoSaida, int Copias, int PaginaInicial,
                      int PaginaFinal);
// Raises "CvRave não inicializado" when there is no instance.
TCvRaveForm* CvRaveForm();
bool ExisteCvRaveForm();
void FinalizaCvRaveForm(QString& ArquivosGerados);
