#pragma once
// What the tests that reach a host on 127.0.0.1 share: a free port and a throw-away certificate.
#include <QString>

namespace redeteste {

// A TCP port of 127.0.0.1 free at the time of the call (0 when none could be had).
int PortaLivre();

// A certificate for 127.0.0.1 and its key, made once per test program in a temporary folder.
struct TCertificate {
    QString Cert;
    QString Key;
};
const TCertificate& Certificate();

} // namespace redeteste
