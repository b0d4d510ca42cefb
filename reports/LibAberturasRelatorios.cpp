#include "reports/LibAberturasRelatorios.h"

#include "framework/LibAberturas.h"
#include "reports/FCadConfigArqRemessaCNAB.h"
#include "reports/FCadConfigFormulariosGrafica.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FCadConfiguracaoFormularios.h"
#include "reports/FLibReposicionaLinhaColuna.h"
#include "reports/FSelConsultaEntidades.h"
#include "reports/FSelRelatorioCodigos.h"
#include "reports/FSelRelatorioGrupoEntidades.h"
#include "reports/FSelRelatorioRegiao.h"
#include "reports/LibAberturasEtiquetas.h"

using namespace Qt::StringLiterals;

void RegistraAberturasRelatorios() {
    RegistraAberturaConfigArqRemessaCNAB();
    RegistraAberturaReposicionaLinhaColuna();
    // the printed-form designers: (Finalidade, PkConfiguracao), the key current at close
    const auto argumento = [](const QVariantList& a, int i) { return a.size() > i ? a[i].toInt() : 0; };
    RegistraAbertura(
        u"AbreCadConfigFormularios"_s,
        [argumento](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigFormularios(o, argumento(a, 0), argumento(a, 1)));
        },
        u"CadConfiguracaoFormularios"_s);
    RegistraAbertura(
        u"AbreCadConfigFormulariosGrafica"_s,
        [argumento](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadConfigFormulariosGrafica(o, argumento(a, 0), argumento(a, 1)));
        },
        u"CadConfigFormulariosGrafica"_s);
    RegistraAbertura(
        u"AbreLibCadConfigRelatorios"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreLibCadConfigRelatorios(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigRelatorios"_s);
    // the selections check no right of their own
    RegistraAberturasSelRelatorio();
    RegistraAbertura(u"AbreSelRelatorioGrupoEntidades"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelatorioGrupoEntidades(o);
        return QVariant();
    });
    RegistraAbertura(u"AbreSelRelatorioRegiao"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelatorioRegiao(o);
        return QVariant();
    });
    RegistraAberturasEtiquetas();
    // the print of the customer (0) and supplier (1) registers
    RegistraAbertura(u"AbreSelConsultaEntidades"_s, [](QWidget* o, const QVariantList& a) {
        AbreSelConsultaEntidades(o, a.isEmpty() ? 0 : a.first().toInt());
        return QVariant();
    });
}
