/*
 * Decides whether an occurrence may be added to, changed in or removed from a cheque's history,
 * and answers with the message to show, or an empty text when it may. TRegrasOcorrenciaCheque
 * keeps the history sorted by date and then key, and the neighbour searches depend on that order.
 * ValidaOcorrencia combines the per-status sets of Estagios with the table kSequencias and a last
 * check on account credits; PodeExcluirOcorrencia looks for a follower. When a row is being
 * edited, MarcaAlterando must come first, so that the checks leave its stored version out.
 */
#include "banking/RegrasOcorrenciaCheque.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

using Conjunto = std::vector<int>;

// Both ends are included, so Faixa(3, 5) is {3, 4, 5}; a start above the end gives an empty set.
Conjunto Faixa(int de, int ate) {
    Conjunto c;
    for (int i = de; i <= ate; ++i)
        c.push_back(i);
    return c;
}

// Sorting and removing duplicates keeps the messages tidy: ValidaOcorrencia lists the statuses it
// finds in the order of the set.
Conjunto Une(std::initializer_list<Conjunto> partes) {
    Conjunto c;
    for (const Conjunto& p : partes)
        c.insert(c.end(), p.begin(), p.end());
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
}

bool Contem(const Conjunto& c, int s) {
    return std::find(c.begin(), c.end(), s) != c.end();
}

// What must not lie before, what must not lie after and the prerequisites of each status.
struct TEstagios {
    // The prerequisites are alternatives: one of them anywhere in the history is enough. An empty
    // set means that check is not made.
    Conjunto anteriores, posteriores, requisitos;
};

// For status 9, a 10, 11 or 13 to 19 must not come before it, a 1 to 5 or 8 must not come after
// it, and an 8 must exist. Status 12 appears in no set but its own case, so contacts do not
// restrict the others.
TEstagios Estagios(int c) {
    switch (c) {
    case 1:
        return {Faixa(2, 19), {}, {}};
    case 2:
        return {Une({Faixa(3, 11), Faixa(13, 19)}), {1}, {}};
    case 3:
        return {Une({Faixa(4, 11), Faixa(13, 19)}), {1, 2}, {2}};
    case 4:
        return {Une({{5}, Faixa(13, 19)}), {1, 2, 3}, {}};
    case 5:
        return {Faixa(13, 19), Faixa(1, 4), {4}};
    case 6:
        return {Une({{7}, Faixa(16, 19)}), {1, 2, 3}, {}};
    case 7:
        return {Faixa(16, 19), {1, 2, 3, 6}, {6}};
    case 8:
        return {Une({{9, 10, 11}, Faixa(13, 19)}), Faixa(1, 5), {}};
    case 9:
        return {Une({{10, 11}, Faixa(13, 19)}), Une({Faixa(1, 5), {8}}), {8}};
    case 10:
        return {Une({{11}, Faixa(13, 19)}), Une({Faixa(1, 5), {8, 9}}), {5, 7, 9}};
    case 11:
        return {Faixa(13, 19), Une({Faixa(1, 5), {8, 9, 10}}), {10}};
    case 12:
        return {{}, {1}, {}};
    case 13:
        return {Une({{14}, Faixa(16, 19)}), Une({Faixa(1, 5), Faixa(8, 11)}), {5, 7, 11}};
    case 14:
        return {Faixa(16, 19), Une({Faixa(1, 5), Faixa(8, 11), {13}}), {13}};
    case 15:
        return {Faixa(16, 19), Une({Faixa(1, 5), Faixa(8, 11)}), {5, 7, 11}};
    case 16:
        return {{}, Une({Faixa(1, 11), {13, 14, 15}}), {8, 10}};
    case 17:
    case 18:
    case 19:
        return {{}, Une({Faixa(1, 11), {13, 14, 15}}), {}};
    // An unknown status has empty sets and passes the stage and prerequisite checks.
    default:
        return {};
    }
}

// The step that must follow a status, by the names the sequence messages give them.
struct TSequencia {
    // When the nearest earlier occurrence is `anterior`, the new status has to be one of
    // `seguintes`; `nomes` is only the wording of the message and must be kept in step with that
    // set by hand.
    int anterior;
    Conjunto seguintes;
    const char16_t* nomes;
};

// A status that does not appear in the first column, such as 5 or 9, puts no limit on what comes
// next through this table.
const TSequencia kSequencias[] = {
    {2, {3}, u"\"Sangria Caixa\""},
    {4, {5}, u"\"Dev.Desc.Antecipado\""},
    {6, {7}, u"\"Devolução de Terceiro\""},
    {8, {9, 16}, u"\"Primeira Devolução\" ou \"Compensado\""},
    {10, {11, 16}, u"\"Segunda Devolução\" ou \"Compensado\""},
    {13, {14, 18}, u"\"Devolução Cobrança\" ou \"Recebimento Alternativo\""},
    {15, {18, 19}, u"\"Recebimento Alternativo\" ou \"Perda\""},
};

// A heading ending with a carriage return, then one line "8 - Depositado" per status.
QString ListaStatus(const QString& titulo, const Conjunto& status) {
    QStringList linhas;
    // The names come from NomeStatusCheque, so a renamed status changes in these messages too, but
    // not in the wording held by kSequencias.
    for (int s : status)
        linhas << u"%1 - %2"_s.arg(s).arg(NomeStatusCheque(s));
    return titulo + u"\r"_s + linhas.join(u'\r');
}

// On the same date the lower key counts as earlier. An occurrence with the same date and key is
// neither before nor after, so a row does not become its own neighbour.
bool Antes(const TOcorrenciaCheque& o, int pk, TDateTime data) {
    return o.Data < data || (o.Data == data && o.Pk < pk);
}

bool Depois(const TOcorrenciaCheque& o, int pk, TDateTime data) {
    return o.Data > data || (o.Data == data && o.Pk > pk);
}

} // namespace

void NomeStatusCheque(int Status, QString& Texto) {
    // The position is the status minus one: status 8 reads entry 7, "Depositado". A new status
    // needs its name at the end and the limit of 19 below raised with it.
    static const char16_t* const nomes[] = {u"Entrada",
                                            u"Recebimento em Caixa",
                                            u"Sangria Caixa",
                                            u"Desconto Antecipado",
                                            u"Devol.Desc.Antecipado",
                                            u"Pagamento de Terceiro",
                                            u"Devolucao de Terceiro",
                                            u"Depositado",
                                            u"Primeira Devolução",
                                            u"Reapresentação",
                                            u"Segunda Devolução",
                                            u"Contato",
                                            u"Em Cobrança",
                                            u"Devolucao Cobranca",
                                            u"Protestado",
                                            u"Compensado",
                                            u"Vendido",
                                            u"Receb.Alternativo",
                                            u"Perda"};
    // Numbers outside 1 to 19 give an empty text instead of reading beyond the table.
    Texto = Status >= 1 && Status <= 19 ? QString::fromUtf16(nomes[Status - 1]) : QString();
}

QString NomeStatusCheque(int Status) {
    QString t;
    NomeStatusCheque(Status, t);
    return t;
}

// Inserting one by one puts the list in order whatever order the caller gives it in.
TRegrasOcorrenciaCheque::TRegrasOcorrenciaCheque(std::vector<TOcorrenciaCheque> Lista) {
    for (const TOcorrenciaCheque& o : Lista)
        Adiciona(o);
}

void TRegrasOcorrenciaCheque::Adiciona(const TOcorrenciaCheque& o) {
    // The comparison is the same as in Antes: date first, then key. ContaDeposito and the
    // neighbour searches take the first or last match and would pick the wrong row in an unsorted
    // list.
    const auto pos = std::upper_bound(lista_.begin(), lista_.end(), o, [](const auto& a, const auto& b) {
        return a.Data < b.Data || (a.Data == b.Data && a.Pk < b.Pk);
    });
    lista_.insert(pos, o);
}

void TRegrasOcorrenciaCheque::MarcaAlterando(int Pk) {
    // Every other row is unmarked in the same pass, so at most the rows with this key stay marked;
    // a key that is not in the list clears all marks.
    for (TOcorrenciaCheque& o : lista_)
        o.Alterando = o.Pk == Pk;
}

bool TRegrasOcorrenciaCheque::Existe(int Status) const {
    return std::any_of(lista_.begin(), lista_.end(),
                       [Status](const auto& o) { return !o.Alterando && o.Ocorrencia == Status; });
}

// The loop does not stop at the first match, so the latest occurrence of the status decides the
// account; 0 comes back when there is none.
int TRegrasOcorrenciaCheque::ContaDeposito(int Status) const {
    int conta = 0;
    for (const TOcorrenciaCheque& o : lista_)
        if (!o.Alterando && o.Ocorrencia == Status) conta = o.FkContaCorrenteDeposito;
    return conta;
}

// The checks run in a fixed order and the first that fails gives the message. Pk and Data place
// the candidate among the stored rows, which are not changed.
QString TRegrasOcorrenciaCheque::ValidaOcorrencia(int Status, int Pk, TDateTime Data) const {
    // the statuses of `conjunto` found by one of the three searches, in the set's order
    const auto procura = [&](const Conjunto& conjunto, auto&& onde) {
        // The outer loop goes over the set and not over the history, so a status that occurs three
        // times is reported once.
        Conjunto achados;
        for (int s : conjunto)
            if (std::any_of(lista_.begin(), lista_.end(),
                            [&](const auto& o) { return !o.Alterando && o.Ocorrencia == s && onde(o); }))
                achados.push_back(s);
        return achados;
    };
    const auto emQualquer = [](const TOcorrenciaCheque&) { return true; };
    const auto antes = [&](const TOcorrenciaCheque& o) { return Antes(o, Pk, Data); };
    const auto depois = [&](const TOcorrenciaCheque& o) { return Depois(o, Pk, Data); };

    // 1. statuses that happen once
    static const Conjunto unicos = {1, 4, 5, 8, 9, 10, 11, 16, 17, 18, 19};
    // The date plays no part here: a second 8 is refused whether it falls before or after the
    // first.
    if (Contem(unicos, Status) && !procura(Conjunto{Status}, emQualquer).empty())
        return ListaStatus(u"Existem ocorrências de:"_s, {Status});
    // 2. one final status only
    static const Conjunto finais = {16, 17, 18, 19};
    // The status itself is left out of the search because the check above has already refused a
    // repeat of it.
    if (Contem(finais, Status)) {
        Conjunto outros;
        for (int s : finais)
            if (s != Status) outros.push_back(s);
        const Conjunto achados = procura(outros, emQualquer);
        if (!achados.empty()) return ListaStatus(u"Existem ocorrências de:"_s, achados);
    }
    const TEstagios e = Estagios(Status);
    // 3. later stages must not lie before
    if (const Conjunto a = procura(e.anteriores, antes); !a.empty())
        return ListaStatus(u"Existem ocorrências anteriores de:"_s, a);
    // 4. earlier stages must not lie after
    if (const Conjunto a = procura(e.posteriores, depois); !a.empty())
        return ListaStatus(u"Existem ocorrências posteriores de:"_s, a);
    // 5. prerequisite
    if (!e.requisitos.empty() && procura(e.requisitos, emQualquer).empty())
        return ListaStatus(u"Falta alguma das ocorrencias:"_s, e.requisitos);
    // 6. sequence with the neighbours, contacts left aside
    if (Status == scContato) return {};
    // As the list is sorted, `anterior` is overwritten until it holds the nearest earlier status,
    // while `seguinte` keeps the first later one. 0 means there is no neighbour on that side.
    int anterior = 0, seguinte = 0;
    for (const TOcorrenciaCheque& o : lista_) {
        if (o.Alterando || o.Ocorrencia == scContato) continue;
        if (Antes(o, Pk, Data))
            anterior = o.Ocorrencia;
        else if (Depois(o, Pk, Data) && seguinte == 0)
            seguinte = o.Ocorrencia;
    }
    // This catches repeats that the single-occurrence check lets through, such as two 2s in a row;
    // with another status in between, this test lets them pass.
    if (Status == anterior) return u"Ocorrência já registrada"_s;
    for (const TSequencia& s : kSequencias) {
        if (s.anterior != anterior) continue;
        const QString nomes = QString::fromUtf16(s.nomes);
        if (!Contem(s.seguintes, Status)) return u"Falta ocorrência: "_s + nomes;
        // With a 2 followed by a 3, a new 3 dated between them is allowed after the 2, but the
        // step is already taken by the later 3, so it is refused.
        if (Contem(s.seguintes, seguinte)) return u"Já Definido: "_s + nomes;
        break;
    }
    // 7. money: a deposit or re-presentation credits the cheque to an account and a return debits it
    // again; a credit dated next to another one with no return between them (a deposit typed
    // before a re-presentation that follows a discount, say) would credit the cheque twice
    if (Status == scDepositado || Status == scReapresentacao) {
        const auto credito = [](int s) { return s == scDepositado || s == scReapresentacao; };
        const auto movimenta = [&](int s) {
            return credito(s) || s == scPrimeiraDevolucao || s == scSegundaDevolucao;
        };
        // These pointers hide the two searches of the same name above. They look past occurrences
        // that move no money, so the neighbour found here may differ from the one in the sequence
        // check.
        const TOcorrenciaCheque* antes = nullptr;
        const TOcorrenciaCheque* depois = nullptr;
        for (const TOcorrenciaCheque& o : lista_) {
            if (o.Alterando || !movimenta(o.Ocorrencia)) continue;
            if (Antes(o, Pk, Data))
                antes = &o;
            else if (Depois(o, Pk, Data) && !depois)
                depois = &o;
        }
        if (antes && credito(antes->Ocorrencia))
            return ListaStatus(u"Existem ocorrências anteriores de:"_s, {antes->Ocorrencia});
        // With 1, 4, 5 and 10 stored, a deposit dated between the 5 and the 10 passes the earlier
        // checks and is stopped here, because the next money movement is another credit.
        if (depois && credito(depois->Ocorrencia))
            return ListaStatus(u"Existem ocorrências posteriores de:"_s, {depois->Ocorrencia});
    }
    return {};
}

// Only occurrences later than the given key and date can block the removal. Entrada is refused
// whatever else is stored.
QString TRegrasOcorrenciaCheque::PodeExcluirOcorrencia(int Status, int Pk, TDateTime Data) const {
    if (Status == scEntrada) return u"Ocorrência não pode ser eliminada."_s;
    // A first return between a deposit and a re-presentation is not deleted either: both would
    // credit the cheque to the account with no return between them.
    static const std::pair<int, int> seguidores[] = {{2, 3},  {4, 5},   {6, 7},  {8, 9},
                                                     {9, 10}, {10, 11}, {13, 14}};
    // Each pair is a status and the follower that depends on it: a 10 with a later 11 stays until
    // the 11 is removed. Statuses without a pair, such as 11 or 16, can be deleted at once.
    for (const auto& [s, seguidor] : seguidores) {
        if (s != Status) continue;
        const bool existe = std::any_of(lista_.begin(), lista_.end(), [&](const auto& o) {
            return !o.Alterando && o.Ocorrencia == seguidor && Depois(o, Pk, Data);
        });
        if (existe) return ListaStatus(u"Existem ocorrências posteriores de:"_s, {seguidor});
    }
    return {};
}
