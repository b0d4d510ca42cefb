// The database's rules of reimbursements: codes from one numbering for both registers, the
// calculation's value kept from its reimbursements, a calculated reimbursement kept as it is, and
// the título named after its calculation with every digit of the code.
#include "FixtureReembolsos.h"

using namespace Qt::StringLiterals;

namespace {

class BancoReembolsos : public ReembolsosTeste {};

TEST_F(BancoReembolsos, NumeracaoCompartilhada) {
    // Must come before the inserts, which give no CODIGO and depend on this numbering. Its row
    // starts at 0 and is registered for REEMBOLSOS alone, yet serves the calculations too.
    Numera();
    Executa(u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO) values "
            "(1, 1, 101, '2026-11-01', 10, 'C')"_s);
    Executa(
        u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA) values (2, 1, 101, '2026-11-30')"_s);
    Executa(u"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO) values "
            "(3, 1, 101, '2026-11-01', 10, 'C')"_s);
    // The calculation inserted between the two reimbursements took code 2, hence the gap; separate
    // numberings would give 1;2 here.
    EXPECT_EQ(Texto1(u"select list(CODIGO, ';') from (select CODIGO from REEMBOLSOS order by PK)"_s),
              u"1;3"_s);
    EXPECT_EQ(Valor(u"select CODIGO from APURACAOREEMBOLSOS where PK = 2"_s).toInt(), 2);
}

TEST_F(BancoReembolsos, ValorDaApuracaoSegueOsReembolsos) {
    Apuracao(700, 1, 101);
    struct Caso {
        const char* sql;
        const char* valor;
    };
    // The cases share the same rows and each starts from what the previous one left, so their
    // order matters and none can be run alone.
    const Caso casos[] = {
        {"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO, "
         "FK_APURACAOREEMBOLSOS) "
         "values (901, 1, 101, '2026-11-01', 100, 'C', 700)",
         "100"},
        {"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO) "
         "values (902, 1, 101, '2026-11-01', 30, 'C')",
         "100"},
        {"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = 700 where PK = 902", "130"},
        {"insert into REEMBOLSOS (PK, FK_EMPRESAS, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO, "
         "FK_APURACAOREEMBOLSOS) "
         "values (903, 1, 101, '2026-11-01', 50, 'D', 700)",
         "80"},
        // a station sending another value is corrected
        {"update APURACAOREEMBOLSOS set VALOR = 999 where PK = 700", "80"},
        {"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = null where PK = 901", "-20"},
    };
    // The total goes 100, still 100 while 902 is free, 130 once it is linked, and 80 after the
    // debit of 50. When 901 leaves, 30 - 50 gives -20: the database keeps a negative value, and it
    // is the form that refuses to save one.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        Executa(QString::fromLatin1(c.sql));
        EXPECT_EQ(Soma(u"select VALOR from APURACAOREEMBOLSOS where PK = 700"_s), Rs(c.valor));
    }
}

TEST_F(BancoReembolsos, ApuradoNaoMuda) {
    Apuracao(700, 1, 101);
    Reembolso(901, 1, 101, "100", "C", 700);
    // Value, sign, customer and the row itself are what the calculation was made from, so each of
    // these changes must fail while the link stands.
    for (const char* sql :
         {"update REEMBOLSOS set VALOR = 90 where PK = 901",
          "update REEMBOLSOS set DEBITOCREDITO = 'D' where PK = 901",
          "update REEMBOLSOS set FK_ENTIDADES = 100 where PK = 901", "delete from REEMBOLSOS where PK = 901"})
        EXPECT_ANY_THROW(Executa(QString::fromLatin1(sql))) << sql;
    // its text may be mended, and it may leave the calculation
    Executa(u"update REEMBOLSOS set DESCRICAOHISTORICO = 'OUTRO' where PK = 901"_s);
    Executa(u"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = null where PK = 901"_s);
    // The same change was refused above; it passes now because the link was removed first, in a
    // statement of its own.
    Executa(u"update REEMBOLSOS set VALOR = 90 where PK = 901"_s);
    EXPECT_EQ(Soma(u"select VALOR from REEMBOLSOS where PK = 901"_s), Rs("90"));
}

TEST_F(BancoReembolsos, DocumentoComTodosOsDigitos) {
    struct Caso {
        int codigo;
        const char* documento;
    };
    // The code is padded with zeros to six digits but never cut: 42 becomes RB.000042, while the
    // seven digits of 1000000 are all kept.
    const Caso casos[] = {{42, "RB.000042"}, {999999, "RB.999999"}, {1000000, "RB.1000000"}};
    int pk = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        Apuracao(pk, c.codigo, 101);
        // The last two arguments add a column and its value to the insert, tying the título to the
        // calculation whose code will name it.
        Dados().Titulo(pk + 100, 1, "R", QDate(2026, 11, 30), 101, u", FK_APURACAOREEMBOLSOS"_s,
                       u", "_s + QString::number(pk));
        // Clears whatever name the row was given, so the one read back next can only come from the
        // database.
        Executa(u"update TITULOPAGARRECEBER set DOCUMENTO = null where PK = %1"_s.arg(pk + 100));
        EXPECT_EQ(Texto1(u"select DOCUMENTO from TITULOPAGARRECEBER where PK = %1"_s.arg(pk + 100)),
                  QString::fromLatin1(c.documento));
        // The instalment is sent with the suffix alone, and the database puts the título's
        // document before it, giving RB.000042-1/1 in the first case. The título must therefore
        // have its name before this insert.
        Executa(
            u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
            "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO) values (%1, %2, 1, "
            "'-1/1', '2026-12-30', 0, 0, 0, 'N')"_s.arg(pk + 200)
                .arg(pk + 100));
        EXPECT_EQ(Texto1(u"select DOCUMENTOPARCELA from PARCPAGARRECEBER where PK = %1"_s.arg(pk + 200)),
                  QString::fromLatin1(c.documento) + u"-1/1"_s);
        // Gives each case fresh keys, since rows of earlier cases stay in the tables: 700, 800 and
        // 900 for the first, 701, 801 and 901 for the second.
        ++pk;
    }
}

} // namespace
