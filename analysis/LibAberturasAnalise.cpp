#include "analysis/LibAberturasAnalise.h"

#include "analysis/FAnaliseOrcamento.h"
#include "analysis/FCadApropriacoes.h"
#include "analysis/FConApropriacoes.h"
#include "analysis/FConLctosSemApropriacao.h"
#include "analysis/FImportacaoContabilFolli.h"
#include "analysis/FPrevOrcamento.h"
#include "analysis/FSelConFluxoCaixa.h"
#include "analysis/FSelConControleCartao.h"
#include "analysis/FSelRelApropriacoes.h"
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
    // the menu passes the dimension: 0 classes, 1 cost centres, 2 areas
    RegistraAbertura(
        u"AbreSelConLctosSemApropriacao"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreSelConLctosSemApropriacao(o, a.isEmpty() ? 0 : a[0].toInt());
            return QVariant();
        },
        u"SelConLctosSemApropriacao"_s);
    const std::pair<const char16_t*, void (*)(QWidget*)> previsoes[] = {
        {u"PrevOrcAreas", AbrePrevOrcAreas},
        {u"PrevOrcCentroCusto", AbrePrevOrcCentroCusto},
        {u"PrevOrcClassFinanceira", AbrePrevOrcClassFinanceira},
        {u"PrevOrcClassFinanceiraXCC", AbrePrevOrcClassFinanceiraXCC},
        {u"SelGraficoAnaliseOrcAreas", AbreSelGraficoAnaliseOrcAreas},
        {u"SelGraficoAnaliseOrcCentroCusto", AbreSelGraficoAnaliseOrcCentroCusto},
        {u"SelGraficoAnaliseOrcClassFinanceira", AbreSelGraficoAnaliseOrcClassFinanceira},
        {u"SelConAnaliseOrcAreas", AbreSelConAnaliseOrcAreas},
        {u"SelConAnaliseOrcCentroCusto", AbreSelConAnaliseOrcCentroCusto},
        {u"SelConAnaliseOrcClassFinanceira", AbreSelConAnaliseOrcClassFinanceira},
        {u"CadApropClassFinanceira", AbreCadApropClassFinanceira},
        {u"CadApropCentroCusto", AbreCadApropCentroCusto},
        {u"CadApropAreas", AbreCadApropAreas},
        {u"SelConAreas", AbreSelConAreas},
        {u"SelConClassFinanceira", AbreSelConClassFinanceira},
        {u"SelConCentroCusto", AbreSelConCentroCusto},
        {u"SelConSaldoClassFinanceira", AbreSelConSaldoClassFinanceira},
        {u"SelConSaldoCentroCusto", AbreSelConSaldoCentroCusto},
        {u"SelConSaldoAreasEmpresa", AbreSelConSaldoAreasEmpresa},
        {u"SelRelClassFinanceiraXAreas", AbreSelRelClassFinanceiraXAreas},
        {u"SelRelClassFinanceiraXCentroCusto", AbreSelRelClassFinanceiraXCentroCusto}};
    for (const auto& [nome, abre] : previsoes)
        RegistraAbertura(
            u"Abre"_s + QString::fromUtf16(nome),
            [abre](QWidget* o, const QVariantList&) {
                abre(o);
                return QVariant();
            },
            QString::fromUtf16(nome));
}
