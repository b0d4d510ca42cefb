/*
 * Computes percentage amounts in cents, decides whether a save needs a fresh number, checks a
 * manual history row, and folds marked instalments into boletos. Each function works on its
 * arguments alone and keeps no state between calls. The history check reports a refusal as text in
 * its return value, and the grouping passes each marked row's document through DocumentoSemZeros
 * before measuring or joining it.
 */
#include "collection/RegrasCadastroBoletos.h"

using namespace Qt::StringLiterals;

Currency PercentualBoleto(Currency Base, Currency Percentual) {
    // Base × Percentual / 100 in cents: the two raw values carry 4 decimals each.
    const __int128 produto = __int128(Base.Raw()) * Percentual.Raw();
    // Dividing by Scale twice leaves whole cents: 100,00 at 2,5 is 1000000 × 25000 / 10^8 = 250,
    // scaled back to raw 25000, or 2,50. The 128-bit product keeps large amounts from overflowing
    // before the division.
    const int64_t centavos = DivideArredondando(produto, __int128(Currency::Scale) * Currency::Scale);
    return Currency::FromRaw(centavos * (Currency::Scale / 100));
}

bool PrecisaNumerarBoleto(bool CarteiraGeraNumero, QStringView NossoNumero, int CarteiraAtual,
                          int CarteiraInicioEdicao) {
    if (!CarteiraGeraNumero) return false;
    const QStringView numero = NossoNumero.trimmed();
    if (numero.isEmpty() || numero == u"0") return true;
    return CarteiraAtual != CarteiraInicioEdicao;
}

QString DocumentoSemZeros(QStringView Documento) {
    const QStringView d = Documento.trimmed();
    qsizetype i = 0;
    while (i < d.size() && d[i] == u'0')
        ++i;
    return d.mid(i).toString();
}

std::optional<QString> ConflitoHistoricoManual(int Status, TDateTime Data, TDateTime Emissao,
                                               const std::vector<THistoricoExistente>& Existentes,
                                               int PkProprio) {
    if (Status != sbCancelado && Status != sbAlterado)
        return u"Manutenção manual do Histórico do Boleto aceita apenas Status [5]-Cancelado ou [6]-Alterado"_s;
    if (Data < Emissao) return u"Data do histórico não pode ser menor que a data de emissão."_s;
    for (const THistoricoExistente& e : Existentes) {
        // A PkProprio of 0 stands for a new row, so nothing is skipped.
        if (PkProprio != 0 && e.Pk == PkProprio) continue;
        const bool fim = e.Status == sbCancelado || e.Status == sbLiquidado;
        const char16_t* final = nullptr;
        if (Status == sbCancelado) {
            // A cancelled or settled row blocks a cancellation whatever its date; other rows block
            // it only when dated later.
            if (fim)
                final = u" já cadastrado.";
            else if (Data < e.Data)
                final = u" cadastrado em data posterior.";
        } else {
            // Both comparisons are strict, so an alteration dated exactly as the closing or
            // generation row passes.
            if (fim && Data > e.Data)
                final = u" cadastrado em data anterior.";
            else if (e.Status == sbBoletoGerado && Data < e.Data)
                final = u" cadastrado em data posterior.";
        }
        if (final)
            return u"Histórico: ["_s + QString::number(e.Status) + u"]-"_s + e.Descricao +
                   QString::fromUtf16(final);
    }
    return std::nullopt;
}

std::vector<TBoletoGerado> AgrupaParcelasBoletos(const std::vector<TParcelaGeracao>& Parcelas, bool Agrupa,
                                                 int TamanhoDocumento) {
    std::vector<TBoletoGerado> boletos;
    for (const TParcelaGeracao& p : Parcelas) {
        if (!p.Marcada) continue;
        const QString documento = DocumentoSemZeros(p.Documento);
        if (Agrupa && !boletos.empty()) {
            // Only the last boleto built is a candidate: customers A, B, A in list order give
            // three boletos, so rows to be joined must arrive adjacent.
            TBoletoGerado& atual = boletos.back();
            const bool mesmo = atual.Entidade == p.Entidade && atual.Vencimento == p.Vencimento;
            // The 1 counts the comma: with a limit of 25, 12 + 1 + 12 characters join, while 13 +
            // 1 + 12 start another boleto.
            if (mesmo && atual.Documento.size() + 1 + documento.size() <= TamanhoDocumento) {
                atual.Documento += u","_s + documento;
                atual.Emissao = p.Emissao;
                atual.Valor += p.Valor;
                atual.Parcelas.push_back(p.Pk);
                continue;
            }
        }
        TBoletoGerado b;
        b.Entidade = p.Entidade;
        b.Vencimento = p.Vencimento;
        b.Emissao = p.Emissao;
        b.Documento = documento.left(TamanhoDocumento);
        b.Valor = p.Valor;
        b.Parcelas.push_back(p.Pk);
        boletos.push_back(std::move(b));
    }
    return boletos;
}
