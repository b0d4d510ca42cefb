#include "client/LibAberturas.h"

#include <gtest/gtest.h>

namespace {

class Aberturas : public ::testing::Test {
protected:
    void SetUp() override { LimpaAberturas(); }
    void TearDown() override { LimpaAberturas(); }
};

TEST_F(Aberturas, ProcedimentoRegistradoRecebeDonoEArgumentos) {
    QWidget* donoRecebido = reinterpret_cast<QWidget*>(1);
    QVariantList recebidos;
    RegistraAbertura(QStringLiteral("AbreCadClientes"), [&](QWidget* dono, const QVariantList& args) {
        donoRecebido = dono;
        recebidos = args;
        return QVariant(42);
    });
    const QVariant r =
        ExecutaAbertura(QStringLiteral("AbreCadClientes"), nullptr, {QStringLiteral("P"), 0, false});
    EXPECT_EQ(r.toInt(), 42);
    EXPECT_EQ(donoRecebido, nullptr);
    ASSERT_EQ(recebidos.size(), 3);
    EXPECT_EQ(recebidos[0].toString(), QStringLiteral("P"));
    EXPECT_EQ(recebidos[1].toInt(), 0);
    EXPECT_FALSE(recebidos[2].toBool());
}

TEST_F(Aberturas, NomeSemRegistroNaoExecutaNada) {
    EXPECT_FALSE(AberturaRegistrada(QStringLiteral("AbreCadBancos")));
    EXPECT_FALSE(ExecutaAbertura(QStringLiteral("AbreCadBancos"), nullptr).isValid());
}

TEST_F(Aberturas, NomesSemDiferencaDeCaixa) {
    RegistraAbertura(QStringLiteral("AbreCadBancos"),
                     [](QWidget*, const QVariantList&) { return QVariant(7); });
    EXPECT_TRUE(AberturaRegistrada(QStringLiteral("abrecadbancos")));
    EXPECT_EQ(ExecutaAbertura(QStringLiteral("ABRECADBANCOS"), nullptr).toInt(), 7);
    EXPECT_EQ(AberturasRegistradas(), QStringList{QStringLiteral("AbreCadBancos")});
}

TEST_F(Aberturas, SegundoRegistroSubstituiEVazioRemove) {
    RegistraAbertura(QStringLiteral("AbreCadBancos"),
                     [](QWidget*, const QVariantList&) { return QVariant(1); });
    RegistraAbertura(QStringLiteral("AbreCadBancos"),
                     [](QWidget*, const QVariantList&) { return QVariant(2); });
    EXPECT_EQ(ExecutaAbertura(QStringLiteral("AbreCadBancos"), nullptr).toInt(), 2);
    RegistraAbertura(QStringLiteral("AbreCadBancos"), nullptr);
    EXPECT_FALSE(AberturaRegistrada(QStringLiteral("AbreCadBancos")));
    RegistraAbertura(QStringLiteral("AbreCadAgencias"),
                     [](QWidget*, const QVariantList&) { return QVariant(); });
    RemoveAbertura(QStringLiteral("abrecadagencias"));
    EXPECT_FALSE(AberturaRegistrada(QStringLiteral("AbreCadAgencias")));
    RegistraAbertura(QStringLiteral("  "), [](QWidget*, const QVariantList&) { return QVariant(); });
    EXPECT_TRUE(AberturasRegistradas().isEmpty());
}

// A procedure that removes itself while it runs (a form that unregisters on close) must not
// pull the ground from under its own call.
TEST_F(Aberturas, ProcedimentoPodeRemoverSeDuranteAExecucao) {
    int chamadas = 0;
    RegistraAbertura(QStringLiteral("AbreUmaVez"), [&](QWidget*, const QVariantList&) {
        RemoveAbertura(QStringLiteral("AbreUmaVez"));
        ++chamadas;
        return QVariant(chamadas);
    });
    EXPECT_EQ(ExecutaAbertura(QStringLiteral("AbreUmaVez"), nullptr).toInt(), 1);
    EXPECT_FALSE(ExecutaAbertura(QStringLiteral("AbreUmaVez"), nullptr).isValid());
    EXPECT_EQ(chamadas, 1);
}

} // namespace
