// The balance selection and result end to end: the company's active accounts all marked, the
// marking keys, the result's rows and totals at a date, the colours, and the date required.
#include "analysis/FConSaldosBancarios.h"
#include "ApoioConsultas.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fcon_saldos_bancarios {

using namespace Qt::StringLiterals;

namespace {

// Dereferenced unchecked: the text must be a valid amount.
Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

// Reads the colour from the widget's palette, so it sees what the form set there.
QColor CorTexto(const QLineEdit* e) {
    return e->palette().color(QPalette::Text);
}

// Gives each of the two active accounts one cleared and one linked movement with opposite signs,
// so the booked and the available balance differ on both.
class SaldosBancarios : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        // 71: 1000 in, a linked debit of 300.50; 72: 50 out, a linked credit of 80
        Movimento(8001, 71, "C", "1000.00", QDate(2026, 3, 1), QDate(2026, 3, 1));
        // A linked movement has no clearing date. It stays out of the booked balance and counts
        // only towards the linked and available amounts.
        Movimento(8002, 71, "D", "300.50", QDate(2026, 3, 2), {}, true);
        Movimento(8003, 72, "D", "50.00", QDate(2026, 3, 3), QDate(2026, 3, 3));
        Movimento(8004, 72, "C", "80.00", QDate(2026, 3, 3), {}, true);
    }
    void TearDown() override {
        // A test points this static hook at a lambda that refers to its locals, so the real opener
        // is put back.
        TSelConSaldoBancos::AbreResultado = AbreConSaldoBancos;
        ConsultasTeste::TearDown();
    }
};

// Of the four seeded accounts, 73 belongs to company 3 and 74 is inactive, so 71 and 72 remain.
TEST_F(SaldosBancarios, SelecaoListaContasAtivasDaEmpresaTodasMarcadas) {
    TSelConSaldoBancos f(nullptr);
    f.show();
    TClientDataSet& ds = *f.cdsSelecaoContas();
    ASSERT_EQ(ds.RecordCount(), 2);
    QStringList contas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        contas << ds.FieldByName(u"CONTACORRENTE")->AsString();
        EXPECT_EQ(ds.FieldByName(u"CalcMarcado")->AsString(), u"X"_s);
    }
    EXPECT_EQ(contas, (QStringList{u"71-0"_s, u"72-0"_s}));
    ds.First();
    // The text is made of the bank's code and name; the code 801 is not the row's key, 901.
    EXPECT_EQ(ds.FieldByName(u"BANCO")->AsString(), u"801 - BANCO DO BRASIL"_s);
    EXPECT_EQ(ToQDate(f.EDEmissaoInicial->AsDate()), QDate::currentDate());
    // space toggles the current row; keypad minus and plus unmark and mark all
    QTest::keyClick(f.DBGContas, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName(u"CalcMarcado")->AsString(), u" "_s);
    // The keypad modifier is part of the key press that is tested, for plus as well as for minus.
    QTest::keyClick(f.DBGContas, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(ds.FieldByName(u"CalcMarcado")->AsString(), u"X"_s);
    QTest::keyClick(f.DBGContas, Qt::Key_Minus, Qt::KeypadModifier);
    // The last row was not toggled by the space bar, so finding it unmarked shows that minus
    // reached beyond the current row.
    ds.Last();
    EXPECT_EQ(ds.FieldByName(u"CalcMarcado")->AsString(), u" "_s);
    Fotografa(&f, u"SelConSaldoBancos"_s);
}

// With an empty date the query stops before the result is opened, and once a date is given the
// same form goes through.
TEST_F(SaldosBancarios, ConsultaPedeAData) {
    TSelConSaldoBancos f(nullptr);
    f.show();
    int chamadas = 0;
    // Counts the calls in place of opening the result form.
    TSelConSaldoBancos::AbreResultado = [&](QWidget*, TClientDataSet*, TDateTime) { ++chamadas; };
    f.EDEmissaoInicial->SetAsDate(DataVazia);
    f.Consulta();
    EXPECT_EQ(chamadas, 0);
    f.EDEmissaoInicial->SetAsDate(FromQDate(QDate(2026, 3, 5)));
    f.Consulta();
    EXPECT_EQ(chamadas, 1);
}

// The date is later than the four movements, so each of them counts. The amounts are checked three
// times: in the list of accounts, in the total edits and in the grid's cells.
TEST_F(SaldosBancarios, ResultadoSaldosTotaisECores) {
    TSelConSaldoBancos sel(nullptr);
    sel.show();
    // The result reads the marked accounts from the selection's dataset through a pointer, so sel
    // is declared first and outlives f.
    TConSaldoBancos f(nullptr, sel.cdsSelecaoContas(), FromQDate(QDate(2026, 3, 5)));
    f.resize(860, 300);
    f.show();
    const std::vector<TSaldoConta>& c = f.Contas();
    ASSERT_EQ(c.size(), 2u);
    // by hand: 71 1000 - 300.50 = 699.50; 72 -50 + 80 = 30
    EXPECT_EQ(c[0].Conta, u"71-0"_s);
    EXPECT_EQ(c[0].Agencia, u"1234"_s);
    EXPECT_EQ(c[0].CodigoBanco, 801);
    EXPECT_EQ(c[0].Saldo, R("1000.00"));
    EXPECT_EQ(c[0].VincDebito, R("300.50"));
    EXPECT_EQ(c[0].Disponivel, R("699.50"));
    EXPECT_EQ(c[1].Saldo, R("-50.00"));
    EXPECT_EQ(c[1].VincCredito, R("80.00"));
    EXPECT_EQ(c[1].Disponivel, R("30.00"));
    // The balances give 1000 - 50 = 950 and the available amounts 699.50 + 30 = 729.50, which is
    // also 950 - 300.50 + 80.
    EXPECT_EQ(f.EdSaldoTotal->text(), u"950,00"_s);
    EXPECT_EQ(f.EdTotalVincDebito->text(), u"300,50"_s);
    EXPECT_EQ(f.EdTotalVincCredito->text(), u"80,00"_s);
    EXPECT_EQ(f.EdTotalDisponivel->text(), u"729,50"_s);
    EXPECT_EQ(f.cdsSelecaoContas()->RecordCount(), 2);
    EXPECT_EQ(f.windowTitle(), u"Saldo Bancos"_s);
    // the grid shows each amount as the totals do, thousands included
    const auto celula = [&f](int linha, const QString& campo) {
        // The column is found by its field and not by its position, so moving columns in the grid
        // does not affect the test. A field without a column gives an empty text, which fails the
        // comparison.
        TField* c = f.cdsSelecaoContas()->FieldByName(campo);
        for (int col = 0; col < f.DBGSaldos->model()->columnCount(); ++col)
            if (f.DBGSaldos->CampoDaColuna(col) == c)
                return f.DBGSaldos->model()->index(linha, col).data().toString();
        return QString();
    };
    EXPECT_EQ(celula(0, u"Saldo"_s), u"1.000,00"_s);
    EXPECT_EQ(celula(0, u"VincDebito"_s), u"300,50"_s);
    EXPECT_EQ(celula(1, u"Saldo"_s), u"-50,00"_s);
    Fotografa(&f, u"ConSaldoBancos"_s);
}

// Each total takes its colour from its own sign. One account with -50 booked and +30 available has
// to show red and black side by side.
TEST_F(SaldosBancarios, SaldoTotalVermelhoPeloProprioSinal) {
    TSelConSaldoBancos sel(nullptr);
    sel.show();
    // only 72: booked -50, available +30
    sel.cdsSelecaoContas()->First();
    // Toggles the current row, and as all start marked, this unmarks 71 and leaves 72 alone.
    sel.MarcaAtual();
    TConSaldoBancos f(nullptr, sel.cdsSelecaoContas(), FromQDate(QDate(2026, 3, 5)));
    f.show();
    ASSERT_EQ(f.Contas().size(), 1u);
    EXPECT_EQ(f.EdSaldoTotal->text(), u"-50,00"_s);
    EXPECT_EQ(CorTexto(f.EdSaldoTotal), QColor(Qt::red));
    EXPECT_EQ(CorTexto(f.EdTotalDisponivel), QColor(Qt::black));
    // the selection keeps its position
    EXPECT_EQ(sel.cdsSelecaoContas()->RecNo(), 1);
}

// The first movement is dated 1 March, so on 28 February both totals are zero. The linked
// movements, which have no clearing date, must not count before their issue date either.
TEST_F(SaldosBancarios, DataAntesDosMovimentos) {
    TSelConSaldoBancos sel(nullptr);
    sel.show();
    TConSaldoBancos f(nullptr, sel.cdsSelecaoContas(), FromQDate(QDate(2026, 2, 28)));
    f.show();
    EXPECT_EQ(f.Totais().Saldo, Currency());
    EXPECT_EQ(f.Totais().Disponivel, Currency());
}

} // namespace

} // namespace teste_fcon_saldos_bancarios
