/*
 * Finds the server's configuration file and fills database components with the connection settings
 * of one of its sections. The file's folder and name live in one process-wide structure behind a
 * mutex: the Define functions write it, and the two Configura functions read it each time they
 * build the path. They set up the component but do not connect it. The name must be set before
 * either is called, otherwise they throw.
 */
#include "platform/firebird/ServerConfig.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace fb {

namespace {
// The file's name and folder are read by every connection's thread (its login reads the session
// limit): each is read and written whole under this lock, never a string shared half written.
struct TConfiguracaoIni {
    std::mutex mutex;
    QString nome;
    QString pasta;
};
// A function-local static is created on first use, and the language makes that creation
// thread-safe, so the mutex exists before anyone can lock it.
TConfiguracaoIni& Configuracao() {
    static TConfiguracaoIni c;
    return c;
}
} // namespace

QString UsuarioPadraoBanco() {
    return u"SYSTEMTABLES"_s;
}
QString SenhaPadraoBanco() {
    return u"quolbranvikdepuz"_s;
}

QString UsuarioLeituraBanco() {
    return u"LUMETRA_LEITOR"_s;
}

// Changes only the name; the folder stays as it was.
void DefineArquivoIni(const QString& nome) {
    TConfiguracaoIni& c = Configuracao();
    const std::lock_guard trava(c.mutex);
    c.nome = nome;
}

// The returned copy is made before the lock is released.
QString ObtemArquivoIni() {
    TConfiguracaoIni& c = Configuracao();
    const std::lock_guard trava(c.mutex);
    return c.nome;
}

// The full path wins over the folder variable. For example /etc/app/a.ini gives folder /etc/app
// and name a.ini, and nomePadrao is then not used.
void DefineArquivoIniDoHospedeiro(const QString& nomePadrao) {
    QString pasta, nome = nomePadrao;
    if (const QString arquivo = qEnvironmentVariable("LUMETRA_ARQUIVO_CONFIGURACAO"); !arquivo.isEmpty()) {
        const QFileInfo info(arquivo);
        pasta = info.absolutePath();
        nome = info.fileName();
    } else {
        pasta = qEnvironmentVariable("LUMETRA_PASTA_CONFIGURACAO");
    }
    TConfiguracaoIni& c = Configuracao();
    const std::lock_guard trava(c.mutex);
    // Without a folder from the environment, one set earlier through DefinePastaExecutavel is
    // kept.
    if (!pasta.isEmpty()) c.pasta = pasta;
    c.nome = nome;
}

// A name set directly through DefineArquivoIni also counts as named and is left alone.
void GaranteArquivoIniDoHospedeiro(const QString& nomePadrao) {
    if (ObtemArquivoIni().isEmpty()) DefineArquivoIniDoHospedeiro(nomePadrao);
}

// An empty folder makes PastaExecutavel return to the executable's own folder.
void DefinePastaExecutavel(const QString& pasta) {
    TConfiguracaoIni& c = Configuracao();
    const std::lock_guard trava(c.mutex);
    c.pasta = pasta;
}

QString PastaExecutavel() {
    QString pasta;
    {
        TConfiguracaoIni& c = Configuracao();
        const std::lock_guard trava(c.mutex);
        pasta = c.pasta;
    }
    if (pasta.isEmpty()) {
        // applicationDirPath needs an application object; a process without one falls back to the
        // Linux link to its own executable.
        if (QCoreApplication::instance())
            pasta = QCoreApplication::applicationDirPath();
        else
            pasta = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).absolutePath();
    }
    // CaminhoIni appends the file name directly, so /opt/srv must become /opt/srv/ here.
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

namespace {
// An empty name is refused explicitly, since the path would then be just the folder. Read
// permission for group or others, as in mode 0640, only logs a warning and the file is still used.
QString CaminhoIni() {
    const QString nome = ObtemArquivoIni();
    const QString caminho = PastaExecutavel() + nome;
    const QFileInfo info(caminho);
    if (nome.isEmpty() || !info.exists() || info.isDir())
        throw Exception(u"O arquivo de inicialização não foi encontrado.\r\n"_s + caminho);
    // The file holds the database password: only the server's user should read it.
    if (QFile::permissions(caminho) & (QFileDevice::ReadOther | QFileDevice::ReadGroup))
        qWarning("%s pode ser lido por outros usuários; ele contém a senha do banco de dados. "
                 "Use: chmod 600 %s",
                 qUtf8Printable(caminho), qUtf8Printable(caminho));
    return caminho;
}
} // namespace

void ConfiguraBancoDados(const QString& secao, TCvDataBase& banco, bool leUsuarioSenha) {
    (void)leUsuarioSenha;
    // The path is resolved before banco is touched, so a file that is not found leaves an existing
    // connection as it was.
    const TIniFile ini(CaminhoIni());
    // Absent keys give the built-in user; a key present but empty is taken as it is.
    QString usuario = UsuarioPadraoBanco();
    QString senha = SenhaPadraoBanco();
    if (ini.ValueExists(secao, u"UserName")) usuario = ini.ReadString(secao, u"UserName");
    if (ini.ValueExists(secao, u"Password")) senha = ini.ReadString(secao, u"Password");

    // The old connection is dropped before its database name and parameters are replaced; the
    // caller connects again.
    banco.SetConnected(false);
    banco.SetDatabaseName(ini.ReadString(secao, u"ServerName"));
    banco.SetParams({u"User_Name="_s + usuario, u"Password="_s + senha,
                     u"force_write=1"_s});
}

// The user comes from the code and not from the file, so a UserName key in the section has no
// effect here. Only the database name and the SenhaLeitura key are read.
void ConfiguraBancoLeitura(const QString& secao, TCvDataBase& banco) {
    const TIniFile ini(CaminhoIni());
    banco.SetConnected(false);
    banco.SetDatabaseName(ini.ReadString(secao, u"ServerName"));
    banco.SetParams(
        {u"User_Name="_s + UsuarioLeituraBanco(), u"Password="_s + ini.ReadString(secao, u"SenhaLeitura")});
}

}  // namespace fb
