/*
 * Counts the open sessions of each user in one registry for the whole process, in two hashes that
 * change together under one mutex. OcupaSessaoUsuario checks the limit and counts under a single
 * lock, so two simultaneous logins cannot both take the last place. LiberaSessaoUsuario has to run
 * when a session ends, or its place stays taken.
 */
#include "server/LibSessoesUsuario.h"
#include "platform/core/IniFile.h"
#include "platform/firebird/ServerConfig.h"
#include <QHash>
#include <QMutex>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct TRegistroSessoes {
    QMutex mutex;
    QHash<const TSession*, int> usuarioDaSessao;
    QHash<int, int> sessoesDoUsuario;

    // The caller already holds the mutex; QMutex is not recursive, so locking here would deadlock.
    // An unknown session changes nothing.
    void Solta(const TSession* sessao) {
        const auto it = usuarioDaSessao.constFind(sessao);
        if (it == usuarioDaSessao.cend()) return;
        const int pk = it.value();
        usuarioDaSessao.erase(it);
        if (--sessoesDoUsuario[pk] <= 0) sessoesDoUsuario.remove(pk);
    }
};

TRegistroSessoes& Registro() {
    static TRegistroSessoes r;
    return r;
}

} // namespace

int LimiteSessoesPorUsuario() {
    const TIniFile ini(PastaExecutavel() + ObtemArquivoIni());
    return std::max(1, ini.ReadInteger(u"Server", u"SessoesPorUsuario", kSessoesPorUsuarioPadrao));
}

bool OcupaSessaoUsuario(const TSession* sessao, int pkUsuario, int limite) {
    TRegistroSessoes& r = Registro();
    QMutexLocker lock(&r.mutex);
    // value() also gives 0 for an unknown session, so contains() keeps user 0 from passing as
    // already counted.
    if (r.usuarioDaSessao.value(sessao, 0) == pkUsuario && r.usuarioDaSessao.contains(sessao)) return true;
    if (r.sessoesDoUsuario.value(pkUsuario, 0) >= limite) return false;
    r.Solta(sessao);
    r.usuarioDaSessao.insert(sessao, pkUsuario);
    ++r.sessoesDoUsuario[pkUsuario];
    return true;
}

void LiberaSessaoUsuario(const TSession* sessao) {
    TRegistroSessoes& r = Registro();
    QMutexLocker lock(&r.mutex);
    r.Solta(sessao);
}

int SessoesDoUsuario(int pkUsuario) {
    TRegistroSessoes& r = Registro();
    QMutexLocker lock(&r.mutex);
    return r.sessoesDoUsuario.value(pkUsuario, 0);
}

QString MensagemLimiteSessoes(const QString& usuario, int limite) {
    return u"O usuário %1 já tem %2 sessões abertas no servidor, o limite por usuário. Encerre uma delas "
           "para entrar de novo."_s.arg(usuario.trimmed().toUpper())
        .arg(limite);
}
