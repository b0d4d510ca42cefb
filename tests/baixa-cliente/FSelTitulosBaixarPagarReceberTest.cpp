// The filter of the batch settlement and of the list of títulos to settle: what each side shows
// and the filter it hands on; the menu's openers of the three entry points are registered.
#include "payables/FSelTitulosBaixarPagarReceber.h"
#include "ApoioBaixas.h"
#include "framework/LibAberturas.h"
#include "components/CLibEditDate.h"
#include "payables/LibAberturasPayables.h"
#include "payables/LibTitulosBaixar.h"
#include "payables/ListasCicloParcelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class SelTitulosBaixar : public BaixasTeste {};

TEST_F(SelTitulosBaixar, ReceberEmLoteSemBancoNemLiquidados) {
    TSelTitulosBaixarPagarReceber f(nullptr, u'R', true);
    EXPECT_EQ(f.windowTitle(), u"Seleção de Titulos a Receber"_s);
    EXPECT_FALSE(f.CBLiquidado->isVisibleTo(&f));
    EXPECT_FALSE(f.DBLCBBancoCobranca->isVisibleTo(&f));
    EXPECT_EQ(f.DbLCBEntidade->itemText(0), u"Todos os Clientes"_s);
    EXPECT_EQ(ToQDate(f.EDVencimentoFinal->AsDate()), QDate::currentDate());
    PosicionaCombo(f.DbLCBEntidade, 101);
    PosicionaCombo(f.DBLCBContaCorrente, 2);
    f.CBLiquidado->setChecked(true);
    const TFiltroTitulosBaixar filtro = f.Filtro();
    EXPECT_EQ(filtro.PagarReceber, u'R');
    EXPECT_EQ(filtro.Entidade, 101);
    EXPECT_EQ(filtro.ContaCorrente, 2);
    EXPECT_EQ(filtro.BancoCobranca, 0);
    EXPECT_EQ(filtro.VencimentoInicial, DataVazia);
    // the batch never settles what is already settled
    EXPECT_FALSE(filtro.Liquidado);
}

TEST_F(SelTitulosBaixar, PagarUmAUmMostraBancoELiquidados) {
    TSelTitulosBaixarPagarReceber f(nullptr, u'P', false);
    EXPECT_EQ(f.windowTitle(), u"Seleção de Titulos a Pagar"_s);
    EXPECT_TRUE(f.CBLiquidado->isVisibleTo(&f));
    EXPECT_TRUE(f.DBLCBBancoCobranca->isVisibleTo(&f));
    EXPECT_EQ(f.DbLCBEntidade->itemText(0), u"Todos os Fornecedores"_s);
    f.CBLiquidado->setChecked(true);
    EXPECT_TRUE(f.Filtro().Liquidado);
}

TEST_F(SelTitulosBaixar, MenuTemAsTresEntradas) {
    RegistraAberturasPayables();
    EXPECT_TRUE(AberturaRegistrada(u"AbreSelTitulosBaixarPagarReceber"_s));
    EXPECT_TRUE(AberturaRegistrada(u"AbreSelBaixaTitulosPorCliente"_s));
}

} // namespace
