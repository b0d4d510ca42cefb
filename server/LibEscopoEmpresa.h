#pragma once
// The companies a connection's user may work in, as the server holds them: the set of companies
// (and of their groups) on which the user holds the company right of this server's system, read
// from the database procedure Proc_DireitoEmpresa at login and again when the client checks a
// company or names one outside the set. The providers refuse a parameter or a delta row that
// names a company or group outside it (see server/README.md).
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/firebird/Fwd.h"
struct TSession;

// The system that this server serves (SISTEMAS.PK of Lumetra): company rights are read for it,
// never for a system the client names.
inline constexpr int kPkSistemaLumetra = 3;

// Names (any capitals) that the modules give to parameters and columns holding a company key,
// and a company group key.
const QStringList& NomesPadraoEmpresa();
const QStringList& NomesPadraoGrupoEmpresas();

// Reads the user's companies and their groups into the session.
void LeEmpresasUsuario(TCvDataBase& banco, TSession& sessao);

enum class TChaveEscopo { Empresa, GrupoEmpresas };
// Whether the session's user may work in the company (or group) `chave`: 0 names none and is
// allowed. A key outside the set read for the session's user makes the set be read again once.
bool DireitoEscopo(TCvDataBase* banco, TSession& sessao, TChaveEscopo tipo, qint64 chave);

// The refusal the user reads: "Usuário:" + the user's name + " sem direito a esta empresa...".
QString MensagemSemDireitoEmpresa(const TSession& sessao);

// A value given for a key as a whole number; nullopt when it is not one (a fraction, a text that
// is no integer, bytes): such a value is refused rather than guessed.
struct TChaveLida {
    bool Nula = false;
    qint64 Valor = 0;
};
std::optional<TChaveLida> ChaveDoTexto(const QString& texto);
