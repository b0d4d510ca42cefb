#include "server/LibConsultaGenerica.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/ConsultasProprias.h"
#include "server/LibLoginServidor.h"
#include "server/LibReservaChaves.h"
#include "server/ProviderPacket.h"
#include <QDebug>
#include <QRegularExpression>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Statements of the program itself that need what the reading user does not have. Each runs on
// the server's own attachment, exactly as written here; the user's key comes from the connection.
// Values bind to the markers by position, so the user's place is known by its position in the
// text (its markers in order), not by the names the client gave its entries.
struct TConsultaPropria {
    const char16_t* texto;
    const char16_t* parametroUsuario; // null: the text names no user
    const char16_t* marcadores[3]; // in the text's order; unused entries null
};
const TConsultaPropria kConsultasProprias[] = {
    {kSqlEmpresasPermitidas, u"iPkUsuario", {u"iPkSistema", u"iPkUsuario", nullptr}},
    {kSqlAlertasSistema, u"iPkUsuario", {u"iPkSistema", u"iPkUsuario", nullptr}},
    {kSqlLayoutsPermitidos, u"iPkUsuario", {u"iFkSelectsRelatorios", u"iPkSistema", u"iPkUsuario"}},
    {kSqlAjusteVendaDisponivel, nullptr, {nullptr, nullptr, nullptr}},
};

const TConsultaPropria* ConsultaPropria(const QString& sql) {
    const QString texto = sql.simplified();
    for (const auto& c : kConsultasProprias)
        if (texto.compare(QString::fromUtf16(c.texto).simplified(), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Cancels the attachment's running statement when it outlasts its time. Stopping it (destructor)
// before the time is up cancels nothing.
class TVigiaConsulta {
public:
    TVigiaConsulta(TCvDataBase& banco, int segundos) : banco_(banco) {
        if (segundos <= 0) return;
        thread_ = std::thread([this, segundos] {
            std::unique_lock lock(mutex_);
            if (!cv_.wait_for(lock, std::chrono::seconds(segundos), [this] { return parar_; })) {
                cancelou_ = true;
                banco_.CancelOperation();
            }
        });
    }
    ~TVigiaConsulta() {
        {
            std::lock_guard lock(mutex_);
            parar_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool Cancelou() {
        std::lock_guard lock(mutex_);
        return cancelou_;
    }

private:
    TCvDataBase& banco_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool parar_ = false;
    bool cancelou_ = false;
    std::thread thread_;
};

} // namespace

TLimitesConsulta LeLimitesConsulta() {
    TLimitesConsulta l;
    const TIniFile ini(PastaExecutavel() + ObtemArquivoIni());
    bool ok = false;
    const qsizetype tamanho =
        ini.ReadString(u"Server"_s, u"TamanhoMaximoConsulta"_s, QString()).trimmed().toLongLong(&ok);
    if (ok && tamanho > 0) l.TamanhoMaximo = tamanho;
    const int tempo = ini.ReadString(u"Server"_s, u"TempoMaximoConsulta"_s, QString()).trimmed().toInt(&ok);
    if (ok && tempo > 0) l.TempoMaximoSegundos = tempo;
    return l;
}

TLeituraGenerator GeneratorDaLeitura(const QString& sql) {
    static const QRegularExpression leitura(
        uR"(^\s*select\s+gen_id\s*\(\s*([A-Z][A-Z0-9_$]*)\s*,\s*([1-9][0-9]{0,6})\s*\)\s+from\s+)"
        uR"(rdb\$generators\s+where\s+rdb\$generator_name\s*=\s*:NOME\s*$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto m = leitura.match(sql);
    if (!m.hasMatch()) return {};
    const int incremento = m.captured(2).toInt();
    if (incremento > kMaximoChavesReservadas) return {};
    return {m.captured(1).toUpper(), incremento};
}

TProviderGenerico::TProviderGenerico(QString name, TCvCustomQuery* dataSet, TRemoteDataModule& modulo,
                                     TLimitesConsulta limites, bool naLeitura)
    : TCvDataSetProvider(std::move(name), dataSet), qLeitura_(std::make_unique<TCvQuery>()), modulo_(modulo),
      limites_(limites), naLeitura_(naLeitura) {
    Options = poAllowCommandText;
    qLeitura_->setObjectName(u"QLeituraGenerica"_s);
}

void TProviderGenerico::DefineLeitura(std::shared_ptr<TCvDataBase> leitura) {
    leitura_ = std::move(leitura);
    qLeitura_->SetDatabase(leitura_.get());
}

TProviderGenerico::~TProviderGenerico() = default;

QByteArray TProviderGenerico::Executa(TCvCustomQuery* consulta, const TRemoteParams& params,
                                      const QString& sql, int count, bool metadataOnly,
                                      TRemoteParams& outParams, bool doPrograma) {
    // The base runs the client's text on its dataset's database: for this call, that dataset is
    // the one on the attachment chosen here.
    TCvCustomQuery* proprio = DataSet;
    DataSet = consulta;
    textoDoPrograma_ = doPrograma;
    struct TRestaura {
        TProviderGenerico* p;
        TCvCustomQuery* q;
        ~TRestaura() {
            p->DataSet = q;
            p->textoDoPrograma_ = false;
        }
    } restaura{this, proprio};
    return TCvDataSetProvider::GetRecords(params, sql, count, metadataOnly, outParams);
}

QByteArray TProviderGenerico::GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                                         bool metadataOnly, TRemoteParams& outParams) {
    if (commandText.isEmpty())
        return TCvDataSetProvider::GetRecords(params, commandText, count, metadataOnly, outParams);
    // A text this long only serves to wear the engine out (its parser recurses on it).
    if (commandText.size() > limites_.TamanhoMaximo)
        throw Exception(
            u"Comando não permitido: a consulta tem mais de %1 caracteres."_s.arg(limites_.TamanhoMaximo));
    ValidaComandoCliente(commandText);
    if (!naLeitura_) {
        if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
        return ExecutaVigiado(*DataSet->Database(), DataSet, params, commandText, count, metadataOnly,
                              outParams);
    }

    // New keys: the validated generator and increment, on the server's own attachment, within
    // what the user may hold reserved.
    if (const TLeituraGenerator g = GeneratorDaLeitura(commandText); !g.Generator.isEmpty()) {
        if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
        const qint64 ultima = ReservaChaves(*DataSet->Database(), modulo_.Session()->PkUsuario, g.Generator,
                                            g.Incremento, modulo_.Session().get());
        // The answer is the one value, written as the packet of "select cast(<ultima> as bigint) as
        // GEN_ID" would carry it, without a statement (and a transaction) more in the database.
        TColunaPacote coluna;
        coluna.Nome = u"GEN_ID"_s;
        coluna.Tipo = TipoCampo::Largeint;
        coluna.SomenteLeitura = true;
        const auto w = CriaEscritorPacote({coluna}, metadataOnly);
        if (!metadataOnly && count != 0) {
            w->BeginRow();
            w->WriteInteger(ultima);
            w->EndRow();
        }
        return w->Finish();
    }
    if (const TConsultaPropria* c = ConsultaPropria(commandText)) {
        TRemoteParams proprios;
        for (qsizetype i = 0; i < qsizetype(std::size(c->marcadores)) && c->marcadores[i]; ++i) {
            const QString nome = QString::fromUtf16(c->marcadores[i]);
            const bool usuario =
                c->parametroUsuario && nome.compare(QStringView(c->parametroUsuario), Qt::CaseInsensitive) == 0;
            const QVariant valor = usuario ? QVariant(modulo_.Session()->PkUsuario)
                                           : (i < params.size() ? params[i].Value : QVariant());
            proprios.append({nome, TipoCampo::Integer, valor, 1});
        }
        return Executa(DataSet, proprios, QString::fromUtf16(c->texto), count, metadataOnly, outParams, true);
    }

    if (!leitura_) throw Exception(u"Provedor sem banco de dados."_s);
    return ExecutaVigiado(*leitura_, qLeitura_.get(), params, commandText, count, metadataOnly, outParams);
}

QByteArray TProviderGenerico::ExecutaVigiado(TCvDataBase& banco, TCvCustomQuery* consulta,
                                             const TRemoteParams& params, const QString& sql, int count,
                                             bool metadataOnly, TRemoteParams& outParams) {
    // Attached before the watch starts: the watch only ever cancels, it never opens or closes.
    try {
        banco.Attachment();
    } catch (const EDatabaseError& e) {
        // the attachment itself failed (the reading user unknown to the server, say): the clerk
        // reads what to fix in Portuguese, the engine's text goes to the host's output
        if (!banco.Connected()) {
            qWarning().noquote() << "scktsrvr: banco de leitura:" << e.FullMessage();
            QList<qint64> gds;
            for (intptr_t c : e.GdsCodes())
                gds.append(qint64(c));
            throw ERemoteError(LeituraBancoNaoAberta(e), e.SqlCode(), gds);
        }
        throw ErroRemotoDoBanco(e);
    }
    QByteArray pacote;
    {
        TVigiaConsulta vigia(banco, limites_.TempoMaximoSegundos);
        try {
            pacote = Executa(consulta, params, sql, count, metadataOnly, outParams);
        } catch (const Exception&) {
            if (vigia.Cancelou())
                throw Exception(u"A consulta excedeu o tempo máximo de %1 segundos e foi cancelada."_s.arg(
                    limites_.TempoMaximoSegundos));
            throw;
        }
        if (!vigia.Cancelou()) return pacote;
    }
    // The time ran out just as the statement ended: the engine keeps the cancellation for the
    // attachment's next call, which must not be another client request.
    try {
        TCvTransaction t(banco, TransactionMode::ReadOnly);
        t.StartTransaction();
        t.Commit();
    } catch (const Exception&) {
    }
    return pacote;
}
