/*
 * Answers remote clients from one dataset of a server module: it reads rows, executes the
 * statement, applies changes and obeys transaction commands. A read or execution first binds the
 * parameters, then checks the right to write and the company scope, and runs the statement last;
 * the scope check looks at the values already bound, so this order matters. Changes go to
 * AplicaDelta, and the errors it adds are trimmed here. User and companies come from the session
 * of the publishing module, and database errors leave as remote errors.
 */
#include "server/CLibDataSetProvider.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/StoredProc.h"
#include "platform/firebird/Transaction.h"
#include "server/LibAplicacaoDelta.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibCamposObrigatorios.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoAplicacao.h"
#include "server/LibPacoteProvider.h"
#include "server/LibValoresProvider.h"

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// Database errors reach the client with their SQLCODE and GDS codes.
template <class F> auto Protegido(F&& f) -> decltype(f()) {
    // Database errors alone are converted; a plain Exception, such as a refusal by one of the
    // checks, passes through with its own message.
    try {
        return f();
    } catch (const EDatabaseError& e) {
        throw ErroRemotoDoBanco(e);
    }
}

} // namespace

ERemoteError ErroRemotoDoBanco(const EDatabaseError& e) {
    QList<qint64> gds;
    for (intptr_t c : e.GdsCodes())
        gds.append(qint64(c));
    // a row without a required column: the field the user left empty, not the database's text
    return ERemoteError(MensagemCampoObrigatorio(e.Message()).value_or(e.Message()), e.SqlCode(), gds);
}

const QStringList& TCvDataSetProvider::PartesColunasSecretas() {
    static const QStringList partes{u"SENHA"_s, u"PASSWORD"_s};
    return partes;
}

// The column's name is tried first, then the part of its origin after the dot. A column renamed
// X_1 in the packet whose origin is T.FK_EMPRESAS is thus still looked up as FK_EMPRESAS.
std::optional<TChaveEscopo> EscopoDaColuna(const TCvDataSetProvider& p, const TColunaPacote& c) {
    if (auto e = p.EscopoDoNome(c.Nome)) return e;
    const qsizetype ponto = c.Origem.indexOf(u'.');
    if (ponto >= 0) return p.EscopoDoNome(QStringView(c.Origem).mid(ponto + 1));
    return std::nullopt;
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
            // Starting is skipped when a transaction is already active, so a repeated start joins
            // it.
            if (!t.Active()) t.StartTransaction();
            break;
        case drFimTransacao:
            // Ending with nothing active does nothing. A commit that fails here is rolled back by
            // CommitOuDesfaz before the error goes on.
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
    // Reached only if the command did not throw, so a failed commit is not reported as finished.
    // The flag is false for a rollback and true for the other ending commands.
    if (codigo != drIniciaTransacao) FimTransacaoAutorizacao(Sessao(), codigo != drRollBack, &t);
}

QVariant TCvDataSetProvider::DataRequest(const QVariant& input) {
    // An integer is a command code, and an unknown one gets an empty answer. Other types are read
    // as text, where "orPegaSqlDetail;QItens" asks for the SQL of the detail query QItens.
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
    // The text is checked before it reaches the database, and once more after Prepare, when the
    // statement itself can be examined.
    ValidaComandoCliente(commandText);
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    // A read-only transaction of its own: generators still answer, nothing can be written.
    TCvTransaction leitura(*DataSet->Database(), TransactionMode::ReadOnly);
    // Declared after the transaction, so it is destroyed before the transaction it points to.
    TCvQuery q;
    q.setObjectName(u"QComandoCliente"_s);
    q.SetDatabase(DataSet->Database());
    q.SetTransaction(&leitura);
    q.SetSQL(commandText);
    if (!params.isEmpty()) q.SetParams(ParametrosDoCliente(params));
    q.Prepare();
    ConfereComandoPreparado(q, textoDoPrograma_);
    QByteArray pacote = Pacote(q, count, metadataOnly);
    // The packet is complete by now, so ending the transaction cannot cut the reading short.
    if (leitura.Active()) leitura.Commit();
    return pacote;
}

QByteArray TCvDataSetProvider::GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                                          bool metadataOnly, TRemoteParams& outParams) {
    // A provider that matches by name binds even when the client sent nothing, so that missing
    // markers are refused and user markers filled. A request for metadata alone skips this,
    // because it has no values to offer.
    return Protegido([&] {
        if (!commandText.isEmpty()) return ComandoDoCliente(params, commandText, count, metadataOnly);
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        // The client's list replaces the query's (names, types and values); binding is by position.
        if (!params.isEmpty() || (ParametrosPorNome() && !metadataOnly))
            DataSet->SetParams(ParametrosDaChamada(*DataSet, params));
        if (!metadataOnly) ConfereDireitoDaLeitura();
        // Must precede the scope checks below, which judge keys by the companies held in the
        // session.
        ReleEmpresasDaSessao();
        if (!metadataOnly) ConfereEscopoParametros(*DataSet);
        TSession* sessao = Sessao();
        std::optional<TEscopoLinhas> escopo;
        // Left empty when rows are not to be checked; Pacote then receives a null pointer instead
        // of a scope.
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
    // Unlike GetRecords, no option opens this path to a client's text.
    if (!commandText.isEmpty()) throw Exception(u"Este provedor não executa comandos SQL do cliente."_s);
    return Protegido([&] {
        if (!DataSet) throw Exception(u"Provedor %1 sem conjunto de dados."_s.arg(Name()));
        if (!params.isEmpty() || ParametrosPorNome()) DataSet->SetParams(ParametrosDaChamada(*DataSet, params));
        ConfereDireitoDaLeitura();
        ConfereEscopoParametros(*DataSet);
        DataSet->ExecSQL();
        return TRemoteParams{};
    });
}

int TCvDataSetProvider::ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) {
    // The list may already hold errors from the caller. Only those added from this position on are
    // cut, while the returned count covers the whole list.
    const qsizetype antes = errors.size();
    Protegido([&] { return AplicaDelta(*this, delta, maxErrors, errors); });
    // What the apply returns stays within the room its delta was given: so many errors, each of
    // a message of so many characters (the client shows the first few anyway).
    if (errors.size() - antes > kMaxErrosAplicacao) errors.resize(antes + kMaxErrosAplicacao);
    for (qsizetype i = antes; i < errors.size(); ++i)
        if (errors[i].Message.size() > kTamanhoMensagemErro) {
            // Three characters are kept free for the dots, so the result is exactly at the limit:
            // with a limit of 100, 97 characters and "...".
            errors[i].Message.truncate(kTamanhoMensagemErro - 3);
            errors[i].Message += u"..."_s;
        }
    return int(errors.size());
}

// Builds one value per marker, in marker order, so that binding by position afterwards is right
// whatever order the client used. With markers PK and USUARIO, the latter a user parameter, an
// entry pk = 7 from user 3 gives PK = 7 and USUARIO = 3.
TParams TCvDataSetProvider::ParametrosDaChamada(const TCvCustomQuery& q, const TRemoteParams& params) const {
    if (!ParametrosPorNome()) return ParametrosDoCliente(params);
    const QStringList& marcadores = q.MarkerNames();
    const auto ehMarcador = [&](const QString& nome) {
        return marcadores.contains(nome, Qt::CaseInsensitive);
    };
    for (const TRemoteParam& p : params)
        if (!ehMarcador(p.Name))
            throw Exception(u"Parâmetro %1 não pertence ao provedor %2."_s.arg(p.Name, Name()));
    const TSession* sessao = Sessao();
    TParams lista;
    for (const QString& m : marcadores) {
        TParam& destino = lista.Add(m);
        // A value the client sent for this marker is ignored without an error.
        if (ParametrosUsuario.contains(m, Qt::CaseInsensitive)) {
            // Without a session no user is known: the key 0 is nobody's.
            destino.SetAsInteger(sessao ? sessao->PkUsuario : 0);
            continue;
        }
        const TRemoteParam* dado = nullptr;
        // The first entry of that name wins if the client repeats it.
        for (const TRemoteParam& p : params)
            if (p.Name.compare(m, Qt::CaseInsensitive) == 0) {
                dado = &p;
                break;
            }
        if (!dado) throw Exception(u"Parâmetro %1 não informado ao provedor %2."_s.arg(m, Name()));
        const TParams um = ParametrosDoCliente({*dado});
        destino = um[0];
        // The assignment above replaced the whole parameter, name included, so the marker's own
        // spelling is put back.
        destino.SetName(m);
    }
    return lista;
}

void TCvDataSetProvider::ChaveComEmpresa(const QString& nome, const QString& tabela) {
    ChavesComEmpresa.push_back(
        {nome, u"select FK_EMPRESAS from %1 where PK = :PK"_s.arg(NomeEntreAspas(tabela))});
}

std::optional<TChaveEscopo> TCvDataSetProvider::EscopoDoNome(QStringView nome) const {
    // Company names are tried first, so a name present in both lists counts as a company.
    for (const QString& n : ParametrosEmpresa)
        if (nome.compare(n, Qt::CaseInsensitive) == 0) return TChaveEscopo::Empresa;
    for (const QString& n : ParametrosGrupoEmpresas)
        if (nome.compare(n, Qt::CaseInsensitive) == 0) return TChaveEscopo::GrupoEmpresas;
    return std::nullopt;
}

TSession* TCvDataSetProvider::Sessao() const {
    return Module() ? Module()->Session().get() : nullptr;
}

void TCvDataSetProvider::ConfereDireitoDaLeitura() {
    if (!EscreveAoLer) return;
    TSession* sessao = Sessao();
    if (!sessao || !sessao->Autenticado || !DataSet || !DataSet->Database())
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));
    // Of the three rights (include, change, delete) only the first is asked for.
    ConfereDireitosPedidos(*DataSet->Database(), *sessao, *this, true, false, false, nullptr);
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
    // These keys are checked before the early return below, so they still count for a provider
    // that cleared its company and group names.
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
        // A null key passes, whereas a value that cannot be read as a key is refused. For a user
        // with companies 1 and 2, a company marker bound to 5 stops the call.
        if (!chave || (!chave->Nula && !DireitoEscopo(q.Database(), *sessao, *escopo, chave->Valor)))
            throw Exception(MensagemSemDireitoEmpresa(*sessao));
    }
}
