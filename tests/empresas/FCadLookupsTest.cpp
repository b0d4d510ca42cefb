#include "FixtureEmpresas.h"
#include "components/CLibCustomDbEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadLookups.h"
#include "platform/dataset/Field.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CadLookups : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"delete from LOOKUPS"_s);
        Executa(u"insert into LOOKUPS (PK, NOMECADASTRO, MINIMOSELECT) values (1, 'CLIENTES', 3)"_s);
        Executa(u"insert into LOOKUPS (PK, NOMECADASTRO, MINIMOSELECT) values (2, 'FORNECEDORES', 0)"_s);
    }
};

TEST_F(CadLookups, BloqueadaAtePedirEGravaTudoDeUmaVez) {
    TCadLookups f(nullptr);
    f.Abre();
    f.show();
    ASSERT_EQ(f.cdsLookups()->RecordCount(), 2);
    EXPECT_TRUE(f.DbENMinimoSelect->isReadOnly());
    EXPECT_FALSE(f.BtnGrava->isEnabled());
    f.BtnAltera->click();
    EXPECT_FALSE(f.DbENMinimoSelect->isReadOnly());
    TClientDataSet& d = *f.cdsLookups();
    ASSERT_TRUE(d.Locate(u"PK"_s, 1));
    d.Edit();
    d.FieldByName(u"MINIMOSELECT")->SetAsInteger(5);
    d.Post();
    ASSERT_TRUE(d.Locate(u"PK"_s, 2));
    d.Edit();
    d.FieldByName(u"MINIMOSELECT")->SetAsInteger(2);
    d.Post();
    // nothing reaches the server before "Grava"
    EXPECT_EQ(Conta(u"select MINIMOSELECT from LOOKUPS where PK = 1"_s), 3);
    f.BtnGrava->click();
    EXPECT_EQ(Conta(u"select sum(MINIMOSELECT) from LOOKUPS"_s), 7);
    EXPECT_TRUE(f.DbENMinimoSelect->isReadOnly());
    Fotografa(&f, u"FCadLookups"_s);
    // "Cancela" undoes every pending change
    f.BtnAltera->click();
    d.Edit();
    d.FieldByName(u"MINIMOSELECT")->SetAsInteger(9);
    d.Post();
    f.BtnCancela->click();
    EXPECT_EQ(d.FieldByName(u"MINIMOSELECT")->AsInteger(), 2);
    EXPECT_EQ(d.ChangeCount(), 0);
    // Esc while editing asks about the pending change first (Não: undone, the form stays)
    f.BtnAltera->click();
    d.Edit();
    d.FieldByName(u"MINIMOSELECT")->SetAsInteger(8);
    d.Post();
    Respostas = {7};
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(Conta(u"select MINIMOSELECT from LOOKUPS where PK = 2"_s), 2);
}

} // namespace
