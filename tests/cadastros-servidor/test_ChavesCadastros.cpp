// Two stations save the same code of a register at once: each form found the code free before
// saving, so only the database can refuse the second. Each case races two attachments of their
// own: the first writes its row and has not committed when the second writes the same; the second
// meets the first's row (a lock conflict, tried again as the client does, or the key itself) and
// ends refused with the register's own message, never the database's text; one row is kept.
#include "CenarioEmpresas.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibMensagensChavesCadastros.h"
#include "tests/server/casos/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace cenario;

namespace {

constexpr char16_t kCodigoJaExiste[] = u"Código já existe";

bool EhTravamento(const EDatabaseError& e) {
    const int c = e.SqlCode();
    return c == -901 || c == -913;
}

class ChavesCadastros : public ::testing::Test {
protected:
    // A second attachment to the scenario's database, as another station's connection has.
    std::unique_ptr<TCvDataBase> Anexo() {
        auto db = std::make_unique<TCvDataBase>();
        db->SetDatabaseName(c_.Servidor().Anexo().DatabaseName());
        db->SetParams(c_.Servidor().Anexo().Params());
        db->Open();
        return db;
    }
    static void Executa(TCvTransaction& t, const QString& sql) {
        TCvQuery q;
        q.SetTransaction(&t);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    // The race: station A writes `sqlA` and keeps its transaction open while station B writes
    // `sqlB`; A commits; a B refused by a lock conflict tries again (as the client does) once A
    // has committed. The message B's user reads (the register's, when the database's text names
    // a key of the registers), or nothing when B's row was saved.
    std::optional<QString> Corrida(const QString& sqlA, const QString& sqlB) {
        auto a = Anexo();
        auto b = Anexo();
        TCvTransaction ta(*a);
        Executa(ta, sqlA);
        std::optional<QString> recusa;
        bool tentaDeNovo = false;
        {
            TCvTransaction tb(*b);
            try {
                Executa(tb, sqlB);
                tb.Commit();
            } catch (const EDatabaseError& e) {
                if (EhTravamento(e))
                    tentaDeNovo = true;
                else
                    recusa = Traduz(e);
            }
        }
        ta.Commit();
        if (tentaDeNovo) {
            TCvTransaction tb(*b);
            try {
                Executa(tb, sqlB);
                tb.Commit();
            } catch (const EDatabaseError& e) {
                recusa = Traduz(e);
            }
        }
        return recusa;
    }
    static QString Traduz(const EDatabaseError& e) {
        if (e.SqlCode() == -803) return MensagemChaveCadastro(e.FullMessage()).value_or(e.FullMessage());
        return e.Message();
    }
    TCenarioEmpresas c_;
};

// One row per register: the rows the case needs first, the row both stations write (%1 its key),
// and what the second one reads. Group 10 owns the rows kept per company or group.
struct Caso {
    const char* nome;
    std::vector<const char*> antes;
    const char* linha;
    const char16_t* mensagem;
};

const Caso kCasos[] = {
    {"código de entidade",
     {},
     "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE) values (%1, 777, 'E%1', 10, 'S')",
     kCodigoJaExiste},
    {"CPF de cliente",
     {},
     "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE, CPF) "
     "values (%1, %1, 'E%1', 10, 'S', '529.982.247-25')",
     u"Já existe um Clientes com este CPF."},
    {"histórico",
     {},
     "insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO) values (%1, 10, 777, 'H')",
     kCodigoJaExiste},
    {"centro de custo",
     {},
     "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (%1, 10, 777, 'C')",
     kCodigoJaExiste},
    {"centro de custo do cliente",
     {"insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE) values (8801, 8801, 'CLI', 10, "
      "'S')"},
     "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, FK_ENTIDADES) "
     "values (%1, 10, %1, 'C', 8801)",
     u"Já existe um Centro de Custo para este Cliente."},
    {"administradora de cartão",
     {},
     "insert into ADMCARTAOCREDITO (PK, FK_GRUPOEMPRESAS, CODADMCARTAO, NOME) values (%1, 10, 777, 'A')",
     kCodigoJaExiste},
    {"modelo de cheque",
     {},
     "insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO) values (%1, 777, 'M')",
     kCodigoJaExiste},
    {"nível de áreas",
     {},
     "insert into NIVELAREAS (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (%1, 10, 777, 'N')",
     kCodigoJaExiste},
    {"área",
     {},
     "insert into AREAS (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (%1, 10, 777, 'A')",
     kCodigoJaExiste},
    {"classificação financeira",
     {},
     "insert into CLASSFINANCEIRA (PK, FK_GRUPOEMPRESAS, CODIGOCLASSIFICACAO, DESCRICAO) "
     "values (%1, 10, '07.01.001', 'C')",
     kCodigoJaExiste},
    {"tabela de rateio de centros de custo",
     {},
     "insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (%1, 10, 777, 'R')",
     kCodigoJaExiste},
    {"tabela de rateio de áreas",
     {},
     "insert into RATEIOAREASEMPRESA (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (%1, 10, 777, 'R')",
     kCodigoJaExiste},
    {"linha de rateio de centros de custo",
     {"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (8802, 10, 8802, 'R')",
      "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (8803, 10, 8803, "
      "'C')"},
     "insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
     "values (%1, 8802, 8803, 50)",
     u"Código repetido !!!"},
    {"linha de rateio de áreas",
     {"insert into RATEIOAREASEMPRESA (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (8802, 10, 8802, 'R')",
      "insert into AREAS (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (8803, 10, 8803, 'A')"},
     "insert into PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) "
     "values (%1, 8802, 8803, 50)",
     u"Código repetido !!!"},
    {"agência",
     {},
     "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (%1, 1, '0007', 'A')",
     u"Agência já existe, verifique os códigos da agência e banco"},
    {"conta corrente",
     {"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (8804, 1, '8804', 'A')"},
     "insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE) values (%1, 1, 8804, "
     "'12345-6')",
     u"Conta já existe, verifique os códigos da Conta e Agência"},
    {"beneficiário de conta",
     {},
     "insert into BENEFICIARIOCONTACORRENTE (PK, CODIGO, NOME) values (%1, 777, 'B')",
     kCodigoJaExiste},
    {"configuração de retorno CNAB",
     {},
     "insert into CONFIGURACAORETORNOCNAB (PK, CODIGO, DESCRICAO) values (%1, 777, 'R')",
     kCodigoJaExiste},
    {"coluna de erro do retorno CNAB",
     {"insert into CONFIGURACAORETORNOCNAB (PK, CODIGO, DESCRICAO) values (8805, 8805, 'R')"},
     "insert into ERROSRETORNOCNAB (PK, FK_CONFIGURACAORETORNOCNAB, COLUNA) values (%1, 8805, 100)",
     u"Código repetido !!!"},
    {"parâmetro de numeração",
     {},
     "insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL) "
     "select %1, 10, max(PK), 'S' from TIPOCADASTRO",
     kCodigoJaExiste},
    {"região",
     {},
     "insert into REGIAO (PK, FK_GRUPOEMPRESAS, CODREGIAO, DESCRICAO) values (%1, 10, 777, 'R')",
     kCodigoJaExiste},
    {"grupo de entidades",
     {},
     "insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGOGRUPO, DESCRICAO) values (%1, 10, 777, 'G')",
     kCodigoJaExiste},
    {"feriado",
     {},
     "insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO) "
     "values (%1, '12/03', 2027, 'F', 'N', 'F')",
     u"Feriado já cadastrado."},
    {"tipo de documento",
     {},
     "insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (%1, 'NF7', 'NOTA')",
     u"Código de Tipo de Documento já existe."},
    {"tipo de cobrança",
     {},
     "insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (%1, 777, 'BOLETO')",
     kCodigoJaExiste},
    {"condição de pagamento do grupo",
     {},
     "insert into CONDICAOPAGAMENTO (PK, CODIGO, DESCRICAO, NUMEROPARCELAS, FK_GRUPOEMPRESAS) "
     "values (%1, 777, '30 DIAS', 1, 10)",
     kCodigoJaExiste},
    {"condição de pagamento da empresa",
     {},
     "insert into CONDICAOPAGAMENTO (PK, CODIGO, DESCRICAO, NUMEROPARCELAS, FK_EMPRESAS) "
     "values (%1, 778, '30 DIAS', 1, 3)",
     kCodigoJaExiste},
    {"código de despesa fixa",
     {},
     "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, DESCRICAOHISTORICO) values (%1, 1, 777, 'ALUGUEL')",
     kCodigoJaExiste},
    {"identificador de despesa fixa",
     {},
     "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) "
     "values (%1, 1, %1, 'ALUGUEL', 'ALUGUEL')",
     u"Identificador já existe"},
    {"número de nota de empenho",
     {},
     "insert into NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, DATA, VALOR) "
     "values (%1, 1, 'P', 'NE-77', '2026-12-01', 100)",
     u"Número de Nota de Empenho já existe."},
    // the number as the register's trigger compares it: without case and blanks
    {"número de nota de empenho em outras maiúsculas e espaços",
     {},
     "insert into NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, DATA, VALOR) "
     "values (%1, 1, 'P', iif(mod(%1, 2) = 0, 'NE-78', ' ne -78'), '2026-12-01', 100)",
     u"Número de Nota de Empenho já existe."},
    // a seller added to the same título by two stations: each row's commission is paid
    {"vendedor do título",
     {"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DOCUMENTO, DATAEMISSAO) "
      "values (8806, 1, 'R', 'V8806', '2026-12-01')",
      "insert into VENDEDOR (PK, CODIGO, NOME) values (8807, 8807, 'V')"},
     "insert into VENDEDORNOTAFISCAL (PK, FK_TITULOPAGARRECEBER, FK_VENDEDOR, PERCENTUALCOMISSAO) "
     "values (%1, 8806, 8807, 5)",
     u"Código repetido !!!"},
    // the company's one row of synthetic accounts, inserted by each form that found none
    {"contas sintéticas da empresa",
     {},
     "insert into CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) values (%1, 1, '1.1.2')",
     u"As contas sintéticas desta empresa acabam de ser gravadas em outra estação. Feche a tela e abra-a "
     u"de novo para alterá-las."},
    // "Define Driver" of one printer on two stations: the name as each printer reports it
    {"nome do tipo de impressora",
     {},
     "insert into TIPOIMPRESSORA (PK, CODIGO, NOME, FK_DRIVERIMPRESSORA) "
     "values (%1, %1, iif(mod(%1, 2) = 0, 'Epson TM-T20', 'EPSON tm-t20'), 1)",
     u"Já existe um Tipo Impressora com este nome (talvez gravado agora em outra estação). Cancele e "
     u"abra o tipo existente para alterá-lo."},
};

TEST_F(ChavesCadastros, DuasEstacoesGravamOMesmoCodigo) {
    int pk = 8900;
    for (const Caso& k : kCasos) {
        for (const char* sql : k.antes)
            c_.Executa(QString::fromUtf8(sql));
        const QString linha = QString::fromUtf8(k.linha);
        pk += 2;
        const std::optional<QString> recusa = Corrida(linha.arg(pk), linha.arg(pk + 1));
        ASSERT_TRUE(recusa.has_value()) << k.nome << ": as duas estações gravaram";
        EXPECT_EQ(*recusa, QString::fromUtf16(k.mensagem)) << k.nome;
    }
}

// Two stations adding a line of 60 % each to one apportionment table at the same moment: the
// second is refused with the register's message once the first has committed, and the table keeps
// 60 %. Lines of 40 % and 60 % added the same way both stay (100 % is a whole table).
TEST_F(ChavesCadastros, DuasEstacoesNaoPassamORateioDeCem) {
    struct Tabela {
        const char* nome;
        std::vector<const char*> antes;
        const char* linha; // %1 the line's key, %2 its percentage
        const char* soma;
        const char* muda; // %1 the line's key, %2 its new percentage
    };
    const Tabela tabelas[] = {
        {"áreas",
         {"insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (8811, 8811, 'A', 'S', "
          "10)",
          "insert into AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_GRUPOEMPRESAS) values (8812, 8812, 'B', 'S', "
          "10)",
          "insert into RATEIOAREASEMPRESA (PK, CODIGO, DESCRICAO, FK_GRUPOEMPRESAS) values (8810, 8810, 'R', "
          "10)"},
         "insert into PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) "
         "values (%1, 8810, iif(mod(%1, 2) = 0, 8811, 8812), %2)",
         "select cast(sum(PERCENTUALRATEIO) as integer) from PERCRATEIOAREASEMPRESA where "
         "FK_RATEIOAREASEMPRESA = "
         "8810",
         "update PERCRATEIOAREASEMPRESA set PERCENTUALRATEIO = %2 where PK = %1"},
        {"centros de custo",
         {"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (8821, 10, "
          "8821, 'A')",
          "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (8822, 10, "
          "8822, 'B')",
          "insert into RATEIOCENTROCUSTO (PK, CODIGO, DESCRICAO, FK_GRUPOEMPRESAS) values (8820, 8820, 'R', "
          "10)"},
         "insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
         "values (%1, 8820, iif(mod(%1, 2) = 0, 8821, 8822), %2)",
         "select cast(sum(PERCENTUAL) as integer) from PERCENTUALRATEIOCENTROCUSTO where "
         "FK_RATEIOCENTROCUSTO = 8820",
         "update PERCENTUALRATEIOCENTROCUSTO set PERCENTUAL = %2 where PK = %1"},
    };
    for (const Tabela& t : tabelas) {
        SCOPED_TRACE(t.nome);
        for (const char* sql : t.antes)
            c_.Executa(QString::fromUtf8(sql));
        const QString linha = QString::fromUtf8(t.linha);
        const std::optional<QString> recusa = Corrida(linha.arg(8900).arg(60), linha.arg(8901).arg(60));
        ASSERT_TRUE(recusa.has_value()) << "as duas estações gravaram";
        EXPECT_EQ(*recusa, u"O Total do Rateio utrapassou 100%"_s);
        EXPECT_EQ(c_.Conta(QString::fromUtf8(t.soma)), 60);
        c_.Executa(u"delete from %1 where PK = 8900"_s.arg(linha.section(u' ', 2, 2)));
        const std::optional<QString> livre = Corrida(linha.arg(8902).arg(40), linha.arg(8903).arg(60));
        EXPECT_FALSE(livre.has_value()) << livre.value_or(QString()).toStdString();
        EXPECT_EQ(c_.Conta(QString::fromUtf8(t.soma)), 100);
        // while one station's change of a line is not committed, the other's change of another
        // line of the table waits (here: a lock conflict), so the two totals are never judged apart
        auto a = Anexo();
        auto b = Anexo();
        TCvTransaction ta(*a);
        Executa(ta, QString::fromUtf8(t.muda).arg(8902).arg(30));
        TCvTransaction tb(*b);
        try {
            Executa(tb, QString::fromUtf8(t.muda).arg(8903).arg(70));
            ADD_FAILURE() << "a segunda estação mudou a tabela sem esperar a primeira";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(EhTravamento(e)) << e.Message().toStdString();
        }
    }
}

// Two stations putting one receivable instalment into two discount batches at the same moment:
// the bill would be advanced twice. The second finds it no longer open once the first committed.
TEST_F(ChavesCadastros, DuasEstacoesNaoDescontamAMesmaDuplicata) {
    for (const char* sql : {
             "insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DOCUMENTO, DATAEMISSAO, "
             "VALORORIGINAL, "
             "VALORTOTAL) values (8830, 1, 'R', 'D8830', '2026-03-01', 100, 100)",
             "insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
             "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA) "
             "values (8831, 8830, 1, 'D8830/1', '2026-04-01', 100, 100, 100)",
             "insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (8832, 1, 8832, "
             "'2026-03-25')",
             "insert into DESCONTODUPLICATAS (PK, FK_EMPRESAS, CODIGO, DATA) values (8833, 1, 8833, "
             "'2026-03-25')",
         })
        c_.Executa(QString::fromUtf8(sql));
    const QString linha =
        u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA, "
        "FK_DESCONTODUPLICATAS) values (%1, 8831, 2, '2026-03-25', iif(mod(%1, 2) = 0, 8832, 8833))"_s;
    const std::optional<QString> recusa = Corrida(linha.arg(8900), linha.arg(8901));
    ASSERT_TRUE(recusa.has_value()) << "as duas estações descontaram a parcela";
    EXPECT_EQ(*recusa, u"A parcela D8830/1 não está em aberto e não pode ser descontada."_s);
    EXPECT_EQ(c_.Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 8831 "
                       "and FK_DESCONTODUPLICATAS is not null"_s),
              1);
}

// What stays free: the same code in another owner, several customers without CPF, cost centres of
// no customer, a supplier with a customer's CPF (the suppliers' register does not test it), the
// same holiday in another year or state, return layouts without code.
TEST_F(ChavesCadastros, OQueNaoConflitaContinuaLivre) {
    struct Livre {
        const char* nome;
        const char* a;
        const char* b;
    };
    const Livre livres[] = {
        {"código em outra empresa",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE) values (8901, 777, 'A', 10, "
         "'S')",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE) values (8902, 777, 'B', 3, 'S')"},
        {"entidades importadas sem código (código 0)",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE) values (8901, 0, 'A', 10, 'S')",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE) values (8902, 0, 'B', 10, 'S')"},
        {"clientes sem CPF",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE, CPF) "
         "values (8901, 8901, 'A', 10, 'S', '   .   .   -  ')",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE, CPF) "
         "values (8902, 8902, 'B', 10, 'S', '   .   .   -  ')"},
        {"fornecedor com o CPF de um cliente",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE, CPF) "
         "values (8901, 8901, 'A', 10, 'S', '529.982.247-25')",
         "insert into ENTIDADES (PK, CODIGO, NOME, FK_GRUPOEMPRESAS, CLIENTE, FORNECEDOR, CPF) "
         "values (8902, 8902, 'B', 10, 'N', 'S', '529.982.247-25')"},
        {"centros de custo sem cliente",
         "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (8901, 10, 1, "
         "'A')",
         "insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) values (8902, 10, 2, "
         "'B')"},
        {"agência de outro banco",
         "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (8901, 1, '0007', 'A')",
         "insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (8902, 2, '0007', 'B')"},
        {"feriado de outro ano",
         "insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO) "
         "values (8901, '12/03', 2027, 'A', 'N', 'F')",
         "insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO) "
         "values (8902, '12/03', 2028, 'B', 'N', 'F')"},
        {"feriados estaduais de estados diferentes",
         "insert into FERIADOS (PK, DIAMES, DESCRICAO, FERIADOFIXO, TIPOFERIADO, FK_ESTADOS) "
         "values (8901, '13/03', 'A', 'S', 'E', 1)",
         "insert into FERIADOS (PK, DIAMES, DESCRICAO, FERIADOFIXO, TIPOFERIADO, FK_ESTADOS) "
         "values (8902, '13/03', 'B', 'S', 'E', 2)"},
        {"retornos CNAB sem código", "insert into CONFIGURACAORETORNOCNAB (PK, DESCRICAO) values (8901, 'A')",
         "insert into CONFIGURACAORETORNOCNAB (PK, DESCRICAO) values (8902, 'B')"},
        {"despesas fixas sem identificador",
         "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) "
         "values (8901, 1, 8901, '  ', 'A')",
         "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, DESCRICAOHISTORICO) values (8902, 1, 8902, 'B')"},
        {"identificador de despesa fixa em outra empresa",
         "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) "
         "values (8901, 1, 8901, 'ALUGUEL', 'A')",
         "insert into DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) "
         "values (8902, 2, 8902, 'ALUGUEL', 'B')"},
    };
    for (const Livre& l : livres) {
        const std::optional<QString> recusa = Corrida(QString::fromUtf8(l.a), QString::fromUtf8(l.b));
        EXPECT_FALSE(recusa.has_value()) << l.nome << ": " << recusa.value_or(QString()).toStdString();
        for (const char* t :
             {"ENTIDADES", "CENTROCUSTO", "AGENCIAS", "FERIADOS", "CONFIGURACAORETORNOCNAB", "DESPESASFIXAS"})
            c_.Executa(u"delete from %1 where PK in (8901, 8902)"_s.arg(QLatin1String(t)));
    }
}

// Through the server: two stations of the group save a history with one code; the second reads
// the register's message.
TEST_F(ChavesCadastros, SegundaEstacaoLeAMensagemDoCadastro) {
    auto a = c_.EntraMaria(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
    auto b = c_.EntraChefe(u"DmCadHistorico"_s, u"dspCadHistorico"_s);
    TClientDataSet da(u"cdsHistorico"_s), db(u"cdsHistorico"_s);
    int pk = 8900;
    for (auto [ds, s] : {std::pair{&da, a.get()}, std::pair{&db, b.get()}}) {
        TCenarioEmpresas::Abre(*s->prov, *ds,
                               {{u"PK", -1}, {u"FK_EMPRESAS", kMatriz}, {u"FK_GRUPOEMPRESAS", kGrupoNorte}});
        ds->Append();
        ds->FieldByName(u"PK")->SetAsInteger(++pk);
        ds->FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(kGrupoNorte);
        ds->FieldByName(u"CODIGOHISTORICO")->SetAsInteger(777);
        ds->FieldByName(u"DESCRICAO")->SetAsString(u"ALUGUEL"_s);
        ds->Post();
    }
    EXPECT_EQ(a->prov->ApplyUpdates(da.Delta(), 0).ErrorCount, 0);
    const TApplyResult rb = b->prov->ApplyUpdates(db.Delta(), 0);
    ASSERT_EQ(rb.Errors.size(), 1u);
    EXPECT_EQ(rb.Errors[0].Message, QString::fromUtf16(kCodigoJaExiste));
    EXPECT_EQ(
        c_.Conta(u"select count(*) from HISTORICO where CODIGOHISTORICO = 777 and FK_GRUPOEMPRESAS = 10"_s),
        1);
}

} // namespace
