#include "FtpFalso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
int Escuta(int& porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4) != 0) {
        ::close(s);
        return -1;
    }
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    porta = ntohs(a.sin_port);
    return s;
}

void Envia(int s, const QByteArray& dados) {
    qsizetype feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::send(s, dados.constData() + feito, size_t(dados.size() - feito), MSG_NOSIGNAL);
        if (n <= 0) return;
        feito += n;
    }
}

void Responde(int s, const QByteArray& linha) { Envia(s, linha + "\r\n"); }

// Waits for a connection up to two seconds.
int AceitaUm(int escuta) {
    pollfd p{escuta, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return -1;
    return ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
}
} // namespace

TFtpFalso::TFtpFalso() {
    escuta_ = Escuta(porta_);
    thread_ = std::thread([this] { Aceita(); });
}

TFtpFalso::~TFtpFalso() {
    parar_ = true;
    thread_.join();
    if (escuta_ >= 0) ::close(escuta_);
}

void TFtpFalso::PoeArquivo(const QString& Pasta, const QString& Nome, const TArquivo& Arquivo) {
    std::lock_guard l(mutex_);
    const QString pasta = Pasta.isEmpty() ? u"/"_s : Pasta;
    if (!pastas_.contains(pasta)) pastas_ << pasta;
    arquivos_[(pasta == u"/"_s ? QString() : pasta) + u'/' + Nome] = Arquivo;
}

void TFtpFalso::PoePasta(const QString& Pasta) {
    std::lock_guard l(mutex_);
    pastas_ << Pasta;
}

QStringList TFtpFalso::Comandos() const {
    std::lock_guard l(mutex_);
    return comandos_;
}

QString TFtpFalso::Caminho(const QString& atual, const QString& nome) const {
    if (nome.startsWith(u'/')) return nome;
    return (atual == u"/"_s ? QString() : atual) + u'/' + nome;
}

void TFtpFalso::Aceita() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) Atende(c);
    }
}

void TFtpFalso::Atende(int c) {
    Responde(c, "220 FTP de teste");
    QString atual = u"/"_s;
    bool logado = false;
    int passivo = -1;
    QByteArray entrada;
    while (!parar_) {
        const qsizetype fim = entrada.indexOf("\r\n");
        if (fim < 0) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[1024];
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            entrada.append(buf, n);
            continue;
        }
        const QString linha = QString::fromUtf8(entrada.left(fim));
        entrada.remove(0, fim + 2);
        const QString cmd = linha.section(u' ', 0, 0).toUpper();
        const QString arg = linha.section(u' ', 1);
        {
            std::lock_guard l(mutex_);
            comandos_ << (cmd == u"PASS"_s ? u"PASS ****"_s : linha);
        }
        std::unique_lock l(mutex_);
        if (cmd == u"AUTH"_s) {
            Responde(c, "502 Sem TLS neste servidor");
        } else if (cmd == u"USER"_s) {
            Responde(c, "331 Senha");
        } else if (cmd == u"PASS"_s) {
            // The user name was the line before.
            const QString usuario = comandos_.size() >= 2 ? comandos_[comandos_.size() - 2].section(u' ', 1) : QString();
            logado = usuario == Usuario && arg == Senha;
            Responde(c, logado ? "230 Entrou" : "530 Login incorreto");
        } else if (!logado && cmd != u"QUIT"_s) {
            Responde(c, "530 Entre primeiro");
        } else if (cmd == u"PWD"_s) {
            Responde(c, "257 \"" + atual.toUtf8() + "\"");
        } else if (cmd == u"CWD"_s) {
            const QString nova = Caminho(atual, arg);
            if (pastas_.contains(nova)) {
                atual = nova;
                Responde(c, "250 Ok");
            } else {
                Responde(c, "550 Pasta inexistente");
            }
        } else if (cmd == u"TYPE"_s) {
            Responde(c, "200 Tipo " + arg.toUtf8());
        } else if (cmd == u"MDTM"_s || cmd == u"SIZE"_s) {
            const auto it = arquivos_.constFind(Caminho(atual, arg));
            if (it == arquivos_.cend())
                Responde(c, "550 Arquivo inexistente");
            else if (cmd == u"SIZE"_s && !it->InformaTamanho)
                Responde(c, "502 Nao implementado");
            else if (cmd == u"MDTM"_s)
                Responde(c, "213 " + it->Modificacao.toUTC().toString(u"yyyyMMddHHmmss"_s).toUtf8());
            else
                Responde(c, "213 " + QByteArray::number(it->Conteudo.size()));
        } else if (cmd == u"EPSV"_s || cmd == u"PASV"_s) {
            if (passivo >= 0) ::close(passivo);
            int porta = 0;
            passivo = Escuta(porta);
            if (cmd == u"EPSV"_s)
                Responde(c, "229 Passivo (|||" + QByteArray::number(porta) + "|)");
            else
                Responde(c, "227 Passivo (127,0,0,1," + QByteArray::number(porta / 256) + "," +
                                QByteArray::number(porta % 256) + ")");
        } else if (cmd == u"REST"_s) {
            Responde(c, "350 Ok");
        } else if (cmd == u"LIST"_s) {
            const auto it = arquivos_.constFind(Caminho(atual, arg));
            if (it == arquivos_.cend() || passivo < 0 || !it->Lista) {
                Responde(c, it == arquivos_.cend() ? "550 Arquivo inexistente" : "502 Nao implementado");
                continue;
            }
            const QByteArray linha = "-rw-r--r--    1 ftp      ftp      " + QByteArray::number(it->Conteudo.size()) +
                                     " Jan 20 08:00 " + arg.toUtf8() + "\r\n";
            l.unlock();
            const int dados = AceitaUm(passivo);
            Responde(c, "150 Listagem");
            if (dados >= 0) {
                Envia(dados, linha);
                ::close(dados);
            }
            ::close(passivo);
            passivo = -1;
            Responde(c, "226 Listado");
        } else if (cmd == u"RETR"_s) {
            const auto it = arquivos_.constFind(Caminho(atual, arg));
            if (it == arquivos_.cend() || passivo < 0) {
                Responde(c, "550 Arquivo inexistente");
                continue;
            }
            const TArquivo a = *it;
            l.unlock();
            const int dados = AceitaUm(passivo);
            Responde(c, a.InformaTamanho ? "150 Enviando (" + QByteArray::number(a.Conteudo.size()) + " bytes)"
                                         : QByteArray("150 Enviando"));
            const QByteArray envio = a.CortaEm >= 0 ? a.Conteudo.left(a.CortaEm) : a.Conteudo;
            if (dados >= 0) {
                Envia(dados, envio);
                ::close(dados);
            }
            ::close(passivo);
            passivo = -1;
            Responde(c, a.CortaEm >= 0 && !a.CorteConfirmado ? "426 Conexao interrompida" : "226 Enviado");
        } else if (cmd == u"QUIT"_s) {
            Responde(c, "221 Tchau");
            break;
        } else if (cmd == u"NOOP"_s) {
            Responde(c, "200 Ok");
        } else {
            Responde(c, "502 Nao implementado");
        }
    }
    if (passivo >= 0) ::close(passivo);
    ::close(c);
}
