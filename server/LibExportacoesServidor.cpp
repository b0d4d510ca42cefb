#include "server/LibExportacoesServidor.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Attachments.h"
#include "platform/firebird/LiveHandles.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/LibParadaAplicacoes.h"
#include "server/LibLoginServidor.h"
#include "server/LibReservaChaves.h"
#include <QDebug>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

QString CaminhoDaBiblioteca(const void* simbolo) {
    Dl_info info{};
    if (dladdr(simbolo, &info) && info.dli_fname) return QString::fromLocal8Bit(info.dli_fname);
    return {};
}

int RegistraServidor(const TComServer& servidor, const QString& arquivo, bool registrar,
                     const void* simbolo) noexcept {
    try {
        if (registrar)
            servidor.Register(arquivo, CaminhoDaBiblioteca(simbolo));
        else
            servidor.Unregister(arquivo);
        return 0;
    } catch (const Exception& e) {
        qWarning().noquote() << e.Message();
    } catch (const std::exception& e) {
        qWarning() << e.what();
    }
    return -1;
}

void ServidorParando(int parando) noexcept {
    if (parando) {
        ThrottleSenhas().Shutdown();
        DefineServidorParandoAplicacoes(true);
        fb::CancelAllOperations();
    } else {
        ThrottleSenhas().Reopen();
        DefineServidorParandoAplicacoes(false);
        // A host started later reads the users' reserved keys from the database, as a new process.
        EsqueceReservasChaves();
        // Called once every connection has ended: whatever the library still holds of the
        // database was forgotten by someone (each connection closes its own), and is noted in
        // the log so that it is found.
        const fb::TLiveHandles vivos = fb::LiveHandles();
        if (!vivos.None())
            qWarning().noquote() << u"ao parar, ficaram abertos no processo: "_s + fb::DescribeLiveHandles(vivos);
    }
}

void ServidorIniciando() noexcept {
    try {
        DefineArquivoIniDoHospedeiro(u"ServerLumetra.ini"_s);
    } catch (const std::exception& e) {
        qWarning() << e.what();
    }
}

void HandlesVivosDaBiblioteca(int* contagens) noexcept {
    if (!contagens) return;
    const fb::TLiveHandles vivos = fb::LiveHandles();
    contagens[0] = vivos.Attachments;
    contagens[1] = vivos.Transactions;
    contagens[2] = vivos.Statements;
}
