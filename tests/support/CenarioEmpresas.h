#pragma once
// A small world of companies for the tests of the server's modules: a throw-away database served
// by ServerLumetra in-process (the host on 127.0.0.1), with
//   - group 10 "GRUPO NORTE" with companies 1 "MATRIZ" and 2 "FILIAL", and company 3 "AVULSA"
//     outside any group;
//   - MARIA (key 50, password "Certa1"): the company right of the system on companies 1 and 2 only,
//     and the rights to include, change and delete on every form of the program (not their access);
//   - CHEFE (key 51, password "Chefe1"): a general supervisor (every company).
// A test logs in as one of them, opens a module's provider and checks what the server wrote
// through a direct attachment (Executa, Conta, Valor).
//
// To use it, compile CenarioEmpresas.cpp into the test program together with the server test
// support (see tests/cadastros-servidor/CMakeLists.txt).
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "platform/remote/RemoteServer.h"
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

namespace servertest {
class TServidorTeste;
}

namespace cenario {

inline constexpr int kGrupoNorte = 10;
inline constexpr int kMatriz = 1; // in group 10
inline constexpr int kFilial = 2; // in group 10
inline constexpr int kAvulsa = 3; // in no group
inline constexpr int kPkMaria = 50;
inline constexpr int kPkChefe = 51;
inline constexpr char16_t kMaria[] = u"MARIA";
inline constexpr char16_t kSenhaMaria[] = u"Certa1";
inline constexpr char16_t kChefe[] = u"CHEFE";
inline constexpr char16_t kSenhaChefe[] = u"Chefe1";
// What a user reads when the server refuses a company of his.
inline constexpr char16_t kMariaSemDireito[] = u"Usuário:MARIA sem direito a esta empresa...";

// A logged-in connection of one user, a shared connection to one module (its child name) and a
// provider of that module.
struct TSessao {
    std::unique_ptr<TCvSocketConnection> conexao;
    TCvSharedConnection modulo;
    std::unique_ptr<TRemoteDataProvider> prov;
    ~TSessao();
    // Another provider of the same module.
    std::unique_ptr<TRemoteDataProvider> Provedor(const QString& nome);
};

using TValores = std::initializer_list<std::pair<const char16_t*, QVariant>>;

class TCenarioEmpresas {
public:
    TCenarioEmpresas();
    ~TCenarioEmpresas();
    TCenarioEmpresas(const TCenarioEmpresas&) = delete;
    TCenarioEmpresas& operator=(const TCenarioEmpresas&) = delete;

    servertest::TServidorTeste& Servidor() { return *servidor_; }

    // Logs `usuario` in on a connection of its own (throws the server's refusal).
    std::unique_ptr<TSessao> Entra(const QString& usuario, const QString& senha, const QString& modulo,
                                   const QString& provedor);
    std::unique_ptr<TSessao> EntraMaria(const QString& modulo, const QString& provedor) {
        return Entra(QString::fromUtf16(kMaria), QString::fromUtf16(kSenhaMaria), modulo, provedor);
    }
    std::unique_ptr<TSessao> EntraChefe(const QString& modulo, const QString& provedor) {
        return Entra(QString::fromUtf16(kChefe), QString::fromUtf16(kSenhaChefe), modulo, provedor);
    }

    // Opens `ds` on `prov` with the provider's own parameter list (as the server's query has it,
    // in order), each entry named in `valores` (any capitals) taking its value, every other
    // entry null. Errors of the server come as ERemoteError.
    static void Abre(TRemoteDataProvider& prov, TClientDataSet& ds, TValores valores);

    // Direct attachment to the database, beside the server: one statement, committed.
    void Executa(const QString& sql) const;
    // First column of the first row (0 when there is no row, for Conta).
    int Conta(const QString& sql) const;
    QVariant Valor(const QString& sql) const;

private:
    std::unique_ptr<servertest::TServidorTeste> servidor_;
};

} // namespace cenario
