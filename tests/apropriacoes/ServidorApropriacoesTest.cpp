// The appropriation providers through the host: a manual row saved without a key gets one from
// the database; rows of a settlement line, título or bank movement are refused for change and
// delete whatever the client sends; the navigation returns every row of the earliest and latest
// dates.
#include "CenarioEmpresas.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// Drives the appropriation providers as a client would and then looks at the tables themselves.
// SetUp seeds two rows with no origin (71 and 74), one tied to bank movement 41 (72) and one tied
// to título 21 (73), and the tests count on those keys, values and dates. Each test enters through
// c_, opens a client dataset on the session's provider, changes it where the case asks, and sends
// the delta with ApplyUpdates. The outcome is judged twice in the write tests: by the returned
// error count and by SQL run through c_, so a refusal that still wrote something would fail.
class ServidorApropriacoes : public ::testing::Test {
protected:
    // Parents go in before the rows that point to them: area 34, título 21, account 40 and
    // movement 41, then the appropriations. The dates come in pairs, 71 and 74 on 2026-01-05, 72
    // and 73 on 2026-03-11, so the first and the last date hold two rows each; a new seed outside
    // that range changes what the navigation test expects.
    void SetUp() override {
        for (const char* sql : {
                 "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (34, 1, "
                 "'VENDAS', 'S', 10)",
                 "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL) "
                 "values (21, 1, 'R', '2026-03-10', 100)",
                 "insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (40, 1, '40', 'S')",
                 "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DATAEMISSAO, VALOR, DEBITOCREDITO) "
                 "values (41, 1, 40, '2026-03-11', 40, 'D')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA, DEBITOCREDITO, "
                 "DESCRICAOHISTORICO) values (71, 1, 34, 10, '2026-01-05', 'C', 'MANUAL')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, FK_MOVTOCONTACORRENTE, VALOR, "
                 "DATA, "
                 "DEBITOCREDITO) values (72, 1, 34, 41, 40, '2026-03-11', 'D')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, FK_TITULOPAGARRECEBER, VALOR, "
                 "DATA, "
                 "DEBITOCREDITO) values (73, 1, 34, 21, 100, '2026-03-11', 'C')",
                 "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA, DEBITOCREDITO) "
                 "values (74, 1, 34, 5, '2026-01-05', 'D')",
             })
            c_.Executa(QString::fromLatin1(sql));
    }
    // Walks the dataset to its end and returns the keys in ascending order, so a comparison
    // doesn't depend on the order in which rows of the same date arrive. The cursor is left at the
    // end.
    static QList<int> Chaves(TClientDataSet& ds) {
        QList<int> v;
        for (ds.First(); !ds.Eof(); ds.Next())
            v.append(ds.FieldByName(u"PK")->AsInteger());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Opens exactly one row by key, so that the edit or delete that follows acts on the intended
    // record. ASSERT_EQ needs a void function, and its failure leaves only this helper: the
    // calling test is marked failed but runs on.
    void AbreLinha(TSessao& s, TClientDataSet& ds, int pk) {
        TCenarioEmpresas::Abre(*s.prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", kMatriz}, {u"PK", pk}});
        ASSERT_EQ(ds.RecordCount(), 1);
    }
    TCenarioEmpresas c_;
};

TEST_F(ServidorApropriacoes, LinhaNovaSemChaveRecebeADoBanco) {
    auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
    TClientDataSet ds;
    // No seeded row has key -1, so this open supplies the columns for the Append and no data.
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", kMatriz}, {u"PK", -1}});
    // The key is left empty on purpose, so the required mark is lifted before Post.
    ds.FieldByName(u"PK")->SetRequired(false);
    ds.Append();
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
    ds.FieldByName(u"FK_AREAS")->SetAsInteger(34);
    // A negative value goes in with 'D' to show that the sign is stored as sent.
    ds.FieldByName(u"VALOR")->SetAsFloat(-12.5);
    ds.FieldByName(u"DATA")->SetAsDateTime(EncodeDate(2026, 3, 20));
    ds.FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
    ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"NOVA"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // The test doesn't know the key it was given, so it finds the row by its text, which no seeded
    // row uses.
    EXPECT_GT(c_.Valor(u"select PK from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'NOVA'"_s).toInt(), 0);
    EXPECT_EQ(c_.Valor(u"select VALOR from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'NOVA'"_s).toDouble(),
              -12.5);
}

TEST_F(ServidorApropriacoes, SoLinhasAvulsasMudamOuSaem) {
    struct Caso {
        const char* nome;
        int pk;
        bool exclui;
        bool aceita;
    };
    // The accepted change and the accepted delete use different manual rows, 71 and 74, so neither
    // depends on the other. Row 72 can serve twice because its first case must leave it as it was.
    const Caso casos[] = {
        {"manual alterada", 71, false, true},  {"movimento alterado", 72, false, false},
        {"titulo alterado", 73, false, false}, {"movimento excluido", 72, true, false},
        {"manual excluida", 74, true, true},
    };
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
        // A new dataset for each case keeps a refused change from travelling with the next delta.
        TClientDataSet ds;
        AbreLinha(*s, ds, k.pk);
        if (k.exclui) {
            ds.Delete();
        } else {
            ds.Edit();
            ds.FieldByName(u"VALOR")->SetAsFloat(999.0);
            ds.Post();
        }
        const int erros = ds.ApplyUpdates(0);
        EXPECT_EQ(erros == 0, k.aceita) << k.nome;
        const int linhas = c_.Conta(u"select count(*) from APROPRIACAOAREAS where PK = %1"_s.arg(k.pk));
        const int mudadas =
            c_.Conta(u"select count(*) from APROPRIACAOAREAS where PK = %1 and VALOR = 999"_s.arg(k.pk));
        // An accepted delete leaves 0 rows with the key and a refused one leaves 1. For a change
        // the count is of rows holding 999, a value no seed has, so 1 means written and 0 means
        // refused.
        if (k.exclui)
            EXPECT_EQ(linhas, k.aceita ? 0 : 1) << k.nome;
        else
            EXPECT_EQ(mudadas, k.aceita ? 1 : 0) << k.nome;
    }
}

TEST_F(ServidorApropriacoes, DeltaQueEscondeAOrigemTambemRecusado) {
    // The client claims the movement's row carries no origin: the stored row decides.
    auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
    TClientDataSet ds;
    AbreLinha(*s, ds, 72);
    ds.Edit();
    ds.FieldByName(u"FK_MOVTOCONTACORRENTE")->Clear();
    ds.FieldByName(u"VALOR")->SetAsFloat(999.0);
    ds.Post();
    EXPECT_NE(ds.ApplyUpdates(0), 0);
    // Both columns are checked together: neither the cleared link nor the 999 may reach the stored
    // row.
    EXPECT_EQ(c_.Conta(u"select count(*) from APROPRIACAOAREAS where PK = 72 and FK_MOVTOCONTACORRENTE = 41 "
                       "and VALOR = 40"_s),
              1);
}

TEST_F(ServidorApropriacoes, LinhaGravadaAquiNaoSePrendeAUmaOrigem) {
    // A manual row, new or changed, sent with the key of a movement, a título or a settlement
    // line would join that origin's apportionment (the movement of 40,00 would carry 50,00).
    c_.Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA) "
               "values (51, 1, 'R', '2026-03-12')"_s);
    c_.Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
               "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA) "
               "values (22, 21, 1, 'VENDA/1', '2026-03-10', 100, 100, 100)"_s);
    c_.Executa(
        u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, VALORPARCELA) "
        "values (52, 51, 22, 100)"_s);
    struct Caso {
        const char* nome;
        bool nova;
        const char16_t* coluna;
        int chave;
    };
    const Caso casos[] = {
        {"nova com movimento", true, u"FK_MOVTOCONTACORRENTE", 41},
        {"nova com titulo", true, u"FK_TITULOPAGARRECEBER", 21},
        {"nova com linha de baixa", true, u"FK_PARCELASPAGASBAIXA", 52},
        {"manual passa a ter movimento", false, u"FK_MOVTOCONTACORRENTE", 41},
        {"manual passa a ter titulo", false, u"FK_TITULOPAGARRECEBER", 21},
    };
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
        TClientDataSet ds;
        // Row 71 is opened for the new-row cases too; there it only provides the columns, and the
        // appended record carries the forged key.
        AbreLinha(*s, ds, 71);
        if (k.nova) {
            ds.FieldByName(u"PK")->SetRequired(false);
            ds.Append();
            ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
            ds.FieldByName(u"FK_AREAS")->SetAsInteger(34);
            ds.FieldByName(u"DATA")->SetAsDateTime(EncodeDate(2026, 3, 20));
            ds.FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
            ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"FORJADA"_s);
        } else {
            ds.Edit();
        }
        ds.FieldByName(QString::fromUtf16(k.coluna))->SetAsInteger(k.chave);
        // Row 71 already holds 10, so in the change cases the origin key is the only real
        // difference sent.
        ds.FieldByName(u"VALOR")->SetAsFloat(10.0);
        ds.Post();
        EXPECT_NE(ds.ApplyUpdates(0), 0) << k.nome;
        EXPECT_EQ(c_.Conta(u"select count(*) from APROPRIACAOAREAS where DESCRICAOHISTORICO = 'FORJADA'"_s),
                  0)
            << k.nome;
        // Runs after every case, since the next one opens row 71 again and needs it still without
        // an origin.
        EXPECT_EQ(
            c_.Conta(u"select count(*) from APROPRIACAOAREAS where PK = 71 and FK_MOVTOCONTACORRENTE is null "
                     "and FK_TITULOPAGARRECEBER is null"_s),
            1)
            << k.nome;
    }
    // Only row 72 may count towards movement 41; one accepted row of 10 would make the sum 50.
    EXPECT_EQ(
        c_.Valor(u"select sum(VALOR) from APROPRIACAOAREAS where FK_MOVTOCONTACORRENTE = 41"_s).toDouble(),
        40.0);
}

TEST_F(ServidorApropriacoes, PrimeiraEUltimaDataTrazemTodasAsLinhas) {
    struct Caso {
        int tipoSelect;
        QList<int> esperado;
    };
    // TipoSelect 1 must bring the rows of 2026-01-05 and 2 those of 2026-03-11. The lists are in
    // ascending order to match what Chaves returns.
    const Caso casos[] = {{1, {71, 74}}, {2, {72, 73}}};
    auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
    for (const Caso& k : casos) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"TipoSelect", k.tipoSelect}, {u"FK_EMPRESAS", kMatriz}, {u"PK", 0}});
        EXPECT_EQ(Chaves(ds), k.esperado) << k.tipoSelect;
    }
}

} // namespace

namespace {

// Applies the delete refusal to the other two providers. The movement and the título come from
// SetUp; only the cost centre, the class and one linked row for each are added here.
TEST_F(ServidorApropriacoes, ClassesECentrosDeCustoTambemGuardados) {
    c_.Executa(
        u"insert into CENTROCUSTO (PK, CODIGOCENTROCUSTO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (31, 1, "
        "'A', 'S', 10)"_s);
    c_.Executa(u"insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
               "values (33, '01.01.001', 'C', 'S', 10)"_s);
    c_.Executa(
        u"insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, FK_MOVTOCONTACORRENTE, VALOR, "
        "DATA, DEBITOCREDITO) values (81, 1, 31, 41, 40, '2026-03-11', 'D')"_s);
    c_.Executa(u"insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, "
               u"FK_TITULOPAGARRECEBER, "
               "VALOR, DATA, DEBITOCREDITO) values (82, 1, 33, 21, 100, '2026-03-10', 'C')"_s);
    struct Caso {
        const char16_t* provedor;
        const char16_t* tabela;
        int pk;
    };
    // Each provider is paired with the table it must leave untouched. Row 81 hangs on movement 41
    // and row 82 on título 21, so both kinds of origin are tried.
    const Caso casos[] = {{u"dspApropCentroCusto", u"APROPRIACAOCENTROCUSTO", 81},
                          {u"dspApropClassFinanceira", u"APROPRIACAOCLASSFINANCEIRA", 82}};
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, QString::fromUtf16(k.provedor));
        TClientDataSet ds;
        AbreLinha(*s, ds, k.pk);
        ds.Delete();
        EXPECT_NE(ds.ApplyUpdates(0), 0) << k.pk;
        EXPECT_EQ(
            c_.Conta(u"select count(*) from %1 where PK = %2"_s.arg(QString::fromUtf16(k.tabela)).arg(k.pk)),
            1);
    }
}

} // namespace
