#pragma once
// The frame of the tree pickers (areas, financial-class levels): a search line with "Pesquisa" and
// a clear button, the tree, and "Confirma" / "Cancela". Enter or a double click on the tree
// confirms; Esc cancels. The search finds the next node whose text holds the typed text, from the
// top after the text changed, else after the selected node.
#include <QDialog>
#include <vector>

class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCvEditChar;

class TSelArvoreBase : public QDialog {
    Q_OBJECT
public:
    TSelArvoreBase(QWidget* owner, const QString& Nome, const QString& Titulo);

    TCvEditChar* EdPesquisa;
    QPushButton* BtnPesquisa;
    QToolButton* BtnLimpa;
    QTreeWidget* TreeView;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    void Pesquisa();
    bool Confirmado() const { return confirmado_; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    // Fully expanded and sorted by text.
    void FinalizaArvore();

private:
    void Confirma();
    bool textoMudou_ = true;
    bool confirmado_ = false;
};

struct TNoArea;
// The nodes of an area tree into a tree widget (key in Qt::UserRole), fully expanded and sorted.
void PreencheArvoreAreas(QTreeWidget* Arvore, const std::vector<TNoArea>& Nos);
