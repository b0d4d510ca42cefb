#include "server/LibEscopoAplicacao.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibAplicacaoDelta.h"
#include "server/LibLeituraComandos.h"
#include "server/LibValoresProvider.h"
#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

// Whether the row that `chave` names through `c` belongs to a company of the user's (or to none):
// read as the query's own transaction sees it (a título just written in it), else in the
// connection's shared reading transaction. An apply gives its statements, so that the check is
// prepared once for all its rows.
bool ChaveNoEscopo(const TCvCustomQuery& q, TSession& sessao, const TCvDataSetProvider::TChaveComEmpresa& c,
                   const TChaveLida& chave, TComandosAplicacao* comandos) {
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

namespace {

// The values a row had and will have in column i.
// (at most two, kept in place: the checks ask for every row)
struct TValoresColuna {
    TValorDelta Valores[2];
    int Quantos = 0;
    void Adiciona(TValorDelta v) { Valores[Quantos++] = std::move(v); }
    const TValorDelta* begin() const { return Valores; }
    const TValorDelta* end() const { return Valores + Quantos; }
};
TValoresColuna ValoresDaColuna(const TLinhaDelta& linha, int i) {
    TValoresColuna v;
    if (linha.Tipo != 2 && linha.TemAntigo(i)) v.Adiciona(linha.Antigo(i));
    if (linha.Tipo == 2 && linha.TemNovo(i)) v.Adiciona(linha.Novo(i));
    if (linha.Tipo == 1 && linha.TemNovo(i)) v.Adiciona(linha.Atual(i));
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
        if (!f.IsNull() &&
            (tipo == TFieldType::ftString || tipo == TFieldType::ftFixedChar || tipo == TFieldType::ftMemo))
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
        if (leitura == ap.leituras.end())
            leitura = ap.leituras.emplace(consulta, TLeituraEmLote(consulta)).first;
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
bool ChaveDoNivelNoEscopo(TCvCustomQuery& q, const TNivel& n, int coluna,
                          const TCvDataSetProvider::TChaveComEmpresa& c, const TChaveLida& chave,
                          TAplicacao& ap) {
    if (chave.Nula || chave.Valor == 0 || !q.Database() || !n.Grupo())
        return ChaveNoEscopo(q, *ap.sessao, c, chave, &ap.comandos);
    TCvTransaction* t = q.Transaction();
    TCvTransaction* leitura = t && t->Active() ? t : &q.Database()->SharedReadTransaction();
    const TSuspendeAutoStop semFim(leitura == t ? t : nullptr);
    const TLinhaLida l =
        LinhaLida(q, n, ap, c.Consulta, leitura, chave.Valor, [&](std::vector<qint64>& chaves) {
            n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& r) {
                for (const TValorDelta& v : ValoresDaColuna(r, coluna)) {
                    const std::optional<TChaveLida> k = ChaveDoValorDelta(v);
                    if (k && !k->Nula && k->Valor != 0) chaves.push_back(k->Valor);
                }
            });
        });
    const std::optional<TChaveLida> empresa =
        l && !l->Chaves.empty() ? l->Chaves.front() : std::optional<TChaveLida>(TChaveLida{true, 0});
    return empresa &&
           (empresa->Nula || DireitoEscopo(q.Database(), *ap.sessao, TChaveEscopo::Empresa, empresa->Valor));
}

} // namespace

// The company and group keys a row had and will have must all be the user's.
bool LinhaNoEscopo(const TNivel& n, const TLinhaDelta& linha, TCvCustomQuery& q, TAplicacao& ap) {
    if (!ap.sessao || (n.Escopo.empty() && !n.FaltaEscopo && n.Chaves.empty())) return true;
    if (n.FaltaEscopo) return false;
    const auto valores = [&](int i) { return ValoresDaColuna(linha, i); };
    for (const auto& [i, tipo] : n.Escopo) {
        for (const TValorDelta& v : valores(i)) {
            const auto chave = ChaveDoValorDelta(v);
            if (!chave) return false;
            if (!chave->Nula && !DireitoEscopo(q.Database(), *ap.sessao, tipo, chave->Valor)) return false;
        }
    }
    for (const auto& [i, c] : n.Chaves) {
        for (const TValorDelta& v : valores(i)) {
            const auto chave = ChaveDoValorDelta(v);
            if (!chave || !ChaveDoNivelNoEscopo(q, n, i, *c, *chave, ap)) return false;
        }
    }
    return true;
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
        if (escopo || comparada)
            condicoes.append(NomeEntreAspas(coluna) + u" is not distinct from :OLD_"_s + c.Nome);
    }
    if (condicoes.isEmpty()) return false;
    const TSuspendeAutoStop semFim(q.Transaction());
    TCvQuery& s = ComandoPreparado(
        ap.comandos,
        u"select count(*) from %1 where %2"_s.arg(NomeEntreAspas(tabela), condicoes.join(u" and "_s)),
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
        if (n.Colunas[i].Tipo != TipoCampo::DataSet &&
            n.Colunas[i].Origem.compare(origem, Qt::CaseInsensitive) == 0)
            return int(i);
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        const TColunaPacote& c = n.Colunas[i];
        if (c.Tipo == TipoCampo::DataSet || c.Nome.compare(coluna, Qt::CaseInsensitive) != 0) continue;
        if (c.Origem.isEmpty() || c.Origem.startsWith(tabela + QLatin1Char('.'), Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

// The value a row's column had before the change, or has after it; null when the delta lacks it.
std::optional<TValorDelta> ValorDaLinha(const TLinhaDelta& linha, int i, TMomento momento) {
    if (momento == TMomento::Antes || linha.Tipo == 0 || linha.Tipo == 3)
        return linha.Tipo == 2 ? linha.NovoSeHouver(i) : linha.AntigoSeHouver(i);
    if (linha.Tipo == 2 || (linha.Alterado(i) && linha.TemNovo(i))) return linha.NovoSeHouver(i);
    return linha.AntigoSeHouver(i);
}

namespace {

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
    const TReferenciaTabela* r =
        n.Mestre->FieldLink.isEmpty() ? nullptr : filha.Referencia(n.Mestre->FieldLink);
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
    const std::optional<TValorDelta> v = ValorDaLinha(lm, i, TMomento::Depois);
    return TLigacaoMestre{r->Coluna,
                          v ? ChaveDoValorDelta(*v) : std::optional<TChaveLida>(TChaveLida{true, 0})};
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
    if (!alvo || !meta.TemEscopo(r->Tabela) || alvo->Pk.isEmpty() || alvo->Pk != r->ColunaAlvo)
        return nullptr;
    return r;
}

// The same for the table's column that the level's column `i` holds.
const TReferenciaTabela* ReferenciaPorChave(const TMetadadosEscopo& meta, const TTabelaEscopo& t,
                                            const TNivel& n, int i) {
    if (i < 0) return nullptr;
    for (const TReferenciaTabela& r : t.Referencias)
        if (ColunaDaTabelaNoDelta(n, t.Nome, r.Coluna) == i) return ReferenciaLidaPorChave(meta, t, r.Coluna);
    return nullptr;
}

TLinhaLida LinhaLida(TCvCustomQuery& q, const TNivel& n, TAplicacao& ap, const QString& consulta,
                     TCvTransaction* transacao, qint64 chave,
                     const std::function<void(std::vector<qint64>&)>& chavesDoNivel);
bool ValorNoEscopo(TCvDataBase* banco, TSession& sessao, TTipoValorEscopo tipo,
                   const std::optional<TChaveLida>& chave, const QString& lista,
                   const std::optional<TLigacaoMestre>& ligacao);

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
        const QString lista =
            e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? referida->Textos[campo] : QString();
        const std::optional<TChaveLida> valor = e.Tipo == TTipoValorEscopo::EmpresasDoGrupo
                                                    ? std::optional<TChaveLida>()
                                                    : referida->Chaves[campo];
        if (!ValorNoEscopo(q.Database(), *ap.sessao, e.Tipo, valor, lista, std::nullopt)) return false;
    }
    return true;
}

// The keys that the rows of the level's group written to `t` will hold in the level's column `i`
// (a plain insert's, a change's of that column).
void ChavesEscritas(const TNivel& n, const TTabelaEscopo& t, int i, std::vector<qint64>& chaves) {
    if (i < 0) return;
    const bool daTabela[4] = {false, n.Tabelas[1].compare(t.Nome, Qt::CaseInsensitive) == 0,
                              n.Tabelas[2].compare(t.Nome, Qt::CaseInsensitive) == 0, false};
    n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& x) {
        if (x.Tipo < 0 || x.Tipo > 3 || !daTabela[x.Tipo]) return;
        if (x.Tipo == 2 ? !n.InsercaoSimples : !x.Alterado(i)) return;
        const std::optional<TValorDelta> v = ValorDaLinha(x, i, TMomento::Depois);
        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
        if (k && !k->Nula) chaves.push_back(k->Valor);
    });
}

} // namespace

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
        const std::optional<TValorDelta> v = ValorDaLinha(linha, iPk, m);
        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
        if (!k)
            conhecidas = false;
        else if (!k->Nula)
            chaves.push_back(k->Valor);
    }
    for (auto& [consulta, lote] : ap.lotes) {
        // a read of another table keeps what it read; one whose table is not known forgets all
        const bool valida = lote.Leitura && lote.Leitura->Valida();
        const bool outra =
            valida && !tabela.isEmpty() && lote.Leitura->Tabela().compare(tabela, Qt::CaseInsensitive) != 0;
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

void Recusa(TAplicacao& ap, const TLinhaDelta& linha) {
    ap.errors->append({linha.Indice, linha.Tipo, MensagemSemDireitoEmpresa(*ap.sessao), 0, {}});
    ap.recusada = true;
}

namespace {

// Whether a value of the scope statement names only what the user may touch.
bool ValorNoEscopo(TCvDataBase* banco, TSession& sessao, TTipoValorEscopo tipo,
                   const std::optional<TChaveLida>& chave, const QString& lista,
                   const std::optional<TLigacaoMestre>& ligacao) {
    switch (tipo) {
    case TTipoValorEscopo::Empresa:
    case TTipoValorEscopo::GrupoEmpresas:
        return chave &&
               (chave->Nula || DireitoEscopo(banco, sessao,
                                             tipo == TTipoValorEscopo::Empresa ? TChaveEscopo::Empresa
                                                                               : TChaveEscopo::GrupoEmpresas,
                                             chave->Valor));
    case TTipoValorEscopo::EmpresasDoGrupo:
        for (const QString& e : lista.split(u',', Qt::SkipEmptyParts)) {
            const std::optional<TChaveLida> c = ChaveDoTexto(e);
            if (!c || (!c->Nula && !DireitoEscopo(banco, sessao, TChaveEscopo::Empresa, c->Valor)))
                return false;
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

} // namespace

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
    const std::optional<TValorDelta> chaveLinha =
        porValores ? std::nullopt : ValorDaLinha(linha, iPk, momento);
    if (chaveLinha) chaves.push_back(ChaveDoValorDelta(*chaveLinha));
    // A change of key takes over the row of the new key too.
    if (momento == TMomento::Antes && tipo == 1 && linha.Alterado(iPk))
        if (const std::optional<TValorDelta> nova = ValorDaLinha(linha, iPk, TMomento::Depois))
            chaves.push_back(ChaveDoValorDelta(*nova));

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
            const std::optional<TChaveLida> chave = e.Tipo == TTipoValorEscopo::EmpresasDoGrupo
                                                        ? std::optional<TChaveLida>()
                                                        : lida.Chaves[campo];
            const QString lista =
                e.Tipo == TTipoValorEscopo::EmpresasDoGrupo ? lida.Textos[campo] : QString();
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
                // the kinds of row written to this table (the level's rows are many, its kinds four)
                bool daTabela[4];
                for (int k = 0; k < 4; ++k) daTabela[k] = n.Tabelas[k].compare(t->Nome, Qt::CaseInsensitive) == 0;
                n.ParaCadaLinhaDoGrupo([&](const TLinhaDelta& r) {
                    if (r.Tipo < 0 || r.Tipo > 3 || !daTabela[r.Tipo] || (r.Tipo == 2 && n.InsercaoSimples))
                        return;
                    for (const TMomento m : {TMomento::Antes, TMomento::Depois}) {
                        if (m == TMomento::Depois && !(r.Tipo == 1 && r.Alterado(iPk))) continue;
                        const std::optional<TValorDelta> v = ValorDaLinha(r, iPk, m);
                        const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
                        if (k && !k->Nula) doNivel.push_back(k->Valor);
                    }
                });
            });
        const bool existe = guardada != nullptr;
        const bool ok =
            !existe || confere(consulta.Expressoes, *guardada, consulta.Campos, confereLigacao && c == 0);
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
    std::vector<TValorDelta> marcas;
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
        const std::optional<TValorDelta> v = ValorDaLinha(linha, i, momento);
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
            marcas.push_back(*v);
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
            consulta.Query =
                &ComandoPreparado(ap.comandos, u"select %1\nfrom RDB$DATABASE"_s.arg(lista.join(u",\n  "_s)),
                                  q.Database(), q.Transaction());
        it = ap.escopos.emplace(nome, std::move(consulta)).first;
    }
    const TAplicacao::TConsultaEscopo& consulta = it->second;
    for (const auto& [e, i] : consulta.Diretas) {
        if (novaEmpresa && e.Coluna == t->Pk) continue;
        if (ligacao && e.Coluna.compare(ligacao->Coluna, Qt::CaseInsensitive) == 0) continue;
        const std::optional<TValorDelta> v = ValorDaLinha(linha, i, momento);
        if (!v) continue;
        if (!ValorNoEscopo(q.Database(), *ap.sessao, e.Tipo, ChaveDoValorDelta(*v), {}, ligacao))
            return false;
    }
    if (confereLigacao) {
        const std::optional<TValorDelta> v =
            ValorDaLinha(linha, ColunaDaTabelaNoDelta(n, t->Nome, ligacao->Coluna), momento);
        if (v && !ValorNoEscopo(q.Database(), *ap.sessao, TTipoValorEscopo::Ligacao, ChaveDoValorDelta(*v),
                                {}, ligacao))
            return false;
    }
    if (!consulta.Query) return true;
    TCvQuery& s = *consulta.Query;
    s.SetDatabase(q.Database());
    s.SetTransaction(q.Transaction());
    for (size_t k = 0; k < marcas.size(); ++k) {
        const QString marca = u"V%1"_s.arg(k + 1);
        if (s.Params().FindParam(marca)) AtribuiValorDelta(s.ParamByName(marca), marcas[k]);
    }
    s.Open();
    const bool ok = confere(consulta.Expressoes, LinhaDoCursor(s, 0), consulta.Campos, false);
    s.Close();
    return ok;
}
