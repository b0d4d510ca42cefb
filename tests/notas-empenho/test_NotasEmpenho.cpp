// Commitment notes: the two books of the register, the balance shown while the value changes,
// the number kept once per book and entity, a value never below what the títulos use, and the
// report selection's variables run against its report types.
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "payables/FCadNotaEmpenho.h"
#include "payables/FSelRelNotasEmpenho.h"
#include "payables/LibAberturasPayables.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class NotasEmpenho : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // one customer and one supplier of the group, and an entity that is both
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, CLIENTE, "
                "FORNECEDOR) values (301, 301, 'ALFA CLIENTE LTDA', 1, 10, 'S', 'N')"_s);
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, CLIENTE, "
                "FORNECEDOR) values (302, 302, 'ALFA FORNECEDOR LTDA', 1, 10, 'N', 'S')"_s);
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, CLIENTE, "
                "FORNECEDOR) values (303, 303, 'PREFEITURA', 1, 10, 'S', 'S')"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
    void Nota(int pk, const char* livro, const char* numero, const char* valor, int entidade = 303,
              const char* data = "2026-03-10") {
        Executa(u"insert into NOTAEMPENHO (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, CODIGO, DATA, VALOR, "
                "SALDO) values (%1, 1, '%2', %3, '%4', '%5', %6, %6)"_s.arg(pk)
                    .arg(QString::fromLatin1(livro))
                    .arg(entidade)
                    .arg(QString::fromLatin1(numero), QString::fromLatin1(data), QString::fromLatin1(valor)));
    }
    // A título of MATRIZ that uses `valor` of the note (the database lowers its balance).
    // (of the note's own entity: the database refuses another's)
    void Titulo(int pk, int nota, const char* livro, const char* valor, int entidade = 303) {
        Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, FK_ENTIDADES, "
                "DOCUMENTO, DESCRICAOHISTORICO, VALORORIGINAL, VALORTOTAL, FK_NOTAEMPENHO) values (%1, 1, "
                "'%2', '2026-03-15', %5, 'T%1', 'TITULO', %3, %3, %4)"_s.arg(pk)
                    .arg(QString::fromLatin1(livro), QString::fromLatin1(valor))
                    .arg(nota)
                    .arg(entidade));
    }
    std::unique_ptr<TCadNotaEmpenho> Abre(const QString& livro, int pk = 0) {
        auto f = std::make_unique<TCadNotaEmpenho>(nullptr, livro);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    // The names the entity lookup offers for a filter typed into its list.
    static QStringList Oferecidas(TCvDbLookupComboBox* c, const QString& filtro) {
        c->DropDown();
        QStringList nomes;
        if (!c->EditFiltro()) return nomes;
        c->EditFiltro()->setText(filtro);
        c->AplicaFiltro();
        TClientDataSet* ds = c->DataSetLookup();
        for (ds->First(); !ds->Eof(); ds->Next())
            nomes << ds->FieldByName(u"NOME")->AsString();
        nomes.sort();
        c->FechaLista(false);
        return nomes;
    }
    // The form in front, taking the keys, as after a click on it.
    static void Ativa(QWidget& janela) {
        janela.activateWindow();
        QApplication::setActiveWindow(&janela);
        (void)QTest::qWaitForWindowActive(&janela, 1000);
    }
    // The texts of the first column of a query, in its order.
    QStringList Linhas(const QString& sql) {
        const QString v = Valor(u"select list(X, '|') from (%1) as L (X)"_s.arg(sql)).toString();
        return v.isEmpty() ? QStringList() : v.split(u'|');
    }
    static void Entra(QWidget* w) {
        QFocusEvent e(QEvent::FocusIn);
        QCoreApplication::sendEvent(w, &e);
    }
};

// Each book has its caption, rights name and entity label, and offers only its own entities.
TEST_F(NotasEmpenho, CadaLivroComSeusNomesESuasEntidades) {
    struct Caso {
        const char* livro;
        const char* titulo;
        const char* nome;
        const char* rotulo;
        QStringList entidades;
    };
    const Caso casos[] = {
        {"R", "Notas de Empenho a Receber", "CadNotaEmpenhoReceber", "Cliente", {u"ALFA CLIENTE LTDA"_s}},
        {"P", "Notas de Empenho a Pagar", "CadNotaEmpenhoPagar", "Fornecedor", {u"ALFA FORNECEDOR LTDA"_s}},
        // any other value is the payable book
        {"X", "Notas de Empenho a Pagar", "CadNotaEmpenhoPagar", "Fornecedor", {u"ALFA FORNECEDOR LTDA"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.livro);
        auto f = Abre(QString::fromLatin1(c.livro));
        // the toolbar adds the mode to the caption
        EXPECT_TRUE(f->windowTitle().startsWith(QString::fromUtf8(c.titulo))) << f->windowTitle().toStdString();
        EXPECT_EQ(f->objectName(), QString::fromLatin1(c.nome));
        bool rotulo = false;
        for (QLabel* l : f->findChildren<QLabel*>())
            rotulo = rotulo || l->text() == QString::fromLatin1(c.rotulo);
        EXPECT_TRUE(rotulo);
        f->ToolBar->BotaoInclue->Click();
        EXPECT_EQ(Oferecidas(f->DbLCBEntidade, u"ALFA"_s), c.entidades);
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

// A new note takes the company, the book and today; the balance is the database's (the value
// when no título uses it), and the grid shows the entity's name.
TEST_F(NotasEmpenho, NovaNotaGravadaComOSaldoDoBanco) {
    auto f = Abre(u"P"_s);
    f->ToolBar->InclusaoEmLote = false; // on by default: a saved note would open the next one
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    TClientDataSet& ds = *f->cds();
    EXPECT_EQ(ds.FieldByName(u"FK_EMPRESAS")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"PAGARRECEBER")->AsString(), u"P"_s);
    EXPECT_EQ(ToQDate(ds.FieldByName(u"DATA")->AsDateTime()), QDate::currentDate());
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(302);
    ds.FieldByName(u"CODIGO")->SetAsString(u"2026NE000101"_s);
    ds.FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"1500.00").value());
    ds.FieldByName(u"SALDO")->SetAsCurrency(Currency::FromString(u"99999").value()); // never the client's
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Conta(u"select count(*) from NOTAEMPENHO where CODIGO = '2026NE000101' and PAGARRECEBER = 'P' "
                    "and FK_EMPRESAS = 1 and VALOR = 1500 and SALDO = 1500"_s),
              1);
    EXPECT_EQ(ds.FieldByName(u"NOMEENTIDADE")->AsString(), u"ALFA FORNECEDOR LTDA"_s);
    Fotografa(f.get(), u"FCadNotaEmpenho"_s);
}

// Used 400,00 of 1.000,00: the form shows both; raising the value by 100,00 raises the balance
// shown by 100,00 before saving, and the saved balance is the new value less the títulos.
TEST_F(NotasEmpenho, SaldoMostradoSegueOValor) {
    Nota(501, "P", "NE-7", "1000");
    Titulo(601, 501, "P", "400");
    ASSERT_EQ(Valor(u"select SALDO from NOTAEMPENHO where PK = 501"_s).toDouble(), 600.0);
    auto f = Abre(u"P"_s, 501);
    EXPECT_EQ(f->EdUtilizado->text(), u"400,00"_s);
    EXPECT_EQ(f->EdSaldo->text(), u"600,00"_s);
    EXPECT_TRUE(f->BtnVisualizarTitulos->isEnabled());
    f->ToolBar->BotaoAltera->Click();
    EXPECT_FALSE(f->BtnVisualizarTitulos->isEnabled());
    Entra(f->DbENValor);
    f->DbENValor->setText(u"1.100,00"_s);
    f->SaiValor();
    EXPECT_EQ(f->EdSaldo->text(), u"700,00"_s);
    EXPECT_EQ(Valor(u"select SALDO from NOTAEMPENHO where PK = 501"_s).toDouble(), 600.0);
    // leaving again without a change moves nothing
    Entra(f->DbENValor);
    f->SaiValor();
    EXPECT_EQ(f->EdSaldo->text(), u"700,00"_s);
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Currency::FromString(u"1100").value());
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Valor(u"select SALDO from NOTAEMPENHO where PK = 501"_s).toDouble(), 700.0);
    EXPECT_EQ(f->EdSaldo->text(), u"700,00"_s);
}

// "Visualizar Títulos" reads the note again: a título saved elsewhere shows in its balance.
TEST_F(NotasEmpenho, VisualizarTitulosReleOSaldo) {
    Nota(502, "R", "NE-8", "250");
    auto f = Abre(u"R"_s, 502);
    EXPECT_EQ(f->EdSaldo->text(), u"250,00"_s);
    Titulo(602, 502, "R", "100.10");
    f->BtnVisualizarTitulos->click();
    EXPECT_EQ(f->EdSaldo->text(), u"149,90"_s);
    EXPECT_EQ(f->EdUtilizado->text(), u"100,10"_s);
}

// A number is kept once per company, book and entity: the form refuses it with the message for
// the same entity, the other entity and the other book take it, and the database refuses what the
// form did not see.
TEST_F(NotasEmpenho, NumeroUmaVezPorLivroEEntidade) {
    Nota(503, "P", "NE-9", "10", 302);
    auto f = Abre(u"P"_s);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(302);
    f->DbECCodigo->setText(u"NE-9"_s);
    EXPECT_FALSE(f->NumeroValido());
    EXPECT_TRUE(Textos.contains(u"Número de Nota de Empenho já existe."_s));
    f->DbECCodigo->setText(u"NE-10"_s);
    EXPECT_TRUE(f->NumeroValido());
    // another public body may have sent the same number
    f->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(303);
    f->DbECCodigo->setText(u"NE-9"_s);
    EXPECT_TRUE(f->NumeroValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    // the note's own number while changing it is no repetition
    f->ToolBar->PosicionaRegistro(503, true);
    f->ToolBar->BotaoAltera->Click();
    f->DbECCodigo->setText(u"NE-9"_s);
    EXPECT_TRUE(f->NumeroValido());
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();

    auto r = Abre(u"R"_s);
    r->ToolBar->BotaoInclue->Click();
    r->cds()->FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(302);
    r->DbECCodigo->setText(u"NE-9"_s);
    EXPECT_TRUE(r->NumeroValido());
    Respostas = {6};
    r->ToolBar->BotaoCancela->Click();

    Nota(504, "R", "NE-9", "10", 302);
    Nota(505, "P", "NE-9", "10", 303);
    EXPECT_ANY_THROW(Nota(506, "P", "NE-9", "10", 302));
    // moving a note into a book, or to an entity, that has its number
    EXPECT_ANY_THROW(Executa(u"update NOTAEMPENHO set PAGARRECEBER = 'P' where PK = 504"_s));
    EXPECT_ANY_THROW(Executa(u"update NOTAEMPENHO set FK_ENTIDADES = 302 where PK = 505"_s));
}

// The clerk registers two public bodies' notes of one number with the keys and the mouse: the
// second body's note is saved; the first body's number again is refused when the number is left,
// and, typed before its entity was chosen, when the note is saved; nothing of it is written.
TEST_F(NotasEmpenho, DuasEntidadesMesmoNumeroPeloTeclado) {
    Nota(520, "R", "2026NE000007", "800", 301);
    auto f = Abre(u"R"_s);
    f->ToolBar->InclusaoEmLote = false;
    Ativa(*f);
    const auto nova = [&](const QString& entidade, const QString& numero) {
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        EXPECT_EQ(f->ToolBar->Estado, 1);
        f->DbLCBEntidade->SetFocus();
        QTest::keyClicks(f->DbLCBEntidade->Edit(), entidade);
        QTest::keyClick(f->DbLCBEntidade->Edit(), Qt::Key_Tab);
        f->DbECCodigo->setFocus();
        QTest::keyClicks(f->DbECCodigo, numero);
        QTest::keyClick(f->DbECCodigo, Qt::Key_Tab);
    };
    const auto valor = [&](const QString& texto) {
        f->DbENValor->setFocus();
        f->DbENValor->selectAll();
        QTest::keyClicks(f->DbENValor, texto);
        QTest::keyClick(f->DbENValor, Qt::Key_Tab);
    };
    nova(u"303"_s, u"2026ne000007"_s);
    EXPECT_FALSE(Textos.contains(u"Número de Nota de Empenho já existe."_s))
        << Textos.join(u" | "_s).toStdString();
    valor(u"500"_s);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Linhas(u"select FK_ENTIDADES || ':' || cast(VALOR as integer) from NOTAEMPENHO where CODIGO = "
                     "'2026NE000007' order by FK_ENTIDADES"_s),
              (QStringList{u"301:800"_s, u"303:500"_s}));

    // the first body's number again: refused as the number is left
    Textos.clear();
    nova(u"301"_s, u"2026NE000007"_s);
    EXPECT_TRUE(Textos.contains(u"Número de Nota de Empenho já existe."_s))
        << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    QTest::mouseClick(f->ToolBar->BotaoCancela, Qt::LeftButton);
    EXPECT_EQ(f->ToolBar->Estado, 0);

    // the number typed first, then the entity that has it: refused when saved
    Textos.clear();
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    f->DbECCodigo->setFocus();
    QTest::keyClicks(f->DbECCodigo, u"2026NE000007"_s);
    QTest::keyClick(f->DbECCodigo, Qt::Key_Tab);
    valor(u"100"_s);
    f->DbLCBEntidade->SetFocus();
    QTest::keyClicks(f->DbLCBEntidade->Edit(), u"301"_s);
    QTest::keyClick(f->DbLCBEntidade->Edit(), Qt::Key_Tab);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Número de Nota de Empenho já existe."_s))
        << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    QTest::mouseClick(f->ToolBar->BotaoCancela, Qt::LeftButton);
    EXPECT_EQ(Conta(u"select count(*) from NOTAEMPENHO where CODIGO = '2026NE000007'"_s), 2);
}

// A body's note stored as "2026ne000009" (written by another program): the same number typed with
// a blank in the middle, for the same body, is refused as the number is left; the note is not
// written, by the form nor by a forged request.
TEST_F(NotasEmpenho, NumeroSemDistinguirMaiusculasNemEspacos) {
    Nota(521, "R", "2026ne000009", "800", 301);
    auto f = Abre(u"R"_s);
    f->ToolBar->InclusaoEmLote = false;
    Ativa(*f);
    QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbLCBEntidade->SetFocus();
    QTest::keyClicks(f->DbLCBEntidade->Edit(), u"301"_s);
    QTest::keyClick(f->DbLCBEntidade->Edit(), Qt::Key_Tab);
    Textos.clear();
    f->DbECCodigo->setFocus();
    QTest::keyClicks(f->DbECCodigo, u"2026NE 000009"_s);
    QTest::keyClick(f->DbECCodigo, Qt::Key_Tab);
    EXPECT_TRUE(Textos.contains(u"Número de Nota de Empenho já existe."_s)) << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    QTest::mouseClick(f->ToolBar->BotaoCancela, Qt::LeftButton);
    EXPECT_ANY_THROW(Nota(522, "R", "2026NE000009", "100", 301));
    EXPECT_EQ(Conta(u"select count(*) from NOTAEMPENHO where FK_ENTIDADES = 301"_s), 1);
}

// A note of 1.000,00 with a título of 600,00: the clerk lowers it to 400,00 and saves; the
// database refuses it with the value in use, the note keeps 1.000,00 and its balance 400,00; the
// clerk then types 600,00 and the note is saved with nothing left.
TEST_F(NotasEmpenho, ValorAbaixoDoUtilizadoRecusado) {
    Nota(530, "P", "NE-30", "1000", 302);
    Titulo(630, 530, "P", "600", 302);
    auto f = Abre(u"P"_s, 530);
    Ativa(*f);
    EXPECT_EQ(f->EdSaldo->text(), u"400,00"_s);
    const auto grava = [&](const QString& texto) {
        Textos.clear();
        if (f->ToolBar->Estado == 0) QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
        f->DbENValor->setFocus();
        f->DbENValor->selectAll();
        QTest::keyClicks(f->DbENValor, texto);
        QTest::keyClick(f->DbENValor, Qt::Key_Tab);
        QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    };
    grava(u"400"_s);
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.join(u" | "_s).contains(
        u"O valor da Nota de Empenho não pode ser menor que o já utilizado pelos seus títulos (600,00)."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Linhas(u"select cast(VALOR as integer) || ':' || cast(SALDO as integer) from NOTAEMPENHO "
                     "where PK = 530"_s),
              QStringList{u"1000:400"_s});
    grava(u"600"_s);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Linhas(u"select cast(VALOR as integer) || ':' || cast(SALDO as integer) from NOTAEMPENHO "
                     "where PK = 530"_s),
              QStringList{u"600:0"_s});
    EXPECT_EQ(f->EdSaldo->text(), u"0,00"_s);
}

// The openers: the menu's book and key, and a lookup's "+" with the key alone (the payable book).
TEST_F(NotasEmpenho, AberturasDasNotas) {
    RegistraAberturasPayables();
    ASSERT_TRUE(AberturaRegistrada(u"AbreCadNotaEmpenho"_s));
    ASSERT_TRUE(AberturaRegistrada(u"AbreSelRelNotasEmpenho"_s));
    Nota(506, "R", "NE-11", "10");
    QStringList vistos;
    const auto abre = [&](const QVariantList& a) {
        QTimer::singleShot(0, [&] {
            if (auto* f = qobject_cast<TCadNotaEmpenho*>(QApplication::activeModalWidget())) {
                vistos << f->objectName() + u":"_s + QString::number(f->cds()->PegaPk());
                f->reject();
            }
        });
        return ExecutaAbertura(u"AbreCadNotaEmpenho"_s, nullptr, a);
    };
    abre({u"R"_s, 506});
    abre({0});
    EXPECT_EQ(vistos, (QStringList{u"CadNotaEmpenhoReceber:506"_s, u"CadNotaEmpenhoPagar:0"_s}));
}

// The selection hands the report its lines in order; the title spells the closed notes as the
// system does; both report types accept the lines and pick the notes by situation.
TEST_F(NotasEmpenho, SelecaoDoRelatorio) {
    Nota(510, "P", "NE-20", "100", 302, "2026-01-05");
    Nota(511, "P", "NE-21", "100", 303, "2026-02-05");
    Nota(512, "R", "NE-22", "100", 303, "2026-02-06");
    Titulo(610, 511, "P", "100"); // closed: nothing left
    Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) values "
            "(7701, 177, 7701, 'NOTAS', 'N')"_s);
    Executa(u"insert into LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, FLAGSISTEMA) values "
            "(7801, 178, 7801, 'NOTAS E TITULOS', 'N')"_s);
    TSelRelNotasEmpenho f(nullptr, u"P"_s);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Seleção para Impressão de Notas de Empenho"_s);
    EXPECT_TRUE(f.RBEmAberto->isChecked());
    EXPECT_EQ(f.Variaveis(),
              (QStringList{u"iFk_Empresas=1"_s, u"dInicial='30.12.1899'"_s, u"dFinal='30.12.1899'"_s,
                           u"iPkNotaEmpenho=0"_s, u"iFk_Entidades=0"_s, u"sPagarReceber='P'"_s,
                           u"sSituacao='A'"_s}));
    // typed text that is no chosen row never becomes a key
    f.DbLCBEntidade->AtribuiTexto(u"1 or 1=1"_s);
    EXPECT_EQ(f.Variaveis()[4], u"iFk_Entidades=0"_s);
    f.EdDataInicial->SetAsDate(FromQDate(QDate(2026, 2, 1)));
    f.EdDataFinal->SetAsDate(FromQDate(QDate(2026, 2, 28)));
    f.RBEncerradas->setChecked(true);
    EXPECT_EQ(f.Titulo(), u"Notas de Empenho - Situação: Enderradas - 01/02/26 a 28/02/26"_s);

    const auto notas = [&](int relatorio) {
        QString sql =
            Valor(u"select TEXTOSQL from SELECTSRELATORIOS where PK = %1"_s.arg(relatorio)).toString();
        bool vazio = false;
        EXPECT_TRUE(SubstituiParametros(sql, f.Variaveis(), vazio));
        auto ds = CriaConsultaGenerica(u"select distinct CODIGO from ("_s + sql + u") order by 1"_s);
        ds->Open();
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(u"CODIGO")->AsString();
        return r.join(u';');
    };
    EXPECT_EQ(notas(177), u"NE-21"_s);
    EXPECT_EQ(notas(178), u"NE-21"_s);
    f.RBTodas->setChecked(true);
    f.EdDataInicial->SetAsDate(DataVazia);
    f.EdDataFinal->SetAsDate(DataVazia);
    EXPECT_EQ(notas(177), u"NE-20;NE-21"_s);
    f.RBEmAberto->setChecked(true);
    EXPECT_EQ(notas(177), u"NE-20"_s);
    EXPECT_EQ(notas(178), u""_s); // no título uses the open note

    // the layouts of both report types are offered, the installation's first
    QStringList layouts;
    TClientDataSet* ds = f.DbLCBLayout->DataSetLookup();
    ASSERT_TRUE(ds);
    for (ds->First(); !ds->Eof(); ds->Next())
        if (!ds->FieldByName(u"PK")->IsNull()) layouts << ds->FieldByName(u"DESCRICAO")->AsString();
    EXPECT_EQ(layouts, (QStringList{u"Notas de Empenho"_s, u"Notas de Empenho e seus Títulos"_s, u"NOTAS"_s,
                                    u"NOTAS E TITULOS"_s}));
    Fotografa(&f, u"FSelRelNotasEmpenho"_s);
}

} // namespace
