/*
 * Shows the current company's or group's active areas as a modal tree and returns the key of the
 * confirmed node: the opener builds the form, loads it, shows it and reads the selection.
 */
#include "masterdata/FSelAreaEmpresa.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/ArvoreAreas.h"
#include "platform/dataset/Field.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

TSelAreaEmpresa::TSelAreaEmpresa(QWidget* owner)
    : TSelArvoreBase(owner, u"SelAreaEmpresa"_s, u"Seleção de Áreas"_s) {}

void TSelAreaEmpresa::Monta(int PkArea) {
    // Without Ambiente both keys are 0 and the query runs for group 0 and company 0.
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // only active areas: one below an inactive area is not reached
    auto q =
        CriaConsultaGenerica(u"Select PK, FK_NIVELAREAS, FK_AREASEMPRESA, CODIGO, DESCRICAO From AREAS Where "
                             "(FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or FK_EMPRESAS = :FK_EMPRESAS) and "
                             "Ativo = 'S' Order by FK_AREASEMPRESA, CODIGO"_s,
                             {{u"FK_GRUPOEMPRESAS"_s, grupo}, {u"FK_EMPRESAS"_s, empresa}});
    q->Open();
    std::vector<TAreaArvore> areas;
    for (q->First(); !q->Eof(); q->Next())
        areas.push_back({q->FieldByName(u"PK")->AsInteger(), q->FieldByName(u"FK_AREASEMPRESA")->AsInteger(),
                         !q->FieldByName(u"FK_NIVELAREAS")->IsNull(),
                         q->FieldByName(u"DESCRICAO")->AsString()});
    PreencheArvoreAreas(TreeView, MontaArvoreAreas(areas));
    SelecionaNoArvore(TreeView, PkArea);
}

int TSelAreaEmpresa::PkEscolhida() const {
    const QTreeWidgetItem* item = TreeView->currentItem();
    // The key travels in the item's user data; a tree with no current item gives 0, the same value
    // a cancelled dialog returns.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

int AbreSelAreaEmpresa(QWidget* Owner, int PkArea) {
    auto form = std::make_unique<TSelAreaEmpresa>(Owner);
    form->Monta(PkArea);
    ShowFormModal(form.get());
    // The selection is read only after a confirmation, so closing the dialog otherwise never
    // returns the preselected area.
    return form->Confirmado() ? form->PkEscolhida() : 0;
}
