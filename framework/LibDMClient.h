#pragma once
// The client's connections to the application server. Every form reaches the server through a
// shared connection whose parent is DMClient->SCGeralFinan; every framework query (login, rights,
// generic SELECT, images, generators) goes through DMClient->ShCLib, which Ambiente->RemoteServer
// points to.
#include <QObject>
#include <QString>
#include <memory>

class TCvSocketConnection;
class TCvSharedConnection;
struct TTlsOptions;

class TDMClient : public QObject {
    Q_OBJECT
public:
    explicit TDMClient(QObject* owner = nullptr);
    ~TDMClient() override; // closes every socket connection

    // "ServerLumetra.rDmLumetra": the application server, parent of every form's connection.
    TCvSocketConnection* SCGeralFinan;
    // "ServerCorvaneEmpresarial.RDMCorvaneEmpresarial": the business-management server.
    TCvSocketConnection* SCGeralLoja;
    // The framework connection, child "DMLib".
    TCvSharedConnection* ShCLib;

    // Connects the socket connections of the running program (Ambiente->PkSistema): the server
    // name is tried first, the address second; nothing is tried when both are empty. Never shows
    // anything; the result tells whether the program's main connection opened.
    bool Conecta(const QString& IpServidor, const QString& NomeServidor, int Porta);
    // Why the secure link of the last Conecta that failed could not be made (the server's
    // certificate refused, the trusted certificate missing), for the question the start-up asks;
    // empty when the attempt failed otherwise (no server there) or succeeded.
    QString MotivoFalhaTls;

    // Logs the user in on every open socket connection; returns the user's key. Throws the
    // server's error.
    int Login(const QString& usuario, const QString& senha);

private:
    bool TentaConectar(TCvSocketConnection& conexao, const QString& IpServidor, const QString& NomeServidor,
                       int Porta);
    std::unique_ptr<TCvSocketConnection> finan_;
    std::unique_ptr<TCvSocketConnection> loja_;
    std::unique_ptr<TCvSharedConnection> lib_;
};

// The module that the start-up connection loop created (the first; later rounds reuse it).
extern TDMClient* DMClient;
// "DSPGenericoCorvane": the provider of every generic query.
extern QString NomeProviderGenerico;

// A connection to the child module ChildName of the application server, over DMClient's main
// connection (none while there is no DMClient).
std::unique_ptr<TCvSharedConnection> ConexaoModulo(const QString& ChildName);

// Creates DMClient when there is none (owned by the application) and connects it.
bool CriaDMClienteConecta(const QString& IpServidor, const QString& NomeServidor, int Porta);

// The TLS settings of every connection: by default the certificate named by key
// CertificadoServidor of section [Server] of the client configuration file. Tests may set their
// own.
void DefineTlsCliente(const TTlsOptions& opcoes);
