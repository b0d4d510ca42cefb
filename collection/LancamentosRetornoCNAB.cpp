/*
 * Turns the parsed result of a bank return into appended and edited dataset rows.
 * `LancaRetornoCNAB` at the end drives the helpers above it, and their order follows the keys: the
 * batch key goes into the settlement, and the settlement key into the credit and fee movements.
 * Detail rows are written through a local dataset attached to a nested field of the parent's
 * current row and detached when done. Keys come from `chave`, which hands out the first of a block
 * that the loops then count up. Rows are only posted here; applying them is left to the caller.
 */
#include "collection/LancamentosRetornoCNAB.h"

#include "collection/RegrasRetornoCNAB.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// Written to every settlement's FK_TIPOPAGAMENTORECEBIMENTO, so it has to agree with the key the
// database holds there.
constexpr int kTipoBoletoDuplicata = 6;

// An empty date is stored as null, not as the value of `DataVazia`. On a row being edited this
// also erases the date that was there.
void Data(TField* f, TDateTime d) {
    if (d == DataVazia)
        f->Clear();
    else
        f->SetAsDateTime(d);
}

// The batch with one history row per boleto event; its key.
int LancaLote(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, TClientDataSet& l,
              const TChaveRetornoCNAB& chave) {
    // Drawn before the row is appended because three places need it: the batch's PK, each history
    // row's FK_LOTEBOLETOS and, through the return value, the settlement.
    const int lote = int(chave(u"G_LoteBoletos"_s, 1));
    l.Append();
    l.FieldByName(u"PK"_s)->SetAsInteger(lote);
    l.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
    // Cut from the left, so a long path loses its leading folders and keeps the file name: of 230
    // characters the first 30 go.
    l.FieldByName(u"ARQUIVO"_s)->SetAsString(c.Arquivo.right(200));
    l.FieldByName(u"DATAPROCESSAMENTO"_s)->SetAsDateTime(c.Hoje);
    l.FieldByName(u"HORAPROCESSAMENTO"_s)->SetAsDateTime(c.Agora);
    l.FieldByName(u"ENVIORETORNO"_s)->SetAsString(u"R"_s);
    l.FieldByName(u"RESUMOARQUIVO"_s)->SetAsString(c.Resumo);
    l.FieldByName(u"REPETICAOARQUIVO"_s)->SetAsInteger(c.Repeticao);
    l.Post();
    TClientDataSet h;
    // From here `h` holds the history rows nested in the batch row just posted. The field lookups
    // below have to come after this, since the columns are those of the nested dataset.
    h.SetDataSetField(l.FieldByName(u"QHistoricoBoletoLote"_s));
    TField* pk = h.FieldByName(u"PK"_s);
    TField* fkLote = h.FieldByName(u"FK_LOTEBOLETOS"_s);
    TField* boleto = h.FieldByName(u"FK_BOLETOS"_s);
    TField* status = h.FieldByName(u"FK_STATUSBOLETO"_s);
    TField* data = h.FieldByName(u"DATA"_s);
    // a batch of protests and notary submissions only has no boleto history of its own
    int64_t k = r.Eventos.empty() ? 0 : chave(u"G_HistoricoBoleto"_s, int(r.Eventos.size()));
    for (const TEventoBoletoRetorno& e : r.Eventos) {
        h.Append();
        // Counts through the block reserved above: with a first key of 501 and three events the
        // rows get 501, 502 and 503. The quantity asked for must equal the number of rows, or keys
        // would run into another block.
        pk->SetAsLargeInt(k++);
        fkLote->SetAsInteger(lote);
        boleto->SetAsInteger(e.Boleto);
        status->SetAsInteger(e.Status);
        Data(data, e.Data);
        h.Post();
    }
    h.SetDataSetField(nullptr);
    return lote;
}

// What the bank recorded of each changed boleto, written into the run's rows of it.
void AlteraBoletos(const TResultadoRetornoCNAB& r, TClientDataSet& b) {
    // Indexed by boleto key so that the dataset is walked only once. The pointers refer to
    // elements of `r.Boletos`, which must not change while the map is in use. If a boleto appears
    // twice, the later entry wins.
    std::unordered_map<int, const TAlteracaoBoletoRetorno*> alteracoes;
    for (const TAlteracaoBoletoRetorno& a : r.Boletos)
        alteracoes[a.Boleto] = &a;
    TField* pk = b.FieldByName(u"PK"_s);
    TField* nossoNumero = b.FieldByName(u"NOSSONUMERO"_s);
    TField* recebimento = b.FieldByName(u"DATARECEBIMENTO"_s);
    TField* credito = b.FieldByName(u"DATACREDITO"_s);
    TField* nominal = b.FieldByName(u"VALORNOMINAL"_s);
    TField* desconto = b.FieldByName(u"VALORDESCONTOCONCEDIDO"_s);
    TField* juros = b.FieldByName(u"VALORJUROSRECEBIDO"_s);
    TField* mora = b.FieldByName(u"VALORMORARECEBIDO"_s);
    TField* despesa = b.FieldByName(u"VALORDESPESACOBRANCA"_s);
    for (b.First(); !b.Eof(); b.Next()) {
        const auto it = alteracoes.find(pk->AsInteger());
        // Rows the bank said nothing about are never put into edit, so they stay as they were
        // read.
        if (it == alteracoes.end()) continue;
        const TAlteracaoBoletoRetorno& a = *it->second;
        b.Edit();
        // An empty number means the return brings none, and the stored one is kept.
        if (!a.NossoNumero.isEmpty()) nossoNumero->SetAsString(a.NossoNumero);
        // Without a receipt the dates and amounts in the result are not meaningful for the row, so
        // the stored values are left alone. With one, all seven columns are overwritten, zeros and
        // empty dates included.
        if (a.Recebido) {
            Data(recebimento, a.DataRecebimento);
            Data(credito, a.DataCredito);
            nominal->SetAsCurrency(a.ValorNominal);
            desconto->SetAsCurrency(a.Desconto);
            juros->SetAsCurrency(a.Juros);
            mora->SetAsCurrency(a.Mora);
            despesa->SetAsCurrency(a.Despesa);
        }
        b.Post();
    }
}

// Expects at least one history: the key block is requested without testing for an empty list, and
// the caller makes that test. These rows are not nested, so FK_PARCPAGARRECEBER alone ties each to
// its instalment.
void LancaHistoricosParcela(const TResultadoRetornoCNAB& r, TClientDataSet& h,
                            const TChaveRetornoCNAB& chave) {
    TField* pk = h.FieldByName(u"PK"_s);
    TField* parcela = h.FieldByName(u"FK_PARCPAGARRECEBER"_s);
    TField* status = h.FieldByName(u"FK_STATUSPARCPAGARRECEBER"_s);
    TField* data = h.FieldByName(u"DATA"_s);
    int64_t k = chave(u"G_HistoricoParcPagarReceber"_s, int(r.HistoricosParcela.size()));
    for (const THistoricoParcelaRetorno& x : r.HistoricosParcela) {
        h.Append();
        pk->SetAsLargeInt(k++);
        parcela->SetAsInteger(x.Parcela);
        status->SetAsInteger(x.Status);
        Data(data, x.Data);
        h.Post();
    }
}

// What the bank paid and no instalment took: a credit of its own per line, named for the clerk,
// so that the account holds every cent of the file.
void LancaNaoAplicados(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, TClientDataSet& m,
                       const TChaveRetornoCNAB& chave) {
    // These movements carry no FK_BAIXAPAGARRECEBER, because they belong to no settlement and may
    // exist without one.
    for (const TValorNaoAplicadoRetorno& n : r.NaoAplicados) {
        m.Append();
        m.FieldByName(u"PK"_s)->SetAsInteger(int(chave(u"G_MovtoContaCorrente"_s, 1)));
        m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
        m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(c.ContaCorrente);
        m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
        m.FieldByName(u"DOCUMENTO"_s)->SetAsString(n.NossoNumero.left(20));
        // The fixed text takes 71 characters, leaving 49 of the 120 for the number, the document
        // and the line together. Anything longer is cut at the end, so the line number is lost
        // first.
        m.FieldByName(u"DESCRICAOHISTORICO"_s)
            ->SetAsString(u"Retorno de Boletos: valor não aplicado do boleto %1 / documento %2 (linha %3)"_s
                              .arg(n.NossoNumero, n.Documento.trimmed())
                              .arg(n.Linha)
                              .left(120));
        m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(r.DataBaixa);
        m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(r.DataCompensacao());
        m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
        m.FieldByName(u"VALOR"_s)->SetAsCurrency(n.Valor);
        m.Post();
    }
}

// The settlement with its settled instalments; its key.
int LancaBaixa(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, int lote,
               const QString& historico, TClientDataSet& b, const TChaveRetornoCNAB& chave) {
    const int baixa = int(chave(u"G_BaixaPagarReceber"_s, 1));
    b.Append();
    b.FieldByName(u"PK"_s)->SetAsInteger(baixa);
    b.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
    b.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(c.ContaCorrente);
    b.FieldByName(u"FK_LOTEBOLETOS"_s)->SetAsInteger(lote);
    // With no user the column is not touched at all, rather than set to 0.
    if (c.Usuario) b.FieldByName(u"FK_USUARIO"_s)->SetAsInteger(*c.Usuario);
    b.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO"_s)->SetAsInteger(kTipoBoletoDuplicata);
    b.FieldByName(u"PAGARRECEBER"_s)->SetAsString(u"R"_s);
    b.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(historico);
    b.FieldByName(u"DATABAIXA"_s)->SetAsDateTime(r.DataBaixa);
    b.FieldByName(u"VALORPAGOBAIXA"_s)->SetAsCurrency(r.ValorPagoBaixa);
    // the return posts the settlement's movement itself, with the statement line's identifier
    b.FieldByName(u"SUPRIMEINSERTMVTOBANCO"_s)->SetAsString(u"S"_s);
    b.Post();
    TClientDataSet p;
    // Attached after the settlement is posted, while it is still the current row, so the paid
    // instalments go under it.
    p.SetDataSetField(b.FieldByName(u"QParcelasPagas"_s));
    int64_t k = r.ParcelasPagas.empty() ? 0 : chave(u"G_ParcelasPagasBaixa"_s, int(r.ParcelasPagas.size()));
    // the fields of the paid rows, found once for the thousands of rows of a large return
    const auto campo = [&p](const QString& nome) { return p.FieldByName(nome); };
    TField* const pk = campo(u"PK"_s);
    TField* const fkBaixa = campo(u"FK_BAIXAPAGARRECEBER"_s);
    TField* const parcela = campo(u"FK_PARCELAPAGARRECEBER"_s);
    TField* const entidade = campo(u"FK_ENTIDADES"_s);
    TField* const valorParcela = campo(u"VALORPARCELA"_s);
    TField* const valorPago = campo(u"VALORPARCELAPAGO"_s);
    TField* const juros = campo(u"VALORJUROS"_s);
    TField* const mora = campo(u"VALORMORA"_s);
    TField* const desconto = campo(u"VALORDESCONTO"_s);
    TField* const abatimentos = campo(u"VALORABATIMENTOS"_s);
    TField* const valorBaixa = campo(u"VALORBAIXA"_s);
    TField* const total = campo(u"BAIXATOTAL"_s);
    for (const TParcelaPagaRetorno& x : r.ParcelasPagas) {
        p.Append();
        pk->SetAsLargeInt(k++);
        fkBaixa->SetAsInteger(baixa);
        parcela->SetAsInteger(x.Parcela);
        entidade->SetAsInteger(x.Entidade);
        valorParcela->SetAsCurrency(x.ValorParcela);
        valorPago->SetAsCurrency(x.ValorParcelaPago);
        juros->SetAsCurrency(x.Juros);
        mora->SetAsCurrency(x.Mora);
        desconto->SetAsCurrency(x.Desconto);
        abatimentos->SetAsCurrency(x.Abatimento);
        // The amounts are copied as the result holds them; no total is recomputed or compared with
        // VALORPAGOBAIXA here.
        valorBaixa->SetAsCurrency(x.ValorBaixa);
        total->SetAsString(x.BaixaTotal ? u"S"_s : u"N"_s);
        p.Post();
    }
    p.SetDataSetField(nullptr);
    return baixa;
}

// One movement for the whole settlement, with the same amount as its VALORPAGOBAIXA. Fees are not
// deducted: 1000.00 received with 12.50 of fees gives a credit of 1000.00 here and a debit of
// 12.50 in `LancaTarifa`.
void LancaCredito(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, int baixa,
                  const QString& historico, TClientDataSet& m, const TChaveRetornoCNAB& chave) {
    m.Append();
    m.FieldByName(u"PK"_s)->SetAsInteger(int(chave(u"G_MovtoContaCorrente"_s, 1)));
    m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
    m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(c.ContaCorrente);
    m.FieldByName(u"FK_BAIXAPAGARRECEBER"_s)->SetAsInteger(baixa);
    if (!c.IDLctoBanco.isEmpty()) m.FieldByName(u"IDLCTOBANCO"_s)->SetAsString(c.IDLctoBanco);
    m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"C"_s);
    m.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(historico);
    m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(r.DataBaixa);
    m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(r.DataCompensacao());
    m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR"_s)->SetAsCurrency(r.ValorPagoBaixa);
    m.Post();
}

// The fees the bank charged, as one debit of the fee's history, apportioned whole to its
// classification when it has one.
void LancaTarifa(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, int baixa, TClientDataSet& m,
                 const TChaveRetornoCNAB& chave) {
    // dated like the credit: a file without credit dates still gives the fee a date
    const TDateTime data = r.DataCompensacao();
    // Kept in a variable because the apportionment row refers to the movement by this key.
    const int movimento = int(chave(u"G_MovtoContaCorrente"_s, 1));
    m.Append();
    m.FieldByName(u"PK"_s)->SetAsInteger(movimento);
    m.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
    m.FieldByName(u"FK_BAIXAPAGARRECEBER"_s)->SetAsInteger(baixa);
    m.FieldByName(u"FK_CONTACORRENTE"_s)->SetAsInteger(c.ContaCorrente);
    m.FieldByName(u"FK_HISTORICOS"_s)->SetAsInteger(c.HistoricoTarifa);
    m.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"D"_s);
    m.FieldByName(u"DATAEMISSAO"_s)->SetAsDateTime(data);
    m.FieldByName(u"DATACOMPENSACAO"_s)->SetAsDateTime(data);
    m.FieldByName(u"VINCULADO"_s)->SetAsString(u"N"_s);
    m.FieldByName(u"VALOR"_s)->SetAsCurrency(r.TotalTarifas);
    QString descricaoMovimento;
    // Without a classification there is no apportionment row, and the movement's own description
    // stays empty too.
    if (c.ClassFinanceiraTarifa != 0) {
        TClientDataSet a;
        // Unlike the other nested rows, this one is added while its parent is still being
        // inserted; the parent is posted only after its description is known.
        a.SetDataSetField(m.FieldByName(u"QApropriacaoClassFinanceira"_s));
        a.Append();
        a.FieldByName(u"PK"_s)->SetAsInteger(int(chave(u"G_ApropriacaoClassFinanceira"_s, 1)));
        a.FieldByName(u"FK_MOVTOCONTACORRENTE"_s)->SetAsInteger(movimento);
        a.FieldByName(u"FK_CLASSFINANCEIRA"_s)->SetAsInteger(c.ClassFinanceiraTarifa);
        a.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(c.Empresa);
        // A single row takes 100 percent and the full fee, so percentage and amount both account
        // for the entire debit.
        a.FieldByName(u"PERCENTUAL"_s)->SetAsCurrency(Currency(100));
        a.FieldByName(u"VALOR"_s)->SetAsCurrency(r.TotalTarifas);
        a.FieldByName(u"DATA"_s)->SetAsDateTime(data);
        a.FieldByName(u"DEBITOCREDITO"_s)->SetAsString(u"D"_s);
        a.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(c.DescricaoHistoricoTarifa);
        a.Post();
        a.SetDataSetField(nullptr);
        descricaoMovimento = c.DescricaoHistoricoTarifa;
    }
    m.FieldByName(u"DESCRICAOHISTORICO"_s)->SetAsString(descricaoMovimento);
    m.Post();
}

} // namespace

// Nothing is undone here on an exception: rows posted by earlier steps remain in the datasets, and
// the caller must discard them instead of applying them.
void LancaRetornoCNAB(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c, TDestinoRetornoCNAB& d,
                      const TChaveRetornoCNAB& chave) {
    const int lote = r.TemLote() ? LancaLote(r, c, d.Lote, chave) : 0;
    if (!r.Boletos.empty()) AlteraBoletos(r, d.Boletos);
    if (!r.HistoricosParcela.empty()) LancaHistoricosParcela(r, d.Historico, chave);
    // Comes before the settlement test, so amounts no instalment took are credited even when the
    // return settles nothing.
    LancaNaoAplicados(r, c, d.Movimento, chave);
    if (!r.TemBaixa) return;
    const QString historicoBaixa = u"Recebimento de Boletos"_s;
    const int baixa = LancaBaixa(r, c, lote, historicoBaixa, d.Baixa, chave);
    LancaCredito(r, c, baixa, historicoBaixa, d.Movimento, chave);
    // A fee movement needs a settlement, a total other than zero and a configured history; lacking
    // the last, the fees are not posted.
    if (r.TotalTarifas.IsZero() || c.HistoricoTarifa == 0) return;
    LancaTarifa(r, c, baixa, d.Movimento, chave);
}
