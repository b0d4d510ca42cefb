#include "server/LibPacoteProvider.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibValoresProvider.h"
#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

void EscreveValor(IEscritorPacote& w, const TField& f) {
    if (f.IsNull()) {
        w.WriteNull();
        return;
    }
    switch (f.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        w.WriteInteger(f.AsLargeInt());
        break;
    case TFieldType::ftBoolean:
        w.WriteBoolean(f.AsBoolean());
        break;
    case TFieldType::ftFloat:
        w.WriteFloat(f.AsFloat());
        break;
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
        w.WriteScaled(f.AsScaledInteger());
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        w.WriteDateTime(f.AsDateTime());
        break;
    case TFieldType::ftBlob: {
        const QByteArray b = f.AsBytes();
        w.WriteBytes(b.constData(), b.size());
        break;
    }
    default:
        w.WriteString(f.AsString());
        break;
    }
}

} // namespace

void TEscopoLinhas::Confere(TCvCustomQuery& q) {
    auto it = colunas_.find(&q);
    if (it == colunas_.end()) {
        std::vector<std::pair<int, TChaveEscopo>> lista;
        const std::vector<TColunaPacote> cols = ColunasDe(q, false);
        for (size_t i = 0; i < cols.size(); ++i)
            if (auto e = EscopoDaColuna(provedor_, cols[i])) lista.push_back({int(i), *e});
        it = colunas_.emplace(&q, std::move(lista)).first;
    }
    for (const auto& [i, tipo] : it->second) {
        const std::optional<TChaveLida> chave = ChaveDoCampo(q.Fields(i));
        if (!chave || (!chave->Nula && !DireitoEscopo(q.Database(), sessao_, tipo, chave->Valor)))
            throw Exception(MensagemSemDireitoEmpresa(sessao_));
    }
}

namespace {

bool CampoInteiro(const TField* f) {
    return f && (f->DataType() == TFieldType::ftSmallint || f->DataType() == TFieldType::ftInteger ||
                 f->DataType() == TFieldType::ftLargeint);
}

// Masters whose details are read together; their keys are read by ranges (a range reads the
// rows of keys between, which the masters may not hold: a range stays where at most about half
// of its keys are not the masters').
constexpr int kMestresPorLote = 256;

// One detail read for a batch of masters: its statement with the link condition turned into a
// range of keys, the master's column that gives the key and the detail's that holds it.
struct TDetalheEmLote {
    TCvCustomQuery* Detalhe = nullptr;
    int CampoMestre = -1, CampoLigacao = -1;
    QString Sql;
};

// The batched reads of the details of `q`, if every detail is declared for them, has no details
// of its own and links by integers; empty otherwise (the masters are read one by one).
std::vector<TDetalheEmLote> LeiturasEmLote(TCvCustomQuery& q, const std::vector<TCvCustomQuery*>& detalhes,
                                           const TDetalhesEmLote& declarados) {
    std::vector<TDetalheEmLote> lotes;
    for (TCvCustomQuery* d : detalhes) {
        const auto it =
            std::find_if(declarados.begin(), declarados.end(), [&](const auto& e) { return e.first == d; });
        if (it == declarados.end() || !Detalhes(d).empty()) return {};
        // The declared condition must be the statement's, with its only marker: a module's fault,
        // which its own tests show.
        const QString& condicao = it->second;
        const qsizetype igual = condicao.indexOf(u'=');
        const QString coluna = condicao.left(igual).trimmed();
        const QString marcador = condicao.mid(igual + 1).trimmed();
        if (igual < 0 || coluna.isEmpty() || d->SQL().count(condicao) != 1 || d->MarkerNames().size() != 1 ||
            marcador.compare(QLatin1Char(':') + d->MarkerNames().first(), Qt::CaseInsensitive) != 0)
            throw Exception(
                u"A ligação \"%1\" do detalhe %2 não é a do seu SQL."_s.arg(condicao, d->objectName()));
        if (!d->Prepared()) d->Prepare();
        const TField* mestre = q.FindField(d->MarkerNames().first());
        const TField* ligacao = d->FindField(d->FieldLink());
        if (!CampoInteiro(mestre) || !CampoInteiro(ligacao)) return {};
        QString sql = d->SQL();
        sql.replace(condicao, u"%1 between :LOTE_DE and :LOTE_ATE"_s.arg(coluna));
        lotes.push_back({d, mestre->Index(), ligacao->Index(), sql});
    }
    return lotes;
}

// Writes the rows of `q` as EscreveLinhas does, reading the nested rows of up to kMestresPorLote
// masters at a time: the masters' values are kept, each detail is read once for their keys, and
// its rows go to their masters by the key they hold, in the order the detail gives them.
void EscreveLinhasEmLote(IEscritorPacote& w, TCvCustomQuery& q, std::vector<TDetalheEmLote>& lotes,
                         int limite, TEscopoLinhas* escopo) {
    std::vector<std::unique_ptr<TCvQuery>> leituras;
    for (const TDetalheEmLote& l : lotes) {
        auto s = std::make_unique<TCvQuery>();
        s->SetDatabase(l.Detalhe->Database());
        s->SetTransaction(l.Detalhe->Transaction());
        s->SetSQL(l.Sql);
        leituras.push_back(std::move(s));
    }
    int n = 0;
    while (!q.Eof() && (limite < 0 || n < limite)) {
        std::vector<TGravacaoPacote> mestres;
        std::vector<std::vector<std::optional<qint64>>> chaves(lotes.size());
        while (!q.Eof() && (limite < 0 || n < limite) && mestres.size() < size_t(kMestresPorLote)) {
            if (escopo) escopo->Confere(q);
            mestres.emplace_back();
            for (int i = 0; i < q.FieldCount(); ++i)
                EscreveValor(mestres.back(), q.Fields(i));
            for (size_t k = 0; k < lotes.size(); ++k) {
                const TField& f = q.Fields(lotes[k].CampoMestre);
                chaves[k].push_back(f.IsNull() ? std::nullopt : std::optional<qint64>(f.AsLargeInt()));
            }
            ++n;
            q.Next();
        }
        std::vector<std::unordered_map<qint64, TGravacaoPacote>> porChave(lotes.size());
        for (size_t k = 0; k < lotes.size(); ++k) {
            std::vector<qint64> lista; // a null key links no row
            for (const auto& c : chaves[k])
                if (c) lista.push_back(*c);
            std::sort(lista.begin(), lista.end());
            lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
            TCvQuery& s = *leituras[k];
            for (size_t i = 0; i < lista.size();) {
                size_t j = i;
                // the span in unsigned arithmetic: keys far apart may not fit a signed difference
                while (j + 1 < lista.size() &&
                       quint64(lista[j + 1]) - quint64(lista[i]) < 2 * quint64(j + 2 - i) + 16)
                    ++j;
                s.ParamByName(u"LOTE_DE").SetAsLargeInt(lista[i]);
                s.ParamByName(u"LOTE_ATE").SetAsLargeInt(lista[j]);
                s.Open();
                for (; !s.Eof(); s.Next()) {
                    // a key between that no master holds: not the packet's row
                    const qint64 chave = s.Fields(lotes[k].CampoLigacao).AsLargeInt();
                    if (!std::binary_search(lista.begin() + qsizetype(i), lista.begin() + qsizetype(j) + 1,
                                            chave))
                        continue;
                    if (escopo) escopo->Confere(s);
                    TGravacaoPacote& g = porChave[k][chave];
                    g.BeginRow();
                    for (int c = 0; c < s.FieldCount(); ++c)
                        EscreveValor(g, s.Fields(c));
                    g.EndRow();
                }
                s.Close();
                i = j + 1;
            }
        }
        for (size_t m = 0; m < mestres.size(); ++m) {
            w.BeginRow();
            mestres[m].Repete(w);
            for (size_t k = 0; k < lotes.size(); ++k) {
                w.BeginNested();
                if (chaves[k][m]) {
                    const auto it = porChave[k].find(*chaves[k][m]);
                    if (it != porChave[k].end()) it->second.Repete(w);
                }
                w.EndNested();
            }
            w.EndRow();
        }
    }
}

// Writes the rows of an open query (at most `limite`, -1 for all) with their nested details,
// each checked against the company scope when `escopo` is given.
void EscreveLinhas(IEscritorPacote& w, TCvCustomQuery& q, int limite, TEscopoLinhas* escopo,
                   const TDetalhesEmLote* emLote = nullptr) {
    const std::vector<TCvCustomQuery*> detalhes = Detalhes(&q);
    if (emLote && !detalhes.empty()) {
        std::vector<TDetalheEmLote> lotes = LeiturasEmLote(q, detalhes, *emLote);
        if (!lotes.empty()) return EscreveLinhasEmLote(w, q, lotes, limite, escopo);
    }
    int n = 0;
    while (!q.Eof() && (limite < 0 || n < limite)) {
        if (escopo) escopo->Confere(q);
        w.BeginRow();
        for (int i = 0; i < q.FieldCount(); ++i)
            EscreveValor(w, q.Fields(i));
        for (TCvCustomQuery* d : detalhes) {
            w.BeginNested();
            d->Close();
            d->Open();
            EscreveLinhas(w, *d, -1, escopo);
            d->Close();
            w.EndNested();
        }
        w.EndRow();
        ++n;
        q.Next();
    }
}

QByteArray PacoteNaTransacaoDaQuery(TCvCustomQuery& q, int count, bool metadataOnly, TEscopoLinhas* escopo,
                                    const TDetalhesEmLote* emLote) {
    const std::vector<TColunaPacote> cols = ColunasDe(q, true);
    auto w = CriaEscritorPacote(cols, metadataOnly);
    if (!metadataOnly) {
        q.Close();
        q.Open();
        EscreveLinhas(*w, q, count, escopo, emLote);
        q.Close();
    }
    return w->Finish();
}

// While alive, the query and its details whose own transaction is idle read in the connection's
// shared read-only transaction, so that a read costs no transaction start and commit (a commit
// waits for the disk). A transaction the client started stays theirs: its reads see its writes.
class TLeituraCompartilhada {
public:
    explicit TLeituraCompartilhada(TCvCustomQuery& q) { Troca(q); }
    ~TLeituraCompartilhada() { Desfaz(); }
    TLeituraCompartilhada(const TLeituraCompartilhada&) = delete;
    TLeituraCompartilhada& operator=(const TLeituraCompartilhada&) = delete;
    bool Trocou() const { return !trocadas_.empty(); }
    void Desfaz() {
        for (auto [q, t] : trocadas_) {
            q->Close();
            q->SetTransaction(t);
        }
        trocadas_.clear();
    }

private:
    void Troca(TCvCustomQuery& q) {
        TCvTransaction* propria = q.Transaction();
        if (!propria || propria->Active() || !q.Database() || !q.Database()->Connected()) return;
        q.Close();
        q.SetTransaction(&q.Database()->SharedReadTransaction());
        trocadas_.emplace_back(&q, propria);
        for (TCvCustomQuery* d : Detalhes(&q))
            Troca(*d);
    }
    std::vector<std::pair<TCvCustomQuery*, TCvTransaction*>> trocadas_;
};

} // namespace

QByteArray Pacote(TCvCustomQuery& q, int count, bool metadataOnly, TEscopoLinhas* escopo,
                  const TDetalhesEmLote* emLote) {
    TLeituraCompartilhada leitura(q);
    if (!leitura.Trocou()) return PacoteNaTransacaoDaQuery(q, count, metadataOnly, escopo, emLote);
    try {
        return PacoteNaTransacaoDaQuery(q, count, metadataOnly, escopo, emLote);
    } catch (const EDatabaseError& e) {
        // A selectable procedure that writes cannot run read-only: it runs in its own transaction.
        if (!e.HasGdsCode(335544361 /* attempted update during read-only transaction */)) throw;
    }
    leitura.Desfaz();
    return PacoteNaTransacaoDaQuery(q, count, metadataOnly, escopo, emLote);
}
