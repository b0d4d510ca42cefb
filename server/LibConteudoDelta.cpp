/*
 * Walks a client's delta in two independent recursive passes: one compares its column lists with
 * the provider's columns, the other looks through its rows for unwanted characters in changed
 * texts. Both descend into nested datasets level by level. Either reports by throwing, so the
 * first offence ends the check and no list of errors is gathered.
 */
#include "server/LibConteudoDelta.h"
#include "platform/core/Exceptions.h"
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool Aninhada(const TColunaPacote& c) {
    return c.Tipo == TipoCampo::DataSet;
}

void ConfereNivel(const std::vector<TColunaPacote>& campos, const std::vector<TColunaPacote>& colunas,
                  const QString& provedor) {
    const auto simples = [](const std::vector<TColunaPacote>& l) {
        return std::count_if(l.cbegin(), l.cend(), [](const TColunaPacote& c) { return !Aninhada(c); });
    };
    const QString recusa =
        u"O pacote de alterações traz campos que o provedor %1 não tem; nada foi gravado."_s.arg(provedor);
    // Plain fields are compared by count alone: 5 sent against 4 known is refused, while 3 against
    // 4 passes, so a delta may carry fewer.
    if (simples(campos) > simples(colunas)) throw Exception(recusa);
    for (const TColunaPacote& c : campos) {
        if (!Aninhada(c)) continue;
        const auto d = std::find_if(colunas.cbegin(), colunas.cend(), [&](const TColunaPacote& s) {
            return Aninhada(s) && s.Nome.compare(c.Nome, Qt::CaseInsensitive) == 0;
        });
        if (d == colunas.cend()) throw Exception(recusa);
        ConfereNivel(c.Filhas, d->Filhas, provedor);
    }
}

bool TextoComControle(QStringView texto) {
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F) return true;
    }
    return false;
}

bool ColunaDeTexto(const TColunaPacote& c) {
    return c.Tipo == TipoCampo::String || c.Tipo == TipoCampo::FixedChar || c.Tipo == TipoCampo::Memo;
}

void ConfereLinhas(const std::vector<TColunaPacote>& colunas, const std::vector<TLinhaDelta>& linhas) {
    for (const TLinhaDelta& l : linhas) {
        // Ends at the first column for which the row holds no new value, so Novo is not asked for
        // one that is missing.
        for (size_t i = 0; i < colunas.size() && l.TemNovo(int(i)); ++i) {
            if (!ColunaDeTexto(colunas[i]) || !l.Alterado(int(i))) continue;
            const TValorDelta v = l.Novo(int(i));
            if (!v.Nulo && TextoComControle(v.Texto))
                throw Exception(u"O campo %1 contém caracteres de controle, que não são aceitos em textos; "
                                "nada foi gravado."_s.arg(colunas[i].Nome));
        }
        // Aninhadas is indexed by nested columns only: with columns PK, detail A, NAME, detail B,
        // the rows of B are at 1, not 3.
        size_t aninhada = 0;
        for (const TColunaPacote& c : colunas) {
            if (!Aninhada(c)) continue;
            if (aninhada < l.Aninhadas.size()) ConfereLinhas(c.Filhas, l.Aninhadas[aninhada]);
            ++aninhada;
        }
    }
}

} // namespace

void ConfereCamposDelta(const std::vector<TColunaPacote>& campos, const std::vector<TColunaPacote>& colunas,
                        const QString& provedor) {
    ConfereNivel(campos, colunas, provedor);
}

void ConfereTextosDelta(const TDeltaLido& delta) {
    ConfereLinhas(delta.Colunas, delta.Linhas);
}
