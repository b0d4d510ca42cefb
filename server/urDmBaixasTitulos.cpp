#include "server/urDmBaixasTitulos.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibSqlTitulos.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList& ColunasBaixa() {
    static const QStringList c = {u"PK"_s,
                                  u"FK_HISTORICOS"_s,
                                  u"FK_EMPRESAS"_s,
                                  u"FK_CONTACORRENTE"_s,
                                  u"FK_USUARIO"_s,
                                  u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                  u"FK_LOTEBOLETOS"_s,
                                  u"NUMEROBAIXA"_s,
                                  u"DOCUMENTOBAIXA"_s,
                                  u"DATABAIXA"_s,
                                  u"OBSERVACAO"_s,
                                  u"DESCRICAOHISTORICO"_s,
                                  u"PAGARRECEBER"_s,
                                  u"VALORPAGOBAIXA"_s,
                                  u"SUPRIMEINSERTMVTOBANCO"_s};
    return c;
}

// The company of the instalment :PK (its título's): a settlement pays only instalments of the
// user's companies.
const QString kEmpresaDaParcela = u"select T.FK_EMPRESAS from PARCPAGARRECEBER P\n"
                                  "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                                  "where P.PK = :PK"_s;

// A side's settlements of the company, all or one by PK.
QString SelectBaixas(const QString& lado, const QString& nomeTipo, const QString& extras) {
    return u"select %1,\n"
           "  TP.DESCRICAO as %2, C.CONTACORRENTE, U.NOME as NOMEUSUARIO%3\n"
           "from BAIXAPAGARRECEBER B\n"
           "left join TIPOPAGAMENTORECEBIMENTO TP on TP.PK = B.FK_TIPOPAGAMENTORECEBIMENTO\n"
           "left join CONTACORRENTE C on C.PK = B.FK_CONTACORRENTE\n"
           "left join USUARIOS U on U.PK = B.FK_USUARIO\n"
           "where (:PK = 0 or B.PK = :PK) and B.FK_EMPRESAS = :FK_EMPRESAS and B.PAGARRECEBER = '%4'\n"
           "order by B.PK"_s.arg(ColunasCom(u"B"_s, ColunasBaixa()), nomeTipo, extras, lado);
}

QStringList ColunasParcelaPaga(bool receber) {
    QStringList c = {u"PK"_s,
                     u"FK_PARCELAPAGARRECEBER"_s,
                     u"FK_BAIXAPAGARRECEBER"_s,
                     u"FK_ENTIDADES"_s,
                     u"PERCENTUALJUROS"_s,
                     u"VALORJUROS"_s,
                     u"PERCENTUALDESCONTO"_s,
                     u"VALORDESCONTO"_s,
                     u"VALORABATIMENTOS"_s,
                     u"PERCENTUALMORA"_s,
                     u"VALORMORA"_s,
                     u"VALORBAIXA"_s,
                     u"BAIXATOTAL"_s,
                     u"VALORPARCELA"_s,
                     u"VALORPARCELAPAGO"_s};
    if (receber) c << u"FK_DEVOLUCAOVENDA"_s;
    return c;
}

// The settlement's paid instalments. An instalment settled several times shows on each row the
// date of the latest earlier settlement (from which the charges of this one run) and how many
// settlements came after it (a row with later ones cannot be changed).
TCvQuery* ParcelasPagas(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre, bool receber) {
    const QStringList colunas = ColunasParcelaPaga(receber);
    TCvQuery* q = m.NovaQuery(
        u"QParcelasPagas"_s, t,
        u"select %1,\n"
        "  P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.DATAPRAZOMULTA, P.DATAPRAZODESCONTO, P.VALORTOTAL,\n"
        "  P.DATAPREVISAO, T.FK_TIPODOCUMENTO, T.DESCRICAOHISTORICO, TD.CODIGO as CODIGOTIPODOCUMENTO,\n"
        "  E.NOME as NOMEENTIDADE,\n"
        "  (select max(B2.DATABAIXA) from PARCELASPAGASBAIXA PB2\n"
        "     join BAIXAPAGARRECEBER B2 on B2.PK = PB2.FK_BAIXAPAGARRECEBER\n"
        "     where PB2.FK_PARCELAPAGARRECEBER = PB.FK_PARCELAPAGARRECEBER and PB2.PK < PB.PK)\n"
        "    as ULTIMOPAGAMENTO,\n"
        "  (select count(*) from PARCELASPAGASBAIXA PB3\n"
        "     where PB3.FK_PARCELAPAGARRECEBER = PB.FK_PARCELAPAGARRECEBER and PB3.PK > PB.PK)\n"
        "    as QTDEPARCPOSTERIORES\n"
        "from PARCELASPAGASBAIXA PB\n"
        "join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "left join ENTIDADES E on E.PK = PB.FK_ENTIDADES\n"
        "where PB.FK_BAIXAPAGARRECEBER = :PK\n"
        "order by PB.PK"_s.arg(ColunasCom(u"PB"_s, colunas)));
    m.AtualizaTabela(q, u"PARCELASPAGASBAIXA"_s, colunas);
    m.LigaDetalhe(q, mestre, u"FK_BAIXAPAGARRECEBER"_s);
    return q;
}

// A detail of `mestre` over every listed column of `tabela`, linked by `ligacao`.
TCvQuery* Detalhe(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre, const QString& nome,
                  const QString& tabela, const QStringList& colunas, const QString& ligacao,
                  const QString& ordem = u"X.PK"_s) {
    TCvQuery* q = m.NovaQuery(nome, t,
                              u"select %1 from %2 X where X.%3 = :PK order by %4"_s.arg(
                                  ColunasCom(u"X"_s, colunas), tabela, ligacao, ordem));
    m.AtualizaTabela(q, tabela, colunas);
    m.LigaDetalhe(q, mestre, ligacao);
    return q;
}

} // namespace

TrDMCadBaixaTitulosPagar::TrDMCadBaixaTitulosPagar() {
    Name = u"DMCadBaixaTitulosPagar"_s;
    TCvTransaction* t = NovaTransacao(u"TrBaixaTitulosPagar"_s);
    TCvTransaction* tb = NovaTransacao(u"TrTitulosBaixar"_s);
    TCvTransaction* tx = NovaTransacao(u"TrBaixas"_s);

    // The simplified payable entry that a settlement belongs to, if any.
    TCvQuery* q =
        NovaQuery(u"QBaixaTitulosPagar"_s, t,
                  SelectBaixas(u"P"_s, u"DESCRICAOTIPOPAGAMENTO"_s,
                               u",\n  (select first 1 T.PK from PARCELASPAGASBAIXA PB\n"
                               "     join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
                               "     join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
                               "     where PB.FK_BAIXAPAGARRECEBER = B.PK and T.LCTOSIMPLIFICADO = 'S'\n"
                               "     order by PB.PK) as PKLCTOSIMPLIFICADO"_s));
    AtualizaTabela(q, u"BAIXAPAGARRECEBER"_s, ColunasBaixa());
    ParcelasPagas(*this, t, q, false);
    Detalhe(*this, t, q, u"QMovtoContaCorrente"_s, u"MOVTOCONTACORRENTE"_s,
            {u"PK"_s, u"FK_EMPRESAS"_s, u"FK_HISTORICOS"_s, u"FK_CONTACORRENTE"_s, u"DESCRICAOHISTORICO"_s,
             u"DOCUMENTO"_s, u"DEBITOCREDITO"_s, u"DATAEMISSAO"_s, u"VALOR"_s, u"DATACOMPENSACAO"_s,
             u"VINCULADO"_s, u"LANCAMENTO"_s, u"FK_BAIXAPAGARRECEBER"_s, u"IDLCTOBANCO"_s},
            u"FK_BAIXAPAGARRECEBER"_s);
    // The settlement's user is the connection's, whatever the client sends; it pays instalments
    // of the user's companies only.
    auto& baixa = NovoProvider(u"dspCadBaixaTitulosPagar"_s, q);
    baixa.ColunasUsuario = QStringList{u"FK_USUARIO"_s};
    baixa.ChavesComEmpresa.push_back({u"FK_PARCELAPAGARRECEBER"_s, kEmpresaDaParcela});
    baixa.ConfereRegrasDelta = true;
    // The movement a settlement writes itself (a statement line's) goes in with the new settlement
    // and goes with its deletion; no movement is changed, deleted or added apart from that here,
    // whatever its key (the movement register and the reconciliation do that).
    if (const TCvCustomQuery* m = QueryPorNome(u"QMovtoContaCorrente"_s))
        baixa.ValidaLinhaDetalhe.push_back({m, [](const TLinhaAplicada& l) {
                                                if ((l.Tipo == 2 && l.TipoMestre == 2) ||
                                                    (l.Tipo == 3 && l.TipoMestre == 3))
                                                    return;
                                                throw Exception(u"O lançamento bancário de uma baixa é gravado e "
                                                                "excluído com ela, não à parte."_s);
                                            }});

    NovaQuery(
        u"QDadosTitulo"_s, tb,
        u"select P.PK, P.DOCUMENTOPARCELA, P.DATAVENCIMENTO, P.DATAPREVISAO, P.VALORTOTAL,\n"
        "  P.VALOREMABERTOPARCELA, P.FK_TIPOPAGAMENTORECEBIMENTO, P.PERCENTUALJUROS, P.PERCENTUALMULTA,\n"
        "  P.PERCENTUALDESCONTO, P.FK_CONTACORRENTE, P.DATAPRAZOMULTA, P.DATAPRAZODESCONTO,\n"
        "  T.FK_ENTIDADES, T.FK_MOEDAS, T.DESCRICAOHISTORICO, T.DATAEMISSAO, T.FK_EMPRESAS,\n"
        "  TD.CODIGO as CODIGOTIPODOCUMENTO, E.NOME as NOMEENTIDADE,\n"
        "  (select max(B.DATABAIXA) from PARCELASPAGASBAIXA PB\n"
        "     join BAIXAPAGARRECEBER B on B.PK = PB.FK_BAIXAPAGARRECEBER\n"
        "     where PB.FK_PARCELAPAGARRECEBER = P.PK) as ULTIMOPAGAMENTO,\n"
        "  (select CRESULT from PROC_DUPLICATADESCONTADA(P.PK)) as DUPLICATADESCONTADA,\n"
        "  (select first 1 D.FK_CONTACORRENTE from HISTORICOPARCPAGARRECEBER H\n"
        "     join DESCONTODUPLICATAS D on D.PK = H.FK_DESCONTODUPLICATAS\n"
        "     where H.FK_PARCPAGARRECEBER = P.PK and H.FK_STATUSPARCPAGARRECEBER = 2\n"
        "     order by H.DATA desc, H.PK desc) as FK_CONTACORRENTEDESCONTODUPL\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "where P.PK = :FK_ParcPagarReceber"_s);
    NovoProvider(u"dspDadosTituloBaixa"_s, QueryPorNome(u"QDadosTitulo"_s));

    // Instalments to settle, newest due date first. A key 0 and the zero date filter nothing.
    NovaQuery(
        u"QTitulosBaixar"_s, tb,
        u"select E.NOME as NOMEENTIDADE, T.DESCRICAOHISTORICO, T.DATAEMISSAO, T.FK_ENTIDADES,\n"
        "  T.FK_MOEDAS, TD.CODIGO as CODIGOTIPODOCUMENTO, P.PK, P.DOCUMENTOPARCELA, P.NUMERODOCUMENTO,\n"
        "  P.DATAVENCIMENTO, P.VALORTOTAL, P.VALORPARCELA, P.VALOREMABERTOPARCELA, P.DATAPRAZOMULTA,\n"
        "  P.PERCENTUALMULTA, P.PERCENTUALJUROS, P.DATAPRAZODESCONTO, P.PERCENTUALDESCONTO,\n"
        "  SA.FK_STATUS, SP.DESCRICAO as DESCRICAOSTATUS\n"
        "from PARCPAGARRECEBER P\n"
        "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "%1\n"
        "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
        "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
        "where (:Liquidado = 'S' or coalesce(P.VALOREMABERTOPARCELA, 0) <> 0)\n"
        "  and %2 and %3\n"
        "  and (:FK_TipoPgto = 0 or P.FK_TIPOPAGAMENTORECEBIMENTO = :FK_TipoPgto)\n"
        "  and (:Fk_Bancos = 0 or P.FK_BANCOS = :Fk_Bancos)\n"
        "  and (:Fk_TipoCobranca = 0 or P.FK_TIPOCOBRANCA = :Fk_TipoCobranca)\n"
        "  and (:Fk_ContaCorrente = 0 or P.FK_CONTACORRENTE = :Fk_ContaCorrente)\n"
        "  and (:sValorIgual = 'N' or P.VALOREMABERTOPARCELA = :nValorParcela)\n"
        "  and (:cRequerAprovacao = 'N' or P.APROVADO = 'S')\n"
        "  and T.FK_EMPRESAS = :FK_Empresas\n"
        "  and (:FK_Entidades = 0 or T.FK_ENTIDADES = :FK_Entidades)\n"
        "  and T.PAGARRECEBER = :sPagarReceber\n"
        "  and %4 and %5\n"
        "  and (:cExclueParcComDuplDescontadas = 'N' or SA.FK_STATUS <> 2)\n"
        "  and (F_CV_STATUSEMABERTO(SA.FK_STATUS) = 'S' or (:Liquidado = 'S' and SA.FK_STATUS = 11))\n"
        "order by P.DATAVENCIMENTO desc, P.PK desc"_s.arg(
            JuncaoStatusAtual(u"P"_s), LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"VencimentoInicial"_s),
            LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"VencimentoFinal"_s),
            LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"EmissaoInicial"_s),
            LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"EmissaoFinal"_s)));
    NovoProvider(u"dspTitulosBaixar"_s);

    // The settlements of an instalment, newest first; the client deletes the latest through it.
    TCvQuery* b =
        NovaQuery(u"QBaixas"_s, tx,
                  u"select B.PK, B.DATABAIXA, B.FK_LOTEBOLETOS, B.FK_EMPRESAS\n"
                  "from BAIXAPAGARRECEBER B\n"
                  "where exists (select 1 from PARCELASPAGASBAIXA PB\n"
                  "  where PB.FK_BAIXAPAGARRECEBER = B.PK and PB.FK_PARCELAPAGARRECEBER = :iFK_Parcela)\n"
                  "order by B.DATABAIXA desc, B.PK desc"_s);
    NovoUpdateSql(
        b, {}, {}, u"delete from BAIXAPAGARRECEBER where PK = :OLD_PK"_s,
        u"select PK, DATABAIXA, FK_LOTEBOLETOS, FK_EMPRESAS from BAIXAPAGARRECEBER where PK = :PK"_s);
    NovoProvider(u"dspBaixas"_s, b);

    NovaQuery(u"QRefreshTitulo"_s, t,
              u"select P.VALOREMABERTOPARCELA, SA.FK_STATUS, SP.DESCRICAO as DESCRICAOSTATUS, T.FK_EMPRESAS\n"
              "from PARCPAGARRECEBER P\n"
              "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
              "%1\n"
              "where P.PK = :iPk"_s.arg(JuncaoStatusAtual(u"P"_s)));
    NovoProvider(u"dspRefreshTitulo"_s);
}

TrDMCadBaixaTitulosReceber::TrDMCadBaixaTitulosReceber() {
    Name = u"DMCadBaixaTitulosReceber"_s;
    TCvTransaction* t = NovaTransacao(u"trBaixaTitulosReceber"_s);
    TCvQuery* q =
        NovaQuery(u"QBaixaTitulosReceber"_s, t, SelectBaixas(u"R"_s, u"DESCRICAOTIPORECEBIMENTO"_s, {}));
    AtualizaTabela(q, u"BAIXAPAGARRECEBER"_s, ColunasBaixa());
    ParcelasPagas(*this, t, q, true);
    TCvQuery* ch =
        Detalhe(*this, t, q, u"QControleCheques"_s, u"CONTROLECHEQUE"_s,
                {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_BAIXAPAGARRECEBER"_s, u"FK_EMPRESAS"_s, u"FK_BANCOS"_s,
                 u"LANCAMENTO"_s, u"CONTA"_s, u"AGENCIA"_s, u"CHEQUE"_s, u"DATAEMISSAO"_s,
                 u"DATAPARADEPOSITO"_s, u"EMITENTE"_s, u"VALOR"_s, u"DESCRICAOHISTORICO"_s},
                u"FK_BAIXAPAGARRECEBER"_s);
    Detalhe(*this, t, ch, u"QHistoricoCheque"_s, u"HISTORICOCHEQUE"_s,
            {u"PK"_s, u"FK_CONTROLECHEQUE"_s, u"FK_STATUSCHEQUE"_s, u"DATAOCORRENCIA"_s, u"OBSERVACAO"_s,
             u"FK_CONTACORRENTEDEPOSITO"_s},
            u"FK_CONTROLECHEQUE"_s);
    TCvQuery* cc =
        Detalhe(*this, t, q, u"QControleCartao"_s, u"CONTROLECARTAO"_s,
                {u"PK"_s, u"FK_BAIXAPAGARRECEBER"_s, u"FK_EMPRESAS"_s, u"FK_ADMCARTAOCREDITO"_s, u"CODIGO"_s,
                 u"CARTAODEBITOCREDITO"_s, u"DATALANCAMENTO"_s, u"VALORVENDA"_s, u"TAXAADMINISTRATIVA"_s,
                 u"APROVACAO"_s, u"EMCAIXA"_s, u"NUMEROPARCELAS"_s, u"PARCPELAADMINISTRADORA"_s},
                u"FK_BAIXAPAGARRECEBER"_s);
    Detalhe(*this, t, cc, u"QParcelasControleCartao"_s, u"PARCELASCONTROLECARTAO"_s,
            {u"PK"_s, u"FK_CONTROLECARTAO"_s, u"NUMEROPARCELA"_s, u"DATAREPASSE"_s, u"VALORPARCELA"_s,
             u"VALORRECEBER"_s, u"VALOREMABERTO"_s},
            u"FK_CONTROLECARTAO"_s, u"X.NUMEROPARCELA, X.PK"_s);
    auto& baixa = NovoProvider(u"dspCadBaixaTitulosReceber"_s, q);
    baixa.ColunasUsuario = QStringList{u"FK_USUARIO"_s};
    baixa.ChavesComEmpresa.push_back({u"FK_PARCELAPAGARRECEBER"_s, kEmpresaDaParcela});
    baixa.ConfereRegrasDelta = true;
    // Receivables only (the payables module writes both sides: the batch and statement forms
    // settle either through it).
    baixa.MarcasTransacao = {{u"LUMETRA_LADOBAIXA"_s, u"R"_s}};
}
