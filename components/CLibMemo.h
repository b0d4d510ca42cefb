#pragma once
// The library's memo: Enter moves to the next field (with TabEnter) and Ctrl+Enter breaks the line
// when the memo takes line breaks at all; the caret may go to the end of the text on entry; forms
// hear of caret moves to show line and column.
#include "components/CLibCorvaneProp.h"

#include <QPlainTextEdit>
#include <functional>

class TCvMemo : public QPlainTextEdit, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvMemo(QWidget* parent = nullptr);

    bool WantReturns = true;
    bool EntraFimTexto = false;
    QString TextoAnterior;
    std::function<void(QObject* Sender)> OnAtualizaCoordenadas;

    QString Text() const { return toPlainText(); }
    void SetText(const QString& Texto) { setPlainText(Texto); }
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    // When the memo is disabled while being the focused one, the focus moves on.
    void SetFocus();
    // The most characters the memo takes (0: no limit): typing stops there and a paste keeps what
    // fits, as a single-line edit does.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Valor) { maxLength_ = Valor > 0 ? Valor : 0; }

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override;
    QString AjudaTeclas() const override;
    bool SomenteLeitura() const override { return isReadOnly(); }
    void DefineSomenteLeitura(bool v) override { setReadOnly(v); }
    bool SetasPermitidas() const override { return false; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    virtual void AtualizaCoordenadas();
    // The user is about to change the text (the data-aware memo puts its record in edit state).
    virtual bool PodeAlterar() { return !isReadOnly(); }

    TCorvaneProp* corvane_;

private:
    // Characters that still fit in place of the selection (no limit: a large number).
    qsizetype Espaco() const;
    int maxLength_ = 0;
};
