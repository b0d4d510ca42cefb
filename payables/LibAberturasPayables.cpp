#include "payables/LibAberturasPayables.h"

#include "client/LibAberturas.h"
#include "payables/FImportaTitulosPagarReceber.h"

using namespace Qt::StringLiterals;

void RegistraAberturasPayables() {
    RegistraAbertura(
        u"AbreImportaTitulosPagarReceber"_s,
        [](QWidget* o, const QVariantList&) {
            AbreImportaTitulosPagarReceber(o);
            return QVariant();
        },
        u"ImportaTitulosPagarReceber"_s);
}
