/*
 * Checks how a mail message becomes bytes, from a single header value up to the whole MIME text.
 * The helpers are compared with exact bytes, since the same forms turn up in the composed message.
 * The ComposeMime tests pin date, boundary and id through FixedOptions, then compare the entire
 * output or look for telling fragments. Multipart output is also read back through
 * testmime::Leaves, to check what a reader would decode.
 */
#include "MimeReader.h"
#include "platform/mail/MimeMessage.h"

#include "platform/core/Exceptions.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace mail;

namespace {

// The expected texts hold these values literally. The zone is given in seconds: -3 * 3600 comes
// out as -0300 in the Date header.
MimeOptions FixedOptions() {
    MimeOptions o;
    o.date = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0), QTimeZone(-3 * 3600));
    o.boundary = "=_B";
    o.messageId = "id1@empresa.com.br";
    return o;
}

// The cut after 45 bytes gives 60 base64 characters, 72 with the 12 of the marks around them,
// under the 75 that RFC 2047 allows for an encoded word. In the 51-byte case the 6 bytes left, "e
// 2026", make the second word, after CRLF and a blank.
TEST(EncodeHeaderText, Cases) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Boleto 123", "Boleto 123"},
        {"", ""},
        {"Relatório", "=?UTF-8?B?UmVsYXTDs3Jpbw==?="},
        // 51 bytes: cut after 45, never inside the "ç" nor the dash
        {"Relatório de Títulos a Receber – março de 2026",
         "=?UTF-8?B?UmVsYXTDs3JpbyBkZSBUw610dWxvcyBhIFJlY2ViZXIg4oCTIG1hcsOnbyBk?=\r\n =?UTF-8?B?ZSAyMDI2?="},
        // plain text that looks like an encoded word must be encoded itself
        {"a =?x?= b", "=?UTF-8?B?YSA9P3g/PSBi?="},
        // long plain text is folded before a blank, never inside a word
        {"Relatorio de titulos a receber vencidos e a vencer por cliente, carteira e portador - "
         "dezembro de 2026",
         "Relatorio de titulos a receber vencidos e a vencer por cliente, carteira e\r\n portador - "
         "dezembro de 2026"},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b",
         "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n b"},
        // a line break would start a new header: it becomes a blank
        {"Linha1\r\nBcc: x@y.com", "Linha1 Bcc: x@y.com"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeHeaderText(QString::fromUtf8(c.text)), QByteArray(c.expected)) << c.text;
}

// Blanks around the address are trimmed and a domain with accents is turned into its ASCII form;
// the part before the @ stays as typed.
TEST(CheckedAddress, AcceptsAndNormalises) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"fulano@empresa.com.br", "fulano@empresa.com.br"},
        {"  fulano@empresa.com.br ", "fulano@empresa.com.br"},
        {"contato@açaí.com.br", "contato@xn--aa-4iaz.com.br"},
        {"a.b+c@d.e", "a.b+c@d.e"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedAddress(QString::fromUtf8(c.in)), QByteArray(c.out)) << c.in;
}

// An address ends up in SMTP commands and header lines, so whatever could end one or add to it is
// refused: line breaks, angle brackets, commas, inner blanks, a second @. Accents pass in the
// domain, but not before the @.
TEST(CheckedAddress, RefusesWhatCouldBreakTheEnvelope) {
    const char* bad[] = {
        "",          "semarroba",       "a@",         "@b.com",   "a b@c.com", "a@b.com\r\nRCPT TO:<x@y.com>",
        "<a@b.com>", "a@b.com,c@d.com", "joão@b.com", "a@b@c.com"};
    for (const char* b : bad) {
        try {
            CheckedAddress(QString::fromUtf8(b));
            ADD_FAILURE() << "accepted: " << b;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(u"Endereço de e-mail inválido: "_s)) << b;
        }
    }
}

// With no name the address stands bare, without angle brackets. A comma would split a list of
// addresses, so it forces quotes. A name with accents becomes an encoded word and stays unquoted,
// because RFC 2047 does not allow encoded words within quotes.
TEST(FormatMailbox, Cases) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"", "a@b.com"},
        {"Fulano de Tal", "Fulano de Tal <a@b.com>"},
        {"Silva, Fulano", "\"Silva, Fulano\" <a@b.com>"},
        {"Diz \"oi\"", "\"Diz \\\"oi\\\"\" <a@b.com>"},
        {"João Ção", "=?UTF-8?B?Sm/Do28gw4fDo28=?= <a@b.com>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMailbox(QString::fromUtf8(c.name), u"a@b.com"_s),
                  QByteArray(c.expected));
}

// The last line ends in CRLF too, but empty input gives no line at all. 60 bytes make 20 groups of
// four characters: 19 fill the first line, one is left for the second.
TEST(Base64Lines, WrapsAt76) {
    EXPECT_EQ(Base64Lines(""), QByteArray());
    EXPECT_EQ(Base64Lines("Olá"), QByteArray("T2zDoQ==\r\n"));
    const QByteArray b = Base64Lines(QByteArray(60, 'a')); // 80 characters of base64
    EXPECT_EQ(b, QByteArray("YWFh").repeated(19) + "\r\nYWFh\r\n");
}

// With neither HTML nor attachments there is no multipart wrapper. The line feed of the body
// becomes CRLF before encoding: the group Lg0K is the full stop, CR and LF.
TEST(ComposeMime, PlainMessageByteForByte) {
    MailMessage m;
    m.fromName = "Empresa Demo - via Sistema da Corvane";
    m.fromAddress = "envio@empresa.com.br";
    m.to = {"a@b.com", "c@d.com"};
    m.cc = {"e@f.com"};
    m.bcc = {"oculto@g.com"};
    m.subject = u"Relatório"_s;
    m.textBody = u"Segue o relatório.\nAtenciosamente"_s;
    const QByteArray expected = "Date: 14 Dec 2026 10:30:00 -0300\r\n"
                                "From: Empresa Demo - via Sistema da Corvane <envio@empresa.com.br>\r\n"
                                "To: a@b.com,\r\n c@d.com\r\n"
                                "Cc: e@f.com\r\n"
                                "Subject: =?UTF-8?B?UmVsYXTDs3Jpbw==?=\r\n"
                                "Message-ID: <id1@empresa.com.br>\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n"
                                "\r\n"
                                "U2VndWUgbyByZWxhdMOzcmlvLg0KQXRlbmNpb3NhbWVudGU=\r\n";
    EXPECT_EQ(ComposeMime(m, FixedOptions()), expected);
}

// The outer multipart/mixed holds the multipart/alternative, whose boundary is the outer one plus
// .1, and then the files. Read back, that gives five leaves: text, HTML and three attachments, the
// empty one included.
TEST(ComposeMime, HtmlAlternativeAndAttachments) {
    MailMessage m;
    m.fromAddress = "envio@empresa.com.br";
    m.bcc = {"oculto@g.com"};
    m.subject = "x";
    m.textBody = u"Olá"_s;
    m.htmlBody = u"<p>Olá</p>"_s;
    // The empty third field leaves the content type to the composer, which arrives at
    // application/pdf here and at text/plain for dados.txt.
    m.attachments.push_back({u"Relação ç.pdf"_s, QByteArray("%PDF-1.4"), {}});
    m.attachments.push_back({u"dados.txt"_s, u"Conteúdo do anexo"_s.toUtf8(), {}});
    m.attachments.push_back({u"vazio.bin"_s, QByteArray(), "application/octet-stream"});
    const QByteArray raw = ComposeMime(m, FixedOptions());

    // only an envelope matter: the blind copy is nowhere in the text
    EXPECT_FALSE(raw.contains("oculto"));
    EXPECT_TRUE(raw.contains("To: undisclosed-recipients:;\r\n"));
    EXPECT_TRUE(raw.contains("Content-Type: multipart/mixed;\r\n boundary=\"=_B\"\r\n"));
    EXPECT_TRUE(raw.contains("Content-Type: multipart/alternative;\r\n boundary=\"=_B.1\"\r\n"));
    // A name with accents is percent-encoded byte by byte, ç being %C3%A7; the plain ASCII name
    // further down stays a quoted string.
    EXPECT_TRUE(raw.contains(
        "Content-Disposition: attachment;\r\n filename*=UTF-8''Rela%C3%A7%C3%A3o%20%C3%A7.pdf\r\n"));
    EXPECT_TRUE(raw.contains("Content-Type: application/pdf;\r\n name=\"=?UTF-8?B?"));
    EXPECT_TRUE(raw.contains(
        "Content-Disposition: attachment; filename=\"dados.txt\"\r\n\r\nQ29udGXDumRvIGRvIGFuZXhv\r\n"));
    EXPECT_TRUE(raw.endsWith("--=_B--\r\n"));

    const QList<testmime::Leaf> leaves = testmime::Leaves(raw);
    ASSERT_EQ(leaves.size(), 5);
    EXPECT_EQ(leaves[0].contentType, "text/plain");
    EXPECT_EQ(leaves[0].content, u"Olá"_s.toUtf8());
    EXPECT_EQ(leaves[1].contentType, "text/html");
    EXPECT_EQ(leaves[1].content, u"<p>Olá</p>"_s.toUtf8());
    EXPECT_EQ(leaves[2].fileName, u"Relação ç.pdf"_s);
    EXPECT_EQ(leaves[2].nameParameter, u"Relação ç.pdf"_s);
    EXPECT_EQ(leaves[2].content, "%PDF-1.4");
    EXPECT_EQ(leaves[3].fileName, u"dados.txt"_s);
    EXPECT_EQ(leaves[3].contentType, "text/plain");
    EXPECT_EQ(leaves[4].fileName, u"vazio.bin"_s);
    EXPECT_TRUE(leaves[4].content.isEmpty());
}

// The name is cut after 60 encoded characters, at "Exerc%C3%ADc", and the other 57 go into the
// second piece. Only piece 0 carries the charset. The body is not set and still gives a leaf,
// hence two.
TEST(ComposeMime, LongNonAsciiFileNameIsContinued) {
    MailMessage m;
    m.fromAddress = "envio@empresa.com.br";
    m.to = {"a@b.com"};
    const QString name =
        u"Demonstração de Resultados do Exercício – Relatório Anual Consolidado.pdf"_s;
    m.attachments.push_back({u"/tmp/pasta/"_s + name, QByteArray("x"), {}});
    const QByteArray raw = ComposeMime(m, FixedOptions());
    // the folder stays on this machine; the name is cut in continuations, never inside a %XX
    EXPECT_FALSE(raw.contains("pasta"));
    EXPECT_TRUE(
        raw.contains(" filename*0*=UTF-8''Demonstra%C3%A7%C3%A3o%20de%20Resultados%20do%20Exerc%C3%ADc"));
    EXPECT_TRUE(raw.contains(" filename*1*=io%20%E2%80%93%20Relat%C3%B3rio%20Anual%20Consolidado.pdf"));
    const QList<testmime::Leaf> leaves = testmime::Leaves(raw);
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(leaves[1].fileName, name);
}

// A blind copy is absent from the composed text but does go into the envelope, so composing checks
// it too. The other addresses are good, which leaves this one as the cause.
TEST(ComposeMime, BadBlindCopyIsRefused) {
    MailMessage m;
    m.fromAddress = "envio@empresa.com.br";
    m.to = {"a@b.com"};
    m.bcc = {"x@y.com\r\nDATA"};
    EXPECT_THROW(ComposeMime(m, FixedOptions()), Exception);
}

} // namespace
