/*
 * Builds a payable título in memory from an invoice that has already been parsed, with one
 * instalment per duplicata. NotaParaImportar comes first: it refuses an invoice without
 * duplicatas, a case MontaTituloNFe does not test and would turn into a título of zero value. The
 * recipient comparison and the total warning only return a value, so the caller decides whether
 * the import goes on.
 */
#include "payables/ImportacaoNFe.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {
QString TextoValor(Currency Valor) {
    return Valor.ToString(u',', 2);
}
} // namespace

const TNotaFiscalNFe& NotaParaImportar(const std::vector<TNotaFiscalNFe>& Notas) {
    if (Notas.empty()) throw Exception(u"Nenhuma nota encontrada no arquivo XML."_s);
    if (Notas.front().Duplicatas.empty())
        throw Exception(u"Não existe informação financeira no arquivo XML."_s);
    // The reference points into Notas, so the vector has to outlive its use.
    return Notas.front();
}

bool DestinatarioDifere(const TNotaFiscalNFe& Nota, QStringView CnpjEmpresa) {
    return ApenasDigitos(Nota.CnpjDestinatario) != ApenasDigitos(CnpjEmpresa);
}

QString PerguntaDestinatarioNFe() {
    return u"Destinatário da NF-e difere da Empresa selecionada."_s + u'\r' +
           u"Deseja importar o arquivo XML assim mesmo ?"_s;
}

QString DocumentoNFe(int64_t Numero, int Tamanho) {
    return QString::number(Numero).rightJustified(std::max(Tamanho, 0), u'0');
}

TTituloNFe MontaTituloNFe(const TNotaFiscalNFe& Nota, int TamanhoNumeroTitulo,
                          const std::function<TDateTime(TDateTime)>& ProximoDiaUtil) {
    TTituloNFe t;
    t.Documento = DocumentoNFe(Nota.Numero, TamanhoNumeroTitulo);
    t.DescricaoHistorico = u"TITULO A PAGAR "_s + QString::number(Nota.Numero);
    t.DataEmissao = Nota.Emissao;
    const int n = int(Nota.Duplicatas.size());
    for (int i = 1; i <= n; ++i) {
        const TDuplicataNFe& d = Nota.Duplicatas[size_t(i - 1)];
        TParcela p;
        p.NumeroDaParcela = i;
        // Invoice 123 with a width of 6 and three duplicatas gives "000123-1/3" for the first
        // instalment.
        p.DocumentoParcela = DocumentoParcela(t.Documento, i, n);
        // a longer document would be cut by the database and no longer name its título
        if (p.DocumentoParcela.size() > kTamanhoDocumentoParcela)
            throw Exception(u"Documento da parcela %1 excede %2 caracteres."_s.arg(p.DocumentoParcela)
                                .arg(kTamanhoDocumentoParcela));
        p.FK_TipoPagamentoRecebimento = 6;
        p.StatusAtual = u"Em Aberto"_s;
        p.ValorParcela = d.Valor;
        p.ValorTotal = d.Valor;
        p.ValorEmAbertoParcela = d.Valor;
        p.DataVencimento = d.Vencimento;
        p.DataPrazoDesconto = d.Vencimento;
        p.DataPrazoMulta = d.Vencimento;
        // Without a ProximoDiaUtil function the forecast stays on the due date.
        p.DataPrevisao = ProximoDiaUtil ? ProximoDiaUtil(d.Vencimento) : d.Vencimento;
        // The título's value is summed from the duplicatas and not taken from ValorNota, so it
        // agrees with its instalments even when AvisoTotalNFe has something to report.
        t.Valor += d.Valor;
        t.Parcelas.push_back(std::move(p));
    }
    return t;
}

QString AvisoTotalNFe(const TNotaFiscalNFe& Nota) {
    if (!Nota.TemValorNota) return {};
    Currency soma;
    for (const TDuplicataNFe& d : Nota.Duplicatas)
        soma += d.Valor;
    // The comparison has no tolerance: a difference of one cent already produces the warning.
    if (soma == Nota.ValorNota) return {};
    return u"A soma das duplicatas (%1) difere do valor da nota (%2)."_s.arg(TextoValor(soma),
                                                                             TextoValor(Nota.ValorNota));
}
