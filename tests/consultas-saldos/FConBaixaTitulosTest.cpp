// The settlement query end to end: the instalments paid in settlements of the side, the account
// text of each row, the four totals of "Resumo Geral" and the jumps to the settlement and the título.
#include "analysis/FConBaixaTitulos.h"
#include "ApoioConsultas.h"
#include "ApoioTitulos.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class BaixaTitulos : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        apoiotitulos::TDados d(*cenario_);
        d.Cadastros();
        d.Titulo(5000, 1, "P", QDate(2026, 1, 10));
        d.Parcela(5001, 5000, 1, QDate(2026, 2, 10), u"300"_s);
        d.Parcela(5002, 5000, 2, QDate(2026, 3, 10), u"100"_s);
        d.Baixa(7000, 1, "P", QDate(2026, 2, 12));
        // The last flag is false because 200 does not cover the 300 of the instalment; it is true
        // on the lines below that pay in full.
        d.Paga(7001, 7000, 5001, u"300"_s, u"200"_s, false);
        // 200 of the instalment with 5 interest, 2 arrears, 1 discount, 3 rebates: 203 paid, by the
        // row and its header together
        Executa(u"execute block as begin\n"
                "update PARCELASPAGASBAIXA set VALORJUROS = 5, VALORMORA = 2, VALORDESCONTO = 1,\n"
                "  VALORABATIMENTOS = 3, VALORBAIXA = 203 where PK = 7001;\n"
                "update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 203 where PK = 7000;\n"
                "end"_s);
        // Settlement 7000 alone gets an account, so that the filter by account has one row to find
        // and one to leave out.
        Executa(u"update BAIXAPAGARRECEBER set FK_CONTACORRENTE = 71 where PK = 7000"_s);
        d.Baixa(7100, 1, "P", QDate(2026, 3, 11));
        d.Paga(7101, 7100, 5002, u"100"_s, u"100"_s, true);
        // a receivable settlement does not show among payables
        d.Titulo(5100, 1, "R", QDate(2026, 1, 10), 101);
        d.Parcela(5101, 5100, 1, QDate(2026, 2, 10), u"40"_s);
        d.Baixa(7200, 1, "R", QDate(2026, 2, 12));
        d.Paga(7201, 7200, 5101, u"40"_s, u"40"_s, true, 101);
    }
};

// Showing the form is enough to load the rows here; the tests below call Consulta without showing
// it. The receivable settlement is left out, so two rows remain.
TEST_F(BaixaTitulos, LinhasTotaisEContaCorrente) {
    TConBaixaTitulos f(nullptr, TFiltroConBaixaTitulos{});
    f.resize(1000, 450);
    f.show();
    TClientDataSet& ds = *f.cdsBaixaTitulos();
    ASSERT_EQ(ds.RecordCount(), 2);
    const TTotaisBaixaTitulos& t = f.Totais();
    // by hand: paid 200 + 100; interest 5 + arrears 2; discount 1 + rebates 3; totals 203 + 100
    EXPECT_EQ(t.ParcelaPago.ToString(), u"300"_s);
    // Interest and arrears share one total, as do discounts and rebates. The paid total agrees
    // with them: 300 + 7 - 4 = 303.
    EXPECT_EQ(t.Juros.ToString(), u"7"_s);
    EXPECT_EQ(t.Descontos.ToString(), u"4"_s);
    EXPECT_EQ(t.Pago.ToString(), u"303"_s);
    // The edit shows two decimals with a comma, while ToString above drops the zeros.
    EXPECT_EQ(f.EdTotalPago->text(), u"303,00"_s);
    // The detail edits follow the current row, so the position is set before they are read.
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"PK")->AsInteger(), 7000);
    EXPECT_EQ(f.EdContaCorrente->text(), u"71-0 - Ag: 1234 CENTRO - BANCO DO BRASIL"_s);
    EXPECT_EQ(f.EdValorMora->text(), u"2,00"_s);
    EXPECT_EQ(f.windowTitle(), u"Consulta de Títulos Baixados"_s);
    Fotografa(&f, u"ConBaixaTitulos"_s);
}

// An empty filter limits nothing, so each part is tried on its own. Account 71 finds 7000. A start
// of 1 March with no end leaves out 7000, paid on 12 February, and keeps 7100, paid on 11 March.
TEST_F(BaixaTitulos, FiltroDePagamentoEDeConta) {
    TFiltroConBaixaTitulos filtro;
    filtro.ContaCorrente = 71;
    TConBaixaTitulos f(nullptr, filtro);
    f.Consulta();
    EXPECT_EQ(f.cdsBaixaTitulos()->RecordCount(), 1);
    TFiltroConBaixaTitulos periodo;
    periodo.PagamentoInicial = FromQDate(QDate(2026, 3, 1));
    TConBaixaTitulos g(nullptr, periodo);
    g.Consulta();
    ASSERT_EQ(g.cdsBaixaTitulos()->RecordCount(), 1);
    EXPECT_EQ(g.cdsBaixaTitulos()->FieldByName(u"PK")->AsInteger(), 7100);
}

// Both jumps act on the current row, the first one after the query. Each must pass the key its
// form expects: the settlement 7000, and the título 5000 instead of its instalment 5001.
TEST_F(BaixaTitulos, BaixaETituloAbremNaLinha) {
    QStringList abertos;
    // The openers are registered before the form is built, so that its buttons find them. They
    // hold a reference to the local list, which is why the base TearDown has to clear the
    // registry.
    for (const QString& nome : {u"AbreCadBaixaTitulosPagar"_s, u"AbreCadTituloPagar"_s})
        RegistraAbertura(nome, [&abertos, nome](QWidget*, const QVariantList& a) {
            abertos << nome + u":"_s + a.value(0).toString();
            return QVariant();
        });
    TConBaixaTitulos f(nullptr, TFiltroConBaixaTitulos{});
    f.Consulta();
    ASSERT_TRUE(f.BtnBaixa->isEnabled());
    f.AbreBaixa();
    f.AbreTitulo();
    EXPECT_EQ(abertos, (QStringList{u"AbreCadBaixaTitulosPagar:7000"_s, u"AbreCadTituloPagar:5000"_s}));
}

} // namespace
