/*
 * Exercises a registry that maps a name to an opening procedure and, optionally, to a form name.
 * RegistraAbertura puts an entry in, ExecutaAbertura finds it by name and passes on the owner and
 * arguments, and the QVariant of the procedure comes back to the caller. The registry is shared by
 * the whole process, so the fixture empties it before and after each test, and no test may count
 * on entries from another.
 */
#include "framework/LibAberturas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Aberturas : public ::testing::Test {
protected:
    void SetUp() override { LimpaAberturas(); }
    void TearDown() override { LimpaAberturas(); }
};

TEST_F(Aberturas, ProcedimentoRegistradoRecebeDonoEArgumentos) {
    // A non-null marker that is never dereferenced: the later check for nullptr can pass only if
    // the procedure really ran and stored the owner it was given.
    QWidget* donoRecebido = reinterpret_cast<QWidget*>(1);
    QVariantList recebidos;
    RegistraAbertura(u"AbreCadClientes"_s, [&](QWidget* dono, const QVariantList& args) {
        donoRecebido = dono;
        recebidos = args;
        return QVariant(42);
    });
    const QVariant r =
        ExecutaAbertura(u"AbreCadClientes"_s, nullptr, {u"P"_s, 0, false});
    EXPECT_EQ(r.toInt(), 42);
    EXPECT_EQ(donoRecebido, nullptr);
    // Fatal on purpose, since the checks below index up to element 2.
    ASSERT_EQ(recebidos.size(), 3);
    EXPECT_EQ(recebidos[0].toString(), u"P"_s);
    EXPECT_EQ(recebidos[1].toInt(), 0);
    EXPECT_FALSE(recebidos[2].toBool());
}

TEST_F(Aberturas, NomeSemRegistroNaoExecutaNada) {
    EXPECT_FALSE(AberturaRegistrada(u"AbreCadBancos"_s));
    // An invalid QVariant is how the caller learns that nothing ran.
    EXPECT_FALSE(ExecutaAbertura(u"AbreCadBancos"_s, nullptr).isValid());
}

TEST_F(Aberturas, NomesSemDiferencaDeCaixa) {
    RegistraAbertura(u"AbreCadBancos"_s,
                     [](QWidget*, const QVariantList&) { return QVariant(7); });
    EXPECT_TRUE(AberturaRegistrada(u"abrecadbancos"_s));
    EXPECT_EQ(ExecutaAbertura(u"ABRECADBANCOS"_s, nullptr).toInt(), 7);
    // Lookup ignores case, but the list keeps the spelling used at registration.
    EXPECT_EQ(AberturasRegistradas(), QStringList{u"AbreCadBancos"_s});
}

TEST_F(Aberturas, SegundoRegistroSubstituiEVazioRemove) {
    RegistraAbertura(u"AbreCadBancos"_s,
                     [](QWidget*, const QVariantList&) { return QVariant(1); });
    RegistraAbertura(u"AbreCadBancos"_s,
                     [](QWidget*, const QVariantList&) { return QVariant(2); });
    EXPECT_EQ(ExecutaAbertura(u"AbreCadBancos"_s, nullptr).toInt(), 2);
    // A null procedure counts as removal, not as an entry that does nothing.
    RegistraAbertura(u"AbreCadBancos"_s, nullptr);
    EXPECT_FALSE(AberturaRegistrada(u"AbreCadBancos"_s));
    RegistraAbertura(u"AbreCadAgencias"_s,
                     [](QWidget*, const QVariantList&) { return QVariant(); });
    RemoveAbertura(u"abrecadagencias"_s);
    EXPECT_FALSE(AberturaRegistrada(u"AbreCadAgencias"_s));
    // A name made only of blanks is not accepted, so the list ends up empty.
    RegistraAbertura(u"  "_s, [](QWidget*, const QVariantList&) { return QVariant(); });
    EXPECT_TRUE(AberturasRegistradas().isEmpty());
}

// A procedure that removes itself while it runs (a form that unregisters on close) must not
// pull the ground from under its own call.
TEST_F(Aberturas, ProcedimentoPodeRemoverSeDuranteAExecucao) {
    int chamadas = 0;
    RegistraAbertura(u"AbreUmaVez"_s, [&](QWidget*, const QVariantList&) {
        RemoveAbertura(u"AbreUmaVez"_s);
        // Uses a capture after the entry is gone, so the running closure must outlive its
        // registration.
        ++chamadas;
        return QVariant(chamadas);
    });
    EXPECT_EQ(ExecutaAbertura(u"AbreUmaVez"_s, nullptr).toInt(), 1);
    EXPECT_FALSE(ExecutaAbertura(u"AbreUmaVez"_s, nullptr).isValid());
    EXPECT_EQ(chamadas, 1);
}

// The form whose right an opener checks goes with its registration: any caps when looked up,
// gone when the opener is replaced without one or removed.
TEST_F(Aberturas, FormDoProcedimento) {
    const auto nada = [](QWidget*, const QVariantList&) { return QVariant(); };
    RegistraAbertura(u"AbreCadRegiao"_s, nada, u"CadRegiao"_s);
    RegistraAbertura(u"AbreCadPaises"_s, nada);
    EXPECT_EQ(FormDaAbertura(u"abrecadregiao"_s), u"CadRegiao"_s);
    // A name registered without a form and an unknown name give the same empty answer.
    EXPECT_EQ(FormDaAbertura(u"AbreCadPaises"_s), QString());
    EXPECT_EQ(FormDaAbertura(u"AbreCadBancos"_s), QString());
    RegistraAbertura(u"AbreCadRegiao"_s, nada);
    EXPECT_EQ(FormDaAbertura(u"AbreCadRegiao"_s), QString());
    RegistraAbertura(u"AbreCadRegiao"_s, nada, u"CadRegiao"_s);
    RemoveAbertura(u"AbreCadRegiao"_s);
    EXPECT_EQ(FormDaAbertura(u"AbreCadRegiao"_s), QString());
}

} // namespace
