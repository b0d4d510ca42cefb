// The upgrade of an older database in one command: a database of the previous release (its scripts
// as the fixture lists them, its demonstration data and a few settlements) brought to this release
// ends with the metadata of a new database and every row and sum it had; a second run changes
// nothing; a new database has every step; a step whose keys the rows would break is refused
// before anything changes, and the message says what to put right.
#include "BancoTeste.h"

#include "db/AtualizacaoBanco.h"
#include "platform/firebird/Script.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using dbteste::Consulta;
using dbteste::Executa;

const QString kFixtures = QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/atualizacao/");

QString LeArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw EDatabaseError(u"fixture ilegível: "_s + caminho);
    return QString::fromUtf8(f.readAll());
}

struct ScriptAnterior {
    QString nome;
    QString texto;
};

// The previous release's scripts: the fixture's copy where it keeps one, the tree's own script
// where its text is still the release's, the program's list of forms for "-".
std::vector<ScriptAnterior> ScriptsVersaoAnterior() {
    std::vector<ScriptAnterior> scripts;
    for (const QString& linha : LeArquivo(kFixtures + u"versao_anterior.txt"_s).split(u'\n')) {
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const QStringList partes = linha.split(u' ');
        const QString nome = partes.at(0);
        const QString hash = partes.at(1);
        if (hash == u"-"_s) {
            scripts.push_back({nome, LeScriptBancoDados(QString::fromLatin1(ScriptFormsBancoDados))});
            continue;
        }
        const QString copia = kFixtures + u"versao_anterior/"_s + nome.section(u'/', -1);
        const QString texto = QFile::exists(copia) ? LeArquivo(copia) : LeScriptBancoDados(u":/db/"_s + nome);
        const QString lido =
            QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex());
        if (lido != hash)
            throw EDatabaseError(u"%1 mudou desde a versão anterior: guarde o texto dela em "
                                 "tests/fixtures/atualizacao/versao_anterior/ (git show cb2cdbc:db/%1)"_s.arg(nome));
        scripts.push_back({nome, texto});
    }
    scripts.push_back({u"movimento_versao_anterior.sql"_s, LeArquivo(kFixtures + u"movimento_versao_anterior.sql"_s)});
    return scripts;
}

// A copy of the previous release's database, built once per version of its scripts.
class BancoVersaoAnterior {
public:
    BancoVersaoAnterior() {
        dbteste::GaranteLockFirebird();
        const std::vector<ScriptAnterior> scripts = ScriptsVersaoAnterior();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const ScriptAnterior& s : scripts) {
            hash.addData(s.nome.toUtf8());
            hash.addData(s.texto.toUtf8());
        }
        const QString modelo = modelobanco::Modelo(
            QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/db/modelos"), u"versao-anterior"_s, hash.result(),
            [&scripts](const QString& provisorio) {
                NewDatabaseOptions novo;
                novo.forcedWrites = false;
                CreateDatabase(provisorio, novo);
                TCvDataBase db;
                db.SetDatabaseName(provisorio);
                db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
                db.Open();
                for (const ScriptAnterior& s : scripts) {
                    ScriptOptions o;
                    o.scriptName = s.nome;
                    ExecuteSqlScript(db, s.texto, o);
                }
                return true;
            });
        caminho_ = dir_.filePath(u"anterior.fdb"_s);
        if (!modelobanco::CopiaModelo(modelo, caminho_)) throw EDatabaseError(u"cópia do modelo falhou"_s);
    }
    ~BancoVersaoAnterior() {
        try {
            DropDatabase(caminho_);
        } catch (...) {
        }
    }
    const QString& Caminho() const { return caminho_; }

private:
    QTemporaryDir dir_;
    QString caminho_;
};

void Abre(TCvDataBase& db, const QString& caminho) {
    db.SetDatabaseName(caminho);
    db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    db.Open();
}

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

// The metadata the server's statements depend on, one sorted list per kind of object: columns with
// their types, keys, references, checks, indexes with their columns, procedures and their
// parameters, triggers, functions, generators, exceptions and rights, each with its source.
// Index statistics and generator values are the data's, not the metadata's.
QMap<QString, QStringList> Metadados(TCvDataBase& db) {
    const QMap<QString, QString> consultas = {
        {u"colunas"_s, uR"(select trim(RF.RDB$RELATION_NAME) || '.' || trim(RF.RDB$FIELD_NAME) || ' ' ||
  F.RDB$FIELD_TYPE || '/' || coalesce(F.RDB$FIELD_SUB_TYPE, 0) || '/' || coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) || '/' ||
  coalesce(F.RDB$FIELD_PRECISION, 0) || '/' || coalesce(F.RDB$FIELD_SCALE, 0) || '/' || coalesce(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) ||
  '/' || coalesce(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE, '') || '/' || coalesce(F.RDB$COMPUTED_SOURCE, '') || '/' ||
  coalesce(R.RDB$RELATION_TYPE, 0)
from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
  join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"restricoes"_s, uR"(select trim(C.RDB$CONSTRAINT_NAME) || ' ' || trim(C.RDB$CONSTRAINT_TYPE) || ' ' ||
  trim(C.RDB$RELATION_NAME) || ' ' || coalesce(trim(C.RDB$INDEX_NAME), '') || ' ' ||
  coalesce((select trim(F.RDB$CONST_NAME_UQ) || ' ' || trim(F.RDB$UPDATE_RULE) || ' ' || trim(F.RDB$DELETE_RULE)
            from RDB$REF_CONSTRAINTS F where F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME), '') || ' ' ||
  coalesce((select list(T.RDB$TRIGGER_SOURCE) from RDB$CHECK_CONSTRAINTS K join RDB$TRIGGERS T
            on T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME where K.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME
            and C.RDB$CONSTRAINT_TYPE = 'CHECK'), '')
from RDB$RELATION_CONSTRAINTS C join RDB$RELATIONS R on R.RDB$RELATION_NAME = C.RDB$RELATION_NAME
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and C.RDB$CONSTRAINT_TYPE <> 'NOT NULL')"_s},
        {u"indices"_s, uR"(select trim(I.RDB$INDEX_NAME) || ' ' || trim(I.RDB$RELATION_NAME) || ' ' ||
  coalesce(I.RDB$UNIQUE_FLAG, 0) || coalesce(I.RDB$INDEX_TYPE, 0) || coalesce(I.RDB$INDEX_INACTIVE, 0) || ' ' ||
  coalesce(I.RDB$EXPRESSION_SOURCE, '') || ' ' ||
  coalesce((select list(trim(S.RDB$FIELD_NAME) || ':' || S.RDB$FIELD_POSITION) from RDB$INDEX_SEGMENTS S
            where S.RDB$INDEX_NAME = I.RDB$INDEX_NAME), '')
from RDB$INDICES I where coalesce(I.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"procedimentos"_s, uR"(select trim(RDB$PROCEDURE_NAME) || ' ' || coalesce(RDB$PROCEDURE_SOURCE, '')
from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"parametros"_s, uR"(select trim(P.RDB$PROCEDURE_NAME) || '.' || trim(P.RDB$PARAMETER_NAME) || ' ' ||
  P.RDB$PARAMETER_TYPE || '/' || P.RDB$PARAMETER_NUMBER || '/' || F.RDB$FIELD_TYPE || '/' ||
  coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) || '/' || coalesce(F.RDB$FIELD_SCALE, 0)
from RDB$PROCEDURE_PARAMETERS P join RDB$FIELDS F on F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE
where coalesce(P.RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"gatilhos"_s, uR"(select trim(RDB$TRIGGER_NAME) || ' ' || coalesce(trim(RDB$RELATION_NAME), '') || ' ' ||
  RDB$TRIGGER_TYPE || '/' || RDB$TRIGGER_SEQUENCE || '/' || coalesce(RDB$TRIGGER_INACTIVE, 0) || ' ' ||
  coalesce(RDB$TRIGGER_SOURCE, '')
from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"funcoes"_s, uR"(select trim(RDB$FUNCTION_NAME) || ' ' || coalesce(RDB$FUNCTION_SOURCE, '')
from RDB$FUNCTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"geradores"_s, u"select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"_s},
        {u"excecoes"_s, uR"(select trim(RDB$EXCEPTION_NAME) || ' ' || coalesce(RDB$MESSAGE, '')
from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0)"_s},
        {u"direitos"_s, uR"(select trim(RDB$USER) || ' ' || RDB$USER_TYPE || ' ' || trim(RDB$PRIVILEGE) || ' ' ||
  coalesce(RDB$GRANT_OPTION, 0) || ' ' || trim(RDB$RELATION_NAME) || ' ' || RDB$OBJECT_TYPE || ' ' ||
  coalesce(trim(RDB$FIELD_NAME), '')
from RDB$USER_PRIVILEGES where RDB$RELATION_NAME not starting with 'RDB$' and RDB$RELATION_NAME not starting with 'MON$'
  and RDB$RELATION_NAME not starting with 'SEC$')"_s},
    };
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QMap<QString, QStringList> m;
    for (auto it = consultas.cbegin(); it != consultas.cend(); ++it) {
        QStringList linhas;
        for (const dbteste::Linha& l : Consulta(tr, it.value()))
            linhas << l.at(0);
        linhas.sort();
        m.insert(it.key(), linhas);
    }
    return m;
}

// What one database has that the other lacks, a few lines of each kind.
std::string Diferencas(const QMap<QString, QStringList>& a, const QMap<QString, QStringList>& b) {
    QStringList saida;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QStringList& outra = b.value(it.key());
        int n = 0;
        for (const QString& l : it.value())
            if (!outra.contains(l) && n++ < 3) saida << u"%1 só no atualizado: %2"_s.arg(it.key(), l.left(300));
        n = 0;
        for (const QString& l : outra)
            if (!it.value().contains(l) && n++ < 3) saida << u"%1 só no novo: %2"_s.arg(it.key(), l.left(300));
    }
    return saida.join(u'\n').toStdString();
}

// Every table's rows and the sum of each of its money columns (the scaled numbers), as text.
QMap<QString, QString> LinhasESomas(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    QMap<QString, QStringList> colunas;
    for (const dbteste::Linha& l : Consulta(tr, uR"(select trim(R.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME),
  iif(F.RDB$FIELD_SCALE < 0 and F.RDB$FIELD_TYPE in (7, 8, 16), 1, 0)
from RDB$RELATIONS R left join RDB$RELATION_FIELDS RF on RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME
  left join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null and coalesce(R.RDB$RELATION_TYPE, 0) = 0)"_s)) {
        QStringList& c = colunas[l[0]];
        if (l[2] == u"1"_s) c << l[1];
    }
    QMap<QString, QString> r;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        QString sql = u"select cast(count(*) as varchar(20))"_s;
        for (const QString& c : it.value())
            sql += u" || ' %1=' || coalesce(cast(sum(%1) as varchar(30)), '-')"_s.arg(c);
        r.insert(it.key(), Consulta(tr, sql + u" from "_s + it.key())[0][0]);
    }
    return r;
}

// Tables that the upgrade fills with the data this release delivers (an occurrence kind, the
// delivered layouts with their areas, fields, codes and reasons, the record of the steps): they
// keep every row they had.
const QStringList kTabelasEntregues = {u"CV_ATUALIZACOES"_s,         u"TIPOOCORRENCIARETORNOCNAB"_s,
                                       u"OCORRENCIASRETORNOCNAB"_s,  u"REJEICOESCNAB"_s,
                                       u"CONFIGURACAOREMESSACNAB"_s, u"AREAREMESSACNAB"_s,
                                       u"CAMPOSREMESSACNAB"_s,       u"CONFIGURACAORETORNOCNAB"_s};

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
    // the stored check digits by the banks' rules (049), then BRB's by its key's digits (061)
    EXPECT_EQ(acoes, (QStringList{u"RecalculaDigitosBoletos"_s, u"RecalculaDigitosBoletos"_s}));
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
        if (kTabelasEntregues.contains(it.key()))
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

} // namespace
