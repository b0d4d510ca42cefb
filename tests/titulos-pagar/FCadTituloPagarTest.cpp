// The payable título end to end through the server: totals, instalments, locks and guards, the
// duplicate check, the simplified redirection, the NF-e import and the single-transaction save.
#include "components/CLibCustomDbEditDate.h"
#include "payables/FCadTituloPagar.h"
#include "FixtureTitulosPagar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "payables/ParcelasTitulo.h"
#include "payables/FApropriacoes.h"
#include "payables/FManParcPagarReceber.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/CLibDbGrid.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Drives the real payable form against the test database. A usual test opens it with Abre, fills a
// título with Novo, adds the class row with Classifica, clicks the toolbar and then reads the
// tables again with VerificaCoerencia. Texts shown to the user gather in Textos, which tests clear
// before the step they judge; queued answers go in Respostas, where 6 is Sim and 7 is Não. In the
// toolbar's Estado, 0 is browsing, 1 a new título and 2 a change.
class TituloPagar : public TitulosPagarTeste {
protected:
    // The caller owns the form, and its datasets go with it, so a reference taken from cds() must
    // not outlive the returned pointer. With pk 0 the tests go on to insert or import a título.
    // The check on Inicializa is an EXPECT because a Google Test ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<TCadTituloPagar> Abre(int pk = 0) {
        auto f = std::make_unique<TCadTituloPagar>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        MostraJanela(*f);
        return f;
    }
    // A new título of supplier 100 with the document, the value and N instalments every 30 days.
    void Novo(TCadTituloPagar& f, const QString& documento, const char* valor, int parcelas) {
        // The ASSERT here leaves Novo but not the test that called it, so a failed insert shows up
        // again in the caller's own checks.
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& t = *f.cds();
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(documento);
        t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
        t.FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(1);
        t.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(EncodeDate(2026, 12, 1));
        t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"COMPRA"_s);
        t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs(valor));
        // Fields set from code do not pass through the edits, so the recalculation a typed value
        // would cause is called by hand. It comes before the instalments because they are split
        // from the total: 1000.00 in 2 gives 500.00 and 500.00.
        f.RecalculaTotal(true);
        t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(parcelas);
        // Stands for leaving the quantity edit and generates the instalments from the quantity
        // just set. Without it the título has none and the save answers "Parcelas não definidas".
        f.SaiQuantidade(false);
    }
    // Changes the instalment numbered n through the detail toolbar.
    void AlteraParcela(TCadTituloPagar& f, int n, const char* campo, const char* valor) {
        // Needs the título itself in Estado 1 or 2. It clears Textos, so a caller loses what was
        // gathered before, and a failure prints only the messages of this step.
        TClientDataSet& p = *f.cdsParcTitulosPagarReceber();
        // The toolbar acts on the current row, so the instalment must be located before the click.
        ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, n));
        Textos.clear();
        f.TBDParcelas->BotaoAltera->Click();
        ASSERT_EQ(int(p.State()), int(dsEdit)) << Textos.join(u" | "_s).toStdString();
        p.FieldByName(QString::fromLatin1(campo))->SetAsCurrency(Rs(valor));
        // Posts the row to the client dataset and lets the form carry the new amount into the
        // título's total and lists. The tables get it later, with the título's own save.
        f.TBDParcelas->BotaoGrava->Click();
        ASSERT_EQ(int(p.State()), int(dsBrowse)) << Textos.join(u" | "_s).toStdString();
    }
    // Reads the form's dataset and not the table, so it shows the instalments as they stand before
    // a save, as text such as "500.00" in row order.
    QStringList Parcelas(TCadTituloPagar& f, const char* campo = "VALORTOTAL") {
        return Valores(*f.cdsParcTitulosPagarReceber(), QString::fromLatin1(campo));
    }
    // One class row of the whole total.
    void Classifica(TCadTituloPagar& f) { f.Apropriacoes->AplicaRateio(f.Apropriacoes->Classes, 301, 0); }
    // The saved título agrees with itself: instalments and each list add up to its total.
    void VerificaCoerencia(int pk) {
        // Reads only from the database, so it makes sense after a successful save.
        const QString p = QString::number(pk);
        const Currency total = Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = "_s + p);
        EXPECT_EQ(Soma(u"select sum(VALORTOTAL) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = "_s + p),
                  total);
        for (const char* t : {"APROPRIACAOCLASSFINANCEIRA", "APROPRIACAOCENTROCUSTO", "APROPRIACAOAREAS"}) {
            const Currency s = Soma(
                u"select sum(VALOR) from %1 where FK_TITULOPAGARRECEBER = %2"_s.arg(QLatin1String(t), p));
            // A list that adds up to zero is passed over, since most tests fill only the classes
            // and leave cost centres and areas without rows. Once a list has an amount, it must
            // match the título to the cent.
            if (!s.IsZero()) {
                EXPECT_EQ(s, total) << t;
            }
        }
    }
};

// Rebates of 10.00 and 5.00 on two instalments of 500.00 leave 490.00 and 495.00, so the total
// falls to 985.00 while VALORORIGINAL stays at 1000.00. A rebate lowers what is owed without
// rewriting the original value.
TEST_F(TituloPagar, AbatimentosReduzemOTotal) {
    auto f = Abre();
    Novo(*f, u"NF1"_s, "1000.00", 2);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"500.00"_s, u"500.00"_s}));
    // The class row is made while the total is still 1000.00, so the 985.00 read further down
    // proves that the list follows the rebates.
    Classifica(*f);
    AlteraParcela(*f, 1, "VALORABATIMENTO", "10.00");
    AlteraParcela(*f, 2, "VALORABATIMENTO", "5.00");
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"985.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORORIGINAL")), u"1000.00"_s);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"490.00"_s, u"495.00"_s}));
    EXPECT_EQ(Valores(*f->Apropriacoes->Classes.cds), (QStringList{u"985.00"_s}));
    Fotografa(f.get(), u"CadTituloPagar"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    // Conta brings back the first integer of a query, so it serves here to fetch a key as well as
    // to count rows.
    const int pk = Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF1'"_s);
    EXPECT_EQ(Texto(Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = %1"_s.arg(pk))), u"985.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1"_s.arg(pk)), 2);
    VerificaCoerencia(pk);
}

// Instalments come from the net total: 1000.00 less 100.00 is 900.00, and the two instalments of
// condition 801 get 450.00 each.
TEST_F(TituloPagar, DescontoGeraParcelasDoTotalLiquido) {
    // The option is switched on before the form is opened, as in the other tests that use discount
    // or credit.
    Liga({"USAVALORDESCONTOTITULO"});
    auto f = Abre();
    Novo(*f, u"NF2"_s, "1000.00", 1);
    f->cds()->FieldByName(u"VALORDESCONTO"_s)->SetAsCurrency(Rs("100.00"));
    f->RecalculaTotal(true);
    // The condition decides the number of instalments: the single one made by Novo is replaced by
    // two, and QUANTIDADEPARCELAS follows.
    f->cds()->FieldByName(u"FK_CONDICAOPAGAMENTO"_s)->SetAsInteger(801);
    f->SaiCondicao();
    EXPECT_EQ(f->cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->AsInteger(), 2);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"450.00"_s, u"450.00"_s}));
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"900.00"_s);
    // a changed instalment keeps discount and credit on top of the instalments
    Classifica(*f);
    // Here the calculation runs backwards. The instalments now add up to 450.00 + 500.00 = 950.00,
    // which becomes the total, and the discount of 100.00 is put back on top to give an original
    // value of 1050.00.
    AlteraParcela(*f, 2, "VALORPARCELA", "500.00");
    EXPECT_EQ(Texto(f->Campo(u"VALORORIGINAL")), u"1050.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"950.00"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    VerificaCoerencia(Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF2'"_s));
}

// Discount and credit only lower what is owed: "-100,00" typed in each is taken without its
// sign (1.000,00 less 100,00 and 100,00 makes 800,00, never 1.200,00).
TEST_F(TituloPagar, DescontoECreditoSemSinal) {
    Liga({"USAVALORDESCONTOTITULO", "USAVALORCREDITOTITULO"});
    auto f = Abre();
    // Qt gives keyboard focus only inside the active window, and this test depends on real focus
    // changes to make the edits write their values.
    QApplication::setActiveWindow(f.get());
    Novo(*f, u"NF13"_s, "1000.00", 1);
    for (TCvDbEditNum* e : {f->DBENValorDesconto, f->DBENValorCredito}) {
        // The edit may sit on a page that is not showing, and a hidden widget cannot take the
        // focus. Climbing from the edit through its parents finds the one that is a page of the
        // tab widget, and that page is brought to the front.
        if (auto* aba = f->findChild<QTabWidget*>())
            for (QWidget* w = e->parentWidget(); w; w = w->parentWidget())
                if (aba->indexOf(w) >= 0) aba->setCurrentWidget(w);
        ASSERT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        e->setFocus();
        QApplication::processEvents();
        // Selecting the whole text makes the typed amount replace the old one instead of being
        // inserted into it.
        e->selectAll();
        QTest::keyClicks(e, u"-100,00"_s);
        // Leaving the edit is what takes the typed amount to the field and recalculates, so the
        // values are checked after the Tab.
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(Texto(f->Campo(u"VALORDESCONTO")), u"100.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORCREDITO")), u"100.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"800.00"_s);
    // The instalment was generated at 1000.00 and has to come down with the total, without the
    // quantity being entered again.
    EXPECT_EQ(Parcelas(*f), (QStringList{u"800.00"_s}));
    // The answer is queued before the click, because a question raised by the cancel is answered
    // while the click is still running.
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A new original value keeps the proportions between instalments instead of splitting evenly
// again: 1200.00 / 1000.00 = 1.2, so 300.00 becomes 360.00 and 700.00 becomes 840.00. The class
// row goes from 1000.00 to 1200.00.
TEST_F(TituloPagar, NovoValorReescalaAsParcelas) {
    auto f = Abre();
    Novo(*f, u"NF3"_s, "1000.00", 2);
    // The título passes through 300.00 + 500.00 = 800.00 after this change and is back at 1000.00
    // after the next one, because a changed instalment moves the total.
    AlteraParcela(*f, 1, "VALORPARCELA", "300.00");
    AlteraParcela(*f, 2, "VALORPARCELA", "700.00");
    Classifica(*f);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    f->cds()->FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("1200.00"));
    f->RecalculaTotal(true);
    EXPECT_EQ(Parcelas(*f), (QStringList{u"360.00"_s, u"840.00"_s}));
    EXPECT_EQ(Valores(*f->Apropriacoes->Classes.cds), (QStringList{u"1200.00"_s}));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    VerificaCoerencia(Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF3'"_s));
}

// Generating instalments again drops the rebates given to the old ones, so the total has to return
// to the original value and not start from the reduced one.
TEST_F(TituloPagar, RegerarParcelasDepoisDeAbatimentosNaoCriaDinheiro) {
    auto f = Abre();
    Novo(*f, u"NF4"_s, "1000.00", 2);
    AlteraParcela(*f, 1, "VALORABATIMENTO", "10.00");
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"990.00"_s);
    // 1000.00 / 3 is 333.33 to the cent, and the last instalment takes what is left: 1000.00 -
    // 666.66 = 333.34.
    f->cds()->FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(3);
    f->SaiQuantidade(false);
    // the new instalments have no rebate: the whole 1,000.00 is owed again, not 990.00 plus nothing
    EXPECT_EQ(Parcelas(*f), (QStringList{u"333.33"_s, u"333.33"_s, u"333.34"_s}));
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1000.00"_s);
}

// Header and instalment edits are mixed in different orders, and no exact amount is expected. What
// must hold after each save is that instalments and lists add up to the total, even where rounding
// weighs most, as with 0.10 spread over three instalments.
TEST_F(TituloPagar, SequenciasDeEdicaoGravamTituloCoerente) {
    Liga({"USAVALORDESCONTOTITULO", "USAVALORCREDITOTITULO"});
    struct Passo {
        const char* campo; // header field, or "P<n>.<field>" of an instalment
        const char* valor;
    };
    const std::vector<std::vector<Passo>> sequencias = {
        {{"VALORDESCONTO", "33.33"}, {"P2.VALORABATIMENTO", "0.01"}, {"VALORORIGINAL", "777.77"}},
        {{"P1.VALORPARCELA", "100.00"}, {"VALORCREDITO", "12.34"}, {"P3.VALORABATIMENTO", "7.00"}},
        {{"VALORORIGINAL", "0.10"}, {"P1.VALORPARCELA", "0.05"}, {"VALORDESCONTO", "0.01"}},
    };
    // One form serves the three sequences, so each new título starts from the state the previous
    // save left. That is why the save is checked with an ASSERT before the loop goes on.
    auto f = Abre();
    int n = 0;
    for (const auto& seq : sequencias) {
        const QString doc = u"SEQ%1"_s.arg(++n);
        Novo(*f, doc, "1000.00", 3);
        Classifica(*f);
        // This apportionment gives three cost centres a third each, so their amounts need rounding
        // and the last row must absorb the difference on each recalculation.
        f->Apropriacoes->AplicaRateio(f->Apropriacoes->Centros, 0, 451);
        for (const Passo& p : seq) {
            const QString campo = QString::fromLatin1(p.campo);
            // Tells the two kinds of step apart by the first letter, so a header field starting
            // with P would be taken for an instalment. "P2.VALORABATIMENTO" gives number 2 and the
            // field from position 3 on; one digit is read, which limits the notation to
            // instalments 1 to 9.
            if (campo.startsWith(u'P')) {
                AlteraParcela(*f, campo.mid(1, 1).toInt(), campo.mid(3).toLatin1().constData(), p.valor);
            } else {
                // A header step needs its own recalculation, while AlteraParcela gets it from the
                // detail toolbar's save.
                f->cds()->FieldByName(campo)->SetAsCurrency(Rs(p.valor));
                f->RecalculaTotal(true);
            }
        }
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << doc.toStdString() << ": " << Textos.join(u" | "_s).toStdString();
        VerificaCoerencia(Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = '%1'"_s.arg(doc)));
    }
}

TEST_F(TituloPagar, ParcelaSemValorRecusadaAoGravar) {
    auto f = Abre();
    Novo(*f, u"NF5"_s, "100.00", 2);
    Classifica(*f);
    // the instalment editor can leave an instalment at zero (the detail edit refuses an empty value)
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // The amounts 100.00 and 0.00 still add up to the título's 100.00, so the totals agree and the
    // refusal can be put down to the empty instalment.
    for (const auto& [n, valor] : {std::pair{1, "100.00"}, std::pair{2, "0.00"}}) {
        ASSERT_TRUE(p.Locate(u"NUMERODAPARCELA"_s, n));
        // Editing the dataset directly goes round the detail toolbar, which would refuse the zero.
        // VALORPARCELA and VALORTOTAL must then both be written, as nothing derives one from the
        // other here.
        p.Edit();
        p.FieldByName(u"VALORPARCELA"_s)->SetAsCurrency(Rs(valor));
        p.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(Rs(valor));
        p.Post();
    }
    // Passes false, unlike the calls that follow a change to the header: here the instalments were
    // what changed.
    f->RecalculaTotal(false);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    // A refused save leaves the insertion open with what the user typed, and no row reaches the
    // table.
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Valor da parcela deve ser maior que zero."_s));
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where DOCUMENTO = 'NF5'"_s), 0);
}

// Two refusals of the same unsaved título: first it has no instalments, then it has them but its
// class list is one cent short. The form stays in the insertion between the attempts, so the
// second goes on from what the first left.
TEST_F(TituloPagar, ChecagensDaGravacaoEmOrdem) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& t = *f->cds();
    t.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"NF6"_s);
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
    t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"X"_s);
    t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs("100.00"));
    f->RecalculaTotal(true);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Parcelas não definidas"_s));
    t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(1);
    f->SaiQuantidade(false);
    // the class list at 99.99 of 100.00
    Classifica(*f);
    // The row is changed in the dataset itself, so nothing brings the list back to the total
    // before the save compares them.
    TClientDataSet& c = *f->Apropriacoes->Classes.cds;
    c.First();
    c.Edit();
    c.FieldByName(u"VALOR"_s)->SetAsCurrency(Rs("99.99"));
    c.Post();
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    // The whole list of messages is compared, so the difference of 0.01 must be the one complaint
    // of this attempt.
    EXPECT_EQ(
        Textos,
        QStringList{u"Total de Apropriações em Classificações Financeiras diferente do valor do Título"_s});
    // The refusal also brings the page of the failing list to the front, where the user can
    // correct it.
    EXPECT_EQ(f->PCTitulo->currentWidget(), f->Apropriacoes->Classes.Aba);
}

TEST_F(TituloPagar, NumeroAutomaticoComF3) {
    // With the sequence restarted at 41, the next number taken is 42, written as the letter A and
    // six digits. Fixing the start keeps the expected document independent of what other tests
    // consumed.
    Executa(u"alter sequence G_NUMAUTOTITULOPAGAR restart with 41"_s);
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    f->DbECNumeroTitulo->setFocus();
    QTest::keyClick(f->DbECNumeroTitulo, Qt::Key_F3);
    EXPECT_EQ(f->cds()->FieldByName(u"DOCUMENTO"_s)->AsString(), u"A000042"_s);
}

// A document counts as repeated when number, type and supplier all match; changing the type or the
// supplier is enough for it to be accepted. VerificaDuplicado returns true when the document may
// be used and shows "Título já lançado." when it may not.
TEST_F(TituloPagar, DocumentoRepetidoPorTipoDeDocumento) {
    struct Caso {
        QString existente, digitado;
        int tipo, fornecedor;
        bool aceito;
    };
    const Caso casos[] = {
        {u"NF'10"_s, u"NF'10"_s, 1, 100, false}, // an apostrophe is just a character of the document
        {u"NF'10"_s, u"NF'10"_s, 2, 100, true},  // another document type
        {u"NF'10"_s, u"NF'10"_s, 1, 101, true},  // another supplier
        {u"ABC"_s, u"ABC"_s, 1, 100, false},     // no digits: still looked up
        {u"ABC"_s, u" abc "_s, 1, 100, false},   // trimmed and in capitals
    };
    int pk = 700;
    for (const Caso& c : casos) {
        // Leaves the case's own título as the one row to compare with, so a document from an
        // earlier case cannot cause the refusal.
        Executa(u"delete from TITULOPAGARRECEBER"_s);
        Dados().Titulo(++pk, 1, "P", QDate(2026, 11, 1), 100);
        // Doubling the apostrophe is how an SQL literal carries one: NF'10 is written as 'NF''10'
        // and stored as NF'10.
        Executa(u"update TITULOPAGARRECEBER set DOCUMENTO = '%1' where PK = %2"_s
                    .arg(QString(c.existente).replace(u"'"_s, u"''"_s))
                    .arg(pk));
        auto f = Abre();
        f->ToolBar->BotaoInclue->Click();
        TClientDataSet& t = *f->cds();
        // Setting the field skips the typing, so trimming and capitals are applied here: " abc "
        // reaches the form as "ABC".
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(c.digitado.trimmed().toUpper());
        t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(c.fornecedor);
        t.FieldByName(u"FK_TIPODOCUMENTO"_s)->SetAsInteger(c.tipo);
        Textos.clear();
        EXPECT_EQ(f->VerificaDuplicado(), c.aceito) << c.existente.toStdString() << " " << c.tipo;
        EXPECT_EQ(Textos.contains(u"Título já lançado."_s), !c.aceito);
        f->ToolBar->BotaoCancela->Click();
    }
}

// One instalment of 100 with 40 paid is enough to lock the título's main fields, the instalment
// editor, the change of that instalment and the deletion.
TEST_F(TituloPagar, TituloComBaixaBloqueadoEIndelevel) {
    Dados().Titulo(701, 1, "P", QDate(2026, 11, 1), 100);
    Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 100, VALORTOTAL = 100 where PK = 701"_s);
    Dados().Parcela(711, 701, 1, QDate(2026, 12, 1), u"100"_s);
    Dados().Ocorrencia(721, 711, 1, QDate(2026, 11, 1));
    Dados().Baixa(731, 1, "P", QDate(2026, 11, 20));
    Dados().Paga(741, 731, 711, u"100"_s, u"40"_s, false);
    // after the partial payment the instalment went to protest: its status is no longer 10 (a
    // history written before the database refused such an occurrence)
    Executa(u"alter trigger HISTPARCPAGREC_SEQUENCIA inactive"_s);
    // Written with the trigger off because the database would refuse this occurrence after a
    // payment.
    Dados().Ocorrencia(722, 711, 6, QDate(2026, 11, 25));
    // Switching a trigger off is a change to the database and not to this one insert, so it must
    // be active again before the form is exercised.
    Executa(u"alter trigger HISTPARCPAGREC_SEQUENCIA active"_s);
    auto f = Abre(701);
    // The last occurrence no longer tells of a payment, so a true answer has to come from the
    // payments themselves and not from the instalment's status.
    EXPECT_TRUE(f->PossuiBaixas());
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    // Held by the control interface that offers SomenteLeitura. That interface is not a widget, so
    // the failure message casts across to QWidget to get the object's name.
    const std::vector<ICvControleCorvane*> bloqueados = {f->DBENValorOriginal, f->DbECNumeroTitulo,
                                                         f->DbLCBFornecedor, f->DBENQuantidadeParcelas,
                                                         f->DbLCBCondicaoPagamentoGeral};
    for (ICvControleCorvane* c : bloqueados)
        EXPECT_TRUE(c->SomenteLeitura()) << dynamic_cast<QWidget*>(c)->objectName().toStdString();
    EXPECT_FALSE(f->BtnParcelamento->isEnabled());
    Textos.clear();
    // The título may be opened for change, but its settled instalment may not: the click gives the
    // message and the dataset stays in browse.
    f->TBDParcelas->BotaoAltera->Click();
    EXPECT_TRUE(
        Textos.contains(u"Esta Operação não pode ser realizada, pois existem Baixas para esta Parcela."_s));
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->State(), dsBrowse);
    f->ToolBar->BotaoCancela->Click();
    Textos.clear();
    // Tried after the cancel, so the form is browsing and the refusal is due to the payment and
    // not to a pending change.
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Título já possui baixa(s)."_s));
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 701"_s), 1);
}

// Each case sets one column that must prevent the deletion and names the message expected for it.
TEST_F(TituloPagar, GuardasDeExclusaoEmOrdem) {
    struct Caso {
        QString extra;
        QString mensagem;
    };
    const Caso casos[] = {
        {u"FK_NOTAEMPENHO = 1"_s, u"Título com Nota de Empenho associado."_s},
    };
    // The note goes in first because the título updated in the loop points to it by key.
    Executa(
        u"insert into NOTAEMPENHO (PK, FK_ENTIDADES, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR, SALDO) values "
        "(1, 100, 1, 'P', 1, 1000, 1000)"_s);
    for (const Caso& c : casos) {
        // A refused deletion leaves the título in the table, so a further case would need its own
        // key or a delete before this insert.
        Dados().Titulo(702, 1, "P", QDate(2026, 11, 1), 100);
        Executa(u"update TITULOPAGARRECEBER set %1 where PK = 702"_s.arg(c.extra));
        auto f = Abre(702);
        Textos.clear();
        f->ToolBar->BotaoExclue->Click();
        EXPECT_TRUE(Textos.contains(c.mensagem)) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 702"_s), 1);
    }
}

// The button is enabled because an opening is registered, whatever the instalment's status; the
// refusal comes at the click. The counter staying at 0 shows that the settlement window was not
// reached.
TEST_F(TituloPagar, BaixaRecusadaParaParcelaCancelada) {
    Dados().Titulo(703, 1, "P", QDate(2026, 11, 1), 100);
    Dados().Parcela(713, 703, 1, QDate(2026, 12, 1), u"100"_s);
    Dados().Ocorrencia(723, 713, 8, QDate(2026, 11, 2));
    int chamadas = 0;
    RegistraAbertura(u"AbreBaixaTitPagarSimpl"_s, [&](QWidget*, const QVariantList&) {
        ++chamadas;
        return QVariant();
    });
    auto f = Abre(703);
    EXPECT_TRUE(f->BtnBaixa->isEnabled());
    Textos.clear();
    f->BtnBaixa->click();
    EXPECT_EQ(Textos, QStringList{u"Baixa não permitida parcela Cancelado"_s});
    EXPECT_EQ(chamadas, 0);
    // The registered function holds references to this test's local variables, so it has to be
    // removed before they go out of scope.
    RemoveAbertura(u"AbreBaixaTitPagarSimpl"_s);
}

// The form reaches the settlement and history windows by a registered name instead of calling them
// directly. Without a registration the buttons are disabled, and with one the click hands over its
// arguments.
TEST_F(TituloPagar, BaixaEHistoricoPeloNomeDaAbertura) {
    Dados().Titulo(704, 1, "P", QDate(2026, 11, 1), 100);
    Dados().Parcela(714, 704, 1, QDate(2026, 12, 1), u"100"_s);
    Dados().Ocorrencia(724, 714, 1, QDate(2026, 11, 1));
    {
        // The inner block destroys this form before the registration, so the enabled button is
        // checked on a form opened afterwards.
        auto f = Abre(704);
        // nobody registered them: the buttons stay off
        EXPECT_FALSE(f->BtnBaixa->isEnabled());
        EXPECT_FALSE(f->BtnHistoricoTitulo->isEnabled());
    }
    QVariantList argumentos;
    // Plays the part of the settlement window: it keeps the arguments and writes a newer
    // occurrence with status 4, which the form must then show as "Cobrança".
    RegistraAbertura(u"AbreBaixaTitPagarSimpl"_s, [&](QWidget*, const QVariantList& a) {
        argumentos = a;
        // the settlement wrote an occurrence: the status shown follows it
        Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                "DATA) values (725, 714, 4, '2026-11-05')"_s);
        return QVariant();
    });
    auto f = Abre(704);
    ASSERT_TRUE(f->BtnBaixa->isEnabled());
    f->BtnBaixa->click();
    // The second argument is the key of the current instalment.
    EXPECT_EQ(argumentos, (QVariantList{0, 714}));
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->FieldByName(u"STATUSATUAL"_s)->AsString(), u"Cobrança"_s);
    // Showing the new status must not count as an edit, or the form would hold a pending change
    // although the user typed nothing.
    EXPECT_EQ(f->cds()->ChangeCount(), 0);
    RemoveAbertura(u"AbreBaixaTitPagarSimpl"_s);
}

// An approved instalment of 100,00 raised to 500,00 in the título form is saved no longer
// approved (an amount nobody approved cannot be paid); the form shows what was saved and saves
// again without taking its own copy for another user's change.
TEST_F(TituloPagar, ParcelaAprovadaAlteradaPerdeAAprovacao) {
    auto f = Abre();
    Novo(*f, u"NF80"_s, "100.00", 1);
    Classifica(*f);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    const int pk = Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF80'"_s);
    // Approved directly in the table, behind the form's back, so the form has to be opened again
    // to load the "S".
    Executa(u"update PARCPAGARRECEBER set APROVADO = 'S' where FK_TITULOPAGARRECEBER = %1"_s.arg(pk));
    // Without this reset the assignment below would build the second form while the first still
    // existed. The dataset reference is taken after it for the same reason: it belongs to the new
    // form.
    f.reset();
    f = Abre(pk);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    ASSERT_EQ(p.FieldByName(u"APROVADO"_s)->AsString(), u"S"_s);
    QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    AlteraParcela(*f, 1, "VALORPARCELA", "500.00");
    // The approval falls as soon as the instalment is posted, before the título is saved, so the
    // user already sees it in the form.
    EXPECT_EQ(p.FieldByName(u"APROVADO"_s)->AsString(), u"N"_s);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    EXPECT_EQ(
        Valor(u"select APROVADO || ' ' || VALORTOTAL from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1"_s
                  .arg(pk))
            .toString(),
        u"N 500.00"_s);
    // Changed again without opening the form anew, so this save starts from the row as the
    // previous save left it. Had the form kept the old approval, its copy would differ from the
    // table.
    QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
    f->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"COMPRA CORRIGIDA"_s);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
}

// An instalment whose forecast was kept on a Saturday keeps it when the focus merely passes through
// "Previsão" in the título; a forecast typed on a Saturday still goes to the Monday after it.
TEST_F(TituloPagar, PrevisaoNumSabadoSobreviveAoFocoDePassagem) {
    auto f = Abre();
    Novo(*f, u"NF81"_s, "100.00", 1);
    Classifica(*f);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    const int pk = Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF81'"_s);
    // 05/12/2026 and 12/12/2026 are Saturdays; 14/12/2026 is the Monday after the second
    Executa(u"update PARCPAGARRECEBER set DATAVENCIMENTO = '2026-12-05', DATAPREVISAO = '2026-12-05' "
            u"where FK_TITULOPAGARRECEBER = %1"_s.arg(pk));
    f.reset();
    f = Abre(pk);
    QApplication::setActiveWindow(f.get());
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    // The instalment stays in edit for the whole loop, so the cases are steps of one editing
    // session and start from the date the previous one left.
    QTest::mouseClick(f->TBDParcelas->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(int(p.State()), int(dsEdit)) << Textos.join(u" | "_s).toStdString();
    // a typed forecast on a non-business day is asked about: "&Prorroga" (0), "&Mantém" (1) or
    // "&Antecipa" (2); the focus merely passing asks nothing and keeps what the forecast is
    struct Caso {
        const char16_t* digitado; // nothing: the focus only passes
        int resposta;             // -1: no question expected
        const char16_t* pergunta;
        QDate previsao;
    };
    // Order matters here. Passing through after the kept Saturday must still give 12/12, which is
    // why that case follows "&Mantém". Going back from Sunday 20/12 lands on Friday 18/12, and
    // Wednesday 16/12 is taken without a question.
    const Caso casos[] = {
        {u"", -1, u"", QDate(2026, 12, 5)},
        {u"", -1, u"", QDate(2026, 12, 5)},
        {u"121226", 0, u"A data: 12/12/2026 é um Sábado.", QDate(2026, 12, 14)},
        {u"121226", 1, u"A data: 12/12/2026 é um Sábado.", QDate(2026, 12, 12)},
        {u"", -1, u"", QDate(2026, 12, 12)},
        {u"201226", 2, u"A data: 20/12/2026 é um Domingo.", QDate(2026, 12, 18)},
        {u"161226", -1, u"", QDate(2026, 12, 16)},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        // An answer is queued only when a question is expected. The check at the end of the loop
        // that the queue is empty then proves that the question was really asked.
        if (c.resposta >= 0) RespostasBotoes = {c.resposta};
        QTest::mouseClick(f->DbEDDataPrevisao, Qt::LeftButton);
        ASSERT_TRUE(f->DbEDDataPrevisao->hasFocus());
        // An empty literal starts with the terminating zero, which marks the cases that enter and
        // leave without typing.
        if (c.digitado[0]) {
            f->DbEDDataPrevisao->selectAll();
            // The old date is cleared first so that the six digits, day, month and year, fill an
            // empty edit.
            QTest::keyClick(f->DbEDDataPrevisao, Qt::Key_Delete);
            QTest::keyClicks(f->DbEDDataPrevisao, QString::fromUtf16(c.digitado));
        }
        QTest::keyClick(f->DbEDDataPrevisao, Qt::Key_Tab);
        EXPECT_FALSE(f->DbEDDataPrevisao->hasFocus());
        const QString digitado = QString::fromUtf16(c.digitado);
        EXPECT_EQ(ToQDate(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime()), c.previsao)
            << digitado.toStdString() << " " << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(Textos, c.resposta < 0 ? QStringList{} : QStringList{QString::fromUtf16(c.pergunta)})
            << digitado.toStdString();
        EXPECT_TRUE(RespostasBotoes.empty()) << digitado.toStdString();
    }
    // The instalment is posted before the título, so that its last forecast, 16/12/2026, is part
    // of what goes to the table.
    QTest::mouseClick(f->TBDParcelas->BotaoGrava, Qt::LeftButton);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    EXPECT_EQ(Valor(u"select DATAPREVISAO from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1"_s.arg(pk))
                  .toDate(),
              QDate(2026, 12, 16));
}

// After "Baixa parcela" settled the instalment, its status code is refreshed with its text: a
// second click refuses instead of opening the settlement again.
TEST_F(TituloPagar, BaixaParcelaAtualizaOCodigoDoStatus) {
    Dados().Titulo(706, 1, "P", QDate(2026, 11, 1), 100);
    Dados().Parcela(716, 706, 1, QDate(2026, 12, 1), u"100"_s);
    int chamadas = 0;
    // Stands in for the settlement window and pays 100 of 100, so the instalment ends with status
    // 11. The counter tells a real opening from a refused click.
    RegistraAbertura(u"AbreBaixaTitPagarSimpl"_s, [&](QWidget*, const QVariantList&) {
        ++chamadas;
        // the settlement paid the whole instalment
        Dados().Baixa(7060, 1, "P", QDate(2026, 11, 5));
        Dados().Paga(7061, 7060, 716, u"100"_s, u"100"_s, true);
        return QVariant();
    });
    auto f = Abre(706);
    MostraJanela(*f);
    ASSERT_TRUE(f->BtnBaixa->isEnabled());
    QTest::mouseClick(f->BtnBaixa, Qt::LeftButton);
    EXPECT_EQ(chamadas, 1);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // Code and text are checked separately because both must be refreshed: the title row is not
    // reloaded by the test between the two clicks.
    EXPECT_EQ(p.FieldByName(u"FK_STATUS"_s)->AsInteger(), 11);
    EXPECT_EQ(p.FieldByName(u"STATUSATUAL"_s)->AsString(), u"Liquidado"_s);
    EXPECT_EQ(f->cds()->ChangeCount(), 0);
    Textos.clear();
    QTest::mouseClick(f->BtnBaixa, Qt::LeftButton);
    // Still 1 after the second click: the refusal comes before the opening is called.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(Textos, QStringList{u"Baixa não permitida parcela Liquidado"_s});
    RemoveAbertura(u"AbreBaixaTitPagarSimpl"_s);
}

// A título marked LCTOSIMPLIFICADO belongs to another window, so change and deletion are handed to
// it and this form stays browsing.
TEST_F(TituloPagar, SimplificadoDesviadoParaSuaTela) {
    // The two last texts add a column and its value to the insert that the helper builds, hence
    // the comma at the start of each.
    Dados().Titulo(705, 1, "P", QDate(2026, 11, 1), 100, u", LCTOSIMPLIFICADO"_s, u", 'S'"_s);
    QList<QVariantList> chamadas;
    RegistraAbertura(u"AbreCadLctoTitPagarSimplificado"_s, [&](QWidget*, const QVariantList& a) {
        chamadas << a;
        return QVariant(0);
    });
    auto f = Abre(705);
    EXPECT_EQ(f->DbECOrigem->text(), u"Lcto Simplificado"_s);
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Textos, (QStringList{u"Desviando para a Tela de Lançamento de Titulo Simplificado."_s,
                                   u"Desviando para a Tela de Lançamento de Titulo Simplificado."_s}));
    // The arguments are the título's key and the operation: 2 for a change, as in Estado, and 3
    // for a deletion.
    EXPECT_EQ(chamadas, (QList<QVariantList>{{705, 2}, {705, 3}}));
    // The registered function only records the call, so the row must still be there: the form
    // itself deletes nothing after handing the operation over.
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where PK = 705"_s), 1);
    RemoveAbertura(u"AbreCadLctoTitPagarSimplificado"_s);
}

// The second save changes only the text and leaves instalments and class row alone. It must pass
// the same agreement of lists and total as the first and bring the new text to the table.
TEST_F(TituloPagar, AlteracaoGravadaComAcertoDasApropriacoesNaMesmaTransacao) {
    auto f = Abre();
    Novo(*f, u"NF7"_s, "200.00", 1);
    Classifica(*f);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    f->ToolBar->BotaoAltera->Click();
    f->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"OUTRO TEXTO"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    EXPECT_EQ(
        Valor(u"select DESCRICAOHISTORICO from TITULOPAGARRECEBER where DOCUMENTO = 'NF7'"_s).toString(),
        u"OUTRO TEXTO"_s);
}

// A rebate given in the instalment maintenance after the título was saved: the título's lists
// follow its new total to the cent, and the título saves again when only its text changes.
TEST_F(TituloPagar, AbatimentoNaManutencaoMantemOTituloCoerente) {
    auto f = Abre();
    Novo(*f, u"NF50"_s, "1000.00", 2);
    Classifica(*f);
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Centros, 0, 451);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    const int pk = Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = 'NF50'"_s);
    const int parcela =
        Conta(u"select PK from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1 and NUMERODAPARCELA = 1"_s.arg(pk));
    // The título's form is closed before the maintenance changes the same rows, and a new one is
    // opened later to load them as changed.
    f.reset();
    {
        // Lives in its own block, so the maintenance window is gone before the título is opened
        // again.
        TManParcPagarReceber m(nullptr, u'P', parcela);
        MostraJanela(m);
        ASSERT_TRUE(m.PParcela->isEnabled());
        m.DBENValorAbatimento->setFocus();
        QApplication::processEvents();
        m.DBENValorAbatimento->selectAll();
        QTest::keyClicks(m.DBENValorAbatimento, u"50,00"_s);
        QTest::keyClick(m.DBENValorAbatimento, Qt::Key_Tab);
        QApplication::processEvents();
        // 500.00 less the rebate of 50.00. With the other instalment untouched, the título must
        // end at 450.00 + 500.00 = 950.00.
        EXPECT_EQ(Texto(m.DbENValorTotal->AsCurrency()), u"450.00"_s) << Textos.join(u" | "_s).toStdString();
        QTest::mouseClick(m.BtnConfirma, Qt::LeftButton);
        QApplication::processEvents();
    }
    // the values of one of the título's lists, in key order
    const auto lista = [&](const char* tabela) {
        const QString de = u"from %1 where FK_TITULOPAGARRECEBER = %2"_s.arg(QLatin1String(tabela)).arg(pk);
        QStringList v;
        for (int i = 0, n = Conta(u"select count(*) "_s + de); i < n; ++i)
            v << Texto(Soma(u"select first 1 skip %1 VALOR "_s.arg(i) + de + u" order by PK"_s));
        return v;
    };
    EXPECT_EQ(Texto(Soma(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = %1"_s.arg(pk))), u"950.00"_s);
    EXPECT_EQ(lista("APROPRIACAOCLASSFINANCEIRA"), QStringList{u"950.00"_s});
    // 950.00 x 33.333333 % = 316.666664 -> 316.67 twice, the last 950.00 - 633.34 = 316.66
    EXPECT_EQ(lista("APROPRIACAOCENTROCUSTO"), (QStringList{u"316.67"_s, u"316.67"_s, u"316.66"_s}));
    VerificaCoerencia(pk);

    // only the text changed: the título saves, its lists as they are
    Textos.clear();
    // A fresh form reads the lists as the maintenance left them. If they differed from 950.00 by a
    // cent, this save would be refused although only the text changed.
    auto g = Abre(pk);
    g->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(g->ToolBar->Estado, 2) << Textos.join(u" | "_s).toStdString();
    g->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"COMPRA COM ABATIMENTO"_s);
    g->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(g->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(g.get());
    EXPECT_EQ(Valor(u"select DESCRICAOHISTORICO from TITULOPAGARRECEBER where PK = %1"_s.arg(pk)).toString(),
              u"COMPRA COM ABATIMENTO"_s);
    EXPECT_EQ(lista("APROPRIACAOCENTROCUSTO"), (QStringList{u"316.67"_s, u"316.67"_s, u"316.66"_s}));
    VerificaCoerencia(pk);
}

// The macro is joined to the path as adjacent literals, so it has to expand to a string literal
// and not to a variable or an expression.
QString FixtureNFe(const char* nome) {
    return QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/nfe/") + QString::fromLatin1(nome);
}

TEST_F(TituloPagar, NotaFiscalEletronicaViraTituloProntoParaGravar) {
    // The document length of 6 turns invoice 123 into "000123". The form works with configuration
    // already loaded, so the change in the table needs the reload below before the form is opened.
    Executa(u"update CONFIGURACAOFINANCEIRO set TAMANHONUMEROTITULO = 6 where FK_EMPRESA = 1"_s);
    AtualizaConfigFinan();
    auto f = Abre();
    ASSERT_TRUE(f->BtnImportaXML->isEnabled());
    ASSERT_TRUE(f->ImportaXML(FixtureNFe("nfe_tres_duplicatas.xml"))) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& t = *f->cds();
    EXPECT_EQ(t.FieldByName(u"DOCUMENTO"_s)->AsString(), u"000123"_s);
    EXPECT_EQ(t.FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 100);
    // The history keeps the number as 123; the zeros on the left belong to the document alone.
    EXPECT_EQ(t.FieldByName(u"DESCRICAOHISTORICO"_s)->AsString(), u"TITULO A PAGAR 123"_s);
    EXPECT_EQ(t.FieldByName(u"DATAEMISSAO"_s)->AsDateTime(), EncodeDate(2026, 12, 4));
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1000.00"_s);
    EXPECT_EQ(f->cdsParcTitulosPagarReceber()->RecordCount(), 3);
    QStringList docs, previsoes;
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    for (p.First(); !p.Eof(); p.Next()) {
        docs << p.FieldByName(u"DOCUMENTOPARCELA"_s)->AsString();
        previsoes << ToQDate(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime()).toString(Qt::ISODate);
    }
    // The instalments take the padded document followed by their position and the count.
    EXPECT_EQ(docs, (QStringList{u"000123-1/3"_s, u"000123-2/3"_s, u"000123-3/3"_s}));
    // These forecasts fall on a Monday, a Monday and a Wednesday, so all three are weekdays.
    EXPECT_EQ(previsoes, (QStringList{u"2027-01-04"_s, u"2027-02-01"_s, u"2027-03-03"_s}));
    // The class row is added in the same way as for a typed título, and the imported one is then
    // saved through the ordinary path.
    Classifica(*f);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    VerificaCoerencia(Conta(u"select PK from TITULOPAGARRECEBER where DOCUMENTO = '000123'"_s));
}

// The issuer is looked up among the kinds the supplier combo offers (suppliers, expense entities,
// carriers), with its CNPJ stored formatted or as digits; a customer with that CNPJ is not the
// invoice's supplier, and the user is asked to register one.
TEST_F(TituloPagar, NotaFiscalProcuraOEmitenteEntreOsFornecedores) {
    struct Caso {
        const char* nome;
        const char* tipos100;  // kinds of entity 100 (CNPJ formatted)
        const char* tipos101;  // kinds of entity 101 (CNPJ as digits); nullptr: another CNPJ
        int fornecedor;
    };
    const Caso casos[] = {
        {"fornecedor", "FORNECEDOR = 'S'", nullptr, 100},
        {"entidade de despesa", "DESPESA = 'S'", nullptr, 100},
        {"transportadora", "TRANSPORTADORA = 'S'", nullptr, 100},
        {"somente cliente", "CLIENTE = 'S'", nullptr, 0},
        {"cliente antes do fornecedor em dígitos", "CLIENTE = 'S'", "FORNECEDOR = 'S'", 101},
    };
    for (const Caso& c : casos) {
        // Both entities lose their kinds first, because the rows changed by one case are still
        // there for the next.
        Executa(u"update ENTIDADES set CLIENTE = 'N', FORNECEDOR = 'N', DESPESA = 'N', TRANSPORTADORA = 'N' "
                "where PK in (100, 101)"_s);
        Executa(u"update ENTIDADES set %1 where PK = 100"_s.arg(QLatin1String(c.tipos100)));
        // Entity 101 starts as a supplier with a different CNPJ, so choosing it by mistake would
        // show in the first four cases.
        Executa(u"update ENTIDADES set CNPJ = '99.888.777/0001-00', FORNECEDOR = 'S' where PK = 101"_s);
        // Gives 101 the same CNPJ as entity 100, but as digits, and only the kinds of the case. In
        // the last case 100 matches too but is just a customer, so the search must go on to 101.
        if (c.tipos101) {
            Executa(u"update ENTIDADES set CNPJ = '11222333000181', FORNECEDOR = 'N' where PK = 101"_s);
            Executa(u"update ENTIDADES set %1 where PK = 101"_s.arg(QLatin1String(c.tipos101)));
        }
        auto f = Abre();
        Textos.clear();
        // Não is queued for every case but is needed only where no supplier is found. The import
        // succeeds there too and leaves FK_ENTIDADES empty, which reads as 0.
        Respostas = {7};
        ASSERT_TRUE(f->ImportaXML(FixtureNFe("nfe_tres_duplicatas.xml"))) << c.nome;
        EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), c.fornecedor) << c.nome;
        EXPECT_EQ(Textos.contains(u"Fornecedor não localizado, deseja incluir ?"_s), c.fornecedor == 0)
            << c.nome << ": " << Textos.join(u" | "_s).toStdString();
    }
}

// Each refused file must leave the form in Estado 0 with exactly one message. The same form is
// used throughout, so a half-started insertion would show in the next case.
TEST_F(TituloPagar, NotaFiscalRecusadaNaoIncluiNada) {
    struct Caso {
        const char* arquivo;
        std::deque<int> respostas;
        QString mensagem;
    };
    // The first and third files are refused without a question, so they queue no answer. The
    // second is refused because the user answers Não.
    const Caso casos[] = {
        {"nfe_sem_cobranca.xml", {}, u"Não existe informação financeira no arquivo XML."_s},
        {"nfe_outro_destinatario.xml",
         {7},
         u"Destinatário da NF-e difere da Empresa selecionada.\rDeseja importar o arquivo XML assim mesmo ?"_s},
        {"nfe_entidade_externa.xml",
         {},
         u"Arquivo XML da NF-e inválido: declarações de DTD ou entidades não são aceitas."_s},
    };
    auto f = Abre();
    for (const Caso& c : casos) {
        Textos.clear();
        Respostas = c.respostas;
        EXPECT_FALSE(f->ImportaXML(FixtureNFe(c.arquivo)));
        EXPECT_EQ(Textos, QStringList{c.mensagem});
        EXPECT_EQ(f->ToolBar->Estado, 0);
    }
    // answered Sim, the invoice for another company comes in; its supplier is unknown and not registered
    Textos.clear();
    // The answers are used in order: Sim to importing an invoice of another company, then Não to
    // registering its supplier.
    Respostas = {6, 7};
    ASSERT_TRUE(f->ImportaXML(FixtureNFe("nfe_outro_destinatario.xml")));
    // The difference of 0,50 between the instalments and the invoice is a warning and does not
    // stop the import.
    EXPECT_TRUE(Textos.contains(u"A soma das duplicatas (250,00) difere do valor da nota (250,50)."_s));
    EXPECT_TRUE(Textos.contains(u"Fornecedor não localizado, deseja incluir ?"_s));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 0);
}

} // namespace

namespace {

TEST_F(TituloPagar, NotaDeEmpenhoSemSaldoRecusadaPeloBanco) {
    // The note is inserted without SALDO, so the balance read later is worked out by the database
    // from its value of 150.
    Executa(u"insert into NOTAEMPENHO (PK, FK_ENTIDADES, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) values "
            "(2, 100, 1, 'P', 2, 150)"_s);
    auto f = Abre();
    Novo(*f, u"NE1"_s, "100.00", 1);
    Classifica(*f);
    f->cds()->FieldByName(u"FK_NOTAEMPENHO"_s)->SetAsInteger(2);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << Vazios(f.get());
    // 150.00 less the 100.00 of the first título.
    EXPECT_EQ(Soma(u"select SALDO from NOTAEMPENHO where PK = 2"_s), Rs("50.00"));
    // a second título of 60.00 on the same note would overdraw it
    Novo(*f, u"NE2"_s, "60.00", 1);
    Classifica(*f);
    f->cds()->FieldByName(u"FK_NOTAEMPENHO"_s)->SetAsInteger(2);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    // The database's refusal reaches the user as a message, and the form stays in the insertion.
    // The row and the balance are checked next, as nothing of the failed save may remain.
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Saldo Insuficiente para este título"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where DOCUMENTO = 'NE2'"_s), 0);
    EXPECT_EQ(Soma(u"select SALDO from NOTAEMPENHO where PK = 2"_s), Rs("50.00"));
    // whoever writes the título, the database keeps the note from being overdrawn
    EXPECT_ANY_THROW(
        Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, "
                "DOCUMENTO, VALORORIGINAL, VALORTOTAL, FK_NOTAEMPENHO) values (799, 1, 'P', 100, 'NE3', "
                "50.01, 50.01, 2)"_s));
    // Exactly the remaining 50.00 is accepted and brings the balance to zero, while 50.01 was
    // refused. Key 799 can be used again because the refused insert left no row.
    Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, DOCUMENTO, "
            "VALORORIGINAL, VALORTOTAL, FK_NOTAEMPENHO) values (799, 1, 'P', 100, 'NE3', 50.00, 50.00, 2)"_s);
    EXPECT_EQ(Soma(u"select SALDO from NOTAEMPENHO where PK = 2"_s), Rs("0.00"));
}

} // namespace

namespace {

// ValidaCodigoPagamento compares the code in the instalment with its due date, bank and value. It
// asks before changing a date or a value and returns false when the code cannot stand. The steps
// share one instalment in edit, so each starts from what the previous one left.
TEST_F(TituloPagar, CodigoDoPagamentoConfirmaVencimentoValorEBanco) {
    // a published sample bar code: bank 237, factor 8912 (02/03/2022), 25,387.72
    const QString codigo = u"23799891200025387721234020000000012501234560"_s;
    auto f = Abre();
    // The título has the same value as the code, so the first call has only the date and the bank
    // to settle.
    Novo(*f, u"CB1"_s, "25387.72", 1);
    TClientDataSet& p = *f->cdsParcTitulosPagarReceber();
    // Leaves the instalment in edit for the rest of the test. "S" marks the code as a bar code,
    // and "N" at the end shows that the kind was switched.
    const auto edita = [&] {
        f->TBDParcelas->BotaoAltera->Click();
        ASSERT_EQ(int(p.State()), int(dsEdit));
        p.FieldByName(u"CODIGODEBARRAS"_s)->SetAsString(u"S"_s);
        p.FieldByName(u"CODIGOPAGAMENTO"_s)->SetAsString(codigo);
    };
    const int bradesco = Conta(u"select PK from BANCOS where CODIGOBANCO = '237'"_s);
    ASSERT_NE(bradesco, 0);
    // Changing the bank's code makes 237 unknown without deleting a row that others may point to.
    // It is put back before the next call.
    Executa(u"update BANCOS set CODIGOBANCO = '999' where PK = %1"_s.arg(bradesco));
    edita();
    // another due date: taken after Sim; an unknown bank refuses
    Respostas = {6};
    Textos.clear();
    // The date is dealt with before the bank, and the new due date and forecast stay in the
    // instalment even though the call as a whole returns false.
    EXPECT_FALSE(f->ValidaCodigoPagamento());
    EXPECT_EQ(Textos, (QStringList{u"Troca vencimento pelo do Código do Pagamento:02/03/2022"_s,
                                   u"Banco de código:237 não cadastrado no cadastro de Bancos."_s}));
    EXPECT_EQ(p.FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime(), EncodeDate(2022, 3, 2));
    EXPECT_EQ(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime(), EncodeDate(2022, 3, 2));
    Executa(u"update BANCOS set CODIGOBANCO = '237' where PK = %1"_s.arg(bradesco));
    Textos.clear();
    // The date already matches after the previous call, so with the bank known again there is
    // nothing to ask, and the bank's key is filled in.
    EXPECT_TRUE(f->ValidaCodigoPagamento());
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(p.FieldByName(u"FK_BANCOS"_s)->AsInteger(), bradesco);
    // a code due on a Saturday (factor 8915, 05/03/2022; general digit 5 by hand): the forecast
    // is asked about; "&Prorroga" (0) gives the Monday, "&Mantém" (1) keeps the Saturday
    const QString sabado = u"23795891500025387721234020000000012501234560"_s;
    struct CasoSabado {
        // A reference, which is valid because both codes are local strings that outlive the table
        // of cases.
        const QString& codigo;
        int botao; // -1: no question
        QDate previsao;
    };
    // The two codes alternate so that each call brings a date other than the one already there.
    // The last one returns to 02/03/2022, leaving only the value to differ in the next step.
    const CasoSabado sabados[] = {{sabado, 0, QDate(2022, 3, 7)},
                                  {codigo, -1, QDate(2022, 3, 2)},
                                  {sabado, 1, QDate(2022, 3, 5)},
                                  {codigo, -1, QDate(2022, 3, 2)}};
    for (const CasoSabado& c : sabados) {
        p.FieldByName(u"CODIGOPAGAMENTO"_s)->SetAsString(c.codigo);
        if (c.botao >= 0) RespostasBotoes = {c.botao};
        Textos.clear();
        EXPECT_TRUE(f->ValidaCodigoPagamento()) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(Textos.contains(u"A data: 05/03/2022 é um Sábado."_s), c.botao >= 0)
            << Textos.join(u" | "_s).toStdString();
        EXPECT_TRUE(RespostasBotoes.empty());
        EXPECT_EQ(ToQDate(p.FieldByName(u"DATAPREVISAO"_s)->AsDateTime()), c.previsao);
    }
    // another value answered Não
    p.FieldByName(u"VALORTOTAL"_s)->SetAsCurrency(Rs("100.00"));
    Respostas = {7};
    Textos.clear();
    EXPECT_FALSE(f->ValidaCodigoPagamento());
    EXPECT_EQ(Textos, (QStringList{u"Troca valor pelo do Código do Pagamento:25.387,72"_s,
                                   u"Valor não confere com o do Código de Pagamento"_s}));
    // a wrong check digit is the decoder's message
    p.FieldByName(u"CODIGOPAGAMENTO"_s)->SetAsString(u"23790891200025387721234020000000012501234560"_s);
    Textos.clear();
    EXPECT_FALSE(f->ValidaCodigoPagamento());
    EXPECT_EQ(Textos.size(), 1);
    // switching the kind of code asks before clearing it
    p.FieldByName(u"CODIGOPAGAMENTO"_s)->SetAsString(codigo);
    Respostas = {7};
    // Returns whether the switch took place: Não keeps the code and the kind, Sim clears the code
    // and then changes the kind.
    EXPECT_FALSE(f->TrocaTipoCodigoPagamento(false));
    EXPECT_EQ(p.FieldByName(u"CODIGOPAGAMENTO"_s)->AsString(), codigo);
    Respostas = {6};
    EXPECT_TRUE(f->TrocaTipoCodigoPagamento(false));
    EXPECT_TRUE(p.FieldByName(u"CODIGOPAGAMENTO"_s)->AsString().isEmpty());
    EXPECT_EQ(p.FieldByName(u"CODIGODEBARRAS"_s)->AsString(), u"N"_s);
}

} // namespace

namespace {

// The history combo offers the entries of the supplier's own group and those tied to no group. Of
// the four inserted, 613 belongs to group 78 and 614 is not for payables, so 611 and 612 remain.
TEST_F(TituloPagar, HistoricosDoGrupoDoFornecedor) {
    Executa(u"insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, DESCRICAO, CODIGOGRUPO, UTILIZAFORNECEDORES) "
            "values (77, 10, 'MATERIAIS', 1, 'S')"_s);
    Executa(u"insert into GRUPOENTIDADES (PK, FK_GRUPOEMPRESAS, DESCRICAO, CODIGOGRUPO, UTILIZAFORNECEDORES) "
            "values (78, 10, 'SERVICOS', 2, 'S')"_s);
    Executa(u"update ENTIDADES set FK_GRUPOENTIDADESFORNECEDOR = 77 where PK = 100"_s);
    const char* historicos[] = {"(611, 10, 1, 'LIVRE', 'S')", "(612, 10, 2, 'DO GRUPO', 'S')",
                                "(613, 10, 3, 'DE OUTRO GRUPO', 'S')", "(614, 10, 4, 'SO RECEBER', 'N')"};
    for (const char* h : historicos)
        Executa(
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, UTILIZACONTASPAGAR) "
            "values "_s +
            QLatin1String(h));
    Executa(
        u"insert into HISTORICOSGRUPOENTIDADES (PK, FK_HISTORICO, FK_GRUPOENTIDADES) values (1, 612, 77)"_s);
    Executa(
        u"insert into HISTORICOSGRUPOENTIDADES (PK, FK_HISTORICO, FK_GRUPOENTIDADES) values (2, 613, 78)"_s);
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    // The supplier is set before the list drops down, because its group, 77, decides which entries
    // are offered.
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
    // the whole list as soon as it drops down, nothing typed first
    f->DbLCBHistorico->SetFocus();
    QTest::keyClick(f->DbLCBHistorico->Edit(), Qt::Key_Down, Qt::ControlModifier);
    QStringList vistos;
    // A lookup that has no dataset, or a closed one, leaves the list empty, so the test fails at
    // the comparison instead of crashing.
    if (TClientDataSet* ds = f->DbLCBHistorico->DataSetLookup(); ds && ds->Active())
        for (ds->First(); !ds->Eof(); ds->Next())
            vistos << ds->FieldByName(u"DESCRICAO"_s)->AsString();
    // Sorted because the test is about which entries appear and not about the order the combo
    // shows them in.
    vistos.sort();
    f->DbLCBHistorico->FechaLista(false);
    EXPECT_EQ(vistos, (QStringList{u"DO GRUPO"_s, u"LIVRE"_s})) << Textos.join(u" | "_s).toStdString();
}

} // namespace

namespace {

// Typing in the header: a value that leaves no total is refused and the edit gets back the value
// it had on entry; the instalments' browse buttons are out of the tab order while the título is
// edited; the focus that enters the classes' group goes to their "Inclue".
TEST_F(TituloPagar, CabecalhoPeloTeclado) {
    Liga({"USAVALORDESCONTOTITULO"});
    auto f = Abre();
    Novo(*f, u"K1"_s, "1000.00", 2);
    for (QWidget* b : std::initializer_list<QWidget*>{f->TBDParcelas->BotaoPrimeiro, f->TBDParcelas->BotaoUltimo})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    f->DBENValorDesconto->setFocus();
    f->DBENValorDesconto->selectAll();
    // A discount equal to the original value would leave a total of 0.00, which is refused when
    // the edit is left. Discount and total are then back at 0.00 and 1000.00.
    QTest::keyClicks(f->DBENValorDesconto, u"1000"_s);
    Textos.clear();
    QTest::keyClick(f->DBENValorDesconto, Qt::Key_Tab);
    EXPECT_EQ(Textos, QStringList{u"Valor Total do Título deve ser maior que zero."_s});
    EXPECT_EQ(Texto(f->Campo(u"VALORDESCONTO")), u"0.00"_s);
    EXPECT_EQ(Texto(f->Campo(u"VALORTOTAL")), u"1000.00"_s);

    // There must be a class row for "Altera" to be enabled, and a disabled button could not take
    // the focus in the step below.
    Classifica(*f);
    f->PCTitulo->setCurrentWidget(f->Apropriacoes->Classes.Aba);
    // Puts the focus outside the classes' group first, so that the next step really enters it.
    f->DbECHistorico->setFocus();
    ASSERT_TRUE(f->Apropriacoes->Classes.ToolBar->BotaoAltera->isEnabled());
    // Gives the focus to "Altera" as a Tab would. The form must pass it on to "Inclue", and the
    // events are processed before the check in case that happens through the event queue.
    f->Apropriacoes->Classes.ToolBar->BotaoAltera->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->Apropriacoes->Classes.ToolBar->BotaoInclue);

    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // Leaving the edit gives the browse buttons their normal focus back, so the change made for
    // the insertion is not permanent.
    EXPECT_EQ(f->TBDParcelas->BotaoPrimeiro->focusPolicy(), Qt::StrongFocus);
}

// Tab from the document through the header reaches every field in the order the page reads, the
// quantity, the condition and the charge type included, then the instalments' toolbar; the whole
// walk at 1366x768.
TEST_F(TituloPagar, TabPercorreOTituloNaOrdemDeLeitura) {
    auto f = Abre();
    // The size is set before the walk because reading order is judged from where the widgets lie
    // on the page.
    f->resize(1366, 768);
    Novo(*f, u"K7"_s, "1000.00", 2);
    f->DbECNumeroTitulo->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> visitados = PercursoTab(f->TSTitulo);
    const QStringList nomes = Nomes(visitados);
    for (QWidget* w : std::initializer_list<QWidget*>{f->DbEDDataEmissao, f->DBENValorOriginal, f->DbLCBFornecedor,
                                                      f->DbECHistorico, f->DBENQuantidadeParcelas,
                                                      f->DbLCBCondicaoPagamentoGeral, f->DBLCBTipoCobrancaGeral,
                                                      f->TBDParcelas->BotaoAltera})
        EXPECT_TRUE(visitados.contains(w)) << w->objectName().toStdString() << " not in "
                                           << nomes.join(u", "_s).toStdString();
    // An empty text means that no widget was out of order; otherwise the text helps to show where
    // the walk went wrong.
    EXPECT_EQ(ForaDaOrdemDeLeitura(visitados, f->TSTitulo), std::string()) << nomes.join(u", "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Enter in the history combo marks the quantity edit as Enter there does: leaving the quantity
// opens the instalment editor.
TEST_F(TituloPagar, EnterNoHistoricoAbreOEditorDeParcelas) {
    auto f = Abre();
    Novo(*f, u"K2"_s, "600.00", 2);
    // Shared with the timer's function, so the text it writes to stays valid whenever the timer
    // fires.
    auto abriu = std::make_shared<QString>();
    f->DbLCBHistorico->SetFocus();
    QTest::keyClick(f->DbLCBHistorico->Edit(), Qt::Key_Return);
    f->DBENQuantidadeParcelas->setFocus();
    // Scheduled before the focus moves, because the editor is modal and holds the test until it
    // closes. The timer fires inside the dialog's own event loop, notes its name and rejects it.
    // If no dialog opens, the name stays empty and the comparison fails instead of hanging.
    QTimer::singleShot(0, [abriu] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            *abriu = d->objectName();
            d->reject();
        }
    });
    // Leaving the quantity is what opens the editor, provided that Enter in the history marked it
    // beforehand.
    f->DbECNumeroTitulo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(*abriu, u"FParcelamentoFinanceiros"_s);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The supplier found by its CNPJ typed in the lookup, then Tab: the field takes its key and the
// lookup shows its code.
TEST_F(TituloPagar, FornecedorPeloCnpjDigitado) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbLCBFornecedor->SetFocus();
    QTest::keyClicks(f->DbLCBFornecedor->Edit(), u"11.222.333/0001-81"_s);
    QTest::keyClick(f->DbLCBFornecedor->Edit(), Qt::Key_Tab);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 100) << Textos.join(u" | "_s).toStdString();
    // The typed CNPJ gives way to the supplier's code, which is read from the table so that the
    // test does not depend on its value.
    EXPECT_EQ(f->DbLCBFornecedor->Edit()->text(),
              Valor(u"select CODIGO from ENTIDADES where PK = 100"_s).toString());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// SaiFornecedor takes the supplier that was there before, so that Não can restore it. It is called
// by hand because the field is changed from code. A note belongs to one supplier, so keeping the
// new supplier means giving the note up.
TEST_F(TituloPagar, TrocaDeFornecedorComNotaDeEmpenho) {
    Executa(u"insert into NOTAEMPENHO (PK, FK_ENTIDADES, FK_EMPRESAS, PAGARRECEBER, CODIGO, VALOR) values "
            "(3, 100, 1, 'P', 3, 500)"_s);
    auto f = Abre();
    Novo(*f, u"NE5"_s, "100.00", 1);
    TClientDataSet& t = *f->cds();
    t.FieldByName(u"FK_NOTAEMPENHO"_s)->SetAsInteger(3);
    // Não: the supplier comes back, the note stays
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    Respostas = {7};
    Textos.clear();
    f->SaiFornecedor(100);
    EXPECT_EQ(
        Textos,
        QStringList{u"Confirma troca de fornecedor e eliminação da associação com a Nota de Empenho ?"_s});
    EXPECT_EQ(t.FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 100);
    EXPECT_EQ(t.FieldByName(u"FK_NOTAEMPENHO"_s)->AsInteger(), 3);
    // Sim: the new supplier, no note
    t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(101);
    Respostas = {6};
    f->SaiFornecedor(100);
    EXPECT_EQ(t.FieldByName(u"FK_ENTIDADES"_s)->AsInteger(), 101);
    EXPECT_TRUE(t.FieldByName(u"FK_NOTAEMPENHO"_s)->IsNull());
}

} // namespace
