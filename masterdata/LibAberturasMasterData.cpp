#include "masterdata/LibAberturasMasterData.h"

#include "client/LibAberturas.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadPaises.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/FCadTipoContato.h"

using namespace Qt::StringLiterals;

void RegistraAberturasMasterData() {
    auto pk = [](const QVariantList& a) { return a.isEmpty() ? 0 : a.first().toInt(); };
    RegistraAbertura(u"AbreCadGrupoEntidades"_s, [pk](QWidget* o, const QVariantList& a) {
        return QVariant(AbreCadGrupoEntidades(o, pk(a)));
    });
    RegistraAbertura(u"AbreCadRegiao"_s,
                     [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadRegiao(o, pk(a))); });
    RegistraAbertura(u"AbreCadPaises"_s,
                     [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadPaises(o, pk(a))); });
    RegistraAbertura(u"AbreCadTipoContato"_s, [pk](QWidget* o, const QVariantList& a) {
        return QVariant(AbreCadTipoContato(o, pk(a)));
    });
}
