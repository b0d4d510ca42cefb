/*
 * Runs a dialog for picking one node of a tree, with a text search above it, and fills such trees
 * from nested area nodes. Buttons, double clicks and the Enter key, caught by an event filter, all
 * lead to Pesquisa or Confirma. Two flags carry the state: whether the text changed since the last
 * search, and whether a node was confirmed.
 */
#include "masterdata/LibSelArvore.h"

#include "components/CLibEditChar.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/ArvoreAreas.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelArvoreBase::TSelArvoreBase(QWidget* owner, const QString& Nome, const QString& Titulo) : QDialog(owner) {
    setObjectName(Nome);
    setWindowTitle(Titulo);
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    EdPesquisa = new TCvEditChar(this);
    EdPesquisa->setObjectName(u"EdPesquisa"_s);
    BtnLimpa = new QToolButton(this);
    BtnLimpa->setObjectName(u"BtnLimpa"_s);
    BtnLimpa->setText(u"X"_s);
    BtnLimpa->setToolTip(u"Limpa"_s);
    BtnPesquisa = new QPushButton(u"Pesquisa"_s, this);
    BtnPesquisa->setObjectName(u"BtnPesquisa"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
    // one of them. It is turned off on all three so that Enter means what eventFilter decides.
    BtnPesquisa->setAutoDefault(false);
    linha->addWidget(EdPesquisa, 1);
    linha->addWidget(BtnLimpa);
    linha->addWidget(BtnPesquisa);
    v->addLayout(linha);
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(u"TreeView"_s);
    TreeView->setHeaderHidden(true);
    TreeView->installEventFilter(this);
    v->addWidget(TreeView, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnConfirma = new QPushButton(u"Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnConfirma->setAutoDefault(false);
    BtnCancela = new QPushButton(u"Cancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    BtnCancela->setAutoDefault(false);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    EdPesquisa->installEventFilter(this);

    connect(EdPesquisa, &QLineEdit::textChanged, this, [this] { textoMudou_ = true; });
    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnLimpa, &QToolButton::clicked, this, [this] { EdPesquisa->SetText(QString()); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { reject(); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Confirma(); });
    resize(460, 480);
}

void TSelArvoreBase::Pesquisa() {
    // The flag chooses the starting point: the first search for a text passes false and starts at
    // the top, and pressing again without typing passes true and moves on from the selected node.
    LocalizaNoArvore(TreeView, EdPesquisa->text().trimmed(), !textoMudou_);
    textoMudou_ = false;
}

void TSelArvoreBase::FinalizaArvore() {
    // Call this after the tree is filled, as only nodes already present are expanded. Enabling
    // sorting uses the header's current indicator, so the explicit call is what settles on
    // ascending text order.
    TreeView->expandAll();
    TreeView->setSortingEnabled(true);
    TreeView->sortByColumn(0, Qt::AscendingOrder);
}

void TSelArvoreBase::Confirma() {
    // With no current node the dialog simply stays open.
    if (!TreeView->currentItem()) return;
    confirmado_ = true;
    accept();
}

bool TSelArvoreBase::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (Objeto == TreeView && enter) {
            Confirma();
            // Returning true consumes the key, so neither the widget nor the dialog handles the
            // same Enter again.
            return true;
        }
        if (Objeto == EdPesquisa && enter) {
            Pesquisa();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

namespace {
void AdicionaNos(QTreeWidget* Arvore, QTreeWidgetItem* Pai, const std::vector<TNoArea>& Nos) {
    for (const TNoArea& n : Nos) {
        // The item's constructor inserts it into its parent, or at the top level when Pai is null,
        // and the tree owns it from then on. The recursion then hangs the children under it.
        auto* item = Pai ? new QTreeWidgetItem(Pai) : new QTreeWidgetItem(Arvore);
        item->setText(0, n.Texto);
        item->setData(0, Qt::UserRole, n.Pk);
        AdicionaNos(Arvore, item, n.Filhos);
    }
}
} // namespace

void PreencheArvoreAreas(QTreeWidget* Arvore, const std::vector<TNoArea>& Nos) {
    // Listeners on the tree hear nothing while it is emptied and refilled; signals resume on
    // return. The old items are deleted by clear, so pointers to them must not be kept.
    const QSignalBlocker bloqueio(Arvore);
    Arvore->clear();
    AdicionaNos(Arvore, nullptr, Nos);
    Arvore->expandAll();
    Arvore->sortItems(0, Qt::AscendingOrder);
    Arvore->setSortingEnabled(true);
    Arvore->sortByColumn(0, Qt::AscendingOrder);
}
