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
} // namespace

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
    return a;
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
    // A cut transfer is reported by its count: the caller refuses what is short.
    if (r != CURLE_OK && r != CURLE_PARTIAL_FILE) throw EFtpAtualizacao(TextoErro(r, erro_));
    return d.Gravados;
}
