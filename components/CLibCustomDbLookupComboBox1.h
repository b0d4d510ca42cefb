#pragma once
// The lookup combo: the foreign-key picker of the forms. The user types the code (or name) of a
// related record, or drops a searchable grid; the combo runs its own SELECT through its own client
// dataset (on the generic provider), shows the record's display value in its edit and a
// description in the associated edit, and writes the record's key into the bound field.
//
// The SELECT holds the placeholder ClausulaLookup, replaced by the clause of each query mode, and
// may hold protected blocks "<<...>>" that are dropped when a stored key is shown (so that a record
// that no longer passes a filter still shows) and kept when the user types.
//
// Typed text reaches the server only as a bound parameter; the filter of the drop-down is written
// as a quoted text literal.
#include "components/CLibCustomDbLookupComboBox.h"
#include "platform/dataset/Params.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

class QLabel;
class QPushButton;
class TClientDataSet;
class TCvDbGrid;
class TCvDbLigacao;
class TCvRemoteServer;
class TDataProvider;
class TDataSource;
class TField;

enum TAbreTabela { atNone, atBof, atEof };

class TCvCustomDbLookupComboBox1 : public TCvCustomDbLookupComboBox {
    Q_OBJECT
public:
    explicit TCvCustomDbLookupComboBox1(QWidget* parent = nullptr);
    ~TCvCustomDbLookupComboBox1() override;

    // --- published properties -------------------------------------------------------------
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Valor);
    QString GetDataField() const;
    void SetDataField(const QString& Valor);
    TField* Field() const;
    int DropDownRows = 10;
    QString CampoOrdenacao;
    const QString& KeyField() const { return keyField_; }
    void SetKeyField(const QString& Valor);
    QString KeyFieldAssociado;
    // The name shown for the row chosen: in the associated edit, or beside the code in the combo
    // itself when it has none (a combo whose shown field is a code always shows a name too).
    QString NomeExibido() const;
    // Blank means KeyField.
    QString KeyFieldDisplay() const { return keyFieldDisplay_.isEmpty() ? keyField_ : keyFieldDisplay_; }
    void SetKeyFieldDisplay(const QString& Valor) { keyFieldDisplay_ = Valor; }
    QString ListField, ListFieldDisplay, ListFieldLength, ListFieldPicture;
    QString ListFieldAcesso;
    QString ListNomeTabelas;
    TCvRemoteServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(TCvRemoteServer* Valor);
    const QString& GetProviderName() const { return providerName_; }
    void SetProviderName(const QString& Valor);
    // The source of the own dataset's rows: by default the remote provider named ProviderName on
    // RemoteServer; tests (and special forms) may give their own.
    void SetProvider(TDataProvider* Valor);
    TDataProvider* Provider() const;
    int MinimoParaSelect() const { return minimoParaSelect_; }
    void SetMinimoParaSelect(int Valor) { minimoParaSelect_ = Valor < 0 ? 0 : Valor; }
    const QString& GetSQL() const { return sql_; }
    void SetSQL(const QString& Valor);
    TParams& Params() { return params_; }
    // An already loaded dataset used as the source instead of a query; it excludes RemoteServer.
    // The form clears it before freeing that dataset.
    TClientDataSet* CDSExplicito() const { return cdsExplicito_; }
    void SetCDSExplicito(TClientDataSet* Valor);
    bool ParamCheck = true;
    bool ExibeMensagemSeVazio = false;
    QString MensagemSeVazio;
    QString Filtro;
    TAbreTabela AbreTabelaEofBof = atNone;
    QString TabelaMinimoSelect;
    bool RelacionamentoObrigatorio = true;
    bool ConfirmaNaoRelacionamento = true;
    QString GetAsTextSemLiterais() const;
    void SetAsTextSemLiterais(const QString& Valor);

    TEventoCombo OnCloseUp, OnDropDown, OnAfterDisplayEdits, OnBeforeAtivaSelect;

    // --- operations ---------------------------------------------------------------------------
    void AtualizaLookup();
    void AtribuiChave(const QVariant& Valor);
    void AtribuiTexto(const QString& Texto);
    void ReabreTabelaEofBof();
    void SetText(const QString& Valor) override;
    virtual bool ValidaValor();
    // ValidaValor for the key navigation: a server error is shown and the value is not accepted.
    bool ValidaValorProtegido();
    void SelecionaTexto();
    void SetBotaoAdicional(bool Valor) override;
    void ClickBtnAdicional() override;
    void ClickBtnConsulta() override;
    QString TextoAjuda() const { return textoAjuda_; }

    // The own dataset (forms read the fields of the chosen record from it).
    TClientDataSet* DataSetLookup() const { return cds_.get(); }
    // The SELECT for a clause (ClausulaLookup replaced, protected blocks handled by the mode).
    QString MontaSql(const QString& Clausula) const;
    QString MontaClausula(int Modo) const;
    // A field qualified by the table of the SELECT list that carries it.
    QString Qualifica(const QString& Campo) const;
    static void ParseParams(const QString& Texto, TParams& Params);
    int ModoAtual() const { return modo_; }

    // --- drop-down ----------------------------------------------------------------------------
    void DropDown();
    QWidget* Popup() const { return popup_; }
    TCvDbGrid* Grade() const { return grade_; }
    QLineEdit* EditFiltro() const { return editFiltro_; }
    QString TextoPesquisa() const { return pesquisa_; }
    void AplicaFiltro();
    void FechaLista(bool Confirma);

protected:
    bool AtivaSelect(int Modo);
    bool ExecutaSelect(int Modo);
    bool PrecisaSelect(int Modo) const;
    bool ChaveVazia(int Modo) const;
    void ExecutaComParametro(const QString& Clausula);
    void CopiaParametros();
    void LeMinimoSelect();
    void ExibeRegistro();
    void ValidaTextoDigitado();
    bool Encontrou() const;
    QString ClausulaTexto() const;
    bool CampoNumerico(const QString& Campo) const;
    bool CopiaDadosExplicito(bool lLinhaEmBranco);
    bool PosicionaRegistro(int Modo);

    bool KeyDownEditAntes(int Key, Qt::KeyboardModifiers Shift) override;
    bool KeyPressEdit(QKeyEvent* e) override;
    bool PodeModificarEdit() override;
    void SaiEdit() override;
    void resizeEvent(QResizeEvent* e) override;
    void Posiciona() override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MudouRegistro();
    void MostraTexto(const QString& Valor);
    void GravaChave(const QVariant& Valor);
    void MostraAssociado(const QString& Valor);
    void MontaAjuda();
    void CriaLista();
    void PosicionaLista();
    bool TeclaGrade(QKeyEvent* e);
    void Pesquisa(const QString& Texto);
    QStringList Colunas() const;
    void ExecutaBotao(const tBtnAdicionalEvent& Evento);
    void LimpaPropriedades();
    // Runs work started by the user (a key, a click, leaving the field): a server error is shown
    // here, where the user is, and the work reports failure.
    bool Protegido(const std::function<void()>& Trabalho);
    bool FiltroLocalDaLista(TClientDataSet& ds) const;

    std::unique_ptr<TClientDataSet> cds_;
    std::unique_ptr<TDataSource> fonte_;
    std::unique_ptr<TCvDbLigacao> ligacao_;
    std::unique_ptr<TDataProvider> providerRemoto_;
    TDataProvider* provider_ = nullptr;
    TCvRemoteServer* remoteServer_ = nullptr;
    TClientDataSet* cdsExplicito_ = nullptr;
    bool copiando_ = false;
    // the own dataset stands on the record of the last query or positioning
    bool temRegistro_ = false;
    QString providerName_ = u"DSPGenericoCorvane"_s;
    QString keyField_, keyFieldDisplay_;
    QString sql_;
    TParams params_;
    TParams trabalho_;
    int minimoParaSelect_ = 0;
    int modo_ = 0;
    QVariant chave_;
    bool atribuindoChave_ = false;
    QString textoExibido_;
    // The record holds a key that the combo's query did not bring back (the form's filter leaves
    // its record out) and the user has typed nothing since: the key stays as it is.
    bool chaveGuardada_ = false;
    QString textoDigitadoValidado_;
    bool validado_ = false;
    bool forcaAtualizacao_ = false;
    bool primeiroDrop_ = true;
    bool posicionado_ = false;
    bool exibindo_ = false;
    bool consultando_ = false;
    bool primeiroResize_ = true;
    // The name of the row chosen, beside the code, for a combo without an associated edit.
    QLabel* nomeInterno_ = nullptr;
    bool MostraNomeInterno() const;
    bool validandoDigitado_ = false;
    bool minimoLido_ = false;
    QString textoAjuda_;
    QString mensagemStatusSalva_;
    // narrowing of a typed value that matched several records (access fields)
    std::function<bool(TClientDataSet&)> filtroLocal_;

    QWidget* popup_ = nullptr;
    TCvDbGrid* grade_ = nullptr;
    QLabel* labelPesquisa_ = nullptr;
    QWidget* painelFiltro_ = nullptr;
    QLabel* labelFiltro_ = nullptr;
    QLineEdit* editFiltro_ = nullptr;
    QPushButton* btnFiltro_ = nullptr;
    QString pesquisa_;
    bool fechando_ = false;
    bool destruindo_ = false;
    // the combo or its form is being destroyed
    bool Destruindo() const;
};
