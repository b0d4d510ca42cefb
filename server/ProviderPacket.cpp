#include "server/ProviderPacket.h"
#include "platform/core/Exceptions.h"
#include "server/pacote/PacoteServidor.h"

std::unique_ptr<IEscritorPacote> CriaEscritorPacote(const std::vector<TColunaPacote>& colunas,
                                                    bool somenteMetadados) {
    QString erro;
    std::unique_ptr<IEscritorPacote> w(LumetraCriaEscritorPacote(&colunas, somenteMetadados, &erro));
    if (!w) throw Exception(erro);
    return w;
}

TDeltaLido LeDelta(const QByteArray& delta) {
    TDeltaLido lido;
    QString erro;
    if (!LumetraLeDelta(&delta, &lido, &erro)) throw Exception(erro);
    return lido;
}
