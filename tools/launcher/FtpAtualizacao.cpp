#include "tools/launcher/FtpAtualizacao.h"

#include "tools/launcher/CopiaArquivo.h"

#include <QUrl>
#include <curl/curl.h>

namespace {
void IniciaCurl() {
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)iniciado;
}

struct TDestinoDownload {
    TArquivoTemporario* Arquivo;
    int64_t Gravados = 0;
    bool Falhou = false;
};

size_t GravaBloco(char* dados, size_t tam, size_t n, void* usuario) {
    auto* d = static_cast<TDestinoDownload*>(usuario);
    if (!d->Arquivo->Grava(dados, int64_t(tam * n))) {
        d->Falhou = true;
        return 0;
    }
    d->Gravados += int64_t(tam * n);
    return tam * n;
}

size_t Descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

size_t Acumula(char* dados, size_t tam, size_t n, void* usuario) {
    auto* texto = static_cast<QByteArray*>(usuario);
    // A listing of one file is a line; anything far longer is not the answer looked for.
    if (texto->size() > 64 * 1024) return 0;
    texto->append(dados, qsizetype(tam * n));
    return tam * n;
}

bool SoDigitos(const QByteArray& t) {
    if (t.isEmpty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// The name at the end of a listing line, after Campos fields separated by blanks.
QByteArray NomeAposCampos(const QByteArray& Linha, int Campos) {
    qsizetype i = 0;
    for (int c = 0; c < Campos; ++c) {
        while (i < Linha.size() && (Linha[i] == ' ' || Linha[i] == '\t')) ++i;
        while (i < Linha.size() && Linha[i] != ' ' && Linha[i] != '\t') ++i;
    }
    while (i < Linha.size() && (Linha[i] == ' ' || Linha[i] == '\t')) ++i;
    return Linha.mid(i);
}

bool MesmoNome(const QByteArray& Listado, const QByteArray& Nome) {
    // Some servers list the path they were given.
    return Listado == Nome || Listado.endsWith('/' + Nome);
}
} // namespace

std::optional<int64_t> TamanhoNaListagem(const QByteArray& Listagem, const QString& Arquivo) {
    const QByteArray nome = Arquivo.toUtf8();
    for (QByteArray linha : Listagem.split('\n')) {
        if (linha.endsWith('\r')) linha.chop(1);
        const QList<QByteArray> campos = linha.simplified().split(' ');
        // "-rw-r--r--  1 dono grupo 50000 Jan 20 08:00 Lumetra": a regular file, size in the fifth
        if (campos.size() >= 9 && campos[0].startsWith('-') && SoDigitos(campos[4]) &&
            MesmoNome(NomeAposCampos(linha, 8), nome)) {
            bool ok = false;
            const qlonglong v = campos[4].toLongLong(&ok);
            if (ok) return v;
        }
        // "01-20-25  08:00AM  50000 Lumetra" (a folder has "<DIR>" in place of the size)
        if (campos.size() >= 4 && campos[0].count('-') == 2 && SoDigitos(campos[2]) &&
            MesmoNome(NomeAposCampos(linha, 3), nome)) {
            bool ok = false;
            const qlonglong v = campos[2].toLongLong(&ok);
            if (ok) return v;
        }
    }
    return std::nullopt;
}

TClienteFtp::TClienteFtp(TConfiguracaoFtp Configuracao) : c_(std::move(Configuracao)) {
    IniciaCurl();
    curl_ = curl_easy_init();
    if (!curl_) throw EFtpAtualizacao(u"Não foi possível iniciar o cliente FTP."_s);
}

TClienteFtp::~TClienteFtp() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

QByteArray TClienteFtp::Url(const QString& Arquivo) const {
    // The host goes in as a host: text that would change the address is refused.
    QUrl url;
    url.setScheme(u"ftp"_s);
    url.setHost(c_.Servidor.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EFtpAtualizacao(u"Servidor FTP inválido: "_s + c_.Servidor);
    url.setPort(c_.Porta);
    if (c_.Senha.isEmpty() && !c_.Usuario.isEmpty()) url.setUserName(c_.Usuario);
    QByteArray caminho = "/";
    QString pasta = c_.Pasta.trimmed();
    if (pasta.startsWith(u'/')) caminho += "%2F";
    for (const QString& parte : pasta.split(u'/', Qt::SkipEmptyParts))
        caminho += QUrl::toPercentEncoding(parte) + '/';
    caminho += QUrl::toPercentEncoding(Arquivo);
    return url.toEncoded(QUrl::RemovePath) + caminho;
}

void TClienteFtp::Prepara() {
    CURL* h = static_cast<CURL*>(curl_);
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro_);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(c_.PrazoConexao));
    // A stalled transfer ends instead of holding the wait box for ever.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    // The password comes from the configuration only when given; otherwise from the user's own
    // ~/.netrc, for the user named in the configuration (or the one the file names).
    curl_easy_setopt(h, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    // Without a password the user name goes in the address, where the ~/.netrc lookup finds it.
    if (!c_.Senha.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, c_.Usuario.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, c_.Senha.toUtf8().constData());
    }
    erro_[0] = 0;
}

namespace {
QString TextoErro(CURLcode r, const char* buf) {
    return u"Erro na atualização por FTP: "_s +
           QString::fromUtf8(buf && *buf ? buf : curl_easy_strerror(r));
}
} // namespace

std::optional<TArquivoFtp> TClienteFtp::Consulta(const QString& Arquivo) {
    CURL* h = static_cast<CURL*>(curl_);
    const QByteArray url = Url(Arquivo);
    Prepara();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Descarta);
    const CURLcode r = curl_easy_perform(h);
    if (r == CURLE_REMOTE_FILE_NOT_FOUND) return std::nullopt;
    if (r != CURLE_OK) throw EFtpAtualizacao(TextoErro(r, erro_));
    TArquivoFtp a;
    curl_off_t v = -1;
    if (curl_easy_getinfo(h, CURLINFO_FILETIME_T, &v) == CURLE_OK) a.Modificacao = v;
    v = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &v) == CURLE_OK) a.Tamanho = v;
    if (a.Tamanho < 0) a.Tamanho = TamanhoListado(Arquivo).value_or(-1);
    return a;
}

std::optional<int64_t> TClienteFtp::TamanhoListado(const QString& Arquivo) {
    // The name goes on the command line of LIST: a line break would end it and add a command of
    // its own, a leading "-" would be read as options.
    if (Arquivo.isEmpty() || Arquivo.startsWith(u'-')) return std::nullopt;
    for (const QChar c : Arquivo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
    CURL* h = static_cast<CURL*>(curl_);
    QByteArray url = Url(Arquivo);
    url.chop(QUrl::toPercentEncoding(Arquivo).size());  // the folder, ending in "/"
    const QByteArray comando = "LIST " + Arquivo.toUtf8();
    Prepara();
    QByteArray listagem;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, comando.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Acumula);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &listagem);
    // A server without a listing of a file leaves the size unknown; the caller refuses then.
    if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
    return TamanhoNaListagem(listagem, Arquivo);
}

int64_t TClienteFtp::Baixa(const QString& Arquivo, TArquivoTemporario& Destino) {
    CURL* h = static_cast<CURL*>(curl_);
    const QByteArray url = Url(Arquivo);
    Prepara();
    TDestinoDownload d{&Destino};
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &GravaBloco);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &d);
    const CURLcode r = curl_easy_perform(h);
    if (d.Falhou) throw EFtpAtualizacao(u"Erro na gravação de "_s + Destino.Caminho());
    // A cut transfer ("426", or fewer bytes than announced) is an error even with what came in.
    if (r != CURLE_OK) throw EFtpAtualizacao(TextoErro(r, erro_));
    return d.Gravados;
}
