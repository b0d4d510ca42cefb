#include "server/urDmCadastrosEmpresas.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/Protocol.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibProvidersSessao.h"
#include "server/ProviderPacket.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;

namespace {

// Rows of the company's group or of the company (the client sets one of the two parameters).
QString EscopoGrupoOuEmpresa(const QString& a) {
    return u"(%1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or %1.FK_EMPRESAS = :FK_EMPRESAS)"_s.arg(a);
}

// A company on which the connection's user holds the company right (the user the server set on
// the attachment when it read his companies).
QString EmpresaDaConexao(const QString& coluna) {
    return u"(select D.CRESULT from PROC_DIREITOEMPRESA(%1,\n"
           "   cast(rdb$get_context('USER_SESSION', 'LUMETRA_PKUSUARIO') as integer), %2) D) = 'S'"_s
        .arg(kPkSistemaLumetra)
        .arg(coluna);
}

// A group the connection's user belongs to (one of his companies is in it), or a group without
// companies: one just created belongs to nobody yet and shows nothing of anyone's.
QString GrupoDaConexao(const QString& alias) {
    return u"(exists (select 1 from EMPRESAS GE where GE.FK_GRUPOEMPRESAS = %1.PK and %2)\n"
           "  or not exists (select 1 from EMPRESAS GV where GV.FK_GRUPOEMPRESAS = %1.PK))"_s.arg(
               alias, EmpresaDaConexao(u"GE.PK"_s));
}

// A table's columns written as one text, separated by spaces.
QStringList Colunas(const char16_t* texto) {
    return QString::fromUtf16(texto).split(u' ', Qt::SkipEmptyParts);
}

QString Lista(const QStringList& colunas, const QString& alias) {
    QStringList l;
    for (const QString& c : colunas)
        l << alias + u'.' + c;
    return l.join(u", "_s);
}

const QStringList kColunasEmpresas =
    Colunas(u"PK FK_ESTADOS FK_IMAGENS FK_GRUPOEMPRESAS CODIGO NOME NOMEREDUZ ENDERECO NUMERO "
            u"COMPLEMENTO BAIRRO MUNICIPIO CEP TELEFONE FAX CNPJ CPF CEI INSCRESTAD CCM TIPOEMPRESA "
            u"CODIGOMUNICIPIO CNAE SIMPLESNACIONAL");

const QStringList kColunasBancos =
    Colunas(u"PK FK_CONFIGURACAOCHEQUE FK_CONFIGURACAOREMESSACNAB FK_CONFIGURACAORETORNOCNAB "
            u"CODIGOBANCO NOMEREDUZIDO DESCRICAO HOMEPAGE ATIVO LOGOBOLETO");

const QStringList kColunasAgencias =
    Colunas(u"PK FK_ESTADOS FK_BANCOS CODIGOAGENCIA NOMEAGENCIA DIGITOVERIFICADOR ENDERECO NUMERO "
            u"BAIRRO CIDADE CEP TELEFONE FAX EMAIL GERENTE");

const QStringList kColunasHistorico =
    Colunas(u"PK FK_EMPRESAS FK_GRUPOEMPRESAS FK_CLASSFINANCEIRA FK_AREASEMPRESA FK_RATEIOAREASEMPRESA "
            u"FK_CENTROCUSTO FK_RATEIOCENTROCUSTO CODIGOHISTORICO DESCRICAO UTILIZACONTASPAGAR "
            u"UTILIZACONTASRECEBER UTILIZAMOVTOBANCARIO UTILIZALANCAMENTOCAIXA INTEGRAPROVISAO");

const QStringList kColunasCondicaoPagamento =
    Colunas(u"PK FK_GRUPOEMPRESAS FK_EMPRESAS FK_TIPOPAGAMENTORECEBIMENTO CODIGO UTILIZATITULOSPAGAR "
            u"UTILIZATITULOSRECEBER DESCRICAO NUMEROPARCELAS PERCENTUALDESCONTO PARCELAMENTO "
            u"ICMSST1APARCELA IPI1APARCELA");

const QStringList kColunasParametroNumeracao =
    Colunas(u"PK FK_EMPRESAS FK_GRUPOEMPRESAS FK_TIPOCADASTRO SEQUENCIAL ULTIMONUMERO");

const QStringList kColunasConfiguracaoFinanceiro =
    Colunas(u"PK FK_EMPRESA FK_HISTORICOBAIXAPAGAR FK_HISTORICOBAIXARECEBER FK_HISTORICOIR "
            u"FK_HISTORICOOUTROSIMPSERV FK_HISTORICOINSS FK_HISTORICOISS FK_ENTIDADESIR "
            u"FK_ENTIDADESOUTROSIMPSERV FK_ENTIDADESINSS FK_ENTIDADESISS FK_CLASSFINANJUROSPAGOS "
            u"FK_CLASSFINANMORAPAGA FK_CLASSFINANJUROSRECEBIDO FK_CLASSFINANMORARECEBIDO "
            u"FK_CLASSFINANDESCCONCEDIDO FK_CLASSFINANABATCONCEDIDO FK_CLASSFINANDESCRECEBIDO "
            u"FK_CLASSFINANABATRECEBIDO FK_HISTORICOTARIFACOBRANCA FK_CLASSFINANCEIRATXDESCDUPL "
            u"MENSAGEMBOLETO ALTERARATEIOLANCAMENTO UTILIZARATEIOCENTROCUSTO UTILIZARATEIOAREAS "
            u"BLOQCLIENTECHEQUEDEV HISTTITULONABAIXAPAGAR HISTTITULONABAIXARECEBER "
            u"APROVACAOTITULOSPAGAR APROVACAOTITULOSRECEBER BLOQUEIACENTROCUSTOSEMSALDO "
            u"BLOQUEIAAREASEMPRESASEMSALDO BLOQUEIACLASSFINANCEIRASEMSALDO UTILIZACLASSFINANCEIRA "
            u"INTEGRACOMCONTABILIDADE USAMOVIMENTOVINCULADO TAMANHONUMEROTITULO PERMITECREDITONEGATIVO "
            u"USAREEMBOLSOSCLIENTES APROPAREAOBRIGATORIO APROPCENTROCUSTOOBRIGATORIO "
            u"APROPCLASSFINANOBRIGATORIO USATIPODOCUMENTO USACENTROCUSTOCONTABIL "
            u"MASCARACLASSFINANCEIRA USANOTAEMPENHO DATAENCERRAMENTOCONTASPAGAR PERCDESCONTOBOLETOS "
            u"PERCMULTABOLETOS PERCMORABOLETOS DIASLIMITEDESCONTOBOLETOS COMPROVANTEENTREGABOLETO "
            u"USAPREVISAOCLASSFINANCEIRAXCC USAVALORDESCONTOTITULO USAVALORCREDITOTITULO "
            u"ATRIBUIVENDEDORTITULORECEBER AGRUPABOLETOPORCLIENTE TIPODOCUMENTOOBRIGATORIO "
            u"ADICHISTTITULONOBOLETO DIASMULTABOLETOS DIASMORABOLETOS");

// The recalculation of an account's balances runs only for a company of the user's, and for an
// account of that company (0: every account of it).
class TProviderRecalculoSaldo : public TProviderSomenteLeitura {
public:
    using TProviderSomenteLeitura::TProviderSomenteLeitura;
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override {
        if (metadataOnly)
            return TProviderSomenteLeitura::GetRecords(params, commandText, count, metadataOnly, outParams);
        // The entries under the markers' own names, so that each marker reads the entry of its
        // place, the one checked here.
        TRemoteParams lista = params.isEmpty() ? GetParams() : params;
        const QStringList nomes = {u"iFK_Empresas"_s, u"iFK_Conta"_s};
        lista.resize(nomes.size());
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            lista[i].Name = nomes[i];
            lista[i].ParamType = 1;
            if (lista[i].DataType == TipoCampo::Unknown) lista[i].DataType = TipoCampo::Integer;
        }
        ConfereEmpresaConta(lista);
        return TProviderSomenteLeitura::GetRecords(lista, commandText, count, metadataOnly, outParams);
    }

private:
    // Entries by position: the company, then the account.
    void ConfereEmpresaConta(const TRemoteParams& params) {
        TSession* sessao = Sessao();
        if (!sessao || !DataSet || !DataSet->Database()) throw ERemoteError(u"Sessão não identificada."_s);
        const auto chave = [&](qsizetype i) -> std::optional<TChaveLida> {
            if (i >= params.size()) return TChaveLida{true, 0};
            const QVariant& v = params[i].Value;
            if (!v.isValid() || v.isNull()) return TChaveLida{true, 0};
            return ChaveDoTexto(v.toString());
        };
        const auto empresa = chave(0);
        const auto conta = chave(1);
        const bool empresaValida =
            empresa && !empresa->Nula && empresa->Valor > 0 &&
            DireitoEscopo(DataSet->Database(), *sessao, TChaveEscopo::Empresa, empresa->Valor);
        if (!empresaValida || !conta) throw ERemoteError(MensagemSemDireitoEmpresa(*sessao));
        if (conta->Nula || conta->Valor == 0) return;
        TCvTransaction leitura(*DataSet->Database(), TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(DataSet->Database());
        q.SetTransaction(&leitura);
        q.SetSQL(u"select FK_EMPRESAS from CONTACORRENTE where PK = :PK"_s);
        q.ParamByName(u"PK").SetAsLargeInt(conta->Valor);
        q.Open();
        const bool daEmpresa =
            !q.Eof() && !q.Fields(0).IsNull() && q.Fields(0).AsLargeInt() == empresa->Valor;
        q.Close();
        if (!daEmpresa) throw ERemoteError(MensagemSemDireitoEmpresa(*sessao));
    }
};

} // namespace

TrDmCadEmpresas::TrDmCadEmpresas() {
    Name = u"CadEmpresasDm"_s;
    trEmpresas = NovaTransacao(u"trEmpresas"_s);
    // Only the companies on which the connection's user holds the company right, even by key.
    QEmpresas = NovaQuery(
        u"QEmpresas"_s, trEmpresas,
        u"select %1, G.DESCRICAO as DescricaoGrupoEmpresa\n"
        "from EMPRESAS E\n"
        "left join GRUPOEMPRESAS G on G.PK = E.FK_GRUPOEMPRESAS\n"
        "where (:PK = 0 or E.PK = :PK)\n"
        "  and 'S' = (select D.CRESULT from PROC_DIREITOEMPRESA(:PkSistema, :PKUsuario, E.PK) D)"_s.arg(
            Lista(kColunasEmpresas, u"E"_s)));
    AtualizaTabela(QEmpresas, u"EMPRESAS"_s, kColunasEmpresas);
    QEnderecoInternet =
        NovaQuery(u"QEnderecoInternet"_s, trEmpresas,
                  u"select I.PK, I.FK_EMPRESAS, I.FK_TIPOENDERECOINTERNET, I.ENDERECOINTERNET,\n"
                  "  T.DESCRICAO\n"
                  "from EMPRESAINTERNET I\n"
                  "left join TIPOENDERECOINTERNET T on T.PK = I.FK_TIPOENDERECOINTERNET\n"
                  "where I.FK_EMPRESAS = :PK"_s);
    AtualizaTabela(QEnderecoInternet, u"EMPRESAINTERNET"_s,
                   {u"PK"_s, u"FK_EMPRESAS"_s, u"FK_TIPOENDERECOINTERNET"_s, u"ENDERECOINTERNET"_s});
    LigaDetalhe(QEnderecoInternet, QEmpresas, u"FK_EMPRESAS"_s);
    // The companies of the connection's user in this server's system; a company is changed or
    // deleted only by a user who holds the company right on it.
    auto empresas = std::make_unique<TProviderLinhasEmpresas>(u"dspCadEmpresas"_s, QEmpresas, u"PKUsuario"_s,
                                                              QString(), true);
    empresas->ParametroSistema = u"PkSistema"_s;
    AddProvider(std::move(empresas));
}

TrDmTabelasEstaticas::TrDmTabelasEstaticas() {
    Name = u"TabelasEstaticasDm"_s;
    TrTabelasEstaticas = NovaTransacao(u"TrTabelasEstaticas"_s);
    struct TTabela {
        const char16_t* provedor;
        const char16_t* query;
        const char16_t* tabela;
        const char16_t* colunas;
    };
    static const TTabela tabelas[] = {
        {u"dspTipoEstabelecimento", u"QTipoEstabelecimento", u"TIPOESTABELECIMENTO",
         u"CODIGO, PK, DESCRICAO"},
        {u"dspStatusCheque", u"QStatusCheque", u"STATUSCHEQUE", u"CODIGO, PK, DESCRICAO"},
        {u"DspTipoEnderecoInternet", u"QTipoEnderecoInternet", u"TIPOENDERECOINTERNET",
         u"PK, DESCRICAO, CODIGO"},
        {u"dspEstados", u"QEstados", u"ESTADOS", u"PK, DESCRICAO, SIGLAESTADOS"},
        {u"dsptipoBloqueioEntidade", u"QtipoBloqueioEntidade", u"TIPOBLOQUEIOENTIDADES",
         u"PK, CODIGO, DESCRICAO"},
        {u"DspSituacaoEntidade", u"QSituacaoEntidade", u"SITUACAOENTIDADES", u"CODIGO, PK, DESCRICAO"},
        {u"dspTipoConceitoEntidade", u"QTipoConceitoEntidade", u"TIPOCONCEITOENTIDADES",
         u"CODIGO, PK, DESCRICAO"},
        {u"dspTipoContaBancaria", u"QTipoContaBancaria", u"TIPOCONTABANCARIA", u"CODIGO, PK, DESCRICAO"},
        {u"dspTipoPagamentoRecebimento", u"QTipoPagamentoRecebimento", u"TIPOPAGAMENTORECEBIMENTO",
         u"CODIGO, PK, DESCRICAO, USANOCAIXA, USANOCONTASPAGAR, USANOCONTASRECEBER, USANABAIXAPAGAR, "
         u"USANABAIXARECEBER"},
        {u"dspTipoTelefone", u"QTipoTelefone", u"TIPOTELEFONE", u"CODIGOTIPOTELEFONE, PK, DESCRICAO"},
        {u"dspTipoEndereco", u"QTipoEndereco", u"TIPOENDERECO", u"CODIGOTIPOENDERECO, PK, DESCRICAO"},
        {u"dspEstadoCivil", u"QEstadoCivil", u"ESTADOCIVIL", u"CODIGO, PK, DESCRICAO"},
        {u"dspStatusParcPagarReceber", u"QStatusParcPagarReceber", u"STATUSPARCPAGARRECEBER",
         u"PK, CODIGO, DESCRICAO"},
    };
    for (const TTabela& t : tabelas) {
        TCvQuery* q = NovaQuery(
            QString::fromUtf16(t.query), TrTabelasEstaticas,
            u"select %1 from %2"_s.arg(QString::fromUtf16(t.colunas), QString::fromUtf16(t.tabela)));
        AddProvider(std::make_unique<TProviderSomenteLeitura>(QString::fromUtf16(t.provedor), q));
    }
}

TrDMCadGrupoEmpresas::TrDMCadGrupoEmpresas() {
    Name = u"DmCadGrupoEmpresas"_s;
    trGrupoEmpresas = NovaTransacao(u"trGrupoEmpresas"_s, false);
    // Only the groups of the user's (first, last and every step by code too), with only his
    // companies among their lines: what he may link or unlink is what he sees.
    QGrupoEmpresas = NovaQuery(u"QGrupoEmpresas"_s, trGrupoEmpresas,
                               u"select G.PK, G.CODIGO, G.DESCRICAO\n"
                               "from GRUPOEMPRESAS G\n"
                               "where "_s +
                                   GrupoDaConexao(u"G"_s) + u"\n  and "_s +
                                   CondicaoTipoSelect(u"G"_s, u"GRUPOEMPRESAS"_s, u"CODIGO"_s,
                                                      GrupoDaConexao(u"X"_s)) +
                                   u"\norder by G.CODIGO"_s);
    AtualizaTabela(QGrupoEmpresas, u"GRUPOEMPRESAS"_s, {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    QEmpresas = NovaQuery(u"QEmpresas"_s, trGrupoEmpresas,
                          u"select E.PK, E.CODIGO, E.NOME, E.FK_GRUPOEMPRESAS\n"
                          "from EMPRESAS E\n"
                          "where E.FK_GRUPOEMPRESAS = :PK and "_s +
                              EmpresaDaConexao(u"E.PK"_s));
    // A line of the group is an existing company: adding the line links the company to the group,
    // removing it unlinks the company; no company is ever inserted or deleted here. A line changed
    // to another company unlinks the old one and links the new one; a company's key never changes.
    NovoUpdateSql(QEmpresas, u"update EMPRESAS set FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS where PK = :PK"_s,
                  u"merge into EMPRESAS E using RDB$DATABASE on E.PK in (:PK, :OLD_PK)\n"
                  "when matched then update set E.FK_GRUPOEMPRESAS =\n"
                  "  iif(E.PK = :PK, :FK_GRUPOEMPRESAS, null)"_s,
                  u"update EMPRESAS set FK_GRUPOEMPRESAS = null where PK = :OLD_PK"_s,
                  u"select PK, CODIGO, NOME, FK_GRUPOEMPRESAS from EMPRESAS where PK = :PK"_s);
    LigaDetalhe(QEmpresas, QGrupoEmpresas, u"FK_GRUPOEMPRESAS"_s);
    // Only companies of the user's are linked to or unlinked from a group, and only a group he
    // reads is changed or deleted. A group's lines name the group in FK_GRUPOEMPRESAS: one just
    // created is no group of the user's set until a company of his is in it.
    auto grupos = std::make_unique<TProviderLinhasEmpresas>(u"dspCadGrupoEmpresas"_s, QGrupoEmpresas,
                                                            QString(), u"QEmpresas"_s, false);
    grupos->LinhasDeOutrasEmpresas();
    grupos->ValidaLinha = [p = grupos.get()](const TLinhaAplicada& l) {
        if (l.Tipo != 1 && l.Tipo != 3) return;
        const std::optional<qint64> pk = l.ChaveOriginal(u"PK");
        if (!pk) return;
        TCvQuery q;
        q.SetDatabase(l.Query->Database());
        q.SetTransaction(l.Query->Transaction());
        q.SetSQL(u"select count(*) from GRUPOEMPRESAS G where G.PK = :PK and "_s + GrupoDaConexao(u"G"_s));
        q.ParamByName(u"PK").SetAsLargeInt(*pk);
        q.Open();
        const bool doUsuario = !q.Eof() && q.Fields(0).AsInteger() > 0;
        q.Close();
        if (!doUsuario) {
            const TSession* sessao = p->Sessao();
            throw Exception(sessao ? MensagemSemDireitoEmpresa(*sessao) : u"Sessão não identificada."_s);
        }
    };
    AddProvider(std::move(grupos));
}

TrDMCadBancos::TrDMCadBancos() {
    Name = u"DmCadBancos"_s;
    TrBancos = NovaTransacao(u"TrBancos"_s);
    QBancos = NovaQuery(u"QBancos"_s, TrBancos,
                        u"select %1\nfrom BANCOS B\nwhere "_s.arg(Lista(kColunasBancos, u"B"_s)) +
                            CondicaoTipoSelect(u"B"_s, u"BANCOS"_s, u"CODIGOBANCO"_s));
    AtualizaTabela(QBancos, u"BANCOS"_s, kColunasBancos);
    NovoProvider(u"dspCadBancos"_s, QBancos);
}

TrDMCadAgencias::TrDMCadAgencias() {
    Name = u"DmCadAgencias"_s;
    trAgencias = NovaTransacao(u"trAgencias"_s);
    // CODIGOAGENCIA is text: the first and the last branch are by text order ("0010" before "9").
    QAgencias = NovaQuery(u"QAgencias"_s, trAgencias,
                          u"select %1, E.SIGLAESTADOS, B.CODIGOBANCO\n"
                          "from AGENCIAS A\n"
                          "left join ESTADOS E on E.PK = A.FK_ESTADOS\n"
                          "left join BANCOS B on B.PK = A.FK_BANCOS\n"
                          "where "_s.arg(Lista(kColunasAgencias, u"A"_s)) +
                              CondicaoTipoSelect(u"A"_s, u"AGENCIAS"_s, u"CODIGOAGENCIA"_s));
    AtualizaTabela(QAgencias, u"AGENCIAS"_s, kColunasAgencias);
    NovoProvider(u"dspCadAgencias"_s, QAgencias);
}

TRDmCadTipoDocumento::TRDmCadTipoDocumento() {
    Name = u"DmCadTipoDocumento"_s;
    trTipoDocumento = NovaTransacao(u"trTipoDocumento"_s);
    QTipoDocumento = NovaQuery(u"QTipoDocumento"_s, trTipoDocumento,
                               u"select T.PK, T.CODIGO, T.DESCRICAO\n"
                               "from TIPODOCUMENTO T\n"
                               "where "_s +
                                   CondicaoTipoSelect(u"T"_s, u"TIPODOCUMENTO"_s, u"CODIGO"_s));
    AtualizaTabela(QTipoDocumento, u"TIPODOCUMENTO"_s, {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    NovoProvider(u"dspCadTipoDocumento"_s, QTipoDocumento);
}

TrDMCadHistorico::TrDMCadHistorico() {
    Name = u"DmCadHistorico"_s;
    trHistorico = NovaTransacao(u"trHistorico"_s);
    // The area template in the area columns, the cost-centre template in the cost-centre columns.
    QHistorico =
        NovaQuery(u"QHistorico"_s, trHistorico,
                  u"select %1,\n"
                  "  C.CODIGOCLASSIFICACAO, C.DESCRICAO as DescricaoClassFinanceira,\n"
                  "  RA.CODIGO as CodigoRateioAreasEmpresa, RA.DESCRICAO as DescricaoAreasEmpresa,\n"
                  "  RC.CODIGO as CodigoCentroCusto, RC.DESCRICAO as DescricaoCentroCusto\n"
                  "from HISTORICO H\n"
                  "left join CLASSFINANCEIRA C on C.PK = H.FK_CLASSFINANCEIRA\n"
                  "left join RATEIOAREASEMPRESA RA on RA.PK = H.FK_RATEIOAREASEMPRESA\n"
                  "left join RATEIOCENTROCUSTO RC on RC.PK = H.FK_RATEIOCENTROCUSTO\n"
                  "where (:PK = 0 or H.PK = :PK)\n"
                  "  and (H.FK_EMPRESAS = :FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s.arg(
                      Lista(kColunasHistorico, u"H"_s)));
    AtualizaTabela(QHistorico, u"HISTORICO"_s, kColunasHistorico);
    // A history's account is of kind 1.
    QContaContabil = cadastros::ContasContabeisDoDono(*this, trHistorico, QHistorico, u"FK_HISTORICO"_s, {1});
    cadastros::ConfereContasContabeis(NovoProvider(u"dspCadHistorico"_s, QHistorico), QContaContabil,
                                      u"FK_HISTORICO"_s, {1});
}

TrDMCadCondicaoPagamento::TrDMCadCondicaoPagamento() {
    Name = u"DmCadCondicaoPagamento"_s;
    TrCondicaoPagamento = NovaTransacao(u"TrCondicaoPagamento"_s);
    QCondicaoPagamento =
        NovaQuery(u"QCondicaoPagamento"_s, TrCondicaoPagamento,
                  u"select %1\nfrom CONDICAOPAGAMENTO C\nwhere (:PK = 0 or C.PK = :PK)\n  and "_s.arg(
                      Lista(kColunasCondicaoPagamento, u"C"_s)) +
                      EscopoGrupoOuEmpresa(u"C"_s));
    AtualizaTabela(QCondicaoPagamento, u"CONDICAOPAGAMENTO"_s, kColunasCondicaoPagamento);
    NovoProvider(u"dspCadCondicaoPagto"_s, QCondicaoPagamento);
}

TRDMCadParametrosCodigosCadastros::TRDMCadParametrosCodigosCadastros() {
    Name = u"DMCadParametrosCodigosCadastros"_s;
    TrParametrosCodigosCadastros = NovaTransacao(u"TrParametrosCodigosCadastros"_s);
    // The rules of the company, of its group, and the global rules (no owner) of the kinds whose
    // codes belong neither to a company nor to a group. Kinds 7, 49 and 76 are not numbered here.
    QParametrosCodigosCadastros = NovaQuery(
        u"QParametrosCodigosCadastros"_s, TrParametrosCodigosCadastros,
        u"select %1, T.DESCRICAO,\n"
        "  (select S.IRESULT from P_SEQUENCIAATUAL(P.FK_EMPRESAS, P.FK_GRUPOEMPRESAS, P.FK_TIPOCADASTRO) S)\n"
        "    as SEQUENCIA\n"
        "from PARAMETRONUMERACAO P\n"
        "left join TIPOCADASTRO T on T.PK = P.FK_TIPOCADASTRO\n"
        "where P.FK_TIPOCADASTRO not in (7, 49, 76)\n"
        "  and (P.FK_EMPRESAS = :FK_EMPRESAS or P.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS\n"
        "    or (P.FK_EMPRESAS is null and P.FK_GRUPOEMPRESAS is null\n"
        "      and T.UTILIZAEMPRESA = 'N' and T.UTILIZAGRUPOEMPRESA = 'N'))"_s.arg(
            Lista(kColunasParametroNumeracao, u"P"_s)));
    AtualizaTabela(QParametrosCodigosCadastros, u"PARAMETRONUMERACAO"_s, kColunasParametroNumeracao);
    NovoProvider(u"dspParametrosCodigosCadastros"_s, QParametrosCodigosCadastros);
}

TrDMConfiguracaoFinanceiro::TrDMConfiguracaoFinanceiro() {
    Name = u"DmConfiguracaoFinanceiro"_s;
    TrConfiguracaoFinanceiro = NovaTransacao(u"TrConfiguracaoFinanceiro"_s);
    // The store's four flags are shown beside the configuration; they belong to another register
    // and are never written here.
    QConfiguracaoFinanceiro =
        NovaQuery(u"QConfiguracaoFinanceiro"_s, TrConfiguracaoFinanceiro,
                  u"select %1,\n"
                  "  L.VARIOSENDERECOSENTREGA, L.ENDERECOREDUZIDOCLIENTE, L.CLIENTEDEFAULTJURIDICO,\n"
                  "  L.USADADOSPESSOAFISICA\n"
                  "from CONFIGURACAOFINANCEIRO C\n"
                  "left join CONFIGURACAOLOJA L on L.FK_EMPRESAS = C.FK_EMPRESA\n"
                  "where C.FK_EMPRESA = :FK_EMPRESA"_s.arg(Lista(kColunasConfiguracaoFinanceiro, u"C"_s)));
    AtualizaTabela(QConfiguracaoFinanceiro, u"CONFIGURACAOFINANCEIRO"_s,
                   kColunasConfiguracaoFinanceiro);
    NovoProvider(u"dspConfiguracaoFinanceiro"_s, QConfiguracaoFinanceiro);
}

TrDMProcedures::TrDMProcedures() {
    Name = u"DmProcedures"_s;
    TrProcedures = NovaTransacao(u"TrProcedures"_s);
    QPesqEntidadeCnpjCpf =
        NovaQuery(u"QPesqEntidadeCnpjCpf"_s, TrProcedures,
                  u"select E.PK, E.CODIGO, E.NOME, E.CLIENTE, E.FORNECEDOR, E.TRANSPORTADORA,\n"
                  "  E.DESPESA\n"
                  "from ENTIDADES E\n"
                  "where (E.CNPJ = :CNPJ or E.CPF = :CPF)\n"
                  "  and (E.FK_EMPRESAS = :FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s);
    QConfiguracaoFinanceiro = NovaQuery(u"QConfiguracaoFinanceiro"_s, TrProcedures,
                                        u"select C.ALTERARATEIOLANCAMENTO, C.UTILIZARATEIOCENTROCUSTO,\n"
                                        "  C.UTILIZARATEIOAREAS, C.BLOQCLIENTECHEQUEDEV\n"
                                        "from CONFIGURACAOFINANCEIRO C\n"
                                        "where C.FK_EMPRESA = :FK_EMPRESAS"_s);
    // The balances are rebuilt when the row is read; the transaction commits as the query closes.
    QProcRecalculoSaldoCC =
        NovaQuery(u"QProcRecalculoSaldoCC"_s, TrProcedures,
                  u"select IRESULT from PROC_RECALCULOSALDOCC(:iFK_Empresas, :iFK_Conta)"_s);
    QAlertasSistema = NovaQuery(u"QAlertasSistema"_s, TrProcedures,
                                u"select IFK_EMPRESAS, SNOMEEMPRESA, IPKALERTA, SALERTA\n"
                                "from P_ALERTASSISTEMA(:iPkSistema, :iPkUsuario)"_s);
    AddProvider(std::make_unique<TProviderSomenteLeitura>(u"dspPesqEntidadeCnpjCpf"_s, QPesqEntidadeCnpjCpf));
    AddProvider(
        std::make_unique<TProviderSomenteLeitura>(u"dspConfiguracaoFinanceiro"_s, QConfiguracaoFinanceiro));
    AddProvider(std::make_unique<TProviderRecalculoSaldo>(u"dspRecalculaSaldoCC"_s, QProcRecalculoSaldoCC));
    auto alertas =
        std::make_unique<TProviderUsuarioSessao>(u"dspAlertasSistema"_s, QAlertasSistema, u"iPkUsuario"_s);
    alertas->SomenteLeitura = true;
    AddProvider(std::move(alertas));
}
