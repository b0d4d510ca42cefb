// The rules of the statement reconciliation without a window: the account guesses, the side of a
// line, the association checks in their order, the marking of reconciled lines, the pairing of a
// line with a movement and the settlement's text and amount check.
#include "banking/CvOFX.h"
#include "banking/RegrasConciliacao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace conciliacao;

namespace {

TDateTime Dia(int d) {
    return FromQDate(QDate(2026, 3, d));
}
Currency Rs(const char* t) {
    return *Currency::FromString(QString::fromLatin1(t));
}

// A movement list as the reconciliation reads it (only the columns the rules look at).
void CriaMovimentos(TClientDataSet& m) {
    TFieldDef pk, id, data, dc, valor, vinc;
    pk.Name = u"PK"_s;
    pk.DataType = ftInteger;
    id.Name = u"IDLCTOBANCO"_s;
    id.DataType = ftString;
    id.Size = 255;
    data.Name = u"DATACOMPENSACAO"_s;
    data.DataType = ftDate;
    dc.Name = u"DEBITOCREDITO"_s;
    dc.DataType = ftString;
    dc.Size = 1;
    valor.Name = u"VALOR"_s;
    valor.DataType = ftBCD;
    valor.Precision = 18;
    valor.Scale = 2;
    vinc.Name = u"VINCULADO"_s;
    vinc.DataType = ftString;
    vinc.Size = 1;
    m.FieldDefs() = {pk, id, data, dc, valor, vinc};
    CriaCamposMovimento(m);
    m.CreateDataSet();
}
void Movimento(TClientDataSet& m, int pk, const QString& id, int dia, const char* dc, const char* valor) {
    m.Append();
    m.FieldByName(u"PK")->SetAsInteger(pk);
    if (!id.isEmpty()) m.FieldByName(u"IDLCTOBANCO")->SetAsString(id);
    m.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(Dia(dia));
    m.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(dc));
    m.FieldByName(u"VALOR")->SetAsCurrency(Rs(valor));
    m.FieldByName(u"VINCULADO")->SetAsString(u"N"_s);
    m.Post();
}
void Linha(TClientDataSet& e, const QString& id, int dia, const char* dc, const char* valor,
           const char* conciliado = "N") {
    e.Append();
    e.FieldByName(u"IDLCTOBANCO")->SetAsString(id);
    e.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(Dia(dia));
    e.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(dc));
    e.FieldByName(u"VALOR")->SetAsCurrency(Rs(valor));
    e.FieldByName(kConciliadoExtrato)->SetAsString(QString::fromLatin1(conciliado));
    e.Post();
}
QStringList Marcas(TClientDataSet& e) {
    QStringList r;
    for (e.First(); !e.Eof(); e.Next())
        r << e.FieldByName(u"IDLCTOBANCO")->AsString() + u'=' + e.FieldByName(kConciliadoExtrato)->AsString();
    return r;
}

} // namespace

TEST(RegrasConciliacao, TentativasDeConta) {
    struct Caso {
        const char* numero;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"123456", {u"123456"_s, u"12345-6"_s, u"12345"_s, u"56"_s, u"5-6"_s, u"5"_s}},
        {"00012345", {u"00012345"_s, u"0001234-5"_s, u"0001234"_s, u"2345"_s, u"234-5"_s, u"234"_s}},
        // four characters or fewer: nothing left from the 5th on
        {"1234", {u"1234"_s, u"123-4"_s, u"123"_s}},
        {"7", {u"7"_s}},
        {"", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TentativasConta(QString::fromLatin1(c.numero)), c.esperado) << c.numero;
}

// Banks write the same account with or without the hyphen before the check digit, with leading
// zeros or the agency in front: each finds the one registered account, whichever way it is kept.
TEST(RegrasConciliacao, ContaSemSeparadores) {
    const QList<TContaCadastrada> contas = {{11, u"12345-6"_s}, {12, u"987654"_s}, {13, u"55.432-X"_s},
                                            {14, u"777-1"_s}, {15, u"7771"_s}};
    struct Caso {
        const char* numero;
        int pk;
    };
    const Caso casos[] = {
        {"98765-4", 12},       // the hyphen in the file, not in the register
        {"987654", 12},        //
        {"98765 4", 12},       // the check digit written apart
        {"0000987654", 12},    // zeros in front
        {"123456", 11},        // the hyphen in the register, not in the file
        {"0001/12345-6", 11},  // the agency in front
        {"1234567", 11},       // a digit more than registered: the guess without the last one
        {"55432x", 13},        // a letter check digit
        {"7771", 0},           // two accounts answer the same number: the user chooses
        {"24680-1", 0},        // no such account
        {"", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ContaPorNumeroSemSeparadores(QString::fromLatin1(c.numero), contas), c.pk) << c.numero;
    EXPECT_EQ(NumeroContaSemSeparadores(u" 00.123-4 "), u"1234"_s);
    EXPECT_EQ(NumeroContaSemSeparadores(u"0"), u"0"_s);
}

TEST(RegrasConciliacao, LadoDaLinha) {
    struct Caso {
        const char16_t* tipo;
        const char16_t* lado;
        QChar pagarReceber, credito;
        bool comLado;
    };
    const Caso casos[] = {{u"C", u"C", u'R', u'C', true},
                          {u"D", u"D", u'P', u'F', true},
                          {u"OTHER", u"O", u'R', u'F', false},
                          {u"", u"", u'R', u'F', false}};
    for (const Caso& c : casos) {
        const QString lado = LadoExtrato(QString::fromUtf16(c.tipo));
        EXPECT_EQ(lado, QString::fromUtf16(c.lado));
        EXPECT_EQ(PagarReceberDaLinha(lado), c.pagarReceber) << lado.toStdString();
        EXPECT_EQ(CreditoDaLinha(lado), c.credito) << lado.toStdString();
        EXPECT_EQ(LinhaComLado(lado), c.comLado) << lado.toStdString();
    }
}

TEST(RegrasConciliacao, DataDoPeriodo) {
    EXPECT_EQ(DataPeriodo(u"31/03/2026"_s), Dia(31));
    EXPECT_EQ(DataPeriodo(u""_s), DataVazia);
    EXPECT_EQ(DataPeriodo(u"31/02/2026"_s), DataVazia);
}

// Each check in its order: the first that fails is the one the user reads.
TEST(RegrasConciliacao, VerificaAssociacaoNaOrdem) {
    const TLadoAssociacao linha{false, Rs("100.00"), Dia(10), u"D"_s, false};
    struct Caso {
        const char* nome;
        TLadoAssociacao linha, mov;
        QString esperado;
    };
    const QString vinculado = u"Lançamento de Conta Corrente já vinculado a outro lançamento."_s;
    const QString valores = u"Para a conciliação os valores devem ser iguais."_s;
    const QString datas = u"Para a conciliação as datas dos movimentos devem ser iguais."_s;
    const QString tipos = u"Para a conciliação os tipos de movimento devem que ser iguais."_s;
    const Caso casos[] = {
        {"par", linha, {false, Rs("100.00"), Dia(10), u"D"_s, false}, {}},
        {"linha conciliada", {true, Rs("100.00"), Dia(10), u"D"_s, false}, {false, Rs("100.00"), Dia(10), u"D"_s, false},
         vinculado},
        {"movimento conciliado", linha, {true, Rs("100.00"), Dia(10), u"D"_s, false}, vinculado},
        {"valor", linha, {false, Rs("100.01"), Dia(11), u"C"_s, false}, valores},
        {"data", linha, {false, Rs("100.00"), Dia(11), u"C"_s, false}, datas},
        // a linked movement may have any date
        {"vinculado de outra data", linha, {false, Rs("100.00"), Dia(2), u"D"_s, true}, {}},
        {"tipo", linha, {false, Rs("100.00"), Dia(2), u"C"_s, true}, tipos},
        // a line without a side pairs with no movement
        {"linha sem lado", {false, Rs("80.00"), Dia(15), u"O"_s, false}, {false, Rs("80.00"), Dia(15), u"C"_s, false},
         tipos},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(VerificaAssociacao(c.linha, c.mov), c.esperado) << c.nome;
}

// Lines whose identifier a movement carries become 'S'; a line already 'S' stays so even when no
// movement of the list carries it (it was reconciled outside the period read).
TEST(RegrasConciliacao, MarcaConciliadosNuncaDesmarca) {
    TClientDataSet e, m;
    CriaDataSetExtrato(e);
    Linha(e, u"F1"_s, 10, "D", "100.00");
    Linha(e, u"F2"_s, 12, "C", "250.00");
    Linha(e, u"F3"_s, 15, "O", "80.00", "S");
    Linha(e, u"F4"_s, 20, "D", "15.50");
    CriaMovimentos(m);
    Movimento(m, 1, u"F2"_s, 12, "C", "250.00");
    Movimento(m, 2, {}, 10, "D", "100.00");
    Movimento(m, 3, u"F4"_s, 20, "D", "15.50");
    e.Last();
    EXPECT_EQ(MarcaConciliados(e, m), 2);
    EXPECT_EQ(e.RecNo(), 1);
    EXPECT_EQ(Marcas(e), (QStringList{u"F1=N"_s, u"F2=S"_s, u"F3=S"_s, u"F4=S"_s}));
    EXPECT_TRUE(LinhaConciliada(u"F4"_s, m));
    EXPECT_FALSE(LinhaConciliada(u"F1"_s, m));
    EXPECT_FALSE(LinhaConciliada(QString(), m));
}

// Rules 1-3 of the synchronisation from either grid.
TEST(RegrasConciliacao, SincronizaPar) {
    TClientDataSet e, m;
    CriaDataSetExtrato(e);
    Linha(e, u"F1"_s, 10, "D", "100.00");
    Linha(e, u"F2"_s, 12, "C", "250.00", "S");
    Linha(e, u"F5"_s, 10, "D", "100.00");
    CriaMovimentos(m);
    m.SetIndexFieldNames(u"DATACOMPENSACAO;DEBITOCREDITO;IDLCTOBANCO"_s);
    Movimento(m, 1, u"F2"_s, 12, "C", "250.00");
    Movimento(m, 2, u"X9"_s, 10, "D", "100.00"); // reconciled with another line: never a candidate
    Movimento(m, 3, {}, 10, "D", "100.00");
    Movimento(m, 4, {}, 10, "C", "100.00");

    // the line carried by a movement: that movement
    ASSERT_TRUE(e.Locate(u"IDLCTOBANCO"_s, u"F2"_s));
    m.First();
    EXPECT_TRUE(SincronizaPar(e, m, kConciliadoMovimento));
    EXPECT_EQ(m.FieldByName(u"PK")->AsInteger(), 1);
    // an unreconciled line: the first free movement of the same date, side and value
    ASSERT_TRUE(e.Locate(u"IDLCTOBANCO"_s, u"F1"_s));
    EXPECT_TRUE(SincronizaPar(e, m, kConciliadoMovimento));
    EXPECT_EQ(m.FieldByName(u"PK")->AsInteger(), 3);
    // from the movement grid: an unreconciled movement finds the first free line of its kind
    e.Last();
    EXPECT_TRUE(SincronizaPar(m, e, kConciliadoExtrato));
    EXPECT_EQ(e.FieldByName(u"IDLCTOBANCO")->AsString(), u"F1"_s);
    // nothing pairs: the other grid stays where it was
    ASSERT_TRUE(m.Locate(u"PK"_s, 4));
    ASSERT_TRUE(e.Locate(u"IDLCTOBANCO"_s, u"F5"_s));
    EXPECT_FALSE(SincronizaPar(m, e, kConciliadoExtrato));
    EXPECT_EQ(e.FieldByName(u"IDLCTOBANCO")->AsString(), u"F5"_s);
}

TEST(RegrasConciliacao, HistoricoDaBaixa) {
    QString h = HistoricoBaixaInicial(u'P');
    EXPECT_EQ(h, u"Pagamento de Titulo(s):"_s);
    AcrescentaDocumento(h, u"P11"_s);
    AcrescentaDocumento(h, u"P21"_s);
    EXPECT_EQ(h, u"Pagamento de Titulo(s): P11, P21"_s);
    EXPECT_EQ(HistoricoBaixaInicial(u'R'), u"Recebimento de Titulo(s):"_s);
}

// The marked sum keeps four decimals (charges computed by rate); the line has cents.
TEST(RegrasConciliacao, ValorConfereEmCentavos) {
    struct Caso {
        const char* soma;
        const char* linha;
        bool confere;
    };
    const Caso casos[] = {{"100.0000", "100.00", true},
                          {"100.0049", "100.00", true},
                          {"100.0050", "100.00", false},
                          {"99.9950", "100.00", true},
                          {"99.9949", "100.00", false},
                          {"0", "100.00", false}};
    for (const Caso& c : casos) EXPECT_EQ(ValorConfere(Rs(c.soma), Rs(c.linha)), c.confere) << c.soma;
}

// The statement rows from a file: direction by the first letter, absolute amount, file order.
TEST(RegrasConciliacao, PreencheExtratoDoArquivo) {
    TCvOFX ofx;
    ofx.FileOFX = QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/conciliacao/extrato_marco.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    TClientDataSet e;
    CriaDataSetExtrato(e);
    PreencheExtrato(e, ofx);
    QStringList r;
    for (e.First(); !e.Eof(); e.Next())
        r << u"%1 %2 %3 %4 %5"_s.arg(ToQDate(e.FieldByName(u"DATACOMPENSACAO")->AsDateTime()).toString(u"dd/MM"_s),
                                      e.FieldByName(u"DEBITOCREDITO")->AsString(),
                                      e.FieldByName(u"VALOR")->AsCurrency().ToString(u'.', 2),
                                      e.FieldByName(u"IDLCTOBANCO")->AsString(),
                                      e.FieldByName(kConciliadoExtrato)->AsString());
    EXPECT_EQ(r, (QStringList{u"10/03 D 100.00 F001 N"_s, u"12/03 C 250.00 F002 N"_s, u"15/03 O 80.00 F003 N"_s,
                              u"20/03 D 15.50 F004 N"_s}));
    EXPECT_EQ(ofx.AccountNumber, u"123456"_s);
    EXPECT_EQ(DataPeriodo(ofx.PeriodStart), Dia(1));
    EXPECT_EQ(DataPeriodo(ofx.PeriodEnd), Dia(31));
}

// Identifiers of 255 characters that share all but their last characters: each line keeps its
// own whole, and only the one a movement carries is marked.
TEST(RegrasConciliacao, IdentificadoresLongosInteiros) {
    TCvOFX ofx;
    ofx.FileOFX = QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/conciliacao/extrato_fitid_longo.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    TClientDataSet e, m;
    CriaDataSetExtrato(e);
    PreencheExtrato(e, ofx);
    const QString prefixo = u"20260310PIX"_s + QString(240, u'E');
    ASSERT_EQ(prefixo.size(), 251);
    EXPECT_EQ(Marcas(e), (QStringList{prefixo + u"0001=N"_s, prefixo + u"0002=N"_s}));
    CriaMovimentos(m);
    Movimento(m, 1, prefixo + u"0002"_s, 10, "C", "75.00");
    EXPECT_EQ(MarcaConciliados(e, m), 1);
    EXPECT_EQ(Marcas(e), (QStringList{prefixo + u"0001=N"_s, prefixo + u"0002=S"_s}));
    EXPECT_TRUE(LinhaConciliada(prefixo + u"0002"_s, m));
    EXPECT_FALSE(LinhaConciliada(prefixo + u"0001"_s, m));
    EXPECT_FALSE(LinhaConciliada(prefixo.left(30), m));
}
