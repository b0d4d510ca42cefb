// The lookups of the module DMImportacoes: values bound, and only the user's companies.
#include "CenarioEmpresas.h"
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
