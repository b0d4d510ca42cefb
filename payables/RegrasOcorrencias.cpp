#include "payables/RegrasOcorrencias.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QList<int> kUnicos = {1, 2, 3, 6, 7, 8, 9, 11};
const QList<int> kFinais = {7, 8, 9, 11};
// Pairs (first, second): an opening occurrence and the one that closes it.
const QList<std::pair<int, int>> kPares = {{2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {13, 14}};

// Statuses that must not come before a new occurrence of S. A settlement (10) is among them for
// the occurrences that would take the instalment out of payment: written after it, they would
// hide the payment from every check that reads the current status. Once the settlement rows go,
// so do their occurrences.
QList<int> AnterioresProibidos(int s) {
    switch (s) {
    case 3: return {4, 5, 6, 7, 8, 9, 10, 11};
    case 4: return {5, 6, 7, 8, 9, 10, 11};
    case 5: return {6, 7, 8, 9, 11};
    case 6: return {7, 8, 9, 10, 11};
    case 7:
    case 8:
    case 9: return {10};
    default: return {};
    }
}

// Statuses that must not come after a new occurrence of S.
QList<int> PosterioresProibidos(int s) {
    switch (s) {
    case 3: return {1, 2};
    case 4: return {1, 2, 3};
    case 5: return {1, 2, 3, 4};
    case 6: return {1, 2, 3, 4, 5};
    case 7:
    case 8:
    case 9: return {1, 2, 3, 4, 5, 6};
    default: return {};
    }
}

// (Data, Pk) order; a key not yet known sorts after every key of its date.
bool Antes(const TOcorrenciaParcela& o, TDateTime data, int pk) {
    const qint64 chave = pk == 0 ? std::numeric_limits<qint64>::max() : pk;
    return o.Data < data || (o.Data == data && o.Pk < chave);
}

std::vector<TOcorrenciaParcela> Ordenado(std::vector<TOcorrenciaParcela> h) {
    std::stable_sort(h.begin(), h.end(), [](const auto& a, const auto& b) {
        return a.Data < b.Data || (a.Data == b.Data && a.Pk < b.Pk);
    });
    return h;
}

QString Linha(int status, const TDescricaoStatus& descricao) {
    return QString::number(status) + u" - "_s + (descricao ? descricao(status) : QString());
}

QString Lista(const QString& mensagem, const QStringList& linhas) {
    return mensagem + u"\r"_s + linhas.join(u"\r"_s);
}

} // namespace

QString ValidaNovaOcorrencia(const std::vector<TOcorrenciaParcela>& Historico, int Status, TDateTime Data,
                             int Pk, const TDescricaoStatus& Descricao) {
    const std::vector<TOcorrenciaParcela> h = Ordenado(Historico);
    QStringList achadas;
    // 1. a single status occurs once
    if (kUnicos.contains(Status)) {
        for (const auto& o : h)
            if (o.Status == Status) achadas << Linha(o.Status, Descricao);
        if (!achadas.isEmpty()) return Lista(u"Existem ocorrências de:"_s, achadas);
    }
    // 2. final statuses exclude each other
    if (kFinais.contains(Status)) {
        for (const auto& o : h)
            if (o.Status != Status && kFinais.contains(o.Status)) achadas << Linha(o.Status, Descricao);
        if (!achadas.isEmpty()) return Lista(u"Existem ocorrências de:"_s, achadas);
    }
    // 3. what must not precede
    const QList<int> anteriores = AnterioresProibidos(Status);
    for (const auto& o : h)
        if (Antes(o, Data, Pk) && anteriores.contains(o.Status)) achadas << Linha(o.Status, Descricao);
    if (!achadas.isEmpty()) return Lista(u"Existem ocorrências anteriores de:"_s, achadas);
    // 4. what must not follow
    const QList<int> posteriores = PosterioresProibidos(Status);
    for (const auto& o : h)
        if (!Antes(o, Data, Pk) && posteriores.contains(o.Status)) achadas << Linha(o.Status, Descricao);
    if (!achadas.isEmpty()) return Lista(u"Existem ocorrências posteriores de:"_s, achadas);
    // 5. a return needs what it returns from
    const auto existe = [&h](int s) {
        return std::any_of(h.begin(), h.end(), [s](const auto& o) { return o.Status == s; });
    };
    if ((Status == 3 && !existe(2)) || (Status == 5 && !existe(4)))
        return Lista(u"Falta alguma das ocorrencias:"_s, {Linha(Status == 3 ? 2 : 4, Descricao)});
    // 6. the occurrence just before and just after
    int anterior = 0, seguinte = 0;
    for (const auto& o : h) {
        if (Antes(o, Data, Pk))
            anterior = o.Status;
        else if (seguinte == 0)
            seguinte = o.Status;
    }
    if (Status == anterior) return u"Ocorrência já registrada"_s;
    const auto sequencia = [&](int aberta, int fecha, const QString& nome) -> QString {
        if (anterior != aberta) return {};
        if (Status != fecha) return u"Falta ocorrência: \""_s + nome + u"\""_s;
        if (seguinte == fecha) return u"Já Definido: \""_s + nome + u"\""_s;
        return {};
    };
    QString m = sequencia(2, 3, u"Devolução de Duplicata Descontada"_s);
    if (m.isEmpty()) m = sequencia(4, 5, u"Devolução de Cobrança"_s);
    return m;
}

QString ValidaInclusaoOcorrencia(const std::vector<TOcorrenciaParcela>& Historico,
                                 const TDescricaoStatus& Descricao) {
    for (const auto& o : Historico)
        if (o.Status == spLiquidado)
            return Lista(u"Existem ocorrências de:"_s, {Linha(spLiquidado, Descricao)});
    return {};
}

QString ValidaExclusaoOcorrencia(const std::vector<TOcorrenciaParcela>& Historico,
                                 const TOcorrenciaParcela& Alvo, const TDescricaoStatus& Descricao) {
    if (QList<int>{1, 2, 10, 11}.contains(Alvo.Status)) return u"Ocorrência não pode ser eliminada."_s;
    for (const auto& [primeiro, segundo] : kPares) {
        if (Alvo.Status != primeiro) continue;
        QStringList achadas;
        for (const auto& o : Ordenado(Historico))
            if (o.Status == segundo && o.Pk != Alvo.Pk && !Antes(o, Alvo.Data, Alvo.Pk))
                achadas << Linha(o.Status, Descricao);
        if (!achadas.isEmpty()) return Lista(u"Existem ocorrências posteriores de:"_s, achadas);
    }
    return {};
}
