#include "reports/FSelRelatorioRegiao.h"

#include "framework/LibFuncoesSistema.h"

#include <memory>

using namespace Qt::StringLiterals;

TSelRelatorioRegiao::TSelRelatorioRegiao(QWidget* owner)
    : TSelRelatorioCodigos(owner, MembroSelRelatorio(u"AbreSelRelatorioRegiao")) {}

void AbreSelRelatorioRegiao(QWidget* Owner) {
    auto form = std::make_unique<TSelRelatorioRegiao>(Owner);
    ShowFormModal(form.get());
}
