// A rebate given through the instalment maintenance moves the título's total and its
// apportionments with it: each row keeps its percentage of the new total, rounded to the cent, the
// last row of a list taking what is left, so that classes, cost centres and areas add up to the
// título exactly. The upgrade puts right títulos that earlier rebates left at the old total, and
// a second run changes nothing. Expected values are worked out by hand in the comments.
#include "BancoTeste.h"

#include "db/CriaBancoDados.h"
#include "platform/firebird/Script.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

class AbatimentoApropriacoes : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // The suite's database is shared by its tests: each writes títulos of its own keys.
    void SetUp() override {
        Sql(u"update or insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9101, 1, "
            "'ADM', 9101) matching (PK)"_s);
        Sql(u"update or insert into CENTROCUSTO (PK, FK_EMPRESAS, DESCRICAO, CODIGOCENTROCUSTO) values (9102, 1, "
            "'VENDAS', 9102) matching (PK)"_s);
        Sql(u"update or insert into AREAS (PK, FK_EMPRESAS, DESCRICAO, CODIGO) values (9101, 1, 'LOJA', 9101) "
            "matching (PK)"_s);
        Sql(u"update or insert into AREAS (PK, FK_EMPRESAS, DESCRICAO, CODIGO) values (9102, 1, 'FABRICA', 9102) "
            "matching (PK)"_s);
    }
    void Sql(const QString& sql, const QVariantList& p = {}) {
        TCvTransaction tr(*db_);
        Executa(tr, sql, p);
        tr.Commit();
    }
    std::vector<Linha> Le(const QString& sql) {
        TCvTransaction tr(*db_);
        auto l = Consulta(tr, sql);
        tr.Commit();
        return l;
    }
    // A payable título of company 1 of two instalments of 500.00 (keys pk*10+1, pk*10+2), with
    // the lists of a título saved by the form: classes 100 % of 1,000.00; cost centres in three
    // uneven thirds; areas 70/30 by value, without percentages (as an older import left them).
    void Titulo(int pk) {
        Sql(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DATAEMISSAO, VALORTOTAL, "
            "VALORORIGINAL, DOCUMENTO, QUANTIDADEPARCELAS) values (%1, 1, 4, 'P', '2026-02-02', 1000, 1000, "
            "'T%1', 2)"_s.arg(pk));
        for (int i = 1; i <= 2; ++i)
            Sql(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, NUMERODAPARCELA, "
                "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, VALORABATIMENTO, APROVADO) "
                "values (%1, %2, 'T%2/%3', %3, '2026-03-10', 500, 500, 500, 0, 'S')"_s.arg(pk * 10 + i)
                    .arg(pk)
                    .arg(i));
        Apropriacao(u"APROPRIACAOCLASSFINANCEIRA"_s, u"FK_CLASSFINANCEIRA"_s, pk, 2, u"1000"_s, u"100"_s);
        const char* tercos[][3] = {{"9101", "333.33", "33.333333"}, {"9102", "333.33", "33.333333"},
                                   {"9101", "333.34", "33.333334"}};
        for (const auto& t : tercos)
            Apropriacao(u"APROPRIACAOCENTROCUSTO"_s, u"FK_CENTROCUSTO"_s, pk, QString::fromLatin1(t[0]).toInt(),
                  QString::fromLatin1(t[1]), QString::fromLatin1(t[2]));
        Apropriacao(u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s, pk, 9101, u"700"_s, u"null"_s);
        Apropriacao(u"APROPRIACAOAREAS"_s, u"FK_AREAS"_s, pk, 9102, u"300"_s, u"null"_s);
    }
    void Apropriacao(const QString& tabela, const QString& item, int titulo, int alvo, const QString& valor,
               const QString& percentual) {
        Sql(u"insert into %1 (PK, FK_TITULOPAGARRECEBER, FK_EMPRESAS, %2, VALOR, PERCENTUAL, DEBITOCREDITO) values "
            "(next value for G_%1, %3, 1, %4, %5, %6, 'D')"_s.arg(tabela, item)
                .arg(titulo)
                .arg(alvo)
                .arg(valor, percentual));
    }
    // The maintenance of one instalment with a rebate, the other terms as they are.
    void Abatimento(int parcela, const char* valor) {
        Sql(u"execute procedure P_CV_MANUTENCAOPARCELA(%1, 1, null, null, null, null, null, '2026-03-10', "
            "'2026-03-10', null, null, null, null, null, %2, null, null)"_s.arg(parcela)
                .arg(QLatin1String(valor)));
    }
    // Total of the título, then the values of each list in key order.
    std::vector<Linha> Valores(int titulo) {
        const QString t = QString::number(titulo);
        std::vector<Linha> r = Le(u"select cast(VALORTOTAL as varchar(20)) from TITULOPAGARRECEBER where PK = "_s + t);
        for (const char* l : {"APROPRIACAOCLASSFINANCEIRA", "APROPRIACAOCENTROCUSTO", "APROPRIACAOAREAS"}) {
            dbteste::Linha valores;
            for (const auto& v : Le(u"select cast(VALOR as varchar(20)) from %1 where FK_TITULOPAGARRECEBER = %2 "
                                    "order by PK"_s.arg(QLatin1String(l), t)))
                valores.push_back(v[0]);
            r.push_back(valores);
        }
        return r;
    }
};

TEST_F(AbatimentoApropriacoes, ListasSeguemOTotalAoCentavo) {
    Titulo(9101);
    // 1,000.00 less 50.00: classes 950.00; centres 950.00 x 33.333333 % = 316.666664 -> 316.67
    // twice, the last 950.00 - 633.34 = 316.66; areas 70 % = 665.00, the last 285.00
    Abatimento(91011, "50");
    EXPECT_EQ(Valores(9101), (std::vector<Linha>{{"950.00"},
                                                 {"950.00"},
                                                 {"316.67", "316.67", "316.66"},
                                                 {"665.00", "285.00"}}));
    // 0.01 off the other instalment: 949.99 x 33.333333 % = 316.663330 -> 316.66 twice, the last
    // 949.99 - 633.32 = 316.67; areas 949.99 x 70 % = 664.993 -> 664.99, the last 285.00
    Abatimento(91012, "0.01");
    EXPECT_EQ(Valores(9101), (std::vector<Linha>{{"949.99"},
                                                 {"949.99"},
                                                 {"316.66", "316.66", "316.67"},
                                                 {"664.99", "285.00"}}));
    // the first rebate taken back: 999.99 x 33.333333 % = 333.329997 -> 333.33 twice, the last
    // 333.33; areas 699.993 -> 699.99, the last 300.00
    Abatimento(91011, "0");
    EXPECT_EQ(Valores(9101), (std::vector<Linha>{{"999.99"},
                                                 {"999.99"},
                                                 {"333.33", "333.33", "333.33"},
                                                 {"699.99", "300.00"}}));
    // the instalments still add up to the título
    EXPECT_EQ(Le(u"select cast(sum(VALORTOTAL) as varchar(20)) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = "
                 "9101"_s)[0][0],
              u"999.99"_s);
    // changing other terms leaves the lists alone
    Sql(u"update APROPRIACAOCLASSFINANCEIRA set VALOR = 999.98 where FK_TITULOPAGARRECEBER = 9101"_s);
    Abatimento(91012, "0.01");
    EXPECT_EQ(Valores(9101)[1], (Linha{"999.98"}));
}

// A rebate moves the amount due only while the instalment is open for payment: one another station
// discounted, sent to collection, renegotiated, cancelled or lost keeps its amount and its título's
// total, whatever the packet says; one returned from discount or collection, or protested, is
// still open. The other terms of an instalment out of payment stay changeable.
TEST_F(AbatimentoApropriacoes, AbatimentoSoEmParcelaEmAberto) {
    struct Caso {
        int parcela;
        int status; // 0: only the opening occurrence
        bool aceito;
    };
    const Caso casos[] = {{91051, 0, true},  {91052, 3, true},  {91061, 5, true},
                          {91062, 6, true},  {91071, 2, false}, {91072, 4, false},
                          {91081, 7, false}, {91082, 8, false}, {91091, 9, false}};
    for (int t = 9105; t <= 9109; ++t)
        Titulo(t);
    for (const Caso& c : casos) {
        if (c.status != 0)
            Sql(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                "DATA) values (%1, %1, %2, '2026-02-20')"_s.arg(c.parcela)
                    .arg(c.status));
        const int titulo = c.parcela / 10;
        QString erro;
        try {
            Abatimento(c.parcela, "50");
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(erro.contains(u"A parcela não está em aberto: o abatimento não pode ser alterado."_s),
                  !c.aceito)
            << c.parcela << ' ' << erro.toStdString();
        EXPECT_EQ(erro.isEmpty(), c.aceito) << c.parcela << ' ' << erro.toStdString();
        // 500.00 less 50.00 when taken; the título's 1,000.00 moves by as much
        EXPECT_EQ(Le(u"select cast(VALORTOTAL as varchar(20)) from PARCPAGARRECEBER where PK = %1"_s.arg(
                      c.parcela))[0][0],
                  c.aceito ? u"450.00"_s : u"500.00"_s)
            << c.parcela;
        if (!c.aceito) {
            EXPECT_EQ(
                Le(u"select cast(VALORTOTAL as varchar(20)) from TITULOPAGARRECEBER where PK = %1"_s.arg(
                    titulo))[0][0],
                u"1000.00"_s)
                << c.parcela;
        }
    }
    // a cancelled instalment's due date still changes, its rebate as it was
    Sql(u"execute procedure P_CV_MANUTENCAOPARCELA(91082, 1, null, null, null, null, null, '2026-04-10', "
        "'2026-04-10', null, null, null, null, null, 0, null, null)"_s);
    EXPECT_EQ(Le(u"select extract(month from DATAVENCIMENTO) from PARCPAGARRECEBER where PK = 91082"_s)[0][0],
              u"4"_s);
}

TEST_F(AbatimentoApropriacoes, AtualizacaoAcertaTitulosDeAbatimentosAntigos) {
    // títulos as earlier rebates left them: the instalment and the título moved, the lists not
    Titulo(9102);
    Titulo(9103);
    Titulo(9104);
    Sql(u"update PARCPAGARRECEBER set VALORABATIMENTO = 50, VALORTOTAL = 450, VALOREMABERTOPARCELA = 450 where PK "
        "in (91021, 91031)"_s);
    Sql(u"update TITULOPAGARRECEBER set VALORTOTAL = 950 where PK in (9102, 9103)"_s);
    // 9103's classes were put right by hand already; 9104 has no rebate and is not touched
    Sql(u"update APROPRIACAOCLASSFINANCEIRA set VALOR = 950 where FK_TITULOPAGARRECEBER = 9103"_s);
    Sql(u"update TITULOPAGARRECEBER set VALORTOTAL = 990 where PK = 9104"_s);
    const auto roda = [&] {
        ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/sql/107_ciclo_parcelas.sql"_s));
        ExecuteSqlScript(*db_, LeScriptBancoDados(u":/db/atualizacao/050_abatimento_apropriacoes.sql"_s));
    };
    roda();
    const std::vector<Linha> acertado{{"950.00"}, {"950.00"}, {"316.67", "316.67", "316.66"}, {"665.00", "285.00"}};
    EXPECT_EQ(Valores(9102), acertado);
    EXPECT_EQ(Valores(9103), acertado);
    EXPECT_EQ(Valores(9104),
              (std::vector<Linha>{{"990.00"}, {"1000.00"}, {"333.33", "333.33", "333.34"}, {"700.00", "300.00"}}));
    roda();
    EXPECT_EQ(Valores(9102), acertado);
    EXPECT_EQ(Valores(9104)[1], (Linha{"1000.00"}));
    // and the maintenance of the script run again keeps doing its work
    Abatimento(91022, "100");
    EXPECT_EQ(Valores(9102),
              (std::vector<Linha>{{"850.00"}, {"850.00"}, {"283.33", "283.33", "283.34"}, {"595.00", "255.00"}}));
}

} // namespace
