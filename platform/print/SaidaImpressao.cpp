/*
 * Sends ready-made bytes to a print queue through CUPS or to a file, and offers an in-memory layer
 * that records the same job steps. In the CUPS class, opening the queue stores its name as UTF-8,
 * creating the job puts its id in job_, and the later steps use both. A job_ above zero marks a
 * job that can still be cancelled, so finishing the document clears it. The in-memory class keeps
 * flags and bytes instead and fails at the step chosen in FalhaEm. The file functions keep no
 * state between calls.
 */
#include "platform/print/SaidaImpressao.h"

#include <QFile>
#include <cups/cups.h>

bool TCapturaRaw::AbreFila(const QString& Nome) {
    // A forced failure returns before anything is touched, so the previous job's bytes and flags
    // stay readable.
    if (FalhaEm == TPasso::AbreFila) return false;
    Fila = Nome;
    Bytes.clear();
    Cancelado = Terminado = false;
    FilaAberta = true;
    return true;
}
bool TCapturaRaw::IniciaTrabalho(const QString& NomeDocumento) {
    if (FalhaEm == TPasso::IniciaTrabalho) return false;
    Documento = NomeDocumento;
    TrabalhoAberto = true;
    return true;
}
bool TCapturaRaw::IniciaDocumento() {
    return FalhaEm != TPasso::IniciaDocumento;
}
bool TCapturaRaw::Escreve(QByteArrayView b) {
    if (FalhaEm == TPasso::Escreve) return false;
    Bytes.append(b);
    return true;
}
bool TCapturaRaw::TerminaDocumento() {
    if (FalhaEm == TPasso::TerminaDocumento) return false;
    Terminado = true;
    return true;
}
bool TCapturaRaw::FechaTrabalho() {
    TrabalhoAberto = false;
    return true;
}
// Bytes already captured stay, so what was written before the cancellation can still be examined.
void TCapturaRaw::Cancela() {
    Cancelado = true;
    TrabalhoAberto = false;
}
void TCapturaRaw::FechaFila() {
    FilaAberta = false;
}

namespace {

class TCamadaCups : public TCamadaRaw {
public:
    ~TCamadaCups() override {
        // An unfinished job is cancelled first; after a finished one job_ is zero and only the
        // destination is left to free.
        Cancela();
        FechaFila();
    }
    QString ImpressoraPadrao() override {
        cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!d) return {};
        // The name is copied before cupsFreeDests releases the strings it points to.
        QString nome = QString::fromUtf8(d->name);
        cupsFreeDests(1, d);
        return nome;
    }
    QList<TInfoImpressora> ListaImpressoras() override {
        QList<TInfoImpressora> r;
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < n; ++i) {
            const cups_dest_t& d = dests[i];
            // An instance is a saved set of options for a queue, so listing it would repeat the
            // queue's name.
            if (d.instance) continue;
            TInfoImpressora info;
            info.Nome = QString::fromUtf8(d.name);
            info.Modelo =
                QString::fromUtf8(cupsGetOption("printer-make-and-model", d.num_options, d.options));
            info.Local = QString::fromUtf8(cupsGetOption("printer-location", d.num_options, d.options));
            info.Padrao = d.is_default != 0;
            r.append(info);
        }
        cupsFreeDests(n, dests);
        return r;
    }
    bool AbreFila(const QString& Nome) override {
        nome_ = Nome.toUtf8();
        dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome_.constData(), nullptr);
        return dest_ != nullptr;
    }
    bool IniciaTrabalho(const QString& NomeDocumento) override {
        documento_ = NomeDocumento.toUtf8();
        job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, nome_.constData(), documento_.constData(), 0, nullptr);
        return job_ > 0;
    }
    bool IniciaDocumento() override {
        return cupsStartDocument(CUPS_HTTP_DEFAULT, nome_.constData(), job_, documento_.constData(),
                                 CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    }
    bool Escreve(QByteArrayView b) override {
        if (b.isEmpty()) return true;
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, b.data(), size_t(b.size())) == HTTP_STATUS_CONTINUE;
    }
    bool TerminaDocumento() override {
        const bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome_.constData()) == IPP_STATUS_OK;
        // On failure job_ keeps its id, so a later Cancela can still ask the server to drop the
        // job.
        if (ok) job_ = 0;
        return ok;
    }
    bool FechaTrabalho() override {
        job_ = 0;
        return true;
    }
    void Cancela() override {
        if (job_ > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, nome_.constData(), job_, 0);
        job_ = 0;
    }
    void FechaFila() override {
        if (dest_) cupsFreeDests(1, dest_);
        dest_ = nullptr;
    }

private:
    QByteArray nome_, documento_;
    cups_dest_t* dest_ = nullptr;
    int job_ = 0;
};

} // namespace

std::unique_ptr<TCamadaRaw> CriaCamadaCups() {
    return std::make_unique<TCamadaCups>();
}

bool AcrescentaArquivo(const QString& Arquivo, QByteArrayView Bytes) {
    QFile f(Arquivo);
    // Append creates a missing file and leaves existing content in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // the bytes are only written when the buffer is emptied: a full disk shows there
    return f.write(Bytes.data(), Bytes.size()) == Bytes.size() && f.flush();
}

bool CriaArquivoVazio(const QString& Arquivo) {
    QFile f(Arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}
