#include "tools/launcher/UCarrega.h"

#include "platform/core/IniFile.h"
#include "tools/launcher/FtpAtualizacao.h"
#include "tools/launcher/Processos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <sys/stat.h>

namespace {
const QString kSecao = u"Atualização"_s;

// A file of the folder named like Nome without regard to case; the exact name is preferred.
QString AchaSemCaixa(const QString& Pasta, const QString& Nome) {
    QDir dir(Pasta);
    if (QFileInfo::exists(dir.filePath(Nome))) return dir.filePath(Nome);
    const QStringList arquivos = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& a : arquivos)
        if (a.compare(Nome, Qt::CaseInsensitive) == 0) return dir.filePath(a);
    return dir.filePath(Nome);
}

// Seconds since the epoch of the last write; nothing when the file is missing.
std::optional<int64_t> Segundos(const QString& Arquivo) {
    const auto c = CarimboArquivo(Arquivo);
    if (!c) return std::nullopt;
    return c->toSecsSinceEpoch();
}

bool LegivelPorOutros(const QString& Arquivo) {
    struct stat st{};
    return ::stat(QFile::encodeName(Arquivo).constData(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH));
}

// The temporary files of the program's replacement and of its backups (".Lumetra.Ab12Cd",
// ".Lumetra_250131_142530.bak.Ab12Cd") that a run killed half-way left beside the program;
// those of a run still going are locked and stay.
void RemoveTemporariosAbandonados(const QString& ArquivoSistema) {
    const QFileInfo sistema(ArquivoSistema);
    if (sistema.fileName().isEmpty()) return;
    const QRegularExpression nome(u"^\\."_s + QRegularExpression::escape(sistema.fileName()) +
                                  u"(_\\d{6}_\\d{6}\\.bak)?\\.[A-Za-z0-9]{6}$"_s);
    const QDir pasta = sistema.absoluteDir();
    for (const QString& a : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (nome.match(a).hasMatch()) RemoveTemporarioAbandonado(pasta.filePath(a));
}

bool NovoQue(const QString& Novo, const QString& Atual) {
    const auto n = Segundos(Novo), a = Segundos(Atual);
    return !a || (n && *n > *a);
}

class TExecucao {
public:
    TExecucao(const QString& parametro, const QString& pasta, const TAcoesLancador& acoes)
        : parametro_(parametro), acoes_(acoes),
          nomes_(NomesLancador(parametro, pasta, acoes.Agora ? acoes.Agora() : QDateTime::currentDateTime())),
          ini_(nomes_.CaminhoIni) {}

    bool Executa() {
        RemoveTemporariosAbandonados(nomes_.ArquivoSistema);
        bool resultado = true;
        const QString path = ini_.ReadString(kSecao, u"Path");
        if (!path.isEmpty()) {
            novaVersao_ = QDir(path).filePath(nomes_.NomePrograma);
            if (QFileInfo(novaVersao_).isFile() && NovoQue(novaVersao_, nomes_.ArquivoSistema)) {
                // Only the processes that run the very file about to be replaced: another program
                // of the same name (a copy in another folder, a user's own tool) is not ours to end.
                if (acoes_.Encerra) acoes_.Encerra(nomes_.ArquivoSistema);
                else EncerraProcesso(nomes_.ArquivoSistema);
                resultado = Aguarde(u"Atualizando versão "_s + parametro_ + u"."_s, [this] { return CopiaVersaoPasta(); });
            }
        } else {
            // The server's failures are shown and the installed program is started all the same.
            try {
                AtualizaPorFtp();
            } catch (const Exception& e) {
                Mensagem(e.Message(), 1);
            }
        }
        if (!QFileInfo(nomes_.ArquivoSistema).isFile()) {
            Mensagem(u"Executável não localizado: \r"_s + nomes_.ArquivoSistema, 1);
            return false;
        }
        if (resultado && acoes_.Inicia) acoes_.Inicia(nomes_.ArquivoSistema);
        return resultado;
    }

private:
    bool Aguarde(const QString& texto, const std::function<bool()>& trabalho) {
        return acoes_.Aguarde ? acoes_.Aguarde(texto, trabalho) : trabalho();
    }
    void Mensagem(const QString& texto, int tipo) {
        if (acoes_.Mensagem) acoes_.Mensagem(texto, tipo);
    }
    void Backup() {
        if (QFileInfo::exists(nomes_.ArquivoSistema))
            CopiaArquivoConfirmando(nomes_.ArquivoSistema, nomes_.ArquivoBackup, true, true, false, false, false, false);
    }

    bool CopiaVersaoPasta() {
        Backup();
        // Time for the ended processes to let go of the file.
        if (acoes_.Espera) acoes_.Espera(2000);
        else QThread::msleep(2000);
        return CopiaArquivoConfirmando(novaVersao_, nomes_.ArquivoSistema, true, true, false, true, false, false,
                                       acoes_.Dialogos);
    }

    void AtualizaPorFtp() {
        TConfiguracaoFtp c;
        c.Servidor = ini_.ReadString(kSecao, u"ServidorFTP");
        c.Usuario = ini_.ReadString(kSecao, u"UsuarioFTP");
        c.Senha = ini_.ReadString(kSecao, u"SenhaFTP");
        // A password in a file that other users can read is not used: it would be a secret in
        // the open. It goes in a configuration readable only by its owner, or in ~/.netrc.
        if (!c.Senha.isEmpty() && LegivelPorOutros(nomes_.CaminhoIni)) {
            c.Senha.clear();
            Mensagem(u"A senha do FTP (SenhaFTP) não é usada: o arquivo "_s + nomes_.CaminhoIni +
                         u" pode ser lido por outros usuários. Guarde-a no arquivo .netrc do usuário "
                         u"ou deixe o arquivo legível somente pelo seu dono."_s,
                     0);
        }
        c.Pasta = ini_.ReadString(kSecao, u"PastaFTP");
        c.Porta = acoes_.PortaFtp;
        if (c.Servidor.trimmed().isEmpty()) return;
        TClienteFtp ftp(c);
        const std::optional<TArquivoFtp> remoto = ftp.Consulta(nomes_.NomePrograma);
        if (!remoto || remoto->Modificacao < 0) return;
        const auto local = Segundos(nomes_.ArquivoSistema);
        if (local && *local >= remoto->Modificacao) return;
        Aguarde(u"Download da versão "_s + parametro_ + u"."_s, [&] {
            BaixaVersaoFtp(ftp, *remoto);
            return true;
        });
    }

    void BaixaVersaoFtp(TClienteFtp& ftp, const TArquivoFtp& remoto) {
        const QFileInfo sistema(nomes_.ArquivoSistema);
        TArquivoTemporario tmp(sistema.absolutePath(), sistema.fileName());
        if (!tmp.Valido())
            throw EFtpAtualizacao(u"Não foi possível gravar em "_s + sistema.absolutePath() + u"."_s);
        // Without the file's size a cut download cannot be told from a whole one: nothing is
        // fetched to take the program's place.
        if (remoto.Tamanho < 0)
            throw EFtpAtualizacao(u"O servidor FTP não informou o tamanho da versão. O programa não foi substituído."_s);
        int64_t baixados = 0;
        try {
            baixados = ftp.Baixa(nomes_.NomePrograma, tmp);
        } catch (const EFtpAtualizacao& e) {
            throw EFtpAtualizacao(e.Message() + u". O programa não foi substituído."_s);
        }
        // A cut or empty download never takes the program's place, nor gives it the server's date.
        if (baixados <= 0 || baixados != remoto.Tamanho)
            throw EFtpAtualizacao(u"Download incompleto da versão: "_s + QString::number(baixados) + u" de "_s +
                                  QString::number(remoto.Tamanho) + u" bytes. O programa não foi substituído."_s);
        Backup();
        struct stat st{};
        const unsigned modo =
            ::stat(QFile::encodeName(nomes_.ArquivoSistema).constData(), &st) == 0 ? st.st_mode : 0755u;
        tmp.Conclui(nomes_.ArquivoSistema, modo, remoto.Modificacao, true);
    }

    QString parametro_;
    const TAcoesLancador& acoes_;
    TNomesLancador nomes_;
    TIniFile ini_;
    QString novaVersao_;
};
} // namespace

TNomesLancador NomesLancador(const QString& Parametro, const QString& PastaLancador, const QDateTime& Agora) {
    TNomesLancador n;
    n.ArquivoIniSistema = Parametro.toUpper().remove(u".EXE"_s) + u".ini"_s;
    n.CaminhoIni = AchaSemCaixa(PastaLancador, n.ArquivoIniSistema);
    n.NomePrograma = Parametro;
    if (n.NomePrograma.endsWith(u".exe"_s, Qt::CaseInsensitive)) n.NomePrograma.chop(4);
    n.ArquivoSistema = QDir(PastaLancador).absolutePath() + u'/' + n.NomePrograma;
    n.ArquivoBackup = n.ArquivoSistema + Agora.toString(u"_yyMMdd_HHmmss"_s) + u".bak"_s;
    return n;
}

bool AtualizaEExecuta(const QString& Parametro, const QString& PastaLancador, const TAcoesLancador& Acoes) {
    return TExecucao(Parametro, PastaLancador, Acoes).Executa();
}
