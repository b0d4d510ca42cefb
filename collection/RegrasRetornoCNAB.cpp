#include "collection/RegrasRetornoCNAB.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <array>
#include <string_view>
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

// A key of the sorted lists: its first 16 UTF-16 units packed four to a word (blank units as
// 0), so that most comparisons of the sort and of the searches read no string; the text (the
// boleto's, or the one searched for) decides between keys that share those units. The order is
// the strings' own (unit by unit, a prefix first), which the "begins with" ranges rely on.
struct TChave {
    std::array<quint64, 4> Inicio{};
    int Boleto = -1; // -1: the text searched for

    TChave() = default;
    TChave(const QString& texto, int boleto) : Boleto(boleto) {
        const qsizetype n = std::min<qsizetype>(texto.size(), 16);
        for (qsizetype k = 0; k < n; ++k)
            Inicio[size_t(k / 4)] |= quint64(texto[k].unicode()) << (48 - 16 * (k % 4));
    }
};

using TListaOrdenada = std::vector<TChave>;

std::u16string_view Vista(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size())};
}

// Orders the keys of one list by text; `Desempate` orders equal texts by boleto (the sort),
// without it equal texts are equivalent (the searches).
struct TOrdem {
    const std::vector<QString>& Textos;
    const QString* Procurado = nullptr;
    bool Desempate = false;

    const QString& Texto(const TChave& c) const { return c.Boleto < 0 ? *Procurado : Textos[size_t(c.Boleto)]; }
    bool operator()(const TChave& a, const TChave& b) const {
        // word by word: the arrays' own == calls memcmp, which took a fifth of the searches
        for (size_t k = 0; k < a.Inicio.size(); ++k)
            if (a.Inicio[k] != b.Inicio[k]) return a.Inicio[k] < b.Inicio[k];
        const int c = Vista(Texto(a)).compare(Vista(Texto(b)));
        return c != 0 ? c < 0 : Desempate && a.Boleto < b.Boleto;
    }
};

// The entries of a sorted list whose text is `chave`.
std::pair<TListaOrdenada::const_iterator, TListaOrdenada::const_iterator>
Iguais(const TListaOrdenada& lista, const std::vector<QString>& textos, const QString& chave) {
    return std::equal_range(lista.begin(), lista.end(), TChave(chave, -1), TOrdem{textos, &chave});
}

// The entries of a sorted list whose text begins with `prefixo`.
std::pair<TListaOrdenada::const_iterator, TListaOrdenada::const_iterator>
Faixa(const TListaOrdenada& lista, const std::vector<QString>& textos, const QString& prefixo) {
    if (prefixo.isEmpty()) return {lista.begin(), lista.end()};
    const auto inicio = std::lower_bound(lista.begin(), lista.end(), TChave(prefixo, -1), TOrdem{textos, &prefixo});
    // every text that begins with the prefix sorts before the prefix with its last character raised
    QString depois = prefixo;
    if (depois.back().unicode() == 0xFFFF) {
        auto fim = inicio;
        while (fim != lista.end() && textos[size_t(fim->Boleto)].startsWith(prefixo))
            ++fim;
        return {inicio, fim};
    }
    depois.back() = QChar(char16_t(depois.back().unicode() + 1));
    const auto fim = std::lower_bound(inicio, lista.end(), TChave(depois, -1), TOrdem{textos, &depois});
    return {inicio, fim};
}

} // namespace

// The boletos by bank number and by document, sorted once: the exact search and the "begins
// with" one are both binary searches, so that a detail never scans the boletos and building the
// index costs one sort, not an allocation per boleto. A number the run itself gives a boleto (a
// confirmation of a boleto without one) goes into a small map beside the sorted list.
struct TProcessamentoRetornoCNAB::TIndice {
    TListaOrdenada Numeros;    // by Numero
    TListaOrdenada Documentos; // by Documento
    std::vector<QString> Numero;    // per boleto: the number without leading zeros, as the boletos came
    std::vector<QString> Documento; // per boleto: the document trimmed
    // A number the run itself gives a boleto (a confirmation of a boleto without one): by number
    // for the exact search, by boleto for its current number.
    std::unordered_map<QString, std::vector<int>> NumerosDaExecucao;
    std::unordered_map<int, QString> NumeroDado;

    const QString& NumeroAtual(int i) const {
        const auto it = NumeroDado.find(i);
        return it == NumeroDado.end() ? Numero[size_t(i)] : it->second;
    }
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
    TIndice& x = *indice_;
    const int n = int(boletos_.size());
    x.Numero.reserve(n);
    x.Documento.reserve(n);
    x.Numeros.reserve(n);
    x.Documentos.reserve(n);
    for (int i = 0; i < n; ++i) {
        x.Numero.push_back(SemZerosAEsquerda(boletos_[i].NossoNumero));
        x.Documento.push_back(boletos_[i].NumeroDocumento.trimmed());
        x.Numeros.emplace_back(x.Numero[i], i);
        x.Documentos.emplace_back(x.Documento[i], i);
    }
    std::sort(x.Numeros.begin(), x.Numeros.end(), TOrdem{x.Numero, nullptr, true});
    std::sort(x.Documentos.begin(), x.Documentos.end(), TOrdem{x.Documento, nullptr, true});
}

TProcessamentoRetornoCNAB::~TProcessamentoRetornoCNAB() = default;

int TProcessamentoRetornoCNAB::Localiza(const TDetalheRetornoCNAB& d) {
    const TIndice& x = *indice_;
    // Only boletos still waiting for the bank can be changed; a status the run itself left counts.
    const auto aberto = [this](int i) { return boletos_[i].Status < 4; };
    int achado = -1;
    int quantos = 0;
    int fechado = -1; // a boleto named exactly by the line that is no longer open
    const auto conta = [&](int i) {
        achado = i;
        return ++quantos < 2;
    };
    const auto resultado = [&]() { return quantos == 0 ? -1 : quantos == 1 ? achado : kAmbiguo; };
    // The boletos whose key is exactly `chave` (and, by number, those given it by this run). A
    // closed one is remembered: the line names it, and no other boleto may take its place.
    const auto busca = [&](const TListaOrdenada& lista, const QString& chave, auto&& aceita) {
        const auto [inicio, fim] = Iguais(lista, &lista == &x.Numeros ? x.Numero : x.Documento, chave);
        for (auto it = inicio; it != fim; ++it) {
            if (!aceita(it->Boleto)) continue;
            if (!aberto(it->Boleto)) {
                if (fechado < 0) fechado = it->Boleto;
                continue;
            }
            if (!conta(it->Boleto)) return;
        }
        if (&lista != &x.Numeros) return;
        const auto novo = x.NumerosDaExecucao.find(chave);
        if (novo == x.NumerosDaExecucao.end()) return;
        for (int i : novo->second) {
            if (!aceita(i)) continue;
            if (!aberto(i)) {
                if (fechado < 0) fechado = i;
                continue;
            }
            if (!conta(i)) return;
        }
    };
    // walks a range of a sorted list while fewer than two open candidates were found
    const auto percorre = [&](auto inicio, auto fim, auto&& aceita) {
        for (auto it = inicio; it != fim; ++it)
            if (aberto(it->Boleto) && aceita(it->Boleto) && !conta(it->Boleto)) return;
    };
    // The "begins with" search is for numbers and documents the bank shortened: a line whose
    // boleto exists is that boleto's alone, even when it was settled, rejected or cancelled
    // already (a line repeated in the file or in a later file), so that no other customer's
    // boleto is settled with its money.
    const QString documento = d.Documento();
    if (layout_.BaixaPorDocumento) {
        busca(x.Documentos, documento, [](int) { return true; });
        if (quantos) return resultado();
        if (fechado >= 0) return fechado;
        const auto [ini, fim] = Faixa(x.Documentos, x.Documento, documento);
        percorre(ini, fim, [](int) { return true; });
        return resultado();
    }
    const QString numero = d.NossoNumero();
    busca(x.Numeros, numero, [&](int i) { return x.Documento[i] == documento; });
    if (quantos) return resultado();
    if (fechado >= 0) return fechado;
    // the same number with a document that begins with the file's (a blank one, for instance)
    // comes before any number that merely begins with the file's
    busca(x.Numeros, numero, [&](int i) { return x.Documento[i].startsWith(documento); });
    if (quantos) return resultado();
    if (fechado >= 0) return fechado;
    // the narrower of the two ranges is walked
    const auto [ni, nf] = Faixa(x.Numeros, x.Numero, numero);
    const auto [di, df] = Faixa(x.Documentos, x.Documento, documento);
    if (nf - ni <= df - di)
        percorre(ni, nf, [&](int i) { return x.Documento[i].startsWith(documento); });
    else
        percorre(di, df, [&](int i) { return x.NumeroAtual(i).startsWith(numero); });
    return resultado();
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
}

void TProcessamentoRetornoCNAB::HistoricoParcelas(int indice, int status, TDateTime data) {
    for (const TParcelaBoletoRetorno& p : boletos_[indice].Parcelas)
        resultado_.HistoricosParcela.push_back({p.Pk, status, data});
}

void TProcessamentoRetornoCNAB::Liquida(int indice, const TDetalheRetornoCNAB& d, int tipo, TDateTime data) {
    TBoletoRetorno& b = boletos_[indice];
    TResultadoRetornoCNAB& r = resultado_;
    ++r.Liquidados;
    Evento(b.Pk, kBoletoLiquidado, data);
    b.Status = kBoletoLiquidado;
    const TDateTime credito = d.Data(layout_.DataCredito);
    if (!baixaIniciada_) {
        baixaIniciada_ = true;
        r.DataBaixa = data;
        r.DataCredito = credito;
    }
    const Currency pago = d.Valor(layout_.ValorPago);
    const Currency abatimento = d.Valor(layout_.Abatimento);
    const Currency desconto = d.Valor(layout_.Desconto);
    const Currency juros = d.Valor(layout_.Juros);
    const Currency mora = d.Valor(layout_.Mora);

    TAlteracaoBoletoRetorno& a = Alteracao(indice);
    a.Recebido = true;
    a.DataRecebimento = r.DataBaixa;
    a.DataCredito = credito != DataVazia ? credito : b.Emissao;
    a.ValorNominal = pago;
    a.Desconto = desconto;
    a.Juros = juros;
    a.Mora = mora;
    a.Despesa = d.Valor(layout_.Tarifa);

    std::vector<Currency> totais;
    for (const TParcelaBoletoRetorno& p : b.Parcelas)
        totais.push_back(p.ValorTotal);
    const auto abatimentos = RateiaPorParcelas(totais, b.Valor, abatimento);
    const auto descontos = RateiaPorParcelas(totais, b.Valor, desconto);
    const auto jurosParcelas = RateiaPorParcelas(totais, b.Valor, juros);
    const auto moras = RateiaPorParcelas(totais, b.Valor, mora);
    // Not settled in full: the instalments get what the bank received for the principal, never
    // more than each one still owes, so that the settlement and the credit match the money.
    std::vector<Currency> principais;
    if (tipo == 4)
        principais = RateiaPorParcelas(totais, b.Valor, pago - juros - mora + desconto + abatimento);
    // Settled in full: the account is credited what the bank paid, each instalment its share.
    // When the bank's figures do not add up to it (a discount or a fine it did not report), what
    // was paid short is a discount and what was paid over is interest, so that the settlement,
    // the credit and the bank statement agree. Some banks report the amount net of their fee:
    // the payer paid in full, and the fee is debited by the run's fee movement.
    Currency devido = juros + mora - desconto - abatimento;
    for (const Currency& t : totais)
        devido += t;
    const Currency tarifa = d.Valor(layout_.Tarifa);
    const bool ajusta = tipo == 3 && pago != devido && pago + tarifa != devido;
    const auto pagos = RateiaPorParcelas(totais, b.Valor, pago);
    for (size_t k = 0; k < b.Parcelas.size(); ++k) {
        const TParcelaBoletoRetorno& p = b.Parcelas[k];
        if (ParcelaSemBaixa(p.Status)) {
            r.Avisos
                << u"Parcela %1 do boleto %2 já baixada, cancelada ou renegociada: não foi baixada novamente."_s
                       .arg(p.Documento.isEmpty() ? QString::number(p.Pk) : p.Documento,
                            SemZerosAEsquerda(b.NossoNumero));
            continue;
        }
        TParcelaPagaRetorno l;
        l.Parcela = p.Pk;
        l.Entidade = p.Entidade;
        l.ValorParcela = p.ValorEmAberto;
        l.BaixaTotal = tipo == 3;
        l.ValorParcelaPago =
            tipo == 3 ? p.ValorTotal : std::max(Currency(), std::min(principais[k], p.ValorEmAberto));
        l.Abatimento = abatimentos[k];
        l.Desconto = descontos[k];
        l.Juros = jurosParcelas[k];
        l.Mora = moras[k];
        l.ValorBaixa = l.ValorParcelaPago + l.Juros + l.Mora - l.Desconto - l.Abatimento;
        if (ajusta && l.ValorBaixa != pagos[k]) {
            if (l.ValorBaixa > pagos[k])
                l.Desconto += l.ValorBaixa - pagos[k];
            else
                l.Juros += pagos[k] - l.ValorBaixa;
            l.ValorBaixa = pagos[k];
        }
        r.ValorPagoBaixa += l.ValorBaixa;
        r.ParcelasPagas.push_back(l);
    }
    // a settlement (and its credit) only when some instalment was settled by it
    r.TemBaixa = !r.ParcelasPagas.empty();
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
    if (i == kAmbiguo)
        r.Avisos << u"Linha %1: mais de um boleto atende ao número %2 / documento %3; nada foi alterado."_s
                        .arg(d.LinhaInicial())
                        .arg(d.NossoNumero(), d.Documento());
    const bool age = tipo >= 1 && tipo <= 7 && !(somenteRejeicoes_ && tipo >= 3);
    // A line the bank sent about a boleto the run cannot change is told, never dropped in
    // silence: above all a payment, whose money would otherwise go unnoticed.
    if (age && i == -1)
        r.Avisos << u"Linha %1: nenhum boleto em aberto com o número %2 / documento %3; nada foi alterado."_s
                        .arg(d.LinhaInicial())
                        .arg(d.NossoNumero(), d.Documento());
    const bool aberto = i >= 0 && boletos_[i].Status < 4;
    if (age && i >= 0 && !aberto && (tipo == 3 || tipo == 4)) {
        const TBoletoRetorno& b = boletos_[i];
        const QString situacao = b.Status == kBoletoLiquidado ? u"já liquidado"_s
                                 : b.Status == kBoletoCancelado ? u"cancelado"_s
                                 : b.Status == kBoletoRejeitado ? u"com entrada rejeitada"_s
                                                                : u"fora de cobrança"_s;
        r.Avisos << u"Linha %1: boleto %2 / documento %3 %4 (pagamento em duplicidade?); o pagamento não foi baixado."_s
                        .arg(d.LinhaInicial())
                        .arg(SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento, situacao);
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
    // kind 8, a debit of fees or costs, changes no boleto: its fee is counted below like any other
    if (aberto && age) {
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
                    indice_->NumerosDaExecucao[numero].push_back(i);
                    indice_->NumeroDado[i] = numero;
                }
            }
            break;
        case 2:
            ++r.Rejeitadas;
            Evento(b.Pk, kBoletoRejeitado, data);
            b.Status = kBoletoRejeitado;
            Motivos(d, SemZerosAEsquerda(b.NossoNumero), b.NumeroDocumento);
            break;
        case 3:
        case 4:
            VerificaData(i, d, data, u"Data de Baixa"_s);
            Liquida(i, d, tipo, data);
            break;
        case 5:
            VerificaData(i, d, data, u"Data de Protesto"_s);
            ++r.Protestados;
            HistoricoParcelas(i, kParcelaProtesto, data);
            break;
        case 6:
            VerificaData(i, d, data, u"Data de Envio para Cartório"_s);
            ++r.EmCartorio;
            HistoricoParcelas(i, kParcelaCobranca, data);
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

QString MensagemResumoRetorno(const TResultadoRetornoCNAB& r) {
    QString s = u"Operação realizada com sucesso.\r"_s;
    const auto linha = [&s](const QString& rotulo, int n) {
        if (n != 0) s += rotulo + QString::number(n);
    };
    linha(u"\rEntradas Confirmadas: "_s, r.Confirmadas);
    linha(u"\rEntradas Rejeitadas.: "_s, r.Rejeitadas);
    linha(u"\rTítulos Liquidados..: "_s, r.Liquidados);
    linha(u"\rTítulos Protestados.: "_s, r.Protestados);
    linha(u"\rTítulos Em Cartório.: "_s, r.EmCartorio);
    linha(u"\rBoletos Cancelados..: "_s, r.Cancelados);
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
