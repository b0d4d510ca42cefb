#pragma once
// What the maintenance toolbar, its buttons and the search window need of the server, behind one
// interface: the form's dataset is the platform's client dataset, and the way it reaches its
// provider (TipoSelect opening, the generic provider for key lists and searches, the save
// transaction, generators) is supplied by the program. The client's start-up installs the remote
// implementation; tests install one over in-memory tables.
#include "components/LibModoAbertura.h"

#include <QString>
#include <functional>

class TClientDataSet;
class QWidget;

class TCvAcessoDados {
public:
    virtual ~TCvAcessoDados() = default;
    // Opens `ds` at the first, the last, the given key or every record of its provider's SELECT.
    virtual bool AbreTipoSelect(TClientDataSet& ds, TModoAbertura Modo, int Pk) = 0;
    // The SELECT text of the provider behind `ds`.
    virtual QString PegaSql(TClientDataSet& ds) = 0;
    // Opens `destino` on the generic provider with `Comando` and a copy of the parameters of
    // `origem`; a TipoSelect parameter gets 4 (every record) and a Pk parameter 0.
    virtual void AbreComando(TClientDataSet& destino, TClientDataSet& origem, const QString& Comando) = 0;
    // The save transaction: begin, apply (returns the number of rows refused), commit, rollback.
    virtual void IniciaTransacao(TClientDataSet& ds) = 0;
    virtual int AplicaAlteracoes(TClientDataSet& ds) = 0;
    virtual void CommitTransacao(TClientDataSet& ds) = 0;
    virtual void RollBackTransacao(TClientDataSet& ds) = 0;
    // The next value of a database generator (0 when none could be read).
    virtual int LeGenerator(const QString& Generator) = 0;
    // The record type numbers its records automatically (numbering parameters of the company).
    virtual bool NumeracaoAutomatica(const QString& TabelaNumeroAutomatica) = 0;
};

// The implementation used by toolbars that were given none (null until the program sets one).
void DefineAcessoDadosPadrao(TCvAcessoDados* Acesso);
TCvAcessoDados* AcessoDadosPadrao();

// The five rights the toolbar keeps for its form.
struct TDireitosToolBar {
    bool Acesso = false;
    bool Inclue = false;
    bool Altera = false;
    bool Exclue = false;
    bool Imprime = false;
};

// Reads a user's rights on a form (PkUsuario 0: the user of the session). The program installs
// the reader of the rights tables; without one every right is refused.
using TLeDireitosForm =
    std::function<bool(const QString& NomeForm, int PkUsuario, TDireitosToolBar& Direitos)>;
// Asks for a user who authorises an operation the session's user may not do; 0 when nobody.
using TExibeUsuarioSemDireito = std::function<int(const QString& NomeForm, int Operacao)>;

void DefineLeDireitosForm(TLeDireitosForm Leitor);
bool LeDireitosForm(const QString& NomeForm, int PkUsuario, TDireitosToolBar& Direitos);
void DefineExibeUsuarioSemDireito(TExibeUsuarioSemDireito Pergunta);
int ExibeUsuarioSemDireito(const QString& NomeForm, int Operacao);
// Applies the component rights of the user on a form: the hiding step (browsing) or the disabling
// step (editing). Nothing happens until the program installs it.
using TAplicaSegurancaForm = std::function<void(QWidget* Form, bool lHabilitacao)>;
void DefineAplicaSegurancaForm(TAplicaSegurancaForm Aplica);
void AplicaSegurancaForm(QWidget* Form, bool lHabilitacao);
// Another user may authorise an operation (the program installed the question).
bool AutorizacaoDisponivel();

// The right of an operation by the toolbar's codes: 0 access, 1 insert, 2 change, 3 delete,
// 5 print; any other code needs none.
bool DireitoDaOperacao(const TDireitosToolBar& Direitos, int Operacao);
// The program's authorisation of one operation by another user, checked by the server: 0 nobody
// was named, 1 the operation is allowed, -1 that user may not authorise it (he was told so).
using TAutorizaOperacao = std::function<int(const QString& NomeForm, int Operacao)>;
void DefineAutorizaOperacao(TAutorizaOperacao Autoriza);
// Asks for another user to authorise operation Operacao (toolbar codes) that the session's user
// may not do on the form, again while the one named may not, until one may (true) or nobody is
// named (false). The session's user and his rights stay as they are.
bool AutorizaOperacaoForm(const QString& NomeForm, int Operacao);
// Tells the server that the operation another user authorised is over without being saved (the
// clerk cancelled it, or answered no): it may no longer be done. Nothing happens until the
// program installs it.
using TEncerraAutorizacao = std::function<void()>;
void DefineEncerraAutorizacao(TEncerraAutorizacao Encerra);
void EncerraAutorizacaoForm();
