#pragma once
// The server's check of users' passwords against USUARIOS.SENHAHASH, and the providers of the
// framework module that need the connection's session: the login of a user into a system and
// the user's e-mail accounts.
#include "platform/remote/RemoteDataModule.h"
#include "server/CLibDataSetProvider.h"
#include <QString>

class TCvDataBase;

// The text the client's login form looks for at the end of the server's message.
inline constexpr char16_t kUsuarioSenhaNaoCadastrado[] = u"Usuário/Senha não cadastrado";

// Checks the user (name without regard to case, active) and the password against its stored hash.
// A failure is counted for the user name and reported with kUsuarioSenhaNaoCadastrado.
TLoginResult VerificaSenhaUsuario(TCvDataBase& banco, const QString& usuario, const QString& senha);
// Failed checks of a user name since the server started (names without regard to case).
int FalhasLoginUsuario(const QString& usuario);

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

// dspContaEmail: the e-mail account of the connection's user (ORIGEM "U") and the common one
// (ORIGEM "C"), passwords in clear for the mail form of that user only.
class TProviderContaEmail : public TCvDataSetProvider {
public:
    TProviderContaEmail(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo)
        : TCvDataSetProvider(std::move(name), dataSet), modulo_(modulo) {}
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    TRemoteParams GetParams() override { return {}; }
    int ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) override;

private:
    TRemoteDataModule& modulo_;
};

// The clear text of a password scrambled by the program's old configuration routine; empty when
// the text does not have the scramble's length (no dialog: this runs on the server).
QString DesembaralhaSenhaServidor(const QString& texto);
