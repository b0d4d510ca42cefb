#pragma once
// The two-line status area at the bottom of the forms: company, user, working period, the message
// line (where the focused control's help appears) and a progress gauge that long operations show
// in place of the message. With several forms stacked only the topmost bar shows its captions
// enabled.
#include <QFrame>

class QLabel;
class QProgressBar;
class QObject;

class TCvStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TCvStatusBar(QWidget* Owner = nullptr);
    ~TCvStatusBar() override;

    QString Empresa() const;
    void SetEmpresa(const QString& v);
    QString Usuario() const;
    void SetUsuario(const QString& v);
    QString Periodo() const;
    void SetPeriodo(const QString& v);
    QString Mensagem() const;
    void SetMensagem(const QString& v);
    // The bar takes part in the stack of active bars (every form of the program sets it).
    bool ControleFoco() const { return controleFoco_; }
    void SetControleFoco(bool v) { controleFoco_ = v; }

    void AtualizaDados();
    void MostraProgresso();
    void EscondeProgresso();
    // Moves the gauge and lets pending paint events run so the form repaints during the work
    // (input events are not processed: the user cannot act in the middle of it).
    void SetProgresso(int Valor);
    void SetMaximoProgresso(int Valor);
    int Progresso() const;
    bool ProgressoVisivel() const;
    bool CaptionsHabilitados() const;

    // The bar that is active now (the last of the stack), or null.
    static TCvStatusBar* Ativa();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Posiciona();
    void HabilitaCaptions(bool v);
    void Desempilha();
    int LarguraPeriodo() const;

    QFrame* pnlMensagem_;
    QFrame* pnlEmpresa_;
    QFrame* pnlUsuario_;
    QFrame* pnlPeriodo_;
    QProgressBar* gauge_;
    QLabel* lblMensagem_;
    QLabel* lblEmpresa_;
    QLabel* lblValorEmpresa_;
    QLabel* lblUsuario_;
    QLabel* lblValorUsuario_;
    QLabel* lblPeriodo_;
    QLabel* lblValorPeriodo_;
    bool controleFoco_ = true;
    bool empilhada_ = false;
};

// The message panel of the status bar of Controle's form; nothing when there is none.
void MostraMensagemStatus(const QString& Texto, QObject* Controle);

// Every form gets its status bar here rather than form by form: a dialog window built from the
// framework's controls that has no bar of its own is given one at its first show, along its
// bottom edge (the form grows by the bar's height; a form with a layout keeps the bar's room free
// below its contents). A form that must have none sets the property "SemBarraStatus" to true.
// Installed by the framework's controls when the first one is made; once per application.
void InstalaBarraStatusNosForms();
// The status bar of Form, given to it as above when it has none (null for a null form).
TCvStatusBar* GaranteBarraStatus(QWidget* Form);
