/*
 * Declares the select statements behind the financial consultations: accounts, cheques,
 * instalments, settlements, cards, credits, budget analysis, cash flow and the auxiliary ledger.
 * Each constructor opens one named transaction, hangs its queries on it and declares a provider
 * after each query. The SQL is put together from the small text helpers at the top, which fix
 * table aliases and parameter names that the rest of the statement must agree with. Parameter and
 * column names are therefore the contract with the client. Calculations such as balances and cash
 * flow totals are left to stored procedures in the database.
 */
#include "server/urDmConsultasFinanceiras.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"

using namespace Qt::StringLiterals;

namespace {

// The companies of a consolidated query (the company, and its group's companies that the user
// may see when `consolidado` is "S"), joined as EC.
QString JuncaoEmpresas(const QString& coluna, const QString& empresa, const QString& consolidado,
                       const QString& grupo) {
    // The last three arguments are parameter names without the colon, and the alias EC allows one
    // such join per select. Being an inner join, it drops rows of companies the procedure does not
    // return. No newline is added at the end, so callers start the next piece with one. Passing
    // "%1" as the column leaves a placeholder to fill later, because arg with several arguments
    // does not scan the inserted text again; qExtratoFinan relies on this.
    return u"join P_CV_EMPRESASCONSOLIDADAS(:%2, :%3, :%4) EC on EC.IPKEMPRESACONS = %1"_s.arg(
        coluna, empresa, consolidado, grupo);
}

// A row that belongs to a company on which the connection's user holds the company right (for
// the reads addressed by a key only).
QString EmpresaDoUsuario(const QString& coluna) {
    // The user's key comes from a session variable of the connection, not from a client parameter,
    // so the request cannot name another user. The variable has to be set before the query runs,
    // since an unset one reads as null. If the procedure returns no row or a null, the comparison
    // is not true and the row is left out.
    return u"(select D.CRESULT from PROC_DIREITOEMPRESA(3,\n"
           "   cast(rdb$get_context('USER_SESSION', 'LUMETRA_PKUSUARIO') as integer), %1) D) = 'S'"_s.arg(
               coluna);
}

// Key filter that 0 switches off.
QString Chave(const QString& expressao, const QString& parametro) {
    // Chave("C.PK", "iFK_ContaCorrente") gives "(:iFK_ContaCorrente = 0 or C.PK =
    // :iFK_ContaCorrente)". The outer parentheses keep the "or" from splitting the chain of "and"
    // conditions around it. With 0, rows whose column is null pass too; with a key they do not. A
    // null parameter matches nothing, so the client must send 0 for no filter.
    return u"(:%1 = 0 or %2 = :%1)"_s.arg(parametro, expressao);
}

// Both ends are inclusive, and each bound is a LimiteData of its own, so a period may be open on
// one side. The result is two conditions joined by "and" without outer parentheses: it fits an
// "and" chain, but would need parentheses under a "not".
QString Periodo(const QString& expressao, const QString& inicial, const QString& final) {
    return LimiteData(expressao, u">="_s, inicial) + u" and "_s + LimiteData(expressao, u"<="_s, final);
}

// Document type: that type, or with 0 and `apenas` "S" only títulos without one.
QString TipoDocumento(const QString& tipo, const QString& apenas) {
    // With type 5 only títulos of type 5 pass, whatever the flag says. With 0 and "S" only those
    // with a null type pass, and with 0 and "N" all of them do. The text names the alias T, so the
    // statement using it must join TITULOPAGARRECEBER under that alias.
    return u"((:%1 <> 0 and T.FK_TIPODOCUMENTO = :%1)\n"
           "   or (:%1 = 0 and (:%2 <> 'S' or T.FK_TIPODOCUMENTO is null)))"_s.arg(tipo, apenas);
}

// Open instalments (F_CV_STATUSEMABERTO) of a side's títulos of the company by forecast date; a título
// in a foreign currency valued in reais at the forecast date.
QString TitulosAnaliticos(const QString& lado, const QString& nomeEntidade, const QString& condicaoData) {
    // The arguments are spliced in as SQL text: the side inside a quoted literal, the entity name
    // as a column alias and the date condition as it stands. They must stay constants of the
    // program and never carry client input. The condition also decides which date parameters the
    // query has, besides :iFkEmpresas. An instalment whose status comes back null is not listed.
    return u"select T.PK, P.DOCUMENTOPARCELA, E.NOME as %2, T.DATAEMISSAO, P.DATAPREVISAO, "
           u"P.DATAVENCIMENTO,\n"
           "  T.DESCRICAOHISTORICO,\n"
           "  case when T.FK_MOEDAS is null then P.VALOREMABERTOPARCELA\n"
           "    else (select X.NVALOREMABERTOPARCELA from P_VALORPARCELAEMREAL(P.PK, P.DATAPREVISAO) X)\n"
           "  end as VALOREMABERTOPARCELA\n"
           "from PARCPAGARRECEBER P\n"
           "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
           "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
           "where T.FK_EMPRESAS = :iFkEmpresas and T.PAGARRECEBER = '%1' and %3\n"
           "  and F_CV_STATUSEMABERTO((select S.FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK) S)) = 'S'\n"
           "order by P.DATAPREVISAO, P.DOCUMENTOPARCELA, P.PK"_s.arg(lado, nomeEntidade, condicaoData);
}

// Columns shared by the cheque lists. They need CONTROLECHEQUE under the alias C, and B and E from
// kJuncoesCheque. There is no comma or newline at the end, so that a query can add columns of its
// own, as qOutrosCheques does.
const QString kColunasCheque = u"C.PK, C.CHEQUE, C.AGENCIA, C.CONTA, B.DESCRICAO as BANCO, C.DATAEMISSAO, "
                               u"C.DESCRICAOHISTORICO, C.VALOR,\n"
                               "  E.NOME as NOMECLIENTE"_s;
// Left joins, so a cheque without a bank or an entity is still listed, with null in those columns.
// The text ends in a newline, so the next clause can follow directly.
const QString kJuncoesCheque = u"left join BANCOS B on B.PK = C.FK_BANCOS\n"
                               "left join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"_s;

// One statement for three procedures that take the same arguments and differ in the code range and
// in the name of the code column. The column is renamed to CODIGO, which gives the three results
// the same layout. Placeholders go by argument position, not by order in the text: %4, the code
// column, comes first. The procedure's arguments are positional, so their order here must follow
// its declaration.
QString AnaliseOrcamento(const QString& procedimento, const QString& inicial, const QString& final,
                         const QString& codigo) {
    return u"select R.IMES as MES, R.IANO as ANO, R.%4 as CODIGO, R.SDESCRICAO as DESCRICAO,\n"
           "  R.NVALORPREVISTO as VALORPREVISTO, R.NVALORREALIZADO as VALORREALIZADO\n"
           "from %1(:IFK_Empresas, :IFK_GrupoEmpresas, :iMesInicial, :iMesFinal, :IAnoInicial, :iAnoFinal,\n"
           "  :%2, :%3, :sEmissaoOuVcto) R"_s.arg(procedimento, inicial, final, codigo);
}

} // namespace

TrDmConsultaFinan::TrDmConsultaFinan() {
    Name = u"DmConsultaFinan"_s;
    // The queries of this module share this one transaction, so ending it affects every one of
    // them.
    TCvTransaction* t = NovaTransacao(u"trConsultaFinan"_s);

    // Inactive accounts stay out even when asked for by key. The coalesce keeps the bank code
    // visible when the description is null: code 1 gives "1 - ", since joining a null would make
    // the whole text null. An account without a bank still comes, with BANCO null.
    NovaQuery(u"qConContaCorrente"_s, t,
              u"select C.CONTACORRENTE, B.CODIGOBANCO,\n"
              "  cast(B.CODIGOBANCO as varchar(10)) || ' - ' || coalesce(B.DESCRICAO, '') as BANCO,\n"
              "  A.CODIGOAGENCIA as AGENCIA, TC.DESCRICAO as TIPO, C.PK\n"
              "from CONTACORRENTE C\n"
              "left join AGENCIAS A on A.PK = C.FK_AGENCIAS\n"
              "left join BANCOS B on B.PK = A.FK_BANCOS\n"
              "left join TIPOCONTABANCARIA TC on TC.PK = C.FK_TIPOCONTA\n"
              "where C.FK_EMPRESAS = :iFK_Empresas and C.ATIVO = 'S' and "_s +
                  Chave(u"C.PK"_s, u"iFK_ContaCorrente"_s) + u"\norder by C.CONTACORRENTE"_s);
    NovoProvider(u"dspConContaCorrente"_s);

    // The statement lines come from the procedure, and the select only renames some of its
    // outputs. No order by is given, so the rows arrive in the order the procedure returns them.
    // The seven arguments are matched by position.
    NovaQuery(
        u"qConMovContaCorrente"_s, t,
        u"select X.CVINCULADO as VINCULADO, X.DCOMPENSACAO as DATACOMPENSACAO,\n"
        "  X.CDEBITOCREDITO as DEBITOCREDITO, X.DEMISSAO as DATAEMISSAO, X.CDOCUMENTO as DOCUMENTO,\n"
        "  X.NVALOR as VALOR, X.CDESCRICAOHISTORICO as DESCRICAOHISTORICO, X.ITIPOMOVTO,\n"
        "  X.IPKMOVTOCONTACORRENTE, X.SCONTACORRENTE\n"
        "from P_EXTRATOCONTACORRENTE(:iPkEmpresa, :iPkContaCorrente, :iPkTipoConta, :dInicial, :dFinal,\n"
        "  :sExibeNaoCompensado, :sExibeLctosFuturos) X"_s);
    NovoProvider(u"dspConMovContaCorrente"_s);

    // The entry, bank and status ranges have no value that switches them off: a caller that wants
    // everything must pass the full span. A null bank code or status lies within no range, so such
    // a cheque is not listed. The two periods and the entity can be left open. The entity is
    // compared by its CODIGO, not by its key.
    NovaQuery(u"QConControleCheques"_s, t,
              u"select C.PK, C.DATAEMISSAO, C.NUMEROCONTROLE, B.CODIGOBANCO, C.AGENCIA, C.CONTA, C.CHEQUE,\n"
              "  C.DATAPARADEPOSITO, C.VALOR, C.EMITENTE, C.DESCRICAOHISTORICO, C.FK_ENTIDADES, E.NOME\n"
              "from CONTROLECHEQUE C\n"
              "left join BANCOS B on B.PK = C.FK_BANCOS\n"
              "left join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"
              "where C.FK_EMPRESAS = :FK_EMPRESAS\n"
              "  and C.LANCAMENTO between :LancamentoInicial and :LancamentoFinal\n"
              "  and "_s +
                  Periodo(u"C.DATAEMISSAO"_s, u"DataEmissaoInicial"_s, u"DataEmissaoFinal"_s) +
                  u"\n  and "_s +
                  Periodo(u"C.DATAPARADEPOSITO"_s, u"DataDepositoInicial"_s, u"DataDepositoFinal"_s) +
                  u"\n  and "_s + Chave(u"E.CODIGO"_s, u"CodigoEntidade"_s) +
                  u"\n  and B.CODIGOBANCO between :BancoInicial and :BancoFinal\n"
                  "  and (select S.IPKSTATUS from PROC_STATUSATUALCHEQUE(C.PK) S) between :StatusInicial and "
                  ":StatusFinal\n"
                  "order by C.LANCAMENTO, C.PK"_s);
    NovoProvider(u"dspConControleCheques"_s);

    // Addressed by the cheque's key alone: only cheques of the user's companies.
    NovaQuery(u"QHistoricoCheque"_s, t,
              u"select H.DATAOCORRENCIA, S.DESCRICAO, H.OBSERVACAO, CC.CONTACORRENTE, A.CODIGOAGENCIA,\n"
              "  B.CODIGOBANCO\n"
              "from HISTORICOCHEQUE H\n"
              "join CONTROLECHEQUE C on C.PK = H.FK_CONTROLECHEQUE\n"
              "left join STATUSCHEQUE S on S.PK = H.FK_STATUSCHEQUE\n"
              "left join CONTACORRENTE CC on CC.PK = H.FK_CONTACORRENTEDEPOSITO\n"
              "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
              "left join BANCOS B on B.PK = A.FK_BANCOS\n"
              "where H.FK_CONTROLECHEQUE = :PkControleCheque and "_s +
                  EmpresaDoUsuario(u"C.FK_EMPRESAS"_s) + u"\norder by H.DATAOCORRENCIA, H.PK"_s);
    // An occurrence without a deposit account still comes, with the account, agency and bank
    // columns null. Occurrences of the same day follow their keys. A cheque of a company on which
    // the user has no right gives an empty result, not an error.
    NovoProvider(u"dspHistoricoCheque"_s);

    // The aliases SA and SP come from JuncaoStatusAtual, which refers to P and so must stand after
    // it in the from clause. The overdue and not-due flags count only for status 1. For example, 2
    // lists the instalments of status 2 whatever the flags and sIncluiDescontadas say, while 1
    // leaves them out unless sIncluiDescontadas is "S". With status 1 and neither flag "S",
    // nothing is listed.
    NovaQuery(
        u"qConParcPagarReceber"_s, t,
        u"select P.PK, T.DATAEMISSAO as DATAEMISSAOTITULO, T.FK_ENTIDADES, P.DOCUMENTOPARCELA,\n"
        "  E.NOME as NOMEENTIDADE, P.DATAVENCIMENTO, P.DATAPREVISAO, T.DESCRICAOHISTORICO,\n"
        "  P.VALOREMABERTOPARCELA, P.VALORTOTAL as VALORTOTALPARCELA, SP.DESCRICAO as STATUSATUAL,\n"
        "  SA.FK_STATUS, TD.CODIGO as TIPODOCUMENTO, SA.DATA as DATASTATUSATUAL, P.FK_TITULOPAGARRECEBER,\n"
        // the day the overdue and not-due filters below were judged by, so that the client splits
        // the totals by the same day whatever its own clock says
        "  current_date as DATAATUAL\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"_s +
            JuncaoEmpresas(u"T.FK_EMPRESAS"_s, u"iFK_Empresas"_s, u"sConsolidado"_s, u"iFk_GrupoEmpresas"_s) +
            u"\nleft join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
            "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"_s +
            JuncaoStatusAtual(u"P"_s) + u"\nwhere T.PAGARRECEBER = :sTipo\n  and "_s +
            Chave(u"T.FK_ENTIDADES"_s, u"iFk_Entidades"_s) + u"\n  and "_s +
            Chave(u"T.FK_HISTORICOS"_s, u"iFk_Historico"_s) + u"\n  and "_s +
            Chave(u"T.FK_CONDICAOPAGAMENTO"_s, u"iFk_CondicaoPagamento"_s) + u"\n  and "_s +
            Chave(u"P.FK_TIPOPAGAMENTORECEBIMENTO"_s, u"iFk_TipoPagamentoRecebimento"_s) + u"\n  and "_s +
            Chave(u"P.FK_BANCOS"_s, u"iFk_Bancos"_s) + u"\n  and "_s +
            Chave(u"P.FK_TIPOCOBRANCA"_s, u"iFk_TipoCobranca"_s) + u"\n  and "_s +
            Chave(u"P.FK_CONTACORRENTE"_s, u"iFk_ContaCorrente"_s) + u"\n  and "_s +
            Periodo(u"T.DATAEMISSAO"_s, u"dDataInicial"_s, u"dDataFinal"_s) + u"\n  and "_s +
            Periodo(u"T.DATALANCAMENTO"_s, u"dDataLctoInicial"_s, u"dDataLctoFinal"_s) + u"\n  and "_s +
            Periodo(u"P.DATAVENCIMENTO"_s, u"dDataVencimentoInicial"_s, u"dDataVencimentoFinal"_s) +
            // status: 0 any; 1 open (F_CV_STATUSEMABERTO, the discounted 2 only when asked) by the
            // overdue and not-due flags against the database's date; any other exactly that status
            u"\n  and (:iFK_StatusParcPagarReceber = 0\n"
            "    or (:iFK_StatusParcPagarReceber <> 1 and SA.FK_STATUS = :iFK_StatusParcPagarReceber)\n"
            "    or (:iFK_StatusParcPagarReceber = 1\n"
            "      and F_CV_STATUSEMABERTO(SA.FK_STATUS) = 'S'\n"
            "      and (SA.FK_STATUS <> 2 or :sIncluiDescontadas = 'S')\n"
            "      and ((:sVencidos = 'S' and P.DATAVENCIMENTO < current_date)\n"
            "        or (:sAVencer = 'S' and P.DATAVENCIMENTO >= current_date))))\n"
            "  and "_s +
            TipoDocumento(u"iFk_TipoDocumento"_s, u"sApenasTpDocNaoDefinido"_s) +
            u"\norder by P.DATAVENCIMENTO, P.DOCUMENTOPARCELA, P.PK"_s);
    NovoProvider(u"DspConParcPagarReceber"_s);

    // The entity's settled instalments ("B") and the instalments of its títulos ("T"): a settled
    // instalment appears in both.
    const QString empresasExtrato =
        JuncaoEmpresas(u"%1"_s, u"iFK_Empresas"_s, u"sConsolidado"_s, u"iFk_GrupoEmpresas"_s);
    // The two halves of the union are matched by position and take their column names from the
    // first. The casts give the texts the same length in both, 20 and 40 characters, cutting
    // longer ones. In "T" rows NUMEROBAIXA is 0 and the five value columns all repeat the
    // instalment's total, so TIPO must be checked before any of them is added up. "order by 1"
    // sorts by the settlement date in "B" rows and by the due date in "T" rows.
    NovaQuery(u"qExtratoFinan"_s, t,
              u"select B.DATABAIXA, B.NUMEROBAIXA,\n"
              "  cast(substring(P.DOCUMENTOPARCELA from 1 for 20) as varchar(20)) as DOCUMENTO,\n"
              "  cast(substring(B.DESCRICAOHISTORICO from 1 for 40) as varchar(40)) as HISTORICO,\n"
              "  PB.VALORPARCELAPAGO, PB.VALORABATIMENTOS, PB.VALORJUROS, PB.VALORMORA, PB.VALORDESCONTO,\n"
              "  cast('B' as varchar(1)) as TIPO\n"
              "from PARCELASPAGASBAIXA PB\n"
              "join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"_s +
                  empresasExtrato.arg(u"B.FK_EMPRESAS"_s) +
                  u"\njoin PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
                  "where PB.FK_ENTIDADES = :iFK_Entidades\n  and "_s +
                  Periodo(u"B.DATABAIXA"_s, u"dInicial"_s, u"dFinal"_s) +
                  u" and B.PAGARRECEBER = :sPagRec"_s +
                  u"\nunion all\n"
                  "select P.DATAVENCIMENTO, 0,\n"
                  "  cast(substring(T.DOCUMENTO from 1 for 20) as varchar(20)),\n"
                  "  cast(substring(T.DESCRICAOHISTORICO from 1 for 40) as varchar(40)),\n"
                  "  P.VALORTOTAL, P.VALORTOTAL, P.VALORTOTAL, P.VALORTOTAL, P.VALORTOTAL, 'T'\n"
                  "from PARCPAGARRECEBER P\n"
                  "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"_s +
                  empresasExtrato.arg(u"T.FK_EMPRESAS"_s) +
                  u"\nwhere T.FK_ENTIDADES = :iFK_Entidades and T.PAGARRECEBER = :sPagRec\n  and "_s +
                  Periodo(u"P.DATAVENCIMENTO"_s, u"dInicial"_s, u"dFinal"_s) +
                  u"\n  and (select S.FK_STATUS from PROC_STATUSATUALPARCTITULO(P.PK) S) not in (7, 8, 9)\n"
                  "order by 1"_s);
    NovoProvider(u"dspExtratoFinan"_s);

    // The receipts are a left join, so an instalment without one appears with null receipt
    // columns, and one with two receipts appears twice with the same VALORRECEBER; a total over
    // the rows has to allow for that. Each card kind needs its own flag, and with neither flag "S"
    // the result is empty. Settled instalments, those with an open value of 0, come only when
    // cIncluiQuitados is "S".
    NovaQuery(u"qControleCartao"_s, t,
              u"select CC.PK, CC.CODIGO, CC.APROVACAO, CC.CARTAODEBITOCREDITO, CC.DATALANCAMENTO,\n"
              "  CC.NUMEROPARCELAS, CC.VALORVENDA, CC.TAXAADMINISTRATIVA, PC.DATAREPASSE, PC.VALORRECEBER,\n"
              "  PC.VALOREMABERTO, PC.NUMEROPARCELA, PC.VALORPARCELA, A.NOME as NOMEADMCARTAO,\n"
              "  CC.PARCPELAADMINISTRADORA, R.VALORRECEBIDO, M.DATAEMISSAO as DATARECEBIMENTO\n"
              "from PARCELASCONTROLECARTAO PC\n"
              "join CONTROLECARTAO CC on CC.PK = PC.FK_CONTROLECARTAO\n"
              "left join ADMCARTAOCREDITO A on A.PK = CC.FK_ADMCARTAOCREDITO\n"
              "left join RECEBIMENTOPARCCONTROLECARTAO R on R.FK_PARCELASCONTROLECARTAO = PC.PK\n"
              "left join MOVTOCONTACORRENTE M on M.PK = R.FK_MOVTOCONTACORRENTE\n"
              "where CC.FK_EMPRESAS = :iFK_Empresas\n  and "_s +
                  Periodo(u"CC.DATALANCAMENTO"_s, u"dEmissaoInicial"_s, u"dEmissaoFinal"_s) + u"\n  and "_s +
                  Periodo(u"PC.DATAREPASSE"_s, u"dRepasseInicial"_s, u"dRepasseFinal"_s) +
                  u"\n  and ((:sCartaoDebito = 'S' and CC.CARTAODEBITOCREDITO = 'D')\n"
                  "    or (:sCartaoCredito = 'S' and CC.CARTAODEBITOCREDITO = 'C'))\n  and "_s +
                  Chave(u"CC.FK_ADMCARTAOCREDITO"_s, u"iFK_AdmCartao"_s) +
                  u"\n  and (:cIncluiQuitados = 'S' or PC.VALOREMABERTO <> 0)"_s);
    NovoProvider(u"dspControleCartao"_s);

    // This procedure returns its code as SCODIGO, while the two that follow return ICODIGO. That
    // is why the column is an argument of AnaliseOrcamento.
    NovaQuery(u"qAnaliseOrcClassFinanceira"_s, t,
              AnaliseOrcamento(u"PROC_ANALISEORCCLASSFINAN"_s, u"sClassFinanInicial"_s, u"sClassFinanFinal"_s,
                               u"SCODIGO"_s));
    NovoProvider(u"dspAnaliseOrcClassFinanceira"_s);
    NovaQuery(u"qAnaliseOrcCentroCusto"_s, t,
              AnaliseOrcamento(u"PROC_ANALISEORCCENTROCUSTO"_s, u"iCentroCustoInicial"_s,
                               u"iCentroCustoFinal"_s, u"ICODIGO"_s));
    NovoProvider(u"dspAnaliseOrcCentroCusto"_s);
    NovaQuery(
        u"qAnaliseOrcAreas"_s, t,
        AnaliseOrcamento(u"PROC_ANALISEORCAREASEMPRESA"_s, u"iAreaInicial"_s, u"iAreaFinal"_s, u"ICODIGO"_s));
    NovoProvider(u"dspAnaliseOrcAreas"_s);

    // One row for each instalment settled, so a settlement that pays three instalments gives three
    // rows with the same B.PK. Company, date, account and payment type are filtered on the
    // settlement, the entity on the settled instalment, and the due date, bank and collection type
    // on the original instalment. BANCOS has the alias BC because B is the settlement here. The
    // document type parameters lack the prefixes used in qConParcPagarReceber, so the client
    // cannot reuse those names.
    NovaQuery(
        u"qConBaixaTitulos"_s, t,
        u"select B.PK, B.DATABAIXA, B.DESCRICAOHISTORICO, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO,\n"
        "  P.FK_TITULOPAGARRECEBER, PB.VALORPARCELA, PB.VALORPARCELAPAGO, PB.VALORJUROS, PB.VALORMORA,\n"
        "  PB.VALORDESCONTO, PB.VALORABATIMENTOS, PB.VALORBAIXA, E.NOME as NOMEENTIDADE,\n"
        "  CC.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, BC.DESCRICAO as DESCRICAOBANCO\n"
        "from PARCELASPAGASBAIXA PB\n"
        "join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"_s +
            JuncaoEmpresas(u"B.FK_EMPRESAS"_s, u"iFK_Empresas"_s, u"sConsolidado"_s, u"iFk_GrupoEmpresas"_s) +
            u"\njoin PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
            "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
            "left join ENTIDADES E on E.PK = PB.FK_ENTIDADES\n"
            "left join CONTACORRENTE CC on CC.PK = B.FK_CONTACORRENTE\n"
            "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
            "left join BANCOS BC on BC.PK = A.FK_BANCOS\n"
            "where B.PAGARRECEBER = :sTipo\n  and "_s +
            Periodo(u"B.DATABAIXA"_s, u"dPagamentoInicial"_s, u"dPagamentoFinal"_s) + u"\n  and "_s +
            Chave(u"B.FK_TIPOPAGAMENTORECEBIMENTO"_s, u"iFK_TipoPgtoRecbto"_s) + u"\n  and "_s +
            Chave(u"B.FK_CONTACORRENTE"_s, u"iFK_Conta"_s) + u"\n  and "_s +
            Chave(u"PB.FK_ENTIDADES"_s, u"iFK_Entidades"_s) + u"\n  and "_s +
            Chave(u"P.FK_TIPOCOBRANCA"_s, u"iFk_TipoCobranca"_s) + u"\n  and "_s +
            Chave(u"P.FK_BANCOS"_s, u"iFK_Bancos"_s) + u"\n  and "_s +
            Periodo(u"P.DATAVENCIMENTO"_s, u"dVencimentoInicial"_s, u"dVencimentoFinal"_s) + u"\n  and "_s +
            Chave(u"T.FK_CONDICAOPAGAMENTO"_s, u"iFK_CondicaoPagamento"_s) + u"\n  and "_s +
            TipoDocumento(u"Fk_TipoDocumento"_s, u"ApenasTpDocNaoDefinido"_s) +
            u"\norder by B.DATABAIXA, P.DATAVENCIMENTO, PB.PK"_s);
    NovoProvider(u"DspConBaixaTitulos"_s);

    // A credit may come from several sources, so each source is a left join and the columns of
    // those that do not apply stay null. The coupon is reached through its receipt and the
    // settlement through its paid instalment. The account movement, cheque and card tables point
    // back at the credit instead, so a credit with more than one such row is repeated, and its
    // VALOR with it.
    NovaQuery(
        u"qConCreditos"_s, t,
        u"select CE.PK, CE.CODIGO, CE.DATA, CE.DESCRICAO, CE.VALOR, CE.SALDO, CE.CLIENTEFORNECEDOR,\n"
        "  TOC.DESCRICAO as TIPOOPERCREDITOENTIDADE, TOC.DEBITOCREDITO,\n"
        "  TP.DESCRICAO as TIPOPAGAMENTORECEBIMENTO, DV.CODIGO as CODDEVOLUCAOVENDA,\n"
        "  DV.DATA as DATADEVOLUCAOVENDA, CF.CODIGO as CODIGOCUPOM, CF.DATAEMISSAO as DATACUPOM,\n"
        "  CF.TOTALMERCADORIAS as VALORCUPOM, CF.PK as FK_CUPOMFISCAL, CE.FK_PARCELASPAGASBAIXA,\n"
        "  B.PK as PKBAIXA, B.NUMEROBAIXA, CE.FK_TITULOPAGARRECEBER, T.DOCUMENTO as DOCUMENTOTITULO,\n"
        "  T.DATAEMISSAO as DATAEMISSAOTITULO, T.PAGARRECEBER, T.VALORTOTAL as VALORTITULO,\n"
        "  CE.FK_CONTACORRENTE, CC.CONTACORRENTE, A.CODIGOAGENCIA, BC.DESCRICAO as NOMEBANCO,\n"
        "  M.PK as PKMOVTOCONTACORRENTE, M.LANCAMENTO as CODLCTOCONTACORRENTE,\n"
        "  CH.PK as PKCONTROLECHEQUE, CH.LANCAMENTO as CODLANCTOCHEQUE, CT.PK as PKCONTROLECARTAO,\n"
        "  CT.CODIGO as CODCONTROLECARTAO\n"
        "from CREDITOSENTIDADES CE\n"
        "left join TIPOOPERCREDITOENTIDADE TOC on TOC.PK = CE.FK_TIPOOPERCREDITOENTIDADE\n"
        "left join TIPOPAGAMENTORECEBIMENTO TP on TP.PK = CE.FK_TIPOPAGAMENTORECEBIMENTO\n"
        "left join DEVOLUCAOVENDA DV on DV.PK = CE.FK_DEVOLUCAOVENDA\n"
        "left join RECEBIMENTOCUPOMFISCAL RC on RC.PK = CE.FK_RECEBIMENTOCUPOMFISCAL\n"
        "left join CUPOMFISCAL CF on CF.PK = RC.FK_CUPOMFISCAL\n"
        "left join PARCELASPAGASBAIXA PB on PB.PK = CE.FK_PARCELASPAGASBAIXA\n"
        "left join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"
        "left join TITULOPAGARRECEBER T on T.PK = CE.FK_TITULOPAGARRECEBER\n"
        "left join CONTACORRENTE CC on CC.PK = CE.FK_CONTACORRENTE\n"
        "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
        "left join BANCOS BC on BC.PK = A.FK_BANCOS\n"
        "left join MOVTOCONTACORRENTE M on M.FK_CREDITOSENTIDADES = CE.PK\n"
        "left join CONTROLECHEQUE CH on CH.FK_CREDITOSENTIDADES = CE.PK\n"
        "left join CONTROLECARTAO CT on CT.FK_CREDITOSENTIDADES = CE.PK\n"
        "where CE.FK_ENTIDADES = :iFK_Entidades and CE.FK_EMPRESAS = :iFK_Empresas\n"
        "  and CE.CLIENTEFORNECEDOR = :sCliFor and "_s +
            Periodo(u"CE.DATA"_s, u"dInicial"_s, u"dFinal"_s) + u"\norder by CE.DATA, CE.PK"_s);
    NovoProvider(u"dspConCreditos"_s);
}

TRDMConFluxoCaixa::TRDMConFluxoCaixa() {
    Name = u"DmConFluxoCaixa"_s;
    // Everything below shares this transaction: the daily totals of QFluxo, the lists that detail
    // a date and the supporting reads, such as holidays and fixed expenses.
    TCvTransaction* t = NovaTransacao(u"trConFluxoCaixa"_s);

    // The output columns keep the procedure's own names, so renaming one in the database changes
    // what the client receives. The ten arguments are positional: a new switch must be added at
    // the same place here and in the procedure.
    NovaQuery(
        u"QFluxo"_s, t,
        u"select F.DDATA, F.NVALORTITULOSSAIDA, F.NVALORPEDCOMPRA, F.NVALORTITULOSENTRADA, "
        u"F.NVALORPEDVENDA,\n"
        "  F.NVALORCARTAO, F.NVALORCHEQUE, F.NVALORDESPESASFIXAS, F.NVALORCONTRATOS\n"
        "from PROC_FLUXOCAIXA(:IFKEMPRESAS, :DDATAINICIAL, :DDATAFINAL, :SINCLUEPEDVENDAS,\n"
        "  :SINCLUEPEDCOMPRAS, :SINCLUECHEQUE, :SINCLUECARTAO, :SINCLUEDESPESASFIXAS, :sIncluiContratos,\n"
        "  :SCONSOLIDAGRUPO) F"_s);
    // The other providers of this module bear their query's name after the prefix. This one does
    // not, so its query is looked up and passed explicitly.
    NovoProvider(u"DspFluxoCaixa"_s, QueryPorNome(u"QFluxo"_s));

    // Balance of an account addressed by its key alone: only accounts of the user's companies.
    NovaQuery(u"QSaldosDia"_s, t,
              u"select S.NSALDO, S.NVINCULADOCREDITO, S.NVINCULADODEBITO\n"
              "from P_SALDOCONTACORRENTE(:iPK_Conta, :Data) S\n"
              "where exists (select 1 from CONTACORRENTE C where C.PK = :iPK_Conta and "_s +
                  EmpresaDoUsuario(u"C.FK_EMPRESAS"_s) + u")"_s);
    // For an account the user has no right to, the exists condition leaves QSaldosDia without a
    // row. The client therefore gets an empty result rather than a balance of 0, and the two mean
    // different things.
    NovoProvider(u"DspSaldosDia"_s);

    // Details the purchase orders of one company on one date; the sales query below has the same
    // form. Their columns differ, as the order number is CODIGOPEDIDO here and NUMEROPEDIDOVENDA
    // there.
    NovaQuery(u"qPedidoCompraAnalitico"_s, t,
              u"select X.ICODIGOPEDIDO as CODIGOPEDIDO, X.DEMISSAO as DATAEMISSAO, X.INUMEROPARCELA as "
              u"NUMEROPARCELA,\n"
              "  X.NVALOR as VALOR, X.SNOMEFORNECEDOR as NOMEFORNECEDOR\n"
              "from P_FLUXOCAIXAPEDIDOCOMPRA(:iFkEmpresas, :dData) X"_s);
    NovoProvider(u"dspPedidoCompraAnalitico"_s);
    NovaQuery(u"qPedidoVendaAnalitico"_s, t,
              u"select X.INUMEROPEDIDOVENDA as NUMEROPEDIDOVENDA, X.DEMISSAO as DATAEMISSAO,\n"
              "  X.INUMEROPARCELA as NUMEROPARCELA, X.NVALOR as VALOR, X.SNOMECLIENTE as NOMECLIENTE\n"
              "from P_FLUXOCAIXAPEDIDOVENDA(:iFkEmpresas, :dData) X"_s);
    NovoProvider(u"dspPedidoVendaAnalitico"_s);

    // The condition is an equality on the forecast date, the same date at which TitulosAnaliticos
    // values foreign currency, so the whole list is valued as of :dData.
    NovaQuery(u"qTituloPagarAnalitico"_s, t,
              TitulosAnaliticos(u"P"_s, u"NOMEFORNECEDOR"_s, u"P.DATAPREVISAO = :dData"_s));
    NovoProvider(u"dspTituloPagarAnalitico"_s);
    NovaQuery(u"qTituloReceberAnalitico"_s, t,
              TitulosAnaliticos(u"R"_s, u"NOMECLIENTE"_s, u"P.DATAPREVISAO = :dData"_s));
    NovoProvider(u"dspTituloReceberAnalitico"_s);
    // The same list over a range of forecast dates. Nothing in the SQL compares it with today: the
    // instalments are late ones only if the caller ends the range in the past. Foreign currency is
    // valued at each instalment's own forecast date.
    NovaQuery(u"qTitulosPagarAtraso"_s, t,
              TitulosAnaliticos(u"P"_s, u"NOMEFORNECEDOR"_s,
                                u"P.DATAPREVISAO between :dDataInicial and :dDataFinal"_s));
    NovoProvider(u"dspTitulosPagarAtraso"_s);
    NovaQuery(u"qTitulosReceberAtraso"_s, t,
              TitulosAnaliticos(u"R"_s, u"NOMECLIENTE"_s,
                                u"P.DATAPREVISAO between :dDataInicial and :dDataFinal"_s));
    NovoProvider(u"dspTitulosReceberAtraso"_s);

    // Lists the cheques to be deposited exactly on :dData whose current status is 1, 2 or 3. A
    // cheque for which the procedure gives no status is left out, as a null matches none of them.
    NovaQuery(u"qChequesAnalitico"_s, t,
              u"select "_s + kColunasCheque + u"\nfrom CONTROLECHEQUE C\n"_s + kJuncoesCheque +
                  u"where C.FK_EMPRESAS = :iFkEmpresas and C.DATAPARADEPOSITO = :dData\n"
                  "  and (select S.IPKSTATUS from PROC_STATUSATUALCHEQUE(C.PK) S) in (1, 2, 3)\n"
                  "order by C.PK"_s);
    NovoProvider(u"dspChequesAnalitico"_s);

    // Only instalments with something still open are listed. VALORRECEBER is the full amount and
    // VALOREMABERTO the part still due, so a partly received instalment shows two different
    // values.
    NovaQuery(u"qCartoesAnalitico"_s, t,
              u"select CC.PK, PC.VALORRECEBER, PC.VALOREMABERTO, PC.NUMEROPARCELA, PC.DATAREPASSE,\n"
              "  CC.CARTAODEBITOCREDITO, A.NOME as NOMEADMINISTRADORA\n"
              "from PARCELASCONTROLECARTAO PC\n"
              "join CONTROLECARTAO CC on CC.PK = PC.FK_CONTROLECARTAO\n"
              "left join ADMCARTAOCREDITO A on A.PK = CC.FK_ADMCARTAOCREDITO\n"
              "where CC.FK_EMPRESAS = :iFkEmpresas and PC.DATAREPASSE = :dData and PC.VALOREMABERTO > 0\n"
              "order by CC.PK, PC.NUMEROPARCELA"_s);
    NovoProvider(u"dspCartoesAnalitico"_s);

    // The status of the cheque's current occurrence and the pair of dates given for it.
    QStringList pares;
    // Each entry pairs a list of statuses with the suffix of its two date parameters. The eight
    // entries make sixteen parameters, all of which the client must fill; adding an entry adds two
    // more. A status that is in no entry is never listed by qOutrosCheques.
    const std::pair<const char16_t*, const char16_t*> faixas[] = {
        {u"8", u"DeposNaoCompens"}, {u"9, 10", u"1aDevolReapres"}, {u"11", u"2aDevol"},
        {u"13", u"EmCobranca"},     {u"15", u"EmProtesto"},        {u"5", u"DevolDescAntec"},
        {u"7", u"DevolTerceiro"},   {u"14", u"DevolCobranca"}};
    // The entry "9, 10" becomes "(SA.IPKSTATUS in (9, 10) and H.DATAOCORRENCIA between
    // :dInicial1aDevolReapres and :dFinal1aDevolReapres)". Each condition has its own parentheses
    // because they are joined with "or" below.
    for (const auto& [status, nome] : faixas)
        pares << u"(SA.IPKSTATUS in (%1) and H.DATAOCORRENCIA between :dInicial%2 and :dFinal%2)"_s.arg(
            QString::fromUtf16(status), QString::fromUtf16(nome));
    // The procedure is tied to the cheque by its argument C.PK, so it must come after C in the
    // from clause, and the join needs no condition beyond 1 = 1. H is joined by the occurrence key
    // that the procedure returns, so the date tested is that of the current occurrence, not of an
    // earlier one. Both joins are inner: a cheque without a current occurrence is not listed. The
    // parentheses around the joined conditions keep the company filter in force for all of them.
    NovaQuery(u"qOutrosCheques"_s, t,
              u"select "_s + kColunasCheque +
                  u", S.DESCRICAO as STATUS, SA.IPKSTATUS as PKSTATUS\n"
                  "from CONTROLECHEQUE C\n"_s +
                  kJuncoesCheque +
                  u"join PROC_STATUSATUALCHEQUE(C.PK) SA on 1 = 1\n"
                  "join HISTORICOCHEQUE H on H.PK = SA.IPKHISTORICOCHEQUE\n"
                  "left join STATUSCHEQUE S on S.PK = SA.IPKSTATUS\n"
                  "where C.FK_EMPRESAS = :iFkEmpresas\n"
                  "  and ("_s +
                  pares.join(u"\n    or "_s) + u")\norder by H.DATAOCORRENCIA, C.PK"_s);
    NovoProvider(u"dspOutrosCheques"_s);

    // One company by equality.
    NovaQuery(u"QTotaisNotasSaidas"_s, t,
              u"select coalesce(sum(N.TOTALNOTA), 0) as TOTAL, coalesce(sum(N.TOTALICMS), 0) as TOTALICMS,\n"
              "  coalesce(sum(N.TOTALIPI), 0) as TOTALIPI, coalesce(sum(N.TOTALISS), 0) as TOTALISS\n"
              "from NOTAFISCALSAIDA N\n"
              "join OPNOTAFISCAL O on O.PK = N.FK_OPNOTAFISCAL\n"
              "where N.FK_EMPRESAS = :iFK_Empresa and N.DATAEMISSAO between :dInicial and :dFinal\n"
              "  and coalesce(N.STATUS, '') not in ('C', 'D') and O.GERAFINANCEIRO = 'S'"_s);
    NovoProvider(u"DspTotaisNotasSaidas"_s);
    // Returns the same columns as QTotaisNotasSaidas, but puts no condition on the note's status.
    // A sum without a group by gives one row even when no note matches, and the coalesce turns its
    // nulls into 0.
    NovaQuery(u"QTotaisNotasEntradas"_s, t,
              u"select coalesce(sum(N.TOTALNOTA), 0) as TOTAL, coalesce(sum(N.TOTALICMS), 0) as TOTALICMS,\n"
              "  coalesce(sum(N.TOTALIPI), 0) as TOTALIPI, coalesce(sum(N.TOTALISS), 0) as TOTALISS\n"
              "from NOTAFISCALENTRADA N\n"
              "join OPNOTAFISCAL O on O.PK = N.FK_OPNOTAFISCAL\n"
              "where N.FK_EMPRESAS = :iFK_Empresa and N.DATAEMISSAO between :dInicial and :dFinal\n"
              "  and O.GERAFINANCEIRO = 'S'"_s);
    NovoProvider(u"DspTotaisNotasEntradas"_s);

    // Type "F" applies to every company, "E" only to those of the same state and "M" only to those
    // of the same municipality. There is no filter by date: the client receives the day, the year
    // and the fixed flag, and has to decide for itself which holidays fall in its period.
    NovaQuery(
        u"qFeriados"_s, t,
        u"select F.DIAMES, F.ANO, F.FERIADOFIXO\n"
        "from FERIADOS F\n"
        "where F.TIPOFERIADO = 'F'\n"
        "  or (F.TIPOFERIADO = 'E' and F.FK_ESTADOS = (select E.FK_ESTADOS from EMPRESAS E where E.PK = "
        ":iFkEmpresa))\n"
        "  or (F.TIPOFERIADO = 'M' and F.CODIGOMUNICIPIO = (select E.CODIGOMUNICIPIO from EMPRESAS E\n"
        "       where E.PK = :iFkEmpresa))"_s);
    NovoProvider(u"dspFeriados"_s);

    // A company without a row in CONFIGURACAOLOJA gives an empty result, which the client has to
    // handle apart from a flag value.
    NovaQuery(u"qConfigLoja"_s, t,
              u"select L.FINANCEIROPELOPEDIDO from CONFIGURACAOLOJA L where L.FK_EMPRESAS = :iPkEmpresa"_s);
    NovoProvider(u"dspConfigLoja"_s);

    // The fixed expenses that fall due on the day and have no título for its month yet.
    NovaQuery(
        u"QDespesasFixas"_s, t,
        u"select F.PK, F.CODIGO, F.DESCRICAOHISTORICO, F.VIGENCIAINICIAL, F.VIGENCIAFINAL, F.VALOR,\n"
        "  F.IDENTIFICADOR, E.NOME as NOMEFORNECEDOR, U.DATAEMISSAO\n"
        "from DESPESASFIXAS F\n"
        "left join ENTIDADES E on E.PK = F.FK_ENTIDADES\n"
        "left join (select T.FK_DESPESASFIXAS, max(T.DATAEMISSAO) as DATAEMISSAO from TITULOPAGARRECEBER T\n"
        "    where T.FK_DESPESASFIXAS is not null and T.DATAEMISSAO < :dDataAux group by T.FK_DESPESASFIXAS) "
        "U\n"
        "  on U.FK_DESPESASFIXAS = F.PK\n"
        "where F.FK_EMPRESAS = :iFkEmpresas\n"
        "  and (F.DIAVENCIMENTO = :iDiaVcto or (F.DIAVENCIMENTO > :iUltimoDiaMes and :sEhUltimoDiaMes = "
        "'S'))\n"
        "  and (F.VIGENCIAINICIAL is null or F.VIGENCIAINICIAL = date '1899-12-30' or F.VIGENCIAINICIAL <= "
        ":dDataAux)\n"
        "  and (F.VIGENCIAFINAL is null or F.VIGENCIAFINAL = date '1899-12-30' or F.VIGENCIAFINAL >= "
        ":dDataAux)\n"
        "  and not exists (select 1 from TITULOPAGARRECEBER T\n"
        "    join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK\n"
        "    where T.FK_DESPESASFIXAS = F.PK and extract(month from P.DATAVENCIMENTO) = :iMesDataAux\n"
        "      and extract(year from P.DATAVENCIMENTO) = :iAnoDataAux)\n"
        "  and (U.DATAEMISSAO is null\n"
        "    or ((select M.IRESULT from PROC_CV_DIFMESES(U.DATAEMISSAO, :dDataAux) M) <> 0\n"
        "      and mod((select M.IRESULT from PROC_CV_DIFMESES(U.DATAEMISSAO, :dDataAux) M),\n"
        "        iif(coalesce(F.QTDEMESESCOBRANCA, 0) < 1, 1, F.QTDEMESESCOBRANCA)) = 0))\n"
        "order by F.CODIGO"_s);
    // In the query above, an expense due on day 31 is listed on the 30th of a 30-day month if the
    // client sends 30 as :iUltimoDiaMes and "S" as :sEhUltimoDiaMes. U holds the last issue before
    // :dDataAux. With QTDEMESESCOBRANCA 3, a difference of 3 months is listed, as mod(3, 3) is 0,
    // while 2 is not; a difference of 0 is excluded explicitly. A null or zero interval counts as
    // 1, which also avoids a division by zero. The date 1899-12-30 stands for an empty validity
    // bound, like null.
    NovoProvider(u"dspDespesasFixas"_s);

    // VALOR is the item's value on the date times its quantity: 50 with quantity 3 gives 150. A
    // discount is only returned beside it, not subtracted, so the client has to apply it. It comes
    // from the occurrence of type 3 with the highest key whose validity covers :dDataAux, where
    // null or 1899-12-30 leaves an end open. The subselect with first 1 keeps several valid
    // occurrences from repeating the item, and the left join keeps items that have none.
    NovaQuery(
        u"QContratos"_s, t,
        u"select C.CODIGO, E.NOME,\n"
        "  (select V.NVALOR from P_VALORITEMCONTRATONADATA(I.PK, :dDataAux) V) * I.QUANTIDADE as VALOR,\n"
        "  I.DESCRICAO, O.VALORDESCONTO, O.PERCENTUALDESCONTO\n"
        "from P_FLUXOCAIXACONTRATOS(:iFkEmpresas, :dDataAux) X\n"
        "join ITENSCONTRATO I on I.PK = X.IPKITEMCONTRATO\n"
        "join CONTRATOS C on C.PK = X.IPKCONTRATO\n"
        "left join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"
        "left join OCORRENCIASITEMCONTRATO O on O.PK = (select first 1 O2.PK from OCORRENCIASITEMCONTRATO "
        "O2\n"
        "    where O2.FK_ITENSCONTRATO = I.PK and O2.FK_TIPOOCORRENCIA = 3\n"
        "      and (O2.DATAINICIAL is null or O2.DATAINICIAL = date '1899-12-30' or O2.DATAINICIAL <= "
        ":dDataAux)\n"
        "      and (O2.DATAFINAL is null or O2.DATAFINAL = date '1899-12-30' or O2.DATAFINAL >= :dDataAux)\n"
        "    order by O2.PK desc)"_s);
    NovoProvider(u"dspContratos"_s);
}

TrDMConRazaoAuxiliar::TrDMConRazaoAuxiliar() {
    Name = u"DmConRazaoAuxiliar"_s;
    TCvTransaction* t = NovaTransacao(u"TrConRazaoAuxiliar"_s);
    // The procedure supplies the movements together with SALDO. The select adds no order by, so
    // the rows keep the order in which the procedure returns them; sorting them otherwise could
    // separate a balance from the movements before it.
    NovaQuery(
        u"QConRazaoAuxiliar"_s, t,
        u"select X.DATA, X.DESCRICAOOPERACAO, X.DESCRICAOHISTORICO, X.DOCUMENTO, X.VALOR, X.DEBITOCREDITO,\n"
        "  X.SALDO\n"
        "from PROC_EXTRATOFINANCEIROENTIDADE(:iFK_Empresas, :iFk_GrupoEmpresas, :iFk_Entidades,\n"
        "  :sPagarReceber, :dInicial, :dFinal, :sCreditosEntidade, :sTitulo, :sConsolidado) X"_s);
    NovoProvider(u"dspConRazaoAuxiliar"_s);
}

// The strings are the class names under which the modules are registered, and they differ from the
// Name values set in the constructors, as in "TrDmConsultaFinan" and "DmConsultaFinan". Each call
// of a factory builds a new module with its own transaction and queries.
void RegistraModulosConsultas(TRegistroModulos& registro) {
    registro.Modulo(u"TrDmConsultaFinan", [] { return std::make_unique<TrDmConsultaFinan>(); });
    registro.Modulo(u"TRDMConFluxoCaixa", [] { return std::make_unique<TRDMConFluxoCaixa>(); });
    registro.Modulo(u"TrDMConRazaoAuxiliar", [] { return std::make_unique<TrDMConRazaoAuxiliar>(); });
}
