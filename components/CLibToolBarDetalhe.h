#pragma once
// Detail lists of a maintenance form: the detail toolbar with its nine buttons gives each list
// (addresses, telephones, instalments...) the browse/edit cycle of the main toolbar, chained to a
// master toolbar. Rows live in the master's nested dataset and reach the server with the master's
// save. The toolbar numbers the items of the list, rejects repeated keys and asks before a
// pending row is left. The detail group box holds one list.
#include "components/CLibCorvaneProp.h"
#include "components/CLibGroupBox.h"
#include "components/CLibToolBar.h"

#include <QPointer>
#include <QPushButton>
#include <QVariantList>

class TCvCustomButtonDetalhe;
class TSavePoint;

enum TDesenhoToolBar : uint8_t { tbHorizontal, tbVertical };

class TCvCustomToolBarDetalhe : public TCvCustomToolBar {
    Q_OBJECT
public:
    explicit TCvCustomToolBarDetalhe(QWidget* parent = nullptr);
    ~TCvCustomToolBarDetalhe() override;

    TCvCustomButtonDetalhe* BotaoGrava = nullptr;
    TCvCustomButtonDetalhe* BotaoCancela = nullptr;
    TCvCustomButtonDetalhe* BotaoInclue = nullptr;
    TCvCustomButtonDetalhe* BotaoAltera = nullptr;
    TCvCustomButtonDetalhe* BotaoExclue = nullptr;
    TCvCustomButtonDetalhe* BotaoPrimeiro = nullptr;
    TCvCustomButtonDetalhe* BotaoAnterior = nullptr;
    TCvCustomButtonDetalhe* BotaoPosterior = nullptr;
    TCvCustomButtonDetalhe* BotaoUltimo = nullptr;

    TClientDataSet* DataSet = nullptr;
    TDesenhoToolBar Designing = tbHorizontal;
    QString Generator;
    QString FieldMaster;
    QString FieldLink;
    QString FieldCodigoItem;
    QPointer<QWidget> Grid;
    bool AceitaRepetidos = false;
    QString CamposValidacao;
    TNotifyEvent OnAfterModoEdicao, OnAfterModoConsulta;
    TCvAcessoDados* Acesso = nullptr; // for the generator; null: the program's default

    QWidget* CampoChave() const { return campoChave_; }
    // The key control of a row (its field is DataField, or the field named here).
    virtual void SetCampoChave(QWidget* Valor, const QString& DataField = QString());
    TCvCustomToolBar* ToolBarMaster() const { return toolBarMaster_; }
    void SetToolBarMaster(TCvCustomToolBar* Valor);

    void ModoConsulta(bool lMantemFoco);
    void ModoEdicao();
    void BloqueiaEdicao();
    bool VerificaAlteracaoPendente(bool lSaindoDoForm);
    // Whether the last VerificaAlteracaoPendente only gave up a new row nobody typed in (the row a
    // confirmed row opens for the next one): the master's save then goes on.
    bool DescartouLinhaVazia() const { return descartouLinhaVazia_; }
    void RenumeraItens(int NovoCodigo, int RecNoEditado);

    // Internal state shared with the buttons.
    bool EditandoDetalhe = false;
    bool ContinuaInclusao = true;
    int ValorCodigoItem = 0;
    TClientDataSet& CopiaDetalhe() { return *copiaDetalhe_; }
    void RecriaCopiaDetalhe();
    void PreencheCopiaDetalhe(bool lTodos);
    // Joins the enclosing detail group box: leaving it resolves a pending row.
    void LigaGrupo();
    // The rows as they were when Altera began: Cancela brings them back, with whatever was added
    // meanwhile to the row's own sub-lists. Grava and Cancela let it go.
    void MarcaPontoAltera();
    void VoltaPontoAltera();
    void DescartaPontoAltera();

protected:
    QPointer<QWidget> campoChave_;
    QString dataFieldChave_;

private:
    void DesabilitaControlesDetalhe();
    QPointer<TCvCustomToolBar> toolBarMaster_;
    std::unique_ptr<TClientDataSet> copiaDetalhe_;
    bool ligadoGrupo_ = false;
    bool descartouLinhaVazia_ = false;
    // The new row as the form left it when it opened (its defaults): untouched, it holds nothing
    // the user typed.
    QVariantList valoresAoIncluir_;
    std::unique_ptr<TSavePoint> pontoAltera_;
    QVariantList ValoresLinha() const;
};

class TCvToolBarDetalhe : public TCvCustomToolBarDetalhe {
    Q_OBJECT
public:
    explicit TCvToolBarDetalhe(QWidget* parent = nullptr) : TCvCustomToolBarDetalhe(parent) {}
    void SetCampoChave(QWidget* Valor, const QString& DataField = QString()) override;
    // The repeated-key check installed on the key control.
    void VerificaRepetido(QObject* Sender, bool& lValido);
};

// Base of the nine detail buttons: the form's handler (OnClick) runs first and may stop the rest.
class TCvCustomButtonDetalhe : public QPushButton {
    Q_OBJECT
public:
    TCvCustomButtonDetalhe(TCvCustomToolBarDetalhe* parent, uint8_t Imagem, const QString& Dica,
                           bool Habilitado);
    // The same, and the toolbar's member named by Slot (BotaoGrava...) points at the new button.
    TCvCustomButtonDetalhe(TCvCustomToolBarDetalhe* parent, uint8_t Imagem, const QString& Dica,
                           bool Habilitado, TCvCustomButtonDetalhe* TCvCustomToolBarDetalhe::*Slot);
    virtual void Click();
    void InterrompeProcesso() { processoInterrompido_ = true; }
    bool ProcessoInterrompido() const { return processoInterrompido_; }
    TCvCustomToolBarDetalhe* ToolBar() const;
    std::function<void(TCvCustomButtonDetalhe*)> OnClick, OnAfterClick;

protected:
    void ExecutaHandlerForm();
    // The start of a button's click: the form's handler; the toolbar to work on, or null when the
    // handler stopped the process or the button is on no detail toolbar.
    TCvCustomToolBarDetalhe* IniciaClick();
    void Depois();

private:
    bool processoInterrompido_ = false;
};

class TCvButtonNavegaDetalhe : public TCvCustomButtonDetalhe {
    Q_OBJECT
public:
    using TCvCustomButtonDetalhe::TCvCustomButtonDetalhe;

protected:
    // The click of a move button: the form's handler, the move on an open dataset, then the
    // after-click handler (none of the last two when the form's handler stopped the process).
    void Navega(void (TClientDataSet::*Passo)());
};

#define CV_BOTAO_DETALHE(Classe, Base)                                                                       \
    class Classe : public Base {                                                                             \
        Q_OBJECT                                                                                             \
    public:                                                                                                  \
        explicit Classe(TCvCustomToolBarDetalhe* parent);                                                    \
        void Click() override;                                                                               \
    };

CV_BOTAO_DETALHE(TBtnGravaDetalhe, TCvCustomButtonDetalhe)
CV_BOTAO_DETALHE(TBtnCancelaDetalhe, TCvCustomButtonDetalhe)
CV_BOTAO_DETALHE(TBtnInclueDetalhe, TCvCustomButtonDetalhe)
CV_BOTAO_DETALHE(TBtnAlteraDetalhe, TCvCustomButtonDetalhe)
CV_BOTAO_DETALHE(TBtnPrimeiroDetalhe, TCvButtonNavegaDetalhe)
CV_BOTAO_DETALHE(TBtnAnteriorDetalhe, TCvButtonNavegaDetalhe)
CV_BOTAO_DETALHE(TBtnPosteriorDetalhe, TCvButtonNavegaDetalhe)
CV_BOTAO_DETALHE(TBtnUltimoDetalhe, TCvButtonNavegaDetalhe)
#undef CV_BOTAO_DETALHE

class TBtnExclueDetalhe : public TCvCustomButtonDetalhe {
    Q_OBJECT
public:
    explicit TBtnExclueDetalhe(TCvCustomToolBarDetalhe* parent);
    void Click() override;
    std::function<void(TCvCustomButtonDetalhe*)> OnAfterConfirma;
};

// Creates the nine detail buttons on a detail toolbar, in the usual order.
void CriaBotoesToolBarDetalhe(TCvCustomToolBarDetalhe* ToolBar);

// The list's group box, a data-entry control with its property object.
class TCvGroupBoxDetalhe : public TCvCustomGroupBoxDetalhe, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvGroupBoxDetalhe(QWidget* parent = nullptr);
    TCorvaneProp* Corvane() const override { return corvane_; }
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    // Runs when the focus leaves the box for a control outside it.
    std::function<void(QObject* Sender)> OnExit;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void childEvent(QChildEvent* e) override;

private:
    TCorvaneProp* corvane_;
    bool dentro_ = false;
};

// Validates every editable control of a container before a save; False on the first control that
// refuses its value (which has shown its message and takes the focus, its page shown).
bool ValidaControles(QWidget* Container);
