#pragma once
// Graphic labels: one label layout, bound to the fields of a data set, repeated for every row in
// columns across the page; sheets of labels or rolls on a label printer come out of one layout.
// The singleton is made at the opening of a label job and freed at its end.
#include "reports/CodigoBarras.h"
#include "reports/ModeloPagina.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <deque>

class TClientDataSet;

struct TPaginaEtiquetas {
    QString Nome = QStringLiteral("RptEtiquetas.PgEtiquetas");
    double Largura = 210;
    double Altura = 297;
};

// The print region; width or height 0 = up to the paper's edge.
struct TRegiaoEtiquetas {
    QString Nome = QStringLiteral("RegiaoEtiquetas");
    double Esquerda = 0;
    double Topo = 0;
    double Largura = 0;
    double Altura = 0;
};

// The data band: one label. Largura 0 = the region's width shared by the columns.
struct TBandaEtiquetas {
    QString Nome = QStringLiteral("DataBandEtiquetas");
    int Colunas = 1;
    double Altura = 0;
    double Largura = 0;
    double EspacoColunas = 0;
};

struct TVisaoDados {
    QString Nome = QStringLiteral("DataViewEtiquetas");
    TClientDataSet* Dados = nullptr;
};

class TCvRaveEtiquetas {
public:
    QString ArquivoSaida;
    QString ArquivosJpeg;
    QString NomeImpressora;
    int Copias = 1;
    bool PapelCarta = false;
    bool PaginaPorEtiqueta = false;
    bool ImpressoraEtiquetas = false;
    double Altura = 0;

    void Executa();
    TDocumentoModelo MontaDocumento() const;

    TPaginaEtiquetas* PegaPagina() { return &pagina_; }
    TRegiaoEtiquetas* PegaRegiao() { return &regiao_; }
    TBandaEtiquetas* PegaBanda() { return &banda_; }
    TVisaoDados* PegaDataView() { return &visao_; }

    void DefinePapel(bool PapelCarta, bool PaginaPorEtiqueta, double Altura, bool ImpressoraEtiquetas);
    // The paper by the choice: 105 mm x Altura per label; 105 x 297 on a label printer; Letter; A4.
    static QSizeF TamanhoPapel(bool PapelCarta, bool PaginaPorEtiqueta, double Altura, bool ImpressoraEtiquetas);

    // Placing operations on the data band, positions in millimetres from the label's corner.
    TItemPagina* InsereImagem(const QImage& Bitmap, double Esquerda, double Topo, double Largura, double Altura);
    TItemPagina* InsereTexto(int Rotacao, const QString& Campo, double Esquerda, double Topo, double Largura,
                             double Altura, const QString& Nome, const QString& Fonte, int Cor, double Tamanho,
                             const QString& Alinhamento, int Estilo);
    TItemPagina* InsereMemo(int Rotacao, const QString& Campo, double Esquerda, double Topo, double Largura,
                            double Altura, const QString& Nome, const QString& Fonte, int Cor, double Tamanho,
                            const QString& Alinhamento, int Estilo);
    TItemPagina* InsereLinhaDiagonal(const QString& Nome, int Cor, double Esquerda, double Topo, double Largura,
                                     double Altura, int Espessura);
    TItemPagina* InsereLinhaHorizontal(const QString& Nome, int Cor, double Esquerda, double Topo, double Largura,
                                       int Espessura);
    TItemPagina* InsereLinhaVertical(const QString& Nome, int Cor, double Esquerda, double Topo, double Altura,
                                     int Espessura);
    TItemPagina* InsereRetangulo(const QString& Nome, int CorPreenchimento, double Esquerda, double Topo,
                                 double Largura, double Altura, int Espessura, int CorLinha);
    TItemPagina* InsereElipse(const QString& Nome, int CorPreenchimento, double Esquerda, double Topo,
                              double Largura, double Altura, int Espessura, int CorLinha);
#define LUMETRA_CODIGO_BARRAS(Operacao)                                                                         \
    TItemPagina* Operacao(int Rotacao, const QString& Campo, double Esquerda, double Topo, double LarguraBarra,  \
                          double Altura, const QString& Nome, const QString& Fonte, int Cor, double Tamanho,    \
                          const QString& Alinhamento, int Estilo);
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasEAN)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasUPC)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode39)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode128)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasI2of5)
    LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasPostNet)
#undef LUMETRA_CODIGO_BARRAS
    TItemPagina* InsereImagemCampo(const QString& Campo, const QString& Nome, double Esquerda, double Topo,
                                   double Largura, double Altura);

private:
    enum class TOrigem { Fixo, Texto, CodigoBarras, Imagem };
    struct TItemEtiqueta {
        TItemPagina Modelo; // positions from the label's corner
        TOrigem Origem = TOrigem::Fixo;
        QString Campo;
        TSimbologia Simbologia = TSimbologia::EAN;
        double LarguraBarra = 0;
    };
    TItemEtiqueta& Novo(TTipoItem Tipo, const QString& Nome, double Esquerda, double Topo, double Largura,
                        double Altura);
    TItemPagina* CodigoBarras(TSimbologia s, int Rotacao, const QString& Campo, double Esquerda, double Topo,
                              double LarguraBarra, double Altura, const QString& Nome, int Cor);
    TPaginaEtiquetas pagina_;
    TRegiaoEtiquetas regiao_;
    TBandaEtiquetas banda_;
    TVisaoDados visao_;
    std::deque<TItemEtiqueta> itens_;
};

// The picture of a PDF417 code for a label field: 122 x 53 pixels, the symbol drawn without
// stretching, turned by Rotacao (0, 90, 180 or 270).
QImage ImagemPdf417(const QString& Texto, int Rotacao);

void IniciaCvRaveEtiquetas(const QString& NomeImpressora, const QString& ArquivoSaida, int Copias);
// Raises "CvRaveEtiquetas não inicializado" when there is no instance.
TCvRaveEtiquetas* CvRaveEtiquetas();
bool ExisteCvRaveEtiquetas();
void FinalizaCvRaveEtiquetas(QString& ArquivosGerados);
