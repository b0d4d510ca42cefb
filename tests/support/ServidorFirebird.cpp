#include "ServidorFirebird.h"
#include "RedeTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace servidorfb {

namespace {

// The server program: Debian puts it in /usr/sbin; a tarball install of Firebird in
// /opt/firebird/bin.
QString Programa() {
    return QStandardPaths::findExecutable(u"firebird"_s,
                                          {u"/usr/sbin"_s, u"/usr/local/sbin"_s, u"/opt/firebird/bin"_s});
}

// isql, run embedded to make the security database before the server starts.
QString Isql() {
    QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    if (isql.isEmpty()) isql = QStandardPaths::findExecutable(u"isql"_s, {u"/opt/firebird/bin"_s});
    return isql;
}

// The installed Firebird root: the folder of plugins/, intl/ and firebird.msg that the server
// and isql load. The test's own root links to them and holds its own configuration.
QString RaizInstalada() {
    QStringList candidatas;
    for (const QString& arq : QDir(u"/usr/lib"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidatas << u"/usr/lib/"_s + arq + u"/firebird/3.0"_s;
    candidatas << u"/usr/lib/firebird/3.0"_s << u"/opt/firebird"_s;
    for (const QString& c : candidatas)
        if (QFileInfo::exists(c + u"/plugins"_s) && QFileInfo::exists(c + u"/firebird.msg"_s)) return c;
    return {};
}

// Whether process `pid` listens on 127.0.0.1:porta. Another server that took the port first is
// not ours: the server keeps trying to bind instead of exiting, so the socket's owner is checked.
bool Escuta(qint64 pid, int porta) {
    QFile tcp(u"/proc/net/tcp"_s);
    if (!tcp.open(QIODevice::ReadOnly)) return false;
    const QByteArray local = "0100007F:" + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    QByteArray inode;
    tcp.readLine(); // header
    while (!tcp.atEnd()) {
        const QList<QByteArray> campos = tcp.readLine().simplified().split(' ');
        // sl local rem st tx:rx tr:tm retr uid timeout inode
        if (campos.size() > 9 && campos[1] == local && campos[3] == "0A") inode = campos[9];
    }
    if (inode.isEmpty()) return false;
    const QByteArray alvo = "socket:[" + inode + "]";
    const QString fds = u"/proc/%1/fd"_s.arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char destino[64] = {};
        const ssize_t n =
            readlink(QFile::encodeName(fds + u"/"_s + fd).constData(), destino, sizeof destino - 1);
        if (n > 0 && QByteArray(destino, int(n)) == alvo) return true;
    }
    return false;
}

QString Sql(const QString& texto) {
    return u"'"_s + QString(texto).replace(u"'"_s, u"''"_s) + u"'"_s;
}

void Grava(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
        throw std::runtime_error("não foi possível gravar " + caminho.toStdString());
}

} // namespace

QString TServidorFirebird::Indisponivel() {
    if (Programa().isEmpty())
        return u"o servidor Firebird (pacote firebird3.0-server) não está instalado: "
               "scripts/install-deps o instala"_s;
    if (Isql().isEmpty()) return u"o isql do Firebird (pacote firebird3.0-utils) não está instalado"_s;
    if (RaizInstalada().isEmpty())
        return u"os plugins do Firebird 3 (pacote firebird3.0-server-core) não foram encontrados"_s;
    return {};
}

bool TServidorFirebird::Exigido() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString TServidorFirebird::Usuario() const {
    return usuarios_ == TUsuariosIniciais::SomenteSysdba ? u"SYSDBA"_s : u"SYSTEMTABLES"_s;
}

QString TServidorFirebird::Pasta() const {
    return dir_.filePath(u"bancos"_s);
}

QString TServidorFirebird::Conexao(const QString& arquivo) const {
    return u"127.0.0.1/%1:%2/%3"_s.arg(porta_).arg(Pasta(), arquivo);
}

TServidorFirebird::TServidorFirebird(TUsuariosIniciais usuarios) : usuarios_(usuarios) {
    const QString falta = Indisponivel();
    if (!falta.isEmpty()) throw std::runtime_error(falta.toStdString());
    if (!dir_.isValid()) throw std::runtime_error("pasta temporária do servidor Firebird");
    raiz_ = dir_.filePath(u"raiz"_s);
    QDir d(dir_.path());
    d.mkpath(u"raiz"_s);
    d.mkpath(u"bancos"_s);
    d.mkpath(u"trava"_s);
    d.mkpath(u"tmp"_s);
    // Everything of the installed root but the two files of configuration, which are ours. The
    // character sets' module is copied: the engine does not take it through a link (WIN1252, the
    // connection's character set, would be unknown).
    const QString instalada = RaizInstalada();
    for (const QFileInfo& e : QDir(instalada).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString nome = e.fileName();
        if (nome == QLatin1String("firebird.conf") || nome == QLatin1String("databases.conf")) continue;
        if (nome == QLatin1String("intl")) {
            d.mkpath(u"raiz/intl"_s);
            for (const QFileInfo& i : QDir(e.absoluteFilePath()).entryInfoList(QDir::Files))
                QFile::copy(i.absoluteFilePath(), raiz_ + u"/intl/"_s + i.fileName());
            continue;
        }
        QFile::link(e.absoluteFilePath(), raiz_ + u"/"_s + nome);
    }
    Grava(raiz_ + u"/databases.conf"_s, QString());

    // A password of this server only; the tests read it from Senha().
    senha_ = QString::number(QRandomGenerator::system()->generate64(), 36);

    QString erro;
    for (int tentativa = 0; tentativa < 3; ++tentativa)
        if (Inicia(erro)) return;
    throw std::runtime_error("o servidor Firebird não subiu: " + erro.toStdString());
}

bool TServidorFirebird::Inicia(QString& erro) {
    porta_ = redeteste::PortaLivre();
    const QString seguranca = dir_.filePath(u"security3.fdb"_s);
    Grava(raiz_ + u"/firebird.conf"_s, u"RemoteServicePort = %1\n"
                                       "RemoteBindAddress = 127.0.0.1\n"
                                       "ServerMode = Super\n"
                                       "SecurityDatabase = %2\n"
                                       "AuthServer = Srp\n"
                                       "AuthClient = Srp\n"
                                       "UserManager = Srp\n"
                                       "DatabaseAccess = Restrict %3\n"_s.arg(porta_)
                                           .arg(seguranca, Pasta()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"FIREBIRD"_s, raiz_);
    env.insert(u"FIREBIRD_LOCK"_s, dir_.filePath(u"trava"_s));
    env.insert(u"FIREBIRD_TMP"_s, dir_.filePath(u"tmp"_s));
    env.remove(u"ISC_USER"_s);
    env.remove(u"ISC_PASSWORD"_s);

    if (!QFileInfo::exists(seguranca)) {
        // The security database, made embedded (no server yet) with the one user.
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.setWorkingDirectory(dir_.path());
        isql.start(Isql(), {u"-q"_s, u"-user"_s, u"SYSDBA"_s});
        const QString usuarios =
            usuarios_ == TUsuariosIniciais::SomenteSysdba
                ? u"create user SYSDBA password %1 using plugin Srp;\n"_s.arg(Sql(senha_))
                : u"create user %1 password %2 using plugin Srp;\n"
                  "create user LUMETRA_LEITOR password %2 using plugin Srp;\n"
                  "grant create database to user %1;\n"_s.arg(Usuario(), Sql(senha_));
        isql.write((u"create database %1;\n"_s.arg(Sql(seguranca)) + usuarios + u"commit;\nquit;\n"_s).toUtf8());
        isql.closeWriteChannel();
        if (!isql.waitForFinished(-1) || isql.exitCode() != 0 || !QFileInfo::exists(seguranca)) {
            erro = u"isql: "_s + QString::fromLocal8Bit(isql.readAll());
            QFile::remove(seguranca);
            return false;
        }
    }

    processo_.setProcessEnvironment(env);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.setWorkingDirectory(dir_.path());
    // A test that crashes takes its server with it instead of leaving it listening.
    processo_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    processo_.start(Programa(), {});
    if (!processo_.waitForStarted(-1)) {
        erro = processo_.errorString();
        return false;
    }
    // it listens once it has read its files: wait for that, or for it to end
    for (;;) {
        if (processo_.state() == QProcess::NotRunning) break;
        if (Escuta(processo_.processId(), porta_)) return true;
        QThread::msleep(20);
    }
    if (processo_.state() != QProcess::NotRunning) {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    erro = u"porta %1: %2"_s.arg(porta_).arg(QString::fromLocal8Bit(processo_.readAll()));
    return false;
}

void TServidorFirebird::Para() {
    if (processo_.state() == QProcess::NotRunning) return;
    processo_.terminate();
    if (!processo_.waitForFinished(10000)) {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
}

TServidorFirebird::~TServidorFirebird() {
    Para();
}

} // namespace servidorfb
