/*
 * Finds an unused loopback port through a brief bind, and has the openssl program write a
 * self-signed certificate for hosts on that address.
 */
#include "RedeTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace redeteste {

int PortaLivre() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int porta = 0;
    // The port in `a` is still zero, so bind makes the kernel pick one; getsockname then writes it
    // back into `a`, in network byte order.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        porta = ntohs(a.sin_port);
    close(fd);
    return porta;
}

const TCertificate& Certificate() {
    // Static like `cert`, so the folder and its two files last until the program exits.
    static QTemporaryDir dir;
    static const TCertificate cert = [] {
        TCertificate c{dir.filePath(u"cert.pem"_s), dir.filePath(u"key.pem"_s)};
        QProcess p;
        // -nodes leaves the key without a passphrase.
        p.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                               u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, c.Key, u"-out"_s,
                               c.Cert, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s,
                               u"-addext"_s, u"subjectAltName=IP:127.0.0.1,DNS:localhost"_s});
        p.waitForFinished(-1);
        return c;
    }();
    return cert;
}

} // namespace redeteste
