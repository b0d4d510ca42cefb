/*
 * Lays out the two-line status area of a form and decides which of several open bars looks active.
 * Showing a bar puts it on a stack shared by the whole process and greys the one on top; hiding or
 * destroying it takes it off and enables the new top. Posiciona does the whole layout again on
 * show, on resize and when the period changes. For dialogs without a bar, an application event
 * filter catches the first show, GaranteBarraStatus makes room and creates the bar, and a helper
 * object keeps it at the bottom edge.
 */
#include "components/CLibStatusBar.h"

#include "components/CLibCores.h"
#include "components/LibFuncoesControls.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"

#include "components/CLibCorvaneProp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHideEvent>
#include <QLayout>
#include <QScreen>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr int AlturaLinha = 20;
constexpr int LarguraUsuario = 195;
constexpr int XValorEmpresa = 51;
constexpr int XValorUsuario = 48;
constexpr int XValorPeriodo = 50;

// Bars in the order they were stacked, the active one last. The entries are weak pointers that
// turn null when a bar is destroyed, so null entries are swept out before the last one is used.
std::vector<QPointer<TCvStatusBar>>& Pilha() {
    static std::vector<QPointer<TCvStatusBar>> pilha;
    return pilha;
}

QFrame* NovoPainel(QWidget* pai) {
    auto* p = new QFrame(pai);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    return p;
}

QLabel* NovoLabel(QWidget* pai, const QString& texto, int x) {
    auto* l = new QLabel(texto, pai);
    l->move(x, 3);
    return l;
}
} // namespace

TCvStatusBar::TCvStatusBar(QWidget* Owner) : QFrame(Owner) {
    // One pixel on top and two rows of AlturaLinha: 1 + 20 + 20. Posiciona starts the rows at 1
    // and 21 to match.
    setFixedHeight(41);
    pnlMensagem_ = NovoPainel(this);
    pnlEmpresa_ = NovoPainel(this);
    pnlUsuario_ = NovoPainel(this);
    pnlPeriodo_ = NovoPainel(this);
    QFont negrito = font();
    negrito.setBold(true);
    pnlMensagem_->setFont(negrito);
    QPalette azul = pnlMensagem_->palette();
    azul.setColor(QPalette::WindowText, CorQt(clBlue));
    pnlMensagem_->setPalette(azul);

    gauge_ = new QProgressBar(pnlMensagem_);
    gauge_->setTextVisible(false);
    QPalette pg = gauge_->palette();
    pg.setColor(QPalette::Highlight, CorQt(clNavy));
    gauge_->setPalette(pg);
    gauge_->hide();

    lblMensagem_ = NovoLabel(pnlMensagem_, QString(), 5);
    lblEmpresa_ = NovoLabel(pnlEmpresa_, u"Empresa:"_s, 5);
    lblValorEmpresa_ = NovoLabel(pnlEmpresa_, QString(), XValorEmpresa);
    lblUsuario_ = NovoLabel(pnlUsuario_, u"Usuário:"_s, 5);
    lblValorUsuario_ = NovoLabel(pnlUsuario_, QString(), XValorUsuario);
    lblPeriodo_ = NovoLabel(pnlPeriodo_, u"Período:"_s, 5);
    lblValorPeriodo_ = NovoLabel(pnlPeriodo_, QString(), XValorPeriodo);
    AtualizaDados();
    // Needed even after AtualizaDados, which returns before any layout when there is no Ambiente.
    Posiciona();
}

TCvStatusBar::~TCvStatusBar() {
    Desempilha();
}

void TCvStatusBar::Desempilha() {
    // A bar can be hidden and then destroyed; the flag makes the second call do nothing.
    if (!empilhada_) return;
    empilhada_ = false;
    auto& pilha = Pilha();
    // The bar is removed wherever it stands, since a form behind the top one may close first.
    std::erase_if(pilha, [this](const QPointer<TCvStatusBar>& b) { return b.isNull() || b == this; });
    if (TCvStatusBar* ativa = Ativa()) ativa->HabilitaCaptions(true);
}

void TCvStatusBar::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    // A form closed but kept for its next use (a search form) leaves the stack as a destroyed one
    // does, so the bar behind it is enabled again; a minimised window (a hide the window system
    // sends) stays where it is.
    if (!e->spontaneous() && controleFoco_) Desempilha();
}

TCvStatusBar* TCvStatusBar::Ativa() {
    auto& pilha = Pilha();
    std::erase_if(pilha, [](const QPointer<TCvStatusBar>& b) { return b.isNull(); });
    return pilha.empty() ? nullptr : pilha.back().data();
}

void TCvStatusBar::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    Posiciona(); // the fonts of the form are known now
    if (!controleFoco_) return;
    // A bar shown again while still on the stack keeps its place, and gets its captions enabled
    // only if it is the top one.
    if (!empilhada_) {
        // Must come before the push, because afterwards Ativa() would return this bar.
        if (TCvStatusBar* ativa = Ativa()) ativa->HabilitaCaptions(false);
        Pilha().push_back(this);
        empilhada_ = true;
    }
    if (Ativa() == this) HabilitaCaptions(true);
}

void TCvStatusBar::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    Posiciona();
}

// Zero means that the period panel is not shown. Type 0 shows a year alone and type 1 a month and
// a year, hence the wider panel.
int TCvStatusBar::LarguraPeriodo() const {
    if (!Ambiente || !Ambiente->ExibePeriodo) return 0;
    if (Ambiente->TipoPeriodo == 0) return 80;
    if (Ambiente->TipoPeriodo == 1) return 100;
    return 0;
}

void TCvStatusBar::Posiciona() {
    // a value starts at its place or, when this font writes the caption wider, a space after it
    struct Par {
        QLabel* caption;
        QLabel* valor;
        int x;
    };
    const Par pares[] = {{lblEmpresa_, lblValorEmpresa_, XValorEmpresa},
                         {lblUsuario_, lblValorUsuario_, XValorUsuario},
                         {lblPeriodo_, lblValorPeriodo_, XValorPeriodo}};
    for (const Par& p : pares) {
        p.caption->adjustSize();
        const int espaco = p.caption->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // With a caption at 5 that is 50 wide and a space of 4, a value meant for 51 moves to 59.
        // With a caption 40 wide the sum is 49 and the value stays at 51.
        p.valor->move(std::max(p.x, p.caption->x() + p.caption->width() + espaco), p.valor->y());
    }
    for (QLabel* l : {lblMensagem_, lblValorEmpresa_, lblValorUsuario_, lblValorPeriodo_})
        l->adjustSize();

    const int w = width();
    // Zero stays zero and leaves the whole second row to the message. Otherwise a width of 100
    // grows to 114 when the value starts at 50, is 60 wide and the frame is 1: 50 + 60 + 2 + 2.
    int periodo = LarguraPeriodo();
    // the period is read whole: its panel grows when the caption and the value need more room
    if (periodo > 0)
        periodo = std::max(periodo, lblValorPeriodo_->x() + lblValorPeriodo_->width() +
                                        2 * pnlPeriodo_->frameWidth() + 2);
    // The limit at zero avoids a negative width while the bar is narrower than the user panel.
    pnlEmpresa_->setGeometry(0, 1, std::max(0, w - LarguraUsuario), AlturaLinha);
    pnlUsuario_->setGeometry(w - LarguraUsuario, 1, LarguraUsuario, AlturaLinha);
    pnlMensagem_->setGeometry(0, 21, std::max(0, w - periodo), AlturaLinha);
    pnlPeriodo_->setGeometry(w - periodo, 21, periodo, AlturaLinha);
    pnlPeriodo_->setVisible(periodo > 0);
    // Comes after the message panel has its size, because the gauge fills the inside of that
    // panel.
    gauge_->setGeometry(pnlMensagem_->contentsRect());
}

void TCvStatusBar::HabilitaCaptions(bool v) {
    for (QLabel* l : {lblMensagem_, lblEmpresa_, lblValorEmpresa_, lblUsuario_, lblValorUsuario_, lblPeriodo_,
                      lblValorPeriodo_})
        l->setEnabled(v);
}

bool TCvStatusBar::CaptionsHabilitados() const {
    // One label answers for all, since HabilitaCaptions switches them together.
    return lblValorEmpresa_->isEnabled();
}

QString TCvStatusBar::Empresa() const {
    return lblValorEmpresa_->text();
}
void TCvStatusBar::SetEmpresa(const QString& v) {
    lblValorEmpresa_->setText(v);
    lblValorEmpresa_->adjustSize();
}
QString TCvStatusBar::Usuario() const {
    return lblValorUsuario_->text();
}
void TCvStatusBar::SetUsuario(const QString& v) {
    lblValorUsuario_->setText(v);
    lblValorUsuario_->adjustSize();
}
QString TCvStatusBar::Periodo() const {
    return lblValorPeriodo_->text();
}
void TCvStatusBar::SetPeriodo(const QString& v) {
    lblValorPeriodo_->setText(v);
    Posiciona(); // the panel fits the new value
}
QString TCvStatusBar::Mensagem() const {
    return lblMensagem_->text();
}
void TCvStatusBar::SetMensagem(const QString& v) {
    lblMensagem_->setText(v);
    lblMensagem_->adjustSize();
}

void TCvStatusBar::AtualizaDados() {
    if (!Ambiente) return;
    SetEmpresa(StrZero(Ambiente->CodigoEmpresa, 4, 0) + u"-"_s + Ambiente->NomeReduzEmpresa);
    SetUsuario(Ambiente->NomeUsuario);
    if (Ambiente->TipoPeriodo == 0)
        SetPeriodo(StrZero(Ambiente->Ano, 4, 0));
    else if (Ambiente->TipoPeriodo == 1)
        SetPeriodo(StrZero(Ambiente->Mes, 2, 0) + u"/"_s + StrZero(Ambiente->Ano, 4, 0));
    // SetPeriodo is skipped for other period types, and ExibePeriodo may have changed, so the
    // layout is done here in any case.
    Posiciona();
}

void TCvStatusBar::MostraProgresso() {
    gauge_->show();
    // The label is hidden but keeps its text, so a message set during the work appears when the
    // gauge goes away.
    lblMensagem_->hide();
}

void TCvStatusBar::EscondeProgresso() {
    gauge_->hide();
    lblMensagem_->show();
}

void TCvStatusBar::SetProgresso(int Valor) {
    gauge_->setValue(Valor);
    // Timers and other events that are not user input still run here, so the calling loop must
    // bear their handlers running between two steps.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TCvStatusBar::SetMaximoProgresso(int Valor) {
    gauge_->setMaximum(Valor);
}
int TCvStatusBar::Progresso() const {
    return gauge_->value();
}
bool TCvStatusBar::ProgressoVisivel() const {
    // isHidden() tells whether the gauge itself was hidden; isVisible() would also be false while
    // the form is not on screen.
    return !gauge_->isHidden();
}

void MostraMensagemStatus(const QString& Texto, QObject* Controle) {
    QWidget* form = PegaFormOwner(Controle, true);
    if (!form) return;
    if (auto* bar = BuscaComponente<TCvStatusBar>(form)) bar->SetMensagem(Texto);
}

namespace {
const char* const kBarraVerificada = "_barraStatusVerificada";

// Keeps a bar given by GaranteBarraStatus along the bottom edge of its form.
class TPosicionaBarraForm : public QObject {
public:
    // The bar is the parent, so this object and its filter go away with the bar. The bar is itself
    // a child of the form, which keeps form_ valid.
    TPosicionaBarraForm(QWidget* Form, TCvStatusBar* Barra) : QObject(Barra), form_(Form), barra_(Barra) {
        Form->installEventFilter(this);
    }
    void Posiciona() {
        barra_->setGeometry(0, form_->height() - barra_->height(), form_->width(), barra_->height());
        // Keeps the bar above sibling controls that would otherwise cover it.
        barra_->raise();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == form_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Posiciona();
        return false;
    }

private:
    QWidget* form_;
    TCvStatusBar* barra_;
};

class TBarraNosForms : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !qobject_cast<QDialog*>(w)) return false;
        if (w->property(kBarraVerificada).toBool() || w->property("SemBarraStatus").toBool()) return false;
        // Marked before the search for controls, so a dialog that has none at this moment is not
        // examined again at later shows.
        w->setProperty(kBarraVerificada, true);
        // a form is a window built from the framework's controls; the message dialogs, the
        // platform's file and colour choosers and the wait boxes have none
        if (!w->findChild<TCorvaneProp*>()) return false;
        GaranteBarraStatus(w);
        return false;
    }
};
} // namespace

void InstalaBarraStatusNosForms() {
    static std::unique_ptr<TBarraNosForms> filtro;
    static QPointer<QCoreApplication> app;
    QCoreApplication* atual = QCoreApplication::instance();
    // A second call for the same application does nothing. If another application object has taken
    // its place, the filter is made anew for it.
    if (!atual || (filtro && app == atual)) return;
    filtro = std::make_unique<TBarraNosForms>();
    app = atual;
    atual->installEventFilter(filtro.get());
}

TCvStatusBar* GaranteBarraStatus(QWidget* Form) {
    if (!Form) return nullptr;
    if (auto* barra = BuscaComponente<TCvStatusBar>(Form)) return barra;
    auto* barra = new TCvStatusBar(Form);
    barra->setObjectName(u"CvStatusBar"_s);
    const int altura = barra->height();
    if (QLayout* l = Form->layout()) {
        QMargins m = l->contentsMargins();
        m.setBottom(m.bottom() + altura);
        l->setContentsMargins(m);
    }
    // the contents keep their room: the form grows by the bar, within the screen
    int h = Form->height() + altura;
    // A form 700 high would become 741; on a screen with 768 available it is held to 736. The
    // minimum height of the form still wins over this limit.
    if (const QScreen* tela = Form->screen()) h = std::min(h, tela->availableGeometry().height() - 32);
    h = std::max(h, Form->minimumHeight());
    // A fixed height would override a plain resize, so the fixed value itself is raised, without
    // the screen limit.
    if (Form->minimumHeight() == Form->maximumHeight())
        Form->setFixedHeight(Form->height() + altura);
    else
        Form->resize(Form->width(), h);
    auto* posiciona = new TPosicionaBarraForm(Form, barra);
    // The helper was installed after the resize above and did not see it, so the first placement
    // is made by hand.
    posiciona->Posiciona();
    // A child created after its parent was shown stays hidden until it is shown itself.
    if (Form->isVisible()) barra->show();
    return barra;
}
