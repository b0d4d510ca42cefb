#include "masterdata/LibAberturasMasterData.h"

#include "client/LibAberturas.h"
#include "masterdata/FCadConfigLumetra.h"
#include "masterdata/FCadEmpresa.h"
#include "masterdata/FCadGrupoEmpresas.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadLookups.h"
#include "masterdata/FCadPaises.h"
#include "masterdata/FCadParametrosCodigosCadastros.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/FCadTipoContato.h"
#include "masterdata/FImportaEntidades.h"
#include "masterdata/FLibCadFeriados.h"
#include "masterdata/FLibCadImagens.h"

using namespace Qt::StringLiterals;

void RegistraAberturasMasterData() {
    auto pk = [](const QVariantList& a) { return a.isEmpty() ? 0 : a.first().toInt(); };
    // each opener checks the access right on its form's name (the form's object name)
    RegistraAbertura(
        u"AbreCadGrupoEntidades"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadGrupoEntidades(o, pk(a))); },
        u"CadGrupoEntidades"_s);
    RegistraAbertura(
        u"AbreCadRegiao"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadRegiao(o, pk(a))); },
        u"CadRegiao"_s);
    RegistraAbertura(
        u"AbreCadPaises"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadPaises(o, pk(a))); },
        u"CadPaises"_s);
    RegistraAbertura(
        u"AbreCadTipoContato"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadTipoContato(o, pk(a))); },
        u"CadTipoContato"_s);
    RegistraAbertura(
        u"AbreCadEmpresa"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreCadEmpresa(o, pk(a));
            return QVariant();
        },
        u"CadEmpresa"_s);
    RegistraAbertura(
        u"AbreCadGrupoEmpresas"_s,
        [](QWidget* o, const QVariantList&) {
            AbreCadGrupoEmpresas(o);
            return QVariant();
        },
        u"CadGrupoEmpresas"_s);
    RegistraAbertura(
        u"AbreLibCadFeriados"_s,
        [](QWidget* o, const QVariantList&) {
            AbreLibCadFeriados(o);
            return QVariant();
        },
        u"CadFeriados"_s);
    RegistraAbertura(
        u"AbreCadParametrosCodigosCadastros"_s,
        [](QWidget* o, const QVariantList&) {
            AbreCadParametrosCodigosCadastros(o);
            return QVariant();
        },
        u"CadParametrosCodigosCadastros"_s);
    RegistraAbertura(
        u"AbreCadConfigLumetra"_s,
        [](QWidget* o, const QVariantList&) {
            AbreCadConfigLumetra(o);
            return QVariant();
        },
        u"CadConfigLumetra"_s);
    RegistraAbertura(
        u"AbreCadLookups"_s,
        [](QWidget* o, const QVariantList&) {
            AbreCadLookups(o);
            return QVariant();
        },
        u"CadLookups"_s);
    RegistraAbertura(
        u"AbreLibCadImagens"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreLibCadImagens(o, pk(a))); },
        u"CadImagens"_s);
    RegistraAbertura(
        u"AbreImportaEntidades"_s,
        [](QWidget* o, const QVariantList&) {
            AbreImportaEntidades(o);
            return QVariant();
        },
        u"ImportaEntidades"_s);
}
