/*
 * Checks how the main menu gets its switches: TConfigFinanMenu::DeCampos turns text fields into
 * flags, HabilitacaoPorConfiguracao turns the flags into pairs of item name and enabled state, and
 * DireitosComponentesDe turns dataset rows into rights per component. The fields reach DeCampos
 * through a callback, so a QHash stands in for a database. Flags and rights follow one rule:
 * exactly an upper-case "S" grants.
 */
#include "client/LibDadosMenuPrincipal.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
        // With nullptr the key is never inserted and the callback returns a null QString, whereas
        // "" inserts an empty value; both must read as off.
        if (c.valor) campos.insert(u"UtilizaRateioAreas"_s, QString::fromLatin1(c.valor));
        const TConfigFinanMenu cfg =
            TConfigFinanMenu::DeCampos([&](const QString& campo) { return campos.value(campo); });
        EXPECT_EQ(cfg.UtilizaRateioAreas, c.ligado) << (c.valor ? c.valor : "(ausente)");
        // This field is never supplied, so it must stay off even in the case that turns the other
        // on.
        EXPECT_FALSE(cfg.UtilizaClassFinanceira);
    }
}

TEST(ConfigFinanMenu, CadaCampoLigaSuaOpcao) {
    // S and N are mixed so that a flag filled from a neighbour's field is likely to show.
    const QHash<QString, QString> campos{
        {u"UtilizaClassFinanceira"_s, u"S"_s},
        {u"UtilizaRateioCentroCusto"_s, u"S"_s},
        {u"UsaPrevisaoClassFinanceiraXCC"_s, u"S"_s},
        {u"UtilizaRateioAreas"_s, u"N"_s},
        {u"AprovacaoTitulosPagar"_s, u"S"_s},
        {u"AprovacaoTitulosReceber"_s, u"N"_s},
        {u"UsaReembolsosClientes"_s, u"S"_s},
        {u"IntegraComContabilidade"_s, u"N"_s},
        {u"UsaNotaEmpenho"_s, u"S"_s}};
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
        if (nome == u"imClassificacaoFinanceiraXCentrodeCusto"_s ||
            nome == u"imClassificacaoFinanceiraXAreas"_s) {
            EXPECT_FALSE(habilita) << nome.toStdString();
        }
    }
    // With one flag on, 9 of the 42 settings are enabled and the other 33 are off.
    EXPECT_EQ(ligados, 9);
}

} // namespace

namespace {

TFieldDef DefTexto(const QString& Nome, TFieldType Tipo, int Tamanho) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

TEST(DireitosComponentes, LinhasDoProvedor) {
    TClientDataSet cds;
    // The columns must be defined before CreateDataSet, which builds the dataset from them.
    cds.FieldDefs().push_back(DefTexto(u"NOMEINTERNOCOMPONENTE"_s, ftString, 60));
    cds.FieldDefs().push_back(DefTexto(u"HABILITADO"_s, ftFixedChar, 1));
    cds.FieldDefs().push_back(DefTexto(u"VISIVEL"_s, ftFixedChar, 1));
    cds.CreateDataSet();
    struct Linha {
        const char* nome;
        const char* habilitado;
        const char* visivel;
    };
    // The rows cover a plain name, a trailing blank that must be trimmed, and the values "s" and
    // "", which grant nothing.
    const Linha linhas[] = {{"imCadClientes", "N", "S"}, {"SBFornecedores ", "S", "N"}, {"imSobre", "s", ""}};
    for (const Linha& l : linhas) {
        cds.Append();
        cds.FieldByName(u"NOMEINTERNOCOMPONENTE")->SetAsString(QString::fromLatin1(l.nome));
        cds.FieldByName(u"HABILITADO")->SetAsString(QString::fromLatin1(l.habilitado));
        cds.FieldByName(u"VISIVEL")->SetAsString(QString::fromLatin1(l.visivel));
        cds.Post();
    }
    // Leaves the cursor in the middle: reading all three rows then requires starting from the
    // first, and the cursor must come back to row 2 afterwards.
    cds.SetRecNo(2);
    const QList<TDireitoComponente> r = DireitosComponentesDe(cds);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].NomeInternoComponente, u"imCadClientes"_s);
    EXPECT_FALSE(r[0].Habilitado);
    EXPECT_TRUE(r[0].Visivel);
    EXPECT_EQ(r[1].NomeInternoComponente, u"SBFornecedores"_s);
    EXPECT_TRUE(r[1].Habilitado);
    EXPECT_FALSE(r[1].Visivel);
    EXPECT_FALSE(r[2].Habilitado) << "only an upper-case S grants";
    EXPECT_FALSE(r[2].Visivel);
    EXPECT_EQ(cds.RecNo(), 2) << "the position is kept";
}

TEST(DireitosComponentes, DataSetFechadoNaoTemDireitos) {
    // Never given columns or opened, so the answer must be an empty list, not an error.
    TClientDataSet cds;
    EXPECT_TRUE(DireitosComponentesDe(cds).isEmpty());
}

} // namespace
