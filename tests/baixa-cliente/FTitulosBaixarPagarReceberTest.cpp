// The list of títulos to settle: which settlement "&Baixar" opens, the refusals and the question
// of "&Exclui Baixa", the Delete key going through the same rules, and the row read again.
#include "payables/FTitulosBaixarPagarReceber.h"
#include "ApoioBaixas.h"
#include "components/CLibDbGrid.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QKeyEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two receivable instalments of título 1, both due yesterday, stand ready for each test: 11 of
// 100.00 and 12 of 50.00. The settlement dialog is replaced by an opener that notes the pair
// (settlement, instalment) it was called with, so a test can tell from Aberturas which settlement
// "&Baixar" chose; a settlement of 0 means a new one. Questions are answered through Respostas,
// where 6 accepts and 7 declines, and what was shown is read back from Textos.
class TitulosBaixar : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        const QDate vcto = QDate::currentDate().addDays(-1);
        Parcela(11, "R", u"100"_s, vcto);
        Parcela(12, "R", u"50"_s, vcto);
        // the simplified settlement is another unit's dialog: a stand-in keeps what it was given
        RegistraAbertura(u"AbreBaixaTitReceberSimpl"_s, [this](QWidget*, const QVariantList& a) {
            Aberturas.append({a.value(0).toInt(), a.value(1).toInt()});
            return QVariant();
        });
    }
    void TearDown() override {
        RemoveAbertura(u"AbreBaixaTitReceberSimpl"_s);
        BaixasTeste::TearDown();
    }
    // A column of money as the database writes it ("70.00").
    QString Dinheiro2(const QString& expressao, const QString& tabela, int pk) {
        // The first arg fills %1 and %2 together, the second fills the %3 that is left. The
        // expression goes in as SQL text, not as a bound value.
        return Valor(u"select cast(%1 as varchar(30)) from %2 where PK = %3"_s.arg(expressao, tabela).arg(pk))
            .toString();
    }
    // Hides the base fixture's Aberto, which reads the same column without the cast to text.
    QString Aberto(int parcela) {
        return Dinheiro2(u"VALOREMABERTOPARCELA"_s, u"PARCPAGARRECEBER"_s, parcela);
    }
    // A settlement `baixa` of 30.00 of instalment 11 (partial), written beside the server.
    void Parcial(int baixa, const QDate& data) {
        // The settlement's number is also the key of its paid row, so two calls need different
        // numbers. The header is then set to 30, the sum of its single row.
        Dados().Baixa(baixa, 1, "R", data);
        Dados().Paga(baixa, baixa, 11, u"100"_s, u"30"_s, false);
        Executa(u"update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 30 where PK = %1"_s.arg(baixa));
    }
    // EXPECT is used because ASSERT cannot return from a function that yields a value; a failed
    // Inicia is reported and the form is still handed back.
    std::unique_ptr<TTitulosBaixarPagarReceber> Abre(bool liquidado = false) {
        TFiltroTitulosBaixar f;
        f.PagarReceber = u'R';
        f.Liquidado = liquidado;
        auto form = std::make_unique<TTitulosBaixarPagarReceber>(nullptr, f);
        EXPECT_TRUE(form->Inicia());
        return form;
    }
    QList<QPair<int, int>> Aberturas;
};

TEST_F(TitulosBaixar, DuplicataDescontadaEstaNaLista) {
    // The occurrence must not take instalment 12 out of the list. Comparing whole lists also fixes
    // the order, 12 before 11.
    Dados().Ocorrencia(95001, 12, 2, QDate::currentDate().addDays(-2));
    auto f = Abre();
    EXPECT_EQ(apoiotitulos::Coluna(*f->cdsTitulos()), (QList<int>{12, 11}));
}

TEST_F(TitulosBaixar, SemBaixaAbreUmaNova) {
    auto f = Abre();
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    f->Baixar();
    ASSERT_EQ(Aberturas.size(), 1);
    EXPECT_EQ(Aberturas[0], (QPair<int, int>{0, 11}));
    EXPECT_TRUE(Textos.isEmpty());
}

TEST_F(TitulosBaixar, ParcialPerguntaENaoAbreNovaParaORestante) {
    Parcial(700, QDate::currentDate().addDays(-3));
    auto f = Abre();
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"CalcPago")->AsString(), u"Parcial"_s);
    Respostas = {7};
    f->Baixar();
    EXPECT_TRUE(Textos.contains(u"Deseja Alterar a última Baixa relazada para este Título ?"_s));
    Respostas = {6};
    f->Baixar();
    ASSERT_EQ(Aberturas.size(), 2);
    EXPECT_EQ(Aberturas[0], (QPair<int, int>{0, 11}));
    EXPECT_EQ(Aberturas[1], (QPair<int, int>{700, 11}));
    // the row shows what the server says after the dialog
    EXPECT_EQ(
        f->cdsTitulos()->FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency().ToString(QLatin1Char('.'), 2),
        u"70.00"_s);
}

// With nothing left open there is no new settlement to offer, so 700 is reopened at once.
TEST_F(TitulosBaixar, LiquidadaReabreAUltimaSemPerguntar) {
    Dados().Baixa(700, 1, "R", QDate::currentDate().addDays(-3));
    Dados().Paga(700, 700, 11, u"100"_s, u"100"_s, true);
    auto f = Abre(true);
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"CalcPago")->AsString(), u"Pago"_s);
    f->Baixar();
    ASSERT_EQ(Aberturas.size(), 1);
    EXPECT_EQ(Aberturas[0], (QPair<int, int>{700, 11}));
    EXPECT_TRUE(Textos.isEmpty());
}

TEST_F(TitulosBaixar, ExcluiSoAUltimaBaixa) {
    // 700 settles 30 and 701 settles 20 of the remaining 70; removing 701 must bring the open
    // value back to 100 - 30 = 70.00.
    Parcial(700, QDate::currentDate().addDays(-3));
    Dados().Baixa(701, 1, "R", QDate::currentDate().addDays(-2));
    Dados().Paga(701, 701, 11, u"70"_s, u"20"_s, false);
    auto f = Abre();
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    Respostas = {7};
    EXPECT_FALSE(f->ExcluiBaixa());
    EXPECT_TRUE(Textos.contains(u"Confirma exclusão da Baixa ?"_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 2);
    // Delete on the grid asks the same and removes only the latest settlement
    Respostas = {6};
    f->show();
    f->DBGTitulos->setFocus();
    // The key goes to the form itself, with Ctrl held, while the grid has the focus.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(f.get(), &tecla);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 701"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 700"_s), 1);
    EXPECT_EQ(Aberto(11), u"70.00"_s);
    // The row is refreshed in place: both instalments are still listed, neither dropped nor
    // doubled.
    EXPECT_EQ(f->cdsTitulos()->RecordCount(), 2);
    EXPECT_EQ(
        f->cdsTitulos()->FieldByName(u"VALOREMABERTOPARCELA")->AsCurrency().ToString(QLatin1Char('.'), 2),
        u"70.00"_s);
}

TEST_F(TitulosBaixar, LoteDeBoletosRecusa) {
    Parcial(700, QDate::currentDate().addDays(-3));
    Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS) values (5, 1)"_s);
    Executa(u"update BAIXAPAGARRECEBER set FK_LOTEBOLETOS = 5 where PK = 700"_s);
    auto f = Abre();
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    EXPECT_FALSE(f->ExcluiBaixa());
    EXPECT_TRUE(Textos.contains(u"Baixa não pode ser eliminada pois refere-se a um Lote de Boletos."_s));
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
}

// One settlement of 80 pays 30 of instalment 11 and all 50 of 12. Removing it from the row of 11
// also reopens 12, hence "1 outra(s)", and both return to their full values.
TEST_F(TitulosBaixar, BaixaEmLoteDizQuantasOutrasReabre) {
    Dados().Baixa(700, 1, "R", QDate::currentDate().addDays(-3));
    Dados().Paga(700, 700, 11, u"100"_s, u"30"_s, false);
    Dados().Paga(701, 700, 12, u"50"_s, u"50"_s, true);
    Executa(u"update BAIXAPAGARRECEBER set VALORPAGOBAIXA = 80 where PK = 700"_s);
    auto f = Abre();
    ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, 11));
    Respostas = {6};
    EXPECT_TRUE(f->ExcluiBaixa());
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().contains(u"1 outra(s) parcela(s)"_s)) << Textos.last().toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Aberto(11), u"100.00"_s);
    EXPECT_EQ(Aberto(12), u"50.00"_s);
}

} // namespace
