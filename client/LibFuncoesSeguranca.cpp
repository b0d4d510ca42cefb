/*
 * Decides what the logged-in user may do and applies it to forms. A form check reads five flags
 * through DadosSeguranca() and, on refusal, opens modal boxes where another user can identify
 * himself, after which the server rules on the operation. TCvSeguranca handles components: it
 * loads the rows of the form that owns it into direitos_, disables or hides what they name, and
 * consults the same rows when a component is to be enabled or shown later. The global Ambiente
 * supplies the system and user keys.
 */
#include "client/LibFuncoesSeguranca.h"

#include "client/FLibNumeroIP.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"
#include "components/CLibCorvaneProp.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/Transport.h"
#include "framework/LibFuncoesSistema.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The project's Exception carries its text as a QString; other exceptions offer only bytes,
// decoded here in the local encoding.
QString MensagemDe(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
    return QString::fromLocal8Bit(e.what());
}

// A kind outside the enum answers false, so an unexpected number counts as a refusal.
bool DireitoDoTipo(const TDireitosForm& d, int Tipo) {
    switch (Tipo) {
    case tdInclue:
        return d.Inclue;
    case tdAltera:
        return d.Altera;
    case tdAcesso:
        return d.Acesso;
    case tdExclue:
        return d.Exclue;
    case tdImprime:
        return d.Imprime;
    default:
        return false;
    }
}

bool LeDireitoTipo(int PkUsuario, const QString& Form, int Tipo) {
    bool a = false, i = false, al = false, e = false, im = false;
    // The result needs no test: after a failed reading the flags are still false and the answer is
    // a refusal.
    LeDireitosForm(Ambiente ? Ambiente->PkSistema : 0, PkUsuario, Form, a, i, al, e, im);
    // The braces fill the fields in their declared order, so a change in the order of
    // TDireitosForm must be followed here or one right would answer for another.
    TDireitosForm d{a, i, al, e, im};
    return DireitoDoTipo(d, Tipo);
}

// Gives the refusal box a parent; with no main window yet it returns null and the box opens
// without one.
QWidget* JanelaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

// Compares by hand because names are matched without regard to case, which findChild does not do.
// The first match wins when names repeat, and the form itself is not among its children.
QObject* ComponentePorNome(QWidget* Form, const QString& Nome) {
    if (!Form || Nome.isEmpty()) return nullptr;
    for (QObject* o : Form->findChildren<QObject*>())
        if (o->objectName().compare(Nome, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

} // namespace

bool LeDireitosForm(int PkSistema, int PkUsuario, const QString& NomeInternoForm, bool& lAcesso,
                    bool& lInclue, bool& lAltera, bool& lExclue, bool& lImprime) {
    // Cleared before anything can return or throw, so the caller cannot mistake values from an
    // earlier reading for rights.
    lAcesso = lInclue = lAltera = lExclue = lImprime = false;
    if (!Ambiente || !Ambiente->RemoteServer) return false;
    try {
        const TDireitosForm d = DadosSeguranca().LeDireitosForm(PkSistema, PkUsuario, NomeInternoForm);
        lAcesso = d.Acesso;
        lInclue = d.Inclue;
        lAltera = d.Altera;
        lExclue = d.Exclue;
        lImprime = d.Imprime;
        return true;
    } catch (const ERemoteLinkError&) {
        // The server is out of reach: that is what the user must read, not a form missing from
        // the rights nor a right refused. Whoever opened the form shows it; the next reading
        // connects again.
        throw;
    } catch (const std::exception& e) {
        const QString msg = MensagemDe(e);
        // 24 is the length of "Tela/Form não cadastrado", so the message matches by its ending
        // whatever precedes it; change the text and the number together.
        if (msg.right(24) == u"Tela/Form não cadastrado"_s)
            Mensagem(msg, 1);
        else
            Mensagem(u"Tela:"_s + NomeInternoForm + u" não cadastrada..."_s, 1);
        return false;
    }
}

TResultadoAutorizacao SolicitaAutorizacaoOperacao(const QString& NomeInternoForm, int Tipo) {
    int autorizante = 0;
    // The key comes back as 0 when the box is closed without an authorisation, which is how nobody
    // is told from somebody.
    ExibeUsuarioSemDireito(autorizante);
    if (autorizante == 0) return TResultadoAutorizacao::Ninguem;
    // The server reads the authorising user's right and, when he holds it, lets this connection
    // do the operation; the logged-in user stays who he is.
    bool direito = false;
    QString recusa = u"Usuário Autorizante sem direito. Contate o Supervisor do Sistema."_s;
    try {
        direito =
            DadosSeguranca().AutorizaOperacao(Ambiente ? Ambiente->PkSistema : 0, NomeInternoForm, Tipo);
    } catch (const ERemoteLinkError&) {
        // Passed on so that a lost connection is not shown as a refused right.
        throw;
    } catch (const std::exception& e) {
        // Replaces the standard refusal with the reason raised by the call; a plain false keeps
        // the standard text.
        recusa = MensagemDe(e);
    }
    if (!direito) {
        Mensagem(recusa, 1);
        return TResultadoAutorizacao::Recusada;
    }
    return TResultadoAutorizacao::Concedida;
}

bool VerificaDireito(const QString& NomeInternoForm, int Tipo) {
    // The user's own right is tried first, so the authorisation box appears only after a refusal.
    // Nobody named and a refused authorisation both end as false.
    if (LeDireitoTipo(Ambiente ? Ambiente->PkUsuario : 0, NomeInternoForm, Tipo)) return true;
    return SolicitaAutorizacaoOperacao(NomeInternoForm, Tipo) == TResultadoAutorizacao::Concedida;
}

QList<TDireitoComponente> LeDireitosComponentes(int PkSistema, int PkUsuario,
                                                const QString& NomeInternoForm) {
    // Without a server the list is empty. Unlike LeDireitosForm, errors are not caught here and
    // reach the caller.
    if (!Ambiente || !Ambiente->RemoteServer) return {};
    return DadosSeguranca().LeDireitosComponentes(PkSistema, PkUsuario, NomeInternoForm);
}

bool VerificaDireitoEmpresa(int PkSistema, int PkUsuario, int PkEmpresa, bool lMensagem) {
    if (!Ambiente || !Ambiente->RemoteServer) return false;
    const bool direito = DadosSeguranca().DireitoEmpresa(PkSistema, PkUsuario, PkEmpresa);
    // lMensagem affects only the message, not the answer. The early return above is silent in
    // either case.
    if (!direito && lMensagem)
        Mensagem(u"Usuário:"_s + Ambiente->NomeUsuario +
                     u" sem direito a esta empresa..."_s,
                 1);
    return direito;
}

void ExibeUsuarioSemDireito(int& PkAutorizante) {
    TLibMsgErroDireito f(JanelaPrincipal());
    // The modal result is ignored because both the Ok button and a successful authorisation accept
    // the dialog; only PkAutorizante tells them apart.
    ExecutaModal(f);
    PkAutorizante = f.PkAutorizante;
}

bool SolicitaSenhaAutorizacao(QWidget* Owner, int& PkUsuario) {
    TLibSenhaOpcional f(Owner);
    // A station set up with a user of its own in its configuration file authorises with him
    // without asking, through the same check on the server as a typed one.
    f.EdNomeUsuario->setText(LeIniConfiguracao(u"Login"_s, u"Usuario"_s, {}).trimmed().toUpper());
    f.EdSenha->setText(LeIniConfiguracao(u"Login"_s, u"Senha"_s, {}).trimmed().toUpper());
    // Both values are needed for the silent attempt; with either one blank the dialog is shown at
    // once.
    if (!f.EdNomeUsuario->text().isEmpty() && !f.EdSenha->text().isEmpty()) {
        bool achou = false;
        try {
            achou = f.ConfereUsuarioSenha();
        } catch (const ERemoteLinkError&) {
            throw;
        } catch (const std::exception&) {
            // Any other error counts as no match, and the user is then asked for a name and
            // password.
            achou = false;
        }
        if (achou) {
            PkUsuario = f.PkUsuario;
            return true;
        }
    }
    // Empties the configured values before the form is shown, so the user starts with blank
    // fields.
    f.EdNomeUsuario->clear();
    f.EdSenha->clear();
    // On cancel the caller's PkUsuario is left as it was, so the return value must be checked
    // before using it.
    if (ExecutaModal(f) != QDialog::Accepted) return false;
    PkUsuario = f.PkUsuario;
    return true;
}

// --- forms ---------------------------------------------------------------------------------------

TLibMsgErroDireito::TLibMsgErroDireito(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibMsgErroDireito"_s);
    setWindowTitle(u"Usuário sem Direito"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(
        u"Usuário sem Direito.  Entre em contato com o Administrador do Sistema."_s, this));
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(u"ou obtenha autorização "_s, this));
    // The address is only a placeholder: QLabel emits linkActivated on the click, and the
    // connection below opens the password form.
    LbAutorizacao = new QLabel(u"<a href=\"#\">clicando aqui.</a>"_s, this);
    LbAutorizacao->setObjectName(u"LbAutorizacao"_s);
    LbAutorizacao->setCursor(Qt::PointingHandCursor);
    h->addWidget(LbAutorizacao);
    h->addStretch(1);
    v->addLayout(h);
    BtnOk = new QPushButton(u"Ok"_s, this);
    BtnOk->setObjectName(u"BtnOk"_s);
    v->addWidget(BtnOk, 0, Qt::AlignCenter);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(LbAutorizacao, &QLabel::linkActivated, this, [this] { SolicitaAutorizacao(); });
}

void TLibMsgErroDireito::SolicitaAutorizacao() {
    int pk = 0;
    // The key is tested too, because the routine behind ExecutaModal can answer Accepted without
    // Confirma having run, leaving the key at 0. After a cancel this box stays open and the link
    // can be tried again.
    if (SolicitaSenhaAutorizacao(this, pk) && pk != 0) {
        // Stored before closing, since ExibeUsuarioSemDireito reads it once the dialog returns.
        PkAutorizante = pk;
        accept();
    }
}

TLibSenhaOpcional::TLibSenhaOpcional(QWidget* parent) : QDialog(parent) {
    setObjectName(u"LibSenhaOpcional"_s);
    setWindowTitle(u"Senha de Acesso"_s);
    auto* g = new QGridLayout(this);
    EdNomeUsuario = new QLineEdit(this);
    EdNomeUsuario->setObjectName(u"EdNomeUsuario"_s);
    EdNomeUsuario->setMaxLength(20);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(u"EdSenha"_s);
    EdSenha->setEchoMode(QLineEdit::Password);
    MaiusculasAoDigitar(EdNomeUsuario);
    MaiusculasAoDigitar(EdSenha);
    g->addWidget(new QLabel(u"Usuário:"_s, this), 0, 0);
    g->addWidget(EdNomeUsuario, 0, 1);
    g->addWidget(new QLabel(u"Senha:"_s, this), 1, 0);
    g->addWidget(EdSenha, 1, 1);
    BtnOk = new QPushButton(u"Ok"_s, this);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(BtnOk);
    h->addWidget(BtnCancela);
    g->addLayout(h, 2, 0, 1, 2);
    // Connected to Confirma, not to accept, so the button closes the form only after a successful
    // check.
    connect(BtnOk, &QPushButton::clicked, this, &TLibSenhaOpcional::Confirma);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool TLibSenhaOpcional::ConfereUsuarioSenha() {
    // The server compares the password with its stored hash; name and password travel as
    // parameters, never inside the SQL text.
    PkUsuario = DadosSeguranca().ConfereAutorizante(Ambiente ? Ambiente->PkSistema : 0,
                                                    EdNomeUsuario->text().trimmed().toUpper(),
                                                    EdSenha->text().trimmed().toUpper());
    return PkUsuario != 0;
}

void TLibSenhaOpcional::Confirma() {
    bool achou = false;
    // A blank name is refused without asking the server.
    if (!EdNomeUsuario->text().trimmed().isEmpty()) {
        try {
            achou = ConfereUsuarioSenha();
        } catch (const std::exception&) {
            achou = false;
        }
    }
    if (!achou) {
        Mensagem(u"Usuário ou Senha Inválido"_s, 1);
        // The form stays open for another try; accept() is reached only with a nonzero key in
        // PkUsuario.
        EdNomeUsuario->setFocus();
        return;
    }
    accept();
}

// --- TCvSeguranca --------------------------------------------------------------------------------

TCvSeguranca::TCvSeguranca(QObject* owner) : QObject(owner) {
    setObjectName(u"CvSeguranca"_s);
}

QWidget* TCvSeguranca::FormOwner() const {
    // Climbs the whole owner chain and takes the nearest widget that is a window, passing over
    // panels and owners that are not widgets.
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) return w;
    Mensagem(u"Componente "_s + objectName() + u" não está em um formulário."_s, 1);
    return nullptr;
}

void TCvSeguranca::LeDireitos() {
    QWidget* f = FormOwner();
    if (!f || !Ambiente) return;
    // The window's object name is the form's key in the rights, so renaming the form detaches it
    // from its rows. When no form is found the previous list stays.
    direitos_ = LeDireitosComponentes(Ambiente->PkSistema, Ambiente->PkUsuario, f->objectName());
}

// Null means the component has no row, which the callers treat as no restriction. The pointer
// leads into direitos_ and is good only until LeDireitos replaces the list.
const TDireitoComponente* TCvSeguranca::Direito(const QString& Nome) const {
    for (const TDireitoComponente& d : direitos_)
        if (d.NomeInternoComponente.compare(Nome, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Only takes away: a row with Habilitado true does not enable a component that the form itself
// disabled. A row with Habilitado false and Visivel true is disabled here and left alone by
// Esconde.
void TCvSeguranca::Desabilita() {
    QWidget* f = FormOwner();
    for (const TDireitoComponente& d : direitos_)
        if (!d.Habilitado) DesabilitaComponentePorNome(f, d.NomeInternoComponente);
}

void TCvSeguranca::Esconde() {
    QWidget* f = FormOwner();
    for (const TDireitoComponente& d : direitos_)
        if (!d.Visivel) MudaVisibilidade(f, d.NomeInternoComponente, false);
}

void TCvSeguranca::AplicaDireitos() {
    // Must come first, as the two steps after it work from the list it loads.
    LeDireitos();
    Desabilita();
    Esconde();
}

void TCvSeguranca::AplicaVisibilidade() {
    LeDireitos();
    Esconde();
}

void TCvSeguranca::AplicaHabilitacao() {
    LeDireitos();
    Desabilita();
}

// Undoes the blocks of the list now held, so it has to run before a new reading if components
// blocked by the old rows are to be released. It keeps no earlier state: the components are
// enabled or shown even if the form had turned them off itself.
void TCvSeguranca::RestauraDireitos() {
    QWidget* f = FormOwner();
    for (const TDireitoComponente& d : direitos_) {
        if (!d.Habilitado) HabilitaComponentePorNome(f, d.NomeInternoComponente);
        if (!d.Visivel) MudaVisibilidade(f, d.NomeInternoComponente, true);
    }
}

// Lets a form switch its own components without overriding the rights: disabling goes straight
// through, while enabling is dropped when the row forbids it.
void TCvSeguranca::HabilitaComponente(QObject* Componente, bool lHabilita) {
    if (!Componente) return;
    if (lHabilita) {
        if (const TDireitoComponente* d = Direito(Componente->objectName()); d && !d->Habilitado) return;
    }
    SetEnabledControle(Componente, lHabilita);
}

void TCvSeguranca::MostraComponente(QObject* Componente, bool lMostra) {
    if (!Componente) return;
    if (lMostra) {
        if (const TDireitoComponente* d = Direito(Componente->objectName()); d && !d->Visivel) return;
    }
    // Goes by name through the window so that tab pages and associated labels get the same
    // treatment as elsewhere; the widget therefore needs an object name.
    if (auto* w = qobject_cast<QWidget*>(Componente))
        MudaVisibilidade(w->window(), w->objectName(), lMostra);
    else if (auto* a = qobject_cast<QAction*>(Componente))
        a->setVisible(lMostra);
}

// --- by name -------------------------------------------------------------------------------------

void MudaVisibilidade(QWidget* Form, const QString& Nome, bool lVisivel) {
    QObject* o = ComponentePorNome(Form, Nome);
    if (!o) return;
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setVisible(lVisivel);
        return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    // A page of a tab control: its tab.
    if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget())) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so a page's tab control is its
        // grandparent. The tab is switched instead of the page, whose own visibility is managed by
        // the stack.
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) {
            abas->setTabVisible(abas->indexOf(w), lVisivel);
            return;
        }
    }
    w->setVisible(lVisivel);
    // The label follows its control, so no caption remains beside an empty space.
    if (auto* c = dynamic_cast<ICvControleCorvane*>(w); c && c->Corvane() && c->Corvane()->LabelAssociado())
        c->Corvane()->LabelAssociado()->setVisible(lVisivel);
}

void SetEnabledControle(QObject* Componente, bool lHabilitado) {
    // qobject_cast of null gives null, so a null component passes both branches without effect;
    // the by-name functions below rely on this when a name is not found.
    if (auto* w = qobject_cast<QWidget*>(Componente)) {
        // A page of a tab control: its tab as well, so that a disabled page cannot be chosen.
        if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()); abas && abas->indexOf(w) >= 0) {
                abas->setTabEnabled(abas->indexOf(w), lHabilitado);
                return;
            }
        w->setEnabled(lHabilitado);
    }
    else if (auto* a = qobject_cast<QAction*>(Componente))
        a->setEnabled(lHabilitado);
}

void DesabilitaComponentePorNome(QWidget* Form, const QString& Nome) {
    SetEnabledControle(ComponentePorNome(Form, Nome), false);
}

// Enables without consulting any list of rights; TCvSeguranca::HabilitaComponente is the route
// that does.
void HabilitaComponentePorNome(QWidget* Form, const QString& Nome) {
    SetEnabledControle(ComponentePorNome(Form, Nome), true);
}
