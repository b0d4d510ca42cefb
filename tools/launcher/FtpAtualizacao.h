#pragma once
// The FTP side of the update: the server copy's time and size, and its download, over libcurl.
// Binary transfers, passive mode, TLS asked for whenever the server offers it.
#include "platform/core/Exceptions.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TArquivoTemporario;

// An error of the FTP client (server unreachable, login refused, missing folder, failed transfer).
class EFtpAtualizacao : public Exception {
public:
    using Exception::Exception;
};

struct TConfiguracaoFtp {
    QString Servidor;
    QString Usuario;
    QString Senha;
    QString Pasta;        // folder on the server; empty: the login folder
    int Porta = 21;
    int PrazoConexao = 30;  // seconds
};

struct TArquivoFtp {
    int64_t Modificacao = -1;  // seconds since the epoch; -1 when the server does not tell
    int64_t Tamanho = -1;      // bytes; -1 when the server does not tell
};

// The size of Arquivo in a server's detailed listing (the Unix "ls -l" form or the DOS one);
// nothing when no regular file of that name is listed with a size.
std::optional<int64_t> TamanhoNaListagem(const QByteArray& Listagem, const QString& Arquivo);

class TClienteFtp {
public:
    explicit TClienteFtp(TConfiguracaoFtp Configuracao);
    ~TClienteFtp();
    TClienteFtp(const TClienteFtp&) = delete;
    TClienteFtp& operator=(const TClienteFtp&) = delete;

    // Time and size of Arquivo in the folder; nothing when the server has no such file. A server
    // that does not answer the size command is asked for the folder's listing of the file.
    std::optional<TArquivoFtp> Consulta(const QString& Arquivo);
    // Downloads Arquivo into Destino; the number of bytes written. A transfer the server did not
    // report as complete is an error, whatever it had sent.
    int64_t Baixa(const QString& Arquivo, TArquivoTemporario& Destino);

private:
    std::optional<int64_t> TamanhoListado(const QString& Arquivo);
    QByteArray Url(const QString& Arquivo) const;
    void Prepara();
    TConfiguracaoFtp c_;
    void* curl_ = nullptr;
    char erro_[256] = {};
};
