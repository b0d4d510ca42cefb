// The database side of the financial classifications and of the consultation of appropriations:
// the next free code below a typed level, the group-title flag kept from the code, and the
// analytic rows of one kind of appropriation.
#include "BancoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

class ClassificacoesTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    // Group 900 with company 900; companies 901 and 902 of their own.
    static void Donos(TCvTransaction& tr) {
        Executa(tr, u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (900, 900, 'GRUPO TESTE')"_s);
        for (int e : {900, 901, 902})
            Executa(tr,
                    u"insert into EMPRESAS (PK, CODIGO, NOME, FK_GRUPOEMPRESAS) values (:P, :C, 'E', :G)"_s,
                    {e, e, e == 900 ? QVariant(900) : QVariant()});
    }
    static void Classe(TCvTransaction& tr, int pk, QVariant empresa, QVariant grupo, const QString& codigo,
                       const QString& ativo = u"S"_s) {
        Executa(tr,
                u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, FK_GRUPOEMPRESAS, DESCRICAO, "
                u"CODIGOCLASSIFICACAO, "
                "ATIVO, TITULOGRUPO) values (:PK, :E, :G, 'C', :COD, :A, 'X')"_s,
                {pk, empresa, grupo, codigo, ativo});
    }
};

TEST_F(ClassificacoesTest, ProximoCodigoETituloGrupoPeloCodigo) {
    TCvTransaction tr(*db_);
    Donos(tr);
    // The classes of group 900 (mask 99.99.999); company 901 uses numbers of its own.
    int pk = 9000;
    for (const char* c : {"01.  .   ", "01.01.   ", "01.01.001", "01.01.007", "01.02.   ", "03.  .   ",
                          "03.99.   ", "05.01.   ", "05.01.999"})
        Classe(tr, ++pk, {}, 900, QString::fromLatin1(c));
    Classe(tr, ++pk, 901, {}, u"01.01.050"_s);
    Classe(tr, ++pk, 901, {}, u"04.07.   "_s);

    struct Caso {
        const char* digitado;
        const char* proximo; // nullptr: none
        const char* tituloGrupo;
    };
    const Caso casos[] = {
        {"01.01.   ", "01.01.008", "S"}, // after the highest number of the level, not in its gaps
        {"01.02.   ", "01.02.001", "S"}, // a level with nothing below starts at 1
        {"01.  .   ", "01.03.   ", "S"}, // an upper level keeps the blank levels below
        {"04.  .   ", nullptr, "S"},     // another owner's 04.07 does not count: a new group of its own
        {"02.  .   ", nullptr, "S"},     // a first-level group the owner has not yet: kept as typed
        {"01.05.   ", nullptr, "S"},     // a new second-level group below an existing one
        {"03.  .   ", nullptr, "S"},     // 99 is the last number of a two-digit level
        {"05.01.   ", nullptr, "S"},     // 999 likewise
        {"01.01.001", nullptr, "N"},     // complete
        {"  .  .   ", nullptr, "S"},     // blank
        {"", nullptr, "S"},
        {"0 .  .   ", nullptr, "S"}, // a level typed in part
        {"01.  .001", nullptr, "N"}, // a level typed below a blank one
        {"01.01.", nullptr, "S"},    // a level of no width
        {"0101", nullptr, "N"},      // no levels at all
    };
    int outro = 9500;
    for (const Caso& c : casos) {
        const QString digitado = QString::fromLatin1(c.digitado);
        const auto r =
            Consulta(tr, u"select CRESULT from PROC_PROXCODIGOCLASSFINAN(null, 900, :C)"_s, {digitado});
        ASSERT_EQ(r.size(), 1u) << c.digitado;
        EXPECT_EQ(r[0][0], c.proximo ? QString::fromLatin1(c.proximo) : u"<null>"_s)
            << '"' << c.digitado << '"';
        // The same code saved by company 902: the database sets the flag, whatever was sent.
        Classe(tr, ++outro, 902, {}, digitado);
        EXPECT_EQ(Consulta(tr, u"select TITULOGRUPO from CLASSFINANCEIRA where PK = :P"_s, {outro})[0][0],
                  QLatin1String(c.tituloGrupo))
            << '"' << c.digitado << '"';
        // (one code at a time: codes that differ only in trailing blanks are one code to the key)
        Executa(tr, u"delete from CLASSFINANCEIRA where PK = :P"_s, {outro});
    }
    // The owner may be given by its company: company 901 numbers its own level 01.01, once it has it.
    EXPECT_EQ(Consulta(tr, u"select CRESULT from PROC_PROXCODIGOCLASSFINAN(901, null, '01.01.   ')"_s)[0][0],
              u"<null>"_s);
    Classe(tr, ++pk, 901, {}, u"01.01.   "_s);
    EXPECT_EQ(Consulta(tr, u"select CRESULT from PROC_PROXCODIGOCLASSFINAN(901, null, '01.01.   ')"_s)[0][0],
              u"01.01.051"_s);
    // A changed code changes the flag.
    Executa(tr, u"update CLASSFINANCEIRA set CODIGOCLASSIFICACAO = '01.02.003' where PK = 9005"_s);
    EXPECT_EQ(Consulta(tr, u"select TITULOGRUPO from CLASSFINANCEIRA where PK = 9005"_s)[0][0], u"N"_s);
    tr.Rollback();
}

TEST_F(ClassificacoesTest, AnaliticoPorBaseDeDataEFiltros) {
    TCvTransaction tr(*db_);
    Donos(tr);
    Classe(tr, 9101, {}, 900, u"01.01.001"_s);
    Classe(tr, 9102, {}, 900, u"01.01.002"_s, u"N"_s); // inactive
    Classe(tr, 9103, 901, {}, u"01.01.001"_s);         // another owner's
    Executa(
        tr,
        u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS) values (9201, 1, 'FORNECEDOR UM', 900)"_s);
    Executa(
        tr,
        u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS) values (9202, 2, 'FORNECEDOR DOIS', 900)"_s);
    Executa(tr, u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (9301, 'NF', 'NOTA')"_s);
    Executa(
        tr,
        u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) values (9401, 900, 1, 'H')"_s);
    // Título 1 of entity 9201 with a document type and history, issued 10/03, instalments due
    // 20/04 and 20/05, settled (one instalment) on 25/04; título 2 of entity 9202 without a
    // document type, issued 15/03, due 15/03.
    Executa(
        tr,
        u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, FK_TIPODOCUMENTO, FK_HISTORICOS, "
        "PAGARRECEBER, DATAEMISSAO, VALORTOTAL, DESCRICAOHISTORICO) "
        "values (9501, 900, 9201, 9301, 9401, 'P', '2026-03-10', 300, 'COMPRA')"_s);
    Executa(tr, u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DATAEMISSAO, "
                "VALORTOTAL) values (9502, 900, 9202, 'P', '2026-03-15', 50)"_s);
    Executa(tr, u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DATAVENCIMENTO, VALORPARCELA) "
                "values (9601, 9501, '2026-05-20', 150)"_s);
    Executa(tr, u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DATAVENCIMENTO, VALORPARCELA) "
                "values (9602, 9501, '2026-04-20', 150)"_s);
    Executa(tr, u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DATAVENCIMENTO, VALORPARCELA) "
                "values (9603, 9502, '2026-03-15', 50)"_s);
    Executa(tr, u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, FK_HISTORICOS, PAGARRECEBER, DATABAIXA) "
                "values (9701, 900, 9401, 'P', '2026-04-25')"_s);
    Executa(
        tr,
        u"insert into PARCELASPAGASBAIXA (PK, FK_BAIXAPAGARRECEBER, FK_PARCELAPAGARRECEBER, FK_ENTIDADES) "
        "values (9801, 9701, 9602, 9201)"_s);
    Executa(tr, u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) values (9900, 900, '9900', 'S')"_s);
    Executa(tr, u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DATAEMISSAO, VALOR, DEBITOCREDITO) "
                "values (9901, 900, 9900, '2026-03-20', 40, 'D')"_s);
    const char* const apropria =
        "insert into APROPRIACAOCLASSFINANCEIRA (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, FK_TITULOPAGARRECEBER, "
        "FK_PARCELASPAGASBAIXA, FK_MOVTOCONTACORRENTE, VALOR, DATA, DEBITOCREDITO) values (:PK, :E, :C, :T, "
        ":B, "
        ":M, :V, :D, 'D')";
    const QVariant n;
    const QVariantList linhas[] = {
        {1, 900, 9101, 9501, n, n, 300, u"2026-03-10"_s},    // título 1
        {2, 900, 9101, 9501, 9801, n, 150, u"2026-04-25"_s}, // its settlement
        {3, 900, 9101, 9502, n, n, 50, u"2026-03-15"_s},     // título 2
        {4, 900, 9101, n, n, 9901, 40, u"2026-03-20"_s},     // a bank movement
        {5, 900, 9101, n, n, n, 10, u"2026-03-05"_s},        // manual
        {6, 900, 9102, 9502, n, n, 50, u"2026-03-15"_s},     // inactive class
        {7, 901, 9103, n, n, n, 70, u"2026-03-05"_s},        // another company
    };
    for (const QVariantList& l : linhas)
        Executa(tr, QString::fromLatin1(apropria), l);

    struct Caso {
        const char* nome;
        const char* tipoData;
        int item;
        const char* inativos;
        int entidade, historico, tipoDoc;
        const char* apenasSemTipo;
        std::vector<Linha> esperado; // appropriation, date, título, settlement, movement, entity
    };
    const Caso casos[] = {
        {"emissao",
         "E",
         0,
         "N",
         0,
         0,
         0,
         "N",
         {{"1", "10/03/2026", "9501", "0", "0", "FORNECEDOR UM"},
          {"3", "15/03/2026", "9502", "0", "0", "FORNECEDOR DOIS"},
          {"4", "20/03/2026", "0", "0", "9901", "<null>"},
          {"5", "05/03/2026", "0", "0", "0", "<null>"}}},
        {"vencimento (a primeira parcela)",
         "V",
         9101,
         "N",
         0,
         0,
         0,
         "N",
         {{"1", "20/04/2026", "9501", "0", "0", "FORNECEDOR UM"},
          {"3", "15/03/2026", "9502", "0", "0", "FORNECEDOR DOIS"},
          {"4", "20/03/2026", "0", "0", "9901", "<null>"},
          {"5", "05/03/2026", "0", "0", "0", "<null>"}}},
        {"baixa",
         "B",
         0,
         "N",
         0,
         0,
         0,
         "N",
         {{"2", "25/04/2026", "9501", "9701", "0", "FORNECEDOR UM"},
          {"4", "20/03/2026", "0", "0", "9901", "<null>"},
          {"5", "05/03/2026", "0", "0", "0", "<null>"}}},
        {"inativas incluidas",
         "E",
         9102,
         "S",
         0,
         0,
         0,
         "N",
         {{"6", "15/03/2026", "9502", "0", "0", "FORNECEDOR DOIS"}}},
        {"inativa sem pedir", "E", 9102, "N", 0, 0, 0, "N", {}},
        {"entidade",
         "E",
         0,
         "N",
         9202,
         0,
         0,
         "N",
         {{"3", "15/03/2026", "9502", "0", "0", "FORNECEDOR DOIS"}}},
        {"historico",
         "B",
         0,
         "N",
         0,
         9401,
         0,
         "N",
         {{"2", "25/04/2026", "9501", "9701", "0", "FORNECEDOR UM"}}},
        {"tipo de documento",
         "E",
         0,
         "N",
         0,
         0,
         9301,
         "N",
         {{"1", "10/03/2026", "9501", "0", "0", "FORNECEDOR UM"}}},
        {"apenas sem tipo",
         "E",
         0,
         "N",
         0,
         0,
         0,
         "S",
         {{"3", "15/03/2026", "9502", "0", "0", "FORNECEDOR DOIS"},
          {"4", "20/03/2026", "0", "0", "9901", "<null>"},
          {"5", "05/03/2026", "0", "0", "0", "<null>"}}},
    };
    for (const Caso& c : casos) {
        const auto l =
            Consulta(tr,
                     u"select IPKAPROPRIACAOCLASSFINAN, DDATA, IPKTITULOPAGARRECEBER, IPKBAIXAPAGARRECEBER, "
                     "IPKMOVTOCONTACORRENTE, SNOMEENTIDADE from PROC_CLASSFINANANALITICA(900, 900, :TD, date "
                     "'2026-03-01', "
                     "date '2026-04-30', :I, :INAT, 'S', 'S', :ENT, :HIS, :DOC, :SEM) order by 1"_s,
                     {QString::fromLatin1(c.tipoData), c.item, QString::fromLatin1(c.inativos), c.entidade,
                      c.historico, c.tipoDoc, QString::fromLatin1(c.apenasSemTipo)});
        EXPECT_EQ(l, c.esperado) << c.nome;
    }
    // The two fixed arguments: "N" leaves out the bank movements, then the manual rows.
    EXPECT_EQ(Consulta(tr,
                       u"select IPKAPROPRIACAOCLASSFINAN from PROC_CLASSFINANANALITICA(900, 900, 'B', "
                       "date '2026-03-01', date '2026-04-30', 0, 'N', 'N', 'S', 0, 0, 0, 'N') order by 1"_s),
              (std::vector<Linha>{{"2"}, {"5"}}));
    EXPECT_EQ(Consulta(tr,
                       u"select IPKAPROPRIACAOCLASSFINAN from PROC_CLASSFINANANALITICA(900, 900, 'B', "
                       "date '2026-03-01', date '2026-04-30', 0, 'N', 'S', 'N', 0, 0, 0, 'N') order by 1"_s),
              (std::vector<Linha>{{"2"}, {"4"}}));
    tr.Rollback();
}

} // namespace
