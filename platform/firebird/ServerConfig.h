#pragma once
// The server's configuration file (ServerLumetra.ini), in the folder of the process that hosts
// the server library. Section "Server" names the main database, section "Correio" the
// postal-code database:
//   [Server]   ServerName=host:path   UserName=...   Password=...
//   [Correio]  ServerName=host:path   UserName=...   Password=...
// The database user and password default to the built-in user (SYSTEMTABLES) when absent.
#include <QString>

namespace fb {

class TCvDataBase;

// The built-in database user of the server and its password, used when the file has no
// UserName/Password keys.
QString UsuarioPadraoBanco();
QString SenhaPadraoBanco();
// The database user of the second attachment on which the server runs the SQL texts clients send:
// it may only read (its rights are given by the database scripts).
QString UsuarioLeituraBanco();

void DefineArquivoIni(const QString& nome);
QString ObtemArquivoIni();

// The configuration file the hosting process was given: the host names it in
// LUMETRA_ARQUIVO_CONFIGURACAO (its --ini), or only its folder in LUMETRA_PASTA_CONFIGURACAO, the
// file then being `nomePadrao` there; without either, `nomePadrao` beside the host. Sets the folder
// and the name that ConfiguraBancoDados reads. Two hosts configured in one folder
// (ServerLumetra.ini and ServerLumetra-novo.ini) each read their own file. The server library
// calls it once when the host loads it (DllServerStarting), before any connection is served; the
// connections then only read. Setting and reading are safe from any thread all the same.
void DefineArquivoIniDoHospedeiro(const QString& nomePadrao);
// DefineArquivoIniDoHospedeiro only when no file was named yet (a module built without a host).
void GaranteArquivoIniDoHospedeiro(const QString& nomePadrao);

// Folder of the hosting executable, with a trailing separator. Tests may point it elsewhere
// with DefinePastaExecutavel.
QString PastaExecutavel();
void DefinePastaExecutavel(const QString& pasta);

// Configures banco from section secao of the configuration file: database name from
// ServerName, user and password from UserName/Password when present (the built-in ones
// otherwise), forced writes asked for. Throws Exception "O arquivo de inicialização não foi
// encontrado." + CR LF + path when the file does not exist. A file that others can read
// gets a warning in the log (it holds the database password).
// leUsuarioSenha is kept for the callers' sake: every section now may carry the user.
void ConfiguraBancoDados(const QString& secao, TCvDataBase& banco, bool leUsuarioSenha);
// Configures banco as the reading attachment of section secao: the same ServerName, the user
// UsuarioLeituraBanco() with the password of key SenhaLeitura (empty when absent: the embedded
// engine asks none; a Firebird server needs the user created with that password). Same errors.
void ConfiguraBancoLeitura(const QString& secao, TCvDataBase& banco);

}  // namespace fb
using fb::ConfiguraBancoDados;
using fb::ConfiguraBancoLeitura;
using fb::DefineArquivoIni;
using fb::DefineArquivoIniDoHospedeiro;
using fb::GaranteArquivoIniDoHospedeiro;
using fb::DefinePastaExecutavel;
using fb::ObtemArquivoIni;
using fb::PastaExecutavel;
using fb::SenhaPadraoBanco;
using fb::UsuarioLeituraBanco;
using fb::UsuarioPadraoBanco;
