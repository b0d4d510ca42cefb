// The settlement from a statement line through ServerLumetra served in-process: 60,00 and 40,00
// settle a line of 100,00 in one settlement with one movement carrying the line, the list of equal
// values, a partial payment that must match the line again, and a save refused by a lock of another
// station followed by one confirm that writes exactly one settlement, and the charges of a late
// instalment counted to the line's date.
#include "FixtureConciliacao.h"
#include "tests/support/AplicacaoTeste.h"
#include "banking/FBaixaPagarReceberPorConciliacao.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FJurosDescontoCheque.h"
#include "platform/remote/CodigoDataRequest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class BaixaPorConciliacao : public ConciliacaoTeste {
protected:
    void SetUp() override {
        ConciliacaoTeste::SetUp();
        Parcela(501, "P", "60.00", QDate(2026, 3, 5));
        Parcela(502, "P", "40.00", QDate(2026, 3, 20));
        Parcela(503, "P", "50.00", QDate(2026, 3, 25));
        Parcela(601, "R", "75.00", QDate(2026, 3, 8));
    }
    std::unique_ptr<TBaixaPagarReceberPorConciliacao> Abre(const char* valor, QChar lado = u'P') {
        auto f = std::make_unique<TBaixaPagarReceberPorConciliacao>(
            nullptr, TLinhaBaixaConciliacao{u"F001"_s, lado, FromQDate(QDate(2026, 3, 10)), Rs(valor), 11});
        EXPECT_TRUE(f->Inicia());
        f->show();
        return f;
    }
    static QList<int> Lista(TBaixaPagarReceberPorConciliacao& f) {
        QList<int> r;
        TClientDataSet& t = *f.cdsTitulos();
        for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(u"PK")->AsInteger();
        std::sort(r.begin(), r.end());
        return r;
    }
    static void Marca(TBaixaPagarReceberPorConciliacao& f, int parcela) {
        ASSERT_TRUE(f.cdsTitulos()->Locate(u"PK"_s, parcela));
        f.AlternaMarca();
    }
    void TodasAsListas(TBaixaPagarReceberPorConciliacao& f) {
        f.CBSomenteValorIgual->setChecked(false);
        f.ReabreTitulos();
    }
    // After a save: settlement = movement = the line; the balance = Σ movements.
    void Conserva(int baixa, const char* linha) {
        EXPECT_EQ(Texto(Valor(u"select VALORPAGOBAIXA from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa))),
                  QString::fromLatin1(linha));
        EXPECT_EQ(Texto(Valor(u"select sum(VALORBAIXA) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s.arg(
                      baixa))),
                  QString::fromLatin1(linha));
        EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)), 1);
        EXPECT_EQ(Texto(Valor(u"select VALOR from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa))),
                  QString::fromLatin1(linha));
        ConfereSaldo();
    }
};

TEST_F(BaixaPorConciliacao, CaptionELadoDoFormulario) {
    auto p = Abre("100.00", u'P');
    EXPECT_EQ(p->windowTitle(), u"Baixa por conciliação de Títulos a Pagar"_s);
    EXPECT_FALSE(p->LblNumeroDocumentoTitulo->isVisibleTo(p.get()));
    auto r = Abre("75.00", u'R');
    EXPECT_EQ(r->windowTitle(), u"Baixa por conciliação de Títulos a Receber"_s);
    EXPECT_TRUE(r->LblNumeroDocumentoTitulo->isVisibleTo(r.get()));
    // only the side's instalments of the line's amount
    EXPECT_EQ(Lista(*r), QList<int>{601});
    // the entity lookup knows the company and the side
    EXPECT_EQ(Oferecidos(p->DbLCBEntidade, u"NOME"_s), QStringList{u"ACME LTDA"_s});
}

// "Somente valor igual" with no instalment of the line's amount: empty; unticked, every open one.
TEST_F(BaixaPorConciliacao, SomenteValorIgual) {
    auto f = Abre("55.00");
    EXPECT_TRUE(f->CBSomenteValorIgual->isChecked());
    EXPECT_TRUE(f->cdsTitulos()->IsEmpty());
    f->CBSomenteValorIgual->click();
    EXPECT_EQ(Lista(*f), (QList<int>{501, 502, 503}));
    auto g = Abre("40.00");
    EXPECT_EQ(Lista(*g), QList<int>{502});
}

// With the side's approval in use only approved instalments are offered.
TEST_F(BaixaPorConciliacao, AguardandoAprovacaoNaoListados) {
    Liga({"APROVACAOTITULOSPAGAR"});
    Executa(u"update PARCPAGARRECEBER set APROVADO = 'S' where PK = 502"_s);
    auto f = Abre("40.00");
    TodasAsListas(*f);
    EXPECT_EQ(Lista(*f), QList<int>{502});
}

// 60,00 + 40,00 settle the line of 100,00: one settlement, its text, one movement with the line's
// identifier, the open values down exactly.
TEST_F(BaixaPorConciliacao, SessentaEQuarentaQuitamCem) {
    auto f = Abre("100.00");
    TodasAsListas(*f);
    Marca(*f, 502);
    Marca(*f, 501);
    EXPECT_EQ(f->Quantidade(), 2);
    EXPECT_EQ(f->Valor(), Rs("100.00"));
    Fotografa(f.get(), u"FBaixaPagarReceberPorConciliacao"_s);
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    const int baixa = f->PkBaixa();
    ASSERT_NE(baixa, 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Valor(u"select DESCRICAOHISTORICO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)).toString(),
              u"Pagamento de Titulo(s): P501, P502"_s);
    EXPECT_EQ(Valor(u"select SUPRIMEINSERTMVTOBANCO || PAGARRECEBER || FK_TIPOPAGAMENTORECEBIMENTO || "
                    "FK_CONTACORRENTE || FK_USUARIO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa))
                  .toString(),
              u"SP11150"_s);
    EXPECT_EQ(Valor(u"select DEBITOCREDITO || ' ' || IDLCTOBANCO || ' ' || VINCULADO || ' ' || "
                    "cast(DATACOMPENSACAO as varchar(10)) || ' ' || DESCRICAOHISTORICO from MOVTOCONTACORRENTE "
                    "where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa))
                  .toString(),
              u"D F001 N 2026-03-10 Pagamento de Titulo(s): P501, P502"_s);
    EXPECT_EQ(Texto(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 501"_s)), u"0.00"_s);
    EXPECT_EQ(Texto(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 502"_s)), u"0.00"_s);
    EXPECT_EQ(Texto(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 503"_s)), u"50.00"_s);
    Conserva(baixa, "100.00");
    EXPECT_FALSE(f->isVisible());
}

// Amounts that differ from the line are refused; a partial payment changes the row's amount, and
// the marked sum must match again before the confirm goes through.
TEST_F(BaixaPorConciliacao, ParcialPrecisaConferirDeNovo) {
    auto f = Abre("100.00");
    TodasAsListas(*f);
    Marca(*f, 501);
    Marca(*f, 503);
    EXPECT_FALSE(f->Confirma());
    EXPECT_EQ(Textos, QStringList{u"Valor dos títulos selecionados difere do valor da movimentação."_s});
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    // the charges dialog's partial payment of 40,00 on the instalment of 50,00
    TClientDataSet& t = *f->cdsTitulos();
    ASSERT_TRUE(t.Locate(u"PK"_s, 503));
    t.Edit();
    t.FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
    t.FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(Rs("40.00"));
    t.FieldByName(u"VALORTOTAL")->SetAsCurrency(Rs("40.00"));
    t.Post();
    f->AtualizaTotais();
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Texto(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 503"_s)), u"10.00"_s);
    EXPECT_EQ(Status(503), 10);
    Conserva(f->PkBaixa(), "100.00");
}

// An instalment of 1.000,00 due on 28/02/2026, ten days before the line of 10/03/2026; in the charges
// dialog the user gives it 2,00 % of interest and 0,33 % of late fee a day: 20,00 of interest and
// 10 × 3,30 = 33,00 of late fee, so 1.053,00 settle the line, and the settlement's row keeps them.
TEST_F(BaixaPorConciliacao, EncargosAteADataDaLinha) {
    Parcela(511, "P", "1000.00", QDate(2026, 2, 28));
    auto f = Abre("1053.00");
    MostraJanela(*f);
    QTest::mouseClick(f->CBSomenteValorIgual, Qt::LeftButton);
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 511));
    QTest::mouseClick(f->BtnMarca, Qt::LeftButton);
    ASSERT_EQ(f->Quantidade(), 1);
    QString dataDialogo;
    bool dialogo = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TJurosDescontoCheque*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogo = true;
        MostraJanela(*d);
        dataDialogo = f->cdsTitulos()->FieldByName(u"CalcDataEmissaoCheque")->AsString();
        const auto digita = [](TCvDbEditNum* e, const QString& texto) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, texto);
            QTest::keyClick(e, Qt::Key_Tab);
        };
        digita(d->DbENPercentualJuros, u"2,00"_s);
        digita(d->DbENPercentualMora, u"0,33"_s);
        QTest::mouseClick(d->BtnConfirma, Qt::LeftButton);
        if (d->isVisible()) d->BtnCancela->click();
    });
    QTest::mouseClick(f->BtnJurosDesconto, Qt::LeftButton);
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(dataDialogo, u"10/03/2026"_s);
    TClientDataSet& t = *f->cdsTitulos();
    EXPECT_EQ(Texto(t.FieldByName(u"CalcValorJuros")->AsCurrency()), u"20.00"_s);
    EXPECT_EQ(Texto(t.FieldByName(u"CalcValorMora")->AsCurrency()), u"33.00"_s);
    EXPECT_EQ(Texto(t.FieldByName(u"VALORTOTAL")->AsCurrency()), u"1053.00"_s);
    EXPECT_EQ(f->Valor(), Rs("1053.00"));
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    const int baixa = f->PkBaixa();
    ASSERT_NE(baixa, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select VALORPARCELAPAGO || ' ' || VALORJUROS || ' ' || VALORMORA || ' ' || VALORBAIXA || ' ' || "
                    "BAIXATOTAL from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa))
                  .toString(),
              u"1000.00 20.00 33.00 1053.00 S"_s);
    EXPECT_EQ(Texto(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 511"_s)), u"0.00"_s);
    Conserva(baixa, "1053.00");
}

// Nothing marked: the amounts differ (0 against the line) and nothing is written.
TEST_F(BaixaPorConciliacao, NadaMarcado) {
    auto f = Abre("40.00");
    EXPECT_FALSE(f->Confirma());
    EXPECT_EQ(Textos, QStringList{u"Valor dos títulos selecionados difere do valor da movimentação."_s});
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

// Another station holds the instalment: the save is refused and leaves nothing; closing then would
// return no key; once the lock is gone one confirm writes exactly one settlement.
TEST_F(BaixaPorConciliacao, TravaDeOutraEstacaoEDepoisUmaSo) {
    TCvClientDataSet::DefineIntervaloRetentativa(1);
    auto outra = cenario_->EntraChefe(u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s);
    TClientDataSet b(u"cdsBaixa"_s);
    apoiotitulos::Abre(*outra->prov, b, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
    {
        TClientDataSet pagas(u"cdsParcelasPagas"_s);
        pagas.SetDataSetField(b.FieldByName(u"QParcelasPagas"));
        b.Append();
        b.FieldByName(u"PK")->SetAsInteger(5000);
        b.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
        b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
        b.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 9)));
        b.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
        b.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(Rs("10.00"));
        b.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"S"_s);
        b.Post();
        pagas.Append();
        pagas.FieldByName(u"PK")->SetAsInteger(5001);
        pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(5000);
        pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(501);
        pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
        for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORABATIMENTOS", u"VALORMORA"})
            pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
        pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(Rs("10.00"));
        pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(Rs("10.00"));
        pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(Rs("60.00"));
        pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"N"_s);
        pagas.Post();
    }
    outra->prov->DataRequest(QVariant(int(drIniciaTransacao)));
    ASSERT_EQ(outra->prov->ApplyUpdates(b.Delta(), 0).ErrorCount, 0);

    auto f = Abre("100.00");
    TodasAsListas(*f);
    Marca(*f, 501);
    Marca(*f, 502);
    // every question of a retry answered Não
    Respostas.assign(40, 7);
    EXPECT_FALSE(f->Confirma());
    Respostas.clear();
    EXPECT_EQ(f->PkBaixa(), 0);
    EXPECT_TRUE(f->isVisible());
    outra->prov->DataRequest(QVariant(int(drRollBack)));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    Textos.clear();
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 2);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where IDLCTOBANCO = 'F001'"_s), 1);
    Conserva(f->PkBaixa(), "100.00");
    TCvClientDataSet::DefineIntervaloRetentativa(200);
}

// Cancelling with marked rows asks first; Não keeps the form open.
TEST_F(BaixaPorConciliacao, CancelaComMarcados) {
    auto f = Abre("40.00");
    Marca(*f, 502);
    Respostas = {7};
    f->reject();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Textos, QStringList{u"Deseja cancelar Operação ?"_s});
    f->reject();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->PkBaixa(), 0);
}

} // namespace
