// The OFX/OFC statement reader: the fixtures under tests/fixtures/ofx carry one quirk of real
// bank files each; the small inline statements cover the rules of entry types and texts.
#include "banking/ACBrOFX.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

QString Fixture(const char* nome) {
    return QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/ofx/") + QString::fromLatin1(nome);
}

struct Esperado {
    const char* entryType;
    TDateTime data;
    int64_t amount; // ten-thousandths
    const char* fitid;
    const char* documento;
    const char* memo;
    const char* nome;
};

void Confere(const TACBrOFX& ofx, std::initializer_list<Esperado> itens) {
    ASSERT_EQ(ofx.ItemCount(), int(itens.size()));
    int i = 0;
    for (const Esperado& e : itens) {
        SCOPED_TRACE(i);
        const TOFXItem& it = ofx.Item(i++);
        EXPECT_EQ(it.EntryType, QString::fromUtf8(e.entryType));
        EXPECT_EQ(it.PostedDate, e.data);
        EXPECT_EQ(it.Amount.Raw(), e.amount);
        EXPECT_EQ(it.TransactionId, QString::fromUtf8(e.fitid));
        EXPECT_EQ(it.DocumentNumber, QString::fromUtf8(e.documento));
        EXPECT_EQ(it.Memo, QString::fromUtf8(e.memo));
        EXPECT_EQ(it.PayeeName, QString::fromUtf8(e.nome));
    }
}

bool Le(TACBrOFX& ofx, const char* texto) {
    return ofx.ReadStatementData(QByteArray(texto));
}

TEST(OFX, SgmlEmWindows1252) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato_sgml_1252.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"001"_s);
    EXPECT_EQ(ofx.Organisation, u"Banco do Brasil"_s);
    EXPECT_EQ(ofx.BranchCode, u"1234-5"_s);
    EXPECT_EQ(ofx.AccountNumber, u"12345-6"_s);
    EXPECT_EQ(ofx.AccountKind, u"CHECKING"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/03/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"10/03/2025"_s);
    // The ledger balance, not the available balance that follows it.
    EXPECT_EQ(ofx.LedgerBalance, u"10337.85"_s);
    Confere(ofx, {
                     {"D", Dt(2025, 3, 3), -1500000, "20250303001", "000123", "Pagto água e luz", ""},
                     {"C", Dt(2025, 3, 4), 25003500, "20250304002\\7", "20250304002",
                      "Transferência recebida", "Cliente São João"},
                     {"D", Dt(2025, 3, 5), -125000, "20250305003", "20250305003",
                      "Tarifa, Pacote de serviços", ""},
                 });
}

TEST(OFX, XmlComRotuloDeCharsetFalso) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato_xml_rotulo_falso.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"341"_s);
    EXPECT_EQ(ofx.BranchCode, u"0810"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/02/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"28/02/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"954.10"_s);
    Confere(ofx, {
                     {"D", Dt(2025, 2, 10), -459000, "A1", "A1", "Compra cartão & débito", ""},
                     {"C", Dt(2025, 2, 11), 10000000, "A2", "A2", "Depósito", ""},
                 });
}

TEST(OFX, ValoresBrasileirosDatasCurtasESemFitid) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato_valores_brasileiros.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"001"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/01/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"31/01/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"-146541,14"_s);
    Confere(ofx, {
                     {"C", Dt(2025, 1, 2), 60000000000, "B1", "B1", "Aplicação resgatada", ""},
                     {"D", Dt(2025, 3, 15), -1525411400, "", "", "Sem identificador", ""},
                     {"C", Dt(2025, 1, 20), 12345600, "B3", "B3", "", ""},
                     {"C", Dt(2025, 1, 21), 12345670000, "B4", "B4", "", ""},
                 });
}

TEST(OFX, VarianteOfc) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato.ofc");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"237"_s);
    EXPECT_EQ(ofx.BranchCode, u"1172"_s);
    EXPECT_EQ(ofx.AccountNumber, u"403005"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/03/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"5123.40"_s);
    Confere(ofx, {
                     {"C", Dt(2025, 3, 2), 15000000, "C1", "C1", "DOC RECEBIDO", ""},
                     {"D", Dt(2025, 3, 3), 3000000, "C2", "851", "CHEQUE COMPENSADO", ""},
                 });
}

TEST(OFX, BlocoDeRequisicaoNoLugarDaResposta) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato_signon_requisicao.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.Organisation, u"SICOOB"_s);
    EXPECT_EQ(ofx.BankCode, u"756"_s);
    EXPECT_EQ(ofx.AccountNumber, u"229385"_s);
    Confere(ofx, {{"C", Dt(2025, 3, 5), 800000, "S1", "S1", "", "Fulano"}});
}

TEST(OFX, TudoNumaLinha) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("extrato_uma_linha.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"104"_s);
    Confere(ofx, {
                     {"D", Dt(2025, 3, 7), -100000, "U1", "U1", "Um", ""},
                     {"C", Dt(2025, 3, 8), 200000, "U2", "U2", "Dois", ""},
                 });
}

TEST(OFX, ArquivoTruncadoNaoDeixaExtratoPelaMetade) {
    TACBrOFX ofx;
    ASSERT_TRUE(Le(ofx, "<OFX><BANKID>1<ACCTID>9<STMTTRN><TRNAMT>1.00<FITID>X</STMTTRN></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    ofx.FileOFX = Fixture("extrato_truncado.ofx");
    try {
        ofx.ReadStatement();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Arquivo OFX inválido: a transação 2 não termina (falta </STMTTRN>)."_s);
    }
    EXPECT_EQ(ofx.ItemCount(), 0);
    EXPECT_TRUE(ofx.BankCode.isEmpty());
    EXPECT_TRUE(ofx.AccountNumber.isEmpty());
}

TEST(OFX, TransacaoSemFechamentoTerminaComALista) {
    TACBrOFX ofx;
    ASSERT_TRUE(Le(ofx, "<OFX>\n<STMTTRN>\n<TRNAMT>-1.00\n<FITID>F1\n<STMTTRN>\n<TRNAMT>2.00\n<FITID>F2\n"
                        "<LEDGERBAL>\n<BALAMT>1.00\n</OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 2);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"F1"_s);
    EXPECT_EQ(ofx.Item(1).Amount.Raw(), 20000);
    EXPECT_EQ(ofx.LedgerBalance, u"1.00"_s);
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>3<FITID>F3</BANKTRANLIST></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).DocumentNumber, u"F3"_s);
}

TEST(OFX, ValorOuDataInvalidos) {
    struct C {
        const char* texto;
        const char* mensagem;
    } const casos[] = {
        {"<OFX><STMTTRN><TRNAMT>12abc</STMTTRN></OFX>",
         "Arquivo OFX inválido: valor \"12abc\" da transação 1 não é um número."},
        {"<OFX><STMTTRN><TRNAMT></STMTTRN></OFX>",
         "Arquivo OFX inválido: valor \"\" da transação 1 não é um número."},
        {"<OFX><STMTTRN><DTPOSTED>20251345</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20251345\" de DTPOSTED não é uma data válida."},
        {"<OFX><DTSTART>2025AB01</OFX>",
         "Arquivo OFX inválido: data \"2025AB01\" de DTSTART não é uma data válida."},
    };
    for (const C& c : casos) {
        TACBrOFX ofx;
        try {
            Le(ofx, c.texto);
            ADD_FAILURE() << c.texto;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(ofx.ItemCount(), 0);
    }
}

TEST(OFX, ArquivoQueNaoEOfx) {
    TACBrOFX ofx;
    ofx.BankCode = u"999"_s;
    ofx.PeriodStart = u"01/01/2025"_s;
    EXPECT_FALSE(Le(ofx, "Data;Valor\n01/01/2025;10,00\n"));
    EXPECT_EQ(ofx.ItemCount(), 0);
    EXPECT_EQ(ofx.BankCode, u"999"_s); // header untouched
    EXPECT_TRUE(ofx.PeriodStart.isEmpty());         // period emptied
}

TEST(OFX, ArquivoInexistente) {
    TACBrOFX ofx;
    ofx.FileOFX = Fixture("nao_existe.ofx");
    try {
        ofx.ReadStatement();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Arquivo não encontrado!"_s);
    }
}

// The rules of entry type, document number and memo, one small statement each.
TEST(OFX, RegrasDasTransacoes) {
    struct C {
        const char* transacao;
        const char* entryType;
        int64_t amount;
        const char* documento;
        const char* memo;
    } const casos[] = {
        {"<TRNTYPE>PAYMENT\n<TRNAMT>-45.90", "D", -459000, "", ""},
        {"<TRNTYPE>PAYMENT\n<TRNAMT>45.90", "", 459000, "", ""},
        {"<TRNTYPE>PAYMENT\n<TRNAMT>45.90\n<MEMO>Receb. boleto", "C", 459000, "", "Receb. boleto"},
        {"<TRNTYPE>PAYMENT\n<TRNAMT>-45.90\n<MEMO>REC", "D", -459000, "", "REC"},
        {"<TRNTYPE>CHECK\n<TRNAMT>-10", "D", -100000, "", ""},
        {"<TRNTYPE>CHECK\n<TRNAMT>10", "OTHER", 100000, "", ""},
        {"<TRNTYPE>CREDIT\n<TRNAMT>-10", "D", -100000, "", ""},
        {"<TRNAMT>-10\n<TRNTYPE>CREDIT", "C", -100000, "", ""},
        {"<TRNTYPE>FEE\n<TRNAMT>0", "", 0, "", ""},
        {"<TRNTYPE>XFER\n<TRNAMT>+5", "C", 50000, "", ""},
        {"<MEMO> A \n<MEMO>B", "", 0, "", "A, B"},
        {"<FITID>123456\\7", "", 0, "123456", ""},
        {"<FITID>123456\\7\n<CHKNUM>99", "", 0, "99", ""},
        {"<trntype>debit\n<trnamt>1.5", "D", 15000, "", ""},
        {"<TRNAMT>0.12345", "", 1234, "", ""}, // beyond 4 decimals: halves to even
        {"<TRNAMT>0.12355", "", 1236, "", ""},
        {"<TRNAMT>0.123451", "", 1235, "", ""},
        {"<TRNAMT>-,5", "D", -5000, "", ""},
    };
    for (const C& c : casos) {
        TACBrOFX ofx;
        const QByteArray texto = QByteArray("<OFX>\n<STMTTRN>\n") + c.transacao + "\n</STMTTRN>\n</OFX>\n";
        ASSERT_TRUE(ofx.ReadStatementData(texto)) << c.transacao;
        ASSERT_EQ(ofx.ItemCount(), 1);
        const TOFXItem& it = ofx.Item(0);
        EXPECT_EQ(it.EntryType, QString::fromLatin1(c.entryType)) << c.transacao;
        EXPECT_EQ(it.Amount.Raw(), c.amount) << c.transacao;
        EXPECT_EQ(it.DocumentNumber, QString::fromLatin1(c.documento)) << c.transacao;
        EXPECT_EQ(it.Memo, QString::fromLatin1(c.memo)) << c.transacao;
    }
}

TEST(OFX, TransacaoInteiraNumaLinhaTemSeusCampos) {
    TACBrOFX ofx;
    ASSERT_TRUE(Le(ofx, "<OFX>\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250305<TRNAMT>-7.00<FITID>L1<MEMO>Linha</"
                        "STMTTRN>\n</OFX>"));
    Confere(ofx, {{"D", Dt(2025, 3, 5), -70000, "L1", "L1", "Linha", ""}});
}

TEST(OFX, CodigoDoBanco) {
    struct C {
        const char* bankid;
        const char* codigo;
    } const casos[] = {{"1", "001"}, {"001", "001"}, {"0001", "001"}, {"237", "237"}, {"ABC", "ABC"}};
    for (const C& c : casos) {
        TACBrOFX ofx;
        ASSERT_TRUE(ofx.ReadStatementData(QByteArray("<OFX><BANKID>") + c.bankid + "</OFX>"));
        EXPECT_EQ(ofx.BankCode, QString::fromLatin1(c.codigo));
    }
}

TEST(OFX, DatasDeTransacao) {
    struct C {
        const char* valor;
        TDateTime data;
    } const casos[] = {
        {"20250310", Dt(2025, 3, 10)},
        {"20250310120000[-3:BRT]", Dt(2025, 3, 10)},
        {"20250310120000.000[-03:EST]", Dt(2025, 3, 10)},
        {"2025031", Dt(2025, 3, 1)},          // one digit short: month 03, day 1
        {"2025315[-3:BRT]", Dt(2025, 3, 15)}, // one digit short: month 3, day 15
        {"2025-03-10", Dt(2025, 3, 10)},
    };
    for (const C& c : casos) {
        TACBrOFX ofx;
        ASSERT_TRUE(
            ofx.ReadStatementData(QByteArray("<OFX><STMTTRN><DTPOSTED>") + c.valor + "</STMTTRN></OFX>"));
        EXPECT_EQ(ofx.Item(0).PostedDate, c.data) << c.valor;
    }
}

TEST(OFX, ItensPertencemAoLeitorELeituraRecomecaDoZero) {
    TACBrOFX ofx;
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><FITID>1</STMTTRN><STMTTRN><FITID>2</STMTTRN></OFX>"));
    EXPECT_EQ(ofx.ItemCount(), 2);
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><FITID>3</STMTTRN></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"3"_s);
    ofx.Clear();
    EXPECT_EQ(ofx.ItemCount(), 0);
    // Created with an owner, freed with it.
    QObject dono;
    auto* filho = new TACBrOFX(&dono);
    EXPECT_EQ(filho->parent(), &dono);
}

} // namespace
