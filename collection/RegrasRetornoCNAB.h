#pragma once
#include <optional>
#include <utility>
// What a return file does to the boletos of an account: confirmations, rejections, settlements,
// protests, notary submissions and cancellations, worked out in memory from the file's details
// and the account's open boletos. LancamentosRetornoCNAB turns the result into rows, which the
// form applies in one transaction; nothing here touches the database.
#include "collection/LeitorRetornoCNAB.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TParcelaBoletoRetorno {
    int Pk = 0;
    int Entidade = 0;
    Currency ValorEmAberto;
    Currency ValorTotal;
    int Status = 0; // the instalment's current status
    QString Documento;
    // The date of its last settlement (in part or in full); DataVazia when it has none. A protest
    // or a notary submission is not recorded on or after it.
    TDateTime UltimaBaixa = DataVazia;
};

struct TBoletoRetorno {
    int Pk = 0;
    QString NossoNumero;
    QString Digito; // the check digit of the nosso número, when the boleto keeps one
    QString NumeroDocumento;
    TDateTime Emissao = DataVazia;
    Currency Valor;
    int Status = 1; // the boleto's current status
    std::vector<TParcelaBoletoRetorno> Parcelas;
    // What the boleto lets the bank charge for paying late: the fine (percent of the value less
    // the abatement) from DataMulta, else after the due date; the interest (percent of it per
    // day) from DataMora, else from the due date.
    TDateTime Vencimento = DataVazia;
    Currency Abatimento;
    Currency PercMulta;
    Currency PercMora;
    TDateTime DataMulta = DataVazia;
    TDateTime DataMora = DataVazia;
    // What an earlier return recorded of the bank's receipt (a boleto settled in part before).
    Currency ValorNominal, Desconto, Juros, Mora, Despesa;
};

// A status row of the run's batch.
struct TEventoBoletoRetorno {
    int Boleto = 0;
    int Status = 0;
    TDateTime Data = DataVazia;
};

// What the run writes into one boleto.
struct TAlteracaoBoletoRetorno {
    int Boleto = 0;
    QString NossoNumero; // empty: unchanged
    bool Recebido = false;
    TDateTime DataRecebimento = DataVazia;
    TDateTime DataCredito = DataVazia;
    Currency ValorNominal;
    Currency Desconto;
    Currency Juros;
    Currency Mora;
    Currency Despesa;
};

struct TParcelaPagaRetorno {
    int Parcela = 0;
    int Entidade = 0;
    Currency ValorParcela; // the open value the settlement found
    Currency ValorParcelaPago;
    Currency Juros;
    Currency Mora;
    Currency Desconto;
    Currency Abatimento;
    Currency ValorBaixa;
    bool BaixaTotal = true;
};

struct THistoricoParcelaRetorno {
    int Parcela = 0;
    int Status = 0;
    TDateTime Data = DataVazia;
};

// Money the bank paid that no instalment could take (an instalment cancelled, renegotiated or
// settled before, a payment beyond what is open): credited to the account on its own movement,
// for the clerk to resolve.
struct TValorNaoAplicadoRetorno {
    int Linha = 0;
    int Boleto = 0;
    QString NossoNumero;
    QString Documento;
    Currency Valor;
};

struct TRejeicaoRetorno {
    QString Codigo;
    QString NossoNumero;
    QString Documento;
};

struct TResultadoRetornoCNAB {
    int Confirmadas = 0;
    int Rejeitadas = 0;
    int Liquidados = 0;
    int Protestados = 0;
    int EmCartorio = 0;
    int Cancelados = 0;
    Currency TotalTarifas;
    // the settlement: dated by the first settled detail; made when some instalment was settled
    bool TemBaixa = false;
    TDateTime DataBaixa = DataVazia;
    TDateTime DataCredito = DataVazia;
    Currency ValorPagoBaixa;
    std::vector<TParcelaPagaRetorno> ParcelasPagas;
    std::vector<TEventoBoletoRetorno> Eventos;
    std::vector<TAlteracaoBoletoRetorno> Boletos; // one row per changed boleto, first change's order
    std::vector<THistoricoParcelaRetorno> HistoricosParcela;
    std::vector<TRejeicaoRetorno> Rejeicoes;
    std::vector<TValorNaoAplicadoRetorno> NaoAplicados;
    Currency TotalNaoAplicado;
    int LinhasNaoAplicadas = 0; // lines of an action that booked nothing (each one a note)
    int PagamentosRetidos = 0;  // payments held for the clerk to confirm (each one a note)
    QStringList Avisos;         // details that changed nothing, or not all, for a reason the user must know

    // Whether the run records a return batch: for its boletos' history, and for the instalments'
    // protests and notary submissions as well, so that the file (its digest kept on the batch) is
    // recognised when it is brought back.
    bool TemLote() const { return !Eventos.empty() || !HistoricosParcela.empty(); }
    // Whether the run posts money to the account: a settlement or an amount not applied.
    bool TemLancamentos() const { return TemBaixa || !NaoAplicados.empty(); }
    // The credit movement's clearing date: the run's credit date, else the settlement's.
    TDateTime DataCompensacao() const { return DataCredito != DataVazia ? DataCredito : DataBaixa; }
};

// Every instalment but the last gets total × amount / whole, to 2 decimals; the last gets the
// rest, so that the parts add up to the amount.
std::vector<Currency> RateiaPorParcelas(const std::vector<Currency>& totais, Currency inteiro,
                                        Currency valor);

class TProcessamentoRetornoCNAB {
public:
    TProcessamentoRetornoCNAB(const TLayoutRetornoCNAB& layout, std::vector<TBoletoRetorno> boletos,
                              bool somenteRejeicoes);
    ~TProcessamentoRetornoCNAB();

    // Reads and applies the whole file in memory; throws the user's message when the run stops.
    TResultadoRetornoCNAB Processa(const TArquivoRetornoCNAB& arquivo, const QString& contaCorrente);
    // One detail (the file's walk calls it for each).
    void ProcessaDetalhe(const TDetalheRetornoCNAB& d);
    const TResultadoRetornoCNAB& Resultado() const { return resultado_; }
    // The day the run takes for today (the station's clock unless set): no date of the file comes
    // after it, and no credit date more than kDiasCreditoAposOcorrencia days after its occurrence.
    void DefineHoje(TDateTime hoje) { hoje_ = DateOf(hoje); }
    static constexpr int kDiasCreditoAposOcorrencia = 60;

    // The boleto a detail names, or -1 (none) or -2 (ambiguous): an open one, or the closed one
    // whose number and document the detail carries; exposed for the measurements.
    int Localiza(const TDetalheRetornoCNAB& d);
    // Whether the detail names, by its number (or document), a boleto still waiting for the bank
    // among those given: the boleto Localiza finds for it then, whatever closed boletos are added.
    bool NomeiaAberto(const TDetalheRetornoCNAB& d) const;
    // More boletos (those no longer open that the file may name), before the first detail: found
    // as if given at first, after the others.
    void Acrescenta(std::vector<TBoletoRetorno> boletos);

private:
    struct TIndice;
    void Indexa(size_t de);
    // The boletos the detail names by its number (or document); with `comDigito`, when the number
    // names none, those it names followed by their check digit.
    void CandidatosDiretos(const TDetalheRetornoCNAB& d, std::vector<int>& candidatos, bool comDigito) const;
    void Evento(int boleto, int status, TDateTime data);
    TAlteracaoBoletoRetorno& Alteracao(int indice);
    void Liquida(int indice, const TDetalheRetornoCNAB& d, int tipo, TDateTime data, Currency pago);
    // A note about a line that booked nothing, counted in the summary.
    void NaoAplicada(const QString& aviso);
    // Whether some instalment of the boleto can still be settled and has something open.
    bool ParcelasEmAberto(int indice) const;
    // The occurrence on each instalment of the boleto, but for those settled on or before its date,
    // which are named.
    void HistoricoParcelas(int indice, const TDetalheRetornoCNAB& d, int status, TDateTime data,
                           const QString& nome);
    // The occurrence's date must be given and not before the boleto's issue; `nome` names it.
    void VerificaData(int indice, const TDetalheRetornoCNAB& d, TDateTime data, const QString& nome) const;
    // The credit date of a settlement line: empty (no column, blanks or zeros), or a date on or after
    // the occurrence and not long after it; a text that is no date stops the run with the line named.
    TDateTime DataCreditoLinha(int indice, const TDetalheRetornoCNAB& d, TDateTime ocorrencia) const;
    // The detail's reason codes into the rejection report, under that boleto's number and document.
    void Motivos(const TDetalheRetornoCNAB& d, const QString& nossoNumero, const QString& documento);

    const TLayoutRetornoCNAB& layout_;
    std::vector<TBoletoRetorno> boletos_;
    bool somenteRejeicoes_;
    bool baixaIniciada_ = false;
    TDateTime hoje_ = DataVazia;
    std::unique_ptr<TIndice> indice_;
    std::vector<int> alterado_; // per boleto: index into resultado_.Boletos, or -1
    TResultadoRetornoCNAB resultado_;
};

// What the boleto could have charged beyond its value for a payment on `data`: its fine and its
// daily interest, to the cent.
Currency AcrescimosPossiveis(const TBoletoRetorno& b, TDateTime data);

// What the run did, in its first line: "Operação realizada com sucesso." only when lines were
// applied and none was held or left unapplied; otherwise "Retorno aplicado em parte" or "Nenhuma
// linha do retorno foi aplicada", with what was held or not applied.
QString CabecalhoResumoRetorno(const TResultadoRetornoCNAB& r);
// The heading and the counters that are not 0, then the notes.
QString MensagemResumoRetorno(const TResultadoRetornoCNAB& r);

// The numbers (without leading zeros) a return's details name, least and greatest by value
// (length, then text): a boleto no longer open is named by a detail only if its number, or its
// number followed by its check digit, lies between them. None when a detail names its boleto by
// document (no number, or a layout that settles by document): any boleto may be named.
std::optional<std::pair<QString, QString>> FaixaNossoNumerosRetorno(const TArquivoRetornoCNAB& arquivo,
                                                                    const TLayoutRetornoCNAB& layout);

// The 132-column rejection report's lines (header, rule, one line per rejection); `descricoes`
// maps the bank's rejection codes to their reasons.
QStringList LinhasRelatorioRejeicoes(const std::vector<TRejeicaoRetorno>& rejeicoes,
                                     const std::map<QString, QString>& descricoes);
