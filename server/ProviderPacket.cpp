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

std::vector<TColunaPacote> LeCamposDelta(const QByteArray& delta) {
    std::vector<TColunaPacote> colunas;
    QString erro;
    if (!LumetraLeCamposDelta(&delta, &colunas, &erro)) throw Exception(erro);
    return colunas;
}
