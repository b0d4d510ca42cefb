/*
 * Runs what happens when a data-entry control gains the focus, loses it or gets a navigation key.
 * Entra saves the palettes it recolours and Sai puts them back, so the host must call them in
 * pairs. Key presses reach TrataTecla directly or through TrataTab and TrataTeclaEvento; going
 * forward passes Valida first, going back does not. What is special to a control is asked through
 * ICvControleCorvane, and plain Qt widgets that lack it are told apart by their class.
 */
#include "components/CLibCorvaneProp.h"

#include "components/LibFuncoesControls.h"
#include "components/AddMessages.h"
#include "components/CLibCores.h"
#include "components/CLibStatusBar.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibVisibilidadeControles.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

using namespace Qt::StringLiterals;

TCorvaneProp::TCorvaneProp(QWidget* Control, bool TabEnterPadrao)
    : QObject(Control), CorFoco(clInfoBk), CorLabel(clBlue), TabEnter(TabEnterPadrao), UsaCorFoco(true),
      control_(Control) {
    // the forms built from these controls show the focused control's help in their status bar
    InstalaBarraStatusNosForms();
}

TCorvaneProp::~TCorvaneProp() {
    if (registrado_) PegaAddMensagem()->Remove(control_);
}

ICvControleCorvane* TCorvaneProp::Host() const {
    // Null for a plain Qt widget; callers then fall back on the widget's class or a default.
    return dynamic_cast<ICvControleCorvane*>(control_);
}

QWidget* TCorvaneProp::JanelaFoco() const {
    ICvControleCorvane* h = Host();
    return h ? h->JanelaTabStop() : control_;
}

void TCorvaneProp::Registra() {
    if (registrado_) return;
    PegaAddMensagem()->Registra(control_, false);
    registrado_ = true;
}

void TCorvaneProp::SetLabelAssociado(QLabel* Value) {
    // These controls carry their own caption, and Entra and Sai do not use an associated label for
    // them.
    if (qobject_cast<QCheckBox*>(control_) || qobject_cast<QRadioButton*>(control_)) {
        MensagemComponente(u"LabelAssociado desativado para este componente"_s, 2, 2);
        return;
    }
    labelAssociado_ = Value;
}

bool TCorvaneProp::EhLegenda() const {
    return qobject_cast<QCheckBox*>(control_) || qobject_cast<QRadioButton*>(control_) ||
           qobject_cast<QGroupBox*>(control_);
}

bool TCorvaneProp::ControleSomenteLeitura() const {
    if (ICvControleCorvane* h = Host()) return h->SomenteLeitura();
    // A widget without a readOnly property counts as writable.
    const QVariant v = control_->property("readOnly");
    return v.isValid() && v.toBool();
}

namespace {
// The radio group that owns a radio button takes the label colour for it.
void PintaGrupoRadio(QWidget* control, const QColor& cor) {
    QWidget* grupo = control->parentWidget();
    if (!HerdaDeClasse(grupo, "TCvCustomRadioGroup")) return;
    QPalette p = grupo->palette();
    p.setColor(QPalette::WindowText, cor);
    grupo->setPalette(p);
}
} // namespace

void TCorvaneProp::Entra() {
    NotaFormInteiro(control_);
    if (EhLegenda()) {
        PintaGrupoRadio(control_, CorQt(CorLabel));
        // The same member keeps the associated label's palette in the other branch; the control's
        // class settles the branch, so the two uses never meet.
        corFonteAnterior_ = control_->palette();
        if (qobject_cast<QCheckBox*>(control_)) {
            QPalette p = control_->palette();
            // A style may draw the caption with either role, so both are set.
            p.setColor(QPalette::WindowText, CorQt(CorLabel));
            p.setColor(QPalette::ButtonText, CorQt(CorLabel));
            control_->setPalette(p);
        }
    } else {
        // Sai tests this condition again before restoring, so UsaCorFoco and the read-only state
        // have to stay as they are while the control has the focus.
        if (UsaCorFoco && !ControleSomenteLeitura()) {
            corAnterior_ = control_->palette();
            QPalette p = corAnterior_;
            p.setColor(QPalette::Base, CorQt(CorFoco));
            control_->setPalette(p);
        }
        if (labelAssociado_) {
            corFonteAnterior_ = labelAssociado_->palette();
            QPalette p = corFonteAnterior_;
            p.setColor(QPalette::WindowText, CorQt(CorLabel));
            labelAssociado_->setPalette(p);
        }
    }
    MostraAjuda();
}

void TCorvaneProp::Sai() {
    // the focus a form's destruction takes away: its labels and status bar are gone
    if (FormEmDestruicao(control_)) return;
    if (EhLegenda()) {
        PintaGrupoRadio(control_, CorQt(clBlack));
        if (qobject_cast<QCheckBox*>(control_)) control_->setPalette(corFonteAnterior_);
    } else {
        if (labelAssociado_) labelAssociado_->setPalette(corFonteAnterior_);
        if (UsaCorFoco && !ControleSomenteLeitura()) control_->setPalette(corAnterior_);
    }
    MostraMensagemStatus(QString(), control_);
}

void TCorvaneProp::MostraAjuda() {
    QString ajuda;
    if (ICvControleCorvane* h = Host()) {
        ajuda = h->AjudaTeclas();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control_)) {
        Q_UNUSED(memo);
        ajuda = u"Ctrl + Enter: Quebra de Linha"_s;
    } else if (qobject_cast<QTextEdit*>(control_)) {
        ajuda = u"Ctrl + Enter: Quebra de Linha"_s;
    }
    QString texto = ajuda;
    const QString hint = control_->toolTip();
    // A hint "Peso" on a plain memo shows as "Ctrl + Enter: Quebra de Linha  -  Peso"; with no key
    // help the hint stands alone.
    if (!hint.isEmpty()) texto = ajuda.isEmpty() ? hint : ajuda + u"  -  "_s + hint;
    MostraMensagemStatus(texto, control_);
}

void TCorvaneProp::TrataTecla(int Key, Qt::KeyboardModifiers Shift) {
    TAddMensagem* filtro = PegaAddMensagem();
    QWidget* janela = JanelaFoco();
    // Cleared first, so that a key no branch below takes leaves no mark from the one before.
    filtro->MarcaTratado(janela, false);
    ICvControleCorvane* h = Host();
    const bool setas = h ? h->SetasPermitidas()
                         : !(qobject_cast<QPlainTextEdit*>(control_) || qobject_cast<QTextEdit*>(control_));
    const bool grupoRadio = h && h->EhGrupoRadio();
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;

    // Ctrl + Enter fails the modifier test and matches no later branch, so it moves nothing;
    // keypad Enter passes, its keypad flag being removed above.
    if ((enter || Key == Qt::Key_Down) && TabEnter && mods == Qt::NoModifier) {
        if (Key == Qt::Key_Down) {
            if (!setas) return;
            // Set before Valida, so Down counts as handled even when the value is refused and the
            // focus stays.
            if (!grupoRadio) filtro->MarcaTratado(janela, true);
        }
        if (!Valida(control_)) return;
        MudaFoco(control_, true);
        return;
    }
    if (Key == Qt::Key_Up) {
        // Up goes back without validating and does not depend on TabEnter.
        if (!setas) return;
        if (!grupoRadio) filtro->MarcaTratado(janela, true);
        MudaFoco(control_, false);
        return;
    }
    if (Key == Qt::Key_Tab && !(mods & Qt::ControlModifier)) {
        if (mods == Qt::ShiftModifier) {
            MudaFoco(control_, false);
        } else if (Valida(control_)) {
            MudaFoco(control_, true);
        }
        // Reached after a refused value too: the key counts as handled although the focus stays.
        filtro->MarcaTratado(janela, true);
    }
}

bool TCorvaneProp::Valida(QObject* Sender) {
    bool lValido = true;
    // a control on a tab page not shown is still the user's to fill: only hidden ones are skipped
    if (!control_->isEnabled() || !VisivelNoForm(control_)) return true;
    // The checks run from the control's own format to the required test, OnValida and
    // ValidacaoDetalhe, and the first failure skips the rest. Each handler starts with lValido
    // true, so one that leaves it alone accepts the value.
    if (ICvControleCorvane* h = Host()) lValido = h->ValidaConteudo();
    if (lValido && Obrigatorio && !ValidaObrigatorio()) lValido = false;
    // a check that could not be made (the server gone while a code was looked up) leaves the
    // field invalid: what was typed stays for the user to try again
    if (lValido && OnValida && !ExecutaAcaoUsuario([&] { OnValida(Sender, lValido); })) lValido = false;
    if (lValido && ValidacaoDetalhe && !ExecutaAcaoUsuario([&] { ValidacaoDetalhe(Sender, lValido); }))
        lValido = false;
    if (!lValido) SelecionaTexto();
    return lValido;
}

bool TCorvaneProp::ValidaObrigatorio() {
    // Stays true for a widget of none of these kinds, which therefore never fails the required
    // test.
    bool preenchido = true;
    if (ICvControleCorvane* h = Host())
        preenchido = h->Preenchido();
    else if (auto* e = qobject_cast<QLineEdit*>(control_))
        preenchido = !Vazio(e->text());
    else if (auto* t = qobject_cast<QTextEdit*>(control_))
        preenchido = !Vazio(t->toPlainText());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control_))
        preenchido = !Vazio(p->toPlainText());
    if (!preenchido) MensagemComponente(u"Campo de preenchimento Obrigatório."_s, 1, 2);
    return preenchido;
}

void TCorvaneProp::SelecionaTexto() {
    if (ICvControleCorvane* h = Host()) h->SelecionaTexto();
}

bool TCorvaneProp::TrataTab(QKeyEvent* e) {
    const int key = e->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    // Qt reports Shift+Tab as Backtab; TrataTecla knows only Tab with Shift, so it is translated
    // here.
    TrataTecla(Qt::Key_Tab, key == Qt::Key_Backtab ? (m | Qt::ShiftModifier) : m);
    // Accepted even if the value was refused; an ignored key event would go on to the parent
    // widget.
    e->accept();
    return true;
}

void TCorvaneProp::TrataTeclaEvento(const QKeyEvent* e) {
    TrataTecla(e->key(), e->modifiers() & ~Qt::KeypadModifier);
}
