#pragma once
// A small FTP server for the tests, on 127.0.0.1: one user, a few folders holding files in
// memory, passive transfers; it records every command it was sent. It offers no TLS.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class TFtpFalso {
public:
    struct TArquivo {
        QByteArray Conteudo;
        QDateTime Modificacao;  // UTC
        int64_t CortaEm = -1;   // bytes sent before the data connection is dropped (-1: all)
        bool InformaTamanho = true;  // false: no SIZE, no byte count in the transfer's reply
        bool Lista = true;           // false: LIST refused
        bool CorteConfirmado = false;  // a cut transfer still answered "226"
    };

    TFtpFalso();
    ~TFtpFalso();

    int Porta() const { return porta_; }
    // Pasta "" is the login folder; "/pub" an absolute one.
    void PoeArquivo(const QString& Pasta, const QString& Nome, const TArquivo& Arquivo);
    void PoePasta(const QString& Pasta);
    QString Usuario = QStringLiteral("atualiza");
    QString Senha = QStringLiteral("segredo");
    QStringList Comandos() const;

private:
    void Aceita();
    void Atende(int cliente);
    QString Caminho(const QString& atual, const QString& nome) const;

    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QMap<QString, TArquivo> arquivos_;  // full path "/pasta/nome"
    QStringList pastas_{QStringLiteral("/")};
    QStringList comandos_;
};
