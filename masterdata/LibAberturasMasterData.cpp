/*
 * Fills the opener registry with one entry per master-data form: a name, a function taking the
 * owner widget and a list of arguments, and usually the form's name. The functions unpack the
 * untyped arguments, call the typed opener and wrap its result in a QVariant, or return an invalid
 * QVariant when there is nothing to hand back. Registration has to come before the entity forms
 * are built, because their lookups ask in the constructor whether an opener is registered and set
 * their additional button from the answer.
 */
#include "masterdata/LibAberturasMasterData.h"

#include "framework/LibAberturas.h"
#include "masterdata/FAtributosEntidades.h"
#include "masterdata/FCadAdmCartaoCredito.h"
#include "masterdata/FCadAgencias.h"
#include "masterdata/FCadAreas.h"
#include "masterdata/FCadBancos.h"
#include "masterdata/FCadBeneficiarioContaCorrente.h"
#include "masterdata/FCadCentroCusto.h"
#include "masterdata/FCadClassFinanceira.h"
#include "masterdata/FCadClientes.h"
#include "masterdata/FCadConfigArqRetornoCNAB.h"
#include "masterdata/FCadConfigLumetra.h"
#include "masterdata/FCadContaCorrente.h"
#include "masterdata/FCadEmpresa.h"
#include "masterdata/FCadFornecedores.h"
#include "masterdata/FCadGrupoEmpresas.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadHistorico.h"
#include "masterdata/FCadLookups.h"
#include "masterdata/FCadModeloCheque.h"
#include "masterdata/FCadNivelAreasEmpresas.h"
#include "masterdata/FCadPaises.h"
#include "masterdata/FCadParametrosCodigosCadastros.h"
#include "masterdata/FCadRateioAreasEmpresa.h"
#include "masterdata/FCadRateioCentroCusto.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/FCadTipoContato.h"
#include "masterdata/FImportaEntidades.h"
#include "masterdata/FLibCadFeriados.h"
#include "masterdata/FLibCadImagens.h"
#include "masterdata/FNiveisClassFinanceira.h"
#include "masterdata/FPesqEntidadeCnpjCpf.h"
#include "masterdata/FSelAreaEmpresa.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

void RegistraAberturasMasterData() {
    // Most openers take the key of the record to show as their first argument. A missing argument,
    // or one that is not a number, becomes 0. The openers copy this lambda, as they are called
    // after this function has returned.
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
            // This opener's result is not passed on, so the caller gets an invalid QVariant. The
            // lookups of the entity forms read that as key 0.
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
    // the banking registers
    struct TAberturaBancaria {
        // These openers share one signature, key in and int out, so a table row is enough to
        // register one. A new register of this kind needs only a row here, with its opener name,
        // function and form name.
        const char16_t* Abertura;
        int (*Abre)(QWidget*, int);
        const char16_t* Form;
    };
    static const TAberturaBancaria bancarias[] = {
        {u"AbreCadBancos", &AbreCadBancos, u"CadBancos"},
        {u"AbreCadAgencias", &AbreCadAgencias, u"CadAgencias"},
        {u"AbreCadContaCorrente", &AbreCadContaCorrente, u"CadContaCorrente"},
        {u"AbreCadBeneficiarioContaCorrente", &AbreCadBeneficiarioContaCorrente,
         u"CadBeneficiarioContaCorrente"},
        {u"AbreCadAdmCartaoCredito", &AbreCadAdmCartaoCredito, u"CadAdmCartaoCredito"},
        {u"AbreCadModeloCheque", &AbreCadModeloCheque, u"CadModeloCheque"},
        {u"AbreCadConfigArqRetornoCNAB", &AbreCadConfigArqRetornoCNAB, u"CadConfigArqRetornoCNAB"},
    };
    for (const TAberturaBancaria& b : bancarias) {
        // The function pointer is copied out of the row and captured by value, so the stored
        // opener does not depend on the loop variable.
        const auto abre = b.Abre;
        RegistraAbertura(
            QString::fromUtf16(b.Abertura),
            [pk, abre](QWidget* o, const QVariantList& a) { return QVariant(abre(o, pk(a))); },
            QString::fromUtf16(b.Form));
    }
    RegistraAbertura(
        u"AbreCadClientes"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadClientes(o, pk(a))); },
        u"CadClientes"_s);
    RegistraAbertura(
        u"AbreCadFornecedores"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadFornecedores(o, pk(a))); },
        u"CadFornecedores"_s);
    // the issuer of an NF-e: Nome, CnpjCpf, InscricaoEstadual, CodigoPais, Endereco, Numero,
    // Complemento, Bairro, Cidade, Cep, CodigoMunicipio, UF, Telefone
    RegistraAbertura(
        u"AbreCadFornecedoresDadosNFe"_s,
        [](QWidget* o, const QVariantList& a) {
            // The arguments are read by position, so their order is a contract with the callers.
            // value() gives an empty QVariant past the end of the list: a call with only the name
            // and the CNPJ leaves the other texts empty and CodigoPais and CodigoMunicipio at 0.
            // The entry uses the form name of the supplier register, so both are checked under the
            // same access right.
            TEmitenteNFe e;
            e.Nome = a.value(0).toString();
            e.CnpjCpf = a.value(1).toString();
            e.InscricaoEstadual = a.value(2).toString();
            e.CodigoPais = a.value(3).toInt();
            e.Endereco = a.value(4).toString();
            e.Numero = a.value(5).toString();
            e.Complemento = a.value(6).toString();
            e.Bairro = a.value(7).toString();
            e.Cidade = a.value(8).toString();
            e.Cep = a.value(9).toString();
            e.CodigoMunicipio = a.value(10).toInt();
            e.UF = a.value(11).toString();
            e.Telefone = a.value(12).toString();
            return QVariant(AbreCadFornecedoresDadosNFe(o, e));
        },
        u"CadFornecedores"_s);
    RegistraAbertura(
        u"AbreAtributosEntidades"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreAtributosEntidades(o, pk(a));
            return QVariant();
        },
        u"AtributosEntidades"_s);
    // Tipo ('C' or 'F'); the outputs by name, nothing when the search was cancelled
    RegistraAbertura(u"AbrePesqEntidadeCnpjCpf"_s, [](QWidget* o, const QVariantList& a) {
        // Only the first character of the argument counts, and a missing or empty one means 'C',
        // the customer search.
        const QString tipo = a.value(0).toString();
        TResultadoPesqEntidade r;
        if (!AbrePesqEntidadeCnpjCpf(o, tipo.isEmpty() ? QChar(u'C') : tipo.at(0), r)) return QVariant();
        // The keys of this map are what a caller reads the result by, so renaming one breaks
        // callers without a compile error. PkEntidade other than 0 tells that the entity already
        // exists; the cancelled case above returns an invalid QVariant instead of an empty map.
        return QVariant(QVariantMap{{u"CnpjCpf"_s, r.CnpjCpf},
                                    {u"PkEntidade"_s, r.PkEntidade},
                                    {u"JaCadastrado"_s, r.JaCadastrado},
                                    {u"RazaoSocial"_s, r.RazaoSocial},
                                    {u"NomeFantasia"_s, r.NomeFantasia},
                                    {u"Endereco"_s, r.Endereco},
                                    {u"Numero"_s, r.Numero},
                                    {u"Complemento"_s, r.Complemento},
                                    {u"Bairro"_s, r.Bairro},
                                    {u"Cidade"_s, r.Cidade},
                                    {u"CodigoMunicipio"_s, r.CodigoMunicipio},
                                    {u"UF"_s, r.UF},
                                    {u"Cep"_s, r.Cep}});
    });
    // the chart of apportionment
    const auto registra = [pk](const QString& Nome, int (*Abre)(QWidget*, int), const QString& Form) {
        // Both the key reader and the function pointer are captured by value, since the opener
        // runs long after this helper is gone. The helper fits only functions that take an owner
        // and a key and return an int.
        RegistraAbertura(
            Nome, [pk, Abre](QWidget* o, const QVariantList& a) { return QVariant(Abre(o, pk(a))); }, Form);
    };
    registra(u"AbreCadNivelAreasEmpresas"_s, AbreCadNivelAreasEmpresas, u"CadNivelAreasEmpresas"_s);
    registra(u"AbreCadAreas"_s, AbreCadAreas, u"CadAreas"_s);
    // The argument is the area to preselect and the result is the chosen area, with 0 for a
    // cancelled dialog. It is a picker and not a register, and it goes in with an empty form name.
    registra(u"AbreSelAreaEmpresa"_s, AbreSelAreaEmpresa, QString());
    registra(u"AbreCadRateioAreasEmpresa"_s, AbreCadRateioAreasEmpresa, u"CadRateioAreasEmpresa"_s);
    registra(u"AbreCadRateioCentroCusto"_s, AbreCadRateioCentroCusto, u"CadRateioCentroCusto"_s);
    registra(u"AbreCadCentroCusto"_s, AbreCadCentroCusto, u"CadCentroCusto"_s);
    registra(u"AbreCadClassFinanceira"_s, AbreCadClassFinanceira, u"CadClassFinanceira"_s);
    registra(u"AbreCadHistorico"_s, AbreCadHistorico, u"CadHistorico"_s);
    RegistraAbertura(u"AbreNiveisClassFinanceira"_s, [](QWidget* o, const QVariantList& a) {
        // The argument here is a text and not a key, so the entry cannot go through registra;
        // without an argument the text is empty.
        return QVariant(AbreNiveisClassFinanceira(o, a.isEmpty() ? QString() : a.first().toString()));
    });
    RegistraAbertura(
        u"AbreImportaEntidades"_s,
        [](QWidget* o, const QVariantList&) {
            AbreImportaEntidades(o);
            return QVariant();
        },
        u"ImportaEntidades"_s);
}
