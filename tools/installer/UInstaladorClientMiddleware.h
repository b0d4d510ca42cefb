#pragma once
// The workstation side (client program, launcher, configuration, menu and desktop entries) and
// the application-server side (socket server, server library registered with it, server
// configuration, service or autostart entry) of one system.
#include "tools/installer/FuncoesInstalador.h"

struct TOpcoesClientMiddleware {
    QString NomeSistema;         // "Lumetra"
    QString Pasta;               // installation folder
    bool Client = true;
    bool Middleware = false;
    bool SocketComoServico = false;
    bool CriaAtalhoDesktop = true;
    QString NomeServidor, IpServidor;
    int Porta = 211;
    QString CaminhoAtualizacao;
    QString BaseCorvane, BaseCorreio;
};

// Names derived from the system's: "Lumetra", "Lumetra.ini", "libServerLumetra.so", "ServerLumetra.ini".
QString ProgramaSistema(const QString& NomeSistema);
QString IniCliente(const QString& NomeSistema);
QString BibliotecaServidor(const QString& NomeSistema);
// The library of the printed forms, which every host of the system serves beside the system's own.
QString BibliotecaFormularios();
QString IniServidor(const QString& NomeSistema);

// The defaults that follow the folder and the server's name.
QString BaseCorvanePadrao(const QString& Pasta);   // "LocalHost:" + Pasta + "/Data/BancoCorvane.FDB"
QString BaseCorreioPadrao(const QString& Pasta);
QString CaminhoAtualizacaoDoServidor(const QString& NomeServidor);  // "/mnt/<name>/Arquivos Comuns/Versao"
QString CaminhoAtualizacaoLocal(const QString& Pasta);

// A run over an earlier installation starts from what it configured: the connection of the
// client's file and the databases of the server's file in O.Pasta fill O (only the keys the file
// has). False when the file is not there.
bool LeIniCliente(const TAmbienteInstalacao& A, TOpcoesClientMiddleware& O);
bool LeIniServidor(const TAmbienteInstalacao& A, TOpcoesClientMiddleware& O);

bool GravaIniCliente(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O);
bool GravaIniServidor(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O);
// The installation run; ends with "Instalação efetuada." or "Ocorreram erros na instalação: " and
// the steps that failed (the one that ended the run, and those it went on after: menu entries).
// A socket server it starts must take connections on its port: one that does not is a failed step.
bool InstalaClienteServidor(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O);
