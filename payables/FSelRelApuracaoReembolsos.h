#pragma once
// "Relatório de Apuração de Reembolsos": the calculations by code range, customer and period.
#include "payables/FSelRelReembolsos.h"

class TSelRelApuracaoReembolsos : public TSelRelReembolsosBase {
    Q_OBJECT
public:
    static constexpr int RelatorioApuracao = 149;
    explicit TSelRelApuracaoReembolsos(QWidget* Owner);
    QString Titulo() const override;
};

void AbreSelRelApuracaoReembolsos(QWidget* Owner);
