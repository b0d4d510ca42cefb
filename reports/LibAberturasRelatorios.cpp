#include "reports/LibAberturasRelatorios.h"

#include "client/LibAberturas.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FLibReposicionaLinhaColuna.h"
#include "reports/FSelRelatorioGrupoEntidades.h"
#include "reports/FSelRelatorioRegiao.h"

using namespace Qt::StringLiterals;

void RegistraAberturasRelatorios() {
    RegistraAberturaReposicionaLinhaColuna();
    RegistraAbertura(
        u"AbreLibCadConfigRelatorios"_s,
        [](QWidget* o, const QVariantList& a) {
            return QVariant(AbreLibCadConfigRelatorios(o, a.isEmpty() ? 0 : a.first().toInt()));
        },
        u"CadConfigRelatorios"_s);
    // the selections check no right of their own
    RegistraAbertura(u"AbreSelRelatorioGrupoEntidades"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelatorioGrupoEntidades(o);
        return QVariant();
    });
    RegistraAbertura(u"AbreSelRelatorioRegiao"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelatorioRegiao(o);
        return QVariant();
    });
}
