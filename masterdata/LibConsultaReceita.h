#pragma once
// The tax authority's public CNPJ query: a captcha picture, then the company's registration data
// for a CNPJ and the captcha typed. The forms talk to the interface; the program's service is
// HTTPS (certificates checked) to the endpoint named in Lumetra.ini, through an optional proxy.
// A CPF is never sent.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TIniFile;

struct TDadosReceita {
    QString RazaoSocial, Abertura, Fantasia, Endereco, Numero, Complemento, Bairro, Cidade, UF, Cep, Situacao;
};

class TConsultaReceita {
public:
    virtual ~TConsultaReceita() = default;
    // The captcha picture (PNG). Raises the service's error.
    virtual QByteArray Captcha() = 0;
    // The data of the CNPJ (digits only are sent) with the captcha typed; raises the service's
    // error (wrong captcha, no connection, unexpected answer) with the text for the user.
    virtual TDadosReceita Consulta(const QString& Cnpj, const QString& Captcha) = 0;
};

// [ConsultaReceita] of Lumetra.ini: Endereco (the service's base address), Proxy (host; empty for
// none), PortaProxy (8080 by default), UsuarioProxy and SenhaProxy, TempoLimite (seconds, 30).
struct TConfigConsultaReceita {
    QString Endereco;
    QString Proxy;
    int PortaProxy = 8080;
    QString UsuarioProxy, SenhaProxy;
    int TempoLimite = 30;
};
TConfigConsultaReceita LeConfigConsultaReceita(const TIniFile& Ini);

// Over HTTP: GET <Endereco>/captcha answers the PNG (the session rides on cookies); POST
// <Endereco>/consulta with the form fields "cnpj" and "captcha" answers a JSON object with
// razaoSocial, abertura, fantasia, logradouro, numero, complemento, bairro, municipio, uf, cep,
// situacao, or {"erro": text} with an error status. Only https is accepted, except towards the
// machine itself (127.0.0.1, localhost).
std::unique_ptr<TConsultaReceita> CriaConsultaReceitaHttp(const TConfigConsultaReceita& Config);

// The service the forms use: by default the HTTP one configured in the program's Lumetra.ini.
// Tests replace it.
extern std::function<std::unique_ptr<TConsultaReceita>()> CriaConsultaReceita;
