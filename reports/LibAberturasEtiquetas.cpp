#include "reports/LibAberturasEtiquetas.h"

#include "framework/LibAberturas.h"
#include "reports/FCadConfiguracaoDocumentos.h"
#include "reports/FCadConfiguracaoEtiquetas.h"
#include "reports/FCadConfiguracaoEtiquetasGrafica.h"
#include "reports/FLibCadConfigEtiquetasCodBarras.h"
#include "reports/FSelImpressaoEtiquetasEntidades.h"

using namespace Qt::StringLiterals;

void RegistraAberturasEtiquetas() {
    auto pk = [](const QVariantList& a) { return a.isEmpty() ? 0 : a.first().toInt(); };
    RegistraAbertura(
        u"AbreLibCadConfigEtiquetas"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreLibCadConfigEtiquetas(o, pk(a))); },
        u"CadConfiguracaoEtiquetas"_s);
    RegistraAbertura(
        u"AbreLibCadConfigEtiquetasGrafica"_s,
        [pk](QWidget* o, const QVariantList& a) {
            return QVariant(AbreLibCadConfigEtiquetasGrafica(o, pk(a)));
        },
        u"CadConfiguracaoEtiquetasGrafica"_s);
    RegistraAbertura(
        u"AbreLibCadConfigEtiquetaCodBarras"_s,
        [pk](QWidget* o, const QVariantList& a) {
            return QVariant(AbreLibCadConfigEtiquetaCodBarras(o, pk(a)));
        },
        u"LibCadConfigEtiquetasCodBarras"_s);
    RegistraAbertura(
        u"AbreLibCadConfigDocumentos"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreLibCadConfigDocumentos(o, pk(a));
            return QVariant();
        },
        u"CadConfiguracaoDocumentos"_s);
    RegistraAbertura(
        u"AbreSelImpressaoEtiquetasEntidades"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelImpressaoEtiquetasEntidades(o);
            return QVariant();
        },
        u"SelImpressaoEtiquetasEntidades"_s);
}
