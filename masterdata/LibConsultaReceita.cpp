/*
 * Queries company registration data over HTTP with libcurl, in two steps that share one session. A
 * service object keeps a single curl handle: Captcha fetches the picture and Consulta then posts
 * the number with the typed text, so both must be called on the same object, in that order. Both
 * go through Pede, which sets up the request and returns the body and the HTTP status. Failures
 * reach the caller as exceptions that start with the same prefix.
 */
#include "masterdata/LibConsultaReceita.h"

#include "framework/LibAmbiente.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

using namespace Qt::StringLiterals;

// Missing entries fall back to port 8080 and 30 seconds. The user name and password are kept
// untrimmed, since blanks may belong to them.
TConfigConsultaReceita LeConfigConsultaReceita(const TIniFile& Ini) {
    TConfigConsultaReceita c;
    c.Endereco = Ini.ReadString(u"ConsultaReceita", u"Endereco").trimmed();
    c.Proxy = Ini.ReadString(u"ConsultaReceita", u"Proxy").trimmed();
    c.PortaProxy = Ini.ReadInteger(u"ConsultaReceita", u"PortaProxy", 8080);
    c.UsuarioProxy = Ini.ReadString(u"ConsultaReceita", u"UsuarioProxy");
    c.SenhaProxy = Ini.ReadString(u"ConsultaReceita", u"SenhaProxy");
    c.TempoLimite = Ini.ReadInteger(u"ConsultaReceita", u"TempoLimite", 30);
    return c;
}

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

size_t Acumula(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
    // Curl takes any count other than the one it passed in as a write error and aborts the
    // transfer, so the full size is returned.
    return tamanho * n;
}

const QString kFalha = u"Falha na consulta à Receita Federal: "_s;

class TConsultaReceitaHttp : public TConsultaReceita {
public:
    explicit TConsultaReceitaHttp(TConfigConsultaReceita c) : config_(std::move(c)) {
        static std::once_flag iniciado;
        // The global set-up has to run once, before the first handle is created, however many
        // services are built.
        std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        const QUrl url(config_.Endereco);
        const bool local = url.host() == u"127.0.0.1"_s || url.host() == u"localhost"_s;
        if (config_.Endereco.isEmpty() || !url.isValid() ||
            !(url.scheme() == u"https"_s || (url.scheme() == u"http"_s && local)))
            throw Exception(kFalha + u"endereço do serviço não configurado ou inseguro (Lumetra.ini)."_s);
        curl_.reset(curl_easy_init());
        if (!curl_) throw Exception(kFalha + u"não foi possível iniciar a conexão."_s);
        // the captcha and the query belong to one session, kept in the handle's cookies
        curl_easy_setopt(curl_.get(), CURLOPT_COOKIEFILE, "");
    }

    QByteArray Captcha() override {
        long status = 0;
        const QByteArray r = Pede(u"/captcha"_s, nullptr, status);
        // The picture's format is not checked here; an empty body counts as a failure even with
        // status 200.
        if (status != 200 || r.isEmpty()) throw Exception(kFalha + MensagemErro(r, status));
        return r;
    }

    TDadosReceita Consulta(const QString& Cnpj, const QString& Captcha) override {
        const QString digitos = ApenasDigitos(Cnpj);
        // only a company's number goes to the tax authority
        if (digitos.size() != 14) throw Exception(kFalha + u"informe um CNPJ."_s);
        // The typed text is escaped so that its characters cannot break the form body: "a&b"
        // travels as "a%26b". Length 0 lets curl measure the string. The buffer belongs to curl,
        // so it is copied into the body before curl_free.
        char* c = curl_easy_escape(curl_.get(), Captcha.toUtf8().constData(), 0);
        const QByteArray corpo = "cnpj=" + digitos.toLatin1() + "&captcha=" + QByteArray(c);
        curl_free(c);
        long status = 0;
        const QByteArray r = Pede(u"/consulta"_s, &corpo, status);
        // An answer that is not a JSON object, such as an HTML page, yields an empty object here
        // and is refused by the next test. An "erro" key is refused even with status 200.
        const QJsonObject o = QJsonDocument::fromJson(r).object();
        if (status != 200 || o.isEmpty() || o.contains(u"erro"_s))
            throw Exception(kFalha + MensagemErro(r, status));
        // repeated blanks of the service's pages are collapsed
        const auto v = [&o](const char16_t* k) {
            // A field that is missing or is not a JSON string comes out as empty text, not as an
            // error.
            return o.value(QString::fromUtf16(k)).toString().simplified();
        };
        TDadosReceita d;
        d.RazaoSocial = v(u"razaoSocial");
        d.Abertura = v(u"abertura");
        d.Fantasia = v(u"fantasia");
        d.Endereco = v(u"logradouro");
        d.Numero = v(u"numero");
        d.Complemento = v(u"complemento");
        d.Bairro = v(u"bairro");
        d.Cidade = v(u"municipio");
        d.UF = v(u"uf");
        d.Cep = v(u"cep");
        d.Situacao = v(u"situacao");
        return d;
    }

private:
    // Prefers the service's own "erro" text; a body without one, or one that is not JSON, gives
    // the generic message with the HTTP status.
    static QString MensagemErro(const QByteArray& Resposta, long Status) {
        const QString erro = QJsonDocument::fromJson(Resposta).object().value(u"erro"_s).toString();
        if (!erro.isEmpty()) return erro;
        return u"resposta inesperada do serviço (HTTP %1)."_s.arg(Status);
    }

    QByteArray Pede(const QString& Caminho, const QByteArray* Corpo, long& Status) {
        CURL* c = curl_.get();
        QString base = config_.Endereco;
        // Trailing slashes are dropped because Caminho starts with one: a base ending in "/api/"
        // gives "/api/captcha", not "/api//captcha".
        while (base.endsWith(u'/'))
            base.chop(1);
        const QByteArray url = (base + Caminho).toUtf8();
        QByteArray resposta;
        char erro[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for its timeouts, which would be a hazard in a program
        // with several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumula);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(config_.TempoLimite));
        const QByteArray proxy = config_.Proxy.toUtf8();
        const QByteArray usuario = config_.UsuarioProxy.toUtf8();
        const QByteArray senha = config_.SenhaProxy.toUtf8();
        if (!proxy.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPORT, long(config_.PortaProxy));
            if (!usuario.isEmpty()) {
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, usuario.constData());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, senha.constData());
            }
        } else {
            // An empty string switches proxies off altogether; leaving the option unset would let
            // curl take one from the environment variables.
            curl_easy_setopt(c, CURLOPT_PROXY, "");
        }
        // Options stay in the handle between calls, so the method is set each time; without the
        // GET branch, a captcha asked for after a query would go out as a POST. Curl does not copy
        // the POST body, so Corpo must live until the transfer ends.
        if (Corpo) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, Corpo->constData());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(Corpo->size()));
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }
        const CURLcode rc = curl_easy_perform(c);
        // Only transport failures raise here. An HTTP error status, or a redirect, which is not
        // followed, returns normally and is judged by the caller through Status.
        if (rc != CURLE_OK)
            throw Exception(kFalha + QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc)));
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Status);
        return resposta;
    }

    TConfigConsultaReceita config_;
    std::unique_ptr<CURL, CurlDeleter> curl_;
};

} // namespace

std::unique_ptr<TConsultaReceita> CriaConsultaReceitaHttp(const TConfigConsultaReceita& Config) {
    return std::make_unique<TConsultaReceitaHttp>(Config);
}

std::function<std::unique_ptr<TConsultaReceita>()> CriaConsultaReceita = [] {
    // The file is read again for each service created, so a changed setting applies to the next
    // one. Creation raises when the address is missing or refused.
    const TIniFile ini(Ambiente && !Ambiente->ArquivoIni.isEmpty() ? Ambiente->ArquivoIni : u"Lumetra.ini"_s);
    return CriaConsultaReceitaHttp(LeConfigConsultaReceita(ini));
};
