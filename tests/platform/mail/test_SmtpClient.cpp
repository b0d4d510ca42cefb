#include "MimeReader.h"
#include "SmtpSink.h"
#include "platform/mail/SmtpClient.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace mail;
using testsmtp::SinkOptions;
using testsmtp::SmtpSink;

namespace {

const QByteArray kUser = "joao@empresa.com.br";
// The Ç takes two bytes in UTF-8, so a password sent in another charset would not match what the
// sink expects.
const QString kPassword = u"s3nh@Çorreta"_s;

SmtpServer ServerFor(const SmtpSink& sink, const QString& password = kPassword) {
    SmtpServer s;
    s.host = u"127.0.0.1"_s;
    s.port = sink.Port();
    s.user = QString::fromUtf8(kUser);
    s.password = password;
    s.connectTimeoutSeconds = 5;
    s.idleTimeoutSeconds = 5;
    return s;
}

SinkOptions AuthSink(QByteArray mechanisms = "PLAIN LOGIN") {
    SinkOptions o;
    o.mechanisms = std::move(mechanisms);
    o.user = kUser;
    o.password = kPassword.toUtf8();
    return o;
}

// Holds what SMTP could damage: a body line of a single dot, which would end DATA if sent raw, an
// attachment line that starts with a dot, bare line feeds and bytes that are not UTF-8. The
// delivery test repeats these texts, so change both together.
MailMessage FullMessage() {
    MailMessage m;
    m.fromName = u"Empresa Demonstração - via Sistema da Corvane"_s;
    m.fromAddress = u"envio@empresa.com.br"_s;
    m.to = {u"cliente@exemplo.com.br"_s, u"financeiro@exemplo.com.br"_s};
    m.cc = {u"gerente@empresa.com.br"_s};
    m.bcc = {u"arquivo@empresa.com.br"_s};
    m.subject = u"Cobrança – títulos em aberto"_s;
    m.textBody = u"Prezado cliente,\nSegue relação de títulos.\n.\nAtenção ao vencimento."_s;
    m.attachments.push_back(
        {u"Relação ç.pdf"_s, QByteArray("%PDF-1.4\n%\xe2\xe3\n1 0 obj"), {}});
    m.attachments.push_back(
        {u"boletos.txt"_s, QByteArray("linha 1\r\n.linha com ponto\r\n"), {}});
    return m;
}

// An empty result means that SendMail returned without an error. Only MailError is turned into
// text; another exception escapes and fails the test.
QString ErrorOf(const SmtpServer& server, const MailMessage& m) {
    try {
        SendMail(server, m);
    } catch (const MailError& e) {
        return e.Message();
    }
    return {};
}

TEST(SmtpClient, DeliversEnvelopeHeadersBodyAndAttachments) {
    SmtpSink sink(AuthSink());
    SendMail(ServerFor(sink), FullMessage());

    const QList<testsmtp::Received> got = sink.Messages();
    ASSERT_EQ(got.size(), 1);
    const testsmtp::Received& r = got[0];
    EXPECT_EQ(r.authMechanism, "PLAIN");
    EXPECT_EQ(r.authUser, kUser);
    EXPECT_EQ(r.mailFrom, "<envio@empresa.com.br>");
    // The envelope lists To, Cc and Bcc in that order, 2 + 1 + 1 recipients: the blind copy is
    // served here and must then be absent from the data.
    const QList<QByteArray> rcpt{"<cliente@exemplo.com.br>", "<financeiro@exemplo.com.br>",
                                 "<gerente@empresa.com.br>", "<arquivo@empresa.com.br>"};
    EXPECT_EQ(r.rcpt, rcpt);

    const testmime::Entity e = testmime::Parse(r.data);
    EXPECT_EQ(testmime::DecodeWords(e.Header("Subject")), u"Cobrança – títulos em aberto"_s);
    EXPECT_EQ(testmime::DecodeWords(e.Header("From")),
              u"Empresa Demonstração - via Sistema da Corvane <envio@empresa.com.br>"_s);
    EXPECT_EQ(e.Header("To"), "cliente@exemplo.com.br, financeiro@exemplo.com.br");
    EXPECT_EQ(e.Header("Cc"), "gerente@empresa.com.br");
    EXPECT_FALSE(e.Has("Bcc"));
    EXPECT_FALSE(r.data.contains("arquivo@empresa.com.br"));

    const QList<testmime::Leaf> leaves = testmime::Leaves(r.data);
    ASSERT_EQ(leaves.size(), 3);
    EXPECT_EQ(leaves[0].contentType, "text/plain");
    // Text and files are treated differently: line feeds of the body arrive as CRLF, while the PDF
    // keeps its bare ones byte for byte.
    EXPECT_EQ(QString::fromUtf8(leaves[0].content),
              u"Prezado cliente,\r\nSegue relação de títulos.\r\n.\r\nAtenção ao vencimento."_s);
    EXPECT_TRUE(leaves[1].attachment);
    EXPECT_EQ(leaves[1].fileName, u"Relação ç.pdf"_s);
    EXPECT_EQ(leaves[1].content, QByteArray("%PDF-1.4\n%\xe2\xe3\n1 0 obj"));
    EXPECT_EQ(leaves[2].fileName, u"boletos.txt"_s);
    EXPECT_EQ(leaves[2].content, QByteArray("linha 1\r\n.linha com ponto\r\n"));
}

// With both mechanisms on offer the client takes PLAIN, as the delivery test shows; here it has to
// fall back to LOGIN.
TEST(SmtpClient, LoginMechanismWhenOnlyThatIsOffered) {
    SmtpSink sink(AuthSink("LOGIN"));
    MailMessage m = FullMessage();
    m.attachments.clear();
    SendMail(ServerFor(sink), m);
    ASSERT_EQ(sink.Messages().size(), 1);
    EXPECT_EQ(sink.Messages()[0].authMechanism, "LOGIN");
    EXPECT_EQ(sink.Messages()[0].authPassword, kPassword.toUtf8());
}

TEST(SmtpClient, NoAuthenticationWithoutUser) {
    SmtpSink sink;
    SmtpServer s = ServerFor(sink);
    // ServerFor fills in the credentials, so they are emptied again: without a user the client
    // sends the message with no login.
    s.user.clear();
    s.password.clear();
    SendMail(s, FullMessage());
    ASSERT_EQ(sink.Messages().size(), 1);
    EXPECT_TRUE(sink.Messages()[0].authMechanism.isEmpty());
}

TEST(SmtpClient, ProgressStepsInOrder) {
    SmtpSink sink(AuthSink());
    QList<int> steps;
    SendMail(ServerFor(sink), FullMessage(), [&](SendStep s) { steps << int(s); });
    // Compared by the numeric values of SendStep, so renumbering its enumerators changes this
    // list. Step 8 is not reported in this delivery, and a repeated or misplaced step fails as
    // well.
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}));
}

struct FailureCase {
    const char* name;
    SinkOptions sink;
    QString password;
    const char* expectedStart;
    const char* expectedReply; // the server's line that must reach the user, or ""
};

TEST(SmtpClient, FailuresAreReportedNeverClaimedAsSent) {
    SinkOptions drop = AuthSink();
    // The message is longer than 200 bytes, so the connection ends midway through DATA, before a
    // final reply; that case therefore expects no server line.
    drop.dropAfterDataBytes = 200;
    SinkOptions refuse = AuthSink();
    refuse.rcptReply = "550 5.1.1 Mailbox unavailable";
    const FailureCase cases[] = {
        {"wrong password", AuthSink(), u"errada"_s,
         "Falha no envio do e-mail: O servidor de e-mail recusou o usuário ou a senha.",
         "535 5.7.8 Error: authentication failed: bad credentials"},
        {"wrong password, LOGIN", AuthSink("LOGIN"), u"errada"_s,
         "Falha no envio do e-mail: O servidor de e-mail recusou o usuário ou a senha.", "535 5.7.8"},
        {"connection cut during DATA", drop, kPassword,
         "Falha no envio do e-mail: A conexão com o servidor de e-mail foi interrompida.", ""},
        {"recipient refused", refuse, kPassword,
         "Falha no envio do e-mail: O servidor de e-mail recusou a mensagem.",
         "550 5.1.1 Mailbox unavailable"},
    };
    // The sink keeps the right password while c.password goes to the client, which is how the
    // login cases fail. Each case gets a sink of its own, so nothing received earlier can count.
    for (const FailureCase& c : cases) {
        SmtpSink sink(c.sink);
        QElapsedTimer timer;
        timer.start();
        const QString error = ErrorOf(ServerFor(sink, c.password), FullMessage());
        // The limit lies below the 5-second timeouts of ServerFor: the failure must be noticed
        // from the reply or the closed connection, not by waiting for a timeout.
        EXPECT_LT(timer.elapsed(), 3000) << c.name;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expectedStart)))
            << c.name << ": " << error.toStdString();
        if (*c.expectedReply) {
            EXPECT_TRUE(error.contains(u"\nResposta do servidor: "_s +
                                       QString::fromUtf8(c.expectedReply)))
                << c.name << ": " << error.toStdString();
        }
        // the password never appears in what the user reads
        EXPECT_FALSE(error.contains(c.password)) << c.name;
        EXPECT_TRUE(sink.Messages().isEmpty()) << c.name;
    }
}

TEST(SmtpClient, NothingListening) {
    // The sink lives just long enough to obtain a free port; after the block nothing listens there
    // and the connection is refused.
    quint16 port;
    {
        SmtpSink sink;
        port = sink.Port();
    }
    SmtpServer s;
    s.host = u"127.0.0.1"_s;
    s.port = port;
    s.connectTimeoutSeconds = 2;
    EXPECT_EQ(
        ErrorOf(s, FullMessage()).section(QLatin1Char('\n'), 0, 0),
        
            u"Falha no envio do e-mail: Não foi possível conectar ao servidor de e-mail 127.0.0.1, porta %1."_s
            .arg(port));
}

TEST(SmtpClient, StartTlsDemandedButNotOffered) {
    // The account asks for STARTTLS: a server that does not offer it gets neither the
    // password nor the message.
    SmtpSink sink(AuthSink());
    SmtpServer s = ServerFor(sink);
    s.security = TransportSecurity::StartTls;
    EXPECT_TRUE(
        ErrorOf(s, FullMessage())
            .startsWith(
                u"Falha no envio do e-mail: O servidor de e-mail não oferece conexão segura (STARTTLS)."_s));
    // The one session shows that the client did connect and turned back after the server's offer,
    // so the empty login and message lists mean something.
    ASSERT_EQ(sink.Sessions().size(), 1);
    EXPECT_TRUE(sink.Sessions()[0].authMechanism.isEmpty());
    EXPECT_TRUE(sink.Messages().isEmpty());
}

TEST(SmtpClient, SslOnConnectToAPlainServerFails) {
    SmtpSink sink(AuthSink());
    SmtpServer s = ServerFor(sink);
    // The client opens with a TLS handshake while the sink speaks plain SMTP, so the failure comes
    // before a login can start.
    s.security = TransportSecurity::SslOnConnect;
    EXPECT_TRUE(ErrorOf(s, FullMessage())
                    .startsWith(u"Falha no envio do e-mail: Falha ao estabelecer a conexão "
                                               "segura com o servidor de e-mail."_s));
    EXPECT_TRUE(sink.Messages().isEmpty());
}

TEST(SmtpClient, RefusedBeforeConnecting) {
    struct Case {
        const char* name;
        QString host;
        int port;
        QStringList to;
        const char* expected;
    };
    // Each case has one thing wrong. The host becomes part of a URL, where a slash or a question
    // mark would end the host name, hence the third case.
    const Case cases[] = {
        {"no host",
         QString(),
         25,
         {u"a@b.com"_s},
         "Servidor de envio de e-mail não configurado."},
        {"port 0",
         u"127.0.0.1"_s,
         0,
         {u"a@b.com"_s},
         "Porta do servidor de e-mail inválida: 0."},
        {"url in host",
         u"evil.com/x?"_s,
         25,
         {u"a@b.com"_s},
         "Servidor de e-mail inválido: evil.com/x?."},
        {"no recipient", u"127.0.0.1"_s, 25, {}, "Nenhum destinatário de email informado."},
    };
    for (const Case& c : cases) {
        SmtpServer s;
        s.host = c.host;
        s.port = c.port;
        MailMessage m = FullMessage();
        m.to = c.to;
        // FullMessage also fills Cc and Bcc, whose addresses are recipients too and would spoil
        // the last case.
        m.cc.clear();
        m.bcc.clear();
        // The whole text is compared, and it lacks the "Falha no envio do e-mail: " that opens the
        // errors met while sending.
        EXPECT_EQ(ErrorOf(s, m), QString::fromUtf8(c.expected)) << c.name;
    }
}

// STARTTLS keeps smtp because the connection begins in clear and is raised to TLS later; only TLS
// from the first byte gives smtps. The security setting decides, not the port. The host is
// trimmed, and an IPv6 address gets brackets so that its colons are not mixed up with the one
// before the port.
TEST(SmtpUrl, SchemeFollowsTheAccountsSecurity) {
    struct Case {
        const char* host;
        int port;
        TransportSecurity security;
        const char* url;
    };
    const Case cases[] = {
        {"smtp.empresa.com.br", 25, TransportSecurity::None, "smtp://smtp.empresa.com.br:25"},
        {"smtp.empresa.com.br", 587, TransportSecurity::StartTls, "smtp://smtp.empresa.com.br:587"},
        {"smtp.empresa.com.br", 465, TransportSecurity::SslOnConnect, "smtps://smtp.empresa.com.br:465"},
        {" 10.0.0.5 ", 25, TransportSecurity::None, "smtp://10.0.0.5:25"},
        {"::1", 2525, TransportSecurity::None, "smtp://[::1]:2525"},
    };
    for (const Case& c : cases) {
        SmtpServer s;
        s.host = QString::fromUtf8(c.host);
        s.port = c.port;
        s.security = c.security;
        EXPECT_EQ(SmtpUrl(s), QByteArray(c.url)) << c.host;
    }
}

} // namespace

namespace {

using testsmtp::SinkTls;

QString SinkCertificate() {
    return QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/platform/mail/certs/sink-cert.pem");
}

// Built on AuthSink, so the sink still expects a login and the tests can tell whether the client
// got that far.
SinkOptions TlsSink(SinkTls mode) {
    SinkOptions o = AuthSink();
    o.tls = mode;
    o.certificateFile = SinkCertificate();
    o.keyFile = QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/platform/mail/certs/sink-key.pem");
    return o;
}

// Both sides must speak the same way: Implicit goes with SslOnConnect, TLS from the first byte,
// and StartTls with its namesake, which begins in clear and switches on command.
struct TlsCase {
    const char* name;
    SinkTls sinkMode;
    TransportSecurity security;
};
const TlsCase kTlsCases[] = {
    {"smtps", SinkTls::Implicit, TransportSecurity::SslOnConnect},
    {"STARTTLS", SinkTls::StartTls, TransportSecurity::StartTls},
};

TEST(SmtpClientTls, TrustedCertificateCarriesTheMessage) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    for (const TlsCase& c : kTlsCases) {
        SmtpSink sink(TlsSink(c.sinkMode));
        SmtpServer s = ServerFor(sink);
        s.security = c.security;
        s.caBundle = SinkCertificate(); // the test server's own certificate is the trusted authority
        SendMail(s, FullMessage());
        const QList<testsmtp::Received> got = sink.Messages();
        ASSERT_EQ(got.size(), 1) << c.name;
        EXPECT_TRUE(got[0].encrypted) << c.name;
        EXPECT_EQ(got[0].authUser, kUser) << c.name;
    }
}

TEST(SmtpClientTls, UntrustedCertificateIsRefusedBeforeTheLogin) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    for (const TlsCase& c : kTlsCases) {
        SmtpSink sink(TlsSink(c.sinkMode));
        SmtpServer s = ServerFor(sink);
        s.security = c.security; // the system's authorities do not know the test certificate
        const QString error = ErrorOf(s, FullMessage());
        EXPECT_TRUE(error.startsWith(
            u"Falha no envio do e-mail: O certificado do servidor de e-mail não pôde ser verificado."_s))
            << c.name << ": " << error.toStdString();
        // The sink records the session even though the client gave up, so the empty mechanism
        // shows that it left without logging in.
        ASSERT_EQ(sink.Sessions().size(), 1) << c.name;
        EXPECT_TRUE(sink.Sessions()[0].authMechanism.isEmpty()) << c.name;
        EXPECT_TRUE(sink.Messages().isEmpty()) << c.name;
    }
}

} // namespace
