#include "server/LibProvidersSessao.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/remote/Protocol.h"

using namespace Qt::StringLiterals;

TProviderUsuarioSessao::TProviderUsuarioSessao(QString nome, TCvCustomQuery* query, QString parametroUsuario)
    : TCvDataSetProvider(std::move(nome), query), parametroUsuario_(std::move(parametroUsuario)) {
    if (query)
        for (const auto& p : query->Params())
            marcadores_.append(p.Name());
}

TRemoteParams TProviderUsuarioSessao::ComUsuarioSessao(const TRemoteParams& params) {
    const TSession* sessao = Sessao();
    // Without a session no user is known: the key 0 is nobody's.
    const int usuario = sessao ? sessao->PkUsuario : 0;
    TRemoteParams lista = params.isEmpty() ? GetParams() : params;
    for (qsizetype i = 0; i < lista.size() && i < marcadores_.size(); ++i)
        if (marcadores_[i].compare(parametroUsuario_, Qt::CaseInsensitive) == 0) lista[i].Value = usuario;
    return lista;
}

QByteArray TProviderUsuarioSessao::GetRecords(const TRemoteParams& params, const QString& commandText,
                                              int count, bool metadataOnly, TRemoteParams& outParams) {
    if (metadataOnly) return TCvDataSetProvider::GetRecords(params, commandText, count, metadataOnly, outParams);
    return TCvDataSetProvider::GetRecords(ComUsuarioSessao(params), commandText, count, metadataOnly,
                                          outParams);
}

namespace {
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
