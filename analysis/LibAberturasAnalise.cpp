#include "analysis/LibAberturasAnalise.h"

#include "analysis/FAnaliseContasContabeis.h"
#include "analysis/FAnaliseOrcamento.h"
#include "analysis/FCadConfigLancamentoContabil.h"
#include "analysis/FCadContasIntegracaoContabil.h"
#include "analysis/FExportacaoContabil.h"
#include "analysis/FImportacaoContabilFolli.h"
#include "analysis/FPrevOrcamento.h"
#include "analysis/FSelConControleCartao.h"
#include "analysis/FSelConFluxoCaixa.h"
#include "analysis/FSelRelContasContabeis.h"
#include "client/LibAberturas.h"

using namespace Qt::StringLiterals;

void RegistraAberturasAnalise() {
    RegistraAbertura(
        u"AbreImportacaoContabilFolli"_s,
        [](QWidget* o, const QVariantList&) {
            AbreImportacaoContabilFolli(o);
            return QVariant();
        },
        u"ImportacaoContabilFolli"_s);
    RegistraAbertura(
        u"AbreSelConControleCartao"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConControleCartao(o);
            return QVariant();
        },
        u"SelConControleCartao"_s);
    RegistraAbertura(
        u"AbreSelConFluxoCaixa"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConFluxoCaixa(o);
            return QVariant();
        },
        u"SelConFluxoCaixa"_s);
    RegistraAbertura(
        u"AbreCadConfigLancamentoContabil"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigLancamentoContabil(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigLancamentoContabil"_s);
    const std::pair<const char16_t*, void (*)(QWidget*)> previsoes[] = {
        {u"ExportacaoContabil", AbreExportacaoContabil},
        {u"CadContasIntegracaoContabil", AbreCadContasIntegracaoContabil},
        {u"AnaliseContasContabeis", AbreAnaliseContasContabeis},
        {u"SelRelContasContabeis", AbreSelRelContasContabeis},
        {u"PrevOrcAreas", AbrePrevOrcAreas},
        {u"PrevOrcCentroCusto", AbrePrevOrcCentroCusto},
        {u"PrevOrcClassFinanceira", AbrePrevOrcClassFinanceira},
        {u"PrevOrcClassFinanceiraXCC", AbrePrevOrcClassFinanceiraXCC},
        {u"SelGraficoAnaliseOrcAreas", AbreSelGraficoAnaliseOrcAreas},
        {u"SelGraficoAnaliseOrcCentroCusto", AbreSelGraficoAnaliseOrcCentroCusto},
        {u"SelGraficoAnaliseOrcClassFinanceira", AbreSelGraficoAnaliseOrcClassFinanceira},
        {u"SelConAnaliseOrcAreas", AbreSelConAnaliseOrcAreas},
        {u"SelConAnaliseOrcCentroCusto", AbreSelConAnaliseOrcCentroCusto},
        {u"SelConAnaliseOrcClassFinanceira", AbreSelConAnaliseOrcClassFinanceira}};
    for (const auto& [nome, abre] : previsoes)
        RegistraAbertura(
            u"Abre"_s + QString::fromUtf16(nome),
            [abre](QWidget* o, const QVariantList&) {
                abre(o);
                return QVariant();
            },
            QString::fromUtf16(nome));
}
