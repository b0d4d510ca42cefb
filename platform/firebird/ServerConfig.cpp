#include "platform/firebird/ServerConfig.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace fb {

namespace {
QString& NomeArquivoIni() {
    static QString nome;
    return nome;
}
QString& PastaDefinida() {
    static QString pasta;
    return pasta;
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

void DefineArquivoIni(const QString& nome) {
    NomeArquivoIni() = nome;
}

QString ObtemArquivoIni() {
    return NomeArquivoIni();
}

void DefineArquivoIniDoHospedeiro(const QString& nomePadrao) {
    const QString arquivo = qEnvironmentVariable("LUMETRA_ARQUIVO_CONFIGURACAO");
    if (!arquivo.isEmpty()) {
        const QFileInfo info(arquivo);
        DefinePastaExecutavel(info.absolutePath());
        DefineArquivoIni(info.fileName());
        return;
    }
    const QString pasta = qEnvironmentVariable("LUMETRA_PASTA_CONFIGURACAO");
    if (!pasta.isEmpty()) DefinePastaExecutavel(pasta);
    DefineArquivoIni(nomePadrao);
}

void DefinePastaExecutavel(const QString& pasta) {
    PastaDefinida() = pasta;
}

QString PastaExecutavel() {
    QString pasta = PastaDefinida();
    if (pasta.isEmpty()) {
        if (QCoreApplication::instance())
            pasta = QCoreApplication::applicationDirPath();
        else
            pasta = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).absolutePath();
    }
    if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

namespace {
QString CaminhoIni() {
    const QString caminho = PastaExecutavel() + ObtemArquivoIni();
    const QFileInfo info(caminho);
    if (ObtemArquivoIni().isEmpty() || !info.exists() || info.isDir())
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
    const TIniFile ini(CaminhoIni());
    // Absent keys give the built-in user; a key present but empty is taken as it is.
    QString usuario = UsuarioPadraoBanco();
    QString senha = SenhaPadraoBanco();
    if (ini.ValueExists(secao, u"UserName")) usuario = ini.ReadString(secao, u"UserName");
    if (ini.ValueExists(secao, u"Password")) senha = ini.ReadString(secao, u"Password");

    banco.SetConnected(false);
    banco.SetDatabaseName(ini.ReadString(secao, u"ServerName"));
    banco.SetParams({u"User_Name="_s + usuario, u"Password="_s + senha,
                     u"force_write=1"_s});
}

void ConfiguraBancoLeitura(const QString& secao, TCvDataBase& banco) {
    const TIniFile ini(CaminhoIni());
    banco.SetConnected(false);
    banco.SetDatabaseName(ini.ReadString(secao, u"ServerName"));
    banco.SetParams(
        {u"User_Name="_s + UsuarioLeituraBanco(), u"Password="_s + ini.ReadString(secao, u"SenhaLeitura")});
}

}  // namespace fb
