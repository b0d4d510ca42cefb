#include "server/LibAplicacaoDelta.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibComandosPreparados.h"
#include "server/LibConteudoDelta.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoAplicacao.h"
#include "server/LibLeituraComandos.h"
#include "server/LibMemoriaDelta.h"
#include "server/LibMensagensChavesCadastros.h"
#include "server/LibReservaChaves.h"
#include "server/LibValoresProvider.h"
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

// A commit the database refuses (a check made when the transaction ends) leaves nothing behind.
void CommitOuDesfaz(TCvTransaction& t) {
    try {
        t.Commit();
    } catch (...) {
        t.ForceRollback();
        throw;
    }
}

TUpdateKind KindDoDelta(int tipo) {
    return tipo == 2 ? TUpdateKind::ukInsert : tipo == 3 ? TUpdateKind::ukDelete : TUpdateKind::ukModify;
}

namespace {

const QString kRegistroAlteradoOutroUsuario =
    u"O registro foi alterado por outro usuário. Consulte-o novamente."_s;
// A new row, or a deletion, where the form only changes rows already stored: nobody else's doing.
const QString kInclusaoNaoPermitida =
    u"Não é possível incluir registros aqui: só os registros já gravados podem ser alterados."_s;
const QString kExclusaoNaoPermitida =
    u"Não é possível excluir registros aqui: só os registros já gravados podem ser alterados."_s;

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
            linha.DefineNovo(int(i), ValorUsuario(sessao));
        }
    }
}

// A nested row whose link names another master than the one it came under.
const QString kLinhaDeOutroMestre = u"A linha não pertence ao registro sob o qual foi enviada."_s;

} // namespace

// A statement's parameters by column name: OLD_ for the value before the change. A user column
// of the provider that the delta does not carry takes the connection's user on insert and change.
// Which column fills which parameter is found once per level and statement.
void PreencheParametros(TCvQuery& s, const TNivel& n, const TLinhaDelta& linha, const TAplicacao* ap) {
    const std::vector<TColunaPacote>& cols = n.Colunas;
    std::vector<TNivel::TParametroColuna>& mapa = n.Parametros[&s];
    if (mapa.size() != size_t(s.Params().Count())) {
        mapa.clear();
        for (const TParam& p : s.Params()) {
            const QString& nome = p.Name();
            TNivel::TParametroColuna m;
            m.Antigo = nome.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            m.Coluna = IndiceColuna(cols, m.Antigo ? QStringView(nome).mid(4) : QStringView(nome));
            if (n.Mestre && n.Mestre->ColunaChave >= 0 && !n.Mestre->FieldLink.isEmpty() &&
                (m.Antigo ? QStringView(nome).mid(4) : QStringView(nome))
                        .compare(n.Mestre->FieldLink, Qt::CaseInsensitive) == 0)
                m.Ligacao = m.Antigo ? 2 : 1;
            m.Usuario = m.Coluna < 0 && !m.Antigo && ap && ap->provedor &&
                        ap->provedor->ColunasUsuario.contains(nome, Qt::CaseInsensitive);
            mapa.push_back(m);
        }
    }
    int k = 0;
    for (TParam& p : s.Params()) {
        const TNivel::TParametroColuna& m = mapa[size_t(k++)];
        const int i = m.Coluna;
        if (m.Ligacao) {
            // A nested row belongs to the master it came under: a change or deletion finds it only
            // under the master's key, and a row written takes that key; one that names another
            // master is refused.
            const std::optional<TValorDelta> chave =
                ValorDaLinha(*n.Mestre->Linha, n.Mestre->ColunaChave,
                             m.Ligacao == 2 ? TMomento::Antes : TMomento::Depois);
            if (chave && !chave->Nulo) {
                if (m.Ligacao == 1 && i >= 0) {
                    const std::optional<TValorDelta> enviado = ValorDaLinha(linha, i, TMomento::Depois);
                    if (enviado && !enviado->Nulo) {
                        const std::optional<TChaveLida> a = ChaveDoValorDelta(*enviado);
                        const std::optional<TChaveLida> b = ChaveDoValorDelta(*chave);
                        if (!a || !b || a->Nula || b->Nula || a->Valor != b->Valor)
                            throw Exception(kLinhaDeOutroMestre);
                    }
                }
                AtribuiValorDelta(p, *chave);
                continue;
            }
        }
        if (m.Usuario && ap->sessao && (linha.Tipo == 1 || linha.Tipo == 2)) {
            AtribuiValorDelta(p, ValorUsuario(*ap->sessao));
            continue;
        }
        if (i < 0) {
            p.Clear();
            continue;
        }
        if (m.Antigo) {
            if (linha.TemAntigo(i))
                AtribuiValorDelta(p, linha.Antigo(i));
            else
                p.Clear();
        } else if (linha.Tipo == 2) {
            AtribuiValorDelta(p, linha.Novo(i));
        } else {
            AtribuiValorDelta(p, linha.Atual(i));
        }
    }
}

namespace {

// Whether a changed row's statement takes the new value of at least one of the columns the client
// changed (the user columns the server fills aside). One that takes none (a column the statement
// does not write, or one the query does not even have) would be reported done and write nothing.
// A row that changed nothing at all goes on as before. A column the query joins from another table
// (the name of the row's user beside its key) is what the form shows, never a change to write: a
// row whose other changes are its nested rows still goes on.
bool EscreveAlgumaAlteracao(TCvQuery& s, const TNivel& n, const TLinhaDelta& linha, const TAplicacao& ap,
                            const QString& sqlDaLeitura) {
    // the query's own table, read from its text once for the rows of one query that follow
    thread_local QString ultimoSql, ultimaTabela;
    const auto tabela = [&]() -> const QString& {
        if (sqlDaLeitura != ultimoSql) {
            ultimaTabela = PrimeiraTabelaDoFrom(sqlDaLeitura);
            ultimoSql = sqlDaLeitura;
        }
        return ultimaTabela;
    };
    const std::vector<TNivel::TParametroColuna>& mapa = n.Parametros[&s];
    bool alterou = false;
    for (size_t i = 0; i < n.Colunas.size(); ++i) {
        if (n.Colunas[i].Tipo == TipoCampo::DataSet || !linha.Alterado(int(i))) continue;
        if (ap.provedor && ap.provedor->ColunasUsuario.contains(n.Colunas[i].Nome, Qt::CaseInsensitive))
            continue;
        const QString& origem = n.Colunas[i].Origem;
        const qsizetype ponto = origem.indexOf(u'.');
        if (ponto > 0 && !tabela().isEmpty() && origem.left(ponto).compare(tabela(), Qt::CaseInsensitive) != 0)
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
// no row, fail: a changed or deleted row as changed by another user, a new row as one the form
// does not take (an INSERT ... SELECT that finds its row already written, and a procedure, answer
// for themselves).
void AplicaPorUpdateSql(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    TCvUpdateSql* upd = q.UpdateObject();
    const TUpdateKind kind = KindDoDelta(linha.Tipo);
    const QString& texto = upd->SQL(kind);
    if (texto.trimmed().isEmpty()) {
        // A nested row that the client deletes with its master (cascaded deletes) goes with the
        // master's own deletion, or stays when it is not the master's to delete (a list only read).
        if (linha.Tipo == 3 && n.Mestre && n.Mestre->Linha->Tipo == 3) return;
        throw Exception(linha.Tipo == 2   ? kInclusaoNaoPermitida
                        : linha.Tipo == 3 ? kExclusaoNaoPermitida
                                          : kRegistroAlteradoOutroUsuario);
    }
    bool conferir = false;
    TCvQuery* comando =
        linha.Tipo == 2 ? nullptr : ComandoComOriginais(q, texto, n, linha.Tipo, ap, conferir);
    TCvQuery& s = comando ? *comando : upd->Query(kind, q);
    PreencheParametros(s, n, linha, &ap);
    if (linha.Tipo == 1 && !EscreveAlgumaAlteracao(s, n, linha, ap, q.SQL()))
        throw Exception(kRegistroAlteradoOutroUsuario);
    s.ExecSQL();
    const bool alteracao =
        s.StatementType() == TStatementType::Update || s.StatementType() == TStatementType::Delete;
    if ((conferir || alteracao) && s.RowsAffected() == 0)
        throw Exception(linha.Tipo == 2 ? kInclusaoNaoPermitida : kRegistroAlteradoOutroUsuario);
}

} // namespace

bool ColunaDaTabela(const TColunaPacote& c, const QString& tabela, QString& coluna) {
    if (c.Tipo == TipoCampo::DataSet || c.SomenteLeitura || c.Origem.isEmpty()) return false;
    const qsizetype ponto = c.Origem.indexOf(u'.');
    if (ponto < 0 || c.Origem.left(ponto).compare(tabela, Qt::CaseInsensitive) != 0) return false;
    coluna = c.Origem.mid(ponto + 1);
    return true;
}

namespace {

// One row through statements written here for the first table of the query's FROM clause; the
// row is found by every non-BLOB value it had before the change. The statements of one apply are
// prepared once for each table, kind of change and set of columns, and serve every row alike.
void AplicaGerado(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols, const TLinhaDelta& linha,
                  TAplicacao& ap) {
    const QString tabela = PrimeiraTabelaDoFrom(q.SQL());
    if (tabela.isEmpty()) throw Exception(u"Tabela para atualização não encontrada."_s);
    QStringList partes, onde;
    std::vector<TValorDelta> valores;
    std::vector<TValorDelta> valoresOnde;
    for (size_t i = 0; i < cols.size(); ++i) {
        QString coluna;
        if (!ColunaDaTabela(cols[i], tabela, coluna)) continue;
        if (linha.Tipo == 2) {
            if (linha.Alterado(int(i))) {
                TValorDelta novo = linha.Novo(int(i));
                if (novo.Nulo) continue;
                partes.append(NomeEntreAspas(coluna));
                valores.push_back(std::move(novo));
            }
            continue;
        }
        if (linha.Tipo == 1 && linha.Alterado(int(i))) {
            partes.append(NomeEntreAspas(coluna) + u" = ?"_s);
            valores.push_back(linha.Novo(int(i)));
        }
        if (cols[i].Tipo == TipoCampo::Memo || cols[i].Tipo == TipoCampo::Blob) continue;
        TValorDelta antigo = linha.Antigo(int(i));
        if (antigo.Nulo) {
            onde.append(NomeEntreAspas(coluna) + u" IS NULL"_s);
        } else {
            onde.append(NomeEntreAspas(coluna) + u" = ?"_s);
            valoresOnde.push_back(std::move(antigo));
        }
    }
    QString sql;
    if (linha.Tipo == 2) {
        // A row of nothing but nulls is still a row: the table's defaults and triggers fill it.
        if (partes.isEmpty()) {
            sql = u"INSERT INTO %1 DEFAULT VALUES"_s.arg(NomeEntreAspas(tabela));
        } else {
            QStringList marcas;
            for (qsizetype i = 0; i < partes.size(); ++i)
                marcas.append(u"?"_s);
            sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(NomeEntreAspas(tabela), partes.join(u", "_s),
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
        sql = u"UPDATE %1 SET %2 WHERE %3"_s.arg(NomeEntreAspas(tabela), partes.join(u", "_s),
                                                 onde.join(u" AND "_s));
    } else {
        sql = u"DELETE FROM %1 WHERE %2"_s.arg(NomeEntreAspas(tabela), onde.join(u" AND "_s));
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
    for (const TValorDelta& v : valores)
        AtribuiValorDelta(s.Params()[k++], v);
    for (const TValorDelta& v : valoresOnde)
        AtribuiValorDelta(s.Params()[k++], v);
    s.ExecSQL();
    if (s.RowsAffected() == 0) throw Exception(kRegistroAlteradoOutroUsuario);
}

void AplicaLinhas(TCvCustomQuery& q, const std::vector<TColunaPacote>& cols,
                  const std::vector<TLinhaDelta>& linhas, TAplicacao& ap, const TMestre* mestre = nullptr);

// The master's column whose value the detail's read takes: the column named as the detail's
// marker, when all its markers name one; -1 otherwise.
int ColunaChaveDoMestre(const TCvCustomQuery& detalhe, const TNivel& mestre) {
    const QStringList& marcadores = detalhe.MarkerNames();
    if (marcadores.isEmpty()) return -1;
    for (const QString& m : marcadores)
        if (m.compare(marcadores.first(), Qt::CaseInsensitive) != 0) return -1;
    return IndiceColuna(mestre.Colunas, marcadores.first());
}

// The nested rows of a master row; only detail queries of the master's own query are written.
void AplicaAninhadas(TCvCustomQuery& q, const TNivel& n, const TLinhaDelta& linha, TAplicacao& ap) {
    size_t k = 0;
    for (const auto& c : n.Colunas) {
        if (c.Tipo != TipoCampo::DataSet) continue;
        if (k < linha.Aninhadas.size() && !linha.Aninhadas[k].empty()) {
            TCvCustomQuery* d = QueryPorNome(&q, c.Nome);
            if (!d || !d->DataSource() || d->DataSource()->DataSet() != &q)
                throw Exception(u"Consulta de detalhe %1 não encontrada."_s.arg(c.Nome));
            const TMestre mestre{&n, &linha, d->FieldLink(), int(k), ColunaChaveDoMestre(*d, n)};
            AplicaLinhas(*d, c.Filhas, linha.Aninhadas[k], ap, &mestre);
        }
        if (ap.Parou()) return;
        ++k;
    }
}

// The provider's own message for a violated unique key it names, a register's for the keys of the
// registers' codes; the database's otherwise.
QString MensagemChaveUnica(const TAplicacao& ap, const ERemoteError& r) {
    if (r.SqlCode() != -803) return r.Message();
    if (!ap.provedor) return MensagemChaveCadastro(r.Message()).value_or(r.Message());
    for (auto it = ap.provedor->MensagensChaveUnica.cbegin(); it != ap.provedor->MensagensChaveUnica.cend();
         ++it)
        if (r.Message().contains(u'"' + it.key() + u'"', Qt::CaseInsensitive)) return it.value();
    return MensagemChaveCadastro(r.Message()).value_or(r.Message());
}

// The key a new row takes: the user's reserved range it came from no longer counts it.
void AnotaChaveDaLinha(const TNivel& n, const TLinhaDelta& linha, const TAplicacao& ap) {
    const QString& tabela = n.Tabelas[2];
    const TTabelaEscopo* t = tabela.isEmpty() || !ap.metadados ? nullptr : ap.metadados->Tabela(tabela);
    if (!t || t->Pk.isEmpty()) return;
    const std::optional<TValorDelta> v =
        ValorDaLinha(linha, ColunaDaTabelaNoDelta(n, t->Nome, t->Pk), TMomento::Depois);
    const std::optional<TChaveLida> k = v ? ChaveDoValorDelta(*v) : std::nullopt;
    if (k && !k->Nula) AnotaChaveInserida(t->Nome, k->Valor);
}

// Two values of one column, neither null: the same number (exact decimals at any scale), date,
// text or bytes.
bool MesmoValorDelta(const TValorDelta& a, const TValorDelta& b) {
    if (a.Escala != b.Escala) {
        __int128 x = a.Inteiro, y = b.Inteiro;
        for (int e = a.Escala; e < b.Escala; ++e)
            x *= 10;
        for (int e = b.Escala; e < a.Escala; ++e)
            y *= 10;
        return x == y && a.Real == b.Real && a.Texto == b.Texto && a.Bytes == b.Bytes;
    }
    return a.Inteiro == b.Inteiro && a.Real == b.Real && a.Texto == b.Texto && a.Bytes == b.Bytes;
}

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
        const std::function<void(const TLinhaAplicada&)>* valida = nullptr;
        if (ap.provedor && &q == ap.provedor->DataSet && ap.provedor->ValidaLinha)
            valida = &ap.provedor->ValidaLinha;
        if (ap.provedor && &q != ap.provedor->DataSet)
            for (const auto& [detalhe, f] : ap.provedor->ValidaLinhaDetalhe)
                if (detalhe == &q && f) valida = &f;
        if (valida) {
            TLinhaAplicada a;
            a.Tipo = linha.Tipo;
            a.Query = &q;
            a.TipoMestre = n.Mestre && n.Mestre->Linha ? n.Mestre->Linha->Tipo : -1;
            const auto chave = [](const TValorDelta& v) -> std::optional<qint64> {
                const std::optional<TChaveLida> c = ChaveDoValorDelta(v);
                if (!c || c->Nula) return std::nullopt;
                return c->Valor;
            };
            a.ChaveOriginal = [&](QStringView coluna) -> std::optional<qint64> {
                for (size_t i = 0; i < n.Colunas.size() && linha.TemAntigo(int(i)); ++i)
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) == 0)
                        return chave(linha.Antigo(int(i)));
                return std::nullopt;
            };
            a.ChaveNova = [&](QStringView coluna) -> std::optional<qint64> {
                for (size_t i = 0; i < n.Colunas.size(); ++i) {
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) != 0) continue;
                    if (linha.Alterado(int(i)))
                        return linha.TemNovo(int(i)) ? chave(linha.Novo(int(i))) : std::nullopt;
                    return linha.TemAntigo(int(i)) ? chave(linha.Antigo(int(i))) : std::nullopt;
                }
                return std::nullopt;
            };
            a.ChaveDepois = [&](QStringView coluna) -> std::optional<TChaveLida> {
                for (size_t i = 0; i < n.Colunas.size(); ++i)
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) == 0) {
                        const std::optional<TValorDelta> v = ValorDaLinha(linha, int(i), TMomento::Depois);
                        return v ? ChaveDoValorDelta(*v) : std::optional<TChaveLida>(TChaveLida{true, 0});
                    }
                return TChaveLida{true, 0};
            };
            a.Escreve = [&](QStringView coluna) -> bool {
                for (size_t i = 0; i < n.Colunas.size(); ++i) {
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) != 0) continue;
                    if (linha.Tipo == 2) {
                        const std::optional<TValorDelta> v = ValorDaLinha(linha, int(i), TMomento::Depois);
                        return v && !v->Nulo;
                    }
                    if (linha.Tipo != 1 || !linha.Alterado(int(i))) return false;
                    const std::optional<TValorDelta> antes = ValorDaLinha(linha, int(i), TMomento::Antes);
                    const std::optional<TValorDelta> depois = ValorDaLinha(linha, int(i), TMomento::Depois);
                    const bool nuloAntes = !antes || antes->Nulo, nuloDepois = !depois || depois->Nulo;
                    if (nuloAntes || nuloDepois) return nuloAntes != nuloDepois;
                    return !MesmoValorDelta(*antes, *depois);
                }
                return false;
            };
            a.DataDepois = [&](QStringView coluna) -> std::optional<double> {
                for (size_t i = 0; i < n.Colunas.size(); ++i)
                    if (QStringView(n.Colunas[i].Nome).compare(coluna, Qt::CaseInsensitive) == 0) {
                        const std::optional<TValorDelta> v = ValorDaLinha(linha, int(i), TMomento::Depois);
                        if (!v || v->Nulo) return std::nullopt;
                        return v->Real;
                    }
                return std::nullopt;
            };
            (*valida)(a);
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
        const std::optional<TValorDelta> v =
            t && !t->Pk.isEmpty()
                ? ValorDaLinha(*linha, ColunaDaTabelaNoDelta(n, t->Nome, t->Pk), TMomento::Depois)
                : std::nullopt;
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
            erro =
                TApplyError{linha->Indice, linha->Tipo, MensagemChaveUnica(ap, r), r.SqlCode(), r.GdsCodes()};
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

QMutex& MutexEsperaNovaTentativa() {
    static QMutex m;
    return m;
}

std::function<void(int)>& EsperaNovaTentativaDefinida() {
    static std::function<void(int)> espera;
    return espera;
}

void EsperaNovaTentativa(int tentativa) {
    std::function<void(int)> espera;
    {
        QMutexLocker lock(&MutexEsperaNovaTentativa());
        espera = EsperaNovaTentativaDefinida();
    }
    if (espera)
        espera(tentativa);
    else
        QThread::msleep(quint32(tentativa * QRandomGenerator::global()->bounded(15, 50)));
}

void ExecutaNaTransacao(TCvCustomQuery& q, const QString& sql) {
    // the statements of every apply (its rules, savepoints and marks), kept prepared
    if (q.Database())
        if (TCvQuery* doAnexo = ComandoDoAnexo(*q.Database(), sql, q.Transaction())) {
            doAnexo->ExecSQL();
            return;
        }
    TCvQuery s;
    s.SetDatabase(q.Database());
    s.SetTransaction(q.Transaction());
    s.SetSQL(sql);
    s.ExecSQL();
}

// Names the provider's rows carry into their transaction (MarcasTransacao), set for the time the
// rows are written; null clears one.
void MarcaTransacao(TCvCustomQuery& q, const std::vector<std::pair<QString, QString>>& marcas, bool limpa) {
    // the names and values are the program's own, quoted as texts
    const auto texto = [](const QString& t) { return u'\'' + QString(t).replace(u'\'', u"''"_s) + u'\''; };
    for (const auto& [nome, valor] : marcas)
        ExecutaNaTransacao(q, u"execute block as declare i integer; begin i = rdb$set_context('USER_TRANSACTION', "
                              "%1, %2); end"_s.arg(texto(nome), limpa ? u"null"_s : texto(valor)));
}

// Clears the marks when the rows are done, also on the way out of a refusal (best effort: the
// error that stopped the rows is the one the client must see). A transaction of the apply's own
// ends with the apply, and its marks with it.
class TMarcasAplicacao {
public:
    TMarcasAplicacao(TCvCustomQuery& q, const std::vector<std::pair<QString, QString>>& marcas, bool propria)
        : q_(q), marcas_(marcas), propria_(propria) {
        MarcaTransacao(q_, marcas_, false);
    }
    ~TMarcasAplicacao() {
        if (propria_ || marcas_.empty() || !q_.Transaction() || !q_.Transaction()->Active()) return;
        try {
            MarcaTransacao(q_, marcas_, true);
        } catch (...) {
        }
    }
    TMarcasAplicacao(const TMarcasAplicacao&) = delete;
    TMarcasAplicacao& operator=(const TMarcasAplicacao&) = delete;

private:
    TCvCustomQuery& q_;
    const std::vector<std::pair<QString, QString>>& marcas_;
    bool propria_;
};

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

namespace {
// Whether every row is new, and every nested row too (under its new master); rows of a master
// that is not new are not new work of its own (`mestreNovo` false).
bool SoLinhasNovas(const std::vector<TLinhaDelta>& linhas, bool mestreNovo) {
    for (const TLinhaDelta& l : linhas) {
        if (l.Tipo != 2 || !mestreNovo) return false;
        for (const std::vector<TLinhaDelta>& aninhadas : l.Aninhadas)
            if (!SoLinhasNovas(aninhadas, true)) return false;
    }
    return true;
}
} // namespace

void DefineEsperaNovaTentativaAplicacao(std::function<void(int tentativa)> espera) {
    QMutexLocker lock(&MutexEsperaNovaTentativa());
    EsperaNovaTentativaDefinida() = std::move(espera);
}

// The rows of a client's delta into the provider's tables, as ApplyUpdates answers them.
namespace {
std::atomic<bool> g_parando{false};
}

void DefineServidorParandoAplicacoes(bool parando) {
    g_parando.store(parando, std::memory_order_relaxed);
}

bool ServidorParandoAplicacoes() {
    return g_parando.load(std::memory_order_relaxed);
}

int AplicaDelta(TCvDataSetProvider& p, const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) {
    if (ServidorParandoAplicacoes()) throw Exception(u"O servidor está parando: nada foi gravado."_s);
    if (!p.DataSet || !p.DataSet->Transaction())
        throw Exception(u"Provedor %1 sem transação."_s.arg(p.Name()));
    TCvTransaction& t = *p.DataSet->Transaction();
    // Joins the client's transaction and leaves it open; otherwise one of its own. Which one is
    // known before anything here prepares the query (a prepare starts the transaction it reads
    // in): a transaction this apply started is its own, committed or undone by it, and never left
    // open for a later apply to take for the client's.
    const bool propria = !t.Active();
    struct TFimDaPropria {
        TCvTransaction& t;
        bool propria;
        ~TFimDaPropria() {
            if (!propria || !t.Active()) return;
            try {
                t.Rollback();
            } catch (const Exception&) {
            }
        }
    } fimDaPropria{t, propria};
    // The client's own texts have columns of their own, not the query's.
    if (!(p.Options & poAllowCommandText))
        ConfereCamposDelta(LeCamposDelta(delta), ColunasDe(*p.DataSet, true), p.Name());
    // The rights its rows ask, and what it would take once read, are known by walking the delta
    // without building any of it: a user who may not write through the provider, or a delta the
    // server has no room for, costs no more than the walk.
    const TMedidaDelta medida = MedeDelta(delta);
    if (TSession* sessao = p.Sessao(); sessao && sessao->Autenticado && p.DataSet->Database())
        ConfereDireitosPedidos(*p.DataSet->Database(), *sessao, p, medida.Inclui, medida.Altera,
                               medida.Exclui,
                               p.DataSet->Transaction()->Active() ? p.DataSet->Transaction() : nullptr);
    if (medida.GrandeDemais()) throw Exception(QString::fromUtf16(kDeltaGrandeDemais).arg(medida.Linhas));
    // (declared before the delta, so that the room is given back once the delta is gone)
    const TReservaMemoriaDelta reserva(medida);
    TDeltaLido d = LeDelta(delta);
    if (!p.SoInclusoes.isEmpty() && !SoLinhasNovas(d.Linhas, true)) throw Exception(p.SoInclusoes);
    ConfereTextosDelta(d);
    // Only a provider given a table to update takes changes, and only into that table.
    if (EscreveSemTabela(*p.DataSet, d.Colunas, d.Linhas, p.GeraComandos))
        throw ERemoteError(u"O provedor %1 é somente para leitura."_s.arg(p.Name()));
    // The provider's own checks come after the rights: a user who may not write through it never
    // reaches them.
    const qsizetype errosAntesDaConferencia = errors.size();
    p.ConfereDelta(d, errors);
    if (errors.size() != errosAntesDaConferencia) return int(errors.size());
    if (TSession* sessao = p.Sessao(); sessao && !p.ColunasUsuario.isEmpty())
        GravaUsuario(p.ColunasUsuario, *sessao, d.Colunas, d.Linhas);
    const qsizetype errosAntes = errors.size();
    for (int tentativa = 1;; ++tentativa) {
        errors.resize(errosAntes);
        if (propria && !t.Active()) t.StartTransaction();
        TAplicacao ap{maxErrors, &errors, &p, p.Sessao(), {}, {}, false, {}, {}, {}, 0, 0, {}, {}, {}, {}};
        if (ap.sessao && p.DataSet->Database()) ap.metadados = TMetadadosEscopo::Do(*p.DataSet->Database());
        TChavesDaAplicacao chaves;
        // In the client's transaction a refused row takes back what this apply wrote, and no more.
        const bool pontoAplicacao = !propria && ap.metadados;
        const auto desfazAplicacao = [&] {
            if (!pontoAplicacao || !t.Active()) return;
            try {
                ExecutaNaTransacao(*p.DataSet, u"rollback to savepoint LUMETRA_APLICACAO"_s);
            } catch (const Exception&) {
            }
        };
        try {
            if (pontoAplicacao) ExecutaNaTransacao(*p.DataSet, u"savepoint LUMETRA_APLICACAO"_s);
            if (p.ConfereRegrasDelta) {
                // In the client's transaction the packet's own rows go back on a refusal.
                if (!propria) ExecutaNaTransacao(*p.DataSet, u"SAVEPOINT CV_PACOTE"_s);
                ExecutaNaTransacao(*p.DataSet, u"execute procedure P_CV_INICIADELTA"_s);
            }
            {
                const TMarcasAplicacao marcas(*p.DataSet, p.MarcasTransacao, propria);
                AplicaLinhas(*p.DataSet, d.Colunas, d.Linhas, ap);
            }
            // stopped halfway by the host's stop: what it wrote goes back
            if (ServidorParandoAplicacoes()) throw Exception(u"O servidor está parando: nada foi gravado."_s);
            if (p.ConfereRegrasDelta) {
                if (errors.size() == errosAntes && !d.Linhas.empty()) {
                    try {
                        ExecutaNaTransacao(*p.DataSet, u"execute procedure P_CV_CONFEREDELTA"_s);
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
                        ExecutaNaTransacao(*p.DataSet, u"ROLLBACK TO SAVEPOINT CV_PACOTE"_s);
                    ExecutaNaTransacao(*p.DataSet, u"RELEASE SAVEPOINT CV_PACOTE ONLY"_s);
                    ExecutaNaTransacao(*p.DataSet, u"execute procedure P_CV_FIMDELTA"_s);
                }
            }
        } catch (const EDatabaseError& e) {
            if (propria && t.Active()) t.Rollback();
            if (!propria && p.ConfereRegrasDelta) DesfazPacote(*p.DataSet);
            desfazAplicacao();
            if (propria && e.IsLockConflict() && tentativa < kTentativasTravamento) {
                EsperaNovaTentativa(tentativa);
                continue;
            }
            throw;
        } catch (...) {
            if (propria && t.Active()) t.Rollback();
            if (!propria && p.ConfereRegrasDelta) DesfazPacote(*p.DataSet);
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
            ExecutaNaTransacao(*p.DataSet, desfaz ? u"rollback to savepoint LUMETRA_APLICACAO"_s
                                                  : u"release savepoint LUMETRA_APLICACAO only"_s);
        }
        if (propria && tentativa < kTentativasTravamento &&
            std::any_of(errors.cbegin() + errosAntes, errors.cend(), ErroDeTravamento)) {
            EsperaNovaTentativa(tentativa);
            continue;
        }
        return int(errors.size());
    }
}

namespace {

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

} // namespace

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
        condicoes.append(NomeEntreAspas(coluna) + u" is not distinct from :OLD_"_s + parametro);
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
    // A nested row is changed or deleted only under the master it came under: its stored link is
    // the master's key (the parameter takes the master's, not the client's).
    if (n.Mestre && n.Mestre->ColunaChave >= 0 && !n.Mestre->FieldLink.isEmpty()) {
        const int i = IndiceColuna(n.Colunas, n.Mestre->FieldLink);
        if (i >= 0 && origem(i).compare(n.Mestre->FieldLink, Qt::CaseInsensitive) == 0)
            adiciona(origem(i), n.Colunas[size_t(i)].Nome);
    }
    if (condicoes.isEmpty()) return nullptr;
    return &ComandoPreparado(ap.comandos, ComCondicao(texto, c, condicoes.join(u" and "_s)), q.Database(),
                             q.Transaction());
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

QString TabelaDaInsercaoDoNivel(TCvCustomQuery& q, bool geraComandos) {
    if (!q.UpdateObject() && !geraComandos) return {};
    TNivel n;
    TabelasEscritas(q, n);
    return n.Tabelas[2];
}
