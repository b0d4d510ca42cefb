#include "tools/installer/UInstaladorClientMiddleware.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The user the socket server runs as when it is a service.
const QString kUsuarioServidor = u"lumetra"_s;

QString Quote(const QString& s) { return u'"' + s + u'"'; }

// A file of the installer's folder into the target folder; the copy's own questions with lPergunta.
bool CopiaArquivoSistema(const TAmbienteInstalacao& A, const QString& PastaDestino, const QString& Nome,
                         bool lPergunta) {
    const bool ok = CopiaDoInstalador(A, Nome, PastaDestino + u'/' + Nome, lPergunta, lPergunta, lPergunta);
    if (!ok) A.Avisa(u"Erro na cópia de "_s + Quote(Nome) + u".\rVerifique se há sistemas abertos."_s, 1);
    return ok;
}

QString PastaServidor(const TOpcoesClientMiddleware& O) { return O.Pasta + u"/Server"_s; }

// The server's configuration (it names the private key) given to the user the server runs as.
bool DonoDaConfiguracao(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O, const QString& Usuario,
                        QString& Passo) {
    if (DefineDono(A, PastaServidor(O) + u'/' + IniServidor(O.NomeSistema), Usuario)) return true;
    Passo = u"dono da configuração do servidor ("_s + IniServidor(O.NomeSistema) + u", usuário "_s + Usuario + u')';
    return false;
}

QString UnidadeScktsrvr(const TOpcoesClientMiddleware& O) {
    const QString s = PastaServidor(O);
    return u"[Unit]\nDescription=Socket server do "_s + O.NomeSistema +
           u" (servidor de aplicação)\nAfter=network-online.target firebird3.0.service\n"
           u"Wants=network-online.target\n\n[Service]\nType=simple\nUser="_s + kUsuarioServidor +
           u"\nGroup="_s + kUsuarioServidor + u"\nWorkingDirectory="_s + s + u"\nExecStart="_s +
           LinhaExec(s + u"/scktsrvr"_s, {u"--ini"_s, s + u'/' + IniServidor(O.NomeSistema)}) +
           u"\nRestart=on-failure\nRestartSec=5\nAmbientCapabilities=CAP_NET_BIND_SERVICE\n"
           u"NoNewPrivileges=true\nProtectSystem=full\nPrivateTmp=true\n\n[Install]\nWantedBy=multi-user.target\n"_s;
}

// The system account of the socket server: made when missing, given the server's configuration.
// False, with the reason shown and the step named in Passo, when either cannot be done.
bool PreparaUsuarioServidor(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O, QString& Passo) {
    if (A.Root && !UsuarioExiste(A, kUsuarioServidor)) {
        const QString motivo = FalhaDoComando(
            u"useradd"_s, ExecutaEEspera(A, u"useradd"_s,
                                         {u"--system"_s, u"--no-create-home"_s, u"--home-dir"_s, PastaServidor(O),
                                          u"--shell"_s, u"/usr/sbin/nologin"_s, kUsuarioServidor}));
        if (!motivo.isEmpty()) {
            A.Avisa(u"Não foi possível criar o usuário \""_s + kUsuarioServidor +
                        u"\" do servidor de aplicação: "_s + motivo + u'.',
                    1);
            Passo = u"criação do usuário "_s + kUsuarioServidor + u" do servidor de aplicação"_s;
            return false;
        }
    }
    return DonoDaConfiguracao(A, O, kUsuarioServidor, Passo);
}

// Starts the socket server: as a service, or as the user who asked for the installation. This
// installation's server already running (another host of the machine, of another folder or user,
// is not this one) runs the files just replaced under it and the port it read before: it is ended
// first, and started again with the new ones. A server started here must take connections on its
// port before the run goes on: false, with the reason shown, when it could not be ended, started,
// or does not take them; Passo then names the step when it is not the start itself.
bool IniciaSocketServer(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O, QString& Passo) {
    const QString programa = PastaServidor(O) + u"/scktsrvr"_s;
    const QString executavel = A.NaRaiz(programa);
    if (ContaProcessosDoArquivo(executavel, A.Processos) > 0 || ContaProcessosDoArquivo(programa, A.Processos) > 0) {
        A.MostraOperacao(u"Encerrando o servidor de aplicação em execução."_s);
        if (!EncerraProcessosDoArquivo(executavel, A.Processos) || !EncerraProcessosDoArquivo(programa, A.Processos)) {
            A.Avisa(u"Não foi possível encerrar o servidor de aplicação \""_s + executavel +
                        u"\" em execução: ele segue com os arquivos e a configuração anteriores. Encerre-o e "
                        u"instale de novo."_s,
                    1);
            return false;
        }
    }
    // Into another root the unit is only enabled there: nothing starts on this machine.
    const bool nestaMaquina = !O.SocketComoServico || A.NaRaiz(u"/"_s) == u"/"_s;
    if (nestaMaquina && PortaEmUso(A, O.Porta)) {
        A.Avisa(
            u"A porta %1 deste computador já é usada por outro programa: o servidor de aplicação \""_s.arg(
                O.Porta) +
                executavel + u"\" não pode atendê-la. Escolha outra porta."_s,
            1);
        return false;
    }
    TResultadoComando r;
    if (O.SocketComoServico) {
        if (!PreparaUsuarioServidor(A, O, Passo)) return false;
        QString falhou;
        if (!InstalaServicoSystemd(A, u"scktsrvr.service"_s, UnidadeScktsrvr(O).toUtf8(), &falhou)) {
            A.Avisa(u"Não foi possível instalar o serviço \"scktsrvr.service\" do servidor de aplicação."_s,
                    1);
            Passo = u"serviço scktsrvr.service do servidor de aplicação ("_s + falhou + u')';
            return false;
        }
        if (!nestaMaquina) return true;
        r.Iniciado = true; // systemd runs it: no process of this run to watch
    } else {
        const QStringList args{u"--ini"_s, A.NaRaiz(PastaServidor(O) + u'/' + IniServidor(O.NomeSistema))};
        if (!A.Root) {
            r = Executa(A, executavel, args);
        } else {
            // A network server is never left running as the superuser: it runs as the user behind
            // sudo, or, when the superuser himself installs, as the server's own account.
            QString usuario = A.UsuarioInvocador;
            if (usuario.isEmpty() || usuario == u"root"_s) {
                if (!PreparaUsuarioServidor(A, O, Passo)) return false;
                usuario = kUsuarioServidor;
            } else if (!DonoDaConfiguracao(A, O, usuario, Passo)) {
                return false;
            }
            r = Executa(A, u"runuser"_s, QStringList{u"-u"_s, usuario, u"--"_s, executavel} + args);
        }
        if (!r.Iniciado) {
            A.Avisa(u"Não foi possível iniciar o servidor de aplicação \""_s + executavel + u"\"."_s, 1);
            return false;
        }
    }
    A.MostraOperacao(u"Aguardando o servidor de aplicação atender na porta %1."_s.arg(O.Porta));
    if (AguardaServidorAtender(A, O.Porta, r.Pid)) return true;
    A.Avisa(u"O servidor de aplicação \""_s + executavel +
                u"\" foi iniciado, mas não atende na porta %1: "
                u"veja o seu arquivo de log e o certificado e a "
                u"chave nomeados em \""_s.arg(O.Porta) +
                A.NaRaiz(PastaServidor(O) + u'/' + IniServidor(O.NomeSistema)) + u"\"."_s,
            1);
    return false;
}
} // namespace

QString ProgramaSistema(const QString& N) { return N; }
QString IniCliente(const QString& N) { return N + u".ini"_s; }
QString BibliotecaServidor(const QString& N) { return u"libServer"_s + N + u".so"_s; }
QString BibliotecaFormularios() { return u"libServerCorvaneEmpresarial.so"_s; }
QString IniServidor(const QString& N) { return u"Server"_s + N + u".ini"_s; }

QString BaseCorvanePadrao(const QString& Pasta) { return u"LocalHost:"_s + Pasta + u"/Data/BancoCorvane.FDB"_s; }
QString BaseCorreioPadrao(const QString& Pasta) { return u"LocalHost:"_s + Pasta + u"/Data/Correio.FDB"_s; }
QString CaminhoAtualizacaoDoServidor(const QString& NomeServidor) {
    return u"/mnt/"_s + NomeServidor.trimmed() + u"/Arquivos Comuns/Versao"_s;
}
QString CaminhoAtualizacaoLocal(const QString& Pasta) { return Pasta + u"/Arquivos Comuns/Versao"_s; }

bool LeIniCliente(const TAmbienteInstalacao& A, TOpcoesClientMiddleware& O) {
    const QString arquivo = A.NaRaiz(O.Pasta + u"/Client/"_s + IniCliente(O.NomeSistema));
    if (!QFileInfo(arquivo).isFile()) return false;
    const TIniFile ini(arquivo);
    O.NomeServidor = ini.ReadString(u"Server", u"NomeServer", O.NomeServidor);
    O.IpServidor = ini.ReadString(u"Server", u"IpServer", O.IpServidor);
    O.Porta = ini.ReadInteger(u"Server", u"PortaServer", O.Porta);
    O.CaminhoAtualizacao = ini.ReadString(u"Atualização", u"Path", O.CaminhoAtualizacao);
    return true;
}

bool LeIniServidor(const TAmbienteInstalacao& A, TOpcoesClientMiddleware& O) {
    const QString arquivo = A.NaRaiz(PastaServidor(O) + u'/' + IniServidor(O.NomeSistema));
    if (!QFileInfo(arquivo).isFile()) return false;
    const TIniFile ini(arquivo);
    O.BaseCorvane = ini.ReadString(u"Server", u"ServerName", O.BaseCorvane);
    O.BaseCorreio = ini.ReadString(u"Correio", u"ServerName", O.BaseCorreio);
    return true;
}

bool GravaIniCliente(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O) {
    try {
        TIniFile ini(A.NaRaiz(O.Pasta + u"/Client/"_s + IniCliente(O.NomeSistema)));
        ini.WriteString(u"Server", u"NomeServer", O.NomeServidor);
        ini.WriteString(u"Server", u"IpServer", O.IpServidor);
        ini.WriteString(u"Server", u"PortaServer", QString::number(O.Porta));
        ini.WriteString(u"Atualização", u"Path", O.CaminhoAtualizacao);
    } catch (const Exception& e) {
        A.Avisa(e.Message(), 1);
        return false;
    }
    return true;
}

bool GravaIniServidor(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O) {
    const QString s = PastaServidor(O);
    const QString arquivo = A.NaRaiz(s + u'/' + IniServidor(O.NomeSistema));
    // Readable only by its owner from the start: it names the private key and the database.
    if (!QFileInfo::exists(arquivo) && !GravaArquivoInstalado(A, s + u'/' + IniServidor(O.NomeSistema), {}, 0600)) {
        A.Avisa(u"Não foi possível gravar o arquivo "_s + arquivo + u'.', 1);
        return false;
    }
    try {
        TIniFile ini(arquivo);
        ini.WriteString(u"SocketServer", u"Endereco", u"0.0.0.0"_s);
        ini.WriteString(u"SocketServer", u"Porta", QString::number(O.Porta));
        ini.WriteString(u"SocketServer", u"ArquivoRegistro", s + u"/registry.ini"_s);
        ini.WriteString(u"SocketServer", u"Certificado", s + u"/servidor.pem"_s);
        ini.WriteString(u"SocketServer", u"ChavePrivada", s + u"/servidor.key"_s);
        ini.WriteString(u"Server", u"ServerName", O.BaseCorvane);
        ini.WriteString(u"Correio", u"ServerName", O.BaseCorreio);
    } catch (const Exception& e) {
        A.Avisa(e.Message(), 1);
        return false;
    }
    return true;
}

bool InstalaClienteServidor(const TAmbienteInstalacao& A, const TOpcoesClientMiddleware& O) {
    const QString cliente = O.Pasta + u"/Client"_s, servidor = PastaServidor(O);
    // Steps that failed, named in the final message: those the run goes on after (menu and
    // desktop entries) and the one that ended it.
    QStringList falharam;
    auto fim = [&](bool ok, const QString& passo = {}) {
        if (!passo.isEmpty()) falharam << passo;
        if (falharam.isEmpty()) {
            A.MostraOperacao(ok ? u"Instalação efetuada."_s : u"Ocorreram erros na instalação."_s);
            return ok;
        }
        A.MostraOperacao(u"Ocorreram erros na instalação: "_s + falharam.join(u"; "_s) + u'.');
        return false;
    };
    // 1. Folders.
    A.MostraOperacao(u"Criando diretório do sistema."_s);
    if (!QDir().mkpath(A.NaRaiz(O.Pasta))) {
        A.Avisa(u"Erro ao criar o diretório do sistema"_s, 1);
        return fim(false, u"diretório do sistema"_s);
    }
    if (!GravaPastaInstalacao(A, O.Pasta))
        return fim(false, u"pasta de instalação nas configurações do usuário"_s);
    if (O.Middleware)
        for (const QString& p : {u"/Arquivos Comuns/Versao"_s, u"/Arquivos Comuns/Tabelas"_s,
                                u"/Arquivos Comuns/Schemas/NF-e"_s, u"/Arquivos Comuns/Schemas/MDFe"_s,
                                u"/Arquivos Comuns/Schemas/GNRE"_s, u"/Backup"_s})
            QDir().mkpath(A.NaRaiz(O.Pasta + p));

    // 2. Files.
    A.MostraOperacao(u"Copiando arquivos."_s);
    bool ok = true;
    if (O.Client) {
        ok = QDir().mkpath(A.NaRaiz(cliente));
        // The reports are drawn by the program itself: there are no report project files to copy.
        if (ok) ok = CopiaArquivoSistema(A, cliente, u"CorvaneStart"_s, false);
        if (ok) ok = CopiaArquivoSistema(A, cliente, ProgramaSistema(O.NomeSistema), true);
        // The configuration is written whatever the copies gave.
        if (!GravaIniCliente(A, O)) ok = false;
        const QString fonte = u"COURCOMP.TTF"_s;
        if (ok && QFileInfo::exists(A.PastaOrigem + u'/' + fonte)) {
            const QString fontes = u"/usr/local/share/fonts"_s;
            QDir().mkpath(A.NaRaiz(fontes));
            if (SubstituiArquivo(A.PastaOrigem + u'/' + fonte, A.NaRaiz(fontes + u'/' + fonte), true))
                ExecutaEEspera(A, u"fc-cache"_s, {u"-f"_s, A.NaRaiz(fontes)});
        }
    }
    if (ok && O.Middleware) {
        ok = QDir().mkpath(A.NaRaiz(servidor));
        if (ok) ok = CopiaArquivoSistema(A, servidor, u"scktsrvr"_s, true);
        if (ok) ok = CopiaArquivoSistema(A, servidor, BibliotecaServidor(O.NomeSistema), true);
        if (ok) ok = CopiaArquivoSistema(A, servidor, BibliotecaFormularios(), true);
    }
    if (!ok) {
        A.Avisa(u"Erro ao copiar arquivos"_s, 1);
        return fim(false, u"cópia dos arquivos"_s);
    }

    // 3. The socket server's autostart entry.
    if (O.Client) {
        A.MostraOperacao(u"Criando atalho no menu iniciar."_s);
        if (!O.SocketComoServico &&
            !CriaAtalho(A, servidor + u"/scktsrvr"_s, PastaInicializacao(), servidor, u"CodeGear Socket Server"_s,
                        {u"--ini"_s, servidor + u'/' + IniServidor(O.NomeSistema)},
                        {u"TryExec="_s + servidor + u"/scktsrvr"_s})) {
            A.Avisa(u"Diretório do \"Menu Iniciar\" não encontrado.\r\nNão será criado atalho do socket no "
                    u"\"Menu Iniciar\""_s,
                    1);
            falharam << u"atalho do socket no início da sessão"_s;
        }
    }

    // 4. The server library registered with the socket server.
    if (O.Middleware) {
        A.MostraOperacao(u"Registrando Dlls..."_s);
        // Both libraries: the system's modules and the printed forms the client asks the same host for.
        for (const QString& biblioteca : {BibliotecaServidor(O.NomeSistema), BibliotecaFormularios()}) {
            const TResultadoComando r =
                ExecutaEEspera(A, A.NaRaiz(servidor + u"/scktsrvr"_s),
                               {u"--registry"_s, A.NaRaiz(servidor + u"/registry.ini"_s), u"--register"_s,
                                A.NaRaiz(servidor + u'/' + biblioteca)});
            if (!r.Iniciado || r.Codigo != 0) {
                A.Avisa(u"Erro ao registrar Dlls"_s, 1);
                return fim(false, u"registro de "_s + biblioteca + u" no servidor de sockets"_s);
            }
        }
        // 5. The server's configuration, then the server itself.
        A.MostraOperacao(u"Criando arquivos de inicialização do server."_s);
        if (!GravaIniServidor(A, O))
            return fim(false, u"configuração do servidor ("_s + IniServidor(O.NomeSistema) + u')');
        QString passo;
        if (!IniciaSocketServer(A, O, passo))
            return fim(false, passo.isEmpty() ? u"início do servidor de aplicação na porta "_s + QString::number(O.Porta)
                                              : passo);
    }

    // 6. Desktop and menu entries.
    if (O.Client) {
        const QString programa = cliente + u'/' + ProgramaSistema(O.NomeSistema);
        if (O.CriaAtalhoDesktop) {
            A.MostraOperacao(u"Criando atalho no desktop."_s);
            const QString desktop = PastaDesktop(A);
            if (desktop.isEmpty() || !CriaAtalho(A, programa, desktop, cliente, O.NomeSistema, {}, {}, 0755)) {
                A.Avisa(u"Diretório do Desktop não encontrado.\r\nNão será criado atalho no Desktop do sistema"_s, 1);
                falharam << u"atalho no desktop"_s;
            } else if (!DefineDono(A, desktop + u'/' + O.NomeSistema + u".desktop"_s, A.UsuarioInvocador)) {
                falharam << u"dono do atalho no desktop"_s;
            }
        }
        A.MostraOperacao(u"Criando pasta no menu iniciar."_s);
        const QString aplicacoes = u"/usr/local/share/applications"_s;
        const QString menus = u"/etc/xdg/menus/applications-merged"_s;
        const QString diretorios = u"/usr/local/share/desktop-directories"_s;
        const bool pastas = QDir().mkpath(A.NaRaiz(aplicacoes)) && QDir().mkpath(A.NaRaiz(menus)) &&
                            QDir().mkpath(A.NaRaiz(diretorios));
        // The "Corvane" submenu: a directory entry and a merged menu that gathers its category.
        if (!pastas ||
            !GravaArquivoInstalado(A, diretorios + u"/corvane.directory"_s,
                                   "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=Corvane\n") ||
            !GravaArquivoInstalado(
                A, menus + u"/corvane.menu"_s,
                "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>Corvane</Name>\n"
                "    <Directory>corvane.directory</Directory>\n"
                "    <Include><Category>X-Corvane</Category></Include>\n  </Menu>\n</Menu>\n")) {
            A.Avisa(A.NaRaiz(aplicacoes) + u" não pode ser criado\r\nNão será criado atalho em \"Programas\" do "
                                           u"\"Menu Iniciar\""_s,
                    1);
            falharam << u"pasta no menu de programas"_s;
        } else if (!CriaAtalho(A, cliente + u"/CorvaneStart"_s, aplicacoes, cliente, O.NomeSistema, {O.NomeSistema},
                               {u"Categories=X-Corvane;"_s}, 0644, u"corvane-"_s + O.NomeSistema)) {
            A.Avisa(u"Diretório de \"Programas\" do \"Menu Iniciar\" não encontrado.\r\nNão será criado atalho em "
                    u"\"Programas\" do \"Menu Iniciar\""_s,
                    1);
            falharam << u"atalho no menu de programas"_s;
        }
    }
    return fim(true);
}
