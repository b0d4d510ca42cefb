#include "reports/CorvaneReader.h"

#include "framework/LibAberturas.h"
#include "framework/FLibMsg.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "reports/ArquivoNdr.h"
#include "reports/DestinosPagina.h"
#include "reports/FLibConfigImpressao.h"
#include "reports/PintorPagina.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::function<void(QWidget*)> TFVisualizacao::MostraSobre = [](QWidget* Owner) {
    ExecutaAbertura(u"MostraSobre"_s, Owner); // the program's About box, registered at start-up
};
std::function<void(const TDocumentoModelo&, const QString&, bool)> TFVisualizacao::ImprimeDocumento =
    [](const TDocumentoModelo& d, const QString& Impressora, bool Paisagem) {
        ImprimeDocumentoOrientado(d, Impressora, 1, Paisagem);
    };

namespace {

constexpr int ZoomInicial = 2;
constexpr int LarguraRegua = 24; // pixels of the ruler strips

QToolButton* Botao(QWidget* pai, const QString& nome, const QString& dica, QLayout* l,
                   const QString& texto = QString()) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto.isEmpty() ? dica : texto);
    b->setToolTip(dica);
    l->addWidget(b);
    return b;
}

// The ruler: centimetre marks along the top and the left of the page picture.
QImage ComRegua(const QImage& pagina, double pixelsPorMm) {
    QImage r(pagina.width() + LarguraRegua, pagina.height() + LarguraRegua, QImage::Format_RGB32);
    r.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&r);
    p.drawImage(LarguraRegua, LarguraRegua, pagina);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    for (int mm = 0; mm * pixelsPorMm < pagina.width(); ++mm) {
        const double x = LarguraRegua + mm * pixelsPorMm;
        const int comprimento = mm % 10 == 0 ? 12 : mm % 5 == 0 ? 8 : 4;
        p.drawLine(QPointF(x, LarguraRegua - comprimento), QPointF(x, LarguraRegua));
        if (mm % 10 == 0 && mm) p.drawText(QPointF(x + 2, 10), QString::number(mm / 10));
    }
    for (int mm = 0; mm * pixelsPorMm < pagina.height(); ++mm) {
        const double y = LarguraRegua + mm * pixelsPorMm;
        const int comprimento = mm % 10 == 0 ? 12 : mm % 5 == 0 ? 8 : 4;
        p.drawLine(QPointF(LarguraRegua - comprimento, y), QPointF(LarguraRegua, y));
        if (mm % 10 == 0 && mm) p.drawText(QPointF(1, y - 2), QString::number(mm / 10));
    }
    return r;
}

} // namespace

TFVisualizacao::TFVisualizacao(QWidget* Owner) : QDialog(Owner) {
    setObjectName(u"FVisualizacao"_s);
    setWindowTitle(u"CorvaneReader"_s);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    raiz->setMenuBar(menu);
    MnArquivo = menu->addMenu(u"&Arquivo"_s);
    AcAbrir = MnArquivo->addAction(u"&Abrir"_s);
    AcFechar = MnArquivo->addAction(u"&Fechar"_s);
    AcImprimir = MnArquivo->addAction(u"&Imprimir"_s);
    MnArquivo->addSeparator();
    AcSair = MnArquivo->addAction(u"&Sair"_s);
    MnPaginas = menu->addMenu(u"&Páginas"_s);
    AcPrimeira = MnPaginas->addAction(u"Primeira Página"_s);
    AcAnterior = MnPaginas->addAction(u"Página Anterior"_s);
    AcSeguinte = MnPaginas->addAction(u"Página Seguinte"_s);
    AcUltima = MnPaginas->addAction(u"Última Página"_s);
    AcIrPara = MnPaginas->addAction(u"&Ir Para"_s);
    MnExibir = menu->addMenu(u"&Exibir"_s);
    AcRegua = MnExibir->addAction(u"&Régua [Sim]"_s);
    MnAjuda = menu->addMenu(u"A&juda"_s);
    AcSobre = MnAjuda->addAction(u"&Sobre"_s);
    const QList<std::pair<QAction*, const char*>> nomes = {
        {AcAbrir, "MnAbrir"},       {AcFechar, "MnFechar"},     {AcImprimir, "MnImprimir"}, {AcSair, "MnSair"},
        {AcPrimeira, "MnPrimeira"}, {AcAnterior, "MnAnterior"}, {AcSeguinte, "MnSeguinte"}, {AcUltima, "MnUltima"},
        {AcIrPara, "MnIrPara"},     {AcRegua, "MnRegua"},       {AcSobre, "MnSobre"}};
    for (const auto& [a, n] : nomes) a->setObjectName(QString::fromLatin1(n));
    MnPaginas->setObjectName(u"MnPaginas"_s);
    MnExibir->setObjectName(u"MnExibir"_s);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(4, 4, 4, 4);
    raiz->addLayout(barra);
    BtnAbrir = Botao(this, u"BtnAbrir"_s, u"Abrir"_s, barra);
    BtnImprimir = Botao(this, u"BtnImprimir"_s, u"Imprimir"_s, barra);
    BtnPrimeira = Botao(this, u"BtnPrimeira"_s, u"Primeira Página"_s, barra, u"|<"_s);
    BtnAnterior = Botao(this, u"BtnAnterior"_s, u"Página Anterior"_s, barra, u"<"_s);
    EdPagina = new QLineEdit(this);
    EdPagina->setObjectName(u"EdPagina"_s);
    EdPagina->setValidator(new QIntValidator(0, 999999, EdPagina));
    EdPagina->setMaximumWidth(60);
    barra->addWidget(EdPagina);
    LblTotal = new QLabel(u"0"_s, this);
    LblTotal->setObjectName(u"LblTotal"_s);
    barra->addWidget(LblTotal);
    BtnSeguinte = Botao(this, u"BtnSeguinte"_s, u"Página Seguinte"_s, barra, u">"_s);
    BtnUltima = Botao(this, u"BtnUltima"_s, u"Última Página"_s, barra, u">|"_s);
    BtnMenosZoom = Botao(this, u"BtnMenosZoom"_s, u"Menos Zoom"_s, barra, u"-"_s);
    auto* lblZoom = new QLabel(u"Fator de Zoom:"_s, this);
    barra->addWidget(lblZoom);
    CbZoom = new QComboBox(this);
    CbZoom->setObjectName(u"CbZoom"_s);
    for (int i = 1; i <= 6; ++i) CbZoom->addItem(QString::number(i));
    barra->addWidget(CbZoom);
    BtnMaisZoom = Botao(this, u"BtnMaisZoom"_s, u"Mais Zoom"_s, barra, u"+"_s);
    BtnSobre = Botao(this, u"BtnSobre"_s, u"Corvane"_s, barra);
    barra->addStretch();

    Area = new QScrollArea(this);
    Area->setObjectName(u"ScrollBox"_s);
    Area->setAlignment(Qt::AlignCenter);
    Area->setBackgroundRole(QPalette::Dark);
    LblImagem = new QLabel;
    LblImagem->setObjectName(u"LblImagem"_s);
    Area->setWidget(LblImagem);
    raiz->addWidget(Area, 1);
    auto* rodape = new QLabel(u"Corvane Sistemas - www.corvane.com.br - suporte@corvane.com.br"_s, this);
    rodape->setObjectName(u"PnlRodape"_s);
    raiz->addWidget(rodape);

    connect(AcAbrir, &QAction::triggered, this, &TFVisualizacao::AbreComDialogo);
    connect(BtnAbrir, &QToolButton::clicked, this, &TFVisualizacao::AbreComDialogo);
    connect(AcFechar, &QAction::triggered, this, &TFVisualizacao::Fecha);
    connect(AcSair, &QAction::triggered, this, &QDialog::accept);
    connect(AcImprimir, &QAction::triggered, this, &TFVisualizacao::Imprime);
    connect(BtnImprimir, &QToolButton::clicked, this, &TFVisualizacao::Imprime);
    auto primeira = [this] { MostraPagina(1); };
    auto anterior = [this] { MostraPagina(qMax(1, pagina_ - 1)); };
    auto seguinte = [this] { MostraPagina(qMin(TotalPaginas(), pagina_ + 1)); };
    auto ultima = [this] { MostraPagina(TotalPaginas()); };
    connect(AcPrimeira, &QAction::triggered, this, primeira);
    connect(BtnPrimeira, &QToolButton::clicked, this, primeira);
    connect(AcAnterior, &QAction::triggered, this, anterior);
    connect(BtnAnterior, &QToolButton::clicked, this, anterior);
    connect(AcSeguinte, &QAction::triggered, this, seguinte);
    connect(BtnSeguinte, &QToolButton::clicked, this, seguinte);
    connect(AcUltima, &QAction::triggered, this, ultima);
    connect(BtnUltima, &QToolButton::clicked, this, ultima);
    connect(AcIrPara, &QAction::triggered, this, [this] {
        EdPagina->setFocus();
        EdPagina->selectAll();
    });
    connect(EdPagina, &QLineEdit::editingFinished, this, &TFVisualizacao::ConfirmaPagina);
    connect(BtnMenosZoom, &QToolButton::clicked, this, &TFVisualizacao::MenosZoom);
    connect(BtnMaisZoom, &QToolButton::clicked, this, &TFVisualizacao::MaisZoom);
    connect(CbZoom, &QComboBox::activated, this, &TFVisualizacao::AplicaZoom);
    CbZoom->installEventFilter(this); // leaving the combo applies its zoom too
    connect(AcRegua, &QAction::triggered, this, &TFVisualizacao::AlternaRegua);
    auto sobre = [this] {
        if (MostraSobre) MostraSobre(this);
    };
    connect(AcSobre, &QAction::triggered, this, sobre);
    connect(BtnSobre, &QToolButton::clicked, this, sobre);
    HabilitaControles(false);
    resize(900, 700);
}

void TFVisualizacao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    Regua = false;
    AcRegua->setText(u"&Régua [Sim]"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!NomeArquivo.isEmpty() && documento_.Paginas.empty()) AbreArquivo(NomeArquivo);
}

bool TFVisualizacao::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == CbZoom && Evento->type() == QEvent::FocusOut) AplicaZoom();
    return QDialog::eventFilter(Objeto, Evento);
}

void TFVisualizacao::HabilitaControles(bool Sim) {
    for (QWidget* w : std::initializer_list<QWidget*>{BtnImprimir, BtnPrimeira, BtnAnterior, BtnSeguinte, BtnUltima,
                                                      BtnMenosZoom, BtnMaisZoom, CbZoom, EdPagina})
        w->setEnabled(Sim);
    AcFechar->setEnabled(Sim);
    AcImprimir->setEnabled(Sim);
    MnPaginas->setEnabled(Sim);
    MnExibir->setEnabled(Sim);
}

bool TFVisualizacao::AbreArquivo(const QString& Arquivo) {
    TDocumentoModelo d;
    try {
        d = LeNdr(Arquivo);
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
        return false;
    }
    documento_ = std::move(d);
    NomeArquivo = Arquivo;
    LblTotal->setText(QString::number(TotalPaginas()));
    HabilitaControles(true);
    setWindowTitle(u"CorvaneReader - "_s + Arquivo);
    CbZoom->setCurrentIndex(ZoomInicial);
    MostraPagina(TotalPaginas() > 0 ? 1 : 0);
    return true;
}

void TFVisualizacao::Fecha() {
    documento_ = {};
    pagina_ = 0;
    LblTotal->setText(u"0"_s);
    EdPagina->setText(u"0"_s);
    LblImagem->clear();
    LblImagem->resize(0, 0);
    HabilitaControles(false);
    setWindowTitle(u"CorvaneReader"_s);
}

void TFVisualizacao::AbreComDialogo() {
    const QString a = QFileDialog::getOpenFileName(this, u"Abrir"_s, QString(),
                                                   u"Rave Report (*.ndr);;Todos os arquivos (*.*)"_s);
    if (!a.isEmpty()) AbreArquivo(a);
}

void TFVisualizacao::MostraPagina(int Pagina) {
    pagina_ = TotalPaginas() == 0 ? 0 : qBound(1, Pagina, TotalPaginas());
    EdPagina->setText(QString::number(pagina_));
    Desenha();
}

void TFVisualizacao::ConfirmaPagina() {
    MostraPagina(EdPagina->text().toInt());
}

int TFVisualizacao::Zoom() const {
    const int i = CbZoom->currentIndex();
    return Zooms[i < 0 ? ZoomInicial : i];
}

void TFVisualizacao::MenosZoom() {
    if (CbZoom->currentIndex() > 0) CbZoom->setCurrentIndex(CbZoom->currentIndex() - 1);
    AplicaZoom();
}

void TFVisualizacao::MaisZoom() {
    if (CbZoom->currentIndex() < CbZoom->count() - 1) CbZoom->setCurrentIndex(CbZoom->currentIndex() + 1);
    AplicaZoom();
}

void TFVisualizacao::AplicaZoom() {
    if (CbZoom->currentIndex() < 0) CbZoom->setCurrentIndex(ZoomInicial);
    Desenha();
}

void TFVisualizacao::AlternaRegua() {
    Regua = !Regua;
    AcRegua->setText(Regua ? u"&Régua [Não]"_s : u"&Régua [Sim]"_s);
    Desenha();
}

QImage TFVisualizacao::ImagemAtual() const {
    if (pagina_ < 1 || pagina_ > TotalPaginas()) return {};
    const double dpi = DpiTela * Zoom() / 100.0;
    const QImage img = ImagemPagina(documento_.Paginas[size_t(pagina_ - 1)], dpi);
    return Regua ? ComRegua(img, PixelsPorMm(dpi)) : img;
}

void TFVisualizacao::Desenha() {
    const QImage img = ImagemAtual();
    if (img.isNull()) {
        LblImagem->clear();
        LblImagem->resize(0, 0);
        return;
    }
    LblImagem->setPixmap(QPixmap::fromImage(img));
    LblImagem->resize(img.size());
}

bool TFVisualizacao::PaisagemNaImpressao() const {
    if (pagina_ < 1) return false;
    return ImagemPagina(documento_.Paginas[size_t(pagina_ - 1)], DpiTela).height() <= 900;
}

void TFVisualizacao::Imprime() {
    if (documento_.Paginas.empty()) return;
    QString impressora;
    if (!SelecionaImpressoraRave(impressora)) return;
    NomeImpressora = impressora;
    try {
        if (ImprimeDocumento) ImprimeDocumento(documento_, impressora, PaisagemNaImpressao());
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
    }
}

void VisualizaArquivoNdr(TCvRelatorio*, const QString& NomeArquivo) {
    TFVisualizacao f(QApplication::activeWindow());
    f.AbertoPeloPrograma = true;
    f.NomeArquivo = NomeArquivo;
    ShowFormModal(&f);
}
