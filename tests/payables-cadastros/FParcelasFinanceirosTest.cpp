/*
 * Tests TFParcelamentoFinanceiros, the editor of a título's instalments, over a nested dataset
 * built in memory by Titulo. Changing an amount spreads the rest of the total over the later rows,
 * and changing a due date shifts the later ones by as many days, with forecasts moved off holidays
 * and weekends. The work is done when an edit loses focus, so the tests set a value and then focus
 * something else. One fixture uses a fixed calendar and creates the editor directly; the other
 * goes through the registered opener, where cancelling must restore the data and confirming must
 * keep the total.
 */
#include "DataSetTestUtil.h"
#include "FeriadosTeste.h"
#include "FixtureEmpresas.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "framework/LibRespostaDialogo.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/LibAberturasPayables.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A título being edited with its instalments nested, as the título form has them; the rows read
// from the server (no change log) before the editor opens.
struct Titulo {
    // The nested dataset is attached to a field of the master, so the master is declared first and
    // destroyed last.
    TClientDataSet master{u"cdsTitulosPagarReceber"_s};
    TClientDataSet parcelas{u"cdsParcTitulosPagarReceber"_s};
    // The value is the amount charged, after the rebate. Amounts are written as text and converted
    // by Rs, which avoids floating-point literals for money.
    struct Linha {
        const char* valor;
        TDateTime vencimento;
        TDateTime prazoDesconto = DataVazia;
        const char* abatimento = "0";
    };
    explicit Titulo(std::initializer_list<Linha> linhas) {
        TFieldDef aninhado = Def("QParcelas", ftDataSet);
        aninhado.ChildDefs = {Def("PK", ftInteger),
                              Def("NUMERODAPARCELA", ftInteger),
                              Def("DATAVENCIMENTO", ftDate),
                              Def("DATAPREVISAO", ftDate),
                              Def("DATAPRAZOMULTA", ftDate),
                              Def("DATAPRAZODESCONTO", ftDate),
                              Def("VALORPARCELA", ftCurrency),
                              Def("VALORABATIMENTO", ftCurrency),
                              Def("VALORTOTAL", ftCurrency),
                              Def("VALOREMABERTOPARCELA", ftCurrency)};
        master.FieldDefs() = {Def("PK", ftInteger), Def("DOCUMENTO", ftString, 20), aninhado};
        master.CreateDataSet();
        // The nested field exists once the master has been created, so the link comes after
        // CreateDataSet and before the first row is appended.
        parcelas.SetDataSetField(master.FieldByName(u"QParcelas"));
        master.Append();
        master.FieldByName(u"PK")->SetAsInteger(1);
        master.FieldByName(u"DOCUMENTO")->SetAsString(u"NF 10"_s);
        int n = 0;
        for (const Linha& l : linhas) {
            ++n;
            parcelas.Append();
            parcelas.FieldByName(u"PK")->SetAsInteger(100 + n);
            parcelas.FieldByName(u"NUMERODAPARCELA")->SetAsInteger(n);
            parcelas.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(l.vencimento);
            parcelas.FieldByName(u"DATAPREVISAO")->SetAsDateTime(l.vencimento);
            parcelas.FieldByName(u"DATAPRAZOMULTA")->SetAsDateTime(l.vencimento);
            // A row without a discount deadline keeps the field null instead of storing DataVazia,
            // which lets a test see that the editor leaves it null.
            if (l.prazoDesconto != DataVazia) parcelas.FieldByName(u"DATAPRAZODESCONTO")->SetAsDateTime(l.prazoDesconto);
            const Currency abat = Rs(l.abatimento);
            parcelas.FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs(l.valor));
            parcelas.FieldByName(u"VALOREMABERTOPARCELA")->SetAsCurrency(Rs(l.valor));
            parcelas.FieldByName(u"VALORABATIMENTO")->SetAsCurrency(abat);
            // The face value is the amount charged plus the rebate: 100.00 with a rebate of 10.00
            // gives 110.00.
            parcelas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Rs(l.valor) + abat);
            parcelas.Post();
        }
        master.Post();
        // Makes the appended rows count as the original data, so Delta starts empty and shows
        // later changes alone.
        master.MergeChangeLog();
        // The master is left in edit, the state the título form has it in while its instalments
        // are edited.
        master.Edit();
    }
    // Reads one column in row order. It walks the dataset to the end, so the current row is not
    // kept.
    std::vector<Currency> Valores(const char* campo = "VALORTOTAL") {
        std::vector<Currency> r;
        for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
            r.push_back(parcelas.FieldByName(QString::fromLatin1(campo))->AsCurrency());
        return r;
    }
    // Moves to the row with the given instalment number, counted from 1, and turns a null date
    // into DataVazia so it can be compared.
    TDateTime Data(int numero, const char* campo) {
        parcelas.Locate(u"NUMERODAPARCELA"_s, numero);
        const TField* f = parcelas.FieldByName(QString::fromLatin1(campo));
        return f->IsNull() ? DataVazia : f->AsDateTime();
    }
};

std::vector<Currency> Rss(std::initializer_list<const char*> v) {
    std::vector<Currency> r;
    for (const char* x : v) r.push_back(Rs(x));
    return r;
}

// Lower limit for the due dates: the day itself is accepted, an earlier one refused.
const TDateTime kEmissao = Dt(2026, 3, 2);

// The editor alone over a calendar of fixed holidays: company 1 closes on 11/06/2026.
class ParcelasFinanceiros : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        // 11/06/2026 is a Thursday, so a date moved off it can only have been moved by the
        // holiday, not by a weekend.
        feriados.dias[{0, 1}] = {Dt(2026, 6, 11)};
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            // A question with its own buttons gets the answer chosen by the test in Escolha; other
            // dialogs get 1. The text is stored in both cases.
            if (p.Dialogo == QLatin1String("MensagemBotoes")) return Escolha;
            return 1;
        });
    }
    void TearDown() override { DefineRespondedorDialogo(nullptr); }

    // The value given to the amount edit of the i-th row, then the edit left.
    static void DigitaValor(TFParcelamentoFinanceiros& f, int i, const char* valor) {
        TCvEditNum* e = f.Valores[size_t(i)];
        // Focus goes in before the value and out after it, because leaving the edit is what makes
        // the editor take the amount and spread the rest.
        e->setFocus();
        e->SetAsCurrency(Rs(valor));
        f.BtnConfirma->setFocus();
    }
    static void DigitaData(TCvEditDate* e, TDateTime data, QWidget* depois) {
        e->setFocus();
        e->SetAsDate(data);
        depois->setFocus();
    }

    // Declared before calendario, which is built over it; members are constructed in the order of
    // declaration.
    FeriadosTeste feriados;
    TCalendario calendario{feriados, 1};
    QStringList Textos;
    int Escolha = 0;
};

TEST_F(ParcelasFinanceiros, ValorDigitadoRepartidoEntreAsSeguintes) {
    const TDateTime v = Dt(2026, 4, 1);
    Titulo t{{"100.00", v}, {"100.00", v}, {"100.00", v}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    EXPECT_EQ(f.windowTitle(), u"Parcelamento Financeiro"_s);
    EXPECT_EQ(f.TotalAbertura(), Rs("300.00"));
    EXPECT_EQ(f.Valores[1]->objectName(), u"EnValor2"_s);
    EXPECT_EQ(f.Vencimentos[2]->objectName(), u"EdVencimento3"_s);
    EXPECT_EQ(f.Previsoes[0]->objectName(), u"EdPrevisao1"_s);
    // The total of 300.00 is kept: 300 - 150 leaves 150 for two rows, 75.00 each.
    DigitaValor(f, 0, "150.00");
    EXPECT_EQ(t.Valores(), Rss({"150.00", "75.00", "75.00"}));
    // Rows before the changed one stay as they are: 300 - 150 - 50 leaves 100.00 for the third.
    DigitaValor(f, 1, "50.00");
    EXPECT_EQ(t.Valores(), Rss({"150.00", "50.00", "100.00"}));
    // the last takes what remains, whatever is typed
    DigitaValor(f, 2, "999.00");
    EXPECT_EQ(t.Valores(), Rss({"150.00", "50.00", "100.00"}));
    // The edit itself goes back to 100.00, so the screen does not keep the 999.00 that was typed.
    EXPECT_EQ(f.Valores[2]->AsCurrency(), Rs("100.00"));
    EXPECT_EQ(t.Valores("VALORPARCELA"), Rss({"150.00", "50.00", "100.00"}));
    EXPECT_EQ(t.Valores("VALOREMABERTOPARCELA"), Rss({"150.00", "50.00", "100.00"}));
}

TEST_F(ParcelasFinanceiros, VetoresDaReparticao) {
    const TDateTime v = Dt(2026, 4, 1);
    {
        Titulo t{{"33.33", v}, {"33.33", v}, {"33.34", v}};
        TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
        MostraJanela(f);
        // 100.00 - 40.00 leaves 60.00, split evenly although the old amounts differed by a cent.
        DigitaValor(f, 0, "40.00");
        EXPECT_EQ(t.Valores(), Rss({"40.00", "30.00", "30.00"}));
    }
    {
        Titulo t{{"25.00", v}, {"25.00", v}, {"25.00", v}, {"25.00", v}};
        TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
        MostraJanela(f);
        // Zero is accepted as an amount. The 100.00 left does not divide by three, so the last row
        // takes the odd cent: 33.33 + 33.33 + 33.34.
        DigitaValor(f, 0, "0.00");
        EXPECT_EQ(t.Valores(), Rss({"0.00", "33.33", "33.33", "33.34"}));
    }
}

TEST_F(ParcelasFinanceiros, ValorQueDeixariaParcelasSemValorRecusado) {
    const TDateTime v = Dt(2026, 4, 1);
    Titulo t{{"25.00", v}, {"25.00", v}, {"25.00", v}, {"25.00", v}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    // 100.00 is the whole total and would leave zero for the three rows after it.
    DigitaValor(f, 0, "100.00");
    EXPECT_TRUE(Textos.contains(u"O valor informado deixa parcelas posteriores sem valor."_s));
    EXPECT_EQ(t.Valores(), Rss({"25.00", "25.00", "25.00", "25.00"}));
    EXPECT_EQ(f.Valores[0]->AsCurrency(), Rs("25.00"));
    // An empty Delta shows that the refusal came before anything was written, not that the old
    // values were written back.
    EXPECT_EQ(t.master.Delta(), QByteArray());
}

TEST_F(ParcelasFinanceiros, AbatimentoMantidoSobreOValorCobrado) {
    const TDateTime v = Dt(2026, 4, 1);
    Titulo t{{"100.00", v}, {"100.00", v, DataVazia, "10.00"}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    // 200.00 - 120.00 leaves 80.00 charged in the second row. Its rebate of 10.00 is kept, so the
    // face value becomes 80 + 10 = 90.00, while the open amount follows the 80.00.
    DigitaValor(f, 0, "120.00");
    EXPECT_EQ(t.Valores(), Rss({"120.00", "80.00"}));
    EXPECT_EQ(t.Valores("VALORPARCELA"), Rss({"120.00", "90.00"}));
    EXPECT_EQ(t.Valores("VALOREMABERTOPARCELA"), Rss({"120.00", "80.00"}));
}

TEST_F(ParcelasFinanceiros, VencimentoMovidoLevaOsSeguintes) {
    Titulo t{{"25.00", Dt(2026, 4, 1)},
             {"25.00", Dt(2026, 5, 1)},
             {"25.00", Dt(2026, 6, 1), Dt(2026, 6, 1)},
             {"25.00", Dt(2026, 7, 1)}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    // 01/05 to 11/05 is ten days, so the third due date goes from 01/06 to 11/06 and the fourth
    // from 01/07 to 11/07. The first row, before the changed one, stays.
    DigitaData(f.Vencimentos[1], Dt(2026, 5, 11), f.BtnConfirma);
    EXPECT_EQ(t.Data(1, "DATAVENCIMENTO"), Dt(2026, 4, 1));
    EXPECT_EQ(t.Data(1, "DATAPREVISAO"), Dt(2026, 4, 1));
    EXPECT_EQ(t.Data(2, "DATAVENCIMENTO"), Dt(2026, 5, 11));
    EXPECT_EQ(t.Data(2, "DATAPREVISAO"), Dt(2026, 5, 11));
    // 11/06 is the company's holiday: forecast and fine on the 12th, the discount not past the due date
    EXPECT_EQ(t.Data(3, "DATAVENCIMENTO"), Dt(2026, 6, 11));
    EXPECT_EQ(t.Data(3, "DATAPREVISAO"), Dt(2026, 6, 12));
    EXPECT_EQ(t.Data(3, "DATAPRAZOMULTA"), Dt(2026, 6, 12));
    EXPECT_EQ(t.Data(3, "DATAPRAZODESCONTO"), Dt(2026, 6, 11));
    // 11/07 is a Saturday
    EXPECT_EQ(t.Data(4, "DATAVENCIMENTO"), Dt(2026, 7, 11));
    EXPECT_EQ(t.Data(4, "DATAPREVISAO"), Dt(2026, 7, 13));
    // This row had no discount deadline, and moving its due date does not create one.
    EXPECT_EQ(t.Data(4, "DATAPRAZODESCONTO"), DataVazia);
    EXPECT_EQ(f.Vencimentos[3]->AsDate(), Dt(2026, 7, 11));
    EXPECT_EQ(f.Previsoes[3]->AsDate(), Dt(2026, 7, 13));
    EXPECT_EQ(t.Valores(), Rss({"25.00", "25.00", "25.00", "25.00"}));

    // leaving the date unchanged moves nothing
    const QByteArray antes = t.parcelas.Data();
    // Typing the date already there counts as no change; comparing the whole data packet would
    // reveal a write to any field.
    DigitaData(f.Vencimentos[1], Dt(2026, 5, 11), f.BtnConfirma);
    EXPECT_EQ(t.parcelas.Data(), antes);
}

TEST_F(ParcelasFinanceiros, VencimentoParaTrasNuncaAntesDaEmissao) {
    Titulo t{{"50.00", Dt(2026, 3, 10)}, {"50.00", Dt(2026, 3, 12)}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    // 1 on 01/03 falls before the emission: refused, nothing moves
    DigitaData(f.Vencimentos[0], Dt(2026, 3, 1), f.BtnConfirma);
    EXPECT_TRUE(Textos.contains(u"A Data de Vencimento não pode ser inferior a Data de Emissão do Título."_s));
    EXPECT_EQ(t.Data(1, "DATAVENCIMENTO"), Dt(2026, 3, 10));
    // The refused date is also taken out of the edit, which shows the stored one again.
    EXPECT_EQ(f.Vencimentos[0]->AsDate(), Dt(2026, 3, 10));
    EXPECT_EQ(t.Data(2, "DATAVENCIMENTO"), Dt(2026, 3, 12));
    // 1 back 8 days to the emission date itself: 2 follows to 04/03
    Textos.clear();
    DigitaData(f.Vencimentos[0], Dt(2026, 3, 2), f.BtnConfirma);
    EXPECT_TRUE(Textos.isEmpty());
    // The shift works backwards too: 10/03 to 02/03 is minus eight days, so 12/03 becomes 04/03.
    EXPECT_EQ(t.Data(2, "DATAVENCIMENTO"), Dt(2026, 3, 4));
}

TEST_F(ParcelasFinanceiros, PrevisaoNumDomingoPerguntaOQueFazer) {
    Titulo t{{"50.00", Dt(2026, 4, 1)}, {"50.00", Dt(2026, 5, 4)}};
    TFParcelamentoFinanceiros f(t.parcelas, kEmissao, calendario);
    MostraJanela(f);
    Escolha = 0; // "&Prorroga"
    // 05/04/2026 is a Sunday. Postponing moves the forecast to Monday the 6th, and the fine
    // deadline goes with it.
    DigitaData(f.Previsoes[0], Dt(2026, 4, 5), f.BtnConfirma);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().contains(u"05/04/2026"_s)) << Textos.last().toStdString();
    EXPECT_EQ(t.Data(1, "DATAPREVISAO"), Dt(2026, 4, 6));
    EXPECT_EQ(t.Data(1, "DATAPRAZOMULTA"), Dt(2026, 4, 6));
    EXPECT_EQ(f.Previsoes[0]->AsDate(), Dt(2026, 4, 6));
    Escolha = 2; // "&Antecipa"
    // The forecast is now the 6th, so typing the 5th is again a change and asks again. Bringing it
    // forward passes over Saturday the 4th and stops on Friday the 3rd.
    DigitaData(f.Previsoes[0], Dt(2026, 4, 5), f.BtnConfirma);
    EXPECT_EQ(t.Data(1, "DATAPREVISAO"), Dt(2026, 4, 3));
    Escolha = 1; // "&Mantém"
    // Keeping the date stores the Sunday as typed.
    DigitaData(f.Previsoes[0], Dt(2026, 4, 5), f.BtnConfirma);
    EXPECT_EQ(t.Data(1, "DATAPREVISAO"), Dt(2026, 4, 5));
    EXPECT_EQ(t.Data(1, "DATAVENCIMENTO"), Dt(2026, 4, 1)); // the due date stays
}

// Through the opener, with the company's holidays from the server.
class ParcelasFinanceirosServidor : public EmpresasTeste {
protected:
    void SetUp() override {
        // The base fixture is set up before the openers are registered, and TearDown undoes the
        // two in reverse order.
        EmpresasTeste::SetUp();
        RegistraAberturasPayables();
    }
    void TearDown() override {
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
};

TEST_F(ParcelasFinanceirosServidor, CancelarDepoisDeVariasAlteracoesNaoMudaNada) {
    Titulo t{{"100.00", Dt(2026, 4, 1)}, {"100.00", Dt(2026, 4, 30), Dt(2026, 4, 30)}, {"100.01", Dt(2026, 6, 1)}};
    // a change made before the editor opens stays
    t.parcelas.First();
    // This leaves a pending change in the log, so cancelling has to return to this exact state;
    // simply discarding the whole log would lose the change and fail the test.
    t.parcelas.Edit();
    t.parcelas.FieldByName(u"DATAPREVISAO")->SetAsDateTime(Dt(2026, 4, 2));
    t.parcelas.Post();
    const QByteArray delta = t.master.Delta();
    const QByteArray dados = t.parcelas.Data();
    ASSERT_FALSE(delta.isEmpty());

    // The opener blocks until the editor closes, so these steps are queued first and run inside
    // its event loop. Capturing by reference is possible because the test is still waiting in that
    // call.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFParcelamentoFinanceiros*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        MostraJanela(*f);
        f->Valores[0]->setFocus();
        f->Valores[0]->SetAsCurrency(Rs("150.00"));
        f->Vencimentos[1]->setFocus();
        // 30/04 moved to 01/05, a national holiday: the later one moves too
        f->Vencimentos[1]->SetAsDate(Dt(2026, 5, 1));
        // Focusing this edit leaves the due date, which runs the shift. The amounts then use up
        // 150.00 + 60.00 of 300.01, leaving 90.01 for the third row.
        f->Valores[1]->setFocus();
        f->Valores[1]->SetAsCurrency(Rs("60.00"));
        f->Previsoes[2]->setFocus(); // left unchanged, the row stays in edit
        // the editor did change the instalments
        EXPECT_EQ(f->Valores[2]->AsCurrency(), Rs("90.01"));
        // Cancelling is tried in the hardest state: earlier rows already changed and the current
        // one still in edit.
        EXPECT_EQ(t.parcelas.State(), dsEdit);
        f->BtnCancela->click();
    });
    // The opener receives its arguments as variants: the dataset as a void pointer and the
    // emission date as a double.
    ExecutaAbertura(u"AbreParcelasFinanceiros"_s, nullptr,
                    {QVariant::fromValue(static_cast<void*>(&t.parcelas)), double(kEmissao)});
    // Log and data must be byte for byte the copies taken before opening. The instalments end in
    // browse, while the master stays in edit for the form that owns it.
    EXPECT_EQ(t.master.Delta(), delta);
    EXPECT_EQ(t.parcelas.Data(), dados);
    EXPECT_EQ(t.parcelas.State(), dsBrowse);
    EXPECT_EQ(t.master.State(), dsEdit);
}

// An instalment still being changed in the título form (a rebate typed over its value, not yet
// checked): the editor does not open over it, and the row stays in the form's hands unposted.
TEST_F(ParcelasFinanceirosServidor, ParcelaEmEdicaoNaoAbreOEditor) {
    Titulo t{{"100.00", Dt(2026, 4, 1)}, {"100.00", Dt(2026, 4, 30)}};
    t.parcelas.First();
    t.parcelas.Edit();
    // The rebate is larger than the amount of 100.00 and has not been posted, so the row is in a
    // state the editor must not take over.
    t.parcelas.FieldByName(u"VALORABATIMENTO")->SetAsCurrency(Rs("150.00"));
    bool abriu = false;
    QTimer::singleShot(0, [&abriu] {
        if (auto* f = qobject_cast<TFParcelamentoFinanceiros*>(QApplication::activeModalWidget())) {
            abriu = true;
            f->BtnCancela->click();
        }
    });
    AbreParcelasFinanceiros(&t.parcelas, kEmissao);
    // If no editor opened, no event loop has run and the timer is still waiting. It has to fire
    // here, both to give its answer and because it refers to a local variable.
    QApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(t.parcelas.State(), dsEdit);
    // Cancelling drops the typed 150.00; both rebates reading 0 afterwards shows that the opener
    // had not posted the row.
    t.parcelas.Cancel();
    EXPECT_EQ(t.Valores("VALORABATIMENTO"), Rss({"0", "0"}));
}

TEST_F(ParcelasFinanceirosServidor, ConfirmarGuardaAsAlteracoesEOTotal) {
    Titulo t{{"100.00", Dt(2026, 4, 1)}, {"100.00", Dt(2026, 4, 30)}, {"100.01", Dt(2026, 6, 1)}};
    QTimer::singleShot(0, [this] {
        auto* f = qobject_cast<TFParcelamentoFinanceiros*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        MostraJanela(*f);
        f->Vencimentos[1]->setFocus();
        f->Vencimentos[1]->SetAsDate(Dt(2026, 5, 1)); // Dia do Trabalho: forecast on Monday the 4th
        // Moving focus here leaves the due date first: one day later for the second row takes the
        // third from 01/06 to 02/06.
        f->Valores[0]->setFocus();
        f->Valores[0]->SetAsCurrency(Rs("99.99"));
        // click() does not move the focus, so it is moved by hand to make the editor process the
        // amount before confirming.
        f->BtnConfirma->setFocus();
        Fotografa(f, u"ParcelamentoFinanceiro"_s);
        f->BtnConfirma->click();
    });
    AbreParcelasFinanceiros(&t.parcelas, kEmissao);
    // 300.01 - 99.99 leaves 200.02, or 100.01 for each of the two later rows.
    EXPECT_EQ(t.Valores(), Rss({"99.99", "100.01", "100.01"}));
    // Adds the rows up separately, so a cent lost or gained in the split would show even if the
    // expected amounts above were changed.
    Currency total;
    for (const Currency& c : t.Valores()) total += c;
    EXPECT_EQ(total, Rs("300.01"));
    EXPECT_EQ(t.Data(2, "DATAVENCIMENTO"), Dt(2026, 5, 1));
    EXPECT_EQ(t.Data(2, "DATAPREVISAO"), Dt(2026, 5, 4));
    EXPECT_EQ(t.Data(3, "DATAVENCIMENTO"), Dt(2026, 6, 2));
    EXPECT_EQ(t.parcelas.State(), dsBrowse);
}

} // namespace
