// The client accepts the server's certificate only when a trusted authority issued it, it is
// valid today and it names what the client connects to; each refusal says why in Portuguese.
// The certificates are made here, for each case, with the validity and names it needs.
#include "platform/remote/Transport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the paths of the two PEM files, not their contents, so it is usable only while the
// directory that holds them exists.
struct TCertificado {
    QString Cert;
    QString Key;
};

// A self-signed certificate for `nome` (its common name) with the subject alternative names
// `alternativos` ("IP:...", "DNS:..."), valid from `inicioDias` to `fimDias` days from now.
TCertificado CriaCertificado(const QTemporaryDir& dir, const QString& arquivo, const QString& nome,
                             const QString& alternativos, long inicioDias, long fimDias) {
    EVP_PKEY* chave = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions
    // such as the alternative names.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // The offset is in seconds from now, 86400 to a day, and may be negative: -30 days gives
    // -2592000, a date in the past.
    X509_gmtime_adj(X509_getm_notBefore(x), inicioDias * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), fimDias * 86400);
    X509_set_pubkey(x, chave);
    X509_NAME* sujeito = X509_get_subject_name(x);
    const QByteArray cn = nome.toUtf8();
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()),
                               -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own authority: a test
    // trusts it by naming its file as the trusted one.
    X509_set_issuer_name(x, sujeito);
    if (!alternativos.isEmpty()) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        X509_EXTENSION* ext =
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, alternativos.toUtf8().constData());
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the dates, names, key and extensions, so it comes after all of them; a
    // later change would invalidate it.
    X509_sign(x, chave, EVP_sha256());
    TCertificado c{dir.filePath(arquivo + u".pem"_s), dir.filePath(arquivo + u".key"_s)};
    FILE* f = fopen(c.Cert.toLocal8Bit().constData(), "w");
    PEM_write_X509(f, x);
    fclose(f);
    f = fopen(c.Key.toLocal8Bit().constData(), "w");
    // With no cipher and no passphrase the key is written unencrypted, so the server side can load
    // it without a prompt.
    PEM_write_PrivateKey(f, chave, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(f);
    X509_free(x);
    EVP_PKEY_free(chave);
    return c;
}

// Serves one handshake with `servidor` on 127.0.0.1 and connects to it as `host` trusting
// `confiavel`; the refusal's message, empty when the link was made.
QString Conecta(const TCertificado& servidor, const QString& host, const QString& confiavel) {
    const int lfd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one; getsockname then writes it back
    // into `a`, where the client's connect reads it.
    bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Listening starts before the thread does, so a client that connects early waits in the queue
    // instead of being refused.
    listen(lfd, 1);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    TTlsOptions opcoesServidor;
    opcoesServidor.CertificateFile = servidor.Cert;
    opcoesServidor.KeyFile = servidor.Key;
    auto contexto = TTlsContext::ForServer(opcoesServidor);
    // The thread uses this function's locals by reference, so it must be joined before they go.
    std::thread lado([&] {
        pollfd p{lfd, POLLIN, 0};
        // The wait is bounded at 5 seconds: when the client fails before connecting, the thread
        // still ends and the join below returns.
        if (poll(&p, 1, 5000) != 1) return;
        const int fd = accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        try {
            auto s = TStream::Accept(fd, contexto, 5000);
        } catch (const std::exception&) {
            // the client refused the certificate: the handshake fails here too
        }
    });
    TTlsOptions cliente;
    cliente.TrustedCertificateFile = confiavel;
    QString motivo;
    try {
        TStream::Connect(host, ntohs(a.sin_port), cliente);
    } catch (const ETlsError& e) {
        motivo = e.Message();
    } catch (const std::exception& e) {
        // The prefix keeps a failure of another kind from matching an expected refusal, and the
        // text shows in the failed comparison.
        motivo = u"outro erro: "_s + QString::fromUtf8(e.what());
    }
    // The join comes before the close because the thread polls and accepts on this socket.
    lado.join();
    close(lfd);
    return motivo;
}

// Gives the UTC date `dias` days from today in the format the refusals use; the certificates'
// validity is also counted from the current UTC time.
QString Data(long dias) {
    return QDateTime::currentDateTimeUtc().addDays(dias).date().toString(u"dd/MM/yyyy"_s);
}

TEST(CertificadoServidor, SoUmCertificadoConfiavelValidoEDoServidorPassa) {
    QTemporaryDir dir;
    // Starting a day back keeps the certificate clearly within its validity when the handshake
    // runs.
    const TCertificado ip = CriaCertificado(dir, u"ip"_s, u"127.0.0.1"_s, u"IP:127.0.0.1"_s, -1, 30);
    const TCertificado nome = CriaCertificado(dir, u"nome"_s, u"localhost"_s, u"DNS:localhost"_s, -1, 30);
    const TCertificado outro = CriaCertificado(dir, u"outro"_s, u"financeiro.exemplo.com.br"_s,
                                               u"DNS:financeiro.exemplo.com.br"_s, -1, 30);
    const TCertificado vencido = CriaCertificado(dir, u"vencido"_s, u"127.0.0.1"_s, u"IP:127.0.0.1"_s, -30, -2);
    const TCertificado futuro = CriaCertificado(dir, u"futuro"_s, u"127.0.0.1"_s, u"IP:127.0.0.1"_s, 3, 30);
    struct Caso {
        const char* descricao;
        TCertificado servidor;
        QString host;
        QString confiavel;
        QString motivo;
    };
    // An empty `motivo` means the connection must succeed. The refusals for name or date trust the
    // server's own certificate, so the authority can't be the cause. The last case reverses this:
    // address and dates are right, but the trusted file is another certificate. An expiry offset
    // of -2 must show up as the date from Data(-2).
    const Caso casos[] = {
        {"o endereço do certificado", ip, u"127.0.0.1"_s, ip.Cert, {}},
        {"o nome do certificado", nome, u"localhost"_s, nome.Cert, {}},
        {"um certificado confiável de outro nome", outro, u"127.0.0.1"_s, outro.Cert,
         u"O certificado do servidor não foi emitido para 127.0.0.1 (foi emitido para "
         "financeiro.exemplo.com.br)."_s},
        {"um certificado de endereço pedido pelo nome", ip, u"localhost"_s, ip.Cert,
         u"O certificado do servidor não foi emitido para localhost (foi emitido para 127.0.0.1)."_s},
        {"um certificado vencido", vencido, u"127.0.0.1"_s, vencido.Cert,
         u"O certificado do servidor está vencido desde %1."_s.arg(Data(-2))},
        {"um certificado ainda não válido", futuro, u"127.0.0.1"_s, futuro.Cert,
         u"O certificado do servidor só é válido a partir de %1."_s.arg(Data(3))},
        {"um certificado de autoridade desconhecida", ip, u"127.0.0.1"_s, nome.Cert,
         u"O certificado do servidor não é de uma autoridade em que este computador confia."_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Conecta(c.servidor, c.host, c.confiavel).toStdString(), c.motivo.toStdString()) << c.descricao;
}

TEST(CertificadoServidor, ArquivoConfiavelAusenteEDitoAntesDeConectar) {
    QTemporaryDir dir;
    // The directory was just created and is empty, so this path can't exist.
    const QString ausente = dir.filePath(u"nao-existe.pem"_s);
    TTlsOptions cliente;
    cliente.TrustedCertificateFile = ausente;
    try {
        // nobody listens on port 9: the file is checked before any connection is tried
        TStream::Connect(u"127.0.0.1"_s, 9, cliente);
        // Reached only if Connect returns without throwing. An exception of another type isn't
        // caught here and fails the test through the framework.
        FAIL() << "conectou";
    } catch (const ETlsError& e) {
        // The message must end with the full path, so the user can see which file was looked for.
        EXPECT_EQ(e.Message(), u"O arquivo do certificado confiável não foi encontrado: "_s + ausente);
    }
}

} // namespace
