/*
 * Joins the provider to the packet code behind the Lumetra functions: it creates packet writers,
 * replays recorded rows and reads deltas. Those functions report failure by their result and an
 * error text, which is turned into an Exception here. A delta row draws its values from two
 * places: the delta's bytes, through its level and two positions, and dados_, which holds values
 * given by the server. The accessors look in dados_ first, so a value set with DefineNovo hides
 * the client's.
 */
#include "server/ProviderPacket.h"
#include "platform/core/Exceptions.h"
#include "server/pacote/PacoteServidor.h"

using namespace Qt::StringLiterals;

std::unique_ptr<IEscritorPacote> CriaEscritorPacote(const std::vector<TColunaPacote>& colunas,
                                                    bool somenteMetadados) {
    QString erro;
    // The unique_ptr takes ownership at once; a null result means that erro holds the reason.
    std::unique_ptr<IEscritorPacote> w(LumetraCriaEscritorPacote(&colunas, somenteMetadados, &erro));
    if (!w) throw Exception(erro);
    return w;
}

// The recording is left as it was, so it can be replayed again. Finish is not among the kept calls
// and stays with the caller of `w`.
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
            // WriteBoolean kept the value as 1 or 0 in the integer field.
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
    // Indexes count from 0 and the message from 1: row 0, column 2 reads as "linha 1", "campo 3".
    throw Exception(u"Pacote de alterações inválido: a linha %1 não traz o valor do campo %2; nada foi gravado."_s
                        .arg(l.Indice + 1)
                        .arg(i + 1));
}
} // namespace

TLinhaDelta::TLinhaDelta(int tipo, std::vector<TValorDelta> antigos, std::vector<TValorDelta> novos,
                         std::vector<bool> alterados)
    : Tipo(tipo),
      dados_(std::make_shared<TValoresDados>(
          TValoresDados{std::move(antigos), std::move(novos), std::move(alterados), true})) {}

TLinhaDelta::TLinhaDelta(std::shared_ptr<const TNivelDelta> nivel, int indice, int tipo, uint32_t posAntigos,
                         uint32_t posNovos)
    : Indice(indice), Tipo(tipo), nivel_(std::move(nivel)), posAntigos_(posAntigos), posNovos_(posNovos) {}

int TLinhaDelta::Colunas() const {
    return nivel_ ? LumetraColunasNivelDelta(nivel_.get()) : 0;
}

// A column set by the server counts as changed even if the client left it alone; otherwise the
// delta decides.
bool TLinhaDelta::Alterado(int i) const {
    if (i < 0) return false;
    if (dados_ && size_t(i) < dados_->Alterados.size() && dados_->Alterados[size_t(i)]) return true;
    if (dados_ && dados_->Todos) return false;
    return nivel_ && LumetraAlteradoNivelDelta(nivel_.get(), posNovos_, i);
}

bool TLinhaDelta::TemAntigo(int i) const {
    if (i < 0) return false;
    if (dados_ && dados_->Todos) return size_t(i) < dados_->Antigos.size();
    // Position 0 means that the row has no old values, as in an insert.
    return posAntigos_ != 0 && i < Colunas();
}

bool TLinhaDelta::TemNovo(int i) const {
    if (i < 0) return false;
    if (dados_ && size_t(i) < dados_->Novos.size()) return true;
    return !(dados_ && dados_->Todos) && i < Colunas();
}

TValorDelta TLinhaDelta::Antigo(int i) const {
    if (!TemAntigo(i)) ValorAusente(*this, i);
    if (dados_ && dados_->Todos) return dados_->Antigos[size_t(i)];
    TValorDelta v;
    QString erro;
    if (!LumetraValorNivelDelta(nivel_.get(), posAntigos_, i, false, &v, &erro)) throw Exception(erro);
    return v;
}

TValorDelta TLinhaDelta::Novo(int i) const {
    if (!TemNovo(i)) ValorAusente(*this, i);
    // A row of given values returns its entry even when it is not marked as changed; a delta row
    // does so only for columns set by DefineNovo.
    if (dados_ && (dados_->Todos || (size_t(i) < dados_->Alterados.size() && dados_->Alterados[size_t(i)])))
        return dados_->Novos[size_t(i)];
    TValorDelta v;
    QString erro;
    if (!LumetraValorNivelDelta(nivel_.get(), posNovos_, i, true, &v, &erro)) throw Exception(erro);
    return v;
}

// Copied rows share dados_ until one of them is written to, and then the writer gets its own.
void TLinhaDelta::DefineNovo(int i, TValorDelta v) {
    if (i < 0) return;
    if (!dados_)
        dados_ = std::make_shared<TValoresDados>();
    else if (dados_.use_count() > 1)
        dados_ = std::make_shared<TValoresDados>(*dados_); // a copy of the row keeps its own values
    // Setting column 4 on a fresh row grows both lists to 5; columns 0 to 3 stay unmarked, so Novo
    // still reads them from the delta.
    if (dados_->Novos.size() <= size_t(i)) dados_->Novos.resize(size_t(i) + 1);
    if (dados_->Alterados.size() <= size_t(i)) dados_->Alterados.resize(size_t(i) + 1, false);
    dados_->Novos[size_t(i)] = std::move(v);
    dados_->Alterados[size_t(i)] = true;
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
