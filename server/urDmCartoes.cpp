#include "server/urDmCartoes.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibSqlBancario.h"
#include "server/LibSqlTitulos.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;
using cadastros::LimiteData;

namespace {

// The company of a card-sale instalment :PK (its sale's).
const QString kEmpresaDaParcelaCartao = u"select V.FK_EMPRESAS from PARCELASCONTROLECARTAO P\n"
                                        "join CONTROLECARTAO V on V.PK = P.FK_CONTROLECARTAO\n"
                                        "where P.PK = :PK"_s;

const QString kLoteRecebidoSoExclusao =
    u"Lote recebido não pode ser alterado aqui: somente a exclusão do lote é permitida."_s;

const QString kRecebimentoSoInclui =
    u"O recebimento de cartões só inclui lotes: um lote gravado não é alterado nem excluído por ele."_s;

} // namespace

TrDMCadControleCartao::TrDMCadControleCartao() {
    Name = u"DmCadControleCartao"_s;
    TCvTransaction* t = NovaTransacao(u"TrControleCartao"_s);
    const QStringList colunas = {u"PK"_s,          u"FK_BAIXAPAGARRECEBER"_s, u"FK_EMPRESAS"_s,
                                 u"FK_ADMCARTAOCREDITO"_s, u"CODIGO"_s,      u"CARTAODEBITOCREDITO"_s,
                                 u"DATALANCAMENTO"_s, u"VALORVENDA"_s,       u"TAXAADMINISTRATIVA"_s,
                                 u"APROVACAO"_s,   u"EMCAIXA"_s,            u"NUMEROPARCELAS"_s,
                                 u"PARCPELAADMINISTRADORA"_s};
    TCvQuery* q = NovaQuery(
        u"QControleCartao"_s, t,
        u"select %1, V.FK_CREDITOSENTIDADES, A.CODADMCARTAO, A.NOME as NOMEADMCARTAO\n"
        "from CONTROLECARTAO V\n"
        "left join ADMCARTAOCREDITO A on A.PK = V.FK_ADMCARTAOCREDITO\n"
        "where %2\n"
        "  and V.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by V.CODIGO, V.PK"_s.arg(ColunasCom(u"V"_s, colunas),
                                         CondicaoTipoSelect(u"V"_s, u"CONTROLECARTAO"_s, u"CODIGO"_s,
                                                            u"X.FK_EMPRESAS = :FK_EMPRESAS"_s)));
    bancario::Atualiza(*this, q, u"CONTROLECARTAO"_s, colunas, colunas, {},
                       colunas + QStringList{u"FK_CREDITOSENTIDADES"_s});
    // The open value travels for reading; the database derives it from the receipts.
    const QStringList parcelas = {u"PK"_s,          u"FK_CONTROLECARTAO"_s, u"NUMEROPARCELA"_s,
                                  u"DATAREPASSE"_s, u"VALORPARCELA"_s,      u"VALORRECEBER"_s};
    TCvQuery* p = NovaQuery(u"QParcelasControleCartao"_s, t,
                            u"select %1, P.VALOREMABERTO from PARCELASCONTROLECARTAO P\n"
                            "where P.FK_CONTROLECARTAO = :PK order by P.NUMEROPARCELA, P.PK"_s.arg(
                                ColunasCom(u"P"_s, parcelas)));
    bancario::Atualiza(*this, p, u"PARCELASCONTROLECARTAO"_s, parcelas, parcelas, {},
                       parcelas + QStringList{u"VALOREMABERTO"_s});
    LigaDetalhe(p, q, u"FK_CONTROLECARTAO"_s);
    TCvDataSetProvider& vendas = NovoProvider(u"dspCadControleCartao"_s, q);
    vendas.ChaveComEmpresa(u"FK_ADMCARTAOCREDITO"_s, u"ADMCARTAOCREDITO"_s);
    // the instalments divide the sale and receive it less its fee: checked once the packet is whole
    vendas.ConfereRegrasDelta = true;
}

TrDMBaixaControleCartao::TrDMBaixaControleCartao() {
    Name = u"DmBaixaControleCartao"_s;
    TCvTransaction* t = NovaTransacao(u"TrBaixaControleCartao"_s);

    // Open instalments to receive. The client lowers their open values on screen; the database
    // derives them from the receipts, so nothing it writes here is taken.
    TCvQuery* b = NovaQuery(
        u"QBaixaControleCartao"_s, t,
        u"select P.PK, P.DATAREPASSE, P.NUMEROPARCELA, P.VALORRECEBER, P.VALOREMABERTO, V.APROVACAO,\n"
        "  V.NUMEROPARCELAS, V.VALORVENDA, V.TAXAADMINISTRATIVA, V.CARTAODEBITOCREDITO, V.DATALANCAMENTO,\n"
        "  V.FK_EMPRESAS\n"
        "from PARCELASCONTROLECARTAO P\n"
        "join CONTROLECARTAO V on V.PK = P.FK_CONTROLECARTAO\n"
        "where V.FK_EMPRESAS = :Fk_Empresas and V.FK_ADMCARTAOCREDITO = :Fk_AdmCartao\n"
        "  and ((:CartaoDebito = 'S' and V.CARTAODEBITOCREDITO = 'D')\n"
        "    or (:CartaoCredito = 'S' and V.CARTAODEBITOCREDITO = 'C'))\n"
        "  and %1 and %2\n"
        "  and P.VALOREMABERTO > 0"_s.arg(LimiteData(u"P.DATAREPASSE"_s, u">="_s, u"DataInicial"_s),
                                           LimiteData(u"P.DATAREPASSE"_s, u"<="_s, u"DataFinal"_s)));
    NovoUpdateSql(b, {}, {}, {},
                  u"select PK, DATAREPASSE, NUMEROPARCELA, VALORRECEBER, VALOREMABERTO\n"
                  "from PARCELASCONTROLECARTAO where PK = :PK"_s);
    NovoProvider(u"dspBaixaControleCartao"_s, b);

    // A payout: one movement with its receipts, applied in one call. Only a movement that received
    // card instalments is deleted here.
    const QStringList movimento = {u"PK"_s,          u"FK_EMPRESAS"_s, u"FK_HISTORICOS"_s,
                                   u"FK_CONTACORRENTE"_s, u"DESCRICAOHISTORICO"_s, u"DOCUMENTO"_s,
                                   u"DEBITOCREDITO"_s, u"DATAEMISSAO"_s, u"VALOR"_s,
                                   u"DATACOMPENSACAO"_s, u"VINCULADO"_s, u"LANCAMENTO"_s};
    TCvQuery* m =
        NovaQuery(u"QMovtoContaCorrente"_s, t,
                  u"select %1 from MOVTOCONTACORRENTE M where 1 <> 1"_s.arg(ColunasCom(u"M"_s, movimento)));
    bancario::Atualiza(*this, m, u"MOVTOCONTACORRENTE"_s, movimento, movimento, bancario::ExcluiMovimento(u"C"_s));
    const QStringList recebimento = {u"PK"_s, u"FK_MOVTOCONTACORRENTE"_s, u"FK_PARCELASCONTROLECARTAO"_s,
                                     u"VALORRECEBIDO"_s};
    TCvQuery* r = NovaQuery(u"QRecebimentoParcControleCartao"_s, t,
                            u"select %1 from RECEBIMENTOPARCCONTROLECARTAO R where R.FK_MOVTOCONTACORRENTE = :PK\n"
                            "order by R.PK"_s.arg(ColunasCom(u"R"_s, recebimento)));
    AtualizaTabela(r, u"RECEBIMENTOPARCCONTROLECARTAO"_s, recebimento);
    LigaDetalhe(r, m, u"FK_MOVTOCONTACORRENTE"_s);
    // The movement of a payout changes only through the card modules (the database holds the rule).
    const std::vector<std::pair<QString, QString>> marcas = {{u"LUMETRA_DONOMOVIMENTO"_s, u"CARTAO"_s}};
    auto& pagamento = NovoProvider(u"dspCadMovtoContaCorrente"_s, m);
    pagamento.MarcasTransacao = marcas;
    pagamento.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    pagamento.ChavesComEmpresa.push_back({u"FK_PARCELASCONTROLECARTAO"_s, kEmpresaDaParcelaCartao});
    // The receipts form only adds a batch (a new movement with its receipts): a stored batch is
    // neither changed nor deleted through it, whatever a client sends (the received-batch list
    // reverses a batch, with its own right).
    const auto soInclui = [](const TLinhaAplicada& linha) {
        if (linha.Tipo != 2) throw Exception(kRecebimentoSoInclui);
    };
    pagamento.ValidaLinha = soInclui;
    pagamento.ValidaLinhaDetalhe.push_back({r, soInclui});

    // Received batches of the company `iFk_Empresas` (one of the user's, as every company parameter
    // is): the movement `iPk` whatever the other filters, and the movements that received
    // instalments (of the administrator, unless 0) in the period and account. A movement of
    // another company is never listed, so it cannot be reversed from here while this one is
    // selected, not even through its key.
    TCvQuery* l = NovaQuery(
        u"qMovtoCCBaixaControleCartao"_s, t,
        u"select M.PK, M.FK_EMPRESAS, M.DATAEMISSAO, M.VALOR, M.DESCRICAOHISTORICO, M.DATACOMPENSACAO,\n"
        "  M.VINCULADO, M.LANCAMENTO, CC.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO,\n"
        "  B.NOMEREDUZIDO,\n"
        "  (select first 1 AD.NOME from RECEBIMENTOPARCCONTROLECARTAO R\n"
        "     join PARCELASCONTROLECARTAO P on P.PK = R.FK_PARCELASCONTROLECARTAO\n"
        "     join CONTROLECARTAO V on V.PK = P.FK_CONTROLECARTAO\n"
        "     join ADMCARTAOCREDITO AD on AD.PK = V.FK_ADMCARTAOCREDITO\n"
        "     where R.FK_MOVTOCONTACORRENTE = M.PK order by R.PK) as ADMINISTRADORACARTAO\n"
        "from MOVTOCONTACORRENTE M\n"
        "left join CONTACORRENTE CC on CC.PK = M.FK_CONTACORRENTE\n"
        "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = A.FK_BANCOS\n"
        "where M.FK_EMPRESAS = :iFk_Empresas\n"
        "  and (M.PK = :iPk\n"
        "    or (%1 and %2\n"
        "      and (:iFK_ContaCorrente = 0 or M.FK_CONTACORRENTE = :iFK_ContaCorrente)\n"
        "      and exists (select 1 from RECEBIMENTOPARCCONTROLECARTAO R\n"
        "        join PARCELASCONTROLECARTAO P on P.PK = R.FK_PARCELASCONTROLECARTAO\n"
        "        join CONTROLECARTAO V on V.PK = P.FK_CONTROLECARTAO\n"
        "        where R.FK_MOVTOCONTACORRENTE = M.PK\n"
        "          and (:iFk_AdmCartao = 0 or V.FK_ADMCARTAOCREDITO = :iFk_AdmCartao))))\n"
        "order by M.DATAEMISSAO, M.PK"_s.arg(LimiteData(u"M.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s),
                                             LimiteData(u"M.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s)));
    // The list only reverses a batch (its movement deleted with its receipts): a batch is neither
    // added nor changed from here (the provider refuses a changed row before any statement runs).
    // The change statement writes nothing: it only names the table whose rows the list keeps, which
    // the company checks of a deletion read from it (the list's SQL opens with a subselect's FROM).
    NovoUpdateSql(
        l, {}, u"update MOVTOCONTACORRENTE set PK = PK where PK = :OLD_PK"_s,
        bancario::ExcluiMovimento(u"C"_s),
        u"select PK, FK_EMPRESAS, DATAEMISSAO, VALOR, DESCRICAOHISTORICO, DATACOMPENSACAO, VINCULADO,\n"
        "  LANCAMENTO from MOVTOCONTACORRENTE where PK = :PK"_s);
    // The instalments a batch received; their open values come back from the database when the
    // batch goes.
    TCvQuery* pm = NovaQuery(
        u"qParcContrCartaoMovCC"_s, t,
        u"select P.PK, P.DATAREPASSE, P.NUMEROPARCELA, P.VALORRECEBER, P.VALORPARCELA, P.VALOREMABERTO,\n"
        "  V.NUMEROPARCELAS, V.PARCPELAADMINISTRADORA, V.VALORVENDA, V.TAXAADMINISTRATIVA,\n"
        "  V.CARTAODEBITOCREDITO, V.DATALANCAMENTO\n"
        "from PARCELASCONTROLECARTAO P\n"
        "join CONTROLECARTAO V on V.PK = P.FK_CONTROLECARTAO\n"
        "where exists (select 1 from RECEBIMENTOPARCCONTROLECARTAO R\n"
        "  where R.FK_PARCELASCONTROLECARTAO = P.PK and R.FK_MOVTOCONTACORRENTE = :PK)\n"
        "order by P.PK"_s);
    NovoUpdateSql(pm, {}, {}, {}, {});
    LigaDetalhe(pm, l);
    auto& lotes = NovoProvider(u"dspMovtoCCBaixaControleCartao"_s, l);
    lotes.MarcasTransacao = marcas;
    lotes.ValidaLinha = [](const TLinhaAplicada& linha) {
        if (linha.Tipo == 1) throw Exception(kLoteRecebidoSoExclusao);
    };
}
