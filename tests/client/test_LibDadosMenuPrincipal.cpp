#include "client/LibDadosMenuPrincipal.h"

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
