/*
 * Drives the cost-centre form through its toolbar and fields, with the company settings deciding
 * which fields appear. One setting shows the customer group, the other shows the accounting code
 * and makes it mandatory. The tests then cover the limits on saving, one centre per customer and
 * one code per group, and the button that opens the customer register and brings back a key.
 * Settings and rows are stored before the form is opened.
 */
#include "masterdata/FCadCentroCusto.h"
#include "FixtureRateio.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class CadCentroCusto : public RateioTeste {
protected:
    std::unique_ptr<TCadCentroCusto> Abre(int pk) {
        auto f = std::make_unique<TCadCentroCusto>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        // isVisible is true in Qt only when the ancestors are shown too, so the visibility checks
        // need the form on screen.
        f->show();
        return f;
    }
};

TEST_F(CadCentroCusto, CamposConformeConfiguracao) {
    struct Caso {
        QStringList ligados;
        bool cliente, contabil;
    };
    // The four combinations of the two settings show that neither one affects the field governed
    // by the other.
    const Caso casos[] = {
        {{}, false, false},
        {{u"UTILIZARATEIOCENTROCUSTO"_s}, true, false},
        {{u"USACENTROCUSTOCONTABIL"_s}, false, true},
        {{u"UTILIZARATEIOCENTROCUSTO"_s, u"USACENTROCUSTOCONTABIL"_s}, true, true},
    };
    for (const Caso& c : casos) {
        // The setting is stored before Abre, and each pass opens a new form, so no visibility
        // carries over from the previous case.
        Configura(cenario::kMatriz, c.ligados);
        auto f = Abre(0);
        EXPECT_EQ(f->DbLCBCliente->isVisible(), c.cliente) << c.ligados.join(u","_s).toStdString();
        EXPECT_EQ(f->LblCliente->isVisible(), c.cliente);
        EXPECT_EQ(f->findChild<QLineEdit*>(u"ECNomeCliente"_s)->isVisible(), c.cliente);
        EXPECT_EQ(f->DbECCodigoContabil->isVisible(), c.contabil);
        EXPECT_EQ(f->DbECCodigoContabil->Corvane()->Obrigatorio, c.contabil);
    }
}

TEST_F(CadCentroCusto, SegundoCentroDoClienteRecusado) {
    Configura(cenario::kMatriz, {u"UTILIZARATEIOCENTROCUSTO"_s, u"USACENTROCUSTOCONTABIL"_s});
    Cliente(71, 1, u"CLIENTE UM"_s);
    Cliente(72, 2, u"CLIENTE DOIS"_s);
    CentroCusto(11, 101, u"DO CLIENTE UM"_s, 71);
    auto f = Abre(11);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(f->cds()->FieldByName(u"ATIVO")->AsString(), u"S"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"OUTRO"_s);
    // Customer 71 already belongs to centre 11, so the insert is refused for it; 72 has no centre
    // yet and passes.
    f->cds()->FieldByName(u"FK_ENTIDADES")->SetAsInteger(71);
    EXPECT_FALSE(f->ClienteValido());
    EXPECT_TRUE(Textos.contains(u"Já existe um Centro de Custo para este Cliente."_s));
    f->cds()->FieldByName(u"FK_ENTIDADES")->SetAsInteger(72);
    EXPECT_TRUE(f->ClienteValido());
    // the accounting code is required while shown
    f->ToolBar->BotaoGrava->Click();
    // Estado stays at 1, so the refused save leaves the insert open and the same record can be
    // completed and saved.
    EXPECT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGOCONTABIL")->SetAsString(u"123"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from CENTROCUSTO where PK = 500 and FK_ENTIDADES = 72 and ATIVO = 'S' and "
              "CODIGOCONTABIL = '123' and FK_GRUPOEMPRESAS = 10"_s),
        1);
    // changing its own record keeps its customer
    f->ToolBar->BotaoAltera->Click();
    // Record 500 now holds customer 72 itself, so the search for another centre of that customer
    // has to leave out the record being edited.
    EXPECT_TRUE(f->ClienteValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"FCadCentroCusto"_s);
}

TEST_F(CadCentroCusto, CodigoUnicoNoGrupo) {
    CentroCusto(11, 101, u"PRODUCAO"_s);
    auto f = Abre(11);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"COPIA"_s);
    // Replaces the new record's code with 101, held by centre 11; the save is refused with the
    // insert still open.
    f->DbENCodigo->SetAsFloat(101);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
}

TEST_F(CadCentroCusto, MaisDoClienteAbreOCadastroDeClientes) {
    Configura(cenario::kMatriz, {u"UTILIZARATEIOCENTROCUSTO"_s});
    Cliente(71, 1, u"CLIENTE UM"_s);
    QVariantList recebidos;
    int resposta = 71;
    // the customer register is another unit's: a stand-in answers the key current at its close
    RegistraAbertura(u"AbreCadClientes"_s, [&recebidos, &resposta](QWidget*, const QVariantList& a) {
        // Both locals are captured by reference: recebidos gathers the key passed at each opening,
        // and assigning resposta further down changes the next answer.
        recebidos << a.value(0);
        return QVariant(resposta);
    });
    auto f = Abre(0);
    auto* nome = f->findChild<QLineEdit*>(u"ECNomeCliente"_s);
    ASSERT_NE(nome, nullptr);
    EXPECT_TRUE(f->DbLCBCliente->BotaoAdicional());
    f->ToolBar->BotaoInclue->Click();
    QTest::mouseClick(f->DbLCBCliente->BtnAdicional(), Qt::LeftButton);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES")->AsInteger(), 71);
    EXPECT_EQ(nome->text(), u"CLIENTE UM"_s);
    // closed with no record current: the customer chosen stays, on its own key
    resposta = 0;
    QTest::mouseClick(f->DbLCBCliente->BtnAdicional(), Qt::LeftButton);
    // The first opening received 0, as the new record had no customer, and the second received 71,
    // the one just chosen. The answer 0 is not written over that choice.
    EXPECT_EQ(recebidos, (QVariantList{0, 71}));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES")->AsInteger(), 71);
    EXPECT_EQ(nome->text(), u"CLIENTE UM"_s);
    RemoveAbertura(u"AbreCadClientes"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

} // namespace
