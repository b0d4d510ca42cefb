#include "server/urDmImportacoes.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibSqlTitulos.h"

using namespace Qt::StringLiterals;
using cadastros::EscopoEmpresaGrupo;

namespace {

// The columns of ENTIDADES that an imported line fills.
const QStringList& ColunasEntidade() {
    static const QStringList c = {u"PK"_s,
                                  u"CLIENTE"_s,
                                  u"FORNECEDOR"_s,
                                  u"TRANSPORTADORA"_s,
                                  u"DESPESA"_s,
                                  u"FK_TIPOCONCEITO"_s,
                                  u"FK_SITUACAO"_s,
                                  u"FK_TIPOBLOQUEIO"_s,
                                  u"FK_GRUPOEMPRESAS"_s,
                                  u"FK_EMPRESAS"_s,
                                  u"CODIGO"_s,
                                  u"NOME"_s,
                                  u"NOMEREDUZIDO"_s,
                                  u"CNPJ"_s,
                                  u"INSCRICAOESTADUAL"_s,
                                  u"CPF"_s,
                                  u"RG"_s,
                                  u"DATACADASTRO"_s,
                                  u"OBSCONCEITO"_s,
                                  u"DATABLOQUEIO"_s,
                                  u"OBSERVACAOBLOQUEIO"_s,
                                  u"LIMITECREDITO"_s,
                                  u"ACRESCIMOVENDA"_s,
                                  u"PESSOAJURIDICA"_s,
                                  u"ESTRANGEIRA"_s,
                                  u"DATA1ACOMPRA"_s,
                                  u"DATAULTIMACOMPRA"_s,
                                  u"VALORULTIMACOMPRA"_s,
                                  u"OBSERVACAO"_s};
    return c;
}

// The título columns of the import.
const QStringList& ColunasTitulo() {
    static const QStringList c = {u"PK"_s,
                                  u"FK_TIPOPAGAMENTORECEBIMENTO"_s,
                                  u"FK_CONTACORRENTE"_s,
                                  u"FK_HISTORICOS"_s,
                                  u"FK_EMPRESAS"_s,
                                  u"FK_ENTIDADES"_s,
                                  u"FK_BANCOS"_s,
                                  u"FK_TIPOCOBRANCA"_s,
                                  u"FK_RATEIOCENTROCUSTO"_s,
                                  u"FK_RATEIOAREASEMPRESA"_s,
                                  u"DESCRICAOHISTORICO"_s,
                                  u"DOCUMENTO"_s,
                                  u"DATAEMISSAO"_s,
                                  u"DATALANCAMENTO"_s,
                                  u"PAGARRECEBER"_s,
                                  u"LCTOSIMPLIFICADO"_s,
                                  u"VALORORIGINAL"_s,
                                  u"VALORTOTAL"_s,
                                  u"QUANTIDADEPARCELAS"_s,
                                  u"DESPESAFIXACONFIRMADA"_s};
    return c;
}

// A satellite of the imported entity, written by key with it.
void Satelite(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre, const QString& nome,
              const QString& tabela, const QStringList& colunas) {
    TCvQuery* q = m.NovaQuery(nome, t,
                              u"select %1\nfrom %2 S\nwhere S.FK_ENTIDADES = :PK\norder by S.PK"_s.arg(
                                  ColunasCom(u"S"_s, colunas), tabela));
    m.AtualizaTabela(q, tabela, colunas);
    m.LigaDetalhe(q, mestre, u"FK_ENTIDADES"_s);
}

} // namespace

TRDMImportacoes::TRDMImportacoes() {
    Name = u"DMImportacoes"_s;
    // The saves: an entity with its satellites, or every título of a file, in one transaction
    // that the client begins and ends.
    TrImportacoes = NovaTransacao(u"TrImportacoes"_s, false);
    TrConsultas = NovaTransacao(u"TrConsultas"_s);

    QEntidades = NovaQuery(u"QEntidades"_s, TrImportacoes,
                           u"select %1\nfrom ENTIDADES E\nwhere E.PK = :iPkEntidade"_s.arg(
                               ColunasCom(u"E"_s, ColunasEntidade())));
    AtualizaTabela(QEntidades, u"ENTIDADES"_s, ColunasEntidade());
    Satelite(*this, TrImportacoes, QEntidades, u"QEnderecos"_s, u"ENTIDADESENDERECOS"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_ESTADOS"_s, u"FK_TIPOENDERECOS"_s, u"ENDERECO"_s, u"NUMERO"_s,
              u"COMPLEMENTO"_s, u"BAIRRO"_s, u"CIDADE"_s, u"CEP"_s});
    Satelite(*this, TrImportacoes, QEntidades, u"QTelefones"_s, u"ENTIDADESTELEFONE"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOTELEFONE"_s, u"TELEFONE"_s, u"RAMAL"_s});
    Satelite(*this, TrImportacoes, QEntidades, u"QInternet"_s, u"ENTIDADESINTERNET"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOENDERECOINTERNET"_s, u"ENDERECOINTERNET"_s});
    NovoProvider(u"dspImportaEntidades"_s, QEntidades);

    // Always opened empty: the import only appends.
    QTitulos = NovaQuery(
        u"QTitulos"_s, TrImportacoes,
        u"select %1\nfrom TITULOPAGARRECEBER T\nwhere 1 = 0"_s.arg(ColunasCom(u"T"_s, ColunasTitulo())));
    AtualizaTabela(QTitulos, u"TITULOPAGARRECEBER"_s, ColunasTitulo());
    TCvQuery* p = NovaQuery(u"QParcTitulos"_s, TrImportacoes,
                            u"select %1\nfrom PARCPAGARRECEBER P\nwhere P.FK_TITULOPAGARRECEBER = :PK\n"
                            "order by P.NUMERODAPARCELA, P.PK"_s.arg(ColunasCom(u"P"_s, ColunasParcela())));
    AtualizaParcelas(*this, p, ColunasParcela(), true);
    LigaDetalhe(p, QTitulos, u"FK_TITULOPAGARRECEBER"_s);
    ApropriacoesDoTitulo(*this, TrImportacoes, QTitulos);
    // an imported título's instalments add up to it, as a typed título's do
    auto& titulos = NovoProvider(u"dspCadTitulos"_s, QTitulos);
    titulos.ConfereRegrasDelta = true;
    // The import only appends: a título already stored, its instalments and apportionments are
    // neither changed nor deleted through it, whatever a client sends (the título forms do that,
    // with their own rules and rights).
    const auto soInclui = [](const TLinhaAplicada& l) {
        if (l.Tipo != 2)
            throw Exception(u"A importação só inclui títulos: os já gravados não são alterados nem excluídos "
                            "por ela."_s);
    };
    titulos.ValidaLinha = soInclui;
    for (const char16_t* nome : {u"QParcTitulos", u"QApropriacaoClassFinanceira", u"QApropriacaoCentroCusto",
                                 u"QApropriacaoAreas"}) {
        const TCvCustomQuery* q = QueryPorNome(QString::fromUtf16(nome));
        if (!q) throw Exception(u"Consulta %1 não encontrada."_s.arg(QString::fromUtf16(nome)));
        titulos.ValidaLinhaDetalhe.push_back({q, soInclui});
    }

    // The lookups of the import files' codes, each value bound.
    NovaQuery(u"QCliente"_s, TrConsultas,
              u"select E.PK from ENTIDADES E\n"
              "where (E.CNPJ = :sCnpj or E.CPF = :sCpf) and "_s +
                  EscopoEmpresaGrupo(u"E"_s) + u"\norder by E.PK"_s);
    NovoProvider(u"dspCliente"_s);
    NovaQuery(u"QContaCorrente"_s, TrConsultas,
              u"select C.PK, C.CONTACORRENTE from CONTACORRENTE C where C.FK_EMPRESAS = :FK_Empresas\n"
              "order by C.PK"_s);
    NovoProvider(u"dspContaCorrente"_s);
    NovaQuery(
        u"QHistorico"_s, TrConsultas,
        u"select H.PK, H.DESCRICAO, H.FK_CLASSFINANCEIRA, H.FK_RATEIOAREASEMPRESA, H.FK_RATEIOCENTROCUSTO\n"
        "from HISTORICO H\n"
        "where H.CODIGOHISTORICO = :iCodigoHistorico and "_s +
            EscopoEmpresaGrupo(u"H"_s) + u"\norder by H.PK"_s);
    NovoProvider(u"dspHistorico"_s);
    NovaQuery(u"QBancos"_s, TrConsultas, u"select B.PK, B.CODIGOBANCO from BANCOS B order by B.PK"_s);
    NovoProvider(u"dspBancos"_s);
    NovaQuery(u"QTipoCobranca"_s, TrConsultas, u"select T.PK, T.CODIGO from TIPOCOBRANCA T order by T.PK"_s);
    NovoProvider(u"dspTipoCobranca"_s);
    NovaQuery(u"QEntidadesCadastradas"_s, TrConsultas,
              u"select E.PK, E.CNPJ, E.CPF from ENTIDADES E where "_s + EscopoEmpresaGrupo(u"E"_s) +
                  u"\norder by E.PK"_s);
    NovoProvider(u"dspEntidadesCadastradas"_s);
}
