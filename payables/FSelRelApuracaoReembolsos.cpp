/*
 * Binds the shared reimbursement report dialog to report 149, with its own names and a title that
 * carries the period.
 */
#include "payables/FSelRelApuracaoReembolsos.h"

#include "client/LibFuncoesSeguranca.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"

using namespace Qt::StringLiterals;

TSelRelApuracaoReembolsos::TSelRelApuracaoReembolsos(QWidget* Owner)
    : TSelRelReembolsosBase(Owner, u"SelRelApuracaoReembolsos"_s, u"Relatório de Apuração de Reembolsos"_s,
                            RelatorioApuracao, u"APURACAOREEMBOLSOS"_s, u" Apuração "_s) {}

QString TSelRelApuracaoReembolsos::Titulo() const {
    return u"Apuração de Reembolsos - "_s + PeriodoTexto();
}

void AbreSelRelApuracaoReembolsos(QWidget* Owner) {
    auto form = std::make_unique<TSelRelApuracaoReembolsos>(Owner);
    // The right is looked up by object name, so the form must exist first; a refusal destroys it
    // unshown.
    if (!VerificaDireito(form->objectName(), tdAcesso)) return;
    ShowFormModal(form.get());
}
