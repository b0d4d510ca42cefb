// The cheque printing component alone: the amount in words on the model's two lines, the face on
// the text grid (print engine's file output), the copy page, and the serial cheque printer on a
// pseudo-terminal named as the port's device.
#include "AplicacaoTeste.h"
#include "SaidaTextoTeste.h"
#include "banking/CLibCheques.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

#include "tests/support/ImpressaoTextos.h"

namespace {

TFieldDef Def(const char16_t* nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef d;
    d.Name = QString::fromUtf16(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    return d;
}

// The cheque dataset with the fields the component reads.
std::unique_ptr<TClientDataSet> NovosCheques() {
    auto ds = std::make_unique<TClientDataSet>(u"cdsCheques"_s);
    ds->FieldDefs() = {Def(u"Valor", ftCurrency),          Def(u"CodigoBanco", ftString, 10),
                       Def(u"DataEmissao", ftDate),        Def(u"Favorecido", ftString, 40),
                       Def(u"Localidade", ftString, 30),   Def(u"Observacao", ftString, 1000),
                       Def(u"FK_BaixaPagarReceber", ftInteger), Def(u"NumeroCheque", ftInteger),
                       Def(u"ContaCorrente", ftString, 20), Def(u"NomeBanco", ftString, 50)};
    ds->CreateDataSet();
    return ds;
}

void Cheque(TClientDataSet& ds, const char* valor, const QString& favorecido, QDate data, int numero = 1,
            int baixa = 0, const QString& observacao = {}) {
    ds.Append();
    ds.FieldByName(u"Valor")->SetAsCurrency(*Currency::FromString(QString::fromLatin1(valor)));
    ds.FieldByName(u"CodigoBanco")->SetAsString(u"001"_s);
    ds.FieldByName(u"DataEmissao")->SetAsDateTime(FromQDate(data));
    ds.FieldByName(u"Favorecido")->SetAsString(favorecido);
    ds.FieldByName(u"Localidade")->SetAsString(u"Curitiba"_s);
    ds.FieldByName(u"Observacao")->SetAsString(observacao);
    if (baixa) ds.FieldByName(u"FK_BaixaPagarReceber")->SetAsInteger(baixa);
    ds.FieldByName(u"NumeroCheque")->SetAsInteger(numero);
    ds.FieldByName(u"ContaCorrente")->SetAsString(u"12345-6"_s);
    ds.FieldByName(u"NomeBanco")->SetAsString(u"BANCO DO BRASIL"_s);
    ds.Post();
}

std::unique_ptr<TClientDataSet> NovosPagamentos() {
    auto ds = std::make_unique<TClientDataSet>(u"cdsPagamentos"_s);
    ds->FieldDefs() = {Def(u"FK_BaixaPagarReceber", ftInteger), Def(u"DocumentoParcela", ftString, 20),
                       Def(u"DataVencimento", ftDate),          Def(u"NomeFornecedor", ftString, 40),
                       Def(u"DescricaoHistorico", ftString, 120), Def(u"ValorBaixa", ftCurrency)};
    ds->CreateDataSet();
    return ds;
}

void Pagamento(TClientDataSet& ds, int baixa, const QString& doc, const QString& historico, const char* valor) {
    ds.Append();
    ds.FieldByName(u"FK_BaixaPagarReceber")->SetAsInteger(baixa);
    ds.FieldByName(u"DocumentoParcela")->SetAsString(doc);
    ds.FieldByName(u"DataVencimento")->SetAsDateTime(FromQDate(QDate(2026, 3, 10)));
    ds.FieldByName(u"NomeFornecedor")->SetAsString(u"FORNECEDOR ALFA"_s);
    ds.FieldByName(u"DescricaoHistorico")->SetAsString(historico);
    ds.FieldByName(u"ValorBaixa")->SetAsCurrency(*Currency::FromString(QString::fromLatin1(valor)));
    ds.Post();
}

// A continuous-form model: cheques of 8 lines; value on line 0, words on lines 2 and 3, payee on
// line 4, place and date on line 5.
TModeloCheque ModeloContinuo() {
    TModeloCheque m;
    m.TipoImpressao = 2;
    m.NumeroLinhasCheque = 8;
    m.SaltoLinha = u"8"_s;
    m.LinhaValorCheque = 0;
    m.ColunaValorCheque = 30;
    m.LinhaExtenso1 = 2;
    m.ColunaExtenso1 = 2;
    m.TamanhoExtenso1 = 40;
    m.LinhaExtenso2 = 3;
    m.ColunaExtenso2 = 2;
    m.TamanhoExtenso2 = 50;
    m.LinhaFavorecido = 4;
    m.ColunaFavorecido = 5;
    m.LinhaLocalidadeData = 5;
    m.ColunaLocalidade = 10;
    m.ColunaDia = 22;
    m.ColunaMes = 26;
    m.ColunaAno = 37;
    m.Ano4Casas = u"S"_s;
    m.Compactado = u"N"_s;
    m.ImprimeVerso = u"N"_s;
    return m;
}

// The fixture's bytes; when they differ, the text made is left in the build folder for a look.
QByteArray Esperado(const char* Nome, const QByteArray& Gerado) {
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/cheques/") + QString::fromLatin1(Nome));
    const QByteArray esperado = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (esperado != Gerado) {
        QFile g(QStringLiteral(LUMETRA_BINARY_DIR "/") + QString::fromLatin1(Nome));
        if (g.open(QIODevice::WriteOnly)) g.write(Gerado);
    }
    return esperado;
}

class ChequesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        salvo_ = *Ambiente;
        DefineRespondedorDialogo([this](const TPerguntaDialogo& d) -> std::optional<int> {
            mensagens << d.Texto;
            return resposta;
        });
    }
    void TearDown() override {
        DefineRespondedorDialogo({});
        *Ambiente = salvo_;
    }
    QTemporaryDir dir_;
    QStringList mensagens;
    int resposta = 6;
    TCvAmbiente salvo_;
};

// ---------------------------------------------------------------------------------------------
// Amount in words

TEST(ExtensoCheque, UmaLinhaEDuasLinhas) {
    struct Caso {
        const char* valor;
        int t1, t2;
        const char16_t* linha1;
        const char16_t* linha2;
    };
    const Caso casos[] = {
        // fits in the first line: its blank prefix counts towards the first width; the second is
        // all stars
        {"100", 30, 40, u"          CEM REAIS***********", u"****************************************"},
        // does not fit: the first line justified in 30 characters after 10 blanks, the second
        // takes the rest and is filled to 40
        {"1234.56", 30, 40, u"          UM  MIL,  DUZENTOS  E TRINTA E",
         u"QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {"1234.56", 40, 40, u"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS",
         u"E CINQUENTA E SEIS CENTAVOS*************"},
    };
    for (const Caso& c : casos) {
        QString l1, l2;
        ExtensoCheque(*Currency::FromString(QString::fromLatin1(c.valor)), c.t1, c.t2, l1, l2);
        EXPECT_EQ(l1, QString::fromUtf16(c.linha1)) << c.valor;
        EXPECT_EQ(l2, QString::fromUtf16(c.linha2)) << c.valor;
    }
}

TEST(ExtensoCheque, FaceEMes) {
    EXPECT_EQ(ValorFaceCheque(*Currency::FromString(u"1234567.8")), u"# R$ 1.234.567,80 #"_s);
    EXPECT_EQ(ValorFaceCheque(Currency(5)), u"# R$ 5,00 #"_s);
    EXPECT_EQ(MesCheque(FromQDate(QDate(2026, 5, 1))), u"Maio     "_s);
    EXPECT_EQ(MesCheque(FromQDate(QDate(2026, 9, 1))), u"Setembro "_s);
}

// ---------------------------------------------------------------------------------------------
// Text grid

TEST_F(ChequesTest, SemModeloNadaImprime) {
    auto ds = NovosCheques();
    Cheque(*ds, "10", u"A"_s, QDate(2026, 3, 5));
    TCvCheques c;
    c.DefineDataSets(ds.get(), nullptr);
    EXPECT_FALSE(c.ImprimeCheques(1));
    c.ImprimeCopias(false);
    c.ImprimeVerso(false, 1);
    EXPECT_EQ(mensagens, QStringList(3, u"Modelo de Cheque não definido"_s));
}

TEST_F(ChequesTest, TipoDesconhecidoFalha) {
    auto ds = NovosCheques();
    Cheque(*ds, "10", u"A"_s, QDate(2026, 3, 5));
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 4;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    EXPECT_FALSE(c.ImprimeCheques(1));
    EXPECT_TRUE(mensagens.isEmpty());
}

// Seven cheques on a continuous form, two per row (the last row holds one), two extra lines
// after every 3rd row; 8 lines per inch.
TEST_F(ChequesTest, FormularioContinuoDuasColunas) {
    TSaidaTextoTeste saida(dir_.filePath(u"cheques.txt"_s));
    auto ds = NovosCheques();
    const char* valores[] = {"100", "1234.56", "50.5", "7", "2000", "1", "0.35"};
    for (int i = 0; i < 7; ++i)
        Cheque(*ds, valores[i], u"FAVORECIDO %1"_s.arg(i + 1), QDate(2026, 3, 1 + i), 101 + i);
    TModeloCheque m = ModeloContinuo();
    m.Posicao2Coluna = 60;
    m.ChequesAntesDePularLinhas = 3;
    m.QtdeLinhasApular = 2;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    EXPECT_TRUE(c.ImprimeCheques(1));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    const QByteArray gerado = saida.Gerado();
    EXPECT_EQ(gerado, Esperado("continuo_duas_colunas.txt", gerado));
}

// Single column, the extra lines after every 3rd cheque; 6 lines per inch.
TEST_F(ChequesTest, FormularioContinuoSaltoACadaTres) {
    TSaidaTextoTeste saida(dir_.filePath(u"cheques.txt"_s));
    auto ds = NovosCheques();
    for (int i = 0; i < 5; ++i)
        Cheque(*ds, "10", u"F%1"_s.arg(i + 1), QDate(2026, 3, 1 + i), 101 + i);
    TModeloCheque m = ModeloContinuo();
    m.NumeroLinhasCheque = 6;
    m.ChequesAntesDePularLinhas = 3;
    m.QtdeLinhasApular = 2;
    m.SaltoLinha = u"6"_s;
    m.Ano4Casas = u"N"_s;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    EXPECT_TRUE(c.ImprimeCheques(1));
    const QByteArray gerado = saida.Gerado();
    EXPECT_EQ(gerado, Esperado("continuo_salto.txt", gerado));
}

// The words of 777.777.777,77 ("SETECENTOS E SETENTA E SETE MILHÕES, SETECENTOS E SETENTA E SETE
// MIL, SETECENTOS E SETENTA E SETE REAIS E SETENTA E SETE CENTAVOS", 127 characters) do not fit in
// 40 + 50 characters: a cheque printed with two of its three lines would say less in words than
// in figures. No cheque of the run is printed and no question is asked; the model's widths are
// named. A model with lines wide enough prints it; the cheque printer writes the words itself.
TEST_F(ChequesTest, ExtensoQueNaoCabeNaoImprimeNenhum) {
    struct Caso {
        int tipo, tamanho1, tamanho2;
        bool imprime;
    };
    const Caso casos[] = {
        {2, 40, 50, false},
        {1, 40, 50, false},
        {2, 80, 80, true},
    };
    for (const Caso& caso : casos) {
        mensagens.clear();
        QFile::remove(dir_.filePath(u"cheques.txt"_s));
        TSaidaTextoTeste saida(dir_.filePath(u"cheques.txt"_s));
        auto ds = NovosCheques();
        Cheque(*ds, "100", u"PRIMEIRO"_s, QDate(2026, 3, 5), 101);
        Cheque(*ds, "777777777.77", u"SEGUNDO"_s, QDate(2026, 3, 5), 102);
        TModeloCheque m = ModeloContinuo();
        m.TipoImpressao = caso.tipo;
        m.TamanhoExtenso1 = caso.tamanho1;
        m.TamanhoExtenso2 = caso.tamanho2;
        TCvCheques c;
        c.DefineModelo(1, m);
        c.DefineDataSets(ds.get(), nullptr);
        EXPECT_EQ(c.ImprimeCheques(1), caso.imprime) << caso.tipo << " " << caso.tamanho1;
        const QByteArray gerado = saida.Gerado();
        if (caso.imprime) {
            EXPECT_TRUE(gerado.contains("SEGUNDO"));
            EXPECT_TRUE(gerado.contains("SETE CENTAVOS")) << gerado.toStdString();
            continue;
        }
        EXPECT_FALSE(gerado.contains("PRIMEIRO")) << caso.tipo;
        EXPECT_EQ(mensagens,
                  QStringList{u"O valor por extenso do cheque 102 (# R$ 777.777.777,77 #) não cabe nas "
                              "duas linhas do modelo de cheque: aumente o tamanho do extenso no "
                              "modelo. Nenhum cheque foi impresso."_s})
            << caso.tipo;
    }
    QString l1, l2;
    EXPECT_FALSE(ExtensoCheque(*Currency::FromString(u"777777777.77"_s), 40, 50, l1, l2));
    EXPECT_TRUE(ExtensoCheque(*Currency::FromString(u"1234.56"_s), 40, 50, l1, l2));
}

// Loose sheets: one question and one job per cheque; "Não" stops with False and offers no back side.
TEST_F(ChequesTest, FolhaSoltaPerguntaPorCheque) {
    TSaidaTextoTeste saida(dir_.filePath(u"cheques.txt"_s));
    auto ds = NovosCheques();
    for (int i = 0; i < 3; ++i)
        Cheque(*ds, "10", u"F%1"_s.arg(i + 1), QDate(2026, 3, 1 + i), 101 + i, 0, u"ALUGUEL"_s);
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 1;
    m.ImprimeVerso = u"S"_s;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    const QString pergunta = u"Posicione o Cheque, para que seja impresso corretamente. Continua a Impressão ?"_s;
    int perguntas = 0;
    // Sim to the first two cheques (and to writing the file again), Não to the third
    DefineRespondedorDialogo([&](const TPerguntaDialogo& d) -> std::optional<int> {
        if (d.Texto != pergunta) return 6;
        mensagens << d.Texto;
        return ++perguntas < 3 ? 6 : 7;
    });
    EXPECT_FALSE(c.ImprimeCheques(1));
    EXPECT_EQ(mensagens, QStringList(3, pergunta));
    // The last job printed the second cheque alone.
    EXPECT_TRUE(saida.Gerado().contains("F2"));
    EXPECT_FALSE(saida.Gerado().contains("F1"));
}

// The back side on loose sheets: the description wrapped at the model's width from its position.
TEST_F(ChequesTest, VersoEmFolhaSolta) {
    TSaidaTextoTeste saida(dir_.filePath(u"verso.txt"_s));
    auto ds = NovosCheques();
    Cheque(*ds, "10", u"F1"_s, QDate(2026, 3, 1), 101, 0, u"PAGAMENTO DO ALUGUEL DE MARCO DA LOJA CENTRAL"_s);
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 1;
    m.ImprimeVerso = u"S"_s;
    m.LinhaVerso = 2;
    m.ColunaVerso = 4;
    m.TamanhoDescricaoVerso = 20;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    c.ImprimeVerso(false, 1);
    const QByteArray gerado = saida.Gerado();
    EXPECT_TRUE(gerado.contains("\r\n    PAGAMENTO DO ALUGUEL\r\n    DE  MARCO  DA   LOJA\r\n    CENTRAL"))
        << gerado.toStdString();
}

TEST_F(ChequesTest, TextoDoVerso) {
    auto ds = NovosCheques();
    auto pg = NovosPagamentos();
    Cheque(*ds, "10", u"F1"_s, QDate(2026, 3, 1), 101, 7);
    Cheque(*ds, "10", u"F2"_s, QDate(2026, 3, 1), 102, 8, u"OBS"_s);
    Cheque(*ds, "10", u"F3"_s, QDate(2026, 3, 1), 103);
    Pagamento(*pg, 6, u"X"_s, u"OUTRA"_s, "1");
    Pagamento(*pg, 7, u"A"_s, u"LUZ"_s, "1");
    Pagamento(*pg, 7, u"B"_s, u"AGUA"_s, "1");
    Pagamento(*pg, 8, u"C"_s, u"GAS"_s, "1");
    TCvCheques c;
    c.DefineDataSets(ds.get(), pg.get());
    ds->First();
    EXPECT_EQ(c.TextoVerso(), u" LUZ, AGUA"_s);
    ds->Next();
    EXPECT_EQ(c.TextoVerso(), u"OBS"_s);
    ds->Next();
    EXPECT_EQ(c.TextoVerso(), QString());
    c.DefineDataSets(ds.get(), nullptr);
    ds->First();
    EXPECT_EQ(c.TextoVerso(), QString());
}

// A copy page whose 25 títulos cross line 60: the break, with header, cheque line and column
// header again on the next sheet.
TEST_F(ChequesTest, CopiaComQuebraDePagina) {
    TSaidaTextoTeste saida(dir_.filePath(u"copia.txt"_s));
    auto ds = NovosCheques();
    auto pg = NovosPagamentos();
    Cheque(*ds, "2500.75", u"FORNECEDOR ALFA LTDA"_s, QDate(2026, 3, 10), 1234, 9);
    // each history takes two lines: the 21st row ends on line 60
    for (int i = 1; i <= 25; ++i)
        Pagamento(*pg, 9, u"NF %1/1"_s.arg(i),
                  u"COMPRA DE MATERIAL DE ESCRITORIO PARA A FILIAL DO CENTRO DA CIDADE, NOTA %1"_s.arg(i), "100.03");
    TModeloCheque m = ModeloContinuo();
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), pg.get());
    c.ImprimeCopias(false);
    const QByteArray gerado = saida.Gerado();
    EXPECT_EQ(gerado, Esperado("copia_quebra.txt", gerado));
    EXPECT_TRUE(gerado.contains("Continua na proxima pagina ...."));
}

// ---------------------------------------------------------------------------------------------
// Serial cheque printer on a pseudo-terminal

class PortaTeste {
public:
    PortaTeste() {
        mestre = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(mestre);
        unlockpt(mestre);
        escravo = QString::fromLocal8Bit(ptsname(mestre));
        // Keeps the terminal's settings alive between the component's openings.
        guarda = ::open(ptsname(mestre), O_RDWR | O_NOCTTY);
        fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
    }
    ~PortaTeste() {
        ::close(guarda);
        ::close(mestre);
    }
    // What the component wrote: the terminal hands it over asynchronously, so the first bytes may
    // take a while on a loaded machine (up to EsperaInicial reads of 5 ms); then 20 quiet reads end it.
    QByteArray Le(int EsperaInicial = 400) {
        QByteArray r;
        char b[4096];
        for (int vazio = 0; vazio < (r.isEmpty() ? EsperaInicial : 20);) {
            const ssize_t n = ::read(mestre, b, sizeof b);
            if (n > 0) {
                r.append(b, n);
                vazio = 0;
            } else {
                ++vazio;
                usleep(5000);
            }
        }
        return r;
    }
    int mestre = -1, guarda = -1;
    QString escravo;
};

class ImpressoraChequeTest : public ChequesTest {
protected:
    void SetUp() override {
        ChequesTest::SetUp();
        // the configuration file lives in the program's folder: one per test process, as ctest runs
        // the cases side by side
        Ambiente->ArquivoIni = u"teste_cheques_emitidos_%1.ini"_s.arg(QCoreApplication::applicationPid());
        QFile f(CaminhoArquivoIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Financeiro]\r\nDispositivoCom1=" + porta.escravo.toLocal8Bit() + "\r\nDispositivoCom2=" +
                dir_.filePath(u"naoexiste/porta"_s).toLocal8Bit() + "\r\n");
    }
    void TearDown() override {
        QFile::remove(CaminhoArquivoIni());
        ChequesTest::TearDown();
    }
    PortaTeste porta;
};

TEST_F(ImpressoraChequeTest, DoisChequesByteAByte) {
    auto ds = NovosCheques();
    Cheque(*ds, "1234.5", u"Conceição"_s, QDate(2026, 3, 5));
    Cheque(*ds, "12345678.9", u"JOSE"_s, QDate(2026, 12, 31));
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 3;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    EXPECT_TRUE(c.ImprimeCheques(1));
    const QByteArray esperado = QByteArray::fromHex(
        // first cheque
        "1b400d0a"
        "1ba3" "313233342e3530" "0d0a"                  // 1234.50
        "1ba2" "303031" "0d0a"                          // 001
        "1ba4" "30352f30332f3236" "0d0a"                // 05/03/26
        "1ba6" "436f6e636569e7e36f" "0d0a"              // Conceição in code page 1252
        "1ba7" "4375726974696261" "0d0a"               // Curitiba
        "1bb10d0a1bb0"
        // second cheque
        "1b400d0a"
        "1ba3" "31323334353637382e3930" "0d0a"          // 12345678.90
        "1ba2" "303031" "0d0a"
        "1ba4" "33312f31322f3236" "0d0a"                // 31/12/26
        "1ba6" "4a4f5345" "0d0a"
        "1ba7" "4375726974696261" "0d0a"
        "1bb10d0a1bb0");
    EXPECT_EQ(QString::fromLatin1(porta.Le().toHex()), QString::fromLatin1(esperado.toHex()));
    // Two questions; the back side is not offered by a model without it.
    EXPECT_EQ(mensagens.size(), 2);
    // The terminal carries the printer's settings: 9600 baud, 8 bits, no parity, 1 stop bit.
    termios t{};
    ASSERT_EQ(tcgetattr(porta.guarda, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
    EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));
}

TEST_F(ImpressoraChequeTest, PortasForaDoIntervaloEPortaAusente) {
    auto ds = NovosCheques();
    Cheque(*ds, "10", u"A"_s, QDate(2026, 3, 5));
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 3;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    for (int p : {0, 11}) {
        mensagens.clear();
        EXPECT_FALSE(c.ImprimeCheques(p)) << p;
        EXPECT_EQ(mensagens.last(), u"Porta COM deve ser de 1 a 10."_s) << p;
    }
    EXPECT_TRUE(porta.Le(20).isEmpty());
    // A device that cannot be opened is reported at once, by name, and nothing is taken as printed.
    mensagens.clear();
    EXPECT_FALSE(c.ImprimeCheques(2));
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_TRUE(mensagens.last().contains(u"naoexiste/porta"_s)) << mensagens.last().toStdString();
}

// The back side on the serial printer: only with a títulos dataset; LinhaVerso - 1 line ends
// first, each line indented by ColunaVerso - 1 blanks.
TEST_F(ImpressoraChequeTest, VersoSerial) {
    auto ds = NovosCheques();
    auto pg = NovosPagamentos();
    Cheque(*ds, "10", u"A"_s, QDate(2026, 3, 5), 1, 7);
    Pagamento(*pg, 7, u"A"_s, u"ENERGIA ELETRICA"_s, "1");
    Pagamento(*pg, 7, u"B"_s, u"AGUA"_s, "1");
    TModeloCheque m = ModeloContinuo();
    m.TipoImpressao = 3;
    m.ImprimeVerso = u"S"_s;
    m.LinhaVerso = 3;
    m.ColunaVerso = 3;
    m.TamanhoDescricaoVerso = 12;
    TCvCheques c;
    c.DefineModelo(1, m);
    c.DefineDataSets(ds.get(), nullptr);
    ds->First();
    c.ImprimeVerso(false, 1);
    EXPECT_TRUE(porta.Le(20).isEmpty());
    c.DefineDataSets(ds.get(), pg.get());
    c.ImprimeVerso(false, 1);
    // " ENERGIA ELETRICA, AGUA" at 12: "ENERGIA", "ELETRICA," and "AGUA"
    EXPECT_EQ(porta.Le(), QByteArray("\r\n\r\n  ENERGIA\r\n  ELETRICA,\r\n  AGUA\r\n"));
}

} // namespace
