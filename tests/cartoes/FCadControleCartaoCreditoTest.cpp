// The card-sale register end to end: the repasse instalments as the sale is typed, the fee of the
// administrator by kind and number of instalments, the guard of received sales, and the import of
// a fiscal printer's card-sales file.
#include "banking/FCadControleCartaoCredito.h"
#include "ApoioCartoes.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/Field.h"

#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Parcela {
    QDate repasse;
    const char *bruto, *liquido;
};

class CadControleCartaoTeste : public CartoesTeste {
protected:
    std::unique_ptr<TCadControleCartaoCredito> Abre() {
        auto f = std::make_unique<TCadControleCartaoCredito>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(0));
        f->show();
        return f;
    }
    // A credit sale of 100,00 of administrator 30 on Thursday 05/03/2026 in N instalments.
    void NovaVenda(TCadControleCartaoCredito& f, int parcelas) {
        f.ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& v = *f.cds();
        v.FieldByName(u"CARTAODEBITOCREDITO")->SetAsString(u"C"_s);
        v.FieldByName(u"FK_ADMCARTAOCREDITO")->SetAsInteger(30);
        v.FieldByName(u"DATALANCAMENTO")->SetAsDateTime(FromQDate(QDate(2026, 3, 5)));
        v.FieldByName(u"VALORVENDA")->SetAsCurrency(Rs("100.00"));
        v.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(parcelas);
    }
    void ConfereParcelas(TCadControleCartaoCredito& f, const std::vector<Parcela>& esperadas) {
        TClientDataSet& p = *f.cdsParcelasCartao();
        ASSERT_EQ(p.RecordCount(), int(esperadas.size()));
        int i = 0;
        for (p.First(); !p.Eof(); p.Next(), ++i) {
            EXPECT_EQ(p.FieldByName(u"NUMEROPARCELA")->AsInteger(), i + 1);
            EXPECT_EQ(ToQDate(p.FieldByName(u"DATAREPASSE")->AsDateTime()), esperadas[i].repasse) << i;
            EXPECT_EQ(p.FieldByName(u"VALORPARCELA")->AsCurrency(), Rs(esperadas[i].bruto)) << i;
            EXPECT_EQ(p.FieldByName(u"VALORRECEBER")->AsCurrency(), Rs(esperadas[i].liquido)) << i;
            EXPECT_EQ(p.FieldByName(u"VALOREMABERTO")->AsCurrency(), Rs(esperadas[i].liquido)) << i;
        }
    }
};

// New sale: today, not in cash, not financed, one instalment.
TEST_F(CadControleCartaoTeste, NovaVendaComOsPadroes) {
    auto f = Abre();
    EXPECT_EQ(f->windowTitle().left(38), u"Controle de Cartão de Crédito e Débito"_s);
    f->ToolBar->BotaoInclue->Click();
    TClientDataSet& v = *f->cds();
    EXPECT_EQ(ToQDate(v.FieldByName(u"DATALANCAMENTO")->AsDateTime()), QDate::currentDate());
    EXPECT_EQ(v.FieldByName(u"EMCAIXA")->AsString(), u"N"_s);
    EXPECT_EQ(v.FieldByName(u"PARCPELAADMINISTRADORA")->AsString(), u"N"_s);
    EXPECT_EQ(v.FieldByName(u"NUMEROPARCELAS")->AsInteger(), 1);
    EXPECT_EQ(v.FieldByName(u"FK_EMPRESAS")->AsInteger(), cenario::kMatriz);
    // one instalment: financing by the administrator means nothing
    EXPECT_FALSE(f->DbCBParcPelaAdministradora->isEnabled());
    EXPECT_FALSE(f->BtnLeArqMDF->isEnabled());
    f->ToolBar->BotaoCancela->Click();
    EXPECT_TRUE(f->BtnLeArqMDF->isEnabled());
}

// 100,00 in 3 at 2,50 %: 33,33/33,33/33,34 gross, 32,50/32,50/32,51 net, 30 days apart from
// the first repasse (05/03 + 30 = Saturday 04/04, moved to Monday 06/04). Financed by the
// administrator: one instalment of 100,00, 97,50 net. Saved with its instalments.
TEST_F(CadControleCartaoTeste, ParcelasDeRepasse) {
    auto f = Abre();
    NovaVenda(*f, 3);
    EXPECT_EQ(f->CalcDiasRepasse, 30);
    EXPECT_EQ(f->cds()->FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("2.50"));
    EXPECT_EQ(f->cds()->FieldByName(u"NOMEADMCARTAO")->AsString(), u"REDE CARTOES"_s);
    ConfereParcelas(*f, {{QDate(2026, 4, 6), "33.33", "32.50"},
                         {QDate(2026, 5, 4), "33.33", "32.50"},
                         {QDate(2026, 6, 3), "33.34", "32.51"}});
    EXPECT_EQ(f->CalcValorReceber(), Rs("97.51"));
    EXPECT_EQ(f->LblTotalReceber->text(), u"97,51"_s);
    EXPECT_TRUE(f->DbCBParcPelaAdministradora->isEnabled());

    f->cds()->FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"S"_s);
    ConfereParcelas(*f, {{QDate(2026, 4, 6), "100.00", "97.50"}});

    f->ToolBar->BotaoGrava->Click();
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    const int pk = f->cds()->PegaPk();
    EXPECT_EQ(
        Linhas(
            u"select FK_ADMCARTAOCREDITO, CARTAODEBITOCREDITO, NUMEROPARCELAS, PARCPELAADMINISTRADORA, "
            "EMCAIXA, cast(TAXAADMINISTRATIVA as varchar(20)) from CONTROLECARTAO where PK = %1"_s.arg(pk)),
        QStringList{u"30 C 3 S N 2.50"_s});
    EXPECT_EQ(
        Linhas(u"select NUMEROPARCELA, cast(DATAREPASSE as varchar(10)), cast(VALORPARCELA as varchar(20)), "
               "cast(VALORRECEBER as varchar(20)), cast(VALOREMABERTO as varchar(20)) from "
               "PARCELASCONTROLECARTAO where FK_CONTROLECARTAO = %1"_s.arg(pk)),
        QStringList{u"1 2026-04-06 100.00 97.50 97.50"_s});
    // the database numbered the code
    EXPECT_GT(Conta(u"select CODIGO from CONTROLECARTAO where PK = %1"_s.arg(pk)), 0);
    ConfereDinheiro();
    Fotografa(f.get(), u"FCadControleCartaoCredito"_s);
}

// The fee follows the number of instalments (3,80 % up to 6), and a typed fee is kept until the
// number changes again; back to one instalment unticks "Parcelado pela Administradora".
TEST_F(CadControleCartaoTeste, TaxaRelidaPeloNumeroDeParcelas) {
    auto f = Abre();
    NovaVenda(*f, 6);
    TClientDataSet& v = *f->cds();
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("3.80"));
    v.FieldByName(u"TAXAADMINISTRATIVA")->SetAsCurrency(Rs("2.00"));
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("2.00"));
    ASSERT_EQ(f->cdsParcelasCartao()->RecordCount(), 6);
    f->cdsParcelasCartao()->First();
    // 16,67 × 98 % = 16,3366
    EXPECT_EQ(f->cdsParcelasCartao()->FieldByName(u"VALORRECEBER")->AsCurrency(), Rs("16.34"));
    v.FieldByName(u"PARCPELAADMINISTRADORA")->SetAsString(u"S"_s);
    v.FieldByName(u"NUMEROPARCELAS")->SetAsInteger(1);
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("2.50"));
    EXPECT_EQ(v.FieldByName(u"PARCPELAADMINISTRADORA")->AsString(), u"N"_s);
    EXPECT_FALSE(f->DbCBParcPelaAdministradora->isEnabled());
    // a debit sale takes the debit fee and days
    v.FieldByName(u"CARTAODEBITOCREDITO")->SetAsString(u"D"_s);
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("1.50"));
    EXPECT_EQ(f->CalcDiasRepasse, 1);
    ConfereParcelas(*f, {{QDate(2026, 3, 6), "100.00", "98.50"}});
}

// Typed through the keyboard: a typed fee stays while the focus passes through every field; a
// credit-only administrator (40, "VISA CREDITO") is no longer the sale's once the kind becomes
// debit, so the sale is not saved as a debit sale of an administrator that takes no debit cards
// (with no debit fee nor days: the whole amount to receive the next day); the required
// administrator is asked for, and one that takes debit cards (30) gives its debit fee and days.
TEST_F(CadControleCartaoTeste, DigitadaPeloTecladoComTipoQueAAdministradoraAceita) {
    auto f = Abre();
    MostraJanela(*f);
    const auto digita = [](QWidget* w, const QString& texto) {
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f->ToolBar->Estado, 1);
    digita(f->DbCBTipoCartao, u"C"_s);
    digita(f->DbLCBAdmCartao, u"40"_s);
    digita(f->DbEDDataLancamento, u"050326"_s);
    digita(f->DbENValorVenda, u"100,00"_s);
    digita(f->DbENNumeroParcelas, u"3"_s);
    TClientDataSet& v = *f->cds();
    EXPECT_EQ(v.FieldByName(u"FK_ADMCARTAOCREDITO")->AsInteger(), 40);
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("3.00"));
    digita(f->DbENTaxaAdministrativa, u"2,00"_s);
    f->DbENCodigo->setFocus();
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("2.00"));
    // 33,33 less 2 % = 32,6634
    ConfereParcelas(*f, {{QDate(2026, 4, 6), "33.33", "32.66"},
                         {QDate(2026, 5, 4), "33.33", "32.66"},
                         {QDate(2026, 6, 3), "33.34", "32.67"}});

    digita(f->DbCBTipoCartao, u"D"_s);
    EXPECT_EQ(v.FieldByName(u"CARTAODEBITOCREDITO")->AsString(), u"D"_s);
    EXPECT_TRUE(v.FieldByName(u"FK_ADMCARTAOCREDITO")->IsNull());
    Textos.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f->ToolBar->Estado, 1);
    EXPECT_FALSE(Textos.isEmpty());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO"_s), 0);

    digita(f->DbLCBAdmCartao, u"30"_s);
    EXPECT_EQ(v.FieldByName(u"TAXAADMINISTRATIVA")->AsCurrency(), Rs("1.50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    // 05/03 + 1 day, then every 30 days on business days; 33,33 less 1,5 % = 32,830
    EXPECT_EQ(
        Linhas(u"select V.CARTAODEBITOCREDITO, V.FK_ADMCARTAOCREDITO, cast(P.DATAREPASSE as varchar(10)), "
               "cast(P.VALORRECEBER as varchar(20)) from CONTROLECARTAO V join PARCELASCONTROLECARTAO P on "
               "P.FK_CONTROLECARTAO = V.PK order by P.NUMEROPARCELA"_s),
        (QStringList{u"D 30 2026-03-06 32.83"_s, u"D 30 2026-04-06 32.83"_s, u"D 30 2026-05-05 32.84"_s}));
    ConfereDinheiro();
}

// A sale with a received instalment is neither changed nor deleted; the code is unique within
// the company.
TEST_F(CadControleCartaoTeste, VendaRecebidaNaoMuda) {
    Executa(
        u"insert into CONTROLECARTAO (PK, FK_EMPRESAS, FK_ADMCARTAOCREDITO, CODIGO, CARTAODEBITOCREDITO, "
        "VALORVENDA, NUMEROPARCELAS, DATALANCAMENTO) values (9001, 1, 30, 7, 'D', 100, 1, '2026-03-01')"_s);
    Executa(u"insert into PARCELASCONTROLECARTAO (PK, FK_CONTROLECARTAO, NUMEROPARCELA, VALORPARCELA, "
            "VALORRECEBER, DATAREPASSE) values (9011, 9001, 1, 100, 98.50, '2026-03-02')"_s);
    Executa(
        u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
        "DATAEMISSAO, DATACOMPENSACAO, VINCULADO) values (9070, 1, 11, 'C', 30, '2026-03-02', '2026-03-02', 'N')"_s);
    Executa(
        u"insert into RECEBIMENTOPARCCONTROLECARTAO (PK, FK_MOVTOCONTACORRENTE, FK_PARCELASCONTROLECARTAO, "
        "VALORRECEBIDO) values (9071, 9070, 9011, 30)"_s);
    auto f = Abre();
    ASSERT_EQ(f->cds()->PegaPk(), 9001);
    EXPECT_TRUE(f->ExistemBaixasCartao());
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO where PK = 9001"_s), 1);
    EXPECT_TRUE(Textos.contains(u"Controle de Cartão não pode ser alterado pois existem baixas."_s));
    EXPECT_TRUE(Textos.contains(u"Controle de Cartão não pode ser excluido pois existem baixas."_s));
    ConfereDinheiro();

    NovaVenda(*f, 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(7);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s)) << Textos.join(u" | "_s).toStdString();
    f->ToolBar->BotaoCancela->Click();
}

// The file of 01/12/2009: 80,00 under "VISA CREDITO" (credit, 3,00 %, 30 days), 130,00 of cash
// less change under "Dinheiro" (debit), the cheque line and a name with quotes skipped (no
// administrator of those names; the name travels as a value, never as SQL), all in one save. The
// same file again is refused with nothing saved.
TEST_F(CadControleCartaoTeste, ImportaArquivoDoECF) {
    const QString arquivo = QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/cartoes/BE000001.1C9"_s;
    auto f = Abre();
    QString pasta;
    DialogoAbrirArquivoBancario = [&](const QString&, const QString& nome, const QString& filtro) {
        pasta = nome;
        EXPECT_EQ(filtro, u"Arquivo Bematech MFD|BE*.*"_s);
        return arquivo;
    };
    const QString iniAnterior = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = u"teste_cartoes_mfd.ini"_s;
    QFile::remove(CaminhoArquivoIni());
    f->BtnLeArqMDF->click();
    DialogoAbrirArquivoBancario = nullptr;
    // without the key the dialog starts in the documents folder
    EXPECT_EQ(pasta, PastaMeusDocumentos());
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO"_s), 2);
    Executa(u"delete from CONTROLECARTAO"_s);
    GravaIniString(u"Financeiro"_s, u"PastaArquivoMFD"_s, u"/tmp/ecf"_s);
    DialogoAbrirArquivoBancario = [&](const QString&, const QString& nome, const QString&) {
        pasta = nome;
        return arquivo;
    };
    f->BtnLeArqMDF->click();
    DialogoAbrirArquivoBancario = nullptr;
    QFile::remove(CaminhoArquivoIni());
    Ambiente->ArquivoIni = iniAnterior;
    EXPECT_EQ(pasta, u"/tmp/ecf"_s);
    EXPECT_EQ(
        Linhas(u"select V.CARTAODEBITOCREDITO, V.FK_ADMCARTAOCREDITO, cast(V.DATALANCAMENTO as varchar(10)), "
               "cast(V.VALORVENDA as varchar(20)), cast(V.TAXAADMINISTRATIVA as varchar(20)), V.APROVACAO, "
               "V.EMCAIXA, V.NUMEROPARCELAS, cast(P.DATAREPASSE as varchar(10)), "
               "cast(P.VALORRECEBER as varchar(20)) "
               "from CONTROLECARTAO V join PARCELASCONTROLECARTAO P on P.FK_CONTROLECARTAO = V.PK "
               "order by V.VALORVENDA"_s),
        (QStringList{u"C 40 2009-12-01 80.00 3.00 BE050875610000000001 N 1 2009-12-31 77.60"_s,
                     u"D 41 2009-12-01 130.00 0.00 BE050875610000000001 N 1 2009-12-01 130.00"_s}))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    ConfereDinheiro();

    Textos.clear();
    f->ImportaArquivoMFD(arquivo);
    EXPECT_EQ(Textos, QStringList{u"Movimento de Cartão desta ECF já cadastrado nesta data."_s});
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO"_s), 2);
}

// A file cut short inside a record (here in the amount of the card line, which would read 0,00,
// and before the change, which would leave the cash at 150,00) and a file whose extension carries
// no date (day 33) are refused whole, saying why; nothing is saved.
TEST_F(CadControleCartaoTeste, ArquivoCortadoOuSemDataNaoGravaNada) {
    QFile origem(QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/cartoes/BE000001.1C9"_s);
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    const QByteArray todo = origem.readAll();
    const int corte = int(todo.indexOf("VISA CREDITO   000000000")) + 24;
    QTemporaryDir dir;
    struct Caso {
        QString nome;
        QByteArray conteudo;
        QString mensagem;
    };
    const Caso casos[] = {
        {u"BE000001.1C9"_s, todo.left(corte),
         u"Linha 3 do arquivo incompleta: o registro tem 76 das 80 posições. O arquivo parece cortado; nada "
         "foi importado."_s},
        {u"BE000001.X19"_s, todo,
         u"A extensão do arquivo \"BE000001.X19\" não traz a data do movimento (dia, mês e ano): nada foi "
         "importado."_s},
    };
    auto f = Abre();
    for (const Caso& c : casos) {
        QFile arquivo(dir.filePath(c.nome));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(c.conteudo);
        arquivo.close();
        Textos.clear();
        f->ImportaArquivoMFD(arquivo.fileName());
        EXPECT_EQ(Textos, QStringList{c.mensagem});
        EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO"_s), 0) << c.nome.toStdString();
        EXPECT_EQ(f->cds()->ChangeCount(), 0);
    }
}

// An amount that is no number ends the import naming its line; nothing is saved, not even the
// sale read before it, and the next save does not carry it.
TEST_F(CadControleCartaoTeste, ValorInvalidoNaoGravaNada) {
    auto f = Abre();
    f->ImportaArquivoMFD(QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/cartoes/BE000002.1C9"_s);
    EXPECT_EQ(Textos, QStringList{u"Valor inválido na linha 3 do arquivo: \"00000000150X0\"."_s});
    EXPECT_EQ(Conta(u"select count(*) from CONTROLECARTAO"_s), 0);
    EXPECT_EQ(f->cds()->ChangeCount(), 0);
    // an unreadable file is no import and says nothing
    Textos.clear();
    f->ImportaArquivoMFD(u"/nao/existe/BE.1C9"_s);
    EXPECT_TRUE(Textos.isEmpty());
}

} // namespace
