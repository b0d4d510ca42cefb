#include "server/ProviderPacket.h"
#include "platform/core/Exceptions.h"
#include "server/pacote/PacoteServidor.h"

using namespace Qt::StringLiterals;

std::unique_ptr<IEscritorPacote> CriaEscritorPacote(const std::vector<TColunaPacote>& colunas,
                                                    bool somenteMetadados) {
    QString erro;
    std::unique_ptr<IEscritorPacote> w(LumetraCriaEscritorPacote(&colunas, somenteMetadados, &erro));
    if (!w) throw Exception(erro);
    return w;
}

void TGravacaoPacote::Repete(IEscritorPacote& w) const {
    for (const Chamada& c : chamadas_) {
        switch (c.Qual) {
        case Chamada::InicioLinha:
            w.BeginRow();
            break;
        case Chamada::Nulo:
            w.WriteNull();
            break;
        case Chamada::Inteiro:
            w.WriteInteger(c.ValorInteiro);
            break;
        case Chamada::Logico:
            w.WriteBoolean(c.ValorInteiro != 0);
            break;
        case Chamada::Real:
            w.WriteFloat(c.ValorReal);
            break;
        case Chamada::Escalado:
            w.WriteScaled(c.ValorInteiro);
            break;
        case Chamada::DataHora:
            w.WriteDateTime(c.ValorReal);
            break;
        case Chamada::Texto:
            w.WriteString(c.ValorTexto);
            break;
        case Chamada::Bytes:
            w.WriteBytes(c.ValorBytes.constData(), c.ValorBytes.size());
            break;
        case Chamada::InicioAninhadas:
            w.BeginNested();
            break;
        case Chamada::FimAninhadas:
            w.EndNested();
            break;
        case Chamada::FimLinha:
            w.EndRow();
            break;
        }
    }
}

namespace {
[[noreturn]] void ValorAusente(const TLinhaDelta& l, int i) {
    throw Exception(u"Pacote de alterações inválido: a linha %1 não traz o valor do campo %2; nada foi gravado."_s
                        .arg(l.Indice + 1)
                        .arg(i + 1));
}
} // namespace

const TValorDelta& TLinhaDelta::Antigo(int i) const {
    if (i < 0 || size_t(i) >= Antigos.size()) ValorAusente(*this, i);
    return Antigos[size_t(i)];
}

const TValorDelta& TLinhaDelta::Novo(int i) const {
    if (i < 0 || size_t(i) >= Novos.size()) ValorAusente(*this, i);
    return Novos[size_t(i)];
}

TDeltaLido LeDelta(const QByteArray& delta) {
    TDeltaLido lido;
    QString erro;
    if (!LumetraLeDelta(&delta, &lido, &erro)) throw Exception(erro);
    return lido;
}

TMedidaDelta MedeDelta(const QByteArray& delta) {
    TMedidaDelta m;
    QString erro;
    if (!LumetraMedeDelta(&delta, &m, &erro)) throw Exception(erro);
    return m;
}

std::vector<TColunaPacote> LeCamposDelta(const QByteArray& delta) {
    std::vector<TColunaPacote> colunas;
    QString erro;
    if (!LumetraLeCamposDelta(&delta, &colunas, &erro)) throw Exception(erro);
    return colunas;
}
