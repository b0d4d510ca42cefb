#include "reports/FSelRelatorioGrupoEntidades.h"

#include "framework/LibFuncoesSistema.h"

#include <memory>

using namespace Qt::StringLiterals;

TSelRelatorioGrupoEntidades::TSelRelatorioGrupoEntidades(QWidget* owner)
    : TSelRelatorioCodigos(owner, MembroSelRelatorio(u"AbreSelRelatorioGrupoEntidades")) {}

void AbreSelRelatorioGrupoEntidades(QWidget* Owner) {
    auto form = std::make_unique<TSelRelatorioGrupoEntidades>(Owner);
    ShowFormModal(form.get());
}
