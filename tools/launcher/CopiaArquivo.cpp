#include "tools/launcher/CopiaArquivo.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray Local(const QString& s) { return QFile::encodeName(s); }

bool Existe(const QString& Arquivo) {
    struct stat st{};
    return ::lstat(Local(Arquivo).constData(), &st) == 0;
}

// Whether Destino can be replaced: its folder takes a new entry and, unless its read-only state
// is to be cleared, the file itself is not read-only.
bool Substituivel(const QString& Destino, bool LimpaAtributos) {
    struct stat st{};
    if (::stat(Local(Destino).constData(), &st) != 0) return true;
    if (::access(Local(QFileInfo(Destino).absolutePath()).constData(), W_OK) != 0) return false;
    return LimpaAtributos || (st.st_mode & S_IWUSR);
}

int64_t Tamanho(const QString& Arquivo) { return QFileInfo(Arquivo).size(); }

QString TextoCarimbo(const QString& Arquivo) {
    const auto c = CarimboArquivo(Arquivo);
    return c ? c->toString(u"dd/MM/yy - hh:mm:ss"_s) : QString();
}

uint16_t Pergunta(const TDialogosCopia& d, const TPerguntaCopia& p) {
    return d.Pergunta ? d.Pergunta(p) : uint16_t(rcNao);
}
} // namespace

std::optional<QDateTime> CarimboArquivo(const QString& Arquivo) {
    struct stat st{};
    if (::stat(Local(Arquivo).constData(), &st) != 0) return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

QString TamanhoComMilhar(int64_t Tamanho) {
    QString digitos = QString::number(Tamanho < 0 ? -Tamanho : Tamanho);
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, u'.');
    return Tamanho < 0 ? u"-"_s + digitos : digitos;
}

TArquivoTemporario::TArquivoTemporario(const QString& Pasta, const QString& Base) {
    QByteArray modelo = Local(Pasta + u"/."_s + Base + u".XXXXXX"_s);
    // Not inherited by a program started meanwhile, which would hold the lock for as long as it runs.
    fd_ = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    caminho_ = QFile::decodeName(modelo);
    // Held until the file is renamed or removed; the kernel lets go of it when the owner dies.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

TArquivoTemporario::~TArquivoTemporario() {
    // Removed before its lock is let go.
    if (!caminho_.isEmpty()) ::unlink(Local(caminho_).constData());
    if (fd_ >= 0) ::close(fd_);
}

bool TArquivoTemporario::Grava(const char* Dados, int64_t Tamanho) {
    while (Tamanho > 0) {
        const ssize_t n = ::write(fd_, Dados, size_t(Tamanho));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Dados += n;
        Tamanho -= n;
    }
    return true;
}

bool TArquivoTemporario::Conclui(const QString& Destino, unsigned Modo, std::optional<int64_t> Modificacao,
                                 bool Substitui) {
    if (fd_ < 0) return false;
    bool ok = ::fsync(fd_) == 0 && ::fchmod(fd_, mode_t(Modo & 07777)) == 0;
    if (ok && Modificacao) {
        const timespec tempos[2] = {{0, UTIME_NOW}, {time_t(*Modificacao), 0}};
        ok = ::futimens(fd_, tempos) == 0;
    }
    // The file stays open (and locked) through the rename: until it has its new name, another
    // run must not take it for one left behind.
    const QByteArray origem = Local(caminho_);
    const QByteArray destino = Local(Destino);
    if (ok && Substitui) {
        ok = ::rename(origem.constData(), destino.constData()) == 0;
    } else if (ok) {
        ok = ::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0;
        if (!ok && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without the no-replace rename still refuse a hard link over a name.
            ok = ::link(origem.constData(), destino.constData()) == 0;
            if (ok) ::unlink(origem.constData());
        }
    }
    if (ok) caminho_.clear();
    ::close(fd_);
    fd_ = -1;
    if (!ok) return false;
    // The new name itself reaches the disk with its folder.
    const int pasta = ::open(Local(QFileInfo(Destino).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
    return true;
}

bool RemoveTemporarioAbandonado(const QString& Arquivo) {
    const QByteArray caminho = Local(Arquivo);
    const int fd = ::open(caminho.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    bool removido = false;
    // Only a regular file nobody holds; removed while this run holds its lock, so that no new
    // owner can come in between.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat nome{};
        // The name must still be this file (not replaced since it was opened).
        if (::lstat(caminho.constData(), &nome) == 0 && nome.st_ino == st.st_ino && nome.st_dev == st.st_dev)
            removido = ::unlink(caminho.constData()) == 0;
    }
    ::close(fd);
    return removido;
}

bool SubstituiArquivo(const QString& Origem, const QString& Destino, bool Substitui) {
    const int fd = ::open(Local(Origem).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const QFileInfo destino(Destino);
    TArquivoTemporario tmp(destino.absolutePath(), destino.fileName());
    bool ok = tmp.Valido();
    char buf[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = tmp.Grava(buf, n);
    }
    ::close(fd);
    if (!ok) return false;
    struct stat antigo{};
    const unsigned modo =
        ::stat(Local(Destino).constData(), &antigo) == 0 ? antigo.st_mode : st.st_mode;
    return tmp.Conclui(Destino, modo, int64_t(st.st_mtim.tv_sec), Substitui);
}

bool CopiaArquivoConfirmando(const QString& Origem, const QString& Destino, bool ApagaDestino, bool LimpaAtributos,
                             bool ConfirmaSubstituicao, bool PerguntaSeErro, bool BotaoIgnora, bool SomenteSeDiferente,
                             const TDialogosCopia& Dialogos, TVarianteCopia Variante) {
    if (!QFileInfo::exists(Origem)) return true;
    const bool destinoExistia = Existe(Destino);
    for (;;) {
        bool resultado = true;
        if (destinoExistia && Existe(Destino) && (SomenteSeDiferente || ConfirmaSubstituicao)) {
            const int64_t tamDestino = Tamanho(Destino), tamOrigem = Tamanho(Origem);
            if (SomenteSeDiferente) {
                if (tamDestino == tamOrigem && CarimboArquivo(Destino) == CarimboArquivo(Origem)) return true;
            } else {
                TPerguntaCopia p;
                p.Titulo = u"Arquivo já existe."_s;
                p.Texto = u"Deseja substituir o arquivo \""_s + Destino + u"\" existente:\rTamanho:"_s +
                          TamanhoComMilhar(tamDestino) + u" bytes - Data:"_s + TextoCarimbo(Destino) +
                          u"\r\rPor este ?\rTamanho:"_s + TamanhoComMilhar(tamOrigem) + u" bytes - Data:"_s +
                          TextoCarimbo(Origem);
                p.Ignora = BotaoIgnora;
                p.PadraoSim = false;
                const uint16_t r = Pergunta(Dialogos, p);
                if (r == rcIgnora && BotaoIgnora) return true;
                if (r != rcSim) {
                    if (Dialogos.Erro) Dialogos.Erro(u"Abortado pelo usuário."_s);
                    return false;
                }
            }
        }
        // The old file is replaced by the rename below; here it only has to be replaceable.
        bool substitui = ApagaDestino;
        if (Existe(Destino) && ApagaDestino && !Substituivel(Destino, LimpaAtributos)) {
            substitui = false;
            if (Variante == TVarianteCopia::Lancador) {
                resultado = false;
                if (!PerguntaSeErro) return false;
                TPerguntaCopia p;
                p.Titulo = u"Erro"_s;
                p.Texto = Destino + u" não pôde ser alterado.\rTentar novamente ?"_s;
                p.Ignora = BotaoIgnora;
                p.PadraoSim = true;
                const uint16_t r = Pergunta(Dialogos, p);
                if (r == rcSim) continue;
                if (!(r == rcIgnora && BotaoIgnora)) return false;
                resultado = true;
            }
        }
        if (resultado) {
            if (SubstituiArquivo(Origem, Destino, substitui)) return true;
            if (!PerguntaSeErro) return false;
            TPerguntaCopia p;
            p.Titulo = u"Erro"_s;
            p.Texto = Destino + u" não pôde ser gravado.\rTentar novamente ?"_s;
            p.Ignora = BotaoIgnora;
            p.PadraoSim = true;
            const uint16_t r = Pergunta(Dialogos, p);
            if (r == rcSim) continue;
            return r == rcIgnora && BotaoIgnora;
        }
    }
}
