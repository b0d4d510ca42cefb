// The bank-movement form through ServerLumetra served in-process on the company scenario: new
// movements with the remembered date and account, the six checks of the apportionment, the rows
// following the amount, the clearing date, the guards of movements made by other processes, the
// statement mode and the way back to a movement's origin.
#include "FixtureMovimentos.h"
#include "banking/FCadLancamentoContaCorrente.h"
#include "banking/LibAberturasBanking.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/LibFuncoesClient.h"
#include "payables/FApropriacoes.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shared steps for the movement form's tests: Abre builds and shows the form, Novo starts a
// movement, and Linha adds apportionment rows behind the interface. A test then clicks toolbar
// buttons and judges the result by ToolBar->Estado (1 during an inclusion, 2 during a change, 0
// once saved), by the messages gathered in Textos and by what the database holds. Textos builds up
// over a test, so it is cleared before a step whose messages matter.
class LancamentoContaCorrente : public MovimentosTeste {
protected:
    // The form has no parent, so the returned pointer owns it. EXPECT_TRUE is used because the
    // fatal ASSERT macros return without a value and do not compile in a function that returns
    // one; a failed Inicializa is therefore reported and the test goes on.
    std::unique_ptr<TCadMovContaCorrente> Abre(int pk = 0, TPresetsExtrato p = {}) {
        auto f = std::make_unique<TCadMovContaCorrente>(nullptr, std::move(p));
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // A new movement of 100,00 on account 11 (debit), not yet saved.
    void Novo(TCadMovContaCorrente& f, const char* valor = "100.00") {
        f.ToolBar->BotaoInclue->Click();
        // A fatal failure here leaves Novo but not the calling test, which would continue with a
        // form that is not in inclusion.
        ASSERT_EQ(f.ToolBar->Estado, 1);
        f.cds()->FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(11);
        f.cds()->FieldByName(u"DEBITOCREDITO")->SetAsString(u"D"_s);
        f.cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs(valor));
        f.cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"PAGAMENTO"_s);
    }
    // A row appended to one of the three lists.
    static void Linha(TListaApropriacoes& l, TCadMovContaCorrente& f, int item, double perc,
                      const char* valor) {
        // Writes straight to the list's dataset, without going through its toolbar. The percentage
        // and the amount are stored as passed, so the caller must keep them consistent, for
        // instance 60 with "60.00" on a movement of 100,00.
        TClientDataSet& ds = *l.cds;
        ds.Append();
        // The same generator supplies the key whichever of the three lists is being filled. What
        // differs between the lists is the item column, which the list names in CampoItem.
        ds.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_APROPRIACAOCLASSFINANCEIRA"_s)));
        ds.FieldByName(u"FK_MOVTOCONTACORRENTE")->SetAsInteger(f.cds()->FieldByName(u"PK")->AsInteger());
        ds.FieldByName(l.CampoItem)->SetAsInteger(item);
        ds.FieldByName(u"PERCENTUAL")->SetAsFloat(perc);
        ds.FieldByName(u"VALOR")->SetAsCurrency(Rs(valor));
        // Date and side are copied from the movement as it stands now, so Novo has to run before
        // the first row is added.
        ds.FieldByName(u"DATA")->SetAsDateTime(f.cds()->FieldByName(u"DATAEMISSAO")->AsDateTime());
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(f.cds()->FieldByName(u"DEBITOCREDITO")->AsString());
        ds.FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"PAGAMENTO"_s);
        ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        ds.Post();
    }
    // Returns the amounts as text in dataset order, so a comparison checks both the rounding and
    // which row got which amount. The walk moves the cursor to the end; a caller that edits a row
    // afterwards must position it again.
    static QStringList Valores(TClientDataSet& ds) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << Texto(ds.FieldByName(u"VALOR")->AsCurrency());
        return r;
    }
    void ConfereSomas(int movimento, const char* valor) {
        // A table without rows for the movement is skipped, because a list may be left empty when
        // it is not obligatory. A test that needs rows to exist has to count them itself.
        for (const char* t : {"APROPRIACAOCLASSFINANCEIRA", "APROPRIACAOCENTROCUSTO", "APROPRIACAOAREAS"})
            if (Conta(u"select count(*) from %1 where FK_MOVTOCONTACORRENTE = %2"_s.arg(QLatin1String(t))
                          .arg(movimento))) {
                EXPECT_EQ(SomaApropriacao(t, movimento), QString::fromLatin1(valor)) << t;
            }
        // The balance kept for account 11 must agree with the sum of its movements, whatever the
        // test saved before. The account is fixed, so this suits movements made by Novo.
        EXPECT_EQ(SaldoSistema(11), SomaMovimentos(11));
    }
};

// A series of movements keeps the date and account of the previous one; "Cancela" forgets both.
TEST_F(LancamentoContaCorrente, NovoLancamentoLembraDataEConta) {
    auto f = Abre();
    Fotografa(f.get(), u"FCadLancamentoContaCorrente"_s);
    const TDateTime hoje = FromQDate(QDate::currentDate());
    Novo(*f);
    EXPECT_EQ(f->cds()->FieldByName(u"DATAEMISSAO")->AsDateTime(), hoje);
    EXPECT_EQ(f->cds()->FieldByName(u"DATACOMPENSACAO")->AsDateTime(), hoje);
    EXPECT_EQ(f->cds()->FieldByName(u"VINCULADO")->AsString(), u"N"_s);
    // the clearing date follows the date while it was equal to it
    f->cds()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
    EXPECT_EQ(f->cds()->FieldByName(u"DATACOMPENSACAO")->AsDateTime(), FromQDate(QDate(2026, 3, 10)));
    // From here the two dates differ: with clearing on the 12th, moving the date from the 10th to
    // the 11th must leave the clearing date alone. Had they still been equal, it would have moved
    // to the 11th too.
    f->cds()->FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 12)));
    f->cds()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 11)));
    EXPECT_EQ(f->cds()->FieldByName(u"DATACOMPENSACAO")->AsDateTime(), FromQDate(QDate(2026, 3, 12)));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11 and VALOR = 100 and "
              "DEBITOCREDITO = 'D' and LANCAMENTO is not null and DATAEMISSAO = '2026-03-11'"_s),
        1);
    EXPECT_EQ(f->EdOrigem->text(), u"Avulso"_s);
    EXPECT_TRUE(f->BtnIrOrigem->isEnabled());
    // A debit lowers the balance, so a single debit of 100,00 gives -100.00.
    EXPECT_EQ(SaldoSistema(11), u"-100.00"_s);
    EXPECT_EQ(SaldoSistema(11), SomaMovimentos(11));

    // The second inclusion must start from the 11th, the date just saved, and not from today. The
    // origin button is off because the new movement has not been saved yet.
    f->ToolBar->BotaoInclue->Click();
    EXPECT_EQ(f->cds()->FieldByName(u"DATAEMISSAO")->AsDateTime(), FromQDate(QDate(2026, 3, 11)));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_CONTACORRENTE")->AsInteger(), 11);
    EXPECT_FALSE(f->BtnIrOrigem->isEnabled());
    // The reply is queued before the click, since the click runs the whole cancellation before
    // returning.
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    f->ToolBar->BotaoInclue->Click();
    EXPECT_EQ(f->cds()->FieldByName(u"DATAEMISSAO")->AsDateTime(), hoje);
    EXPECT_TRUE(f->cds()->FieldByName(u"FK_CONTACORRENTE")->IsNull());
    // The cancelled inclusion stored nothing, so account 11 still has one movement and this query
    // yields its number. That makes it a number certain to be taken.
    const int usado = Conta(u"select LANCAMENTO from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s);
    f->cds()->FieldByName(u"LANCAMENTO")->SetAsInteger(usado);
    Textos.clear();
    EXPECT_FALSE(f->ValidaLancamento());
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    // typed and left with Tab, the number is checked as typed, not as the field held it before
    MostraJanela(*f);
    // Types a number as a user would. The focus event is processed first, selectAll makes the keys
    // replace the number already shown instead of adding to it, and Tab leaves the edit, which is
    // what triggers the check. Textos is cleared at the start, so it ends up holding the messages
    // of this entry alone.
    const auto digita = [&](int numero) {
        Textos.clear();
        f->DbENLancamento->setFocus();
        QApplication::processEvents();
        f->DbENLancamento->selectAll();
        QTest::keyClicks(f->DbENLancamento, QString::number(numero));
        QTest::keyClick(f->DbENLancamento, Qt::Key_Tab);
        QApplication::processEvents();
    };
    digita(987654);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->cds()->FieldByName(u"LANCAMENTO")->AsInteger(), 987654);
    digita(usado);
    // Comparing the whole list, and not just looking for the text, also proves that leaving the
    // edit gives the message once.
    EXPECT_EQ(Textos, QStringList{u"Código já existe"_s});
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The six checks before saving, in their order; the tab of the failing list is shown.
TEST_F(LancamentoContaCorrente, SeisVerificacoesNaOrdem) {
    Liga({"APROPCLASSFINANOBRIGATORIO", "APROPCENTROCUSTOOBRIGATORIO", "APROPAREAOBRIGATORIO"});
    auto f = Abre();
    Novo(*f);
    TPainelApropriacoes& a = *f->Apropriacoes;
    // One attempt to save: what to add beforehand, the message expected first, and the tab that
    // must then be in front.
    struct Passo {
        std::function<void()> prepara;
        const char16_t* mensagem;
        QWidget* aba;
    };
    // The steps build on one another, each curing the previous refusal and exposing the next. With
    // no rows the class list is missing; 50,00 of 100,00 is a wrong total; a second 50,00
    // completes the classes, so the missing cost centres are reported. Then 60,00 is short, 60,00
    // + 40,00 is complete, the areas are missing, and 30,00 is short. Reordering the entries
    // breaks the sequence.
    const Passo passos[] = {
        {[] {}, u"Apropriações em Classificações Financeiras obrigatórias", a.Classes.Aba},
        {[&] { Linha(a.Classes, *f, 301, 50, "50.00"); },
         u"Total de Apropriações em Classificações Financeiras diferente do valor do Título", a.Classes.Aba},
        {[&] { Linha(a.Classes, *f, 302, 50, "50.00"); }, u"Apropriações em Centro de Custo obrigatórias",
         a.Centros.Aba},
        {[&] { Linha(a.Centros, *f, 401, 60, "60.00"); },
         u"Total de Apropriações em Centro de Custos diferente do valor do Título", a.Centros.Aba},
        {[&] { Linha(a.Centros, *f, 402, 40, "40.00"); }, u"Apropriações em Áreas obrigatórias", a.Areas.Aba},
        {[&] { Linha(a.Areas, *f, 501, 30, "30.00"); },
         u"Total de Apropriações em Áreas da Empresa diferente do valor do Título", a.Areas.Aba},
    };
    for (const Passo& p : passos) {
        p.prepara();
        Textos.clear();
        f->ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f->ToolBar->Estado, 1);
        ASSERT_FALSE(Textos.isEmpty());
        // Taking the first message is what ties the test to the order of the checks.
        EXPECT_EQ(Textos.first(), QString::fromUtf16(p.mensagem));
        EXPECT_EQ(f->PCApropriacoes->currentWidget(), p.aba) << QString::fromUtf16(p.mensagem).toStdString();
    }
    // The area list holds a single row, the 30,00 added by the last step, so Edit acts on that
    // one. Raising it to 100,00 and 100 % completes the third list, and the same inclusion can
    // finally be saved.
    a.Areas.cds->Edit();
    a.Areas.cds->FieldByName(u"VALOR")->SetAsCurrency(Rs("100.00"));
    a.Areas.cds->FieldByName(u"PERCENTUAL")->SetAsFloat(100);
    a.Areas.cds->Post();
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = Conta(u"select PK from MOVTOCONTACORRENTE"_s);
    ConfereSomas(pk, "100.00");
}

// Without any apportionment in use the tabs go and the form is 233 pixels shorter; an obligation
// still refuses the save with its tab hidden.
TEST_F(LancamentoContaCorrente, SemAbasObrigacaoAindaVale) {
    Configura(1, {});
    Liga({"APROPCLASSFINANOBRIGATORIO"});
    // The reference form is built under the same configuration but never initialised, so its
    // height is the full one. The reduction belongs to the opening of the form, not to its
    // constructor.
    auto cheio = std::make_unique<TCadMovContaCorrente>(nullptr);
    const int altura = cheio->height();
    cheio.reset();
    auto f = Abre();
    EXPECT_FALSE(f->PCApropriacoes->isVisibleTo(f.get()));
    // 233 pixels shorter, as far as the layout's minimum allows
    EXPECT_EQ(f->height(), std::max(altura - 233, f->minimumSizeHint().height()));
    EXPECT_LT(f->height(), altura);
    EXPECT_FALSE(f->DbCBVinculado->isVisibleTo(f.get()));
    Novo(*f);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Apropriações em Classificações Financeiras obrigatórias"_s));
    // The setting is turned off while the form stays open, and the next click saves. The
    // obligation is thus consulted at saving time and not remembered from the opening.
    Liga({"APROPCLASSFINANOBRIGATORIO"}, "N");
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 1);
}

// 60 % and 40 % of 100,00 become 20,00 and 13,33 of 33,33: the last row takes the remainder.
TEST_F(LancamentoContaCorrente, LinhasSeguemOValor) {
    auto f = Abre();
    Novo(*f);
    TPainelApropriacoes& a = *f->Apropriacoes;
    Linha(a.Classes, *f, 301, 60, "60.00");
    Linha(a.Classes, *f, 302, 40, "40.00");
    Linha(a.Centros, *f, 401, 60, "60.00");
    Linha(a.Centros, *f, 402, 40, "40.00");
    // Setting the field is enough to redistribute the rows, without leaving an edit or saving. 60
    // % of 33,33 is 19,998, rounded to 20,00, and 33,33 - 20,00 leaves 13,33 for the last row, so
    // the total stays exact.
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Rs("33.33"));
    EXPECT_EQ(Valores(*a.Classes.cds), (QStringList{u"20.00"_s, u"13.33"_s}));
    EXPECT_EQ(Valores(*a.Centros.cds), (QStringList{u"20.00"_s, u"13.33"_s}));
    // text, side and date follow too
    f->cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"OUTRO TEXTO"_s);
    f->cds()->FieldByName(u"DEBITOCREDITO")->SetAsString(u"C"_s);
    f->cds()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 4, 2)));
    for (TClientDataSet* ds : {a.Classes.cds, a.Centros.cds})
        for (ds->First(); !ds->Eof(); ds->Next()) {
            EXPECT_EQ(ds->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"OUTRO TEXTO"_s);
            EXPECT_EQ(ds->FieldByName(u"DEBITOCREDITO")->AsString(), u"C"_s);
            EXPECT_EQ(ds->FieldByName(u"DATA")->AsDateTime(), FromQDate(QDate(2026, 4, 2)));
        }
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = Conta(u"select PK from MOVTOCONTACORRENTE"_s);
    ConfereSomas(pk, "33.33");
    // a fully apportioned movement takes no further row
    f->ToolBar->BotaoAltera->Click();
    Textos.clear();
    // The rows of 20,00 and 13,33 already add up to 33,33, so the list's own button has nothing
    // left to apportion.
    a.Classes.ToolBar->BotaoInclue->Click();
    EXPECT_TRUE(Textos.contains(u"O Lançamento já está totalmente Apropriado."_s))
        << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// A history left twice proposes its class and cost centre once (each exit used to append another
// 100 % centre row); a group title is refused as a class.
TEST_F(LancamentoContaCorrente, HistoricoPropoeUmaVez) {
    auto f = Abre();
    Novo(*f);
    f->cds()->FieldByName(u"FK_HISTORICOS")->SetAsInteger(601);
    // Assigning the field in code does not leave the edit, so the exit handler is called by hand,
    // twice, to imitate a user passing through it again.
    f->SaiHistorico();
    f->SaiHistorico();
    TPainelApropriacoes& a = *f->Apropriacoes;
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"TARIFA BANCARIA"_s);
    EXPECT_EQ(a.Classes.cds->RecordCount(), 1);
    EXPECT_EQ(a.Centros.cds->RecordCount(), 1);
    EXPECT_EQ(Valores(*a.Centros.cds), QStringList{u"100.00"_s});
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    ConfereSomas(Conta(u"select PK from MOVTOCONTACORRENTE"_s), "100.00");
}

// The clearing date: not before the date; not on or before the concluded reconciliation unless
// the movement is linked.
TEST_F(LancamentoContaCorrente, DataDeCompensacao) {
    Liga({"USAMOVIMENTOVINCULADO"});
    // The conclusion date is stored before the form opens. It is later than the movement's date of
    // 20 March, so the two limits can be tried separately.
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    auto f = Abre();
    EXPECT_TRUE(f->DbCBVinculado->isVisibleTo(f.get()));
    Novo(*f);
    TClientDataSet& m = *f->cds();
    m.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    struct Caso {
        QDate compensacao;
        const char* vinculado;
        const char16_t* mensagem;
    };
    // A null message means the date is accepted. With the movement on 20 March, the 19th is too
    // early; the 31st is the conclusion day itself and is refused with 'N' but accepted with 'S';
    // 1 April passes either limit.
    const Caso casos[] = {
        {QDate(2026, 3, 19), "N", u"Data de compensação não pode ser inferior à data do lançamento."},
        {QDate(2026, 3, 31), "N", u"Data inferior a conclusão da conciliação da Conta Corrente."},
        {QDate(2026, 3, 31), "S", nullptr},
        {QDate(2026, 4, 1), "N", nullptr},
    };
    for (const Caso& c : casos) {
        m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(c.compensacao));
        m.FieldByName(u"VINCULADO")->SetAsString(QString::fromLatin1(c.vinculado));
        Textos.clear();
        EXPECT_EQ(f->ValidaCompensacao(), c.mensagem == nullptr) << c.compensacao.toString().toStdString();
        if (c.mensagem) {
            EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem)));
        }
    }
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// Both halves of a transfer: their origin, an editable apportionment, key fields locked, no delete.
TEST_F(LancamentoContaCorrente, MetadesDeTransferencia) {
    Movimento(701, 11, "D", "80.00");
    // The credit half points to the debit half. Nothing in 701 itself marks it as a transfer; it
    // is recognised as the origin because 702 refers to it.
    Movimento(702, 12, "C", "80.00", "2026-03-10", u", FK_MOVTOCONTACORRENTE"_s, u", 701"_s);
    struct Caso {
        int pk;
        const char16_t* origem;
    };
    for (const Caso& c : {Caso{701, u"Origem Transfer."}, Caso{702, u"Destino Transfer."}}) {
        auto f = Abre(c.pk);
        EXPECT_EQ(f->EdOrigem->text(), QString::fromUtf16(c.origem));
        Textos.clear();
        f->ToolBar->BotaoExclue->Click();
        EXPECT_TRUE(Textos.contains(u"Lançamento não pode ser excluído.\rGerado por: "_s +
                                    QString::fromUtf16(c.origem) + u"."_s))
            << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where PK = %1"_s.arg(c.pk)), 1);
        f->ToolBar->BotaoAltera->Click();
        ASSERT_EQ(f->ToolBar->Estado, 2);
        EXPECT_TRUE(f->ApropriacaoEditavel());
        // Amount, account and clearing date stay locked, as changing them on one half alone would
        // put it at odds with the other.
        EXPECT_FALSE(f->DbENValor->isEnabled());
        EXPECT_FALSE(f->DbLCBContaCorrente->isEnabled());
        EXPECT_FALSE(f->DbEDDataCompensacao->isEnabled());
        EXPECT_TRUE(f->DbECDescricaoHistorico->isEnabled());
        EXPECT_FALSE(f->BtnIrOrigem->isEnabled());
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

// A movement of an entity credit: its apportionment belongs to the credit (locked, obligations not
// checked), only the text may change, it cannot be deleted, and "Ir" opens the credit.
TEST_F(LancamentoContaCorrente, CreditoDeEntidadeProtegido) {
    Liga({"APROPCLASSFINANOBRIGATORIO"});
    Executa(u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR) values (801, 1, 'C')"_s);
    Movimento(704, 11, "C", "12.00", "2026-03-10", u", FK_CREDITOSENTIDADES"_s, u", 801"_s);
    QList<QVariantList> chamadas;
    // Replaces the real opener with one that records its arguments. It keeps a reference to the
    // local list, so it must not be called after the test ends; LimpaAberturas removes it.
    RegistraAbertura(u"AbreCadCreditosEntidades"_s, [&chamadas](QWidget*, const QVariantList& a) {
        chamadas.append(a);
        return QVariant(0);
    });
    auto f = Abre(704);
    EXPECT_EQ(f->EdOrigem->text(), u"Créditos Entidades"_s);
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Lançamento não pode ser excluído.\rGerado por: Créditos Entidades."_s));
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    EXPECT_FALSE(f->ApropriacaoEditavel());
    EXPECT_FALSE(f->Apropriacoes->Classes.ToolBar->BotaoInclue->isEnabled());
    EXPECT_FALSE(f->DbEDDataCompensacao->isEnabled());
    EXPECT_FALSE(f->DbLCBHistorico->isEnabled());
    f->cds()->FieldByName(u"DESCRICAOHISTORICO")->SetAsString(u"CREDITO DO CLIENTE"_s);
    // The class obligation is on and the movement has no rows, yet the save succeeds: the
    // obligation is not applied to a movement that belongs to a credit.
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select DESCRICAOHISTORICO from MOVTOCONTACORRENTE where PK = 704"_s).toString(),
              u"CREDITO DO CLIENTE"_s);
    EXPECT_EQ(Conta(u"select FK_CREDITOSENTIDADES from MOVTOCONTACORRENTE where PK = 704"_s), 801);
    f->IrOrigem();
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].value(0).toString(), u"C"_s);
    EXPECT_EQ(chamadas[0].value(1).toInt(), 801);
    LimpaAberturas();
}

// A statement line: a new movement at once with the line's values locked, saved with its
// identifier, and its key returned.
TEST_F(LancamentoContaCorrente, ModoExtratoDevolveONovoLancamento) {
    TPresetsExtrato p;
    p.IDLctoBanco = u"FIT-2026-0001"_s;
    p.ContaCorrente = 11;
    p.DataCompensacao = FromQDate(QDate(2026, 3, 15));
    p.Valor = Rs("250.75");
    p.DebitoCredito = u"C"_s;
    p.Historico = u"TED RECEBIDA"_s;
    auto f = std::make_unique<TCadMovContaCorrente>(nullptr, p);
    // With presets, Inicializa(0) alone starts the inclusion; no click on the include button is
    // needed.
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& m = *f->cds();
    EXPECT_EQ(m.FieldByName(u"IDLCTOBANCO")->AsString(), u"FIT-2026-0001"_s);
    EXPECT_EQ(m.FieldByName(u"FK_CONTACORRENTE")->AsInteger(), 11);
    EXPECT_EQ(Texto(m.FieldByName(u"VALOR")->AsCurrency()), u"250.75"_s);
    EXPECT_EQ(m.FieldByName(u"DATACOMPENSACAO")->AsDateTime(), FromQDate(QDate(2026, 3, 15)));
    EXPECT_EQ(m.FieldByName(u"DEBITOCREDITO")->AsString(), u"C"_s);
    // The list type is spelled out because the controls are of different classes, from which no
    // common element type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{f->DbLCBContaCorrente, f->DbENValor, f->DbEDDataEmissao,
                                                      f->DbCBDebitoCredito})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // the history chosen keeps the line's text
    m.FieldByName(u"FK_HISTORICOS")->SetAsInteger(602);
    // History 602 has a text of its own, but the description received from the bank line must win
    // over it.
    f->SaiHistorico();
    EXPECT_EQ(m.FieldByName(u"DESCRICAOHISTORICO")->AsString(), u"TED RECEBIDA"_s);
    f->ToolBar->BotaoGrava->Click();
    const int novo = Conta(u"select PK from MOVTOCONTACORRENTE where IDLCTOBANCO = 'FIT-2026-0001'"_s);
    ASSERT_NE(novo, 0) << Textos.join(u" | "_s).toStdString();
    // The form closes itself after saving, and PkRetorno still gives the new key as long as the
    // form object exists.
    EXPECT_EQ(f->ToolBar->PkRetorno, novo);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(SaldoSistema(11), u"250.75"_s);
}

// A line whose side is neither 'C' nor 'D' leaves the side empty, editable and required.
TEST_F(LancamentoContaCorrente, ModoExtratoSemLado) {
    TPresetsExtrato p;
    p.IDLctoBanco = u"FIT-X"_s;
    p.ContaCorrente = 11;
    p.DataCompensacao = FromQDate(QDate(2026, 3, 15));
    p.Valor = Rs("10.00");
    p.DebitoCredito = u"X"_s;
    p.Historico = u"LINHA"_s;
    auto f = std::make_unique<TCadMovContaCorrente>(nullptr, p);
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(f->cds()->FieldByName(u"DEBITOCREDITO")->IsNull());
    EXPECT_TRUE(f->DbCBDebitoCredito->isEnabled());
    EXPECT_TRUE(f->DbCBDebitoCredito->Corvane()->Obrigatorio);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s));
    // The text after << is evaluated only when the check fails, so the extra query runs just to
    // show which side was stored, with NULO standing for null.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0)
        << Valor(u"select coalesce(DEBITOCREDITO, 'NULO') from MOVTOCONTACORRENTE"_s).toString().toStdString()
        << " | " << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// "Ir": a hand-made movement says so; both halves of a transfer open it by its debit half; the
// statement report through its opener.
TEST_F(LancamentoContaCorrente, IrOrigemPelaTabela) {
    Movimento(701, 11, "D", "80.00");
    Movimento(702, 12, "C", "80.00", "2026-03-10", u", FK_MOVTOCONTACORRENTE"_s, u", 701"_s);
    Movimento(703, 11, "C", "5.00");
    QList<QPair<QString, QVariantList>> chamadas;
    // The name is captured by value because the recorder outlives this call, while the list is
    // shared by reference so that both openers write to it in calling order.
    const auto grava = [&chamadas](const QString& nome) {
        RegistraAbertura(nome, [&chamadas, nome](QWidget*, const QVariantList& a) {
            chamadas.append({nome, a});
            return QVariant(0);
        });
    };
    grava(u"AbreCadTransferenciaContaCorrente"_s);
    grava(u"AbreSelRelExtratoConta"_s);
    {
        auto f = Abre(703);
        Textos.clear();
        f->IrOrigem();
        EXPECT_TRUE(Textos.contains(u"Lançamento Avulso"_s));
        EXPECT_TRUE(chamadas.isEmpty());
        f->ToolBar->BotaoImprime->Click();
        ASSERT_EQ(chamadas.size(), 1);
        EXPECT_EQ(chamadas[0].first, u"AbreSelRelExtratoConta"_s);
    }
    chamadas.clear();
    // Opened from either half, the form must pass 701, the debit's key, and remain on its own
    // record afterwards.
    for (int pk : {701, 702}) {
        auto f = Abre(pk);
        f->IrOrigem();
        EXPECT_EQ(f->cds()->FieldByName(u"PK")->AsInteger(), pk);
    }
    ASSERT_EQ(chamadas.size(), 2);
    for (const auto& c : chamadas) {
        EXPECT_EQ(c.first, u"AbreCadTransferenciaContaCorrente"_s);
        EXPECT_EQ(c.second, QVariantList{701});
    }
    LimpaAberturas();
}

// The menu's openers are there, each under its form's name.
TEST_F(LancamentoContaCorrente, AberturasRegistradas) {
    RegistraAberturasBanking();
    // Pairs each opener with the form name it must report. Registration is checked apart from the
    // name, so a missing opener and a wrong name fail on different lines.
    const std::pair<const char16_t*, const char16_t*> aberturas[] = {
        {u"AbreCadLancamentoContaCorrente", u"CadMovContaCorrente"},
        {u"AbreCadTransferenciaContaCorrente", u"CadTransfContaCorrente"},
        {u"AbreAjustaSaldoContaCorrente", u"AjustaSaldoContaCorrente"},
        {u"AbreRecalculoSaldoContaCorrente", u"RecalculoSaldoContaCorrente"},
        {u"AbreSelRelExtratoConta", u"SelRelExtratoConta"}};
    for (const auto& [abertura, form] : aberturas) {
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(abertura)));
        EXPECT_EQ(FormDaAbertura(QString::fromUtf16(abertura)), QString::fromUtf16(form));
    }
    LimpaAberturas();
}

} // namespace
