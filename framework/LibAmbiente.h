#pragma once
// The working context of one run of a client program: which program, which user, which company,
// where generic queries go. There is exactly one, the global `Ambiente`.
#include <QString>
#include <cstdint>
#include <memory>

class TCvRemoteServer; // the framework connection that generic queries use
class TParams;
class TClientDataSet;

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

    // Selects a company: nothing when it is the selected one; otherwise keeps the key, writes it
    // to the configuration file and loads the company's row. When either fails, the company
    // selected before stays (key and row) and the failure passes to the caller.
    void SetPkEmpresa(int Pk);
    // [Client] EmpresaSelecionada := PkEmpresa.
    void GravaEmpresaSelecionada();
    // Writes Valor under [Client] Chave of ArquivoIni in the program's folder (an absolute
    // ArquivoIni is used as it is). A write failure passes as EIniFileException.
    void GravaIniClient(const QString& Chave, const QString& Valor);
    void SetEnvioEmailOutLook(bool lValor);
    void SetExtensaoRelatorio(const QString& Valor);
    // The selected company's row through the generic provider; a key without a row selects no
    // company (0). Nothing without a connection. Server errors pass to the caller.
    void CarregaDadosEmpresa();
    // Terminando := True and a quit request to the application (code after the call still runs).
    void EncerraSistema();
    // The active form minimised minimises the whole application.
    void ApplicationDeactivate();
    // The active form back to its normal size, in front.
    void ApplicationRestore();
    // The company group's key into NomeParamGrupo when the company has a group; otherwise the
    // company's key into NomeParamEmpresa. The other parameter is left alone.
    void SetParamEmpresa(TParams& Params, const QString& NomeParamEmpresa,
                         const QString& NomeParamGrupo) const;
    void SetFieldEmpresa(TClientDataSet& DataSet, const QString& NomeCampoEmpresa,
                         const QString& NomeCampoGrupo) const;
};

// Created before any form exists and kept for the whole run.
extern TCvAmbiente* Ambiente;
