#include "server/urDmTitulosParcelas.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibSomenteInclusao.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"
#include "server/urDmBaixasTitulos.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;

namespace {

// Columns of TITULOPAGARRECEBER common to both sides.
const QStringList& ColunasTitulo() {
    static const QStringList c = {u"PK"_s,
                                  u"FK_TIPODOCUMENTO"_s,
                                  u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                  u"FK_RATEIOCENTROCUSTO"_s,
                                  u"FK_RATEIOAREASEMPRESA"_s,
                                  u"FK_ENTIDADES"_s,
                                  u"FK_CONDICAOPAGAMENTO"_s,
                                  u"FK_HISTORICOS"_s,
                                  u"FK_BANCOS"_s,
                                  u"FK_CONTACORRENTE"_s,
                                  u"FK_EMPRESAS"_s,
                                  u"FK_TIPOCOBRANCA"_s,
                                  u"FK_NOTAFISCALSAIDA"_s,
                                  u"FK_NOTAEMPENHO"_s,
                                  u"FK_MOEDAS"_s,
                                  u"DOCUMENTO"_s,
                                  u"DESCRICAOHISTORICO"_s,
                                  u"DATAEMISSAO"_s,
                                  u"DATALANCAMENTO"_s,
                                  u"VALORORIGINAL"_s,
                                  u"VALORDESCONTO"_s,
                                  u"VALORCREDITO"_s,
                                  u"VALORTOTAL"_s,
                                  u"QUANTIDADEPARCELAS"_s,
                                  u"PAGARRECEBER"_s,
                                  u"LCTOSIMPLIFICADO"_s,
                                  u"OBSERVACAO"_s};
    return c;
}

// The payable view: incoming invoice, fixed expense and the entity reimbursed are payable keys.
QStringList ColunasTituloPagar() {
    return ColunasTitulo() +
           QStringList{u"FK_NOTAFISCALENTRADA"_s, u"FK_DESPESASFIXAS"_s, u"FK_ENTIDADESREEMBOLSO"_s};
}

// The receivable view: the reimbursement calculation, pre-invoice, sales order and contract.
QStringList ColunasTituloReceber() {
    return ColunasTitulo() +
           QStringList{u"FK_APURACAOREEMBOLSOS"_s, u"FK_PRENOTA"_s, u"FK_PEDIDOVENDA"_s, u"FK_CONTRATOS"_s};
}

// The payment order of a payable título (the first, should there be more).
const QString kOrdemPagto =
    u"(select first 1 O.PK from ORDEMPAGAMENTO O where O.FK_TITULOPAGARRECEBER = T.PK order by O.PK)\n"
    "    as PKORDEMPAGTO,\n"
    "  (select first 1 O.CODIGO from ORDEMPAGAMENTO O where O.FK_TITULOPAGARRECEBER = T.PK order by O.PK)\n"
    "    as CODIGOORDEMPAGTO"_s;

// The payable view of títulos with the supplier's name, the document type and the payment order.
// No ORDER BY of its own: the maintenance form's toolbar adds the order of its index to it.
QString SelectTitulosPagar(const QString& onde) {
    return u"select %1,\n"
           "  E.NOME as NOMEFORNECEDOR, TD.DESCRICAO as TIPODOCUMENTO, TD.CODIGO as CODIGOTIPODOCUMENTO,\n"
           "  %2\n"
           "from TITULOPAGARRECEBER T\n"
           "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
           "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
           "where T.PAGARRECEBER = 'P' and %3"_s.arg(ColunasCom(u"T"_s, ColunasTituloPagar()), kOrdemPagto, onde);
}

// Instalments of the título `PK` with their current status.
QString SelectParcelas(const QString& extras = {}, const QString& juncoes = {}) {
    return u"select %1,\n"
           "  P.VALOREMABERTOPARCELA, SA.FK_STATUS, SP.DESCRICAO as STATUSATUAL%2\n"
           "from PARCPAGARRECEBER P\n"
           "%3\n"
           "%4"
           "where P.FK_TITULOPAGARRECEBER = :PK\n"
           "order by P.NUMERODAPARCELA, P.PK"_s.arg(
               ColunasCom(u"P"_s, ColunasParcela()), extras.isEmpty() ? QString() : u",\n  "_s + extras,
               JuncaoStatusAtual(u"P"_s), juncoes.isEmpty() ? QString() : juncoes + u'\n');
}

// Receivable instalments also show their boleto and the discount batch that holds them.
QString SelectParcelasReceber() {
    return SelectParcelas(u"(select first 1 BP.FK_BOLETOS from BOLETOPARCPAGARRECEBER BP\n"
                          "     where BP.FK_PARCPAGARRECEBER = P.PK order by BP.PK desc) as PKBOLETO,\n"
                          "  (select first 1 BO.NOSSONUMERO from BOLETOPARCPAGARRECEBER BP\n"
                          "     join BOLETOS BO on BO.PK = BP.FK_BOLETOS\n"
                          "     where BP.FK_PARCPAGARRECEBER = P.PK order by BP.PK desc) as NOSSONUMERO,\n"
                          "  (select first 1 H.FK_DESCONTODUPLICATAS from HISTORICOPARCPAGARRECEBER H\n"
                          "     where H.FK_PARCPAGARRECEBER = P.PK and H.FK_STATUSPARCPAGARRECEBER = 2\n"
                          "     order by H.DATA desc, H.PK desc) as FK_DESCONTODUPLICATAS"_s);
}

// The receivable view of títulos with the client's name and the invoice's totals. No ORDER BY of
// its own: the maintenance form's toolbar adds the order of its index to it.
QString SelectTitulosReceber(const QString& onde) {
    return u"select %1,\n"
           "  E.NOME as NOMECLIENTE, TD.DESCRICAO as TIPODOCUMENTO,\n"
           "  NF.TOTALMERCADORIAS, NF.VALORICMSSUBSTTRIB, NF.VALORFCPST, NF.TOTALIPI\n"
           "from TITULOPAGARRECEBER T\n"
           "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
           "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
           "left join NOTAFISCALSAIDA NF on NF.PK = T.FK_NOTAFISCALSAIDA\n"
           "where T.PAGARRECEBER = 'R' and %2"_s.arg(ColunasCom(u"T"_s, ColunasTituloReceber()), onde);
}

// Status descriptions of the discounted, renegotiated and (partly) settled occurrences of a
// título's instalments.
void DependenciasParcelas(TrDmAbstractLumetra& m) {
    TCvTransaction* t = m.NovaTransacao(u"TrDependenciasParcelas"_s);
    m.NovaQuery(u"qDependenciasParcelas"_s, t,
                u"select S.DESCRICAO, T.FK_EMPRESAS\n"
                "from HISTORICOPARCPAGARRECEBER H\n"
                "join PARCPAGARRECEBER P on P.PK = H.FK_PARCPAGARRECEBER\n"
                "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                "join STATUSPARCPAGARRECEBER S on S.PK = H.FK_STATUSPARCPAGARRECEBER\n"
                "where P.FK_TITULOPAGARRECEBER = :iPkTituloPagarReceber\n"
                "  and H.FK_STATUSPARCPAGARRECEBER in (2, 7, 10, 11)"_s);
    m.NovoProvider(u"dspDependenciasParcelas"_s);
}

// Realigns the apportionment of the título's settlements. It runs in the transaction of the
// título's apply (`t`), which the client ends: reading it never commits. The título must be one
// of the user's companies before anything runs.
void AcertaApropBaixas(TrDmAbstractLumetra& m, TCvTransaction* t) {
    m.NovaQuery(u"QAcertaApropBaixas"_s, t, u"select IRESULT from P_ACERTAAPROPBAIXAS(:iPkTitulo)"_s);
    m.NovoProvider(u"dspAcertaApropBaixas"_s).ChaveComEmpresa(u"iPkTitulo"_s, u"TITULOPAGARRECEBER"_s);
}

// The título's transaction: the client starts it, applies the título and its details, runs the
// realignment in it and commits or rolls back. It has no auto-stop, so that a read inside it (the
// realignment) does not commit the client's work half done; reads outside it use the connection's
// shared reading transaction and applies outside it commit by themselves.
TCvTransaction* TransacaoTitulo(TrDmAbstractLumetra& m, const QString& nome) {
    return m.NovaTransacao(nome, false);
}

const QStringList& ColunasHistorico() {
    static const QStringList c = {
        u"PK"_s,   u"FK_PARCPAGARRECEBER"_s, u"FK_STATUSPARCPAGARRECEBER"_s, u"FK_DESCONTODUPLICATAS"_s,
        u"DATA"_s, u"OBSERVACAO"_s};
    return c;
}

// The company of the instalment :PK (its título's): an occurrence is written only under an
// instalment of the user's companies.
const QString kEmpresaDaParcela = u"select T.FK_EMPRESAS from PARCPAGARRECEBER P\n"
                                  "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                  "where P.PK = :PK"_s;

// The títulos the payable form does not delete, whoever sends the deletion: one with paid
// instalments, one an invoice created, one tied to a commitment note or with a payment order (the
// form's messages, in its order). The stored row decides, not what the client says it read. A
// simplified entry is deleted with its payments by its own form and is not held here.
void GuardaExclusaoTituloPagar(const TLinhaAplicada& l) {
    if (l.Tipo != 3) return;
    const std::optional<qint64> pk = l.ChaveOriginal(u"PK");
    if (!pk || !l.Query->Database()) return;
    TCvTransaction* tr = l.Query->Transaction();
    const TSuspendeAutoStop semFim(tr);
    TCvQuery s;
    s.SetDatabase(l.Query->Database());
    s.SetTransaction(tr);
    s.SetSQL(u"select coalesce(T.LCTOSIMPLIFICADO, 'N'),\n"
             "  (select count(*) from PARCELASPAGASBAIXA PB\n"
             "   join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
             "   where P.FK_TITULOPAGARRECEBER = T.PK),\n"
             "  coalesce(T.FK_NOTAFISCALENTRADA, 0), coalesce(T.FK_NOTAFISCALSAIDA, 0),\n"
             "  coalesce(T.FK_NOTAEMPENHO, 0),\n"
             "  (select count(*) from ORDEMPAGAMENTO O where O.FK_TITULOPAGARRECEBER = T.PK)\n"
             "from TITULOPAGARRECEBER T where T.PK = :PK"_s);
    s.ParamByName(u"PK").SetAsLargeInt(*pk);
    s.Open();
    if (s.Eof() || s.Fields(0).AsString() == u"S"_s) return;
    QString recusa;
    if (s.Fields(1).AsInteger() > 0)
        recusa = u"Título já possui baixa(s)."_s;
    else if (s.Fields(2).AsInteger() != 0)
        recusa = u"Título criado por Nota Fiscal de Entrada."_s;
    else if (s.Fields(3).AsInteger() != 0)
        recusa = u"Título criado por Nota Fiscal de Saida."_s;
    else if (s.Fields(4).AsInteger() != 0)
        recusa = u"Título com Nota de Empenho associado."_s;
    else if (s.Fields(5).AsInteger() > 0)
        recusa = u"Já existe uma ordem de pagamento para este título."_s;
    s.Close();
    if (!recusa.isEmpty()) throw Exception(recusa);
}

} // namespace

TrDMCadTitulosPagar::TrDMCadTitulosPagar() {
    Name = u"DmCadTitulosPagar"_s;
    TCvTransaction* t = TransacaoTitulo(*this, u"TrTitulosPagar"_s);
    TCvQuery* q = NovaQuery(u"QTitulosPagar"_s, t,
                            SelectTitulosPagar(u"(:PK = 0 or T.PK = :PK) and T.FK_EMPRESAS = :FK_EMPRESAS\n"
                                               "  and (:sLctoSimplificado = 'N' or T.LCTOSIMPLIFICADO = "
                                               ":sLctoSimplificado)"_s));
    AtualizaTabela(q, u"TITULOPAGARRECEBER"_s, ColunasTituloPagar());
    TCvQuery* p = NovaQuery(u"QParcTitulosPagar"_s, t, SelectParcelas());
    AtualizaParcelas(*this, p, ColunasParcela(), true);
    LigaDetalhe(p, q, u"FK_TITULOPAGARRECEBER"_s);
    ApropriacoesDoTitulo(*this, t, q);
    TCvDataSetProvider& titulos = NovoProvider(u"dspCadTitulosPagar"_s, q);
    titulos.ConfereRegrasDelta = true;
    // One document per company, supplier and document type: the key decides between two stations
    // saving the same document at once.
    titulos.MensagensChaveUnica.insert(u"IX_TITULOPAGAR_DOCUMENTO"_s, u"Título já lançado."_s);
    titulos.ValidaLinha = GuardaExclusaoTituloPagar;
    // the instalments' dates as the register checks them (the database's check of what it writes)
    titulos.MarcasTransacao = {{u"LUMETRA_CADTITULOS"_s, u"S"_s}};
    DependenciasParcelas(*this);
    AcertaApropBaixas(*this, t);
}

TrDMCadTitulosReceber::TrDMCadTitulosReceber() {
    Name = u"DmCadTitulosReceber"_s;
    TCvTransaction* t = TransacaoTitulo(*this, u"TrTitulosReceber"_s);
    TCvQuery* q =
        NovaQuery(u"QTitulosReceber"_s, t,
                  SelectTitulosReceber(u"(:PK = 0 or T.PK = :PK) and T.FK_EMPRESAS = :FK_EMPRESAS"_s));
    AtualizaTabela(q, u"TITULOPAGARRECEBER"_s, ColunasTituloReceber());
    TCvQuery* p = NovaQuery(u"QParcTitulosReceber"_s, t, SelectParcelasReceber());
    AtualizaParcelas(*this, p, ColunasParcela(), true);
    LigaDetalhe(p, q, u"FK_TITULOPAGARRECEBER"_s);
    TCvQuery* v = NovaQuery(u"QVendedores"_s, t,
                            u"select V.PK, V.FK_TITULOPAGARRECEBER, V.FK_NOTAFISCALSAIDA, V.FK_VENDEDOR,\n"
                            "  V.PERCENTUALCOMISSAO, V.VALORCOMISSAO, V.BASECOMISSAO,\n"
                            "  VD.CODIGO as CODIGOVENDEDOR, VD.NOME as NOMEVENDEDOR,\n"
                            "  TC.DESCRICAO as DESCRICAOTIPOCOMISSAO\n"
                            "from VENDEDORNOTAFISCAL V\n"
                            "left join VENDEDOR VD on VD.PK = V.FK_VENDEDOR\n"
                            "left join TIPOCOMISSAO TC on TC.PK = VD.FK_TIPOCOMISSAO\n"
                            "where V.FK_TITULOPAGARRECEBER = :PK\n"
                            "order by V.PK"_s);
    AtualizaTabela(v, u"VENDEDORNOTAFISCAL"_s,
                   {u"PK"_s, u"FK_TITULOPAGARRECEBER"_s, u"FK_NOTAFISCALSAIDA"_s, u"FK_VENDEDOR"_s,
                    u"PERCENTUALCOMISSAO"_s, u"VALORCOMISSAO"_s, u"BASECOMISSAO"_s});
    LigaDetalhe(v, q, u"FK_TITULOPAGARRECEBER"_s);
    ApropriacoesDoTitulo(*this, t, q);
    TCvDataSetProvider& receber = NovoProvider(u"dspCadTitulosReceber"_s, q);
    receber.ConfereRegrasDelta = true;
    // the instalments' dates as the register checks them (the database's check of what it writes)
    receber.MarcasTransacao = {{u"LUMETRA_CADTITULOS"_s, u"S"_s}};

    // The history's transaction: an occurrence and the ones it propagates to the título's other
    // instalments (through dspHistParcEmAberto) are saved together, in the transaction the client
    // opened; like the título's, it has no auto-stop, so that no read commits it half done.
    TCvTransaction* th = NovaTransacao(u"TrHistoricoTitulo"_s, false);
    // The occurrence's settlement line, when a settlement wrote it, and the título's company.
    TCvQuery* h = NovaQuery(
        u"QHistoricoTitulo"_s, th,
        u"select H.PK, H.FK_PARCPAGARRECEBER, H.FK_STATUSPARCPAGARRECEBER, H.FK_DESCONTODUPLICATAS, H.DATA,\n"
        "  H.OBSERVACAO, H.FK_PARCELASPAGASBAIXA, S.DESCRICAO as DESCRICAOSTATUS,\n"
        "  PB.VALORBAIXA, B.PK as PKBAIXAPAGARRECEBER, B.NUMEROBAIXA, B.DOCUMENTOBAIXA,\n"
        "  C.CONTACORRENTE, AG.CODIGOAGENCIA, AG.NOMEAGENCIA, BC.DESCRICAO as DESCRICAOBANCO,\n"
        "  T.FK_EMPRESAS\n"
        "from HISTORICOPARCPAGARRECEBER H\n"
        "join PARCPAGARRECEBER P on P.PK = H.FK_PARCPAGARRECEBER\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join STATUSPARCPAGARRECEBER S on S.PK = H.FK_STATUSPARCPAGARRECEBER\n"
        "left join PARCELASPAGASBAIXA PB on PB.PK = H.FK_PARCELASPAGASBAIXA\n"
        "left join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"
        "left join CONTACORRENTE C on C.PK = B.FK_CONTACORRENTE\n"
        "left join AGENCIAS AG on AG.PK = C.FK_AGENCIAS\n"
        "left join BANCOS BC on BC.PK = AG.FK_BANCOS\n"
        "where H.FK_PARCPAGARRECEBER = :iPk\n"
        "order by H.DATA, H.PK"_s);
    // The settlement line of an occurrence is the database's to write.
    AtualizaTabela(h, u"HISTORICOPARCPAGARRECEBER"_s,
        {u"PK"_s, u"FK_PARCPAGARRECEBER"_s, u"FK_STATUSPARCPAGARRECEBER"_s, u"DATA"_s, u"OBSERVACAO"_s});
    // A change or deletion must find the occurrence under a título of the company the row read.
    const QString daEmpresa = u"\n  and FK_PARCPAGARRECEBER in (select P.PK from PARCPAGARRECEBER P\n"
                              "    join TITULOPAGARRECEBER X on X.PK = P.FK_TITULOPAGARRECEBER\n"
                              "    where X.FK_EMPRESAS = :OLD_FK_EMPRESAS)"_s;
    h->UpdateObject()->SetModifySQL(h->UpdateObject()->ModifySQL() + daEmpresa);
    h->UpdateObject()->SetDeleteSQL(h->UpdateObject()->DeleteSQL() + daEmpresa);
    TCvDataSetProvider& historico = NovoProvider(u"dspHistoricoTitulo"_s, h);
    historico.ChavesComEmpresa.push_back({u"FK_PARCPAGARRECEBER"_s, kEmpresaDaParcela});
    historico.ConfereRegrasDelta = true;
    OcorrenciaFinalUnica(historico);

    TCvTransaction* tm = NovaTransacao(u"TrManParcPagarReceber"_s);
    TCvQuery* mp = NovaQuery(
        u"QManParcPagarReceber"_s, tm,
        u"select %1, P.VALOREMABERTOPARCELA,\n"
        "  T.FK_EMPRESAS, T.FK_ENTIDADES, T.PAGARRECEBER, T.DATAEMISSAO, T.DATALANCAMENTO,\n"
        "  T.VALORTOTAL as VALORTITULO, T.DESCRICAOHISTORICO, T.QUANTIDADEPARCELAS, T.LCTOSIMPLIFICADO,\n"
        "  T.FK_DESPESASFIXAS, T.FK_NOTAFISCALENTRADA, T.FK_NOTAFISCALSAIDA, T.FK_APURACAOREEMBOLSOS,\n"
        "  T.FK_PRENOTA, T.FK_PEDIDOVENDA, E.NOME, TD.DESCRICAO as TIPODOCUMENTO,\n"
        "  SA.FK_STATUS, SP.DESCRICAO as STATUSATUAL\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%2\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "where P.PK = :iPk"_s.arg(ColunasCom(u"P"_s, ColunasParcela()), JuncaoStatusAtual(u"P"_s)));
    // The maintenance writes the terms the user may change; the database derives the total and
    // the open value from the fixed instalment value and the rebate, refuses a new rebate once
    // the instalment has paid rows and keeps the título's total in step, in this apply.
    NovoUpdateSql(mp, {},
                  u"execute procedure P_CV_MANUTENCAOPARCELA(:OLD_PK, :OLD_FK_EMPRESAS,\n"
                  "  :FK_TIPOPAGAMENTORECEBIMENTO, :FK_CONTACORRENTE, :FK_BANCOS, :FK_TIPOCOBRANCA,\n"
                  "  :DOCUMENTOPARCELA, :DATAVENCIMENTO, :DATAPREVISAO, :DATAPRAZOMULTA, :DATAPRAZODESCONTO,\n"
                  "  :PERCENTUALMULTA, :PERCENTUALJUROS, :PERCENTUALDESCONTO, :VALORABATIMENTO,\n"
                  "  :NUMERODOCUMENTO, :OBSERVACAO)"_s,
                  {},
                  u"select %1, VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = :PK"_s.arg(
                      ColunasParcela().join(u", "_s)));
    // The instalment was loaded a while ago: the database checks its status when the change is
    // written.
    NovoProvider(u"dspManParcPagarReceber"_s, mp).MarcasTransacao = {
        {u"LUMETRA_MANUTENCAOPARCELA"_s, u"S"_s}};

    DependenciasParcelas(*this);

    TCvTransaction* ta = NovaTransacao(u"TrParcelasEmAberto"_s);
    NovaQuery(
        u"QParcelasEmAberto"_s, ta,
        u"select P.PK, P.NUMERODAPARCELA, SP.DESCRICAO as DESCRICAOSTATUS, SA.FK_STATUS, T.FK_EMPRESAS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "where P.FK_TITULOPAGARRECEBER = :iPkTitulo\n"
        "  and (:sRefresh = 'S'\n"
        "    or (SA.FK_STATUS not in (8, 9, 11)\n"
        // one already out of payment (renegotiated) takes no second such occurrence
        "      and not exists (select 1 from HISTORICOPARCPAGARRECEBER HF\n"
        "        where HF.FK_PARCPAGARRECEBER = P.PK and HF.FK_STATUSPARCPAGARRECEBER in (7, 8, 9))\n"
        "      and P.NUMERODAPARCELA is distinct from :iNumeroParcela\n"
        "      and (:sPosteriores is distinct from 'S' or P.NUMERODAPARCELA > :iNumeroParcela)))\n"
        "order by P.NUMERODAPARCELA, P.PK"_s.arg(JuncaoStatusAtual(u"P"_s)));
    NovoProvider(u"dspParcelasEmAberto"_s);

    TCvQuery* ha = NovaQuery(u"QHistParcEmAberto"_s, th,
                             u"select H.PK, H.FK_PARCPAGARRECEBER, H.FK_STATUSPARCPAGARRECEBER,\n"
                             "  H.FK_DESCONTODUPLICATAS, H.DATA, H.OBSERVACAO\n"
                             "from HISTORICOPARCPAGARRECEBER H\n"
                             "where 1 <> 1"_s);
    AtualizaTabela(ha, u"HISTORICOPARCPAGARRECEBER"_s, ColunasHistorico());
    TCvDataSetProvider& emAberto = NovoProvider(u"dspHistParcEmAberto"_s, ha);
    // The occurrences given to the open instalments are appended; a stored one is deleted through
    // the instalment's history.
    SomenteInclusao(emAberto, u"Aqui só se incluem ocorrências das parcelas em aberto: uma ocorrência gravada é "
                              "excluída pelo histórico da parcela."_s);
    emAberto.ChavesComEmpresa.push_back({u"FK_PARCPAGARRECEBER"_s, kEmpresaDaParcela});
    emAberto.ConfereRegrasDelta = true;
    OcorrenciaFinalUnica(emAberto);

    AcertaApropBaixas(*this, t);
    NovaQuery(u"QAjustaFinanPedidoVenda"_s, t,
              u"select CRESULT from P_AJUSTAFINANPEDIDOVENDA(:IFK_PedidoVenda)"_s);
    // The adjustment rewrites the order's títulos: the order must be one of the user's companies
    // before anything runs.
    NovoProvider(u"dspAjustaFinanPedidoVenda"_s).ChaveComEmpresa(u"IFK_PedidoVenda"_s, u"PEDIDOVENDA"_s);
}

TRDMAprovacaoTitulos::TRDMAprovacaoTitulos() {
    Name = u"DMAprovacaoTitulos"_s;
    TCvTransaction* t = NovaTransacao(u"TrAprovacaoTitulos"_s);
    TCvQuery* q = NovaQuery(
        u"QAprovacaoTitulos"_s, t,
        u"select P.PK, P.APROVADO, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.VALORPARCELA,\n"
        "  P.FK_CONTACORRENTE, T.DESCRICAOHISTORICO, E.CODIGO, E.NOME, TD.CODIGO as TIPODOCUMENTO,\n"
        "  T.FK_EMPRESAS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "where coalesce(P.APROVADO, 'N') <> 'S' and SA.FK_STATUS = 1\n"
        "  and P.DATAVENCIMENTO between :dVectoInicial and :dVectoFinal\n"
        "  and T.FK_EMPRESAS = :iFk_Empresas and T.PAGARRECEBER = :cPagarReceber\n"
        "  and (:iPkEntidades = 0 or T.FK_ENTIDADES = :iPkEntidades)\n"
        "order by P.DATAVENCIMENTO, P.PK"_s.arg(JuncaoStatusAtual(u"P"_s)));
    // Approving marks the instalment and may name the account that pays it; the list is read
    // only for everything else. The database approves it only as the list showed it: open, of
    // the value and due date read.
    NovoUpdateSql(
        q, {},
        u"execute procedure P_CV_APROVAPARCELA(:OLD_PK, :OLD_FK_EMPRESAS, :APROVADO, :FK_CONTACORRENTE,\n"
        "  :OLD_VALORPARCELA, :OLD_DATAVENCIMENTO)"_s,
        {}, u"select PK, APROVADO, FK_CONTACORRENTE from PARCPAGARRECEBER where PK = :PK"_s);
    NovoProvider(u"dspAprovacaoTitulos"_s, q);
}

TRDMCancelaTitulos::TRDMCancelaTitulos() {
    Name = u"DMCancelaTitulos"_s;
    TCvTransaction* t = NovaTransacao(u"TrCancelaTitulos"_s);
    TCvQuery* q = NovaQuery(
        u"QTitulos"_s, t,
        u"select P.PK, P.DOCUMENTOPARCELA, E.NOME, P.DATAVENCIMENTO, P.VALORTOTAL, T.DESCRICAOHISTORICO,\n"
        "  TD.CODIGO as CODIGOTIPODOCUMENTO, T.FK_EMPRESAS, SA.FK_STATUS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "where T.FK_EMPRESAS = :iFk_Empresas and T.PAGARRECEBER = :sPagarReceber\n"
        "  and (:dEmissaoInicial = date '1899-12-30'\n"
        "    or T.DATAEMISSAO between :dEmissaoInicial and :dEmissaoFinal)\n"
        "  and (:iPkEntidades = 0 or T.FK_ENTIDADES = :iPkEntidades)\n"
        "  and (:dVctoInicial = date '1899-12-30' or P.DATAVENCIMENTO between :dVctoInicial and "
        ":dVctoFinal)\n"
        "  and (:iFK_TipoPagto = 0 or P.FK_TIPOPAGAMENTORECEBIMENTO = :iFK_TipoPagto)\n"
        "  and (:iFK_Conta = 0 or P.FK_CONTACORRENTE = :iFK_Conta)\n"
        "  and ((:sCancelados = 'T' and (SA.FK_STATUS between 1 and 6 or SA.FK_STATUS = 8))\n"
        "    or (:sCancelados = 'S' and SA.FK_STATUS = 8)\n"
        "    or (:sCancelados = 'N' and SA.FK_STATUS < 7))\n"
        // A cancellation goes only where the status rules take it: not on a discounted bill
        // before its return, a bill in collection before its return, nor once a payment is
        // recorded.
        "  and (SA.FK_STATUS = 8 or (SA.FK_STATUS not in (2, 4)\n"
        "    and not exists (select 1 from PARCELASPAGASBAIXA PB where PB.FK_PARCELAPAGARRECEBER = P.PK)))\n"
        "order by P.DATAVENCIMENTO, P.PK"_s.arg(JuncaoStatusAtual(u"P"_s)));
    TCvQuery* h = NovaQuery(u"QHistorico"_s, t,
                            u"select H.PK, H.FK_PARCPAGARRECEBER, H.FK_STATUSPARCPAGARRECEBER,\n"
                            "  H.FK_DESCONTODUPLICATAS, H.DATA, H.OBSERVACAO\n"
                            "from HISTORICOPARCPAGARRECEBER H\n"
                            "where H.FK_PARCPAGARRECEBER = :PK and H.FK_STATUSPARCPAGARRECEBER = 8\n"
                            "order by H.PK"_s);
    // Cancelling inserts the occurrence; reinstating removes it, and nothing else of the history.
    NovoUpdateSql(
        h,
        u"insert into HISTORICOPARCPAGARRECEBER (PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER,\n"
        "  DATA, OBSERVACAO)\n"
        "values (:PK, :FK_PARCPAGARRECEBER, 8, :DATA, :OBSERVACAO)"_s,
        u"update HISTORICOPARCPAGARRECEBER set DATA = :DATA, OBSERVACAO = :OBSERVACAO\n"
        "where PK = :OLD_PK and FK_STATUSPARCPAGARRECEBER = 8"_s,
        u"delete from HISTORICOPARCPAGARRECEBER where PK = :OLD_PK and FK_STATUSPARCPAGARRECEBER = 8"_s,
        u"select PK, FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, FK_DESCONTODUPLICATAS, DATA,\n"
        "  OBSERVACAO from HISTORICOPARCPAGARRECEBER where PK = :PK"_s);
    LigaDetalhe(h, q, u"FK_PARCPAGARRECEBER"_s);
    // A cancellation is written only under an instalment of the user's companies, whatever
    // master row the client nests it in.
    TCvDataSetProvider& cancela = NovoProvider(u"dspCancelaTitulos"_s, q);
    cancela.ChavesComEmpresa.push_back({u"FK_PARCPAGARRECEBER"_s, kEmpresaDaParcela});
    OcorrenciaFinalUnica(cancela);
    // The list was read a while ago: the database checks the instalment's status when the
    // cancellation is written.
    cancela.MarcasTransacao = {{u"LUMETRA_CANCELATITULOS"_s, u"S"_s}};
}

// The open receivable instalments collected by boleto or duplicata, by the one rule of what is
// open: a partly settled instalment still has a duplicata to print.
TrDMSelDuplicatas::TrDMSelDuplicatas() {
    Name = u"dmSelDuplicatas"_s;
    TCvTransaction* t = NovaTransacao(u"TrSelDuplicatas"_s);
    NovaQuery(u"qSelDuplicatas"_s, t,
              u"select P.PK, P.DOCUMENTOPARCELA, T.DATAEMISSAO, P.DATAVENCIMENTO, P.VALORTOTAL,\n"
              "  E.CODIGO as CODIGOCLIENTE, E.NOME as NOMECLIENTE\n"
              "from PARCPAGARRECEBER P\n"
              "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
              "%1\n"
              "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
              "where T.FK_EMPRESAS = :Fk_Empresas and T.PAGARRECEBER = 'R'\n"
              "  and P.FK_TIPOPAGAMENTORECEBIMENTO = 6 and F_CV_STATUSEMABERTO(SA.FK_STATUS) = 'S'\n"
              "  and (:iFK_Entidades = 0 or T.FK_ENTIDADES = :iFK_Entidades)\n"
              "  and (:iFK_Titulo = 0 or T.PK = :iFK_Titulo)\n"
              "  and %2 and %3\n"
              "  and %4 and %5\n"
              "order by P.DATAVENCIMENTO, P.PK"_s.arg(
                  JuncaoStatusAtual(u"P"_s), LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s),
                  LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s),
                  LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"dVencimentoInicial"_s),
                  LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"dVencimentoFinal"_s)));
    NovoProvider(u"dspSelDuplicatas"_s);
}

TrDMCadDespesasFixas::TrDMCadDespesasFixas() {
    Name = u"DmCadDespesasFixas"_s;
    TCvTransaction* t = NovaTransacao(u"TrDespesasFixas"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"FK_HISTORICOS"_s,
                                 u"FK_ENTIDADES"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"FK_CONTACORRENTE"_s,
                                 u"FK_CLASSFINANCEIRA"_s,
                                 u"FK_CENTROCUSTO"_s,
                                 u"FK_RATEIOCENTROCUSTO"_s,
                                 u"FK_AREASEMPRESA"_s,
                                 u"FK_RATEIOAREASEMPRESA"_s,
                                 u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                 u"FK_BANCOS"_s,
                                 u"FK_TIPOCOBRANCA"_s,
                                 u"FK_TIPODOCUMENTO"_s,
                                 u"CODIGO"_s,
                                 u"DESCRICAOHISTORICO"_s,
                                 u"DIAVENCIMENTO"_s,
                                 u"QUANDOFERIADO"_s,
                                 u"VIGENCIAINICIAL"_s,
                                 u"VIGENCIAFINAL"_s,
                                 u"VALOR"_s,
                                 u"IDENTIFICADOR"_s,
                                 u"MESESPARAMEDIA"_s,
                                 u"VALORFIXO"_s,
                                 u"QTDEMESESCOBRANCA"_s};
    TCvQuery* q = NovaQuery(u"QDespesasFixas"_s, t,
                            u"select %1, E.NOME as NOMEFORNECEDOR, C.CONTACORRENTE\n"
                            "from DESPESASFIXAS D\n"
                            "left join ENTIDADES E on E.PK = D.FK_ENTIDADES\n"
                            "left join CONTACORRENTE C on C.PK = D.FK_CONTACORRENTE\n"
                            "where D.FK_EMPRESAS = :iFK_Empresas\n"
                            "  and %2"_s.arg(ColunasCom(u"D"_s, colunas),
                                             CondicaoTipoSelect(u"D"_s, u"DESPESASFIXAS"_s, u"CODIGO"_s,
                                                                u"X.FK_EMPRESAS = :iFK_Empresas"_s)));
    AtualizaTabela(q, u"DESPESASFIXAS"_s, colunas);
    NovoProvider(u"dspCadDespesasFixas"_s, q);

    TCvTransaction* tg = NovaTransacao(u"TrTitulosGerados"_s);
    // One row per open instalment of a generated título in the due period.
    TCvQuery* g = NovaQuery(
        u"QTitulosGerados"_s, tg,
        u"select T.PK, T.DOCUMENTO, T.DESCRICAOHISTORICO, T.VALORORIGINAL, T.VALORTOTAL,\n"
        "  T.DESPESAFIXACONFIRMADA, T.DATAEMISSAO, T.FK_BANCOS, T.FK_CONTACORRENTE,\n"
        "  T.FK_TIPOPAGAMENTORECEBIMENTO, T.FK_EMPRESAS, T.FK_ENTIDADES, T.FK_DESPESASFIXAS,\n"
        "  E.NOME as NOMEFORNECEDOR, P.DATAVENCIMENTO\n"
        "from TITULOPAGARRECEBER T\n"
        "join DESPESASFIXAS D on D.PK = T.FK_DESPESASFIXAS\n"
        "join PARCPAGARRECEBER P on P.FK_TITULOPAGARRECEBER = T.PK\n"
        "%1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where T.FK_EMPRESAS = :iFK_Empresas and T.FK_DESPESASFIXAS is not null\n"
        "  and (:iFK_DespesaFixa = 0 or T.FK_DESPESASFIXAS = :iFK_DespesaFixa)\n"
        "  and (:sValorFixo = 'T' or D.VALORFIXO = :sValorFixo)\n"
        "  and (:iFK_Entidades = 0 or T.FK_ENTIDADES = :iFK_Entidades)\n"
        "  and (:sDespesaFixaConfirmada = 'T' or T.DESPESAFIXACONFIRMADA = :sDespesaFixaConfirmada)\n"
        "  and %2 and %3\n"
        "  and SA.FK_STATUS = 1\n"
        "order by P.DATAVENCIMENTO, T.PK, P.PK"_s.arg(
            JuncaoStatusAtual(u"P"_s), LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"DataVencInicial"_s),
            LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"DataVencFinal"_s)));
    // Confirming a variable expense writes its value, dates and payment data, nothing else.
    const QStringList titulo = {
        u"DATAEMISSAO"_s, u"DESCRICAOHISTORICO"_s, u"DESPESAFIXACONFIRMADA"_s,       u"DOCUMENTO"_s,
        u"FK_BANCOS"_s,   u"FK_CONTACORRENTE"_s,   u"FK_TIPOPAGAMENTORECEBIMENTO"_s, u"VALORORIGINAL"_s,
        u"VALORTOTAL"_s};
    QStringList sets;
    for (const QString& c : titulo)
        sets << c + u" = :"_s + c;
    // Only a título generated from a template is confirmed here; and only an instalment nobody
    // paid yet takes a new value, dates or payment data (the list shows open ones, and a
    // settlement made at another station meanwhile is not undone by a stale list).
    NovoUpdateSql(
        g, {},
        u"update TITULOPAGARRECEBER set %1 where PK = :OLD_PK and FK_DESPESASFIXAS is not null"_s.arg(
            sets.join(u", "_s)),
        {}, u"select PK, %1 from TITULOPAGARRECEBER where PK = :PK"_s.arg(titulo.join(u", "_s)));
    const QStringList parcela = {u"PK"_s,
                                 u"FK_TITULOPAGARRECEBER"_s,
                                 u"DOCUMENTOPARCELA"_s,
                                 u"DATAPREVISAO"_s,
                                 u"DATAVENCIMENTO"_s,
                                 u"DATAPRAZODESCONTO"_s,
                                 u"DATAPRAZOMULTA"_s,
                                 u"VALORTOTAL"_s,
                                 u"VALORPARCELA"_s,
                                 u"FK_CONTACORRENTE"_s,
                                 u"FK_BANCOS"_s,
                                 u"FK_TIPOPAGAMENTORECEBIMENTO"_s};
    TCvQuery* p = NovaQuery(u"QParcelas"_s, tg,
                            u"select %1, P.VALOREMABERTOPARCELA,\n"
                            "  (select count(*) from PARCELASPAGASBAIXA PB\n"
                            "     where PB.FK_PARCELAPAGARRECEBER = P.PK) as QTDEBAIXAS\n"
                            "from PARCPAGARRECEBER P\n"
                            "where P.FK_TITULOPAGARRECEBER = :PK\n"
                            "order by P.NUMERODAPARCELA, P.PK"_s.arg(ColunasCom(u"P"_s, parcela)));
    AtualizaParcelas(*this, p, parcela, false,
                     u"FK_TITULOPAGARRECEBER in (select X.PK from TITULOPAGARRECEBER X\n"
                     "    where X.FK_DESPESASFIXAS is not null)\n"
                     "  and not exists (select 1 from PARCELASPAGASBAIXA PB\n"
                     "    where PB.FK_PARCELAPAGARRECEBER = PARCPAGARRECEBER.PK)"_s);
    LigaDetalhe(p, g, u"FK_TITULOPAGARRECEBER"_s);
    ApropriacoesDoTitulo(*this, tg, g);
    // a confirmed value keeps the título and its instalments adding up: checked once the packet
    // is whole
    NovoProvider(u"dspTitulosGerados"_s, g).ConfereRegrasDelta = true;
}

TrDMGeracaoDespesas::TrDMGeracaoDespesas() {
    Name = u"DmGeracaoDespesas"_s;
    // No auto-stop: the month's títulos become visible only when the client commits, and go
    // away with the module when it does not.
    TCvTransaction* t = NovaTransacao(u"TrGeracaoDespesasFixas"_s, false);
    NovaQuery(u"QGeracaoDespesas"_s, t,
              u"select count(*) as QUANTIDADE\n"
              "from PROC_GERADESPESASFIXAS(:CodDespesaInicial, :CodDespesaFinal, :CodFornecedorInicial,\n"
              "  :CodFornecedorFinal, :PkEmpresa, :MesAno)"_s);
    NovoProvider(u"dspGeracaoDespesas"_s);
}

TRDmCadNotaEmpenho::TRDmCadNotaEmpenho() {
    Name = u"DmCadNotaEmpenho"_s;
    TCvTransaction* t = NovaTransacao(u"TrNotaEmpenho"_s);
    TCvQuery* q = NovaQuery(
        u"qNotaEmpenho"_s, t,
        u"select N.PK, N.FK_ENTIDADES, N.FK_EMPRESAS, N.PAGARRECEBER, N.CODIGO, N.DATA, N.VALOR, N.SALDO,\n"
        "  N.DATALIMITE, N.DESCRICAO, N.OBSERVACAO, E.NOME as NOMEENTIDADE\n"
        "from NOTAEMPENHO N\n"
        "left join ENTIDADES E on E.PK = N.FK_ENTIDADES\n"
        "where N.FK_EMPRESAS = :Fk_Empresas and N.PAGARRECEBER = :sPagarReceber\n"
        "  and %1"_s.arg(
            CondicaoTipoSelect(u"N"_s, u"NOTAEMPENHO"_s, u"CODIGO"_s,
                               u"X.FK_EMPRESAS = :Fk_Empresas and X.PAGARRECEBER = :sPagarReceber"_s)));
    // The balance is the note's value less its títulos: never the client's.
    NovoUpdateSql(
        q,
        u"insert into NOTAEMPENHO (PK, FK_ENTIDADES, FK_EMPRESAS, PAGARRECEBER, CODIGO, DATA, VALOR,\n"
        "  SALDO, DATALIMITE, DESCRICAO, OBSERVACAO)\n"
        "values (:PK, :FK_ENTIDADES, :FK_EMPRESAS, :PAGARRECEBER, :CODIGO, :DATA, :VALOR, :VALOR,\n"
        "  :DATALIMITE, :DESCRICAO, :OBSERVACAO)"_s,
        u"update NOTAEMPENHO set PK = :PK, FK_ENTIDADES = :FK_ENTIDADES, FK_EMPRESAS = :FK_EMPRESAS,\n"
        "  PAGARRECEBER = :PAGARRECEBER, CODIGO = :CODIGO, DATA = :DATA, VALOR = :VALOR,\n"
        "  SALDO = :VALOR - coalesce((select sum(T.VALORORIGINAL) from TITULOPAGARRECEBER T\n"
        "    where T.FK_NOTAEMPENHO = NOTAEMPENHO.PK), 0),\n"
        "  DATALIMITE = :DATALIMITE, DESCRICAO = :DESCRICAO, OBSERVACAO = :OBSERVACAO\n"
        "where PK = :OLD_PK"_s,
        u"delete from NOTAEMPENHO where PK = :OLD_PK"_s,
        u"select N.PK, N.FK_ENTIDADES, N.FK_EMPRESAS, N.PAGARRECEBER, N.CODIGO, N.DATA, N.VALOR, N.SALDO,\n"
        "  N.DATALIMITE, N.DESCRICAO, N.OBSERVACAO, E.NOME as NOMEENTIDADE\n"
        "from NOTAEMPENHO N left join ENTIDADES E on E.PK = N.FK_ENTIDADES where N.PK = :PK"_s);
    NovoProvider(u"dspNotaEmpenho"_s, q);
}

TRDMCadOrdemPagamento::TRDMCadOrdemPagamento() {
    Name = u"DMCadOrdemPagamento"_s;
    TCvTransaction* t = NovaTransacao(u"TrOrdemPagamento"_s);
    const QStringList colunas = {u"PK"_s,          u"FK_TITULOPAGARRECEBER"_s,
                                 u"FK_BANCOS"_s,   u"FK_USUARIOS"_s,
                                 u"FK_EMPRESAS"_s, u"CODIGO"_s,
                                 u"DATA"_s,        u"HORA"_s,
                                 u"AGENCIA"_s,     u"NUMEROCONTA"_s,
                                 u"FAVORECIDO"_s,  u"OBSERVACAO"_s};
    // No ORDER BY of its own: the maintenance form's toolbar adds the order of its index to it.
    TCvQuery* q =
        NovaQuery(u"QOrdemPagamento"_s, t,
                  u"select %1, U.NOME as NOMEUSUARIOS, B.CODIGOBANCO,\n"
                  "  T.FK_ENTIDADES, T.FK_TIPODOCUMENTO, T.DOCUMENTO, T.DATAEMISSAO, T.VALORTOTAL,\n"
                  "  E.NOME as NOMEFORNECEDOR\n"
                  "from ORDEMPAGAMENTO O\n"
                  "left join USUARIOS U on U.PK = O.FK_USUARIOS\n"
                  "left join BANCOS B on B.PK = O.FK_BANCOS\n"
                  "left join TITULOPAGARRECEBER T on T.PK = O.FK_TITULOPAGARRECEBER\n"
                  "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
                  "where (:PK = 0 or O.PK = :PK) and O.FK_EMPRESAS = :FK_EMPRESAS"_s.arg(ColunasCom(u"O"_s, colunas)));
    AtualizaTabela(q, u"ORDEMPAGAMENTO"_s, colunas);
    // The order's user is the connection's, whatever the client sends.
    TCvDataSetProvider& ordens = NovoProvider(u"dspOrdemPagamento"_s, q);
    ordens.ColunasUsuario = QStringList{u"FK_USUARIOS"_s};
    // One order per título: the key decides between two stations ordering the same título at once.
    ordens.MensagensChaveUnica.insert(u"UQ_ORDEMPAGAMENTO_TITULO"_s,
                                      u"Já existe uma ordem de pagamento para este título."_s);

    // The título shares the order's transaction: the order's save writes how to pay into the
    // título's instalments before the one commit, or neither is written.
    TCvTransaction* tt = t;
    TCvQuery* ti = NovaQuery(u"QTitulosPagar"_s, tt, SelectTitulosPagar(u"T.PK = :iFK_TituloPagarReceber"_s));
    AtualizaTabela(ti, u"TITULOPAGARRECEBER"_s, ColunasTituloPagar());
    // Each instalment tells whether it has settlement rows: the order writes how to pay only into
    // the instalments not yet paid; a settled one keeps what it was paid with.
    TCvQuery* p = NovaQuery(u"QParcTitulosPagar"_s, tt,
                            SelectParcelas(u"(select count(*) from PARCELASPAGASBAIXA PB\n"
                                           "     where PB.FK_PARCELAPAGARRECEBER = P.PK) as QTDEBAIXAS"_s));
    AtualizaParcelas(*this, p,
                     {u"PK"_s, u"FK_TIPOPAGAMENTORECEBIMENTO"_s, u"FK_TIPOCOBRANCA"_s, u"FK_CONTACORRENTE"_s}, false,
                     u"not exists (select 1 from PARCELASPAGASBAIXA PB\n"
                     "    where PB.FK_PARCELAPAGARRECEBER = PARCPAGARRECEBER.PK)"_s);
    LigaDetalhe(p, ti, u"FK_TITULOPAGARRECEBER"_s);
    NovoProvider(u"dspTituloPagar"_s, ti);

    TCvTransaction* ts = NovaTransacao(u"TrSelecaoTitulos"_s);
    NovaQuery(u"QSelecaoTitulos"_s, ts,
              SelectTitulosPagar(
                  u"T.FK_EMPRESAS = :iFK_Empresas\n"
                  "  and "_s +
                  LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s) + u"\n  and "_s +
                  LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s) +
                  u"\n  and (:iFK_Entidades = 0 or T.FK_ENTIDADES = :iFK_Entidades)\n"
                  "  and (:sGerados = 'S'\n"
                  "    or not exists (select 1 from ORDEMPAGAMENTO O where O.FK_TITULOPAGARRECEBER = "
                  "T.PK))"_s));
    NovoProvider(u"dspSelecaoTitulos"_s);
}

TRDMCadDescontoDuplicatas::TRDMCadDescontoDuplicatas() {
    Name = u"DMCadDescontoDuplicatas"_s;
    TCvTransaction* t = NovaTransacao(u"TrDescontoDuplicatas"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"FK_HISTORICO"_s,
                                 u"FK_CONTACORRENTE"_s,
                                 u"FK_ENTIDADES"_s,
                                 u"CODIGO"_s,
                                 u"DATA"_s,
                                 u"TAXADESCONTO"_s,
                                 u"DESPESASBANCARIAS"_s,
                                 u"VALORDUPLICATAS"_s,
                                 u"VALORDESCONTADO"_s,
                                 u"VALORRECEBIDO"_s,
                                 u"DESCRICAOHISTORICO"_s,
                                 u"NUMEROLOTEBANCO"_s};
    TCvQuery* q = NovaQuery(u"QDescontoDuplicatas"_s, t,
                            u"select %1, C.CONTACORRENTE\n"
                            "from DESCONTODUPLICATAS D\n"
                            "left join CONTACORRENTE C on C.PK = D.FK_CONTACORRENTE\n"
                            "where D.FK_EMPRESAS = :FK_Empresas\n"
                            "  and %2"_s.arg(ColunasCom(u"D"_s, colunas),
                                             CondicaoTipoSelect(u"D"_s, u"DESCONTODUPLICATAS"_s, u"CODIGO"_s,
                                                                u"X.FK_EMPRESAS = :FK_Empresas"_s)));
    AtualizaTabela(q, u"DESCONTODUPLICATAS"_s, colunas);
    TCvQuery* p = NovaQuery(
        u"QParcPagarReceber"_s, t,
        u"select H.PK, H.FK_DESCONTODUPLICATAS, H.FK_PARCPAGARRECEBER, H.FK_STATUSPARCPAGARRECEBER, H.DATA,\n"
        "  P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.VALORTOTAL, P.NUMERODOCUMENTO,\n"
        "  T.DATAEMISSAO, T.FK_TIPODOCUMENTO, E.NOME,\n"
        "  SP.DESCRICAO as STATUSATUAL, SA.FK_STATUS as FK_STATUSATUAL\n"
        "from HISTORICOPARCPAGARRECEBER H\n"
        "join PARCPAGARRECEBER P on P.PK = H.FK_PARCPAGARRECEBER\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where H.FK_DESCONTODUPLICATAS = :PK and H.FK_STATUSPARCPAGARRECEBER = 2\n"
        "order by H.PK"_s.arg(JuncaoStatusAtual(u"P"_s)));
    AtualizaTabela(p, u"HISTORICOPARCPAGARRECEBER"_s,
                   {u"PK"_s, u"FK_DESCONTODUPLICATAS"_s, u"FK_PARCPAGARRECEBER"_s,
                    u"FK_STATUSPARCPAGARRECEBER"_s, u"DATA"_s});
    LigaDetalhe(p, q, u"FK_DESCONTODUPLICATAS"_s);
    // the batch is worth its bills and receives that less its discount and expenses: checked
    // once the packet is whole
    NovoProvider(u"dspCadDescontoDuplicatas"_s, q).ConfereRegrasDelta = true;

    TCvTransaction* ts = NovaTransacao(u"TrSelecaoTitulos"_s);
    NovaQuery(u"QSelecaoTitulos"_s, ts,
              u"select P.PK, P.DOCUMENTOPARCELA, P.NUMERODOCUMENTO, P.DATAVENCIMENTO, P.VALORTOTAL,\n"
              "  T.DATAEMISSAO, E.NOME\n"
              "from PARCPAGARRECEBER P\n"
              "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
              "%1\n"
              "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
              "where T.FK_EMPRESAS = :FK_Empresas and T.PAGARRECEBER = 'R'\n"
              "  and %2 and %3\n"
              "  and %4 and %5\n"
              "  and (:Fk_TipoCobranca = 0 or P.FK_TIPOCOBRANCA = :Fk_TipoCobranca)\n"
              "  and (:Fk_Conta = 0 or P.FK_CONTACORRENTE = :Fk_Conta)\n"
              "  and (:cRequerAprovacao = 'N' or P.APROVADO = 'S')\n"
              "  and SA.FK_STATUS = 1 and coalesce(P.VALOREMABERTOPARCELA, 0) <> 0\n"
              "order by P.DATAVENCIMENTO, P.PK"_s.arg(
                  JuncaoStatusAtual(u"P"_s), LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"EmissaoInicial"_s),
                  LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"EmissaoFinal"_s),
                  LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"VencimentoInicial"_s),
                  LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"VencimentoFinal"_s)));
    NovoProvider(u"dspSelecaoTitulos"_s);
}

TRDmCadCreditosEntidades::TRDmCadCreditosEntidades() {
    Name = u"DMCadCreditosEntidades"_s;
    TCvTransaction* t = NovaTransacao(u"TrCreditosEntidades"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"FK_ENTIDADES"_s,
                                 u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                 u"FK_TIPOOPERCREDITOENTIDADE"_s,
                                 u"FK_CONTACORRENTE"_s,
                                 u"FK_PARCELASPAGASBAIXA"_s,
                                 u"FK_TITULOPAGARRECEBER"_s,
                                 u"FK_DEVOLUCAOVENDA"_s,
                                 u"FK_RECEBIMENTOCUPOMFISCAL"_s,
                                 u"CODIGO"_s,
                                 u"CLIENTEFORNECEDOR"_s,
                                 u"DATA"_s,
                                 u"DESCRICAO"_s,
                                 u"VALOR"_s,
                                 u"SALDO"_s,
                                 u"IDLCTOBANCO"_s};
    TCvQuery* q = NovaQuery(
        u"qCreditosEntidades"_s, t,
        u"select %1, E.NOME as NOMEENTIDADE, TOC.DESCRICAO as TIPOOPERCREDITO, PB.FK_BAIXAPAGARRECEBER,\n"
        "  DV.CODIGO as CODDEVOLUCAOVENDA, CF.CODIGO as CODIGOCUPOM, CF.TOTALMERCADORIAS as VALORCUPOM\n"
        "from CREDITOSENTIDADES C\n"
        "left join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"
        "left join TIPOOPERCREDITOENTIDADE TOC on TOC.PK = C.FK_TIPOOPERCREDITOENTIDADE\n"
        "left join PARCELASPAGASBAIXA PB on PB.PK = C.FK_PARCELASPAGASBAIXA\n"
        "left join DEVOLUCAOVENDA DV on DV.PK = C.FK_DEVOLUCAOVENDA\n"
        "left join RECEBIMENTOCUPOMFISCAL RC on RC.PK = C.FK_RECEBIMENTOCUPOMFISCAL\n"
        "left join CUPOMFISCAL CF on CF.PK = RC.FK_CUPOMFISCAL\n"
        "where C.FK_EMPRESAS = :Fk_Empresas and C.CLIENTEFORNECEDOR = :sClienteFornecedor\n"
        "  and %2"_s.arg(ColunasCom(u"C"_s, colunas),
                         CondicaoTipoSelect(u"C"_s, u"CREDITOSENTIDADES"_s, u"CODIGO"_s,
                                            u"X.FK_EMPRESAS = :Fk_Empresas and X.CLIENTEFORNECEDOR = "
                                            ":sClienteFornecedor"_s)));
    // the balance is the database's: it is read, never written from here
    QStringList gravadas = colunas;
    gravadas.removeAll(u"SALDO"_s);
    AtualizaTabela(q, u"CREDITOSENTIDADES"_s, gravadas);

    const QStringList cheque = {u"PK"_s,
                                u"FK_ENTIDADES"_s,
                                u"FK_BAIXAPAGARRECEBER"_s,
                                u"FK_EMPRESAS"_s,
                                u"FK_BANCOS"_s,
                                u"FK_HISTORICOS"_s,
                                u"FK_CREDITOSENTIDADES"_s,
                                u"LANCAMENTO"_s,
                                u"CONTA"_s,
                                u"AGENCIA"_s,
                                u"CHEQUE"_s,
                                u"DATAEMISSAO"_s,
                                u"DATAPARADEPOSITO"_s,
                                u"EMITENTE"_s,
                                u"VALOR"_s,
                                u"DESCRICAOHISTORICO"_s,
                                u"NUMEROCONTROLE"_s};
    TCvQuery* ch = NovaQuery(u"QControleCheques"_s, t,
                             u"select %1 from CONTROLECHEQUE CH where CH.FK_CREDITOSENTIDADES = :PK\n"
                             "order by CH.PK"_s.arg(ColunasCom(u"CH"_s, cheque)));
    AtualizaTabela(ch, u"CONTROLECHEQUE"_s, cheque);
    LigaDetalhe(ch, q, u"FK_CREDITOSENTIDADES"_s);
    const QStringList historico = {u"PK"_s,
                                   u"FK_CONTROLECHEQUE"_s,
                                   u"FK_STATUSCHEQUE"_s,
                                   u"FK_CONTACORRENTEDEPOSITO"_s,
                                   u"DATAOCORRENCIA"_s,
                                   u"OBSERVACAO"_s};
    TCvQuery* hc = NovaQuery(u"QHistoricoCheque"_s, t,
                             u"select %1 from HISTORICOCHEQUE HC where HC.FK_CONTROLECHEQUE = :PK\n"
                             "order by HC.PK"_s.arg(ColunasCom(u"HC"_s, historico)));
    AtualizaTabela(hc, u"HISTORICOCHEQUE"_s, historico);
    LigaDetalhe(hc, ch, u"FK_CONTROLECHEQUE"_s);

    const QStringList cartao = {u"PK"_s,
                                u"FK_BAIXAPAGARRECEBER"_s,
                                u"FK_EMPRESAS"_s,
                                u"FK_ADMCARTAOCREDITO"_s,
                                u"FK_CREDITOSENTIDADES"_s,
                                u"APROVACAO"_s,
                                u"NUMEROPARCELAS"_s,
                                u"VALORVENDA"_s,
                                u"TAXAADMINISTRATIVA"_s,
                                u"CARTAODEBITOCREDITO"_s,
                                u"DATALANCAMENTO"_s,
                                u"PARCPELAADMINISTRADORA"_s,
                                u"CODIGO"_s,
                                u"EMCAIXA"_s};
    TCvQuery* cc = NovaQuery(u"QControleCartao"_s, t,
                             u"select %1 from CONTROLECARTAO CC where CC.FK_CREDITOSENTIDADES = :PK\n"
                             "order by CC.PK"_s.arg(ColunasCom(u"CC"_s, cartao)));
    AtualizaTabela(cc, u"CONTROLECARTAO"_s, cartao);
    LigaDetalhe(cc, q, u"FK_CREDITOSENTIDADES"_s);
    const QStringList parcelasCartao = {u"PK"_s,           u"FK_CONTROLECARTAO"_s, u"NUMEROPARCELA"_s,
                                        u"DATAREPASSE"_s,  u"VALORPARCELA"_s,      u"VALORRECEBER"_s,
                                        u"VALOREMABERTO"_s};
    TCvQuery* pc = NovaQuery(u"QParcelasControleCartao"_s, t,
                             u"select %1 from PARCELASCONTROLECARTAO PC where PC.FK_CONTROLECARTAO = :PK\n"
                             "order by PC.NUMEROPARCELA, PC.PK"_s.arg(ColunasCom(u"PC"_s, parcelasCartao)));
    AtualizaTabela(pc, u"PARCELASCONTROLECARTAO"_s, parcelasCartao);
    LigaDetalhe(pc, cc, u"FK_CONTROLECARTAO"_s);
    TCvDataSetProvider& p = NovoProvider(u"dspCreditosEntidades"_s, q);
    // a card sale of the credit is divided as the card sales register divides it
    p.ConfereRegrasDelta = true;
    p.ChaveComEmpresa(u"FK_CONTACORRENTE"_s, u"CONTACORRENTE"_s);
    p.ChaveComEmpresa(u"FK_CONTACORRENTEDEPOSITO"_s, u"CONTACORRENTE"_s);
    // Only advances and their refunds are entered, changed or deleted here: any other credit
    // belongs to its origin (a settlement, a título, a sale), whose own form keeps it. The stored
    // row decides what may be changed, not what the client says it read; what a row becomes is
    // one of the two as well, or nothing here could correct it afterwards.
    p.ValidaLinha = [](const TLinhaAplicada& l) {
        const auto destaTela = [](qint64 tipo) { return tipo == 1 || tipo == 3; };
        if (l.Tipo == 1 || l.Tipo == 3) {
            const std::optional<qint64> pk = l.ChaveOriginal(u"PK");
            if (pk && l.Query->Database()) {
                TCvTransaction* tr = l.Query->Transaction();
                const TSuspendeAutoStop semFim(tr);
                TCvQuery s;
                s.SetDatabase(l.Query->Database());
                s.SetTransaction(tr);
                s.SetSQL(
                    u"select coalesce(FK_TIPOOPERCREDITOENTIDADE, 0) from CREDITOSENTIDADES where PK = :PK"_s);
                s.ParamByName(u"PK").SetAsLargeInt(*pk);
                s.Open();
                const int tipo = s.Eof() ? 1 : s.Fields(0).AsInteger();
                s.Close();
                if (!destaTela(tipo))
                    throw Exception(u"Somente poderá ser alterado pelo Registro de Origem"_s);
            }
        }
        if (l.Tipo == 1 || l.Tipo == 2) {
            const std::optional<TChaveLida> tipo = l.ChaveDepois(u"FK_TIPOOPERCREDITOENTIDADE");
            if (!tipo || tipo->Nula || !destaTela(tipo->Valor))
                throw Exception(u"Somente podem ser Inseridas, Alteradas ou Excluídas nesta tela\r"
                                "as Operações 1-Adiantamento ou 3-Devolução de Adiantamento"_s);
        }
    };
}

namespace {

const QStringList& ColunasReembolso() {
    static const QStringList c = {
        u"PK"_s,           u"FK_APURACAOREEMBOLSOS"_s, u"FK_HISTORICOS"_s, u"FK_TITULOPAGARRECEBER"_s,
        u"FK_ENTIDADES"_s, u"FK_EMPRESAS"_s,           u"CODIGO"_s,        u"DATA"_s,
        u"VALOR"_s,        u"DESCRICAOHISTORICO"_s,    u"DEBITOCREDITO"_s};
    return c;
}

} // namespace

TRDMCadReembolsos::TRDMCadReembolsos() {
    Name = u"DMCadReembolsos"_s;
    TCvTransaction* t = NovaTransacao(u"TrReembolsos"_s);
    TCvQuery* q = NovaQuery(u"QReembolsos"_s, t,
                            u"select %1, E.NOME, A.CODIGO as CODIGOAPURACAO, A.DATA as DATAAPURACAO\n"
                            "from REEMBOLSOS R\n"
                            "left join ENTIDADES E on E.PK = R.FK_ENTIDADES\n"
                            "left join APURACAOREEMBOLSOS A on A.PK = R.FK_APURACAOREEMBOLSOS\n"
                            "where R.FK_EMPRESAS = :FK_Empresas\n"
                            "  and %2"_s.arg(ColunasCom(u"R"_s, ColunasReembolso()),
                                             CondicaoTipoSelect(u"R"_s, u"REEMBOLSOS"_s, u"CODIGO"_s,
                                                                u"X.FK_EMPRESAS = :FK_Empresas"_s)));
    AtualizaTabela(q, u"REEMBOLSOS"_s, ColunasReembolso());
    NovoProvider(u"dspReembolsos"_s, q);
}

TRDMCadApuracaoReembolsos::TRDMCadApuracaoReembolsos() {
    Name = u"DMCadApuracaoReembolsos"_s;
    TCvTransaction* t = NovaTransacao(u"TrApuracao"_s);
    const QStringList colunas = {u"PK"_s,     u"FK_EMPRESAS"_s, u"FK_ENTIDADES"_s,
                                 u"CODIGO"_s, u"DATA"_s,        u"VALOR"_s};
    TCvQuery* q = NovaQuery(u"QApuracao"_s, t,
                            u"select %1, E.NOME\n"
                            "from APURACAOREEMBOLSOS A\n"
                            "left join ENTIDADES E on E.PK = A.FK_ENTIDADES\n"
                            "where A.FK_EMPRESAS = :FK_Empresas\n"
                            "  and %2"_s.arg(ColunasCom(u"A"_s, colunas),
                                             CondicaoTipoSelect(u"A"_s, u"APURACAOREEMBOLSOS"_s, u"CODIGO"_s,
                                                                u"X.FK_EMPRESAS = :FK_Empresas"_s)));
    AtualizaTabela(q, u"APURACAOREEMBOLSOS"_s, colunas);

    // The calculation's reimbursements exist before it: a row added links one, a row removed
    // releases it for another calculation; neither creates nor destroys a reimbursement.
    TCvQuery* r = NovaQuery(u"QReembolsos"_s, t,
                            u"select %1, E.NOME\n"
                            "from REEMBOLSOS R\n"
                            "left join ENTIDADES E on E.PK = R.FK_ENTIDADES\n"
                            "where R.FK_APURACAOREEMBOLSOS = :PK\n"
                            "order by R.CODIGO, R.PK"_s.arg(ColunasCom(u"R"_s, ColunasReembolso())));
    NovoUpdateSql(r,
                  u"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = :FK_APURACAOREEMBOLSOS\n"
                  "where PK = :PK and FK_EMPRESAS = :FK_EMPRESAS\n"
                  "  and (FK_APURACAOREEMBOLSOS is null or FK_APURACAOREEMBOLSOS = :FK_APURACAOREEMBOLSOS)"_s,
                  u"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = :FK_APURACAOREEMBOLSOS\n"
                  "where PK = :OLD_PK"_s,
                  u"update REEMBOLSOS set FK_APURACAOREEMBOLSOS = null\n"
                  "where PK = :OLD_PK and FK_APURACAOREEMBOLSOS = :OLD_FK_APURACAOREEMBOLSOS"_s,
                  u"select %1 from REEMBOLSOS where PK = :PK"_s.arg(ColunasReembolso().join(u", "_s)));
    LigaDetalhe(r, q, u"FK_APURACAOREEMBOLSOS"_s);

    TCvQuery* ti =
        NovaQuery(u"QTitulosReceber"_s, t, SelectTitulosReceber(u"T.FK_APURACAOREEMBOLSOS = :PK"_s));
    AtualizaTabela(ti, u"TITULOPAGARRECEBER"_s, ColunasTituloReceber());
    LigaDetalhe(ti, q, u"FK_APURACAOREEMBOLSOS"_s);
    TCvQuery* p = NovaQuery(u"QParcTitulosReceber"_s, t, SelectParcelas());
    AtualizaParcelas(*this, p, ColunasParcela(), true);
    LigaDetalhe(p, ti, u"FK_TITULOPAGARRECEBER"_s);
    ApropriacoesDoTitulo(*this, t, ti);
    // the título receives what the calculation comes to, in instalments that add up to it
    TCvDataSetProvider& apuracao = NovoProvider(u"dspApuracao"_s, q);
    apuracao.ConfereRegrasDelta = true;
    // Once an instalment of its título has a paid row, a calculation is neither changed nor
    // deleted: not its header, not its list of reimbursements, not its título or instalments. The
    // stored rows decide, so a list read before a settlement made elsewhere changes nothing.
    const auto recusaComBaixas = [](const TLinhaAplicada& l, const QString& sql, std::optional<qint64> chave,
                                    bool exclusao) {
        if (!chave || !l.Query->Database()) return;
        TCvTransaction* tr = l.Query->Transaction();
        const TSuspendeAutoStop semFim(tr);
        TCvQuery s;
        s.SetDatabase(l.Query->Database());
        s.SetTransaction(tr);
        s.SetSQL(
            u"select first 1 1 from PARCPAGARRECEBER P\n"
            "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
            "where %1 and T.FK_APURACAOREEMBOLSOS is not null\n"
            "  and exists (select 1 from PARCELASPAGASBAIXA PB where PB.FK_PARCELAPAGARRECEBER = P.PK)"_s.arg(
                sql));
        s.ParamByName(u"CHAVE").SetAsLargeInt(*chave);
        s.Open();
        const bool baixada = !s.Eof();
        s.Close();
        if (!baixada) return;
        throw Exception(
            exclusao
                ? u"Apuração não pode ser Excluído, pois já existem percelas que não se encontram em aberto."_s
                : u"Apuração não pode ser Alterado, pois já existem percelas que não se encontram em aberto."_s);
    };
    const auto chaveDepois = [](const TLinhaAplicada& l, QStringView coluna) -> std::optional<qint64> {
        const std::optional<TChaveLida> k = l.ChaveDepois(coluna);
        if (!k || k->Nula) return std::nullopt;
        return k->Valor;
    };
    // by the calculation's key, or by the key of its título
    const QString daApuracao = u"T.FK_APURACAOREEMBOLSOS = :CHAVE"_s;
    const QString doTitulo = u"T.PK = :CHAVE"_s;
    apuracao.ValidaLinha = [=](const TLinhaAplicada& l) {
        if (l.Tipo == 1 || l.Tipo == 3) recusaComBaixas(l, daApuracao, l.ChaveOriginal(u"PK"), l.Tipo == 3);
    };
    const auto porColuna = [=](const QString& coluna, const QString& condicao) {
        return [=](const TLinhaAplicada& l) {
            const bool exclusao = l.TipoMestre == 3;
            if (l.Tipo == 1 || l.Tipo == 3) recusaComBaixas(l, condicao, l.ChaveOriginal(coluna), exclusao);
            if (l.Tipo == 1 || l.Tipo == 2) recusaComBaixas(l, condicao, chaveDepois(l, coluna), exclusao);
        };
    };
    apuracao.ValidaLinhaDetalhe.push_back({r, porColuna(u"FK_APURACAOREEMBOLSOS"_s, daApuracao)});
    apuracao.ValidaLinhaDetalhe.push_back({ti, porColuna(u"FK_APURACAOREEMBOLSOS"_s, daApuracao)});
    apuracao.ValidaLinhaDetalhe.push_back({p, porColuna(u"FK_TITULOPAGARRECEBER"_s, doTitulo)});

    TCvTransaction* ts = NovaTransacao(u"TrSelecaoReembolsos"_s);
    NovaQuery(u"QSelecaoReembolsos"_s, ts,
              u"select R.PK, R.FK_APURACAOREEMBOLSOS, R.FK_TITULOPAGARRECEBER, R.CODIGO, R.DATA, R.VALOR,\n"
              "  R.DESCRICAOHISTORICO, R.DEBITOCREDITO\n"
              "from REEMBOLSOS R\n"
              "where R.FK_EMPRESAS = :iFK_Empresas and R.FK_ENTIDADES = :iFK_Entidades\n"
              "  and %1 and %2\n"
              "  and (R.FK_APURACAOREEMBOLSOS is null or R.FK_APURACAOREEMBOLSOS = :iFK_ApuracaoReembolsos)\n"
              "order by R.DATA, R.PK"_s.arg(LimiteData(u"R.DATA"_s, u">="_s, u"dInicial"_s),
                                            LimiteData(u"R.DATA"_s, u"<="_s, u"dFinal"_s)));
    NovoProvider(u"dspSelecaoReembolsos"_s);
}

void RegistraModulosTitulos(TRegistroModulos& registro) {
    registro.Modulo(u"TrDMCadTitulosPagar", [] { return std::make_unique<TrDMCadTitulosPagar>(); });
    registro.Modulo(u"TrDMCadTitulosReceber", [] { return std::make_unique<TrDMCadTitulosReceber>(); });
    registro.Modulo(u"TRDMAprovacaoTitulos", [] { return std::make_unique<TRDMAprovacaoTitulos>(); });
    registro.Modulo(u"TRDMCancelaTitulos", [] { return std::make_unique<TRDMCancelaTitulos>(); });
    registro.Modulo(u"TrDMSelDuplicatas", [] { return std::make_unique<TrDMSelDuplicatas>(); });
    registro.Modulo(u"TrDMCadDespesasFixas", [] { return std::make_unique<TrDMCadDespesasFixas>(); });
    registro.Modulo(u"TrDMGeracaoDespesas", [] { return std::make_unique<TrDMGeracaoDespesas>(); });
    registro.Modulo(u"TRDmCadNotaEmpenho", [] { return std::make_unique<TRDmCadNotaEmpenho>(); });
    registro.Modulo(u"TRDMCadOrdemPagamento", [] { return std::make_unique<TRDMCadOrdemPagamento>(); });
    registro.Modulo(u"TRDMCadDescontoDuplicatas",
                    [] { return std::make_unique<TRDMCadDescontoDuplicatas>(); });
    registro.Modulo(u"TRDmCadCreditosEntidades", [] { return std::make_unique<TRDmCadCreditosEntidades>(); });
    registro.Modulo(u"TRDMCadReembolsos", [] { return std::make_unique<TRDMCadReembolsos>(); });
    registro.Modulo(u"TRDMCadApuracaoReembolsos",
                    [] { return std::make_unique<TRDMCadApuracaoReembolsos>(); });
    registro.Modulo(u"TrDMCadBaixaTitulosPagar", [] { return std::make_unique<TrDMCadBaixaTitulosPagar>(); });
    registro.Modulo(u"TrDMCadBaixaTitulosReceber",
                    [] { return std::make_unique<TrDMCadBaixaTitulosReceber>(); });
}
