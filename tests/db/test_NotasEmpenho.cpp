// Commitment notes in the database (sql/122, sql/148): a note's number is kept once per company,
// book and entity, so two public bodies may send the same number; a note's value is never
// lowered below what its títulos use, while raising it, or changing anything else, stays free.
// Balances are worked out by hand in the comments.
#include "BancoTeste.h"

#include "platform/firebird/DatabaseError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using dbteste::Linha;

class NotasEmpenhoBanco : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {
protected:
    void SetUp() override {
        tr_ = std::make_unique<TCvTransaction>(*db_);
        // two public bodies of company 1 (entities of the demonstration data are left alone)
        for (int pk : {9101, 9102})
            Executa(*tr_, u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
                          "values (%1, %1, 'ORGAO %1', 1, 'S', 'S')"_s.arg(pk));
    }
    void TearDown() override {
        tr_.reset(); // rolls back what the test wrote
    }
    // The text of a refusal, or empty when the statement was accepted.
    QString Recusa(const QString& sql) {
        try {
            Executa(*tr_, sql);
            return {};
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
    }
    QString Nota(int pk, const char* livro, int entidade, const char* numero, const char* valor = "1000.00") {
        return Recusa(u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, CODIGO, VALOR) "
                      "values (%1, 1, '%2', %3, '%4', %5)"_s.arg(pk)
                          .arg(QLatin1String(livro))
                          .arg(entidade ? QString::number(entidade) : u"null"_s)
                          .arg(QLatin1String(numero), QLatin1String(valor)));
    }
    // A payable título of company 1 that uses `valor` of note `nota`.
    QString Titulo(int pk, int nota, const char* valor) {
        return Recusa(
            u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DATAEMISSAO, "
            "VALORTOTAL, VALORORIGINAL, DOCUMENTO, FK_NOTAEMPENHO) values (%1, 1, 9101, 'P', "
            "'2026-02-02', %2, %2, 'T%1', %3)"_s.arg(pk)
                .arg(QLatin1String(valor))
                .arg(nota));
    }
    QString Saldo(int nota) {
        return Consulta(*tr_, u"select cast(SALDO as varchar(20)) from NOTAEMPENHO where PK = :P"_s, {nota})
            .at(0)
            .at(0);
    }

    std::unique_ptr<TCvTransaction> tr_;
};

const QString kRepetido = u"Número de Nota de Empenho já existe."_s;

// One number, two public bodies: both notes are kept; the same body, book and company refuses the
// second (the trigger's message); another book or another company takes it.
TEST_F(NotasEmpenhoBanco, NumeroUmaVezPorEntidade) {
    struct Caso {
        int pk;
        const char* livro;
        int entidade;
        const char* numero;
        bool aceita;
    };
    const Caso casos[] = {
        {9201, "P", 9101, "2026NE0001", true},
        {9202, "P", 9102, "2026NE0001", true},  // another body, same number
        {9203, "P", 9101, "2026NE0001", false}, // the same body again
        {9204, "R", 9101, "2026NE0001", true},  // the other book
        {9205, "P", 9101, "2026NE0002", true},
        {9206, "P", 0, "2026NE0003", true},  // no entity
        {9207, "P", 0, "2026NE0003", false}, // again without entity: the trigger still refuses it
    };
    for (const Caso& c : casos) {
        const QString r = Nota(c.pk, c.livro, c.entidade, c.numero);
        if (c.aceita)
            EXPECT_TRUE(r.isEmpty()) << c.pk << ' ' << r.toStdString();
        else
            EXPECT_TRUE(r.contains(kRepetido)) << c.pk << ' ' << r.toStdString();
    }
    // moving a note onto the body, book or number of another is refused alike
    EXPECT_TRUE(Recusa(u"update NOTAEMPENHO set FK_ENTIDADES = 9101 where PK = 9202"_s).contains(kRepetido));
    EXPECT_TRUE(
        Recusa(u"update NOTAEMPENHO set CODIGO = '2026NE0001' where PK = 9205"_s).contains(kRepetido));
    EXPECT_TRUE(Recusa(u"update NOTAEMPENHO set PAGARRECEBER = 'P' where PK = 9204"_s).contains(kRepetido));
    // a note changed in anything else keeps its own number
    EXPECT_TRUE(Recusa(u"update NOTAEMPENHO set DESCRICAO = 'X' where PK = 9201"_s).isEmpty());
    // the other company takes the number
    EXPECT_TRUE(
        Recusa(u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, CODIGO, VALOR) "
               "values (9208, 2, 'P', 9101, '2026NE0001', 10)"_s)
            .isEmpty());
}

// The key, not only the trigger (two stations saving at once both pass the trigger): the one
// unique key of the notes is on company, book, entity and number.
TEST_F(NotasEmpenhoBanco, ChaveUnicaComAEntidade) {
    const auto chave =
        Consulta(*tr_, u"select trim(C.RDB$CONSTRAINT_NAME), list(trim(S.RDB$FIELD_NAME), ',') "
                       "from RDB$RELATION_CONSTRAINTS C "
                       "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "where C.RDB$RELATION_NAME = 'NOTAEMPENHO' and "
                       "C.RDB$CONSTRAINT_TYPE = 'UNIQUE' group by 1"_s);
    ASSERT_EQ(chave.size(), 1u);
    EXPECT_EQ(chave[0][0], u"UK_NOTAEMPENHO_ENTIDADE_NUMERO"_s);
    QStringList colunas = chave[0][1].split(u',');
    colunas.sort();
    EXPECT_EQ(colunas, (QStringList{u"CODIGO"_s, u"FK_EMPRESAS"_s, u"FK_ENTIDADES"_s, u"PAGARRECEBER"_s}));
}

// A note of 1.000,00 with a título of 600,00: lowering it to 400,00 (balance -200,00) is refused
// with the value in use; 600,00 (balance 0,00) and 700,00 (100,00) are taken; the títulos'
// own refusal keeps its message.
TEST_F(NotasEmpenhoBanco, ValorNuncaAbaixoDoUtilizado) {
    ASSERT_TRUE(Nota(9301, "P", 9101, "NE-30").isEmpty());
    ASSERT_TRUE(Titulo(9301, 9301, "600.00").isEmpty());
    EXPECT_EQ(Saldo(9301), u"400.00"_s);
    // a second título above the balance: the títulos' own message
    EXPECT_TRUE(Titulo(9302, 9301, "500.00").contains(u"Saldo Insuficiente para este título"_s));

    struct Caso {
        const char* valor;
        bool aceita;
        const char* saldo; // after the statement
    };
    const Caso casos[] = {
        {"400.00", false, "400.00"}, {"599.99", false, "400.00"}, {"600.00", true, "0.00"},
        {"700.00", true, "100.00"},  {"0", false, "100.00"},      {"null", false, "100.00"},
    };
    for (const Caso& c : casos) {
        const QString r =
            Recusa(u"update NOTAEMPENHO set VALOR = %1 where PK = 9301"_s.arg(QLatin1String(c.valor)));
        if (c.aceita)
            EXPECT_TRUE(r.isEmpty()) << c.valor << ' ' << r.toStdString();
        else
            EXPECT_TRUE(
                r.contains(u"O valor da Nota de Empenho não pode ser menor que o já utilizado pelos seus "
                           "títulos (600,00)."_s))
                << c.valor << ' ' << r.toStdString();
        EXPECT_EQ(Saldo(9301), QLatin1String(c.saldo)) << c.valor;
    }
    // a change of anything but the value passes, and so does the título's own lowering
    EXPECT_TRUE(
        Recusa(u"update NOTAEMPENHO set DESCRICAO = 'EMPENHO', SALDO = -5 where PK = 9301"_s).isEmpty());
    EXPECT_EQ(Saldo(9301), u"100.00"_s);
    EXPECT_TRUE(Recusa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 650.00 where PK = 9301"_s).isEmpty());
    EXPECT_EQ(Saldo(9301), u"50.00"_s);
    // with the título gone the note may go down to nothing
    EXPECT_TRUE(Recusa(u"delete from TITULOPAGARRECEBER where PK = 9301"_s).isEmpty());
    EXPECT_TRUE(Recusa(u"update NOTAEMPENHO set VALOR = 0 where PK = 9301"_s).isEmpty());
    EXPECT_EQ(Saldo(9301), u"0.00"_s);
}

} // namespace
