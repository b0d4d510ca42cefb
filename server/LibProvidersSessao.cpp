/*
 * Enforces, on top of the plain provider, what a session's user may read and write. On a read, the
 * parameter list is rewritten so that the places of the user and system markers hold server
 * values, and then the base class runs the query. On a write, a read-only provider refuses before
 * the delta is looked at, while the company provider checks the rows of a decoded delta against
 * the user's company rights. Refusals are raised as exceptions.
 */
#include "server/LibProvidersSessao.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/remote/Protocol.h"
#include "server/ProviderPacket.h"

using namespace Qt::StringLiterals;

TProviderUsuarioSessao::TProviderUsuarioSessao(QString nome, TCvCustomQuery* query, QString parametroUsuario)
    : TCvDataSetProvider(std::move(nome), query), parametroUsuario_(std::move(parametroUsuario)) {
    // The marker names are copied once, here, so a marker added to the query later is not in this
    // list. With no query the list stays empty.
    if (query)
        for (const auto& p : query->Params())
            marcadores_.append(p.Name());
}

TRemoteParams TProviderUsuarioSessao::ComUsuarioSessao(const TRemoteParams& params) {
    const TSession* sessao = Sessao();
    // Without a session no user is known: the key 0 is nobody's.
    const int usuario = sessao ? sessao->PkUsuario : 0;
    // An empty list from the client is replaced by the provider's own parameters, so that there
    // are entries whose values can be forced.
    TRemoteParams lista = params.isEmpty() ? GetParams() : params;
    // A marker reads the first entry of its entry's name: the places of the forced markers carry
    // their own names, and no other entry may carry those names before them.
    const auto forca = [&](const QString& nome, int valor) {
        // An unset ParametroSistema arrives here empty and would otherwise match entries that have
        // no name.
        if (nome.isEmpty()) return;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            if (i < marcadores_.size() && marcadores_[i].compare(nome, Qt::CaseInsensitive) == 0) {
                lista[i].Name = marcadores_[i];
                lista[i].Value = valor;
            } else if (lista[i].Name.compare(nome, Qt::CaseInsensitive) == 0) {
                // The entry keeps its value and place, and the index keeps the new names distinct:
                // "USUARIO" at place 2 becomes "_USUARIO_2".
                lista[i].Name = u"_%1_%2"_s.arg(lista[i].Name).arg(i);
            }
        }
    };
    forca(parametroUsuario_, usuario);
    forca(ParametroSistema, kPkSistemaLumetra);
    return lista;
}

QByteArray TProviderUsuarioSessao::GetRecords(const TRemoteParams& params, const QString& commandText,
                                              int count, bool metadataOnly, TRemoteParams& outParams) {
    if (metadataOnly)
        return TCvDataSetProvider::GetRecords(params, commandText, count, metadataOnly, outParams);
    return TCvDataSetProvider::GetRecords(ComUsuarioSessao(params), commandText, count, metadataOnly,
                                          outParams);
}

namespace {
// Being noreturn lets the ApplyUpdates of TProviderSomenteLeitura end without returning a value.
[[noreturn]] void RecusaAlteracoes(const QString& provedor) {
    throw ERemoteError(u"O provedor %1 é somente para leitura."_s.arg(provedor));
}
} // namespace

int TProviderUsuarioSessao::ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) {
    if (SomenteLeitura) RecusaAlteracoes(Name());
    return TCvDataSetProvider::ApplyUpdates(delta, maxErrors, errors);
}

int TProviderSomenteLeitura::ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) {
    RecusaAlteracoes(Name());
}

TProviderLinhasEmpresas::TProviderLinhasEmpresas(QString nome, TCvCustomQuery* query,
                                                 QString parametroUsuario, QString detalhe, bool insereNovas)
    : TProviderUsuarioSessao(std::move(nome), query, std::move(parametroUsuario)),
      detalhe_(std::move(detalhe)), insereNovas_(insereNovas) {}

namespace {

int IndiceColuna(const std::vector<TColunaPacote>& colunas, QStringView nome) {
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace

void TProviderLinhasEmpresas::ConfereDelta(const TDeltaLido& d, QList<TApplyError>&) {
    TSession* sessao = Sessao();
    if (!sessao || !DataSet || !DataSet->Database()) throw ERemoteError(u"Sessão não identificada."_s);
    // A company's key is a whole number of the user's set; anything else is refused.
    const auto empresaDoUsuario = [&](const std::optional<TValorDelta>& v) {
        const bool inteiro = v && !v->Nulo &&
                             (v->Tipo == TipoCampo::Smallint || v->Tipo == TipoCampo::Integer ||
                              v->Tipo == TipoCampo::Largeint);
        // The sign is tested first, so a zero or negative key is refused without a rights lookup.
        return inteiro && v->Inteiro > 0 &&
               DireitoEscopo(DataSet->Database(), *sessao, TChaveEscopo::Empresa, v->Inteiro);
    };
    const auto confere = [&](const std::vector<TColunaPacote>& colunas,
                             const std::vector<TLinhaDelta>& linhas) {
        const int pk = IndiceColuna(colunas, u"PK");
        // Without a PK column no row can be tied to a company, so the delta is refused even when
        // it has no rows.
        if (pk < 0) throw ERemoteError(MensagemSemDireitoEmpresa(*sessao));
        for (const TLinhaDelta& l : linhas) {
            bool aceita = true;
            switch (l.Tipo) {
            case 2: // insert
                aceita = insereNovas_ || empresaDoUsuario(l.NovoSeHouver(pk));
                break;
            case 1: // modify: the company it was and the one it becomes
                // Changing PK from 5 to 9 needs the right on both; when PK is unchanged, its old
                // value serves for both tests.
                aceita = empresaDoUsuario(l.AntigoSeHouver(pk)) &&
                         empresaDoUsuario(l.Alterado(pk) ? l.NovoSeHouver(pk) : l.AntigoSeHouver(pk));
                break;
            default: // delete, or a carrier of nested changes
                aceita = empresaDoUsuario(l.AntigoSeHouver(pk));
                break;
            }
            if (!aceita) throw ERemoteError(MensagemSemDireitoEmpresa(*sessao));
        }
    };
    if (detalhe_.isEmpty()) {
        confere(d.Colunas, d.Linhas);
    } else {
        // Counts dataset columns only, as Aninhadas is indexed: with columns PK, NOME, A, B, where
        // A and B are datasets, B is nested entry 1, not 3.
        size_t k = 0;
        for (const TColunaPacote& c : d.Colunas) {
            if (c.Tipo != TipoCampo::DataSet) continue;
            if (c.Nome.compare(detalhe_, Qt::CaseInsensitive) == 0)
                for (const TLinhaDelta& l : d.Linhas)
                    if (k < l.Aninhadas.size()) confere(c.Filhas, l.Aninhadas[k]);
            ++k;
        }
    }
}
