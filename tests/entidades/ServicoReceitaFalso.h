/*
 * Listens on a free loopback port and serves one connection at a time on its own thread until the
 * object is destroyed. The constructor has the socket listening before it starts the thread, so
 * Endereco() can be used at once. Requests are shared with the test under a mutex and the captcha
 * count is atomic, while the port and the image are fixed before the thread starts. Resposta is
 * read without the lock, so a test that changes it must do so before sending a request.
 */
#pragma once
// A stand-in for the tax authority's CNPJ query on 127.0.0.1: GET /captcha answers a PNG and a
// session cookie; POST /consulta answers the company's data as JSON when the captcha typed is
// the one of the session ("ABC12"), else an error. Each request is kept.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class TServicoReceitaFalso {
public:
    TServicoReceitaFalso() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int um = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, so parallel runs do not collide; getsockname
        // below reads back which it was.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        QImage img(60, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        QBuffer b(&png_);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        // Started last, because Serve uses the socket and the image prepared above.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TServicoReceitaFalso() {
        // The flag is set first, then the shutdown makes a blocked accept fail on Linux, which
        // ends Serve. Without that wake-up the join below could wait forever.
        parar_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    QString Endereco() const { return QStringLiteral("http://127.0.0.1:%1/cnpj").arg(porta_); }
    QByteArray Png() const { return png_; }
    QList<QByteArray> Pedidos() {
        // Returns a copy made under the lock, so the caller can walk it while the thread goes on
        // adding.
        std::lock_guard<std::mutex> l(m_);
        return pedidos_;
    }
    int Captchas() const { return captchas_; }
    // The JSON answered to a right captcha.
    QByteArray Resposta =
        R"({"razaoSocial":"COMERCIO  DE PECAS AUTOMOTIVAS DO NORTE LTDA","abertura":"01/02/2001",)"
        R"("fantasia":"********","logradouro":"RUA   DA ASSEMBLEIA","numero":"10","complemento":"*",)"
        R"("bairro":"CENTRO","municipio":"RIO DE JANEIRO","uf":"RJ","cep":"20040-020","situacao":"ATIVA"})";

private:
    void Serve() {
        while (!parar_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            QByteArray pedido;
            char buf[4096];
            // the head, then as much body as Content-Length says
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t r = ::recv(c, buf, sizeof buf, 0);
                if (r <= 0) break;
                pedido.append(buf, r);
            }
            const qsizetype fim = pedido.indexOf("\r\n\r\n");
            qsizetype tamanho = 0;
            // Lines keep their carriage return after the split, hence the trim; 15 is the length
            // of "content-length:". Without that header the size stays 0 and no body is awaited.
            for (const QByteArray& linha : pedido.left(fim).split('\n'))
                if (linha.toLower().startsWith("content-length:"))
                    tamanho = linha.mid(15).trimmed().toLongLong();
            // The body starts 4 bytes after fim, past the blank line. If the peer closed before
            // the head was complete, fim is -1 and nothing more is read.
            while (fim >= 0 && pedido.size() - (fim + 4) < tamanho) {
                const ssize_t r = ::recv(c, buf, sizeof buf, 0);
                if (r <= 0) break;
                pedido.append(buf, r);
            }
            {
                // Stored before the answer is sent, so a client that has its reply will find its
                // request in the list.
                std::lock_guard<std::mutex> l(m_);
                pedidos_ << pedido;
            }
            QByteArray status = "200 OK", tipo = "application/json", corpo, extra;
            if (pedido.startsWith("GET /cnpj/captcha")) {
                ++captchas_;
                tipo = "image/png";
                corpo = png_;
                extra = "Set-Cookie: sessao=s" + QByteArray::number(captchas_.load()) + "; Path=/\r\n";
            } else if (pedido.startsWith("POST /cnpj/consulta")) {
                // Only the newest session counts: after two captchas the cookie must be sessao=s2,
                // and s1 is refused even with the right text.
                const QByteArray sessao = "sessao=s" + QByteArray::number(captchas_.load());
                if (!pedido.contains(sessao) || !pedido.mid(fim + 4).contains("captcha=ABC12")) {
                    status = "400 Bad Request";
                    corpo = R"({"erro":"Captcha inválido."})";
                } else {
                    corpo = Resposta;
                }
            } else {
                status = "404 Not Found";
                corpo = "{}";
            }
            // The length is counted in bytes, as HTTP requires, which matters for the accented
            // error text. Each connection carries one request and is then closed.
            const QByteArray r = "HTTP/1.1 " + status + "\r\nContent-Type: " + tipo + "\r\n" + extra +
                                 "Content-Length: " + QByteArray::number(corpo.size()) +
                                 "\r\nConnection: close\r\n\r\n" + corpo;
            ::send(c, r.constData(), size_t(r.size()), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int porta_ = 0;
    QByteArray png_;
    std::thread thread_;
    std::atomic<bool> parar_{false};
    std::atomic<int> captchas_{0};
    std::mutex m_;
    QList<QByteArray> pedidos_;
};
