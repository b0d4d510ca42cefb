// The payments remittance offscreen through the server: the golden file and its identifiers, the
// list's charges and inconsistencies, the edit panel stored in its own transaction, and a failed
// build that stores no identifier.
#include "FixtureRemessa.h"
#include "banking/FGeraRemessaCNAB.h"
#include "banking/FGeraRemessaPagtosCNAB.h"
#include "client/LibFormModal.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Two boletos of Bradesco (bank 3, code 237) due 10/03/2025 (factor 1016): 100,00 and 250,50.
const char16_t* const kCodigo100 = u"23791101600000100001234567890123456789012345";
const char16_t* const kCodigo250 = u"23791101600000250509876543210987654321098765";

// Every line 36 characters long, as a CNAB file's records share one length.
const std::vector<AreaLayout> kLayoutPagamentos = {
    {1, 1, {{u"", u"H"}, {u"CODIGOSEQUENCIALDIA"}, {u"", u"", u"DATAGERACAO || Replicate(\" \", 22)"}}},
    {3,
     2,
     {{u"", u"", u"StrZero(NUMEROSEQUENCIAL, 4, 0)"},
      {u"IDENTIFICADORPAGAMENTO"},
      {u"", u"|"},
      {u"NOMEFORNECEDOR"},
      {u"", u"", u"StrZero(VALORTOTALPARCELA * 100, 10, 0)"}}},
    {5,
     3,
     {{u"", u"T"},
      {u"QTDTOTALTITULOS"},
      {u"", u"|"},
      {u"VALORTOTALPAGO"},
      {u"", u"", u"Replicate(\" \", 28)"}}},
};

class GeraRemessaPagtos : public RemessaTeste {
protected:
    void SetUp() override {
        RemessaTeste::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        Layout(800, kLayoutPagamentos, u"", "P");
    }
    // An open payable instalment of ACME with its payment code (bar code), due on `vencimento`.
    void Parcela(int pk, const QString& valor, const QString& codigo, const QDate& vencimento,
                 const QString& extras = {}, const QString& valores = {}) {
        apoiotitulos::TDados d(*cenario_);
        d.Titulo(pk * 10, 1, "P", QDate(2025, 2, 1));
        d.Parcela(pk, pk * 10, 1, vencimento, valor, {},
                  u", CODIGOPAGAMENTO, CODIGODEBARRAS, FK_BANCOS, DATAPREVISAO"_s + extras,
                  u", '%1', 'S', 3, '%2'"_s.arg(codigo, apoiotitulos::Data(vencimento)) + valores);
        Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                u"DATA)\n"
                "values (%1, %1, 1, '2025-02-01')"_s.arg(pk));
    }
    void Duas() {
        Parcela(801, u"100"_s, QString::fromUtf16(kCodigo100), QDate(2025, 3, 10));
        Parcela(803, u"250.50"_s, QString::fromUtf16(kCodigo250), QDate(2025, 3, 10));
    }
    std::unique_ptr<TGeraRemessaPagtosCNAB> Abre() {
        auto f = std::make_unique<TGeraRemessaPagtosCNAB>(nullptr);
        f->show();
        return f;
    }
    void Pesquisa(TGeraRemessaPagtosCNAB& f) {
        ASSERT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        f.DbLCBContaCorrente->AtribuiTexto(u"1001"_s);
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        f.DbLCBConfigRemessa->AtribuiTexto(u"800"_s);
        EXPECT_TRUE(Sai(f.DbLCBConfigRemessa));
        f.EdDiretorio->setText(pasta_.path());
        f.EdDataGravacao->SetAsDate(EncodeDate(2025, 3, 5));
        f.EdSequencial->setText(u"03"_s);
        f.PropoeNomeArquivo();
    }
    QString Identificador(int pk) {
        return Valor(u"select coalesce(IDENTIFICADORPAGAMENTO, '') from PARCPAGARRECEBER where PK = %1"_s.arg(
                         pk))
            .toString();
    }
    QTemporaryDir pasta_;
};

TEST_F(GeraRemessaPagtos, GoldenFileAndIdentifiers) {
    Duas();
    auto f = Abre();
    Pesquisa(*f);
    EXPECT_EQ(f->EdNomeArquivo->text(), u"PG050303.REM"_s);
    ASSERT_EQ(f->cdsTitulos()->RecordCount(), 2);
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"CalcInconsistencias"_s)->AsString(), QString());
    f->MarcaTodos(true);
    EXPECT_EQ(f->Quantidade(), 2);
    EXPECT_EQ(f->Total(), Currency::FromRaw(3505000));
    Fotografa(f.get(), u"FGeraRemessaPagtosCNAB"_s);
    ASSERT_TRUE(f->Gera()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(LeArquivo(QDir(pasta_.path()).filePath(u"PG050303.REM"_s)), Fixture(u"pagamentos-ouro.rem"_s));
    EXPECT_EQ(Textos.value(Textos.size() - 1),
              u"Operação Concluída.\rQtide Titulos: 2\rTotal a Pagar: 350,50"_s);
    EXPECT_EQ(Identificador(801), u"00000001"_s);
    EXPECT_EQ(Identificador(803), u"00000002"_s);
    // storing the identifiers leaves the rest of the instalment as it was
    EXPECT_EQ(Valor(u"select CODIGOPAGAMENTO from PARCPAGARRECEBER where PK = 803"_s).toString(),
              QString::fromUtf16(kCodigo250));
    EXPECT_EQ(Valor(u"select DATAVENCIMENTO from PARCPAGARRECEBER where PK = 803"_s).toDate(),
              QDate(2025, 3, 10));
    EXPECT_EQ(Valor(u"select FK_BANCOS from PARCPAGARRECEBER where PK = 803"_s).toInt(), 3);
    EXPECT_TRUE(f->PanelSelecao->isEnabled());
    // sent once, an instalment does not come back unless identified ones are asked for
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_EQ(f->cdsTitulos()->RecordCount(), 0);
    f->Volta();
    f->CkInclueIdentificados->setChecked(true);
    ASSERT_TRUE(f->Pesquisa());
    EXPECT_EQ(f->cdsTitulos()->RecordCount(), 2);
}

// A trailer of another length than the other lines stops the run: no file, no identifiers.
TEST_F(GeraRemessaPagtos, ALineOfAnotherLengthStoresNothing) {
    Executa(u"update CAMPOSREMESSACNAB set CALCULADO = 'Replicate(\" \", 40)' where PK = 80013"_s);
    Duas();
    auto f = Abre();
    Pesquisa(*f);
    f->MarcaTodos(true);
    Textos.clear();
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos,
              QStringList{
                  u"A linha 4 do arquivo (área Trailer de Arquivo, linha 3 do layout) tem 48 caracteres, e a "
                  "primeira linha tem 36: num arquivo CNAB todos os registros têm o mesmo tamanho. Corrija "
                  "o layout de remessa; o arquivo não foi gerado."_s});
    EXPECT_EQ(Identificador(801), QString());
    EXPECT_EQ(Identificador(803), QString());
    EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GeraRemessaPagtos, NothingSelectedAndAFailedBuildStoreNothing) {
    Duas();
    auto f = Abre();
    Pesquisa(*f);
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos.value(Textos.size() - 1), u"Nenhum título selecionado"_s);
    f->MarcaTodos(true);
    Executa(u"update CAMPOSREMESSACNAB set CALCULADO = 'StrZero(NADA +, 4, 0)' where PK = 80004"_s);
    Textos.clear();
    EXPECT_FALSE(f->Gera());
    EXPECT_FALSE(Textos.isEmpty());
    EXPECT_EQ(Identificador(801), QString());
    EXPECT_EQ(Identificador(803), QString());
    EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(f->cdsTitulos()->FieldByName(u"IDENTIFICADORPAGAMENTO"_s)->AsString(), QString());
}

// The list's charges: 2 % fine and 0,1 % a day ten days late on 1.000,00 give 30,00 and 1.030,00;
// a forecast in the past pays today; a wrong check digit strikes the row, which cannot be marked.
TEST_F(GeraRemessaPagtos, ChargesAndInconsistenciesOfTheList) {
    const QDate hoje = QDate::currentDate();
    Parcela(805, u"1000"_s, u"23790000000000000000000000000000000000000001"_s, hoje.addDays(-10),
            u", PERCENTUALMULTA, PERCENTUALJUROS"_s, u", 2, 0.1"_s);
    auto f = Abre();
    Pesquisa(*f);
    TClientDataSet& ds = *f->cdsTitulos();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ToQDate(ds.FieldByName(u"ICalcDataPagamento"_s)->AsDateTime()), hoje);
    EXPECT_EQ(ds.FieldByName(u"ICalcAcrescimo"_s)->AsCurrency(), Currency::FromUnits(30));
    EXPECT_EQ(ds.FieldByName(u"CalcValorPago"_s)->AsCurrency(), Currency::FromUnits(1030));
    EXPECT_EQ(ds.FieldByName(u"CalcInconsistencias"_s)->AsString(), u"Digito(s) não confere(m)"_s);
    f->MarcaTodos(true);
    EXPECT_EQ(f->Quantidade(), 0);
    f->MarcaDesmarca();
    EXPECT_EQ(ds.FieldByName(u"CalcMarcado"_s)->AsString(), u" "_s);
}

// The edit panel: a refused value keeps the row in edit; an accepted one is stored at once.
TEST_F(GeraRemessaPagtos, TheEditPanelStoresTheRow) {
    Duas();
    auto f = Abre();
    Pesquisa(*f);
    f->AlteraDados();
    EXPECT_TRUE(f->PanelEdicao->isEnabled());
    // leaving a field refuses its own wrong value
    f->EdVencimento->SetAsDate(EncodeDate(2025, 1, 31));
    EXPECT_FALSE(Sai(f->EdVencimento));
    EXPECT_EQ(Textos.value(Textos.size() - 1),
              u"A \"Data de Vencimento\" não pode ser menor que a \"Data de Emissão\""_s);
    f->EdVencimento->SetAsDate(EncodeDate(2025, 3, 10));
    EXPECT_TRUE(Sai(f->EdVencimento));
    f->EdPrevisao->SetAsDate(EncodeDate(2025, 1, 31));
    EXPECT_FALSE(f->Grava());
    EXPECT_EQ(Textos.value(Textos.size() - 1),
              u"A \"Data de Previsão\" não pode ser menor que a \"Data de Emissão\""_s);
    EXPECT_TRUE(f->PanelEdicao->isEnabled());
    f->EdPrevisao->SetAsDate(EncodeDate(2025, 3, 7));
    ASSERT_TRUE(f->Grava()) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(f->PanelEdicao->isEnabled());
    EXPECT_EQ(Valor(u"select DATAPREVISAO from PARCPAGARRECEBER where PK = 801"_s).toDate(),
              QDate(2025, 3, 7));
    EXPECT_EQ(Valor(u"select CODIGOPAGAMENTO from PARCPAGARRECEBER where PK = 801"_s).toString(),
              QString::fromUtf16(kCodigo100));
}

// The discount and the increase are checked when they are left (Tab), not only at "&Grava": a
// refused value keeps the focus and says why.
TEST_F(GeraRemessaPagtos, DiscountAndIncreaseCheckedWhenLeft) {
    Duas();
    auto f = Abre();
    Pesquisa(*f);
    f->AlteraDados();
    ASSERT_TRUE(f->PanelEdicao->isEnabled());
    QApplication::setActiveWindow(f.get());
    struct Caso {
        TCvEditChar* campo;
        const char16_t* valor;
        const char16_t* mensagem;
    };
    // the payment on the due date 10/03/2025; no discount deadline; no fine date
    f->EdDataPagamento->SetAsDate(EncodeDate(2025, 3, 10));
    const Caso casos[] = {
        {f->EdDesconto, u"100,00", u"\"Desconto\" deve ser inferior ao \"Valor do Título\""},
        {f->EdAcrescimo, u"5,00",
         u"\"Acréscimo\" informado mas \"Data de Pagamento\" respeita a \"Data Vencimento\""},
        {f->EdDesconto, u"10,00", nullptr},
        {f->EdAcrescimo, u"0,00", nullptr},
    };
    for (const Caso& c : casos) {
        c.campo->setFocus();
        c.campo->selectAll();
        QTest::keyClicks(c.campo, QString::fromUtf16(c.valor));
        Textos.clear();
        QTest::keyClick(c.campo, Qt::Key_Tab);
        if (c.mensagem) {
            EXPECT_EQ(Textos, QStringList{QString::fromUtf16(c.mensagem)}) << c.campo->objectName().toStdString();
            EXPECT_TRUE(c.campo->hasFocus()) << c.campo->objectName().toStdString();
        } else {
            EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
            EXPECT_FALSE(c.campo->hasFocus()) << c.campo->objectName().toStdString();
        }
    }
    f->Cancela();
}

// A discount or an increase the user typed stays when the focus merely passes through the discount
// deadline and the percentages (Tab, nothing changed); a new percentage computes the charge again.
TEST_F(GeraRemessaPagtos, TypedChargesSurviveTheFocusPassing) {
    const QDate hoje = QDate::currentDate();
    const QDate futuro = hoje.addDays(20), passado = hoje.addDays(-10);
    // 5 % discount up to the due date; 2 % fine and 0,1 % a day, ten days late
    Parcela(805, u"1000"_s, u"23790000000000000000000000000000000000000001"_s, futuro,
            u", PERCENTUALDESCONTO, DATAPRAZODESCONTO"_s, u", 5, '%1'"_s.arg(apoiotitulos::Data(futuro)));
    Parcela(806, u"1000"_s, u"23790000000000000000000000000000000000000002"_s, passado,
            u", PERCENTUALMULTA, PERCENTUALJUROS"_s, u", 2, 0.1"_s);
    auto f = Abre();
    Pesquisa(*f);
    QApplication::setActiveWindow(f.get());
    const auto valor = [](const QLineEdit* e) {
        return Currency::FromString(e->text()).value_or(Currency(-1));
    };
    const auto digita = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const auto passa = [](std::initializer_list<QWidget*> campos) {
        for (QWidget* w : campos) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Tab);
        }
    };
    struct Caso {
        int parcela;
        QLineEdit* encargo;        // the charge the user types
        const char16_t* calculado; // what the list computed
        QLineEdit* percentual;     // a percentage typed afterwards
        const char16_t* novo;      // and the charge it gives
    } const casos[] = {
        {805, f->EdDesconto, u"50", f->EdPercDesconto, u"40"},
        {806, f->EdAcrescimo, u"30", f->EdPercMulta, u"40"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parcela);
        ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, c.parcela));
        f->AlteraDados();
        ASSERT_TRUE(f->PanelEdicao->isEnabled());
        EXPECT_EQ(valor(c.encargo), *Currency::FromString(QString::fromUtf16(c.calculado)));
        // the user agreed another charge with the supplier: no discount, an increase of 25,00
        const Currency digitado = c.encargo == f->EdDesconto ? Currency() : Currency::FromUnits(25);
        digita(c.encargo, digitado.ToString(u',', 2));
        ASSERT_EQ(valor(c.encargo), digitado);
        Textos.clear();
        passa({f->EdPrazoDesconto, f->EdPercDesconto, f->EdPrazoMulta, f->EdPercMulta, f->EdPercJuros});
        EXPECT_EQ(valor(c.encargo), digitado);
        EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
        // a new percentage: 4 % discount, or 3 % fine with the ten days' 1 %; asked before replacing
        Respostas = {6};
        digita(c.percentual, c.percentual == f->EdPercDesconto ? u"4"_s : u"3"_s);
        EXPECT_EQ(valor(c.encargo), *Currency::FromString(QString::fromUtf16(c.novo)));
        f->Cancela();
    }
}

// A discount or an increase typed (or cleared) by hand survives the focus passing through the fields
// it is computed from; a rate or deadline the user changes still recomputes it. Amounts by hand:
// 10% of 200,00 = 20,00; 1000,00 ten days late at 3% fine + 0,1% a day = 40,00.
TEST_F(GeraRemessaPagtos, ChargesTypedByHandSurviveTheFocusPassing) {
    const QDate hoje = QDate::currentDate();
    Parcela(807, u"200"_s, u"23790000000000000000000000000000000000000007"_s, hoje.addDays(20),
            u", PERCENTUALDESCONTO, DATAPRAZODESCONTO"_s,
            u", 5, '%1'"_s.arg(apoiotitulos::Data(hoje.addDays(20))));
    Parcela(805, u"1000"_s, u"23790000000000000000000000000000000000000001"_s, hoje.addDays(-10),
            u", PERCENTUALMULTA, PERCENTUALJUROS"_s, u", 2, 0.1"_s);
    auto f = Abre();
    Pesquisa(*f);
    QApplication::setActiveWindow(f.get());
    struct Caso {
        int pk;
        QLineEdit* valor; // the amount typed by hand
        const char16_t* digitado;
        std::vector<QLineEdit*> passados; // entered with the mouse and left with Tab, nothing typed
        QLineEdit* percentual;            // then a rate typed
        const char16_t* novoPercentual;
        const char16_t* recalculado; // the amount after the changed rate
        bool pergunta;               // asked before replacing an amount typed by hand (answered Sim)
    };
    const Caso casos[] = {
        {807,
         f->EdDesconto,
         u"0,00",
         {f->EdPrazoDesconto, f->EdPercDesconto},
         f->EdPercDesconto,
         u"10",
         u"20,00",
         false},
        {807,
         f->EdDesconto,
         u"7,00",
         {f->EdPrazoDesconto, f->EdPercDesconto},
         f->EdPercDesconto,
         u"10",
         u"20,00",
         true},
        {805,
         f->EdAcrescimo,
         u"0,00",
         {f->EdPercMulta, f->EdPercJuros},
         f->EdPercMulta,
         u"3",
         u"40,00",
         false},
        {805,
         f->EdAcrescimo,
         u"12,00",
         {f->EdPercMulta, f->EdPercJuros},
         f->EdPercMulta,
         u"3",
         u"40,00",
         true},
    };
    const auto digita = [](QLineEdit* e, const QString& texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    for (const Caso& c : casos) {
        const std::string nome =
            c.valor->objectName().toStdString() + " " + QString::fromUtf16(c.digitado).toStdString();
        ASSERT_TRUE(f->cdsTitulos()->Locate(u"PK"_s, c.pk)) << nome;
        f->AlteraDados();
        ASSERT_TRUE(f->PanelEdicao->isEnabled()) << nome;
        Textos.clear();
        digita(c.valor, QString::fromUtf16(c.digitado));
        ASSERT_EQ(c.valor->text(), QString::fromUtf16(c.digitado))
            << nome << " " << Textos.join(u" | "_s).toStdString();
        for (QLineEdit* e : c.passados) {
            QTest::mouseClick(e, Qt::LeftButton);
            ASSERT_TRUE(e->hasFocus()) << nome << " " << e->objectName().toStdString();
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus()) << nome << " " << e->objectName().toStdString();
        }
        EXPECT_EQ(c.valor->text(), QString::fromUtf16(c.digitado)) << nome;
        EXPECT_TRUE(Textos.isEmpty()) << nome << ": " << Textos.join(u" | "_s).toStdString();
        // a changed rate recomputes: an empty amount at once, a typed one after asking
        digita(c.percentual, QString::fromUtf16(c.novoPercentual));
        EXPECT_EQ(c.valor->text(), QString::fromUtf16(c.recalculado)) << nome;
        ASSERT_EQ(Textos.size(), c.pergunta ? 1 : 0) << nome << ": " << Textos.join(u" | "_s).toStdString();
        if (c.pergunta) {
            EXPECT_TRUE(Textos[0].startsWith(u"Recalcula valor do"_s)) << Textos[0].toStdString();
        }
        f->Cancela();
        EXPECT_FALSE(f->PanelEdicao->isEnabled()) << nome;
    }
}

// "Sal&var Configurações Padrão" keeps the account, the layout and the folder; a form opened
// afterwards starts with them, and "&Restaurar Configurações Padrão" brings them back.
TEST_F(GeraRemessaPagtos, SavedDefaultsComeBackOnOpening) {
    DefineArmazemConfiguracaoPadrao(&ArmazemConfiguracaoRemoto());
    const auto solta = qScopeGuard([] { DefineArmazemConfiguracaoPadrao(nullptr); });
    ContaBanco(955, 237, u"1234"_s, u"55501"_s, u"6"_s, 9, u"PAGTOS01"_s);
    Duas();
    {
        auto f = Abre();
        Pesquisa(*f);
        f->DbLCBContaCorrente->AtribuiTexto(u"55501"_s);
        ASSERT_EQ(f->DbLCBContaCorrente->GetAsTextSemLiterais().trimmed(), u"55501"_s);
        // answered Não: nothing is kept
        Respostas = {7};
        QTest::mouseClick(f->BtnSalvarConfiguracao, Qt::LeftButton);
        EXPECT_EQ(Textos.value(Textos.size() - 1), u"Sobrepõe Configuração Anterior"_s);
        auto g = Abre();
        EXPECT_EQ(g->DbLCBContaCorrente->GetAsTextSemLiterais().trimmed(), QString());
        Respostas = {6};
        QTest::mouseClick(f->BtnSalvarConfiguracao, Qt::LeftButton);
    }
    auto f = Abre();
    EXPECT_EQ(f->DbLCBContaCorrente->GetAsTextSemLiterais().trimmed(), u"55501"_s);
    // found as if typed: the account's own columns are there
    EXPECT_EQ(f->DbLCBContaCorrente->DataSetLookup()->FieldByName(u"IDENTIFICACAOEMPRESA"_s)->AsString().trimmed(),
              u"PAGTOS01"_s);
    EXPECT_EQ(f->DbLCBConfigRemessa->GetAsTextSemLiterais().trimmed(), u"800"_s);
    EXPECT_EQ(f->EdDiretorio->text(), pasta_.path());
    f->EdDiretorio->setText(u"/outra/pasta"_s);
    QTest::mouseClick(f->BtnRestaurarConfiguracao, Qt::LeftButton);
    EXPECT_EQ(f->EdDiretorio->text(), pasta_.path());
    EXPECT_EQ(f->DbLCBConfigRemessa->GetAsTextSemLiterais().trimmed(), u"800"_s);
}

// Both openers ask the server for the form's access right: without it no form is shown (the
// payments form edits payables and orders payments).
TEST_F(GeraRemessaPagtos, OpenersCheckTheAccessRight) {
    QStringList mostrados;
    DefineRespondedorForm([&mostrados](QDialog& f) -> std::optional<int> {
        mostrados << QString::fromLatin1(f.metaObject()->className());
        return QDialog::Rejected;
    });
    // a form shown by mistake would wait for a person: note it and close it
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&mostrados] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            mostrados << QString::fromLatin1(m->metaObject()->className());
            m->close();
        }
    });
    guarda.start(300);
    AbreGeraRemessaPagtosCNAB(nullptr);
    AbreGeraRemessaCNAB(nullptr);
    DefineRespondedorForm(nullptr);
    EXPECT_FALSE(mostrados.contains(u"TGeraRemessaPagtosCNAB"_s)) << mostrados.join(u", "_s).toStdString();
    EXPECT_FALSE(mostrados.contains(u"TGeraRemessaCNAB"_s)) << mostrados.join(u", "_s).toStdString();
}

// Two stations list the same open instalments. One of them is settled at another station after the
// list was read, and another is sent by a second payments run: the run that comes later orders
// neither, stores no identifier and writes no file; a new search lists only what is still to pay.
TEST_F(GeraRemessaPagtos, AnInstalmentClosedOrSentElsewhereIsNotOrderedAgain) {
    Duas();
    auto a = Abre();
    auto b = Abre();
    Pesquisa(*a);
    Pesquisa(*b);
    ASSERT_EQ(b->cdsTitulos()->RecordCount(), 2);
    QTest::mouseClick(b->BtnMarcaTodos, Qt::LeftButton);
    ASSERT_EQ(b->Quantidade(), 2);
    // settled by hand at another station meanwhile
    Executa(u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
            u"DATA)\n"
            "values (804, 803, 11, '2025-03-02')"_s);
    ASSERT_EQ(Valor(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(803)"_s).toInt(), 11);
    Textos.clear();
    QTest::mouseClick(b->BtnGerar, Qt::LeftButton);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"A parcela "_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"não está mais em aberto"_s));
    EXPECT_EQ(Identificador(801), QString());
    EXPECT_EQ(Identificador(803), QString());
    EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // the first station sends the instalment still open (the trailer's total at a fixed width, as
    // one instalment's total is shorter); the second, still holding its old list, cannot number it
    // again
    Executa(u"update CAMPOSREMESSACNAB set CAMPO = null, CALCULADO = 'StrZero(VALORTOTALPAGO * 100, 5, 0)'\n"
            "where PK = 80012"_s);
    a->GridTitulos->setFocus();
    QTest::keyClick(a->GridTitulos, Qt::Key_Escape);
    Pesquisa(*a);
    ASSERT_EQ(a->cdsTitulos()->RecordCount(), 1);
    QTest::mouseClick(a->BtnMarcaTodos, Qt::LeftButton);
    ASSERT_EQ(a->Quantidade(), 1);
    Textos.clear();
    QTest::mouseClick(a->BtnGerar, Qt::LeftButton);
    // numbers drawn by the refused run are not given back: the next one is the first station's
    const QString enviado = Identificador(801);
    ASSERT_EQ(enviado.size(), 8) << Textos.join(u" | "_s).toStdString();
    ASSERT_TRUE(QFile::remove(QDir(pasta_.path()).filePath(u"PG050303.REM"_s)));
    b->MarcaTodos(false);
    b->GridTitulos->setFocus();
    ASSERT_TRUE(b->cdsTitulos()->Locate(u"PK"_s, 801));
    QTest::keyClick(b->GridTitulos, Qt::Key_Space);
    ASSERT_EQ(b->Quantidade(), 1);
    Textos.clear();
    QTest::mouseClick(b->BtnGerar, Qt::LeftButton);
    EXPECT_FALSE(Textos.isEmpty());
    EXPECT_EQ(Identificador(801), enviado);
    EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // searched again, nothing is left to pay
    b->GridTitulos->setFocus();
    QTest::keyClick(b->GridTitulos, Qt::Key_Escape);
    ASSERT_TRUE(b->PanelSelecao->isEnabled());
    ASSERT_TRUE(b->Pesquisa());
    EXPECT_EQ(b->cdsTitulos()->RecordCount(), 0);
}

} // namespace
