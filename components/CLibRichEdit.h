#pragma once
// The library's rich edit: bold, italic and underline through the form's buttons, and the
// marked-text format (LibTextoMarcado.h) in which formatted texts are kept in text fields.
#include "components/CLibCorvaneProp.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>

class QAbstractButton;

class TCvRichEdit : public QTextEdit, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvRichEdit(QWidget* parent = nullptr);

    bool EntraFimTexto = false;
    QString TextoAnterior;
    std::function<void(QObject* Sender)> OnAtualizaCoordenadas;
    // The form's bold, italic and underline buttons (checkable); they may be left out.
    QPointer<QAbstractButton> BtnNegrito;
    QPointer<QAbstractButton> BtnItalico;
    QPointer<QAbstractButton> BtnSublinhado;

    QString Text() const { return toPlainText(); }
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }

    void AplicaNegrito();
    void AplicaItalico();
    void AplicaSublinhado();
    void AtualizaBotoes();
    void GeraTextoMarcado(QString& Texto);
    void CarregaTextoMarcado(const QString& Texto);

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override;
    bool SomenteLeitura() const override { return isReadOnly(); }
    void DefineSomenteLeitura(bool v) override { setReadOnly(v); }
    bool SetasPermitidas() const override { return false; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void AplicaEstilo(QAbstractButton* Botao, const QString& Mensagem, int Estilo);
    void Atualizou();

    TCorvaneProp* corvane_;
};
