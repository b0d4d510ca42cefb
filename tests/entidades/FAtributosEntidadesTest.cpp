/*
 * Drives the dialog that sets an entity's roles and checks that Confirma keeps the CLIENTES table
 * in step with the CLIENTE flag. The tests with an entity create it, pick it by code in the
 * lookup, change its flags, confirm, and then count rows in the database. A confirm that fails
 * must save neither the flag nor the customer row, and must leave the dataset in dsEdit.
 */
#include "masterdata/FAtributosEntidades.h"
#include "FixtureEntidades.h"
#include "components/CLibCheckBox.h"
#include "components/CLibDbLookupComboBox.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class AtributosEntidades : public EntidadesTeste {
protected:
    // The entity chosen as the user does: its code typed in the lookup, then Tab.
    static void Escolhe(TAtributosEntidades& f, const QString& codigo) {
        // The lookup can take the keyboard focus only in a visible window.
        if (!f.isVisible()) f.show();
        f.DbLCBEntidade->SetFocus();
        QTest::keyClicks(f.DbLCBEntidade->Edit(), codigo);
        // Leaving the lookup with Tab is what makes the dialog take the code; the dataset is
        // expected in dsEdit afterwards.
        QTest::keyClick(f.DbLCBEntidade->Edit(), Qt::Key_Tab);
    }
    // Writes S or N straight into the dataset, past the check boxes, so an entity must have been
    // chosen first.
    static void Marca(TAtributosEntidades& f, const char16_t* campo, bool v) {
        f.cdsEntidades()->FieldByName(QString::fromUtf16(campo))->SetAsString(v ? u"S"_s : u"N"_s);
    }
};

TEST_F(AtributosEntidades, ClienteGanhaUmaSoLinhaDeClientes) {
    Entidade(400, 400, u"FORNECEDOR A"_s, u"F"_s);
    // The second pass opens a new dialog on the same entity, now already a customer, and
    // confirming again must not add a second CLIENTES row.
    for (int vez = 0; vez < 2; ++vez) {
        TAtributosEntidades f(nullptr);
        Escolhe(f, u"400"_s);
        ASSERT_EQ(f.cdsEntidades()->State(), dsEdit);
        Marca(f, u"CLIENTE", true);
        EXPECT_TRUE(f.Confirma()) << Textos.join(u" | "_s).toStdString();
        if (vez == 0) {
            Fotografa(&f, u"FAtributosEntidades"_s);
        }
    }
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 400 and CLIENTE = 'S' and FORNECEDOR = 'S'"_s), 1);
    // The new customer row starts with both ISENTOIPI and CONSUMIDORFINAL at N.
    EXPECT_EQ(Conta(u"select count(*) from CLIENTES where FK_ENTIDADES = 400 and ISENTOIPI = 'N' and "
                    "CONSUMIDORFINAL = 'N'"_s),
              1);
}

TEST_F(AtributosEntidades, TodosOsPapeisDesmarcados) {
    Entidade(410, 410, u"TUDO"_s, u"CFTD"_s);
    TAtributosEntidades f(nullptr);
    Escolhe(f, u"410"_s);
    for (const char16_t* c : {u"CLIENTE", u"FORNECEDOR", u"TRANSPORTADORA", u"DESPESA"})
        Marca(f, c, false);
    EXPECT_TRUE(f.Confirma());
    EXPECT_EQ(
        Conta(u"select count(*) from ENTIDADES where PK = 410 and CLIENTE = 'N' and FORNECEDOR = 'N' and "
              "TRANSPORTADORA = 'N' and DESPESA = 'N'"_s),
        1);
    EXPECT_EQ(Conta(u"select count(*) from CLIENTES where FK_ENTIDADES = 410"_s), 0);
}

TEST_F(AtributosEntidades, ErroDesfazTudoEVoltaAEdicao) {
    Entidade(420, 420, u"SUMIRA"_s, u"F"_s);
    TAtributosEntidades f(nullptr);
    Escolhe(f, u"420"_s);
    Marca(f, u"CLIENTE", true);
    // another station removes the entity meanwhile
    Executa(u"delete from ENTIDADES where PK = 420"_s);
    // The entity's row is gone, so the update cannot be applied and the whole confirm fails,
    // leaving no customer row without an entity.
    EXPECT_FALSE(f.Confirma());
    EXPECT_EQ(f.cdsEntidades()->State(), dsEdit);
    EXPECT_EQ(Conta(u"select count(*) from CLIENTES where FK_ENTIDADES = 420"_s), 0);
}

TEST_F(AtributosEntidades, FalhaDaLinhaDeClientesNaoPerdeOsPapeis) {
    // the database refuses the customer row while the entity 439 exists
    Entidade(439, 439, u"MARCA"_s, u"F"_s);
    // The refusal depends on entity 439 existing, so deleting that row later lifts it without
    // touching the trigger.
    Executa(u"create trigger CLIENTES_RECUSA_TESTE for CLIENTES active before insert position 99 as\n"
            "begin\n"
            "  if (exists(select 1 from ENTIDADES where PK = 439)) then exception E_REGRAFINANCEIRA;\n"
            "end"_s);
    Entidade(430, 430, u"FORNECEDOR B"_s, u"F"_s);
    TAtributosEntidades f(nullptr);
    Escolhe(f, u"430"_s);
    // Here the check box is toggled with the space bar, so the path from control to field is
    // tested as well.
    f.DbCBCliente->setFocus();
    QTest::keyClick(f.DbCBCliente, Qt::Key_Space);
    ASSERT_TRUE(f.DbCBCliente->isChecked());
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The entity's flag and the customer row stand or fall together: the refused insert must also
    // undo CLIENTE = 'S'.
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where PK = 430 and CLIENTE = 'S'"_s), 0);
    EXPECT_EQ(f.cdsEntidades()->State(), dsEdit);
    // the cause removed, the same "Confirma" saves the flag and the customer row together
    Executa(u"delete from ENTIDADES where PK = 439"_s);
    // The entity is not chosen again: the ticked box must have survived the failure for this click
    // to save it.
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where PK = 430 and CLIENTE = 'S'"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from CLIENTES where FK_ENTIDADES = 430"_s), 1);
}

TEST_F(AtributosEntidades, SemEntidadeNaoConfirma) {
    TAtributosEntidades f(nullptr);
    EXPECT_FALSE(f.Confirma());
    // Key 0 stands for no entity, so the dataset must stay closed.
    f.CarregaEntidade(0);
    EXPECT_FALSE(f.cdsEntidades()->Active());
}

} // namespace
