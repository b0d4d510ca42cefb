#include "reports/FSelRelatorioRegiao.h"

#include "framework/LibFuncoesSistema.h"

#include <memory>

using namespace Qt::StringLiterals;

TSelRelatorioRegiao::TSelRelatorioRegiao(QWidget* owner)
    : TSelRelatorioCodigos(owner, {u"SelRelatorioRegiao"_s, u"Seleção para Relatório Tabela Região"_s, 13,
                                   u"REGIAO"_s, u"CODREGIAO"_s, u"Relação de Regiões - Codigos de:"_s}) {}

void AbreSelRelatorioRegiao(QWidget* Owner) {
    auto form = std::make_unique<TSelRelatorioRegiao>(Owner);
    ShowFormModal(form.get());
}
