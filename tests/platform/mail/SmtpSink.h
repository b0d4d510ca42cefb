/*
 * Plays the server side of an SMTP conversation and keeps what the client sent, for a test to
 * inspect. The constructor starts the thread, run() accepts connections, and Serve() answers the
 * commands of one session while filling a single Received. That record is copied to messages_
 * after each complete DATA and to sessions_ when the session ends. Both lists are guarded by
 * mutex_, stop_ and port_ are atomic, and options_ is only read once the thread runs.
 */
#pragma once
// A small SMTP server on 127.0.0.1 for tests: EHLO/HELO, AUTH PLAIN and LOGIN, MAIL FROM,
// RCPT TO, DATA, RSET, NOOP, QUIT. It runs on its own thread (libcurl blocks the caller) and
// serves one connection at a time. Header-only so that other test programs can use it.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

namespace testsmtp {

// Holds the state of one session. The login fields keep what the client tried even when it was
// rejected; authenticated tells whether it matched.
struct Received {
    QByteArray ehlo;
    QByteArray authMechanism;
    QByteArray authUser;
    QByteArray authPassword;
    bool authenticated = false;
    QByteArray mailFrom;
    QList<QByteArray> rcpt;
    QByteArray data;        // with dot-stuffing removed, CR LF line ends
    bool encrypted = false; // TLS was on when the message came in
};

enum class SinkTls { None, Implicit, StartTls };

struct SinkOptions {
    SinkTls tls = SinkTls::None;
    QString certificateFile; // PEM, for the TLS modes
    QString keyFile;
    QByteArray mechanisms = "PLAIN LOGIN"; // empty: no AUTH advertised
    QByteArray user;                       // empty: authentication not required
    QByteArray password;
    int dropAfterDataBytes = -1; // >= 0: the connection is cut after that many bytes of DATA
    // Sent for each RCPT TO, so an error reply here simulates rejected recipients.
    QByteArray rcptReply = "250 2.1.5 Ok";
};

// Hands out QSslSocket connections, so that a session can turn to TLS when asked.
class SslCapableServer : public QTcpServer {
protected:
    // The base class would create plain QTcpSocket objects, but run() casts what it takes from the
    // queue to QSslSocket. If the descriptor cannot be adopted, the socket is deleted and nothing
    // is queued.
    void incomingConnection(qintptr descriptor) override {
        auto socket = std::make_unique<QSslSocket>();
        if (socket->setSocketDescriptor(descriptor)) {
            socket->setParent(this);
            addPendingConnection(socket.release());
        }
    }
};

class SmtpSink : public QThread {
public:
    explicit SmtpSink(SinkOptions options = {}) : options_(std::move(options)) {
        start();
        // Waits until run() has stored the port; without this, Port() could still return 0 to a
        // caller that asks at once.
        ready_.acquire();
    }
    // The thread uses the members, so it has to finish before they are destroyed. Its loops look
    // at stop_ about every 20 ms.
    ~SmtpSink() override {
        stop_ = true;
        wait();
    }
    quint16 Port() const { return port_; }
    // Returns a copy made under the lock, since the thread may append at any time. No waiting is
    // needed: a message is stored before the client gets its final 250.
    QList<Received> Messages() const {
        QMutexLocker lock(&mutex_);
        return messages_;
    }
    // Sessions are recorded when the client has gone, which may be just after its call returned:
    // waits (briefly) until at least `count` are in.
    QList<Received> Sessions(int count = 1) const {
        // Tries 100 times, 10 ms apart, so it gives up after about a second and returns what is
        // there, perhaps fewer than count.
        for (int i = 0; i < 100; ++i) {
            {
                // The lock is released before the sleep, or the server thread could not add the
                // session being waited for.
                QMutexLocker lock(&mutex_);
                if (sessions_.size() >= count) return sessions_;
            }
            QThread::msleep(10);
        }
        QMutexLocker lock(&mutex_);
        return sessions_;
    }

protected:
    void run() override {
        // Created here and not as a member, so that the server and its sockets belong to the
        // thread that uses them.
        SslCapableServer server;
        // Port 0 lets the system pick a free one, so several sinks can run side by side.
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        ready_.release();
        while (!stop_) {
            if (!server.waitForNewConnection(20)) continue;
            // Takes the socket over from the server and deletes it when its session ends, not only
            // when the server goes.
            std::unique_ptr<QSslSocket> socket(static_cast<QSslSocket*>(server.nextPendingConnection()));
            Serve(*socket);
        }
    }

private:
    bool ReadLine(QSslSocket& s, QByteArray& line) {
        // A line already buffered is delivered even if the client has since gone; false means that
        // the sink is stopping or that nothing more will come. The line keeps its line end.
        while (!s.canReadLine()) {
            if (stop_ || s.state() != QAbstractSocket::ConnectedState) return false;
            s.waitForReadyRead(20);
        }
        line = s.readLine();
        return true;
    }
    static void Send(QSslSocket& s, const QByteArray& reply) {
        s.write(reply + "\r\n");
        s.flush();
        // No event loop runs on this thread, so the bytes are pushed out by waiting for them.
        s.waitForBytesWritten(1000);
    }

    // The certificate and key must be set before the handshake starts. No client certificate is
    // asked for, the key is read as RSA, and a handshake not finished in 3 seconds counts as
    // failed.
    bool StartTls(QSslSocket& s) {
        QFile cert(options_.certificateFile), key(options_.keyFile);
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        s.setLocalCertificate(QSslCertificate(cert.readAll()));
        s.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        s.setPeerVerifyMode(QSslSocket::VerifyNone);
        s.startServerEncryption();
        return s.waitForEncrypted(3000);
    }

    void Serve(QSslSocket& s) {
        Received r;
        // With implicit TLS the handshake comes before the greeting. If it fails, an empty session
        // is still recorded, so a test can see that the client connected.
        if (options_.tls == SinkTls::Implicit && !StartTls(s)) {
            QMutexLocker lock(&mutex_);
            sessions_ << r;
            return;
        }
        Send(s, "220 sink.test ESMTP");
        QByteArray line;
        while (ReadLine(s, line)) {
            const QByteArray cmd = line.trimmed();
            const QByteArray upper = cmd.toUpper();
            if (upper.startsWith("EHLO")) {
                r.ehlo = cmd.mid(5);
                QByteArray reply = "250-sink.test\r\n";
                // STARTTLS is offered only while the connection is in the clear. Lines with "250-"
                // announce more to come, so the one with "250 " has to be last.
                if (options_.tls == SinkTls::StartTls && !s.isEncrypted()) reply += "250-STARTTLS\r\n";
                if (!options_.mechanisms.isEmpty()) reply += "250-AUTH " + options_.mechanisms + "\r\n";
                Send(s, reply + "250 8BITMIME");
            } else if (upper == "STARTTLS") {
                // The go-ahead must leave unencrypted, before the handshake. The earlier greeting
                // is then forgotten, because the client has to send EHLO again under TLS.
                Send(s, "220 2.0.0 Ready to start TLS");
                if (!StartTls(s)) break;
                r.ehlo.clear();
            } else if (upper.startsWith("HELO")) {
                r.ehlo = cmd.mid(5);
                Send(s, "250 sink.test");
            } else if (upper.startsWith("AUTH PLAIN")) {
                r.authMechanism = "PLAIN";
                // The credentials may follow on the command line or come on a line of their own
                // after the empty 334 prompt.
                QByteArray initial = cmd.mid(10).trimmed();
                if (initial.isEmpty()) {
                    Send(s, "334 ");
                    if (!ReadLine(s, initial)) break;
                    initial = initial.trimmed();
                }
                // The decoded text is an identity, the user and the password, separated by zero
                // bytes: "\0ana\0x" gives three parts, of which the second and third are kept.
                const QList<QByteArray> parts = QByteArray::fromBase64(initial).split('\0');
                if (parts.size() == 3) {
                    r.authUser = parts[1];
                    r.authPassword = parts[2];
                }
                Authenticate(s, r);
            } else if (upper.startsWith("AUTH LOGIN")) {
                r.authMechanism = "LOGIN";
                // The user name may come with the command, otherwise it is prompted for; the
                // password always has its own prompt. Both arrive in base64.
                QByteArray u = cmd.mid(10).trimmed();
                if (u.isEmpty()) {
                    Send(s, "334 VXNlcm5hbWU6");
                    if (!ReadLine(s, u)) break;
                }
                r.authUser = QByteArray::fromBase64(u.trimmed());
                Send(s, "334 UGFzc3dvcmQ6");
                QByteArray p;
                if (!ReadLine(s, p)) break;
                r.authPassword = QByteArray::fromBase64(p.trimmed());
                Authenticate(s, r);
            } else if (upper.startsWith("MAIL FROM:")) {
                // A login is required only if the options name a user. The session goes on after
                // the 530, so the client can still authenticate.
                if (!options_.user.isEmpty() && !r.authenticated) {
                    Send(s, "530 5.7.0 Authentication required");
                    continue;
                }
                r.mailFrom = cmd.mid(10).trimmed();
                // Keeps the recipients of an earlier message in the same session out of this one.
                r.rcpt.clear();
                Send(s, "250 2.1.0 Ok");
            } else if (upper.startsWith("RCPT TO:")) {
                // Recorded whatever the reply is, so rejected recipients are in the list as well.
                r.rcpt << cmd.mid(8).trimmed();
                Send(s, options_.rcptReply);
            } else if (upper == "DATA") {
                Send(s, "354 End data with <CR><LF>.<CR><LF>");
                QByteArray data;
                bool complete = false;
                while (ReadLine(s, line)) {
                    // The end mark is tested before the stuffing is removed; a content line sent
                    // as ".." becomes "." and must not end the message.
                    if (line == ".\r\n" || line == ".\n") {
                        complete = true;
                        break;
                    }
                    if (line.startsWith("..")) line.remove(0, 1);
                    data += line;
                    // Checked after each whole line and only once the size is above the limit:
                    // with a limit of 10 and lines of 8 bytes, the cut comes after 16. The client
                    // gets no reply, and only the session is recorded, not a message.
                    if (options_.dropAfterDataBytes >= 0 && data.size() > options_.dropAfterDataBytes) {
                        s.abort();
                        break;
                    }
                }
                if (!complete) break;
                r.data = data;
                r.encrypted = s.isEncrypted();
                {
                    // Stored before the reply, and the lock is released before Send(), which may
                    // block for up to a second.
                    QMutexLocker lock(&mutex_);
                    messages_ << r;
                }
                Send(s, "250 2.0.0 Ok: queued as 42");
            } else if (upper == "RSET" || upper == "NOOP") {
                Send(s, "250 2.0.0 Ok");
            } else if (upper == "QUIT") {
                Send(s, "221 2.0.0 Bye");
                s.disconnectFromHost();
                break;
            } else {
                Send(s, "502 5.5.2 Error: command not recognized");
            }
        }
        // Every way out of the loop leads here, so broken sessions are recorded with whatever they
        // had reached.
        QMutexLocker lock(&mutex_);
        sessions_ << r;
    }

    // Compares with the configured user and password. After a mismatch the session stays open, so
    // the client may try again or use another mechanism.
    void Authenticate(QSslSocket& s, Received& r) {
        if (r.authUser == options_.user && r.authPassword == options_.password) {
            r.authenticated = true;
            Send(s, "235 2.7.0 Authentication successful");
        } else {
            Send(s, "535 5.7.8 Error: authentication failed: bad credentials");
        }
    }

    SinkOptions options_;
    QSemaphore ready_;
    std::atomic<bool> stop_{false};
    std::atomic<quint16> port_{0};
    // Mutable so that the const getters can lock it.
    mutable QMutex mutex_;
    QList<Received> messages_;
    QList<Received> sessions_;
};

} // namespace testsmtp
