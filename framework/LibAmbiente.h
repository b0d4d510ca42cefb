#pragma once
// The working context of one run of a client program: which program, which user, which company,
// where generic queries go. There is exactly one, the global `Ambiente`.
#include <QString>
#include <cstdint>
#include <memory>

class TCvRemoteServer;  // the framework connection that generic queries use

class TCvAmbiente {
public:
    TCvAmbiente();
    virtual ~TCvAmbiente() = default;

    uint8_t PkSistema = 0;
    QString NomeSistema;
    QString VersaoSistema;
    QString ArquivoIni;
    int PkUsuario = 0;
    QString NomeUsuario;
    bool SupervisorGeral = true;
    int PkEmpresa = 0;
    int PkGrupoEmpresas = 0;
    int PkImagemEmpresa = 0;
    int PkEstadoEmpresa = 0;
    int CodigoEmpresa = 0;
    QString NomeEmpresa;
    QString NomeReduzEmpresa;
    QString CnpjEmpresa;
    uint8_t TipoPeriodo = 1;
    bool ExibePeriodo = true;
    uint8_t Dia = 0;
    uint16_t Ano = 0;
    uint8_t Mes = 0;
    QString ExtensaoRelatorio;
    bool EnvioEmailOutLook = false;
    TCvRemoteServer* RemoteServer = nullptr;
    bool ImpressaoCancelada = false;
    bool Terminando = false;
};

// Created before any form exists and kept for the whole run.
extern TCvAmbiente* Ambiente;
