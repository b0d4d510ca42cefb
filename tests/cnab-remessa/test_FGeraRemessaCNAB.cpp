// The collection remittance offscreen through the server: the golden file byte for byte, the
// batch and the history it records, the default name, the row errors, the questions, and failures
// injected at the write and at the apply that leave neither file nor batch.
#include "FixtureRemessa.h"
#include "banking/FGeraRemessaCNAB.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Header, one detail per boleto and the file trailer, with texts the code page must carry; every
// line 40 characters long, as a CNAB file's records share one length.
const std::vector<AreaLayout> kLayoutOuro = {
    {1,
     1,
     {{u"", u"0REMESSA"},
      {u"", u"", u"PadR(CONTACORRENTE, 6, \" \")"},
      {u"", u"", u"DATAPROCESSAMENTO"},
      {u"NUMEROSEQUENCIAL"},
      {u"", u"", u"Replicate(\" \", 17)"}}},
    {3,
     2,
     {{u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"},
      {u"NOSSONUMERO"},
      {u"", u"|"},
      {u"NOMECLIENTE"},
      {u"", u"", u"StrZero(VALOR * 100, 10, 0)"},
      {u"", u"", u"Replicate(\" \", 6)"}}},
    {5,
     3,
     {{u"", u"9"},
      {u"", u"", u"StrZero(NUMEROSEQUENCIAL, 6, 0)"},
      {u"", u"", u"StrZero(VALORTOTALBOLETOS * 100, 12, 0)"},
      {u"", u"", u"Replicate(\" \", 21)"}}},
};

class GeraRemessa : public RemessaTeste {
protected:
    void SetUp() override {
        RemessaTeste::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        Layout(700, kLayoutOuro);
        Executa(u"update CARTEIRASCONTACORRENTE set FK_CONFIGURACAOREMESSACNAB = 700 where PK = 31"_s);
    }
    // Boletos 901 ("0001", 100,00) and 902 ("0002", 250,50) of ACME in wallet 109, generated on 1 March.
    void DoisBoletos() {
        Boleto(*cenario_, 901, kCarteira31, u"0001"_s);
        Boleto(*cenario_, 902, kCarteira31, u"0002"_s);
        Executa(u"update BOLETOS set VALOR = 250.50 where PK = 902"_s);
        Status(*cenario_, 901, 901, 1, 1);
        Status(*cenario_, 902, 902, 1, 1);
    }
    std::unique_ptr<TGeraRemessaCNAB> Abre() {
        auto f = std::make_unique<TGeraRemessaCNAB>(nullptr);
        f->show();
        f->DbLCBContaCorrente->AtribuiTexto(u"1001"_s);
        EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
        return f;
    }
    // Searches with or without the wallet and sets the run's date, time and folder.
    void Pesquisa(TGeraRemessaCNAB& f, bool carteira = true) {
        if (carteira) {
            f.DbLCBCarteira->AtribuiTexto(u"109"_s);
            EXPECT_TRUE(Sai(f.DbLCBCarteira));
        }
        f.EdDataProcessamento->SetAsDate(EncodeDate(2026, 3, 20));
        f.EdHoraProcessamento->setText(u"14:30:05"_s);
        ASSERT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        f.EdDiretorio->setText(pasta_.path());
    }
    int Lotes() { return Conta(u"select count(*) from LOTEBOLETOS"_s); }
    int StatusAtual(int boleto) {
        return Valor(u"select FK_STATUS from P_STATUSBOLETO(%1)"_s.arg(boleto)).toInt();
    }
    QStringList Arquivos() { return QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir pasta_;
};

// The file byte for byte (Windows-1252, CR LF), its default name, the batch with its code and the
// history rows that make the boletos "Arquivo Gerado".
TEST_F(GeraRemessa, GoldenFileBatchAndHistory) {
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f);
    EXPECT_EQ(f->EdNomeArquivo->text(), u"Remessa_341_109_260320_143005.txt"_s);
    EXPECT_EQ(f->EdLoteRemessa->text(), u"1"_s);
    EXPECT_TRUE(f->EdLoteRemessa->isEnabled());
    EXPECT_EQ(f->DbLCBConfigRemessa->GetAsTextSemLiterais().trimmed(), u"700"_s);
    Fotografa(f.get(), u"FGeraRemessaCNAB"_s);
    Textos.clear();
    ASSERT_TRUE(f->Gera()) << Textos.join(u" | "_s).toStdString();
    // the user is told what was written and where
    EXPECT_EQ(Textos, QStringList{u"Arquivo de remessa gerado:\r"_s +
                                  QDir(pasta_.path()).filePath(u"Remessa_341_109_260320_143005.txt"_s) +
                                  u"\r2 boletos."_s});
    EXPECT_EQ(LeArquivo(QDir(pasta_.path()).filePath(u"Remessa_341_109_260320_143005.txt"_s)),
              Fixture(u"cobranca-ouro.rem"_s));
    EXPECT_EQ(Arquivos(), QStringList{u"Remessa_341_109_260320_143005.txt"_s});
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Valor(u"select ENVIORETORNO || '/' || CODIGOREMESSA || '/' || FK_CONTACORRENTE || '/' ||\n"
                    "  FK_CARTEIRASCONTACORRENTE from LOTEBOLETOS"_s)
                  .toString(),
              u"E/1/21/31"_s);
    EXPECT_EQ(Valor(u"select DATAPROCESSAMENTO from LOTEBOLETOS"_s).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(
        Conta(u"select count(*) from HISTORICOBOLETO where FK_STATUSBOLETO = 2 and DATA = '2026-03-20'"_s),
        2);
    EXPECT_EQ(
        Valor(u"select S.DESCRICAO from P_STATUSBOLETO(902) P join STATUSBOLETO S on S.PK = P.FK_STATUS"_s)
            .toString(),
        u"Arquivo Gerado"_s);
    // the account's batch code moved on; the sent boletos leave the list
    EXPECT_EQ(Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 21"_s), 1);
    EXPECT_TRUE(f->PanelSelecao->isEnabled());
    Pesquisa(*f);
    EXPECT_EQ(f->cdsBoletos()->RecordCount(), 0);
    EXPECT_EQ(f->EdLoteRemessa->text(), u"2"_s);
}

// Without a wallet the list holds every wallet of the account and the name has nothing between
// the underscores; an account that does not number its remittances gets 0, disabled.
TEST_F(GeraRemessa, NoWalletAndAnAccountWithoutBatchCodes) {
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f, false);
    EXPECT_EQ(f->cdsBoletos()->RecordCount(), 2);
    EXPECT_EQ(f->EdNomeArquivo->text(), u"Remessa_341__260320_143005.txt"_s);
    f->Volta();
    f->DbLCBContaCorrente->AtribuiTexto(u"1002"_s);
    EXPECT_TRUE(Sai(f->DbLCBContaCorrente));
    Pesquisa(*f, false);
    EXPECT_EQ(f->EdLoteRemessa->text(), u"0"_s);
    EXPECT_FALSE(f->EdLoteRemessa->isEnabled());
}

// A formula for the name: its result without the double quotes.
TEST_F(GeraRemessa, TheNameFormulaLosesItsQuotes) {
    Executa(u"update CONFIGURACAOREMESSACNAB set FORMULANOMEARQUIVO = '\"CB\" || Left(DATAPROCESSAMENTO, 2) "
            u"|| \".REM\"'\n"
            "where PK = 700"_s);
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f);
    EXPECT_EQ(f->EdNomeArquivo->text(), u"CB20.REM"_s);
}

// A detail whose filter is false for a boleto writes no line for it, yet its history row is there.
TEST_F(GeraRemessa, AFalseFilterKeepsTheHistoryRow) {
    Executa(u"update AREAREMESSACNAB set FILTRO = 'VALOR > 200' where PK = 7002"_s);
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f);
    ASSERT_TRUE(f->Gera()) << Textos.join(u" | "_s).toStdString();
    const QByteArray linhas = LeArquivo(QDir(pasta_.path()).filePath(u"Remessa_341_109_260320_143005.txt"_s));
    EXPECT_EQ(linhas.count("\r\n"), 3);
    EXPECT_EQ(StatusAtual(901), 2);
    EXPECT_EQ(StatusAtual(902), 2);
}

// Every row error struck through and never marked, even by "Marca Todos".
TEST_F(GeraRemessa, RowErrors) {
    struct Case {
        const char16_t* ajuste; // SQL run before the search
        const char16_t* erro;
    };
    const Case cases[] = {
        {u"update BOLETOS set VENCIMENTO = '2026-03-19' where PK = 901",
         u"Data de Vencimento inferior ao processamento."},
        {u"update EMPRESAS set CNPJ = null, CPF = null where PK = 1", u"CNPJ/CPF da Empresa não informado."},
        {u"update ENTIDADES set CNPJ = null, CPF = null where PK = 100",
         u"CNPJ/CPF do Cliente não informado."},
        {u"update ENTIDADESENDERECOS set ENDERECO = null", u"Endereço do Cliente não informado."},
        {u"update ENTIDADESENDERECOS set BAIRRO = ''", u"Bairro do Cliente não informado."},
        {u"update ENTIDADESENDERECOS set CIDADE = null", u"Cidade do Cliente não informada."},
        {u"update ENTIDADESENDERECOS set CEP = null", u"CEP do Cliente não informado."},
        {u"update ENTIDADESENDERECOS set FK_ESTADOS = null", u"UF do Cliente não informado."},
        {u"update HISTORICOBOLETO set DATA = '2026-03-21' where PK = 901",
         u"Data de processamento anterior ao último histórico do boleto."},
    };
    DoisBoletos();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.erro).toStdString());
        Executa(QString::fromUtf16(c.ajuste));
        auto f = Abre();
        Pesquisa(*f);
        ASSERT_TRUE(f->cdsBoletos()->Locate(u"PK"_s, 901));
        EXPECT_EQ(f->cdsBoletos()->FieldByName(u"CalcMsgErro"_s)->AsString(), QString::fromUtf16(c.erro));
        EXPECT_EQ(f->cdsBoletos()->FieldByName(u"CalcMarcado"_s)->AsString(), u" "_s);
        f->MarcaDesmarca();
        EXPECT_EQ(f->cdsBoletos()->FieldByName(u"CalcMarcado"_s)->AsString(), u" "_s);
        f.reset();
        // back to a clean row for the next case
        Executa(u"update BOLETOS set VENCIMENTO = '2026-04-10' where PK = 901"_s);
        Executa(u"update EMPRESAS set CNPJ = '12345678000199' where PK = 1"_s);
        Executa(u"update ENTIDADES set CNPJ = '11222333000181' where PK = 100"_s);
        Executa(
            u"update ENTIDADESENDERECOS set ENDERECO = 'RUA A', BAIRRO = 'CENTRO', CIDADE = 'SAO PAULO',\n"
            "  CEP = '01001000', FK_ESTADOS = 25"_s);
        Executa(u"update HISTORICOBOLETO set DATA = '2026-03-01' where PK = 901"_s);
    }
}

// The checks before the run: folder, name, marks, and the overwrite question answered Não.
TEST_F(GeraRemessa, ChecksBeforeTheRunChangeNothing) {
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f);
    f->EdDiretorio->setText(pasta_.filePath(u"nao-existe"_s));
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos.value(Textos.size() - 1), u"Diretorio não existe."_s);
    f->EdDiretorio->setText(pasta_.path());
    for (const QString& nome : {u"../fora.txt"_s, u"sub/x.txt"_s, u"a:b"_s}) {
        f->EdNomeArquivo->setText(nome);
        EXPECT_FALSE(f->Gera());
        EXPECT_EQ(Textos.value(Textos.size() - 1), u"Nome de arquivo inválido."_s);
    }
    f->EdNomeArquivo->setText(u"R.txt"_s);
    f->MarcaTodos(false);
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos.value(Textos.size() - 1), u"Não existem boletos selecionados."_s);
    f->MarcaTodos(true);
    {
        QFile velho(pasta_.filePath(u"R.txt"_s));
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("velho");
    }
    Respostas = {7};
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos.value(Textos.size() - 1),
              u"Já existe um arquivo de remessa com este nome. Deseja sobrepor o arquivo ?"_s);
    EXPECT_EQ(LeArquivo(pasta_.filePath(u"R.txt"_s)), QByteArray("velho"));
    EXPECT_EQ(Lotes(), 0);
    // Sim overwrites
    Respostas = {6};
    EXPECT_TRUE(f->Gera()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(LeArquivo(pasta_.filePath(u"R.txt"_s)), Fixture(u"cobranca-ouro.rem"_s));
}

// Esc from the list (the focus where the search left it) returns to the selection, Esc again
// closes the form; after a run, Esc closes it at once.
TEST_F(GeraRemessa, EscVoltaEFecha) {
    DoisBoletos();
    auto f = Abre();
    f->resize(1366, 768);
    Pesquisa(*f);
    // in the list
    QTest::keyClick(f->GridBoletos, Qt::Key_Escape);
    EXPECT_TRUE(f->PanelSelecao->isEnabled());
    EXPECT_FALSE(f->PanelDados->isEnabled());
    EXPECT_TRUE(f->isVisible());
    // in the account's lookup of the selection, which takes Esc for itself otherwise
    f->DbLCBContaCorrente->SetFocus();
    QTest::keyClick(f->DbLCBContaCorrente->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());

    f = Abre();
    f->resize(1366, 768);
    Pesquisa(*f);
    QTest::mouseClick(f->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(Lotes(), 1) << Textos.join(u" | "_s).toStdString();
    f->DbLCBContaCorrente->SetFocus();
    QTest::keyClick(f->DbLCBContaCorrente->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

// A layout whose detail formula writes one character too few (39 in a file of 40): the run stops
// with the line, its area and both lengths; neither file nor batch nor history is written, and the
// boletos stay as they were.
TEST_F(GeraRemessa, ALineOfAnotherLengthWritesNothing) {
    Executa(u"update CAMPOSREMESSACNAB set CALCULADO = 'Replicate(\" \", 5)' where PK = 70011"_s);
    DoisBoletos();
    auto f = Abre();
    Pesquisa(*f);
    Textos.clear();
    EXPECT_FALSE(f->Gera());
    EXPECT_EQ(Textos,
              QStringList{u"A linha 2 do arquivo (área Detalhe, linha 2 do layout) tem 39 caracteres, e a "
                          "primeira linha tem 40: num arquivo CNAB todos os registros têm o mesmo tamanho. "
                          "Corrija o layout de remessa; o arquivo não foi gerado."_s});
    EXPECT_TRUE(Arquivos().isEmpty());
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where FK_STATUSBOLETO = 2"_s), 0);
    EXPECT_EQ(StatusAtual(901), 1);
    EXPECT_EQ(StatusAtual(902), 1);
    EXPECT_EQ(Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 21"_s), 0);
    // the layout mended, the same boletos go out
    Executa(u"update CAMPOSREMESSACNAB set CALCULADO = 'Replicate(\" \", 6)' where PK = 70011"_s);
    f.reset();
    f = Abre();
    Pesquisa(*f);
    ASSERT_TRUE(f->Gera()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(LeArquivo(QDir(pasta_.path()).filePath(u"Remessa_341_109_260320_143005.txt"_s)),
              Fixture(u"cobranca-ouro.rem"_s));
    EXPECT_EQ(Lotes(), 1);
}

// A failed apply (another station sent a boleto meanwhile), a failed write (the name is taken by
// a folder) and a formula error leave neither file nor batch nor history.
TEST_F(GeraRemessa, FailuresLeaveNeitherFileNorBatch) {
    struct Case {
        const char* etapa;
        std::function<void(TGeraRemessaCNAB&)> falha;
    };
    const Case cases[] = {
        {"apply",
         [this](TGeraRemessaCNAB&) {
             Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA)\n"
                     "values (990, 902, 2, '2026-03-02')"_s);
         }},
        {"write",
         [this](TGeraRemessaCNAB& f) {
             ASSERT_TRUE(QDir(pasta_.path()).mkdir(f.EdNomeArquivo->text()));
             Respostas = {6};
         }},
        {"formula",
         [this](TGeraRemessaCNAB&) {
             Executa(u"update CAMPOSREMESSACNAB set CALCULADO = 'StrZero(NADA +, 6, 0)' where PK = 70002"_s);
         }},
    };
    DoisBoletos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.etapa);
        auto f = Abre();
        Pesquisa(*f);
        const QStringList antes = Arquivos();
        c.falha(*f);
        Textos.clear();
        EXPECT_FALSE(f->Gera());
        EXPECT_FALSE(Textos.isEmpty());
        EXPECT_EQ(Lotes(), 0);
        EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where FK_STATUSBOLETO = 2 and PK <> 990"_s),
                  0);
        EXPECT_EQ(StatusAtual(901), 1);
        EXPECT_EQ(Arquivos(), antes);
        EXPECT_EQ(Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 21"_s), 0);
        Executa(u"delete from HISTORICOBOLETO where PK = 990"_s);
        QDir(pasta_.path()).rmdir(u"Remessa_341_109_260320_143005.txt"_s);
        Executa(
            u"update CAMPOSREMESSACNAB set CALCULADO = 'PadR(CONTACORRENTE, 6, \" \")' where PK = 70002"_s);
    }
}

// Two stations open the form before either sends: both are offered the account's next remittance
// number. The first records it; the second, sending other boletos, is refused (a bank refuses a
// file whose number it has received) and nothing of its run is kept; searching again offers it the
// number that follows the first station's.
TEST_F(GeraRemessa, TwoStationsNeverSendOneRemittanceNumberTwice) {
    DoisBoletos();
    auto a = Abre();
    auto b = Abre();
    Pesquisa(*a);
    Pesquisa(*b);
    EXPECT_EQ(a->EdLoteRemessa->text(), u"1"_s);
    EXPECT_EQ(b->EdLoteRemessa->text(), u"1"_s);
    QTemporaryDir pastaB;
    ASSERT_TRUE(pastaB.isValid());
    b->EdDiretorio->setText(pastaB.path());
    // the first station sends 0001 only, the second 0002 only
    a->GridBoletos->setFocus();
    QTest::keyClick(a->GridBoletos, Qt::Key_Down);
    QTest::keyClick(a->GridBoletos, Qt::Key_Space);
    ASSERT_EQ(a->cdsBoletos()->FieldByName(u"PK"_s)->AsInteger(), 902);
    b->GridBoletos->setFocus();
    QTest::keyClick(b->GridBoletos, Qt::Key_Space);
    ASSERT_EQ(b->cdsBoletos()->FieldByName(u"PK"_s)->AsInteger(), 901);
    QTest::mouseClick(a->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(Lotes(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(StatusAtual(901), 2);
    Textos.clear();
    QTest::mouseClick(b->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].contains(u"O código de remessa 1 já foi usado na remessa do lote "_s))
        << Textos[0].toStdString();
    EXPECT_TRUE(Textos[0].contains(u"Pesquise novamente para receber o próximo código."_s));
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(StatusAtual(902), 1);
    EXPECT_TRUE(QDir(pastaB.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // back to the selection and a new search: the next number
    b->GridBoletos->setFocus();
    QTest::keyClick(b->GridBoletos, Qt::Key_Escape);
    ASSERT_TRUE(b->PanelSelecao->isEnabled());
    QTest::mouseClick(b->BtnPesquisa, Qt::LeftButton);
    ASSERT_EQ(b->cdsBoletos()->RecordCount(), 1);
    EXPECT_EQ(b->EdLoteRemessa->text(), u"2"_s);
    b->EdDiretorio->setText(pastaB.path());
    Textos.clear();
    QTest::mouseClick(b->BtnGerar, Qt::LeftButton);
    ASSERT_EQ(Lotes(), 2) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(StatusAtual(902), 2);
    EXPECT_EQ(Conta(u"select count(distinct CODIGOREMESSA) from LOTEBOLETOS"_s), 2);
    EXPECT_EQ(Conta(u"select ULTIMOCODIGOLOTEREMESSA from CONTACORRENTE where PK = 21"_s), 2);
}

} // namespace
