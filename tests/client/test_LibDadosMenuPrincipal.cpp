#include "client/LibDadosMenuPrincipal.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

TEST(ConfigFinanMenu, SoOValorSMaiusculoLigaAOpcao) {
    struct Case {
        const char* valor; // nullptr: the field is absent
        bool ligado;
    };
    const Case cases[] = {{"S", true},   {"N", false},   {"s", false},    {"", false},
                          {" S", false}, {"SIM", false}, {nullptr, false}};
    for (const Case& c : cases) {
        QHash<QString, QString> campos;
        if (c.valor) campos.insert(QStringLiteral("UtilizaRateioAreas"), QString::fromLatin1(c.valor));
        const TConfigFinanMenu cfg =
            TConfigFinanMenu::DeCampos([&](const QString& campo) { return campos.value(campo); });
        EXPECT_EQ(cfg.UtilizaRateioAreas, c.ligado) << (c.valor ? c.valor : "(ausente)");
        EXPECT_FALSE(cfg.UtilizaClassFinanceira);
    }
}

TEST(ConfigFinanMenu, CadaCampoLigaSuaOpcao) {
    const QHash<QString, QString> campos{
        {QStringLiteral("UtilizaClassFinanceira"), QStringLiteral("S")},
        {QStringLiteral("UtilizaRateioCentroCusto"), QStringLiteral("S")},
        {QStringLiteral("UsaPrevisaoClassFinanceiraXCC"), QStringLiteral("S")},
        {QStringLiteral("UtilizaRateioAreas"), QStringLiteral("N")},
        {QStringLiteral("AprovacaoTitulosPagar"), QStringLiteral("S")},
        {QStringLiteral("AprovacaoTitulosReceber"), QStringLiteral("N")},
        {QStringLiteral("UsaReembolsosClientes"), QStringLiteral("S")},
        {QStringLiteral("IntegraComContabilidade"), QStringLiteral("N")},
        {QStringLiteral("UsaNotaEmpenho"), QStringLiteral("S")}};
    const TConfigFinanMenu c =
        TConfigFinanMenu::DeCampos([&](const QString& campo) { return campos.value(campo); });
    EXPECT_TRUE(c.UtilizaClassFinanceira);
    EXPECT_TRUE(c.UtilizaRateioCentroCusto);
    EXPECT_TRUE(c.UsaPrevisaoClassFinanceiraXCC);
    EXPECT_FALSE(c.UtilizaRateioAreas);
    EXPECT_TRUE(c.AprovacaoTitulosPagar);
    EXPECT_FALSE(c.AprovacaoTitulosReceber);
    EXPECT_TRUE(c.UsaReembolsosClientes);
    EXPECT_FALSE(c.IntegraComContabilidade);
    EXPECT_TRUE(c.UsaNotaEmpenho);
}

TEST(ConfigFinanMenu, ItensPorConfiguracao) {
    // Eleven rules, 42 item settings; the cross items need both flags.
    TConfigFinanMenu soClass;
    soClass.UtilizaClassFinanceira = true;
    const auto r = HabilitacaoPorConfiguracao(soClass);
    EXPECT_EQ(r.size(), 42u);
    int ligados = 0;
    for (const auto& [nome, habilita] : r) {
        ligados += habilita ? 1 : 0;
        if (nome == QStringLiteral("imClassificacaoFinanceiraXCentrodeCusto") ||
            nome == QStringLiteral("imClassificacaoFinanceiraXAreas"))
            EXPECT_FALSE(habilita) << nome.toStdString();
    }
    EXPECT_EQ(ligados, 9);
}

} // namespace

namespace {

TEST(DireitosComponentes, LinhasDoProvedor) {
    TClientDataSet cds;
    cds.FieldDefs().push_back({QStringLiteral("NOMEINTERNOCOMPONENTE"), ftString, 60});
    cds.FieldDefs().push_back({QStringLiteral("HABILITADO"), ftFixedChar, 1});
    cds.FieldDefs().push_back({QStringLiteral("VISIVEL"), ftFixedChar, 1});
    cds.CreateDataSet();
    struct Linha {
        const char* nome;
        const char* habilitado;
        const char* visivel;
    };
    const Linha linhas[] = {{"imCadClientes", "N", "S"}, {"SBFornecedores ", "S", "N"}, {"imSobre", "s", ""}};
    for (const Linha& l : linhas) {
        cds.Append();
        cds.FieldByName(u"NOMEINTERNOCOMPONENTE")->SetAsString(QString::fromLatin1(l.nome));
        cds.FieldByName(u"HABILITADO")->SetAsString(QString::fromLatin1(l.habilitado));
        cds.FieldByName(u"VISIVEL")->SetAsString(QString::fromLatin1(l.visivel));
        cds.Post();
    }
    cds.SetRecNo(2);
    const QList<TDireitoComponente> r = DireitosComponentesDe(cds);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].NomeInternoComponente, QStringLiteral("imCadClientes"));
    EXPECT_FALSE(r[0].Habilitado);
    EXPECT_TRUE(r[0].Visivel);
    EXPECT_EQ(r[1].NomeInternoComponente, QStringLiteral("SBFornecedores"));
    EXPECT_TRUE(r[1].Habilitado);
    EXPECT_FALSE(r[1].Visivel);
    EXPECT_FALSE(r[2].Habilitado) << "only an upper-case S grants";
    EXPECT_FALSE(r[2].Visivel);
    EXPECT_EQ(cds.RecNo(), 2) << "the position is kept";
}

TEST(DireitosComponentes, DataSetFechadoNaoTemDireitos) {
    TClientDataSet cds;
    EXPECT_TRUE(DireitosComponentesDe(cds).isEmpty());
}

} // namespace
