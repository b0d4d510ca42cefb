// The register of reimbursements: a new one takes the company, today and the next code of the
// numbering; one held by a calculation or tied to a payable título is refused to "Altera" and
// "Exclue" with its message and stays; "Título a Pagar" opens only a tied one.
#include "FixtureReembolsos.h"
#include "components/CLibDbComboBox.h"
#include "payables/FCadReembolsos.h"
#include "payables/LibAberturasPayables.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Seeds reimbursements through the fixture, opens the register with Abre, drives it by its toolbar
// buttons and compares the form's state and messages with what the table holds. Estado is expected
// to be 0 at rest, 1 after "Inclue" and 2 after "Altera". Textos gathers the messages shown, so it
// is cleared before a click whose messages matter; Respostas is filled before the cancelling and
// deleting clicks.
class CadReembolsos : public ReembolsosTeste {
protected:
    // The caller owns the form. A failed Inicializa is recorded without stopping the test, since a
    // fatal assertion cannot be used in a function that returns a value.
    std::unique_ptr<TCadReembolsos> Abre(int pk = 0) {
        auto f = std::make_unique<TCadReembolsos>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
};

TEST_F(CadReembolsos, NovoReembolsoNumeradoPeloBanco) {
    Numera();
    auto f = Abre();
    EXPECT_TRUE(f->windowTitle().startsWith(u"Cadastro de Reembolsos"_s));
    EXPECT_EQ(f->ToolBar->objectName(), u"TBarReembolsos"_s);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS"_s)->AsInteger(), 1);
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATA"_s)->AsDateTime()), QDate::currentDate());
    ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    ds.FieldByName(u"VALOR"_s)->SetAsCurrency(Rs("123.45"));
    ds.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
    ds.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"DESPESA DE VIAGEM"_s);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    // CODIGO is never typed above, so the 1 in this filter shows that the row was numbered without
    // the user.
    EXPECT_EQ(
        Conta(u"select count(*) from REEMBOLSOS where FK_EMPRESAS = 1 and FK_ENTIDADES = 101 and "
              "VALOR = 123.45 and DEBITOCREDITO = 'C' and CODIGO = 1 and FK_APURACAOREEMBOLSOS is null"_s),
        1);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s)->AsString(), u"BETA SA"_s);
    Fotografa(f.get(), u"FCadReembolsos"_s);
}

TEST_F(CadReembolsos, ApuradoOuVinculadoNaoMuda) {
    Apuracao(700, 1, 101);
    Dados().Titulo(710, 1, "P", QDate(2026, 11, 1), 101);
    // The last two arguments tie the row to a calculation and to a título, 0 meaning none: 901 has
    // the first, 902 the second, 903 neither.
    Reembolso(901, 11, 101, "10", "C", 700);
    Reembolso(902, 12, 101, "20", "D", 0, 710);
    Reembolso(903, 13, 101, "30", "C");
    struct Caso {
        int pk;
        const char* altera;
        const char* exclui;
    };
    const Caso casos[] = {
        {901, "Este Reembolsos não pode ser alterado pois encontra-se apurado.",
         "Este Reembolsos não pode ser excluido pois encontra-se apurado."},
        {902, "Este Reembolsos não pode ser alterado pois é vinculado a um Título a Pagar",
         "Este Reembolsos não pode ser excluido pois é vinculado a um Título a Pagar"},
        {903, nullptr, nullptr},
    };
    auto f = Abre(901);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pk);
        f->ToolBar->PosicionaRegistro(c.pk, true);
        ASSERT_EQ(f->cds()->PegaPk(), c.pk);
        Textos.clear();
        f->ToolBar->BotaoAltera->Click();
        if (c.altera) {
            EXPECT_EQ(f->ToolBar->Estado, 0);
            // Exact equality: the refusal must be the single message, whereas the deletion below
            // accepts other texts beside it.
            EXPECT_EQ(Textos, QStringList{QString::fromUtf8(c.altera)});
        } else {
            EXPECT_EQ(f->ToolBar->Estado, 2);
            Respostas = {6};
            f->ToolBar->BotaoCancela->Click();
        }
        Textos.clear();
        Respostas = {6};
        f->ToolBar->BotaoExclue->Click();
        if (c.exclui) {
            EXPECT_TRUE(Textos.contains(QString::fromUtf8(c.exclui))) << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where PK = %1"_s.arg(c.pk)), 1);
        } else {
            EXPECT_EQ(Conta(u"select count(*) from REEMBOLSOS where PK = %1"_s.arg(c.pk)), 0);
        }
    }
    // the database keeps the rule for a station that does not ask
    EXPECT_ANY_THROW(Executa(u"update REEMBOLSOS set VALOR = 11 where PK = 901"_s));
    // 901 survived the loop, so this matches a row; a delete that matches none would have nothing
    // to refuse.
    EXPECT_ANY_THROW(Executa(u"delete from REEMBOLSOS where PK = 901"_s));
}

TEST_F(CadReembolsos, TituloAPagarSoDoVinculado) {
    Dados().Titulo(710, 1, "P", QDate(2026, 11, 1), 101);
    Reembolso(902, 12, 101, "20", "D", 0, 710);
    Reembolso(903, 13, 101, "30", "C");
    QList<int> abertos;
    // Records the key passed instead of opening a form; an empty argument list would record 0 and
    // fail the final comparison.
    RegistraAbertura(u"AbreCadTituloPagar"_s, [&](QWidget*, const QVariantList& a) {
        abertos << a.value(0).toInt();
        return QVariant();
    });
    auto f = Abre(902);
    ASSERT_TRUE(f->BtnTituloPagar->isEnabled());
    f->BtnTituloPagar->click();
    f->ToolBar->PosicionaRegistro(903, true);
    EXPECT_FALSE(f->BtnTituloPagar->isEnabled());
    // click() does nothing on a disabled button, so the method is called directly to try its own
    // check: 903 must add nothing to abertos.
    f->AbreTituloPagar();
    EXPECT_EQ(abertos, QList<int>{710});
}

TEST_F(CadReembolsos, AberturasRegistradas) {
    RegistraAberturasPayables();
    for (const char* nome : {"AbreCadReembolsos", "AbreCadApuracaoReembolsos", "AbreSelRelReembolsos",
                             "AbreSelRelApuracaoReembolsos"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromLatin1(nome))) << nome;
    Reembolso(903, 13, 101, "30", "C");
    int visto = 0;
    // Queued before the opening because a modal form holds that call until it closes; its event
    // loop then runs this, which reads the current key and rejects the form.
    QTimer::singleShot(0, [&] {
        if (auto* f = qobject_cast<TCadReembolsos*>(QApplication::activeModalWidget())) {
            visto = f->cds()->PegaPk();
            f->reject();
        }
    });
    ExecutaAbertura(u"AbreCadReembolsos"_s, nullptr, {903});
    EXPECT_EQ(visto, 903);
}

} // namespace
