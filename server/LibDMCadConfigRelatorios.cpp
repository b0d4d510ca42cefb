/*
 * Builds the queries that read and write report layouts as a tree, with orders and areas under a
 * layout and fields and accumulators under an area, and keeps users other than the maintenance one
 * from changing system layouts. For a delta, ConfereDelta starts TVerificacao at the right level
 * of that tree; it walks the rows, asks TConsultaLayouts which layouts each one touches, and adds
 * an error for each refused row. The copy provider tests its flag parameter before the base class
 * runs the procedure.
 */
#include "server/LibDMCadConfigRelatorios.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibDMColunasFramework.h"
#include "server/ProviderPacket.h"

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

using namespace colunas;

TDMCadConfigRelatorios::TDMCadConfigRelatorios() : TDMFramework(u"DMCadConfigRelatorios"_s) {
    trConfigRelatorios = NovaTransacao(u"trConfigRelatorios"_s);
    // A transaction apart, so that ending the copy's work leaves trConfigRelatorios and the
    // queries open on it alone.
    TrCopiaConfigRelatorio = NovaTransacao(u"TrCopiaConfigRelatorio"_s);
    TCvTransaction* t = trConfigRelatorios;

    QConfigRelatorios =
        NovaQuery(u"QConfigRelatorios"_s, t,
                  u"select %1,\n"
                                 "  S.CODIGO as CodigoTipoRelatorio, S.DESCRICAO as DescricaoTipoRelatorio\n"
                                 "from LAYOUTSCUSTOMIZADOS L\n"
                                 "left join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\nwhere "_s
                          .arg(ComAlias(u"L"_s, LayoutsCustomizados())) +
                      CondicaoNavegacao(u"L"_s, u"LAYOUTSCUSTOMIZADOS"_s,
                                        u"CODIGO"_s));
    AtualizaTabela(QConfigRelatorios, u"LAYOUTSCUSTOMIZADOS"_s, LayoutsCustomizados());

    qOrdemRelatorio =
        NovaQuery(u"qOrdemRelatorio"_s, t,
                  u"select %1\nfrom ORDEMRELATORIO O\nwhere O.FK_LAYOUTSCUSTOMIZADOS = :PK"_s
                      .arg(ComAlias(u"O"_s, OrdemRelatorio())));
    AtualizaTabela(qOrdemRelatorio, u"ORDEMRELATORIO"_s, OrdemRelatorio());
    LigaDetalhe(qOrdemRelatorio, QConfigRelatorios, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    // The blanks keep the lookups' texts apart from empty ones on the form.
    qAreasRelatorio = NovaQuery(
        u"qAreasRelatorio"_s, t,
        u"select %1,\n"
                       "  T.DESCRICAO || ' ' as DescricaoTipoArea, O.NOMECAMPO || ' ' as NomeCampoQuebra\n"
                       "from AREASRELATORIO A\n"
                       "left join TIPOAREARELATORIO T on T.PK = A.FK_TIPOAREARELATORIO\n"
                       "left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO\n"
                       "where A.FK_LAYOUTSCUSTOMIZADOS = :PK"_s
            .arg(ComAlias(u"A"_s, AreasRelatorio())));
    AtualizaTabela(qAreasRelatorio, u"AREASRELATORIO"_s, AreasRelatorio());
    // The areas are a detail of the layouts and also the master of the fields and accumulators
    // below, so they must exist before those are linked.
    LigaDetalhe(qAreasRelatorio, QConfigRelatorios, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    // Here and in the accumulators :PK is the key of the area, not of the layout as in the two
    // details above.
    qCamposRelatorio =
        NovaQuery(u"qCamposRelatorio"_s, t,
                  u"select %1\nfrom CAMPOSRELATORIO C\nwhere C.FK_AREASRELATORIO = :PK"_s
                      .arg(ComAlias(u"C"_s, CamposRelatorio())));
    AtualizaTabela(qCamposRelatorio, u"CAMPOSRELATORIO"_s, CamposRelatorio());
    LigaDetalhe(qCamposRelatorio, qAreasRelatorio, u"FK_AREASRELATORIO"_s);

    qAcumuladoresRelatorio =
        NovaQuery(u"qAcumuladoresRelatorio"_s, t,
                  u"select %1\nfrom ACUMULADORESRELATORIO AC\nwhere AC.FK_AREASRELATORIO = :PK"_s
                      .arg(ComAlias(u"AC"_s, AcumuladoresRelatorio())));
    AtualizaTabela(qAcumuladoresRelatorio, u"ACUMULADORESRELATORIO"_s, AcumuladoresRelatorio());
    LigaDetalhe(qAcumuladoresRelatorio, qAreasRelatorio, u"FK_AREASRELATORIO"_s);

    // Never returns rows: the client sends through it the new break field of existing areas.
    qAreasRelatorioAuxiliar =
        NovaQuery(u"qAreasRelatorioAuxiliar"_s, t,
                  u"select PK, FK_ORDEMRELATORIO from AREASRELATORIO where 0 = 1"_s);
    // The insert statement is an update as well: a row the client appends to this empty dataset
    // changes the stored area whose key it carries, instead of adding one.
    NovoUpdateSql(
        qAreasRelatorioAuxiliar,
        u"update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :PK"_s,
        u"update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :OLD_PK"_s,
        u"delete from AREASRELATORIO where PK = :OLD_PK"_s);

    // Linked to no master, so :FK_LAYOUTSCUSTOMIZADOS has to be given a value before the query is
    // opened.
    qAreasRelatorioAuxDelecao =
        NovaQuery(u"qAreasRelatorioAuxDelecao"_s, t,
                  u"select PK, FK_LAYOUTSCUSTOMIZADOS, FK_ORDEMRELATORIO from AREASRELATORIO\n"
                                 "where FK_LAYOUTSCUSTOMIZADOS = :FK_LAYOUTSCUSTOMIZADOS"_s);
    AtualizaTabela(qAreasRelatorioAuxDelecao, u"AREASRELATORIO"_s,
                   {u"PK"_s, u"FK_LAYOUTSCUSTOMIZADOS"_s,
                    u"FK_ORDEMRELATORIO"_s});

    // The copy is the procedure's work, committed when the dataset closes.
    QCopiaConfigRelatorio = NovaQuery(
        u"QCopiaConfigRelatorio"_s, TrCopiaConfigRelatorio,
        u"select IRESULT from PROC_COPIACONFIGRELATORIO(:IPKCONFIGRELATORIO, :CFLAGSISTEMA)"_s);
}

// ---------------------------------------------------------------------------------------------
// System layouts

namespace {

// Used for each refusal inside a system layout, even when a detail row is being deleted;
// MsgExcluida is kept for the deletion of the layout itself.
const QString MsgAlterada = u"Configuração de Relatório do Sistema não pode ser alterada."_s;
const QString MsgExcluida = u"Configuração de Relatório do Sistema não pode ser excluída."_s;

// The tables of a layout's rows, and the column that links each to its layout or area.
enum class TNivel { Layouts, Ordens, Areas, Campos, Acumuladores, Desconhecido };

// The names are the ones the constructor gives its detail queries, so renaming a query there asks
// for the same change here.
TNivel NivelDoDetalhe(const QString& nome) {
    if (nome.compare(u"qOrdemRelatorio"_s, Qt::CaseInsensitive) == 0) return TNivel::Ordens;
    if (nome.compare(u"qAreasRelatorio"_s, Qt::CaseInsensitive) == 0) return TNivel::Areas;
    if (nome.compare(u"qCamposRelatorio"_s, Qt::CaseInsensitive) == 0) return TNivel::Campos;
    if (nome.compare(u"qAcumuladoresRelatorio"_s, Qt::CaseInsensitive) == 0) return TNivel::Acumuladores;
    return TNivel::Desconhecido;
}

// Gives -1 for a column the delta does not carry; callers must test for it before indexing a row.
int IndiceColuna(const std::vector<TColunaPacote>& cols, QStringView nome) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (nome.compare(cols[i].Nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The value a row has after its change: an insert's column the client did not set is null.
TValorDelta Depois(const TLinhaDelta& l, int i) {
    return l.Tipo == 2 ? l.Novo(i) : l.Atual(i);
}

// Reduces a key to an integer whatever type the client's column has. Text is trimmed first, so "
// 42 " gives 42 and "4x" gives nothing; a real loses its fraction. Null and the remaining types
// give nullopt.
std::optional<qint64> Chave(const TValorDelta& v) {
    if (v.Nulo) return std::nullopt;
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return v.Inteiro;
    case TipoCampo::Float:
        return qint64(v.Real);
    case TipoCampo::String:
    case TipoCampo::FixedChar: {
        bool ok = false;
        const qint64 k = v.Texto.trimmed().toLongLong(&ok);
        if (ok) return k;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Reads the database for the check: in the transaction the client steers when it is open (so
// that rows written earlier in it count), else in a read-only one of its own.
class TConsultaLayouts {
public:
    // The check's own queries must not end the client's transaction when they close.
    explicit TConsultaLayouts(TCvCustomQuery& q)
        : banco_(*q.Database()), emprestada_(TransacaoAberta(q)) {
        if (TCvTransaction* t = TransacaoAberta(q)) {
            transacao_ = t;
        } else {
            propria_ = std::make_unique<TCvTransaction>(banco_, TransactionMode::ReadOnly);
            transacao_ = propria_.get();
        }
    }
    ~TConsultaLayouts() {
        // Only the transaction created here is ended; a borrowed one is left as the client had it.
        if (propria_ && propria_->Active()) propria_->Commit();
    }

    // The layout of a stored row of the level's table.
    std::optional<qint64> LayoutDaLinha(TNivel n, qint64 pk) {
        // Orders and areas hold the layout's key themselves, while fields and accumulators reach
        // it through their area. For a layout, selecting its own key tells whether it is stored:
        // the key of a layout still to be inserted gives nullopt.
        switch (n) {
        case TNivel::Layouts:
            return Le(u"select PK from LAYOUTSCUSTOMIZADOS where PK = :PK"_s, pk);
        case TNivel::Ordens:
            return Le(u"select FK_LAYOUTSCUSTOMIZADOS from ORDEMRELATORIO where PK = :PK"_s, pk);
        case TNivel::Areas:
            return Le(u"select FK_LAYOUTSCUSTOMIZADOS from AREASRELATORIO where PK = :PK"_s, pk);
        case TNivel::Campos:
            return Le(u"select A.FK_LAYOUTSCUSTOMIZADOS from CAMPOSRELATORIO C\n"
                      "join AREASRELATORIO A on A.PK = C.FK_AREASRELATORIO where C.PK = :PK"_s,
                      pk);
        case TNivel::Acumuladores:
            return Le(u"select A.FK_LAYOUTSCUSTOMIZADOS from ACUMULADORESRELATORIO C\n"
                      "join AREASRELATORIO A on A.PK = C.FK_AREASRELATORIO where C.PK = :PK"_s,
                      pk);
        case TNivel::Desconhecido:
            break;
        }
        return std::nullopt;
    }
    std::optional<qint64> LayoutDaArea(qint64 pk) { return LayoutDaLinha(TNivel::Areas, pk); }
    bool DoSistema(qint64 layout) {
        // A delta with many fields asks about the same layout again and again, so each answer is
        // kept for the life of this object, which is one check.
        const auto it = sistema_.find(layout);
        if (it != sistema_.end()) return it->second;
        TCvQuery q;
        q.SetDatabase(&banco_);
        q.SetTransaction(transacao_);
        q.SetSQL(u"select FLAGSISTEMA from LAYOUTSCUSTOMIZADOS where PK = :PK"_s);
        q.ParamByName(u"PK").SetAsLargeInt(layout);
        q.Open();
        // A layout that is not stored counts as an ordinary one. Blanks and case in the flag do
        // not matter: "s " is a system layout too.
        const bool r = !q.Eof() && q.Fields(0).AsString().trimmed().toUpper() == u"S"_s;
        q.Close();
        sistema_[layout] = r;
        return r;
    }

private:
    // Gives the first column of the first row. A missing row and a null column both come back as
    // nullopt, so callers cannot tell them apart.
    std::optional<qint64> Le(const QString& sql, qint64 pk) {
        TCvQuery q;
        q.SetDatabase(&banco_);
        q.SetTransaction(transacao_);
        q.SetSQL(sql);
        q.ParamByName(u"PK").SetAsLargeInt(pk);
        q.Open();
        std::optional<qint64> r;
        if (!q.Eof() && !q.Fields(0).IsNull()) r = q.Fields(0).AsLargeInt();
        q.Close();
        return r;
    }

    // Null both when the query has no transaction and when the one it has is not active. The
    // constructor asks twice, once for the guard and once to choose the transaction, and relies on
    // getting the same answer.
    static TCvTransaction* TransacaoAberta(TCvCustomQuery& q) {
        TCvTransaction* t = q.Transaction();
        return t && t->Active() ? t : nullptr;
    }

    TCvDataBase& banco_;
    TCvTransaction* transacao_ = nullptr;
    // Lives as long as this object, so the queries opened and closed in between leave the borrowed
    // transaction active; it receives null when there is none to borrow.
    TSuspendeAutoStop emprestada_;
    std::unique_ptr<TCvTransaction> propria_;
    std::map<qint64, bool> sistema_;
};

// The state of one walk over a delta. It only refers to the reader and to the caller's error list,
// so both must outlive it.
struct TVerificacao {
    TConsultaLayouts& consulta;
    QList<TApplyError>& erros;
    // Areas inserted by this delta: their layout as the delta writes it.
    std::map<qint64, qint64> areasNovas;

    std::optional<qint64> LayoutDaArea(qint64 pk) {
        // The stored area wins over what the delta says of it: if area 50 belongs to layout 7 but
        // is sent with layout 9, a field under it resolves to 7. The map answers only for areas
        // the database does not find.
        if (auto l = consulta.LayoutDaArea(pk)) return l;
        const auto it = areasNovas.find(pk);
        if (it != areasNovas.end()) return it->second;
        return std::nullopt;
    }

    // The layouts a row of level n touches: the stored row's (before the change) and the one its
    // new values name.
    bool Toca(TNivel n, const std::vector<TColunaPacote>& cols, const TLinhaDelta& l) {
        const int iPk = IndiceColuna(cols, u"PK");
        // Tipo 1 is a change, 2 an insert and 3 a deletion; 0 writes nothing itself, so it only
        // has a stored side to look up.
        const bool antes = l.Tipo == 1 || l.Tipo == 3 || l.Tipo == 0;
        const bool depois = l.Tipo == 1 || l.Tipo == 2;
        // A field moved from an area of layout 3 to an area of layout 8 collects 3 from its stored
        // key and 8 from its new area. One system layout among them is enough to refuse the row,
        // so nothing can be moved out of one or into one.
        std::vector<qint64> layouts;
        if (iPk >= 0) {
            if (antes && l.TemAntigo(iPk))
                if (auto pk = Chave(l.Antigo(iPk)))
                    if (auto lay = consulta.LayoutDaLinha(n, *pk)) layouts.push_back(*lay);
            // A row "inserted" through an update statement names a stored row by its key.
            if (depois)
                if (auto pk = Chave(Depois(l, iPk)))
                    if (auto lay = consulta.LayoutDaLinha(n, *pk)) layouts.push_back(*lay);
        }
        if (depois) {
            const int iLayout = IndiceColuna(cols, u"FK_LAYOUTSCUSTOMIZADOS");
            const int iArea = IndiceColuna(cols, u"FK_AREASRELATORIO");
            if (n != TNivel::Layouts && iLayout >= 0)
                if (auto lay = Chave(Depois(l, iLayout))) layouts.push_back(*lay);
            if (iArea >= 0)
                if (auto a = Chave(Depois(l, iArea)))
                    if (auto lay = LayoutDaArea(*a)) layouts.push_back(*lay);
        }
        for (qint64 lay : layouts)
            if (consulta.DoSistema(lay)) return true;
        return false;
    }

    // Only records the refusal and lets the walk go on, so that the user gets a message for each
    // offending row rather than for the first alone.
    void Recusa(const TLinhaDelta& l, const QString& msg) { erros.append({l.Indice, l.Tipo, msg, 0, {}}); }

    // Checks the rows of one level and then calls itself for the nested rows of each row that was
    // accepted.
    void Linhas(TNivel n, const std::vector<TColunaPacote>& cols, const std::vector<TLinhaDelta>& linhas) {
        // Areas first, so that their new fields and accumulators find them.
        if (n == TNivel::Areas) {
            // This pass completes areasNovas before the loop below reaches a nested row. A new
            // area 901 of layout 5 is in no table yet, but its field with FK_AREASRELATORIO 901
            // then resolves to 5.
            const int iPk = IndiceColuna(cols, u"PK");
            const int iLayout = IndiceColuna(cols, u"FK_LAYOUTSCUSTOMIZADOS");
            for (const TLinhaDelta& l : linhas)
                if ((l.Tipo == 1 || l.Tipo == 2) && iPk >= 0 && iLayout >= 0)
                    if (auto pk = Chave(Depois(l, iPk)))
                        if (auto lay = Chave(Depois(l, iLayout))) areasNovas[*pk] = *lay;
        }
        for (const TLinhaDelta& l : linhas) {
            bool recusada = false;
            if (n == TNivel::Layouts) {
                const int iFlag = IndiceColuna(cols, u"FLAGSISTEMA");
                // Writing "S" into the flag is refused even when no stored system layout is
                // touched; otherwise a user could insert a layout, or turn an ordinary one, into a
                // system layout.
                const bool gravaSistema = (l.Tipo == 1 || l.Tipo == 2) && iFlag >= 0 &&
                                          !Depois(l, iFlag).Nulo &&
                                          Depois(l, iFlag).Texto.trimmed().toUpper() == u"S"_s;
                // Toca also runs for a layout row of Tipo 0, which may be there only to carry
                // changed details, so the refusal falls on the layout itself. In the lower levels
                // a row of Tipo 0 is passed over and its nested rows are checked.
                if (gravaSistema || Toca(n, cols, l)) {
                    Recusa(l, l.Tipo == 3 ? MsgExcluida : MsgAlterada);
                    recusada = true;
                }
            } else if (n != TNivel::Desconhecido && l.Tipo != 0 && Toca(n, cols, l)) {
                Recusa(l, MsgAlterada);
                recusada = true;
            }
            // One refusal already holds back the whole delta, so looking into this row's details
            // would only add messages.
            if (recusada) continue;
            // Counts dataset columns only, to match Aninhadas. It must advance even when a detail
            // has no rows, or the next detail would be read with the wrong columns.
            size_t k = 0;
            for (const TColunaPacote& c : cols) {
                if (c.Tipo != TipoCampo::DataSet) continue;
                if (k < l.Aninhadas.size() && !l.Aninhadas[k].empty())
                    Linhas(NivelDoDetalhe(c.Nome), c.Filhas, l.Aninhadas[k]);
                ++k;
            }
        }
    }
};

} // namespace

// A null or unauthenticated session is not the maintenance user, whatever its name. The name is
// compared without regard to case or outer blanks.
bool EhUsuarioManutencao(const TSession* Sessao) {
    return Sessao && Sessao->Autenticado &&
           Sessao->NomeUsuario.trimmed().compare(QStringView(UsuarioManutencaoLayouts), Qt::CaseInsensitive) == 0;
}

// Tabela says what the outer rows of this provider's deltas are: layouts for
// TTabelaLayout::Layouts, and areas for any other value.
TProviderConfigRelatorios::TProviderConfigRelatorios(QString Nome, TCvCustomQuery* Query, TTabelaLayout Tabela)
    : TCvDataSetProvider(std::move(Nome), Query), tabela_(Tabela) {}

void TProviderConfigRelatorios::ConfereDelta(const TDeltaLido& d, QList<TApplyError>& errors) {
    if (EhUsuarioManutencao(Sessao()) || !DataSet || !DataSet->Database()) return;
    // The test above is this constructor's precondition, as it dereferences the query's database.
    // A new object for each delta also keeps the remembered flags from outliving the check.
    TConsultaLayouts consulta(*DataSet);
    TVerificacao v{consulta, errors, {}};
    // Nothing of a delta that touches a system layout is written.
    v.Linhas(tabela_ == TTabelaLayout::Layouts ? TNivel::Layouts : TNivel::Areas, d.Colunas, d.Linhas);
}

TProviderCopiaConfigRelatorios::TProviderCopiaConfigRelatorios(QString Nome, TCvCustomQuery* Query)
    : TCvDataSetProvider(std::move(Nome), Query) {
    // The flag is refused by the value its marker takes, so the entries bind by name; the copy is
    // a new layout, which asks the right to include on the layouts' form.
    ParametrosConferidos = {u"IPKCONFIGRELATORIO"_s, u"CFLAGSISTEMA"_s};
    // The statement is a select, yet opening it runs a procedure that creates rows, so the base
    // class has to treat a read as a write.
    EscreveAoLer = true;
}

// Throws when the copy would be made a system layout, and returns quietly for the maintenance
// user, who may ask for that.
void TProviderCopiaConfigRelatorios::ConfereFlag(const TRemoteParams& params) const {
    if (EhUsuarioManutencao(Sessao())) return;
    // Every entry of the flag's name is looked at: whichever the marker takes, none is "S".
    for (const TRemoteParam& p : params)
        if (p.Name.compare(u"CFLAGSISTEMA"_s, Qt::CaseInsensitive) == 0 &&
            p.Value.toString().trimmed().toUpper() == u"S"_s)
            throw Exception(MsgAlterada);
}

QByteArray TProviderCopiaConfigRelatorios::GetRecords(const TRemoteParams& params, const QString& commandText,
                                                      int count, bool metadataOnly, TRemoteParams& outParams) {
    // The flag must be tested before the base class is called, because fetching the row is what
    // runs the copy; afterwards the new layout would already exist.
    ConfereFlag(params);
    return TCvDataSetProvider::GetRecords(params, commandText, count, metadataOnly, outParams);
}

TRemoteParams TProviderCopiaConfigRelatorios::Execute(const TRemoteParams& params, const QString& commandText) {
    // Execute is a second way to the same procedure, so it needs the same test; without it the
    // flag could be passed here unchecked.
    ConfereFlag(params);
    return TCvDataSetProvider::Execute(params, commandText);
}
