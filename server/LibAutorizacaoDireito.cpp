/*
 * Lets a second user lend the clerk's session one kind of right on one form, for one operation.
 * The authoriser's password is checked first, then that check is spent on a grant if he holds the
 * right himself, and a save finds the grant by its form and uses it up. The requests that check,
 * grant and close come through the provider's DataRequest. The state lives in one registry by
 * session, under one mutex that is let go before the login check and the database reads of the
 * rights. A grant written in an open transaction is settled only when that transaction ends.
 */
#include "server/LibAutorizacaoDireito.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/LibDireitosForms.h"
#include "server/LibLoginServidor.h"
#include "server/ModulosLumetra.h"
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <chrono>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Relogio = std::chrono::steady_clock;

// The clock the time limits are measured with; an empty `agora` means the steady clock, which
// changes of the system's time do not move.
struct TRelogio {
    QMutex mutex;
    std::function<Relogio::time_point()> agora;
};

TRelogio& RelogioAutorizacao() {
    static TRelogio r;
    return r;
}

// Some callers hold the registry's mutex here, and the replaced function runs under this clock's
// mutex too. So it must not call back into this code: neither mutex is recursive. The order is
// registry first, then clock.
Relogio::time_point Agora() {
    TRelogio& r = RelogioAutorizacao();
    QMutexLocker lock(&r.mutex);
    return r.agora ? r.agora() : Relogio::now();
}

// A password check waiting to be spent. Two users are in it: `PkUsuario` is the clerk whose
// session asked, `Pk` and `Nome` are the authoriser who typed his password.
struct TConferido {
    int PkUsuario = 0; // the clerk's, when checked
    int Pk = 0;
    QString Nome;
    Relogio::time_point Quando;
};

struct TOperacao {
    quint64 Numero = 0;
    int PkUsuario = 0; // the clerk's
    QString Form;
    TTipoAutorizacao Tipo = TTipoAutorizacao::Acesso;
    QString Autorizante;
    Relogio::time_point Concedida;
    bool Usada = false;              // wrote in the client's open transaction ...
    const void* Transacao = nullptr; // ... this one
};

// At most one check and one operation for a session: a new one takes the place of the old, they
// never add up.
struct TAutorizacoesSessao {
    std::optional<TConferido> Conferido;
    std::optional<TOperacao> Operacao;
};

// The key is the session's address alone, so an entry must be removed by EncerraAutorizacao before
// that address can belong to another session.
struct TRegistro {
    QMutex mutex;
    QHash<const TSession*, TAutorizacoesSessao> sessoes;
    quint64 ultimoNumero = 0;
};

TRegistro& Registro() {
    static TRegistro r;
    return r;
}

QString NomeTipo(TTipoAutorizacao t) {
    switch (t) {
    case TTipoAutorizacao::Inclue:
        return u"inclusão"_s;
    case TTipoAutorizacao::Altera:
        return u"alteração"_s;
    case TTipoAutorizacao::Acesso:
        return u"acesso"_s;
    case TTipoAutorizacao::Exclue:
        return u"exclusão"_s;
    case TTipoAutorizacao::Imprime:
        return u"impressão"_s;
    }
    return {};
}

// The name goes into the statement's text, where a parameter cannot stand; it comes from this
// fixed list and never from the client.
const char16_t* ColunaTipo(TTipoAutorizacao t) {
    switch (t) {
    case TTipoAutorizacao::Inclue:
        return u"SINCLUE";
    case TTipoAutorizacao::Altera:
        return u"SALTERA";
    case TTipoAutorizacao::Acesso:
        return u"SACESSO";
    case TTipoAutorizacao::Exclue:
        return u"SEXCLUE";
    case TTipoAutorizacao::Imprime:
        return u"SIMPRIME";
    }
    return u"";
}

// The operation of the session while it still holds: same user, not past its time.
TOperacao* OperacaoValida(TAutorizacoesSessao& a, const TSession& sessao) {
    if (!a.Operacao) return nullptr;
    // No timer ends an operation: it is dropped when it is next looked up. The limit itself still
    // counts as in time, only more than kMinutosAutorizacao is past it.
    if (a.Operacao->PkUsuario != sessao.PkUsuario ||
        Agora() - a.Operacao->Concedida > std::chrono::minutes(kMinutosAutorizacao)) {
        a.Operacao.reset();
        return nullptr;
    }
    // Points into the registry's hash, so it holds only while the caller keeps the registry's
    // mutex.
    return &*a.Operacao;
}

void Registra(const QString& texto) {
    qInfo().noquote() << texto;
}

QString Quem(const TSession& sessao) {
    return u"%1 (%2)"_s.arg(sessao.NomeUsuario.trimmed().toUpper(), sessao.Endereco);
}

[[noreturn]] void RecusaSemDireito() {
    throw Exception(QString::fromUtf16(kUsuarioSemDireito));
}

// A form of this system named exactly so (its capitals, no blanks around it).
bool FormExato(TCvDataBase& banco, const QString& form) {
    // the database compares names ignoring blanks after them
    if (form != form.trimmed()) return false;
    TCvTransaction tr(banco, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetDatabase(&banco);
    q.SetTransaction(&tr);
    q.SetSQL(u"select 1 from FORMS where FK_SISTEMAS = :S and NOMEINTERNO = :F"_s);
    q.ParamByName(u"S").SetAsInteger(PkSistemaLumetra);
    q.ParamByName(u"F").SetAsString(form);
    // Stays false when the query fails, so an error of the database refuses the form.
    bool existe = false;
    try {
        q.Open();
        existe = !q.Eof();
    } catch (const Exception&) {
    }
    q.Close();
    if (tr.Active()) tr.Commit();
    return existe;
}

} // namespace

void DefineRelogioAutorizacao(std::function<std::chrono::steady_clock::time_point()> agora) {
    TRelogio& r = RelogioAutorizacao();
    QMutexLocker lock(&r.mutex);
    r.agora = std::move(agora);
}

int ConfereAutorizante(TCvDataBase& banco, TSession& sessao, const QString& nome, const QString& senha) {
    if (!sessao.Autenticado) RecusaSemDireito();
    const QString usuario = nome.trimmed().toUpper();
    {
        // A new check ends what a previous one was kept for.
        TRegistro& r = Registro();
        // Held for this block only: the login check below may wait, and every other session's
        // authorisations would wait with it.
        QMutexLocker lock(&r.mutex);
        r.sessoes[&sessao].Conferido.reset();
    }
    // The login's check: its waits and its count go to the name typed, from the clerk's address.
    const TClienteDaVerificacao cliente(sessao.ClientGone.get());
    const TLoginResult v = VerificaLogin()(banco, usuario, senha, sessao.Endereco);
    if (!v.Ok) {
        Registra(u"Autorização: senha de %1 recusada, pedida por %2"_s.arg(
            usuario.left(kTamanhoMaximoNomeUsuario), Quem(sessao)));
        throw Exception(v.Message.isEmpty() ? QString::fromUtf16(kUsuarioSenhaNaoCadastrado) : v.Message);
    }
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    // The time is taken after the login check, so its waits do not eat into the seconds the check
    // lasts.
    r.sessoes[&sessao].Conferido = TConferido{sessao.PkUsuario, v.PkUsuario, usuario, Agora()};
    return v.PkUsuario;
}

// Throws when the request is malformed or no fresh check stands behind it, and returns false when
// the authoriser was checked but lacks the right. Past the first test the check is spent whatever
// the answer, so another try needs the password again.
bool AutorizaOperacao(TCvDataBase& banco, TSession& sessao, const QString& form, int tipo) {
    if (!sessao.Autenticado || tipo < 0 || tipo > 4 || form.trimmed().isEmpty() || form.size() > 100)
        RecusaSemDireito();
    const auto t = TTipoAutorizacao(tipo);
    std::optional<TConferido> conferido;
    {
        TRegistro& r = Registro();
        QMutexLocker lock(&r.mutex);
        TAutorizacoesSessao& a = r.sessoes[&sessao];
        // The checked user serves this one request; the operation authorised before is over.
        conferido = std::exchange(a.Conferido, std::nullopt);
        a.Operacao.reset();
    }
    // The clerk must be the one who asked for the check: a session that has since changed its user
    // cannot spend it.
    if (!conferido || conferido->PkUsuario != sessao.PkUsuario ||
        Agora() - conferido->Quando > std::chrono::seconds(kSegundosConferencia)) {
        Registra(u"Autorização recusada: %1 de %2 pedida por %3 sem senha conferida"_s.arg(
            NomeTipo(t), form.left(100), Quem(sessao)));
        RecusaSemDireito();
    }
    // His right as the rights procedure answers it: every right to a supervisor; a user outside
    // this system holds none. The form is named exactly as the system has it: the procedure would
    // answer for "cadpaises " too, which no save of the form ever names.
    bool direito = TemDireitoAoSistema(banco, conferido->Nome) && FormExato(banco, form);
    if (direito) {
        TCvTransaction tr(banco, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(&banco);
        q.SetTransaction(&tr);
        q.SetSQL(u"select %1 from PROC_DIREITOFORM(:S, :U, :F)"_s.arg(QString::fromUtf16(ColunaTipo(t))));
        q.ParamByName(u"S").SetAsInteger(PkSistemaLumetra);
        // The authoriser's key, not the clerk's: it is his right that is lent.
        q.ParamByName(u"U").SetAsInteger(conferido->Pk);
        q.ParamByName(u"F").SetAsString(form);
        try {
            q.Open();
            // No row means no right, and so does any value but S.
            direito = !q.Eof() && q.Fields(0).AsString().trimmed() == u"S"_s;
        } catch (const Exception&) {
            // a form the rights tables do not know grants nothing
            direito = false;
        }
        q.Close();
        if (tr.Active()) tr.Commit();
    }
    if (!direito) {
        Registra(u"Autorização recusada: %1 não tem direito de %2 em %3, pedida por %4"_s.arg(
            conferido->Nome, NomeTipo(t), form, Quem(sessao)));
        return false;
    }
    // The lock was released during the reads, so the session's entry is looked up again and not
    // kept from before.
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    TOperacao op;
    op.Numero = ++r.ultimoNumero;
    op.PkUsuario = sessao.PkUsuario;
    op.Form = form;
    op.Tipo = t;
    op.Autorizante = conferido->Nome;
    // The minutes run from the grant, not from the password check.
    op.Concedida = Agora();
    r.sessoes[&sessao].Operacao = op;
    Registra(u"Autorização %1: %2 autorizou %3 em %4 para %5"_s.arg(op.Numero).arg(
        op.Autorizante, NomeTipo(t), form, Quem(sessao)));
    return true;
}

// Only tells what is lent and uses nothing up; UsaAutorizacao does that. A grant of access or
// printing sets none of the three rights here.
TDireitosEmprestados DireitosAutorizados(const TSession* sessao, const QStringList& forms) {
    TDireitosEmprestados d;
    if (!sessao) return d;
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    // Looked up with find, so that asking for a session without authorisations adds no entry for
    // it.
    const auto it = r.sessoes.find(sessao);
    if (it == r.sessoes.end()) return d;
    const TOperacao* op = OperacaoValida(it.value(), *sessao);
    if (!op || !forms.contains(op->Form, Qt::CaseSensitive)) return d;
    d.Inclui = op->Tipo == TTipoAutorizacao::Inclue;
    d.Altera = op->Tipo == TTipoAutorizacao::Altera;
    d.Exclui = op->Tipo == TTipoAutorizacao::Exclue;
    return d;
}

// Without a transaction the operation is spent at once. With one it is only marked, and
// FimTransacaoAutorizacao settles it. Example: after a write in transaction A, another write in A
// passes, while one in B, or one without a transaction, throws.
void UsaAutorizacao(const TSession* sessao, const void* transacao) {
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    const auto it = r.sessoes.find(sessao);
    if (it == r.sessoes.end() || !it->Operacao) return;
    // already written in another transaction, still open: this would be a second operation
    if (it->Operacao->Usada && it->Operacao->Transacao != transacao) {
        Registra(u"Autorização %1: segunda gravação recusada"_s.arg(it->Operacao->Numero));
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));
    }
    if (transacao) {
        it->Operacao->Usada = true;
        it->Operacao->Transacao = transacao;
        return;
    }
    Registra(u"Autorização %1 usada"_s.arg(it->Operacao->Numero));
    it->Operacao.reset();
}

// Settles the operation marked in this transaction: a commit spends it, a rollback frees it for
// another save. The time of the grant is not renewed, so the retry must fall within the same
// minutes.
void FimTransacaoAutorizacao(const TSession* sessao, bool confirmada, const void* transacao) {
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    const auto it = r.sessoes.find(sessao);
    if (it == r.sessoes.end() || !it->Operacao || !it->Operacao->Usada) return;
    if (it->Operacao->Transacao != transacao) return; // another module's transaction
    if (!confirmada) {
        // nothing of it was kept: the user may correct and save again
        it->Operacao->Usada = false;
        it->Operacao->Transacao = nullptr;
        return;
    }
    Registra(u"Autorização %1 usada"_s.arg(it->Operacao->Numero));
    it->Operacao.reset();
}

// Drops both the unspent check and the operation; a session that has no entry is no error.
void EncerraAutorizacao(const TSession* sessao) {
    TRegistro& r = Registro();
    QMutexLocker lock(&r.mutex);
    r.sessoes.remove(sessao);
}

// ---------------------------------------------------------------------------------------------

QByteArray TProviderAutorizacaoOperacao::GetRecords(const TRemoteParams&, const QString&, int, bool,
                                                    TRemoteParams&) {
    throw Exception(u"Este provedor não fornece registros."_s);
}

int TProviderAutorizacaoOperacao::ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) {
    throw Exception(u"Este provedor não grava alterações."_s);
}

// The request is a list: its name, then its arguments, whose number must match exactly. Anything
// that is not such a list leaves the name empty and ends in the exception at the bottom.
QVariant TProviderAutorizacaoOperacao::DataRequest(const QVariant& input) {
    const QVariantList pedido = input.toList();
    const QString nome = pedido.isEmpty() ? QString() : pedido[0].toString();
    TSession& sessao = *modulo_.Session();
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    if (nome == QLatin1String(kConfereAutorizante) && pedido.size() == 3)
        return ConfereAutorizante(*DataSet->Database(), sessao, pedido[1].toString(), pedido[2].toString());
    if (nome == QLatin1String(kAutorizaOperacao) && pedido.size() == 3) {
        bool ok = false;
        const int tipo = pedido[2].toInt(&ok);
        // Without this test a text that is no number would become 0, which AutorizaOperacao takes
        // as a valid kind.
        if (!ok) throw Exception(QString::fromUtf16(kUsuarioSemDireito));
        return AutorizaOperacao(*DataSet->Database(), sessao, pedido[1].toString(), tipo);
    }
    if (nome == QLatin1String(kEncerraAutorizacao) && pedido.size() == 1) {
        EncerraAutorizacao(&sessao);
        return true;
    }
    throw Exception(u"Pedido desconhecido ao provedor %1."_s.arg(Name()));
}
