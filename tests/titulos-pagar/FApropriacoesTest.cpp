// The apportionment panel as the payable título embeds it: the proposal of a new row, the rescaling
// of the rows to a new total, the template with its question, the guards and the validations.
#include "FixtureTitulosPagar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "payables/FCadTituloPagar.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class PainelApropriacoes : public TitulosPagarTeste {
protected:
    // A título of `valor` being inserted, with one instalment.
    std::unique_ptr<TCadTituloPagar> Titulo(const char* valor) {
        auto f = std::make_unique<TCadTituloPagar>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(0));
        MostraJanela(*f);
        f->ToolBar->BotaoInclue->Click();
        TClientDataSet& t = *f->cds();
        t.FieldByName(u"DOCUMENTO"_s)->SetAsString(u"AP1"_s);
        t.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
        t.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(u"RATEIO"_s);
        t.FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs(valor));
        f->RecalculaTotal(true);
        t.FieldByName(u"QUANTIDADEPARCELAS"_s)->SetAsInteger(1);
        f->SaiQuantidade(false);
        f_ = f.get();
        return f;
    }
    // A row typed through the detail toolbar: item, then percentage (the value follows on exit).
    void DigitaLinha(TListaApropriacoes& l, int item, const char* percentual) {
        l.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(l.cds->State(), dsInsert);
        l.cds->FieldByName(l.CampoItem)->SetAsInteger(item);
        l.Item->AtualizaLookup();
        l.cds->FieldByName(u"PERCENTUAL"_s)->SetAsFloat(QString::fromLatin1(percentual).toDouble());
        f_->Apropriacoes->SaiPercentual(l); // leaving the percentage computes the value
        l.ToolBar->BotaoGrava->Click();
        // a list not yet complete starts its next row at once
        ASSERT_EQ(l.cds->State(), dsInsert) << Textos.join(u" | "_s).toStdString();
        l.ToolBar->BotaoCancela->Click();
        ASSERT_EQ(l.cds->State(), dsBrowse);
    }
    // Gives the edit the focus as Tab would and types over its text.
    static void Digita(TCvDbEditNum* e, const QString& texto) {
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
    static QString Percentual(TListaApropriacoes& l) {
        return QString::number(l.cds->FieldByName(u"PERCENTUAL"_s)->AsFloat(), 'f', 6);
    }
    TCadTituloPagar* f_ = nullptr;
};

TEST_F(PainelApropriacoes, NovaLinhaPropoeORestoDoTotalEDe100PorCento) {
    auto f = Titulo("100.00");
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->PCTitulo->setCurrentWidget(c.Aba);
    DigitaLinha(c, 401, "33.333333");
    DigitaLinha(c, 402, "33.333333");
    EXPECT_EQ(Valores(*c.cds), (QStringList{u"33.33"_s, u"33.33"_s}));
    c.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(c.cds->State(), dsInsert);
    EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"33.34"_s);
    EXPECT_EQ(QString::number(c.cds->FieldByName(u"PERCENTUAL"_s)->AsFloat(), 'f', 6), u"33.333334"_s);
    EXPECT_EQ(c.cds->FieldByName(u"DEBITOCREDITO"_s)->AsString(), u"D"_s);
    EXPECT_EQ(c.cds->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString(), u"RATEIO"_s);
    c.cds->FieldByName(c.CampoItem)->SetAsInteger(403);
    c.ToolBar->BotaoGrava->Click();
    ASSERT_EQ(c.cds->State(), dsBrowse);
    EXPECT_EQ(c.cds->FieldByName(u"CODIGOCENTROCUSTO"_s)->AsString(), u"3"_s); // copied for display
    Textos.clear();
    c.ToolBar->BotaoInclue->Click();
    EXPECT_EQ(Textos, QStringList{u"O Título já está totalmente Apropriado."_s});
    EXPECT_EQ(c.cds->State(), dsBrowse);
    Fotografa(f.get(), u"ApropriacoesTituloPagar"_s);
}

// The focus only passing through the other edit recomputes nothing: two centres typed at
// 33,333333 % with Tab through the value keep their percentage, the third row proposed takes the
// rest, and the título is saved with its centres adding up to 100,00.
TEST_F(PainelApropriacoes, TabPelaOutraEdicaoNaoRecalculaODigitado) {
    auto f = Titulo("100.00");
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->PCTitulo->setCurrentWidget(c.Aba);
    for (int centro : {401, 402}) {
        QTest::mouseClick(c.ToolBar->BotaoInclue, Qt::LeftButton);
        ASSERT_EQ(c.cds->State(), dsInsert);
        c.cds->FieldByName(c.CampoItem)->SetAsInteger(centro);
        c.Item->AtualizaLookup();
        Digita(c.Percentual, u"33,333333"_s);
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.Valor);
        EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"33.33"_s);
        Tecla(Qt::Key_Tab); // leaves the value as it was
        EXPECT_EQ(Percentual(c), u"33.333333"_s) << centro;
        EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"33.33"_s);
        QTest::mouseClick(c.ToolBar->BotaoGrava, Qt::LeftButton);
        ASSERT_EQ(c.cds->State(), dsInsert) << Textos.join(u" | "_s).toStdString();
        QTest::mouseClick(c.ToolBar->BotaoCancela, Qt::LeftButton);
    }
    QTest::mouseClick(c.ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(c.cds->State(), dsInsert);
    c.cds->FieldByName(c.CampoItem)->SetAsInteger(403);
    c.Item->AtualizaLookup();
    c.Percentual->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Tecla(Qt::Key_Tab);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Percentual(c), u"33.333334"_s);
    EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"33.34"_s);
    QTest::mouseClick(c.ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_EQ(c.cds->State(), dsBrowse) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valores(*c.cds), (QStringList{u"33.33"_s, u"33.33"_s, u"33.34"_s}));
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Soma(u"select sum(VALOR) from APROPRIACAOCENTROCUSTO"_s), Rs("100.00"));
}

// The other order: a value typed and left, then a click into the percentage and Tab out of it leave the
// value typed (1.000,00 of 3.000.000,00 is 0,033333 %, which would give back 999,99); a percentage
// changed there does recompute the value.
TEST_F(PainelApropriacoes, ValorDigitadoSobreviveAoPercentual) {
    auto f = Titulo("3000000.00");
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->PCTitulo->setCurrentWidget(c.Aba);
    QTest::mouseClick(c.ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(c.cds->State(), dsInsert);
    c.cds->FieldByName(c.CampoItem)->SetAsInteger(401);
    c.Item->AtualizaLookup();
    Digita(c.Valor, u"1000,00"_s);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Percentual(c), u"0.033333"_s);
    QTest::mouseClick(c.Percentual, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), c.Percentual);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"1000.00"_s);
    EXPECT_EQ(Percentual(c), u"0.033333"_s);
    // typed in the percentage: the value follows
    Digita(c.Percentual, u"50"_s);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"1500000.00"_s);
    QTest::mouseClick(c.ToolBar->BotaoGrava, Qt::LeftButton);
    ASSERT_NE(c.cds->State(), dsEdit);
    // a saved row changed: Tab through both edits keeps it
    QTest::mouseClick(c.ToolBar->BotaoCancela, Qt::LeftButton);
    c.cds->First();
    QTest::mouseClick(c.ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(c.cds->State(), dsEdit);
    Digita(c.Valor, u"1000,00"_s);
    QTest::mouseClick(c.Percentual, Qt::LeftButton);
    QApplication::processEvents();
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Texto(c.cds->FieldByName(u"VALOR"_s)->AsCurrency()), u"1000.00"_s);
    EXPECT_EQ(Percentual(c), u"0.033333"_s);
}

TEST_F(PainelApropriacoes, ListasSeguemONovoTotal) {
    struct Caso {
        const char* total;
        QStringList valores;
    };
    // 33.333333 %, 33.333333 %, 33.333334 %: the row reaching 100 % absorbs the rounding
    const Caso casos[] = {
        {"10.00", {u"3.33"_s, u"3.33"_s, u"3.34"_s}},
        {"100.00", {u"33.33"_s, u"33.33"_s, u"33.34"_s}},
        {"0.02", {u"0.01"_s, u"0.01"_s, u"0.00"_s}},
        {"1000.01", {u"333.34"_s, u"333.34"_s, u"333.33"_s}},
    };
    auto f = Titulo("100.00");
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->SetAsInteger(451);
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Centros, 0, 451);
    for (const Caso& c : casos) {
        f->cds()->FieldByName(u"VALORORIGINAL"_s)->SetAsCurrency(Rs(c.total));
        f->RecalculaTotal(true);
        EXPECT_EQ(Valores(*f->Apropriacoes->Centros.cds), c.valores) << c.total;
        EXPECT_EQ(Percentuais(*f->Apropriacoes->Centros.cds),
                  (QStringList{u"33.333333"_s, u"33.333333"_s, u"33.333334"_s}));
    }
}

TEST_F(PainelApropriacoes, TrocaDeTabelaRespondidaNaoMantemTudo) {
    auto f = Titulo("100.00");
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->SetAsInteger(451);
    f->Apropriacoes->AplicaRateio(c, 0, 451);
    c.TextoRateioAnterior = c.Rateio->GetAsTextSemLiterais();
    // another template chosen, the question answered Não
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->SetAsInteger(452);
    c.Rateio->AtualizaLookup();
    Respostas = {7};
    Textos.clear();
    f->Apropriacoes->SaiRateio(c);
    EXPECT_EQ(Textos, QStringList{u"Deseja realmente alterar o Rateio por Centro de Custos ?"_s});
    EXPECT_EQ(Valores(*c.cds), (QStringList{u"33.33"_s, u"33.33"_s, u"33.34"_s}));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->AsInteger(), 451);
    // answered Sim, the new template replaces the rows
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->SetAsInteger(452);
    c.Rateio->AtualizaLookup();
    Respostas = {6};
    f->Apropriacoes->SaiRateio(c);
    EXPECT_EQ(Valores(*c.cds), (QStringList{u"50.00"_s, u"50.00"_s}));
}

TEST_F(PainelApropriacoes, GuardasEValidacoes) {
    auto f = Titulo("100.00");
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->SetAsInteger(452);
    f->Apropriacoes->AplicaRateio(c, 0, 452);
    // AlteraRateioLancamento off and a template chosen: the rows are the template's
    Liga({"ALTERARATEIOLANCAMENTO"}, "N");
    for (TCvCustomButtonDetalhe* b :
         {c.ToolBar->BotaoInclue, c.ToolBar->BotaoAltera, c.ToolBar->BotaoExclue}) {
        Textos.clear();
        b->Click();
        EXPECT_EQ(Textos, QStringList{u"Não poderá ser feita nenhum tipo de alteração nos Rateios"_s});
        EXPECT_EQ(c.cds->State(), dsBrowse);
    }
    EXPECT_EQ(c.cds->RecordCount(), 2);
    // allowed: a row's value above what remains is refused
    Liga({"ALTERARATEIOLANCAMENTO"});
    c.cds->First();
    c.ToolBar->BotaoAltera->Click();
    ASSERT_EQ(c.cds->State(), dsEdit);
    f->PCTitulo->setCurrentWidget(c.Aba);
    c.Valor->SetAsCurrency(Rs("50.01"));
    Textos.clear();
    bool valido = c.Valor->Corvane()->Valida(c.Valor);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos, QStringList{u"Total das Apropriações é maior que o Valor do Título"_s});
    c.Valor->SetAsCurrency(Rs("50.00"));
    EXPECT_TRUE(c.Valor->Corvane()->Valida(c.Valor));
    c.Percentual->SetAsFloat(50.01);
    Textos.clear();
    EXPECT_FALSE(c.Percentual->Corvane()->Valida(c.Percentual));
    EXPECT_EQ(Textos, QStringList{u"Total das Apropriações é maior que 100%"_s});
    c.ToolBar->BotaoCancela->Click();

    // a group heading of the classes is refused
    TListaApropriacoes& k = f->Apropriacoes->Classes;
    f->PCTitulo->setCurrentWidget(k.Aba);
    k.ToolBar->BotaoInclue->Click();
    ASSERT_EQ(k.cds->State(), dsInsert);
    k.cds->FieldByName(u"FK_CLASSFINANCEIRA"_s)->SetAsInteger(300);
    Textos.clear();
    EXPECT_FALSE(k.Item->Corvane()->Valida(k.Item));
    EXPECT_EQ(Textos, QStringList{u"Lançamento não permitido em título de grupo."_s});
}

TEST_F(PainelApropriacoes, HistoricoPadraoPreencheAsListas) {
    Executa(u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, UTILIZACONTASPAGAR, "
            "FK_CLASSFINANCEIRA, FK_RATEIOCENTROCUSTO) values (601, 10, 1, 'ALUGUEL', 'S', 302, 452)"_s);
    auto f = Titulo("80.00");
    f->cds()->FieldByName(u"FK_HISTORICOS"_s)->SetAsInteger(601);
    f->SaiHistorico(true);
    EXPECT_EQ(f->cds()->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString(), u"ALUGUEL"_s);
    EXPECT_EQ(Valores(*f->Apropriacoes->Classes.cds), (QStringList{u"80.00"_s}));
    EXPECT_EQ(Valores(*f->Apropriacoes->Centros.cds), (QStringList{u"40.00"_s, u"40.00"_s}));
    EXPECT_EQ(f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->AsInteger(), 452);
    EXPECT_EQ(f->Apropriacoes->Classes.cds->FieldByName(u"DESCRICAOHISTORICO"_s)->AsString(), u"ALUGUEL"_s);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << " "
                                     << (QApplication::focusWidget()
                                             ? QApplication::focusWidget()->objectName().toStdString()
                                             : std::string());
    EXPECT_EQ(Soma(u"select sum(VALOR) from APROPRIACAOCENTROCUSTO"_s), Rs("80.00"));
    EXPECT_EQ(Soma(u"select sum(VALOR) from APROPRIACAOCLASSFINANCEIRA"_s), Rs("80.00"));
}

// A history that names a single centre, left three times through the keyboard: one row of 100 %,
// not three of the same centre (100,00 / 0,00 / 0,00 saved as 300 %).
TEST_F(PainelApropriacoes, HistoricoDeixadoTresVezesPropoeUmaLinha) {
    Executa(u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, UTILIZACONTASPAGAR, "
            "FK_CENTROCUSTO) values (602, 10, 2, 'MANUTENCAO', 'S', 401)"_s);
    auto f = Titulo("90.00");
    f->cds()->FieldByName(u"FK_HISTORICOS"_s)->SetAsInteger(602);
    QWidget* historico = f->DbLCBHistorico->JanelaTabStop();
    ASSERT_NE(historico, nullptr);
    for (int vez = 0; vez < 3; ++vez) {
        historico->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        Tecla(Qt::Key_Tab);
        QApplication::processEvents();
    }
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    EXPECT_EQ(Valores(*c.cds), QStringList{u"90.00"_s});
    EXPECT_EQ(Percentuais(*c.cds), QStringList{u"100.000000"_s});
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCENTROCUSTO"_s), 1);
}

// Rows whose values add up but whose percentages make 300 % are refused at the save, on their tab.
TEST_F(PainelApropriacoes, GravacaoConfereOsPercentuais) {
    auto f = Titulo("90.00");
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    // what the history used to do: each single centre appended at 100 %
    for (int centro : {401, 402, 403})
        f->Apropriacoes->AplicaRateio(c, centro, 0);
    ASSERT_EQ(Valores(*c.cds), (QStringList{u"90.00"_s, u"0.00"_s, u"0.00"_s}));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_EQ(Textos,
              QStringList{u"Total dos percentuais de Apropriações em Centro de Custos diferente de 100%"_s});
    EXPECT_EQ(f->PCTitulo->currentWidget(), c.Aba);
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCENTROCUSTO"_s), 0);
}

// A table of three lines of 33,333333 % (complete: it shows 100,00) chosen in the template combo
// by the keyboard splits 100,00 whole (33,33 / 33,33 / 33,34) and the título is saved.
TEST_F(PainelApropriacoes, TabelaDeTresTercosDivideOTotalInteiro) {
    Executa(u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (453, 10, 3, "
            "'TERCOS')"_s);
    for (const char* l :
         {"(466, 453, 401, 33.333333)", "(467, 453, 402, 33.333333)", "(468, 453, 403, 33.333333)"})
        Executa(
            u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
            "values "_s +
            QLatin1String(l));
    auto f = Titulo("100.00");
    f->Apropriacoes->AplicaRateio(f->Apropriacoes->Classes, 301, 0);
    TListaApropriacoes& c = f->Apropriacoes->Centros;
    f->PCTitulo->setCurrentWidget(c.Aba);
    QWidget* combo = c.Rateio->JanelaTabStop();
    ASSERT_NE(combo, nullptr);
    combo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(combo, u"3"_s);
    Tecla(Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(f->cds()->FieldByName(u"FK_RATEIOCENTROCUSTO"_s)->AsInteger(), 453)
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valores(*c.cds), (QStringList{u"33.33"_s, u"33.33"_s, u"33.34"_s}));
    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Soma(u"select sum(VALOR) from APROPRIACAOCENTROCUSTO"_s), Rs("100.00"));
}

TEST_F(PainelApropriacoes, AbasConformeAConfiguracao) {
    Configura(1, {u"UTILIZARATEIOAREAS"_s});
    auto f = Titulo("10.00");
    f->Apropriacoes->MostraAbas();
    EXPECT_FALSE(f->PCTitulo->isTabVisible(f->PCTitulo->indexOf(f->Apropriacoes->Classes.Aba)));
    EXPECT_FALSE(f->PCTitulo->isTabVisible(f->PCTitulo->indexOf(f->Apropriacoes->Centros.Aba)));
    EXPECT_TRUE(f->PCTitulo->isTabVisible(f->PCTitulo->indexOf(f->Apropriacoes->Areas.Aba)));
}

} // namespace
