#pragma once
// The provider of every module of the application server: publishes one query of the module to
// the client's datasets, binds the client's parameters by position, applies the client's changes
// through the query's update SQL (or generated statements on the query's first table) and answers
// the DataRequest commands with which the client asks for SQL texts and steers the transaction.
#include "platform/remote/RemoteDataModule.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/firebird/Fwd.h"
#include "platform/remote/CodigoDataRequest.h"
#include "server/LibComandoCliente.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibLeituraComandos.h"

enum TProviderOption : uint32_t {
    poCascadeDeletes = 1,   // nested detail rows go with their master
    poAllowCommandText = 2, // the client may send its own SELECT
};

// A row of the client's changes as a provider's own check sees it, before it is written.
struct TLinhaAplicada {
    int Tipo = 0;                    // 1 modify, 2 insert, 3 delete
    TCvCustomQuery* Query = nullptr; // the provider's query; its transaction is the apply's
    // The whole-number value a column held when the client read the row (nullopt: null, absent
    // or not a whole number).
    std::function<std::optional<qint64>(QStringView Coluna)> ChaveOriginal;
    // The same for the value the row gives the column (an insert's, or a change's; the value read
    // where the column is not changed).
    std::function<std::optional<qint64>(QStringView Coluna)> ChaveNova;
    // The kind of change of the master row a nested row came under (-1: a row of the provider's
    // own query).
    int TipoMestre = -1;
    // The value a column will hold once the row is written, read as a key: Nula when it will be
    // null (or the delta does not carry the column), nullopt when it is not a whole number.
    std::function<std::optional<TChaveLida>(QStringView Coluna)> ChaveDepois;
    // Whether the row writes a value of its own into a column of any type: a change to a value
    // other than the one read, or a new row's value other than null.
    std::function<bool(QStringView Coluna)> Escreve;
    // The date (or date and time) a column will hold once the row is written; nullopt when null.
    std::function<std::optional<double>(QStringView Coluna)> DataDepois;
};

struct TColunaPacote;
struct TDeltaLido;

class TCvDataSetProvider : public TProviderBase {
public:
    TCvDataSetProvider(QString name, TCvCustomQuery* dataSet);

    TCvCustomQuery* DataSet = nullptr;
    uint32_t Options = poCascadeDeletes;
    bool Constraints = false;
    // A provider takes changes only into the tables its module gave it: the update statements of
    // its query (and of its detail queries). One whose query has none writes the first table of
    // the query's FROM clause only when this is set; otherwise a delta is refused whole ("O
    // provedor <nome> é somente para leitura.").
    bool GeraComandos = false;

    // Company scope (server/README.md): the parameter markers of the query and the delta columns
    // under these names (any capitals) may only name a company, or a company group, on which the
    // connection's user holds the company right.
    QStringList ParametrosEmpresa = NomesPadraoEmpresa();
    QStringList ParametrosGrupoEmpresas = NomesPadraoGrupoEmpresas();
    // The client's own check of a company right: the user's companies are read again first.
    bool ReleEmpresas = false;
    // A provider whose company parameters are not a scope (the company check itself).
    void SemEscopoEmpresa() {
        ParametrosEmpresa.clear();
        ParametrosGrupoEmpresas.clear();
    }
    // Every row the provider returns (nested rows too) whose company or group column (by its
    // name or its table column's) holds a key outside the user's set fails the whole read. A
    // provider whose rows legitimately show other companies' keys opts out here.
    bool EscopoNasLinhas = true;
    void LinhasDeOutrasEmpresas() { EscopoNasLinhas = false; }
    // Parameters and delta columns (any capitals) that carry the key of a row of another table:
    // the company of that row, read by `Consulta` (one SELECT of the module with the marker :PK,
    // answering the company key in its first column), must be null, 0 or in the user's set
    // before the query runs or the delta row is written. No row: nothing to protect.
    struct TChaveComEmpresa {
        QString Nome;
        QString Consulta;
    };
    std::vector<TChaveComEmpresa> ChavesComEmpresa;
    // The usual case: the key is the PK of `tabela`, whose FK_EMPRESAS holds the company.
    void ChaveComEmpresa(const QString& nome, const QString& tabela);
    // Delta columns (any capitals) that carry the user's key: inserted and changed rows write the
    // connection's user into them, whatever the client sent.
    QStringList ColunasUsuario;
    // Parameters whose values the server itself checks (a flag it refuses, a key it reads). The
    // client's entries of a provider with any of these, or with ParametrosUsuario, are matched to
    // the statement's markers by name, never by position: an entry named as no marker, or a marker
    // that no entry names, refuses the call, and the markers of ParametrosUsuario take the
    // connection's user whatever was sent. Other providers bind by position, as the client's
    // datasets send their parameters.
    QStringList ParametrosConferidos;
    bool ParametrosPorNome() const { return !ParametrosUsuario.isEmpty() || !ParametrosConferidos.isEmpty(); }
    // The values the markers of `q` take from the client's entries, by the rule above (by
    // position for a provider that does not match names).
    fb::TParams ParametrosDaChamada(const TCvCustomQuery& q, const TRemoteParams& params) const;
    // A provider whose statement writes when it is read or executed (a procedure that copies a
    // layout): before it runs, a user who is not a supervisor needs the right to include on one of
    // the forms that write through the provider, as a new row saved through the form would.
    bool EscreveAoLer = false;
    // Runs for each row of the provider's own query (not its nested details) before it is
    // written; an Exception refuses that row with its message, the others go on as usual.
    std::function<void(const TLinhaAplicada&)> ValidaLinha;
    // The same for the rows of a detail query of the provider's (nested rows), each query with its
    // own check.
    std::vector<std::pair<const TCvCustomQuery*, std::function<void(const TLinhaAplicada&)>>>
        ValidaLinhaDetalhe;
    // A provider through which a process only appends rows: a delta with any row that is not new
    // (a nested one counts as new under a new master only) is refused whole with this message,
    // once the user's rights have passed and before any row is checked or written. Empty: the
    // kinds of change the query's statements take decide (LibSomenteInclusao sets both).
    QString SoInclusoes;
    // Money rules the database checks once a client's packet is whole (a settlement with its paid
    // rows and movement, a título with its instalments): the apply marks its transaction before
    // the rows and has the database check what they left after them. A refused packet leaves
    // nothing of its own written, in the provider's transaction or in the client's.
    bool ConfereRegrasDelta = false;
    // Names the apply gives its transaction while it writes the client's rows (name -> value, each
    // read by the database as RDB$GET_CONTEXT('USER_TRANSACTION', name)): the database rules that
    // hold a row to the module that owns it (a transfer's movements, a side's settlements) know by
    // them which module writes. Only the server sets them; they are cleared when the rows are
    // written.
    std::vector<std::pair<QString, QString>> MarcasTransacao;
    // The user's message for a row refused by a unique key of the database (the key's name in
    // capitals -> the message): the key, not a lookup, decides between two stations saving at once.
    QHash<QString, QString> MensagensChaveUnica;
    // Detail queries whose rows are read for many masters at once (a return's form reads the
    // instalments of thousands of boletos): each with the condition that ties it to its master, as
    // its SQL writes it once ("BP.FK_BOLETOS = :PK"): one of the AND terms of the statement's own
    // WHERE, on the detail's column that its FieldLink names, with the statement's only marker.
    // The query gives one row per detail row and orders the rows of one master fully; the packet
    // is the one the masters read one by one would give. Keys that are no integers are read one
    // master at a time.
    std::vector<std::pair<const TCvCustomQuery*, QString>> DetalhesEmLote;
    // The scope a parameter or column name carries, if any.
    std::optional<TChaveEscopo> EscopoDoNome(QStringView nome) const;
    // The connection's session; null for a provider that no module publishes.
    TSession* Sessao() const;

    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override;
    TRemoteParams GetParams() override;
    int ApplyUpdates(const QByteArray& delta, int maxErrors, QList<TApplyError>& errors) override;
    // The provider's own checks of a client's delta, made once the user's rights on the provider's
    // forms and the delta's shape (its columns, its texts) have passed and before any row is
    // written: an Exception refuses the whole delta with its message; errors added to `errors`
    // refuse their rows, and then nothing of the delta is written.
    virtual void ConfereDelta(const TDeltaLido& delta, QList<TApplyError>& errors) {}
    QVariant DataRequest(const QVariant& input) override;
    TRemoteParams Execute(const TRemoteParams& params, const QString& commandText) override;

    QString PegaSqlDoDataSet() const;
    QString PegaUltimoSql() const;
    QString PegaSqlDaQueryDetail(const QString& nomeQuery) const;
    void ExecutaComandoTransacao(int codigo);

    // Parts of column names that a client's own SELECT may never read (password hashes, mail
    // passwords).
    static const QStringList& PartesColunasSecretas();

protected:
    // Set while the provider runs a statement of the program itself (its text fixed in the
    // server), which the plan's check of clients' texts does not apply to.
    bool textoDoPrograma_ = false;

private:
    // Refuses (throws the user's message) when a marker of the query named as a company or group
    // is bound to one outside the user's set.
    void ConfereEscopoParametros(const TCvCustomQuery& q);
    void ReleEmpresasDaSessao();
    void ConfereDireitoDaLeitura();
    QByteArray ComandoDoCliente(const TRemoteParams& params, const QString& commandText, int count,
                                bool metadataOnly);
};

// A database error as the client receives it: its message, SQLCODE and GDS codes.
ERemoteError ErroRemotoDoBanco(const EDatabaseError& e);

// The scope a column of a packet carries for the provider, by its name or its table column's.
std::optional<TChaveEscopo> EscopoDaColuna(const TCvDataSetProvider& p, const TColunaPacote& c);
