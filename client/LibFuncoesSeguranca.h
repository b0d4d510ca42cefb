#pragma once
// What the logged-in user may do: rights per form (access, insert, change, delete, print), per
// component of a form (enabled, visible) and per company, all kept on the server. A refused form
// right may be authorised once by another user who types a name and password.
#include "client/LibDadosMenuPrincipal.h"

#include <QDialog>
#include <QList>
#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

enum TTipoDireito { tdInclue = 0, tdAltera = 1, tdAcesso = 2, tdExclue = 3, tdImprime = 4 };

// Reads the five rights; false (every right false) when they could not be read, after the message.
bool LeDireitosForm(int PkSistema, int PkUsuario, const QString& NomeInternoForm, bool& lAcesso,
                    bool& lInclue, bool& lAltera, bool& lExclue, bool& lImprime);
// The user's right of kind Tipo on the form; when refused, another user may authorise it (then
// the server allows this one operation, and the next check asks again).
bool VerificaDireito(const QString& NomeInternoForm, int Tipo);
enum class TResultadoAutorizacao { Ninguem, Recusada, Concedida };
// The refusal box and its link "clicando aqui.", then the server's check of the authorising
// user's right of kind Tipo on the form: Ninguem when nobody was named; Recusada after the
// message ("Usuário Autorizante sem direito. Contate o Supervisor do Sistema."); Concedida when
// the server allows the operation.
TResultadoAutorizacao SolicitaAutorizacaoOperacao(const QString& NomeInternoForm, int Tipo);
QList<TDireitoComponente> LeDireitosComponentes(int PkSistema, int PkUsuario, const QString& NomeInternoForm);
bool VerificaDireitoEmpresa(int PkSistema, int PkUsuario, int PkEmpresa, bool lMensagem);
void ExibeUsuarioSemDireito(int& PkAutorizante);
bool SolicitaSenhaAutorizacao(QWidget* Owner, int& PkUsuario);

// "Usuário sem Direito", with the link that asks another user to authorise.
class TLibMsgErroDireito : public QDialog {
    Q_OBJECT
public:
    explicit TLibMsgErroDireito(QWidget* parent = nullptr);
    QLabel* LbAutorizacao = nullptr;
    QPushButton* BtnOk = nullptr;
    int PkAutorizante = 0;
    // The link "clicando aqui.".
    void SolicitaAutorizacao();
};

// "Senha de Acesso" of the authorising user.
class TLibSenhaOpcional : public QDialog {
    Q_OBJECT
public:
    explicit TLibSenhaOpcional(QWidget* parent = nullptr);
    QLineEdit* EdNomeUsuario = nullptr;
    QLineEdit* EdSenha = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancela = nullptr;
    int PkUsuario = 0;
    // The server's check of the typed name and password; keeps the user's key.
    bool ConfereUsuarioSenha();
    void Confirma();
};

// Applies the component rights of the form that owns it, by the components' object names.
class TCvSeguranca : public QObject {
    Q_OBJECT
public:
    explicit TCvSeguranca(QObject* owner);
    // The form in the owner chain; null (after the message) when there is none.
    QWidget* FormOwner() const;
    void LeDireitos();
    void AplicaDireitos();
    void AplicaVisibilidade();
    void AplicaHabilitacao();
    void RestauraDireitos();
    void HabilitaComponente(QObject* Componente, bool lHabilita);
    void MostraComponente(QObject* Componente, bool lMostra);
    const QList<TDireitoComponente>& Direitos() const { return direitos_; }

private:
    const TDireitoComponente* Direito(const QString& Nome) const;
    void Desabilita();
    void Esconde();
    QList<TDireitoComponente> direitos_;
};

// A component of the form by name: a tab shows or hides its tab; a control its label too; a menu
// item or action its visibility.
void MudaVisibilidade(QWidget* Form, const QString& Nome, bool lVisivel);
void DesabilitaComponentePorNome(QWidget* Form, const QString& Nome);
void HabilitaComponentePorNome(QWidget* Form, const QString& Nome);
void SetEnabledControle(QObject* Componente, bool lHabilitado);
