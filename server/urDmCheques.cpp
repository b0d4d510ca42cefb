#include "server/urDmCheques.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibProvidersSessao.h"
#include "server/LibSqlBancario.h"
#include "server/LibSomenteInclusao.h"
#include "server/LibSqlTitulos.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;
using cadastros::LimiteData;

namespace {

const QStringList& ColunasCopiaCheque() {
    static const QStringList c = {u"PK"_s,          u"FK_EMPRESAS"_s,  u"FK_CONTACORRENTE"_s,
                                  u"FK_BAIXAPAGARRECEBER"_s, u"FK_HISTORICO"_s, u"NUMEROCHEQUE"_s,
                                  u"VALOR"_s,       u"FAVORECIDO"_s,   u"LOCALIDADE"_s,
                                  u"DATAEMISSAO"_s, u"OBSERVACAO"_s};
    return c;
}

const QStringList& ColunasHistoricoCheque() {
    static const QStringList c = {u"PK"_s,          u"FK_CONTROLECHEQUE"_s, u"FK_STATUSCHEQUE"_s,
                                  u"DATAOCORRENCIA"_s, u"OBSERVACAO"_s,    u"FK_CONTACORRENTEDEPOSITO"_s};
    return c;
}

// The account of an issued cheque, the deposit account of an occurrence and the cheque of an
// occurrence belong to the user's companies: the database moves money on them.
void ContasDaEmpresa(TCvDataSetProvider& p) {
    p.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    p.ChaveComEmpresa(u"FK_CONTACORRENTEDEPOSITO"_s, u"CONTACORRENTE"_s);
    p.ChaveComEmpresa(u"FK_CONTROLECHEQUE"_s, u"CONTROLECHEQUE"_s);
}

// The instalments paid by the settlement :FK_BAIXAPAGARRECEBER of a cheque.
const QString kPagamentos =
    u"select PB.VALORBAIXA, PB.FK_BAIXAPAGARRECEBER, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO,\n"
    "  E.NOME as NOMEFORNECEDOR, T.DESCRICAOHISTORICO\n"
    "from PARCELASPAGASBAIXA PB\n"
    "join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
    "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
    "left join ENTIDADES E on E.PK = PB.FK_ENTIDADES\n"
    "where PB.FK_BAIXAPAGARRECEBER = :FK_BAIXAPAGARRECEBER\n"
    "order by PB.PK"_s;

// The received-cheque row that the operations share, for the statuses `status`; the period bounds
// `colunaPeriodo`. The current occurrence must not be later than the operation's date.
QString SelectOperacao(const QString& status, const QString& colunaPeriodo) {
    return u"select C.PK, C.FK_EMPRESAS, C.NUMEROCONTROLE, C.LANCAMENTO, C.CONTA, C.AGENCIA, C.CHEQUE,\n"
           "  C.DATAEMISSAO, C.DATAPARADEPOSITO, C.EMITENTE, C.VALOR, C.DESCRICAOHISTORICO,\n"
           "  B.DESCRICAO as NOMEBANCO, S.DESCRICAO as STATUSCHEQUE, H.DATAOCORRENCIA\n"
           "from CONTROLECHEQUE C\n"
           "join PROC_STATUSATUALCHEQUE(C.PK) SA on 1 = 1\n"
           "join HISTORICOCHEQUE H on H.PK = SA.IPKHISTORICOCHEQUE\n"
           "left join STATUSCHEQUE S on S.PK = SA.IPKSTATUS\n"
           "left join BANCOS B on B.PK = C.FK_BANCOS\n"
           "where C.FK_EMPRESAS = :FK_EMPRESAS\n"
           "  and %1 and %2\n"
           "  and H.DATAOCORRENCIA <= :DataOcorrencia\n"
           "  and SA.IPKSTATUS in (%3)\n"
           "order by C.DATAPARADEPOSITO, C.LANCAMENTO, C.PK"_s.arg(
               LimiteData(colunaPeriodo, u">="_s, u"PeriodoInicial"_s),
               LimiteData(colunaPeriodo, u"<="_s, u"PeriodoFinal"_s), status);
}

} // namespace

TRDmCadCheques::TRDmCadCheques() {
    Name = u"DmCadCheques"_s;
    TCvTransaction* t = NovaTransacao(u"TrCheques"_s);
    TCvQuery* q = NovaQuery(
        u"QCheques"_s, t,
        u"select %1,\n"
        "  (select first 1 M.DATACOMPENSACAO from MOVTOCONTACORRENTE M where M.FK_COPIACHEQUE = C.PK order by M.PK)\n"
        "    as DATACOMPENSACAO,\n"
        "  (select first 1 M.VINCULADO from MOVTOCONTACORRENTE M where M.FK_COPIACHEQUE = C.PK order by M.PK)\n"
        "    as VINCULADO,\n"
        "  CC.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO as NOMEBANCO\n"
        "from COPIACHEQUE C\n"
        "left join CONTACORRENTE CC on CC.PK = C.FK_CONTACORRENTE\n"
        "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = A.FK_BANCOS\n"
        "where %2\n"
        "  and C.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by C.NUMEROCHEQUE, C.PK"_s.arg(ColunasCom(u"C"_s, ColunasCopiaCheque()),
                                               CondicaoTipoSelect(u"C"_s, u"COPIACHEQUE"_s, u"NUMEROCHEQUE"_s,
                                                                  u"X.FK_EMPRESAS = :FK_EMPRESAS"_s)));
    AtualizaTabela(q, u"COPIACHEQUE"_s, ColunasCopiaCheque());
    ContasDaEmpresa(NovoProvider(u"dspCadCheques"_s, q));

    TCvQuery* p = NovaQuery(u"QPagamentos"_s, t, kPagamentos);
    auto pagamentos = std::make_unique<TProviderSomenteLeitura>(u"dspPagamentos"_s, p);
    pagamentos->ChaveComEmpresa(u"FK_BAIXAPAGARRECEBER"_s, u"BAIXAPAGARRECEBER"_s);
    AddProvider(std::move(pagamentos));
}

TrDMCadControleCheque::TrDMCadControleCheque() {
    Name = u"DmCadControleCheque"_s;
    TCvTransaction* t = NovaTransacao(u"TrControleCheque"_s);
    const QStringList colunas = {u"PK"_s,          u"FK_EMPRESAS"_s,   u"FK_BANCOS"_s,   u"LANCAMENTO"_s,
                                 u"CONTA"_s,       u"AGENCIA"_s,       u"CHEQUE"_s,      u"DATAEMISSAO"_s,
                                 u"DATAPARADEPOSITO"_s, u"EMITENTE"_s, u"VALOR"_s,       u"FK_HISTORICOS"_s,
                                 u"FK_ENTIDADES"_s, u"DESCRICAOHISTORICO"_s, u"NUMEROCONTROLE"_s,
                                 u"FK_CREDITOSENTIDADES"_s, u"FK_BAIXAPAGARRECEBER"_s};
    TCvQuery* q = NovaQuery(
        u"QControleCheques"_s, t,
        u"select %1, B.CODIGOBANCO, B.DESCRICAO as NOMEBANCO, E.NOME as NOMECLIENTE\n"
        "from CONTROLECHEQUE C\n"
        "left join BANCOS B on B.PK = C.FK_BANCOS\n"
        "left join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"
        "where %2\n"
        "  and C.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by C.LANCAMENTO, C.PK"_s.arg(ColunasCom(u"C"_s, colunas),
                                             CondicaoTipoSelect(u"C"_s, u"CONTROLECHEQUE"_s, u"LANCAMENTO"_s,
                                                                u"X.FK_EMPRESAS = :FK_EMPRESAS"_s)));
    AtualizaTabela(q, u"CONTROLECHEQUE"_s, colunas);
    TCvQuery* h = NovaQuery(
        u"QHistoricoCheques"_s, t,
        u"select %1, S.CODIGO as CODIGOSTATUSCHEQUE, S.DESCRICAO as DESCRICAOSTATUSCHEQUE,\n"
        "  CC.CONTACORRENTE as CONTACORRENTEDEPOSITO, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO as NOMEBANCO\n"
        "from HISTORICOCHEQUE H\n"
        "left join STATUSCHEQUE S on S.PK = H.FK_STATUSCHEQUE\n"
        "left join CONTACORRENTE CC on CC.PK = H.FK_CONTACORRENTEDEPOSITO\n"
        "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = A.FK_BANCOS\n"
        "where H.FK_CONTROLECHEQUE = :PK\n"
        "order by H.DATAOCORRENCIA, H.PK"_s.arg(ColunasCom(u"H"_s, ColunasHistoricoCheque())));
    AtualizaTabela(h, u"HISTORICOCHEQUE"_s, ColunasHistoricoCheque());
    LigaDetalhe(h, q, u"FK_CONTROLECHEQUE"_s);
    auto& cheques = NovoProvider(u"dspCadControleCheques"_s, q);
    cheques.ChaveComEmpresa(u"FK_CONTACORRENTEDEPOSITO"_s, u"CONTACORRENTE"_s);
    // What a cheque's origin (settlement, entity credit) gave it stays; the database holds the rule
    // for the rows this register writes.
    cheques.MarcasTransacao = {{u"LUMETRA_CADCONTROLECHEQUE"_s, u"S"_s}};

    TCvQuery* m = NovaQuery(u"QManutencaoHistoricoCheques"_s, t,
                            u"select %1, S.CODIGO, S.DESCRICAO\n"
                            "from HISTORICOCHEQUE H\n"
                            "left join STATUSCHEQUE S on S.PK = H.FK_STATUSCHEQUE\n"
                            "where H.FK_CONTROLECHEQUE = :iPkControleCheque\n"
                            "order by H.DATAOCORRENCIA, H.PK"_s.arg(ColunasCom(u"H"_s, ColunasHistoricoCheque())));
    AtualizaTabela(m, u"HISTORICOCHEQUE"_s, ColunasHistoricoCheque());
    auto& manutencao = NovoProvider(u"dspManutencaoHistoricoCheques"_s, m);
    ContasDaEmpresa(manutencao);
    // an occurrence follows the one it needs (the database's check of what the registers write)
    manutencao.MarcasTransacao = {{u"LUMETRA_OCORRENCIASCHEQUE"_s, u"S"_s}};
    manutencao.ChaveComEmpresa(u"iPkControleCheque"_s, u"CONTROLECHEQUE"_s);
}

TrDMOperacoesCheques::TrDMOperacoesCheques() {
    Name = u"DmOperacoesCheques"_s;
    TCvTransaction* t = NovaTransacao(u"TrOperacoesCheques"_s);
    struct Operacao {
        const char16_t* provedor;
        const char16_t* query;
        const char16_t* status;
        const char16_t* periodo;
    };
    // Clearing bounds the period on the date the cheque was deposited or presented again.
    const Operacao operacoes[] = {
        {u"dspDepositos", u"qDepositos", u"1, 3", u"C.DATAPARADEPOSITO"},
        {u"dspPagtoTerceiros", u"qPagtoTerceiros", u"1, 3", u"C.DATAPARADEPOSITO"},
        {u"dspCobrancaProtesto", u"qCobrancaProtesto", u"5, 7, 11, 14", u"C.DATAPARADEPOSITO"},
        {u"dspReapresentacao", u"qReapresentacao", u"5, 7, 9", u"C.DATAPARADEPOSITO"},
        {u"dsp1aDevolucao", u"q1aDevolucao", u"8", u"C.DATAPARADEPOSITO"},
        {u"dsp2aDevolucao", u"q2aDevolucao", u"10", u"C.DATAPARADEPOSITO"},
        {u"dspCompensacao", u"qCompensacao", u"8, 10", u"H.DATAOCORRENCIA"},
    };
    for (const Operacao& o : operacoes) {
        TCvQuery* q = NovaQuery(QString::fromUtf16(o.query), t,
                                SelectOperacao(QString::fromUtf16(o.status), QString::fromUtf16(o.periodo)));
        AddProvider(std::make_unique<TProviderSomenteLeitura>(QString::fromUtf16(o.provedor), q));
    }
    // The occurrences each operation adds; their keys and bank movements are the database's.
    TCvQuery* h = NovaQuery(u"QHistorico"_s, t,
                            u"select %1 from HISTORICOCHEQUE H where 1 <> 1"_s.arg(
                                ColunasCom(u"H"_s, ColunasHistoricoCheque())));
    AtualizaTabela(h, u"HISTORICOCHEQUE"_s, ColunasHistoricoCheque());
    auto& historico = NovoProvider(u"dspHistorico"_s, h);
    ContasDaEmpresa(historico);
    // The list was read a while ago: the database checks each occurrence against the status the
    // cheque has when it is written, and that it follows the one it needs, whatever the client read.
    historico.MarcasTransacao = {{u"LUMETRA_OPERACAOCHEQUES"_s, u"S"_s}, {u"LUMETRA_OCORRENCIASCHEQUE"_s, u"S"_s}};
    // The operations append occurrences; a stored one is changed or deleted in the cheque's history.
    SomenteInclusao(historico, u"As operações de cheques só incluem ocorrências: uma ocorrência gravada não é "
                               "alterada nem excluída por elas."_s);
}

TrDMEmissaoCheques::TrDMEmissaoCheques() {
    Name = u"DmEmissaoCheques"_s;
    TCvTransaction* t = NovaTransacao(u"TrEmissaoCheques"_s);

    // Open payable instalments; approval counts unless the company does not require it.
    TCvQuery* ti = NovaQuery(
        u"QTitulos"_s, t,
        u"select P.PK, P.FK_CONTACORRENTE, P.FK_BANCOS, P.FK_TITULOPAGARRECEBER, P.DOCUMENTOPARCELA,\n"
        "  P.DATAVENCIMENTO, P.DATAPREVISAO, P.VALORPARCELA, P.VALOREMABERTOPARCELA,\n"
        "  P.VALOREMABERTOPARCELA as VALORTOTAL, P.PERCENTUALMULTA, P.PERCENTUALJUROS, P.DATAPRAZOMULTA,\n"
        "  P.PERCENTUALDESCONTO, P.DATAPRAZODESCONTO, T.DESCRICAOHISTORICO, E.PK as FK_ENTIDADES,\n"
        "  E.NOME as NOMEENTIDADE, BC.DESCRICAO as NOMEBANCOCOBRANCA, T.FK_EMPRESAS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "join PROC_STATUSATUALPARCTITULO(P.PK) SA on 1 = 1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join BANCOS BC on BC.PK = P.FK_BANCOS\n"
        "where T.FK_EMPRESAS = :FK_EMPRESAS and T.PAGARRECEBER = 'P'\n"
        "  and coalesce(P.VALOREMABERTOPARCELA, 0) <> 0\n"
        "  and (:FK_BANCOS = 0 or P.FK_BANCOS = :FK_BANCOS)\n"
        "  and (:FK_CONTACORRENTE = 0 or P.FK_CONTACORRENTE = :FK_CONTACORRENTE)\n"
        "  and (:FK_TIPOPAGAMENTORECEBIMENTO = 0 or P.FK_TIPOPAGAMENTORECEBIMENTO = :FK_TIPOPAGAMENTORECEBIMENTO)\n"
        "  and (:FK_ENTIDADES = 0 or T.FK_ENTIDADES = :FK_ENTIDADES)\n"
        "  and (P.APROVADO = 'S' or exists (select 1 from CONFIGURACAOFINANCEIRO F\n"
        "         where F.FK_EMPRESA = T.FK_EMPRESAS and F.APROVACAOTITULOSPAGAR = 'N'))\n"
        "  and (:TodosVencimentos = 'S' or P.DATAVENCIMENTO between :VENCINICIAL and :VENCFINAL)\n"
        "  and SA.FK_STATUS not in (7, 8, 9, 11)\n"
        "order by P.DATAVENCIMENTO, P.PK"_s);
    AddProvider(std::make_unique<TProviderSomenteLeitura>(u"dspEmissaoChequesTitulos"_s, ti));

    // Opened only to insert the settlement of the instalments a cheque pays: it reads nothing.
    const QStringList baixa = {u"PK"_s,          u"FK_HISTORICOS"_s, u"FK_EMPRESAS"_s,
                               u"FK_CONTACORRENTE"_s, u"FK_USUARIO"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                               u"FK_LOTEBOLETOS"_s, u"NUMEROBAIXA"_s, u"DOCUMENTOBAIXA"_s,
                               u"DATABAIXA"_s,   u"OBSERVACAO"_s,   u"DESCRICAOHISTORICO"_s,
                               u"PAGARRECEBER"_s, u"VALORPAGOBAIXA"_s, u"SUPRIMEINSERTMVTOBANCO"_s};
    TCvQuery* b = NovaQuery(u"QBaixaTitulosPagar"_s, t,
                            u"select %1 from BAIXAPAGARRECEBER B where 1 = 0"_s.arg(ColunasCom(u"B"_s, baixa)));
    AtualizaTabela(b, u"BAIXAPAGARRECEBER"_s, baixa);
    const QStringList pagas = {u"PK"_s,          u"FK_PARCELAPAGARRECEBER"_s, u"FK_BAIXAPAGARRECEBER"_s,
                               u"FK_ENTIDADES"_s, u"PERCENTUALJUROS"_s, u"VALORJUROS"_s,
                               u"PERCENTUALDESCONTO"_s, u"VALORDESCONTO"_s, u"VALORABATIMENTOS"_s,
                               u"PERCENTUALMORA"_s, u"VALORMORA"_s,  u"VALORPARCELA"_s,
                               u"VALORPARCELAPAGO"_s, u"VALORBAIXA"_s, u"BAIXATOTAL"_s};
    TCvQuery* pp = NovaQuery(u"QParcelasPagas"_s, t,
                             u"select %1 from PARCELASPAGASBAIXA PB where PB.FK_BAIXAPAGARRECEBER = :PK"_s.arg(
                                 ColunasCom(u"PB"_s, pagas)));
    AtualizaTabela(pp, u"PARCELASPAGASBAIXA"_s, pagas);
    LigaDetalhe(pp, b, u"FK_BAIXAPAGARRECEBER"_s);
    auto& pb = NovoProvider(u"dspEmissaoChequesBaixa"_s, b);
    // The cheque run only appends: a settlement already stored (of either side) is neither changed
    // nor deleted through it, whatever a client sends.
    SomenteInclusao(pb, u"A emissão de cheques só inclui baixas: uma baixa gravada não é alterada nem excluída "
                        "por ela."_s);
    pb.ColunasUsuario = QStringList{u"FK_USUARIO"_s};
    pb.ChavesComEmpresa.push_back({u"FK_PARCELAPAGARRECEBER"_s,
                                   u"select T.FK_EMPRESAS from PARCPAGARRECEBER P\n"
                                   "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                   "where P.PK = :PK"_s});
    pb.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    // A cheque pays payables only.
    pb.MarcasTransacao = {{u"LUMETRA_LADOBAIXA"_s, u"P"_s}};

    TCvQuery* c = NovaQuery(u"QCopiaCheque"_s, t,
                            u"select %1 from COPIACHEQUE C where C.PK = :PK"_s.arg(
                                ColunasCom(u"C"_s, ColunasCopiaCheque())));
    AtualizaTabela(c, u"COPIACHEQUE"_s, ColunasCopiaCheque());
    auto& copia = NovoProvider(u"dspEmissaoChequesCopia"_s, c);
    ContasDaEmpresa(copia);
    // The issued cheques are appended here; a stored one changes or goes in the cheques' register.
    SomenteInclusao(copia, u"A emissão de cheques só inclui cheques: um cheque gravado não é alterado nem excluído "
                           "por ela."_s);

    // The account's last cheque number: an inserted row changes the account of that key, it never
    // creates one.
    TCvQuery* cc = NovaQuery(u"QContaCorrente"_s, t,
                             u"select CC.PK, CC.NUMEROULTIMOCHEQUE from CONTACORRENTE CC where CC.PK = :pk"_s);
    NovoUpdateSql(cc, u"update CONTACORRENTE set NUMEROULTIMOCHEQUE = :NUMEROULTIMOCHEQUE where PK = :PK"_s,
                  u"update CONTACORRENTE set NUMEROULTIMOCHEQUE = :NUMEROULTIMOCHEQUE where PK = :OLD_PK"_s, {},
                  u"select PK, NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = :PK"_s);
    NovoProvider(u"dspContaCorrente"_s, cc).ChaveComEmpresa(u"PK"_s, u"CONTACORRENTE"_s);

    // The database writes the movement of an issued cheque; a movement sent here for a cheque
    // that already has one is not written a second time.
    const QStringList movimento = {u"PK"_s,          u"FK_EMPRESAS"_s, u"FK_COPIACHEQUE"_s,
                                   u"FK_CONTACORRENTE"_s, u"DESCRICAOHISTORICO"_s, u"DOCUMENTO"_s,
                                   u"DEBITOCREDITO"_s, u"DATAEMISSAO"_s, u"VALOR"_s,
                                   u"DATACOMPENSACAO"_s, u"VINCULADO"_s};
    TCvQuery* mv = NovaQuery(u"QMovtoContaCorrente"_s, t,
                             u"select %1 from MOVTOCONTACORRENTE M where 1 <> 1"_s.arg(ColunasCom(u"M"_s, movimento)));
    NovoUpdateSql(mv,
                  u"insert into MOVTOCONTACORRENTE (%1)\n"
                  "select %2 from RDB$DATABASE\n"
                  "where cast(:FK_COPIACHEQUE as integer) is null or not exists (select 1 from MOVTOCONTACORRENTE X\n"
                  "  where X.FK_COPIACHEQUE = cast(:FK_COPIACHEQUE as integer))"_s.arg(
                      movimento.join(u", "_s),
                      u"cast(:PK as integer), cast(:FK_EMPRESAS as integer), cast(:FK_COPIACHEQUE as integer),\n"
                      "  cast(:FK_CONTACORRENTE as integer), cast(:DESCRICAOHISTORICO as varchar(120)),\n"
                      "  cast(:DOCUMENTO as varchar(20)), cast(:DEBITOCREDITO as varchar(1)),\n"
                      "  cast(:DATAEMISSAO as date), cast(:VALOR as numeric(18,2)), cast(:DATACOMPENSACAO as date),\n"
                      "  cast(:VINCULADO as varchar(1))"_s),
                  {}, {}, {});
    ContasDaEmpresa(NovoProvider(u"dspMovtoContaCorrente"_s, mv));
}

TRDMEmissaoCopiaCheque::TRDMEmissaoCopiaCheque() {
    Name = u"DMEmissaoCopiaCheque"_s;
    TCvTransaction* t = NovaTransacao(u"TrEmissaoCopiaCheque"_s);
    TCvQuery* q = NovaQuery(u"QCopiaCheque"_s, t,
                            u"select %1, CC.CONTACORRENTE, B.DESCRICAO as NOMEBANCO\n"
                            "from COPIACHEQUE C\n"
                            "left join CONTACORRENTE CC on CC.PK = C.FK_CONTACORRENTE\n"
                            "left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
                            "left join BANCOS B on B.PK = A.FK_BANCOS\n"
                            "where C.FK_EMPRESAS = :FK_EMPRESAS and C.FK_CONTACORRENTE = :FK_CONTACORRENTE\n"
                            "  and %2 and %3\n"
                            "  and C.NUMEROCHEQUE between :NumeroInicial and :NumeroFinal\n"
                            "order by C.NUMEROCHEQUE, C.PK"_s.arg(
                                ColunasCom(u"C"_s, ColunasCopiaCheque()),
                                LimiteData(u"C.DATAEMISSAO"_s, u">="_s, u"DataInicial"_s),
                                LimiteData(u"C.DATAEMISSAO"_s, u"<="_s, u"DataFinal"_s)),
                            false);
    AtualizaTabela(q, u"COPIACHEQUE"_s, ColunasCopiaCheque());
    // Read only under the copy: nothing of a settlement changes from here.
    TCvQuery* p = NovaQuery(u"QPagamentos"_s, t, kPagamentos);
    NovoUpdateSql(p, {}, {}, {}, {});
    LigaDetalhe(p, q, u"FK_BAIXAPAGARRECEBER"_s);
    ContasDaEmpresa(NovoProvider(u"dspEmissaoChequesCopia"_s, q));
}
