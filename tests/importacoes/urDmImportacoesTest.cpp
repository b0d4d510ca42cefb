// The lookups of the module DMImportacoes: values bound, and only the user's companies.
#include "CenarioEmpresas.h"
#include "platform/core/Currency.h"
#include "platform/dataset/Field.h"
#include "platform/remote/Protocol.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cenario;

TEST(DMImportacoes, ClientePorCnpjOuCpfNoGrupo) {
    TCenarioEmpresas c;
    c.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CNPJ, CPF)\n"
              "values (100, 100, 'ACME', 10, '11.222.333/0001-81', null)"_s);
    c.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CNPJ) values (103, 103, 'OUTRA', 3, "
              "'11.222.333/0001-81')"_s);
    auto s = c.EntraMaria(u"DMImportacoes"_s, u"dspCliente"_s);
    struct Caso {
        const char16_t* cnpj;
        int esperado;
    };
    const Caso casos[] = {{u"11.222.333/0001-81", 100}, {u"x' or '1'='1", 0}, {u"99.999.999/9999-99", 0}};
    for (const Caso& k : casos) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"sCnpj", QString::fromUtf16(k.cnpj)}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
        EXPECT_EQ(ds.IsEmpty() ? 0 : ds.FieldByName(u"PK")->AsInteger(), k.esperado);
        EXPECT_LE(ds.RecordCount(), 1);
    }
    // company 3 is not MARIA's
    TClientDataSet ds;
    try {
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"sCnpj", u"11.222.333/0001-81"_s}, {u"FK_EMPRESAS", kAvulsa}});
        ADD_FAILURE();
    } catch (const ERemoteError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(kMariaSemDireito));
    }
}

TEST(DMImportacoes, TitulosAbreVazio) {
    TCenarioEmpresas c;
    c.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS) values (100, 100, 'ACME', 1)"_s);
    c.Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, VALORTOTAL)\n"
              "values (1, 1, 'P', 100, 10)"_s);
    auto s = c.EntraMaria(u"DMImportacoes"_s, u"dspCadTitulos"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {});
    EXPECT_TRUE(ds.IsEmpty());
    for (const char16_t* nested :
         {u"QParcTitulos", u"QApropriacaoClassFinanceira", u"QApropriacaoCentroCusto", u"QApropriacaoAreas"})
        EXPECT_NE(ds.FindField(QString::fromUtf16(nested)), nullptr)
            << QString::fromUtf16(nested).toStdString();
}

TEST(DMImportacoes, TitulosSoIncluiNemAlteraNemExclui) {
    // A client of the import names a stored título as if it had read it, then changes or deletes it.
    TCenarioEmpresas c;
    c.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS) values (100, 100, 'ACME', 1)"_s);
    c.Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, VALORTOTAL,\n"
              "  DESCRICAOHISTORICO) values (1, 1, 'P', 100, 10, 'ORIGINAL')"_s);
    auto s = c.EntraMaria(u"DMImportacoes"_s, u"dspCadTitulos"_s);
    for (const bool exclui : {false, true}) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds, {});
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(1);
        ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
        ds.FieldByName(u"PAGARRECEBER"_s)->SetAsString(u"P"_s);
        ds.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(Currency(10));
        ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"ORIGINAL"_s);
        ds.Post();
        ds.MergeChangeLog();
        if (exclui) {
            ds.Delete();
        } else {
            ds.Edit();
            ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"FORJADO"_s);
            ds.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(Currency(99));
            ds.Post();
        }
        try {
            EXPECT_NE(ds.ApplyUpdates(0), 0) << exclui;
        } catch (const std::exception&) {
        }
        EXPECT_EQ(c.Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 1 and VALORTOTAL = 10\n"
                          "  and DESCRICAOHISTORICO = 'ORIGINAL'"_s),
                  1)
            << exclui;
    }
}
