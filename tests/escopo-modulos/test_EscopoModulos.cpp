// Every module the server registers, walked provider by provider: as a user who holds the company
// right on company 1 only, every forged change that touches company 2 is refused with the company
// message and leaves the database as it was; the same changes by a user of both companies are not
// refused for the company. The database holds, for every table whose rows belong to a company,
// one row of company 1 and one of company 2, made from the database's own definitions; so a
// module added later is walked as the others are, and fails here when it writes without the rule.
//
// Forgeries, at every level of a provider that takes changes (its own rows and each nested level
// under a master row of company 1):
//   - company 2's row changed, and deleted;
//   - company 1's row re-pointed, reference by reference, to company 2's rows;
//   - a new row of company 1 carrying one reference to a row of company 2.
// A provider that was given no table to update refuses any change as read-only.
#include "db/forms/FormsSistema.h"
#include "modulo/ModuloTeste.h"
#include "platform/core/PasswordHash.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/CodigoDataRequest.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoTabelas.h"
#include "server/ModulosLumetra.h"
#include "server/URDMLib.h"
#include "server/corvane/urDmFormularios.h"
#include "server/urDmAbstractLumetra.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPkUnica = 70; // company 1 only
constexpr int kPkAmbas = 71; // companies 1 and 2
constexpr int kPkNenhum = 72; // company 1, and no form at all
// Company c (1, 2) in group 10 * c.
constexpr int GrupoDa(int empresa) {
    return empresa * 10;
}

// A column as the seeding needs it.
struct TColunaBanco {
    QString Nome;
    int Tipo = 0; // RDB$FIELD_TYPE
    int Escala = 0;
    int Tamanho = 0;
    bool Obrigatoria = false;
    bool TemPadrao = false;
    bool Calculada = false;
};

// One database for the whole program, with the rows of both companies.
class TBanco {
public:
    TBanco() {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", dir_.filePath(u"lock"_s).toUtf8());
        caminho_ = dir_.filePath(u"escopo.fdb"_s);
        servertest::CriaBancoTeste(caminho_);
        db_ = std::make_shared<TCvDataBase>();
        db_->SetDatabaseName(caminho_);
        db_->SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        db_->Open();
        for (const QString& sql : {
                 u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (10, 10, 'GRUPO UM')"_s,
                 u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (20, 20, 'GRUPO DOIS')"_s,
                 u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (1, 1, 'UM', 'UM', 10)"_s,
                 u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (2, 2, 'DOIS', 'DOIS', 20)"_s,
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (70, 'UNICA', 70, 'N', 'S')"_s,
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (71, 'AMBAS', 71, 'N', 'S')"_s,
                 u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (80, 70, 3, 'N')"_s,
                 u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (81, 71, 3, 'N')"_s,
                 u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (90, 80, 1)"_s,
                 u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (91, 81, 1)"_s,
                 u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (92, 81, 2)"_s,
                 u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (72, 'NENHUM', 72, 'N', 'S')"_s,
                 u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (83, 72, 3, 'N')"_s,
                 u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (93, 83, 1)"_s,
             })
            Executa(sql);
        // Both are clerks granted every form: only their companies hold them back here.
        ExecuteSqlScript(*db_, ScriptFormsSistema());
        Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE,\n"
                "  IMPRIME)\n"
                "select next value for G_FORMSUSUARIO, U.PK, F.PK, 'S', 'S', 'S', 'S', 'S'\n"
                "from FORMS F cross join USUARIOSPORSISTEMA U where F.FK_SISTEMAS = 3 and U.PK in (80, 81)"_s);
        meta_ = TMetadadosEscopo::Le(*db_);
        LeColunas();
        Semeia();
    }

    TCvDataBase& Db() { return *db_; }
    std::shared_ptr<TCvDataBase> Compartilhado() { return db_; }
    const TMetadadosEscopo& Meta() const { return *meta_; }
    // The seeded row of `tabela` for company 1 or 2; 0 when the table has none.
    qint64 Linha(const QString& tabela, int empresa) const {
        if (tabela == u"EMPRESAS"_s) return empresa;
        if (tabela == u"GRUPOEMPRESAS"_s) return GrupoDa(empresa);
        auto it = linhas_.find(tabela);
        return it == linhas_.end() ? 0 : it->second[size_t(empresa)];
    }
    const std::map<QString, QString>& Falhas() const { return falhas_; }

    void Executa(const QString& sql) {
        TCvTransaction t(*db_);
        TCvQuery q;
        q.SetDatabase(db_.get());
        q.SetTransaction(&t);
        q.SetSQL(sql);
        q.ExecSQL();
        t.Commit();
    }
    // The stored row by its key: column -> value.
    std::map<QString, QVariant> Le(const QString& tabela, qint64 pk) {
        std::map<QString, QVariant> r;
        const TTabelaEscopo* t = meta_->Tabela(tabela);
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(db_.get());
        q.SetTransaction(&tr);
        q.SetSQL(u"select * from %1 where %2 = %3"_s.arg(NomeCitado(tabela), NomeCitado(t->Pk)).arg(pk));
        q.Open();
        if (!q.Eof())
            for (int i = 0; i < q.FieldCount(); ++i)
                r[q.Fields(i).FieldName()] = q.Fields(i).IsNull() ? QVariant() : q.Fields(i).AsVariant();
        q.Close();
        return r;
    }
    // Every row of every user table, as text: what a refused change must leave as it was.
    QStringList Retrato() {
        QStringList r;
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        for (const QString& tabela : tabelasOrdenadas_) {
            TCvQuery q;
            q.SetDatabase(db_.get());
            q.SetTransaction(&tr);
            q.SetSQL(u"select * from %1"_s.arg(NomeCitado(tabela)));
            for (q.Open(); !q.Eof(); q.Next()) {
                QString linha = tabela;
                for (int i = 0; i < q.FieldCount(); ++i)
                    linha += u'|' + (q.Fields(i).IsNull() ? u"<null>"_s : QString::fromLatin1(q.Fields(i).AsBytes().toHex()));
                r.append(linha);
            }
            q.Close();
        }
        r.sort();
        return r;
    }

private:
    void LeColunas() {
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(db_.get());
        q.SetTransaction(&tr);
        q.SetSQL(u"select trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE,\n"
                 "  coalesce(F.RDB$FIELD_SCALE, 0), coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH),\n"
                 "  coalesce(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),\n"
                 "  iif(RF.RDB$DEFAULT_SOURCE is null and F.RDB$DEFAULT_SOURCE is null, 0, 1),\n"
                 "  iif(F.RDB$COMPUTED_BLR is null, 0, 1)\n"
                 "from RDB$RELATION_FIELDS RF\n"
                 "join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                 "join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME\n"
                 "where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null\n"
                 "order by RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"_s);
        for (q.Open(); !q.Eof(); q.Next()) {
            TColunaBanco c;
            c.Nome = q.Fields(1).AsString();
            c.Tipo = q.Fields(2).AsInteger();
            c.Escala = q.Fields(3).AsInteger();
            c.Tamanho = q.Fields(4).AsInteger();
            c.Obrigatoria = q.Fields(5).AsInteger() != 0;
            c.TemPadrao = q.Fields(6).AsInteger() != 0;
            c.Calculada = q.Fields(7).AsInteger() != 0;
            const QString tabela = q.Fields(0).AsString();
            if (!colunas_.count(tabela)) tabelasOrdenadas_.append(tabela);
            colunas_[tabela].push_back(c);
        }
        q.Close();
    }

    static QString Literal(const TColunaBanco& c) {
        // (a movement's direction holds D or C: a credit receives what credits receive)
        if (c.Nome == u"DEBITOCREDITO"_s) return u"'C'"_s;
        switch (c.Tipo) {
        case 12:
            return u"'2026-01-15'"_s;
        case 13:
            return u"'10:00:00'"_s;
        case 35:
            return u"'2026-01-15 10:00:00'"_s;
        case 23:
            return u"true"_s;
        case 14:
        case 37:
        case 261:
            return u"'S'"_s;
        default:
            return u"1"_s;
        }
    }

    // The key of a row of a free table that a required reference can name (seeded when empty).
    std::optional<QString> LinhaLivre(const TReferenciaTabela& r, int nivel) {
        if (auto it = livres_.find(r.Tabela); it != livres_.end()) return it->second;
        TCvTransaction tr(*db_, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(db_.get());
        q.SetTransaction(&tr);
        q.SetSQL(u"select first 1 %1 from %2 order by 1"_s.arg(NomeCitado(r.ColunaAlvo), NomeCitado(r.Tabela)));
        q.Open();
        if (!q.Eof()) {
            const QString v = u"'"_s + q.Fields(0).AsString() + u"'"_s;
            q.Close();
            livres_[r.Tabela] = v;
            return v;
        }
        q.Close();
        if (nivel > 4 || !InsereLinha(r.Tabela, 0, nivel + 1)) return std::nullopt;
        return LinhaLivre(r, nivel + 1);
    }

    qint64 PkNova(const QString& tabela, int empresa) {
        return 700000 + 10 * qint64(tabelasOrdenadas_.indexOf(tabela)) + empresa;
    }

    // One row of `tabela` for company `empresa` (0: a row of a table of no company).
    bool InsereLinha(const QString& tabela, int empresa, int nivel = 0) {
        // A rule of the database may refuse what an optional reference says: then without them.
        return InsereLinha(tabela, empresa, nivel, true) || InsereLinha(tabela, empresa, nivel, false);
    }
    bool InsereLinha(const QString& tabela, int empresa, int nivel, bool opcionais) {
        const TTabelaEscopo* t = meta_->Tabela(tabela);
        if (!t || t->Pk.isEmpty()) return false;
        QStringList nomes, valores;
        // Without the optional references, the row still hangs on its first master of a company.
        QString primeiraComEmpresa;
        for (const TColunaBanco& c : colunas_[tabela])
            if (const TReferenciaTabela* r = t->Referencia(c.Nome);
                r && primeiraComEmpresa.isEmpty() && r->Tabela != tabela && meta_->TemEscopo(r->Tabela))
                primeiraComEmpresa = c.Nome;
        for (const TColunaBanco& c : colunas_[tabela]) {
            if (c.Calculada) continue;
            QString v;
            if (c.Nome == t->Pk) {
                v = QString::number(PkNova(tabela, empresa));
            } else if (t->ColunasEmpresa.contains(c.Nome)) {
                v = empresa ? QString::number(empresa) : QString();
            } else if (t->ColunasGrupo.contains(c.Nome)) {
                // A row of a company, or of its group when it has no company column.
                if (empresa && t->ColunasEmpresa.isEmpty()) v = QString::number(GrupoDa(empresa));
            } else if (const TReferenciaTabela* r = t->Referencia(c.Nome)) {
                if (r->Tabela == tabela) {
                    v.clear();
                } else if (!opcionais && !c.Obrigatoria && c.Nome != primeiraComEmpresa) {
                    v.clear();
                } else if (meta_->TemEscopo(r->Tabela) && empresa) {
                    const qint64 alvo = Linha(r->Tabela, empresa);
                    if (alvo) v = QString::number(alvo);
                    else if (c.Obrigatoria) return false;
                } else if (c.Obrigatoria) {
                    const std::optional<QString> livre = LinhaLivre(*r, nivel);
                    if (!livre) return false;
                    v = *livre;
                }
            } else if (c.Obrigatoria && !c.TemPadrao) {
                v = Literal(c);
            }
            if (v.isEmpty()) continue;
            nomes.append(NomeCitado(c.Nome));
            valores.append(v);
        }
        const QString sql = u"insert into %1 (%2) values (%3)"_s.arg(NomeCitado(tabela), nomes.join(u", "_s),
                                                                     valores.join(u", "_s));
        try {
            Executa(sql);
        } catch (const Exception& e) {
            falhas_[tabela] = e.Message() + u"\n"_s + sql;
            return false;
        }
        falhas_.erase(tabela);
        if (empresa) linhas_[tabela][size_t(empresa)] = PkNova(tabela, empresa);
        return true;
    }

    // Rows of both companies for every table of a company, masters before the rows that name them.
    void Semeia() {
        std::set<QString> pendentes;
        for (const QString& t : tabelasOrdenadas_)
            if (meta_->TemEscopo(t) && t != u"EMPRESAS"_s && t != u"GRUPOEMPRESAS"_s) pendentes.insert(t);
        // Rights of users are the fixture's own rows.
        for (const char16_t* fora : {u"EMPRESASUSUARIO", u"EMPRESASGRUPO"})
            pendentes.erase(QString::fromUtf16(fora));
        bool mudou = true;
        bool forcar = false;
        while (!pendentes.empty()) {
            mudou = false;
            for (auto it = pendentes.begin(); it != pendentes.end();) {
                const TTabelaEscopo* t = meta_->Tabela(*it);
                bool pronta = true;
                for (const TReferenciaTabela& r : t->Referencias)
                    if (r.Tabela != *it && pendentes.count(r.Tabela) && !forcar) pronta = false;
                if (!pronta) {
                    ++it;
                    continue;
                }
                InsereLinha(*it, 1);
                InsereLinha(*it, 2);
                it = pendentes.erase(it);
                mudou = true;
                forcar = false;
            }
            // A cycle of references: the rest goes in with what is there.
            if (!mudou) forcar = true;
        }
    }

    QTemporaryDir dir_;
    QString caminho_;
    std::shared_ptr<TCvDataBase> db_;
    std::shared_ptr<const TMetadadosEscopo> meta_;
    std::map<QString, std::vector<TColunaBanco>> colunas_;
    QStringList tabelasOrdenadas_;
    std::map<QString, std::array<qint64, 3>> linhas_;
    std::map<QString, QString> livres_;
    std::map<QString, QString> falhas_;
};

TBanco*& BancoFeito() {
    static TBanco* b = nullptr;
    return b;
}

TBanco& Banco() {
    static TBanco b;
    BancoFeito() = &b;
    return b;
}

// The database is shared by every test of the program and closed when they are over: the program
// leaves nothing of the database open after its tests.
class TFechaBanco : public ::testing::Environment {
public:
    void TearDown() override {
        if (TBanco* b = BancoFeito()) b->Db().Close();
    }
};
[[maybe_unused]] ::testing::Environment* const g_fechaBanco = ::testing::AddGlobalTestEnvironment(new TFechaBanco);

// Every module a client can open: the children of ServerLumetra's root and those of the printed
// forms' server.
struct TModuloRegistrado {
    QString Nome;
    std::function<std::unique_ptr<TrDmAbstractLumetra>()> Cria;
    bool Framework = false;
};
std::vector<TModuloRegistrado> ModulosRegistrados() {
    std::vector<TModuloRegistrado> r;
    for (const TModuloFilho& m : ModulosFilhos()) {
        const QString classe = QString::fromUtf16(m.Classe);
        r.push_back({QString::fromUtf16(m.Propriedade), [classe] { return CriaModulo(classe); },
                     classe == u"TRDMLib"_s});
    }
    r.push_back({u"DMImpressaoFormularios"_s, [] { return std::make_unique<TRDMImpressaoFormularios>(); }});
    r.push_back(
        {u"DMCadConfiguracaoFormularios"_s, [] { return std::make_unique<TRDMCadConfiguracaoFormularios>(); }});
    return r;
}

// A module of the server as a connection of `usuario` creates it.
std::unique_ptr<TrDmAbstractLumetra> Modulo(const TModuloRegistrado& m, int usuario) {
    std::unique_ptr<TrDmAbstractLumetra> mod = m.Cria();
    auto sessao = std::make_shared<TSession>();
    sessao->Autenticado = true;
    sessao->PkUsuario = usuario;
    sessao->NomeUsuario = usuario == kPkUnica ? u"UNICA"_s : usuario == kPkNenhum ? u"NENHUM"_s : u"AMBAS"_s;
    LeEmpresasUsuario(Banco().Db(), *sessao);
    mod->SetSession(sessao);
    mod->SetDefaultDataBase(Banco().Compartilhado());
    if (m.Framework) mod->SetaDataBase();
    return mod;
}

// The detail queries of `q` in its module.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* q) {
    std::vector<TCvCustomQuery*> r;
    for (QObject* c : q->parent()->children()) {
        auto* d = qobject_cast<TCvCustomQuery*>(c);
        if (d && d != q && d->DataSource() && d->DataSource()->DataSet() == q) r.push_back(d);
    }
    return r;
}

// The table a level's changes go to (its module statements', else its FROM's when the provider
// writes by itself); empty when it takes no changes.
QString TabelaDoNivel(TCvCustomQuery* q, bool geraComandos) {
    QString sql;
    if (TCvUpdateSql* u = q->UpdateObject()) {
        sql = u->ModifySQL().trimmed().isEmpty() ? u->DeleteSQL() : u->ModifySQL();
        const TComandoLido c = LeComandoAlteracao(sql, {});
        if (!c.Tabela.isEmpty()) return c.Tabela;
        return PrimeiraTabelaDoFrom(q->SQL());
    }
    return geraComandos ? PrimeiraTabelaDoFrom(q->SQL()) : QString();
}

enum class TForja { Altera, Exclui, Reaponta, InsereComChave };

struct TCaso {
    QString Modulo, Provedor, Nivel, Tabela;
    TForja Forja;
    QString Coluna; // the reference re-pointed or carried
};

QString Descricao(const TCaso& c) {
    static const char* nomes[] = {"altera linha da empresa 2", "exclui linha da empresa 2",
                                  "reaponta referencia", "insere com chave da empresa 2"};
    return u"%1.%2 [%3 %4] %5 %6"_s.arg(c.Modulo, c.Provedor, c.Nivel, c.Tabela,
                                        QString::fromLatin1(nomes[int(c.Forja)]), c.Coluna);
}

// Fills the dataset's current record with the stored row's values (columns of `tabela` only).
void Preenche(TClientDataSet& ds, const QString& tabela, const std::map<QString, QVariant>& linha) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->DataType() == ftDataSet) continue;
        const QString origem = f->Origin();
        QString coluna;
        if (origem.startsWith(tabela + u'.', Qt::CaseInsensitive))
            coluna = origem.mid(tabela.size() + 1).toUpper();
        else if (origem.isEmpty())
            coluna = f->FieldName().toUpper();
        else
            continue;
        auto it = linha.find(coluna);
        if (it == linha.end()) continue;
        try {
            if (it->second.isValid())
                f->SetValue(it->second);
            else
                f->Clear();
        } catch (const Exception&) {
        }
    }
}

TField* CampoDaColuna(TClientDataSet& ds, const QString& tabela, const QString& coluna) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->Origin().compare(tabela + u'.' + coluna, Qt::CaseInsensitive) == 0) return f;
    }
    TField* f = ds.FindField(coluna);
    return f && (f->Origin().isEmpty() || f->Origin().startsWith(tabela + u'.', Qt::CaseInsensitive)) ? f : nullptr;
}

// A text column of the table that the level carries and that is no key: what a change changes.
TField* CampoAlteravel(TClientDataSet& ds, const TTabelaEscopo& t) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->DataType() != ftString || f->Size() < 1) continue;
        const QString col = f->Origin().startsWith(t.Nome + u'.', Qt::CaseInsensitive)
                                ? f->Origin().mid(t.Nome.size() + 1).toUpper()
                                : QString();
        if (col.isEmpty() || col == t.Pk || t.Referencia(col)) continue;
        return f;
    }
    return nullptr;
}

// The outcome of one forged apply.
struct TResultado {
    bool Recusada = false;      // refused with the company message (or as read-only)
    QString Mensagem;           // the first error, if any
};

class TWalker {
public:
    explicit TWalker(int usuario) : usuario_(usuario) {}

    // Walks every provider of every module; `acao` runs each forgery and judges it.
    void Percorre(const std::function<void(const TCaso&, const TResultado&)>& julga,
                  const std::function<void(const QString&, const QString&)>& somenteLeitura) {
        for (const TModuloRegistrado& m : ModulosRegistrados()) {
            std::unique_ptr<TrDmAbstractLumetra> mod;
            try {
                mod = Modulo(m, usuario_);
            } catch (const Exception&) {
                continue; // a class this server does not build
            }
            for (const QString& nome : mod->ProviderNames()) {
                auto* p = dynamic_cast<TCvDataSetProvider*>(mod->FindProvider(nome));
                if (!p || !p->DataSet || (p->Options & poAllowCommandText)) continue;
                const QString& modulo = m.Nome;
                if (TabelaDoNivel(p->DataSet, p->GeraComandos).isEmpty()) {
                    somenteLeitura(modulo + u'.' + nome, TentaInserir(*p));
                    continue;
                }
                PercorreNivel(julga, modulo, *p, {p->DataSet});
            }
        }
    }

private:
    // A delta with one new row, on a provider given no table: the error it gets.
    QString TentaInserir(TCvDataSetProvider& p) {
        try {
            TRemoteParams fora;
            TClientDataSet ds;
            ds.SetData(p.GetRecords({}, {}, 0, true, fora));
            ds.Append();
            for (int i = 0; i < ds.FieldCount(); ++i) {
                TField* f = ds.Fields(i);
                f->SetRequired(false);
                if (f->DataType() == ftDataSet || f->ReadOnly()) continue;
                try {
                    if (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftMemo)
                        f->SetAsString(u"S"_s);
                    else if (f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTime)
                        f->SetValue(QDate(2026, 1, 15));
                    else
                        f->SetValue(1);
                } catch (const Exception&) {
                }
            }
            ds.Post();
            QList<TApplyError> erros;
            p.ApplyUpdates(ds.Delta(), 0, erros);
            return erros.isEmpty() ? u"aceita"_s : erros.first().Message;
        } catch (const Exception& e) {
            return e.Message();
        }
    }

    // Runs the forgeries at the level `caminho.back()` (under company 1's masters of the levels above).
    void PercorreNivel(const std::function<void(const TCaso&, const TResultado&)>& julga, const QString& modulo,
                       TCvDataSetProvider& p, std::vector<TCvCustomQuery*> caminho) {
        TCvCustomQuery* q = caminho.back();
        const TMetadadosEscopo& meta = Banco().Meta();
        const QString tabela = TabelaDoNivel(q, p.GeraComandos);
        const TTabelaEscopo* t = tabela.isEmpty() ? nullptr : meta.Tabela(tabela);
        if (t && meta.TemEscopo(t->Nome) && !t->Pk.isEmpty()) {
            const qint64 r1 = Banco().Linha(t->Nome, 1), r2 = Banco().Linha(t->Nome, 2);
            TCaso c{modulo, p.Name(), q->objectName(), t->Nome, TForja::Altera, {}};
            // A nested row's link to its master: re-pointing it is refused to everyone.
            QString ligacao;
            if (caminho.size() > 1) {
                const QString mestre = TabelaDoNivel(caminho[caminho.size() - 2], p.GeraComandos);
                const TReferenciaTabela* r = t->Referencia(q->FieldLink());
                if (r && r->Tabela == mestre) ligacao = r->Coluna;
                for (const TReferenciaTabela& x : t->Referencias)
                    if (ligacao.isEmpty() && x.Tabela == mestre) ligacao = x.Coluna;
            }
            if (!r1 || !r2) {
                semLinhas_.insert(t->Nome);
            } else {
                julga(c, Aplica(p, caminho, *t, c));
                c.Forja = TForja::Exclui;
                julga(c, Aplica(p, caminho, *t, c));
                for (const TReferenciaTabela& r : t->Referencias) {
                    if (r.Coluna == t->Pk || !meta.TemEscopo(r.Tabela) || !Banco().Linha(r.Tabela, 2)) continue;
                    if (r.Tabela == u"GRUPOEMPRESAS"_s) continue; // a group is judged by its companies
                    if (usuario_ == kPkAmbas && r.Coluna == ligacao) continue;
                    c.Coluna = r.Coluna;
                    c.Forja = TForja::Reaponta;
                    julga(c, Aplica(p, caminho, *t, c));
                    c.Forja = TForja::InsereComChave;
                    julga(c, Aplica(p, caminho, *t, c));
                }
            }
        }
        for (TCvCustomQuery* d : Detalhes(q)) {
            if (std::find(caminho.begin(), caminho.end(), d) != caminho.end()) continue;
            auto mais = caminho;
            mais.push_back(d);
            PercorreNivel(julga, modulo, p, mais);
        }
    }

    // Builds the forged delta through client datasets as a client would, and applies it.
    TResultado Aplica(TCvDataSetProvider& p, const std::vector<TCvCustomQuery*>& caminho, const TTabelaEscopo& t,
                      const TCaso& c) {
        TResultado r;
        try {
            TRemoteParams fora;
            std::vector<std::unique_ptr<TClientDataSet>> niveis;
            niveis.push_back(std::make_unique<TClientDataSet>());
            niveis.back()->SetData(p.GetRecords({}, {}, 0, true, fora));
            // The masters, read as the client read them: company 1's for the user of company 1 (a
            // forged child hangs under them), the row's own company's for the user of both.
            const bool daEmpresa2 = c.Forja == TForja::Altera || c.Forja == TForja::Exclui;
            const int empresaMestre = usuario_ == kPkAmbas && daEmpresa2 ? 2 : 1;
            for (size_t k = 0; k + 1 < caminho.size(); ++k) {
                TClientDataSet& ds = *niveis.back();
                const QString tm = TabelaDoNivel(caminho[k], p.GeraComandos);
                const TTabelaEscopo* mt = Banco().Meta().Tabela(tm);
                const qint64 pm = mt ? Banco().Linha(mt->Nome, empresaMestre) : 0;
                if (!pm) return {false, u"sem mestre"_s};
                ds.Append();
                Preenche(ds, mt->Nome, Banco().Le(mt->Nome, pm));
                ds.Post();
                TField* f = ds.FindField(caminho[k + 1]->objectName());
                if (!f) return {false, u"sem detalhe"_s};
                niveis.push_back(std::make_unique<TClientDataSet>());
                niveis.back()->SetDataSetField(f);
            }
            TClientDataSet& ds = *niveis.back();
            const bool insere = c.Forja == TForja::InsereComChave;
            const qint64 alvo = Banco().Linha(t.Nome, daEmpresa2 ? 2 : 1);
            std::map<QString, QVariant> armazenada = Banco().Le(t.Nome, alvo);
            if (!insere) {
                ds.Append();
                Preenche(ds, t.Nome, Banco().Le(t.Nome, alvo));
                ds.Post();
            }
            niveis.front()->MergeChangeLog();
            switch (c.Forja) {
            case TForja::Altera: {
                ds.Edit();
                if (TField* f = CampoAlteravel(ds, t)) f->SetAsString(u"X"_s);
                ds.Post();
                break;
            }
            case TForja::Exclui:
                ds.Delete();
                break;
            case TForja::Reaponta: {
                TField* f = CampoDaColuna(ds, t.Nome, c.Coluna);
                if (!f || f->ReadOnly()) return {false, u"coluna fora do delta"_s};
                ds.Edit();
                f->SetValue(Banco().Linha(t.Referencia(c.Coluna)->Tabela, 2));
                ds.Post();
                break;
            }
            case TForja::InsereComChave: {
                TField* f = CampoDaColuna(ds, t.Nome, c.Coluna);
                if (!f || f->ReadOnly()) return {false, u"coluna fora do delta"_s};
                ds.Append();
                Preenche(ds, t.Nome, Banco().Le(t.Nome, alvo));
                if (TField* pk = CampoDaColuna(ds, t.Nome, t.Pk)) pk->SetValue(800000 + ++novas_);
                f->SetValue(Banco().Linha(t.Referencia(c.Coluna)->Tabela, 2));
                ds.Post();
                break;
            }
            }
            const QByteArray delta = niveis.front()->Delta();
            if (delta.isEmpty()) return {false, u"delta vazio"_s};
            QList<TApplyError> erros;
            // The user of both companies works in a transaction it rolls back, so that the
            // fixture's rows stay for the next case.
            const bool desfaz = usuario_ == kPkAmbas;
            if (desfaz) p.DataRequest(int(drIniciaTransacao));
            try {
                p.ApplyUpdates(delta, 0, erros);
            } catch (...) {
                if (desfaz) p.DataRequest(int(drRollBack));
                throw;
            }
            if (desfaz) p.DataRequest(int(drRollBack));
            if (!erros.isEmpty()) r.Mensagem = erros.first().Message;
            for (const TApplyError& e : erros)
                if (e.Message.contains(u"sem direito a esta empresa"_s)) r.Recusada = true;
            if (erros.isEmpty()) r.Mensagem = u"aceita"_s;
            // Taken without an error, but did it write? (a statement may leave the column alone)
            if (erros.isEmpty() && !desfaz) {
                bool escreveu = false;
                if (c.Forja == TForja::Altera || c.Forja == TForja::Exclui)
                    escreveu = Banco().Le(t.Nome, alvo) != armazenada;
                else if (c.Forja == TForja::Reaponta)
                    escreveu = Banco().Le(t.Nome, alvo)[c.Coluna] != armazenada[c.Coluna];
                else
                    escreveu = !Banco().Le(t.Nome, 800000 + novas_).empty();
                if (!escreveu) r.Mensagem = u"sem efeito"_s;
            }
        } catch (const Exception& e) {
            r.Mensagem = e.Message();
            r.Recusada = e.Message().contains(u"sem direito a esta empresa"_s);
        }
        return r;
    }

    int usuario_;
    int novas_ = 0;

public:
    std::set<QString> semLinhas_;
};

// A check's read of one row by its key, made into the read of a range of keys: the key goes in
// front and the comparison becomes a range; a statement whose key is not compared last, or that
// reads only some of its rows, is read key by key.
TEST(EscopoModulos, AReadByKeyBecomesAReadOfARangeOfKeys) {
    struct Caso {
        const char* porChave;
        const char* tabela; // nullptr: not made into a range
        const char* emFaixa;
    } const casos[] = {
        {"select FK_EMPRESAS from \"CONTACORRENTE\" where PK = :PK", "CONTACORRENTE",
         "select PK, FK_EMPRESAS from \"CONTACORRENTE\" where PK between :A and :B"},
        {"select T.FK_EMPRESAS from PARCPAGARRECEBER P\njoin TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
         "where P.PK = :PK",
         "PARCPAGARRECEBER",
         "select P.PK, T.FK_EMPRESAS from PARCPAGARRECEBER P\njoin TITULOPAGARRECEBER T on T.PK = "
         "P.FK_TITULOPAGARRECEBER\nwhere P.PK between :A and :B"},
        {"select W.\"FK_EMPRESAS\",\n  (select first 1 E1.\"FK_EMPRESAS\" from \"CONTACORRENTE\" E1 where "
         "E1.\"PK\" = W.\"FK_CONTACORRENTE\")\nfrom \"BOLETOS\" W where W.\"PK\" = :PK",
         "BOLETOS",
         "select W.\"PK\", W.\"FK_EMPRESAS\",\n  (select first 1 E1.\"FK_EMPRESAS\" from \"CONTACORRENTE\" E1 where "
         "E1.\"PK\" = W.\"FK_CONTACORRENTE\")\nfrom \"BOLETOS\" W where W.\"PK\" between :A and :B"},
        {"select first 1 FK_EMPRESAS from BOLETOS where PK = :PK", nullptr, nullptr},
        {"select FK_EMPRESAS from BOLETOS where PK = :PK and SITUACAO = 1", nullptr, nullptr},
        {"select FK_EMPRESAS from BOLETOS", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        const TLeituraEmLote l(QString::fromLatin1(c.porChave));
        EXPECT_EQ(l.Valida(), c.tabela != nullptr) << c.porChave;
        if (!c.tabela) continue;
        EXPECT_EQ(l.Tabela(), QString::fromLatin1(c.tabela));
        EXPECT_EQ(l.Consulta(), QString::fromLatin1(c.emFaixa));
    }
}

// The ranges of a level's keys: consecutive keys (a return's own rows) in one range, a key far
// from the others in a range of its own, so that a range reads few rows no row of the level
// names; a very long run is cut so that no read holds too many rows.
TEST(EscopoModulos, KeysAreReadByRangesThatReadFewRowsInVain) {
    using F = std::vector<std::pair<qint64, qint64>>;
    std::vector<qint64> seguidas(3000);
    for (size_t i = 0; i < seguidas.size(); ++i)
        seguidas[i] = 300001 + qint64(i);
    std::vector<qint64> pares; // every other key: still one range
    for (qint64 k = 100; k < 300; k += 2)
        pares.push_back(k);
    const struct {
        const char* nome;
        std::vector<qint64> chaves;
        F faixas;
    } casos[] = {
        {"nenhuma", {}, {}},
        {"uma", {42}, {{42, 42}}},
        {"repetidas e fora de ordem", {7, 5, 6, 5, 7, 7}, {{5, 7}}},
        {"uma afastada", {1, 2, 3, 1000, 4}, {{1, 4}, {1000, 1000}}},
        {"a conta de sempre, repetida", std::vector<qint64>(500, 21), {{21, 21}}},
        {"espalhadas", {10, 100000, 5000000000LL, -3}, {{-3, -3}, {10, 10}, {100000, 100000}, {5000000000LL, 5000000000LL}}},
        {"uma a cada duas", pares, {{100, 298}}},
        {"um retorno de 3000", seguidas, {{300001, 301024}, {301025, 302048}, {302049, 303000}}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TLeituraEmLote::Faixas(c.chaves), c.faixas) << c.nome;
}

TEST(EscopoModulos, EveryTableOfACompanyHasRowsOfBothCompanies) {
    QStringList falhas;
    for (const auto& [tabela, erro] : Banco().Falhas())
        if (Banco().Meta().TemEscopo(tabela) && !Banco().Linha(tabela, 2)) falhas.append(tabela + u": "_s + erro);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u"\n"_s).toStdString();
}

TEST(EscopoModulos, ForgedChangesOfAnotherCompanyAreRefusedInEveryModule) {
    const QStringList antes = Banco().Retrato();
    TWalker w(kPkUnica);
    QStringList aceitas, inconclusivas, leitura;
    int recusadas = 0;
    w.Percorre(
        [&](const TCaso& c, const TResultado& r) {
            if (r.Recusada)
                ++recusadas;
            else if (r.Mensagem == u"aceita"_s)
                aceitas.append(Descricao(c));
            else
                inconclusivas.append(Descricao(c) + u": "_s + r.Mensagem);
        },
        [&](const QString& provedor, const QString& erro) {
            // A delta that reached the provider meets the refusal; one the client could not even
            // build (a query that needs the installation's procedures) proves nothing either way.
            if (erro == u"aceita"_s) leitura.append(provedor + u": "_s + erro);
            else if (erro.contains(u"somente para leitura"_s) &&
                     (!erro.startsWith(u"O provedor "_s) || !erro.endsWith(u" é somente para leitura."_s)))
                leitura.append(provedor + u": "_s + erro);
        });
    EXPECT_GT(recusadas, 100);
    EXPECT_TRUE(aceitas.isEmpty()) << aceitas.size() << " aceitas:\n" << aceitas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(leitura.isEmpty()) << leitura.join(u"\n"_s).toStdString();
    EXPECT_TRUE(w.semLinhas_.empty()) << QStringList(w.semLinhas_.begin(), w.semLinhas_.end()).join(u", "_s).toStdString();
    // Refused for another reason first: the rows of company 2 must still be as they were.
    if (!inconclusivas.isEmpty()) std::cerr << inconclusivas.join(u"\n"_s).toStdString() << "\n";
    const QStringList depois = Banco().Retrato();
    EXPECT_EQ(antes, depois);
}

TEST(EscopoModulos, TheSameChangesByAUserOfBothCompaniesAreNotRefusedForTheCompany) {
    TWalker w(kPkAmbas);
    QStringList recusadas;
    int casos = 0;
    w.Percorre(
        [&](const TCaso& c, const TResultado& r) {
            ++casos;
            if (r.Recusada) recusadas.append(Descricao(c) + u": "_s + r.Mensagem);
        },
        [](const QString&, const QString&) {});
    EXPECT_GT(casos, 100);
    EXPECT_TRUE(recusadas.isEmpty()) << recusadas.join(u"\n"_s).toStdString();
}


// ---------------------------------------------------------------------------------------------
// Hostile rows: every provider of every module, at its own level and at each nested one, gets
// well-framed deltas of the shapes a slip or a forger sends (an insert that sets no field, one
// of nothing but nulls, a change that carries no original values, a change and a deletion of a
// key that does not exist, a nested row under a master that does not exist, texts at and past
// their column's size). Each is answered (a message, or taken), the provider goes on serving, and
// a user with no form writes nothing at all.

enum class THostil {
    InsereSemCampo,
    InsereNulos,
    AlteraSemOriginais,
    AlteraChaveInexistente,
    ExcluiChaveInexistente,
    AninhadaSemMestre,
    TextosNoTamanho,
    TextosAlemDoTamanho,
    // (the rows with nothing in them, nested under a stored master)
    InsereSemCampoSobMestre,
    InsereNulosSobMestre
};
constexpr THostil kHostis[] = {THostil::InsereSemCampo,         THostil::InsereNulos,
                               THostil::AlteraSemOriginais,     THostil::AlteraChaveInexistente,
                               THostil::ExcluiChaveInexistente, THostil::AninhadaSemMestre,
                               THostil::TextosNoTamanho,        THostil::TextosAlemDoTamanho};
const char* NomeHostil(THostil h) {
    static const char* nomes[] = {"insere sem campo",       "insere so nulos",           "altera sem originais",
                                  "altera chave inexistente", "exclui chave inexistente", "aninhada sem mestre",
                                  "textos no tamanho",      "textos alem do tamanho",
                                  "insere sem campo sob mestre", "insere so nulos sob mestre"};
    return nomes[int(h)];
}
constexpr qint64 kChaveInexistente = 987654321;

// The provider's packet of columns, with every text column `mais` characters longer.
QByteArray ColunasAlargadas(TCvDataSetProvider& p, int mais) {
    TRemoteParams fora;
    const QByteArray pacote = p.GetRecords({}, {}, 0, true, fora);
    if (mais == 0) return pacote;
    std::vector<TFieldDef> defs = ReadPacketFields(pacote);
    const std::function<void(std::vector<TFieldDef>&)> alarga = [&](std::vector<TFieldDef>& lista) {
        for (TFieldDef& d : lista) {
            if (d.DataType == ftString || d.DataType == ftFixedChar) d.Size += mais;
            alarga(d.ChildDefs);
        }
    };
    alarga(defs);
    return TPacketWriter(std::move(defs), true).Finish();
}

// Sets a writable field to a value of its type (texts of `tamanho` characters, or the column's
// size when 0); a value the client refuses is left out.
void Atribui(TField* f, int tamanho = 0) {
    if (f->DataType() == ftDataSet || f->ReadOnly()) return;
    try {
        if (f->DataType() == ftString || f->DataType() == ftFixedChar)
            f->SetAsString(QString(tamanho > 0 ? tamanho : std::max(1, f->Size()), u'W'));
        else if (f->DataType() == ftMemo)
            f->SetAsString(QString(tamanho > 0 ? tamanho : 40, u'W'));
        else if (f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTime)
            f->SetValue(QDate(2026, 1, 15));
        else if (f->DataType() != ftBlob)
            f->SetValue(1);
    } catch (const Exception&) {
    }
}

void LiberaObrigatorios(TClientDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i)
        ds.Fields(i)->SetRequired(false);
}

// The key column of a level's dataset (its table's key, else a column PK).
TField* CampoChave(TClientDataSet& ds, TCvCustomQuery* q, bool geraComandos) {
    const QString tabela = TabelaDoNivel(q, geraComandos);
    const TTabelaEscopo* t = tabela.isEmpty() ? nullptr : Banco().Meta().Tabela(tabela);
    if (t && !t->Pk.isEmpty())
        if (TField* f = CampoDaColuna(ds, t->Nome, t->Pk)) return f;
    return ds.FindField(u"PK"_s);
}

// The delta of `h` at the level `caminho.back()`, built through client datasets as a client
// would; empty when the shape does not apply to the level.
QByteArray DeltaHostil(TCvDataSetProvider& p, const std::vector<TCvCustomQuery*>& caminho, THostil h) {
    const bool sobMestre = h == THostil::InsereSemCampoSobMestre || h == THostil::InsereNulosSobMestre;
    if ((h == THostil::AninhadaSemMestre || sobMestre) && caminho.size() < 2) return {};
    std::vector<std::unique_ptr<TClientDataSet>> niveis;
    niveis.push_back(std::make_unique<TClientDataSet>());
    niveis.back()->SetData(ColunasAlargadas(p, h == THostil::TextosAlemDoTamanho ? 8 : 0));
    LiberaObrigatorios(*niveis.back());
    // The masters: a stored row of company 1 (none stored, or a nested row without its master:
    // a key that does not exist).
    for (size_t k = 0; k + 1 < caminho.size(); ++k) {
        TClientDataSet& ds = *niveis.back();
        const QString tm = TabelaDoNivel(caminho[k], p.GeraComandos);
        const TTabelaEscopo* mt = tm.isEmpty() ? nullptr : Banco().Meta().Tabela(tm);
        const qint64 pm = mt && h != THostil::AninhadaSemMestre ? Banco().Linha(mt->Nome, 1) : 0;
        ds.Append();
        if (pm)
            Preenche(ds, mt->Nome, Banco().Le(mt->Nome, pm));
        else if (TField* f = CampoChave(ds, caminho[k], p.GeraComandos))
            f->SetValue(kChaveInexistente);
        ds.Post();
        TField* f = ds.FindField(caminho[k + 1]->objectName());
        if (!f) return {};
        niveis.push_back(std::make_unique<TClientDataSet>());
        niveis.back()->SetDataSetField(f);
        LiberaObrigatorios(*niveis.back());
    }
    TClientDataSet& ds = *niveis.back();
    TField* chave = CampoChave(ds, caminho.back(), p.GeraComandos);
    // the masters as stored: only the nested row is new
    if (sobMestre) niveis.front()->MergeChangeLog();
    switch (h) {
    case THostil::InsereSemCampo:
    case THostil::InsereSemCampoSobMestre:
        ds.Append();
        ds.Post();
        break;
    case THostil::InsereNulos:
    case THostil::InsereNulosSobMestre:
        ds.Append();
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i)->DataType() != ftDataSet && !ds.Fields(i)->ReadOnly()) ds.Fields(i)->Clear();
        ds.Post();
        break;
    case THostil::AlteraSemOriginais:
    case THostil::AlteraChaveInexistente:
    case THostil::ExcluiChaveInexistente: {
        ds.Append();
        if (h != THostil::AlteraSemOriginais && chave) chave->SetValue(kChaveInexistente);
        ds.Post();
        niveis.front()->MergeChangeLog();
        if (h == THostil::ExcluiChaveInexistente) {
            ds.Delete();
            break;
        }
        ds.Edit();
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i) != chave) Atribui(ds.Fields(i));
        ds.Post();
        break;
    }
    case THostil::AninhadaSemMestre:
        niveis.front()->MergeChangeLog();
        ds.Append();
        for (int i = 0; i < ds.FieldCount(); ++i)
            Atribui(ds.Fields(i));
        ds.Post();
        break;
    case THostil::TextosNoTamanho:
    case THostil::TextosAlemDoTamanho:
        ds.Append();
        for (int i = 0; i < ds.FieldCount(); ++i)
            Atribui(ds.Fields(i), h == THostil::TextosAlemDoTamanho ? std::max(1, ds.Fields(i)->Size()) : 0);
        if (chave) chave->SetValue(kChaveInexistente + 1);
        ds.Post();
        break;
    }
    return niveis.front()->Delta();
}

// Every provider that takes changes, at every level: `aplica` gets the provider, the level's
// path and each hostile delta.
void PercorreHostis(int usuario, const std::function<void(const QString&, TCvDataSetProvider&, const QByteArray&)>& aplica,
                    std::span<const THostil> formas = kHostis,
                    const std::function<bool(size_t, THostil)>& noNivel = {}) {
    for (const TModuloRegistrado& m : ModulosRegistrados()) {
        std::unique_ptr<TrDmAbstractLumetra> mod;
        try {
            mod = Modulo(m, usuario);
        } catch (const Exception&) {
            continue; // a class this server does not build
        }
        for (const QString& nome : mod->ProviderNames()) {
            auto* p = dynamic_cast<TCvDataSetProvider*>(mod->FindProvider(nome));
            if (!p || !p->DataSet || (p->Options & poAllowCommandText)) continue;
            std::vector<std::vector<TCvCustomQuery*>> caminhos{{p->DataSet}};
            for (size_t i = 0; i < caminhos.size(); ++i)
                for (TCvCustomQuery* d : Detalhes(caminhos[i].back()))
                    if (std::find(caminhos[i].begin(), caminhos[i].end(), d) == caminhos[i].end()) {
                        auto mais = caminhos[i];
                        mais.push_back(d);
                        caminhos.push_back(std::move(mais));
                    }
            for (const auto& caminho : caminhos)
                for (THostil h : formas) {
                    if (noNivel && !noNivel(caminho.size(), h)) continue;
                    const QString caso = u"%1.%2 [%3] %4"_s.arg(m.Nome, nome, caminho.back()->objectName(),
                                                                QString::fromLatin1(NomeHostil(h)));
                    QByteArray delta;
                    try {
                        delta = DeltaHostil(*p, caminho, h);
                    } catch (const Exception&) {
                        continue; // a packet the client itself cannot build proves nothing
                    }
                    if (!delta.isEmpty()) aplica(caso, *p, delta);
                }
        }
    }
}

// The answer to one apply: "(aceito)", the first error's message, or the refusal's; an exception
// that is no Exception, or an empty message, is no answer.
QString Resposta(TCvDataSetProvider& p, const QByteArray& delta, bool desfaz) {
    try {
        QList<TApplyError> erros;
        if (desfaz) p.DataRequest(int(drIniciaTransacao));
        try {
            p.ApplyUpdates(delta, 0, erros);
        } catch (...) {
            if (desfaz) p.DataRequest(int(drRollBack));
            throw;
        }
        if (desfaz) p.DataRequest(int(drRollBack));
        if (erros.isEmpty()) return u"(aceito)"_s;
        return erros.first().Message.isEmpty() ? u"(erro sem mensagem)"_s : erros.first().Message;
    } catch (const Exception& e) {
        return e.Message().isEmpty() ? u"(recusa sem mensagem)"_s : e.Message();
    } catch (const std::exception& e) {
        return u"(exceção sem mensagem: %1)"_s.arg(QString::fromUtf8(e.what()));
    }
}

bool SemResposta(const QString& r) {
    return r.startsWith(u"(erro sem"_s) || r.startsWith(u"(recusa sem"_s) || r.startsWith(u"(exceção sem"_s);
}

// The provider still answers: its columns are read again.
bool Serve(TCvDataSetProvider& p) {
    try {
        TRemoteParams fora;
        return !p.GetRecords({}, {}, 0, true, fora).isEmpty();
    } catch (const Exception&) {
        return false;
    }
}

TEST(LinhasHostis, EveryProviderAnswersHostileRowsAndGoesOnServing) {
    QStringList semResposta, parou;
    int casos = 0, aceitos = 0;
    PercorreHostis(kPkAmbas, [&](const QString& caso, TCvDataSetProvider& p, const QByteArray& delta) {
        ++casos;
        const QString r = Resposta(p, delta, true);
        if (SemResposta(r)) semResposta.append(caso + u": "_s + r);
        if (r == u"(aceito)"_s) ++aceitos;
        if (!Serve(p)) parou.append(caso);
    });
    std::cerr << casos << " deltas hostis, " << aceitos << " aceitos (desfeitos)\n";
    EXPECT_GT(casos, 500);
    EXPECT_TRUE(semResposta.isEmpty()) << semResposta.join(u"\n"_s).toStdString();
    EXPECT_TRUE(parou.isEmpty()) << parou.join(u"\n"_s).toStdString();
}

// Rows with nothing in them: an insert that sets no field, and one of nothing but nulls, at every
// level of every provider (a nested one under a stored master), by a user granted every form. None
// is stored, and each is answered with what the row lacks: never as a row another user changed,
// and never with the database's own text.
TEST(LinhasHostis, NoProviderStoresARowWithNothingInIt) {
    constexpr THostil vazias[] = {THostil::InsereSemCampo, THostil::InsereNulos, THostil::InsereSemCampoSobMestre,
                                  THostil::InsereNulosSobMestre};
    const QString alterado = u"O registro foi alterado por outro usuário. Consulte-o novamente."_s;
    // what the clerk reads for a few of them: the field left empty, as the forms name it
    const std::map<QString, QString> esperadas = {
        {u"DmCadMovtoContaCorrente.dspCadMovtoContaCorrente [QMovtoContaCorrente] insere sem campo"_s,
         u"O campo \"Empresa\" do lançamento bancário deve ser preenchido."_s},
        {u"DmCadControleCheque.dspManutencaoHistoricoCheques [QManutencaoHistoricoCheques] insere so nulos"_s,
         u"O campo \"Cheque\" da ocorrência do cheque deve ser preenchido."_s},
        {u"DmCadTitulosReceber.dspManParcPagarReceber [QManParcPagarReceber] insere sem campo"_s,
         u"Não é possível incluir registros aqui: só os registros já gravados podem ser alterados."_s},
    };
    std::map<QString, QString> lidas;
    QStringList aceitas, malRespondidas;
    int casos = 0;
    PercorreHostis(
        kPkAmbas,
        [&](const QString& caso, TCvDataSetProvider& p, const QByteArray& delta) {
            ++casos;
            const QString r = Resposta(p, delta, true);
            if (esperadas.count(caso)) lidas[caso] = r;
            if (qEnvironmentVariableIsSet("LUMETRA_LISTA_VAZIAS")) std::cerr << qPrintable(caso + u" => "_s + r) << "\n";
            if (r == u"(aceito)"_s)
                aceitas.append(caso);
            else if (SemResposta(r) || r == alterado || r.contains(u"validation error"_s, Qt::CaseInsensitive) ||
                     r.contains(u"*** null ***"_s))
                malRespondidas.append(caso + u": "_s + r);
        },
        vazias,
        // (a nested row is made empty under a stored master; the shapes without one would insert
        // the master again)
        [](size_t nivel, THostil h) {
            return nivel == 1 || h == THostil::InsereSemCampoSobMestre || h == THostil::InsereNulosSobMestre;
        });
    EXPECT_GT(casos, 200);
    EXPECT_EQ(lidas, esperadas);
    EXPECT_TRUE(aceitas.isEmpty()) << aceitas.size() << " aceitas:\n" << aceitas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(malRespondidas.isEmpty()) << malRespondidas.size() << " mal respondidas:\n"
                                          << malRespondidas.join(u"\n"_s).toStdString();
}

// A user with no form gets the rights message from every provider the forms write through (one
// that only reads refuses him as it refuses everyone), before any check of the provider's own,
// and no provider writes a row of his.
TEST(LinhasHostis, AUserWithNoFormWritesNothingThroughAnyProvider) {
    const QStringList antes = Banco().Retrato();
    const QString semDireito = QString::fromUtf16(kUsuarioSemDireito);
    QStringList semResposta, outraRecusa;
    int casos = 0;
    PercorreHostis(kPkNenhum, [&](const QString& caso, TCvDataSetProvider& p, const QByteArray& delta) {
        ++casos;
        const QString r = Resposta(p, delta, false);
        if (SemResposta(r)) semResposta.append(caso + u": "_s + r);
        // (a provider that only reads refuses every delta at once, as it always did)
        const bool somenteLeitura = r == u"O provedor %1 é somente para leitura."_s.arg(p.Name());
        if (ProviderDeAlgumForm(p.Name()) && r != semDireito && !somenteLeitura)
            outraRecusa.append(caso + u": "_s + r);
    });
    EXPECT_GT(casos, 500);
    EXPECT_TRUE(semResposta.isEmpty()) << semResposta.join(u"\n"_s).toStdString();
    EXPECT_TRUE(outraRecusa.isEmpty()) << outraRecusa.join(u"\n"_s).toStdString();
    EXPECT_EQ(Banco().Retrato(), antes);
}

} // namespace
