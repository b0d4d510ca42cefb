#include "collection/RegrasRetornoCNAB.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// Boleto statuses of the history and instalment statuses the run writes.
constexpr int kBoletoConfirmado = 3;
constexpr int kBoletoRejeitado = 4;
constexpr int kBoletoCancelado = 5;
constexpr int kBoletoLiquidado = 7;
constexpr int kParcelaCobranca = 4;
constexpr int kParcelaProtesto = 6;
constexpr int kAmbiguo = -2;

// An instalment settled, cancelled or renegotiated elsewhere admits no settlement.
bool ParcelaSemBaixa(int status) {
    return status == 7 || status == 8 || status == 9 || status == 11;
}

// A document compared as the company typed it and as the bank writes it: trimmed, and without
// the zeros a bank pads a numeric document with.
QString ChaveDocumento(const QString& documento) {
    return SemZerosAEsquerda(documento);
}

// Money written the Brazilian way, 1.234,56.
QString Dinheiro(Currency v) {
    const bool negativo = v.Raw() < 0;
    QString s = (negativo ? -v : v).ToString(u',', 2);
    const qsizetype virgula = s.indexOf(u',');
    for (qsizetype i = virgula - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    return negativo ? u"-"_s + s : s;
}

} // namespace

// The boletos by bank number (without leading zeros, alone and followed by the boleto's check
// digit) and by document: a line names a boleto by these keys exactly, never by a number or a
// document that merely begins with its own. A number the run itself gives a boleto (a
// confirmation of a boleto without one) is added under it.
struct TProcessamentoRetornoCNAB::TIndice {
    std::unordered_map<QString, std::vector<int>> Numeros;
    std::unordered_map<QString, std::vector<int>> NumerosComDigito;
    std::unordered_map<QString, std::vector<int>> Documentos;
    std::vector<QString> Numero;    // per boleto: its current number without leading zeros
    std::vector<QString> Documento; // per boleto: ChaveDocumento of its document
};

std::vector<Currency> RateiaPorParcelas(const std::vector<Currency>& totais, Currency inteiro,
                                        Currency valor) {
    std::vector<Currency> partes(totais.size());
    if (totais.empty()) return partes;
    Currency dados;
    for (size_t i = 0; i + 1 < totais.size(); ++i) {
        if (!inteiro.IsZero())
            partes[i] = Currency::FromRaw(
                DivideArredondando(__int128(totais[i].Raw()) * valor.Raw(), __int128(inteiro.Raw()) * 100) *
                100);
        dados += partes[i];
    }
    partes.back() = valor - dados;
    return partes;
}

TProcessamentoRetornoCNAB::TProcessamentoRetornoCNAB(const TLayoutRetornoCNAB& layout,
                                                     std::vector<TBoletoRetorno> boletos,
                                                     bool somenteRejeicoes)
    : layout_(layout), boletos_(std::move(boletos)), somenteRejeicoes_(somenteRejeicoes),
      indice_(std::make_unique<TIndice>()), alterado_(boletos_.size(), -1) {
    hoje_ = DateOf(Date());
    Indexa(0);
}

void TProcessamentoRetornoCNAB::Acrescenta(std::vector<TBoletoRetorno> boletos) {
    const size_t de = boletos_.size();
    boletos_.insert(boletos_.end(), std::make_move_iterator(boletos.begin()),
                    std::make_move_iterator(boletos.end()));
    alterado_.resize(boletos_.size(), -1);
    Indexa(de);
}

void TProcessamentoRetornoCNAB::Indexa(size_t de) {
    TIndice& x = *indice_;
    const int n = int(boletos_.size());
    x.Numero.reserve(n);
    x.Documento.reserve(n);
    x.Numeros.reserve(n);
    x.Documentos.reserve(n);
    for (int i = int(de); i < n; ++i) {
        const TBoletoRetorno& b = boletos_[i];
        x.Numero.push_back(SemZerosAEsquerda(b.NossoNumero));
        x.Documento.push_back(ChaveDocumento(b.NumeroDocumento));
        x.Numeros[x.Numero[i]].push_back(i);
        const QString digito = b.Digito.trimmed();
        if (!x.Numero[i].isEmpty() && !digito.isEmpty())
            x.NumerosComDigito[x.Numero[i] + digito].push_back(i);
        x.Documentos[x.Documento[i]].push_back(i);
    }
}

TProcessamentoRetornoCNAB::~TProcessamentoRetornoCNAB() = default;

std::optional<std::pair<QString, QString>> FaixaNossoNumerosRetorno(const TArquivoRetornoCNAB& arquivo,
                                                                    const TLayoutRetornoCNAB& layout) {
    if (layout.BaixaPorDocumento) return std::nullopt;
    const auto menor = [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::optional<std::pair<QString, QString>> faixa;
    bool porDocumento = false;
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
        const QString numero = d.NossoNumero();
        if (numero.isEmpty()) {
            porDocumento = true;
            return;
        }
        if (!faixa) {
            faixa.emplace(numero, numero);
            return;
        }
        if (menor(numero, faixa->first)) faixa->first = numero;
        if (menor(faixa->second, numero)) faixa->second = numero;
    });
    if (porDocumento) return std::nullopt;
    return faixa;
}

void TProcessamentoRetornoCNAB::CandidatosDiretos(const TDetalheRetornoCNAB& d, std::vector<int>& candidatos,
                                                  bool comDigito) const {
    const TIndice& x = *indice_;
    const QString documentoArquivo = d.Documento();
    const QString documento = ChaveDocumento(documentoArquivo);
    // The line's document, where it carries one, must be the boleto's: equal, or the beginning of
    // a longer one the bank cut to the width of its field.
    const auto mesmoDocumento = [&](int i) {
        if (documento.isEmpty() || x.Documento[i] == documento) return true;
        const int largura = layout_.Documento.Tamanho;
        return largura > 0 && documentoArquivo.size() >= largura &&
               boletos_[i].NumeroDocumento.trimmed().startsWith(documentoArquivo);
    };
    const auto junta = [&](const auto& mapa, const QString& chave, bool exigeDocumento) {
        const auto it = mapa.find(chave);
        if (it == mapa.end()) return;
        for (int i : it->second)
            if ((!exigeDocumento || mesmoDocumento(i)) &&
                std::find(candidatos.begin(), candidatos.end(), i) == candidatos.end())
                candidatos.push_back(i);
    };
    if (layout_.BaixaPorDocumento) {
        if (documento.isEmpty()) return;
        junta(x.Documentos, documento, false);
    } else {
        const QString numero = d.NossoNumero();
        if (numero.isEmpty()) {
            // a boleto still without a number is named by its document alone
            if (documento.isEmpty()) return;
            const auto it = x.Documentos.find(documento);
            if (it != x.Documentos.end())
                for (int i : it->second)
                    if (x.Numero[i].isEmpty()) candidatos.push_back(i);
        } else {
            junta(x.Numeros, numero, true);
            // the file's number followed by the boleto's check digit
            if (comDigito && candidatos.empty()) junta(x.NumerosComDigito, numero, true);
        }
    }
}

bool TProcessamentoRetornoCNAB::NomeiaAberto(const TDetalheRetornoCNAB& d) const {
    // by the number itself: a boleto named only by the number followed by its check digit gives
    // way to any other the number itself names, a closed one too
    std::vector<int> candidatos;
    CandidatosDiretos(d, candidatos, false);
    return std::any_of(candidatos.begin(), candidatos.end(), [&](int i) { return boletos_[i].Status < 4; });
}

int TProcessamentoRetornoCNAB::Localiza(const TDetalheRetornoCNAB& d) {
    std::vector<int> candidatos;
    CandidatosDiretos(d, candidatos, true);
    // Among the boletos the line names, the one still waiting for the bank; none open: the
    // closed one, which the line is about all the same (a repeated line, a later payment).
    int aberto = -1, abertos = 0, fechado = -1;
    for (int i : candidatos) {
        if (boletos_[i].Status < 4) {
            aberto = i;
            ++abertos;
        } else if (fechado < 0 || (!ParcelasEmAberto(fechado) && ParcelasEmAberto(i))) {
            fechado = i;
        }
    }
    if (abertos > 1) return kAmbiguo;
    if (abertos == 1) return aberto;
    return fechado;
}

bool TProcessamentoRetornoCNAB::ParcelasEmAberto(int indice) const {
    for (const TParcelaBoletoRetorno& p : boletos_[indice].Parcelas)
        if (!ParcelaSemBaixa(p.Status) && p.ValorEmAberto > Currency()) return true;
    return false;
}

void TProcessamentoRetornoCNAB::Evento(int boleto, int status, TDateTime data) {
    resultado_.Eventos.push_back({boleto, status, data});
}

TAlteracaoBoletoRetorno& TProcessamentoRetornoCNAB::Alteracao(int indice) {
    if (alterado_[indice] < 0) {
        alterado_[indice] = int(resultado_.Boletos.size());
        TAlteracaoBoletoRetorno a;
        a.Boleto = boletos_[indice].Pk;
        resultado_.Boletos.push_back(a);
    }
    return resultado_.Boletos[alterado_[indice]];
}

void TProcessamentoRetornoCNAB::VerificaData(int indice, const TDetalheRetornoCNAB& d, TDateTime data,
                                             const QString& nome) const {
    const TBoletoRetorno& b = boletos_[indice];
    const QString boleto = u"\rNúmero do Boleto: "_s + SemZerosAEsquerda(b.NossoNumero) +
                           u" / Número Documento: "_s + b.NumeroDocumento;
    // a date of zeros is no date: the line is named, not taken for one before the issue
    if (data == DataVazia)
        throw Exception(u"Linha %1: a %2 não foi informada no arquivo."_s.arg(d.LinhaInicial()).arg(nome) +
                        boleto);
    if (b.Emissao > data)
        throw Exception(u"A "_s + nome + u" não pode ser inferior que a Data de Emissão do Boleto."_s + boleto);
    // a bank reports what happened, never what will: a date after today is a misread field (a
    // year of another century), which would settle the boleto and post its movement there
    if (DateOf(data) > hoje_)
        throw Exception(u"Linha %1: a %2 do arquivo (%3) é posterior à data de hoje (%4)."_s.arg(d.LinhaInicial())
                            .arg(nome, ToQDate(data).toString(u"dd/MM/yyyy"_s),
                                 ToQDate(hoje_).toString(u"dd/MM/yyyy"_s)) +
                        boleto);
}

TDateTime TProcessamentoRetornoCNAB::DataCreditoLinha(int indice, const TDetalheRetornoCNAB& d,
                                                      TDateTime ocorrencia) const {
    const TPosicaoRetornoCNAB& p = layout_.DataCredito;
    if (p.Coluna == 0 || layout_.MascaraData.isEmpty()) return DataVazia;
    const TDateTime credito = d.Data(p);
    const TBoletoRetorno& b = boletos_[indice];
    const QString boleto = u"\rNúmero do Boleto: "_s + SemZerosAEsquerda(b.NossoNumero) +
                           u" / Número Documento: "_s + b.NumeroDocumento;
    if (credito == DataVazia) {
        const QString texto = d.Texto(p.Linha, p.Coluna, int(layout_.MascaraData.size())).trimmed();
        bool zeros = true;
        for (const QChar c : texto)
            zeros = zeros && c == u'0';
        if (zeros) return DataVazia;
        throw Exception(u"Linha %1: a Data de Crédito do arquivo (%2) não é uma data válida."_s.arg(d.LinhaInicial())
                            .arg(texto) +
                        boleto);
    }
    const TDateTime dia = DateOf(credito);
    if (dia < DateOf(ocorrencia) || dia > DateOf(ocorrencia) + kDiasCreditoAposOcorrencia)
        throw Exception(u"Linha %1: a Data de Crédito do arquivo (%2) não combina com a Data de Baixa (%3)."_s
                            .arg(d.LinhaInicial())
                            .arg(ToQDate(credito).toString(u"dd/MM/yyyy"_s),
                                 ToQDate(ocorrencia).toString(u"dd/MM/yyyy"_s)) +
                        boleto);
    return credito;
}

void TProcessamentoRetornoCNAB::HistoricoParcelas(int indice, const TDetalheRetornoCNAB& d, int status,
                                                  TDateTime data, const QString& nome) {
    const TBoletoRetorno& b = boletos_[indice];
    for (const TParcelaBoletoRetorno& p : b.Parcelas) {
        // an instalment settled (in part or in full) at the counter while its boleto was at the
        // bank takes no protest or notary submission dated after that: it is named, and the
        // file's other lines are applied
        if (p.UltimaBaixa != DataVazia && DateOf(p.UltimaBaixa) <= DateOf(data)) {
            resultado_.Avisos
                << u"Linha %1: parcela %2 do boleto %3 baixada em %4: %5 de %6 não registrado nela."_s
                       .arg(d.LinhaInicial())
                       .arg(p.Documento.isEmpty() ? QString::number(p.Pk) : p.Documento,
                            SemZerosAEsquerda(b.NossoNumero),
                            ToQDate(p.UltimaBaixa).toString(u"dd/MM/yyyy"_s), nome,
                            ToQDate(data).toString(u"dd/MM/yyyy"_s));
            continue;
        }
        resultado_.HistoricosParcela.push_back({p.Pk, status, data});
    }
}

Currency AcrescimosPossiveis(const TBoletoRetorno& b, TDateTime data) {
    if (data == DataVazia) return Currency();
    const Currency base = b.Valor - b.Abatimento;
    // percent of the base, to the cent
    const auto parte = [&base](Currency percentual) {
        return Currency::FromRaw(DivideArredondando(__int128(base.Raw()) * percentual.Raw(),
                                                    __int128(Currency::Scale) * 100 * 100) *
                                 100);
    };
    Currency total;
    const TDateTime multa = b.DataMulta != DataVazia ? b.DataMulta : b.Vencimento;
    // without a date of its own or a due date the fine may have been due
    if (b.PercMulta > Currency() &&
        (multa == DataVazia || (b.DataMulta != DataVazia ? data >= multa : data > multa)))
        total += parte(b.PercMulta);
    const TDateTime mora = b.DataMora != DataVazia ? b.DataMora : b.Vencimento;
    if (b.PercMora > Currency() && mora != DataVazia && data > mora) {
        const int64_t dias = int64_t(DateOf(data) - DateOf(mora)) + (b.DataMora != DataVazia ? 1 : 0);
        total += parte(b.PercMora) * dias;
    }
    return total;
}

void TProcessamentoRetornoCNAB::NaoAplicada(const QString& aviso) {
    ++resultado_.LinhasNaoAplicadas;
    resultado_.Avisos << aviso;
}

void TProcessamentoRetornoCNAB::Liquida(int indice, const TDetalheRetornoCNAB& d, int tipo, TDateTime data,
                                        Currency pago) {
    TBoletoRetorno& b = boletos_[indice];
    TResultadoRetornoCNAB& r = resultado_;
    const QString numero = SemZerosAEsquerda(b.NossoNumero);
    const Currency abatimento = d.Valor(layout_.Abatimento);
    const Currency desconto = d.Valor(layout_.Desconto);
    const Currency juros = d.Valor(layout_.Juros);
    const Currency mora = d.Valor(layout_.Mora);
    const Currency tarifa = d.Valor(layout_.Tarifa);

    // More than the bank could have collected on this boleto (its value, less what the bank
    // reports given off, plus the interest and fine it reports or the boleto could have accrued):
    // nothing is booked until the clerk has confirmed the amount with the bank.
    Currency parcelas;
    for (const TParcelaBoletoRetorno& p : b.Parcelas)
        parcelas += p.ValorTotal;
    const Currency valorBoleto = std::max(b.Valor, parcelas);
    const Currency acrescimos = std::max(juros + mora, AcrescimosPossiveis(b, data));
    const Currency limite = valorBoleto - desconto - abatimento + acrescimos;
    if (pago > limite) {
        ++r.PagamentosRetidos;
        r.Avisos
            << u"Linha %1: boleto %2 / documento %3 pago %4, acima do que o banco poderia cobrar (%5 com "
               "juros e multa); aguarda a confirmação do valor com o banco e nada foi baixado."_s
                   .arg(d.LinhaInicial())
                   .arg(numero, b.NumeroDocumento, Dinheiro(pago), Dinheiro(limite));
        return;
    }

    const bool jaLiquidado = b.Status == kBoletoLiquidado;
    ++r.Liquidados;
    Evento(b.Pk, kBoletoLiquidado, data);
    b.Status = kBoletoLiquidado;
    const TDateTime credito = DataCreditoLinha(indice, d, data);
    if (!baixaIniciada_) {
        baixaIniciada_ = true;
        r.DataBaixa = data;
        r.DataCredito = credito;
    }

    // The boleto records what the bank received; a second receipt (the rest of a partial
    // payment) adds to the first.
    TAlteracaoBoletoRetorno& a = Alteracao(indice);
    if (!a.Recebido && jaLiquidado) {
        a.ValorNominal = b.ValorNominal;
        a.Desconto = b.Desconto;
        a.Juros = b.Juros;
        a.Mora = b.Mora;
        a.Despesa = b.Despesa;
    }
    const bool soma = a.Recebido || jaLiquidado;
    a.Recebido = true;
    a.DataRecebimento = r.DataBaixa;
    a.DataCredito = credito != DataVazia ? credito : b.Emissao;
    a.ValorNominal = (soma ? a.ValorNominal : Currency()) + pago;
    a.Desconto = (soma ? a.Desconto : Currency()) + desconto;
    a.Juros = (soma ? a.Juros : Currency()) + juros;
    a.Mora = (soma ? a.Mora : Currency()) + mora;
    a.Despesa = (soma ? a.Despesa : Currency()) + tarifa;

    // The instalments the payment can go to: not settled, cancelled or renegotiated elsewhere,
    // with something open. A boleto all of whose instalments are open in full is settled on
    // their totals, as the bank charged them; otherwise on what each one has open.
    std::vector<size_t> quais;
    bool inteiras = !jaLiquidado;
    for (size_t k = 0; k < b.Parcelas.size(); ++k) {
        const TParcelaBoletoRetorno& p = b.Parcelas[k];
        if (ParcelaSemBaixa(p.Status)) {
            inteiras = false;
            r.Avisos
                << u"Parcela %1 do boleto %2 já baixada, cancelada ou renegociada: não foi baixada novamente."_s
                       .arg(p.Documento.isEmpty() ? QString::number(p.Pk) : p.Documento, numero);
            continue;
        }
        if (p.ValorEmAberto != p.ValorTotal) inteiras = false;
        if (p.ValorEmAberto > Currency()) quais.push_back(k);
    }
    std::vector<Currency> bases;
    Currency inteiro;
    for (size_t k : quais) {
        const TParcelaBoletoRetorno& p = b.Parcelas[k];
        bases.push_back(inteiras ? p.ValorTotal : p.ValorEmAberto);
        inteiro += bases.back();
    }
    if (inteiras) inteiro = b.Valor;
    const auto abatimentos = RateiaPorParcelas(bases, inteiro, abatimento);
    const auto descontos = RateiaPorParcelas(bases, inteiro, desconto);
    const auto jurosParcelas = RateiaPorParcelas(bases, inteiro, juros);
    const auto moras = RateiaPorParcelas(bases, inteiro, mora);
    // Not settled in full: the instalments get what the bank received for the principal, never
    // more than each one still owes, so that the settlement and the credit match the money.
    std::vector<Currency> principais;
    if (tipo == 4)
        principais = RateiaPorParcelas(bases, inteiro, pago - juros - mora + desconto + abatimento);
    // Settled in full: the account is credited what the bank paid, each instalment its share.
    // When the bank's figures do not add up to it (a discount or a fine it did not report), what
    // was paid short is a discount and what was paid over is interest, so that the settlement,
    // the credit and the bank statement agree. Some banks report the amount net of their fee:
    // the payer paid in full, and the fee is debited by the run's fee movement. Where an
    // instalment is no longer open in full, what was paid over is no interest: it is money no
    // instalment takes, credited on its own.
    Currency devido = juros + mora - desconto - abatimento;
    for (const Currency& t : bases)
        devido += t;
    const bool ajusta = tipo == 3 && pago != devido && pago + tarifa != devido && (inteiras || pago < devido);
    const auto pagos = RateiaPorParcelas(bases, inteiro, pago);
    Currency baixado;
    for (size_t j = 0; j < quais.size(); ++j) {
        TParcelaBoletoRetorno& p = b.Parcelas[quais[j]];
        TParcelaPagaRetorno l;
        l.Parcela = p.Pk;
        l.Entidade = p.Entidade;
        l.ValorParcela = p.ValorEmAberto;
        l.BaixaTotal = tipo == 3;
        l.ValorParcelaPago =
            tipo == 3 ? bases[j] : std::max(Currency(), std::min(principais[j], p.ValorEmAberto));
        l.Abatimento = abatimentos[j];
        l.Desconto = descontos[j];
        l.Juros = jurosParcelas[j];
        l.Mora = moras[j];
        l.ValorBaixa = l.ValorParcelaPago + l.Juros + l.Mora - l.Desconto - l.Abatimento;
        if (ajusta && l.ValorBaixa != pagos[j]) {
            if (l.ValorBaixa > pagos[j])
                l.Desconto += l.ValorBaixa - pagos[j];
            else
                l.Juros += pagos[j] - l.ValorBaixa;
            l.ValorBaixa = pagos[j];
        }
        // what the run leaves open, for a later line of the same file
        p.ValorEmAberto = l.BaixaTotal ? Currency() : p.ValorEmAberto - l.ValorParcelaPago;
        baixado += l.ValorBaixa;
        r.ValorPagoBaixa += l.ValorBaixa;
        r.ParcelasPagas.push_back(l);
    }
    // a settlement (and its credit) only when some instalment was settled by it
    r.TemBaixa = !r.ParcelasPagas.empty();

    // Every cent the bank paid reaches the account: what no instalment took is credited on its
    // own and named for the clerk.
    const Currency resto = pago - baixado;
    if (resto > Currency() && !(tipo == 3 && pago + tarifa == devido)) {
        r.NaoAplicados.push_back({d.LinhaInicial(), b.Pk, numero, b.NumeroDocumento, resto});
        r.TotalNaoAplicado += resto;
        r.Avisos
            << u"Linha %1: boleto %2 / documento %3: %4 dos %5 pagos não couberam em parcela em aberto%6; "
               "creditados na conta como valor não aplicado, para conferência."_s.arg(d.LinhaInicial())
                   .arg(numero, b.NumeroDocumento, Dinheiro(resto), Dinheiro(pago),
                        jaLiquidado || quais.empty() ? u" (pagamento em duplicidade?)"_s : QString());
    }
}

// Every reason the bank wrote; banks of the 400-column returns fill the slots they do not use with
// zeros, which is no reason (no bank has a code of zeros).
void TProcessamentoRetornoCNAB::Motivos(const TDetalheRetornoCNAB& d, const QString& nossoNumero,
                                        const QString& documento) {
    for (int coluna : layout_.ColunasErro) {
        const QString codigo = d.Texto(layout_.CodigoErroLinha, coluna, layout_.CodigoErroTamanho);
        if (SemZerosAEsquerda(codigo).isEmpty()) continue;
        resultado_.Rejeicoes.push_back({codigo, nossoNumero, documento});
    }
}

void TProcessamentoRetornoCNAB::ProcessaDetalhe(const TDetalheRetornoCNAB& d) {
    TResultadoRetornoCNAB& r = resultado_;
    const Currency tarifa = d.Valor(layout_.Tarifa);
    const int tipo = d.TipoOcorrencia();
    const int i = Localiza(d);
    const bool age = tipo >= 1 && tipo <= 7 && !(somenteRejeicoes_ && tipo >= 3);
    const bool pagamento = tipo == 3 || tipo == 4;
    // what the line says it paid, told with it when nothing is booked
    const QString valor =
        pagamento ? u", valor pago %1"_s.arg(Dinheiro(d.Valor(layout_.ValorPago))) : QString();
    if (i == kAmbiguo) {
        const QString aviso =
            u"Linha %1: mais de um boleto atende ao número %2 / documento %3%4; nada foi alterado."_s
                .arg(d.LinhaInicial())
                .arg(d.NossoNumero(), d.Documento(), valor);
        if (age)
            NaoAplicada(aviso);
        else
            r.Avisos << aviso;
    }
    // A line the bank sent about a boleto the run cannot change is told, never dropped in
    // silence: above all a payment, whose money would otherwise go unnoticed.
    if (age && i == -1)
        NaoAplicada(u"Linha %1: nenhum boleto da conta com o número %2 / documento %3%4; nada foi alterado."_s
                        .arg(d.LinhaInicial())
                        .arg(d.NossoNumero(), d.Documento(), valor));
    const auto situacao = [](int status) {
        return status == kBoletoLiquidado   ? u"já liquidado"_s
               : status == kBoletoCancelado ? u"cancelado"_s
               : status == kBoletoRejeitado ? u"com entrada rejeitada"_s
                                            : u"fora de cobrança"_s;
    };
    // A boleto settled in part takes the rest of its payment; any other closed boleto nothing.
    const bool aberto = i >= 0 && boletos_[i].Status < 4;
    const bool recebe = i >= 0 && (aberto || (boletos_[i].Status == kBoletoLiquidado && ParcelasEmAberto(i)));
    if (age && i >= 0 && pagamento && !recebe) {
        const TBoletoRetorno& b = boletos_[i];
        NaoAplicada(
            u"Linha %1: boleto %2 / documento %3 %4 (pagamento em duplicidade?)%5; o pagamento não foi baixado."_s
                .arg(d.LinhaInicial())
                .arg(SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento, situacao(b.Status), valor));
    }
    // Confirmations, rejections, protests, notary submissions and cancellations of a boleto no
    // longer at the bank change nothing, and each is told.
    if (age && i >= 0 && !pagamento && !aberto) {
        const TBoletoRetorno& b = boletos_[i];
        static const char16_t* const acoes[] = {
            u"",         u"confirmação de entrada", u"rejeição de entrada", u"", u"",
            u"protesto", u"envio para cartório",    u"baixa/cancelamento"};
        NaoAplicada(u"Linha %1: %2 (ocorrência %3) do boleto %4 / documento %5 %6; nada foi alterado."_s
                        .arg(d.LinhaInicial())
                        .arg(QString::fromUtf16(acoes[tipo]), d.CodigoOcorrencia().trimmed(),
                             SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento, situacao(b.Status)));
    }
    // An occurrence of no kind changes no boleto, but the bank may give its reasons (Itaú's
    // instructions refused, 15 to 18 and 60; Banrisul's 24): they go to the report all the same.
    // Other lines of no kind carry no refusal there (a fee debit's codes say which fee it was).
    if (tipo == 0 && i != kAmbiguo && layout_.OcorrenciasComMotivos.contains(d.CodigoOcorrencia())) {
        if (i >= 0)
            Motivos(d, SemZerosAEsquerda(boletos_[i].NossoNumero), boletos_[i].NumeroDocumento);
        else
            Motivos(d, d.NossoNumero(), d.Documento());
    }
    if (age && pagamento && recebe) {
        const TBoletoRetorno& b = boletos_[i];
        const Currency pago = d.Valor(layout_.ValorPago);
        const TDateTime data = d.Data(layout_.DataOcorrencia);
        VerificaData(i, d, data, u"Data de Baixa"_s);
        // a settlement of nothing paid would forgive the debt: it settles nothing and is told
        if (pago <= Currency())
            NaoAplicada(
                u"Linha %1: boleto %2 / documento %3 liquidado sem valor pago no arquivo; nada foi baixado."_s
                    .arg(d.LinhaInicial())
                    .arg(SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento));
        else
            Liquida(i, d, tipo, data, pago);
    }
    // kind 8, a debit of fees or costs, changes no boleto: its fee is counted below like any other
    if (aberto && age && !pagamento) {
        TBoletoRetorno& b = boletos_[i];
        const TDateTime data = d.Data(layout_.DataOcorrencia);
        switch (tipo) {
        case 1:
            if (b.Status == 1 || b.Status == 2) {
                ++r.Confirmadas;
                Evento(b.Pk, kBoletoConfirmado, data);
                b.Status = kBoletoConfirmado;
                // the file's field may carry a check digit or a prefix: a number the boleto
                // already has stays
                const QString numero = d.NossoNumero();
                if (SemZerosAEsquerda(b.NossoNumero).isEmpty() && !numero.isEmpty()) {
                    Alteracao(i).NossoNumero = numero;
                    b.NossoNumero = numero;
                    TIndice& x = *indice_;
                    x.Numero[size_t(i)] = numero;
                    x.Numeros[numero].push_back(i);
                }
            }
            break;
        case 2:
            ++r.Rejeitadas;
            Evento(b.Pk, kBoletoRejeitado, data);
            b.Status = kBoletoRejeitado;
            Motivos(d, SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento);
            break;
        case 5:
            VerificaData(i, d, data, u"Data de Protesto"_s);
            ++r.Protestados;
            HistoricoParcelas(i, d, kParcelaProtesto, data, u"protesto"_s);
            break;
        case 6:
            VerificaData(i, d, data, u"Data de Envio para Cartório"_s);
            ++r.EmCartorio;
            HistoricoParcelas(i, d, kParcelaCobranca, data, u"envio para cartório"_s);
            break;
        case 7:
            VerificaData(i, d, data, u"Data de Cancelamento/Baixa"_s);
            ++r.Cancelados;
            Evento(b.Pk, kBoletoCancelado, data);
            b.Status = kBoletoCancelado;
            break;
        }
    }
    r.TotalTarifas += tarifa;
}

TResultadoRetornoCNAB TProcessamentoRetornoCNAB::Processa(const TArquivoRetornoCNAB& arquivo,
                                                          const QString& contaCorrente) {
    arquivo.VerificaEstrutura(layout_, contaCorrente);
    resultado_.TotalTarifas = Currency();
    arquivo.PercorreDetalhes(layout_, [this](const TDetalheRetornoCNAB& d) { ProcessaDetalhe(d); });
    return resultado_;
}

QString CabecalhoResumoRetorno(const TResultadoRetornoCNAB& r) {
    const int aplicadas = r.Confirmadas + r.Rejeitadas + r.Liquidados + r.Protestados + r.EmCartorio + r.Cancelados;
    const bool retidos = r.PagamentosRetidos != 0, naoAplicadas = r.LinhasNaoAplicadas != 0;
    if (aplicadas != 0 && !retidos && !naoAplicadas) return u"Operação realizada com sucesso."_s;
    if (aplicadas == 0)
        return retidos ? u"Nenhuma linha do retorno foi aplicada: há pagamentos retidos para conferência."_s
                       : u"Nenhuma linha do retorno foi aplicada."_s;
    QString s = u"Retorno aplicado em parte"_s;
    if (retidos && naoAplicadas)
        s += u": há pagamentos retidos para conferência e linhas não aplicadas"_s;
    else if (retidos)
        s += u": há pagamentos retidos para conferência"_s;
    else if (naoAplicadas)
        s += u": há linhas não aplicadas"_s;
    return s + u'.';
}

QString MensagemResumoRetorno(const TResultadoRetornoCNAB& r) {
    QString s = CabecalhoResumoRetorno(r) + u"\r"_s;
    const auto linha = [&s](const QString& rotulo, int n) {
        if (n != 0) s += rotulo + QString::number(n);
    };
    linha(u"\rEntradas Confirmadas: "_s, r.Confirmadas);
    linha(u"\rEntradas Rejeitadas.: "_s, r.Rejeitadas);
    linha(u"\rTítulos Liquidados..: "_s, r.Liquidados);
    linha(u"\rTítulos Protestados.: "_s, r.Protestados);
    linha(u"\rTítulos Em Cartório.: "_s, r.EmCartorio);
    linha(u"\rBoletos Cancelados..: "_s, r.Cancelados);
    linha(u"\rLinhas Não Aplicadas: "_s, r.LinhasNaoAplicadas);
    linha(u"\rPagamentos Retidos..: "_s, r.PagamentosRetidos);
    if (!r.TotalNaoAplicado.IsZero()) s += u"\rValor Não Aplicado..: "_s + Dinheiro(r.TotalNaoAplicado);
    if (!r.Avisos.isEmpty()) s += u"\r\r"_s + r.Avisos.join(u'\r');
    return s;
}

QStringList LinhasRelatorioRejeicoes(const std::vector<TRejeicaoRetorno>& rejeicoes,
                                     const std::map<QString, QString>& descricoes) {
    QStringList linhas;
    linhas << u"Titulo               Nro.Boleto  Erro Descrição do Erro"_s << QString(132, u'-');
    for (const TRejeicaoRetorno& r : rejeicoes) {
        const auto it = descricoes.find(r.Codigo.trimmed());
        const QString descricao = it == descricoes.end() ? QString() : it->second.left(99);
        QString l = r.Documento.leftJustified(21, u' ', true) + r.NossoNumero.leftJustified(13, u' ', true) +
                    r.Codigo.leftJustified(4, u' ', true) + descricao;
        while (l.endsWith(u' '))
            l.chop(1);
        linhas << l;
    }
    return linhas;
}
