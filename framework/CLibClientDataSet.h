#pragma once
// The client dataset of every form and data module: the platform's client dataset bound to a
// provider of the application server, with retries on lock conflicts, readable messages for
// unique-key and foreign-key errors, a master and its details applied in one server transaction,
// opening at the first, last, a given or every record through the TipoSelect/Pk parameters the
// server's queries understand, and record-wide helpers.
#include "platform/dataset/ClientDataSet.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QObject;
class TCvRemoteServer;
class TRemoteDataProvider;

enum TModoAbertura { maPrimeiro, maUltimo, maPorPk, maTodos, maPkOuUltimo };
enum TTipoSelect { tsPrimeiro = 1, tsUltimo = 2, tsPorPk = 3, tsTodos = 4 };

class TCvClientDataSet;
using TCvNotifyEvent = std::function<void(TCvClientDataSet&)>;
using TMethodRollBack = std::function<void(TCvClientDataSet&, bool lErroPorDeadLock)>;
using TMarcaLinhaEvent = std::function<void(TCvClientDataSet&, bool& lMarcaLinha)>;

class TCvClientDataSet : public TClientDataSet {
public:
    // `owner` is the form (or data module) the dataset belongs to: its controls are disabled
    // together, and a duplicate key's control is looked for on it.
    explicit TCvClientDataSet(QString name = QString(), QObject* owner = nullptr);
    ~TCvClientDataSet() override;

    QObject* Owner() const { return owner_; }
    TCvRemoteServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(TCvRemoteServer* servidor);
    // Hides the platform's setter: the name binds the dataset to the provider on RemoteServer.
    void SetProviderName(const QString& nome);

    bool RetentaApplyUpdates = true;
    bool ApplyControleNovo = false;
    bool IgnoraTipoSelect = false;
    TCvNotifyEvent OnBeforeCommit, OnAfterCommit;
    TMethodRollBack OnBeforeRollBack, OnAfterRollBack;
    TMarcaLinhaEvent OnBeforeMarcaLinha, OnAfterMarcaLinha;

    void SetActive(bool v) override;
    void DataEvent(TDataEvent event, TField* field = nullptr) override;
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0) override;
    int ApplyUpdates(int maxErrors) override;
    virtual void AbreTabela();

    bool Abre();
    void Reabre();
    // Reopens with the provider's parameters in the order of its query's markers, each filled by
    // its name (any case) from Valores: int, QDate, Currency or text; a marker without a value
    // keeps the one it had.
    void AbreComParametros(const QList<QPair<QString, QVariant>>& Valores);
    bool EmEdicao() const;
    int PegaPk() const;
    bool PosicionaBookmark(const TBookmark& b);
    bool AbreTipoSelect(TModoAbertura Modo, int Pk, bool lUltimoSeVazio);
    void PegaSql(QString& Sql);
    bool ApplyUpdatesTransacao(std::initializer_list<TCvClientDataSet*> Detalhes);
    bool ApplyUpdatesTransacao(const std::vector<TCvClientDataSet*>& Detalhes);
    void IniciaTransacao();
    bool CommitTransacao();
    void RollBackTransacao();
    bool Clona(TClientDataSet& Destino, bool lTodos);
    void MarcaLinha(bool lMarca, const QString& Campo, const QString& ValorMarcado,
                    const QString& ValorDesmarcado);
    void MarcaTodasLinhas(bool lMarca, const QString& Campo, const QString& ValorMarcado,
                          const QString& ValorDesmarcado);
    void PercorreRegistros(bool lDoInicio, const std::function<void(bool& lInterrompe)>& Metodo);
    long double SomaCampo(const QString& Campo, int Decimais);
    void TrocaValorCampo(const QString& Campo, int ValorAntigo, int ValorNovo);
    void TrocaDataCampo(const QString& Campo, double DataAntiga, double DataNova);
    void AtribuiValorCampo(const QString& Campo, const QVariant& Valor);
    void ApagaTodos();
    // The first (or last) key of the provider's SELECT, for providers without TipoSelect.
    int LocalizaPkExtremo(bool lUltimo);

    // The readable message of a database error of an apply (lock, duplicate key, foreign key).
    QString MensagemErroBanco(const EReconcileError& E, TUpdateKind UpdateKind);

    // The wait between retries after a lock conflict (200 ms); tests shorten it.
    static void DefineIntervaloRetentativa(int ms);
    static int IntervaloRetentativa();

    // Every dataset that `owner` owns (for disabling a form's controls at once).
    static std::vector<TCvClientDataSet*> DataSetsDoDono(const QObject* owner);

private:
    void Vincula();
    void TrataReconcileError(TClientDataSet& ds, EReconcileError& E, TUpdateKind kind,
                             TReconcileAction& action);
    void RetentaGravacao();
    bool TentaApplyUpdatesTransacao(const std::vector<TCvClientDataSet*>& Detalhes);
    QString MensagemErroChaveDuplicada(const QString& Mensagem);
    QString MensagemErroRelacionamento(const QString& Mensagem, TUpdateKind UpdateKind);
    void FocaCampoDuplicado(const QString& Campos);
    QString MontaOrderByIndice(const QStringList& Expressoes, const QStringList& Aliases, bool lUltimo) const;

    QObject* owner_ = nullptr;
    TCvRemoteServer* remoteServer_ = nullptr;
    std::unique_ptr<TRemoteDataProvider> remoteProvider_;

    int TentativasTravamento = 0;
    int NivelAplicacao = 0;
    bool EmRetentativa = false;
    int MaxErrosSalvo = 0;
    int ResultadoRetentativa = 0;
    bool HouveRetentativa = false;
    bool ErroPorDeadLock = false;
    bool PrimeiraAtivacao = true;
    TReconcileErrorEvent OnReconcileErrorUsuario;
    bool EmClonagem = false;
};

// Whether a database error is a lock conflict: SQLCODE -901 (older servers), -913 (Firebird 3
// reports update conflicts of no-wait transactions as deadlocks) or the lock GDS codes.
bool EhErroTravamento(int SqlCode, int GdsCode);
