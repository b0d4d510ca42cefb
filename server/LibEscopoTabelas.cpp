/*
 * Reads table, key and reference definitions from the Firebird system tables and builds from them
 * the SQL expressions that give the companies and groups a row touches. Le fills one object in
 * steps that depend on each other: columns, keys, references, company columns, then the flag per
 * table that TemEscopo answers from. Do shares that object between connections, which only read
 * it. EscopoDaLinha and EscopoDaReferencia both start the recursive EscopoDoAlvo, which climbs the
 * references. TLeituraEmLote stands apart: it turns a read by one key into a read by key ranges,
 * through Consulta, Faixas and Le.
 */
#include "server/LibEscopoTabelas.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibEscopoEmpresa.h"
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kEmpresas = u"EMPRESAS"_s;
const QString kGrupoEmpresas = u"GRUPOEMPRESAS"_s;
// A reference chain longer than this is not followed (no table of the system comes near it).
constexpr int kNivelMaximo = 6;

// Columns that the modules name as a company or group key although the database declares no
// reference for them (tables kept for another system).
bool NomeDeEmpresa(const QString& coluna) {
    return coluna == u"FK_EMPRESAS"_s || coluna == u"FK_EMPRESA"_s;
}
bool NomeDeGrupo(const QString& coluna) {
    return coluna == u"FK_GRUPOEMPRESAS"_s;
}

} // namespace

// Doubling the inner quotes keeps a name such as A"B in one piece: it comes out as "A""B".
QString NomeCitado(const QString& identificador) {
    return QLatin1Char('"') + QString(identificador).replace(u'"', u"\"\""_s) + QLatin1Char('"');
}

// The pointer leads into Referencias, so it holds only while that vector is not changed. Null
// means that the column has no single-column reference.
const TReferenciaTabela* TTabelaEscopo::Referencia(QStringView coluna) const {
    for (const TReferenciaTabela& r : Referencias)
        if (coluna.compare(r.Coluna, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

std::shared_ptr<const TMetadadosEscopo> TMetadadosEscopo::Le(TCvDataBase& banco) {
    auto m = std::make_shared<TMetadadosEscopo>();
    TCvTransaction t(banco, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetDatabase(&banco);
    q.SetTransaction(&t);
    // The user tables and their columns.
    q.SetSQL(u"select trim(F.RDB$RELATION_NAME), trim(F.RDB$FIELD_NAME)\n"
             "from RDB$RELATION_FIELDS F\n"
             "join RDB$RELATIONS R on R.RDB$RELATION_NAME = F.RDB$RELATION_NAME\n"
             "where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null\n"
             "order by F.RDB$RELATION_NAME, F.RDB$FIELD_POSITION"_s);
    for (q.Open(); !q.Eof(); q.Next()) {
        // The first column row of a table creates its entry; later rows find it and append, so
        // Colunas keeps the order of the field positions.
        TTabelaEscopo& tab = m->tabelas_[q.Fields(0).AsString()];
        tab.Nome = q.Fields(0).AsString();
        tab.Colunas.append(q.Fields(1).AsString());
    }
    q.Close();
    // Primary keys of one column.
    q.SetSQL(u"select trim(C.RDB$RELATION_NAME), min(trim(S.RDB$FIELD_NAME)), count(*)\n"
             "from RDB$RELATION_CONSTRAINTS C\n"
             "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME\n"
             "where C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'\n"
             "group by C.RDB$RELATION_NAME"_s);
    for (q.Open(); !q.Eof(); q.Next()) {
        auto it = m->tabelas_.find(q.Fields(0).AsString());
        // The min() in the query only serves the grouping. A key of two columns gives a count of 2
        // and leaves Pk empty, since one column of it would not identify a row.
        if (it != m->tabelas_.end() && q.Fields(2).AsInteger() == 1) it->Pk = q.Fields(1).AsString();
    }
    q.Close();
    // References of one column.
    q.SetSQL(u"select trim(C.RDB$RELATION_NAME), trim(S.RDB$FIELD_NAME), trim(U.RDB$RELATION_NAME),\n"
             "  trim(SU.RDB$FIELD_NAME)\n"
             "from RDB$RELATION_CONSTRAINTS C\n"
             "join RDB$REF_CONSTRAINTS RC on RC.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME\n"
             "join RDB$RELATION_CONSTRAINTS U on U.RDB$CONSTRAINT_NAME = RC.RDB$CONST_NAME_UQ\n"
             "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME\n"
             "join RDB$INDEX_SEGMENTS SU on SU.RDB$INDEX_NAME = U.RDB$INDEX_NAME\n"
             "where C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'\n"
             "  and (select count(*) from RDB$INDEX_SEGMENTS X where X.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1\n"
             "order by C.RDB$RELATION_NAME, S.RDB$FIELD_NAME"_s);
    for (q.Open(); !q.Eof(); q.Next()) {
        auto it = m->tabelas_.find(q.Fields(0).AsString());
        if (it == m->tabelas_.end()) continue;
        TReferenciaTabela r{q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()};
        // A column may carry more than one foreign key; the first one read is kept, so that
        // Referencia has one answer per column.
        if (!it->Referencia(r.Coluna)) it->Referencias.push_back(std::move(r));
    }
    q.Close();
    if (t.Active()) t.Commit();

    for (TTabelaEscopo& tab : m->tabelas_) {
        // The primary keys go in before the column loop, whose contains() tests then keep a column
        // from being listed twice.
        if (tab.Nome == kEmpresas && !tab.Pk.isEmpty()) tab.ColunasEmpresa.append(tab.Pk);
        if (tab.Nome == kGrupoEmpresas && !tab.Pk.isEmpty()) tab.ColunasGrupo.append(tab.Pk);
        for (const QString& c : tab.Colunas) {
            const TReferenciaTabela* r = tab.Referencia(c);
            // A declared reference outweighs the name: a column FK_EMPRESAS that references some
            // other table is not taken for a company. The name decides only where no reference was
            // read.
            const bool empresa = r ? r->Tabela == kEmpresas : NomeDeEmpresa(c);
            const bool grupo = r ? r->Tabela == kGrupoEmpresas : NomeDeGrupo(c);
            if (empresa && !tab.ColunasEmpresa.contains(c)) tab.ColunasEmpresa.append(c);
            if (grupo && !tab.ColunasGrupo.contains(c)) tab.ColunasGrupo.append(c);
        }
    }
    // This needs a loop of its own: CalculaEscopo looks at the company columns of other tables,
    // which are complete only once the loop above has ended.
    for (auto it = m->tabelas_.cbegin(); it != m->tabelas_.cend(); ++it) {
        QStringList caminho;
        m->temEscopo_.insert(it.key(), m->CalculaEscopo(it.key(), caminho));
    }
    return m;
}

std::shared_ptr<const TMetadadosEscopo> TMetadadosEscopo::Do(TCvDataBase& banco) {
    // Connections run on threads of their own: the cache is shared under a lock, and the first
    // connection to a database reads it for all.
    static QMutex trava;
    static std::map<QString, std::shared_ptr<const TMetadadosEscopo>> cache;
    // The lock is held while Le runs, so a second connection waits for the first reading instead
    // of repeating it; connections to other databases wait too.
    const QMutexLocker travado(&trava);
    std::shared_ptr<const TMetadadosEscopo>& m = cache[banco.DatabaseName()];
    // If Le throws, the entry stays null and the next call reads again.
    if (!m) m = Le(banco);
    return m;
}

// The name is tried as given and then in capitals, so a quoted mixed-case table is found before an
// ordinary one written in small letters. The pointer lives as long as this object.
const TTabelaEscopo* TMetadadosEscopo::Tabela(QStringView nome) const {
    auto it = tabelas_.constFind(nome.toString());
    if (it == tabelas_.cend()) it = tabelas_.constFind(nome.toString().toUpper());
    return it == tabelas_.cend() ? nullptr : &*it;
}

// Unlike Tabela, this matches the name exactly as stored, and an unknown table gives false.
bool TMetadadosEscopo::TemEscopo(QStringView tabela) const {
    return temEscopo_.value(tabela.toString(), false);
}

// Depth-first search for a table with company or group columns. `caminho` holds the tables between
// the start and this one, and stops both cycles and overlong chains.
bool TMetadadosEscopo::CalculaEscopo(const QString& tabela, QStringList& caminho) const {
    const TTabelaEscopo* t = Tabela(tabela);
    if (!t) return false;
    // Own columns are tested before the depth limit, so a table six references away still counts
    // through them, though its own references are not followed.
    if (!t->ColunasEmpresa.isEmpty() || !t->ColunasGrupo.isEmpty()) return true;
    if (caminho.contains(tabela) || caminho.size() >= kNivelMaximo) return false;
    caminho.append(tabela);
    bool tem = false;
    for (const TReferenciaTabela& r : t->Referencias)
        if (CalculaEscopo(r.Tabela, caminho)) {
            tem = true;
            break;
        }
    // Taken off again so that another branch may pass through the same table; only a repeat within
    // one chain is a cycle.
    caminho.removeLast();
    return tem;
}

// Appends to `saida` the expressions for the row of `tabela` whose `colunaAlvo` equals `chave`, or
// for the row of the source `linha` when that is given. `nivel` numbers the sub-select aliases and
// bounds the climb.
void TMetadadosEscopo::EscopoDoAlvo(const QString& tabela, const QString& colunaAlvo, const QString& chave,
                                    int nivel, QStringList& caminho, std::vector<TExpressaoEscopo>& saida,
                                    const QString& linha) const {
    const TTabelaEscopo* t = Tabela(tabela);
    if (!t || !TemEscopo(tabela)) return;
    const QString valorChave = linha.isEmpty() ? chave : linha + u'.' + NomeCitado(colunaAlvo);
    // The key is itself the company or the group (a reference into EMPRESAS or GRUPOEMPRESAS).
    if (t->ColunasEmpresa.contains(colunaAlvo)) {
        saida.push_back({valorChave, TTipoValorEscopo::Empresa, {}});
        return;
    }
    if (t->ColunasGrupo.contains(colunaAlvo)) {
        saida.push_back({valorChave, TTipoValorEscopo::GrupoEmpresas, {}});
        return;
    }
    const QString alias = u"E%1"_s.arg(nivel);
    // For example, `chave` N.FK_NOTAS pointing at PK of NOTAS gives (select first 1
    // E1."FK_EMPRESAS" from "NOTAS" E1 where E1."PK" = N.FK_NOTAS). One level up, that whole text
    // becomes the key inside an E2 sub-select, so the aliases must differ by level.
    const auto coluna = [&](const QString& c) {
        if (!linha.isEmpty()) return linha + u'.' + NomeCitado(c);
        return u"(select first 1 %1.%2 from %3 %1 where %1.%4 = %5)"_s.arg(
            alias, NomeCitado(c), NomeCitado(t->Nome), NomeCitado(colunaAlvo), chave);
    };
    if (!t->ColunasEmpresa.isEmpty() || !t->ColunasGrupo.isEmpty()) {
        for (const QString& c : t->ColunasEmpresa)
            saida.push_back({coluna(c), TTipoValorEscopo::Empresa, {}});
        for (const QString& c : t->ColunasGrupo)
            saida.push_back({coluna(c), TTipoValorEscopo::GrupoEmpresas, {}});
        return;
    }
    // No company of its own: the companies of the rows it hangs on.
    if (caminho.contains(tabela) || nivel >= kNivelMaximo) return;
    caminho.append(tabela);
    for (const TReferenciaTabela& r : t->Referencias)
        if (TemEscopo(r.Tabela)) EscopoDoAlvo(r.Tabela, r.ColunaAlvo, coluna(r.Coluna), nivel + 1, caminho, saida);
    caminho.removeLast();
}

std::vector<TExpressaoEscopo>
TMetadadosEscopo::EscopoDaLinha(const QString& tabela, const std::function<QString(const QString&)>& coluna) const {
    std::vector<TExpressaoEscopo> saida;
    const TTabelaEscopo* t = Tabela(tabela);
    if (!t) return saida;
    for (const QString& c : t->ColunasEmpresa) {
        const QString e = coluna(c);
        if (!e.isEmpty()) saida.push_back({e, TTipoValorEscopo::Empresa, c});
    }
    // GRUPOEMPRESAS has its key among ColunasGrupo, so it takes this branch instead of the loop
    // below, which would yield the plain group key.
    if (t->Nome == kGrupoEmpresas) {
        // A group is the user's to change only when every company of it is.
        const QString e = coluna(t->Pk);
        if (!e.isEmpty())
            saida.push_back({u"(select list(G.PK) from EMPRESAS G where G.FK_GRUPOEMPRESAS = %1)"_s.arg(e),
                             TTipoValorEscopo::EmpresasDoGrupo, t->Pk});
    } else {
        for (const QString& c : t->ColunasGrupo) {
            const QString e = coluna(c);
            if (!e.isEmpty()) saida.push_back({e, TTipoValorEscopo::GrupoEmpresas, c});
        }
    }
    // The path starts with the row's own table, so a chain that comes back to it without finding
    // company columns ends there.
    QStringList caminho{t->Nome};
    for (const TReferenciaTabela& r : t->Referencias) {
        // These columns were already given above as direct values; following their references
        // would check the same company twice.
        if (t->ColunasEmpresa.contains(r.Coluna) || t->ColunasGrupo.contains(r.Coluna)) continue;
        if (!TemEscopo(r.Tabela)) continue;
        const QString e = coluna(r.Coluna);
        if (!e.isEmpty()) EscopoDoAlvo(r.Tabela, r.ColunaAlvo, e, 1, caminho, saida);
    }
    return saida;
}

std::vector<TExpressaoEscopo> TMetadadosEscopo::EscopoDaReferencia(const QString& tabela, const QString& coluna,
                                                                   const QString& alias) const {
    std::vector<TExpressaoEscopo> saida;
    const TTabelaEscopo* t = Tabela(tabela);
    const TReferenciaTabela* r = t ? t->Referencia(coluna) : nullptr;
    // as EscopoDaLinha follows the row's references
    if (!r || t->ColunasEmpresa.contains(r->Coluna) || t->ColunasGrupo.contains(r->Coluna) || !TemEscopo(r->Tabela))
        return saida;
    QStringList caminho{t->Nome};
    // The key is empty because `alias` stands for the referenced row: a company column of it
    // becomes alias."FK_EMPRESAS", without a sub-select.
    EscopoDoAlvo(r->Tabela, r->ColunaAlvo, QString(), 1, caminho, saida, alias);
    return saida;
}

// On any mismatch the members stay empty and Valida answers false. The possessive \s++ keeps the
// match from giving back a space to slip past the exclusion of first, skip and distinct, in front
// of which the key could not be placed.
TLeituraEmLote::TLeituraEmLote(const QString& consultaPorChave) {
    // "select <list> from <tables> where <conditions and> <key> = :PK", the key last
    static const QRegularExpression forma(
        uR"(^\s*select\s++(?!(?:first|skip|distinct)\s)(.+\bwhere\b.*?)((?:[A-Za-z_][\w$]*\.)?(?:"[^"]+"|[A-Za-z_][\w$]*))\s*=\s*:PK\s*$)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tabela(uR"(\bfrom\s+("[^"]+"|[A-Za-z_][\w$]*)\s+(?:as\s+)?([A-Za-z_][\w$]*))"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(consultaPorChave);
    if (!m.hasMatch()) return;
    const QString chave = m.captured(2);
    // the table the key belongs to: the one of the key's alias (or the first one without an alias)
    const qsizetype ponto = chave.indexOf(u'.');
    const QString alias = ponto < 0 ? QString() : chave.left(ponto);
    // Only tables named after FROM are looked at, so a key whose alias belongs to a joined table
    // finds none and the statement is not accepted.
    for (auto it = tabela.globalMatch(m.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch t = it.next();
        if (alias.isEmpty() || t.captured(2).compare(alias, Qt::CaseInsensitive) == 0) {
            tabela_ = t.captured(1);
            break;
        }
    }
    if (tabela_.isEmpty()) return;
    if (tabela_.startsWith(u'"')) tabela_ = tabela_.mid(1, tabela_.size() - 2);
    lista_ = m.captured(1);
    chave_ = chave;
}

QString TLeituraEmLote::Consulta() const {
    // "select X.NOME from T X where X.PK = :PK" becomes "select X.PK, X.NOME from T X where X.PK
    // between :A and :B". Both texts go into one arg() call, so a percent sign in the statement is
    // not taken for a place marker.
    return u"select %1, %2%1 between :A and :B"_s.arg(chave_, lista_);
}

// The keys 3, 1, 2, 50, 2 sort to 1, 2, 3, 50. Key 3 joins 1 because 2 < 14, but 50 does not
// because 49 < 16 fails, which gives the ranges 1-3 and 50-50. The unsigned differences hold even
// for keys at opposite ends of the type.
std::vector<std::pair<qint64, qint64>> TLeituraEmLote::Faixas(std::vector<qint64> chaves) {
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    std::vector<std::pair<qint64, qint64>> faixas;
    for (size_t i = 0; i < chaves.size();) {
        size_t j = i + 1;
        // a few keys apart still go together: a gap costs a look at the index, a statement more
        while (j < chaves.size() && j - i < size_t(MaximoChaves) &&
               quint64(chaves[j]) - quint64(chaves[i]) < quint64(2 * (j - i + 1) + 8))
            ++j;
        faixas.push_back({chaves[i], chaves[j - 1]});
        i = j;
    }
    return faixas;
}

// A range can fail after some of its rows went to `linha`; `falhou` then names the whole range, so
// the caller may meet those keys twice. An EDatabaseError thrown by `linha` itself ends the range
// in the same way.
void TLeituraEmLote::Le(const std::vector<std::pair<qint64, qint64>>& faixas, TCvQuery& s,
                        const std::function<void(qint64, const TCvQuery&)>& linha,
                        const std::function<void(qint64, qint64)>& falhou) const {
    for (const auto& [de, ate] : faixas) {
        s.ParamByName(u"A"_s).SetAsLargeInt(de);
        s.ParamByName(u"B"_s).SetAsLargeInt(ate);
        try {
            s.Open();
            // a key that is no whole number is compared as the database compares it: alone
            const fb::TFieldType tipo = s.Eof() ? fb::TFieldType::ftInteger : s.Fields(0).DataType();
            if (tipo != fb::TFieldType::ftSmallint && tipo != fb::TFieldType::ftInteger && tipo != fb::TFieldType::ftLargeint) {
                s.Close();
                falhou(de, ate);
                continue;
            }
            for (; !s.Eof(); s.Next())
                linha(s.Fields(0).AsLargeInt(), s);
            s.Close();
        } catch (const EDatabaseError&) {
            s.Close();
            falhou(de, ate);
        }
    }
}
