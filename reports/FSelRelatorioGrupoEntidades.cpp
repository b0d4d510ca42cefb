#include "reports/FSelRelatorioGrupoEntidades.h"

#include "framework/LibFuncoesSistema.h"

#include <memory>

using namespace Qt::StringLiterals;

TSelRelatorioGrupoEntidades::TSelRelatorioGrupoEntidades(QWidget* owner)
    : TSelRelatorioCodigos(owner, {u"SelRelatorioGrupoEntidades"_s, u"Seleção para Grupo Entidades"_s, 12,
                                   u"GRUPOENTIDADES"_s, u"CODIGOGRUPO"_s,
                                   u"Relação de Grupos de Entidades - Codigos de:"_s}) {}

void AbreSelRelatorioGrupoEntidades(QWidget* Owner) {
    auto form = std::make_unique<TSelRelatorioGrupoEntidades>(Owner);
    ShowFormModal(form.get());
}
