/*
 * Parses the import lines into a list of títulos held in memory, each carrying its instalments and
 * apportionment rows. LeArquivoTitulos dispatches on the first character of a line: LeTitulo fills
 * a new título, and LeParcela builds an instalment that is appended to the last título in the
 * list, so line order is what links the two. Lookups and new keys come from the resolver as each
 * line is read. The first failure ends the whole reading with the line number in its message, and
 * no partial list is returned.
 */
#include "payables/ImportacaoTitulos.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// Record '1', the título (229 columns).
namespace titulo {
// Each pair is a 1-based start column and a length; column 1 holds the record type. The fields
// follow one another without gaps, so changing one length moves the start of those after it.
constexpr TColunaImportacao PagarReceber{2, 1}, Documento{3, 15}, DataEmissao{18, 10}, ValorOriginal{28, 16},
    QuantidadeParcelas{44, 3}, CodigoHistorico{47, 4}, DescricaoHistorico{51, 120}, ContaCorrente{171, 20},
    TipoPagamento{191, 1}, Cnpj{192, 18}, Cpf{210, 14}, CodigoTipoCobranca{224, 3}, CodigoBanco{227, 3};
}

// Record '2', an instalment of the título read last (108 columns).
namespace parcela {
constexpr TColunaImportacao DocumentoParcela{2, 20}, NumeroDaParcela{22, 3}, DataVencimento{25, 10},
    DataPrazoMulta{35, 10}, DataPrazoDesconto{45, 10}, ValorParcela{55, 16}, PercentualMulta{71, 6},
    PercentualJuros{77, 6}, PercentualDesconto{83, 6}, NumeroDocumento{89, 20};
}

// The " Linha: " text is also what LeArquivoTitulos searches for to see whether a message already
// names its line; the two have to change together.
QString NaLinha(int Linha) {
    return u" Linha: "_s + QString::number(Linha);
}

// The shortest line of each record: a line cut short (a file copied or written halfway) would give
// its last fields blank or cut (an instalment's document, the título's bank) and still be taken.
constexpr int kTamanhoTitulo = 229;
// Each minimum is the end of the record's last column: 89 + 20 - 1 = 108 here and 227 + 3 - 1 =
// 229 for the título. A field added at the end of a record has to raise it.
constexpr int kTamanhoParcela = 108;

void ConfereTamanho(const QString& Linha, int Minimo, const QString& Registro, int NumeroLinha) {
    // A longer line is accepted and its extra characters are not read.
    if (Linha.size() >= Minimo) return;
    throw Exception(
        u"Registro de %1 incompleto: a linha tem %2 caracteres e o registro tem %3."_s.arg(Registro)
            .arg(Linha.size())
            .arg(Minimo) +
        NaLinha(NumeroLinha));
}

// A code that names a row by its number; blank or not a number names none.
std::optional<int> CodigoOpcional(const QString& Texto) {
    bool ok = false;
    // Zeros are a number: "000" yields code 0, which is still looked up, while blanks skip the
    // lookup.
    const int v = Texto.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

TDateTime Data(const TColunaImportacao& c, const QString& Linha) {
    return StrToData(c.De(Linha).trimmed());
}

// Fills t from one record '1'. The key, description, dates and value are set before the
// apportionment, because its rows copy them from t.
void LeTitulo(const QString& l, int Linha, TResolvedorTitulos& r, int FK_Empresas, TDateTime Hoje,
              TTituloImportado& t) {
    using namespace titulo;
    ConfereTamanho(l, kTamanhoTitulo, u"título"_s, Linha);
    t.Linha = Linha;
    t.PagarReceber = PagarReceber.De(l);
    // Only the two sides exist: any other letter would make a título no form can show.
    if (t.PagarReceber != u"P"_s && t.PagarReceber != u"R"_s)
        throw Exception(u"Tipo de título inválido (P ou R)."_s + NaLinha(Linha));
    const QString cnpj = Cnpj.De(l).trimmed();
    const QString cpf = Cpf.De(l).trimmed();
    // With both documents blank the resolver is not asked, and the título is refused just as when
    // the lookup finds nobody.
    const std::optional<int> entidade =
        cnpj.isEmpty() && cpf.isEmpty() ? std::nullopt : r.Entidade(cnpj, cpf);
    if (!entidade) throw Exception(u"Cliente não localizado. Cnpj/Cpf: "_s + cnpj + cpf);
    t.FK_Entidades = *entidade;
    // The key is drawn only once the entity is known, but a refusal further down still leaves it
    // drawn and unused.
    t.PK = r.NovaChave(u"G_TituloPagarReceber"_s);
    t.DataLancamento = Hoje;
    t.Documento = Documento.De(l);
    t.DataEmissao = Data(DataEmissao, l);
    t.ValorOriginal = NumeroImportacao(ValorOriginal.De(l));
    t.QuantidadeParcelas = int(StrToInteiro(QuantidadeParcelas.De(l)));
    t.DescricaoHistorico = DescricaoHistorico.De(l).trimmed();
    t.FK_ContaCorrente = r.ContaCorrente(ContaCorrente.De(l).trimmed());
    t.FK_TipoPagamentoRecebimento = int(StrToInteiro(TipoPagamento.De(l)));
    if (!r.TipoPagamentoExiste(t.FK_TipoPagamentoRecebimento))
        throw Exception(u"Tipo de pagamento/recebimento não cadastrado: "_s +
                        QString::number(t.FK_TipoPagamentoRecebimento) + u"."_s + NaLinha(Linha));
    if (const auto c = CodigoOpcional(CodigoTipoCobranca.De(l))) t.FK_TipoCobranca = r.TipoCobranca(*c);
    if (const auto c = CodigoOpcional(CodigoBanco.De(l))) t.FK_Bancos = r.Banco(*c);

    const int codigoHistorico = int(StrToInteiro(CodigoHistorico.De(l)));
    std::optional<THistoricoImportacao> h;
    if (codigoHistorico != 0) h = r.Historico(codigoHistorico);
    // A history code of 0 or one the resolver does not find is no error: the título is kept
    // without a history and without apportionment rows.
    if (!h) return;
    t.FK_Historicos = h->Pk;
    // The file's own text wins and the history's only fills a blank. This has to precede origem,
    // which carries the description into the apportionment rows.
    if (t.DescricaoHistorico.isEmpty()) t.DescricaoHistorico = h->Descricao;
    // A receivable ("R") is apportioned as "C" and a payable ("P") as "D".
    const TOrigemApropriacao origem{
        t.PK,          t.DescricaoHistorico, t.PagarReceber == u"R"_s ? u"C"_s : u"D"_s,
        t.DataEmissao, FK_Empresas,          t.ValorOriginal};
    AplicaRateio(h->FK_ClassFinanceira, std::nullopt, origem, t.Classes);
    if (h->FK_RateioCentroCusto != 0) {
        t.FK_RateioCentroCusto = h->FK_RateioCentroCusto;
        AplicaRateioCentroCusto(0, r.RateioCentroCusto(h->FK_RateioCentroCusto), origem, t.CentrosCusto);
    }
    if (h->FK_RateioAreasEmpresa != 0) {
        t.FK_RateioAreasEmpresa = h->FK_RateioAreasEmpresa;
        AplicaRateioAreas(0, r.RateioAreas(h->FK_RateioAreasEmpresa), origem, t.Areas);
    }
    const char* geradores[] = {"G_APROPRIACAOCLASSFINANCEIRA", "G_APROPRIACAOCENTROCUSTO",
                               "G_APROPRIACAOAREAS"};
    // Position i pairs a generator with its list, so both arrays must keep the same order. The
    // keys are drawn last, once the three lists have their final rows.
    TApropriacoes* listas[] = {&t.Classes, &t.CentrosCusto, &t.Areas};
    for (int i = 0; i < 3; ++i)
        for (TApropriacao& a : *listas[i])
            a.PK = r.NovaChave(QString::fromLatin1(geradores[i]));
}

TParcelaImportada LeParcela(const QString& l, int Linha, TResolvedorTitulos& r) {
    using namespace parcela;
    ConfereTamanho(l, kTamanhoParcela, u"parcela"_s, Linha);
    TParcelaImportada p;
    p.Linha = Linha;
    p.PK = r.NovaChave(u"G_ParcPagarReceber"_s);
    p.DocumentoParcela = DocumentoParcela.De(l).trimmed();
    p.NumeroDaParcela = int(StrToInteiro(NumeroDaParcela.De(l)));
    p.DataVencimento = Data(DataVencimento, l);
    // A blank fine or discount deadline falls back to the due date, which is why the due date is
    // read first.
    p.DataPrazoMulta = Vazio(DataPrazoMulta.De(l)) ? p.DataVencimento : Data(DataPrazoMulta, l);
    p.DataPrazoDesconto = Vazio(DataPrazoDesconto.De(l)) ? p.DataVencimento : Data(DataPrazoDesconto, l);
    p.ValorParcela = NumeroImportacao(ValorParcela.De(l));
    p.PercentualMulta = NumeroImportacao(PercentualMulta.De(l));
    p.PercentualJuros = NumeroImportacao(PercentualJuros.De(l));
    p.PercentualDesconto = NumeroImportacao(PercentualDesconto.De(l));
    p.NumeroDocumento = NumeroDocumento.De(l).trimmed();
    // An empty due date is copied as it is, without asking the resolver for a business day.
    p.DataPrevisao = EhDataVazia(p.DataVencimento) ? p.DataVencimento : r.ProximoDiaUtil(p.DataVencimento);
    return p;
}

} // namespace

std::vector<TTituloImportado> LeArquivoTitulos(const QStringList& Linhas, TResolvedorTitulos& Resolvedor,
                                               int FK_Empresas, TDateTime Hoje,
                                               const std::function<void(int)>& Progresso) {
    std::vector<TTituloImportado> titulos;
    for (qsizetype i = 0; i < Linhas.size(); ++i) {
        const QString& l = Linhas[i];
        const int linha = int(i + 1);
        if (Progresso) Progresso(linha);
        // every refusal names the line it stopped at
        const auto comLinha = [linha](const QString& m) {
            // Messages built with NaLinha already name the line; the test keeps the number from
            // being appended twice.
            return m.contains(u" Linha: "_s) ? m : m + NaLinha(linha);
        };
        try {
            // The conversion stands inside the try, so a first character that fails to convert is
            // also reported with its line. Numbers other than 1 and 2 fall to the default and the
            // line is passed over.
            switch (StrToInteiro(l.left(1))) {
            case 1: {
                TTituloImportado t;
                LeTitulo(l, linha, Resolvedor, FK_Empresas, Hoje, t);
                // The título joins the list only after it has been read completely; from then on
                // it is the one that following instalments attach to.
                titulos.push_back(std::move(t));
                break;
            }
            case 2:
                // An instalment needs the título it belongs to.
                if (titulos.empty()) throw Exception(u"Parcela sem título anterior."_s + NaLinha(linha));
                titulos.back().Parcelas.push_back(LeParcela(l, linha, Resolvedor));
                break;
            default:
                break;
            }
        } catch (const EConvertError& e) {
            // Conversion failures are rethrown as their own type, so a caller can still tell them
            // from the other refusals after the line number is added.
            throw EConvertError(comLinha(e.Message()));
        } catch (const Exception& e) {
            throw Exception(comLinha(e.Message()));
        }
    }
    return titulos;
}
