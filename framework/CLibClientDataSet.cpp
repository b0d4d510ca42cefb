/*
 * Client-side dataset that binds itself to a named provider on a remote server, opens queries by
 * key or extreme record, and sends its changes back, retrying on lock conflicts. Opening runs
 * through SetActive, which installs the reconcile handler once and binds the provider. Errors met
 * while applying reach TrataReconcileError, which either throws a translated message, resends from
 * inside the running ApplyUpdates, or flags the conflict so that ApplyUpdatesTransacao repeats the
 * whole transaction. Retry counters and flags live in the object, so one save must end before
 * another begins. The rest walks records by bookmark, putting back position and control state
 * afterwards.
 */
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"

#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/RemoteDataProvider.h"
#include "platform/remote/RemoteServer.h"
#include "framework/LibCursorEspera.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds between lock retries, shared by all datasets of the process; Espera reads it anew
// at each wait, and 0 means no pause.
std::atomic<int> g_intervalo{200};

// The list is built on first use, inside a dataset's constructor, so it outlives even datasets
// with static lifetime. It holds plain pointers and takes no lock.
std::vector<TCvClientDataSet*>& Registrados() {
    static std::vector<TCvClientDataSet*> lista;
    return lista;
}

// Controls disabled for a walk over the records and the position kept by bookmark; both
// restored on every way out.
class Percurso {
public:
    explicit Percurso(TClientDataSet& ds) : ds_(ds), marca_(ds.GetBookmark()) { ds_.DisableControls(); }
    ~Percurso() {
        // The position goes back before the controls are enabled, so they wake on the original
        // row. A row deleted during the walk has no valid bookmark, and then the dataset stays
        // where the walk left it.
        if (!marca_.IsEmpty() && ds_.Active() && ds_.BookmarkValid(marca_)) ds_.GotoBookmark(marca_);
        ds_.EnableControls();
    }
    // A copy would enable the controls a second time and unbalance the disable count.
    Percurso(const Percurso&) = delete;
    Percurso& operator=(const Percurso&) = delete;

private:
    TClientDataSet& ds_;
    TBookmark marca_;
};

// The rows of the view, taken before any of them changes: a change to a field of the index or of
// the filter moves the row (or takes it out of the view), and a walk by Next from there would skip
// the rows it jumped over. Each row is then visited by its bookmark, once.
std::vector<TBookmark> LinhasDaVisao(TClientDataSet& ds) {
    std::vector<TBookmark> linhas;
    // The collecting pass leaves the dataset at its end, so a caller must save the position
    // beforehand, as the users of Percurso and ParaCadaLinha do.
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.GetBookmark());
    return linhas;
}

// Tells the caller whether the row still exists: work done on an earlier row may have deleted this
// one, and the walk then skips it.
bool VaiPara(TClientDataSet& ds, const TBookmark& b) {
    if (!ds.BookmarkValid(b)) return false;
    ds.GotoBookmark(b);
    return true;
}

// Blocks the calling thread, so a window run by that thread does not repaint or answer during the
// pause.
void Espera() {
    std::this_thread::sleep_for(std::chrono::milliseconds(g_intervalo.load()));
}

// The text between the first two double quotes of a database message (a constraint's name).
QString NomeEntreAspas(const QString& mensagem) {
    const qsizetype a = mensagem.indexOf(QLatin1Char('"'));
    if (a < 0) return {};
    const qsizetype b = mensagem.indexOf(QLatin1Char('"'), a + 1);
    if (b < 0) return {};
    // For the text index "AB" the quotes are at 6 and 9, so two characters are taken from position
    // 7, giving AB. A missing second quote, or nothing between the two, gives an empty name, which
    // callers treat as no name found.
    return mensagem.mid(a + 1, b - a - 1);
}

// Every value of the first column of a generic query, trimmed, joined with ", ".
QString ListaDaConsulta(const QString& sql, const QString& nome) {
    // The name travels as the NOME parameter rather than inside the SQL text, so its characters
    // need no quoting. A query without rows gives an empty string.
    auto ds = CriaConsultaGenerica(sql, {{u"NOME"_s, nome}});
    ds->Open();
    QStringList valores;
    for (ds->First(); !ds->Eof(); ds->Next())
        valores.append(ds->Fields(0)->AsString().trimmed());
    return valores.join(u", "_s);
}

} // namespace

bool EhErroTravamento(int SqlCode, int GdsCode) {
    // Only the low 16 bits count, so a code that arrives as the unsigned value 64635 is still
    // recognised as -901 (64635 - 65536).
    const int16_t codigo = int16_t(SqlCode);
    // isc_lock_conflict, isc_deadlock, isc_update_conflict
    return codigo == -901 || codigo == -913 || GdsCode == 335544345 || GdsCode == 335544336 ||
           GdsCode == 335544451;
}

TCvClientDataSet::TCvClientDataSet(QString name, QObject* owner)
    : TClientDataSet(std::move(name)), owner_(owner) {
    Registrados().push_back(this);
}

TCvClientDataSet::~TCvClientDataSet() {
    // Leaving the list here keeps DataSetsDoDono from handing out a pointer to a destroyed
    // dataset.
    auto& r = Registrados();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The provider goes after the platform's part stops using it.
    SetProvider(nullptr);
}

// Gives the owner's datasets in order of creation, as pointers the caller does not own. A null
// owner gives an empty list, not the datasets that have no owner.
std::vector<TCvClientDataSet*> TCvClientDataSet::DataSetsDoDono(const QObject* owner) {
    std::vector<TCvClientDataSet*> r;
    if (!owner) return r;
    for (TCvClientDataSet* ds : Registrados())
        if (ds->owner_ == owner) r.push_back(ds);
    return r;
}

void TCvClientDataSet::DefineIntervaloRetentativa(int ms) {
    g_intervalo = std::max(0, ms);
}

int TCvClientDataSet::IntervaloRetentativa() {
    return g_intervalo.load();
}

// Server and provider name may be set in either order: Vincula does nothing until both are there.
void TCvClientDataSet::SetRemoteServer(TCvRemoteServer* servidor) {
    remoteServer_ = servidor;
    Vincula();
}

void TCvClientDataSet::SetProviderName(const QString& nome) {
    TClientDataSet::SetProviderName(nome);
    Vincula();
}

void TCvClientDataSet::Vincula() {
    if (!remoteServer_ || ProviderName().isEmpty()) return;
    // A provider already made for this same server and name is reused, so repeated calls from the
    // setters and from each opening do not build a new one.
    if (remoteProvider_ && remoteProvider_->Server() == remoteServer_ &&
        remoteProvider_->ProviderName() == ProviderName()) {
        SetProvider(remoteProvider_.get());
        return;
    }
    auto novo = std::make_unique<TRemoteDataProvider>(remoteServer_, ProviderName());
    // The new provider is attached before the assignment below destroys the old one; the other way
    // round the dataset would briefly point at a freed object.
    SetProvider(novo.get());
    remoteProvider_ = std::move(novo);
}

void TCvClientDataSet::SetActive(bool v) {
    // Runs on the first call, even one that deactivates. A form must therefore assign its
    // OnReconcileError before that: a handler assigned later would replace this one and lock
    // retries would stop.
    if (PrimeiraAtivacao) {
        // The form's own handler still runs first, from TrataReconcileError.
        OnReconcileErrorUsuario = OnReconcileError;
        OnReconcileError = [this](TClientDataSet& ds, EReconcileError& e, TUpdateKind k,
                                  TReconcileAction& a) { TrataReconcileError(ds, e, k, a); };
        PrimeiraAtivacao = false;
    }
    // Binding again at each opening puts the remote provider back if another was attached in the
    // meantime.
    if (v) Vincula();
    TClientDataSet::SetActive(v);
}

void TCvClientDataSet::DataEvent(TDataEvent event, TField* field) {
    if (event != deParentScroll || !Active() || !IsEmpty()) {
        TClientDataSet::DataEvent(event, field);
        return;
    }
    // An empty detail must still show its master's move: its controls hear it with every level of
    // disabling lifted, then go back to how they were.
    int niveis = 0;
    // DisableControls nests, so one EnableControls may not be enough: with two levels pending,
    // both are lifted, the event is delivered, and both are put back.
    while (ControlsDisabled()) {
        EnableControls();
        ++niveis;
    }
    TClientDataSet::DataEvent(event, field);
    for (int i = 0; i < niveis; ++i)
        DisableControls();
}

bool TCvClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    try {
        return TClientDataSet::Locate(keyFields, keyValues, options);
    } catch (const Exception& e) {
        // This text is how the expression parser complains of an empty search value, which here
        // means that no record matches. The comparison is exact, and any other error goes on to
        // the caller.
        if (e.Message() == QLatin1String("Expression expected but nothing found")) return false;
        throw;
    }
}

int TCvClientDataSet::ApplyUpdates(int maxErrors) {
    // RetentaGravacao calls this method again from inside the inherited apply. The counters are
    // reset only for a fresh save; resetting them on a nested call would restart the attempt count
    // each time and the user would never be asked.
    if (!EmRetentativa) {
        NivelAplicacao = 0;
        TentativasTravamento = 0;
        ResultadoRetentativa = 0;
        MaxErrosSalvo = maxErrors;
        HouveRetentativa = false;
    }
    // Each level undoes its own count, and only the outermost one, back at 0, ends the retry
    // state.
    const auto sai = [this] {
        --NivelAplicacao;
        if (NivelAplicacao == 0) {
            EmRetentativa = false;
            HouveRetentativa = false;
        }
    };
    ++NivelAplicacao;
    int resultado = 0;
    try {
        resultado = TClientDataSet::ApplyUpdates(maxErrors);
    } catch (...) {
        // The level must also go down on an error, or the next save would start above 0 and the
        // retry flags would not be cleared at its end.
        sai();
        throw;
    }
    // The inherited count of an outer level still includes the conflict that a nested attempt may
    // have solved, so the outcome of the retry takes its place.
    if (HouveRetentativa) resultado = ResultadoRetentativa;
    sai();
    return resultado;
}

void TCvClientDataSet::TrataReconcileError(TClientDataSet& ds, EReconcileError& E, TUpdateKind kind,
                                           TReconcileAction& action) {
    if (OnReconcileErrorUsuario) OnReconcileErrorUsuario(ds, E, kind, action);
    // Anything that is not a lock conflict, or any error when retries are turned off, ends the
    // save here with an exception carrying the translated message.
    if (!EhErroTravamento(E.ErrorCode(), E.GdsCode()) || !RetentaApplyUpdates) {
        ResultadoRetentativa = 1;
        throw Exception(MensagemErroBanco(E, kind));
    }
    // Under a transaction repeated as a whole, resending only this dataset would not do: the flag
    // is left for ApplyUpdatesTransacao, which rolls back and starts over.
    if (ApplyControleNovo) {
        ErroPorDeadLock = true;
        return;
    }
    RetentaGravacao();
}

void TCvClientDataSet::RetentaGravacao() {
    EmRetentativa = true;
    HouveRetentativa = true;
    bool desistiu = false;
    // Conflicts 1 to 15 each wait and resend silently; the 16th asks the user. A yes clears the
    // counter and resends at once, opening another round of 15; any other answer leaves 1 as the
    // result.
    if (TentativasTravamento == 15) {
        TentativasTravamento = 0;
        if (Mensagem(u"Erro no travamento das tabelas. Tentar novamente ?"_s, 3) != mrYes) {
            ResultadoRetentativa = 1;
            desistiu = true;
        }
    } else {
        ++TentativasTravamento;
        Espera();
    }
    // Goes back in with the error limit of the original call. Each further conflict nests one
    // level deeper, and the result travels outwards through ResultadoRetentativa.
    if (!desistiu) ResultadoRetentativa = ApplyUpdates(MaxErrosSalvo);
}

// Turns a database error into text for the user: -803 is a duplicate key and -530 a broken foreign
// key, both explained through the quoted name in the message. The other errors keep the database's
// own words, as does a translation that comes out empty.
QString TCvClientDataSet::MensagemErroBanco(const EReconcileError& E, TUpdateKind UpdateKind) {
    QString r;
    const int16_t codigo = int16_t(E.ErrorCode());
    if (EhErroTravamento(E.ErrorCode(), E.GdsCode()))
        r = u"Erro no travamento das tabelas."_s;
    else if (codigo == -803)
        r = MensagemErroChaveDuplicada(E.Message());
    else if (codigo == -530)
        r = MensagemErroRelacionamento(E.Message(), UpdateKind);
    else
        r = E.Message();
    return r.isEmpty() ? E.Message() : r;
}

QString TCvClientDataSet::MensagemErroChaveDuplicada(const QString& Mensagem) {
    // The message names only the index, so its columns and table are looked up in the system
    // tables; without a name the original message is returned.
    const QString indice = NomeEntreAspas(Mensagem);
    if (indice.isEmpty()) return Mensagem;
    const QString campos = ListaDaConsulta(
        
            u"select rdb$index_segments.rdb$field_name from rdb$index_segments "
            "where rdb$index_segments.rdb$index_name = :NOME order by rdb$index_segments.rdb$field_position"_s,
        indice);
    const QString tabela =
        ListaDaConsulta(u"select rdb$indices.rdb$relation_name from rdb$indices "
                                       "where rdb$indices.rdb$index_name = :NOME"_s,
                        indice);
    // A comma means a key of several columns, such as "EMPRESA, CODIGO", where no single control
    // can be blamed and the focus stays put.
    if (!campos.contains(QLatin1Char(','))) FocaCampoDuplicado(campos);
    if (campos.isEmpty()) return Mensagem;
    QString r = u"Campo(s): "_s + campos + u" já cadastrado."_s;
    if (!tabela.isEmpty()) r += QLatin1Char('\r') + u"Tabela: "_s + tabela;
    return r;
}

QString TCvClientDataSet::MensagemErroRelacionamento(const QString& Mensagem, TUpdateKind UpdateKind) {
    const QString restricao = NomeEntreAspas(Mensagem);
    if (restricao.isEmpty()) return Mensagem;
    auto ds = CriaConsultaGenerica(
        u"Select cTabelaMaster, cTabelaDetalhe from Proc_DadosConstraints(:NOME)"_s,
        {{u"NOME"_s, restricao}});
    ds->Open();
    const QString mestre = ds->FieldByName(u"cTabelaMaster")->AsString().trimmed();
    const QString detalhe = ds->FieldByName(u"cTabelaDetalhe")->AsString().trimmed();
    const QChar cr(13);
    const QChar aspa(u'"');
    // On a delete the record being removed is the master and the detail table holds the rows that
    // depend on it. For other operations the message names both tables without saying which side
    // failed.
    if (UpdateKind == ukDelete)
        return u"Exclusão não realizada."_s + cr + cr +
               u"Existem registros na Tabela de "_s + aspa + detalhe + aspa +
               u", "_s + cr + u"relacionados a este registro da Tabela de "_s +
               aspa + mestre + aspa;
    return u"Operação não realizada."_s + cr + cr +
           u"Erro de relacionamento entre as tabelas "_s + aspa + detalhe + aspa +
           u" e "_s + aspa + mestre + aspa;
}

void TCvClientDataSet::FocaCampoDuplicado(const QString& Campos) {
    auto* form = qobject_cast<QWidget*>(owner_);
    // The focus moves only inside the active window, so a save running behind another window does
    // not take the keyboard from it.
    if (!form || !form->isActiveWindow()) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The control is recognised by its DataField property, ignoring case. The search ends at
        // the first match, even when that control is disabled or hidden and cannot take the focus.
        if (w->property("DataField").toString().compare(Campos, Qt::CaseInsensitive) != 0) continue;
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisible()) w->setFocus();
        return;
    }
}

void TCvClientDataSet::AbreTabela() {
    const QString indice = IndexFieldNames();
    // The index is taken off while the rows load and put back afterwards, so anything that runs
    // during Open sees an empty IndexFieldNames.
    if (!indice.isEmpty()) SetIndexFieldNames(QString());
    struct Restaura {
        TCvClientDataSet& ds;
        const QString& indice;
        // Runs even when Open throws, so the dataset keeps its index. First comes after the index
        // is restored, because restoring it can change which row is first.
        ~Restaura() {
            if (!indice.isEmpty()) ds.SetIndexFieldNames(indice);
            if (ds.Active()) ds.First();
        }
    } restaura{*this, indice};
    Open();
}

bool TCvClientDataSet::Abre() {
    AbreTabela();
    return Active();
}

void TCvClientDataSet::Reabre() {
    Close();
    AbreTabela();
}

bool TCvClientDataSet::EmEdicao() const {
    return State() == dsEdit || State() == dsInsert;
}

// Gives 0 when the dataset has no Pk field, the same value AbreTipoSelect takes as no key given.
int TCvClientDataSet::PegaPk() const {
    const TField* f = FindField(u"Pk");
    return f ? f->AsInteger() : 0;
}

bool TCvClientDataSet::PosicionaBookmark(const TBookmark& b) {
    // A false result leaves the current row untouched.
    if (IsEmpty() || b.IsEmpty() || !BookmarkValid(b)) return false;
    GotoBookmark(b);
    return true;
}

bool TCvClientDataSet::AbreTipoSelect(TModoAbertura Modo, int Pk, bool lUltimoSeVazio) {
    // Settled before anything else, so the code below sees a definite mode: Pk 50 opens that
    // record, Pk 0 opens the last one.
    if (Modo == maPkOuUltimo) Modo = Pk != 0 ? maPorPk : maUltimo;
    CursorEspera cursor;
    DesabilitaControlesDataSets(owner_);
    // Pairs with the call above on every way out, including an opening that throws.
    struct Reabilita {
        QObject* dono;
        ~Reabilita() { HabilitaControlesDataSets(dono); }
    } reabilita{owner_};
    Close();
    TParam* tipo = Params().FindParam(u"TipoSelect");
    // A query with a TipoSelect parameter picks the record by itself. Without one, the first or
    // last key is looked up beforehand and the query is opened by that key. The lookup must come
    // before AbreTabela, which clears the index it orders by.
    if (IgnoraTipoSelect || !tipo) {
        if (Modo == maPrimeiro || Modo == maUltimo) Pk = LocalizaPkExtremo(Modo == maUltimo);
    } else {
        const int valor = Modo == maPrimeiro ? tsPrimeiro
                          : Modo == maUltimo ? tsUltimo
                          : Modo == maPorPk  ? tsPorPk
                                             : tsTodos;
        tipo->SetAsInteger(valor);
    }
    if (TParam* p = Params().FindParam(u"Pk")) p->SetAsInteger(Pk);
    AbreTabela();
    // When the wanted record no longer exists, the last one is opened instead. The inner call
    // passes false and another mode, so it cannot repeat itself.
    if (IsEmpty() && Modo == maPorPk && lUltimoSeVazio) AbreTipoSelect(maUltimo, 0, false);
    const bool ativo = Active();
    // The server's read transaction ends here rather than when the dataset closes.
    if (Provider()) DataRequest(int(drFimTransacao));
    return ativo;
}

// Turns the index into an ORDER BY on the statement's own expressions. With index "NOME;DATA", and
// NOME selected as "C.NOME AS NOME", the last record is sought by " Order By C.NOME Desc,DATA
// Desc": a name with no matching alias is used as it stands. No index gives an empty text.
QString TCvClientDataSet::MontaOrderByIndice(const QStringList& Expressoes, const QStringList& Aliases,
                                             bool lUltimo) const {
    if (IndexFieldNames().isEmpty()) return {};
    QStringList partes;
    for (const QString& nomeBruto : IndexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString nome = nomeBruto.trimmed();
        QString parte = nome;
        for (qsizetype i = 0; i < Aliases.size() && i < Expressoes.size(); ++i) {
            if (Aliases[i].compare(nome, Qt::CaseInsensitive) != 0) continue;
            parte = Expressoes[i];
            const qsizetype as = parte.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
            if (as >= 0) parte = parte.left(as);
            parte = parte.trimmed();
            break;
        }
        // Desc applies only to the column it follows, so each one needs its own for the whole
        // order to be reversed.
        if (lUltimo) parte += u" Desc"_s;
        partes.append(parte);
    }
    return u" Order By "_s + partes.join(QLatin1Char(','));
}

// Finds the key of the first or last record by running a one-row version of this dataset's own SQL
// on a temporary dataset. Gives 0 when there is no SQL, no PK column or no row.
int TCvClientDataSet::LocalizaPkExtremo(bool lUltimo) {
    // The handler may fill parameters, and these must be in place before they are copied to the
    // temporary dataset.
    if (BeforeOpen) BeforeOpen(*this);
    QString sql;
    PegaSql(sql);
    if (sql.isEmpty()) return 0;
    QStringList expressoes, aliases;
    SeparaCamposSelect(sql, expressoes, aliases);
    QString chave;
    for (qsizetype i = 0; i < aliases.size() && i < expressoes.size(); ++i)
        if (aliases[i].compare(QLatin1String("PK"), Qt::CaseInsensitive) == 0) chave = expressoes[i];
    if (chave.isEmpty()) return 0;
    const int from = PosFrom(sql);
    // PosFrom counts characters from 1 and mid from 0, hence the subtraction; the rest keeps the
    // statement's joins and conditions.
    QString resto = sql.mid(from - 1);
    const QString ordem = MontaOrderByIndice(expressoes, aliases, lUltimo);
    // the index's order replaces the statement's own (a statement has one ORDER BY)
    if (!ordem.isEmpty())
        if (const int p = PosPalavraComando(u"ORDER BY", resto); p > 0) resto.truncate(p - 1);
    QString texto = u"Select First 1 "_s + chave + QLatin1Char(' ') + resto + ordem;
    QString otimizado;
    MontaSelectOtimizado(texto, otimizado);
    if (!otimizado.isEmpty()) texto = otimizado;
    TCvClientDataSet copia(u"cdsPkExtremo"_s);
    copia.SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    copia.SetProviderName(NomeProviderGenerico);
    // The conditions kept from the original statement still refer to its parameters, so the copy
    // needs their values. Setting Pk to 0 below changes the copy alone.
    copia.Params().Assign(Params());
    copia.SetCommandText(texto);
    if (TParam* p = copia.Params().FindParam(u"Pk")) p->SetAsInteger(0);
    copia.Open();
    return copia.IsEmpty() ? 0 : copia.PegaPk();
}

// A failure of any kind leaves the text empty, which LocalizaPkExtremo takes as no SQL available
// and answers with 0.
void TCvClientDataSet::PegaSql(QString& Sql) {
    Sql.clear();
    try {
        if (EhDataSetRemoto(*this)) {
            Sql = DataRequest(int(drPegaSql)).toString();
            return;
        }
        if (TField* campo = DataSetField()) {
            // A nested detail: its query is named by the dataset field; the top master asks for it.
            TClientDataSet* topo = this;
            // Details may be nested several levels deep, and the request is made through the
            // dataset that has no master above it.
            while (topo->Master())
                topo = topo->Master();
            Sql = topo->DataRequest(u"orPegaSqlDetail;"_s + campo->FieldName()).toString();
        }
    } catch (const std::exception&) {
        Sql.clear();
    }
}

void TCvClientDataSet::IniciaTransacao() {
    DataRequest(int(drIniciaTransacao));
}

// False is never returned: a failure gets out as an exception, and then OnAfterCommit does not
// run.
bool TCvClientDataSet::CommitTransacao() {
    if (OnBeforeCommit) OnBeforeCommit(*this);
    DataRequest(int(drCommit));
    if (OnAfterCommit) OnAfterCommit(*this);
    return true;
}

void TCvClientDataSet::RollBackTransacao() {
    // Both handlers are told whether a lock conflict caused the rollback. In that case
    // ApplyUpdatesTransacao may try again, so they can run several times in one save.
    if (OnBeforeRollBack) OnBeforeRollBack(*this, ErroPorDeadLock);
    DataRequest(int(drRollBack));
    if (OnAfterRollBack) OnAfterRollBack(*this, ErroPorDeadLock);
}

bool TCvClientDataSet::TentaApplyUpdatesTransacao(const std::vector<TCvClientDataSet*>& Detalhes) {
    // Each dataset's change log stays as it was until the transaction is committed: an apply the
    // server took holds its merge, so that when a later one fails and the server rolls the whole
    // transaction back, the same changes are sent again by the next attempt (or the user's next
    // save). Datasets sharing a root are sent once, with their root.
    std::vector<TClientDataSet*> raizes;
    struct TMesclas {
        std::vector<TClientDataSet*>& raizes;
        bool concluida = false;
        // Covers every exit. Unless the commit went through, the held merges are dropped, which
        // keeps the changes pending, before holding is switched off.
        ~TMesclas() {
            for (TClientDataSet* r : raizes) {
                if (!concluida) r->DropHeldMerge();
                r->HoldMerges(false);
            }
        }
    } mesclas{raizes};
    const auto aplica = [&raizes](TCvClientDataSet* ds) {
        TClientDataSet* raiz = ds->Root();
        if (std::find(raizes.begin(), raizes.end(), raiz) == raizes.end()) {
            // The root is listed before its apply runs, so one that fails or throws is also put
            // back by the cleanup.
            raizes.push_back(raiz);
            raiz->HoldMerges(true);
        }
        // No error is tolerated: a single refused record makes this dataset, and with it the whole
        // transaction, fail.
        return ds->ApplyUpdates(0) == 0;
    };
    try {
        IniciaTransacao();
        bool ok = aplica(this);
        if (ok) {
            for (TCvClientDataSet* d : Detalhes) {
                // Null entries are skipped, and the first failure stops the remaining details from
                // being sent.
                if (d && !aplica(d)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok) {
            CommitTransacao();
            // Set before the merges are released: the server already has the data, so an error
            // from here on must not put the changes back as pending.
            mesclas.concluida = true;
            for (TClientDataSet* r : raizes) r->ReleaseHeldMerge();
            return true;
        }
        RollBackTransacao();
        return false;
    } catch (...) {
        // The first error is the one the user must see; a failing rollback says nothing new.
        try {
            RollBackTransacao();
        } catch (const std::exception&) {
        }
        throw;
    }
}

bool TCvClientDataSet::ApplyUpdatesTransacao(std::initializer_list<TCvClientDataSet*> Detalhes) {
    return ApplyUpdatesTransacao(std::vector<TCvClientDataSet*>(Detalhes));
}

// Repeats the whole transaction while the failure is a lock conflict; any other failure returns
// false or throws at once. After 15 failed attempts, about 3 seconds of pauses at 200 ms each, the
// user decides whether to start another round.
bool TCvClientDataSet::ApplyUpdatesTransacao(const std::vector<TCvClientDataSet*>& Detalhes) {
    CursorEspera cursor;
    int tentativas = 0;
    for (;;) {
        // The reconcile handler only ever sets this flag, so it is cleared for each attempt;
        // otherwise a later failure of another kind would be retried as a conflict.
        ErroPorDeadLock = false;
        const bool ok = TentaApplyUpdatesTransacao(Detalhes);
        if (ok || !ErroPorDeadLock) return ok;
        Espera();
        if (++tentativas == 15) {
            tentativas = 0;
            if (Mensagem(u"Erro no travamento das tabelas. Tentar novamente ?"_s, 3) != mrYes)
                return false;
        }
    }
}

bool TCvClientDataSet::Clona(TClientDataSet& Destino, bool lTodos) {
    // EmClonagem refuses a second copy started by an event while this one is still walking the
    // rows.
    if (!Active() || EmClonagem) return false;
    // With records fetched on demand in packets, the rows here may be only part of the result, and
    // the copy would be incomplete.
    if (FetchOnDemand() && PacketRecords() >= 0) {
        Mensagem(u"ClientDataSet com FetchOnDemand não pode ser clonada"_s, 1);
        return false;
    }
    if (FieldCount() == 0) return false;
    EmClonagem = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{EmClonagem};
    Percurso percurso(*this);
    // The loop below moves the current row, so a copy of that row alone has to recognise it by
    // this bookmark.
    const TBookmark marca = GetBookmark();
    Destino.Close();
    // A different number of fields makes the destination take this dataset's structure, without
    // nested datasets. With equal counts its own fields are kept and values are matched by name,
    // those without a counterpart being left out.
    if (Destino.FieldCount() != FieldCount()) {
        std::vector<TFieldDef> defs;
        for (const TFieldDef& d : FieldDefs()) {
            if (d.DataType == ftDataSet) continue;
            TFieldDef n;
            n.Name = d.Name;
            n.DataType = d.DataType;
            n.Required = d.Required;
            n.Size = d.Size;
            n.Precision = d.Precision;
            n.Scale = d.Scale;
            defs.push_back(n);
        }
        Destino.FieldDefs() = defs;
    }
    Destino.CreateDataSet();
    for (First(); !Eof(); Next()) {
        if (!lTodos && GetBookmark() != marca) continue;
        Destino.Append();
        for (const TFieldDef& d : FieldDefs()) {
            if (d.DataType == ftDataSet) continue;
            if (TField* alvo = Destino.FindField(d.Name)) alvo->SetValue(FieldByName(d.Name)->Value());
        }
        Destino.Post();
    }
    return true;
}

void TCvClientDataSet::AbreComParametros(const QList<QPair<QString, QVariant>>& Valores) {
    Close();
    TParams& p = Params();
    // The parameter list is asked for only when there is none yet.
    if (p.Count() == 0) FetchParams();
    for (int i = 0; i < p.Count(); ++i) {
        TParam& par = p[i];
        for (const auto& [nome, valor] : Valores) {
            // Matching ignores case and the first pair with the name wins. A parameter absent from
            // the list keeps its value, and a pair that names no parameter is ignored.
            if (nome.compare(par.Name(), Qt::CaseInsensitive) != 0) continue;
            // The variant's own type chooses the setter, so callers must pass the exact type: an
            // int 5 goes as an integer, while a 64-bit 5 falls to the last branch and goes as the
            // text "5".
            if (valor.typeId() == QMetaType::Int)
                par.SetAsInteger(valor.toInt());
            else if (valor.typeId() == QMetaType::QDate)
                par.SetAsDate(FromQDate(valor.toDate()));
            else if (valor.userType() == qMetaTypeId<Currency>())
                par.SetAsCurrency(valor.value<Currency>());
            else
                par.SetAsString(valor.toString());
            break;
        }
    }
    Open();
}

void TCvClientDataSet::MarcaLinha(bool lMarca, const QString& Campo, const QString& ValorMarcado,
                                  const QString& ValorDesmarcado) {
    if (IsEmpty()) return;
    Edit();
    if (OnBeforeMarcaLinha) OnBeforeMarcaLinha(*this, lMarca);
    FieldByName(Campo)->SetAsString(lMarca ? ValorMarcado : ValorDesmarcado);
    if (OnAfterMarcaLinha) OnAfterMarcaLinha(*this, lMarca);
    // A handler may already have posted or cancelled the row, and posting outside an edit would be
    // an error.
    if (EmEdicao()) Post();
}

void TCvClientDataSet::MarcaTodasLinhas(bool lMarca, const QString& Campo, const QString& ValorMarcado,
                                        const QString& ValorDesmarcado) {
    CursorEspera cursor(Qt::WaitCursor);
    // Marking can take a row out of a filter or move it in the index, so the rows come from
    // bookmarks gathered beforehand.
    ParaCadaLinha(
        *this, [&] { MarcaLinha(lMarca, Campo, ValorMarcado, ValorDesmarcado); }, true);
}

void TCvClientDataSet::PercorreRegistros(bool lDoInicio,
                                         const std::function<void(bool& lInterrompe)>& Metodo) {
    Percurso percurso(*this);
    if (lDoInicio) First();
    bool interrompe = false;
    // This walk follows the live view with Next, so Metodo should not delete rows or change index
    // or filter fields; ParaCadaLinha serves for that. Setting lInterrompe stops the walk, but the
    // position still returns to where it was before the call.
    while (!Eof() && !interrompe) {
        Metodo(interrompe);
        if (!interrompe) Next();
    }
}

long double TCvClientDataSet::SomaCampo(const QString& Campo, int Decimais) {
    TField* f = FindField(Campo);
    if (!f) {
        Mensagem(u"Função Soma - Campo: "_s + Campo + u" não existe no cds: "_s +
                     Name(),
                 1);
        return 0;
    }
    Percurso percurso(*this);
    long double soma = 0;
    for (First(); !Eof(); Next()) {
        // Exact types are read as Currency, so cents do not pick up binary fractions on the way;
        // an empty field adds 0.
        long double v = f->IsNull() ? 0
                                    : (IsExactType(f->DataType()) ? f->AsCurrency().ToLongDouble()
                                                                  : static_cast<long double>(f->AsFloat()));
        // Each row is rounded before it is added, so the total agrees with the rounded values:
        // 1.006 twice with 2 decimals gives 2.02, not 2.01. A Decimais of 0 means no rounding at
        // all, not rounding to whole numbers.
        if (Decimais != 0) v = Arredonda(v, Decimais);
        soma += v;
    }
    return soma;
}

void TCvClientDataSet::TrocaValorCampo(const QString& Campo, int ValorAntigo, int ValorNovo) {
    if (ValorAntigo == ValorNovo) return;
    Percurso percurso(*this);
    TField* f = FieldByName(Campo);
    for (const TBookmark& linha : LinhasDaVisao(*this)) {
        if (!VaiPara(*this, linha)) continue;
        // an empty field holds 0: rows without a value follow a value chosen where there was none
        if ((f->IsNull() ? 0 : f->AsInteger()) != ValorAntigo) continue;
        Edit();
        // The reverse of the reading above: 0 is stored as an empty field. Changing 7 to 0 clears
        // the field, and changing 0 to 7 fills both the empty rows and those holding 0.
        if (ValorNovo == 0)
            f->SetValue(QVariant());
        else
            f->SetAsInteger(ValorNovo);
        Post();
    }
}

void TCvClientDataSet::TrocaDataCampo(const QString& Campo, double DataAntiga, double DataNova) {
    if (DataAntiga == DataNova) return;
    Percurso percurso(*this);
    TField* f = FieldByName(Campo);
    for (const TBookmark& linha : LinhasDaVisao(*this)) {
        if (!VaiPara(*this, linha)) continue;
        // Unlike the integer version, empty fields never match. The comparison includes the time
        // of day, so the same date at another hour is left alone.
        if (f->IsNull() || f->AsDateTime() != DataAntiga) continue;
        Edit();
        f->SetAsDateTime(DataNova);
        Post();
    }
}

// Writes to every row of the current view; rows hidden by a filter are not touched. An invalid
// QVariant empties the field.
void TCvClientDataSet::AtribuiValorCampo(const QString& Campo, const QVariant& Valor) {
    Percurso percurso(*this);
    TField* f = FieldByName(Campo);
    for (const TBookmark& linha : LinhasDaVisao(*this)) {
        if (!VaiPara(*this, linha)) continue;
        Edit();
        f->SetValue(Valor);
        Post();
    }
}

void TCvClientDataSet::ApagaTodos() {
    DisableControls();
    struct Reabilita {
        TCvClientDataSet& ds;
        ~Reabilita() { ds.EnableControls(); }
    } reabilita{*this};
    First();
    // Works on the visible rows only and returns to the first after each deletion, so no row is
    // jumped over. There is no position to restore at the end.
    while (!IsEmpty()) {
        Delete();
        First();
    }
}

void LigaDetalhe(TClientDataSet& Detalhe, const TClientDataSet& Mestre, QStringView Campo) {
    // A detail already linked keeps its link, and a master without the field leaves the detail
    // unlinked without an error.
    if (Detalhe.DataSetField()) return;
    if (TField* f = Mestre.FindField(Campo)) Detalhe.SetDataSetField(f);
}

void ParaCadaLinha(TClientDataSet& DataSet, const std::function<void()>& Acao, bool DesligaControles) {
    const TBookmark marca = DataSet.GetBookmark();
    if (DesligaControles) DataSet.DisableControls();
    // the position and the controls come back however the walk ends
    const auto volta = qScopeGuard([&] {
        // Acao may have closed the dataset or deleted the starting row, and in either case there
        // is nowhere to return to.
        if (DataSet.Active() && DataSet.BookmarkValid(marca)) DataSet.GotoBookmark(marca);
        if (DesligaControles) DataSet.EnableControls();
    });
    // The bookmarks are complete before the first Acao runs, so it may edit, move or delete rows:
    // each is visited once, those gone by their turn are skipped, and rows added meanwhile are not
    // visited.
    for (const TBookmark& linha : LinhasDaVisao(DataSet))
        if (VaiPara(DataSet, linha)) Acao();
}
