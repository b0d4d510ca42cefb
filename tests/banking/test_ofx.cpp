// The OFX/OFC statement reader: the fixtures under tests/fixtures/ofx carry one quirk of real
// bank files each; the small inline statements cover the rules of entry types and texts.
#include "banking/CvOFX.h"
#include "platform/core/Exceptions.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

#include "tests/support/ImpressaoTextos.h"

namespace {

// A date with no time part. Comparing PostedDate with it by equality therefore also checks that
// the reader drops the time of day found in the file.
TDateTime Dt(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// Builds the path from a source directory macro that must expand to a string literal, since it is
// joined to the folder by literal concatenation. It does not check that the file exists; two tests
// ask for a missing one on purpose.
QString Fixture(const char* nome) {
    return QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/ofx/") + QString::fromLatin1(nome);
}

// What one transaction must look like after reading. An empty string means that the field has to
// be empty, not that it goes unchecked.
struct Esperado {
    const char* entryType;
    TDateTime data;
    int64_t amount; // ten-thousandths
    const char* fitid;
    const char* documento;
    const char* memo;
    const char* nome;
};

// Compares the reader's transactions with the list, in file order. The count is asserted first so
// that Item is not asked for an index beyond the end. An ASSERT here leaves only this helper: the
// calling test goes on afterwards.
void Confere(const TCvOFX& ofx, std::initializer_list<Esperado> itens) {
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

// Reads a statement from memory, without FileOFX. As the tests below show, the result is true for
// an OFX or OFC text and false for something else, while a malformed statement throws an
// Exception.
bool Le(TCvOFX& ofx, const char* texto) {
    return ofx.ReadStatementData(QByteArray(texto));
}

// Reading `texto` must be refused with `mensagem`.
void EsperaRecusa(TCvOFX& ofx, const QByteArray& texto, const char* mensagem) {
    // Returning at all counts as a failure, with true or with false. The message is compared
    // whole, so a change of wording in the reader has to be repeated in the tests.
    try {
        ofx.ReadStatementData(texto);
        ADD_FAILURE() << texto.constData();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(mensagem));
    }
}

TEST(OFX, SgmlEmWindows1252) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_sgml_1252.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"001"_s);
    EXPECT_EQ(ofx.Organisation, u"Banco do Brasil"_s);
    EXPECT_EQ(ofx.BranchCode, u"1234-5"_s);
    EXPECT_EQ(ofx.AccountNumber, u"12345-6"_s);
    EXPECT_EQ(ofx.AccountKind, u"CHECKING"_s);
    // Period dates are kept as dd/mm/yyyy text, unlike the transaction dates, which are TDateTime.
    EXPECT_EQ(ofx.PeriodStart, u"01/03/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"10/03/2025"_s);
    // The ledger balance, not the available balance that follows it.
    EXPECT_EQ(ofx.LedgerBalance, u"10337.85"_s);
    // Amounts are ten-thousandths, so -1500000 is -150.00. The document number is the
    // transaction's own when it has one ("000123"), otherwise the identifier; in the second entry
    // it is the identifier up to the backslash.
    Confere(ofx, {
                     {"D", Dt(2025, 3, 3), -1500000, "20250303001", "000123", "Pagto água e luz", ""},
                     {"C", Dt(2025, 3, 4), 25003500, "20250304002\\7", "20250304002",
                      "Transferência recebida", "Cliente São João"},
                     {"D", Dt(2025, 3, 5), -125000, "20250305003", "20250305003",
                      "Tarifa, Pacote de serviços", ""},
                 });
}

TEST(OFX, XmlComRotuloDeCharsetFalso) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_xml_rotulo_falso.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"341"_s);
    EXPECT_EQ(ofx.BranchCode, u"0810"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/02/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"28/02/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"954.10"_s);
    // Both memos have accents and one an ampersand, so a wrong choice of encoding or an entity
    // left undecoded would show here.
    Confere(ofx, {
                     {"D", Dt(2025, 2, 10), -459000, "A1", "A1", "Compra cartão & débito", ""},
                     {"C", Dt(2025, 2, 11), 10000000, "A2", "A2", "Depósito", ""},
                 });
}

TEST(OFX, ValoresBrasileirosDatasCurtasESemFitid) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_valores_brasileiros.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"001"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/01/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"31/01/2025"_s);
    // The ledger balance stays as the text written in the file, decimal comma included; only
    // transaction amounts are converted to numbers.
    EXPECT_EQ(ofx.LedgerBalance, u"-146541,14"_s);
    // In currency the four amounts are 6000000.00, -152541.14, 1234.56 and 1234567.00. The second
    // transaction has no identifier: it is accepted, and its document number is empty as well.
    Confere(ofx, {
                     {"C", Dt(2025, 1, 2), 60000000000, "B1", "B1", "Aplicação resgatada", ""},
                     {"D", Dt(2025, 3, 15), -1525411400, "", "", "Sem identificador", ""},
                     {"C", Dt(2025, 1, 20), 12345600, "B3", "B3", "", ""},
                     {"C", Dt(2025, 1, 21), 12345670000, "B4", "B4", "", ""},
                 });
}

TEST(OFX, VarianteOfc) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato.ofc");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"237"_s);
    EXPECT_EQ(ofx.BranchCode, u"1172"_s);
    EXPECT_EQ(ofx.AccountNumber, u"403005"_s);
    EXPECT_EQ(ofx.PeriodStart, u"01/03/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"5123.40"_s);
    // The second entry is a debit with a positive amount, 300.00: the type does not simply follow
    // the sign, and the sign is not turned to match the type. Its document number, 851, takes
    // precedence over the identifier C2.
    Confere(ofx, {
                     {"C", Dt(2025, 3, 2), 15000000, "C1", "C1", "DOC RECEBIDO", ""},
                     {"D", Dt(2025, 3, 3), 3000000, "C2", "851", "CHEQUE COMPENSADO", ""},
                 });
}

TEST(OFX, BlocoDeRequisicaoNoLugarDaResposta) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_signon_requisicao.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.Organisation, u"SICOOB"_s);
    EXPECT_EQ(ofx.BankCode, u"756"_s);
    EXPECT_EQ(ofx.AccountNumber, u"229385"_s);
    // The entry has a name and no memo; the name must not be moved into the empty memo.
    Confere(ofx, {{"C", Dt(2025, 3, 5), 800000, "S1", "S1", "", "Fulano"}});
}

TEST(OFX, TudoNumaLinha) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_uma_linha.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"104"_s);
    // The two transactions, -10.00 and 20.00, have to be told apart by their tags, with no help
    // from line ends.
    Confere(ofx, {
                     {"D", Dt(2025, 3, 7), -100000, "U1", "U1", "Um", ""},
                     {"C", Dt(2025, 3, 8), 200000, "U2", "U2", "Dois", ""},
                 });
}

TEST(OFX, ArquivoTruncadoNaoDeixaExtratoPelaMetade) {
    TCvOFX ofx;
    // Loads a good statement first, so that the empty fields checked at the end show that the
    // failed read removed it.
    ASSERT_TRUE(Le(ofx, "<OFX><BANKID>1<ACCTID>9<STMTTRN><TRNAMT>1.00<FITID>X</STMTTRN></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    ofx.FileOFX = Fixture("extrato_truncado.ofx");
    try {
        ofx.ReadStatement();
        // Reached only if the truncated file was accepted.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Arquivo OFX inválido: a transação 2 não termina (falta </STMTTRN>)."_s);
    }
    // Neither the earlier statement's transaction nor the first one of the truncated file remains:
    // a failed read leaves nothing behind.
    EXPECT_EQ(ofx.ItemCount(), 0);
    EXPECT_TRUE(ofx.BankCode.isEmpty());
    EXPECT_TRUE(ofx.AccountNumber.isEmpty());
}

TEST(OFX, TransacaoSemFechamentoTerminaComALista) {
    TCvOFX ofx;
    // Neither STMTTRN is closed. The first ends where the second opens, and the second where
    // LEDGERBAL opens, so the 1.00 of BALAMT goes to the balance and does not replace the 2.00 of
    // F2.
    ASSERT_TRUE(Le(ofx, "<OFX>\n<STMTTRN>\n<TRNAMT>-1.00\n<FITID>F1\n<STMTTRN>\n<TRNAMT>2.00\n<FITID>F2\n"
                        "<LEDGERBAL>\n<BALAMT>1.00\n</OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 2);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"F1"_s);
    EXPECT_EQ(ofx.Item(1).Amount.Raw(), 20000);
    EXPECT_EQ(ofx.LedgerBalance, u"1.00"_s);
    // Here the closing tag of the list ends the transaction, even though the list's opening tag is
    // absent.
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>3<FITID>F3</BANKTRANLIST></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).DocumentNumber, u"F3"_s);
}

TEST(OFX, ValorOuDataInvalidos) {
    // The messages quote the text as found. For an amount they also give the transaction's
    // position, counted from 1; for a date they give the tag, since DTSTART lies outside the
    // transactions. 20251345 fails because there is no month 13.
    struct C {
        const char* texto;
        const char* mensagem;
    } const casos[] = {
        {"<OFX><STMTTRN><TRNAMT>12abc</STMTTRN></OFX>",
         "Arquivo OFX inválido: valor \"12abc\" da transação 1 não é um número."},
        {"<OFX><STMTTRN><DTPOSTED>20251345</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20251345\" de DTPOSTED não é uma data válida."},
        {"<OFX><DTSTART>2025AB01</OFX>",
         "Arquivo OFX inválido: data \"2025AB01\" de DTSTART não é uma data válida."},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        EsperaRecusa(ofx, c.texto, c.mensagem);
        EXPECT_EQ(ofx.ItemCount(), 0);
    }
}

TEST(OFX, ArquivoQueNaoEOfx) {
    TCvOFX ofx;
    // Filled in by hand to stand for the remains of an earlier read; even a text that is not OFX
    // has to clear them.
    ofx.BankCode = u"999"_s;
    ofx.PeriodStart = u"01/01/2025"_s;
    // No exception here: a text without an OFX or OFC block is reported by the return value, while
    // a damaged statement throws.
    EXPECT_FALSE(Le(ofx, "Data;Valor\n01/01/2025;10,00\n"));
    EXPECT_EQ(ofx.ItemCount(), 0);
    EXPECT_TRUE(ofx.BankCode.isEmpty()); // nothing of an earlier value stays
    EXPECT_TRUE(ofx.PeriodStart.isEmpty());
}

TEST(OFX, ArquivoInexistente) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("nao_existe.ofx");
    try {
        ofx.ReadStatement();
        FAIL();
    } catch (const Exception& e) {
        // Unlike a file that is not OFX, a missing one is an exception and not a false result.
        EXPECT_EQ(e.Message(), u"Arquivo não encontrado!"_s);
    }
}

// The rules of entry type, document number and memo, one small statement each.
TEST(OFX, RegrasDasTransacoes) {
    // Only the inside of a transaction is given. The order of the tags counts: CREDIT followed by
    // -10 gives "D", because the negative amount comes last, while -10 followed by CREDIT keeps
    // "C". A positive PAYMENT has no type unless its memo marks a receipt ("Receb. boleto" gives
    // "C"), and a positive CHECK becomes "OTHER".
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
        {"<MEMO> A \n<MEMO>B\n<TRNAMT>0", "", 0, "", "A, B"},
        {"<FITID>123456\\7\n<TRNAMT>0", "", 0, "123456", ""},
        {"<FITID>123456\\7\n<CHKNUM>99\n<TRNAMT>0", "", 0, "99", ""},
        {"<trntype>debit\n<trnamt>1.5", "D", 15000, "", ""},
        {"<TRNAMT>0.12345", "", 1234, "", ""}, // beyond 4 decimals: halves to even
        {"<TRNAMT>0.12355", "", 1236, "", ""},
        {"<TRNAMT>0.123451", "", 1235, "", ""},
        {"<TRNAMT>-,5", "D", -5000, "", ""},
        // a blank amount is 0,00 (the transaction has its date)
        {"<DTPOSTED>20250303\n<TRNAMT>", "", 0, "", ""},
        {"<DTPOSTED>20250303\n<TRNAMT></TRNAMT>", "", 0, "", ""},
        {"<DTPOSTED>20250303\n<TRNAMT>    ", "", 0, "", ""},
        {"<TRNTYPE>DEBIT\n<DTPOSTED>20250303\n<TRNAMT>", "D", 0, "", ""},
        {"<MEMO>Receb. boleto\n<DTPOSTED>20250303\n<TRNAMT>", "C", 0, "", "Receb. boleto"},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        // Puts a line end before the closing tag, so the last value of each case ends at a line
        // break. The cases with a blank amount include a date, as a transaction with neither would
        // be refused.
        const QByteArray texto = QByteArray("<OFX>\n<STMTTRN>\n") + c.transacao + "\n</STMTTRN>\n</OFX>\n";
        ASSERT_TRUE(ofx.ReadStatementData(texto)) << c.transacao;
        ASSERT_EQ(ofx.ItemCount(), 1);
        const TOFXItem& it = ofx.Item(0);
        EXPECT_EQ(it.EntryType, QString::fromLatin1(c.entryType)) << c.transacao;
        // Rounding to four decimals: 0.12345 is 1234.5 ten-thousandths and goes to the even 1234,
        // 0.12355 is 1235.5 and goes to 1236, while 0.123451 is past the half and goes up to 1235.
        EXPECT_EQ(it.Amount.Raw(), c.amount) << c.transacao;
        // CHKNUM wins when present. Otherwise the number is the FITID up to the backslash:
        // 123456\7 alone gives 123456, and with CHKNUM 99 it gives 99.
        EXPECT_EQ(it.DocumentNumber, QString::fromLatin1(c.documento)) << c.transacao;
        // Repeated memos are trimmed and joined with a comma and a blank: " A " and "B" give "A,
        // B".
        EXPECT_EQ(it.Memo, QString::fromLatin1(c.memo)) << c.transacao;
    }
}

TEST(OFX, TransacaoInteiraNumaLinhaTemSeusCampos) {
    TCvOFX ofx;
    // No line ends between the fields: each value stops at the next tag, and the memo at the
    // closing tag of the transaction.
    ASSERT_TRUE(Le(ofx, "<OFX>\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250305<TRNAMT>-7.00<FITID>L1<MEMO>Linha</"
                        "STMTTRN>\n</OFX>"));
    Confere(ofx, {{"D", Dt(2025, 3, 5), -70000, "L1", "L1", "Linha", ""}});
}

// Numeric bank codes are brought to three digits from either side: "1" is padded and "0001" loses
// a zero, both giving "001". A code that is not a number stays as written.
TEST(OFX, CodigoDoBanco) {
    struct C {
        const char* bankid;
        const char* codigo;
    } const casos[] = {{"1", "001"}, {"001", "001"}, {"0001", "001"}, {"237", "237"}, {"ABC", "ABC"}};
    for (const C& c : casos) {
        TCvOFX ofx;
        ASSERT_TRUE(ofx.ReadStatementData(QByteArray("<OFX><BANKID>") + c.bankid + "</OFX>"));
        EXPECT_EQ(ofx.BankCode, QString::fromLatin1(c.codigo));
    }
}

TEST(OFX, DatasDeTransacao) {
    // Time and zone after the date are dropped without shifting the day. With seven digits the
    // month is tried with two first: after 2025, "031" gives month 03 and day 1, but "315" cannot
    // be month 31 and so gives month 3 and day 15.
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
        TCvOFX ofx;
        ASSERT_TRUE(
            ofx.ReadStatementData(QByteArray("<OFX><STMTTRN><DTPOSTED>") + c.valor + "</STMTTRN></OFX>"));
        EXPECT_EQ(ofx.Item(0).PostedDate, c.data) << c.valor;
    }
}

TEST(OFX, ItensPertencemAoLeitorELeituraRecomecaDoZero) {
    TCvOFX ofx;
    ASSERT_TRUE(
        Le(ofx, "<OFX><STMTTRN><TRNAMT>1<FITID>1</STMTTRN><STMTTRN><TRNAMT>2<FITID>2</STMTTRN></OFX>"));
    EXPECT_EQ(ofx.ItemCount(), 2);
    // The second read replaces the two transactions instead of adding to them.
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>3<FITID>3</STMTTRN></OFX>"));
    ASSERT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"3"_s);
    ofx.Clear();
    EXPECT_EQ(ofx.ItemCount(), 0);
    // Created with an owner, freed with it.
    QObject dono;
    // Not deleted here: a QObject deletes its children, so dono frees it at the end of the test.
    // An explicit delete is not needed.
    auto* filho = new TCvOFX(&dono);
    EXPECT_EQ(filho->parent(), &dono);
}

// A second file must not show the bank, account, balance or organisation of the first one when
// it does not carry them itself.
TEST(OFX, LeituraNaoGuardaNadaDoArquivoAnterior) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_sgml_1252.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    ASSERT_EQ(ofx.AccountNumber, u"12345-6"_s);
    // This statement has a transaction and nothing else, so whatever is found in the other fields
    // would come from the first file.
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>1<FITID>N1</STMTTRN></OFX>"));
    EXPECT_TRUE(ofx.BankCode.isEmpty());
    EXPECT_TRUE(ofx.Organisation.isEmpty());
    EXPECT_TRUE(ofx.BranchCode.isEmpty());
    EXPECT_TRUE(ofx.AccountNumber.isEmpty());
    EXPECT_TRUE(ofx.AccountKind.isEmpty());
    EXPECT_TRUE(ofx.LedgerBalance.isEmpty());
    EXPECT_TRUE(ofx.PeriodStart.isEmpty());
    ASSERT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"N1"_s);
    // A missing file empties them as well.
    ASSERT_TRUE(Le(ofx, "<OFX><BANKID>237<ACCTID>5<LEDGER>1.00</OFX>"));
    ofx.FileOFX = Fixture("nao_existe.ofx");
    // The fields are emptied although no file could be read, so the clearing has to happen before
    // the failure is raised, not after a successful opening.
    EXPECT_THROW(ofx.ReadStatement(), Exception);
    EXPECT_TRUE(ofx.BankCode.isEmpty());
    EXPECT_TRUE(ofx.AccountNumber.isEmpty());
    EXPECT_TRUE(ofx.LedgerBalance.isEmpty());
}

// A file cut anywhere inside its statement fails, also between two whole transactions.
TEST(OFX, ListaOuExtratoSemFechamentoEArquivoTruncado) {
    // A statement cut right after a complete transaction: the list and the statement around it are
    // still open. The cases append different endings to it.
    const QByteArray inicio =
        "OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKACCTFROM>\n"
        "<BANKID>341\n<ACCTID>77\n</BANKACCTFROM>\n<BANKTRANLIST>\n"
        "<STMTTRN>\n<TRNAMT>-1.00\n<FITID>T1\n</STMTTRN>\n";
    // The innermost open block is the one reported. A second whole transaction still leaves the
    // list open; closing the list moves the complaint to STMTRS, or to CCSTMTRS for a credit card.
    // Texts in other tests that never open these blocks are read without their closing tags.
    struct C {
        QByteArray texto;
        const char* mensagem;
    } const casos[] = {
        {inicio, "Arquivo OFX inválido: a lista de transações não termina (falta </BANKTRANLIST>)."},
        {inicio + "<STMTTRN>\n<TRNAMT>-2.00\n<FITID>T2\n</STMTTRN>\n",
         "Arquivo OFX inválido: a lista de transações não termina (falta </BANKTRANLIST>)."},
        {inicio + "</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>5.00\n</LEDGERBAL>\n",
         "Arquivo OFX inválido: o extrato não termina (falta </STMTRS>)."},
        {"<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111</CCACCTFROM>"
         "<BANKTRANLIST><STMTTRN><TRNAMT>-9.00<FITID>K1</STMTTRN></BANKTRANLIST>",
         "Arquivo OFX inválido: o extrato não termina (falta </CCSTMTRS>)."},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        EsperaRecusa(ofx, c.texto, c.mensagem);
        EXPECT_EQ(ofx.ItemCount(), 0);
        EXPECT_EQ(ofx.StatementCount(), 0);
        EXPECT_TRUE(ofx.AccountNumber.isEmpty());
    }
    // The same statement closed reads.
    TCvOFX ofx;
    // The counterpart of the refusals: with the same beginning and the closing tags added, the
    // read succeeds, so it was their absence that caused the errors.
    ASSERT_TRUE(ofx.ReadStatementData(inicio +
                                      "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n"));
    EXPECT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.AccountNumber, u"77"_s);
}

// Two accounts in one file: each statement keeps its own account, balance and transactions.
TEST(OFX, VariosExtratosNumArquivo) {
    TCvOFX ofx;
    ASSERT_TRUE(Le(ofx,
                   "<OFX>\n<SIGNONMSGSRSV1><SONRS><FI><ORG>Banco X</FI></SONRS></SIGNONMSGSRSV1>\n"
                   "<BANKMSGSRSV1>\n"
                   "<STMTTRNRS><STMTRS>\n<BANKACCTFROM><BANKID>1<BRANCHID>10<ACCTID>111<ACCTTYPE>CHECKING"
                   "</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20250301<DTEND>20250331\n"
                   "<STMTTRN><TRNTYPE>DEBIT<TRNAMT>-1.00<FITID>A1</STMTTRN>\n"
                   "<STMTTRN><TRNTYPE>CREDIT<TRNAMT>2.00<FITID>A2</STMTTRN>\n"
                   "</BANKTRANLIST>\n<LEDGERBAL><BALAMT>100.00</LEDGERBAL>\n</STMTRS></STMTTRNRS>\n"
                   "<STMTTRNRS><STMTRS>\n<BANKACCTFROM><BANKID>1<BRANCHID>20<ACCTID>222<ACCTTYPE>SAVINGS"
                   "</BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20250401<DTEND>20250430\n"
                   "<STMTTRN><TRNTYPE>CREDIT<TRNAMT>3.00<FITID>B1</STMTTRN>\n"
                   "</BANKTRANLIST>\n<LEDGERBAL><BALAMT>200.00</LEDGERBAL>\n</STMTRS></STMTTRNRS>\n"
                   "</BANKMSGSRSV1>\n</OFX>\n"));
    // Asserted because Statement(0) and Statement(1) are used below.
    ASSERT_EQ(ofx.StatementCount(), 2);
    // The two accounts differ in branch, number, kind, period, balance and number of transactions,
    // so a value taken from the wrong statement shows in the comparison.
    struct E {
        const char* branch;
        const char* account;
        const char* kind;
        const char* inicio;
        const char* fim;
        const char* saldo;
        std::vector<const char*> fitids;
    } const esperados[] = {
        {"10", "111", "CHECKING", "01/03/2025", "31/03/2025", "100.00", {"A1", "A2"}},
        {"20", "222", "SAVINGS", "01/04/2025", "30/04/2025", "200.00", {"B1"}},
    };
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const TOFXStatement& st = ofx.Statement(s);
        const E& e = esperados[s];
        // Both files' BANKID is 1; the three-digit form applies inside each statement too.
        EXPECT_EQ(st.BankCode, u"001"_s);
        EXPECT_EQ(st.BranchCode, QString::fromLatin1(e.branch));
        EXPECT_EQ(st.AccountNumber, QString::fromLatin1(e.account));
        EXPECT_EQ(st.AccountKind, QString::fromLatin1(e.kind));
        EXPECT_EQ(st.PeriodStart, QString::fromLatin1(e.inicio));
        EXPECT_EQ(st.PeriodEnd, QString::fromLatin1(e.fim));
        EXPECT_EQ(st.LedgerBalance, QString::fromLatin1(e.saldo));
        // Has to hold before the loop, which uses the same index in the expected identifiers.
        ASSERT_EQ(st.ItemCount, int(e.fitids.size()));
        for (int i = 0; i < st.ItemCount; ++i)
            EXPECT_EQ(ofx.StatementItem(s, i).TransactionId, QString::fromLatin1(e.fitids[size_t(i)]));
        // One past the statement's own last item throws. For the first statement this matters
        // because the file does have a next transaction, B1, which belongs to the second and must
        // not be reachable from here.
        EXPECT_THROW(ofx.StatementItem(s, st.ItemCount), std::out_of_range);
    }
    // The single-statement view is the first statement, whole.
    EXPECT_EQ(ofx.Organisation, u"Banco X"_s);
    EXPECT_EQ(ofx.AccountNumber, u"111"_s);
    EXPECT_EQ(ofx.BranchCode, u"10"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"100.00"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"31/03/2025"_s);
    // ItemCount without a statement counts the first one only: 2, although the file has three
    // transactions.
    ASSERT_EQ(ofx.ItemCount(), 2);
    EXPECT_EQ(ofx.Item(1).TransactionId, u"A2"_s);

    // OFC: the account of each ACCTSTMT comes before its STMTRS.
    ASSERT_TRUE(Le(ofx, "<OFC>\n<ACCTSTMT><ACCTFROM><BANKID>237<ACCTID>1</ACCTFROM>\n<STMTRS><LEDGER>1.00\n"
                        "<STMTTRN><TRNTYPE>0<TRNAMT>5.00<FITID>O1</STMTTRN></STMTRS></ACCTSTMT>\n"
                        "<ACCTSTMT><ACCTFROM><BANKID>237<ACCTID>2</ACCTFROM>\n<STMTRS><LEDGER>2.00\n"
                        "<STMTTRN><TRNTYPE>1<TRNAMT>6.00<FITID>O2</STMTTRN></STMTRS></ACCTSTMT>\n</OFC>\n"));
    ASSERT_EQ(ofx.StatementCount(), 2);
    EXPECT_EQ(ofx.Statement(0).AccountNumber, u"1"_s);
    EXPECT_EQ(ofx.Statement(1).AccountNumber, u"2"_s);
    EXPECT_EQ(ofx.Statement(1).LedgerBalance, u"2.00"_s);
    ASSERT_EQ(ofx.Statement(1).ItemCount, 1);
    EXPECT_EQ(ofx.StatementItem(1, 0).TransactionId, u"O2"_s);
    // Again the first statement alone, one transaction of the two in the file.
    EXPECT_EQ(ofx.ItemCount(), 1);
    EXPECT_EQ(ofx.Item(0).TransactionId, u"O1"_s);
}

// A day or month that does not exist is refused, not carried into another date.
TEST(OFX, DataInexistente) {
    // Covers a day beyond the month (30 February, 31 April), day 00, month 13, and 29 February of
    // a common year, with and without time, zone or hyphens. The message quotes the value whole,
    // suffix included.
    struct C {
        const char* texto;
        const char* mensagem;
    } const casos[] = {
        {"<OFX><STMTTRN><DTPOSTED>20250230</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20250230\" de DTPOSTED não é uma data válida."},
        {"<OFX><STMTTRN><DTPOSTED>20251301120000[-3:BRT]</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20251301120000[-3:BRT]\" de DTPOSTED não é uma data válida."},
        {"<OFX><STMTTRN><DTPOSTED>20250229</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20250229\" de DTPOSTED não é uma data válida."},
        {"<OFX><STMTTRN><DTPOSTED>20250400</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"20250400\" de DTPOSTED não é uma data válida."},
        {"<OFX><DTSTART>20251315</OFX>",
         "Arquivo OFX inválido: data \"20251315\" de DTSTART não é uma data válida."},
        {"<OFX><DTEND>20250431</OFX>",
         "Arquivo OFX inválido: data \"20250431\" de DTEND não é uma data válida."},
        {"<OFX><STMTTRN><DTPOSTED>2025-02-30</STMTTRN></OFX>",
         "Arquivo OFX inválido: data \"2025-02-30\" de DTPOSTED não é uma data válida."},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        EsperaRecusa(ofx, c.texto, c.mensagem);
    }
    // 29/02 of a leap year exists.
    TCvOFX ofx;
    // The same day was refused above for 2025, so the check has to take the year into account.
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><DTPOSTED>20240229</STMTTRN></OFX>"));
    EXPECT_EQ(ofx.Item(0).PostedDate, Dt(2024, 2, 29));
}

TEST(OFX, ReferenciasNumericasDeCaracter) {
    // Decimal and hexadecimal references become characters, &#x1F600; included, which takes two
    // UTF-16 units in a QString. The last row stays as text: no digits, a stray letter, code zero,
    // half of a surrogate pair, and a missing semicolon.
    struct C {
        const char* memo;
        const char* esperado;
    } const casos[] = {
        {"S&#195;O JO&#195;O", "SÃO JOÃO"},
        {"&#xC1;gua &#XE9; &#x1F600;", "Água é 😀"},
        {"Jo&#227;o &amp; Cia &lt;1&gt;", "João & Cia <1>"},
        {"&amp;#65; fica", "&#65; fica"},                                             // decoded once
        {"&#; &#x; &#12a; &#0; &#xD800; &#65", "&#; &#x; &#12a; &#0; &#xD800; &#65"}, // not references
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        // The same text goes into the memo, the name and the identifier, so the decoding is
        // checked in all three.
        ASSERT_TRUE(ofx.ReadStatementData(QByteArray("<OFX><STMTTRN><TRNAMT>1<MEMO>") + c.memo + "<NAME>" +
                                          c.memo + "<FITID>" + c.memo + "</STMTTRN></OFX>"));
        EXPECT_EQ(ofx.Item(0).Memo, QString::fromUtf8(c.esperado)) << c.memo;
        EXPECT_EQ(ofx.Item(0).PayeeName, QString::fromUtf8(c.esperado)) << c.memo;
        EXPECT_EQ(ofx.Item(0).TransactionId, QString::fromUtf8(c.esperado)) << c.memo;
    }
}

// A UTF-8 file with one Windows-1252 byte keeps its UTF-8 text; only that byte is read as 1252.
TEST(OFX, Utf8ComByteWindows1252Perdido) {
    TCvOFX ofx;
    // The literal is split after \xA9 because the "d" that follows is a hexadecimal digit and
    // would be taken into the escape.
    ASSERT_TRUE(
        Le(ofx, "\xEF\xBB\xBF<OFX><FI><ORG>Cr\xC3\xA9"
                "dito Cooperativo</FI>"
                "<STMTTRN><TRNAMT>1<MEMO>Pagto \xC3\xA1gua \xE9 luz \xE2\x82\xAC\x80 \xC3</STMTTRN></OFX>"));
    EXPECT_EQ(ofx.Organisation, QString::fromUtf8("Crédito Cooperativo"));
    // The lone E9 reads as é and the lone 80 as €, next to a € written in proper UTF-8. The final
    // C3 has no continuation byte before the tag and reads as Ã. The byte-order mark leaves no
    // trace in the texts.
    EXPECT_EQ(ofx.Item(0).Memo, QString::fromUtf8("Pagto água é luz €€ Ã"));
    // Malformed sequences (overlong, surrogate, cut short) are bytes of Windows-1252.
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>1<MEMO>\xC0\xAF \xED\xA0\x80 \xE2\x82 x</STMTTRN></OFX>"));
    // Byte by byte: C0 AF gives À¯, ED A0 80 gives í, a no-break space and €, and E2 82 gives â
    // and a low quotation mark. The no-break space is written as its UTF-8 bytes in the expected
    // text to keep it visible.
    EXPECT_EQ(ofx.Item(0).Memo, QString::fromUtf8("À¯ í\xC2\xA0€ â‚ x"));
}

} // namespace

namespace {

// Caixa writes its daily balance lines with an amount of blanks and a lone decimal mark: the
// statement reads whole, those lines as 0,00.
TEST(OFX, SaldoDiaDaCaixaComValorEmBranco) {
    TCvOFX ofx;
    ofx.FileOFX = Fixture("extrato_caixa_saldo_dia.ofx");
    ASSERT_TRUE(ofx.ReadStatement());
    EXPECT_EQ(ofx.BankCode, u"104"_s);
    EXPECT_EQ(ofx.AccountNumber, u"0612001000045871"_s);
    EXPECT_EQ(ofx.PeriodStart, u"03/03/2025"_s);
    EXPECT_EQ(ofx.PeriodEnd, u"05/03/2025"_s);
    EXPECT_EQ(ofx.LedgerBalance, u"3084.56"_s);
    // The balance lines stay in the list as entries of zero with no type, in their place among the
    // real movements of -150.00 and 1234.56.
    Confere(ofx, {
                     {"D", Dt(2025, 3, 3), -1500000, "20250303001", "041233", "PAG BOLETO", ""},
                     {"", Dt(2025, 3, 3), 0, "20250303999", "000000", "SALDO DIA", ""},
                     {"C", Dt(2025, 3, 5), 12345600, "20250305002", "051734", "CRED TED", ""},
                     {"", Dt(2025, 3, 5), 0, "20250305999", "000000", "SALDO DIA", ""},
                 });
}

// Blanks alone, or around one decimal mark, mean zero; any other malformed amount still stops the read.
TEST(OFX, ValorSoComMarcaDecimal) {
    // -1 can mark a refusal because no accepted case has a negative amount. A sign or a digit next
    // to the lone mark with a blank, as in "-." and ". 5", is enough to make the value malformed.
    struct C {
        const char* valor;
        int64_t amount; // -1: refused
    } const casos[] = {
        {"            .  ", 0},
        {".", 0},
        {" , ", 0},
        {"..", -1},
        {". .", -1},
        {"-.", -1},
        {". 5", -1},
        {"   ", 0},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        // The date is there so that a blank amount is judged by itself; without it the transaction
        // would be refused for having neither date nor amount.
        const QByteArray texto =
            QByteArray("<OFX>\n<STMTTRN>\n<DTPOSTED>20250303\n<TRNAMT>") + c.valor + "\n</STMTTRN>\n</OFX>\n";
        if (c.amount >= 0) {
            ASSERT_TRUE(ofx.ReadStatementData(texto)) << c.valor;
            ASSERT_EQ(ofx.ItemCount(), 1);
            EXPECT_EQ(ofx.Item(0).Amount.Raw(), c.amount) << c.valor;
            continue;
        }
        // The message quotes the value without its outer blanks but keeps the inner ones, as in ".
        // .".
        const QByteArray valor = QByteArray(c.valor).trimmed();
        EsperaRecusa(
            ofx, texto,
            ("Arquivo OFX inválido: valor \"" + valor + "\" da transação 1 não é um número.").constData());
        EXPECT_EQ(ofx.ItemCount(), 0);
    }
}

// A transaction with neither a date nor an amount is no statement line: the file is refused
// (it would become a line of 0,00 dated 30/12/1899); one of the two is enough.
TEST(OFX, TransacaoSemDataNemValor) {
    struct C {
        const char* texto;
        const char* mensagem; // nullptr: read
    } const casos[] = {
        {"<OFX><STMTTRN><TRNTYPE>DEBIT<FITID>X1<MEMO>Tarifa</STMTTRN></OFX>",
         "Arquivo OFX inválido: a transação 1 não tem data (DTPOSTED) nem valor (TRNAMT)."},
        {"<OFX><STMTTRN><DTPOSTED>20250303<TRNAMT>1.00</STMTTRN>\n<STMTTRN><FITID>X2<DTPOSTED></STMTTRN></"
         "OFX>",
         "Arquivo OFX inválido: a transação 2 não tem data (DTPOSTED) nem valor (TRNAMT)."},
        // without its closing tag, the transaction ends with the list
        {"<OFX><BANKTRANLIST><STMTTRN><FITID>X3</BANKTRANLIST></OFX>",
         "Arquivo OFX inválido: a transação 1 não tem data (DTPOSTED) nem valor (TRNAMT)."},
        // a blank amount is no amount
        {"<OFX><STMTTRN><TRNAMT></STMTTRN></OFX>",
         "Arquivo OFX inválido: a transação 1 não tem data (DTPOSTED) nem valor (TRNAMT)."},
        {"<OFX><STMTTRN><FITID>X6<TRNAMT></TRNAMT></STMTTRN></OFX>",
         "Arquivo OFX inválido: a transação 1 não tem data (DTPOSTED) nem valor (TRNAMT)."},
        {"<OFX><STMTTRN><DTPOSTED>20250303<FITID>X4</STMTTRN></OFX>", nullptr},
        {"<OFX><STMTTRN><TRNAMT>-2.50<FITID>X5</STMTTRN></OFX>", nullptr},
    };
    for (const C& c : casos) {
        TCvOFX ofx;
        // One of the two, a date or an amount, is enough for the transaction to be read.
        if (!c.mensagem) {
            ASSERT_TRUE(ofx.ReadStatementData(QByteArray(c.texto))) << c.texto;
            EXPECT_EQ(ofx.ItemCount(), 1) << c.texto;
            continue;
        }
        EsperaRecusa(ofx, QByteArray(c.texto), c.mensagem);
        // In the second case the first transaction is complete, yet it is dropped with the rest:
        // one bad entry refuses the whole file. An empty DTPOSTED counts there as no date.
        EXPECT_EQ(ofx.ItemCount(), 0) << c.texto;
    }
}

// Identifiers as long as OFX allows (255 characters) are kept whole; a longer one could not be,
// and the file is refused rather than cut.
TEST(OFX, IdentificadorLongoInteiro) {
    // 254 letters A and a final Z make exactly 255, and the Z shows that the end was not cut off.
    const QByteArray longo = QByteArray(254, 'A') + 'Z';
    TCvOFX ofx;
    ASSERT_TRUE(ofx.ReadStatementData("<OFX><STMTTRN><TRNAMT>1<FITID>" + longo + "</STMTTRN></OFX>"));
    EXPECT_EQ(ofx.Item(0).TransactionId, QString::fromLatin1(longo));
    // One more character, 256 in all, crosses the limit.
    EsperaRecusa(ofx, "<OFX><STMTTRN><TRNAMT>1<FITID>" + longo + "Z</STMTTRN></OFX>",
                 "Arquivo OFX inválido: o identificador (FITID) da transação 1 tem mais de 255 caracteres.");
    EXPECT_EQ(ofx.ItemCount(), 0);
}

// A "<" inside a text is part of the text: the tag after it is still read (an amount lost there
// would put the line in the statement as 0,00).
TEST(OFX, MenorQueNoTextoNaoEngoleATagSeguinte) {
    // The harder cases are a "<" followed by a letter, which looks like the start of a tag, and a
    // memo made of a single "<" directly before the next tag.
    struct C {
        const char* texto;
        int64_t amount;
        const char* memo;
        const char* nome;
    } const casos[] = {
        {"<OFX>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20250310\n<MEMO>PAGTO A<B LTDA\n<TRNAMT>-50.00\n"
         "<FITID>S1\n</STMTTRN>\n</OFX>",
         -500000, "PAGTO A<B LTDA", ""},
        {"<OFX><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20250310<NAME>1 < 2<TRNAMT>7.25<MEMO>X</STMTTRN></OFX>", 72500,
         "X", "1 < 2"},
        {"<OFX><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250310<MEMO><<TRNAMT>-1.10<FITID>S1</STMTTRN></OFX>", -11000,
         "<", ""},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.texto);
        TCvOFX ofx;
        ASSERT_TRUE(ofx.ReadStatementData(QByteArray(c.texto)));
        ASSERT_EQ(ofx.ItemCount(), 1);
        // The amount is the field that follows the "<" most closely in each case, so it is the
        // first to be lost if the scan takes text and tag together.
        EXPECT_EQ(ofx.Item(0).Amount.Raw(), c.amount);
        EXPECT_EQ(ofx.Item(0).Memo, QString::fromUtf8(c.memo));
        EXPECT_EQ(ofx.Item(0).PayeeName, QString::fromUtf8(c.nome));
    }
}

// The tag scan reads the text eight bytes at a time: a "<" of the text and the brackets of the
// tags after it are found wherever they fall in those groups, and a tag name of any length is read.
TEST(OFX, MenorQueEmCadaPosicaoDoTexto) {
    // Eighteen consecutive positions cover every offset within a group of eight at least twice,
    // wherever the memo happens to begin in the buffer.
    for (int antes = 0; antes <= 17; ++antes) {
        // The text after the "<" changes its distance to the next tag: none, one character, or
        // more than a whole group.
        for (const char* depois : {"", "X", "LTDA PAGAMENTO"}) {
            const QByteArray memo = QByteArray(antes, 'A') + '<' + depois;
            // Ends with an unknown tag whose name is longer than eight characters, so the name
            // itself spans more than one group.
            const QByteArray texto = "<OFX><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250310<MEMO>" + memo +
                                     "<TRNAMT>-12.34<FITID>F" + QByteArray::number(antes) +
                                     "</STMTTRN><LEDGERBALANCEDESCONHECIDA>1</OFX>";
            SCOPED_TRACE(texto.constData());
            TCvOFX ofx;
            ASSERT_TRUE(ofx.ReadStatementData(texto));
            ASSERT_EQ(ofx.ItemCount(), 1);
            EXPECT_EQ(ofx.Item(0).Amount.Raw(), -123400);
            EXPECT_EQ(ofx.Item(0).Memo, QString::fromLatin1(memo));
            EXPECT_EQ(ofx.Item(0).TransactionId, u"F%1"_s.arg(antes));
        }
    }
}

// An amount too large for the money type is refused, never wrapped into another value; the
// largest one that fits is read whole (9223372036854775807 ten-thousandths, less the one a
// rounding may add).
TEST(OFX, ValorGrandeDemaisERecusado) {
    TCvOFX ofx;
    ASSERT_TRUE(Le(ofx, "<OFX><STMTTRN><TRNAMT>-922337203685476.9999<FITID>G1</STMTTRN></OFX>"));
    // 922337203685476.9999 times 10000, with no digit lost to rounding or to a floating-point
    // step.
    EXPECT_EQ(ofx.Item(0).Amount.Raw(), -9223372036854769999LL);
    // The limit lies on the whole part: 922337203685476 passed above with .9999, while
    // 922337203685477 is refused without a fraction. The last value has twenty digits and does not
    // fit in 64 bits even before scaling.
    for (const char* valor : {"922337203685477", "999999999999999.00", "-1000000000000000", "99999999999999999999"}) {
        SCOPED_TRACE(valor);
        const QByteArray texto = QByteArray("<OFX><STMTTRN><TRNAMT>") + valor + "<FITID>G2</STMTTRN></OFX>";
        EsperaRecusa(ofx, texto,
                     (QByteArray("Arquivo OFX inválido: valor \"") + valor + "\" da transação 1 não é um número.")
                         .constData());
        EXPECT_EQ(ofx.ItemCount(), 0);
    }
}

// A statement saved as UTF-16 (either byte order, with or without its byte-order mark) reads as
// the same statement in UTF-8.
TEST(OFX, ArquivoEmUtf16) {
    // The header declares CHARSET:1252 while the bytes are UTF-16, so the encoding has to be
    // settled from the bytes before the header can be read at all.
    const QString texto =
        u"OFXHEADER:100\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKID>341\r\n<ACCTID>12345-6\r\n<STMTTRN>\r\n"
        u"<TRNTYPE>DEBIT\r\n<DTPOSTED>20250310\r\n<TRNAMT>-45.90\r\n<FITID>T1\r\n<MEMO>Cobrança tarifa €\r\n"
        u"</STMTTRN>\r\n</OFX>\r\n"_s;
    struct C {
        const char* nome;
        QStringConverter::Encoding codificacao;
        bool marca;
    } const casos[] = {
        {"LE with mark", QStringConverter::Utf16LE, true},
        {"BE with mark", QStringConverter::Utf16BE, true},
        {"LE without mark", QStringConverter::Utf16LE, false},
        {"BE without mark", QStringConverter::Utf16BE, false},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        // With the Default flag the encoder writes no mark. The byte order then shows only in
        // where the zero bytes of the plain ASCII characters fall.
        QStringEncoder codificador(c.codificacao, c.marca ? QStringConverter::Flag::WriteBom
                                                          : QStringConverter::Flag::Default);
        const QByteArray dados = codificador.encode(texto);
        TCvOFX ofx;
        ASSERT_TRUE(ofx.ReadStatementData(dados));
        EXPECT_EQ(ofx.BankCode, u"341"_s);
        EXPECT_EQ(ofx.AccountNumber, u"12345-6"_s);
        // The ç and the € check the conversion beyond ASCII, where dropping the zero bytes would
        // not be enough.
        Confere(ofx, {{"D", Dt(2025, 3, 10), -459000, "T1", "T1", "Cobrança tarifa €", ""}});
    }
}

} // namespace
