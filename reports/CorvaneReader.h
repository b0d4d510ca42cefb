#pragma once
// The snapshot viewer "CorvaneReader": shows the pages of a ".ndr" file with page navigation,
// zoom, ruler and printing. Pages are drawn at 96 dots per inch times the zoom.
#include "reports/ModeloPagina.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;
class TCvRelatorio;

class TFVisualizacao : public QDialog {
    Q_OBJECT
public:
    explicit TFVisualizacao(QWidget* Owner = nullptr);

    static constexpr int Zooms[6] = {70, 87, 104, 121, 139, 156};
    static constexpr double DpiTela = 96;

    bool AbertoPeloPrograma = false;
    QString NomeArquivo;
    bool Regua = false;
    QString NomeImpressora;

    QToolButton *BtnAbrir, *BtnImprimir, *BtnPrimeira, *BtnAnterior, *BtnSeguinte, *BtnUltima, *BtnMenosZoom,
        *BtnMaisZoom, *BtnSobre;
    QComboBox* CbZoom;
    QLineEdit* EdPagina;
    QLabel* LblTotal;
    QScrollArea* Area;
    QLabel* LblImagem;
    QMenu *MnArquivo, *MnPaginas, *MnExibir, *MnAjuda;
    QAction *AcAbrir, *AcFechar, *AcImprimir, *AcSair, *AcPrimeira, *AcAnterior, *AcSeguinte, *AcUltima, *AcIrPara,
        *AcRegua, *AcSobre;

    // Opens a snapshot; a bad file shows its message and leaves the viewer closed.
    bool AbreArquivo(const QString& Arquivo);
    void Fecha();
    void MostraPagina(int Pagina);
    int PaginaAtual() const { return pagina_; }
    int TotalPaginas() const { return int(documento_.Paginas.size()); }
    // Leaving the page edit: its value clamped to 1..count (0 with nothing loaded) and shown.
    void ConfirmaPagina();
    void MenosZoom();
    void MaisZoom();
    void AplicaZoom();
    int Zoom() const;
    void AlternaRegua();
    // The picture of the current page as shown (96 dpi times the zoom, with the ruler).
    QImage ImagemAtual() const;
    // Printing turns the paper when the page picture at 96 dpi is at most 900 pixels high.
    bool PaisagemNaImpressao() const;
    void Imprime();

    // Seams: the About box (the opening procedure "MostraSobre") and the printing itself.
    static std::function<void(QWidget*)> MostraSobre;
    static std::function<void(const TDocumentoModelo&, const QString& Impressora, bool Paisagem)> ImprimeDocumento;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void HabilitaControles(bool Sim);
    void Desenha();
    void AbreComDialogo();
    TDocumentoModelo documento_;
    int pagina_ = 0;
    bool mostrado_ = false;
};

// Shows the snapshot file modally (owner: the print job, when there is one).
void VisualizaArquivoNdr(TCvRelatorio* Owner, const QString& NomeArquivo);
