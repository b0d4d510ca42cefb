// The boleto generation offscreen through the server: grouping by customer and due date, the
// instalments offered, numbering from the wallet with the range handed to printing, a run that
// meets another station's boleto (nothing saved, the numbers given back), and the opening for
// one título.
#include "banking/FGeraBoletos.h"
#include "FixtureBoletos.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class GeraBoletos : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        // the Itaú bar code carries the branch's four digits and the account's check digit: an
        // account without them is refused
        Executa(u"update AGENCIAS set CODIGOAGENCIA = '0057' where PK = 10"_s);
        Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '9' where PK = 21"_s);
        Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '7' where PK = 22"_s);
    }
    std::unique_ptr<TGeraBoletos> Abre(bool agrupa, int titulo = 0) {
        auto f = std::make_unique<TGeraBoletos>(nullptr, titulo);
        f->CkAgrupaPorCliente->setChecked(agrupa);
        if (titulo == 0) f->show();
        return f;
    }
    // Searches, marks every row and chooses account 21 / wallet 109.
    void Prepara(TGeraBoletos& f, const QString& conta = u"1001"_s, const QString& carteira = u"109"_s) {
        ASSERT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        f.MarcaTodos(true);
        f.DbLCBContaCorrente->AtribuiTexto(conta);
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        f.DbLCBCarteira->AtribuiTexto(carteira);
        EXPECT_TRUE(Sai(f.DbLCBCarteira));
    }
    QStringList Documentos() { return Linhas(u"select trim(NUMERODOCUMENTO) from BOLETOS order by PK"_s); }
    // Three instalments 001, 002, 003 of ACME due on 10/04, of títulos issued on 1, 2 and 3 March.
    void Tres() {
        Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"100"_s, 100, QDate(2026, 3, 1));
        Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 10), u"50.25"_s, 100, QDate(2026, 3, 2));
        Parcela(1020, 1021, u"003"_s, QDate(2026, 4, 10), u"10"_s, 100, QDate(2026, 3, 3));
    }
};

TEST_F(GeraBoletos, TresParcelasDoMesmoClienteEDataNumBoleto) {
    Configura(u"PERCDESCONTOBOLETOS = 10, PERCMULTABOLETOS = 2, PERCMORABOLETOS = 1, DIASMULTABOLETOS = 1"_s);
    Tres();
    auto f = Abre(true);
    Prepara(*f);
    Fotografa(f.get(), u"FGeraBoletos"_s);
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Documentos(), QStringList{u"1,2,3"_s});
    const int pk = Conta(u"select max(PK) from BOLETOS"_s);
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) from BOLETOS where PK = %1"_s.arg(pk)).toString(),
              u"160.25"_s);
    EXPECT_EQ(Valor(u"select EMISSAO from BOLETOS where PK = %1"_s.arg(pk)).toDate(), QDate(2026, 3, 3));
    EXPECT_EQ(Valor(u"select VENCIMENTO from BOLETOS where PK = %1"_s.arg(pk)).toDate(), QDate(2026, 4, 10));
    // 10 % of 160,25 = 16,025 -> 16,03
    EXPECT_EQ(
        Valor(u"select cast(VALORDESCONTO as varchar(20)) from BOLETOS where PK = %1"_s.arg(pk)).toString(),
        u"16.03"_s);
    EXPECT_EQ(Valor(u"select DATAMULTA from BOLETOS where PK = %1"_s.arg(pk)).toDate(), QDate(2026, 4, 11));
    EXPECT_TRUE(Valor(u"select DATAMORA from BOLETOS where PK = %1"_s.arg(pk)).isNull());
    EXPECT_EQ(Valor(u"select cast(PERCMORA as varchar(20)) from BOLETOS where PK = %1"_s.arg(pk)).toString(),
              u"1.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_BOLETOS = %1"_s.arg(pk)), 3);
    EXPECT_EQ(
        Conta(
            u"select count(*) from HISTORICOBOLETO where FK_BOLETOS = %1 and FK_STATUSBOLETO = 1"_s.arg(pk)),
        1);
    // back on the filter panel
    EXPECT_TRUE(f->PanelFiltro->isEnabled());
    EXPECT_FALSE(f->cdsParcelas()->Active());
}

// The boletos' charges changed by another station after this one read the financial
// configuration: the run takes them as they stand when it generates.
TEST_F(GeraBoletos, EncargosMudadosPorOutraEstacao) {
    Configura(u"PERCDESCONTOBOLETOS = 10, PERCMULTABOLETOS = 2, PERCMORABOLETOS = 1, DIASMULTABOLETOS = 1"_s);
    Tres();
    auto f = Abre(true);
    Prepara(*f);
    Executa(u"update CONFIGURACAOFINANCEIRO set PERCDESCONTOBOLETOS = 0, PERCMULTABOLETOS = 5, "
            "PERCMORABOLETOS = 0.5 where FK_EMPRESA = 1"_s);
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select cast(VALORDESCONTO as varchar(20)) || '/' || cast(PERCMULTA as varchar(20)) || "
                    "'/' || cast(PERCMORA as varchar(20)) from BOLETOS"_s)
                  .toString(),
              u"0.00/5.00/0.50"_s);
}

// An account whose company code at the bank is text: its boletos could not be printed, so the
// wallet is refused when chosen and the run stops before any nosso número is drawn, saying which
// field of the account to mend.
TEST_F(GeraBoletos, ContaQueNaoCompoeBoletoNaoTiraNumero) {
    Tres();
    Executa(u"update CONTACORRENTE set IDENTIFICACAOEMPRESA = 'LUMETRA' where PK = 21"_s);
    const auto sequencia = [this] {
        return Valor(u"select coalesce(max(SEQUENCIA), -1) from CV_SEQUENCIA where FK_TIPOCADASTRO = 89 and "
                     "DIFERENCIADOR = '31'"_s)
            .toString();
    };
    const QString antes = sequencia();
    auto f = Abre(false);
    ASSERT_TRUE(f->Pesquisa()) << Textos.join(u" | "_s).toStdString();
    f->MarcaTodos(true);
    f->DbLCBContaCorrente->AtribuiTexto(u"1001"_s);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    f->DbLCBCarteira->AtribuiTexto(u"109"_s);
    const QString esperado = u"A Identificação Empresa \"LUMETRA\" da Conta Corrente 1001 deve ter somente "
                             "dígitos: é o convênio ou código do beneficiário no banco."_s;
    EXPECT_FALSE(Sai(f->DbLCBCarteira));
    EXPECT_EQ(Textos, QStringList{esperado});
    Textos.clear();
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(esperado)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS"_s), 0);
    EXPECT_EQ(sequencia(), antes);
}

TEST_F(GeraBoletos, SemAgrupamentoUmBoletoPorParcela) {
    Tres();
    auto f = Abre(false);
    Prepara(*f);
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Documentos(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(GeraBoletos, DuasDatasDoisBoletosEDesmarcadaNoMeioNaoSepara) {
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10));
    Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 11));
    Parcela(1020, 1021, u"004"_s, QDate(2026, 4, 12));
    Parcela(1030, 1031, u"005"_s, QDate(2026, 4, 12));
    Parcela(1040, 1041, u"006"_s, QDate(2026, 4, 12));
    auto f = Abre(true);
    Prepara(*f);
    ASSERT_TRUE(f->cdsParcelas()->Locate(u"PK"_s, 1031));
    f->MarcaDesmarca();
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Documentos(), (QStringList{u"1"_s, u"2"_s, u"4,6"_s}));
}

// An instalment whose boleto was rejected is not offered; one whose boleto was cancelled is.
TEST_F(GeraBoletos, RejeitadoNaoOferecidoCanceladoOferecido) {
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10));
    Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 10));
    Boleto(*cenario_, 901, kCarteira31, u"91"_s, 1001);
    Status(*cenario_, 901, 901, 4, 5);
    Boleto(*cenario_, 902, kCarteira31, u"92"_s, 1011);
    Status(*cenario_, 902, 902, 5, 5);
    auto f = Abre(true);
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_EQ(Coluna(*f->cdsParcelas()), QList<int>{1011});
    Textos.clear();
}

// A wallet that does not number: boletos without nosso número, and printing gets 0..0.
TEST_F(GeraBoletos, CarteiraSemNumeracaoEFaixaDeImpressao) {
    Tres();
    QVariantList impressao;
    RegistraAbertura(u"AbreSelEmissaoBoletos"_s, [&](QWidget*, const QVariantList& a) {
        impressao = a;
        return QVariant();
    });
    auto f = Abre(false);
    Prepara(*f);
    ASSERT_TRUE(f->Confirma(true)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(impressao, (QVariantList{kConta21, kCarteira31, qint64(0), qint64(0)}));
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where NOSSONUMERO is null"_s), 3);

    // with numbering: the run's first and last numbers
    Numera(kCarteira31, u"40"_s);
    Parcela(1030, 1031, u"007"_s, QDate(2026, 4, 15));
    Parcela(1040, 1041, u"008"_s, QDate(2026, 4, 16));
    Prepara(*f);
    ASSERT_TRUE(f->Confirma(true)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(impressao, (QVariantList{kConta21, kCarteira31, qint64(41), qint64(42)}));
    EXPECT_EQ(Linhas(u"select trim(NOSSONUMERO) from BOLETOS where NOSSONUMERO is not null order by PK"_s),
              (QStringList{u"41"_s, u"42"_s}));
    RemoveAbertura(u"AbreSelEmissaoBoletos"_s);
}

// Another station saved a boleto for one of the marked instalments meanwhile: the database's
// message is shown, nothing of the run is saved, and the next run draws the same numbers.
TEST_F(GeraBoletos, OutraEstacaoGravouAntesNadaGravadoENumerosDevolvidos) {
    Numera(kCarteira31);
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10));
    Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 11));
    auto f = Abre(false);
    Prepara(*f);
    Boleto(*cenario_, 901, kCarteira32, u"91"_s, 1011);
    EXPECT_FALSE(f->Confirma(false));
    EXPECT_TRUE(Textos.join(u"|"_s).contains(u"A parcela 002 já possui boleto."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where PK <> 901"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO"_s), 0);
    f->Cancela();
    Textos.clear();
    Prepara(*f);
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Linhas(u"select trim(NOSSONUMERO) from BOLETOS where PK <> 901"_s), QStringList{u"1"_s});
}

TEST_F(GeraBoletos, EmissaoFuturaNaoPodeSerMarcada) {
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"100"_s, 100, QDate::currentDate().addDays(1));
    auto f = Abre(true);
    ASSERT_TRUE(f->Pesquisa());
    f->MarcaDesmarca();
    EXPECT_TRUE(Textos.contains(u"Data de Emissão não pode ser maior que a data de criação dos boletos."_s));
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"CalcMarcado"_s)->AsString().trimmed(), QString());
}

// A wallet whose bank prints and sends the boletos has nothing to print here.
TEST_F(GeraBoletos, CarteiraEmitidaPeloBancoSemImpressao) {
    Tres();
    Executa(u"update CARTEIRASCONTACORRENTE set FORMAEMISSAOBOLETO = 'B' where PK = 31"_s);
    RegistraAbertura(u"AbreSelEmissaoBoletos"_s, [](QWidget*, const QVariantList&) { return QVariant(); });
    auto f = Abre(true);
    Prepara(*f);
    EXPECT_FALSE(f->BtnConfirmaImprime->isEnabled());
    f->DbLCBContaCorrente->AtribuiTexto(u"1002"_s);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    f->DbLCBCarteira->AtribuiTexto(u"112"_s);
    EXPECT_TRUE(Sai(f->DbLCBCarteira));
    EXPECT_TRUE(f->BtnConfirmaImprime->isEnabled());
    RemoveAbertura(u"AbreSelEmissaoBoletos"_s);
}

// The keys of the list: the keypad's plus marks all, its minus unmarks all, space toggles.
TEST_F(GeraBoletos, TeclasDeMarcacao) {
    Tres();
    auto f = Abre(true);
    ASSERT_TRUE(f->Pesquisa());
    const auto marcadas = [&] {
        int n = 0;
        f->cdsParcelas()->PercorreRegistros(true, [&](bool&) {
            n += f->cdsParcelas()->FieldByName(u"CalcMarcado"_s)->AsString() == u"X"_s ? 1 : 0;
        });
        return n;
    };
    QTest::keyClick(f.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), 3);
    QTest::keyClick(f.get(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(marcadas(), 0);
    QTest::keyClick(f->GridParcelas, Qt::Key_Space);
    EXPECT_EQ(marcadas(), 1);
    // Esc with the list open goes back to the filter panel
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->cdsParcelas()->Active());
    EXPECT_TRUE(f->PanelFiltro->isEnabled());
}

// Esc where the focus is, as a person presses it: from the list back to the filter, then out of
// the form, whichever control the search and the return left the focus in.
TEST_F(GeraBoletos, EscDoFocoVoltaEFecha) {
    Tres();
    auto f = Abre(true);
    f->resize(1366, 768);
    QApplication::setActiveWindow(f.get());
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->cdsParcelas()->Active()) << Textos.join(u" | "_s).toStdString();
    const auto esc = [] {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, Qt::Key_Escape);
    };
    esc();
    EXPECT_FALSE(f->cdsParcelas()->Active());
    EXPECT_TRUE(f->PanelFiltro->isEnabled());
    EXPECT_TRUE(f->isVisible());
    // the focus in a lookup of the filter: Esc still closes the form
    f->DbLCBCliente->SetFocus();
    esc();
    EXPECT_FALSE(f->isVisible());
}

// The account chosen in its list with a click and Return, never left with Tab: the wallets' list
// opened next holds that account's wallets, and again after another account is chosen the same way.
TEST_F(GeraBoletos, ContaEscolhidaNaListaComMouseEEnterPreencheCarteiras) {
    Tres();
    auto f = Abre(true);
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    (void)QTest::qWaitForWindowActive(f.get(), 1000);
    QTest::mouseClick(f->BtnPesquisa, Qt::LeftButton);
    ASSERT_TRUE(f->cdsParcelas()->Active()) << Textos.join(u" | "_s).toStdString();
    QTest::mouseClick(f->BtnMarcaTodos, Qt::LeftButton);
    // the rows of an open list, by their first column
    const auto linhas = [](TCvDbLookupComboBox* l) {
        QStringList r;
        const QAbstractItemModel* m = l->Grade()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->data(m->index(i, 0)).toString();
        return r;
    };
    const auto escolhe = [&](TCvDbLookupComboBox* l, const QString& texto) {
        QTest::mouseClick(l->BtnConsulta(), Qt::LeftButton);
        ASSERT_TRUE(l->Popup() && l->Popup()->isVisible());
        const int linha = int(linhas(l).indexOf(texto));
        ASSERT_GE(linha, 0) << linhas(l).join(u" | "_s).toStdString();
        const QModelIndex i = l->Grade()->model()->index(linha, 0);
        QTest::mouseClick(l->Grade()->viewport(), Qt::LeftButton, {}, l->Grade()->visualRect(i).center());
        QTest::keyClick(f->windowHandle(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(l->Popup()->isVisible());
        EXPECT_EQ(l->Edit()->text().trimmed(), texto);
    };
    escolhe(f->DbLCBContaCorrente, u"1002"_s);
    QTest::mouseClick(f->DbLCBCarteira->BtnConsulta(), Qt::LeftButton);
    ASSERT_TRUE(f->DbLCBCarteira->Popup() && f->DbLCBCarteira->Popup()->isVisible());
    EXPECT_EQ(linhas(f->DbLCBCarteira), QStringList{u"112"_s});
    QTest::keyClick(f->windowHandle(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f->DbLCBCarteira->Edit()->text().trimmed(), u"112"_s);
    EXPECT_EQ(f->DbLCBCarteira->DataSetLookup()->FieldByName(u"PK"_s)->AsInteger(), 32);
    // another account: its own wallets
    escolhe(f->DbLCBContaCorrente, u"1001"_s);
    QTest::mouseClick(f->DbLCBCarteira->BtnConsulta(), Qt::LeftButton);
    ASSERT_TRUE(f->DbLCBCarteira->Popup() && f->DbLCBCarteira->Popup()->isVisible());
    EXPECT_EQ(linhas(f->DbLCBCarteira), QStringList{u"109"_s});
    QTest::keyClick(f->windowHandle(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f->DbLCBCarteira->DataSetLookup()->FieldByName(u"PK"_s)->AsInteger(), 31);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
}

// Opened for one título: its instalments searched and marked at once, the form closed after the
// run.
TEST_F(GeraBoletos, AbertaParaUmTitulo) {
    Tres();
    Parcela(1030, 1031, u"009"_s, QDate(2026, 4, 10));
    auto f = Abre(true, 1010);
    f->show();
    ASSERT_TRUE(f->cdsParcelas()->Active());
    EXPECT_EQ(Coluna(*f->cdsParcelas()), QList<int>{1011});
    EXPECT_EQ(f->cdsParcelas()->FieldByName(u"CalcMarcado"_s)->AsString(), u"X"_s);
    f->DbLCBContaCorrente->AtribuiTexto(u"1001"_s);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    f->DbLCBCarteira->AtribuiTexto(u"109"_s);
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(Documentos(), QStringList{u"2"_s});
}

// An Itaú carteira whose free field needs data a boleto here does not hold (198): refused when it
// is chosen and at the run; no boleto is made.
TEST_F(GeraBoletos, CarteiraDoItauNaoSuportadaRecusada) {
    const QString mensagem =
        u"Carteira 198 não suportada para o Itaú: o código de barras desta carteira leva o seu número e o "
        "código do cliente, que o boleto não tem."_s;
    Executa(
        u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (34, 21, 198, 'S')"_s);
    Tres();
    auto f = Abre(true);
    ASSERT_TRUE(f->Pesquisa()) << Textos.join(u" | "_s).toStdString();
    f->MarcaTodos(true);
    f->DbLCBContaCorrente->AtribuiTexto(u"1001"_s);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    f->DbLCBCarteira->AtribuiTexto(u"198"_s);
    Textos.clear();
    EXPECT_FALSE(Sai(f->DbLCBCarteira));
    EXPECT_EQ(Textos, QStringList{mensagem});
    Textos.clear();
    EXPECT_FALSE(f->Confirma(false));
    EXPECT_TRUE(Textos.contains(mensagem)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS"_s), 0);
    // the account's usual carteira generates
    f->DbLCBCarteira->AtribuiTexto(u"109"_s);
    EXPECT_TRUE(Sai(f->DbLCBCarteira));
    ASSERT_TRUE(f->Confirma(false)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BOLETOS where FK_CARTEIRASCONTACORRENTE = 31"_s), 1);
}

} // namespace
