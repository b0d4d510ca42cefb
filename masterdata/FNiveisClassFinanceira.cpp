/*
 * Lets the user pick a group of the financial classes from a tree and returns its stored code.
 * Monta queries the groups of the company or company group in code order, has MontaNiveisClass
 * arrange them in levels, and Adiciona turns these into tree items; CodigoEscolhido reads the code
 * back from the selected item. Monta must run before the form is shown.
 */
#include "masterdata/FNiveisClassFinanceira.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/CodigoClassFinanceira.h"
#include "platform/dataset/Field.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// The code has a role of its own because Qt::UserRole already holds the Pk.
constexpr int kCodigoArmazenado = Qt::UserRole + 1;
}

TNiveisClassFinanceira::TNiveisClassFinanceira(QWidget* owner)
    : TSelArvoreBase(owner, u"NiveisClassFinanceira"_s, u"Níveis de Classificação Financeira"_s) {}

void TNiveisClassFinanceira::Monta(const QString& Codigo) {
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    auto q = CriaConsultaGenerica(u"Select Pk, Codigoclassificacao, Descricao From ClassFinanceira Where "
                                  "(FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or FK_EMPRESAS = :FK_EMPRESAS) "
                                  "and TituloGrupo = 'S' Order by Codigoclassificacao"_s,
                                  {{u"FK_GRUPOEMPRESAS"_s, grupo}, {u"FK_EMPRESAS"_s, empresa}});
    q->Open();
    std::vector<TGrupoClass> grupos;
    for (q->First(); !q->Eof(); q->Next())
        grupos.push_back({q->FieldByName(u"PK")->AsInteger(),
                          q->FieldByName(u"CODIGOCLASSIFICACAO")->AsString(),
                          q->FieldByName(u"DESCRICAO")->AsString()});
    const std::vector<TNoNivelClass> nos = MontaNiveisClass(grupos);
    TreeView->clear();
    // clear has destroyed the former items, so a pointer to one of them must go too.
    procurado_ = nullptr;
    Adiciona(nullptr, nos, Codigo.trimmed());
    FinalizaArvore();
    if (procurado_) TreeView->setCurrentItem(procurado_);
}

// Creates the items depth first and notes the one whose trimmed code matches. An empty Procurado
// matches nothing, and among equal codes the last one visited wins.
void TNiveisClassFinanceira::Adiciona(QTreeWidgetItem* Pai, const std::vector<TNoNivelClass>& Nos,
                                      const QString& Procurado) {
    for (const TNoNivelClass& n : Nos) {
        auto* item = Pai ? new QTreeWidgetItem(Pai) : new QTreeWidgetItem(TreeView);
        item->setText(0, n.Texto);
        item->setData(0, Qt::UserRole, n.Pk);
        item->setData(0, kCodigoArmazenado, n.Codigo);
        if (!Procurado.isEmpty() && n.Codigo.trimmed() == Procurado) procurado_ = item;
        Adiciona(item, n.Filhos, Procurado);
    }
}

QString TNiveisClassFinanceira::CodigoEscolhido() const {
    const QTreeWidgetItem* item = TreeView->currentItem();
    return item ? item->data(0, kCodigoArmazenado).toString() : QString();
}

// An empty result stands alike for cancelling, for no selection and for the refusal raised by
// Monta, whose message is shown here.
QString AbreNiveisClassFinanceira(QWidget* Owner, const QString& Codigo) {
    auto form = std::make_unique<TNiveisClassFinanceira>(Owner);
    try {
        form->Monta(Codigo);
    } catch (const ESemNiveisClass& e) {
        Mensagem(QString::fromUtf8(e.what()), 1);
        return {};
    }
    ShowFormModal(form.get());
    return form->Confirmado() ? form->CodigoEscolhido() : QString();
}
