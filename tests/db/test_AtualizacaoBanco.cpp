// The upgrade of an older database in one command: a database of the previous release (its scripts
// as the fixture lists them, its demonstration data and a few settlements) brought to this release
// ends with the metadata of a new database and every row and sum it had; a second run changes
// nothing; a new database has every step; a step whose keys the rows would break is refused
// before anything changes, and the message says what to put right.
#include "BancoVersao.h"

#include "db/AtualizacaoBanco.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Script.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;
using versaoteste::Abre;
using versaoteste::Diferencas;
using versaoteste::LinhasESomas;
using versaoteste::Metadados;

// The previous release's database: the tree of commit cb2cdbc, the last before the upgrade notes
// 045 to 048, with its demonstration data and a few settlements.
class BancoVersaoAnterior : public versaoteste::BancoVersao {
public:
    BancoVersaoAnterior()
        : versaoteste::BancoVersao(u"versao-anterior"_s,
                                   versaoteste::ScriptsDaVersao(u"versao_anterior.txt"_s, {u"versao_anterior/"_s},
                                                                {u"movimento_versao_anterior.sql"_s})) {}
};

OpcoesAtualizacao Opcoes(const QString& caminho) {
    OpcoesAtualizacao o;
    o.banco = caminho;
    o.usuario = u"SYSTEMTABLES"_s;
    // Throw-away databases keep the engine's default cache.
    o.paginasCache = 0;
    // The boletos' digits are the admin tool's (tested with the bank rules); here only its call.
    o.acaoPrograma = [](const QString&, TCvDataBase&) {};
    return o;
}

TEST(AtualizacaoBanco, VersaoAnteriorFicaIgualAoBancoNovoSemPerderLinhasNemSomas) {
    BancoVersaoAnterior anterior;
    TCvDataBase db;
    Abre(db, anterior.Caminho());
    const QMap<QString, QString> antes = LinhasESomas(db);
    EXPECT_TRUE(PassosRegistrados(db).isEmpty());

    QStringList avisos;
    OpcoesAtualizacao o = Opcoes(anterior.Caminho());
    o.aviso = [&avisos](const QString& t) { avisos << t; };
    QStringList acoes;
    o.acaoPrograma = [&acoes](const QString& acao, TCvDataBase&) { acoes << acao; };
    const ResultadoAtualizacao r = AtualizaBancoDados(db, o);
    // The release had every step up to 044 (040_dados_iniciais_cadastros can be run again).
    EXPECT_EQ(r.executados.mid(0, 5), (QStringList{u"040_dados_iniciais_cadastros"_s, u"045_planos_baixas"_s,
                                                   u"046_cobranca_bancos"_s, u"047_baixas_conferidas_confirmacao"_s,
                                                   u"048_planos_cheques_cache"_s}))
        << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(r.executados.contains(u"049_cobranca_digitos_juros"_s));
    // the stored check digits by the banks' rules (049), then BRB's by its key's digits (061), then
    // BRB's alone by its mended key (063)
    EXPECT_EQ(acoes, (QStringList{u"RecalculaDigitosBoletos"_s, u"RecalculaDigitosBoletos"_s,
                                  u"RecalculaDigitosBoletosBRB"_s}));
    EXPECT_TRUE(r.reconhecidos.contains(u"044_layouts_relatorios_selecoes"_s));
    EXPECT_TRUE(r.estatisticas);
    QStringList todos;
    for (const PassoAtualizacao& p : PassosAtualizacao())
        todos << QString::fromUtf8(p.id);
    todos.sort();
    EXPECT_EQ(PassosRegistrados(db), todos);

    // The metadata of a new database.
    dbteste::BancoTemporario novo(dbteste::TipoBanco::Principal);
    TCvDataBase dbNovo;
    novo.Configura(dbNovo);
    dbNovo.Open();
    const QMap<QString, QStringList> meta = Metadados(db);
    const QMap<QString, QStringList> metaNovo = Metadados(dbNovo);
    ASSERT_GT(meta.value(u"colunas"_s).size(), 1000);
    EXPECT_TRUE(meta == metaNovo) << Diferencas(meta, metaNovo);

    // Every row and every sum of money kept; the delivered data only grows.
    const QMap<QString, QString> depois = LinhasESomas(db);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (versaoteste::TabelasEntregues().contains(it.key()))
            EXPECT_GE(depois.value(it.key()).section(u' ', 0, 0).toInt(), it.value().section(u' ', 0, 0).toInt())
                << it.key().toStdString();
        else
            EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The clerk's settlements as they were: 400.00 received of 1000.00, the bill paid, and the
    // account's movements 15000.00 - 845.37 + 400.00 - 12.90.
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    EXPECT_EQ(Consulta(tr, u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK in (1, 4) "
                           "order by PK"_s),
              (std::vector<dbteste::Linha>{{u"600.00"_s}, {u"0.00"_s}}));
    EXPECT_EQ(Consulta(tr, u"select cast(sum(iif(DEBITOCREDITO = 'C', VALOR, -VALOR)) as varchar(20)) "
                           "from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 1"_s)[0][0],
              u"14541.73"_s);
}

TEST(AtualizacaoBanco, PassoComRegraDoProgramaSemOProgramaERecusado) {
    BancoVersaoAnterior anterior;
    TCvDataBase db;
    Abre(db, anterior.Caminho());
    OpcoesAtualizacao o = Opcoes(anterior.Caminho());
    o.acaoPrograma = nullptr;
    try {
        AtualizaBancoDados(db, o);
        FAIL() << "sem as regras do programa o passo dos dígitos não pode rodar";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"lumetra-admin upgrade"_s)) << e.Message().toStdString();
    }
    EXPECT_TRUE(PassosRegistrados(db).isEmpty());
}

// Another attachment open (a host still serving, isql left open) would hold the procedures a step
// alters and stop it half-way: the upgrade is refused before any change, saying how many and from
// where, and goes on once it is closed.
TEST(AtualizacaoBanco, OutraConexaoAbertaRecusaAntesDeMudarAlgo) {
    BancoVersaoAnterior anterior;
    TCvDataBase db;
    Abre(db, anterior.Caminho());
    const QMap<QString, QStringList> meta = Metadados(db);
    auto outra = std::make_unique<TCvDataBase>();
    Abre(*outra, anterior.Caminho());
    try {
        AtualizaBancoDados(db, Opcoes(anterior.Caminho()));
        FAIL() << "com outra conexão aberta a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().startsWith(u"O banco de dados não foi atualizado: há 1 outra(s) conexão(ões) "
                                           "aberta(s) com o banco de dados:\n- SYSTEMTABLES"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"Pare os servidores (scktsrvr)"_s)) << e.Message().toStdString();
    }
    EXPECT_TRUE(PassosRegistrados(db).isEmpty());
    EXPECT_TRUE(Metadados(db) == meta);
    outra.reset();
    const ResultadoAtualizacao r = AtualizaBancoDados(db, Opcoes(anterior.Caminho()));
    EXPECT_FALSE(r.executados.isEmpty());
}

TEST(AtualizacaoBanco, RodarDeNovoNaoMudaNada) {
    BancoVersaoAnterior anterior;
    TCvDataBase db;
    Abre(db, anterior.Caminho());
    AtualizaBancoDados(db, Opcoes(anterior.Caminho()));
    const QMap<QString, QStringList> meta = Metadados(db);
    const QMap<QString, QString> linhas = LinhasESomas(db);
    const auto registro = [&db] {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        return Consulta(tr, u"select PASSO, DATAHORA, ORIGEM from CV_ATUALIZACOES order by PK"_s);
    };
    const auto registroAntes = registro();

    const ResultadoAtualizacao r = AtualizaBancoDados(db, Opcoes(anterior.Caminho()));
    EXPECT_TRUE(r.executados.isEmpty());
    EXPECT_TRUE(r.reconhecidos.isEmpty());
    EXPECT_FALSE(r.estatisticas);
    EXPECT_TRUE(Metadados(db) == meta);
    EXPECT_EQ(LinhasESomas(db), linhas);
    EXPECT_EQ(registro(), registroAntes);
}

TEST(AtualizacaoBanco, BancoNovoTemTodosOsPassos) {
    dbteste::BancoTemporario novo(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    novo.Configura(db);
    db.Open();
    QStringList todos;
    for (const PassoAtualizacao& p : PassosAtualizacao())
        todos << QString::fromUtf8(p.id);
    todos.sort();
    EXPECT_EQ(PassosRegistrados(db), todos);
    {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        EXPECT_EQ(Consulta(tr, u"select distinct ORIGEM from CV_ATUALIZACOES"_s),
                  (std::vector<dbteste::Linha>{{u"N"_s}}));
    }
    const ResultadoAtualizacao r = AtualizaBancoDados(db, Opcoes(novo.Caminho()));
    EXPECT_TRUE(r.executados.isEmpty());
    EXPECT_FALSE(r.estatisticas);
}

// Every step names scripts the program carries, once each, in an order of ids that the record
// keeps apart.
TEST(AtualizacaoBanco, PassosNomeiamScriptsQueExistem) {
    QStringList ids;
    for (const PassoAtualizacao& p : PassosAtualizacao()) {
        const QString id = QString::fromUtf8(p.id);
        EXPECT_FALSE(ids.contains(id)) << p.id;
        if (!ids.isEmpty()) {
            EXPECT_LT(ids.last(), id) << p.id;
        }
        ids << id;
        EXPECT_FALSE(p.scripts.empty()) << p.id;
        for (const char* s : p.scripts)
            EXPECT_NO_THROW(LeScriptBancoDados(u":/db/"_s + QString::fromUtf8(s))) << p.id << ' ' << s;
        EXPECT_TRUE(QFile::exists(u":/db/atualizacao/"_s + id + u".sql"_s)) << p.id;
    }
}

// A database of another program is left as it is.
TEST(AtualizacaoBanco, BancoSemAsTabelasDoSistemaERecusado) {
    dbteste::GaranteLockFirebird();
    QTemporaryDir dir;
    const QString caminho = dir.filePath(u"vazio.fdb"_s);
    CreateDatabase(caminho);
    {
        TCvDataBase db;
        Abre(db, caminho);
        EXPECT_THROW(AtualizaBancoDados(db, Opcoes(caminho)), EAtualizacaoRecusada);
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        EXPECT_EQ(Consulta(tr, u"select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"_s)[0][0],
                  u"0"_s);
    }
    DropDatabase(caminho);
}

// A note's listing for whoever runs it by hand does not stop its step: 004 renumbers a movement
// number used twice in a company (the first row keeps it) and ends with the list of issued cheques
// whose number repeats.
TEST(AtualizacaoBanco, NotaComConsultaRodaNoPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, u"ALTER TABLE MOVTOCONTACORRENTE DROP CONSTRAINT UQ_MOVTOCONTACORRENTE_EM_BF1DD5;"_s);
    {
        TCvTransaction tr(db);
        Executa(tr, u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_HISTORICOS, FK_CONTACORRENTE, "
                    "DESCRICAOHISTORICO, DOCUMENTO, DEBITOCREDITO, DATAEMISSAO, VALOR, DATACOMPENSACAO, VINCULADO) "
                    "values (9201, 1, 4, 1, 'TARIFA', 'TAR', 'D', '2026-03-11', 7.50, '2026-03-11', 'N')"_s);
        Executa(tr, u"update MOVTOCONTACORRENTE set LANCAMENTO = 1 where PK = 9201"_s);
        tr.Commit();
    }
    ASSERT_NO_THROW(RodaScriptAtualizacao(db, u":/db/atualizacao/004_movimentos_bancarios.sql"_s));
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    const auto numeros = Consulta(tr, u"select LANCAMENTO from MOVTOCONTACORRENTE where PK in (1, 9201) order by PK"_s);
    ASSERT_EQ(numeros.size(), 2u);
    EXPECT_EQ(numeros[0][0], u"1"_s);
    EXPECT_NE(numeros[1][0], u"1"_s);
}

// A database that lacks the step of one payment order per título while a título has two: refused,
// with the título named, and nothing written; the record still lacks the step.
TEST(AtualizacaoBanco, PassoComLinhasACorrigirERecusadoAntesDeMudarAlgo) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
ALTER TABLE ORDEMPAGAMENTO DROP CONSTRAINT UQ_ORDEMPAGAMENTO_TITULO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '026_ordens_despesas_fixas';
INSERT INTO ORDEMPAGAMENTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER) VALUES (9101, 1, 2);
INSERT INTO ORDEMPAGAMENTO (PK, FK_EMPRESAS, FK_TITULOPAGARRECEBER) VALUES (9102, 1, 2);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"títulos com mais de uma ordem de pagamento (título, ordens)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"026_ordens_despesas_fixas): 2, 2"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"026_ordens_despesas_fixas"_s));
}

// User-defined fields in use that would break the searches of their purpose are listed, and the
// step that checks them when stored is refused until they are put right.
TEST(AtualizacaoBanco, CamposDefinidosPeloUsuarioInvalidosRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER CAMPOSMD_VALIDA;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '075_campos_md_validos';
INSERT INTO CAMPOSMD (PK, CODIGO, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CRIA) VALUES (9201, 1, 1, 'COR PREDIO', 10, 'S');
INSERT INTO CAMPOSMD (PK, CODIGO, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CRIA) VALUES (9202, 2, 1, 'OBRA', NULL, 'S');
INSERT INTO CAMPOSMD (PK, CODIGO, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CRIA) VALUES (9203, 3, 1, 'FORA USO', NULL, 'N');
INSERT INTO CAMPOSMD (PK, CODIGO, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CRIA) VALUES (9204, 4, 1, 'BOM', 5, 'S');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"campos definidos pelo usuário em uso com nome que não é um identificador "
                                         "ou tamanho de texto inválido (finalidade, código, nome, tipo, tamanho)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"(vazio), 1, COR PREDIO, 1, 10"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"(vazio), 2, OBRA, 1, (vazio)"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"FORA USO"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"BOM"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"075_campos_md_validos"_s));
    // put right, the step runs
    ExecuteSqlScript(db, uR"(
UPDATE CAMPOSMD SET NOMECAMPO = 'COR_PREDIO' WHERE PK = 9201;
UPDATE CAMPOSMD SET TAMANHOCARACTER = 30 WHERE PK = 9202;
)"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"075_campos_md_validos"_s));
}

// Rows stored without what they cannot mean anything without (a bank movement without its account,
// value and date, a boleto batch without its company) are listed, table by table with their keys,
// and the step that makes those columns required is refused until they are put right.
TEST(AtualizacaoBanco, LinhasSemConteudoRecusamOPassoQueAsTornaObrigatorias) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
ALTER TABLE MOVTOCONTACORRENTE ALTER COLUMN FK_CONTACORRENTE DROP NOT NULL;
ALTER TABLE MOVTOCONTACORRENTE ALTER COLUMN DATAEMISSAO DROP NOT NULL;
ALTER TABLE MOVTOCONTACORRENTE ALTER COLUMN VALOR DROP NOT NULL;
ALTER TABLE LOTEBOLETOS ALTER COLUMN FK_EMPRESAS DROP NOT NULL;
COMMIT;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '083_linhas_com_conteudo';
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, DEBITOCREDITO, LANCAMENTO) VALUES (9301, 1, 'C', 9301);
INSERT INTO LOTEBOLETOS (PK, CODIGO) VALUES (9302, 9302);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"lançamentos bancários sem empresa, conta, débito/crédito, data de emissão ou "
                                         "valor (chave, empresa, conta, D/C, emissão, valor)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9301, 1, (vazio), C, (vazio), (vazio)"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"lotes de boletos sem empresa (chave, empresa)"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9302, (vazio)"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"083_linhas_com_conteudo"_s));
    // put right (the empty movement deleted, the batch given its company), the step runs and the
    // columns are required again
    ExecuteSqlScript(db, uR"(
DELETE FROM MOVTOCONTACORRENTE WHERE PK = 9301;
UPDATE LOTEBOLETOS SET FK_EMPRESAS = 1 WHERE PK = 9302;
)"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"083_linhas_com_conteudo"_s));
    try {
        ExecuteSqlScript(db, u"INSERT INTO LOTEBOLETOS (PK, CODIGO) VALUES (9303, 9303);"_s);
        ADD_FAILURE() << "um lote sem empresa foi gravado";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"\"LOTEBOLETOS\".\"FK_EMPRESAS\""_s)) << e.Message().toStdString();
    }
}

// The synthetic accounts of the accounting integration are one row per company: a company with two
// rows (two stations that opened the form at once) is listed, and the step that keeps the one row
// is refused until the extra row is deleted; then it runs, and a second row is refused.
TEST(AtualizacaoBanco, ContasSinteticasRepetidasRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
ALTER TABLE CONTASINTEGRACAOCONTABIL DROP CONSTRAINT UQ_CONTASINTEGRACAO_EMPRESAS;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '089_contas_integracao_empresa';
INSERT INTO CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) VALUES (9301, 1, '1.1.2');
INSERT INTO CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) VALUES (9302, 1, '1.1.3');
INSERT INTO CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS, CLIENTESSINTETICO) VALUES (9303, 2, '1.1.2');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"empresas com mais de uma linha de contas sintéticas"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, 9301"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, 9302"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9303"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"089_contas_integracao_empresa"_s));
    ExecuteSqlScript(db, u"DELETE FROM CONTASINTEGRACAOCONTABIL WHERE PK = 9302;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"089_contas_integracao_empresa"_s));
    EXPECT_THROW(
        ExecuteSqlScript(db, u"INSERT INTO CONTASINTEGRACAOCONTABIL (PK, FK_EMPRESAS) VALUES (9304, 1);"_s),
        std::exception);
}

// A chart of accounts holds a code once: a company's chart with 1.1.1 twice (two stations importing
// it at once) is listed, and the step is refused until the extra row is deleted; the same code in
// another company's chart or in the group's is no repeat. Then the step runs, and the key refuses a
// second 1.1.1 in the company's chart.
TEST(AtualizacaoBanco, CodigosRepetidosNoPlanoDeContasRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_PLANOCONTASCONTABIL_CODIGO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '177_plano_contas_codigo_unico';
INSERT INTO PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO) VALUES (9701, 1, '1.1.1', 'A');
INSERT INTO PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO) VALUES (9702, 1, '1.1.1', 'B');
INSERT INTO PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO) VALUES (9703, 2, '1.1.1', 'C');
INSERT INTO PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, DESCRICAO) VALUES (9704, 1, '1.1.1', 'D');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"códigos repetidos num plano de contas"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1.1.1, 2"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"177_plano_contas_codigo_unico"_s));
    ExecuteSqlScript(db, u"DELETE FROM PLANOCONTASCONTABIL WHERE PK = 9702;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"177_plano_contas_codigo_unico"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, DESCRICAO) "
                                      u"VALUES (9705, 1, '1.1.1', 'E');"_s),
                 std::exception);
}

// An accounting export layout has one area of each kind: a layout given two areas of one kind (two
// stations adding it at once) is listed, and the step is refused until the extra area is deleted;
// then it runs, and a second area of a kind is refused while another kind is still taken.
TEST(AtualizacaoBanco, AreasRepetidasDoLayoutContabilRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
ALTER TABLE AREALANCAMENTOCONTABIL DROP CONSTRAINT UQ_AREALCTOCONTABIL_TIPO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '131_areas_layout_contabil_unicas';
INSERT INTO CONFIGLANCAMENTOCONTABIL (PK, CODIGO, DESCRICAO, SOLICITALOTE) VALUES (9401, 9401, 'A', 'N');
INSERT INTO CONFIGLANCAMENTOCONTABIL (PK, CODIGO, DESCRICAO, SOLICITALOTE) VALUES (9402, 9402, 'B', 'N');
INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9411, 9401, 3);
INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9412, 9401, 3);
INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9413, 9401, 1);
INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9414, 9402, 3);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(
            e.Message().contains(u"configurações de exportação contábil com duas áreas do mesmo tipo"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9401, 3, 9411"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9401, 3, 9412"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9413"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9414"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"131_areas_layout_contabil_unicas"_s));
    ExecuteSqlScript(db, u"DELETE FROM AREALANCAMENTOCONTABIL WHERE PK = 9412;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"131_areas_layout_contabil_unicas"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, "
                                      u"FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9415, 9401, 3);"_s),
                 std::exception);
    ExecuteSqlScript(db, u"INSERT INTO AREALANCAMENTOCONTABIL (PK, FK_CONFIGLANCAMENTOCONTABIL, "
                         u"FK_TIPOAREALANCAMENTOCONTABIL) VALUES (9416, 9401, 2);"_s);
}

// A printed-form layout's code within its company, purpose and kind, and one loop area of each kind
// per layout: stored repeats (two stations saving at once) are listed and each step refused until
// the user mends them; then the steps run and the database refuses a new repeat. Same codes of
// another company or kind, and an empty kind read as text, are told apart as the designers do.
TEST(AtualizacaoBanco, FormulariosComCodigoOuAreaRepetidosRecusamOsPassos) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_CONFIGFORMULARIOS_CODIGO;
ALTER TABLE LOOPFORMULARIOS DROP CONSTRAINT UQ_LOOPFORMULARIOS_TIPO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO IN ('133_formularios_codigo_unico', '134_formularios_areas_unicas');
INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, GRAFICO) VALUES (9501, 1, 14, 7, 'N');
INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, GRAFICO) VALUES (9502, 1, 14, 7, NULL);
INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, GRAFICO) VALUES (9503, 1, 14, 7, 'S');
INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, GRAFICO) VALUES (9504, 2, 14, 7, 'N');
INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO, CODIGO, GRAFICO) VALUES (9505, 1, 4, 7, 'N');
INSERT INTO LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) VALUES (9511, 9501, 1);
INSERT INTO LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) VALUES (9512, 9501, 1);
INSERT INTO LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) VALUES (9513, 9501, 2);
INSERT INTO LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) VALUES (9514, 9503, 1);
)"_s);
    QMap<QString, QString> antes = LinhasESomas(db);
    struct Recusa {
        const char* lista;              // the list's heading
        std::vector<const char*> linhas; // rows listed
        std::vector<const char*> fora;   // keys not listed
        const char* correcao;           // what the user does
        const char* passo;              // the step that then runs
    };
    const Recusa recusas[] = {
        {"configurações de formulário com o mesmo código na mesma empresa, finalidade e tipo",
         {"1, 14, N, 7, 9501", "1, 14, N, 7, 9502"},
         {"9503", "9504", "9505"},
         "UPDATE CONFIGURACAOFORMULARIOS SET CODIGO = 8 WHERE PK = 9502;",
         "133_formularios_codigo_unico"},
        {"configurações de formulário com duas áreas do mesmo tipo de loop",
         {"9501, 1, 9511", "9501, 1, 9512"},
         {"9513", "9514"},
         "DELETE FROM LOOPFORMULARIOS WHERE PK = 9512;",
         "134_formularios_areas_unicas"},
    };
    for (const Recusa& r : recusas) {
        try {
            AtualizaBancoDados(db, Opcoes(banco.Caminho()));
            FAIL() << "a atualização devia ser recusada: " << r.passo;
        } catch (const EAtualizacaoRecusada& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(r.lista))) << e.Message().toStdString();
            for (const char* l : r.linhas)
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(l))) << l << e.Message().toStdString();
            for (const char* k : r.fora)
                EXPECT_FALSE(e.Message().contains(QString::fromUtf8(k))) << k << e.Message().toStdString();
        }
        EXPECT_EQ(LinhasESomas(db), antes) << r.passo;
        EXPECT_FALSE(PassosRegistrados(db).contains(QString::fromUtf8(r.passo)));
        ExecuteSqlScript(db, QString::fromUtf8(r.correcao));
        antes = LinhasESomas(db);
    }
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"133_formularios_codigo_unico"_s));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"134_formularios_areas_unicas"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, "
                                      u"FK_FINALIDADEFORMULARIO, CODIGO) VALUES (9506, 1, 14, 7);"_s),
                 std::exception);
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO LOOPFORMULARIOS (PK, FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) "
                                      u"VALUES (9515, 9501, 2);"_s),
                 std::exception);
    ExecuteSqlScript(db, u"INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, FK_FINALIDADEFORMULARIO) "
                         u"VALUES (9507, 1, 14); INSERT INTO CONFIGURACAOFORMULARIOS (PK, FK_EMPRESAS, "
                         u"FK_FINALIDADEFORMULARIO) VALUES (9508, 1, 14); INSERT INTO LOOPFORMULARIOS (PK, "
                         u"FK_CONFIGURACAOFORMULARIOS, FK_TIPOLOOP) VALUES (9516, 9503, 2);"_s);
}

// A cheque whose one-time occurrence was written twice (two stations both depositing it) is listed
// and the step refused until the extra occurrence is removed by hand.
TEST(AtualizacaoBanco, ChequeComOcorrenciaRepetidaRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER HISTORICOCHEQUE_UNICA;
DROP INDEX IX_HISTORICOCHEQUE_UNICA;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '097_ocorrencias_cheque_unicas';
INSERT INTO CONTROLECHEQUE (PK, FK_EMPRESAS, VALOR) VALUES (9300, 1, 10);
INSERT INTO HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) VALUES (9301, 9300, 4, '2026-03-05');
INSERT INTO HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) VALUES (9302, 9300, 4, '2026-03-06');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(
            u"cheques recebidos com uma ocorrência única registrada mais de uma vez (cheque, status, vezes)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9300, 4, 2"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"097_ocorrencias_cheque_unicas"_s));
    ExecuteSqlScript(db, u"DELETE FROM HISTORICOCHEQUE WHERE PK = 9302;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"097_ocorrencias_cheque_unicas"_s));
}

// An instalment cancelled by one station and lost by another (or cancelled twice) is listed with
// both occurrences and the step refused until the extra one is removed through its history; an
// instalment with one such occurrence is not listed. Then a second one is refused.
TEST(AtualizacaoBanco, ParcelaComDuasOcorrenciasFinaisRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER HISTPARCPAGREC_FINALUNICA;
DROP TRIGGER HISTPARCPAGREC_FINALCHAVE;
DROP TABLE CV_OCORRENCIAFINALPARCELA;
DROP SEQUENCE G_CV_OCORRENCIAFINALPARCELA;
DELETE FROM CV_ATUALIZACOES WHERE PASSO IN ('139_ocorrencias_finais_parcela', '156_ocorrencia_final_chave_propria');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DOCUMENTO, VALORORIGINAL, VALORTOTAL) VALUES (9350, 1, 'R', 'D', 20, 20);
INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, NUMERODAPARCELA, VALORPARCELA, VALORTOTAL) VALUES (9351, 9350, 'D-1', 1, 10, 10);
INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, NUMERODAPARCELA, VALORPARCELA, VALORTOTAL) VALUES (9352, 9350, 'D-2', 2, 10, 10);
INSERT INTO HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) VALUES (9361, 9351, 8, '2026-03-05');
INSERT INTO HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) VALUES (9362, 9351, 9, '2026-03-06');
INSERT INTO HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) VALUES (9363, 9352, 8, '2026-03-05');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(
            u"parcelas com mais de uma ocorrência de renegociação, cancelamento ou perda"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9351, D-1, 9361, 8"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9351, D-1, 9362, 9"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9363"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"139_ocorrencias_finais_parcela"_s));
    ExecuteSqlScript(db, u"DELETE FROM HISTORICOPARCPAGARRECEBER WHERE PK = 9362;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"139_ocorrencias_finais_parcela"_s));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"156_ocorrencia_final_chave_propria"_s));
    // the key starts with the occurrences out of payment already stored; the index is gone
    {
        TCvTransaction tr(db, TransactionMode::ReadOnly);
        EXPECT_EQ(Consulta(tr, u"select FK_PARCPAGARRECEBER, PK from "
                               "CV_OCORRENCIAFINALPARCELA where FK_PARCPAGARRECEBER in (9351, 9352) order by 1"_s),
                  (std::vector<dbteste::Linha>{{u"9351"_s, u"9361"_s}, {u"9352"_s, u"9363"_s}}));
        EXPECT_EQ(Consulta(tr, u"select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_HISTPARCPAGREC_FINAL'"_s)[0][0],
                  u"0"_s);
    }
    EXPECT_THROW(
        ExecuteSqlScript(db, u"INSERT INTO HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, "
                             u"FK_STATUSPARCPAGARRECEBER, DATA) VALUES (9364, 9352, 7, '2026-03-07');"_s),
        std::exception);
}

// Two fixed-expense templates of one company saved with one identifier (two stations at once) are
// listed, and the step refused until one is changed; templates of other companies and those without
// identifier are not listed; then a third with that identifier in the company is refused.
TEST(AtualizacaoBanco, IdentificadorDespesaFixaRepetidoRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_DESPESASFIXAS_IDENTIFICADOR;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '127_despesas_fixas_identificador_unico';
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) VALUES (9301, 1, 9301, 'ALUGUEL', 'A');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) VALUES (9302, 1, 9302, 'ALUGUEL ', 'B');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) VALUES (9303, 2, 9303, 'ALUGUEL', 'C');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) VALUES (9304, 1, 9304, '   ', 'D');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, DESCRICAOHISTORICO) VALUES (9305, 1, 9305, '', 'E');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, DESCRICAOHISTORICO) VALUES (9306, 1, 9306, 'F');
INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, DESCRICAOHISTORICO) VALUES (9307, 1, 9307, 'G');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"despesas fixas da mesma empresa com o mesmo identificador"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, ALUGUEL, 9301"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, ALUGUEL, 9302"_s)) << e.Message().toStdString();
        for (const char16_t* fora : {u"9303", u"9304", u"9305", u"9306", u"9307"})
            EXPECT_FALSE(e.Message().contains(QString::fromUtf16(fora))) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"127_despesas_fixas_identificador_unico"_s));
    ExecuteSqlScript(db, u"UPDATE DESPESASFIXAS SET IDENTIFICADOR = 'ALUGUEL2' WHERE PK = 9302;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"127_despesas_fixas_identificador_unico"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, "
                                      u"DESCRICAOHISTORICO) VALUES (9308, 1, 9308, 'ALUGUEL', 'H');"_s),
                 std::exception);
    ExecuteSqlScript(db, u"INSERT INTO DESPESASFIXAS (PK, FK_EMPRESAS, CODIGO, IDENTIFICADOR, "
                         u"DESCRICAOHISTORICO) VALUES (9309, 1, 9309, '  ', 'I');"_s);
}

// Two printer types named alike in other capitals (two stations that both defined the driver of
// one printer) are listed, and the step refused until the extra one is renamed; then a third type
// of that name, in any capitals, is refused.
TEST(AtualizacaoBanco, TiposImpressoraDeMesmoNomeRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX IX_TIPOIMPRESSORA_NOME;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '102_tipos_impressora_nome_unico';
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME, FK_DRIVERIMPRESSORA) VALUES (9301, 9301, 'Epson TM-T20', 1);
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME, FK_DRIVERIMPRESSORA) VALUES (9302, 9302, 'EPSON TM-T20', 7);
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME, FK_DRIVERIMPRESSORA) VALUES (9303, 9303, 'Epson TM-T88', 1);
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME) VALUES (9304, 9304, NULL);
INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME) VALUES (9305, 9305, NULL);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"tipos de impressora com o mesmo nome, sem distinguir maiúsculas"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"EPSON TM-T20, 9301, 9301"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"EPSON TM-T20, 9302, 9302"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9303"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9304"_s)) << e.Message().toStdString(); // types without name
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"102_tipos_impressora_nome_unico"_s));
    ExecuteSqlScript(db, u"UPDATE TIPOIMPRESSORA SET NOME = 'EPSON TM-T20 LASER' WHERE PK = 9302;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"102_tipos_impressora_nome_unico"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO TIPOIMPRESSORA (PK, CODIGO, NOME) VALUES (9306, 9306, 'epson tm-t88');"_s),
                 std::exception);
}

// Two fee lines of one card administrator for the same instalment count (two stations that both
// added it) are listed, and the step refused until the extra one is changed; then a third line of
// that count is refused. Lines of other administrators or counts, and lines without a count, are
// not listed.
TEST(AtualizacaoBanco, FaixasTaxaCartaoRepetidasRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_PARCELASADMCARTAO_NUMERO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '125_faixas_taxa_cartao_unicas';
INSERT INTO ADMCARTAOCREDITO (PK, CODADMCARTAO, NOME, APELIDO) VALUES (9400, 94, 'REDE', 'REDE');
INSERT INTO ADMCARTAOCREDITO (PK, CODADMCARTAO, NOME, APELIDO) VALUES (9410, 95, 'CIELO', 'CIELO');
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9401, 9400, 3, 3.00);
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9402, 9400, 3, 3.50);
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9403, 9400, 6, 4.10);
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9411, 9410, 3, 2.90);
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9412, 9410, NULL, 1.00);
INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9413, 9410, NULL, 1.50);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(
            e.Message().contains(u"linhas de taxa de administradora de cartões com a mesma quantidade"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"94, 3, 3.00, 9401"_s) || e.Message().contains(u"94, 3, 3, 9401"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9402"_s)) << e.Message().toStdString();
        for (const char16_t* fora : {u"9403", u"9411", u"9412", u"9413"})
            EXPECT_FALSE(e.Message().contains(QString::fromUtf16(fora))) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"125_faixas_taxa_cartao_unicas"_s));
    ExecuteSqlScript(db, u"UPDATE PARCELASADMCARTAOCREDITO SET NUMEROPARCELAS = 4 WHERE PK = 9402;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"125_faixas_taxa_cartao_unicas"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"INSERT INTO PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, "
                                      u"NUMEROPARCELAS, PERCTAXACREDITO) VALUES (9404, 9400, 3, 5.00);"_s),
                 std::exception);
}

// Two accounting accounts of one history for the same company and kind (two stations that both
// gave it the account) are listed, and the step refused until the extra one is deleted; then a
// third one is refused. The other company's account, another kind and rows without a company are
// not listed.
TEST(AtualizacaoBanco, ContasAnaliticasRepetidasRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_CONTACONTABILANALITICA_DONO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '126_contas_analiticas_unicas';
INSERT INTO HISTORICO (PK, CODIGOHISTORICO, DESCRICAO) VALUES (9500, 95, 'PAGAMENTO');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) VALUES (9501, 9500, 1, 1, '1.1.01');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) VALUES (9502, 9500, 1, 1, '1.1.03');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) VALUES (9503, 9500, 1, 2, '1.1.02');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) VALUES (9504, 9500, 4, 1, '1.1.04');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, CONTA) VALUES (9505, 9500, 1, '1.1.05');
INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, FK_TIPOCONTACONTABIL, CONTA) VALUES (9506, 9500, 1, '1.1.06');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"contas contábeis analíticas repetidas para a mesma empresa"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9501"_s)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9502"_s)) << e.Message().toStdString();
        for (const char16_t* fora : {u"9503", u"9504", u"9505", u"9506"})
            EXPECT_FALSE(e.Message().contains(QString::fromUtf16(fora))) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"126_contas_analiticas_unicas"_s));
    ExecuteSqlScript(db, u"DELETE FROM CONTACONTABILANALITICA WHERE PK = 9502;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"126_contas_analiticas_unicas"_s));
    EXPECT_THROW(
        ExecuteSqlScript(db, u"INSERT INTO CONTACONTABILANALITICA (PK, FK_HISTORICO, "
                             u"FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA) VALUES (9507, 9500, 1, 1, '9');"_s),
        std::exception);
}

// A supplier's document entered twice (two stations typing the same invoice) is listed and the
// step refused until one of the títulos is put right; the receivable and the payable without a
// supplier or with another document type are not listed.
TEST(AtualizacaoBanco, DocumentoPagarRepetidoRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER TITULOPAGAR_DOCUMENTOUNICO;
DROP INDEX IX_TITULOPAGAR_DOCUMENTO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '106_documento_titulo_pagar_unico';
INSERT INTO ENTIDADES (PK, CODIGO, NOME) VALUES (9300, 9300, 'FORNECEDOR');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO) VALUES (9301, 1, 9300, 'P', 'NF 7');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO) VALUES (9302, 1, 9300, 'P', 'NF 7');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO) VALUES (9303, 1, 9300, 'R', 'NF 7');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DOCUMENTO) VALUES (9304, 1, 'P', 'NF 7');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO) VALUES (9305, 1, 9300, 'P', '  ');
INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, FK_ENTIDADES, PAGARRECEBER, DOCUMENTO) VALUES (9306, 1, 9300, 'P', '  ');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"títulos a pagar com o mesmo documento do mesmo fornecedor"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, 9300, 0, NF 7, 2"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"106_documento_titulo_pagar_unico"_s));
    ExecuteSqlScript(db, u"UPDATE TITULOPAGARRECEBER SET DOCUMENTO = 'NF 7A' WHERE PK = 9302;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"106_documento_titulo_pagar_unico"_s));
    EXPECT_THROW(ExecuteSqlScript(db, u"UPDATE TITULOPAGARRECEBER SET DOCUMENTO = 'NF 7' WHERE PK = 9302;"_s),
                 std::exception);
}

// A statement line carried by two movements of one account (two stations that both associated it)
// is listed and the step refused until the extra association is cancelled by hand.
TEST(AtualizacaoBanco, LinhaDoExtratoEmDoisLancamentosRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER MOVTOCONTACORRENTE_LINHAEXTRATO;
DROP INDEX IX_MOVTOCC_LINHAEXTRATO;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '110_extrato_linha_um_movimento';
UPDATE OR INSERT INTO CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, ATIVO) VALUES (9310, 1, '9310', 'S') MATCHING (PK);
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO, IDLCTOBANCO) VALUES (9311, 1, 9310, 'D', 100, '2026-03-10', '2026-03-10', 'N', 'FIT-9310');
INSERT INTO MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, DATAEMISSAO, DATACOMPENSACAO, VINCULADO, IDLCTOBANCO) VALUES (9312, 1, 9310, 'D', 100, '2026-03-10', '2026-03-10', 'N', 'FIT-9310 ');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(
            u"linhas do extrato bancário conciliadas com mais de um lançamento da conta (conta, identificador, vezes)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9310, FIT-9310, 2"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"110_extrato_linha_um_movimento"_s));
    ExecuteSqlScript(db, u"UPDATE MOVTOCONTACORRENTE SET IDLCTOBANCO = NULL WHERE PK = 9312;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"110_extrato_linha_um_movimento"_s));
}

// A cheque deposited and presented again with no return between them is listed and the step
// refused until its history is put right by hand.
TEST(AtualizacaoBanco, ChequeCreditadoDuasVezesRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER HISTORICOCHEQUE_DEPOSITOS;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '111_cheques_recebidos_origem_deposito';
INSERT INTO CONTROLECHEQUE (PK, FK_EMPRESAS, LANCAMENTO, CHEQUE, VALOR, DATAEMISSAO) VALUES (9400, 1, 9400, '9400', 10, '2026-03-01');
INSERT INTO HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) VALUES (9401, 9400, 8, '2026-03-05');
INSERT INTO HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA) VALUES (9402, 9400, 10, '2026-03-06');
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(
            u"cheques recebidos depositados e reapresentados sem devolução entre eles (cheque, ocorrência)"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"9400, 9402"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"111_cheques_recebidos_origem_deposito"_s));
    ExecuteSqlScript(db, u"DELETE FROM HISTORICOCHEQUE WHERE PK = 9402;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"111_cheques_recebidos_origem_deposito"_s));
}

// An apportionment table whose lines pass 100 % (stored before the database held the rule) is
// listed with its kind and code, and the step refused until a line is put right; a table of
// exactly 100 % is not listed. Then a line that takes a table past 100 % is refused when its
// transaction commits.
TEST(AtualizacaoBanco, RateioAcimaDeCemRecusaOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP TRIGGER CV_CONFERERATEIOSCOMMIT;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '135_rateios_ate_cem';
INSERT INTO AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_EMPRESAS) VALUES (9511, 9511, 'A', 'S', 1);
INSERT INTO AREAS (PK, CODIGO, DESCRICAO, ATIVO, FK_EMPRESAS) VALUES (9512, 9512, 'B', 'S', 1);
INSERT INTO RATEIOAREASEMPRESA (PK, CODIGO, DESCRICAO, FK_EMPRESAS) VALUES (9501, 9501, 'ACIMA', 1);
INSERT INTO PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) VALUES (9521, 9501, 9511, 60);
INSERT INTO PERCRATEIOAREASEMPRESA (PK, FK_RATEIOAREASEMPRESA, FK_AREASEMPRESA, PERCENTUALRATEIO) VALUES (9522, 9501, 9512, 50);
INSERT INTO CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) VALUES (9611, 1, 9611, 'A');
INSERT INTO CENTROCUSTO (PK, FK_EMPRESAS, CODIGOCENTROCUSTO, DESCRICAO) VALUES (9612, 1, 9612, 'B');
INSERT INTO RATEIOCENTROCUSTO (PK, CODIGO, DESCRICAO, FK_EMPRESAS) VALUES (9601, 9601, 'INTEIRO', 1);
INSERT INTO PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) VALUES (9621, 9601, 9611, 60);
INSERT INTO PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) VALUES (9622, 9601, 9612, 40);
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"tabelas de rateio cujas linhas passam de 100 %"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"AREAS, 9501, 9501"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"9601"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"135_rateios_ate_cem"_s));
    ExecuteSqlScript(db, u"UPDATE PERCRATEIOAREASEMPRESA SET PERCENTUALRATEIO = 40 WHERE PK = 9522;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"135_rateios_ate_cem"_s));
    EXPECT_THROW(
        ExecuteSqlScript(db, u"UPDATE PERCENTUALRATEIOCENTROCUSTO SET PERCENTUAL = 41 WHERE PK = 9622;"_s),
        std::exception);
    ExecuteSqlScript(db, u"UPDATE PERCENTUALRATEIOCENTROCUSTO SET PERCENTUAL = 39 WHERE PK = 9622;"_s);
}

// Two commitment notes of one company, book and entity whose numbers differ only in capitals and
// blanks (saved by two stations at once before the database held it) are listed, and the step
// refused until one is renumbered; then such a number is refused by the index too.
TEST(AtualizacaoBanco, NotasComOMesmoNumeroRecusamOPasso) {
    dbteste::BancoTemporario banco(dbteste::TipoBanco::Principal);
    TCvDataBase db;
    banco.Configura(db);
    db.Open();
    ExecuteSqlScript(db, uR"(
DROP INDEX UQ_NOTAEMPENHO_NUMERO_SEMCAIXA;
DELETE FROM CV_ATUALIZACOES WHERE PASSO = '136_notas_numero_duplicata_um_lote';
ALTER TRIGGER NOTAEMPENHO_NUMERO INACTIVE;
INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) VALUES (9701, 1, 'P', 'NE-90', 10);
INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) VALUES (9702, 1, 'P', 'ne -90', 10);
INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) VALUES (9703, 1, 'R', 'NE-90', 10);
ALTER TRIGGER NOTAEMPENHO_NUMERO ACTIVE;
)"_s);
    const QMap<QString, QString> antes = LinhasESomas(db);
    try {
        AtualizaBancoDados(db, Opcoes(banco.Caminho()));
        FAIL() << "a atualização devia ser recusada";
    } catch (const EAtualizacaoRecusada& e) {
        EXPECT_TRUE(e.Message().contains(u"notas de empenho com o mesmo número"_s))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"1, P, (vazio), NE-90, 2"_s)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u"1, R,"_s)) << e.Message().toStdString();
    }
    EXPECT_EQ(LinhasESomas(db), antes);
    EXPECT_FALSE(PassosRegistrados(db).contains(u"136_notas_numero_duplicata_um_lote"_s));
    ExecuteSqlScript(db, u"UPDATE NOTAEMPENHO SET CODIGO = 'NE-91' WHERE PK = 9702;"_s);
    AtualizaBancoDados(db, Opcoes(banco.Caminho()));
    EXPECT_TRUE(PassosRegistrados(db).contains(u"136_notas_numero_duplicata_um_lote"_s));
    // the trigger set aside, the index alone refuses the number
    ExecuteSqlScript(db, u"ALTER TRIGGER NOTAEMPENHO_NUMERO INACTIVE;"_s);
    EXPECT_THROW(ExecuteSqlScript(db,
                                  u"INSERT INTO NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) "
                                  u"VALUES (9704, 1, 'P', ' ne-91', 10);"_s),
                 std::exception);
}

} // namespace
