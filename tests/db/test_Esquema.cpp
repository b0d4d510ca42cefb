// The schema as the server's statements use it: every listed column with its type, the keys,
// references and generators, and the errors that broken keys and references raise.
#include "BancoTeste.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

class EsquemaTest : public dbteste::SuiteComBanco<dbteste::TipoBanco::Principal> {};

struct ColunaEsperada {
    const char* tabela;
    const char* coluna;
    const char* tipo;
};
const ColunaEsperada colunasEsperadas[] = {
#include "ColunasEsperadas.inc"
};

// Column types as Firebird's catalogue describes them, written as in a CREATE TABLE.
const char* const sqlTipos = R"(
select trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME),
  case F.RDB$FIELD_TYPE
    when 7 then iif(F.RDB$FIELD_SCALE < 0, 'NUMERIC(' || F.RDB$FIELD_PRECISION || ',' || (-F.RDB$FIELD_SCALE) || ')', 'SMALLINT')
    when 8 then iif(F.RDB$FIELD_SCALE < 0, 'NUMERIC(' || F.RDB$FIELD_PRECISION || ',' || (-F.RDB$FIELD_SCALE) || ')', 'INTEGER')
    when 16 then iif(F.RDB$FIELD_SCALE < 0, 'NUMERIC(' || F.RDB$FIELD_PRECISION || ',' || (-F.RDB$FIELD_SCALE) || ')', 'BIGINT')
    when 27 then 'DOUBLE PRECISION'
    when 12 then 'DATE'
    when 13 then 'TIME'
    when 35 then 'TIMESTAMP'
    when 37 then 'VARCHAR(' || F.RDB$CHARACTER_LENGTH || ')'
    when 14 then 'CHAR(' || F.RDB$CHARACTER_LENGTH || ')'
    when 261 then 'BLOB'
    else 'TIPO ' || F.RDB$FIELD_TYPE
  end
from RDB$RELATION_FIELDS RF
  join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
  join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0)";

TEST_F(EsquemaTest, TodaColunaListadaExisteComSeuTipo) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    QHash<QString, QString> tipos;
    for (const auto& l : Consulta(tr, QString::fromLatin1(sqlTipos)))
        tipos.insert(l[0] + '.' + l[1], l[2]);
    ASSERT_GT(tipos.size(), 1000);
    QStringList erros;
    for (const ColunaEsperada& c : colunasEsperadas) {
        const QString nome = QString::fromLatin1(c.tabela) + '.' + QString::fromLatin1(c.coluna);
        const auto it = tipos.constFind(nome);
        if (it == tipos.constEnd())
            erros << nome + u" ausente"_s;
        else if (*it != QLatin1String(c.tipo))
            erros << nome + u" é "_s + *it + u", esperado "_s + QLatin1String(c.tipo);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(EsquemaTest, BancoUsaWin1252ParaCaberOsTextosLongos) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    const auto l = Consulta(tr, u"select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"_s);
    EXPECT_EQ(l.at(0).at(0), u"WIN1252"_s);
}

TEST_F(EsquemaTest, TodaTabelaTemChavePrimariaNomeadaNaColunaPk) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    // Tables without a primary key on PK alone, or whose key is not named PK_<TABLE> (or its
    // shortened form, recorded in CV_NOMESCONSTRAINTS).
    const auto l = Consulta(tr, uR"(
select trim(R.RDB$RELATION_NAME) from RDB$RELATIONS R
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null
  and not exists (
    select 1 from RDB$RELATION_CONSTRAINTS C
      join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
    where C.RDB$RELATION_NAME = R.RDB$RELATION_NAME and C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
      and trim(S.RDB$FIELD_NAME) = 'PK'
      and (trim(C.RDB$CONSTRAINT_NAME) = 'PK_' || trim(R.RDB$RELATION_NAME)
        or exists (select 1 from CV_NOMESCONSTRAINTS N where N.NOMECONSTRAINT = trim(C.RDB$CONSTRAINT_NAME)
                     and N.NOMECOMPLETO = 'PK_' || trim(R.RDB$RELATION_NAME))))
  and trim(R.RDB$RELATION_NAME) <> 'CV_MAPACHAVES')"_s);
    QStringList sem;
    for (const auto& r : l)
        sem << r[0];
    EXPECT_TRUE(sem.isEmpty()) << sem.join(", ").toStdString();
}

TEST_F(EsquemaTest, ReferenciasApontamParaATabelaDoPapel) {
    struct Caso {
        const char* tabela;
        const char* coluna;
        const char* referida;
    };
    const Caso casos[] = {
        {"PARCPAGARRECEBER", "FK_TITULOPAGARRECEBER", "TITULOPAGARRECEBER"},
        {"MOVTOCONTACORRENTE", "FK_HISTORICOS", "HISTORICO"},
        {"BAIXAPAGARRECEBER", "FK_USUARIO", "USUARIOS"},
        {"ORDEMPAGAMENTO", "FK_USUARIOS", "USUARIOS"},
        {"HISTORICOCHEQUE", "FK_CONTACORRENTEDEPOSITO", "CONTACORRENTE"},
        {"CONFIGURACAOFINANCEIRO", "FK_HISTORICOBAIXAPAGAR", "HISTORICO"},
        {"CONFIGURACAOFINANCEIRO", "FK_CLASSFINANJUROSPAGOS", "CLASSFINANCEIRA"},
        {"CONFIGURACAOFINANCEIRO", "FK_EMPRESA", "EMPRESAS"},
        {"ACUMULADORESRELATORIO", "FK_AREAAREINICIALIZAR", "AREASRELATORIO"},
        {"ENTIDADES", "FK_GRUPOENTIDADESCLIENTE", "GRUPOENTIDADES"},
        {"ENTIDADES", "FK_SITUACAO", "SITUACAOENTIDADES"},
        {"ENTIDADESENDERECOS", "FK_TIPOENDERECOS", "TIPOENDERECO"},
        {"VENDEDORCLIENTE", "FK_VENDEDORES", "VENDEDOR"},
        {"BOLETOS", "FK_INSTRUCOESCNAB3", "INSTRUCOESCNAB"},
        {"PARCELASPAGASBAIXA", "FK_PARCELAPAGARRECEBER", "PARCPAGARRECEBER"},
        {"HISTORICOPARCPAGARRECEBER", "FK_PARCELASPAGASBAIXA", "PARCELASPAGASBAIXA"},
        {"CAMPOSRELATORIO", "FK_TIPOCAMPO", "TIPOCAMPO"},
        {"CONTACORRENTE", "FK_TIPOCONTA", "TIPOCONTABANCARIA"},
        {"COMPLEMENTOENTIDADES", "FK_ESTADOEMISSAORG", "ESTADOS"},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        const auto l = Consulta(tr, uR"(
select trim(M.RDB$RELATION_NAME), trim(C.RDB$CONSTRAINT_NAME)
from RDB$RELATION_CONSTRAINTS C
  join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
  join RDB$REF_CONSTRAINTS RC on RC.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME
  join RDB$RELATION_CONSTRAINTS M on M.RDB$CONSTRAINT_NAME = RC.RDB$CONST_NAME_UQ
where C.RDB$RELATION_NAME = :T and C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' and S.RDB$FIELD_NAME = :C)"_s,
                                {QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna)});
        ASSERT_EQ(l.size(), 1u) << c.tabela << "." << c.coluna;
        EXPECT_EQ(l[0][0], QLatin1String(c.referida)) << c.tabela << "." << c.coluna;
        EXPECT_TRUE(l[0][1].startsWith(u"FK_"_s + QLatin1String(c.tabela).left(20))) << l[0][1].toStdString();
    }
}

TEST_F(EsquemaTest, GeradoresDeTodaTabelaEOsDoSistema) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    const auto semGerador = Consulta(tr, uR"(
select trim(R.RDB$RELATION_NAME) from RDB$RELATIONS R
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null and coalesce(R.RDB$RELATION_TYPE, 0) = 0
  and not exists (select 1 from RDB$GENERATORS G where G.RDB$GENERATOR_NAME = 'G_' || trim(R.RDB$RELATION_NAME)))"_s);
    EXPECT_TRUE(semGerador.empty()) << semGerador.size() << " sem gerador, por exemplo " << semGerador.at(0).at(0).toStdString();

    const char* const nomeados[] = {"G_TITULOPAGARRECEBER", "G_BAIXAPAGARRECEBER", "G_MOVTOCONTACORRENTE",
                                    "G_HISTORICOCHEQUE", "G_CONTROLECHEQUE", "G_CONTROLECARTAO", "G_CONTACORRENTE",
                                    "G_EMPRESAS", "G_GRUPOEMPRESAS", "G_AREAS", "G_ADMCARTAOCREDITO",
                                    "G_APURACAOREEMBOLSOS", "G_DESCONTODUPLICATAS", "G_ORDEMPAGAMENTO",
                                    "G_RATEIOCENTROCUSTO", "G_RATEIOAREASEMPRESA", "G_LAYOUTSCUSTOMIZADOS",
                                    "G_AREASRELATORIO", "G_ORDEMRELATORIO", "G_ACUMULADORESRELATORIO",
                                    "G_CONFIGURACAOETIQUETAS", "G_CONFIGURACAODOCUMENTOS",
                                    "G_CONFIGURACAOFORMULARIOS", "G_LOOPFORMULARIOS", "G_CAMPOSRELATORIO"};
    for (const char* g : nomeados) {
        const auto l = Consulta(tr, u"select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :G"_s,
                                {QString::fromLatin1(g)});
        EXPECT_EQ(l[0][0], u"1"_s) << g;
    }
    // System layouts draw from their own range, far above the users' keys, and past the keys of
    // the layouts delivered with the database.
    const char* const sistema[] = {"LAYOUTSCUSTOMIZADOS", "AREASRELATORIO", "CAMPOSRELATORIO", "ORDEMRELATORIO",
                                   "ACUMULADORESRELATORIO"};
    for (const char* t : sistema) {
        const auto l = Consulta(
            tr, u"select gen_id(G_CV_%1, 0), (select coalesce(max(PK), 1000000000) from %1) from RDB$DATABASE"_s.arg(
                    QLatin1String(t)));
        EXPECT_GE(l[0][0].toLongLong(), 1000000000LL) << t;
        EXPECT_GE(l[0][0].toLongLong(), l[0][1].toLongLong()) << t;
    }
    // After the rows loaded with keys, the generators continue past them.
    const auto entidades = Consulta(tr, u"select gen_id(G_ENTIDADES, 0), gen_id(G_ESTADOS, 0) from RDB$DATABASE"_s);
    EXPECT_EQ(entidades[0][0], u"4"_s);
    EXPECT_EQ(entidades[0][1], u"28"_s);
}

// The constraint name of a key or reference error: the text between the first two double quotes.
QString NomeConstraint(const QString& mensagem) {
    const qsizetype a = mensagem.indexOf('"');
    const qsizetype b = mensagem.indexOf('"', a + 1);
    return a < 0 || b < 0 ? QString() : mensagem.mid(a + 1, b - a - 1);
}

TEST_F(EsquemaTest, ChaveDuplicadaDa803ComONomeDaConstraint) {
    struct Caso {
        const char* sql;
        const char* constraint;
    };
    const Caso casos[] = {
        {"insert into ESTADOS (PK, SIGLAESTADOS, DESCRICAO) values (1, 'XX', 'Repetido')", "PK_ESTADOS"},
        {"insert into ESTADOS (PK, SIGLAESTADOS, DESCRICAO) values (900, 'SP', 'Repetido')", "UQ_ESTADOS_SIGLAESTADOS"},
        {"insert into EMPRESAS (PK, CODIGO, NOME) values (900, 1, 'Outra com o mesmo código')", "UQ_EMPRESAS_CODIGO"},
        {"insert into USUARIOS (PK, NOME) values (900, 'DEMO')", "UQ_USUARIOS_NOME"},
        {"insert into USUARIOS (PK, NOME) values (900, 'Demo')", "UQ_USUARIOS_NOMEMAIUSCULO"},  // names ignore case
    };
    for (const Caso& c : casos) {
        TCvTransaction tr(*db_);
        try {
            Executa(tr, QString::fromUtf8(c.sql));
            ADD_FAILURE() << "aceito: " << c.sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.SqlCode(), -803) << e.Message().toStdString();
            EXPECT_EQ(NomeConstraint(e.Message()), QLatin1String(c.constraint)) << e.Message().toStdString();
        }
    }
}

// A register's code is unique within its owner (the company, or the company group; the global
// registers in the whole database), so that two stations saving the same code at once cannot
// both succeed. The statements of a case run in one transaction; the last one is refused with
// the key named, or accepted.
TEST_F(EsquemaTest, CodigoDeCadastroUnicoNoSeuDono) {
    struct Caso {
        std::vector<const char*> sqls;
        const char* constraint; // nullptr: accepted
    };
    const Caso casos[] = {
        // regions: the demo group already has code 1
        {{"insert into REGIAO (PK, FK_GRUPOEMPRESAS, CODREGIAO, DESCRICAO) values (900, 1, 1, 'OUTRA')"},
         "UQ_REGIAO_CODREGIAO_EMPR_54058B"},
        {{"insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (900, 1, 1, 'DA EMPRESA')"},
         nullptr},
        {{"insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (900, 1, 10, 'A')",
          "insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (901, 1, 10, 'B')"},
         "UQ_REGIAO_CODREGIAO_EMPR_54058B"},
        {{"insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (900, 1, 10, 'A')",
          "insert into REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) values (901, 2, 10, 'B')"},
         nullptr},
        // entity groups
        {{"insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGOGRUPO, DESCRICAO) values (900, 1, 3, 'A')",
          "insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGOGRUPO, DESCRICAO) values (901, 1, 3, "
          "'B')"},
         "UQ_GRUPOENTIDADES_CODIGO_1F25F4"},
        {{"insert into GRUPOENTIDADES (PK, FK_EMPRESAS, CODIGOGRUPO, DESCRICAO) values (900, 1, 3, 'A')",
          "insert into GRUPOENTIDADES (PK, FK_EMPRESAS, CODIGOGRUPO, DESCRICAO) values (901, 2, 3, 'B')"},
         nullptr},
        // a history once per entity group
        {{"insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, CODIGOGRUPO, DESCRICAO) values (900, 1, 3, 'A')",
          "insert into HISTORICOSGRUPOENTIDADES (PK, FK_GRUPOENTIDADES, FK_HISTORICO) values (900, 900, 1)",
          "insert into HISTORICOSGRUPOENTIDADES (PK, FK_GRUPOENTIDADES, FK_HISTORICO) values (901, 900, 1)"},
         "UQ_HISTORICOSGRUPOENTIDA_A1F651"},
        // the global registers
        {{"insert into TIPOCONTATOS (PK, CODIGO, DESCRICAO) values (900, 1, 'A')",
          "insert into TIPOCONTATOS (PK, CODIGO, DESCRICAO) values (901, 1, 'B')"},
         "UQ_TIPOCONTATOS_CODIGO"},
        {{"insert into TIPOCONTATOS (PK, CODIGO, DESCRICAO) values (900, 1, 'A')",
          "insert into TIPOCONTATOS (PK, CODIGO, DESCRICAO) values (901, 2, 'B')"},
         nullptr},
        {{"insert into PAISES (PK, NOME, CODIGOBACEN) values (900, 'Brasil de novo', 1058)"},
         "UQ_PAISES_CODIGOBACEN"},
    };
    for (const Caso& c : casos) {
        const QString ultimo = QString::fromUtf8(c.sqls.back());
        TCvTransaction tr(*db_);
        for (size_t i = 0; i + 1 < c.sqls.size(); ++i)
            Executa(tr, QString::fromUtf8(c.sqls[i]));
        try {
            Executa(tr, ultimo);
            EXPECT_EQ(c.constraint, nullptr) << "aceito: " << ultimo.toStdString();
        } catch (const EDatabaseError& e) {
            ASSERT_NE(c.constraint, nullptr) << ultimo.toStdString() << ": " << e.Message().toStdString();
            EXPECT_EQ(e.SqlCode(), -803) << e.Message().toStdString();
            EXPECT_EQ(NomeConstraint(e.Message()), QLatin1String(c.constraint)) << e.Message().toStdString();
        }
    }
    // the shortened names lead to their table
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const char* nome :
         {"UQ_REGIAO_CODREGIAO_EMPR_54058B", "UQ_REGIAO_CODREGIAO_EMPRESAS_GRUPOEMPRESAS"}) {
        const auto l = Consulta(tr, u"select cTabelaMaster, cTabelaDetalhe from Proc_DadosConstraints(:C)"_s,
                                {QString::fromLatin1(nome)});
        ASSERT_EQ(l.size(), 1u) << nome;
        EXPECT_EQ(l[0][0], u"REGIAO"_s) << nome;
    }
}

TEST_F(EsquemaTest, ReferenciaSemPaiDa530EOProcedimentoDizAsTabelas) {
    struct Caso {
        const char* sql;
        const char* mestre;
        const char* detalhe;
    };
    const Caso casos[] = {
        // a child without its parent
        {"insert into CLIENTES (PK, FK_ENTIDADES) values (900, 999999)", "ENTIDADES", "CLIENTES"},
        // a long constraint name, shortened in the database
        {"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER) values (900, 999999)", "TITULOPAGARRECEBER",
         "PARCPAGARRECEBER"},
        // deleting a parent that a row still refers to
        {"delete from BANCOS where PK = 1", "BANCOS", "AGENCIAS"},
        {"delete from HISTORICO where PK = 4", "HISTORICO", "MOVTOCONTACORRENTE"},
    };
    for (const Caso& c : casos) {
        QString constraint;
        {
            TCvTransaction tr(*db_);
            try {
                Executa(tr, QString::fromUtf8(c.sql));
                ADD_FAILURE() << "aceito: " << c.sql;
                continue;
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.SqlCode(), -530) << e.Message().toStdString();
                constraint = NomeConstraint(e.Message());
            }
        }
        ASSERT_FALSE(constraint.isEmpty()) << c.sql;
        EXPECT_LE(constraint.size(), 31);
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        const auto l = Consulta(tr, u"select cTabelaMaster, cTabelaDetalhe from Proc_DadosConstraints(:C)"_s,
                                {constraint});
        ASSERT_EQ(l.size(), 1u) << constraint.toStdString();
        EXPECT_EQ(l[0][0], QLatin1String(c.mestre));
        EXPECT_EQ(l[0][1], QLatin1String(c.detalhe));
    }
}

TEST_F(EsquemaTest, DadosConstraintsPeloNomeCompletoEDeChaves) {
    struct Caso {
        const char* constraint;
        const char* mestre;  // nullptr: no row
        const char* detalhe;
    };
    const Caso casos[] = {
        {"FK_AGENCIAS_BANCOS", "BANCOS", "AGENCIAS"},
        {"fk_agencias_bancos", "BANCOS", "AGENCIAS"},
        {"FK_RECEBIMENTOPARCCONTROLECARTAO_PARCELASCONTROLECARTAO", "PARCELASCONTROLECARTAO",
         "RECEBIMENTOPARCCONTROLECARTAO"},
        {"PK_ESTADOS", "ESTADOS", "ESTADOS"},
        {"UQ_EMPRESAS_CODIGO", "EMPRESAS", "EMPRESAS"},
        {"NAO_EXISTE", nullptr, nullptr},
    };
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    for (const Caso& c : casos) {
        const auto l = Consulta(tr, u"select cTabelaMaster, cTabelaDetalhe from Proc_DadosConstraints(:C)"_s,
                                {QString::fromLatin1(c.constraint)});
        if (!c.mestre) {
            EXPECT_TRUE(l.empty()) << c.constraint;
            continue;
        }
        ASSERT_EQ(l.size(), 1u) << c.constraint;
        EXPECT_EQ(l[0][0], QLatin1String(c.mestre)) << c.constraint;
        EXPECT_EQ(l[0][1], QLatin1String(c.detalhe)) << c.constraint;
    }
}

TEST_F(EsquemaTest, ExcluirMestreLevaOsDetalhesAninhados) {
    TCvTransaction tr(*db_);
    Executa(tr, u"delete from TITULOPAGARRECEBER where PK = 1"_s);
    const auto l = Consulta(tr, 
        u"select (select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = 1), "
        "(select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER in (1, 2, 3)) from RDB$DATABASE"_s);
    EXPECT_EQ(l[0][0], u"0"_s);
    EXPECT_EQ(l[0][1], u"0"_s);
    tr.Rollback();
}

TEST_F(EsquemaTest, TextosLongosCabemNoWin1252) {
    TCvTransaction tr(*db_);
    const QString texto = QString(9999, QChar(u'ç')) + u"é"_s;
    Executa(tr, u"insert into FORMS (PK, FK_SISTEMAS, NOMEINTERNO) values (900, 3, 'FTeste')"_s);
    // As a literal: a parameter of a UTF8 connection is described with at most 8191 characters.
    Executa(tr, u"insert into CONFIGURACAOPADRAOFORMS (PK, FK_FORMS, CONFIGURACAOPADRAO) values (900, 900, '%1')"_s
                    .arg(texto));
    // Read in parts for the same reason.
    const auto l = Consulta(tr, u"select char_length(CONFIGURACAOPADRAO), octet_length(CONFIGURACAOPADRAO), "
                                               "substring(CONFIGURACAOPADRAO from 9998) from CONFIGURACAOPADRAOFORMS where PK = 900"_s);
    EXPECT_EQ(l[0][0], u"10000"_s);
    EXPECT_EQ(l[0][1], u"10000"_s);  // one byte a character in WIN1252
    EXPECT_EQ(l[0][2], u"ççé"_s);
    tr.Rollback();
}

TEST_F(EsquemaTest, NenhumaColunaGuardaSenhaLegivel) {
    TCvTransaction tr(*db_, TransactionMode::ReadOnly);
    // The users' passwords are kept only as hashes, in the secrets' own table.
    const auto l = Consulta(
        tr,
        u"select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
        "where RDB$RELATION_NAME in ('USUARIOS', 'SEGREDOSUSUARIOS') and RDB$FIELD_NAME starting with 'SENHA'"_s);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0][0], u"SEGREDOSUSUARIOS.SENHAHASH"_s);
}

}  // namespace
