#include "server/LibCamposObrigatorios.h"
#include <QRegularExpression>
#include <span>

using namespace Qt::StringLiterals;

namespace {

struct TNomeCampo {
    const char16_t* Coluna;
    const char16_t* Nome;
};

// The fields as the forms show them.
constexpr TNomeCampo kNomesCampos[] = {
    {u"FK_EMPRESAS", u"Empresa"},
    {u"FK_CONTACORRENTE", u"Conta corrente"},
    {u"DEBITOCREDITO", u"Débito/Crédito"},
    {u"DATAEMISSAO", u"Data de emissão"},
    {u"VALOR", u"Valor"},
    {u"FK_CONTROLECHEQUE", u"Cheque"},
    {u"FK_STATUSCHEQUE", u"Situação"},
    {u"DATAOCORRENCIA", u"Data da ocorrência"},
    {u"VALORVENDA", u"Valor da venda"},
    {u"FK_CONTROLECARTAO", u"Venda em cartão"},
    {u"NUMEROPARCELA", u"Número da parcela"},
    {u"FK_PARCELASCONTROLECARTAO", u"Parcela do cartão"},
    {u"VALORRECEBIDO", u"Valor recebido"},
    {u"FK_PARCPAGARRECEBER", u"Parcela"},
    {u"FK_STATUSPARCPAGARRECEBER", u"Situação"},
    {u"DATA", u"Data"},
    {u"FK_BOLETOS", u"Boleto"},
    {u"FK_STATUSBOLETO", u"Situação"},
    {u"FK_BAIXAPAGARRECEBER", u"Baixa"},
    {u"FK_PARCELAPAGARRECEBER", u"Parcela"},
    {u"FK_AREAS", u"Área"},
    {u"FK_CENTROCUSTO", u"Centro de custo"},
    {u"FK_CLASSFINANCEIRA", u"Classificação financeira"},
    {u"ANO", u"Ano"},
    {u"MES", u"Mês"},
};

// What the rows of each table are, with the preposition the field's name takes before it.
constexpr TNomeCampo kNomesTabelas[] = {
    {u"MOVTOCONTACORRENTE", u"do lançamento bancário"},
    {u"COPIACHEQUE", u"do cheque emitido"},
    {u"CONTROLECHEQUE", u"do cheque recebido"},
    {u"HISTORICOCHEQUE", u"da ocorrência do cheque"},
    {u"CONTROLECARTAO", u"da venda em cartão"},
    {u"PARCELASCONTROLECARTAO", u"da parcela da venda em cartão"},
    {u"RECEBIMENTOPARCCONTROLECARTAO", u"do recebimento da parcela do cartão"},
    {u"HISTORICOPARCPAGARRECEBER", u"da ocorrência da parcela"},
    {u"LOTEBOLETOS", u"do lote de boletos"},
    {u"HISTORICOBOLETO", u"da ocorrência do boleto"},
    {u"PARCELASPAGASBAIXA", u"da parcela baixada"},
    {u"APROPRIACAOAREAS", u"da apropriação por área"},
    {u"APROPRIACAOCENTROCUSTO", u"da apropriação por centro de custo"},
    {u"APROPRIACAOCLASSFINANCEIRA", u"da apropriação por classificação financeira"},
    {u"PREVISAOAREAS", u"da previsão orçamentária por área"},
    {u"PREVISAOCENTROCUSTO", u"da previsão orçamentária por centro de custo"},
    {u"PREVISAOCLASSFINANCEIRA", u"da previsão orçamentária por classificação financeira"},
    {u"PREVISAOCLASSFINANCEIRAXCC",
     u"da previsão orçamentária por classificação financeira e centro de custo"},
};

const char16_t* Procura(std::span<const TNomeCampo> nomes, QStringView chave) {
    for (const TNomeCampo& n : nomes)
        if (chave == QStringView(n.Coluna)) return n.Nome;
    return nullptr;
}

} // namespace

std::optional<QString> MensagemCampoObrigatorio(const QString& mensagemBanco) {
    static const QRegularExpression nulo(
        uR"re(validation error for column "([A-Za-z0-9_$]+)"\."([A-Za-z0-9_$]+)", value "\*\*\* null \*\*\*")re"_s);
    const QRegularExpressionMatch m = nulo.match(mensagemBanco);
    if (!m.hasMatch()) return std::nullopt;
    const QString tabela = m.captured(1).toUpper();
    const QString coluna = m.captured(2).toUpper();
    // (a new row whose key neither the client nor the database drew)
    if (coluna == u"PK"_s)
        return u"O registro não pode ser gravado sem a sua chave (PK de %1)."_s.arg(tabela);
    const char16_t* campo = Procura(kNomesCampos, coluna);
    const char16_t* deQue = Procura(kNomesTabelas, tabela);
    if (campo && deQue)
        return u"O campo \"%1\" %2 deve ser preenchido."_s.arg(QString::fromUtf16(campo),
                                                               QString::fromUtf16(deQue));
    return u"O campo \"%1\" da tabela %2 deve ser preenchido."_s.arg(coluna, tabela);
}
