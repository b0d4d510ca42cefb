#pragma once
// An operation a clerk may not do, authorised by another user who types his name and password at
// the clerk's station. The server checks that user's password (the same check, waits and count as
// a login, under his own name: never the clerk's failure), then his right of that kind on that
// form, and only then lets the clerk's session do that one operation: the keys it reserves and
// the rows it writes through the providers of that form. The operation ends when a transaction in
// which it wrote is committed (or its own apply is), when another authorisation is asked for, when
// the session's user changes, or after kMinutosAutorizacao; the next one asks again. Every
// authorisation, granted or refused, is written to the host's log: who authorised what for whom.
#include "platform/firebird/Fwd.h"
#include "server/CLibDataSetProvider.h"
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

struct TSession;
class TRemoteDataModule;

// How long an operation authorised may take to be saved.
inline constexpr int kMinutosAutorizacao = 15;
// How long a checked password is good for the authorisation that follows it.
inline constexpr int kSegundosConferencia = 120;

// TTipoDireito of the client: 0 include, 1 change, 2 access, 3 delete, 4 print.
enum class TTipoAutorizacao : int { Inclue = 0, Altera = 1, Acesso = 2, Exclue = 3, Imprime = 4 };

// Checks `nome` and `senha` of the authorising user on `banco` for the session's client (throws
// Exception with the check's message when refused). The user checked is kept for the session's
// next AutorizaOperacao, which alone may use him, within kSegundosConferencia. Answers his key.
int ConfereAutorizante(TCvDataBase& banco, TSession& sessao, const QString& nome, const QString& senha);

// Lets the session do one operation of kind `tipo` on `form`, when the user checked just before
// by ConfereAutorizante holds that right on that form. False (the authorisation refused, logged)
// when he does not; throws Exception with the rights message when no user was checked for it (a
// request never granted, replayed or too late). Any operation authorised before ends here.
bool AutorizaOperacao(TCvDataBase& banco, TSession& sessao, const QString& form, int tipo);

// The rights an authorised operation lends to a write through a provider of `forms`.
struct TDireitosEmprestados {
    bool Inclui = false;
    bool Altera = false;
    bool Exclui = false;
};
TDireitosEmprestados DireitosAutorizados(const TSession* sessao, const QStringList& forms);

// The write of a delta relied on the authorisation: in the client's transaction `transacao` (a
// module's open transaction; null for a write committed on its own) the operation ends at that
// transaction's commit (its rollback leaves it for the user's next try); in a transaction of its
// own, now. Once a transaction holds it, a write anywhere else is refused (Exception with
// kUsuarioSemDireito): one authorisation, one operation.
void UsaAutorizacao(const TSession* sessao, const void* transacao);
// A module's transaction ended (committed or not): only the one that wrote under the
// authorisation ends or frees it; another module's commit or rollback changes nothing.
void FimTransacaoAutorizacao(const TSession* sessao, bool confirmada, const void* transacao);
// The session's authorisations end (its user changed, the client asked, the connection closed).
void EncerraAutorizacao(const TSession* sessao);
// The clock of the authorisations' times (tests move it; empty: the steady clock).
void DefineRelogioAutorizacao(std::function<std::chrono::steady_clock::time_point()> agora);

// dspAutorizacaoOperacao of the framework module: the three requests of CodigoDataRequest.h
// (kConfereAutorizante, kAutorizaOperacao, kEncerraAutorizacao) for the connection's session. It
// reads nothing and writes nothing else.
class TProviderAutorizacaoOperacao : public TCvDataSetProvider {
public:
    TProviderAutorizacaoOperacao(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo)
        : TCvDataSetProvider(std::move(name), dataSet), modulo_(modulo) {}
    QByteArray GetRecords(const TRemoteParams&, const QString&, int, bool, TRemoteParams&) override;
    TRemoteParams GetParams() override { return {}; }
    int ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) override;
    QVariant DataRequest(const QVariant& input) override;

private:
    TRemoteDataModule& modulo_;
};
