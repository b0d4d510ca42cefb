#pragma once
// The sixteen buttons of the maintenance toolbar. A click runs, in this order, the form's own
// handler (OnClick), then, unless that handler called InterrompeProcesso, the toolbar's operation,
// then the button's OnAfterClick. Handlers are plain function members so that form code can stop
// what comes after it, which a signal could not.
#include "components/CLibToolBar.h"

#include <QPushButton>

class TLibPesquisa;

class TCustomButton : public QPushButton {
    Q_OBJECT
public:
    // Created on a toolbar, the button stores itself in the toolbar's slot of its kind.
    TCustomButton(QWidget* parent, uint8_t Imagem, const QString& Dica, bool Habilitado);

    // Runs the click as a person's click would (also for disabled buttons pressed by code).
    virtual void Click();
    void InterrompeProcesso() { processoInterrompido_ = true; }
    bool ProcessoInterrompido() const { return processoInterrompido_; }
    // The toolbar the button lies on (null on any other parent).
    TCvToolBar* ToolBar() const;

    std::function<void(TCustomButton* Sender)> OnClick;
    std::function<void(TCustomButton* Sender)> OnAfterClick;

protected:
    // Resets the interruption and runs the form's handler.
    void ExecutaHandlerForm();
    void DisparaAfterClick();
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool processoInterrompido_ = false;
};

class TBtnGrava : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnGrava(QWidget* parent);
    void Click() override;
    std::function<void(TCustomButton*)> OnBeforePost, BeforeCommit, AfterRollBack;

private:
    void TransacaoGravacao(TCvToolBar* tb);
};

class TBtnCancela : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnCancela(QWidget* parent);
    void Click() override;
};

class TBtnInclue : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnInclue(QWidget* parent);
    void Click() override;
};

class TBtnAltera : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnAltera(QWidget* parent);
    void Click() override;
};

class TBtnExclue : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnExclue(QWidget* parent);
    void Click() override;
    std::function<void(TCustomButton*)> BeforeCommit, AfterRollBack;

private:
    void TransacaoExclusao(TCvToolBar* tb);
};

class TBtnPrimeiro : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnPrimeiro(QWidget* parent);
    void Click() override;
};

class TBtnAnterior : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnAnterior(QWidget* parent);
    void Click() override;
};

class TBtnPosterior : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnPosterior(QWidget* parent);
    void Click() override;
};

class TBtnUltimo : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnUltimo(QWidget* parent);
    void Click() override;
};

class TBtnImprime : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnImprime(QWidget* parent);
    void Click() override;
};

class TBtnPesquisa : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnPesquisa(QWidget* parent);
    ~TBtnPesquisa() override;
    void Click() override;
    // The search window, made at the first click and kept with its fields, filters and grid.
    TLibPesquisa* LibPesquisa() const { return libPesquisa_; }
    // Shows the window modally (tests replace it to answer for the user).
    std::function<void(TLibPesquisa*)> MostraPesquisa;

private:
    TLibPesquisa* libPesquisa_ = nullptr;
};

class TBtnEdit : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnEdit(QWidget* parent);
    void Click() override;
};

class TBtnGrid : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnGrid(QWidget* parent);
    void Click() override;
};

class TBtnAtualiza : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnAtualiza(QWidget* parent);
    void Click() override;
};

class TBtnRetornaRegistro : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnRetornaRegistro(QWidget* parent);
    void Click() override;
};

class TBtnFiltro : public TCustomButton {
    Q_OBJECT
public:
    explicit TBtnFiltro(QWidget* parent);
    void Click() override;
    // The form lets the user change its filter and says whether it changed.
    std::function<void(QObject* Sender, bool& lAlterado)> OnSelecionaFiltro;
    // The form says whether a filter is set.
    std::function<void(QObject* Sender, bool& lFiltrado)> OnTemFiltro;
    bool TemFiltro();
    QString TituloOriginal;
};

// Creates the sixteen buttons on a toolbar, in the usual order, with their system names.
void CriaBotoesToolBar(TCvToolBar* ToolBar);
