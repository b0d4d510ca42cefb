/*
 * Walks and changes widgets through Qt's object tree and meta-object system, so that nothing here
 * needs a control's concrete class. Enabling, disabling and the focus searches recurse over direct
 * child widgets, with tab pages standing in for the inner parts of a tab widget. Reading or
 * writing a property by name first finds it on the most derived class, then checks its type, then
 * touches the value. What must be remembered between calls (a grid's edit triggers, the class of a
 * whole form) is kept as dynamic properties on the widget itself, so it goes away with the widget.
 * FormEmDestruicao depends on an earlier NotaFormInteiro or MarcaFormEmDestruicao. The remaining
 * functions handle the keys and the search label of lists.
 */
#include "components/LibFuncoesControls.h"
#include "components/LibVisibilidadeControles.h"

#include "components/CLibCores.h"
#include "components/CLibCorvaneProp.h"
#include "components/LibMensagemComponentes.h"
#include "framework/LibFuncoes.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {
bool EhDaClasse(const QObject* o, const TListaClasses& classes) {
    return std::any_of(classes.begin(), classes.end(),
                       [o](const QMetaObject* m) { return o->metaObject()->inherits(m); });
}

// The exclusion wins over the inclusion, and an empty inclusion list means every class: a control
// listed in both is left alone.
bool Afetado(const QObject* o, const TListaClasses& classes, const TListaClasses& excluidas) {
    return !EhDaClasse(o, excluidas) && (classes.isEmpty() || EhDaClasse(o, classes));
}

// Child windows such as dialogs and popups are skipped although they are children in the object
// tree; they are not part of the container's surface.
QList<QWidget*> FilhosDiretos(QWidget* container) {
    QList<QWidget*> r;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow()) r << w;
    }
    // a tab widget's pages hang below its inner stack
    if (auto* tw = qobject_cast<QTabWidget*>(container)) {
        // The tab bar and the inner stack collected above are dropped, so callers see the pages as
        // if they were the direct children.
        r.clear();
        for (int i = 0; i < tw->count(); ++i)
            r << tw->widget(i);
    }
    return r;
}

// Read-only of a grid: its own ReadOnly property when it has one, else its edit triggers.
void GradeSomenteLeitura(QWidget* grade, bool somenteLeitura) {
    // indexOfProperty is case-sensitive, so the toolkit's own "readOnly" does not match here.
    const int idx = grade->metaObject()->indexOfProperty("ReadOnly");
    if (idx >= 0) {
        grade->metaObject()->property(idx).write(grade, somenteLeitura);
        return;
    }
    auto* view = qobject_cast<QAbstractItemView*>(grade);
    if (!view) return;
    // The triggers are saved only when none are saved yet. A second lock in a row would otherwise
    // save NoEditTriggers over the real ones, and unlocking could not bring editing back.
    if (somenteLeitura) {
        if (!view->property("_cvGatilhos").isValid())
            view->setProperty("_cvGatilhos", int(view->editTriggers()));
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else if (view->property("_cvGatilhos").isValid()) {
        view->setEditTriggers(QAbstractItemView::EditTriggers(view->property("_cvGatilhos").toInt()));
        // Writing an invalid QVariant removes the dynamic property, so the next lock saves the
        // triggers afresh and an unlock without a lock changes nothing.
        view->setProperty("_cvGatilhos", QVariant());
    }
}

// The most derived class's property first, the exact name before one that differs in case
// (our controls publish "ReadOnly" over the toolkit's "readOnly").
QMetaProperty AchaPropriedade(const QObject* o, const QString& nome) {
    const QMetaObject* m = o->metaObject();
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // Qt numbers inherited properties before a class's own, so counting down meets the most
        // derived declaration first. The exact-case pass covers the whole class chain before the
        // pass that ignores case begins.
        for (int i = m->propertyCount() - 1; i >= 0; --i) {
            const QMetaProperty p = m->property(i);
            if (QString::fromLatin1(p.name()).compare(nome, cs) == 0) return p;
        }
    }
    return QMetaProperty();
}

// What a caller can handle: a single whole-number value, the same or a set of flags, or text.
enum class Tipos { Ordinal, OrdinalOuConjunto, Texto };

bool TipoCompativel(const QMetaProperty& p, Tipos tipos) {
    const int id = p.metaType().id();
    // Qt reports a flag type as an enum type too, so flags count as ordinal here and the Ordinal
    // case below has to take them out again.
    const bool ordinal = p.isEnumType() || id == QMetaType::Int || id == QMetaType::UInt ||
                         id == QMetaType::Bool || id == QMetaType::Char || id == QMetaType::QChar ||
                         id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::UChar ||
                         id == QMetaType::LongLong;
    switch (tipos) {
    case Tipos::Ordinal:
        return ordinal && !p.isFlagType();
    case Tipos::OrdinalOuConjunto:
        return ordinal;
    case Tipos::Texto:
        return id == QMetaType::QString;
    }
    return false;
}

// Must run before any read or write of the property. The result is the same with or without
// lMostraErro; the flag only decides whether the user gets a message.
bool ValidaPropriedade(const QMetaProperty& p, Tipos tipos, const QString& propriedade, bool lMostraErro,
                       const QString& nomeComponente) {
    if (!p.isValid()) {
        if (lMostraErro)
            MensagemComponente(u"Propriedade:"_s + propriedade +
                                   u" não existe em:"_s + nomeComponente,
                               1);
        return false;
    }
    if (!TipoCompativel(p, tipos)) {
        if (lMostraErro)
            MensagemComponente(u"Propriedade:"_s + propriedade + u" de:"_s +
                                   nomeComponente + u" não é do tipo compativel"_s,
                               1);
        return false;
    }
    return true;
}

// A file cannot grow at its front, so the old content is read into memory and written back after
// the new line. When the file does not exist yet, the old content is just empty.
void AdicionaNoInicio(const QString& arquivo, const QString& linha) {
    QFile f(arquivo);
    QByteArray antigo;
    if (f.open(QIODevice::ReadOnly)) antigo = f.readAll();
    f.close();
    // Opening for writing does not create missing folders, and the data folder may not exist yet.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(linha.toUtf8());
        f.write(antigo);
    }
}
} // namespace

bool EhGrade(const QObject* Controle) {
    return qobject_cast<const QTableView*>(Controle) != nullptr;
}

// QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by its parent and
// grandparent together. A stacked widget used on its own does not count.
bool EhAba(const QWidget* Controle) {
    const QWidget* pai = Controle ? Controle->parentWidget() : nullptr;
    return pai && qobject_cast<const QStackedWidget*>(pai) &&
           qobject_cast<const QTabWidget*>(pai->parentWidget());
}

// Tells whether the control would show once its form is shown and its tab chosen. The walk stops
// at the window, whose own hidden state is not considered.
bool VisivelNoForm(const QWidget* Controle) {
    for (const QWidget* w = Controle; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->isHidden()) continue;
        // The stack hides every page but the current one, so a hidden page is no proof that the
        // control is invisible; what counts is whether its tab is shown. Any other hidden ancestor
        // settles the answer.
        if (!EhAba(w)) return false;
        auto* pagina = qobject_cast<const QTabWidget*>(w->parentWidget()->parentWidget());
        const int i = pagina->indexOf(const_cast<QWidget*>(w));
        if (i < 0 || !pagina->isTabVisible(i)) return false;
    }
    return Controle != nullptr;
}

bool ControleAcessivel(const QWidget* Controle) {
    return Controle && !Controle->isHidden() && Controle->isEnabled();
}

// Descends into every child, also into those the class lists leave out, so an excluded panel still
// has its matching contents disabled. lGridSomenteLeitura matters only for grids directly in
// Container: with false they are disabled, with true they stay enabled but read-only.
void DesabilitaControles(QWidget* Container, const TListaClasses& Classes,
                         const TListaClasses& ClassesExcluidas, bool lGridSomenteLeitura) {
    if (!Container) return;
    for (QWidget* w : FilhosDiretos(Container)) {
        if (Afetado(w, Classes, ClassesExcluidas)) {
            // A tab sheet is not disabled itself, only its contents are.
            if (EhGrade(w) && lGridSomenteLeitura)
                GradeSomenteLeitura(w, true);
            else if (!EhAba(w))
                w->setEnabled(false);
        }
        // grids inside panels, group boxes and tab sheets are always made read-only
        DesabilitaControles(w, Classes, ClassesExcluidas, true);
    }
}

void HabilitaControles(QWidget* Container, const TListaClasses& Classes,
                       const TListaClasses& ClassesExcluidas) {
    if (!Container) return;
    for (QWidget* w : FilhosDiretos(Container)) {
        if (Afetado(w, Classes, ClassesExcluidas)) {
            // Undoes both ways a grid may have been blocked, since nothing records which of the
            // two was used.
            if (EhGrade(w)) GradeSomenteLeitura(w, false);
            w->setEnabled(true);
        }
        HabilitaControles(w, Classes, ClassesExcluidas);
    }
}

// A locked control stays enabled: it leaves the tab sequence but can still be clicked into.
// Controls that implement ICvControleCorvane lock themselves; for others the property is looked up
// by name and skipped when absent or not writable.
void HabilitaEdicaoControle(QWidget* Controle, bool lEditavel) {
    if (!Controle) return;
    auto* host = dynamic_cast<ICvControleCorvane*>(Controle);
    // The widget that takes the focus may be an inner one, so the policy goes to the one the
    // control names.
    QWidget* alvoFoco = host ? host->JanelaTabStop() : Controle;
    if (lEditavel)
        alvoFoco->setFocusPolicy(Qt::StrongFocus);
    else
        alvoFoco->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = Controle->palette();
    pal.setColor(QPalette::Base, CorQt(lEditavel ? clWindow : clBtnFace));
    Controle->setPalette(pal);
    if (host) {
        host->DefineSomenteLeitura(!lEditavel);
        if (host->Corvane()) host->Corvane()->UsaCorFoco = lEditavel;
    } else {
        const QMetaProperty p = AchaPropriedade(Controle, u"readOnly"_s);
        if (p.isValid() && p.isWritable()) p.write(Controle, !lEditavel);
    }
}

// The walk does not stop at windows, so a control in a dialog whose parent chain reaches Container
// also counts.
bool EhFilhoDe(const QWidget* Controle, const QWidget* Container) {
    if (!Controle || !Container) return false;
    for (const QWidget* p = Controle->parentWidget(); p; p = p->parentWidget())
        if (p == Container) return true;
    return false;
}

QList<QWidget*> ListaOrdemTab(QWidget* Container, const TListaClasses& ClassesExcluidas) {
    QList<QWidget*> filhos;
    if (!Container) return filhos;
    for (QWidget* w : FilhosDiretos(Container))
        if (!EhGrade(w) && !EhDaClasse(w, ClassesExcluidas)) filhos << w;
    // The tab order is the window's focus chain; a container stands where its first widget does.
    QHash<const QWidget*, int> ordem;
    QWidget* janela = Container->window();
    int n = 0;
    QWidget* w = janela;
    // The focus chain is circular and runs through the whole window, so one lap from the window
    // numbers its widgets by position.
    do {
        if (!ordem.contains(w)) ordem.insert(w, n++);
        w = w->nextInFocusChain();
    } while (w && w != janela);
    // A container sorts by the lowest position among itself and its descendants: a panel at 7
    // holding edits at 3 and 4 gets 3, and so comes before an edit at 5.
    auto chave = [&](QWidget* c) {
        int menor = ordem.value(c, INT_MAX);
        for (QWidget* d : c->findChildren<QWidget*>())
            menor = std::min(menor, ordem.value(d, INT_MAX));
        return menor;
    };
    // Children that are not in the chain share INT_MAX and go last; the stable sort keeps them in
    // child order.
    std::stable_sort(filhos.begin(), filhos.end(),
                     [&](QWidget* a, QWidget* b) { return chave(a) < chave(b); });
    return filhos;
}

// Depth first in tab order: a control that qualifies is returned before its inner widgets are
// looked at. ClassesExcluidas applies to the first level only, as the recursion passes an empty
// list. Grids never come up because ListaOrdemTab leaves them out.
QWidget* PrimeiroControleFoco(QWidget* Container, const TListaClasses& ClassesExcluidas) {
    for (QWidget* w : ListaOrdemTab(Container, ClassesExcluidas)) {
        auto* host = dynamic_cast<ICvControleCorvane*>(w);
        const bool tabStop = ((host ? host->JanelaTabStop() : w)->focusPolicy() & Qt::TabFocus) != 0;
        // Tab sheets and tab widgets are only passed through, so the result is a control inside
        // them.
        if (ControleAcessivel(w) && tabStop && !EhAba(w) && !qobject_cast<QTabWidget*>(w)) return w;
        if (QWidget* r = PrimeiroControleFoco(w, {})) return r;
    }
    return nullptr;
}

QWidget* UltimoControleFoco(QWidget* Container, const TListaClasses& ClassesExcluidas) {
    const QList<QWidget*> lista = ListaOrdemTab(Container, ClassesExcluidas);
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        QWidget* w = *it;
        // Unlike in PrimeiroControleFoco, focus by click alone is enough here, and the policy is
        // read from the control itself.
        if (ControleAcessivel(w) && !EhAba(w) && !qobject_cast<QTabWidget*>(w) &&
            (w->focusPolicy() != Qt::NoFocus))
            return w;
        if (QWidget* r = UltimoControleFoco(w, {})) return r;
    }
    return nullptr;
}

// Searches all levels below Dono, not Dono itself. The inherits test is what makes the static_cast
// in the header's template valid.
QObject* BuscaComponente(const QObject* Dono, const QMetaObject* Classe, const QString& Nome) {
    if (!Dono) return nullptr;
    for (QObject* o : Dono->findChildren<QObject*>()) {
        if (o->metaObject()->inherits(Classe) &&
            (Nome.isEmpty() || o->objectName().compare(Nome, Qt::CaseInsensitive) == 0))
            return o;
    }
    return nullptr;
}

QString ArquivoErrosLog() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/Erros.Log"_s;
}

// Goes up QObject parents rather than widget parents, so it also works for non-visual components
// owned by a form.
QWidget* PegaFormOwner(const QObject* Componente, bool lMostraErro) {
    for (const QObject* o = Componente; o; o = o->parent()) {
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            return const_cast<QWidget*>(static_cast<const QWidget*>(o));
    }
    if (lMostraErro) {
        const QString nome = Componente ? Componente->objectName() : QString();
        const QDateTime agora = QDateTime::currentDateTime();
        AdicionaNoInicio(ArquivoErrosLog(), agora.toString(u"dd/MM/yy"_s) + u"-"_s +
                                                agora.toString(u"HH:mm:ss"_s) +
                                                u"-Owner é nil-Componente Origem: "_s + nome +
                                                u"\r\n"_s);
        MensagemComponente(u"Erro...\r\nOwner é nil\r\nComponente Origem: "_s + nome, 1);
    }
    return nullptr;
}

namespace {
constexpr const char* kClasseFormInteiro = "cvClasseFormInteiro";
constexpr const char* kFormEmDestruicao = "cvFormEmDestruicao";

// The forms up the parent chain of a control (a drop-down list is a window of its own, owned by
// its control).
template <class F> bool AlgumForm(const QWidget* Controle, F&& Teste) {
    for (const QWidget* w = Controle; w; w = w->parentWidget())
        if (w->isWindow() && Teste(w)) return true;
    return false;
}
} // namespace

// Only the nearest window that is not a popup is noted, so a control inside a drop-down list
// reaches the form behind it.
void NotaFormInteiro(const QWidget* Controle) {
    for (const QWidget* w = Controle; w; w = w->parentWidget()) {
        if (!w->isWindow() || w->windowType() == Qt::Popup) continue;
        auto* form = const_cast<QWidget*>(w);
        // The first note stays. A later one, made while a base destructor runs, would record the
        // base's class as the whole one and hide the destruction from FormEmDestruicao.
        if (!form->property(kClasseFormInteiro).isValid() && !form->property(kFormEmDestruicao).toBool())
            form->setProperty(kClasseFormInteiro, QByteArray(typeid(*form).name()));
        return;
    }
}

void MarcaFormEmDestruicao(QWidget* Form) {
    if (Form) Form->setProperty(kFormEmDestruicao, true);
}

// While the body of the most derived destructor runs, typeid still gives the noted class, so only
// the mark can reveal the destruction at that stage. A form neither noted nor marked counts as
// alive.
bool FormEmDestruicao(const QWidget* Controle) {
    return AlgumForm(Controle, [](const QWidget* form) {
        if (form->property(kFormEmDestruicao).toBool()) return true;
        const QVariant classe = form->property(kClasseFormInteiro);
        return classe.isValid() && classe.toByteArray() != QByteArray(typeid(*form).name());
    });
}

bool ExistePropriedade(const QObject* Componente, const QString& Propriedade) {
    return Componente && AchaPropriedade(Componente, Propriedade).isValid();
}

// Returns 0 for a null control, a missing property and a wrong type alike; use ExistePropriedade
// to tell a missing property from a stored 0.
int LePropriedadeOrdinal(const QObject* Controle, const QString& Propriedade, bool lMostraErro) {
    if (!Controle) return 0;
    const QMetaProperty p = AchaPropriedade(Controle, Propriedade);
    if (!ValidaPropriedade(p, Tipos::Ordinal, Propriedade, lMostraErro, Controle->objectName())) return 0;
    return p.read(Controle).toInt();
}

bool GravaPropriedadeOrdinal(QObject* Controle, const QString& Propriedade, int Valor, bool lMostraErro) {
    if (!Controle) return false;
    const QMetaProperty p = AchaPropriedade(Controle, Propriedade);
    if (!ValidaPropriedade(p, Tipos::Ordinal, Propriedade, lMostraErro, Controle->objectName())) return false;
    // For a bool property any value other than 0 becomes true. The result is also false when Qt
    // refuses the write, as it does for a read-only property.
    return p.write(Controle, p.metaType().id() == QMetaType::Bool ? QVariant(Valor != 0) : QVariant(Valor));
}

// Differs from GravaPropriedadeOrdinal in also accepting sets of flags, passed as their combined
// bits: flags 1 and 4 are written as 5. A value that does not convert to a number is written as 0.
bool GravaPropriedadeVariant(QObject* Controle, const QString& Propriedade, const QVariant& Valor,
                             bool lMostraErro) {
    if (!Controle) return false;
    const QMetaProperty p = AchaPropriedade(Controle, Propriedade);
    if (!ValidaPropriedade(p, Tipos::OrdinalOuConjunto, Propriedade, lMostraErro, Controle->objectName()))
        return false;
    const int v = Valor.toInt();
    return p.write(Controle, p.metaType().id() == QMetaType::Bool ? QVariant(v != 0) : QVariant(v));
}

void LePropriedadeString(const QObject* Componente, const QString& Propriedade, bool lMostraErro,
                         QString& Valor) {
    // Cleared before any check, so the caller gets an empty text, not its old one, whenever the
    // read fails.
    Valor.clear();
    if (!Componente) return;
    const QMetaProperty p = AchaPropriedade(Componente, Propriedade);
    if (!ValidaPropriedade(p, Tipos::Texto, Propriedade, lMostraErro, Componente->objectName())) return;
    Valor = p.read(Componente).toString();
}

bool CaracterPesquisavel(const QString& Digitado) {
    // 32 is the space and 122 is 'z', so '{' (123) and accented letters are outside the range.
    return !Digitado.isEmpty() && Digitado.at(0).unicode() >= 32 && Digitado.at(0).unicode() <= 122;
}

void TeclaPesquisaDigitada(QString& Texto, int Tecla, const QString& Digitado,
                           const std::function<void(const QString&)>& Pesquisa) {
    if (Tecla == Qt::Key_Backspace) {
        // Once the last character is gone no search runs, and the list stays on its current row.
        Texto.chop(1);
        if (!Texto.isEmpty()) Pesquisa(Texto);
    } else if (CaracterPesquisavel(Digitado)) {
        // Texto is not changed here; taking the longer text is left to Pesquisa. With "ab" typed
        // and 'c' pressed, "abc" is tried, and Texto stays "ab" unless Pesquisa stores the new
        // one.
        Pesquisa(Texto + Digitado.at(0));
    } else {
        // Arrow keys carry no text and Esc carries a control character below 32, so both end up
        // here.
        Texto.clear();
    }
}

bool EhTeclaAbreLista(const QObject* Objeto, const QEvent* Evento, const QObject* Controle) {
    // The type test must come before the cast below, which is valid only for key events.
    if (Objeto != Controle || Evento->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<const QKeyEvent*>(Evento);
    return k->key() == Qt::Key_Down && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

int LinhaDaTecla(int Tecla, int Linha, int Primeira, int Ultima, int Pagina) {
    switch (Tecla) {
    case Qt::Key_Home:
        Linha = Primeira;
        break;
    case Qt::Key_End:
        Linha = Ultima;
        break;
    case Qt::Key_Up:
        --Linha;
        break;
    case Qt::Key_Down:
        ++Linha;
        break;
    case Qt::Key_PageUp:
        Linha -= Pagina;
        break;
    case Qt::Key_PageDown:
        Linha += Pagina;
        break;
    default:
        break;
    }
    // Needs Primeira <= Ultima, as std::clamp is undefined otherwise, so an empty list must be
    // handled before the call. With rows 0 to 9, a page of 4 and Linha 7, PageDown gives 11, which
    // is cut to 9.
    return std::clamp(Linha, Primeira, Ultima);
}

QLabel* CriaRotuloPesquisa(QWidget* Viewport) {
    auto* rotulo = new QLabel(Viewport);
    // A label paints no background by default, and the list's rows would show through the text.
    rotulo->setAutoFillBackground(true);
    QPalette p = rotulo->palette();
    p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    rotulo->setPalette(p);
    rotulo->hide();
    return rotulo;
}

void MostraTextoPesquisado(QLabel* Rotulo, const QString& Texto, const std::function<int()>& Topo) {
    Rotulo->setText(Texto);
    Rotulo->setVisible(!Texto.isEmpty());
    if (Texto.isEmpty()) return;
    // The size follows the new text, so this must come after setText.
    Rotulo->adjustSize();
    Rotulo->move(2, Topo());
}

QPushButton* NovoBotao(QWidget* Pai, const QString& Nome, const QString& Texto) {
    auto* b = new QPushButton(Texto, Pai);
    b->setObjectName(Nome);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // them.
    b->setAutoDefault(false);
    return b;
}

bool TrataTeclaMarcacao(const QKeyEvent* Tecla, const std::function<void()>& Alterna,
                        const std::function<void(bool)>& MarcaTodos) {
    const bool teclado = Tecla->modifiers() & Qt::KeypadModifier;
    if (Tecla->key() == Qt::Key_Space) {
        Alterna();
        return true;
    }
    // Plus and minus from the main keyboard are not taken, and the false result leaves them to the
    // caller.
    if (teclado && (Tecla->key() == Qt::Key_Plus || Tecla->key() == Qt::Key_Minus)) {
        MarcaTodos(Tecla->key() == Qt::Key_Plus);
        return true;
    }
    return false;
}
