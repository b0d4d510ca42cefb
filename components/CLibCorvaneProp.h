#pragma once
// The property object that every data-entry control of the library carries (`Corvane`): focus
// colour and label colour while focused, help text in the form's status bar, Enter and arrows that
// move like Tab, and the validation that runs before the focus may leave a field forward.
//
// The host control owns the object and forwards its enter, exit and key-down to it.
#include "framework/LibTypes.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QLabel;
class QWidget;
class TCorvaneProp;

// Sender, lValido: a handler sets lValido to false to reject the value.
using TValida = std::function<void(QObject* Sender, bool& lValido)>;

// What a host control tells its property object about itself.
class ICvControleCorvane {
public:
    virtual ~ICvControleCorvane() = default;
    virtual TCorvaneProp* Corvane() const = 0;
    // The control's own format check (dates, CNPJ/CPF); it shows its own message.
    virtual bool ValidaConteudo() { return true; }
    // For the required-field check; a numeric zero is not filled.
    virtual bool Preenchido() const { return true; }
    // Marks the whole text of a rejected value.
    virtual void SelecionaTexto() {}
    // Key help shown in the status bar before the hint.
    virtual QString AjudaTeclas() const { return QString(); }
    virtual bool SomenteLeitura() const { return false; }
    virtual void DefineSomenteLeitura(bool) {}
    // Up and Down move between fields (not in memos, list boxes, plain radio groups).
    virtual bool SetasPermitidas() const { return true; }
    // The window that takes the focus and the tab stop (the inner edit of a combo).
    virtual QWidget* JanelaTabStop() { return dynamic_cast<QWidget*>(this); }
    // Radio groups let their buttons take the arrows.
    virtual bool EhGrupoRadio() const { return false; }
};

// Focus that only leaves for another window or a popup menu (a message box, the context menu) and
// comes back: the control is not left, so it runs no exit (no validation, no write) and no enter.
inline bool FocoSoDeJanela(Qt::FocusReason Razao) {
    return Razao == Qt::ActiveWindowFocusReason || Razao == Qt::PopupFocusReason;
}

class TCorvaneProp : public QObject {
    Q_OBJECT
public:
    // Created by the host in its constructor, as its child. The library's controls start with the
    // values a new control gets on a form (focus colour, blue label, Enter as Tab); a form changes
    // them as it needs.
    explicit TCorvaneProp(QWidget* Control, bool TabEnterPadrao = true);
    ~TCorvaneProp() override;

    TColor CorFoco;
    TColor CorLabel;
    bool TabEnter;
    bool UsaCorFoco;
    bool Obrigatorio = false;
    TValida OnValida;
    TValida ValidacaoDetalhe; // installed by the detail toolbar on its key control

    QLabel* LabelAssociado() const { return labelAssociado_; }
    void SetLabelAssociado(QLabel* Value);
    QWidget* Control() const { return control_; }

    void Registra(); // with the application-wide key filter
    void Entra();
    void Sai();
    void MostraAjuda();
    void TrataTecla(int Key, Qt::KeyboardModifiers Shift);
    // A control's key press, before its own handling: Tab and Shift+Tab (Backtab) go to TrataTecla
    // as Tab and the event is taken (True); other keys are left to the control (False).
    bool TrataTab(QKeyEvent* e);
    // After the control's own handling: the key and its modifiers (keypad aside) to TrataTecla.
    void TrataTeclaEvento(const QKeyEvent* e);
    bool Valida(QObject* Sender);
    bool ValidaObrigatorio();
    void SelecionaTexto();

private:
    bool EhLegenda() const; // check boxes, radio buttons, group boxes: their caption is the label
    bool ControleSomenteLeitura() const;
    QWidget* JanelaFoco() const;
    ICvControleCorvane* Host() const;

    QWidget* control_;
    QPointer<QLabel> labelAssociado_;
    QPalette corAnterior_;
    QPalette corFonteAnterior_;
    bool registrado_ = false;
};
