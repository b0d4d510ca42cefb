#pragma once
// The toolbar that turns a form into a maintenance ("cadastro") form: it opens the form's dataset
// through the TipoSelect protocol after the access right, switches between browsing and
// insert/edit mode (caption, buttons, editable controls, detail lists), gives every maintenance
// form the same keyboard (Alt+letter per button, Esc, Shift+Esc) and the same question before
// closing while a record is edited, and with OtimizaSelect keeps the dataset at one record while
// it navigates over a separate list of keys.
#include "components/CLibAcessoDadosToolBar.h"
#include "components/LibModoAbertura.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QHBoxLayout;
class QMenu;
class TClientDataSet;
class TCvClientDataSet;
class TDataSource;
class TCvDbGrid;
class TCustomButton;
class TCvConfiguracaoPadraoForm;
class TCvCustomToolBarDetalhe;
class TCvModelagemDinamica;

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Base of the main and the detail toolbars.
class TCvCustomToolBar : public QFrame {
    Q_OBJECT
public:
    explicit TCvCustomToolBar(QWidget* parent = nullptr);
    // 0 browsing, 1 inserting, 2 editing; a detail toolbar holds 4 while it is being locked.
    uint8_t Estado = 0;
    // A detail toolbar naming this one as its master is inserting or editing.
    bool DetalheEmEdicao = false;
    // Adds a button at the end of the row.
    void AdicionaBotao(QWidget* Botao);

protected:
    QHBoxLayout* linha_;
};

// Marks a main toolbar: a detail toolbar's default master.
class TCvCustomToolBarPrincipal : public TCvCustomToolBar {
    Q_OBJECT
public:
    using TCvCustomToolBar::TCvCustomToolBar;
};

class TCvToolBar : public TCvCustomToolBarPrincipal {
    Q_OBJECT
public:
    explicit TCvToolBar(QWidget* parent = nullptr);
    ~TCvToolBar() override;

    // The sixteen buttons (each button stores itself here when it is created on the toolbar).
    TCustomButton* BotaoGrava = nullptr;
    TCustomButton* BotaoCancela = nullptr;
    TCustomButton* BotaoInclue = nullptr;
    TCustomButton* BotaoAltera = nullptr;
    TCustomButton* BotaoExclue = nullptr;
    TCustomButton* BotaoPrimeiro = nullptr;
    TCustomButton* BotaoAnterior = nullptr;
    TCustomButton* BotaoPosterior = nullptr;
    TCustomButton* BotaoUltimo = nullptr;
    TCustomButton* BotaoImprime = nullptr;
    TCustomButton* BotaoPesquisa = nullptr;
    TCustomButton* BotaoEdit = nullptr;
    TCustomButton* BotaoGrid = nullptr;
    TCustomButton* BotaoAtualiza = nullptr;
    TCustomButton* BotaoRetornaRegistro = nullptr;
    TCustomButton* BotaoFiltro = nullptr;

    bool DataSetVirtual = false;
    QPointer<QWidget> PanelDados;
    TClientDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TClientDataSet* Valor);
    QWidget* CampoChave() const { return campoChave_; }
    void SetCampoChave(QWidget* Valor);
    TCvDbGrid* Grid() const { return grid_; }
    void SetGrid(TCvDbGrid* Valor);
    QString CamposPesquisa;
    QString CamposExibirGrid;
    bool InclusaoEmLote = true;
    bool OtimizaSelect = true;
    QString CamposAdicOtimizaSelect;
    QString ExpressoesAdicOtimizaSelect;
    QString Generator;
    const QString& TabelaNumeroAutomatica() const { return tabelaNumeroAutomatica_; }
    void SetTabelaNumeroAutomatica(const QString& Valor);
    TTipoPesquisa TipoPesquisa = tpIgual;
    TCvModelagemDinamica* ModelagemDinamica = nullptr;
    TNotifyEvent OnAfterModoEdicao, OnAfterModoConsulta, OnAfterShow;
    // The server access of this toolbar (null: the program's default).
    TCvAcessoDados* Acesso = nullptr;
    TCvAcessoDados* AcessoDados() const;

    int PkRetorno = 0;
    TClientDataSet& CDSChaves() { return *cdsChaves_; }
    TCvConfiguracaoPadraoForm* Configuracao() const { return configuracao_; }

    // Services of the forms.
    bool Inicializa(TModoAbertura Modo, int Pk, bool lUltimoSeVazio);
    bool AbreDataSet(TModoAbertura Modo, int Pk, bool lUltimoSeVazio);
    bool ReabreUltimoRegistro();
    bool LeDireitos();
    // 0 access, 1 insert, 2 change, 3 delete, 5 print (the toolbar's own codes); others allowed.
    bool VerificaDireitoOperacao(uint8_t Operacao);
    // The operation another user authorised is over (saved, cancelled or refused by the user): the
    // server is told, so that it cannot be done afterwards without asking again.
    void EncerraOperacaoAutorizada();
    void ModoConsulta();
    void ModoEdicao();
    bool RecarregaRegistroAtual();
    void PosicionaRegistro(int Pk, bool lCarrega);
    void LocalizaRegistro(int Pk);
    bool CarregaRegistroDaLista(bool lMensagem, bool lRetrocede);
    bool CarregaRegistroChave(bool lMensagem, bool lRetrocede);
    void Atualiza();
    void Primeiro();
    void Anterior();
    void Posterior();
    void Ultimo();
    void ReabreDataSet();
    void RemoveChaveAtual();
    void MontaListaChaves();
    void FechaListaChaves();
    void BuscaNovasChaves();
    bool AtualizaLinhaChave();
    bool RecarregaPorPk();
    bool VerificaDetalheEmEdicao(int& Key);
    // After VerificaDetalheEmEdicao: no detail is left in edition and one only gave up an untouched
    // new row.
    bool SoLinhaVaziaDescartada();
    // The keyboard of the form (installed as its key preview); Key becomes 0 when handled.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // FormKeyDown for a key the user pressed: a failure of its work is shown, not thrown.
    void FormKeyDownDoUsuario(int& Key, Qt::KeyboardModifiers Shift);
    // Presses a button when it is there and enabled: focus, click, Key := 0.
    bool PressionaBotao(TCustomButton* Botao, int& Key);

    bool ModoGrid = false;
    bool ListaChavesAtiva() const { return listaChavesAtiva_; }
    int MaiorPk() const { return maiorPk_; }
    TModoAbertura ModoAbertura() const { return modoAbertura_; }
    bool NumeracaoAutomatica() const { return numeracaoAutomatica_; }
    const QString& TituloForm() const { return tituloForm_; }
    QMenu* MenuGrid() const { return menuGrid_; }
    // The form the toolbar serves (the window it lies in).
    QWidget* FormOwner() const;
    // Sets the form's caption base and reads the numbering flag (the first layout of the form).
    void PreparaForm();

    // A line at the toolbar's right end that tells what the last action did (a save that goes on
    // to a new record leaves no other sign); created at its first use.
    void MostraSituacao(const QString& Texto);
    QString Situacao() const;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* e) override;

private:
    void InstalaGanchosForm();
    void LeNumeracaoAutomatica();
    void MontaMenuGrid();
    void ReabreMenuGrid();
    QString MontaSelectChaves(const QString& Sql);
    void CaptionForm(const QString& Texto);
    void MostraGridChaves(bool lChaves);
    // First/Last and Prior/Next, through the key list when the select is optimised.
    void VaiAoExtremo(bool lUltimo);
    void DaUmPasso(bool lAvanca);

    TClientDataSet* dataSet_ = nullptr;
    QPointer<QWidget> campoChave_;
    TCvDbGrid* grid_ = nullptr;
    QString tabelaNumeroAutomatica_;
    TDireitosToolBar direitos_;
    bool operacaoAutorizada_ = false; // by another user, and not over yet
    QString tituloForm_;
    bool numeracaoAutomatica_ = false;
    bool listaChavesAtiva_ = false;
    int maiorPk_ = 0;
    QString expressaoPk_;
    TModoAbertura modoAbertura_ = maUltimo;
    std::unique_ptr<TCvClientDataSet> cdsChaves_;
    std::unique_ptr<TCvClientDataSet> cdsAuxiliar_;
    TDataSource* dataSourceChaves_ = nullptr;
    QPointer<QObject> dataSourceGridOriginal_; // the grid's own TDataSource
    TCvConfiguracaoPadraoForm* configuracao_ = nullptr;
    QMenu* menuGrid_ = nullptr;
    QPoint pontoMenuGrid_;
    QPointer<QWidget> formGanchos_;
    // The detail whose pending row the last VerificaDetalheEmEdicao resolved.
    QPointer<TCvCustomToolBarDetalhe> detalheVerificado_;
    bool preparado_ = false;
    bool primeiraPintura_ = true;
};

// The key-list command of a maintenance SELECT: the item aliased PK, the items whose aliases are
// grid columns (in the SELECT's order), the extra expressions (each ended by ";"), then the
// SELECT from its FROM on, without the joins nothing uses. ExpressaoPk receives the key's expression.
QString MontaSelectChavesToolBar(const QString& Sql, const QStringList& CamposGrid,
                                 const QString& ExpressoesAdic, QString& ExpressaoPk);

// The detail toolbars of the form whose master is `ToolBarMaster`: locked / browsing.
void BloqueiaToolBarsDetalhe(QWidget* ToolBarMaster);
void LiberaToolBarsDetalhe(QWidget* ToolBarMaster);
