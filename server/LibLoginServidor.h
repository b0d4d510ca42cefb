#pragma once
// The server's check of users' passwords against their stored hashes (SEGREDOSUSUARIOS, a table
// only the server's own database user reads), and the providers of the framework module that need
// the connection's session: the login of a user into a system and the user's e-mail accounts.
#include "platform/remote/LoginThrottle.h"
#include "platform/remote/RemoteDataModule.h"
#include "platform/firebird/Fwd.h"
#include "server/CLibDataSetProvider.h"
#include <QString>
#include <atomic>
#include <functional>

class TCvDataBase;

// The text the client's login form looks for at the end of the server's message.
inline constexpr char16_t kUsuarioSenhaNaoCadastrado[] = u"Usuário/Senha não cadastrado";

// Longest user name (USUARIOS.NOME) and password a check accepts; longer ones are refused with
// kUsuarioSenhaNaoCadastrado before any query.
inline constexpr int kTamanhoMaximoNomeUsuario = 20;
inline constexpr int kTamanhoMaximoSenha = 256;

// Checks the user (name without regard to case, active) and the password against its stored hash,
// for a client at `endereco`. Every check, whoever asks for it, first waits what the throttle of
// the password checks says for that user from that address, and counts there. Unknown and
// inactive users (and users without a stored hash) go through a verification of the same cost as
// a known user's, so the time taken tells nothing about which names exist. A failure is reported
// with kUsuarioSenhaNaoCadastrado.
TLoginResult VerificaSenhaUsuario(TCvDataBase& banco, const QString& usuario, const QString& senha,
                                  const QString& endereco);
// The refusal of a login whose password could not be checked because the attachment to the
// database failed (`erro`): the user reads kBancoDadosNaoAberto with what kind of trouble it is
// (busy, no permission, missing, refused credentials), the host's log gets the engine's whole
// text, and no failed guess is counted.
TLoginResult LoginBancoNaoAberto(const fb::EDatabaseError& erro);
// The same for the reading attachment of the generic queries (the reading user's own credentials).
QString LeituraBancoNaoAberta(const fb::EDatabaseError& erro);
// The text the client's login form shows when the user may not use this system.
inline constexpr char16_t kUsuarioSemDireitoSistema[] = u"Usuário sem direito a este sistema";
// Whether the user (by name, as the rights procedure takes it) holds the right to this server's
// system: a user known to the database but not linked to the system, nor a supervisor, may not
// work in it, whatever his password.
bool TemDireitoAoSistema(TCvDataBase& banco, const QString& usuario);
// While it lives, the password checks run on this thread stop waiting for their turn as soon as
// `saiu` is set: the client that asked for them has closed its connection, and its thread,
// socket and session are freed at once instead of when the throttle would have let it go.
class TClienteDaVerificacao {
public:
    explicit TClienteDaVerificacao(const std::atomic<bool>* saiu);
    ~TClienteDaVerificacao();
    TClienteDaVerificacao(const TClienteDaVerificacao&) = delete;
    TClienteDaVerificacao& operator=(const TClienteDaVerificacao&) = delete;

private:
    const std::atomic<bool>* anterior_;
};
// The text of a check refused because its user name had too many wrong guesses in the last
// minute from addresses where that user never logged in (the same for every name).
inline constexpr char16_t kMuitasTentativasUsuario[] =
    u"Muitas tentativas de acesso com este usuário no último minuto; aguarde e tente novamente.\r"
    u"Usuário/Senha não cadastrado";
// The throttle of every password check of the server (process-wide).
TLoginThrottle& ThrottleSenhas();
// The clock and the wait of the checks (tests replace them so that nothing sleeps).
void DefineRelogioLogin(std::function<TLoginThrottle::Clock::time_point()> relogio);
void DefineEsperaLogin(std::function<void(int ms)> espera);
// The hash an unknown user's check verifies against, so that it costs what a known user's does
// (empty: one of a random password at the installation's cost, made by the first check). Test
// programs, whose users' hashes are made at the least cost, give one of that cost.
void DefineHashFicticioLogin(QByteArray hash);
// Password hash verifications run since the server started.
int VerificacoesSenha();
// Failed checks of a user name from an address, as the throttle counts them.
int FalhasLoginUsuario(const QString& usuario, const QString& endereco);

// dspDireitoSistema: checks cNomeUsuario and cSenha on the server before the rights procedure
// runs; the procedure never sees the password. A good check makes that user the connection's.
class TProviderDireitoSistema : public TCvDataSetProvider {
public:
    TProviderDireitoSistema(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo)
        : TCvDataSetProvider(std::move(name), dataSet), modulo_(modulo) {}
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    TRemoteParams GetParams() override;

private:
    TRemoteDataModule& modulo_;
};

// dspContaEmail: the e-mail account of the connection's user (ORIGEM "U", its password in clear
// for that user's mail form) and the common one (ORIGEM "C", whose password never leaves the
// server). A DataRequest [kEnviaPelaContaComumEmail,
// To, CC, BCC address lists, the composed message] sends through the common account.
class TProviderContaEmail : public TCvDataSetProvider {
public:
    TProviderContaEmail(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo)
        : TCvDataSetProvider(std::move(name), dataSet), modulo_(modulo) {}
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    TRemoteParams GetParams() override { return {}; }
    int ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) override;
    QVariant DataRequest(const QVariant& input) override;

private:
    TRemoteDataModule& modulo_;
};

// The clear text of a password scrambled by the program's old configuration routine; empty when
// the text does not have the scramble's length (no dialog: this runs on the server).
QString DesembaralhaSenhaServidor(const QString& texto);
