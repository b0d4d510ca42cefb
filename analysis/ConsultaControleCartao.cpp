/*
 * Rebuilds the card query as a display dataset in which each instalment is a group of consecutive
 * rows. The query must arrive with the rows of one PK and NUMEROPARCELA adjacent, the two keys
 * that end the order given by OrdemConsultaCartao. Rows are buffered until the instalment changes;
 * the group is then filtered, added to the totals and written. Instalment values appear once, on
 * the first row, and the open balance on the last.
 */
#include "analysis/ConsultaControleCartao.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The size matters for the text columns; dates, amounts and integers carry 0.
struct TColuna {
    const char16_t* nome;
    TFieldType tipo;
    int tamanho;
};

const TColuna kColunas[] = {
    {u"NOMEADMCARTAO", ftString, 40},   {u"CARTAODEBITOCREDITO", ftString, 1}, {u"DATALANCAMENTO", ftDate, 0},
    {u"CALCPARCELA", ftString, 10},     {u"DATAREPASSE", ftDate, 0},           {u"VALORPARCELA", ftCurrency, 0},
    {u"TAXAADMINISTRATIVA", ftCurrency, 0}, {u"VALORRECEBER", ftCurrency, 0},  {u"DATARECEBIMENTO", ftDate, 0},
    {u"VALORRECEBIDO", ftCurrency, 0},  {u"VALOREMABERTO", ftCurrency, 0},     {u"APROVACAO", ftString, 20},
    {u"CODIGO", ftInteger, 0},          {u"VALORVENDA", ftCurrency, 0},        {u"NUMEROPARCELAS", ftInteger, 0},
    {u"NUMEROPARCELA", ftInteger, 0},   {u"PARCPELAADMINISTRADORA", ftString, 1}, {u"PK", ftInteger, 0},
};

// The columns copied on the first row of a group, and those copied on every row.
const char16_t* const kDaParcela[] = {u"NOMEADMCARTAO", u"CARTAODEBITOCREDITO", u"DATALANCAMENTO",
                                      u"DATAREPASSE",   u"VALORPARCELA",        u"TAXAADMINISTRATIVA",
                                      u"VALORRECEBER"};
// No column stands in both lists; CALCPARCELA and VALOREMABERTO are in neither, as they are
// computed while writing.
const char16_t* const kDeCadaLinha[] = {u"PK",         u"DATARECEBIMENTO", u"VALORRECEBIDO",
                                        u"APROVACAO",  u"CODIGO",          u"VALORVENDA",
                                        u"NUMEROPARCELAS", u"NUMEROPARCELA", u"PARCPELAADMINISTRADORA"};

TField* Campo(TClientDataSet& ds, const char16_t* nome) {
    return ds.FieldByName(QString::fromUtf16(nome));
}

// The values of one query row, as the display needs them.
struct TLinhaCartao {
    // Values in the order of kDaParcela, and below in that of kDeCadaLinha: the writer pairs them
    // by position.
    std::vector<QVariant> parcela;
    std::vector<QVariant> linha;
    int pk = 0;
    int numeroParcela = 0;
    int numeroParcelas = 0;
    Currency valorParcela, valorReceber, valorEmAberto, valorRecebido;
};

// Copies the record because the query moves on before the group is written.
TLinhaCartao LeLinha(TClientDataSet& c) {
    TLinhaCartao l;
    for (const char16_t* n : kDaParcela)
        l.parcela.push_back(Campo(c, n)->Value());
    for (const char16_t* n : kDeCadaLinha)
        l.linha.push_back(Campo(c, n)->Value());
    l.pk = Campo(c, u"PK")->AsInteger();
    l.numeroParcela = Campo(c, u"NUMEROPARCELA")->AsInteger();
    l.numeroParcelas = Campo(c, u"NUMEROPARCELAS")->AsInteger();
    l.valorParcela = Campo(c, u"VALORPARCELA")->AsCurrency();
    l.valorReceber = Campo(c, u"VALORRECEBER")->AsCurrency();
    l.valorEmAberto = Campo(c, u"VALOREMABERTO")->AsCurrency();
    l.valorRecebido = Campo(c, u"VALORRECEBIDO")->AsCurrency();
    return l;
}

} // namespace

QString OrdemConsultaCartao(const QString& Ordenacao) {
    return (Ordenacao == QLatin1String("Repasse") ? u"DATAREPASSE"_s : u"DATALANCAMENTO"_s) +
           u";NOMEADMCARTAO;CODIGO;PK;NUMEROPARCELA"_s;
}

TTotaisCartao MontaConsultaCartao(TClientDataSet& Consulta, TClientDataSet& Exibicao, bool EmAberto,
                                  bool Quitados) {
    TTotaisCartao totais;
    // Closed and emptied first so that a repeated call rebuilds the dataset instead of adding the
    // columns twice.
    Exibicao.Close();
    Exibicao.FieldDefs().clear();
    for (const TColuna& c : kColunas) {
        TFieldDef d;
        d.Name = QString::fromUtf16(c.nome);
        d.DataType = c.tipo;
        d.Size = c.tamanho;
        Exibicao.FieldDefs().push_back(d);
    }
    Exibicao.CreateDataSet();

    std::vector<TLinhaCartao> grupo;
    const auto escreveGrupo = [&] {
        if (grupo.empty()) return;
        const TLinhaCartao& primeira = grupo.front();
        // The first row's VALOREMABERTO decides for the whole group; zero means settled.
        const bool quitada = primeira.valorEmAberto.IsZero();
        if (quitada ? Quitados : EmAberto) {
            Currency recebido;
            for (const TLinhaCartao& l : grupo)
                recebido = recebido + l.valorRecebido;
            // Instalment amounts are taken once, from the first row, but receipts from all rows:
            // an instalment of 100 received as 60 and 40 adds 100 to Vendas, not 200.
            totais.Vendas = totais.Vendas + primeira.valorParcela;
            totais.Receber = totais.Receber + primeira.valorReceber;
            totais.EmAberto = totais.EmAberto + primeira.valorEmAberto;
            totais.Recebido = totais.Recebido + recebido;
            for (size_t i = 0; i < grupo.size(); ++i) {
                const TLinhaCartao& l = grupo[i];
                Exibicao.Append();
                if (i == 0) {
                    for (size_t k = 0; k < std::size(kDaParcela); ++k)
                        Campo(Exibicao, kDaParcela[k])->SetValue(l.parcela[k]);
                    Campo(Exibicao, u"CALCPARCELA")
                        ->SetAsString(u"%1/%2"_s.arg(l.numeroParcela).arg(l.numeroParcelas));
                }
                for (size_t k = 0; k < std::size(kDeCadaLinha); ++k)
                    Campo(Exibicao, kDeCadaLinha[k])->SetValue(l.linha[k]);
                // Only the last row shows what remains: 100 receivable with receipts of 60 and 30
                // leaves 10. The total above uses the query's own figure instead.
                if (i + 1 == grupo.size())
                    Campo(Exibicao, u"VALOREMABERTO")->SetAsCurrency(primeira.valorReceber - recebido);
                Exibicao.Post();
            }
        }
        grupo.clear();
    };
    for (Consulta.First(); !Consulta.Eof(); Consulta.Next()) {
        TLinhaCartao l = LeLinha(Consulta);
        // Only neighbours are compared, so a change in either key closes the group before the new
        // row enters it.
        if (!grupo.empty() && (grupo.front().pk != l.pk || grupo.front().numeroParcela != l.numeroParcela))
            escreveGrupo();
        grupo.push_back(std::move(l));
    }
    // The loop writes a group only when the next one begins, so the last is still pending; with no
    // rows this does nothing.
    escreveGrupo();
    Exibicao.First();
    return totais;
}
