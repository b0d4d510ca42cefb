#pragma once
// The graphic boleto drawn on the page model of the print layer: the print component that the
// print device drives for document kind 7 (its output set by DefinirSaidaBoleto, its pages made
// by ImprimirBoletoPersonalizado), and the boleto form whose bands place every box of the
// printed slip of FEBRABAN on an A4 page: the delivery receipt (layout lPadraoEntrega), the
// payer's receipt and the compensation stub with the bar code.
#include "collection/CvBoletoFC.h"
#include "reports/CvRenderizador.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>

class TCvTitulo;
struct TDocumentoModelo;
struct TPaginaModelo;

class TCvBoletoFCGrafico : public TCvBoletoFCClass, public TComponenteBoleto {
public:
    explicit TCvBoletoFCGrafico(QObject* Owner = nullptr) : TCvBoletoFCClass(Owner) {}

    // Set by the print device: the output file (empty when printing) and the printer.
    QString ArquivoSaidaBoleto;
    QString ImpressoraSaida;
    // Caption overrides; empty keeps the designed caption.
    QString TextoEspecie, TextoQuantidade, TextoInstrucoes, TextoDesconto, TextoOutrasDeducoes,
        TextoAutenticacao;
    // The typeable line's font name, its size (0 = unchanged) and weight.
    QString FonteLinhaDigitavel;
    int TamanhoFonteLinhaDigitavel = 0;
    bool LinhaDigitavelNegrito = false;

    // What the last run named its report and its job (for the preview and the print queue).
    QString TituloRelatorio, TituloTrabalho;

    void DefinirSaida(const QString& NomeImpressora, const QString& NomeArquivo, int Copias) override;
    void ImprimirPersonalizado() override;

    // The routes of the pages, replaced by tests: the printer (queue, copies, job title; copies 0
    // keeps the printer's own count) and the preview (the pages, the window's title).
    static std::function<void(const TDocumentoModelo&, const QString& Impressora, int Copias,
                              const QString& Trabalho)>
        ImprimeDocumentoBoleto;
    static std::function<void(const TDocumentoModelo&, const QString& Titulo)> VisualizaBoletos;
};

// The boleto report form: the designed captions of its labels (by name), the typeable line's font,
// the visible bands, and the drawing of one page per title.
class TCvBoletoFCGraficoFr {
public:
    explicit TCvBoletoFCGraficoFr(TCvBoletoFCGrafico& Componente);

    // The report the layout selects: "LayoutBoleto", "BoletoCarne", "BoletoReciboTopo",
    // "LayoutFaturaDetal", "LayoutTermica" or "LayoutServicos".
    static QString RelatorioDoLayout(TCvBolLayOut LayOut);

    // Caption of a label by its name (the designed one unless overridden).
    QHash<QString, QString> Legendas;
    QString FonteLinhaDigitavel;
    double TamanhoLinhaDigitavel = 11;
    bool LinhaDigitavelNegrito = true;
    bool ComprovanteEntrega = false; // RLBand4
    bool ExibeCIP = false;

    // One page per title of the container (or the single title chosen), in list order. A
    // composition error stops the drawing and reaches the caller.
    TDocumentoModelo Prepara();
    // The same pages handed one by one to Recebe as each is drawn (the page is reused after).
    void PreparaPaginas(const std::function<void(const TPaginaModelo&)>& Recebe);
    void DesenhaTitulo(TPaginaModelo& Pagina, TCvTitulo& Titulo);

private:
    TCvBoletoFCGrafico& c_;
    QImage logo_;
    int numeroLogo_ = -1;
};

// Stores the output of one job of the print device in the component.
void DefinirSaidaBoleto(TCvBoletoFCGrafico& Componente, const QString& Impressora, const QString& Arquivo,
                        int Copias);
// Every non-empty override of the component onto the form's captions and typeable-line font.
void AplicarTextosBoleto(TCvBoletoFCGrafico& Componente, TCvBoletoFCGraficoFr& Form);
// The container's titles drawn with the component's caption overrides, each page handed to
// Recebe in order; false once Recebe has refused a page.
bool EntregaPaginasBoleto(TCvBoletoFCGrafico& Componente, const std::function<bool(const TPaginaModelo&)>& Recebe);
// Draws the container's titles and prints, previews or exports them (PDF, HTML or JPEG pages
// when the output file ends in ".pdf").
void ImprimirBoletoPersonalizado(TCvBoletoFCGrafico& Componente);

// Composes everything the page of `Titulo` prints (bar code, typeable line, texts) without
// drawing it: raises the composition's error the print would raise.
void ConfereTituloBoleto(TCvTitulo& Titulo);
// A bar code that may be drawn: 44 digits with a valid general check digit; any other code
// raises the composition's error instead of being drawn as a boleto the bank would misread.
void ValidaCodigoBarrasBoleto(const QString& Codigo);
// The bars of a boleto's bar code in millimetres from the symbol's left edge: Interleaved 2 of 5
// of the 44 digits (no check character added), narrow to wide 1:3, 103 mm wide, 13 mm high.
QVector<QRectF> BarrasCodigoBoleto(const QString& Codigo);
// Width of the quiet zone kept blank on each side of the bars, millimetres.
constexpr double ZonaSilenciosaBoleto = 6.5;

// A CPF or CNPJ formatted by its length (others as given).
QString FormataCPFCNPJBoleto(const QString& Documento);
