#include "FixtureOrdensDespesas.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibEditChar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "payables/FAlteraDadosDespesaFixaGerada.h"
#include "payables/FConfValoresDespesaFixa.h"
#include "payables/FGeracaoDespesas.h"
#include "payables/FSelRelFinanceiroBase.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class GeracaoDespesas : public OrdensDespesasTeste {
protected:
    // A template of company 1 for supplier 100: code = pk - 800, the columns of `ajustes` after.
    void Modelo(int pk, const QString& ajustes = {}) {
        Executa(u"insert into DESPESASFIXAS (PK, FK_EMPRESAS, FK_ENTIDADES, CODIGO, DESCRICAOHISTORICO, VALOR, "
                "VALORFIXO, MESESPARAMEDIA, DIAVENCIMENTO, QUANDOFERIADO, QTDEMESESCOBRANCA, "
                "FK_TIPOPAGAMENTORECEBIMENTO) values (%1, 1, 100, %2, 'MODELO %2', 100, 'S', 0, 10, 'P', 1, 6)"_s
                    .arg(pk)
                    .arg(pk - 800));
        if (!ajustes.isEmpty()) Executa(u"update DESPESASFIXAS set %1 where PK = %2"_s.arg(ajustes).arg(pk));
    }
    int Gera(const QString& mes, int pkInicial = 0, int pkFinal = 0) {
        TGeracaoDespesas f(nullptr);
        f.show();
        f.EDMes->SetText(mes);
        if (pkInicial) f.DBLCBDespesasInicial->AtribuiChave(pkInicial);
        if (pkFinal) f.DBLCBDespesasFinal->AtribuiChave(pkFinal);
        return f.Confirma();
    }
    // due date and value of the título of a template in a month (emitted on the month's first day)
    QString Gerado(int pk, const char* primeiroDia) {
        return Texto(u"select P.DATAVENCIMENTO || '|' || T.VALORTOTAL || '|' || P.VALORPARCELA || '|' || "
                     "T.DESPESAFIXACONFIRMADA from TITULOPAGARRECEBER T join PARCPAGARRECEBER P on "
                     "P.FK_TITULOPAGARRECEBER = T.PK where T.FK_DESPESASFIXAS = %1 and T.DATAEMISSAO = '%2'"_s.arg(pk)
                         .arg(QLatin1String(primeiroDia)));
    }
    // The month April 2026 (Wednesday the 1st, Tiradentes on Tuesday the 21st) for a set of templates.
    void ModelosDeAbril() {
        Modelo(801);                                                                 // monthly, day 10
        Modelo(802, u"QTDEMESESCOBRANCA = 3, VIGENCIAINICIAL = '2026-01-15', DIAVENCIMENTO = 15"_s); // due
        Modelo(803, u"QTDEMESESCOBRANCA = 3, VIGENCIAINICIAL = '2026-02-15'"_s);     // not due (Feb, May)
        Modelo(804, u"VIGENCIAFINAL = '2026-03-31'"_s);                              // expired
        Modelo(805, u"VALORFIXO = 'N', MESESPARAMEDIA = 3, DIAVENCIMENTO = 5"_s);     // variable, a Sunday
        Modelo(806, u"DIAVENCIMENTO = 21, QUANDOFERIADO = 'A'"_s);
        Modelo(807, u"DIAVENCIMENTO = 21, QUANDOFERIADO = 'P'"_s);
        Modelo(808, u"DIAVENCIMENTO = 21, QUANDOFERIADO = 'M'"_s);
        // the variable template's earlier títulos: the last three average (100.00 + 110.00 + 120.01) / 3
        // = 110.003333 -> 110.00; December's is too old to count
        const std::pair<const char*, const char*> anteriores[] = {
            {"2025-12-01", "500.00"}, {"2026-01-01", "100.00"}, {"2026-02-01", "110.00"}, {"2026-03-01", "120.01"}};
        int pk = 660;
        for (const auto& [data, valor] : anteriores) {
            Dados().Titulo(++pk, 1, "P", QDate::fromString(QLatin1String(data), Qt::ISODate), 100,
                           u", FK_DESPESASFIXAS, DESPESAFIXACONFIRMADA"_s, u", 805, 'S'"_s);
            Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = %1, VALORORIGINAL = %1 where PK = %2"_s
                        .arg(QLatin1String(valor))
                        .arg(pk));
        }
    }
};

TEST_F(GeracaoDespesas, MesGeradoUmaVezComVencimentosEValores) {
    ModelosDeAbril();
    EXPECT_EQ(Gera(u"04/2026"_s), 6) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.contains(u"Títulos gerados para 04/2026: 6."_s));
    struct Case {
        int pk;
        const char16_t* esperado; // due date | título value | instalment value | confirmed
    };
    const Case cases[] = {
        {801, u"2026-04-10|100.00|100.00|N"}, {802, u"2026-04-15|100.00|100.00|N"}, {803, u""},
        {804, u""},                           {805, u"2026-04-06|110.00|110.00|N"}, {806, u"2026-04-20|100.00|100.00|N"},
        {807, u"2026-04-22|100.00|100.00|N"}, {808, u"2026-04-21|100.00|100.00|N"},
    };
    for (const Case& c : cases) EXPECT_EQ(Gerado(c.pk, "2026-04-01"), QString::fromUtf16(c.esperado)) << c.pk;
    // twice: nothing more
    Textos.clear();
    EXPECT_EQ(Gera(u"04/2026"_s), 0);
    EXPECT_TRUE(Textos.contains(u"Nenhum título gerado para 04/2026."_s));
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where DATAEMISSAO = '2026-04-01'"_s), 6);
}

// Day 31 in February 2026 falls on no day: the month's last, Saturday the 28th, moved to Monday.
// Only the range's template is generated.
TEST_F(GeracaoDespesas, Dia31EmFevereiroSoDaFaixa) {
    Modelo(801);
    Modelo(809, u"DIAVENCIMENTO = 31"_s);
    {
        TGeracaoDespesas f(nullptr);
        f.show();
        f.DBLCBDespesasInicial->AtribuiChave(809);
        EXPECT_EQ(ColunaEscolhida(f.DBLCBDespesasInicial, u"CODIGO"_s), u"9"_s)
            << f.DBLCBDespesasInicial->GetAsTextSemLiterais().toStdString();
    }
    EXPECT_EQ(Gera(u"02/2026"_s, 809, 809), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Gerado(809, "2026-02-01"), u"2026-03-02|100.00|100.00|N"_s);
    EXPECT_EQ(Gerado(801, "2026-02-01"), QString());
}

TEST_F(GeracaoDespesas, MesInvalidoNaoGera) {
    Modelo(801);
    EXPECT_EQ(Gera(u"13/2026"_s), -1);
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where FK_DESPESASFIXAS is not null"_s), 0);
}

class ConfirmacaoDespesas : public GeracaoDespesas {
protected:
    std::unique_ptr<TConfValoresDespesaFixa> Lista(int valores = 0, int despesas = 1) {
        auto f = std::make_unique<TConfValoresDespesaFixa>(nullptr);
        f->show();
        f->EDVencimentoInicial->SetAsDate(EncodeDate(2026, 4, 1));
        f->EDVencimentoFinal->SetAsDate(EncodeDate(2026, 4, 30));
        f->RGValores->setCurrentIndex(valores);
        f->RGDespesas->setCurrentIndex(despesas);
        return f;
    }
    QStringList Marcas(TConfValoresDespesaFixa& f) {
        QStringList r;
        TClientDataSet& ds = *f.cdsTitulos();
        for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName(u"DESPESAFIXACONFIRMADA")->AsString();
        return r;
    }
};

TEST_F(ConfirmacaoDespesas, MarcasEConfirmacaoNumaTransacao) {
    ModelosDeAbril();
    ASSERT_EQ(Gera(u"04/2026"_s), 6);
    auto f = Lista();
    ASSERT_TRUE(f->Pesquisa()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->PDados->isEnabled());
    EXPECT_FALSE(f->PSelecao->isEnabled());
    // by due date: 06, 10, 15, 20, 21, 22
    EXPECT_EQ(apoiotitulos::Coluna(*f->cdsTitulos(), u"FK_DESPESASFIXAS"_s),
              (QList<int>{805, 801, 802, 806, 808, 807}));
    f->cdsTitulos()->First();
    f->AlternaMarca();
    EXPECT_EQ(Marcas(*f), (QStringList{u"S"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s}));
    f->MarcaTodos(true);
    EXPECT_EQ(Marcas(*f), QStringList(6, u"S"_s));
    f->MarcaTodos(false);
    EXPECT_EQ(Marcas(*f), QStringList(6, u"N"_s));
    f->cdsTitulos()->First();
    f->cdsTitulos()->Next();
    f->AlternaMarca();
    Fotografa(f.get(), u"ConfValoresDespesaFixa"_s);
    ASSERT_TRUE(f->Confirma());
    EXPECT_FALSE(f->cdsTitulos()->Active());
    EXPECT_TRUE(f->PSelecao->isEnabled());
    EXPECT_EQ(Conta(u"select count(*) from TITULOPAGARRECEBER where DATAEMISSAO = '2026-04-01' and "
                    "DESPESAFIXACONFIRMADA = 'S'"_s),
              1);
    EXPECT_EQ(Texto(u"select FK_DESPESASFIXAS from TITULOPAGARRECEBER where DATAEMISSAO = '2026-04-01' and "
                    "DESPESAFIXACONFIRMADA = 'S'"_s),
              u"801"_s);
    // the not confirmed: five; variable and confirmed: none
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_EQ(f->cdsTitulos()->RecordCount(), 5);
    f->Cancela();
    f->RGValores->setCurrentIndex(2);
    f->RGDespesas->setCurrentIndex(2);
    Textos.clear();
    EXPECT_FALSE(f->Pesquisa());
    EXPECT_TRUE(Textos.contains(u"Não foram encontrados Títulos."_s));
    EXPECT_FALSE(f->cdsTitulos()->Active());
}

// The list as a person works it: "&Pesquisa" clicked, Space on the grid marks the current row,
// the numeric-pad plus marks all and minus unmarks all, Esc does not close while the list is open,
// "&Confirma" clicked writes the marks and returns to the selection, where Esc closes.
TEST_F(ConfirmacaoDespesas, ListaPeloTecladoEPeloMouse) {
    ModelosDeAbril();
    ASSERT_EQ(Gera(u"04/2026"_s), 6);
    auto f = Lista();
    MostraJanela(*f);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->cdsTitulos()->Active()) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(f->focusWidget(), f->DBGTitulos);
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    EXPECT_EQ(Marcas(*f), (QStringList{u"S"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s}));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Marcas(*f), QStringList(6, u"S"_s));
    QTest::keyClick(f->DBGTitulos, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Marcas(*f), QStringList(6, u"N"_s));
    // Enter opens the edit dialog on the current row; cancelled, the row stays unconfirmed
    bool aberto = false;
    QTimer::singleShot(0, [&aberto] {
        if (auto* d = qobject_cast<TAlteraDadosDespesaFixaGerada*>(QApplication::activeModalWidget())) {
            aberto = true;
            QTest::mouseClick(d->BtnCancela, Qt::LeftButton);
        }
    });
    QTest::keyClick(f->DBGTitulos, Qt::Key_Return);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Marcas(*f), QStringList(6, u"N"_s));
    f->cdsTitulos()->First();
    f->cdsTitulos()->Next();
    QTest::keyClick(f->DBGTitulos, Qt::Key_Space);
    QTest::keyClick(f->DBGTitulos, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_FALSE(f->cdsTitulos()->Active());
    EXPECT_TRUE(f->PSelecao->isEnabled());
    // the second by due date: template 801, due on the 10th
    EXPECT_EQ(Texto(u"select list(FK_DESPESASFIXAS) from TITULOPAGARRECEBER where DATAEMISSAO = '2026-04-01' "
                    "and DESPESAFIXACONFIRMADA = 'S'"_s),
              u"801"_s);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

// A new value with more than 2 decimals is taken to 2; título, instalment and each apportionment
// list add up to it; the change reaches the database with the list's "Confirma".
TEST_F(ConfirmacaoDespesas, NovoValorReescalonaApropriacoes) {
    Modelo(810, u"DIAVENCIMENTO = 10, FK_CLASSFINANCEIRA = 301, FK_RATEIOCENTROCUSTO = 451"_s);
    ASSERT_EQ(Gera(u"04/2026"_s), 1);
    auto f = Lista();
    ASSERT_TRUE(f->Pesquisa());
    ASSERT_EQ(f->cdsParcelas()->RecordCount(), 1);
    ASSERT_EQ(f->cdsApropCentroCusto()->RecordCount(), 3);
    {
        TAlteraDadosDespesaFixaGerada d(nullptr, *f->cdsTitulos(), *f->cdsParcelas(), *f->cdsApropClassFinanceira(),
                                        *f->cdsApropCentroCusto(), *f->cdsApropAreas());
        EXPECT_EQ(f->cdsTitulos()->FieldByName(u"DESPESAFIXACONFIRMADA")->AsString(), u"S"_s);
        f->cdsTitulos()->FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs("333.3349"));
        EXPECT_TRUE(d.SaiValor()) << Textos.join(u" | "_s).toStdString();
        f->cdsTitulos()->FieldByName(u"DOCUMENTO")->SetAsString(u"ALUG-04"_s);
        d.SaiDocumento();
        ASSERT_TRUE(d.Confirma()) << Textos.join(u" | "_s).toStdString();
    }
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"VALORTOTAL")->AsCurrency(), Rs("333.33"));
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency(), Rs("333.33"));
    EXPECT_EQ(Valores(*f->cdsApropCentroCusto()), (QStringList{u"111.11"_s, u"111.11"_s, u"111.11"_s}));
    EXPECT_EQ(Valores(*f->cdsApropClassFinanceira()), QStringList{u"333.33"_s});
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Texto(u"select T.VALORORIGINAL || '|' || T.VALORTOTAL || '|' || P.VALORPARCELA || '|' || P.VALORTOTAL "
                    "|| '|' || P.VALOREMABERTOPARCELA || '|' || P.DOCUMENTOPARCELA || '|' || T.DESPESAFIXACONFIRMADA "
                    "from TITULOPAGARRECEBER T join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK where "
                    "T.FK_DESPESASFIXAS = 810"_s),
              u"333.33|333.33|333.33|333.33|333.33|ALUG-04|S"_s);
    const QString soma = u"select sum(A.VALOR) from %1 A join TITULOPAGARRECEBER T on T.PK = "
                         "A.FK_TITULOPAGARRECEBER where T.FK_DESPESASFIXAS = 810"_s;
    EXPECT_EQ(Soma(soma.arg(u"APROPRIACAOCENTROCUSTO"_s)), Rs("333.33"));
    EXPECT_EQ(Soma(soma.arg(u"APROPRIACAOCLASSFINANCEIRA"_s)), Rs("333.33"));
}

// The edit dialog worked by keys: a new value typed over the old one and "&Confirma" pressed at once
// (its accelerator leaves the focus in the edit); the título, its instalment and each apportionment
// list take the typed value, and the row is confirmed.
TEST_F(ConfirmacaoDespesas, ValorDigitadoEConfirmadoDeUmaVez) {
    Modelo(810, u"DIAVENCIMENTO = 10, FK_CLASSFINANCEIRA = 301, FK_RATEIOCENTROCUSTO = 451"_s);
    ASSERT_EQ(Gera(u"04/2026"_s), 1);
    auto f = Lista();
    MostraJanela(*f);
    ASSERT_TRUE(f->Pesquisa());
    bool aberto = false;
    QTimer::singleShot(0, [&aberto] {
        auto* d = qobject_cast<TAlteraDadosDespesaFixaGerada*>(QApplication::activeModalWidget());
        if (!d) return;
        aberto = true;
        QTest::keyClick(d->DBENValorParcela, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->DBENValorParcela, u"250,10"_s);
        d->BtnConfirma->animateClick();
    });
    QTest::keyClick(f->DBGTitulos, Qt::Key_Return);
    ASSERT_TRUE(aberto);
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"DESPESAFIXACONFIRMADA")->AsString(), u"S"_s);
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"VALORTOTAL")->AsCurrency(), Rs("250.10"));
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"VALORPARCELA")->AsCurrency(), Rs("250.10"));
    EXPECT_EQ(Valores(*f->cdsApropClassFinanceira()), QStringList{u"250.10"_s});
    EXPECT_EQ(Valores(*f->cdsApropCentroCusto()), (QStringList{u"83.37"_s, u"83.37"_s, u"83.36"_s}));
}

// Cancelling the dialog leaves the row exactly as it was, unconfirmed.
TEST_F(ConfirmacaoDespesas, CancelarRestauraALinha) {
    Modelo(810, u"FK_CLASSFINANCEIRA = 301"_s);
    ASSERT_EQ(Gera(u"04/2026"_s), 1);
    auto f = Lista();
    ASSERT_TRUE(f->Pesquisa());
    const QString antes = f->cdsTitulos()->FieldByName(u"DOCUMENTO")->AsString();
    {
        TAlteraDadosDespesaFixaGerada d(nullptr, *f->cdsTitulos(), *f->cdsParcelas(), *f->cdsApropClassFinanceira(),
                                        *f->cdsApropCentroCusto(), *f->cdsApropAreas());
        f->cdsTitulos()->FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs("55.55"));
        d.SaiValor();
        f->cdsTitulos()->FieldByName(u"DOCUMENTO")->SetAsString(u"OUTRO"_s);
        d.SaiDocumento();
        d.Cancela();
    }
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"DESPESAFIXACONFIRMADA")->AsString(), u"N"_s);
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"DOCUMENTO")->AsString(), antes);
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"VALORTOTAL")->AsCurrency(), Rs("100.00"));
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"VALORPARCELA")->AsCurrency(), Rs("100.00"));
    EXPECT_EQ(Valores(*f->cdsApropClassFinanceira()), QStringList{u"100.00"_s});
    EXPECT_EQ(f->cdsTitulos()->ChangeCount(), 0);
}

// A due date before the título's emission is refused; a new due date moves the forecast and the
// discount and fine limits to the next business day (21/04 Tiradentes -> 22/04).
TEST_F(ConfirmacaoDespesas, VencimentoNovoLevaPrevisaoAoDiaUtil) {
    Modelo(810);
    ASSERT_EQ(Gera(u"04/2026"_s), 1);
    auto f = Lista();
    ASSERT_TRUE(f->Pesquisa());
    TAlteraDadosDespesaFixaGerada d(nullptr, *f->cdsTitulos(), *f->cdsParcelas(), *f->cdsApropClassFinanceira(),
                                    *f->cdsApropCentroCusto(), *f->cdsApropAreas());
    TClientDataSet& p = *f->cdsParcelas();
    p.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(EncodeDate(2026, 3, 31));
    d.DbEDDataVencimento->SetAsDate(EncodeDate(2026, 3, 31));
    EXPECT_FALSE(d.SaiVencimento());
    EXPECT_TRUE(Textos.contains(u"A Data não pode ser menor que Data de Emissão do Título"_s));
    p.FieldByName(u"DATAVENCIMENTO")->SetAsDateTime(EncodeDate(2026, 4, 21));
    d.DbEDDataVencimento->SetAsDate(EncodeDate(2026, 4, 21));
    EXPECT_TRUE(d.SaiVencimento());
    for (const char16_t* c : {u"DATAPREVISAO", u"DATAPRAZODESCONTO", u"DATAPRAZOMULTA"})
        EXPECT_EQ(ToQDate(p.FieldByName(QString::fromUtf16(c))->AsDateTime()), QDate(2026, 4, 22));
    d.Cancela();
}

} // namespace
