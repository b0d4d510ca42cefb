#include "server/urDmIntegracaoContabil.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"

using namespace Qt::StringLiterals;

namespace {

// The analytic account of an owner (`dono` is the owner's column in CONTACONTABILANALITICA,
// `chave` the row's key of that owner) of kind `tipo` (an SQL expression; empty: any kind), of the
// row's company or of none, as column `nome`; empty when there is none (the row stays).
QString Conta(const QString& dono, const QString& chave, const QString& tipo, const QString& empresa,
              const QString& nome) {
    const QString condTipo = tipo.isEmpty() ? QString() : u" and CA.FK_TIPOCONTACONTABIL = "_s + tipo;
    return u"(select first 1 CA.CONTA from CONTACONTABILANALITICA CA\n"
           "    where CA.%1 = %2%3 and (CA.FK_EMPRESAS is null or CA.FK_EMPRESAS = %4) order by CA.PK) as %5"_s
               .arg(dono, chave, condTipo, empresa, nome);
}

// Entity account of a side: clients 7, suppliers 9; their advances 8 and 10.
QString TipoCliFor(const QString& lado) {
    return u"iif(%1 = 'R', 7, 9)"_s.arg(lado);
}

// Settlements of a side in the period, one row per paid instalment, by payment type.
QString Baixas(const QString& tipos, const QString& extras, const QString& juncoes = {}) {
    return u"select "_s +
           Conta(u"FK_ENTIDADES"_s, u"PB.FK_ENTIDADES"_s, TipoCliFor(u"B.PAGARRECEBER"_s), u"B.FK_EMPRESAS"_s,
                 u"CONTACLIFOR"_s) +
           u",\n  E.NOME as NOMEENTIDADE, PB.PK as PKPARCELASPAGASBAIXA, PB.VALORABATIMENTOS, "
           u"PB.VALORDESCONTO,\n"
           "  PB.VALORJUROS, PB.VALORMORA, PB.VALORPARCELAPAGO, B.PK, B.DESCRICAOHISTORICO, "
           "B.DOCUMENTOBAIXA,\n"
           "  B.DATABAIXA%1\n"
           "from BAIXAPAGARRECEBER B\n"
           "join PARCELASPAGASBAIXA PB on PB.FK_BAIXAPAGARRECEBER = B.PK\n"
           "left join ENTIDADES E on E.PK = PB.FK_ENTIDADES\n"
           "left join TIPOPAGAMENTORECEBIMENTO TP on TP.PK = B.FK_TIPOPAGAMENTORECEBIMENTO%3\n"
           "where B.FK_EMPRESAS = :iFk_Empresas and B.PAGARRECEBER = :sPagarReceber\n"
           "  and B.DATABAIXA between :dInicial and :dFinal and TP.CODIGO in (%2)\n"
           "order by B.DATABAIXA, B.PK, PB.PK"_s.arg(extras, tipos, juncoes);
}

QString ContaBanco(const QString& chave, const QString& empresa, const QString& nome) {
    return Conta(u"FK_CONTACORRENTE"_s, chave, u"4"_s, empresa, nome);
}

} // namespace

TRDMExportacaoContabil::TRDMExportacaoContabil() {
    Name = u"DMExportacaoContabil"_s;
    TCvTransaction* t = NovaTransacao(u"TrExportacaoContabilFoli"_s);
    TCvTransaction* tc = NovaTransacao(u"TrConfigLctoContabil"_s);

    // Manual movements only: none made by a settlement, a cheque occurrence, an issued cheque
    // (exported as a loose cheque or with its settlement), a discount batch, an entity credit, a
    // transfer (either side) or a card receipt.
    NovaQuery(
        u"qMovtoContaCorrente"_s, t,
        u"select M.PK, M.DESCRICAOHISTORICO, M.DEBITOCREDITO, M.DATACOMPENSACAO, M.DATAEMISSAO, "
        u"M.VINCULADO,\n"
        "  M.VALOR, "_s +
            ContaBanco(u"M.FK_CONTACORRENTE"_s, u"M.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) + u",\n  "_s +
            Conta(u"FK_HISTORICO"_s, u"M.FK_HISTORICOS"_s, {}, u"M.FK_EMPRESAS"_s,
                  u"CONTACONTABILHISTORICO"_s) +
            u"\nfrom MOVTOCONTACORRENTE M\n"
            "where M.FK_EMPRESAS = :iFk_Empresas and M.DATAEMISSAO between :dInicial and :dFinal\n"
            "  and M.FK_BAIXAPAGARRECEBER is null and M.FK_HISTORICOCHEQUE is null\n"
            "  and M.FK_DESCONTODUPLICATAS is null and M.FK_CREDITOSENTIDADES is null\n"
            "  and M.FK_COPIACHEQUE is null\n"
            "  and M.FK_MOVTOCONTACORRENTE is null\n"
            "  and not exists (select 1 from MOVTOCONTACORRENTE M2 where M2.FK_MOVTOCONTACORRENTE = M.PK)\n"
            "  and not exists (select 1 from RECEBIMENTOPARCCONTROLECARTAO R where R.FK_MOVTOCONTACORRENTE = "
            "M.PK)\n"
            "  and not exists (select 1 from PARCELASCONTROLECARTAO PC where PC.FK_MOVTOCONTACORRENTE = "
            "M.PK)\n"
            "order by M.DATAEMISSAO, M.PK"_s);
    NovoProvider(u"dspMovtoContaCorrente"_s);

    NovaQuery(u"qTitulosPagarReceber"_s, t,
              u"select "_s +
                  Conta(u"FK_ENTIDADES"_s, u"T.FK_ENTIDADES"_s, TipoCliFor(u"T.PAGARRECEBER"_s),
                        u"T.FK_EMPRESAS"_s, u"CONTACLIFOR"_s) +
                  u",\n  T.PK, T.VALORTOTAL, T.VALORORIGINAL, T.DATAEMISSAO, T.DESCRICAOHISTORICO, "
                  u"T.FK_TIPOCOBRANCA,\n"
                  "  E.NOME as NOMEENTIDADE, "_s +
                  Conta(u"FK_HISTORICO"_s, u"T.FK_HISTORICOS"_s, {}, u"T.FK_EMPRESAS"_s,
                        u"CONTACONTABILHISTORICO"_s) +
                  u"\nfrom TITULOPAGARRECEBER T\n"
                  "join HISTORICO H on H.PK = T.FK_HISTORICOS and H.INTEGRAPROVISAO = 'S'\n"
                  "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
                  "where T.FK_EMPRESAS = :iFk_Empresas and T.PAGARRECEBER = :sPagarReceber\n"
                  "  and T.DATAEMISSAO between :dInicial and :dFinal\n"
                  "order by T.DATAEMISSAO, T.PK"_s);
    NovoProvider(u"dspTitulosPagarReceber"_s);

    const QString contaCC =
        u",\n  "_s + ContaBanco(u"B.FK_CONTACORRENTE"_s, u"B.FK_EMPRESAS"_s, u"CONTACONTABILCC"_s);
    NovaQuery(u"qBaixasPagarReceber"_s, t, Baixas(u"1, 5, 6, 8"_s, contaCC));
    NovoProvider(u"dspBaixasPagarReceber"_s);
    // The administrator of the card sale made in the settlement.
    NovaQuery(u"qBaixasPagarReceberCartoes"_s, t,
              Baixas(u"3, 4"_s, contaCC + u",\n  "_s +
                                    Conta(u"FK_ADMCARTAOCREDITO"_s,
                                          u"(select first 1 CC.FK_ADMCARTAOCREDITO from CONTROLECARTAO CC\n"
                                          "      where CC.FK_BAIXAPAGARRECEBER = B.PK order by CC.PK)"_s,
                                          u"2"_s, u"B.FK_EMPRESAS"_s, u"CONTACONTABILCARTAOCREDDEB"_s)));
    NovoProvider(u"dspBaixasPagarReceberCartoes"_s);
    NovaQuery(u"qBaixasPagarReceberFinanceira"_s, t, Baixas(u"9"_s, {}));
    NovoProvider(u"dspBaixasPagarReceberFinanceira"_s);
    // The entity's account follows the settlement's side (7 or 9).
    NovaQuery(u"qBaixasPagarReceberCheques"_s, t, Baixas(u"2"_s, contaCC));
    NovoProvider(u"dspBaixasPagarReceberCheques"_s);

    NovaQuery(
        u"qBaixasPagarReceberDuplDesc"_s, t,
        u"select "_s +
            Conta(u"FK_ENTIDADES"_s, u"PB.FK_ENTIDADES"_s, u"7"_s, u"B.FK_EMPRESAS"_s, u"CONTACLIENTE"_s) +
            u",\n  E.NOME as NOMEENTIDADE, PB.PK as PKPARCELASPAGASBAIXA, PB.VALORPARCELAPAGO,\n"
            "  P.DOCUMENTOPARCELA, B.PK, B.DOCUMENTOBAIXA, B.DATABAIXA,\n  "_s +
            Conta(u"FK_CONTACORRENTE"_s, u"B.FK_CONTACORRENTE"_s, u"5"_s, u"B.FK_EMPRESAS"_s,
                  u"CONTADUPLDESCONTADAS"_s) +
            u"\nfrom BAIXAPAGARRECEBER B\n"
            "join PARCELASPAGASBAIXA PB on PB.FK_BAIXAPAGARRECEBER = B.PK\n"
            "join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
            "left join ENTIDADES E on E.PK = PB.FK_ENTIDADES\n"
            "left join TIPOPAGAMENTORECEBIMENTO TP on TP.PK = B.FK_TIPOPAGAMENTORECEBIMENTO\n"
            "where B.FK_EMPRESAS = :iFk_Empresas and B.PAGARRECEBER = 'R'\n"
            "  and B.DATABAIXA between :dInicial and :dFinal and TP.CODIGO = 10\n"
            "order by B.DATABAIXA, B.PK, PB.PK"_s);
    NovoProvider(u"dspBaixasPagarReceberDuplDesc"_s);

    NovaQuery(u"qDescontoDuplicatas"_s, t,
              u"select D.PK, D.DATA, D.DESCRICAOHISTORICO, D.DESPESASBANCARIAS, D.VALORDESCONTADO,\n"
              "  D.VALORDUPLICATAS, D.VALORRECEBIDO,\n  "_s +
                  ContaBanco(u"D.FK_CONTACORRENTE"_s, u"D.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) +
                  u",\n  "_s +
                  Conta(u"FK_CONTACORRENTE"_s, u"D.FK_CONTACORRENTE"_s, u"5"_s, u"D.FK_EMPRESAS"_s,
                        u"CONTADUPLDESCONTADAS"_s) +
                  u",\n  "_s +
                  Conta(u"FK_CONTACORRENTE"_s, u"D.FK_CONTACORRENTE"_s, u"6"_s, u"D.FK_EMPRESAS"_s,
                        u"CONTADESPDUPLDESCONTADAS"_s) +
                  u"\nfrom DESCONTODUPLICATAS D\n"
                  "where D.FK_EMPRESAS = :iFk_Empresas and D.DATA between :dInicial and :dFinal\n"
                  "order by D.DATA, D.PK"_s);
    NovoProvider(u"dspDescontoDuplicatas"_s);

    NovaQuery(
        u"qDevDescontoDuplicatas"_s, t,
        u"select H.DATA, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.VALORTOTAL, E.NOME as NOMECLIENTE,\n  "_s +
            ContaBanco(u"D.FK_CONTACORRENTE"_s, u"D.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) + u",\n  "_s +
            Conta(u"FK_CONTACORRENTE"_s, u"D.FK_CONTACORRENTE"_s, u"5"_s, u"D.FK_EMPRESAS"_s,
                  u"CONTADUPLDESCONTADAS"_s) +
            u"\nfrom HISTORICOPARCPAGARRECEBER H\n"
            "join DESCONTODUPLICATAS D on D.PK = H.FK_DESCONTODUPLICATAS\n"
            "join PARCPAGARRECEBER P on P.PK = H.FK_PARCPAGARRECEBER\n"
            "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
            "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
            "where D.FK_EMPRESAS = :iFk_Empresas and H.DATA between :dInicial and :dFinal\n"
            "  and H.FK_STATUSPARCPAGARRECEBER = 3\n"
            "order by H.DATA, H.PK"_s);
    NovoProvider(u"dspDevDescontoDuplicatas"_s);

    // One row per instalment (an instalment received in several batches is exported once), with
    // the bank account of its latest receipt, empty until it is received. The administrator's
    // payout and expense accounts are its kinds 2 and 3.
    NovaQuery(
        u"qBaixasCartaoCreditoDebito"_s, t,
        u"select PC.DATAREPASSE, PC.VALORPARCELA, PC.VALORRECEBER, PC.NUMEROPARCELA, "
        u"CC.CARTAODEBITOCREDITO,\n"
        "  CC.DATALANCAMENTO, CC.VALORVENDA, CC.NUMEROPARCELAS, CC.PARCPELAADMINISTRADORA, A.APELIDO,\n  "_s +
            Conta(u"FK_ADMCARTAOCREDITO"_s, u"CC.FK_ADMCARTAOCREDITO"_s, u"2"_s, u"CC.FK_EMPRESAS"_s,
                  u"CONTACONTABILADMCARTAO"_s) +
            u",\n  "_s +
            Conta(u"FK_ADMCARTAOCREDITO"_s, u"CC.FK_ADMCARTAOCREDITO"_s, u"3"_s, u"CC.FK_EMPRESAS"_s,
                  u"CONTADESPADMINISTRADORA"_s) +
            u",\n  "_s +
            ContaBanco(u"(select first 1 M.FK_CONTACORRENTE from RECEBIMENTOPARCCONTROLECARTAO R\n"
                       "      join MOVTOCONTACORRENTE M on M.PK = R.FK_MOVTOCONTACORRENTE\n"
                       "      where R.FK_PARCELASCONTROLECARTAO = PC.PK order by R.PK desc)"_s,
                       u"CC.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) +
            u"\nfrom PARCELASCONTROLECARTAO PC\n"
            "join CONTROLECARTAO CC on CC.PK = PC.FK_CONTROLECARTAO\n"
            "left join ADMCARTAOCREDITO A on A.PK = CC.FK_ADMCARTAOCREDITO\n"
            "where CC.FK_EMPRESAS = :iFk_Empresas and PC.DATAREPASSE between :dInicial and :dFinal\n"
            "order by PC.DATAREPASSE, PC.PK"_s);
    NovoProvider(u"dspBaixasCartaoCreditoDebito"_s);

    // The receiving movement points to the paying one. Each receiving movement is exported with
    // what it received: a transfer into two accounts moves its amount once, split between them.
    NovaQuery(
        u"qTransferenciaContaCorrente"_s, t,
        u"select O.PK, O.DESCRICAOHISTORICO as HISTORICODEBITO, D.DESCRICAOHISTORICO as HISTORICOCREDITO,\n"
        "  O.DEBITOCREDITO, O.DATACOMPENSACAO, O.DATAEMISSAO, D.VALOR,\n  "_s +
            ContaBanco(u"O.FK_CONTACORRENTE"_s, u"O.FK_EMPRESAS"_s, u"CONTACONTABILBANCODEBITO"_s) +
            u",\n  "_s +
            ContaBanco(u"D.FK_CONTACORRENTE"_s, u"D.FK_EMPRESAS"_s, u"CONTACONTABILBANCOCREDITO"_s) +
            u"\nfrom MOVTOCONTACORRENTE D\n"
            "join MOVTOCONTACORRENTE O on O.PK = D.FK_MOVTOCONTACORRENTE\n"
            "where D.FK_EMPRESAS = :iFk_Empresas and D.DATAEMISSAO between :dInicial and :dFinal\n"
            "order by D.DATAEMISSAO, D.PK"_s);
    NovoProvider(u"dspTransferenciaContaCorrente"_s);

    NovaQuery(u"qOperacoesCheques"_s, t,
              u"select H.DATAOCORRENCIA, C.PK, C.VALOR, C.CHEQUE, B.CODIGOBANCO,\n  "_s +
                  ContaBanco(u"H.FK_CONTACORRENTEDEPOSITO"_s, u"C.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) +
                  u"\nfrom HISTORICOCHEQUE H\n"
                  "join CONTROLECHEQUE C on C.PK = H.FK_CONTROLECHEQUE\n"
                  "left join BANCOS B on B.PK = C.FK_BANCOS\n"
                  "where H.FK_STATUSCHEQUE = :iPkStatus and C.FK_EMPRESAS = :iFk_Empresas\n"
                  "  and H.DATAOCORRENCIA between :dInicial and :dFinal\n"
                  "order by H.DATAOCORRENCIA, H.PK"_s);
    NovoProvider(u"dspOperacoesCheques"_s);

    const QString contasCredito =
        Conta(u"FK_ENTIDADES"_s, u"CE.FK_ENTIDADES"_s, u"iif(CE.CLIENTEFORNECEDOR = 'C', 7, 9)"_s,
              u"CE.FK_EMPRESAS"_s, u"CONTACLIFOR"_s) +
        u",\n  "_s +
        Conta(u"FK_ENTIDADES"_s, u"CE.FK_ENTIDADES"_s, u"iif(CE.CLIENTEFORNECEDOR = 'C', 8, 10)"_s,
              u"CE.FK_EMPRESAS"_s, u"CONTACREDITO"_s);
    NovaQuery(u"qCreditosEntidades"_s, t,
              u"select CE.PK, CE.DATA, CE.DESCRICAO, CE.VALOR, E.NOME as NOMEENTIDADE,\n  "_s +
                  contasCredito + u",\n  CE.FK_PARCELASPAGASBAIXA,\n  "_s +
                  ContaBanco(u"CE.FK_CONTACORRENTE"_s, u"CE.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) +
                  u"\nfrom CREDITOSENTIDADES CE\n"
                  "left join ENTIDADES E on E.PK = CE.FK_ENTIDADES\n"
                  "where CE.FK_EMPRESAS = :iFk_Empresas and CE.DATA between :dInicial and :dFinal\n"
                  "  and CE.FK_TIPOOPERCREDITOENTIDADE = :iPkTipoOperCredito\n"
                  "  and CE.CLIENTEFORNECEDOR = :sClienteFornecedor\n"
                  "order by CE.DATA, CE.PK"_s);
    NovoProvider(u"dspCreditosEntidades"_s);

    NovaQuery(u"qBaixasPagarReceberAdiantamentos"_s, t,
              u"select CE.PK, CE.DATA, CE.DESCRICAO, E.NOME as NOMEENTIDADE,\n  "_s + contasCredito +
                  u",\n  coalesce(sum(PB.VALORABATIMENTOS), 0) as VALORABATIMENTOS,\n"
                  "  coalesce(sum(PB.VALORDESCONTO), 0) as VALORDESCONTO, coalesce(sum(PB.VALORJUROS), 0) as "
                  "VALORJUROS,\n"
                  "  coalesce(sum(PB.VALORMORA), 0) as VALORMORA,\n"
                  "  coalesce(sum(PB.VALORPARCELAPAGO), 0) as VALORPARCELAPAGO\n"
                  "from CREDITOSENTIDADES CE\n"
                  "left join ENTIDADES E on E.PK = CE.FK_ENTIDADES\n"
                  "left join PARCELASPAGASBAIXA PB on PB.PK = CE.FK_PARCELASPAGASBAIXA\n"
                  "where CE.FK_EMPRESAS = :iFk_Empresas and CE.DATA between :dInicial and :dFinal\n"
                  "  and CE.FK_TIPOOPERCREDITOENTIDADE = 4 and CE.CLIENTEFORNECEDOR = :sClienteFornecedor\n"
                  "group by CE.PK, CE.DATA, CE.DESCRICAO, E.NOME, CE.FK_ENTIDADES, CE.CLIENTEFORNECEDOR, "
                  "CE.FK_EMPRESAS\n"
                  "order by CE.DATA, CE.PK"_s);
    NovoProvider(u"dspBaixasPagarReceberAdiantamentos"_s);

    NovaQuery(
        u"qChequesAvulsos"_s, t,
        u"select CH.PK, CH.DATAEMISSAO, CH.VALOR, CH.FAVORECIDO, CH.NUMEROCHEQUE, CH.OBSERVACAO,\n  "_s +
            Conta(u"FK_HISTORICO"_s, u"CH.FK_HISTORICO"_s, {}, u"CH.FK_EMPRESAS"_s,
                  u"CONTACONTABILHISTORICO"_s) +
            u",\n  "_s + ContaBanco(u"CH.FK_CONTACORRENTE"_s, u"CH.FK_EMPRESAS"_s, u"CONTACONTABILBANCO"_s) +
            u",\n  B.CODIGOBANCO\n"
            "from COPIACHEQUE CH\n"
            "left join CONTACORRENTE C on C.PK = CH.FK_CONTACORRENTE\n"
            "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
            "left join BANCOS B on B.PK = A.FK_BANCOS\n"
            "where CH.FK_EMPRESAS = :iFk_Empresas and CH.DATAEMISSAO between :dInicial and :dFinal\n"
            "  and coalesce(CH.FK_BAIXAPAGARRECEBER, 0) = 0\n"
            "order by CH.DATAEMISSAO, CH.PK"_s);
    NovoProvider(u"dspChequesAvulsos"_s);

    // Addressed by keys alone: only rows of the user's companies.
    NovaQuery(
        u"qApropriacaoCentroCusto"_s, t,
        u"select A.DEBITOCREDITO, A.PERCENTUAL, A.VALOR, CC.PK as PKCENTROCUSTO, CC.CODIGOCENTROCUSTO,\n"
        "  CC.CODIGOCONTABIL, CC.DESCRICAO\n"
        "from APROPRIACAOCENTROCUSTO A\n"
        "join CENTROCUSTO CC on CC.PK = A.FK_CENTROCUSTO\n"
        "where (A.FK_PARCELASPAGASBAIXA = :iPkParcelasPagasBaixa\n"
        "    or A.FK_MOVTOCONTACORRENTE = :iPkMovtoContaCorrente)\n"
        "  and (select D.CRESULT from PROC_DIREITOEMPRESA(3,\n"
        "    cast(rdb$get_context('USER_SESSION', 'LUMETRA_PKUSUARIO') as integer), A.FK_EMPRESAS) D) = 'S'\n"
        "order by A.PK"_s);
    NovoProvider(u"dspApropriacaoCentroCusto"_s);

    // The layouts of the export file: areas and their fields.
    const QStringList colunasConfig = {u"PK"_s,          u"CODIGO"_s,         u"DESCRICAO"_s,
                                       u"NOMEARQUIVO"_s, u"CAMINHOARQUIVO"_s, u"SOLICITALOTE"_s};
    TCvQuery* qc = NovaQuery(u"QConfigLctoContabil"_s, tc,
                             u"select %1 from CONFIGLANCAMENTOCONTABIL X where (:Pk = 0 or X.PK = :Pk)\n"
                             "order by X.CODIGO"_s.arg(ColunasCom(u"X"_s, colunasConfig)));
    AtualizaTabela(qc, u"CONFIGLANCAMENTOCONTABIL"_s, colunasConfig);
    const QStringList colunasArea = {u"PK"_s, u"FK_TIPOAREALANCAMENTOCONTABIL"_s,
                                     u"FK_CONFIGLANCAMENTOCONTABIL"_s};
    TCvQuery* qa =
        NovaQuery(u"QAreaLctoContabil"_s, tc,
                  u"select %1 from AREALANCAMENTOCONTABIL X where X.FK_CONFIGLANCAMENTOCONTABIL = :PK\n"
                  "order by X.FK_TIPOAREALANCAMENTOCONTABIL"_s.arg(ColunasCom(u"X"_s, colunasArea)));
    AtualizaTabela(qa, u"AREALANCAMENTOCONTABIL"_s, colunasArea);
    LigaDetalhe(qa, qc, u"FK_CONFIGLANCAMENTOCONTABIL"_s);
    const QStringList colunasCampo = {
        u"PK"_s, u"FK_AREALANCAMENTOCONTABIL"_s, u"ORDEM"_s, u"CAMPO"_s, u"TEXTOFIXO"_s, u"CALCULADO"_s};
    TCvQuery* qf =
        NovaQuery(u"QCamposLctoContabil"_s, tc,
                  u"select %1 from CAMPOLANCAMENTOCONTABIL X where X.FK_AREALANCAMENTOCONTABIL = :PK\n"
                  "order by X.ORDEM"_s.arg(ColunasCom(u"X"_s, colunasCampo)));
    AtualizaTabela(qf, u"CAMPOLANCAMENTOCONTABIL"_s, colunasCampo);
    LigaDetalhe(qf, qa, u"FK_AREALANCAMENTOCONTABIL"_s);
    // The database holds one area of each kind per layout; a second is the area toolbar's repeat.
    NovoProvider(u"dspConfigLctoContabil"_s, qc)
        .MensagensChaveUnica.insert(u"UQ_AREALCTOCONTABIL_TIPO"_s, u"Código repetido !!!"_s);
}

TRDmCadPlanoContasContabil::TRDmCadPlanoContasContabil() {
    Name = u"DmCadPlanoContasContabil"_s;
    TCvTransaction* t = NovaTransacao(u"TrPlanoContasContabil"_s);
    const QStringList colunas = {u"PK"_s,          u"FK_EMPRESAS"_s,    u"FK_GRUPOEMPRESAS"_s,
                                 u"CODIGOCONTA"_s, u"CODIGOREDUZIDO"_s, u"DESCRICAO"_s,
                                 u"SINTETICO"_s,   u"USACENTROCUSTOS"_s};
    // The chart of the company and of its group (the import writes it by group).
    TCvQuery* q = NovaQuery(
        u"QPlanoContasContabil"_s, t,
        u"select %1 from PLANOCONTASCONTABIL X\n"
        "where (:Pk = 0 or X.PK = :Pk)\n"
        "  and (X.FK_EMPRESAS = :Fk_Empresas or X.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS\n"
        "    or X.FK_GRUPOEMPRESAS = (select E.FK_GRUPOEMPRESAS from EMPRESAS E where E.PK = :Fk_Empresas))\n"
        "order by X.CODIGOCONTA"_s.arg(ColunasCom(u"X"_s, colunas)));
    AtualizaTabela(q, u"PLANOCONTASCONTABIL"_s, colunas);
    // A code once per chart: two stations importing one chart at once meet the database's key.
    NovoProvider(u"dspPlanoContasContabil"_s, q)
        .MensagensChaveUnica.insert(u"UQ_PLANOCONTASCONTABIL_CODIGO"_s,
                                    u"Conta contábil já cadastrada neste plano de contas."_s);
}

TRDmCadContasIntegracaoContabil::TRDmCadContasIntegracaoContabil() {
    Name = u"DmCadContasIntegracaoContabil"_s;
    TCvTransaction* t = NovaTransacao(u"TrContasIntegracaoContabil"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"CLIENTESSINTETICO"_s,
                                 u"FORNECEDORESSINTETICO"_s,
                                 u"APAGARJUROS"_s,
                                 u"APAGARMORA"_s,
                                 u"APAGARDESCONTOS"_s,
                                 u"APAGARABATIMENTOS"_s,
                                 u"ARECEBERJUROS"_s,
                                 u"ARECEBERMORA"_s,
                                 u"ARECEBERDESCONTOS"_s,
                                 u"ARECEBERABATIMENTOS"_s,
                                 u"ADMINISTRADORAFINANCEIRA"_s,
                                 u"CHEQUESRECEBIDOS"_s,
                                 u"CHEQUESDEVOLVIDOS"_s,
                                 u"CHEQUESEMCOBRANCA"_s,
                                 u"CHEQUESEMPROTESTO"_s,
                                 u"CHEQUESNAORECEBIDOS"_s,
                                 u"ADTOCLIENTESSINTETICO"_s,
                                 u"ADTOFORNECEDORESSINTETICO"_s,
                                 u"CONTATRANSITPAGTOCHEQUE"_s};
    TCvQuery* q =
        NovaQuery(u"QCadContasIntegracaoContabil"_s, t,
                  u"select %1 from CONTASINTEGRACAOCONTABIL X where X.FK_EMPRESAS = :FK_EMPRESAS"_s.arg(
                      ColunasCom(u"X"_s, colunas)));
    AtualizaTabela(q, u"CONTASINTEGRACAOCONTABIL"_s, colunas);
    NovoProvider(u"dspCadContasIntegracaoContabil"_s, q);
}

TRDmConIntegracaoContabil::TRDmConIntegracaoContabil() {
    Name = u"DmConIntegracaoContabil"_s;
    TCvTransaction* t = NovaTransacao(u"TrConIntegracaoContabil"_s);
    NovaQuery(
        u"qConIntegracaoContabil"_s, t,
        u"select X.IFK_TIPOCONTA, X.IPKORIGEM, X.SCONTACONTABIL, X.SORIGEM, X.SDESCRICAO, X.IPKPLANOCONTAS,\n"
        "  X.SCODIGOREDUZIDO, X.SSINTETICO, X.SDESCRICAOCONTABIL\n"
        "from P_CONTASCONTABEIS(:Fk_Empresas) X"_s);
    NovoProvider(u"dspConIntegracaoContabil"_s);
}

void RegistraModulosIntegracaoContabil(TRegistroModulos& registro) {
    registro.Modulo(u"TRDMExportacaoContabil", [] { return std::make_unique<TRDMExportacaoContabil>(); });
    registro.Modulo(u"TRDmCadPlanoContasContabil",
                    [] { return std::make_unique<TRDmCadPlanoContasContabil>(); });
    registro.Modulo(u"TRDmCadContasIntegracaoContabil",
                    [] { return std::make_unique<TRDmCadContasIntegracaoContabil>(); });
    registro.Modulo(u"TRDmConIntegracaoContabil",
                    [] { return std::make_unique<TRDmConIntegracaoContabil>(); });
}
