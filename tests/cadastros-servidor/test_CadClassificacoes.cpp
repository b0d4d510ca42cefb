// The modules of areas, cost centres, classifications and appropriations through the host: the
// consultation's list of areas, the postings without an appropriation of a kind, the navigation
// of appropriations by date, and the next classification code as the register asks for it.
#include "CenarioEmpresas.h"
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

// Drives the modules of areas, cost centres, classifications and appropriations through a
// signed-in session, and checks both the rows a provider returns and what its updates leave in the
// tables. Each test has its own scenario in c_, so it starts without the other tests' rows and can
// reuse their keys. The usual path is Executa for the rows, EntraMaria for module and provider,
// Abre with the parameters, then Coluna, single fields or a count on the database. The writing
// tests append or edit in a dataset, send its changes and then check the tables with SQL.
class CadClassificacoes : public ::testing::Test {
protected:
    // The commands run one by one in the order given, so later rows can refer to earlier ones.
    // fromLatin1 takes each byte as one character, so the texts have to stay plain ASCII: an
    // accented letter in a UTF-8 source would arrive as two characters.
    void Executa(std::initializer_list<const char*> comandos) {
        for (const char* sql : comandos)
            c_.Executa(QString::fromLatin1(sql));
    }
    // Sorts the values, so the comparisons don't depend on the order of the rows. Repeated values
    // stay: two títulos and a movement give {0, 0, 41} in the movement column.
    static QList<int> Coluna(TClientDataSet& ds, const char16_t* campo) {
        QList<int> v;
        for (ds.First(); !ds.Eof(); ds.Next())
            v.append(ds.FieldByName(campo)->AsInteger());
        std::sort(v.begin(), v.end());
        return v;
    }
    TCenarioEmpresas c_;
};

TEST_F(CadClassificacoes, ConsultaDeAreasSoAtivasSalvoPedido) {
    Executa({
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (11, 1, 'VENDAS', 'S', "
        "10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (12, 2, 'ANTIGA', 'N', "
        "10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_EMPRESAS) values (13, 3, 'OUTRA', 'S', 3)",
    });
    struct Caso {
        int area;
        const char16_t* inativos;
        QList<int> esperado;
    };
    // Area 0 asks for all areas. Asking for 12 by its key does not lift the filter on inactive
    // ones: it comes only with "S". Neither the key nor "S" brings 13, so the owner is checked
    // apart from both.
    const Caso casos[] = {
        {0, u"N", {11}},  {0, u"S", {11, 12}}, {12, u"N", {}},
        {12, u"S", {12}}, {13, u"S", {}}, // another owner's
    };
    auto s = c_.EntraMaria(u"DMConAreas"_s, u"dspConAreas"_s);
    for (const Caso& k : casos) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"Fk_Empresas", kMatriz},
                                {u"Fk_GrupoEmpresas", kGrupoNorte},
                                {u"iPk_Areas", k.area},
                                {u"sIncluiInativos", QString::fromUtf16(k.inativos)}});
        EXPECT_EQ(Coluna(ds, u"PK"), k.esperado) << k.area;
    }
}

TEST_F(CadClassificacoes, LancamentosSemApropriacao) {
    // Company 1: título 21 with a cost-centre appropriation (to 31) and no class one; título 22
    // with a class appropriation; movement 41 of no settlement; movement 42 of settlement 51;
    // título 23 of company 2.
    Executa({
        "insert into CENTROCUSTO (PK, CODIGOCENTROCUSTO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (31, 1, "
        "'A', 'S', 10)",
        "insert into CENTROCUSTO (PK, CODIGOCENTROCUSTO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (32, 2, "
        "'B', 'S', 10)",
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
        "values (33, '01.01.001', 'C', 'S', 10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (34, 1, 'D', 'S', 10)",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL, "
        "DESCRICAOHISTORICO) "
        "values (21, 1, 'P', '2026-03-10', 100, 'ALUGUEL')",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL) "
        "values (22, 1, 'R', '2026-03-12', 200)",
        "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL) "
        "values (23, 2, 'P', '2026-03-12', 300)",
        "insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA) values (51, 1, 'P', "
        "'2026-03-15')",
        "insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (40, 1, '40', 'S')",
        "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DATAEMISSAO, VALOR, DEBITOCREDITO) "
        "values (41, 1, 40, '2026-03-11', 40, 'D')",
        "insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, FK_BAIXAPAGARRECEBER, DATAEMISSAO, "
        "VALOR, DEBITOCREDITO) "
        "values (42, 1, 40, 51, '2026-03-15', 100, 'D')",
        "insert into APROPRIACAOCENTROCUSTO (PK, FK_EMPRESAS, FK_CENTROCUSTO, FK_TITULOPAGARRECEBER, VALOR, "
        "DATA) "
        "values (61, 1, 31, 21, 100, '2026-03-10')",
        "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, FK_TITULOPAGARRECEBER, "
        "VALOR, "
        "DATA) values (62, 1, 33, 22, 200, '2026-03-12')",
    });
    // Dates travel as the client sends them: "dd.mm.yyyy" texts, the empty date as 30.12.1899.
    const QString zero = u"30.12.1899"_s;
    struct Caso {
        const char16_t* provedor;
        int centroCusto, classe, areas;
        QString inicial;
        QList<int> titulos; // FK_TituloPagarReceber of the rows (0 for movements)
        QList<int> movimentos;
    };
    // Under the class provider 21 comes because it has only a cost-centre appropriation, 22 is out
    // because it has a class one, 42 is out as part of settlement 51, and 23 belongs to company 2.
    // A row fills one of the two keys and shows 0 in the other, so 21 and 41 together give {0, 21}
    // and {0, 41}. From 11.03.2026 on, 21 of 10 March falls out and 41, issued that very day,
    // stays: the start date is included. No row has an area appropriation, so the areas provider
    // lists both títulos.
    const Caso casos[] = {
        {u"dspLctosSemApropClassFinan", 0, 0, 0, zero, {0, 21}, {0, 41}},
        {u"dspLctosSemApropClassFinan", 31, 0, 0, zero, {21}, {0}}, // the cost centre it has
        {u"dspLctosSemApropClassFinan", 32, 0, 0, zero, {}, {}},    // another cost centre
        {u"dspLctosSemApropClassFinan", 0, 0, 34, zero, {}, {}},    // no area appropriation
        {u"dspLctosSemApropClassFinan", 0, 0, 0, u"11.03.2026"_s, {0}, {41}},
        {u"dspLctosSemApropCentroCusto", 0, 0, 0, zero, {0, 22}, {0, 41}},
        {u"dspLctosSemApropCentroCusto", 0, 33, 0, zero, {22}, {0}},
        {u"dspLctosSemApropAreas", 0, 0, 0, zero, {0, 21, 22}, {0, 0, 41}},
    };
    for (const Caso& k : casos) {
        auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, QString::fromUtf16(k.provedor));
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"iFK_Empresas", kMatriz},
                                {u"dEmissaoInicial", k.inicial},
                                {u"dEmissaoFinal", zero},
                                {u"iPkCentroCusto", k.centroCusto},
                                {u"iPkClassFinanceira", k.classe},
                                {u"iPkAreas", k.areas}});
        const std::string nome = QString::fromUtf16(k.provedor).toStdString();
        // The two columns are sorted apart from each other, so they tell which keys came, not
        // which stood in one row.
        EXPECT_EQ(Coluna(ds, u"FK_TituloPagarReceber"), k.titulos) << nome << " " << k.centroCusto;
        EXPECT_EQ(Coluna(ds, u"Fk_MovtoContaCorrente"), k.movimentos) << nome << " " << k.centroCusto;
    }
    // The columns of a row: the título's value and side; a movement's value and a blank side.
    auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspLctosSemApropClassFinan"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds,
                           {{u"iFK_Empresas", kMatriz},
                            {u"dEmissaoInicial", zero},
                            {u"dEmissaoFinal", zero},
                            {u"iPkCentroCusto", 0},
                            {u"iPkAreas", 0}});
    ASSERT_TRUE(ds.Locate(u"FK_TituloPagarReceber"_s, 21));
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"VALORTOTAL")->AsFloat(), 100.0);
    EXPECT_EQ(ds.FieldByName(u"PAGARRECEBER")->AsString(), u"P"_s);
    EXPECT_EQ(ds.FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"ALUGUEL"_s);
    ASSERT_TRUE(ds.Locate(u"Fk_MovtoContaCorrente"_s, 41));
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"VALORTOTAL")->AsFloat(), 40.0);
    // trimmed() takes a side sent as blanks and an empty one alike.
    EXPECT_EQ(ds.FieldByName(u"PAGARRECEBER")->AsString().trimmed(), QString());
}

TEST_F(CadClassificacoes, ApropriacoesNavegamPorDataComEmpates) {
    // 71 and 73 share the date 2026-01-05, which is the tie. Company 2 has both an earlier date
    // (74) and a later one (75), so a search for the first or last date that ignored the company
    // would land on its rows.
    Executa({
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (34, 1, 'VENDAS', 'S', "
        "10)",
        "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA) values (71, 1, 34, 10, "
        "'2026-01-05')",
        "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA) values (72, 1, 34, 20, "
        "'2026-02-01')",
        "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA) values (73, 1, 34, 30, "
        "'2026-01-05')",
        "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA) values (74, 2, 34, 40, "
        "'2025-12-01')",
        "insert into APROPRIACAOAREAS (PK, FK_EMPRESAS, FK_AREAS, VALOR, DATA) values (75, 2, 34, 50, "
        "'2026-03-01')",
    });
    struct Caso {
        // 1 selects the earliest date, 2 the latest, 3 the row with the given key and 4 all of the
        // company's rows; pk is 0 except for 3.
        int tipoSelect;
        int pk;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {1, 0, {71, 73}}, // every row of the earliest date, not company 2's earlier one
        {2, 0, {72}},         {3, 73, {73}}, {3, 74, {}}, // company 2's
        {4, 0, {71, 72, 73}},
    };
    auto s = c_.EntraMaria(u"DMCadApropriacoes"_s, u"dspApropAreas"_s);
    for (const Caso& k : casos) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"TipoSelect", k.tipoSelect}, {u"FK_EMPRESAS", kMatriz}, {u"PK", k.pk}});
        EXPECT_EQ(Coluna(ds, u"PK"), k.esperado) << k.tipoSelect << " " << k.pk;
    }
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"FK_EMPRESAS", kMatriz}, {u"PK", 72}});
    // The inserted appropriation holds only the area's key 34; the description comes with the row
    // from AREAS.
    EXPECT_EQ(ds.FieldByName(u"DescricaoAreas")->AsString(), u"VENDAS"_s);
}

TEST_F(CadClassificacoes, ProximoCodigoEGrupoPeloRegistro) {
    // A code has a fixed width, with blanks for the levels it does not use: 81 is at the first
    // level and 82 at the second, below it.
    Executa({
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
        "values (81, '01.  .   ', 'RECEITAS', 'S', 10)",
        "insert into CLASSFINANCEIRA (PK, CODIGOCLASSIFICACAO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
        "values (82, '01.04.   ', 'VENDAS', 'S', 10)",
    });
    auto s = c_.EntraMaria(u"DmCadClassifFinanceira"_s, u"dspProxCodClassFinanceiro"_s);
    TClientDataSet prox;
    // cCodigoNivel is the code under which the next one is wanted. Below 01 the only second level
    // is 04, so the next is 05: the count goes on from the highest and does not go back to the
    // unused 01 to 03. The third level stays blank.
    TCenarioEmpresas::Abre(*s->prov, prox,
                           {{u"FK_GrupoEmpresas", kGrupoNorte}, {u"cCodigoNivel", u"01.  .   "_s}});
    ASSERT_EQ(prox.RecordCount(), 1);
    EXPECT_EQ(prox.FieldByName(u"CRESULT")->AsString(), u"01.05.   "_s);

    // A class saved by the register: the database tells the group title from the code.
    auto r = s->Provedor(u"dspCadClassifFinanceira"_s);
    TClientDataSet ds;
    // Key -1 matches no row, so the dataset opens empty but with its fields, ready for Append.
    TCenarioEmpresas::Abre(*r, ds, {{u"PK", -1}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(83);
    ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    // With its third level blank, this code is expected to become a group title. TITULOGRUPO is
    // not set here, nor for 84, whose third level is filled and which is expected to get 'N'.
    ds.FieldByName(u"CODIGOCLASSIFICACAO")->SetAsString(u"01.05.   "_s);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"SERVICOS"_s);
    ds.Post();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(84);
    ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    ds.FieldByName(u"CODIGOCLASSIFICACAO")->SetAsString(u"01.05.001"_s);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"CONSULTORIA"_s);
    ds.Post();
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from CLASSFINANCEIRA where PK = 83 and TITULOGRUPO = 'S'"_s), 1);
    EXPECT_EQ(c_.Conta(u"select count(*) from CLASSFINANCEIRA where PK = 84 and TITULOGRUPO = 'N'"_s), 1);
}

TEST_F(CadClassificacoes, PrevisaoAbertaQuandoOModuloSaiVoltaAtras) {
    Executa({"insert into CENTROCUSTO (PK, CODIGOCENTROCUSTO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) "
             "values (31, 1, 'A', 'S', 10)"});
    // Signs in anew on each call, so the module and its transaction go away when the lambda
    // returns. The ASSERT inside leaves only the lambda, not the test.
    const auto grava = [&](int pk, bool confirma) {
        auto s = c_.EntraMaria(u"DmCadCentroCustos"_s, u"dspPrevisaoCentroCusto"_s);
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"FK_Empresas", kMatriz}, {u"FK_CentroCusto", 31}, {u"Ano", 2026}});
        // Must come before the ApplyUpdates: the row is then written in this transaction and waits
        // for the request 2 below to be committed.
        s->prov->DataRequest(QVariant(int(1))); // the client's own transaction
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(pk);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(kMatriz);
        ds.FieldByName(u"FK_CENTROCUSTO")->SetAsInteger(31);
        ds.FieldByName(u"ANO")->SetAsInteger(2026);
        ds.FieldByName(u"MES")->SetAsInteger(1);
        ds.FieldByName(u"VALORPREVISTO")->SetAsFloat(1500.0);
        ds.Post();
        // The write itself must succeed, or the count of 0 after grava(91, false) would prove
        // nothing about the rollback.
        ASSERT_EQ(ds.ApplyUpdates(0), 0);
        if (confirma) s->prov->DataRequest(QVariant(int(2)));
    };
    grava(91, false); // the module goes away with the transaction open
    EXPECT_EQ(c_.Conta(u"select count(*) from PREVISAOCENTROCUSTO where PK = 91"_s), 0);
    grava(92, true);
    EXPECT_EQ(c_.Conta(u"select count(*) from PREVISAOCENTROCUSTO where PK = 92 and VALORPREVISTO = 1500"_s),
              1);
}

TEST_F(CadClassificacoes, RateioComSuasLinhasNumaGravacao) {
    Executa({
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (11, 1, 'VENDAS', 'S', "
        "10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (12, 2, 'COMPRAS', 'S', "
        "10)",
    });
    auto s = c_.EntraMaria(u"DmCadRateioAreas"_s, u"dspCadRateioAreas"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 4}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
    TClientDataSet linhas;
    linhas.SetDataSetField(ds.FieldByName(u"QPercRateioAreas"));
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(20);
    ds.FieldByName(u"CODIGO")->SetAsInteger(1);
    ds.FieldByName(u"DESCRICAO")->SetAsString(u"METADE"_s);
    ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
    // The table's row is posted before its lines, since lines appended to the nested dataset
    // belong to the current row of ds.
    ds.Post();
    for (int area : {11, 12}) {
        linhas.Append();
        linhas.FieldByName(u"PK")->SetAsInteger(100 + area);
        linhas.FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(20);
        linhas.FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(area);
        linhas.FieldByName(u"PERCENTUALRATEIO")->SetAsFloat(50.0);
        linhas.Post();
    }
    // Only ds is sent: its delta carries the nested lines with it, so the table and its two lines
    // go in one write.
    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(c_.Conta(u"select count(*) from PERCRATEIOAREASEMPRESA where FK_RATEIOAREASEMPRESA = 20"_s), 2);

    TClientDataSet lido;
    TCenarioEmpresas::Abre(*s->prov, lido,
                           {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 20}});
    TClientDataSet linhasLidas;
    linhasLidas.SetDataSetField(lido.FieldByName(u"QPercRateioAreas"));
    ASSERT_TRUE(linhasLidas.Locate(u"FK_AREASEMPRESA"_s, 12));
    // The line was written with only area 12's key; the description and the code 2 come from
    // AREAS.
    EXPECT_EQ(linhasLidas.FieldByName(u"DESCRICAOAREAS")->AsString(), u"COMPRAS"_s);
    EXPECT_EQ(linhasLidas.FieldByName(u"CODIGOAREAS")->AsInteger(), 2);
}

// An apportionment table's lines sent over the wire as a user of the register may send them: a
// packet whose lines pass 100 % is refused with the register's message and leaves nothing; a packet
// that raises one line before it lowers another ends at 100 % and is taken; three lines of
// 33,333333 (99,999999) are taken.
TEST_F(CadClassificacoes, RateioAcimaDeCemRecusadoPeloServidor) {
    Executa({
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (11, 1, 'VENDAS', 'S', "
        "10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (12, 2, 'COMPRAS', 'S', "
        "10)",
        "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (13, 3, 'ESTOQUE', 'S', "
        "10)",
        "insert into RATEIOAREASEMPRESA (PK, CODIGO, DESCRICAO, FK_GRUPOEMPRESAS) values (30, 30, 'R', 10)",
        "insert into PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) "
        "values (311, 30, 11, 60)",
        "insert into PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) "
        "values (312, 30, 12, 40)",
    });
    auto s = c_.EntraMaria(u"DmCadRateioAreas"_s, u"dspCadRateioAreas"_s);
    // the table's total in millionths of a percent
    const auto soma = [&] {
        // Rounded to a whole number so that it can be compared exactly: 100 % gives 100000000 and
        // 3 x 33,333333 gives 99999999.
        return c_.Conta(u"select cast(round(sum(PERCENTUALRATEIO) * 1000000, 0) as integer) "
                        "from PERCRATEIOAREASEMPRESA where FK_RATEIOAREASEMPRESA = 30"_s);
    };
    // Reads table 30 anew, lets altera change its lines and sends the delta, returning the
    // refusal's message or an empty string when it was taken. Since each call reads again, changes
    // refused in one call do not go with the next.
    const auto aplica = [&](const std::function<void(TClientDataSet&)>& altera) {
        TClientDataSet ds, linhas;
        TCenarioEmpresas::Abre(*s->prov, ds,
                               {{u"TipoSelect", 3}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}, {u"PK", 30}});
        linhas.SetDataSetField(ds.FieldByName(u"QPercRateioAreas"));
        // Runs outside the try: an error from altera, such as muda not finding its line, fails the
        // test and is not mistaken for a refusal by the server.
        altera(linhas);
        // refused at the commit: the apply itself fails
        try {
            // Sent through the provider directly, so that the message can be taken from the
            // result. A refusal may come as a reported error or as an exception; both end as the
            // returned text.
            const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
            return r.ErrorCount == 0 ? QString() : r.Errors[0].Message;
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    const auto muda = [](TClientDataSet& l, int pk, double percentual) {
        // Without this check a failed Locate would let Edit change whichever line happened to be
        // current.
        if (!l.Locate(u"PK"_s, pk)) throw std::runtime_error("linha não lida");
        l.Edit();
        l.FieldByName(u"PERCENTUALRATEIO")->SetAsFloat(percentual);
        l.Post();
    };
    const auto nova = [](TClientDataSet& l, int pk, int area, double percentual) {
        l.Append();
        l.FieldByName(u"PK")->SetAsInteger(pk);
        l.FieldByName(u"FK_RATEIOAREASEMPRESA")->SetAsInteger(30);
        l.FieldByName(u"FK_AREASEMPRESA")->SetAsInteger(area);
        l.FieldByName(u"PERCENTUALRATEIO")->SetAsFloat(percentual);
        l.Post();
    };
    // Looked for letter by letter inside the message, so it has to stay exactly as the server
    // writes it.
    const QString kPassou = u"O Total do Rateio utrapassou 100%"_s;
    // a third line beside 60 + 40, and the 40 raised to 50: refused, nothing written
    EXPECT_TRUE(aplica([&](TClientDataSet& l) { nova(l, 313, 13, 10); }).contains(kPassou));
    EXPECT_TRUE(aplica([&](TClientDataSet& l) { muda(l, 312, 50); }).contains(kPassou));
    EXPECT_EQ(soma(), 100000000);
    EXPECT_EQ(c_.Conta(u"select count(*) from PERCRATEIOAREASEMPRESA where PK = 313"_s), 0);
    // 40 raised to 50 before 60 is lowered to 50, in one packet
    EXPECT_EQ(aplica([&](TClientDataSet& l) {
                  // After this line the running total is 60 + 50 = 110, and after the next 50 + 50
                  // = 100. The order is the point of the case: lowering first would pass through
                  // 90 and not go over.
                  muda(l, 312, 50);
                  muda(l, 311, 50);
              }).toStdString(),
              "");
    EXPECT_EQ(soma(), 100000000);
    // three thirds
    EXPECT_EQ(aplica([&](TClientDataSet& l) {
                  // From 50 + 50 the lines end at 99,999999, so a total just short of 100 is
                  // accepted.
                  muda(l, 311, 33.333333);
                  muda(l, 312, 33.333333);
                  nova(l, 313, 13, 33.333333);
              }).toStdString(),
              "");
    EXPECT_EQ(soma(), 99999999);
}

} // namespace
