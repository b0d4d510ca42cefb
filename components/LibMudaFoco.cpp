/*
 * Moves the keyboard focus through a form along the window's focus chain, which ControlesOrdemTab
 * turns into a list and PodeReceberFoco filters. MudaFoco walks that list from a control; on
 * meeting a widget outside the current tab page it hands over to MudaPagina, which turns the page
 * or, past the first or last one, carries on from the outside widget. Before walking, MudaFoco
 * lets SaiGroupBoxDetalhe lead the last field of a group box to its toolbar, and
 * MudaFocoForaToolBar leads out of a toolbar. OrdenaTabPelaLeitura arranges the chain that these
 * walks follow. Nothing is remembered here between calls.
 */
#include "components/LibMudaFoco.h"

#include "components/CLibToolBar.h"

#include "components/CLibCorvaneProp.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {
// The page itself counts as inside. A null page gives false, so the callers test for "no page"
// themselves.
bool Dentro(const QWidget* x, const QWidget* aba) {
    return aba && (x == aba || EhFilhoDe(x, aba));
}

// Focuses a control: the inner window of the library's composite controls.
void Foca(QWidget* x) {
    auto* host = dynamic_cast<ICvControleCorvane*>(x);
    QWidget* alvo = host ? host->JanelaTabStop() : x;
    // With the tab reason a QLineEdit selects its text, as when the user presses Tab.
    alvo->setFocus(Qt::TabFocusReason);
}
} // namespace

// Climbs the meta-object chain, so descendants match too. A class declared without Q_OBJECT does
// not appear there under its own name.
bool HerdaDeClasse(const QObject* Objeto, const char* NomeClasse) {
    if (!Objeto) return false;
    for (const QMetaObject* m = Objeto->metaObject(); m; m = m->superClass())
        if (qstrcmp(m->className(), NomeClasse) == 0) return true;
    return false;
}

// The match is by object name among direct children, not by pointer, so a control without a name
// finds no box.
QGroupBox* GroupBoxDoControle(const QWidget* Controle) {
    QWidget* form = Controle ? PegaFormOwner(Controle, false) : nullptr;
    if (!form || Controle->objectName().isEmpty()) return nullptr;
    QGroupBox* r = nullptr;
    for (QGroupBox* g : form->findChildren<QGroupBox*>()) {
        for (QObject* o : g->children())
            if (o->isWidgetType() && o->objectName() == Controle->objectName()) r = g;
    }
    return r;
}

QWidget* ToolBarDoGroupBox(const QGroupBox* GroupBox) {
    QWidget* r = nullptr;
    if (!GroupBox) return r;
    for (QObject* o : GroupBox->children())
        if (o->isWidgetType() && HerdaDeClasse(o, "TCvCustomToolBar")) r = static_cast<QWidget*>(o);
    return r;
}

bool EhUltimoDoGroupBox(QGroupBox* GroupBox, QWidget* Controle) {
    if (!GroupBox || !Controle) return false;
    // the last field the walk itself could stop on: a grid of the rows below the fields (the focus
    // never stops there) must not keep the last field from leading to the toolbar
    QWidget* form = PegaFormOwner(GroupBox, false);
    const QList<QWidget*> lista = ControlesOrdemTab(form ? form : GroupBox->window());
    // Read from the end, the first widget that passes the filter decides the answer. The toolbar's
    // own buttons are skipped, as they would otherwise be the last stops of the box.
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        QWidget* w = *it;
        if (!EhFilhoDe(w, GroupBox) || !PodeReceberFoco(w) || HerdaDeClasse(w->parentWidget(), "TCvCustomToolBar"))
            continue;
        // The last stop may be the inner window of a composite control, so its parents are climbed
        // up to the box: when a combo's edit is the last stop, the combo counts as the last
        // control too.
        for (QWidget* p = w; p && p != GroupBox; p = p->parentWidget())
            if (p == Controle) return true;
        return false;
    }
    // Reached when the box has no field that the walk could stop on.
    return UltimoControleFoco(GroupBox) == Controle;
}

void FocaPrimeiroDaToolBar(QWidget* ToolBar) {
    if (!ToolBar) return;
    QWidget* form = PegaFormOwner(ToolBar, false);
    if (!form) return;
    for (QWidget* w : ControlesOrdemTab(form)) {
        if (EhFilhoDe(w, ToolBar) && PodeReceberFoco(w)) {
            Foca(w);
            return;
        }
    }
}

void MudaFocoForaToolBar(QWidget* Form, bool lProximo, bool lIgnoraBloqueada) {
    if (!Form) return;
    QWidget* ativo = Form->focusWidget();
    QWidget* toolbar = ativo ? ativo->parentWidget() : nullptr;
    // The toolbar must be the direct parent of the focused widget; otherwise the focus stays where
    // it is.
    if (!HerdaDeClasse(toolbar, "TCvCustomToolBar")) return;
    const QList<QWidget*> lista = ControlesOrdemTab(Form);
    int i = int(lista.indexOf(ativo));
    if (i < 0) return;
    QWidget* aba = TabSheetDoControle(ativo);
    const auto* barra = qobject_cast<const TCvCustomToolBar*>(toolbar);
    const bool bloqueada = lIgnoraBloqueada && barra && barra->Estado == 4;
    int extremos = 0;
    // The walk may wrap around once; reaching an end of the list for the second time stops it. The
    // step limit is a further bound, for example 22 steps for 10 widgets.
    for (int passos = 0; passos < 2 * lista.size() + 2; ++passos) {
        i += lProximo ? 1 : -1;
        if (i < 0 || i >= lista.size()) {
            if (++extremos == 2) return;
            i = lProximo ? 0 : int(lista.size()) - 1;
        }
        QWidget* x = lista[i];
        // A locked toolbar blocks the focusing but not the walk, which can still reach the page
        // change below. A widget that can take the focus is tested before the page, so it gets the
        // focus even when it lies outside the page.
        if (!bloqueada && x->parentWidget() != toolbar && PodeReceberFoco(x)) {
            // a detail button leads to the first control of its own toolbar
            if (HerdaDeClasse(x, "TCvCustomButtonDetalhe") &&
                HerdaDeClasse(x->parentWidget(), "TCvCustomToolBar")) {
                if (QWidget* p = PrimeiroControleFoco(x->parentWidget())) {
                    Foca(p);
                    return;
                }
            }
            Foca(x);
            return;
        }
        if (aba && !Dentro(x, aba)) {
            MudaPagina(x, aba, lProximo);
            return;
        }
    }
}

// The list starts after Form, so Form itself is not in it. Form must be a window of its own: for a
// form embedded in another window the test on window() keeps nothing.
QList<QWidget*> ControlesOrdemTab(QWidget* Form) {
    QList<QWidget*> r;
    if (!Form) return r;
    QWidget* w = Form->nextInFocusChain();
    while (w && w != Form) {
        if (w->window() == Form && !r.contains(w)) r << w;
        w = w->nextInFocusChain();
    }
    return r;
}

namespace {
// Declared ahead because layouts, items and widgets call one another down the tree.
void LeituraDoLayout(QLayout* Layout, QList<QWidget*>& Lista);

void LeituraDoWidget(QWidget* w, QList<QWidget*>& Lista) {
    if (!w || w->isWindow()) return;
    const bool controle = dynamic_cast<ICvControleCorvane*>(w) != nullptr;
    // A library control with a focus policy or a focus proxy enters the list as a whole, and its
    // inner layout is not opened. One with neither acts as a container, and its layout is read
    // like that of a plain widget.
    const bool composto = w->focusPolicy() != Qt::NoFocus || w->focusProxy();
    if (auto* abas = qobject_cast<QTabWidget*>(w)) {
        // The pages are read by index, hidden ones included; the tab widget itself is not listed.
        for (int i = 0; i < abas->count(); ++i)
            LeituraDoWidget(abas->widget(i), Lista);
    } else if (auto* rolagem = qobject_cast<QScrollArea*>(w); rolagem && rolagem->widget()) {
        LeituraDoWidget(rolagem->widget(), Lista);
    } else if ((controle && composto) || !w->layout()) {
        if (w->focusPolicy() != Qt::NoFocus) Lista << w;
    } else {
        LeituraDoLayout(w->layout(), Lista);
    }
}

void LeituraDoItem(QLayoutItem* Item, QList<QWidget*>& Lista) {
    // A form row without a label gives a null item, and a spacer is neither widget nor layout;
    // both add nothing.
    if (!Item) return;
    if (QWidget* w = Item->widget())
        LeituraDoWidget(w, Lista);
    else if (QLayout* l = Item->layout())
        LeituraDoLayout(l, Lista);
}

void LeituraDoLayout(QLayout* Layout, QList<QWidget*>& Lista) {
    if (auto* f = qobject_cast<QFormLayout*>(Layout)) {
        for (int linha = 0; linha < f->rowCount(); ++linha)
            for (const auto papel : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                LeituraDoItem(f->itemAt(linha, papel), Lista);
    } else if (auto* g = qobject_cast<QGridLayout*>(Layout)) {
        // A grid returns its items in the order they were added, so they are sorted by row and
        // then column: cells added as (1,0), (0,1), (0,0) are read as (0,0), (0,1), (1,0). Items
        // starting in the same cell keep the order in which they were added.
        struct Celula {
            int Linha, Coluna, Indice;
        };
        std::vector<Celula> celulas;
        for (int i = 0; i < g->count(); ++i) {
            int linha = 0, coluna = 0, l = 0, c = 0;
            g->getItemPosition(i, &linha, &coluna, &l, &c);
            celulas.push_back({linha, coluna, i});
        }
        std::stable_sort(celulas.begin(), celulas.end(), [](const Celula& a, const Celula& b) {
            return std::tie(a.Linha, a.Coluna) < std::tie(b.Linha, b.Coluna);
        });
        for (const Celula& c : celulas)
            LeituraDoItem(g->itemAt(c.Indice), Lista);
    } else {
        for (int i = 0; i < Layout->count(); ++i)
            LeituraDoItem(Layout->itemAt(i), Lista);
    }
}
} // namespace

void OrdenaTabPelaLeitura(QWidget* Raiz) {
    QList<QWidget*> lista;
    if (Raiz && Raiz->layout()) LeituraDoLayout(Raiz->layout(), lista);
    // Each call places one control after its predecessor, so the pairs must be linked from front
    // to back for the chain to come out whole.
    for (int i = 1; i < lista.size(); ++i)
        QWidget::setTabOrder(lista[i - 1], lista[i]);
}

QWidget* TabSheetDoControle(const QWidget* Controle) {
    for (QWidget* p = Controle ? Controle->parentWidget() : nullptr; p; p = p->parentWidget())
        if (EhAba(p)) return p;
    return nullptr;
}

QTabWidget* PageControlDaAba(const QWidget* Aba) {
    if (!EhAba(Aba)) return nullptr;
    // A QTabWidget holds its pages in an inner stacked widget, so it is two parents above the
    // page.
    return qobject_cast<QTabWidget*>(Aba->parentWidget()->parentWidget());
}

// A composite control is judged by its inner window, the same one that Foca focuses. Controle must
// not be null; PodeReceberFoco tests that first.
bool TabStopEfetivo(const QWidget* Controle) {
    auto* host = dynamic_cast<ICvControleCorvane*>(const_cast<QWidget*>(Controle));
    const QWidget* alvo = host ? host->JanelaTabStop() : Controle;
    return (alvo->focusPolicy() & Qt::TabFocus) != 0;
}

bool PodeReceberFoco(QWidget* Controle) {
    if (!Controle || EhGrade(Controle) || !TabStopEfetivo(Controle)) return false;
    // Visibility is asked relative to the window, so the answer does not depend on the window
    // being shown yet. Controls on a tab page that is not current are hidden and therefore
    // refused.
    if (!Controle->isEnabled() || !Controle->isVisibleTo(Controle->window())) return false;
    if (qobject_cast<QGroupBox*>(Controle) || qobject_cast<QTabBar*>(Controle)) return false;
    // the buttons of the library's radio groups take the focus through their group
    if (qobject_cast<QRadioButton*>(Controle)) {
        auto* grupo = dynamic_cast<ICvControleCorvane*>(Controle->parentWidget());
        if (grupo && grupo->EhGrupoRadio()) return false;
    }
    return true;
}

bool AbaDisponivel(const QWidget* Aba) {
    QTabWidget* p = PageControlDaAba(Aba);
    if (!p) return false;
    const int i = p->indexOf(const_cast<QWidget*>(Aba));
    return p->isTabVisible(i) && p->isTabEnabled(i);
}

// Enter on the last field of a detail group box goes to its detail toolbar's buttons.
bool SaiGroupBoxDetalhe(QWidget* Controle) {
    if (!Controle || Controle->objectName().isEmpty()) return false;
    QGroupBox* g = GroupBoxDoControle(Controle);
    QWidget* t = ToolBarDoGroupBox(g);
    if (!t || !EhUltimoDoGroupBox(g, Controle)) return false;
    FocaPrimeiroDaToolBar(t);
    return true;
}

void MudaFoco(QWidget* Controle, bool lProximo) {
    QWidget* form = PegaFormOwner(Controle, false);
    if (!form || SaiGroupBoxDetalhe(Controle)) return;
    const QList<QWidget*> lista = ControlesOrdemTab(form);
    const int inicio = int(lista.indexOf(Controle));
    if (inicio < 0) return;
    QWidget* aba = TabSheetDoControle(Controle);
    const int n = int(lista.size());
    for (int passo = 1; passo < n; ++passo) {
        // The index wraps in both directions. As % keeps the sign in C++, n is added before the
        // second %: with 5 widgets, one step back from 0 gives (-1 + 5) % 5 = 4.
        QWidget* x = lista[((inicio + (lProximo ? passo : -passo)) % n + n) % n];
        const bool dentro = !aba || Dentro(x, aba);
        // A tab widget is passed over, so the walk goes on to its pages instead of stopping on the
        // tabs. Outside a tab page everything counts as inside, and the loop ends after one round
        // without returning to the start.
        if (dentro && PodeReceberFoco(x) && !qobject_cast<QTabWidget*>(x)) {
            Foca(x);
            return;
        }
        if (dentro) continue;
        // The first widget outside the page ends this walk, whether or not it can take the focus:
        // the neighbouring pages come before it.
        MudaPagina(x, aba, lProximo);
        return;
    }
}

void MudaPagina(QWidget* X, QWidget* Aba, bool lProximo) {
    QTabWidget* p = PageControlDaAba(Aba);
    if (!p) {
        MudaFoco(X, lProximo);
        return;
    }
    const int ativa = p->currentIndex();
    const int ultima = p->count() - 1;
    // Past the last page going forward, or the first going back, the walk leaves this tab widget.
    // With three pages that is index 2 forward and index 0 backward.
    if ((lProximo && ativa >= ultima) || (!lProximo && ativa <= 0)) {
        if (EhAba(X) && p->currentIndex() != 0)
            MudaPagina(X, X, lProximo);
        else
            MudaFoco(X, lProximo);
        return;
    }
    if (lProximo) {
        int nova = ultima;
        for (int i = ativa + 1; i <= ultima; ++i) {
            if (AbaDisponivel(p->widget(i))) {
                nova = i;
                break;
            }
        }
        // The page is turned before a control is sought and focused, because the controls of a
        // page that is not current are hidden.
        p->setCurrentIndex(nova);
        QWidget* pagina = p->widget(nova);
        if (PrimeiroControleFoco(pagina) || nova == ultima) {
            // continue from the first widget of the new page in tab order
            QWidget* primeiro = PrimeiroControleFoco(pagina);
            if (primeiro)
                Foca(primeiro);
            else
                MudaFoco(X, true);
        } else {
            // A page without a stop becomes the page being left. From page 0 of four, with page 1
            // empty, the second call starts at 1 and tries 2.
            MudaPagina(X, pagina, true);
        }
        return;
    }
    for (int i = ativa - 1; i >= 0; --i) {
        if (!AbaDisponivel(p->widget(i))) continue;
        p->setCurrentIndex(i);
        QWidget* pagina = p->widget(i);
        // Going back, a page is entered at its last control, so the walk mirrors the forward one.
        if (QWidget* ultimo = UltimoControleFoco(pagina)) {
            Foca(ultimo);
            return;
        }
        if (i == 0) break;
        MudaPagina(X, pagina, false);
        return;
    }
    // Reached when no earlier page is available, or when page 0 has no stop; the walk then goes on
    // backwards from X.
    MudaFoco(X, false);
}

void FocaControle(QWidget* Controle) {
    Controle->setFocus();
    // A disabled control that did not get the focus changes nothing here: the focus stays where it
    // was.
    if (!Controle->isEnabled() && Controle->window()->focusWidget() == Controle) MudaFoco(Controle, true);
}
