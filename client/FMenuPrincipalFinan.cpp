/*
 * Runs the main window: menu and shortcut buttons are built from definition tables, alerts and a
 * footer fill the centre, and the user's rights decide what can be used. The constructor only
 * builds; the first show queues the start-up, and after it succeeds the status bar, rights, logo
 * and alerts are read. Server data comes through the callbacks in Dados, each tested before its
 * call. Menu items and buttons share one map by name and one command routine, which opens the
 * registered procedure and then refreshes what it may have changed.
 */
#include "client/FMenuPrincipalFinan.h"

#include "db/forms/FormsSistema.h"

#include "framework/LibAberturas.h"
#include "components/CLibDbGrid.h"
#include "components/CLibStatusBar.h"
#include "framework/CLibMail.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The maker's contact details shown in the corner of the main window.
const QString NomeFabricante = u"Corvane Sistemas"_s;
const QString TelefoneFabricante = u"Fone: (11) 3456-7800"_s;
const QString EmailSuporte = u"suporte@corvane.com.br"_s;
const QString EnderecoWeb = u"www.corvane.com.br"_s;

// Tamanho matters for text columns; integer ones leave it at zero.
TFieldDef DefCampo(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// The alerts are kept under system key 2, whichever program of the maker reads them.
constexpr int PkSistemaAlertas = 2;
constexpr int IntervaloAlertas = 300000; // five minutes
// The info-background colour of the desktop, the form's colour.
const QColor CorFundo(255, 255, 225);

// Items usable with no company selected: the company registers themselves and what a company
// needs before it exists, plus leaving and logging out.
const char* const ExcecoesSemEmpresa[] = {
    "imCadEmpresas",           "imCadRegioes",          "imCadBancos",      "imCadAgencias",
    "imSelecaoEmpresas",       "imCadGrupoEmpresas",    "imSair",           "imConfiguradorRelatorios",
    "imConfiguradorEtiquetas", "imConfiguradorCheques", "imTabelaFeriados", "imLogOut"};

// Used both when storing and when looking up, so a component name written in another case in the
// user's rights still finds its item.
QString Chave(const QString& nome) {
    return nome.toLower();
}

// Painted in code, so the window has a logo without needing an image file. A QPixmap needs the
// running application, which is why this is called from the constructor and not kept as a static
// value. Its 260 by 90 size is also the box that company pictures are scaled to fit in
// CarregaLogoEmpresa.
QPixmap DesenhaLogoPadrao() {
    QPixmap p(260, 90);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 70, 140));
    g.drawRoundedRect(QRectF(2, 10, 70, 70), 14, 14);
    g.setPen(QColor(255, 255, 255));
    QFont f(u"Sans Serif"_s, 34, QFont::Bold);
    g.setFont(f);
    g.drawText(QRectF(2, 10, 70, 70), Qt::AlignCenter, u"L"_s);
    g.setPen(QColor(0, 70, 140));
    f.setPointSize(24);
    g.setFont(f);
    g.drawText(QRectF(80, 10, 178, 50), Qt::AlignLeft | Qt::AlignVCenter, u"Lumetra"_s);
    f.setPointSize(9);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRectF(82, 55, 176, 20), Qt::AlignLeft | Qt::AlignVCenter,
               u"Controle Financeiro"_s);
    return p;
}

// A shortcut button's glyph: the initials of its hint on a tile.
QIcon IconeBotao(const QString& hint, int indice) {
    static const QColor cores[] = {QColor(0, 92, 150), QColor(170, 60, 40), QColor(30, 120, 60)};
    QString iniciais;
    // Words of one or two letters are skipped and three initials are the limit: "Contas a Pagar"
    // gives "CP".
    for (const QString& palavra : hint.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (palavra.size() > 2 && iniciais.size() < 3) iniciais += palavra.at(0).toUpper();
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    // The colour changes after three buttons: indexes 0 to 2 take the first, 3 to 5 the second, 6
    // to 8 the third, and 9 starts again with the first.
    g.setBrush(cores[(indice / 3) % 3]);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    g.setPen(Qt::white);
    QFont f(u"Sans Serif"_s, 9, QFont::Bold);
    g.setFont(f);
    g.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, iniciais);
    return QIcon(p);
}

} // namespace

TFMenuPrincipalLumetra::TFMenuPrincipalLumetra(QWidget* parent)
    : QMainWindow(parent),
      cdsAlertas_(std::make_unique<TClientDataSet>(u"cdsAlertasSistema"_s)) {
    setObjectName(u"FMenuPrincipalLumetra"_s);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorFundo);
    setPalette(pal);
    setAutoFillBackground(true);
    if (Ambiente)
        setWindowTitle(Ambiente->NomeSistema + u" - Versão "_s + Ambiente->VersaoSistema);

    // Must exist before CriaAreaCentral, which puts it in the logo label.
    logoPadrao_ = DesenhaLogoPadrao();

    // Declaring the columns here makes their names, types and sizes known before the first
    // reading; the grid's columns and AbreAlertaSelecionado refer to these names.
    auto& defs = cdsAlertas_->FieldDefs();
    defs.push_back(DefCampo(u"IFK_EMPRESAS"_s, ftInteger));
    defs.push_back(DefCampo(u"SNOMEEMPRESA"_s, ftString, 60));
    defs.push_back(DefCampo(u"IPKALERTA"_s, ftInteger));
    defs.push_back(DefCampo(u"SALERTA"_s, ftString, 200));
    cdsAlertas_->SetProviderName(u"dspAlertasSistema"_s);
    dsAlertasSistema = new TDataSource(this);
    dsAlertasSistema->setObjectName(u"dsAlertasSistema"_s);
    dsAlertasSistema->SetDataSet(cdsAlertas_.get());

    // CriaAreaCentral comes after the data source is created because it hands dsAlertasSistema to
    // the grid.
    CriaMenu();
    CriaBotoes();
    CriaAreaCentral();

    TmAlertasSistema = new QTimer(this);
    TmAlertasSistema->setObjectName(u"TmAlertasSistema"_s);
    TmAlertasSistema->setInterval(IntervaloAlertas);
    // The wrapper shows an error from the reading as a message: an exception must not escape from
    // a Qt slot into the event loop.
    connect(TmAlertasSistema, &QTimer::timeout, this, [this] { ExecutaMostrandoErro([this] { AtualizaAlertas(); }); });
    TmAlertasSistema->start();
}

// Members are destroyed before the base class deletes the child widgets. Left to that order, the
// grid and the data source would still point to cdsAlertas_ after it was gone.
TFMenuPrincipalLumetra::~TFMenuPrincipalLumetra() {
    // The grid's model and the data source refer to the dataset: let them go first.
    delete DBGAlertasSistema;
    DBGAlertasSistema = nullptr;
    delete dsAlertasSistema;
    dsAlertasSistema = nullptr;
}

void TFMenuPrincipalLumetra::CriaMenu() {
    MenuFinan = new QMenuBar(this);
    MenuFinan->setObjectName(u"MenuFinan"_s);
    setMenuBar(MenuFinan);
    // Lets eventFilter see an Esc pressed while the menu bar holds the keyboard, which would not
    // reach keyPressEvent.
    MenuFinan->installEventFilter(this);

    // The last entry is the menu that receives the next item. The table must therefore begin with
    // a Menu and pair each FimSubmenu with a Submenu, since back() and pop_back() on an empty list
    // are invalid.
    QList<QMenu*> pilha; // the open top menu and submenus
    // Inserting a name that is already in the map replaces the earlier action, so names must be
    // unique across the menu and the shortcut buttons, whatever their case.
    auto registra = [this](QAction* a, const QString& nome) {
        a->setObjectName(nome);
        itens_.insert(Chave(nome), a);
    };
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
        switch (d.Tipo) {
        case TTipoItemMenu::Menu: {
            // A new top menu starts the stack again, whatever submenus were still open.
            pilha.clear();
            QMenu* m = MenuFinan->addMenu(d.Caption);
            m->setObjectName(d.Nome);
            // A menu is registered through its menuAction, so a right that disables or hides it by
            // name acts on the whole menu.
            registra(m->menuAction(), d.Nome);
            pilha.push_back(m);
            break;
        }
        case TTipoItemMenu::Submenu: {
            QMenu* m = pilha.back()->addMenu(d.Caption);
            m->setObjectName(d.Nome);
            registra(m->menuAction(), d.Nome);
            pilha.push_back(m);
            break;
        }
        case TTipoItemMenu::FimSubmenu:
            pilha.pop_back();
            break;
        case TTipoItemMenu::Separador: {
            // the "-" caption is how a separator is written, not a text to show
            registra(pilha.back()->addSeparator(), d.Nome);
            break;
        }
        case TTipoItemMenu::Comando: {
            // A command whose caption is "-" also becomes a separator. It is registered, so it can
            // be hidden by name, but it is connected to nothing.
            if (d.Caption == u"-"_s) {
                registra(pilha.back()->addSeparator(), d.Nome);
                break;
            }
            QAction* a = pilha.back()->addAction(d.Caption);
            registra(a, d.Nome);
            // Which routine the item needs, readable by whoever wires the program together.
            a->setProperty("Abertura", d.Abertura);
            a->setProperty("Argumentos", d.Argumentos);
            // A hidden item is still created and registered, so Item finds it.
            if (d.Oculto) a->setVisible(false);
            // The table's entry is captured by reference: the table has to outlive the window and
            // must not be rebuilt while the window exists.
            connect(a, &QAction::triggered, this,
                    [this, &d] { ExecutaComando(d.Acao, d.Abertura, d.Argumentos); });
            break;
        }
        }
    }
}

void TFMenuPrincipalLumetra::CriaBotoes() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    int indice = 0;
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho()) {
        // The button's position in the table picks the colour of its icon; the order of the table
        // is also the order on the bar.
        auto* a = new QAction(IconeBotao(d.Hint, indice++), d.Hint, this);
        a->setObjectName(d.Nome);
        a->setToolTip(d.Hint);
        ToolBar1->addAction(a);
        // The toolbar makes its own button for the action. The cast gives null if it is some other
        // widget, and then only the action is registered.
        auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a));
        if (b) {
            b->setObjectName(d.Nome);
            b->setFixedSize(50, 50);
            botoes_.insert(Chave(d.Nome), b);
        }
        // The action goes into the same map as the menu items, so enabling or hiding it by name
        // also acts on its button, which follows the action.
        itens_.insert(Chave(d.Nome), a);
        a->setProperty("Abertura", d.Abertura);
        a->setProperty("Argumentos", d.Argumentos);
        connect(a, &QAction::triggered, this,
                [this, &d] { ExecutaComando(d.Acao, d.Abertura, d.Argumentos); });
    }
}

void TFMenuPrincipalLumetra::CriaAreaCentral() {
    auto* central = new QWidget(this);
    central->setObjectName(u"pnlCentral"_s);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    DBGAlertasSistema = new TCvDbGrid(central);
    DBGAlertasSistema->setObjectName(u"DBGAlertasSistema"_s);
    DBGAlertasSistema->ColorZebrado = 14675967;
    DBGAlertasSistema->SetDataSource(dsAlertasSistema);
    DBGAlertasSistema->SetColunas(std::vector<TColunaDbGrid>{{u"SALERTA"_s, u"Alerta"_s, 0, true},
                                                             {u"SNOMEEMPRESA"_s, u"Empresa"_s, 260, true}});
    DBGAlertasSistema->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGAlertasSistema->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGAlertasSistema->setWordWrap(false);
    DBGAlertasSistema->verticalHeader()->hide();
    // One line per alert: the height of the list is counted in rows of this size.
    DBGAlertasSistema->verticalHeader()->setDefaultSectionSize(16);
    DBGAlertasSistema->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGAlertasSistema->hide();
    // Grid rows count from 0 and record numbers from 1, so a double click on row 0 selects record
    // 1. The dataset must be placed on that record first, because AbreAlertaSelecionado reads the
    // current one.
    connect(DBGAlertasSistema, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!i.isValid() || !cdsAlertas_->Active()) return;
        cdsAlertas_->SetRecNo(i.row() + 1);
        AbreAlertaSelecionado();
    });
    v->addWidget(DBGAlertasSistema);
    // The stretch takes the spare height, keeping the alerts at the top and the footer at the
    // bottom, also while the list is hidden.
    v->addStretch(1);

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(8, 4, 8, 4);
    auto* contato = new QWidget(central);
    contato->setObjectName(u"pnlContato"_s);
    auto* c = new QVBoxLayout(contato);
    c->setContentsMargins(0, 0, 0, 0);
    auto* lblNome = new QLabel(NomeFabricante, contato);
    lblNome->setObjectName(u"lblFabricante"_s);
    QFont negrito = lblNome->font();
    negrito.setBold(true);
    lblNome->setFont(negrito);
    auto* lblFone = new QLabel(TelefoneFabricante, contato);
    lblFone->setObjectName(u"lblTelefone"_s);
    // The link's target is only a marker that makes the text clickable: the label does not open
    // links itself, and the handler ignores the target.
    auto* lblEmail = new QLabel(u"<a href=\"mailto\">%1</a>"_s.arg(EmailSuporte), contato);
    lblEmail->setObjectName(u"lblEmailSuporte"_s);
    lblEmail->setCursor(Qt::PointingHandCursor);
    auto* lblWeb = new QLabel(u"<a href=\"web\">%1</a>"_s.arg(EnderecoWeb), contato);
    lblWeb->setObjectName(u"lblEnderecoWeb"_s);
    lblWeb->setCursor(Qt::PointingHandCursor);
    // The program's mail component composes the message to the support address.
    connect(lblEmail, &QLabel::linkActivated, this, [] {
        // The component may still hold an earlier message, so copies, body and attachments are
        // emptied before sending.
        TCvMail* mail = PegaMail();
        mail->Para = QStringList{EmailSuporte};
        mail->CC.clear();
        mail->CCo.clear();
        mail->Corpo.clear();
        mail->Anexos.clear();
        mail->Assunto = u"Atendimento"_s;
        mail->EnviaMapi();
    });
    connect(lblWeb, &QLabel::linkActivated, this, [this] { AbreUrl(this, EnderecoWeb); });
    for (QLabel* l : {lblNome, lblFone, lblEmail, lblWeb})
        c->addWidget(l);
    rodape->addWidget(contato, 0, Qt::AlignBottom | Qt::AlignLeft);
    rodape->addStretch(1);

    imgLogo = new QLabel(central);
    imgLogo->setObjectName(u"imgLogo"_s);
    imgLogo->setAttribute(Qt::WA_TranslucentBackground);
    imgLogo->setPixmap(logoPadrao_);
    rodape->addWidget(imgLogo, 0, Qt::AlignBottom | Qt::AlignRight);
    v->addLayout(rodape);

    // Placed as the last row of the central layout, not as the main window's own status bar.
    CvStatusBar = new TCvStatusBar(central);
    CvStatusBar->setObjectName(u"CvStatusBar"_s);
    v->addWidget(CvStatusBar);
    setCentralWidget(central);
}

// Gives null for an unknown name, so callers test the result before using it.
QAction* TFMenuPrincipalLumetra::Item(const QString& Nome) const {
    return itens_.value(Chave(Nome), nullptr);
}

QToolButton* TFMenuPrincipalLumetra::Botao(const QString& Nome) const {
    return botoes_.value(Chave(Nome), nullptr);
}

void TFMenuPrincipalLumetra::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window receives a show event again when it is restored after being minimised, and the
    // start-up must run only once.
    if (mostrado_) return;
    mostrado_ = true;
    // The start-up shows the login over a visible main window: it runs once the show has been
    // painted, not inside it.
    QTimer::singleShot(0, this, [this] { ExecutaInicializacao(); });
}

void TFMenuPrincipalLumetra::ExecutaInicializacao() {
    // The call was queued, so the program may have begun to end before it runs.
    if (Ambiente && Ambiente->Terminando) return;
    FechaSemConfirmar = false;
    bool ok = true;
    // With no start-up routine set, ok stays true and the window opens directly. An exception is
    // shown and counts as a refusal.
    if (InicializaSistema) {
        try {
            ok = InicializaSistema(this);
        } catch (const Exception& e) {
            Mensagem(e.Message(), 1);
            ok = false;
        } catch (const std::exception& e) {
            Mensagem(QString::fromLocal8Bit(e.what()), 1);
            ok = false;
        }
    }
    if (!ok) {
        // Set before close(), because closeEvent reads it to decide whether to ask.
        FechaSemConfirmar = true;
        close();
        return;
    }
    // Each of these reads the server; one that fails (a query the server refuses, the server
    // gone) is shown and the others still run: the user is logged in and the menu stays up.
    ExecutaMostrandoErro([this] { CvStatusBar->AtualizaDados(); });
    ExecutaMostrandoErro([this] { AtualizaHabilitacao(); });
    ExecutaMostrandoErro([this] { CarregaLogoEmpresa(); });
    ExecutaMostrandoErro([this] { AtualizaAlertas(); });
}

void TFMenuPrincipalLumetra::closeEvent(QCloseEvent* e) {
    // "Não" keeps the program running; a start-up or login that failed closes without asking.
    if (!FechaSemConfirmar && Mensagem(u"Deseja Abandonar o Sistema ?"_s, 3) != mrYes) {
        e->ignore();
        return;
    }
    // Stopped only once leaving is certain: after a "Não" the alerts must go on being refreshed.
    TmAlertasSistema->stop();
    e->accept();
}

bool TFMenuPrincipalLumetra::eventFilter(QObject* Objeto, QEvent* Evento) {
    // After a menu command the menu bar keeps the keyboard when the form has nothing else to
    // take it (a user with no alerts): Esc there, with no menu item highlighted, still offers to
    // leave; with an item highlighted it only leaves the menu, as usual.
    if (Objeto == MenuFinan && Evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(Evento);
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !MenuFinan->activeAction()) {
            // Returning true consumes the key; passed on, it could still be handled by the menu
            // bar.
            close();
            return true;
        }
    }
    return QMainWindow::eventFilter(Objeto, Evento);
}

// Esc anywhere in the window that no child has used asks to leave, through the question in
// closeEvent.
void TFMenuPrincipalLumetra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// The order matters. Company and configuration may switch items on, and the later steps only
// switch off. If the rights came first, an item forbidden to the user would be enabled again by
// the configuration.
void TFMenuPrincipalLumetra::AtualizaHabilitacao() {
    HabilitaMenusConfiguracao();
    HabilitaBotoesAtalho();
    AplicaDireitos();
    AplicaDireitosForms();
    AplicaAberturasDisponiveis();
}

void TFMenuPrincipalLumetra::HabilitaMenusEmpresa() {
    // Names that the menu does not contain are left out of the list, so no null action is passed
    // on.
    QList<QAction*> excecoes;
    for (const char* nome : ExcecoesSemEmpresa)
        if (QAction* a = Item(QString::fromLatin1(nome))) excecoes << a;
    HabilitaMenu(MenuFinan, Ambiente && Ambiente->PkEmpresa != 0, excecoes);
}

// Starts from the company rule and then overrides single items with the configuration. With no
// company selected there is no configuration to read, and the company rule alone stands.
void TFMenuPrincipalLumetra::HabilitaMenusConfiguracao() {
    HabilitaMenusEmpresa();
    if (!Ambiente || Ambiente->PkEmpresa == 0) return;
    // Keeps its default values when there is no callback or when the reading fails, and the loop
    // below still runs with them.
    TConfigFinanMenu config;
    try {
        if (Dados.AtualizaConfigFinan) config = Dados.AtualizaConfigFinan();
    } catch (const Exception& e) {
        // the server refused the company's configuration: its items stay off, and the user is told
        Mensagem(e.Message(), 1);
    }
    for (const auto& [nome, habilita] : HabilitacaoPorConfiguracao(config))
        if (QAction* a = Item(nome)) a->setEnabled(habilita);
}

// Touches only the buttons marked as depending on a company; the others keep the state they have.
void TFMenuPrincipalLumetra::HabilitaBotoesAtalho() {
    const bool empresa = Ambiente && Ambiente->PkEmpresa != 0;
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
        if (d.DependeEmpresa)
            if (QAction* a = Item(d.Nome)) a->setEnabled(empresa);
}

// Switches off commands and buttons whose procedure nobody registered. Those with no procedure
// name, which need none, are passed over.
void TFMenuPrincipalLumetra::AplicaAberturasDisponiveis() {
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
        if (d.Tipo == TTipoItemMenu::Comando && !d.Abertura.isEmpty() && !AberturaRegistrada(d.Abertura))
            if (QAction* a = Item(d.Nome)) a->setEnabled(false);
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
        if (!d.Abertura.isEmpty() && !AberturaRegistrada(d.Abertura))
            if (QAction* a = Item(d.Nome)) a->setEnabled(false);
}

// Actions are tried first: a shortcut button and its action have the same name, and changing the
// action changes both. The search through the child widgets then reaches parts outside the menu,
// such as the grid or the logo.
QObject* TFMenuPrincipalLumetra::Componente(const QString& Nome) const {
    if (QAction* a = Item(Nome)) return a;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().compare(Nome, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void TFMenuPrincipalLumetra::AplicaDireitos() {
    // The list read here is kept so that RestauraDireitos can undo exactly these changes when the
    // user is switched.
    direitos_.clear();
    if (Dados.LeDireitosComponentes && Ambiente)
        direitos_ = Dados.LeDireitosComponentes(Ambiente->PkSistema, Ambiente->PkUsuario, objectName());
    // Setting the property by name works for actions and widgets alike, since both have "enabled"
    // and "visible". Names that match no component are ignored.
    for (const TDireitoComponente& d : direitos_)
        if (!d.Habilitado)
            if (QObject* c = Componente(d.NomeInternoComponente)) c->setProperty("enabled", false);
    for (const TDireitoComponente& d : direitos_)
        if (!d.Visivel)
            if (QObject* c = Componente(d.NomeInternoComponente)) c->setProperty("visible", false);
}

void TFMenuPrincipalLumetra::AplicaDireitosForms() {
    if (!Dados.DireitoAcessoForm || !Ambiente) return;
    // one reading per form, however many items open it
    QHash<QString, bool> acesso;
    auto aplica = [&](const QString& Nome, const QString& Abertura, const QVariantList& Argumentos) {
        // the form the procedure names when it registers, else the one the list of forms gives for
        // the procedure and its side (a procedure may serve several forms, one per side)
        QString form = FormDaAbertura(Abertura);
        if (form.isEmpty()) form = FormDoComando(Abertura, Argumentos);
        QAction* a = Item(Nome);
        // An item that is already off needs no question to the server, as the answer could only
        // switch it off.
        if (form.isEmpty() || !a || !a->isEnabled()) return;
        const QString chave = form.toLower();
        // Three items that open the same form cost one reading: the first stores the answer and
        // the other two find it. The table lasts for this call only, so the next call reads the
        // rights afresh.
        auto it = acesso.constFind(chave);
        if (it == acesso.cend())
            it =
                acesso.insert(chave, Dados.DireitoAcessoForm(Ambiente->PkSistema, Ambiente->PkUsuario, form));
        if (!*it) a->setEnabled(false);
    };
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
        if (d.Tipo == TTipoItemMenu::Comando && !d.Abertura.isEmpty()) aplica(d.Nome, d.Abertura, d.Argumentos);
    for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
        if (!d.Abertura.isEmpty()) aplica(d.Nome, d.Abertura, d.Argumentos);
}

// Gives back what AplicaDireitos took away, and must run before that method replaces the list with
// the new user's. Otherwise an item hidden from the previous user would stay hidden, as no other
// step here sets visible to true. Items enabled here too freely are corrected by
// AtualizaHabilitacao after the login.
void TFMenuPrincipalLumetra::RestauraDireitos() {
    for (const TDireitoComponente& d : direitos_) {
        QObject* c = Componente(d.NomeInternoComponente);
        if (!c) continue;
        if (!d.Habilitado) c->setProperty("enabled", true);
        if (!d.Visivel) c->setProperty("visible", true);
    }
    // Emptied so that a second call does not enable things again.
    direitos_.clear();
}

void TFMenuPrincipalLumetra::CarregaLogoEmpresa() {
    std::optional<QPixmap> imagem;
    if (Ambiente && Ambiente->PkImagemEmpresa != 0 && Dados.CarregaImagemEmpresa)
        imagem = Dados.CarregaImagemEmpresa(Ambiente->PkImagemEmpresa);
    // The default logo returns when the company has no picture, when no loader is set or when the
    // picture is empty or unreadable. The proportions are kept: a 520 by 90 picture becomes 260 by
    // 45.
    if (imagem && !imagem->isNull())
        imgLogo->setPixmap(imagem->scaled(logoPadrao_.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgLogo->setPixmap(logoPadrao_);
}

void TFMenuPrincipalLumetra::AtualizaAlertas() {
    // Closed first, so that with no callback the old rows do not linger: an inactive dataset
    // counts as zero rows and the grid is hidden.
    cdsAlertas_->Close();
    if (Dados.AbreAlertas)
        Dados.AbreAlertas(*cdsAlertas_, PkSistemaAlertas, Ambiente ? Ambiente->PkUsuario : 0);
    const int linhas = cdsAlertas_->Active() ? cdsAlertas_->RecordCount() : 0;
    DBGAlertasSistema->setVisible(linhas > 0);
    if (linhas == 0) return;
    QHeaderView* titulos = DBGAlertasSistema->horizontalHeader();
    // The column modes can only be set once the grid has both columns. The alert text takes the
    // remaining width and the company starts at 260, which the user may change.
    if (titulos->count() == 2) {
        titulos->setSectionResizeMode(0, QHeaderView::Stretch);
        titulos->setSectionResizeMode(1, QHeaderView::Interactive);
        DBGAlertasSistema->setColumnWidth(1, 260);
    }
    // One extra row stands for the header. Two alerts give 3 x 16.5 = 49.5, cut to 49, plus 20
    // makes 69; three give 66 + 20 = 86.
    int altura = int(std::trunc((linhas + 1) * 16.5)) + 20;
    // Never over the logo: a long list scrolls instead.
    const QWidget* pai = DBGAlertasSistema->parentWidget();
    // Both tops are measured in the same parent, so their difference is the room above the logo.
    // With 20 alerts the wanted height is 366, and with only 200 available the grid gets 200.
    const int topoGrid = DBGAlertasSistema->mapTo(pai, QPoint(0, 0)).y();
    const int topoLogo = imgLogo->mapTo(pai, QPoint(0, 0)).y();
    if (imgLogo->isVisible() && topoLogo > topoGrid) altura = std::min(altura, topoLogo - topoGrid);
    DBGAlertasSistema->setFixedHeight(altura);
}

void TFMenuPrincipalLumetra::AbreAlertaSelecionado() {
    TClientDataSet& cds = *cdsAlertas_;
    if (!cds.Active() || cds.IsEmpty()) return;
    // The alerts cover more than one company, so one that belongs to another than the selected
    // company is refused with a message.
    if (cds.FieldByName(u"IFK_EMPRESAS")->AsInteger() != (Ambiente ? Ambiente->PkEmpresa : 0)) {
        Mensagem(u"Alerta não refere-se a Empresa selecionada."_s, 1);
        return;
    }
    const TDateTime hoje = Date();
    const QString S = u"S"_s, N = u"N"_s, P = u"P"_s;
    const QVariant vazia(DataVazia);
    switch (cds.FieldByName(u"IPKALERTA")->AsInteger()) {
    case 4: // payables due today
        // The arguments go by position and must match what the registered procedure expects. This
        // case and the overdue one differ only in the last two dates, today against empty, and in
        // the S and N flags that follow them, which are swapped.
        ExecutaAbertura(
            u"AbreConTitulosPagarReceber"_s, this,
            {P, N, vazia, vazia, vazia, vazia, hoje, hoje, N, S, N, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        break;
    case 5: // overdue payables
        ExecutaAbertura(
            u"AbreConTitulosPagarReceber"_s, this,
            {P, N, vazia, vazia, vazia, vazia, vazia, vazia, S, N, N, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        break;
    case 7: // cheques to deposit today
        ExecutaAbertura(u"AbreConControleCheques"_s, this,
                        {0, 1, 999999999, 1, 9999, 1, 999, vazia, vazia, hoje, hoje});
        break;
    default:
        Mensagem(u"Alerta só pode ser acessado pelo CorvaneEmpresarial."_s, 1);
        // Nothing was opened, so the refresh below is skipped.
        return;
    }
    // the list opened from the alert may have settled what the alert counted
    try {
        AtualizaAlertas();
    } catch (const Exception& e) {
        Mensagem(e.Message(), 1);
    }
}

void TFMenuPrincipalLumetra::ExecutaTrocaUsuario() {
    // Checked before the rights are restored: without a registered login the current user stays,
    // with the rights unchanged.
    if (!AberturaRegistrada(QString::fromLatin1(NomeAbreLoginSistema))) return;
    RestauraDireitos();
    // An empty result converts to false, so a procedure that returns nothing counts as no login.
    const bool logado = ExecutaAbertura(QString::fromLatin1(NomeAbreLoginSistema), this, {false}).toBool();
    if (!logado) {
        // No user: the program ends here.
        FechaSemConfirmar = true;
        close();
        return;
    }
    // These readings may throw; ExecutaComando, which calls this method, shows the error. It also
    // refreshes the alerts for the new user afterwards.
    CvStatusBar->AtualizaDados();
    CarregaLogoEmpresa();
    AtualizaHabilitacao();
}

// Menu items and shortcut buttons all end here. The action decides what is refreshed after the
// procedure returns, and the catches turn errors into messages, because an exception must not
// leave a Qt slot.
void TFMenuPrincipalLumetra::ExecutaComando(TAcaoMenu Acao, const QString& Abertura,
                                            const QVariantList& Argumentos) {
    try {
        switch (Acao) {
        case TAcaoMenu::Abertura:
            ExecutaAbertura(Abertura, this, Argumentos);
            break;
        case TAcaoMenu::CadEmpresa:
            // The table's arguments are replaced by the key of the company selected at the moment
            // of the click, which the table cannot know.
            ExecutaAbertura(Abertura, this, {Ambiente ? Ambiente->PkEmpresa : 0});
            break;
        case TAcaoMenu::SelecaoEmpresa:
            // Refreshed also after a cancel: the selection may have changed the company's row.
            ExecutaAbertura(Abertura, this, Argumentos);
            CvStatusBar->AtualizaDados();
            AtualizaHabilitacao();
            CarregaLogoEmpresa();
            break;
        case TAcaoMenu::GrupoEmpresas:
            ExecutaAbertura(Abertura, this, Argumentos);
            // The group that was edited may be that of the selected company, so its data is loaded
            // again.
            if (Dados.CarregaDadosEmpresa) Dados.CarregaDadosEmpresa();
            break;
        case TAcaoMenu::ConfiguracaoSistema:
            // A flag switched in the configuration takes effect at once.
            ExecutaAbertura(Abertura, this, Argumentos);
            AtualizaHabilitacao();
            break;
        case TAcaoMenu::Sair:
            close();
            break;
        case TAcaoMenu::TrocaUsuario:
            ExecutaTrocaUsuario();
            break;
        case TAcaoMenu::AtualizaAlertas:
            AtualizaAlertas();
            break;
        }
        // what the form did (an instalment paid, a cheque deposited) shows in the alerts at once,
        // not five minutes later
        if (Acao != TAcaoMenu::Sair && Acao != TAcaoMenu::AtualizaAlertas && isVisible()) AtualizaAlertas();
    } catch (const Exception& e) {
        // Exception carries its text ready as a QString, while the standard ones below give bytes
        // in the local encoding that need converting.
        Mensagem(e.Message(), 1);
    } catch (const std::exception& e) {
        Mensagem(QString::fromLocal8Bit(e.what()), 1);
    }
}
