#include "masterdata/LibAberturasMasterData.h"

#include "client/LibAberturas.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadPaises.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/FCadTipoContato.h"

void RegistraAberturasMasterData() {
    auto pk = [](const QVariantList& a) { return a.isEmpty() ? 0 : a.first().toInt(); };
    RegistraAbertura(QStringLiteral("AbreCadGrupoEntidades"), [pk](QWidget* o, const QVariantList& a) {
        return QVariant(AbreCadGrupoEntidades(o, pk(a)));
    });
    RegistraAbertura(QStringLiteral("AbreCadRegiao"),
                     [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadRegiao(o, pk(a))); });
    RegistraAbertura(QStringLiteral("AbreCadPaises"),
                     [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadPaises(o, pk(a))); });
    RegistraAbertura(QStringLiteral("AbreCadTipoContato"), [pk](QWidget* o, const QVariantList& a) {
        return QVariant(AbreCadTipoContato(o, pk(a)));
    });
}
