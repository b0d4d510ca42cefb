// The account statement end to end: the selection's defaults and texts, the result's totals over
// opening, cleared, linked and future rows, the jump to the movement (never on an opening row)
// and the reload that lands on the same movement after it was edited.
#include "analysis/FConExtratoConta.h"
#include "ApoioConsultas.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QLineEdit>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_fcon_extrato_conta {

using namespace Qt::StringLiterals;

namespace {

// Dereferenced unchecked: the text must be a valid amount.
Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

// Places the movements around March 2026, one for each way a row can enter the statement: before
// the period, cleared in it, linked, after it, and on another account.
class ExtratoConta : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        // Cleared before 1 March, so it appears as the opening balance of 1000 and not as a row of
        // its own.
        Movimento(8101, 71, "C", "1000.00", QDate(2026, 2, 20), QDate(2026, 2, 20)); // before the period
        Movimento(8102, 71, "C", "250.00", QDate(2026, 3, 5), QDate(2026, 3, 5));
        // Issued on the 9th but cleared on the 10th, so the two dates can be told apart.
        Movimento(8103, 71, "D", "120.00", QDate(2026, 3, 9), QDate(2026, 3, 10));
        Movimento(8104, 71, "D", "70.00", QDate(2026, 3, 12), {}, true);          // linked
        Movimento(8105, 71, "C", "500.00", QDate(2026, 4, 5), QDate(2026, 4, 5)); // future
        // Without the filter by account this debit would raise the outgoings by 9.
        Movimento(8106, 72, "D", "9.00", QDate(2026, 3, 5), QDate(2026, 3, 5));   // other account
    }
    void TearDown() override {
        // The hook is static and a test points it at a lambda holding references to its locals, so
        // it must not outlive the test.
        TSelConExtratoConta::AbreResultado = AbreConExtratoConta;
        ConsultasTeste::TearDown();
    }
    // Gives the parameters the selection form would pass for account 71 in March. The two flags
    // take "S" or "N"; the description and period are ready-made texts for display.
    static TParametrosExtratoConta Par(const char* naoCompensado, const char* futuros) {
        TParametrosExtratoConta p;
        p.PkContaCorrente = 71;
        p.DataInicial = FromQDate(QDate(2026, 3, 1));
        p.DataFinal = FromQDate(QDate(2026, 3, 31));
        p.ExibeNaoCompensado = QString::fromLatin1(naoCompensado);
        p.ExibeLctosFuturos = QString::fromLatin1(futuros);
        p.DescricaoConta = u"71-0 Bco:1 Ag.1234 - CENTRO"_s;
        p.Periodo = u"01/03/2026 a 31/03/2026"_s;
        return p;
    }
    // Returns the movement keys in display order, with 0 for an opening row, whose key is null.
    // The walk leaves the dataset at its end, so a caller must reposition it before reading a row.
    static QList<int> Chaves(TClientDataSet& d) {
        QList<int> l;
        for (d.First(); !d.Eof(); d.Next())
            l << d.FieldByName(u"IPKMOVTOCONTACORRENTE")->AsInteger();
        return l;
    }
};

TEST_F(ExtratoConta, SelecaoPadroesETextos) {
    TSelConExtratoConta f(nullptr);
    f.show();
    // The expected period depends on the day of the run: on 15 May it goes from 1 May to 15 May.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(ToQDate(f.EdDataInicial->AsDate()), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(ToQDate(f.EdDataFinal->AsDate()), hoje);
    EXPECT_TRUE(f.CBExibeNaoCompensado->isChecked());
    EXPECT_FALSE(f.CBExibeLctosFuturos->isChecked());
    EXPECT_EQ(f.EdAgencia->text(), u"Todas as Agências"_s);
    EXPECT_EQ(f.EdBanco->text(), u"Todos os Bancos"_s);
    TParametrosExtratoConta recebido;
    int chamadas = 0;
    // Takes the place of the result form, keeping the parameters and counting the calls, so the
    // selection is tested alone.
    TSelConExtratoConta::AbreResultado = [&](QWidget*, const TParametrosExtratoConta& p) {
        recebido = p;
        ++chamadas;
    };
    f.Consulta();
    ASSERT_EQ(chamadas, 1);
    // With no account chosen the key is 0, which goes with the text for all accounts.
    EXPECT_EQ(recebido.PkContaCorrente, 0);
    EXPECT_EQ(recebido.DescricaoConta, u"Todas as contas"_s);
    EXPECT_EQ(recebido.ExibeNaoCompensado, u"S"_s);
    EXPECT_EQ(recebido.ExibeLctosFuturos, u"N"_s);
    // both dates are required
    f.EdDataFinal->SetAsDate(DataVazia);
    f.Consulta();
    EXPECT_EQ(chamadas, 1);
}

// The key comes from a chosen account, not from what is typed. Text that matches no account leaves
// it at 0, so the typed words are not carried into the key.
TEST_F(ExtratoConta, SelecaoComContaTextoDigitadoNaoViraChave) {
    TSelConExtratoConta f(nullptr);
    f.show();
    for (const QString& texto : {u"1 or 1=1"_s, u"x' or '1'='1"_s}) {
        f.DbLCBContaCorrente->SetAsTextSemLiterais(texto);
        EXPECT_EQ(f.Parametros().PkContaCorrente, 0) << texto.toStdString();
    }
}

// With both flags on, the balance runs 1000, 1250, 1130, 1060 and 1560. The last row's running
// balance must equal the current balance shown by the form.
TEST_F(ExtratoConta, TotaisESaldoCorrente) {
    TConExtratoConta f(nullptr, Par("S", "S"));
    f.resize(960, 400);
    f.show();
    TClientDataSet& ds = *f.cdsConMovContaCorrente();
    // opening, cleared by clearing date, linked, future
    EXPECT_EQ(Chaves(ds), (QList<int>{0, 8102, 8103, 8104, 8105}));
    const TTotaisExtrato& t = f.Totais();
    EXPECT_EQ(t.SaldoAnterior, R("1000.00"));
    EXPECT_EQ(t.TotalEntradas, R("750.00"));
    EXPECT_EQ(t.TotalSaidas, R("190.00"));
    ds.Last();
    EXPECT_EQ(ds.FieldByName(u"CalcSaldo")->AsCurrency(), R("1560.00"));
    EXPECT_EQ(ds.FieldByName(u"CalcTipoMovimento")->AsString(), u"Lcto.Futuro"_s);
    EXPECT_EQ(f.EdSaldoAnterior->text(), u"1.000,00"_s);
    EXPECT_EQ(f.EdSaldoAtual->text(), u"1.560,00"_s);
    EXPECT_EQ(f.ECNomeConta->text(), u"71-0 Bco:1 Ag.1234 - CENTRO"_s);
    ds.First();
    Fotografa(&f, u"ConExtratoConta"_s);
}

// Without the linked debit of 70 and the future credit of 500, what remains is 1000 + 250 - 120 =
// 1130.
TEST_F(ExtratoConta, SemNaoCompensadosNemFuturos) {
    TConExtratoConta f(nullptr, Par("N", "N"));
    f.show();
    EXPECT_EQ(Chaves(*f.cdsConMovContaCorrente()), (QList<int>{0, 8102, 8103}));
    EXPECT_EQ(f.Totais().SaldoAtual, R("1130.00"));
}

// Opening a movement may change it, so the form reloads afterwards and must return to the row the
// user was on.
TEST_F(ExtratoConta, LancamentoRecarregaNoMesmoMovimento) {
    QList<int> abertos;
    // the movement form edits the debit it was opened on
    RegistraAbertura(u"AbreCadLancamentoContaCorrente"_s, [&](QWidget*, const QVariantList& a) {
        abertos << a.value(0).toInt();
        // Changes the row in the database and not in the dataset, so the new value can be seen
        // only after a real reload.
        Executa(u"update MOVTOCONTACORRENTE set VALOR = 150 where PK = %1"_s.arg(a.value(0).toInt()));
        return QVariant();
    });
    TConExtratoConta f(nullptr, Par("S", "N"));
    f.show();
    ASSERT_TRUE(f.BtnLancamento->isEnabled());
    TClientDataSet& ds = *f.cdsConMovContaCorrente();
    // an opening row opens nothing
    ds.First();
    // The opening row has no movement behind it, so the opener must not be called although the
    // button is enabled.
    f.AbreLancamento();
    EXPECT_TRUE(abertos.isEmpty());
    // AbreLancamento works on the current row, so the test cannot go on unless 8103 is found.
    ASSERT_TRUE(ds.Locate(u"IPKMOVTOCONTACORRENTE"_s, 8103));
    f.AbreLancamento();
    EXPECT_EQ(abertos, (QList<int>{8103}));
    EXPECT_EQ(ds.FieldByName(u"IPKMOVTOCONTACORRENTE")->AsInteger(), 8103);
    EXPECT_EQ(ds.FieldByName(u"VALOR")->AsCurrency(), R("150.00"));
    // The edited debit of 150 plus the linked one of 70, which "S" keeps in. The totals are
    // recalculated along with the rows; before the edit they were 190.
    EXPECT_EQ(f.Totais().TotalSaidas, R("220.00"));
}

// No opener is registered in this test, and the button shows it. This relies on the registry
// having been cleared after the earlier tests.
TEST_F(ExtratoConta, SemFormularioDeMovimentoBotaoDesabilitado) {
    TConExtratoConta f(nullptr, Par("S", "N"));
    f.show();
    EXPECT_FALSE(f.BtnLancamento->isEnabled());
}

} // namespace

} // namespace teste_fcon_extrato_conta
