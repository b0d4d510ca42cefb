/*
 * Holds the client's connections to its two application servers and the shared connection through
 * which the framework's queries run. A connection attempt picks the server by the program's
 * number, applies the TLS options, tries the host name and then the address, and points Ambiente
 * at the shared connection. Login comes after that and picks its server by which connections are
 * open. One module is reused across attempts and reached through DMClient.
 */
#include "framework/LibDMClient.h"
#include "framework/LibAmbiente.h"
#include "platform/core/IniFile.h"
#include "platform/remote/RemoteServer.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

using namespace Qt::StringLiterals;

TDMClient* DMClient = nullptr;
QString NomeProviderGenerico = u"DSPGenericoCorvane"_s;

namespace {
std::optional<TTlsOptions>& TlsDefinido() {
    static std::optional<TTlsOptions> opcoes;
    return opcoes;
}

// Options given by DefineTlsCliente win; otherwise the certificate is read from the configuration
// file, and without that file the defaults stand. This runs at each attempt, so a corrected file
// counts in the next one.
TTlsOptions TlsCliente() {
    if (TlsDefinido()) return *TlsDefinido();
    TTlsOptions o;
    if (!Ambiente || Ambiente->ArquivoIni.isEmpty()) return o;
    QString ini = Ambiente->ArquivoIni;
    if (QFileInfo(ini).isRelative() && QCoreApplication::instance())
        ini = QCoreApplication::applicationDirPath() + QLatin1Char('/') + ini;
    if (!QFileInfo::exists(ini)) return o;
    QString cert = TIniFile(ini).ReadString(u"Server", u"CertificadoServidor");
    // A relative certificate name is taken from the folder of the configuration file: with
    // /opt/app/client.ini, server.pem becomes /opt/app/server.pem.
    if (!cert.isEmpty() && QFileInfo(cert).isRelative())
        cert = QFileInfo(ini).absolutePath() + QLatin1Char('/') + cert;
    o.TrustedCertificateFile = cert;
    return o;
}

std::unique_ptr<TCvSocketConnection> NovaConexao(const char* nome, const char16_t* servidor,
                                                 const char16_t* guid) {
    auto c = std::make_unique<TCvSocketConnection>();
    c->Name = QString::fromLatin1(nome);
    c->Address = u"127.0.0.1"_s;
    c->ServerName = QString::fromUtf16(servidor);
    c->ServerGUID = QString::fromUtf16(guid);
    return c;
}
} // namespace

void DefineTlsCliente(const TTlsOptions& opcoes) {
    TlsDefinido() = opcoes;
}

TDMClient::TDMClient(QObject* owner) : QObject(owner) {
    setObjectName(u"DMClient"_s);
    finan_ =
        NovaConexao("SCGeralFinan", u"ServerLumetra.rDmLumetra", u"{C5740ED1-3AE7-4A59-988F-1063684911E3}");
    loja_ = NovaConexao("SCGeralLoja", u"ServerCorvaneEmpresarial.RDMCorvaneEmpresarial",
                        u"{917209F9-2E00-41C7-A823-1E76F2C05A6D}");
    lib_ = std::make_unique<TCvSharedConnection>();
    lib_->Name = u"ShCLib"_s;
    lib_->ChildName = u"DMLib"_s;
    lib_->ParentConnection = loja_.get();
    SCGeralFinan = finan_.get();
    SCGeralLoja = loja_.get();
    ShCLib = lib_.get();
}

TDMClient::~TDMClient() {
    // The shared connection is about to go, so Ambiente must not keep pointing at it. It goes
    // before the socket connections because it holds a plain pointer to one of them.
    if (Ambiente && Ambiente->RemoteServer == lib_.get()) Ambiente->RemoteServer = nullptr;
    lib_.reset();
    finan_->Close();
    loja_->Close();
    if (DMClient == this) DMClient = nullptr;
}

bool TDMClient::TentaConectar(TCvSocketConnection& conexao, const QString& IpServidor,
                              const QString& NomeServidor, int Porta) {
    // The shared connection is moved to this server before the attempt and stays there even if it
    // fails, which is why Conecta sets it back after trying the second server.
    ShCLib->ParentConnection = &conexao;
    if (Ambiente) Ambiente->RemoteServer = ShCLib;
    conexao.Port = Porta;
    conexao.Tls = TlsCliente();
    bool conectou = false;
    if (!NomeServidor.isEmpty()) {
        conexao.Close();
        conexao.Host = NomeServidor;
        try {
            conexao.Open();
            conectou = true;
        } catch (const ETlsError& e) {
            // A failed attempt is not shown: the start-up loop asks the user, with this reason.
            MotivoFalhaTls = e.Message();
        } catch (const std::exception&) {
        }
    }
    if (!conectou && !IpServidor.isEmpty()) {
        conexao.Close();
        conexao.Host.clear();
        conexao.Address = IpServidor;
        try {
            conexao.Open();
            conectou = true;
        } catch (const ETlsError& e) {
            MotivoFalhaTls = e.Message();
        } catch (const std::exception&) {
        }
    }
    // A TLS reason from the host name is dropped if the address then connects, but stays if the
    // address fails for some other cause.
    if (conectou) MotivoFalhaTls.clear();
    return conectou;
}

bool TDMClient::Conecta(const QString& IpServidor, const QString& NomeServidor, int Porta) {
    const int sistema = Ambiente ? Ambiente->PkSistema : 0;
    MotivoFalhaTls.clear();
    switch (sistema) {
    case 2:
        return TentaConectar(*SCGeralLoja, IpServidor, NomeServidor, Porta);
    case 3: {
        const bool resultado = TentaConectar(*SCGeralFinan, IpServidor, NomeServidor, Porta);
        // The printed-form modules live on the business-management server; its failure is not
        // this program's.
        if (resultado) {
            TentaConectar(*SCGeralLoja, IpServidor, NomeServidor, Porta);
            MotivoFalhaTls.clear();
        }
        // The framework module is ServerLumetra's own "DMLib".
        ShCLib->ParentConnection = SCGeralFinan;
        if (Ambiente) Ambiente->RemoteServer = ShCLib;
        return resultado;
    }
    default:
        return false; // the maker's other programs (1, 4, 6) are not served here
    }
}

int TDMClient::Login(const QString& usuario, const QString& senha) {
    // SCGeralFinan answers when it is open, and also when neither is; SCGeralLoja answers only
    // when it alone is open.
    const int pk = SCGeralFinan->Connected() || !SCGeralLoja->Connected()
                       ? SCGeralFinan->Login(usuario, senha)
                       : SCGeralLoja->Login(usuario, senha);
    if (SCGeralFinan->Connected() && SCGeralLoja->Connected()) {
        try {
            SCGeralLoja->Login(usuario, senha);
        } catch (const std::exception&) {
            // The business-management server may keep users of its own; the main server decided.
        }
    }
    return pk;
}

bool CriaDMClienteConecta(const QString& IpServidor, const QString& NomeServidor, int Porta) {
    // Later rounds of the start-up loop reuse the module, so that every connection bound to
    // DMClient sees the server settings the user corrected.
    if (!DMClient) {
        if (QCoreApplication::instance()) {
            // The application owns the module as its child and deletes it; the destructor then
            // sets DMClient to null, so that a later call builds a new one.
            DMClient = new TDMClient(QCoreApplication::instance());
        } else {
            static std::unique_ptr<TDMClient> semAplicacao;
            semAplicacao = std::make_unique<TDMClient>();
            DMClient = semAplicacao.get();
        }
    }
    return DMClient->Conecta(IpServidor, NomeServidor, Porta);
}

// The caller owns the result, but its parent belongs to DMClient and must outlive its use. The
// parent is taken at the time of the call, so a connection made before the module exists has none.
std::unique_ptr<TCvSharedConnection> ConexaoModulo(const QString& ChildName) {
    auto c = std::make_unique<TCvSharedConnection>();
    c->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    c->ChildName = ChildName;
    return c;
}
