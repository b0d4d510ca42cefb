#include "server/CLibDataSetProvider.h"
#include "platform/core/DateTime.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/StoredProc.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/LibConteudoDelta.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoTabelas.h"
#include "server/LibReservaChaves.h"
#include "server/ProviderPacket.h"
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// Database errors reach the client with their SQLCODE and GDS codes.
template <class F> auto Protegido(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const EDatabaseError& e) {
        throw ErroRemotoDoBanco(e);
    }
}

int TipoDoCampo(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
        return TipoCampo::Smallint;
    case TFieldType::ftInteger:
        return TipoCampo::Integer;
    case TFieldType::ftLargeint:
        return TipoCampo::Largeint;
    case TFieldType::ftFloat:
        return TipoCampo::Float;
    case TFieldType::ftBCD:
        return TipoCampo::BCD;
    case TFieldType::ftCurrency:
        return TipoCampo::Currency;
    case TFieldType::ftString:
        return TipoCampo::String;
    case TFieldType::ftFixedChar:
        return TipoCampo::FixedChar;
    case TFieldType::ftDate:
        return TipoCampo::Date;
    case TFieldType::ftTime:
        return TipoCampo::Time;
    case TFieldType::ftDateTime:
        return TipoCampo::DateTime;
    case TFieldType::ftMemo:
        return TipoCampo::Memo;
    case TFieldType::ftBlob:
        return TipoCampo::Blob;
    case TFieldType::ftBoolean:
        return TipoCampo::Boolean;
    case TFieldType::ftUnknown:
        break;
    }
    return TipoCampo::Unknown;
}

TFieldType TipoDoParametro(int t) {
    switch (t) {
    case TipoCampo::Smallint:
        return TFieldType::ftSmallint;
    case TipoCampo::Integer:
        return TFieldType::ftInteger;
    case TipoCampo::Largeint:
        return TFieldType::ftLargeint;
    case TipoCampo::Boolean:
        return TFieldType::ftBoolean;
    case TipoCampo::Float:
        return TFieldType::ftFloat;
    case TipoCampo::Currency:
        return TFieldType::ftCurrency;
    case TipoCampo::BCD:
        return TFieldType::ftBCD;
    case TipoCampo::String:
        return TFieldType::ftString;
    case TipoCampo::FixedChar:
        return TFieldType::ftFixedChar;
    case TipoCampo::Date:
        return TFieldType::ftDate;
    case TipoCampo::Time:
        return TFieldType::ftTime;
    case TipoCampo::DateTime:
        return TFieldType::ftDateTime;
    case TipoCampo::Memo:
        return TFieldType::ftMemo;
    case TipoCampo::Blob:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

// A client's value into a statement parameter, by the type the client gave it.
// A date, time or date-time as the link carries it (its ISO text, or a QDate, QTime, QDateTime) or
// as a number of days: such a value read as a number would be 0, the empty date, and switch a
// filter's bound off.
TDateTime DataHoraDoValor(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return FromQDate(v.toDate());
    case QMetaType::QDateTime:
        return FromQDateTime(v.toDateTime());
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    case QMetaType::QString: {
        // The link writes a date as its ISO text.
        const QString texto = v.toString().trimmed();
        const QDate d = QDate::fromString(texto, Qt::ISODate);
        if (d.isValid()) return FromQDate(d);
        const QDateTime dt = QDateTime::fromString(texto, Qt::ISODate);
        if (dt.isValid()) return FromQDateTime(dt);
        return v.toDouble();
    }
    default:
        return v.toDouble();
    }
}

void AtribuiValor(TParam& p, int tipo, const QVariant& v) {
    p.SetDataType(TipoDoParametro(tipo));
    if (!v.isValid() || v.isNull()) {
        p.Clear();
        return;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        p.SetAsCurrency(v.value<Currency>());
        return;
    }
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.toLongLong());
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.toBool());
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.toDouble());
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const auto c = Currency::FromString(v.toString());
        if (c)
            p.SetAsCurrency(*c);
        else
            p.SetAsFloat(v.toDouble());
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(DataHoraDoValor(v));
        break;
    case TipoCampo::Time:
        p.SetAsTime(DataHoraDoValor(v));
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(DataHoraDoValor(v));
        break;
    case TipoCampo::String:
    case TipoCampo::FixedChar:
        p.SetAsString(v.toString());
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.toString());
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.toByteArray());
        break;
    default:
        p.SetValue(v);
        break;
    }
    p.SetDataType(TipoDoParametro(tipo));
}

TParams ParametrosDoCliente(const TRemoteParams& params) {
    TParams lista;
    for (const auto& rp : params)
        AtribuiValor(lista.Add(rp.Name), rp.DataType, rp.Value);
    return lista;
}

int TipoRemoto(TFieldType t) {
    return TipoDoCampo(t);
}

// The detail queries linked to a master through their data source, in creation order.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* mestre) {
    std::vector<TCvCustomQuery*> lista;
    QObject* dono = mestre ? mestre->parent() : nullptr;
    if (!dono) return lista;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q != mestre && q->DataSource() && q->DataSource()->DataSet() == mestre) lista.push_back(q);
    }
    return lista;
}

TCvCustomQuery* QueryPorNome(TCvCustomQuery* referencia, const QString& nome) {
    QObject* dono = referencia ? referencia->parent() : nullptr;
    if (!dono) return nullptr;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q->objectName().compare(nome, Qt::CaseInsensitive) == 0) return q;
    }
    return nullptr;
}

std::vector<TColunaPacote> ColunasDe(TCvCustomQuery& q, bool comDetalhes) {
    if (!q.Prepared()) q.Prepare();
    std::vector<TColunaPacote> cols;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        TColunaPacote c;
        c.Nome = f.FieldName();
        c.Tipo = TipoDoCampo(f.DataType());
        if (c.Tipo == TipoCampo::BCD) {
            c.Precisao = f.Size();
            c.Escala = f.Scale();
        } else if (c.Tipo == TipoCampo::String || c.Tipo == TipoCampo::FixedChar) {
            c.Tamanho = f.Size();
        }
        c.Obrigatorio = f.Required();
        if (!f.OriginRelation().isEmpty() && !f.OriginField().isEmpty())
            c.Origem = f.OriginRelation() + QLatin1Char('.') + f.OriginField();
        else
            c.SomenteLeitura = true;
        cols.push_back(std::move(c));
    }
    if (comDetalhes) {
        for (TCvCustomQuery* d : Detalhes(&q)) {
            TColunaPacote c;
            c.Nome = d->objectName();
            c.Tipo = TipoCampo::DataSet;
            c.Filhas = ColunasDe(*d, true);
            cols.push_back(std::move(c));
        }
    }
    return cols;
}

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

std::optional<TChaveEscopo> EscopoDaColuna(const TCvDataSetProvider& p, const TColunaPacote& c);

// A key read from a column as the database holds it; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoCampo(const TField& f) {
    if (f.IsNull()) return TChaveLida{true, 0};
    switch (f.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return TChaveLida{false, f.AsLargeInt()};
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
        const double d = f.AsFloat();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return TChaveLida{false, qint64(d)};
    }
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return ChaveDoTexto(f.AsString());
    default:
        return std::nullopt;
    }
}

// The company scope of the rows a provider returns: every company or group column of a row
// (master or nested) must hold null, 0 or a key of the user's set; otherwise the read fails.
class TEscopoLinhas {
public:
    TEscopoLinhas(const TCvDataSetProvider& p, TSession& s) : provedor_(p), sessao_(s) {}

    void Confere(TCvCustomQuery& q) {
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

private:
    const TCvDataSetProvider& provedor_;
    TSession& sessao_;
    std::map<const TCvCustomQuery*, std::vector<std::pair<int, TChaveEscopo>>> colunas_;
};

// The statements of one apply, by their text: each is prepared once and runs for every row.
using TComandosAplicacao = std::map<QString, std::unique_ptr<TCvQuery>>;

TCvQuery& ComandoPreparado(TComandosAplicacao& comandos, const QString& sql, TCvDataBase* banco,
                           TCvTransaction* transacao) {
    std::unique_ptr<TCvQuery>& s = comandos[sql];
    if (!s) {
        s = std::make_unique<TCvQuery>();
        s->SetSQL(sql);
    }
    s->SetDatabase(banco);
    s->SetTransaction(transacao);
    return *s;
}

// Whether the row that `chave` names through `c` belongs to a company of the user's (or to none):
// read as the query's own transaction sees it (a título just written in it), else in the
// connection's shared reading transaction. An apply gives its statements, so that the check is
// prepared once for all its rows.
bool ChaveNoEscopo(const TCvCustomQuery& q, TSession& sessao, const TCvDataSetProvider::TChaveComEmpresa& c,
                   const TChaveLida& chave, TComandosAplicacao* comandos = nullptr) {
    if (chave.Nula || chave.Valor == 0 || !q.Database()) return true;
    TCvTransaction* t = q.Transaction();
    TCvTransaction* leitura = t && t->Active() ? t : &q.Database()->SharedReadTransaction();
    const TSuspendeAutoStop semFim(leitura == t ? t : nullptr);
    std::optional<TCvQuery> propria;
    if (!comandos) {
        propria.emplace();
        propria->SetDatabase(q.Database());
        propria->SetTransaction(leitura);
        propria->SetSQL(c.Consulta);
    }
    TCvQuery& s = comandos ? ComandoPreparado(*comandos, c.Consulta, q.Database(), leitura) : *propria;
    s.ParamByName(u"PK").SetAsLargeInt(chave.Valor);
    s.Open();
    const std::optional<TChaveLida> empresa =
        s.Eof() ? std::optional<TChaveLida>(TChaveLida{true, 0}) : ChaveDoCampo(s.Fields(0));
    s.Close();
    return empresa &&
           (empresa->Nula || DireitoEscopo(q.Database(), sessao, TChaveEscopo::Empresa, empresa->Valor));
}

using TDetalhesEmLote = std::vector<std::pair<const TCvCustomQuery*, QString>>;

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
        const auto it = std::find_if(declarados.begin(), declarados.end(), [&](const auto& e) { return e.first == d; });
        if (it == declarados.end() || !Detalhes(d).empty()) return {};
        // The declared condition must be the statement's, with its only marker: a module's fault,
        // which its own tests show.
        const QString& condicao = it->second;
        const qsizetype igual = condicao.indexOf(u'=');
        const QString coluna = condicao.left(igual).trimmed();
        const QString marcador = condicao.mid(igual + 1).trimmed();
        if (igual < 0 || coluna.isEmpty() || d->SQL().count(condicao) != 1 || d->MarkerNames().size() != 1 ||
            marcador.compare(QLatin1Char(':') + d->MarkerNames().first(), Qt::CaseInsensitive) != 0)
            throw Exception(u"A ligação \"%1\" do detalhe %2 não é a do seu SQL."_s.arg(condicao, d->objectName()));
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
void EscreveLinhasEmLote(IEscritorPacote& w, TCvCustomQuery& q, std::vector<TDetalheEmLote>& lotes, int limite,
                         TEscopoLinhas* escopo) {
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
                while (j + 1 < lista.size() && quint64(lista[j + 1]) - quint64(lista[i]) < 2 * quint64(j + 2 - i) + 16)
                    ++j;
                s.ParamByName(u"LOTE_DE").SetAsLargeInt(lista[i]);
                s.ParamByName(u"LOTE_ATE").SetAsLargeInt(lista[j]);
                s.Open();
                for (; !s.Eof(); s.Next()) {
                    // a key between that no master holds: not the packet's row
                    const qint64 chave = s.Fields(lotes[k].CampoLigacao).AsLargeInt();
                    if (!std::binary_search(lista.begin() + qsizetype(i), lista.begin() + qsizetype(j) + 1, chave))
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

QByteArray Pacote(TCvCustomQuery& q, int count, bool metadataOnly, TEscopoLinhas* escopo = nullptr,
                  const TDetalhesEmLote* emLote = nullptr) {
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

bool NomeSecreto(const QString& nome) {
    for (const auto& parte : TCvDataSetProvider::PartesColunasSecretas())
        if (nome.contains(parte, Qt::CaseInsensitive)) return true;
    return false;
}

// What the database keeps of its own running and of its code: the monitoring tables (every
// client's generic SQL runs as the same reading user, so they would show other clients' texts),
// the security tables and the source of procedures, triggers, functions and packages.
bool NomeDoBancoProtegido(const QString& nome) {
    static const QStringList fontes{u"RDB$PROCEDURE_SOURCE"_s, u"RDB$TRIGGER_SOURCE"_s, u"RDB$FUNCTION_SOURCE"_s,
                                    u"RDB$PACKAGE_BODY_SOURCE"_s, u"RDB$PACKAGE_HEADER_SOURCE"_s};
    const QString n = nome.trimmed();
    return n.startsWith(u"MON$"_s, Qt::CaseInsensitive) || n.startsWith(u"SEC$"_s, Qt::CaseInsensitive) ||
           fontes.contains(n, Qt::CaseInsensitive);
}

// Lexical walk of SQL text: calls back with each word outside strings, quoted names and
// comments, with the parenthesis depth; ';' is reported as a word of its own. The deepest
// nesting of parentheses goes to `profundidadeMaxima` when given.
void PercorreSql(const QString& sql, const std::function<void(const QString&, int, bool quoted)>& palavra,
                 int* profundidadeMaxima = nullptr) {
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'')
                        i += 2;
                    else
                        break;
                } else {
                    ++i;
                }
            }
            ++i;
        } else if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            palavra(sql.mid(i + 1, stop - i - 1), depth, true);
            i = stop + 1;
        } else if (c == u'(') {
            ++depth;
            if (profundidadeMaxima) *profundidadeMaxima = std::max(*profundidadeMaxima, depth);
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c == u';') {
            palavra(u";"_s, depth, false);
            ++i;
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            palavra(sql.mid(i, j - i), depth, false);
            i = j;
        } else {
            ++i;
        }
    }
}

// What the engine will read, from the detailed plan of the prepared statement: it names every
// table a stream reads, behind views, derived tables (with or without a column list), CTEs and
// sub-queries in any clause, whatever the spelling of the text. The tables refused are the
// monitoring and security ones and those that hold the code of the database: the source and the
// compiled form of procedures, triggers, functions, packages and views. A name is looked for as
// the engine writes it, between double quotes; an alias of the client's can only add a match,
// never hide the table it stands for.
bool PlanoLeTabelaProtegida(const QByteArray& plano) {
    static const char* const prefixos[] = {"\"MON$", "\"SEC$"};
    static const char* const tabelas[] = {"\"RDB$PROCEDURES\"", "\"RDB$TRIGGERS\"", "\"RDB$FUNCTIONS\"",
                                          "\"RDB$PACKAGES\"", "\"RDB$RELATIONS\""};
    const QByteArray texto = plano.toUpper();
    for (const char* p : prefixos)
        if (texto.contains(p)) return true;
    for (const char* t : tabelas)
        if (texto.contains(t)) return true;
    return false;
}

const QString kSoSelect = u"Comando não permitido: somente uma consulta (SELECT) pode ser executada."_s;
const QString kColunaProtegida = u"Comando não permitido: a consulta lê colunas protegidas."_s;
const QString kTabelaDoBanco =
    u"Comando não permitido: a consulta lê tabelas de monitoramento, de segurança ou o código do banco de dados."_s;
const QString kPlanoExtenso =
    u"Comando não permitido: a consulta é extensa demais para que se confira o que ela lê."_s;
// The engine cuts a plan off near 64 KB without a sign (about 250 long-aliased streams reach it),
// and the tables past the cut would go unseen: a plan must end well before it. The system's own
// queries have plans of a few KB.
constexpr qsizetype kTamanhoMaximoPlano = 32000;
// The database engine's memory grows with the square of the nesting of parentheses (4,096 levels
// take 0.65 GB); no query of the system comes near this depth.
constexpr int kProfundidadeMaximaParenteses = 100;

// A commit the database refuses (a check made when the transaction ends) leaves nothing behind.
void CommitOuDesfaz(TCvTransaction& t) {
    try {
        t.Commit();
    } catch (...) {
        t.ForceRollback();
        throw;
    }
}

} // namespace

ERemoteError ErroRemotoDoBanco(const EDatabaseError& e) {
    QList<qint64> gds;
    for (intptr_t c : e.GdsCodes())
        gds.append(qint64(c));
    return ERemoteError(e.Message(), e.SqlCode(), gds);
}

const QStringList& TCvDataSetProvider::PartesColunasSecretas() {
    static const QStringList partes{u"SENHA"_s, u"PASSWORD"_s};
    return partes;
}

void ValidaComandoCliente(const QString& sql) {
    QStringList palavras;
    bool depoisDoFim = false;
    bool outroComando = false;
    bool secreto = false;
    bool doBanco = false;
    int profundidade = 0;
    PercorreSql(
        sql,
        [&](const QString& w, int, bool quoted) {
            if (!quoted && w == QLatin1String(";")) {
                depoisDoFim = true;
                return;
            }
            if (depoisDoFim) outroComando = true;
            if (NomeSecreto(w)) secreto = true;
            if (NomeDoBancoProtegido(w)) doBanco = true;
            palavras.append(w);
        },
        &profundidade);
    if (profundidade > kProfundidadeMaximaParenteses)
        throw Exception(u"Comando não permitido: a consulta tem mais de %1 níveis de parênteses."_s.arg(
            kProfundidadeMaximaParenteses));
    if (palavras.isEmpty() || outroComando) throw Exception(kSoSelect);
    const QString primeira = palavras.first().toUpper();
    if (primeira != QLatin1String("SELECT") && primeira != QLatin1String("WITH")) throw Exception(kSoSelect);
    if (secreto) throw Exception(kColunaProtegida);
    if (doBanco) throw Exception(kTabelaDoBanco);
}

void ConfereLeiturasDoPlano(const QByteArray& plano) {
    // A SELECT reads at least one stream; a statement whose plan shows none reads what the
    // plan cannot show (a block running dynamic SQL).
    if (plano.trimmed().isEmpty()) throw Exception(kSoSelect);
    if (plano.size() > kTamanhoMaximoPlano) throw Exception(kPlanoExtenso);
    if (PlanoLeTabelaProtegida(plano)) throw Exception(kTabelaDoBanco);
}

QString PrimeiraTabelaDoFrom(const QString& sql) {
    QString tabela;
    bool proxima = false;
    bool achou = false;
    PercorreSql(sql, [&](const QString& w, int depth, bool quoted) {
        if (achou || depth != 0) return;
        if (proxima) {
            tabela = quoted ? w : w.toUpper();
            achou = true;
        } else if (!quoted && w.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            proxima = true;
        }
    });
    return tabela;
}

TCvDataSetProvider::TCvDataSetProvider(QString name, TCvCustomQuery* dataSet)
    : TProviderBase(std::move(name)), DataSet(dataSet) {}

QString TCvDataSetProvider::PegaSqlDoDataSet() const {
    if (!DataSet) return {};
    if (auto* sp = qobject_cast<TCvStoredProc*>(DataSet)) return sp->StoredProcName();
    if (auto* q = qobject_cast<TCvQuery*>(DataSet)) return q->SQL();
    return {};
}

QString TCvDataSetProvider::PegaUltimoSql() const {
    if (auto* q = qobject_cast<TCvQuery*>(DataSet)) return q->UltimoPlano();
    return {};
}

QString TCvDataSetProvider::PegaSqlDaQueryDetail(const QString& nomeQuery) const {
    if (!qobject_cast<TCvQuery*>(DataSet)) return {};
    return PegaSqlQuery(DataSet, nomeQuery);
}

void TCvDataSetProvider::ExecutaComandoTransacao(int codigo) {
    auto* q = qobject_cast<TCvQuery*>(DataSet);
    if (!q || !q->Transaction()) return;
    TCvTransaction& t = *q->Transaction();
    Protegido([&] {
        switch (codigo) {
        case drIniciaTransacao:
            if (!t.Active()) t.StartTransaction();
            break;
        case drFimTransacao:
            if (t.Active()) CommitOuDesfaz(t);
            break;
        case drCommit:
            t.Commit();
            break;
        case drRollBack:
            t.Rollback();
            break;
        default:
            break;
        }
    });
}

QVariant TCvDataSetProvider::DataRequest(const QVariant& input) {
    if (input.typeId() == QMetaType::Int) {
        const int codigo = input.toInt();
        if (codigo == drPegaSql) return PegaSqlDoDataSet();
        if (codigo == drPegaUltimoSql) return PegaUltimoSql();
        if (codigo == drIniciaTransacao || codigo == drFimTransacao || codigo == drCommit ||
            codigo == drRollBack)
            ExecutaComandoTransacao(codigo);
        return {};
    }
    const QString s = input.toString();
    static const QString prefixo = u"orPegaSqlDetail;"_s;
    if (s.startsWith(prefixo, Qt::CaseSensitive)) return PegaSqlDaQueryDetail(s.mid(prefixo.size()));
    return {};
}

QByteArray TCvDataSetProvider::ComandoDoCliente(const TRemoteParams& params, const QString& commandText,
                                                int count, bool metadataOnly) {
    if (!(Options & poAllowCommandText))
        throw Exception(u"Este provedor não aceita comandos SQL do cliente."_s);
    ValidaComandoCliente(commandText);
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    // A read-only transaction of its own: generators still answer, nothing can be written.
    TCvTransaction leitura(*DataSet->Database(), TransactionMode::ReadOnly);
    TCvQuery q;
    q.setObjectName(u"QComandoCliente"_s);
    q.SetDatabase(DataSet->Database());
    q.SetTransaction(&leitura);
    q.SetSQL(commandText);
    if (!params.isEmpty()) q.SetParams(ParametrosDoCliente(params));
    q.Prepare();
    if (q.StatementType() != TStatementType::Select) throw Exception(kSoSelect);
    if (!textoDoPrograma_) ConfereLeiturasDoPlano(q.DetailedPlan());
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        if (NomeSecreto(f.OriginField())) throw Exception(kColunaProtegida);
        // A "*" names no column: what it reads is judged by where each column comes from.
        if (NomeDoBancoProtegido(f.OriginRelation()) || NomeDoBancoProtegido(f.OriginField()))
            throw Exception(kTabelaDoBanco);
    }
    QByteArray pacote = Pacote(q, count, metadataOnly);
    if (leitura.Active()) leitura.Commit();
    return pacote;
}

QByteArray TCvDataSetProvider::GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                                          bool metadataOnly, TRemoteParams& outParams) {
    return Protegido([&] {
        if (!commandText.isEmpty()) return ComandoDoCliente(params, commandText, count, metadataOnly);
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        // The client's list replaces the query's (names, types and values); binding is by position.
        if (!params.isEmpty()) DataSet->SetParams(ParametrosDoCliente(params));
        ReleEmpresasDaSessao();
        if (!metadataOnly) ConfereEscopoParametros(*DataSet);
        TSession* sessao = Sessao();
        std::optional<TEscopoLinhas> escopo;
        if (sessao && EscopoNasLinhas && !metadataOnly) escopo.emplace(*this, *sessao);
        return Pacote(*DataSet, count, metadataOnly, escopo ? &*escopo : nullptr, &DetalhesEmLote);
    });
}

TRemoteParams TCvDataSetProvider::GetParams() {
    TRemoteParams lista;
    if (!DataSet) return lista;
    for (const TParam& p : DataSet->Params())
        lista.append({p.Name(), TipoRemoto(p.DataType()), p.Value(), 1});
    return lista;
}

TRemoteParams TCvDataSetProvider::Execute(const TRemoteParams& params, const QString& commandText) {
    if (!commandText.isEmpty()) throw Exception(u"Este provedor não executa comandos SQL do cliente."_s);
    return Protegido([&] {
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        if (!params.isEmpty()) DataSet->SetParams(ParametrosDoCliente(params));
        ConfereEscopoParametros(*DataSet);
        DataSet->ExecSQL();
        return TRemoteParams{};
    });
}

namespace {

void AtribuiValorDelta(TParam& p, const TValorDelta& v) {
    p.SetDataType(TipoDoParametro(v.Tipo));
    if (v.Nulo) {
        p.Clear();
        return;
    }
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.Inteiro);
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.Inteiro != 0);
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.Real);
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const int escala = v.Tipo == TipoCampo::Currency ? 4 : v.Escala;
        if (escala <= 4) {
            int64_t fator = 1;
            for (int i = escala; i < 4; ++i)
                fator *= 10;
            p.SetAsCurrency(Currency::FromRaw(v.Inteiro * fator));
        } else {
            double d = double(v.Inteiro);
            for (int i = 0; i < escala; ++i)
                d /= 10;
            p.SetAsFloat(d);
        }
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(v.Real);
        break;
    case TipoCampo::Time:
        p.SetAsTime(v.Real);
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(v.Real);
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.Texto);
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.Bytes);
        break;
    default:
        p.SetAsString(v.Texto);
        break;
    }
    p.SetDataType(TipoDoParametro(v.Tipo));
}

int IndiceColuna(const std::vector<TColunaPacote>& cols, QStringView nome) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].Tipo != TipoCampo::DataSet && nome.compare(cols[i].Nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TUpdateKind KindDoDelta(int tipo) {
    return tipo == 2 ? TUpdateKind::ukInsert : tipo == 3 ? TUpdateKind::ukDelete : TUpdateKind::ukModify;
}

const QString kRegistroAlterado = u"Record not found or changed by another user"_s;

const QString kRegistroAlteradoOutroUsuario =
    u"O registro foi alterado por outro usuário. Consulte-o novamente."_s;

struct TMestre;

// A row the company checks read, column by column: the value as a key, and as text (a list of
// keys; other columns keep no text).
struct TLinhaEscopoLida {
    std::vector<std::optional<TChaveLida>> Chaves;
    std::vector<QString> Textos;
};
// A row as read, shared by the batch that keeps it and the checks that look at it (a check of
// each row of a return looks at rows read once for all); null: no such row.
using TLinhaLida = std::shared_ptr<const TLinhaEscopoLida>;

// The rows one check reads for a level: those of the keys of all the level's rows, read together
// at the check's first need; a key under which a row is written is read again (the keys written
// since the last read together, at the first need of one of them), and a key the database refused
// in a range, or that has more than one row, is read alone each time.
struct TLoteEscopo {
    bool Lido = false;
    const TLeituraEmLote* Leitura = nullptr;
    std::unordered_map<qint64, TLinhaLida> Linhas; // null: no such row
    std::unordered_set<qint64> Sozinhas;
    std::unordered_set<qint64> Esquecidas;
    // The check of the level's written rows (TAplicacao::conferencia) that last read again the
    // rows named by them.
    int Conferencia = 0;
};

// One level of a delta (the master's rows, or the nested rows of one detail): its columns with
// what the server's own query says of them, and the columns that carry a company scope.
struct TNivel {
    std::vector<TColunaPacote> Colunas;
    std::vector<std::pair<int, TChaveEscopo>> Escopo;
    // A scope column of the server's query that the delta does not carry.
    bool FaltaEscopo = false;
    // Columns that carry the key of a row whose company must be the user's.
    std::vector<std::pair<int, const TCvDataSetProvider::TChaveComEmpresa*>> Chaves;
    // The table each kind of row is written to (0 for a carrier of nested changes, then 1 modify,
    // 2 insert, 3 delete), as the database's definitions know it; empty: nothing written.
    QString Tabelas[4];
    // Whether the insert statement is a plain INSERT (otherwise it may take over a stored row).
    bool InsercaoSimples = true;
    // The master row these rows hang on (nested levels only).
    const TMestre* Mestre = nullptr;
    // Which delta column fills each parameter of a statement, found for the level's first row.
    struct TParametroColuna {
        int Coluna = -1;
        bool Antigo = false;  // OLD_: the value before the change
        bool Usuario = false; // a user column the delta lacks: the connection's user
    };
    mutable std::map<const TCvQuery*, std::vector<TParametroColuna>> Parametros;
    // The update statement of each kind of change with the conditions on the values read (null:
    // the statement as written), and whether it must find its row; built for the first row.
    struct TComandoOriginais {
        TCvQuery* Comando = nullptr;
        bool Conferir = false;
    };
    mutable std::map<int, TComandoOriginais> ComandosOriginais;
    // The level's rows; for nested rows, the rows of the master's level and which detail of
    // theirs these are, so that the company checks read the keys of the nested rows of all the
    // masters together (a return has thousands of masters of one nested row each).
    const std::vector<TLinhaDelta>* Linhas = nullptr;
    const std::vector<TLinhaDelta>* LinhasDoMestre = nullptr;
    int Detalhe = -1;
    // The delta column of each value that the check of a table's row by its values reads, by
    // the table.
    mutable std::map<QString, std::vector<int>> ColunasDosValores;
    // And the reference of each of those columns that the check reads by the referenced row's key
    // (null: none).
    mutable std::map<QString, std::vector<const TReferenciaTabela*>> ReferenciasDosValores;
    // ColunaDaTabelaNoDelta's answers for the level, by the table and the column asked (the checks
    // ask them again for every row).
    mutable std::vector<std::tuple<QString, QString, int>> ColunasDaTabela;
    // The rows whose keys a check of this level reads together: the level's, or those of the
    // same detail under every row of the master's level.
    template <class F> void ParaCadaLinhaDoGrupo(F&& f) const {
        if (!LinhasDoMestre) {
            if (Linhas)
                for (const TLinhaDelta& r : *Linhas)
                    f(r);
            return;
        }
        for (const TLinhaDelta& m : *LinhasDoMestre)
            if (Detalhe >= 0 && size_t(Detalhe) < m.Aninhadas.size())
                for (const TLinhaDelta& r : m.Aninhadas[size_t(Detalhe)])
                    f(r);
    }
    const void* Grupo() const { return LinhasDoMestre ? static_cast<const void*>(LinhasDoMestre) : Linhas; }
    // The rows written whose check as stored after the write is still to be made, each with the
    // place in the list of errors where its error goes.
    mutable std::vector<std::pair<const TLinhaDelta*, qsizetype>> EscritasAConferir;
};

struct TMestre {
    const TNivel* Nivel;
    const TLinhaDelta* Linha;
    QString FieldLink; // the detail query's own column that holds the master's key
    int Detalhe;       // which of the master's nested datasets
};

struct TAplicacao {
    int maxErrors;
    QList<TApplyError>* errors;
    const TCvDataSetProvider* provedor = nullptr;
    TSession* sessao = nullptr;
    // The statements of this apply (changes, checks), by their text: each prepared once.
    TComandosAplicacao comandos;
    // Which company every table's rows belong to.
    std::shared_ptr<const TMetadadosEscopo> metadados;
    // A row outside the user's companies was met: nothing of the apply stays written.
    bool recusada = false;
    // The company checks of the rows of a table, built for the first row and kept for the others
    // of the same shape (by the table, the link to the master and the columns that carry values).
    struct TConsultaEscopo {
        std::vector<TExpressaoEscopo> Expressoes;
        std::vector<int> Campos;
        // The expressions read from the row's own values, with the delta column of each.
        std::vector<std::pair<TExpressaoEscopo, int>> Diretas;
        TCvQuery* Query = nullptr;
        // The read of one stored row by its key (:PK), when the check reads the row as stored.
        QString Texto;
        // The references of the stored row judged by the row each names, read by its key: the
        // field of the reference's value.
        std::vector<std::pair<int, const TReferenciaTabela*>> PorChave;
    };
    std::map<QString, TConsultaEscopo> escopos;
    // The batched form of each check's statement, made once per apply (and not per level: a
    // delta of many masters has as many nested levels).
    std::map<QString, TLeituraEmLote> leituras;
    // What each check read, by its statement and the group of rows whose keys it read.
    std::map<std::tuple<QString, const void*, int>, TLoteEscopo> lotes;
    // The check of a level's written rows as stored under way (counted from 1; 0: none), and the
    // keys of those rows: the rows they name are read again for it, as they stand then.
    int conferencia = 0;
    int conferencias = 0;
    std::unordered_set<qint64> chavesConferidas;
    // The checks of `escopos` found by what names them, without writing the name for every row: a
    // reference judged by the row it names, and a table's row (with the column of its link).
    std::map<const TReferenciaTabela*, TConsultaEscopo*> consultasDaReferencia;
    std::vector<std::tuple<const TTabelaEscopo*, QString, TConsultaEscopo*>> consultasDaLinha;
    // The batches of `lotes` found so far, looked up again for every row without building the
    // key (the text of the key is the map's own, alive as long as the map).
    struct TLoteAchado {
        const QString* Consulta;
        const void* Grupo;
        int Detalhe;
        TLoteEscopo* Lote;
    };
    std::vector<TLoteAchado> lotesAchados;
    bool Parou() const { return recusada || (maxErrors >= 0 && errors->size() > maxErrors); }
};

TNivel PreparaNivel(TCvCustomQuery& q, const std::vector<TColunaPacote>& cliente, const TAplicacao& ap);
void TabelasEscritas(TCvCustomQuery& q, TNivel& n);
enum class TMomento { Antes, Depois };
bool LinhaDaTabelaNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap,
                           TMomento momento);
void Recusa(TAplicacao& ap, const TLinhaDelta& linha);
std::optional<TChaveLida> ChaveDoValorDelta(const TValorDelta& v);
int ColunaDaTabelaNoDelta(const TNivel& n, const QString& tabela, const QString& coluna);
const TValorDelta* ValorDaLinha(const TLinhaDelta& linha, int i, TMomento momento);
bool LinhaNoEscopo(const TNivel& n, const TLinhaDelta& linha, TCvCustomQuery& q, TAplicacao& ap);
bool MestreNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap);
void EsqueceEscrita(const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap);
TCvQuery* ComandoComOriginais(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                              TAplicacao& ap, bool& conferir);
TCvQuery* ComandoComOriginaisNovo(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                                  TAplicacao& ap, bool& conferir);

// The connection's user as the new value of a user column.
TValorDelta ValorUsuario(const TSession& sessao) {
    TValorDelta v;
    v.Nulo = false;
    v.Tipo = TipoCampo::Integer;
    v.Inteiro = sessao.PkUsuario;
    return v;
}

// Inserted and changed rows (nested ones too) take the connection's user in the provider's user
// columns, whatever the client sent.
void GravaUsuario(const QStringList& nomes, const TSession& sessao, const std::vector<TColunaPacote>& cols,
                  std::vector<TLinhaDelta>& linhas) {
    for (TLinhaDelta& linha : linhas) {
        size_t k = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].Tipo == TipoCampo::DataSet) {
                if (k < linha.Aninhadas.size())
                    GravaUsuario(nomes, sessao, cols[i].Filhas, linha.Aninhadas[k]);
                ++k;
                continue;
            }
            if ((linha.Tipo != 1 && linha.Tipo != 2) || !nomes.contains(cols[i].Nome, Qt::CaseInsensitive))
                continue;
            if (linha.Novos.size() < cols.size()) linha.Novos.resize(cols.size());
            if (linha.Alterados.size() < cols.size()) linha.Alterados.resize(cols.size(), false);
            linha.Novos[i] = ValorUsuario(sessao);
            linha.Alterados[i] = true;
        }
    }
}

// A statement's parameters by column name: OLD_ for the value before the change. A user column
// of the provider that the delta does not carry takes the connection's user on insert and change.
// Which column fills which parameter is found once per level and statement.
void PreencheParametros(TCvQuery& s, const TNivel& n, const TLinhaDelta& linha, const TAplicacao* ap = nullptr) {
    const std::vector<TColunaPacote>& cols = n.Colunas;
    std::vector<TNivel::TParametroColuna>& mapa = n.Parametros[&s];
    if (mapa.size() != size_t(s.Params().Count())) {
        mapa.clear();
        for (const TParam& p : s.Params()) {
            const QString& nome = p.Name();
            TNivel::TParametroColuna m;
            m.Antigo = nome.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            m.Coluna = IndiceColuna(cols, m.Antigo ? QStringView(nome).mid(4) : QStringView(nome));
            m.Usuario = m.Coluna < 0 && !m.Antigo && ap && ap->provedor &&
                        ap->provedor->ColunasUsuario.contains(nome, Qt::CaseInsensitive);
            mapa.push_back(m);
        }
    }
    int k = 0;
    for (TParam& p : s.Params()) {
        const TNivel::TParametroColuna& m = mapa[size_t(k++)];
        const int i = m.Coluna;
        if (m.Usuario && ap->sessao && (linha.Tipo == 1 || linha.Tipo == 2)) {
            AtribuiValorDelta(p, ValorUsuario(*ap->sessao));
            continue;
        }
        if (i < 0) {
            p.Clear();
            continue;
        }
        if (m.Antigo) {
            if (size_t(i) < linha.Antigos.size())
                AtribuiValorDelta(p, linha.Antigos[size_t(i)]);
            else
                p.Clear();
        } else if (linha.Tipo == 2) {
            AtribuiValorDelta(p, linha.Novos[size_t(i)]);
        } else {
            AtribuiValorDelta(p, linha.Atual(i));
        }
    }
}

// Whether a changed row's statement takes the new value of at least one of the columns the client
// changed (the user columns the server fills aside). One that takes none (a column the statement
// does not write, or one the query does not even have) would be reported done and write nothing.
// A row that changed nothing at all goes on as before.
bool EscreveAlgumaAlteracao(TCvQuery& s, const TNivel& n, const TLinhaDelta& linha, const TAplicacao& ap) {
    const std::vector<TNivel::TParametroColuna>& mapa = n.Parametros[&s];
    bool alterou = false;
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        if (n.Colunas[i].Tipo == TipoCampo::DataSet || !linha.Alterado(int(i))) continue;
        if (ap.provedor && ap.provedor->ColunasUsuario.contains(n.Colunas[i].Nome, Qt::CaseInsensitive))
            continue;
        alterou = true;
        for (const TNivel::TParametroColuna& m : mapa)
            if (!m.Antigo && m.Coluna == int(i)) return true;
    }
    return !alterou;
}

// One row through the query's update SQL: the statement of the row's kind runs as written, its
// parameters filled by column name (OLD_ for the value before the change). A change or deletion
// also requires the row to still hold what the client read in the columns the statement writes
// and in its company columns. A row must change what it names: one of a kind the module gave no
// statement for (but a nested deletion under a deleted master), and an UPDATE or DELETE that found
// no row, fail as changed by another user (an
// INSERT ... SELECT that finds its row already written, and a procedure, answer for themselves).
void AplicaPorUpdateSql(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    TCvUpdateSql* upd = q.UpdateObject();
    const TUpdateKind kind = KindDoDelta(linha.Tipo);
    const QString& texto = upd->SQL(kind);
    if (texto.trimmed().isEmpty()) {
        // A nested row that the client deletes with its master (cascaded deletes) goes with the
        // master's own deletion, or stays when it is not the master's to delete (a list only read).
        if (linha.Tipo == 3 && n.Mestre && n.Mestre->Linha->Tipo == 3) return;
        throw Exception(kRegistroAlteradoOutroUsuario);
    }
    bool conferir = false;
    TCvQuery* comando =
        linha.Tipo == 2 ? nullptr : ComandoComOriginais(q, texto, n, linha.Tipo, ap, conferir);
    TCvQuery& s = comando ? *comando : upd->Query(kind, q);
    PreencheParametros(s, n, linha, &ap);
    if (linha.Tipo == 1 && !EscreveAlgumaAlteracao(s, n, linha, ap))
        throw Exception(kRegistroAlteradoOutroUsuario);
    s.ExecSQL();
    const bool alteracao =
        s.StatementType() == TStatementType::Update || s.StatementType() == TStatementType::Delete;
    if ((conferir || alteracao) && s.RowsAffected() == 0) throw Exception(kRegistroAlteradoOutroUsuario);
}

bool ColunaDaTabela(const TColunaPacote& c, const QString& tabela, QString& coluna) {
    if (c.Tipo == TipoCampo::DataSet || c.SomenteLeitura || c.Origem.isEmpty()) return false;
    const qsizetype ponto = c.Origem.indexOf(u'.');
    if (ponto < 0 || c.Origem.left(ponto).compare(tabela, Qt::CaseInsensitive) != 0) return false;
    coluna = c.Origem.mid(ponto + 1);
    return true;
}

QString Nome(const QString& identificador) {
    return QLatin1Char('"') + QString(identificador).replace(u'"', u"\"\""_s) + QLatin1Char('"');
}

// One row through statements written here for the first table of the query's FROM clause; the
// row is found by every non-BLOB value it had before the change. The statements of one apply are
// prepared once for each table, kind of change and set of columns, and serve every row alike.
void AplicaGerado(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha,
                  TAplicacao& ap) {
    const QString tabela = PrimeiraTabelaDoFrom(q.SQL());
    if (tabela.isEmpty()) throw Exception(u"Tabela para atualização não encontrada."_s);
    QStringList partes, onde;
    std::vector<const TValorDelta*> valores;
    std::vector<const TValorDelta*> valoresOnde;
    for (size_t i = 0; i < cols.size(); ++i) {
        QString coluna;
        if (!ColunaDaTabela(cols[i], tabela, coluna)) continue;
        if (linha.Tipo == 2) {
            if (linha.Alterado(int(i)) && !linha.Novos[i].Nulo) {
                partes.append(Nome(coluna));
                valores.push_back(&linha.Novos[i]);
            }
            continue;
        }
        if (linha.Tipo == 1 && linha.Alterado(int(i))) {
            partes.append(Nome(coluna) + u" = ?"_s);
            valores.push_back(&linha.Novos[i]);
        }
        if (cols[i].Tipo == TipoCampo::Memo || cols[i].Tipo == TipoCampo::Blob) continue;
        const TValorDelta& antigo = linha.Antigos[i];
        if (antigo.Nulo) {
            onde.append(Nome(coluna) + u" IS NULL"_s);
        } else {
            onde.append(Nome(coluna) + u" = ?"_s);
            valoresOnde.push_back(&antigo);
        }
    }
    QString sql;
    if (linha.Tipo == 2) {
        // A row of nothing but nulls is still a row: the table's defaults and triggers fill it.
        if (partes.isEmpty()) {
            sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(Nome(tabela));
        } else {
            QStringList marcas;
            for (qsizetype i = 0; i < partes.size(); ++i)
                marcas.append(u"?"_s);
            sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Nome(tabela), partes.join(u", "_s),
                                                           marcas.join(u", "_s));
        }
    } else if (linha.Tipo == 1) {
        if (partes.isEmpty()) {
            // A change of columns that are not the table's own (one the query lacks, a joined
            // one) writes nothing: it is not reported as done.
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].Tipo != TipoCampo::DataSet && linha.Alterado(int(i)))
                    throw Exception(kRegistroAlteradoOutroUsuario);
            return;
        }
        sql = u"UPDATE %1 SET %2 WHERE %3"_s.arg(Nome(tabela), partes.join(u", "_s), onde.join(u" AND "_s));
    } else {
        sql = u"DELETE FROM %1 WHERE %2"_s.arg(Nome(tabela), onde.join(u" AND "_s));
    }
    if (linha.Tipo != 2 && onde.isEmpty()) throw Exception(u"Tabela para atualização não encontrada."_s);
    // Markers are numbered P1, P2... so that no two places share a name.
    QString numerado;
    int n = 0;
    for (QChar c : sql) {
        if (c == u'?')
            numerado += u":P%1"_s.arg(++n);
        else
            numerado += c;
    }
    TCvQuery& s = ComandoPreparado(ap.comandos, numerado, q.Database(), q.Transaction());
    int k = 0;
    for (const TValorDelta* v : valores)
        AtribuiValorDelta(s.Params()[k++], *v);
    for (const TValorDelta* v : valoresOnde)
        AtribuiValorDelta(s.Params()[k++], *v);
    s.ExecSQL();
    if (s.RowsAffected() == 0) throw Exception(kRegistroAlterado);
}

void AplicaLinhas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                  const std::vector<TLinhaDelta>& linhas, TAplicacao& ap, const TMestre* mestre = nullptr);

// The nested rows of a master row; only detail queries of the master's own query are written.
void AplicaAninhadas(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    size_t k = 0;
    for (const auto& c : n.Colunas) {
        if (c.Tipo != TipoCampo::DataSet) continue;
        if (k < linha.Aninhadas.size() && !linha.Aninhadas[k].empty()) {
            TCvCustomQuery* d = QueryPorNome(&q, c.Nome);
            if (!d || !d->DataSource() || d->DataSource()->DataSet() != &q)
                throw Exception(u"Consulta de detalhe %1 não encontrada."_s.arg(c.Nome));
            const TMestre mestre{&n, &linha, d->FieldLink(), int(k)};
            AplicaLinhas(*d, c.Filhas, linha.Aninhadas[k], ap, &mestre);
        }
        if (ap.Parou()) return;
        ++k;
    }
}

// The provider's own message for a violated unique key it names; the database's otherwise.
QString MensagemChaveUnica(const TAplicacao& ap, const ERemoteError& r) {
    if (r.SqlCode() != -803 || !ap.provedor) return r.Message();
    for (auto it = ap.provedor->MensagensChaveUnica.cbegin(); it != ap.provedor->MensagensChaveUnica.cend(); ++it)
        if (r.Message().contains(u'"' + it.key() + u'"', Qt::CaseInsensitive)) return it.value();
    return r.Message();
}

void AnotaChaveDaLinha(const TNivel& n, const TLinhaDelta& linha, const TAplicacao& ap);

// False when the row failed (its error is in the list).
bool AplicaUma(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    if (linha.Tipo == 0) return true;
    if (!LinhaNoEscopo(n, linha, q, ap)) {
        ap.errors->append({linha.Indice, linha.Tipo, MensagemSemDireitoEmpresa(*ap.sessao), 0, {}});
        return false;
    }
    try {
        if (!LinhaDaTabelaNoEscopo(q, n, linha, ap, TMomento::Antes)) {
            Recusa(ap, linha);
            return false;
        }
        if (ap.provedor && ap.provedor->ValidaLinha && &q == ap.provedor->DataSet) {
            TLinhaAplicada a;
            a.Tipo = linha.Tipo;
            a.Query = &q;
            a.ChaveOriginal = [&](QStringView coluna) -> std::optional<qint64> {
                for (size_t i = 0; i < n.Colunas.size() && i < linha.Antigos.size(); ++i)
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) == 0) {
                        const std::optional<TChaveLida> c = ChaveDoValorDelta(linha.Antigos[i]);
                        if (!c || c->Nula) return std::nullopt;
                        return c->Valor;
                    }
                return std::nullopt;
            };
            ap.provedor->ValidaLinha(a);
        }
        if (q.UpdateObject())
            AplicaPorUpdateSql(q, n, linha, ap);
        else
            AplicaGerado(q, n.Colunas, linha, ap);
        EsqueceEscrita(n, linha, ap);
        if (linha.Tipo == 2) AnotaChaveDaLinha(n, linha, ap);
        // As stored after the write: checked with the level's other rows once they are written.
        if (linha.Tipo == 1 || (linha.Tipo == 2 && !n.InsercaoSimples))
            n.EscritasAConferir.push_back({&linha, ap.errors->size()});
    } catch (const EDatabaseError& e) {
        const ERemoteError r = ErroRemotoDoBanco(e);
        ap.errors->append({linha.Indice, linha.Tipo, MensagemChaveUnica(ap, r), r.SqlCode(), r.GdsCodes()});
        return false;
    } catch (const Exception& e) {
        ap.errors->append({linha.Indice, linha.Tipo, e.Message(), 0, {}});
        return false;
    }
    return true;
}

// The level's written rows as stored after their writes, checked together once the level is
// written (the final rows read by ranges of keys, not one read per row). A refused row takes the
// whole apply back, so nothing stays written whichever row is checked first, and a row deleted
// meanwhile by a later row was checked as stored before its deletion. The error is the one the
// check made at once would give: the row's, in its place, and no error after it (what came after
// the row would not have been done). False when a row failed.
bool ConfereEscritas(TCvCustomQuery& q, const TNivel& n, TAplicacao& ap) {
    std::vector<std::pair<const TLinhaDelta*, qsizetype>> escritas;
    escritas.swap(n.EscritasAConferir);
    if (escritas.empty()) return true;
    ap.conferencia = ++ap.conferencias;
    ap.chavesConferidas.clear();
    for (const auto& [linha, posicao] : escritas) {
        const QString& tabela = n.Tabelas[linha->Tipo];
        const TTabelaEscopo* t = tabela.isEmpty() || !ap.metadados ? nullptr : ap.metadados->Tabela(tabela);
        const TValorDelta* v = t && !t->Pk.isEmpty()
                                   ? ValorDaLinha(*linha, ColunaDaTabelaNoDelta(n, t->Nome, t->Pk), TMomento::Depois)
                                   : nullptr;
        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
        if (k && !k->Nula) ap.chavesConferidas.insert(k->Valor);
    }
    const struct TFimConferencia {
        TAplicacao& ap;
        ~TFimConferencia() { ap.conferencia = 0; }
    } fim{ap};
    for (const auto& [linha, posicao] : escritas) {
        std::optional<TApplyError> erro;
        try {
            if (!LinhaDaTabelaNoEscopo(q, n, *linha, ap, TMomento::Depois))
                erro = TApplyError{linha->Indice, linha->Tipo, MensagemSemDireitoEmpresa(*ap.sessao), 0, {}};
        } catch (const EDatabaseError& e) {
            const ERemoteError r = ErroRemotoDoBanco(e);
            erro = TApplyError{linha->Indice, linha->Tipo, MensagemChaveUnica(ap, r), r.SqlCode(), r.GdsCodes()};
        } catch (const Exception& e) {
            erro = TApplyError{linha->Indice, linha->Tipo, e.Message(), 0, {}};
        }
        if (!erro) continue;
        ap.errors->resize(posicao);
        ap.errors->append(*erro);
        ap.recusada = true;
        return false;
    }
    return true;
}

void AplicaLinhasDoNivel(TCvCustomQuery& q, const TNivel& n, const std::vector<TLinhaDelta>& linhas,
                         TAplicacao& ap);

// Masters are inserted and changed before their details; details are deleted before their master.
// The nested rows of a master row that failed, or that is not one of the user's companies, are
// left alone.
void AplicaLinhas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                  const std::vector<TLinhaDelta>& linhas, TAplicacao& ap, const TMestre* mestre) {
    if (linhas.empty()) return;
    TNivel n = PreparaNivel(q, cols, ap);
    n.Mestre = mestre;
    n.Linhas = &linhas;
    if (mestre) {
        n.LinhasDoMestre = mestre->Nivel->Linhas;
        n.Detalhe = mestre->Detalhe;
    }
    try {
        AplicaLinhasDoNivel(q, n, linhas, ap);
    } catch (...) {
        // A row refused before what failed would have stopped the level there.
        bool recusou = false;
        try {
            recusou = !ConfereEscritas(q, n, ap);
        } catch (...) {
        }
        if (recusou) return;
        throw;
    }
    ConfereEscritas(q, n, ap);
}

void AplicaLinhasDoNivel(TCvCustomQuery& q, const TNivel& n, const std::vector<TLinhaDelta>& linhas,
                         TAplicacao& ap) {
    for (const TLinhaDelta& linha : linhas) {
        if (ap.Parou()) return;
        if (linha.Tipo == 3 || linha.Tipo == 0) {
            if (linha.Aninhadas.empty() || MestreNoEscopo(q, n, linha, ap)) {
                // A master that only carries nested changes is judged as it is stored.
                if (linha.Tipo == 0 && !linha.Aninhadas.empty() &&
                    !LinhaDaTabelaNoEscopo(q, n, linha, ap, TMomento::Antes)) {
                    Recusa(ap, linha);
                    return;
                }
                AplicaAninhadas(q, n, linha, ap);
                if (ap.Parou()) return;
                AplicaUma(q, n, linha, ap);
            }
        } else if (AplicaUma(q, n, linha, ap)) {
            if (ap.Parou()) return;
            AplicaAninhadas(q, n, linha, ap);
        }
    }
}

// Whether any row of the delta (nested rows too) is written through a query that the module gave
// no update statements, on a provider that does not write its query's table by itself.
bool EscreveSemTabela(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                      const std::vector<TLinhaDelta>& linhas, bool geraComandos) {
    for (const TLinhaDelta& linha : linhas) {
        if (linha.Tipo != 0 && !q.UpdateObject() && !geraComandos) return true;
        size_t k = 0;
        for (const auto& c : cols) {
            if (c.Tipo != TipoCampo::DataSet) continue;
            if (k < linha.Aninhadas.size() && !linha.Aninhadas[k].empty()) {
                TCvCustomQuery* d = QueryPorNome(&q, c.Nome);
                if (d && EscreveSemTabela(*d, c.Filhas, linha.Aninhadas[k], geraComandos)) return true;
            }
            ++k;
        }
    }
    return false;
}

} // namespace

namespace {

// An apply in a transaction of its own that met another station's lock is tried again, whole,
// after a short wait that grows and varies (so that stations that met stay apart); the last
// attempt's conflict reaches the client, whose own retries and message follow.
constexpr int kTentativasTravamento = 8;

bool ErroDeTravamento(const TApplyError& e) {
    if (e.SqlCode == -913 || (e.SqlCode == -901 && e.GdsCodes.isEmpty())) return true;
    for (qint64 c : e.GdsCodes)
        if (c == FbGds::LockConflict || c == FbGds::UpdateConflict || c == FbGds::Deadlock ||
            c == FbGds::LockTimeout)
            return true;
    return false;
}

void EsperaNovaTentativa(int tentativa) {
    QThread::msleep(quint32(tentativa * QRandomGenerator::global()->bounded(15, 50)));
}

void ExecutaNaTransacao(TCvCustomQuery& q, const QString& sql) {
    TCvQuery s;
    s.SetDatabase(q.Database());
    s.SetTransaction(q.Transaction());
    s.SetSQL(sql);
    s.ExecSQL();
}

// A packet that failed half way in the client's transaction: its own rows go back, best effort
// (the error that stopped it is the one the client must see).
void DesfazPacote(TCvCustomQuery& q) {
    try {
        ExecutaNaTransacao(q, u"ROLLBACK TO SAVEPOINT CV_PACOTE"_s);
        ExecutaNaTransacao(q, u"RELEASE SAVEPOINT CV_PACOTE ONLY"_s);
        ExecutaNaTransacao(q, u"execute procedure P_CV_FIMDELTA"_s);
    } catch (const Exception&) {
    }
}

} // namespace

int TCvDataSetProvider::ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) {
    return Protegido([&] {
        if (!DataSet || !DataSet->Transaction()) throw Exception(u"Provedor %1 sem transação."_s.arg(Name()));
        // The client's own texts have columns of their own, not the query's.
        if (!(Options & poAllowCommandText))
            ConfereCamposDelta(LeCamposDelta(delta), ColunasDe(*DataSet, true), Name());
        TDeltaLido d = LeDelta(delta);
        ConfereTextosDelta(d);
        if (TSession* sessao = Sessao(); sessao && sessao->Autenticado && DataSet->Database())
            ConfereDireitosDelta(*DataSet->Database(), *sessao, Name(), d);
        // Only a provider given a table to update takes changes, and only into that table.
        if (EscreveSemTabela(*DataSet, d.Colunas, d.Linhas, GeraComandos))
            throw ERemoteError(u"O provedor %1 é somente para leitura."_s.arg(Name()));
        if (TSession* sessao = Sessao(); sessao && !ColunasUsuario.isEmpty())
            GravaUsuario(ColunasUsuario, *sessao, d.Colunas, d.Linhas);
        TCvTransaction& t = *DataSet->Transaction();
        // Joins the client's transaction and leaves it open; otherwise one of its own.
        const bool propria = !t.Active();
        const qsizetype errosAntes = errors.size();
        for (int tentativa = 1;; ++tentativa) {
            errors.resize(errosAntes);
            if (propria) t.StartTransaction();
            TAplicacao ap{maxErrors, &errors, this, Sessao(), {}, {}, false, {},
                          {},        {},      0,    0,        {}, {}, {},    {}};
            if (ap.sessao && DataSet->Database()) ap.metadados = TMetadadosEscopo::Do(*DataSet->Database());
            TChavesDaAplicacao chaves;
            // In the client's transaction a refused row takes back what this apply wrote, and no more.
            const bool pontoAplicacao = !propria && ap.metadados;
            const auto desfazAplicacao = [&] {
                if (!pontoAplicacao || !t.Active()) return;
                try {
                    ExecutaNaTransacao(*DataSet, u"rollback to savepoint LUMETRA_APLICACAO"_s);
                } catch (const Exception&) {
                }
            };
            try {
                if (pontoAplicacao) ExecutaNaTransacao(*DataSet, u"savepoint LUMETRA_APLICACAO"_s);
                if (ConfereRegrasDelta) {
                    // In the client's transaction the packet's own rows go back on a refusal.
                    if (!propria) ExecutaNaTransacao(*DataSet, u"SAVEPOINT CV_PACOTE"_s);
                    ExecutaNaTransacao(*DataSet, u"execute procedure P_CV_INICIADELTA"_s);
                }
                AplicaLinhas(*DataSet, d.Colunas, d.Linhas, ap);
                if (ConfereRegrasDelta) {
                    if (errors.size() == errosAntes && !d.Linhas.empty()) {
                        try {
                            ExecutaNaTransacao(*DataSet, u"execute procedure P_CV_CONFEREDELTA"_s);
                        } catch (const EDatabaseError& e) {
                            if (e.IsLockConflict()) throw;
                            const ERemoteError r = ErroRemotoDoBanco(e);
                            const TLinhaDelta& primeira = d.Linhas.front();
                            errors.append({primeira.Indice, primeira.Tipo == 0 ? 1 : primeira.Tipo, r.Message(),
                                           r.SqlCode(), r.GdsCodes()});
                        }
                    }
                    if (!propria) {
                        if (errors.size() != errosAntes)
                            ExecutaNaTransacao(*DataSet, u"ROLLBACK TO SAVEPOINT CV_PACOTE"_s);
                        ExecutaNaTransacao(*DataSet, u"RELEASE SAVEPOINT CV_PACOTE ONLY"_s);
                        ExecutaNaTransacao(*DataSet, u"execute procedure P_CV_FIMDELTA"_s);
                    }
                }
            } catch (const EDatabaseError& e) {
                if (propria && t.Active()) t.Rollback();
                if (!propria && ConfereRegrasDelta) DesfazPacote(*DataSet);
                desfazAplicacao();
                if (propria && e.IsLockConflict() && tentativa < kTentativasTravamento) {
                    EsperaNovaTentativa(tentativa);
                    continue;
                }
                throw;
            } catch (...) {
                if (propria && t.Active()) t.Rollback();
                if (!propria && ConfereRegrasDelta) DesfazPacote(*DataSet);
                desfazAplicacao();
                throw;
            }
            if (propria && t.Active()) {
                if (errors.size() == errosAntes) {
                    if (ap.sessao) chaves.Confirma(t, ap.sessao->PkUsuario);
                    CommitOuDesfaz(t);
                } else {
                    t.Rollback();
                }
            } else if (pontoAplicacao && t.Active()) {
                // A packet with a failed row leaves nothing of its own in the client's transaction,
                // as it leaves nothing in one of its own.
                const bool desfaz = ap.recusada || errors.size() != errosAntes;
                if (!desfaz) chaves.Confirma(t, ap.sessao->PkUsuario);
                ExecutaNaTransacao(*DataSet, desfaz ? u"rollback to savepoint LUMETRA_APLICACAO"_s
                                                    : u"release savepoint LUMETRA_APLICACAO only"_s);
            }
            if (propria && tentativa < kTentativasTravamento &&
                std::any_of(errors.cbegin() + errosAntes, errors.cend(), ErroDeTravamento)) {
                EsperaNovaTentativa(tentativa);
                continue;
            }
            return int(errors.size());
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Company scope and rows changed by another user.

namespace {

bool IdentificadorSimples(QStringView nome) {
    if (nome.isEmpty() || !(nome[0].isLetter() || nome[0] == u'_')) return false;
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$') || c.unicode() > 127) return false;
    return true;
}

// A key as the database would take it; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoParametro(const TParam& p) {
    const TParam::Storage& v = p.Raw();
    if (std::holds_alternative<std::monostate>(v)) return TChaveLida{true, 0};
    if (const qint64* i = std::get_if<qint64>(&v)) return TChaveLida{false, *i};
    if (const bool* b = std::get_if<bool>(&v)) return TChaveLida{false, *b ? 1 : 0};
    if (const double* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d) || *d != std::trunc(*d) || std::fabs(*d) > 9.0e15) return std::nullopt;
        return TChaveLida{false, qint64(*d)};
    }
    if (const Currency* c = std::get_if<Currency>(&v)) {
        if (c->Raw() % 10000 != 0) return std::nullopt;
        return TChaveLida{false, c->Raw() / 10000};
    }
    if (const QString* t = std::get_if<QString>(&v)) return ChaveDoTexto(*t);
    return std::nullopt;
}

std::optional<TChaveLida> ChaveDoValorDelta(const TValorDelta& v) {
    if (v.Nulo) return TChaveLida{true, 0};
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return TChaveLida{false, v.Inteiro};
    case TipoCampo::Float:
        if (!std::isfinite(v.Real) || v.Real != std::trunc(v.Real) || std::fabs(v.Real) > 9.0e15)
            return std::nullopt;
        return TChaveLida{false, qint64(v.Real)};
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const int escala = v.Tipo == TipoCampo::Currency ? 4 : v.Escala;
        if (escala < 0 || escala > 18) return std::nullopt;
        qint64 fator = 1;
        for (int i = 0; i < escala; ++i)
            fator *= 10;
        if (v.Inteiro % fator != 0) return std::nullopt;
        return TChaveLida{false, v.Inteiro / fator};
    }
    case TipoCampo::String:
    case TipoCampo::FixedChar:
    case TipoCampo::Memo:
        return ChaveDoTexto(v.Texto);
    default:
        return std::nullopt;
    }
}

std::optional<TChaveEscopo> EscopoDaColuna(const TCvDataSetProvider& p, const TColunaPacote& c) {
    if (auto e = p.EscopoDoNome(c.Nome)) return e;
    const qsizetype ponto = c.Origem.indexOf(u'.');
    if (ponto >= 0) return p.EscopoDoNome(QStringView(c.Origem).mid(ponto + 1));
    return std::nullopt;
}

// Whether the delta's column is the server's column `servidor` (the packet renames a repeated
// name NOME to NOME_1, NOME_2...).
bool MesmaColuna(const QString& delta, const QString& servidor) {
    if (delta.compare(servidor, Qt::CaseInsensitive) == 0) return true;
    if (delta.size() <= servidor.size() + 1 || !delta.startsWith(servidor, Qt::CaseInsensitive) ||
        delta[servidor.size()] != u'_')
        return false;
    for (QChar c : QStringView(delta).mid(servidor.size() + 1))
        if (!c.isDigit()) return false;
    return true;
}

// The delta's columns take from the server's own query whether they are written and where from:
// a client cannot make a column of its packet write another column of the table.
TNivel PreparaNivel(TCvCustomQuery& q, const std::vector<TColunaPacote>& cliente, const TAplicacao& ap) {
    TNivel n;
    n.Colunas = cliente;
    const std::vector<TColunaPacote> servidor = ColunasDe(q, false);
    std::vector<bool> achada(servidor.size(), false);
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        TColunaPacote& c = n.Colunas[i];
        if (c.Tipo == TipoCampo::DataSet) continue;
        int j = -1;
        if (i < servidor.size() && !achada[i] && MesmaColuna(c.Nome, servidor[i].Nome)) {
            j = int(i);
        } else {
            for (size_t k = 0; k < servidor.size() && j < 0; ++k)
                if (!achada[k] && c.Nome.compare(servidor[k].Nome, Qt::CaseInsensitive) == 0) j = int(k);
        }
        if (j < 0) {
            c.SomenteLeitura = true;
            c.Origem.clear();
            continue;
        }
        achada[size_t(j)] = true;
        c.SomenteLeitura = servidor[size_t(j)].SomenteLeitura;
        c.Origem = servidor[size_t(j)].Origem;
    }
    if (!ap.provedor) return n;
    for (size_t i = 0; i < n.Colunas.size(); ++i)
        if (n.Colunas[i].Tipo != TipoCampo::DataSet)
            if (auto e = EscopoDaColuna(*ap.provedor, n.Colunas[i])) n.Escopo.push_back({int(i), *e});
    for (size_t k = 0; k < servidor.size(); ++k)
        if (!achada[k] && EscopoDaColuna(*ap.provedor, servidor[k])) n.FaltaEscopo = true;
    for (const auto& c : ap.provedor->ChavesComEmpresa) {
        const int i = IndiceColuna(n.Colunas, c.Nome);
        if (i >= 0) n.Chaves.push_back({i, &c});
    }
    if (ap.metadados) TabelasEscritas(q, n);
    return n;
}

// The values a row had and will have in column i.
// (at most two, kept in place: the checks ask for every row)
struct TValoresColuna {
    const TValorDelta* Valores[2] = {nullptr, nullptr};
    int Quantos = 0;
    void Adiciona(const TValorDelta* v) { Valores[Quantos++] = v; }
    const TValorDelta* const* begin() const { return Valores; }
    const TValorDelta* const* end() const { return Valores + Quantos; }
};
TValoresColuna ValoresDaColuna(const TLinhaDelta& linha, int i) {
    TValoresColuna v;
    if (linha.Tipo != 2 && size_t(i) < linha.Antigos.size()) v.Adiciona(&linha.Antigos[size_t(i)]);
    if (linha.Tipo == 2 && size_t(i) < linha.Novos.size()) v.Adiciona(&linha.Novos[size_t(i)]);
    if (linha.Tipo == 1 && size_t(i) < linha.Novos.size()) v.Adiciona(&linha.Atual(i));
    return v;
}

TLinhaEscopoLida LinhaDoCursor(const TCvQuery& s, int primeiro) {
    TLinhaEscopoLida l;
    l.Chaves.reserve(size_t(s.FieldCount() - primeiro));
    l.Textos.resize(size_t(s.FieldCount() - primeiro));
    for (int i = primeiro; i < s.FieldCount(); ++i) {
        const TField& f = s.Fields(i);
        l.Chaves.push_back(ChaveDoCampo(f));
        const TFieldType tipo = f.DataType();
        if (!f.IsNull() && (tipo == TFieldType::ftString || tipo == TFieldType::ftFixedChar || tipo == TFieldType::ftMemo))
            l.Textos[size_t(i - primeiro)] = f.AsString();
    }
    return l;
}

// The batch of the check `consulta` for the rows of the level's group.
TLoteEscopo& LoteDoNivel(TAplicacao& ap, const QString& consulta, const TNivel& n) {
    const void* grupo = n.Grupo();
    for (const TAplicacao::TLoteAchado& a : ap.lotesAchados)
        if (a.Grupo == grupo && a.Detalhe == n.Detalhe && a.Consulta->size() == consulta.size() &&
            (a.Consulta->constData() == consulta.constData() || *a.Consulta == consulta))
            return *a.Lote;
    const auto it = ap.lotes.try_emplace({consulta, grupo, n.Detalhe}).first;
    // (a delta nested deeper has a group for every master of its middle level: those are not kept)
    if (ap.lotesAchados.size() < 32)
        ap.lotesAchados.push_back({&std::get<0>(it->first), grupo, n.Detalhe, &it->second});
    return it->second;
}

// The row that `consulta` (the read of one row by :PK) gives for `chave`, as its first row. The
// check reads, at its first need in the level, the rows of every key that `chavesDoNivel` gathers
// from the level's rows, by ranges of keys; a key it did not gather is read alone, and a key under
// which a row was written since is read again, with every other key written since.
TLinhaLida LinhaLida(TCvCustomQuery& q, const TNivel& n, TAplicacao& ap, const QString& consulta,
                     TCvTransaction* transacao, qint64 chave,
                     const std::function<void(std::vector<qint64>&)>& chavesDoNivel) {
    TLoteEscopo& lote = LoteDoNivel(ap, consulta, n);
    const auto prepara = [&](const QString& texto) -> TCvQuery& {
        return ComandoPreparado(ap.comandos, texto, q.Database(), transacao);
    };
    const auto sozinha = [&]() -> TLinhaLida {
        TCvQuery& s = prepara(consulta);
        s.ParamByName(u"PK"_s).SetAsLargeInt(chave);
        s.Open();
        TLinhaLida l;
        if (!s.Eof()) l = std::make_shared<const TLinhaEscopoLida>(LinhaDoCursor(s, 0));
        s.Close();
        return l;
    };
    std::vector<qint64> chaves;
    if (!lote.Lido) {
        lote.Lido = true;
        auto leitura = ap.leituras.find(consulta);
        if (leitura == ap.leituras.end()) leitura = ap.leituras.emplace(consulta, TLeituraEmLote(consulta)).first;
        lote.Leitura = &leitura->second;
        if (lote.Leitura->Valida()) chavesDoNivel(chaves);
    }
    if (!lote.Leitura->Valida() || lote.Sozinhas.count(chave)) return sozinha();
    // a key written since it was read: with it, every other key written since (the checks of a
    // level's rows as stored after their writes come together at the level's end)
    if (lote.Esquecidas.count(chave)) {
        chaves.insert(chaves.end(), lote.Esquecidas.begin(), lote.Esquecidas.end());
        lote.Esquecidas.clear();
    }
    chaves.push_back(chave);
    std::vector<qint64> novas;
    novas.reserve(chaves.size());
    for (qint64 k : chaves)
        if (!lote.Sozinhas.count(k) && lote.Linhas.try_emplace(k).second) novas.push_back(k);
    if (!novas.empty()) {
        // the keys asked for, in order: a look-up for every row read, without a hash table of them
        std::vector<qint64> pedidas(novas);
        std::sort(pedidas.begin(), pedidas.end());
        const auto pedida = [&](qint64 k) { return std::binary_search(pedidas.begin(), pedidas.end(), k); };
        std::unordered_set<qint64> sozinhas;
        lote.Leitura->Le(
            TLeituraEmLote::Faixas(std::move(novas)), prepara(lote.Leitura->Consulta()),
            [&](qint64 k, const TCvQuery& s) {
                // a key of the range that no row of the level names, or one read before
                if (!pedida(k)) return;
                TLinhaLida& l = lote.Linhas[k];
                if (!l)
                    l = std::make_shared<const TLinhaEscopoLida>(LinhaDoCursor(s, 1));
                else
                    sozinhas.insert(k); // more than one row: read alone, its first row as that read gives it
            },
            [&](qint64 de, qint64 ate) {
                for (auto k = std::lower_bound(pedidas.begin(), pedidas.end(), de);
                     k != pedidas.end() && *k <= ate; ++k)
                    sozinhas.insert(*k);
            });
        for (qint64 k : sozinhas) {
            lote.Linhas.erase(k);
            lote.Sozinhas.insert(k);
        }
    }
    if (lote.Sozinhas.count(chave)) return sozinha();
    return lote.Linhas[chave];
}

// ChaveNoEscopo for the key a row carries in the level's column `coluna`: the keys of all the
// level's rows are read together.
bool ChaveDoNivelNoEscopo(TCvCustomQuery& q, const TNivel& n, int coluna, const TCvDataSetProvider::TChaveComEmpresa& c,
                          const TChaveLida& chave, TAplicacao& ap) {
    if (chave.Nula || chave.Valor == 0 || !q.Database() || !n.Grupo())
        return ChaveNoEscopo(q, *ap.sessao, c, chave, &ap.comandos);
    TCvTransaction* t = q.Transaction();
    TCvTransaction* leitura = t && t->Active() ? t : &q.Database()->SharedReadTransaction();
    const TSuspendeAutoStop semFim(leitura == t ? t : nullptr);
    const TLinhaLida l =
        LinhaLida(q, n, ap, c.Consulta, leitura, chave.Valor, [&](std::vector<qint64>& chaves) {
            n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& r) {
                for (const TValorDelta* v : ValoresDaColuna(r, coluna)) {
                    const std::optional<TChaveLida> k = ChaveDoValorDelta(*v);
                    if (k && !k->Nula && k->Valor != 0) chaves.push_back(k->Valor);
                }
            });
        });
    const std::optional<TChaveLida> empresa =
        l && !l->Chaves.empty() ? l->Chaves.front() : std::optional<TChaveLida>(TChaveLida{true, 0});
    return empresa &&
           (empresa->Nula || DireitoEscopo(q.Database(), *ap.sessao, TChaveEscopo::Empresa, empresa->Valor));
}

// The company and group keys a row had and will have must all be the user's.
bool LinhaNoEscopo(const TNivel& n, const TLinhaDelta& linha, TCvCustomQuery& q, TAplicacao& ap) {
    if (!ap.sessao || (n.Escopo.empty() && !n.FaltaEscopo && n.Chaves.empty())) return true;
    if (n.FaltaEscopo) return false;
    const auto valores = [&](int i) { return ValoresDaColuna(linha, i); };
    for (const auto& [i, tipo] : n.Escopo) {
        for (const TValorDelta* v : valores(i)) {
            const auto chave = ChaveDoValorDelta(*v);
            if (!chave) return false;
            if (!chave->Nula && !DireitoEscopo(q.Database(), *ap.sessao, tipo, chave->Valor)) return false;
        }
    }
    for (const auto& [i, c] : n.Chaves) {
        for (const TValorDelta* v : valores(i)) {
            const auto chave = ChaveDoValorDelta(*v);
            if (!chave || !ChaveDoNivelNoEscopo(q, n, i, *c, *chave, ap)) return false;
        }
    }
    return true;
}

// A word of an SQL statement, outside comments; `nivel` counts the parentheses around it.
struct TToken {
    enum Tipo { Palavra, NomeCitado, Texto, Marcador, Simbolo } tipo;
    QString texto;
    int nivel;
    qsizetype inicio, fim;
};

std::vector<TToken> Tokens(const QString& sql) {
    std::vector<TToken> t;
    int nivel = 0;
    const qsizetype n = sql.size();
    auto nomeChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fim = sql.indexOf(u"*/"_s, i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            const qsizetype fim = j < n ? j + 1 : n;
            t.push_back(
                {c == u'"' ? TToken::NomeCitado : TToken::Texto, sql.mid(i + 1, fim - i - 2), nivel, i, fim});
            i = fim;
        } else if (c == u':' && i + 1 < n && nomeChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && nomeChar(sql[j]))
                ++j;
            t.push_back({TToken::Marcador, sql.mid(i + 1, j - i - 1), nivel, i, j});
            i = j;
        } else if (nomeChar(c)) {
            qsizetype j = i;
            while (j < n && nomeChar(sql[j]))
                ++j;
            t.push_back({TToken::Palavra, sql.mid(i, j - i), nivel, i, j});
            i = j;
        } else {
            if (c == u')') --nivel;
            t.push_back({TToken::Simbolo, QString(c), nivel, i, i + 1});
            if (c == u'(') ++nivel;
            ++i;
        }
    }
    return t;
}

// An UPDATE or DELETE of one table: the table, the columns it sets from a parameter alone, and
// where its condition lies in the text.
struct TComandoAlteracao {
    bool Valido = false;
    QString Tabela;
    std::vector<std::pair<QString, QString>> Escritas; // column, parameter
    qsizetype FimWhere = -1;                           // just after WHERE; -1 without one
    qsizetype FimCondicao = 0;                         // where the condition ends
};

QString NomeDoToken(const TToken& t) {
    return t.tipo == TToken::Palavra ? t.texto.toUpper() : QString(t.texto).replace(u"\"\""_s, u"\""_s);
}

TComandoAlteracao AnalisaComando(const QString& sql) {
    TComandoAlteracao c;
    const std::vector<TToken> t = Tokens(sql);
    auto palavra = [&](size_t i, QLatin1StringView w) {
        return i < t.size() && t[i].tipo == TToken::Palavra && t[i].nivel == 0 &&
               t[i].texto.compare(w, Qt::CaseInsensitive) == 0;
    };
    size_t k = 0;
    bool update = false;
    if (palavra(0, "UPDATE"_L1) && !palavra(1, "OR"_L1)) {
        update = true;
        k = 1;
    } else if (palavra(0, "DELETE"_L1) && palavra(1, "FROM"_L1)) {
        k = 2;
    } else {
        return c;
    }
    if (k >= t.size() || (t[k].tipo != TToken::Palavra && t[k].tipo != TToken::NomeCitado)) return c;
    c.Tabela = NomeDoToken(t[k]);
    size_t iSet = t.size(), iWhere = t.size(), iFim = t.size();
    for (size_t i = k + 1; i < t.size(); ++i) {
        if (t[i].nivel != 0) continue;
        if (t[i].tipo == TToken::Simbolo && t[i].texto == QLatin1String(";")) {
            iFim = i;
            break;
        }
        if (update && iSet == t.size() && palavra(i, "SET"_L1)) {
            iSet = i;
        } else if (iWhere == t.size() && palavra(i, "WHERE"_L1)) {
            iWhere = i;
        } else if (palavra(i, "RETURNING"_L1) || palavra(i, "PLAN"_L1) || palavra(i, "ORDER"_L1) ||
                   palavra(i, "ROWS"_L1)) {
            iFim = i;
            break;
        }
    }
    if (update && iSet == t.size()) return c;
    if (update) {
        const size_t fimSet = std::min(iWhere, iFim);
        size_t inicio = iSet + 1;
        for (size_t i = iSet + 1; i <= fimSet; ++i) {
            if (i < fimSet &&
                !(t[i].nivel == 0 && t[i].tipo == TToken::Simbolo && t[i].texto == QLatin1String(",")))
                continue;
            // col = :PARAM, or alias.col = :PARAM
            const size_t n = i - inicio;
            const size_t col = n == 5 ? inicio + 2 : inicio;
            const bool qualificada =
                n == 5 && t[inicio + 1].tipo == TToken::Simbolo && t[inicio + 1].texto == QLatin1String(".");
            if ((n == 3 || qualificada) &&
                (t[col].tipo == TToken::Palavra || t[col].tipo == TToken::NomeCitado) &&
                t[col + 1].tipo == TToken::Simbolo && t[col + 1].texto == QLatin1String("=") &&
                t[col + 2].tipo == TToken::Marcador)
                c.Escritas.push_back({NomeDoToken(t[col]), t[col + 2].texto});
            inicio = i + 1;
        }
    }
    if (iWhere < t.size()) c.FimWhere = t[iWhere].fim;
    c.FimCondicao = iFim < t.size() ? t[iFim].inicio : sql.size();
    c.Valido = true;
    return c;
}

QString ComCondicao(const QString& texto, const TComandoAlteracao& c, const QString& extra) {
    const QString resto = c.FimCondicao < texto.size() ? u"\n"_s + texto.mid(c.FimCondicao) : QString();
    if (c.FimWhere < 0) return texto.left(c.FimCondicao).trimmed() + u"\nwhere "_s + extra + resto;
    return texto.left(c.FimWhere) + u" ("_s + texto.mid(c.FimWhere, c.FimCondicao - c.FimWhere).trimmed() +
           u"\n) and "_s + extra + resto;
}

// The statement with the condition that the row still holds its original values in the columns
// the statement writes (BLOBs aside) and in its company columns; null when the statement is not
// an UPDATE or DELETE of one table (`conferir` tells whether it is).
TCvQuery* ComandoComOriginais(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                              TAplicacao& ap, bool& conferir) {
    if (auto it = n.ComandosOriginais.find(tipo); it != n.ComandosOriginais.end()) {
        conferir = it->second.Conferir;
        if (it->second.Comando) {
            it->second.Comando->SetDatabase(q.Database());
            it->second.Comando->SetTransaction(q.Transaction());
        }
        return it->second.Comando;
    }
    TCvQuery* comando = ComandoComOriginaisNovo(q, texto, n, tipo, ap, conferir);
    n.ComandosOriginais[tipo] = {comando, conferir};
    return comando;
}

TCvQuery* ComandoComOriginaisNovo(TCvCustomQuery& q, const QString& texto, const TNivel& n, int tipo,
                                  TAplicacao& ap, bool& conferir) {
    conferir = false;
    const TComandoAlteracao c = AnalisaComando(texto);
    if (!c.Valido) return nullptr;
    conferir = true;
    QStringList condicoes, feitas;
    const auto origem = [&](int i) -> QString {
        const QString& o = n.Colunas[size_t(i)].Origem;
        const qsizetype ponto = o.indexOf(u'.');
        if (ponto < 0 || QStringView(o).left(ponto) != c.Tabela) return {};
        return o.mid(ponto + 1);
    };
    const auto adiciona = [&](const QString& coluna, const QString& parametro) {
        if (feitas.contains(coluna) || !IdentificadorSimples(parametro)) return;
        feitas.append(coluna);
        condicoes.append(Nome(coluna) + u" is not distinct from :OLD_"_s + parametro);
    };
    if (tipo == 1) {
        for (const auto& [coluna, parametro] : c.Escritas) {
            const int i = IndiceColuna(n.Colunas, parametro);
            if (i < 0) continue;
            const int t = n.Colunas[size_t(i)].Tipo;
            if (t == TipoCampo::Memo || t == TipoCampo::Blob) continue;
            if (origem(i) == coluna) adiciona(coluna, n.Colunas[size_t(i)].Nome);
        }
    }
    for (const auto& e : n.Escopo) {
        const QString coluna = origem(e.first);
        if (!coluna.isEmpty()) adiciona(coluna, n.Colunas[size_t(e.first)].Nome);
    }
    if (condicoes.isEmpty()) return nullptr;
    return &ComandoPreparado(ap.comandos, ComCondicao(texto, c, condicoes.join(u" and "_s)), q.Database(),
                             q.Transaction());
}

// Whether the database still holds the row as the delta had it, in its company columns (and,
// for statements the provider writes itself, in every column it compares).
bool LinhaConfirmada(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    QString tabela, condicao;
    if (TCvUpdateSql* upd = q.UpdateObject()) {
        for (const TUpdateKind kind : {TUpdateKind::ukDelete, TUpdateKind::ukModify}) {
            const QString& texto = upd->SQL(kind);
            const TComandoAlteracao c = AnalisaComando(texto);
            if (!c.Valido || c.FimWhere < 0) continue;
            tabela = c.Tabela;
            condicao = texto.mid(c.FimWhere, c.FimCondicao - c.FimWhere).trimmed();
            break;
        }
    } else {
        tabela = PrimeiraTabelaDoFrom(q.SQL());
    }
    if (tabela.isEmpty()) return false;
    QStringList condicoes;
    if (!condicao.isEmpty()) condicoes.append(u"("_s + condicao + u"\n)"_s);
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        const TColunaPacote& c = n.Colunas[i];
        QString coluna;
        if (!ColunaDaTabela(c, tabela, coluna) || !IdentificadorSimples(c.Nome)) continue;
        const bool escopo = std::any_of(n.Escopo.begin(), n.Escopo.end(),
                                        [&](const auto& e) { return size_t(e.first) == i; });
        const bool comparada = !q.UpdateObject() && c.Tipo != TipoCampo::Memo && c.Tipo != TipoCampo::Blob;
        if (escopo || comparada) condicoes.append(Nome(coluna) + u" is not distinct from :OLD_"_s + c.Nome);
    }
    if (condicoes.isEmpty()) return false;
    const TSuspendeAutoStop semFim(q.Transaction());
    TCvQuery& s = ComandoPreparado(ap.comandos,
                                   u"select count(*) from %1 where %2"_s.arg(Nome(tabela), condicoes.join(u" and "_s)),
                                   q.Database(), q.Transaction());
    PreencheParametros(s, n, linha);
    s.Open();
    const bool existe = s.Fields(0).AsInteger() > 0;
    s.Close();
    return existe;
}

// Before the nested rows of a master row that is not written first (one that only carries nested
// changes, or a deletion), the master must be a row of the user's companies, in the database too.
bool MestreNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    if (!ap.sessao || (n.Escopo.empty() && !n.FaltaEscopo)) return true;
    bool ok = false;
    try {
        ok = LinhaNoEscopo(n, linha, q, ap) && LinhaConfirmada(q, n, linha, ap);
    } catch (const Exception&) {
        ok = false;
    }
    if (!ok) ap.errors->append({linha.Indice, linha.Tipo, MensagemSemDireitoEmpresa(*ap.sessao), 0, {}});
    return ok;
}

// The table an INSERT (or UPDATE OR INSERT, MERGE) statement writes; empty for any other
// statement. `simples` tells a plain INSERT.
QString TabelaDaInsercao(const QString& sql, bool& simples) {
    const std::vector<TToken> t = Tokens(sql);
    const auto palavra = [&](size_t i, QLatin1StringView w) {
        return i < t.size() && t[i].tipo == TToken::Palavra && t[i].nivel == 0 &&
               t[i].texto.compare(w, Qt::CaseInsensitive) == 0;
    };
    size_t k = 0;
    simples = false;
    if (palavra(0, "INSERT"_L1) && palavra(1, "INTO"_L1)) {
        k = 2;
        simples = true;
    } else if (palavra(0, "UPDATE"_L1) && palavra(1, "OR"_L1) && palavra(2, "INSERT"_L1) && palavra(3, "INTO"_L1)) {
        k = 4;
    } else if (palavra(0, "MERGE"_L1) && palavra(1, "INTO"_L1)) {
        k = 2;
    } else {
        return {};
    }
    if (k >= t.size() || (t[k].tipo != TToken::Palavra && t[k].tipo != TToken::NomeCitado)) return {};
    return NomeDoToken(t[k]);
}

// The table each kind of row of the level is written to: the table of the module's statement for
// that kind; for a statement that names none (a procedure), and for statements the provider
// generates, the first table of the query's FROM clause.
void TabelasEscritas(TCvCustomQuery& q, TNivel& n) {
    const QString principal = PrimeiraTabelaDoFrom(q.SQL());
    TCvUpdateSql* upd = q.UpdateObject();
    for (int tipo = 1; tipo <= 3; ++tipo) {
        QString tabela = principal;
        if (upd) {
            const QString& texto = upd->SQL(KindDoDelta(tipo));
            if (texto.trimmed().isEmpty()) {
                tabela.clear();
            } else {
                bool simples = false;
                QString lida = TabelaDaInsercao(texto, simples);
                if (tipo == 2) n.InsercaoSimples = simples;
                if (lida.isEmpty()) {
                    const TComandoAlteracao c = AnalisaComando(texto);
                    if (c.Valido) lida = c.Tabela;
                }
                if (!lida.isEmpty()) tabela = lida;
            }
        }
        n.Tabelas[tipo] = tabela;
    }
    n.Tabelas[0] = n.Tabelas[1].isEmpty() ? principal : n.Tabelas[1];
}

// The delta's column that holds `coluna` of `tabela`: the one the server's query reads from it,
// else one of that name that comes from no other table (the statements fill their parameters by
// name).
int ColunaDaTabelaNoDeltaLida(const TNivel& n, const QString& tabela, const QString& coluna);

int ColunaDaTabelaNoDelta(const TNivel& n, const QString& tabela, const QString& coluna) {
    for (const auto& [t, c, i] : n.ColunasDaTabela)
        if (t == tabela && c == coluna) return i;
    const int i = ColunaDaTabelaNoDeltaLida(n, tabela, coluna);
    n.ColunasDaTabela.emplace_back(tabela, coluna, i);
    return i;
}

int ColunaDaTabelaNoDeltaLida(const TNivel& n, const QString& tabela, const QString& coluna) {
    const QString origem = tabela + QLatin1Char('.') + coluna;
    for (size_t i = 0; i < n.Colunas.size(); ++i)
        if (n.Colunas[i].Tipo != TipoCampo::DataSet && n.Colunas[i].Origem.compare(origem, Qt::CaseInsensitive) == 0)
            return int(i);
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        const TColunaPacote& c = n.Colunas[i];
        if (c.Tipo == TipoCampo::DataSet || c.Nome.compare(coluna, Qt::CaseInsensitive) != 0) continue;
        if (c.Origem.isEmpty() || c.Origem.startsWith(tabela + QLatin1Char('.'), Qt::CaseInsensitive)) return int(i);
    }
    return -1;
}

// The value a row's column had before the change, or has after it; null when the delta lacks it.
const TValorDelta* ValorDaLinha(const TLinhaDelta& linha, int i, TMomento momento) {
    if (i < 0) return nullptr;
    const size_t k = size_t(i);
    if (momento == TMomento::Antes || linha.Tipo == 0 || linha.Tipo == 3)
        return linha.Tipo == 2 ? (k < linha.Novos.size() ? &linha.Novos[k] : nullptr)
                               : (k < linha.Antigos.size() ? &linha.Antigos[k] : nullptr);
    if (linha.Tipo == 2) return k < linha.Novos.size() ? &linha.Novos[k] : nullptr;
    if (linha.Alterado(i) && k < linha.Novos.size()) return &linha.Novos[k];
    return k < linha.Antigos.size() ? &linha.Antigos[k] : nullptr;
}

// The link of a nested row to its master: the row's column that names the master (the detail's
// own link column, else its one reference into the master's table) and the master's key.
struct TLigacaoMestre {
    QString Coluna;
    std::optional<TChaveLida> Valor;
};
std::optional<TLigacaoMestre> LigacaoAoMestre(const TNivel& n, const TMetadadosEscopo& meta,
                                             const TTabelaEscopo& filha) {
    if (!n.Mestre) return std::nullopt;
    const TNivel& nm = *n.Mestre->Nivel;
    const TLinhaDelta& lm = *n.Mestre->Linha;
    const QString& tabelaMestre = nm.Tabelas[lm.Tipo];
    if (tabelaMestre.isEmpty() || !meta.Tabela(tabelaMestre)) return std::nullopt;
    const TReferenciaTabela* r = n.Mestre->FieldLink.isEmpty() ? nullptr : filha.Referencia(n.Mestre->FieldLink);
    if (!r) {
        for (const TReferenciaTabela& x : filha.Referencias) {
            if (x.Tabela.compare(tabelaMestre, Qt::CaseInsensitive) != 0) continue;
            if (r) return std::nullopt; // two references into the master's table: none is the link
            r = &x;
        }
    }
    if (!r || r->Tabela.compare(tabelaMestre, Qt::CaseInsensitive) != 0) return std::nullopt;
    const int i = ColunaDaTabelaNoDelta(nm, r->Tabela, r->ColunaAlvo);
    if (i < 0) return std::nullopt;
    const TValorDelta* v = ValorDaLinha(lm, i, TMomento::Depois);
    return TLigacaoMestre{r->Coluna, v ? ChaveDoValorDelta(*v) : std::optional<TChaveLida>(TChaveLida{true, 0})};
}

// The reference of the table's column `coluna` that the checks judge by the row it names, read by
// its key with the rows the level's other rows name (a return's thousands of rows name one
// settlement, one customer, one wallet): one into another table's primary key whose rows belong
// to a company (a company or group column is judged by its own value, and a group's companies are
// read as a list).
const TReferenciaTabela* ReferenciaLidaPorChave(const TMetadadosEscopo& meta, const TTabelaEscopo& t,
                                                const QString& coluna) {
    if (t.Nome == u"GRUPOEMPRESAS"_s) return nullptr;
    const TReferenciaTabela* r = t.Referencia(coluna);
    if (!r || t.ColunasEmpresa.contains(r->Coluna) || t.ColunasGrupo.contains(r->Coluna)) return nullptr;
    const TTabelaEscopo* alvo = meta.Tabela(r->Tabela);
    if (!alvo || !meta.TemEscopo(r->Tabela) || alvo->Pk.isEmpty() || alvo->Pk != r->ColunaAlvo) return nullptr;
    return r;
}

// The same for the table's column that the level's column `i` holds.
const TReferenciaTabela* ReferenciaPorChave(const TMetadadosEscopo& meta, const TTabelaEscopo& t, const TNivel& n,
                                            int i) {
    if (i < 0) return nullptr;
    for (const TReferenciaTabela& r : t.Referencias)
        if (ColunaDaTabelaNoDelta(n, t.Nome, r.Coluna) == i) return ReferenciaLidaPorChave(meta, t, r.Coluna);
    return nullptr;
}

TLinhaLida LinhaLida(TCvCustomQuery& q, const TNivel& n, TAplicacao& ap, const QString& consulta,
                     TCvTransaction* transacao, qint64 chave,
                     const std::function<void(std::vector<qint64>&)>& chavesDoNivel);
bool ValorNoEscopo(TCvDataBase* banco, TSession& sessao, TTipoValorEscopo tipo, const std::optional<TChaveLida>& chave,
                   const QString& lista, const std::optional<TLigacaoMestre>& ligacao);

// Whether the row that a row of `t` names in its reference `r` (by the key `chave`) belongs to the
// user's companies, as the sub-selects of the row's check would read it (no such row: nulls). The
// rows of the keys `chavesDoNivel` gathers are read with it, once per apply and level.
bool ReferidaNoEscopo(TCvCustomQuery& q, const TNivel& n, TAplicacao& ap, const TTabelaEscopo& t,
                      const TReferenciaTabela& r, qint64 chave,
                      const std::function<void(std::vector<qint64>&)>& chavesDoNivel,
                      const std::function<void(std::vector<qint64>&)>& chavesConferidas = {}) {
    TAplicacao::TConsultaEscopo*& achada = ap.consultasDaReferencia[&r];
    if (!achada) {
        const QString nome = u"R|"_s + t.Nome + u'|' + r.Coluna;
        auto it = ap.escopos.find(nome);
        if (it == ap.escopos.end()) {
            TAplicacao::TConsultaEscopo consulta;
            consulta.Expressoes = ap.metadados->EscopoDaReferencia(t.Nome, r.Coluna, u"W"_s);
            QStringList lista;
            for (const TExpressaoEscopo& e : consulta.Expressoes) {
                consulta.Campos.push_back(int(lista.size()));
                lista.append(e.Sql);
            }
            if (!lista.isEmpty())
                consulta.Texto = u"select %1\nfrom %2 W where W.%3 = :PK"_s.arg(
                    lista.join(u",\n  "_s), NomeCitado(r.Tabela), NomeCitado(r.ColunaAlvo));
            it = ap.escopos.emplace(nome, std::move(consulta)).first;
        }
        achada = &it->second;
    }
    const TAplicacao::TConsultaEscopo& consulta = *achada;
    if (consulta.Texto.isEmpty()) return true;
    if (ap.conferencia) {
        // The rows named by the level's written rows, judged as stored after the writes, are read
        // as they stand then (a trigger of a write may have moved one), once per check of the
        // level and together: those that `chavesConferidas` gives, and the row of `chave`.
        TLoteEscopo& lote = LoteDoNivel(ap, consulta.Texto, n);
        if (lote.Conferencia != ap.conferencia) {
            lote.Conferencia = ap.conferencia;
            std::vector<qint64> chaves{chave};
            if (chavesConferidas) chavesConferidas(chaves);
            if (lote.Lido)
                for (qint64 k : chaves)
                    if (lote.Linhas.erase(k)) lote.Esquecidas.insert(k);
        }
    }
    const TLinhaLida referida = LinhaLida(q, n, ap, consulta.Texto, q.Transaction(), chave, chavesDoNivel);
    if (!referida) return true;
    for (size_t k = 0; k < consulta.Expressoes.size(); ++k) {
        const TExpressaoEscopo& e = consulta.Expressoes[k];
        const size_t campo = size_t(consulta.Campos[k]);
        const QString lista = e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? referida->Textos[campo] : QString();
        const std::optional<TChaveLida> valor =
            e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? std::optional<TChaveLida>() : referida->Chaves[campo];
        if (!ValorNoEscopo(q.Database(), *ap.sessao, e.Tipo, valor, lista, std::nullopt)) return false;
    }
    return true;
}

// The keys that the rows of the level's group written to `t` will hold in the level's column `i`
// (a plain insert's, a change's of that column).
void ChavesEscritas(const TNivel& n, const TTabelaEscopo& t, int i, std::vector<qint64>& chaves) {
    if (i < 0) return;
    n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& x) {
        if ((x.Tipo != 1 && x.Tipo != 2) || n.Tabelas[x.Tipo].compare(t.Nome, Qt::CaseInsensitive) != 0) return;
        if (x.Tipo == 2 ? !n.InsercaoSimples : !x.Alterado(i)) return;
        const TValorDelta* v = ValorDaLinha(x, i, TMomento::Depois);
        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
        if (k && !k->Nula) chaves.push_back(k->Valor);
    });
}

// A row written under a key is read again by the checks that follow, not taken from the level's
// batch (read before the write).
void EsqueceEscrita(const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    if (ap.lotes.empty()) return;
    const QString& tabela = n.Tabelas[linha.Tipo];
    const TTabelaEscopo* t = tabela.isEmpty() || !ap.metadados ? nullptr : ap.metadados->Tabela(tabela);
    const int iPk = t && !t->Pk.isEmpty() ? ColunaDaTabelaNoDelta(n, t->Nome, t->Pk) : -1;
    std::vector<qint64> chaves;
    bool conhecidas = iPk >= 0;
    for (const TMomento m : {TMomento::Antes, TMomento::Depois}) {
        const TValorDelta* v = ValorDaLinha(linha, iPk, m);
        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
        if (!k)
            conhecidas = false;
        else if (!k->Nula)
            chaves.push_back(k->Valor);
    }
    for (auto& [consulta, lote] : ap.lotes) {
        // a read of another table keeps what it read; one whose table is not known forgets all
        const bool valida = lote.Leitura && lote.Leitura->Valida();
        const bool outra = valida && !tabela.isEmpty() &&
                           lote.Leitura->Tabela().compare(tabela, Qt::CaseInsensitive) != 0;
        if (outra) continue;
        if (!conhecidas || !valida) {
            lote.Linhas.clear();
            lote.Esquecidas.clear();
            continue;
        }
        for (qint64 k : chaves)
            if (lote.Linhas.erase(k)) lote.Esquecidas.insert(k);
    }
}

// The key a new row takes: the user's reserved range it came from no longer counts it.
void AnotaChaveDaLinha(const TNivel& n, const TLinhaDelta& linha, const TAplicacao& ap) {
    const QString& tabela = n.Tabelas[2];
    const TTabelaEscopo* t = tabela.isEmpty() || !ap.metadados ? nullptr : ap.metadados->Tabela(tabela);
    if (!t || t->Pk.isEmpty()) return;
    const TValorDelta* v = ValorDaLinha(linha, ColunaDaTabelaNoDelta(n, t->Nome, t->Pk), TMomento::Depois);
    const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
    if (k && !k->Nula) AnotaChaveInserida(t->Nome, k->Valor);
}

void Recusa(TAplicacao& ap, const TLinhaDelta& linha) {
    ap.errors->append({linha.Indice, linha.Tipo, MensagemSemDireitoEmpresa(*ap.sessao), 0, {}});
    ap.recusada = true;
}

// Whether a value of the scope statement names only what the user may touch.
bool ValorNoEscopo(TCvDataBase* banco, TSession& sessao, TTipoValorEscopo tipo, const std::optional<TChaveLida>& chave,
                   const QString& lista, const std::optional<TLigacaoMestre>& ligacao) {
    switch (tipo) {
    case TTipoValorEscopo::Empresa:
    case TTipoValorEscopo::GrupoEmpresas:
        return chave && (chave->Nula || DireitoEscopo(banco, sessao,
                                                     tipo == TTipoValorEscopo::Empresa ? TChaveEscopo::Empresa
                                                                                       : TChaveEscopo::GrupoEmpresas,
                                                     chave->Valor));
    case TTipoValorEscopo::EmpresasDoGrupo:
        for (const QString& e : lista.split(u',', Qt::SkipEmptyParts)) {
            const std::optional<TChaveLida> c = ChaveDoTexto(e);
            if (!c || (!c->Nula && !DireitoEscopo(banco, sessao, TChaveEscopo::Empresa, c->Valor))) return false;
        }
        return true;
    case TTipoValorEscopo::Ligacao:
        // A nested row names no master but its own (or none).
        if (!chave) return false;
        if (chave->Nula || !ligacao) return true;
        return ligacao->Valor && !ligacao->Valor->Nula && ligacao->Valor->Valor == chave->Valor;
    }
    return false;
}

// Every row written, at every level, belongs before the change (as stored) and after it to a
// company or group of the user's, or to none: through its own company columns or the rows it
// references (up to a row that has one), which also covers every reference it carries; a nested
// row names its own master. The statement of a table is built and prepared once per apply and
// runs for each row and moment.
bool LinhaDaTabelaNoEscopo(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap,
                           TMomento momento) {
    if (!ap.sessao || !ap.metadados || !q.Database()) return true;
    const int tipo = linha.Tipo;
    // A plain insert is judged before it is written, by the values it will write.
    const bool porValores = tipo == 2 && n.InsercaoSimples;
    if (momento == TMomento::Depois && (tipo == 0 || tipo == 3 || porValores)) return true;
    const QString& tabela = n.Tabelas[tipo];
    const TTabelaEscopo* t = tabela.isEmpty() ? nullptr : ap.metadados->Tabela(tabela);
    if (!t) return true;
    std::optional<TLigacaoMestre> ligacao = LigacaoAoMestre(n, *ap.metadados, *t);
    // An inserted row that takes over a stored one may come from another master.
    const bool confereLigacao = ligacao && (porValores || !(momento == TMomento::Antes && tipo == 2));
    if (!ap.metadados->TemEscopo(t->Nome) && !confereLigacao) return true;
    const bool novaEmpresa = tipo == 2 && t->Nome == u"EMPRESAS"_s;

    const int iPk = t->Pk.isEmpty() ? -1 : ColunaDaTabelaNoDelta(n, t->Nome, t->Pk);
    std::vector<std::optional<TChaveLida>> chaves;
    const TValorDelta* chaveLinha = porValores ? nullptr : ValorDaLinha(linha, iPk, momento);
    if (chaveLinha) chaves.push_back(ChaveDoValorDelta(*chaveLinha));
    // A change of key takes over the row of the new key too.
    if (momento == TMomento::Antes && tipo == 1 && linha.Alterado(iPk))
        chaves.push_back(ChaveDoValorDelta(*ValorDaLinha(linha, iPk, TMomento::Depois)));

    const QString colunaLigacao = ligacao ? ligacao->Coluna : QString();
    const auto confere = [&](const std::vector<TExpressaoEscopo>& exprs, const TLinhaEscopoLida& lida,
                             const std::vector<int>& campos, bool ligacaoPropria) {
        for (size_t k = 0; k < exprs.size(); ++k) {
            const TExpressaoEscopo& e = exprs[k];
            if (novaEmpresa && e.Coluna == t->Pk) continue;
            // The row's own link to its master: the master was judged itself.
            if (ligacao && e.Coluna.compare(ligacao->Coluna, Qt::CaseInsensitive) == 0 &&
                e.Tipo != TTipoValorEscopo::Ligacao)
                continue;
            if (e.Tipo == TTipoValorEscopo::Ligacao && !ligacaoPropria) continue;
            const size_t campo = size_t(campos[k]);
            const std::optional<TChaveLida> chave =
                e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? std::optional<TChaveLida>() : lida.Chaves[campo];
            const QString lista = e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? lida.Textos[campo] : QString();
            if (!ValorNoEscopo(q.Database(), *ap.sessao, e.Tipo, chave, lista, ligacao)) return false;
        }
        return true;
    };
    const TSuspendeAutoStop semFim(q.Transaction());

    // As stored, read by the row's key.
    bool lida = false;
    for (size_t c = 0; c < chaves.size(); ++c) {
        const std::optional<TChaveLida>& chave = chaves[c];
        if (!chave || chave->Nula) continue;
        TAplicacao::TConsultaEscopo* achada = nullptr;
        for (const auto& [tabela, coluna, conhecida] : ap.consultasDaLinha)
            if (tabela == t && coluna == colunaLigacao) {
                achada = conhecida;
                break;
            }
        if (!achada) {
            const QString nome = u"K|"_s + t->Nome + u'|' + colunaLigacao;
            auto it = ap.escopos.find(nome);
            if (it == ap.escopos.end()) {
                TAplicacao::TConsultaEscopo consulta;
                // a reference judged by the row it names is read as its value
                consulta.Expressoes = ap.metadados->EscopoDaLinha(t->Nome, [&](const QString& col) {
                    return ReferenciaLidaPorChave(*ap.metadados, *t, col) ? QString()
                                                                          : u"W."_s + NomeCitado(col);
                });
                if (ligacao)
                    consulta.Expressoes.push_back(
                        {u"W."_s + NomeCitado(ligacao->Coluna), TTipoValorEscopo::Ligacao, ligacao->Coluna});
                QStringList lista;
                for (const TExpressaoEscopo& e : consulta.Expressoes) {
                    consulta.Campos.push_back(int(lista.size()));
                    lista.append(e.Sql);
                }
                for (const TReferenciaTabela& r : t->Referencias)
                    if (ReferenciaLidaPorChave(*ap.metadados, *t, r.Coluna)) {
                        consulta.PorChave.push_back({int(lista.size()), &r});
                        lista.append(u"W."_s + NomeCitado(r.Coluna));
                    }
                if (!lista.isEmpty())
                    consulta.Texto = u"select %1\nfrom %2 W where W.%3 = :PK"_s.arg(
                        lista.join(u",\n  "_s), NomeCitado(t->Nome), NomeCitado(t->Pk));
                it = ap.escopos.emplace(nome, std::move(consulta)).first;
            }
            achada = &it->second;
            ap.consultasDaLinha.emplace_back(t, colunaLigacao, achada);
        }
        const TAplicacao::TConsultaEscopo& consulta = *achada;
        if (consulta.Texto.isEmpty()) return true;
        // The stored rows of the level's keys in this table (of the nested rows of all the
        // masters), read together.
        const TLinhaLida guardada = LinhaLida(
            q, n, ap, consulta.Texto, q.Transaction(), chave->Valor, [&](std::vector<qint64>& doNivel) {
                n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& r) {
                    if (n.Tabelas[r.Tipo].compare(t->Nome, Qt::CaseInsensitive) != 0 ||
                        (r.Tipo == 2 && n.InsercaoSimples))
                        return;
                    for (const TMomento m : {TMomento::Antes, TMomento::Depois}) {
                        if (m == TMomento::Depois && !(r.Tipo == 1 && r.Alterado(iPk))) continue;
                        const TValorDelta* v = ValorDaLinha(r, iPk, m);
                        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
                        if (k && !k->Nula) doNivel.push_back(k->Valor);
                    }
                });
            });
        const bool existe = guardada != nullptr;
        const bool ok = !existe || confere(consulta.Expressoes, *guardada, consulta.Campos, confereLigacao && c == 0);
        if (!ok) return false;
        for (size_t k = 0; existe && k < consulta.PorChave.size(); ++k) {
            const auto& [campo, r] = consulta.PorChave[k];
            // an integer column that holds no whole number is no key of the row it names
            const std::optional<TChaveLida>& valor = guardada->Chaves[size_t(campo)];
            if (!valor) return false;
            if (valor->Nula) continue;
            // with the rows that the stored rows of the level (read together) name
            const auto doNivel = [&](std::vector<qint64>& chavesReferidas) {
                const auto lote = ap.lotes.find({consulta.Texto, n.Grupo(), n.Detalhe});
                if (lote != ap.lotes.end())
                    for (const auto& [chaveLinha, linhaLida] : lote->second.Linhas) {
                        if (!linhaLida) continue;
                        const std::optional<TChaveLida>& v = linhaLida->Chaves[size_t(campo)];
                        if (v && !v->Nula) chavesReferidas.push_back(v->Valor);
                    }
                ChavesEscritas(n, *t, ColunaDaTabelaNoDelta(n, t->Nome, r->Coluna), chavesReferidas);
            };
            // those that the written rows now being checked name, as stored after the writes
            const auto conferidas = [&](std::vector<qint64>& chavesReferidas) {
                const auto lote = ap.lotes.find({consulta.Texto, n.Grupo(), n.Detalhe});
                if (lote == ap.lotes.end()) return;
                for (qint64 k : ap.chavesConferidas) {
                    const auto l = lote->second.Linhas.find(k);
                    if (l == lote->second.Linhas.end() || !l->second) continue;
                    const std::optional<TChaveLida>& v = l->second->Chaves[size_t(campo)];
                    if (v && !v->Nula) chavesReferidas.push_back(v->Valor);
                }
            };
            if (!ReferidaNoEscopo(q, n, ap, *t, *r, valor->Valor, doNivel, conferidas)) return false;
        }
        if (existe) lida = true;
    }
    if (lida || (momento == TMomento::Antes && !chaves.empty() && chaves.front() && !chaves.front()->Nula))
        return true;

    // Not stored under a key the delta gives: judged by the values the delta carries. The shape of
    // the check is the delta columns that hold the values it reads.
    std::vector<const TValorDelta*> marcas;
    QString nome;
    nome.reserve(64);
    nome += u"V|"_s;
    nome += t->Nome;
    nome += u'|';
    nome += colunaLigacao;
    nome += u'|';
    // The delta columns of the values, in the order the check reads them: found once per level.
    auto colunas = n.ColunasDosValores.find(t->Nome);
    if (colunas == n.ColunasDosValores.end()) {
        std::vector<int> lista;
        ap.metadados->EscopoDaLinha(t->Nome, [&](const QString& col) -> QString {
            lista.push_back(ColunaDaTabelaNoDelta(n, t->Nome, col));
            return {};
        });
        std::vector<const TReferenciaTabela*> referencias;
        for (const int i : lista)
            referencias.push_back(ReferenciaPorChave(*ap.metadados, *t, n, i));
        n.ReferenciasDosValores[t->Nome] = std::move(referencias);
        colunas = n.ColunasDosValores.emplace(t->Nome, std::move(lista)).first;
    }
    const std::vector<const TReferenciaTabela*>& referencias = n.ReferenciasDosValores[t->Nome];
    // A reference into another table's key is judged by the referenced row, read by its key with
    // the rows that all the level's inserts name (a return's thousands of paid rows name one
    // settlement, one customer and each its instalment); a null one names no row.
    std::vector<std::tuple<int, const TReferenciaTabela*, qint64>> porChave; // the delta column, the key
    std::vector<int> semMarca;
    for (size_t c = 0; c < colunas->second.size(); ++c) {
        const int i = colunas->second[c];
        const TValorDelta* v = ValorDaLinha(linha, i, momento);
        const std::optional<TChaveLida> k = v && referencias[c] ? ChaveDoValorDelta(*v) : std::nullopt;
        if (k) {
            semMarca.push_back(i);
            if (!k->Nula) porChave.push_back({i, referencias[c], k->Valor});
            nome += k->Nula ? u"N,"_s : u"K,"_s;
            continue;
        }
        if (v) {
            char digitos[16];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, i).ptr;
            nome += QLatin1StringView(digitos, fim - digitos);
            nome += u',';
            marcas.push_back(v);
        } else {
            nome += u"-,"_s;
        }
    }
    for (const auto& [i, r, chave] : porChave)
        if (!ReferidaNoEscopo(q, n, ap, *t, *r, chave,
                              [&](std::vector<qint64>& doNivel) { ChavesEscritas(n, *t, i, doNivel); }))
            return false;
    auto it = ap.escopos.find(nome);
    if (it == ap.escopos.end()) {
        TAplicacao::TConsultaEscopo consulta;
        int marca = 0;
        const std::vector<TExpressaoEscopo> exprs =
            ap.metadados->EscopoDaLinha(t->Nome, [&](const QString& col) -> QString {
                const int i = ColunaDaTabelaNoDelta(n, t->Nome, col);
                if (std::find(semMarca.begin(), semMarca.end(), i) != semMarca.end() ||
                    !ValorDaLinha(linha, i, momento))
                    return {};
                return u":V%1"_s.arg(++marca);
            });
        QStringList lista;
        for (const TExpressaoEscopo& e : exprs) {
            // The row's own columns are the values themselves.
            if (!e.Coluna.isEmpty() && e.Tipo != TTipoValorEscopo::EmpresasDoGrupo) {
                consulta.Diretas.push_back({e, ColunaDaTabelaNoDelta(n, t->Nome, e.Coluna)});
            } else {
                consulta.Campos.push_back(int(lista.size()));
                lista.append(e.Sql);
                consulta.Expressoes.push_back(e);
            }
        }
        if (!consulta.Expressoes.empty())
            consulta.Query = &ComandoPreparado(ap.comandos, u"select %1\nfrom RDB$DATABASE"_s.arg(lista.join(u",\n  "_s)),
                                               q.Database(), q.Transaction());
        it = ap.escopos.emplace(nome, std::move(consulta)).first;
    }
    const TAplicacao::TConsultaEscopo& consulta = it->second;
    for (const auto& [e, i] : consulta.Diretas) {
        if (novaEmpresa && e.Coluna == t->Pk) continue;
        if (ligacao && e.Coluna.compare(ligacao->Coluna, Qt::CaseInsensitive) == 0) continue;
        const TValorDelta* v = ValorDaLinha(linha, i, momento);
        if (!v) continue;
        if (!ValorNoEscopo(q.Database(), *ap.sessao, e.Tipo, ChaveDoValorDelta(*v), {}, ligacao)) return false;
    }
    if (confereLigacao) {
        const TValorDelta* v = ValorDaLinha(linha, ColunaDaTabelaNoDelta(n, t->Nome, ligacao->Coluna), momento);
        if (v && !ValorNoEscopo(q.Database(), *ap.sessao, TTipoValorEscopo::Ligacao, ChaveDoValorDelta(*v), {}, ligacao))
            return false;
    }
    if (!consulta.Query) return true;
    TCvQuery& s = *consulta.Query;
    s.SetDatabase(q.Database());
    s.SetTransaction(q.Transaction());
    for (size_t k = 0; k < marcas.size(); ++k) {
        const QString marca = u"V%1"_s.arg(k + 1);
        if (s.Params().FindParam(marca)) AtribuiValorDelta(s.ParamByName(marca), *marcas[k]);
    }
    s.Open();
    const bool ok = confere(consulta.Expressoes, LinhaDoCursor(s, 0), consulta.Campos, false);
    s.Close();
    return ok;
}

} // namespace

QString TabelaDaInsercaoDoNivel(TCvCustomQuery& q, bool geraComandos) {
    if (!q.UpdateObject() && !geraComandos) return {};
    TNivel n;
    TabelasEscritas(q, n);
    return n.Tabelas[2];
}

TComandoLido LeComandoAlteracao(const QString& sql, const QString& condicao) {
    const TComandoAlteracao c = AnalisaComando(sql);
    if (!c.Valido) return {};
    return {c.Tabela, c.Escritas, condicao.isEmpty() ? sql : ComCondicao(sql, c, condicao)};
}

void TCvDataSetProvider::ChaveComEmpresa(const QString& nome, const QString& tabela) {
    ChavesComEmpresa.push_back({nome, u"select FK_EMPRESAS from %1 where PK = :PK"_s.arg(Nome(tabela))});
}

std::optional<TChaveEscopo> TCvDataSetProvider::EscopoDoNome(QStringView nome) const {
    for (const QString& n : ParametrosEmpresa)
        if (nome.compare(n, Qt::CaseInsensitive) == 0) return TChaveEscopo::Empresa;
    for (const QString& n : ParametrosGrupoEmpresas)
        if (nome.compare(n, Qt::CaseInsensitive) == 0) return TChaveEscopo::GrupoEmpresas;
    return std::nullopt;
}

TSession* TCvDataSetProvider::Sessao() const {
    return Module() ? Module()->Session().get() : nullptr;
}

void TCvDataSetProvider::ReleEmpresasDaSessao() {
    TSession* sessao = Sessao();
    if (ReleEmpresas && sessao && sessao->Autenticado && DataSet && DataSet->Database())
        LeEmpresasUsuario(*DataSet->Database(), *sessao);
}

void TCvDataSetProvider::ConfereEscopoParametros(const TCvCustomQuery& q) {
    TSession* sessao = Sessao();
    if (!sessao) return;
    // Values go to the markers by position: the marker's own name says what the value is.
    const QStringList& marcadores = q.MarkerNames();
    const TParams& lista = q.Params();
    for (const TChaveComEmpresa& c : ChavesComEmpresa) {
        for (qsizetype i = 0; i < marcadores.size() && i < lista.Count(); ++i) {
            if (marcadores[i].compare(c.Nome, Qt::CaseInsensitive) != 0) continue;
            const std::optional<TChaveLida> chave = ChaveDoParametro(lista.BoundValue(int(i)));
            if (!chave || !ChaveNoEscopo(q, *sessao, c, *chave))
                throw Exception(MensagemSemDireitoEmpresa(*sessao));
        }
    }
    if (ParametrosEmpresa.isEmpty() && ParametrosGrupoEmpresas.isEmpty()) return;
    for (qsizetype i = 0; i < marcadores.size() && i < lista.Count(); ++i) {
        const std::optional<TChaveEscopo> escopo = EscopoDoNome(marcadores[i]);
        if (!escopo) continue;
        const std::optional<TChaveLida> chave = ChaveDoParametro(lista.BoundValue(int(i)));
        if (!chave || (!chave->Nula && !DireitoEscopo(q.Database(), *sessao, *escopo, chave->Valor)))
            throw Exception(MensagemSemDireitoEmpresa(*sessao));
    }
}
