/*
 * Carries out an installer's work on the system: it runs outside commands, copies and writes
 * files, keeps the chosen folder in an ini file, and builds desktop entries and systemd units.
 * Functions taking a TAmbienteInstalacao get from it the root prefix, the command runner and the
 * message callbacks, so replacing those redirects the work without touching the functions. Waited
 * commands pass through ExecutaEEspera to the environment's runner, and FalhaDoComando turns the
 * result into a reason, empty on success, for the caller to test. Installed paths travel without
 * the prefix and get it through NaRaiz just before use, since applying it twice would nest the
 * root inside itself.
 */
#include "tools/installer/FuncoesInstalador.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives an empty string both for an unknown account and for one without a home, so callers need a
// single test.
QString HomeDe(const QString& usuario) {
    const passwd* pw = ::getpwnam(usuario.toLocal8Bit().constData());
    return pw && pw->pw_dir ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}
} // namespace

TResultadoComando ExecutorReal(const TComandoExterno& c) {
    TResultadoComando r;
    // A detached program has no exit code to collect: Codigo 0 here means only that it started.
    // Ambiente is not applied on this branch.
    if (!c.Espera) {
        r.Iniciado = QProcess::startDetached(c.Programa, c.Argumentos, QString(), &r.Pid);
        r.Codigo = r.Iniciado ? 0 : -1;
        return r;
    }
    QProcess p;
    if (!c.Ambiente.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The value is everything after the first "=", so "A=b=c" sets A to "b=c". The variables
        // are added to the inherited environment, which keeps PATH and the rest available to the
        // command.
        for (const QString& v : c.Ambiente) env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        p.setProcessEnvironment(env);
    }
    // Error output is merged into Saida because FalhaDoComando quotes its first line as the
    // reason, and commands usually explain a failure there.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(c.Programa, c.Argumentos);
    // The untouched result already says "not started": Iniciado false and Codigo -1.
    if (!p.waitForStarted()) return r;
    r.Iniciado = true;
    // -1 removes QProcess's default limit of 30 seconds, so a long command is not taken as
    // finished early; a command that never ends blocks the caller.
    p.waitForFinished(-1);
    r.Saida = p.readAll();
    // A crashed process has no meaningful exit code, so it is reported as -1, which FalhaDoComando
    // words as an abnormal end.
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

TAmbienteInstalacao TAmbienteInstalacao::DoSistema(const QString& PastaOrigem) {
    TAmbienteInstalacao a;
    a.PastaOrigem = PastaOrigem;
    a.Root = ::geteuid() == 0;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw) {
        a.PastaPessoal = QString::fromLocal8Bit(pw->pw_dir);
        a.UsuarioInvocador = QString::fromLocal8Bit(pw->pw_name);
    }
    a.PastaPessoalInvocador = a.PastaPessoal;
    // Run through sudo, the desktop entry belongs to the user who asked.
    const QString sudo = qEnvironmentVariable("SUDO_USER");
    // Name and home change together or not at all: a SUDO_USER without a known home leaves the
    // effective user in both fields, so the desktop entry never goes to one user's folder under
    // another's name.
    if (a.Root && !sudo.isEmpty() && !HomeDe(sudo).isEmpty()) {
        a.UsuarioInvocador = sudo;
        a.PastaPessoalInvocador = HomeDe(sudo);
    }
    return a;
}

QString TAmbienteInstalacao::NaRaiz(const QString& Caminho) const {
    if (Raiz.isEmpty() || Raiz == u"/"_s) return Caminho;
    // The doubled slash from joining an absolute path is removed by cleanPath: with Raiz "/mnt",
    // "/opt/corvane" becomes "/mnt/opt/corvane".
    return QDir::cleanPath(Raiz + u'/' + Caminho);
}

TResultadoComando TAmbienteInstalacao::Executa(const QString& Programa, const QStringList& Argumentos, bool Espera,
                                               const QStringList& Variaveis) const {
    const TComandoExterno c{Programa, Argumentos, Espera, Variaveis};
    return Executor ? Executor(c) : ExecutorReal(c);
}

void TAmbienteInstalacao::Avisa(const QString& Texto, int Tipo) const {
    if (Mensagem) Mensagem(Texto, Tipo);
}

void TAmbienteInstalacao::MostraOperacao(const QString& Texto) const {
    if (Operacao) Operacao(Texto);
}

TResultadoComando Executa(const TAmbienteInstalacao& A, const QString& Arquivo, const QStringList& Parametros) {
    return A.Executa(Arquivo, Parametros, false);
}

bool PortaEmUso(const TAmbienteInstalacao& A, int Porta) {
    // A supplied PortaAtende decides alone, before the range check and without opening a socket.
    if (A.PortaAtende) return A.PortaAtende(Porta);
    // The range is checked before the cast to 16 bits below, which would wrap: 65616 would test
    // port 80.
    if (Porta <= 0 || Porta > 65535) return false;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in e{};
    e.sin_family = AF_INET;
    e.sin_port = htons(uint16_t(Porta));
    e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool aceita = ::connect(s, reinterpret_cast<const sockaddr*>(&e), sizeof e) == 0;
    ::close(s);
    return aceita;
}

// Polls every 50 ms until the port answers, the process ends or the bound passes. With Pid 0 the
// process cannot be watched, so only the port and the bound end the wait.
bool AguardaServidorAtender(const TAmbienteInstalacao& A, int Porta, qint64 Pid) {
    const auto espera = A.Processos.Espera ? A.Processos.Espera : [](int ms) { QThread::msleep(ulong(ms)); };
    // A busy machine makes a server slow to read its files, so the bound is generous; a server
    // whose process ended (a port taken, a configuration refused) is told at once.
    const QDeadlineTimer prazo(A.PrazoServidorMs);
    for (;;) {
        if (PortaEmUso(A, Porta)) return true;
        // The port is tried once more before giving up, because the server may have begun to
        // answer between the first test and this one.
        if ((Pid > 0 && !ProcessoVivo(pid_t(Pid), A.Processos)) || prazo.hasExpired())
            return PortaEmUso(A, Porta);
        espera(50);
    }
}

TResultadoComando ExecutaEEspera(const TAmbienteInstalacao& A, const QString& Programa, const QStringList& Argumentos,
                                 const QStringList& Variaveis) {
    return A.Executa(Programa, Argumentos, true, Variaveis);
}

// The order of tests matters: a command that did not start also has Codigo -1, and must be told
// apart from one that ended abnormally.
QString FalhaDoComando(const QString& Programa, const TResultadoComando& R) {
    if (R.Iniciado && R.Codigo == 0) return {};
    if (!R.Iniciado) return Programa + u" não pôde ser executado"_s;
    QString t = R.Codigo < 0 ? Programa + u" terminou de forma anormal"_s
                             : Programa + u" terminou com o código %1"_s.arg(R.Codigo);
    const QString linha = QString::fromLocal8Bit(R.Saida).trimmed().section(u'\n', 0, 0).trimmed();
    if (!linha.isEmpty()) t += u": "_s + linha;
    return t;
}

QString NomeSemExtensao(const QString& Arquivo) {
    // Cuts at the first dot, not the last: "/x/prog.tar.gz" gives "prog", and a name that begins
    // with a dot gives an empty string.
    return QFileInfo(Arquivo).fileName().section(u'.', 0, 0);
}

QString ArquivoPastaInstalacao(const TAmbienteInstalacao& A) {
    // Uses the home of the effective user, not the invoker's, so under sudo the folder is kept in
    // the superuser's settings.
    return A.NaRaiz(A.PastaPessoal + u"/.config/Corvane/InstaladorCorvane.ini"_s);
}

QString LePastaInstalacao(const TAmbienteInstalacao& A) {
    return TIniFile(ArquivoPastaInstalacao(A)).ReadString(u"Corvane", u"Path");
}

bool GravaPastaInstalacao(const TAmbienteInstalacao& A, const QString& Pasta) {
    const QString arquivo = ArquivoPastaInstalacao(A);
    // The settings folder may not exist on a first installation, so it is made before the ini file
    // is written.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    try {
        TIniFile(arquivo).WriteString(u"Corvane", u"Path", Pasta);
    } catch (const Exception& e) {
        A.Avisa(e.Message(), 1);
        return false;
    }
    return true;
}

bool CopiaDoInstalador(const TAmbienteInstalacao& A, const QString& Nome, const QString& Destino,
                       bool ConfirmaSubstituicao, bool PerguntaSeErro, bool BotaoIgnora) {
    // The source stays outside the root prefix; only the destination goes through NaRaiz.
    const QString origem = A.PastaOrigem + u'/' + Nome;
    if (!QFileInfo(origem).isFile()) {
        A.Avisa(u"Arquivo \""_s + origem + u"\" não encontrado na pasta do instalador."_s, 1);
        return false;
    }
    // A file the installing user cannot read is the source's fault, not the destination's.
    if (!QFileInfo(origem).isReadable()) {
        A.Avisa(u"Arquivo \""_s + origem + u"\" da pasta do instalador não pode ser lido por este usuário."_s, 1);
        return false;
    }
    return CopiaArquivoConfirmando(origem, A.NaRaiz(Destino), true, true, ConfirmaSubstituicao, PerguntaSeErro,
                                   BotaoIgnora, false, A.Dialogos, TVarianteCopia::Instalador);
}

QString PastaInstalacaoInicial(const TAmbienteInstalacao& A) {
    const QString p = LePastaInstalacao(A);
    return p.isEmpty() ? u"/opt/corvane"_s : p;
}

namespace {
// One argument of an Exec line: quoted when it holds a reserved character, with the four
// characters that stay special inside quotes escaped.
QString ArgumentoExec(const QString& a) {
    static const QRegularExpression reservado(uR"([\s"'\\><~|&;$*?#()`=])"_s);
    QString r = a;
    // "%" begins a field code in an Exec line, so a literal one is doubled, whether or not the
    // argument ends up quoted.
    r.replace(u'%', u"%%"_s);
    // An empty argument must go on to be written as "", or it would vanish from the line and shift
    // those after it.
    if (!r.isEmpty() && !r.contains(reservado)) return r;
    QString q;
    for (QChar ch : r) {
        if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\') q += u'\\';
        q += ch;
    }
    return u'"' + q + u'"';
}

// A value of a desktop entry: the backslash and line breaks escaped.
QString ValorEntrada(const QString& v) {
    QString r = v;
    // The backslash goes first; replaced later, it would double the backslashes that the other
    // replacements add.
    r.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s).replace(u'\t', u"\\t"_s);
    return r;
}
} // namespace

QString LinhaExec(const QString& Programa, const QStringList& Argumentos) {
    QStringList partes{ArgumentoExec(Programa)};
    for (const QString& a : Argumentos) partes << ArgumentoExec(a);
    return partes.join(u' ');
}

// Stops at the first step that fails and returns false without a message, leaving the caller to
// report it. The temporary file is made in the destination's own folder, which therefore has to
// exist first.
bool GravaArquivoInstalado(const TAmbienteInstalacao& A, const QString& Caminho, const QByteArray& Conteudo,
                           int Modo) {
    const QString disco = A.NaRaiz(Caminho);
    if (!QDir().mkpath(QFileInfo(disco).absolutePath())) return false;
    const QFileInfo destino(disco);
    TArquivoTemporario tmp(destino.absolutePath(), destino.fileName());
    return tmp.Valido() && tmp.Grava(Conteudo.constData(), Conteudo.size()) &&
           tmp.Conclui(disco, unsigned(Modo), std::nullopt, true);
}

bool CriaAtalho(const TAmbienteInstalacao& A, const QString& Arquivo, const QString& PastaAtalho,
                const QString& PastaTrabalho, const QString& Nome, const QStringList& Parametros,
                const QStringList& Extras, int Modo, const QString& NomeArquivo) {
    QString t = u"[Desktop Entry]\nType=Application\nVersion=1.0\nName="_s + ValorEntrada(Nome) + u'\n';
    // Two layers of escaping meet here: LinhaExec quotes for the Exec rules, then ValorEntrada
    // escapes the result as an entry value. The argument a$b becomes "a\$b" and is written as
    // "a\\$b"; dropping either layer changes what the program receives.
    t += u"Exec="_s + ValorEntrada(LinhaExec(Arquivo, Parametros)) + u'\n';
    if (!PastaTrabalho.isEmpty()) t += u"Path="_s + ValorEntrada(PastaTrabalho) + u'\n';
    t += u"Terminal=false\n"_s;
    // Extras are written as they come, without escaping, so each must already be a complete, valid
    // line.
    for (const QString& e : Extras) t += e + u'\n';
    return GravaArquivoInstalado(A, PastaAtalho + u'/' + (NomeArquivo.isEmpty() ? Nome : NomeArquivo) + u".desktop"_s,
                                 t.toUtf8(), Modo);
}

bool InstalaServicoSystemd(const TAmbienteInstalacao& A, const QString& Nome, const QByteArray& Conteudo,
                           QString* Passo) {
    // Records the failed step and returns false, so it can end a return statement. An empty motivo
    // shows no message; Passo is left untouched on success.
    auto falha = [&](const QString& passo, const QString& motivo) {
        if (Passo) *Passo = passo;
        if (!motivo.isEmpty()) A.Avisa(u"Erro na instalação do serviço \""_s + Nome + u"\": "_s + motivo + u'.', 1);
        return false;
    };
    // Into another root the unit is only enabled there; into this system it starts at once.
    const bool outraRaiz = A.NaRaiz(u"/"_s) != u"/"_s;
    const QString unidade = (outraRaiz ? A.NaRaiz(u"/etc/systemd/system"_s) : A.PastaUnidadesSystemd) + u'/' + Nome;
    // unidade is already a path on disk, so a default environment, whose root is "/", writes it;
    // passing A would add the prefix a second time.
    if (!GravaArquivoInstalado(TAmbienteInstalacao{}, unidade, Conteudo, 0644)) return falha(unidade, {});
    if (outraRaiz) {
        // With Raiz "/mnt" this runs "systemctl --root=/mnt enable" and the unit's name, which
        // works on the files there, so no daemon-reload is needed.
        const QStringList args{u"--root="_s + A.NaRaiz(u"/"_s), u"enable"_s, Nome};
        const QString motivo = FalhaDoComando(u"systemctl"_s, ExecutaEEspera(A, u"systemctl"_s, args));
        return motivo.isEmpty() || falha(u"systemctl enable "_s + Nome, motivo);
    }
    // The unit just written is read only after the reload: without it "enable --now" would start
    // the unit systemd kept from before (another port, another program).
    QString motivo = FalhaDoComando(u"systemctl"_s, ExecutaEEspera(A, u"systemctl"_s, {u"daemon-reload"_s}));
    if (!motivo.isEmpty()) return falha(u"systemctl daemon-reload"_s, motivo);
    motivo = FalhaDoComando(u"systemctl"_s, ExecutaEEspera(A, u"systemctl"_s, {u"enable"_s, u"--now"_s, Nome}));
    return motivo.isEmpty() || falha(u"systemctl enable --now "_s + Nome, motivo);
}

QString PastaInicializacao() { return u"/etc/xdg/autostart"_s; }

// Returns an installed path without the prefix, ready for functions such as CriaAtalho that add it
// themselves.
QString PastaDesktop(const TAmbienteInstalacao& A) {
    const QString home = A.PastaPessoalInvocador;
    if (home.isEmpty()) return {};
    // The desktop folder named by the user's own settings (translated names), else "Desktop".
    QString d;
    QFile dirs(A.NaRaiz(home + u"/.config/user-dirs.dirs"_s));
    if (dirs.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : dirs.readAll().split('\n')) {
            if (!linha.trimmed().startsWith("XDG_DESKTOP_DIR=")) continue;
            // 16 is the length of "XDG_DESKTOP_DIR=". With home "/home/u", the value "$HOME/Mesa"
            // in quotes becomes /home/u/Mesa. If the line occurs more than once, the last one
            // counts.
            d = QString::fromUtf8(linha.trimmed().mid(16));
            if (d.size() >= 2 && d.startsWith(u'"') && d.endsWith(u'"')) d = d.mid(1, d.size() - 2);
            d.replace(u"$HOME"_s, home);
        }
    }
    // d is still empty when the file or the line is absent, so this one test covers those cases as
    // well as relative values and ones with "/../" inside.
    if (!d.startsWith(u'/') || d.contains(u"/../"_s)) d = home + u"/Desktop"_s;
    return d;
}

bool DefineDono(const TAmbienteInstalacao& A, const QString& Caminho, const QString& Usuario) {
    // Without superuser rights, or with no other user to give the path to, there is nothing to do,
    // and that counts as success.
    if (!A.Root || Usuario.isEmpty() || Usuario == u"root"_s) return true;
    const QString motivo =
        FalhaDoComando(u"chown"_s, ExecutaEEspera(A, u"chown"_s, {u"--"_s, Usuario + u':', A.NaRaiz(Caminho)}));
    if (motivo.isEmpty()) return true;
    A.Avisa(u"Não foi possível passar \""_s + A.NaRaiz(Caminho) + u"\" ao usuário \""_s + Usuario + u"\": "_s +
                motivo + u'.',
            1);
    return false;
}

bool UsuarioExiste(const TAmbienteInstalacao& A, const QString& Usuario) {
    // A failure to run "id" at all gives Codigo -1 from ExecutorReal, so it reads the same as an
    // account that does not exist.
    return ExecutaEEspera(A, u"id"_s, {u"-u"_s, u"--"_s, Usuario}).Codigo == 0;
}

bool EhAssistenteBanco(const QString& Parametro) { return Parametro.toUpper() == u"BANCOCORVANE"_s; }
