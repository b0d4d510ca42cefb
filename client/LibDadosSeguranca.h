#pragma once
// What the login, the rights and the company selection ask of the server, behind plain callbacks.
// By default they go to the framework module's providers through Ambiente->RemoteServer; tests
// and tools may hand in their own. Every callback throws the server's error as an Exception.
#include "client/LibDadosMenuPrincipal.h"

#include <QList>
#include <QString>
#include <functional>

// The row of "dspDireitoSistema".
struct TDireitoSistema {
    bool DireitoSistema = false; // cDireitoSistema = "S"
    int PkUsuario = 0;
    int CodigoUsuario = 0;
    bool SupervisorGeral = false;
};

// The row of "dspDireitoForm"; no row reads as everything refused.
struct TDireitosForm {
    bool Acesso = false;
    bool Inclue = false;
    bool Altera = false;
    bool Exclue = false;
    bool Imprime = false;
};

struct TEmpresaPermitida {
    int Pk = 0;
    int Codigo = 0;
    QString NomeReduz;
};

struct TFonteDadosSeguranca {
    // Logs the connection in with the name and password (the server checks the password against
    // its stored hash) and reads the user's right to system PkSistema.
    std::function<TDireitoSistema(int PkSistema, const QString& Nome, const QString& Senha)> ConfereUsuario;
    // The key of the user with this name and password, who is to authorise an operation of the
    // logged-in user; 0 when refused. The server checks the password (as a login, counted for that
    // name) and keeps that user for the connection's next AutorizaOperacao.
    std::function<int(int PkSistema, const QString& Nome, const QString& Senha)> ConfereAutorizante;
    // Whether the user checked just before by ConfereAutorizante holds the right of kind Tipo
    // (TTipoDireito) on the form, as the server reads it; when he does, the server lets the
    // logged-in user do that one operation (its key reservations and its save).
    std::function<bool(int PkSistema, const QString& NomeForm, int Tipo)> AutorizaOperacao;
    // The operation authorised is over without being saved: the server no longer allows it.
    std::function<void()> EncerraAutorizacao;
    std::function<TDireitosForm(int PkSistema, int PkUsuario, const QString& NomeForm)> LeDireitosForm;
    std::function<QList<TDireitoComponente>(int PkSistema, int PkUsuario, const QString& NomeForm)>
        LeDireitosComponentes;
    std::function<bool(int PkSistema, int PkUsuario, int PkEmpresa)> DireitoEmpresa;
    // The companies the user may work with, by code.
    std::function<QList<TEmpresaPermitida>(int PkSistema, int PkUsuario)> EmpresasPermitidas;
    // Makes PkEmpresa the working company: kept in the environment and in [Client]
    // EmpresaSelecionada; its row is loaded when a connection exists.
    std::function<void(int PkEmpresa)> SetPkEmpresa;
    // Loads the working company's row into the environment.
    std::function<void()> CarregaDadosEmpresa;
};

// The callbacks in use (the server's providers unless replaced).
TFonteDadosSeguranca& DadosSeguranca();
// The callbacks that go to the server (to put them back after a test).
TFonteDadosSeguranca DadosSegurancaServidor();
