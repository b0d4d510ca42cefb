// Databases of earlier releases brought to this one as an administrator does it: `lumetra-admin
// upgrade`, the program itself with its own steps of the banks' rules, run as a program on a copy
// of each release's database (the oldest the upgrade takes and the last release). The upgraded
// database has a new database's metadata and every row and sum it had, its boletos carry the
// digits their banks' rules give, and a second run changes nothing.
#ifdef LUMETRA_ADMIN_PATH
#include "BancoVersao.h"

#include "db/AtualizacaoBanco.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SaidaAdmin {
    int codigo;
    QString saida, erros;
};

// The tool as the administrator runs it, on a database nobody else has open; waits for it to end
// however long the upgrade takes (ctest's own limit stops a tool that hangs).
SaidaAdmin RodaAdmin(const QStringList& argumentos) {
    QProcess p;
    p.start(QString::fromUtf8(LUMETRA_ADMIN_PATH), argumentos);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList TodosOsPassos() {
    QStringList todos;
    for (const PassoAtualizacao& p : PassosAtualizacao())
        todos << QString::fromUtf8(p.id);
    todos.sort();
    return todos;
}

// The stored check digits of the fixtures' boletos, by key.
std::vector<dbteste::Linha> DigitosBoletos(TCvDataBase& db) {
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    return dbteste::Consulta(
        tr, u"select PK, trim(DIGITOVERIFICADOR) from BOLETOS where PK between 7001 and 7099 "
            "order by PK"_s);
}

struct Estado {
    QMap<QString, QStringList> metadados;
    QMap<QString, QString> linhas;
    std::vector<dbteste::Linha> registro;
};

Estado EstadoDo(TCvDataBase& db) {
    Estado e{versaoteste::Metadados(db), versaoteste::LinhasESomas(db), {}};
    TCvTransaction tr(db, TransactionMode::ReadOnly);
    e.registro = dbteste::Consulta(tr, u"select PASSO, DATAHORA, ORIGEM from CV_ATUALIZACOES order by PK"_s);
    return e;
}

// Upgrades the release's database with the tool and checks what every release must come out with:
// exit 0, every step recorded, a new database's metadata, every row and sum kept (the delivered
// data only grows, and so do the tables of `entreguesDaVersao`, data the steps deliver to an older
// release); then a second run that finds nothing to do and changes nothing. Answers the
// tool's output of the first run. The test's own attachments are closed while the tool runs: it
// refuses to work beside another.
QString AtualizaEConfere(const QString& caminho, const QStringList& entreguesDaVersao = {}) {
    QMap<QString, QString> antes;
    {
        TCvDataBase db;
        versaoteste::Abre(db, caminho);
        antes = versaoteste::LinhasESomas(db);
    }
    const SaidaAdmin r = RodaAdmin({u"upgrade"_s, u"-d"_s, caminho});
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(u"Banco de dados atualizado:"_s)) << r.saida.toStdString();
    Estado primeiro;
    {
        TCvDataBase db;
        versaoteste::Abre(db, caminho);
        EXPECT_EQ(PassosRegistrados(db), TodosOsPassos());
        primeiro = EstadoDo(db);
    }
    {
        dbteste::BancoTemporario novo(dbteste::TipoBanco::Principal);
        TCvDataBase dbNovo;
        novo.Configura(dbNovo);
        dbNovo.Open();
        const QMap<QString, QStringList> metaNovo = versaoteste::Metadados(dbNovo);
        EXPECT_GT(primeiro.metadados.value(u"colunas"_s).size(), 1000);
        EXPECT_TRUE(primeiro.metadados == metaNovo) << versaoteste::Diferencas(primeiro.metadados, metaNovo);
    }
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (versaoteste::TabelasEntregues().contains(it.key()) || entreguesDaVersao.contains(it.key()))
            EXPECT_GE(primeiro.linhas.value(it.key()).section(u' ', 0, 0).toInt(),
                      it.value().section(u' ', 0, 0).toInt())
                << it.key().toStdString();
        else
            EXPECT_EQ(primeiro.linhas.value(it.key()), it.value()) << it.key().toStdString();
    }
    const SaidaAdmin deNovo = RodaAdmin({u"upgrade"_s, u"-d"_s, caminho});
    EXPECT_EQ(deNovo.codigo, 0) << deNovo.erros.toStdString();
    EXPECT_TRUE(deNovo.saida.contains(u"O banco de dados já estava atualizado: nenhum passo a executar."_s))
        << deNovo.saida.toStdString();
    TCvDataBase db;
    versaoteste::Abre(db, caminho);
    const Estado segundo = EstadoDo(db);
    EXPECT_TRUE(segundo.metadados == primeiro.metadados);
    EXPECT_EQ(segundo.linhas, primeiro.linhas);
    EXPECT_EQ(segundo.registro, primeiro.registro);
    return r.saida;
}

// The oldest database the upgrade takes: a release before the upgrade command, without any record
// of steps (those whose work it shows are recorded as done by hand), whose reading user lacks the
// rights on the settlement checks a later step's tables got (064). Every missing step runs, the
// program's ones too: 049 recomputes the stored digits by the banks' rules (it stopped here on a
// column of a later step), so the Itaú boleto stored with 7 gets the digit of the real boleto (0);
// the BRB boleto's wallet has no modalidade yet, so its boletos cannot be composed and keep
// their digit.
TEST(AtualizacaoVersoes, VersaoInicial) {
    versaoteste::BancoVersao inicial(
        u"versao-inicial"_s,
        versaoteste::ScriptsDaVersao(u"versoes/inicial.txt"_s, {u"versoes/inicial/"_s, u"versao_anterior/"_s},
                                     {u"versoes/inicial/boletos.sql"_s}));
    {
        TCvDataBase db;
        versaoteste::Abre(db, inicial.Caminho());
        EXPECT_TRUE(PassosRegistrados(db).isEmpty());
    }
    // the report definitions and their layouts, the accounting export layout, the program's forms and
    // the entity ratings and blocking types the steps deliver
    const QString saida = AtualizaEConfere(
        inicial.Caminho(),
        {u"ACUMULADORESRELATORIO"_s, u"AREALANCAMENTOCONTABIL"_s, u"AREASRELATORIO"_s,
         u"CAMPOLANCAMENTOCONTABIL"_s, u"CAMPOSRELATORIO"_s, u"COMPONENTES"_s, u"CONFIGLANCAMENTOCONTABIL"_s,
         u"FORMS"_s, u"LAYOUTSCUSTOMIZADOS"_s, u"ORDEMRELATORIO"_s, u"SELECTSRELATORIOS"_s,
         u"TIPOBLOQUEIOENTIDADES"_s, u"TIPOCONCEITOENTIDADES"_s});
    EXPECT_TRUE(saida.contains(u"Passos que o banco já tinha (feitos à mão): 001_segredos_leitura"_s))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"Passo 049_cobranca_digitos_juros"_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"Passo 058_retorno_cobranca"_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"Passo 063_digitos_boletos_brb"_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"Passo 064_leitor_proxima_sequencia"_s)) << saida.toStdString();
    TCvDataBase db;
    versaoteste::Abre(db, inicial.Caminho());
    EXPECT_EQ(DigitosBoletos(db), (std::vector<dbteste::Linha>{{u"7001"_s, u"4"_s}, {u"7004"_s, u"0"_s}}));
}

// The release before the upgrade notes 045 to 048 (the previous-release database of the upgrade
// test, with its settlements), with the same boletos: its upgrade ran 049 too, and stopped there.
TEST(AtualizacaoVersoes, VersaoAnterior) {
    versaoteste::BancoVersao anterior(
        u"versao-anterior-boletos"_s,
        versaoteste::ScriptsDaVersao(u"versao_anterior.txt"_s, {u"versao_anterior/"_s},
                                     {u"movimento_versao_anterior.sql"_s, u"versoes/inicial/boletos.sql"_s}));
    const QString saida = AtualizaEConfere(anterior.Caminho());
    EXPECT_TRUE(saida.contains(u"Passo 049_cobranca_digitos_juros"_s)) << saida.toStdString();
    TCvDataBase db;
    versaoteste::Abre(db, anterior.Caminho());
    EXPECT_EQ(DigitosBoletos(db), (std::vector<dbteste::Linha>{{u"7001"_s, u"4"_s}, {u"7004"_s, u"0"_s}}));
}

// The last release: every step up to 062, BRB's boletos stored with the digits of a key laid out
// as the bank never issued it. Only 063 and 064 run: the two real BRB boletos get their printed digits
// (13 and 70; number 2 of the first account 18, computed by hand) and the Itaú boleto's digit
// stays as it was.
// The steps of the last release: those up to 062.
qsizetype PassosAte062() {
    qsizetype n = 0;
    for (const QString& p : TodosOsPassos())
        if (p < u"063"_s) ++n;
    return n;
}

TEST(AtualizacaoVersoes, UltimaVersao) {
    versaoteste::BancoVersao ultima(
        u"versao-ultima"_s,
        versaoteste::ScriptsDaVersao(u"versoes/ultima.txt"_s,
                                     {u"versoes/ultima/"_s, u"versoes/inicial/"_s, u"versao_anterior/"_s},
                                     {u"versoes/ultima/boletos.sql"_s}));
    {
        TCvDataBase db;
        versaoteste::Abre(db, ultima.Caminho());
        // the release's own steps: those up to 062
        QStringList antes;
        for (const QString& p : TodosOsPassos())
            if (p < u"063"_s) antes << p;
        EXPECT_EQ(PassosRegistrados(db), antes);
    }
    const QString saida = AtualizaEConfere(ultima.Caminho());
    EXPECT_TRUE(saida.contains(u"Passo 063_digitos_boletos_brb"_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"boletos do BRB com o dígito corrigido: 3"_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"Banco de dados atualizado: %1 passo(s) executado(s)."_s.arg(
                    TodosOsPassos().size() - PassosAte062()))) << saida.toStdString();
    TCvDataBase db;
    versaoteste::Abre(db, ultima.Caminho());
    EXPECT_EQ(DigitosBoletos(db),
              (std::vector<dbteste::Linha>{
                  {u"7001"_s, u"13"_s}, {u"7002"_s, u"18"_s}, {u"7003"_s, u"70"_s}, {u"7004"_s, u"7"_s}}));
}

} // namespace
#endif
