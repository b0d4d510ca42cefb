
/*
 * Binds the names of the analysis forms to the functions that open them, so that a form can be
 * opened from a text name, a parent widget and a list of arguments. One function makes all the
 * registrations: separate calls for some openers, and three local tables whose loops wrap plain
 * function pointers in lambdas of one common signature. The wrappers take what they need from the
 * argument list, fall back to 0 or empty text when it is empty, and answer an empty QVariant
 * unless the opener has a result to give. The registrations must be made before these names are
 * used.
 */
#include "analysis/FAnaliseContasContabeis.h"
#include "analysis/FAnaliseOrcamento.h"
#include "analysis/FCadApropriacoes.h"
#include "analysis/FCadConfigLancamentoContabil.h"
#include "analysis/FCadContasIntegracaoContabil.h"
#include "analysis/FConApropriacoes.h"
#include "analysis/FConExtratoConta.h"
#include "analysis/FConLctosSemApropriacao.h"
#include "analysis/FConRazaoAuxiliar.h"
#include "analysis/FConSaldosBancarios.h"
#include "analysis/FExportacaoContabil.h"
#include "analysis/FImportacaoContabilFolli.h"
#include "analysis/FPrevOrcamento.h"
#include "analysis/FSelConControleCartao.h"
#include "analysis/FSelConFluxoCaixa.h"
#include "analysis/FSelConTitulos.h"
#include "analysis/FSelRelApropriacoes.h"
#include "analysis/FSelRelContasContabeis.h"
#include "analysis/LibAberturasAnalise.h"
#include "framework/LibAberturas.h"

using namespace Qt::StringLiterals;

// The names are plain strings, so the compiler does not catch a misspelt one: it is simply
// registered under the wrong name. The functions they point to are checked by type.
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
    // The one opener here whose result goes back to the caller, wrapped in a QVariant. Its first
    // argument is read as an integer; an empty list, or a value that does not convert, gives 0.
    RegistraAbertura(
        u"AbreCadConfigLancamentoContabil"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigLancamentoContabil(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigLancamentoContabil"_s);
    // the menu passes the dimension: 0 classes, 1 cost centres, 2 areas
    RegistraAbertura(
        u"AbreSelConLctosSemApropriacao"_s,
        [](QWidget* o, const QVariantList& a) {
            // The empty test has to come before a[0], which is out of range on an empty list. With
            // no argument the form opens on dimension 0.
            AbreSelConLctosSemApropriacao(o, a.isEmpty() ? 0 : a[0].toInt());
            return QVariant();
        },
        u"SelConLctosSemApropriacao"_s);
    // Openers that take nothing but the parent widget. The pointer type fixes the signature, so a
    // function with a further parameter, even a defaulted one, does not fit here and needs a
    // registration of its own. The names stand without the "Abre" prefix.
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
    // Each row yields two strings: "PrevOrcAreas" is registered as "AbrePrevOrcAreas", with the
    // bare "PrevOrcAreas" as the last argument.
    for (const auto& [nome, abre] : previsoes)
        RegistraAbertura(
            u"Abre"_s + QString::fromUtf16(nome),
            [abre](QWidget* o, const QVariantList&) {
                // The lambda holds its own copy of the function pointer, so it does not depend on
                // the local table, which is gone once this function returns.
                abre(o);
                return QVariant();
            },
            QString::fromUtf16(nome));

    RegistraAbertura(
        u"AbreSelConSaldoBancos"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConSaldoBancos(o);
            return QVariant();
        },
        u"SelConSaldoBancos"_s);
    RegistraAbertura(
        u"AbreSelConExtratoConta"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConExtratoConta(o);
            return QVariant();
        },
        u"SelConExtratoConta"_s);
    // the side ("P"/"R", or "C"/"F" for the statement) as the menu passes it
    const auto lado = [](const QVariantList& a) { return a.isEmpty() ? QString() : a.first().toString(); };
    // Openers that need the side as text. These names already carry the "Abre" prefix, unlike
    // those of the other two tables, and the loop must not add it again.
    const std::pair<const char16_t*, void (*)(QWidget*, const QString&)> porLado[] = {
        {u"AbreSelConTitulosPagarReceber", AbreSelConTitulosPagarReceber},
        {u"AbreSelConBaixaTitulos", AbreSelConBaixaTitulos},
        {u"AbreSelConTitulosPagarReceberComBaixa", AbreSelConTitulosPagarReceberComBaixa},
        {u"AbreSelConPagRecCentroCusto", AbreSelConPagRecCentroCusto},
        {u"AbreSelConPagRecAreas", AbreSelConPagRecAreas},
        {u"AbreSelConPagRecClassFinan", AbreSelConPagRecClassFinan},
        {u"AbreSelConRazaoAuxiliar", AbreSelConRazaoAuxiliar},
        {u"AbreSelRelRazaoAuxiliar", AbreSelRelRazaoAuxiliar},
        {u"AbreSelConExtratoFinanceiro", AbreSelConExtratoFinanceiro}};
    for (const auto& [nome, abre] : porLado)
        RegistraAbertura(QString::fromUtf16(nome), [abre, lado](QWidget* o, const QVariantList& a) {
            // The helper is captured by copy because the lambda can run after this function has
            // returned. Arguments starting with "R" hand "R" to the opener; an empty list hands it
            // an empty string, with no side chosen here.
            abre(o, lado(a));
            return QVariant();
        });
    // Rows in the form of the first table: bare names, prefixed by the loop, for openers that
    // ignore the argument list.
    const std::pair<const char16_t*, void (*)(QWidget*)> relatorios[] = {
        {u"SelRelContasPagarReceber", AbreSelRelContasPagarReceber},
        {u"SelRelPrazoMedioVencimento", AbreSelRelPrazoMedioVencimento},
        {u"SelRelTitulosPorVendedor", AbreSelRelTitulosPorVendedor}};
    for (const auto& [nome, abre] : relatorios)
        RegistraAbertura(
            u"Abre"_s + QString::fromUtf16(nome),
            [abre](QWidget* o, const QVariantList&) {
                abre(o);
                return QVariant();
            },
            QString::fromUtf16(nome));
}
