#pragma once
// The picker of the group levels of the financial classes: first-level groups as roots, deeper
// groups under the first-level group before them.
#include "masterdata/LibSelArvore.h"

#include <vector>

struct TNoNivelClass;

class TNiveisClassFinanceira : public TSelArvoreBase {
    Q_OBJECT
public:
    explicit TNiveisClassFinanceira(QWidget* owner);
    // Reads the owner's groups and builds the tree, selecting the node of Codigo (stored code,
    // compared trimmed). Raises the refusal of a code without levels.
    void Monta(const QString& Codigo);
    // The stored code of the selected node (empty when none).
    QString CodigoEscolhido() const;

private:
    void Adiciona(QTreeWidgetItem* Pai, const std::vector<TNoNivelClass>& Nos, const QString& Procurado);
    QTreeWidgetItem* procurado_ = nullptr;
};

// The stored code of the group chosen on "Confirma"; empty otherwise.
QString AbreNiveisClassFinanceira(QWidget* Owner, const QString& Codigo);
