#include "tools/installer/UInstaladorBanco.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kPacoteFirebird = u"firebird3.0-server"_s;

bool Copia(const TAmbienteInstalacao& A, const QString& Nome, const QString& Destino) {
    return CopiaDoInstalador(A, Nome, Destino, true, true, true);
}

bool Preenchido(const QString& Horario) {
    QString s = Horario;
    return !s.remove(u':').trimmed().isEmpty();
}
} // namespace

QString AgendamentoBackup(const QString& Horario1, const QString& Horario2) {
    QString r;
    for (const QString& h : {Horario1, Horario2})
        if (Preenchido(h)) r += h.trimmed() + u":00;"_s;
    return r;
}

bool InstalaBaseDados(const TAmbienteInstalacao& A, const TOpcoesBanco& O) {
    A.MostraOperacao(u"Criando diretório do Banco de Dados."_s);
    if (!QDir().mkpath(A.NaRaiz(O.Pasta + u"/Data"_s))) {
        A.Avisa(u"Erro ao criar o diretório do Banco de Dados"_s, 1);
        return false;
    }
    if (!GravaPastaInstalacao(A, O.Pasta)) return false;
    A.MostraOperacao(u"Copiando Banco de Dados do Correio"_s);
    if (!Copia(A, u"Correio.FDB"_s, O.Pasta + u"/Data/Correio.FDB"_s)) {
        A.Avisa(u"Erro na cópia do Banco de Dados do Correio.\rVerifique se o banco está ativo."_s, 1);
        return false;
    }
    return true;
}

bool InstalaFirebird(const TAmbienteInstalacao& A) {
    // Debian's package stands in for the setup program; an installed server is left as it is.
    const TResultadoComando estado =
        ExecutaEEspera(A, u"dpkg-query"_s, {u"-W"_s, u"-f=${Status}"_s, kPacoteFirebird});
    if (estado.Codigo == 0 && estado.Saida.contains("install ok installed")) return true;
    A.MostraOperacao(u"Executando o instalador do Firebird."_s);
    const TResultadoComando r = ExecutaEEspera(A, u"apt-get"_s, {u"install"_s, u"-y"_s, u"-q"_s, kPacoteFirebird},
                                               {u"DEBIAN_FRONTEND=noninteractive"_s});
    return r.Iniciado && r.Codigo == 0;
}

bool InstalaCorvaneBackup(const TAmbienteInstalacao& A, const TOpcoesBanco& O) {
    const QString cliente = O.Pasta + u"/Client"_s;
    A.MostraOperacao(u"Criando diretório Client."_s);
    if (!QDir().mkpath(A.NaRaiz(cliente))) {
        A.Avisa(u"Erro ao criar o diretório Client."_s, 1);
        return false;
    }
    const QString programa = cliente + u"/CorvaneBackup"_s;
    A.MostraOperacao(u"Copiando "_s + programa);
    if (!Copia(A, u"CorvaneBackup"_s, programa)) {
        A.Avisa(u"Erro na cópia de \"CorvaneBackup\".\rVerifique se o programa esta aberto."_s, 1);
        return false;
    }
    A.MostraOperacao(u"Criando atalho no CorvaneBackup"_s);
    if (!CriaAtalho(A, programa, PastaInicializacao(), cliente, u"CorvaneBackup"_s, {}, {u"TryExec="_s + programa})) {
        A.Avisa(u"Não foi possível criar o atalho do CorvaneBackup em \""_s + PastaInicializacao() + u"\"."_s, 1);
        return false;
    }
    if (!ProcessoEmExecucao(u"CorvaneBackup"_s, A.Processos)) {
        if (O.BackupComoServico) {
            const QString unidade = u"[Unit]\nDescription=CorvaneBackup (cópias do banco de dados)\n"
                                    u"After=firebird3.0.service\n\n[Service]\nType=simple\n"
                                    u"WorkingDirectory="_s + cliente + u"\nExecStart="_s + LinhaExec(programa, {}) +
                                    u"\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n"_s;
            if (!InstalaServicoSystemd(A, u"corvanebackup.service"_s, unidade.toUtf8())) {
                A.Avisa(u"Não foi possível instalar o serviço \"corvanebackup.service\" do CorvaneBackup."_s, 1);
                return false;
            }
        } else if (!Executa(A, A.NaRaiz(programa), {}).Iniciado) {
            A.Avisa(u"Não foi possível iniciar o CorvaneBackup."_s, 1);
            return false;
        }
    }
    return ConfiguraCorvaneBackup(A, O);
}

bool ConfiguraCorvaneBackup(const TAmbienteInstalacao& A, const TOpcoesBanco& O) {
    A.MostraOperacao(u"Cofigurando o Backup."_s);
    try {
        // Key by key: what else the backup program keeps in its file stays.
        TIniFile ini(A.NaRaiz(O.Pasta + u"/Client/CorvaneBackup.ini"_s));
        ini.WriteString(u"Paths", u"BaseDados", O.Pasta + u"/Data/BancoCorvane.FDB"_s);
        ini.WriteString(u"Paths", u"Dir_Backup", O.Pasta + u"/Backup"_s);
        for (int i = 0; i < 4; ++i)
            ini.WriteString(u"Paths", QString(u"Dir_CopiaAdicional%1"_s).arg(i + 1), O.CopiasAdicionais[size_t(i)]);
        ini.WriteString(u"Paths", u"NomeServidor", u"LocalHost"_s);
        ini.WriteString(u"Paths", u"Compartilhamento", QString());
        for (const QString& sufixo : {u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}) {
            ini.WriteString(u"Configuracao", u"MinimoBackupsAManter"_s + sufixo, u"60"_s);
            ini.WriteString(u"Configuracao", u"ApagarAposDias"_s + sufixo, u"60"_s);
        }
        ini.WriteString(u"Agendamento", u"Todos", AgendamentoBackup(O.Horario1, O.Horario2));
    } catch (const Exception& e) {
        A.Avisa(e.Message(), 1);
        return false;
    }
    return true;
}

bool CopiaCorvaneUpdate(const TAmbienteInstalacao& A, const TOpcoesBanco& O) {
    const QString programa = O.Pasta + u"/Client/CorvaneUpdate"_s;
    A.MostraOperacao(u"Copiando "_s + programa);
    if (!Copia(A, u"CorvaneUpdate"_s, programa)) {
        A.Avisa(u"Erro na cópia de \"CorvaneUpdate\"."_s, 1);
        return false;
    }
    return true;
}

bool InstalaBancoDados(const TAmbienteInstalacao& A, const TOpcoesBanco& O) {
    auto fim = [&](bool ok) {
        A.MostraOperacao(ok ? u"Instalação efetuada."_s : u"Erro na Instalação."_s);
        return ok;
    };
    if (!InstalaBaseDados(A, O)) {
        A.Avisa(u"Ocorreram problemas na instalação da Base de Dados"_s, 1);
        return fim(false);
    }
    if (O.InstalaFirebird && !InstalaFirebird(A)) {
        A.Avisa(u"Ocorreram problemas na instalação do Firebird."_s, 1);
        return fim(false);
    }
    if (A.Root && UsuarioExiste(A, u"firebird"_s)) {
        // The database server opens the files of the data folder as its own user.
        if (!DefineDono(A, O.Pasta + u"/Data"_s, u"firebird"_s) ||
            !DefineDono(A, O.Pasta + u"/Data/Correio.FDB"_s, u"firebird"_s))
            return fim(false);
    }
    // Without the database server the machine holds only the data: the backup and update
    // programs belong beside a server.
    if (!O.InstalaFirebird) return fim(true);
    if (!InstalaCorvaneBackup(A, O)) {
        A.Avisa(u"Ocorreram problemas na Instalação do CorvaneBackup."_s, 1);
        return fim(false);
    }
    return fim(CopiaCorvaneUpdate(A, O));
}
