/*
 * Fills one shared table with the framework's icons and puts them on widgets. AtribuiImagem is the
 * usual way in: it calls CarregaImagens, which names the entries through MontaTabelaImagens and
 * then has Desenha make each pixmap, by painting it or by taking it from the application's style.
 * The flag g_carregadas makes that happen once. LiberaImagens empties the pixmaps and clears the
 * flag, so the next AtribuiImagem makes them again. All of it works with QPixmap and so belongs to
 * the GUI thread.
 */
#include "framework/LibImagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

using namespace Qt::StringLiterals;

std::array<TEstruturaImagem, QuantidadeImagens>& ImagensSistema() {
    static std::array<TEstruturaImagem, QuantidadeImagens> tabela;
    return tabela;
}

namespace {
// The order must follow TIndiceImagem, because names and pictures meet only by index: position 15
// here is "WARNING" and imWarning is 15. A new icon needs its enum value, its name here, its case
// in Desenha and a higher QuantidadeImagens.
const char* const kNomes[QuantidadeImagens] = {
    "GRAVA",      "CANCELA",          "INCLUE",          "EXCLUE",            "ALTERA",           "PESQUISA",
    "EDIT",       "GRID",             "PONTOS",          "PRIMEIRO",          "ANTERIOR",         "POSTERIOR",
    "ULTIMO",     "IMPRIME",          "SETAPARABAIXO",   "WARNING",           "ERROR",            "INFORMATION",
    "CONFIRMATION", "PRIMEIROVERTICAL", "ANTERIORVERTICAL", "POSTERIORVERTICAL", "ULTIMOVERTICAL", "EXECUTA",
    "ATUALIZA",   "RETORNAREGISTRO",  "GRAVADETALHE",    "FILTRO_ON",         "FILTRO_OFF"};

bool g_carregadas = false;

// Navigation glyphs: a triangle (and a bar for first/last), pointing left or right, or up/down.
QPixmap Seta(int rotacao, bool barra, bool dupla) {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre of the 20x20 picture, the rotation turns the glyph in place.
    // The triangle is drawn pointing right and positive angles turn clockwise: 90 points down, 180
    // left, 270 up.
    g.translate(10, 10);
    g.rotate(rotacao);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x00, 0x33, 0x99));
    QPainterPath t;
    t.moveTo(-4, -6);
    t.lineTo(4, 0);
    t.lineTo(-4, 6);
    t.closeSubpath();
    g.drawPath(t);
    if (dupla) g.drawPath(t.translated(-5, 0));
    // The bar lies just past the tip (x 5 to 7, the tip being at 4) and turns with it. At 180
    // degrees it covers x 3 to 5 of the pixmap, left of the tip at 6, which gives the "first"
    // glyph.
    if (barra) g.drawRect(QRectF(5, -6, 2, 12));
    return p;
}

QPixmap Texto(const QString& s, QColor cor) {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The size is set in pixels, not points, so the character keeps its proportion to the 20x20
    // picture at any screen resolution.
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(15);
    g.setFont(f);
    g.setPen(cor);
    g.drawText(p.rect(), Qt::AlignCenter, s);
    return p;
}

// A printer: paper above a body with a slot.
QPixmap Impressora() {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(5.5, 2.5, 9, 6));
    g.setBrush(QColor(0x60, 0x60, 0x60));
    g.drawRoundedRect(QRectF(2.5, 8.5, 15, 7), 1.5, 1.5);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(5.5, 13.5, 9, 4));
    return p;
}

QPixmap Padrao(QStyle::StandardPixmap sp, int tamanho = 20) {
    return QApplication::style()->standardIcon(sp).pixmap(tamanho, tamanho);
}

// The four message icons are asked for at 35 pixels, the others are 20. An index without a case
// gets a null pixmap, so its control shows no picture.
QPixmap Desenha(int i) {
    switch (i) {
    case imGrava: return Padrao(QStyle::SP_DialogSaveButton);
    case imCancela: return Padrao(QStyle::SP_DialogCancelButton);
    case imInclue: return Texto(u"+"_s, QColor(0x00, 0x80, 0x00));
    case imExclue: return Texto(u"−"_s, QColor(0xC0, 0x00, 0x00));
    case imAltera: return Texto(u"✎"_s, QColor(0x00, 0x33, 0x99));
    case imPesquisa: return Texto(u"?"_s, QColor(0x00, 0x33, 0x99));
    case imEdit: return Padrao(QStyle::SP_FileDialogDetailedView);
    case imGrid: return Padrao(QStyle::SP_FileDialogListView);
    case imPontos: return Texto(u"…"_s, Qt::black);
    case imPrimeiro: return Seta(180, true, false);
    case imAnterior: return Seta(180, false, false);
    case imPosterior: return Seta(0, false, false);
    case imUltimo: return Seta(0, true, false);
    case imImprime: return Impressora();
    case imSetaParaBaixo: return Seta(90, false, false);
    case imWarning: return Padrao(QStyle::SP_MessageBoxWarning, 35);
    case imError: return Padrao(QStyle::SP_MessageBoxCritical, 35);
    case imInformation: return Padrao(QStyle::SP_MessageBoxInformation, 35);
    case imConfirmation: return Padrao(QStyle::SP_MessageBoxQuestion, 35);
    case imPrimeiroVertical: return Seta(270, true, false);
    case imAnteriorVertical: return Seta(270, false, false);
    case imPosteriorVertical: return Seta(90, false, false);
    case imUltimoVertical: return Seta(90, true, false);
    case imExecuta: return Padrao(QStyle::SP_MediaPlay);
    case imAtualiza: return Padrao(QStyle::SP_BrowserReload);
    case imRetornaRegistro: return Padrao(QStyle::SP_ArrowBack);
    case imGravaDetalhe: return Padrao(QStyle::SP_DialogApplyButton);
    case imFiltroOn: return Texto(u"▼"_s, QColor(0x00, 0x80, 0x00));
    case imFiltroOff: return Texto(u"▽"_s, Qt::gray);
    default: return QPixmap();
    }
}
}  // namespace

void CriaEstruturaImagem(const QString& Nome, TEstruturaImagem& Estrutura) {
    Estrutura.Nome = Nome;
    Estrutura.Imagem = QPixmap();
}

void MontaTabelaImagens() {
    // CriaEstruturaImagem also empties the pixmap, so the names have to be set before the drawing
    // loop of CarregaImagens, not after it.
    for (int i = 0; i < QuantidadeImagens; ++i) CriaEstruturaImagem(QString::fromLatin1(kNomes[i]), ImagensSistema()[size_t(i)]);
}

void CarregaImagens() {
    if (g_carregadas) return;
    MontaTabelaImagens();
    for (int i = 0; i < QuantidadeImagens; ++i) ImagensSistema()[size_t(i)].Imagem = Desenha(i);
    g_carregadas = true;
}

void LiberaImagens() {
    // Only the pixmaps go; the entries and their names stay. Widgets that already received an icon
    // keep showing it, since QPixmap shares its data by reference count.
    for (auto& e : ImagensSistema()) e.Imagem = QPixmap();
    g_carregadas = false;
}

// An index past the table or a null control is ignored. A label that already holds a picture has
// an empty text, so a second call replaces its picture.
void AtribuiImagem(QWidget* Controle, uint8_t Indice) {
    if (Indice >= QuantidadeImagens || !Controle) return;
    CarregaImagens();
    const QPixmap& img = ImagensSistema()[Indice].Imagem;
    if (auto* b = qobject_cast<QAbstractButton*>(Controle)) {
        b->setIcon(QIcon(img));
        // Without this the button would scale the picture down to the style's default icon size,
        // which matters for the 35 pixel ones.
        b->setIconSize(img.size());
    } else if (auto* l = qobject_cast<QLabel*>(Controle); l && l->text().isEmpty()) {
        l->setPixmap(img);  // a picture control; a label showing text is left alone
    }
}
