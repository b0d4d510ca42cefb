#include "server/urDmCadClientesFornecedores.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;
using cadastros::EscopoEmpresaGrupo;

namespace {

enum class Visao { Clientes, Fornecedores };

// The role condition of the view on the alias `a`.
QString Papel(Visao v, const QString& a) {
    if (v == Visao::Clientes) return u"%1.CLIENTE = 'S'"_s.arg(a);
    return u"(%1.FORNECEDOR = 'S' or %1.DESPESA = 'S' or %1.TRANSPORTADORA = 'S')"_s.arg(a);
}

// The navigation by CODIGO among the entities of the view in the owner; TipoSelect 3 returns the
// entity of that PK whatever its role flags (an entity registered in the other view), still only
// within the owner.
QString CondicaoEntidades(Visao v) {
    return CondicaoTipoSelect(u"E"_s, u"ENTIDADES"_s, u"CODIGO"_s,
                              Papel(v, u"X"_s) + u" and "_s + EscopoEmpresaGrupo(u"X"_s)) +
           u"\n  and (:TipoSelect = 3 or "_s + Papel(v, u"E"_s) + u")\n  and "_s + EscopoEmpresaGrupo(u"E"_s);
}

// A satellite table of the entity: a detail of `mestre` by the entity's PK, written on its own.
TCvQuery* Satelite(TrDmAbstractLumetra& m, TCvTransaction* tr, TCvQuery* mestre, const QString& nome,
                   const QString& tabela, const QStringList& colunas, const QString& extras = {},
                   const QString& juncoes = {}, const QString& condicao = {}) {
    QStringList sel;
    for (const QString& c : colunas)
        sel << u"S."_s + c;
    auto* q = m.NovaQuery(nome, tr,
                          u"select %1%2\nfrom %3 S%4\nwhere S.FK_ENTIDADES = :PK%5"_s.arg(
                              sel.join(u", "_s), extras.isEmpty() ? QString() : u", "_s + extras, tabela,
                              juncoes.isEmpty() ? QString() : u"\n"_s + juncoes, condicao));
    m.AtualizaTabela(q, tabela, colunas);
    m.LigaDetalhe(q, mestre, u"FK_ENTIDADES"_s);
    return q;
}

// The satellites both views carry.
void SatelitesComuns(TrDmAbstractLumetra& m, TCvTransaction* tr, TCvQuery* mestre, Visao v) {
    // The supplier view shows only the main and billing addresses (types 1 and 2).
    Satelite(
        m, tr, mestre, u"QEnderecos"_s, u"ENTIDADESENDERECOS"_s,
        {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOENDERECOS"_s, u"FK_ESTADOS"_s, u"ENDERECO"_s, u"NUMERO"_s,
         u"COMPLEMENTO"_s, u"BAIRRO"_s, u"CIDADE"_s, u"CEP"_s, u"CNPJ"_s, u"CPF"_s, u"CODIGOMUNICIPIO"_s},
        u"T.DESCRICAO as DescricaoTipoEndereco"_s, u"left join TIPOENDERECO T on T.PK = S.FK_TIPOENDERECOS"_s,
        v == Visao::Fornecedores ? u" and S.FK_TIPOENDERECOS < 3"_s : QString());
    Satelite(m, tr, mestre, u"QContaCorrente"_s, u"ENTIDADESCONTACORRENTE"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_BANCOS"_s, u"AGENCIA"_s, u"NUMEROCONTA"_s, u"OBSERVACAO"_s,
              u"ATIVO"_s},
             u"B.DESCRICAO as NomeBanco, B.CODIGOBANCO"_s, u"left join BANCOS B on B.PK = S.FK_BANCOS"_s);
    Satelite(m, tr, mestre, u"QTelefones"_s, u"ENTIDADESTELEFONE"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOTELEFONE"_s, u"TELEFONE"_s, u"RAMAL"_s},
             u"T.DESCRICAO as DESCRICAOTIPOTELEFONE"_s,
             u"left join TIPOTELEFONE T on T.PK = S.FK_TIPOTELEFONE"_s);
    Satelite(m, tr, mestre, u"QInternet"_s, u"ENTIDADESINTERNET"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOENDERECOINTERNET"_s, u"ENDERECOINTERNET"_s,
              u"EMISSAONFE"_s, u"FINANCEIRO"_s},
             u"T.DESCRICAO as DESCRICAOINTERNET"_s,
             u"left join TIPOENDERECOINTERNET T on T.PK = S.FK_TIPOENDERECOINTERNET"_s);
    Satelite(m, tr, mestre, u"QContatos"_s, u"ENTIDADESCONTATO"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_TIPOCONTATO"_s, u"CODIGO"_s, u"NOME"_s, u"TELEFONE"_s,
              u"CELULAR"_s, u"FAX"_s, u"EMAIL"_s, u"SKYPE"_s, u"FUNCAO"_s, u"DEPARTAMENTO"_s, u"PADRAO"_s},
             u"T.DESCRICAO as DESCTIPOCONTATO"_s, u"left join TIPOCONTATOS T on T.PK = S.FK_TIPOCONTATO"_s);
}

// The entity's analytic accounting accounts, one per kind and company: the client register
// writes the kinds of a client (7 and 8), the supplier register those of a supplier (9 and 10).
const QList<int> kContasCliente{7, 8};
const QList<int> kContasFornecedor{9, 10};
TCvQuery* ContaContabil(TrDmAbstractLumetra& m, TCvTransaction* tr, TCvQuery* mestre, const QList<int>& tipos) {
    return cadastros::ContasContabeisDoDono(m, tr, mestre, u"FK_ENTIDADES"_s, tipos);
}

// The label selection: entities of the owner with the address of the chosen type (the main one
// when they have none of it). A birthday window is two conditions, the day of the month and the
// month, each its own range, and a range whose start lies after its end wraps around (days 25 to 5
// hold the 30th and the 2nd, months 12 to 1 hold December and January): days 10 to 20 of months 1
// to 12 are the middle of every month, not the span from 10/01 to 20/12. The address's municipality is read from the row the address
// procedure picks (the first of the type by key, else the one of the lowest type).
const QString kSelEtiquetas =
    uR"(select E.PK, E.CODIGO, E.NOME, E.NOMEREDUZIDO, EN.ENDERECO, EN.ENDERECOCOMPLETO,
  EN.BAIRRO, EN.CIDADE, EN.CEP, EN.SIGLAESTADO, EN.NOMEREGIAO
from ENTIDADES E
left join PROC_ENDERECOENTIDADE(E.PK, :iFK_TipoEndereco, 1) EN on 1 = 1
where (E.FK_EMPRESAS = :iFK_Empresas or E.FK_GRUPOEMPRESAS = :iFK_GrupoEmpresas)
  and (:iFK_GrupoCliente = 0 or E.FK_GRUPOENTIDADESCLIENTE = :iFK_GrupoCliente)
  and (:iFK_GrupoFornecedor = 0 or E.FK_GRUPOENTIDADESFORNECEDOR = :iFK_GrupoFornecedor)
  and (:iFK_Situacao = 0 or E.FK_SITUACAO = :iFK_Situacao)
  and (:iFK_TipoConceito = 0 or E.FK_TIPOCONCEITO = :iFK_TipoConceito)
  and (:iFK_TipoBloqueio = 0 or E.FK_TIPOBLOQUEIO = :iFK_TipoBloqueio)
  and (:iFK_Paises = 0 or E.FK_PAISES = :iFK_Paises)
  and ((E.PESSOAJURIDICA = 'S' and :sPessoaJuridica = 'S')
       or (E.PESSOAJURIDICA is distinct from 'S' and :sPessoaFisica = 'S'))
  and ((:sCliente = 'S' and E.CLIENTE = 'S') or (:sFornecedor = 'S' and E.FORNECEDOR = 'S')
       or (:sTransportadora = 'S' and E.TRANSPORTADORA = 'S'))
  and E.CODIGO between :iCodigoInicial and :iCodigoFinal
  and (cast(:dCadastroInicial as date) = date '1899-12-30' or E.DATACADASTRO >= :dCadastroInicial)
  and (cast(:dCadastroFinal as date) = date '1899-12-30' or E.DATACADASTRO <= :dCadastroFinal)
  and (E.PESSOAJURIDICA = 'S'
       or not exists (select 1 from COMPLEMENTOENTIDADES C
                      where C.FK_ENTIDADES = E.PK and C.DATANASCIMENTO is not null)
       or exists (select 1 from COMPLEMENTOENTIDADES C
                  where C.FK_ENTIDADES = E.PK and C.DATANASCIMENTO is not null
                    and (select iif(cast(:iDiaNascInicial as integer) <= cast(:iDiaNascFinal as integer),
                                    iif(D.IDIA between cast(:iDiaNascInicial as integer)
                                                   and cast(:iDiaNascFinal as integer), 1, 0),
                                    iif(D.IDIA >= cast(:iDiaNascInicial as integer)
                                        or D.IDIA <= cast(:iDiaNascFinal as integer), 1, 0))
                         from PROC_CV_DAY(C.DATANASCIMENTO) D) = 1
                    and (select iif(cast(:iMesNascInicial as integer) <= cast(:iMesNascFinal as integer),
                                    iif(M.IMES between cast(:iMesNascInicial as integer)
                                                   and cast(:iMesNascFinal as integer), 1, 0),
                                    iif(M.IMES >= cast(:iMesNascInicial as integer)
                                        or M.IMES <= cast(:iMesNascFinal as integer), 1, 0))
                         from PROC_CV_MONTH(C.DATANASCIMENTO) M) = 1))
  and (:iFK_Regiao = 0 or EN.FK_REGIAO = :iFK_Regiao)
  and (:iFK_Estado = 0 or EN.SIGLAESTADO = (select ES.SIGLAESTADOS from ESTADOS ES where ES.PK = :iFK_Estado))
  and (:iCodigoMunicipio = 0 or :iCodigoMunicipio =
       (select EE.CODIGOMUNICIPIO from ENTIDADESENDERECOS EE
        where EE.PK = coalesce(
          (select first 1 T.PK from ENTIDADESENDERECOS T
           where T.FK_ENTIDADES = E.PK and T.FK_TIPOENDERECOS = :iFK_TipoEndereco order by T.PK),
          (select first 1 P.PK from ENTIDADESENDERECOS P
           where P.FK_ENTIDADES = E.PK order by P.FK_TIPOENDERECOS nulls last, P.PK))))
  and EN.CEP between :sCepInicial and :sCepFinal
  and coalesce(trim(EN.ENDERECO), '') <> '')"_s;

} // namespace

TrDMCadClientes::TrDMCadClientes() {
    Name = u"DmCadClientes"_s;
    TrClientes = NovaTransacao(u"TrClientes"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"CLIENTE"_s,
                                 u"FK_TIPOCONCEITO"_s,
                                 u"OBSCONCEITO"_s,
                                 u"FK_SITUACAO"_s,
                                 u"FK_TIPOBLOQUEIO"_s,
                                 u"DATABLOQUEIO"_s,
                                 u"OBSERVACAOBLOQUEIO"_s,
                                 u"FK_TABELAPRECOVENDA"_s,
                                 u"FK_GRUPOENTIDADESCLIENTE"_s,
                                 u"FK_GRUPOEMPRESAS"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"FK_PAISES"_s,
                                 u"FK_ENTIDADESTRANSPORTADORA"_s,
                                 u"FK_REGIAO"_s,
                                 u"CODIGO"_s,
                                 u"NOME"_s,
                                 u"NOMEREDUZIDO"_s,
                                 u"CNPJ"_s,
                                 u"INSCRICAOESTADUAL"_s,
                                 u"RG"_s,
                                 u"CPF"_s,
                                 u"DATACADASTRO"_s,
                                 u"LIMITECREDITO"_s,
                                 u"ACRESCIMOVENDA"_s,
                                 u"PESSOAJURIDICA"_s,
                                 u"OBSERVACAO"_s,
                                 u"DATA1ACOMPRA"_s,
                                 u"DATAULTIMACOMPRA"_s,
                                 u"VALORULTIMACOMPRA"_s};
    QStringList sel;
    for (const QString& c : colunas)
        sel << u"E."_s + c;
    QClientes =
        NovaQuery(u"QClientes"_s, TrClientes,
                  u"select "_s + sel.join(u", "_s) +
                      u",\n  TC.DESCRICAO as DESCRICAOCONCEITO, S.DESCRICAO as DESCRICAOSITUACAO,\n"
                      "  G.DESCRICAO as DESCRICAOGRUPOCLIENTE, TB.DESCRICAO as DESCRICAOTIPOBLOQUEIO\n"
                      "from ENTIDADES E\n"
                      "left join TIPOCONCEITOENTIDADES TC on TC.PK = E.FK_TIPOCONCEITO\n"
                      "left join SITUACAOENTIDADES S on S.PK = E.FK_SITUACAO\n"
                      "left join GRUPOENTIDADES G on G.PK = E.FK_GRUPOENTIDADESCLIENTE\n"
                      "left join TIPOBLOQUEIOENTIDADES TB on TB.PK = E.FK_TIPOBLOQUEIO\n"
                      "where "_s +
                      CondicaoEntidades(Visao::Clientes));
    AtualizaTabela(QClientes, u"ENTIDADES"_s, colunas);
    SatelitesComuns(*this, TrClientes, QClientes, Visao::Clientes);
    Satelite(*this, TrClientes, QClientes, u"QComplementoCliente"_s, u"COMPLEMENTOENTIDADES"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_ESTADOCIVIL"_s, u"FK_ESTADOEMISSAORG"_s, u"VALORALUGUEL"_s,
              u"SEXO"_s, u"NOMEPAI"_s, u"NOMEMAE"_s, u"EMPRESA"_s, u"CARGO"_s, u"DATAADMISSAO"_s,
              u"SALARIO"_s, u"CONJUGE"_s, u"CARTEIRA"_s, u"DATANASCIMENTO"_s, u"DATAEMISSAORG"_s,
              u"OBSERVACOES"_s, u"RESIDENCIAPROPRIA"_s, u"ORGAOEMISSORRG"_s});
    Satelite(*this, TrClientes, QClientes, u"QVendedores"_s, u"VENDEDORCLIENTE"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"FK_VENDEDORES"_s},
             u"V.CODIGO as CODIGOVENDEDOR, V.NOME as NOMEVENDEDOR"_s,
             u"left join VENDEDOR V on V.PK = S.FK_VENDEDORES"_s);
    Satelite(*this, TrClientes, QClientes, u"QDocumentos"_s, u"DOCUMENTOSENTIDADE"_s,
             {u"PK"_s, u"FK_ENTIDADES"_s, u"DESCRICAO"_s, u"ARQUIVO"_s});
    TCvQuery* contas = ContaContabil(*this, TrClientes, QClientes, kContasCliente);
    cadastros::ConfereContasContabeis(NovoProvider(u"dspCadClientes"_s, QClientes), contas, u"FK_ENTIDADES"_s,
                                      kContasCliente);

    QSelEtiquetasEntidades = NovaQuery(u"QSelEtiquetasEntidades"_s, TrClientes, kSelEtiquetas);
    NovoProvider(u"dspSelEtiquetasEntidades"_s, QSelEtiquetasEntidades);
}

TrDMCadFornecedores::TrDMCadFornecedores() {
    Name = u"DmCadFornecedores"_s;
    TrFornecedores = NovaTransacao(u"TrFornecedores"_s);
    const QStringList colunas = {u"PK"_s,
                                 u"FORNECEDOR"_s,
                                 u"DESPESA"_s,
                                 u"TRANSPORTADORA"_s,
                                 u"FK_TIPOCONCEITO"_s,
                                 u"FK_SITUACAO"_s,
                                 u"FK_TIPOBLOQUEIO"_s,
                                 u"FK_GRUPOENTIDADESFORNECEDOR"_s,
                                 u"FK_EMPRESAS"_s,
                                 u"FK_GRUPOEMPRESAS"_s,
                                 u"FK_PAISES"_s,
                                 u"FK_REGIAO"_s,
                                 u"CODIGO"_s,
                                 u"NOME"_s,
                                 u"NOMEREDUZIDO"_s,
                                 u"CNPJ"_s,
                                 u"INSCRICAOESTADUAL"_s,
                                 u"RG"_s,
                                 u"CPF"_s,
                                 u"DATACADASTRO"_s,
                                 u"PESSOAJURIDICA"_s,
                                 u"OBSERVACAO"_s};
    QStringList sel;
    for (const QString& c : colunas)
        sel << u"E."_s + c;
    QFornecedores =
        NovaQuery(u"QFornecedores"_s, TrFornecedores,
                  u"select "_s + sel.join(u", "_s) +
                      u",\n  S.DESCRICAO as DESCRICAOSITUACAO, G.DESCRICAO as DESCRICAOGRUPOFORNECEDOR\n"
                      "from ENTIDADES E\n"
                      "left join SITUACAOENTIDADES S on S.PK = E.FK_SITUACAO\n"
                      "left join GRUPOENTIDADES G on G.PK = E.FK_GRUPOENTIDADESFORNECEDOR\n"
                      "where "_s +
                      CondicaoEntidades(Visao::Fornecedores));
    AtualizaTabela(QFornecedores, u"ENTIDADES"_s, colunas);
    SatelitesComuns(*this, TrFornecedores, QFornecedores, Visao::Fornecedores);
    TCvQuery* contas = ContaContabil(*this, TrFornecedores, QFornecedores, kContasFornecedor);
    cadastros::ConfereContasContabeis(NovoProvider(u"dspCadFornecedores"_s, QFornecedores), contas,
                                      u"FK_ENTIDADES"_s, kContasFornecedor);

    // The role flags of one entity, to add a role to an entity of the other view. The owner
    // columns travel along (never written) so that only an entity of the user's companies changes.
    qAtribuitosEntidade = NovaQuery(u"qAtribuitosEntidade"_s, TrFornecedores,
                                    u"select E.PK, E.FORNECEDOR, E.CLIENTE, E.DESPESA, E.TRANSPORTADORA,\n"
                                    "  E.FK_EMPRESAS, E.FK_GRUPOEMPRESAS\n"
                                    "from ENTIDADES E\n"
                                    "where E.PK = :PK"_s);
    NovoUpdateSql(qAtribuitosEntidade, {},
                  u"update ENTIDADES set FORNECEDOR = :FORNECEDOR, CLIENTE = :CLIENTE, DESPESA = :DESPESA,\n"
                  "  TRANSPORTADORA = :TRANSPORTADORA\n"
                  "where PK = :OLD_PK"_s,
                  {},
                  u"select PK, FORNECEDOR, CLIENTE, DESPESA, TRANSPORTADORA, FK_EMPRESAS, FK_GRUPOEMPRESAS\n"
                  "from ENTIDADES where PK = :PK"_s);
    NovoProvider(u"dspAtributosEntidade"_s, qAtribuitosEntidade);

    // The client data of the entity. The entity's owner travels along (never written): a change
    // or deletion applies only while the entity still belongs to the owner the client read.
    QClientes = NovaQuery(u"QClientes"_s, TrFornecedores,
                          u"select C.PK, C.FK_ENTIDADES, C.MENSAGEMFISCAL, C.ISENTOIPI, C.CONSUMIDORFINAL,\n"
                          "  E.FK_EMPRESAS, E.FK_GRUPOEMPRESAS\n"
                          "from CLIENTES C\n"
                          "join ENTIDADES E on E.PK = C.FK_ENTIDADES\n"
                          "where C.FK_ENTIDADES = :PK"_s);
    const QString doDono = u"\n  and exists (select 1 from ENTIDADES E where E.PK = CLIENTES.FK_ENTIDADES\n"
                           "    and E.FK_EMPRESAS is not distinct from :OLD_FK_EMPRESAS\n"
                           "    and E.FK_GRUPOEMPRESAS is not distinct from :OLD_FK_GRUPOEMPRESAS)"_s;
    NovoUpdateSql(
        QClientes,
        u"insert into CLIENTES (PK, FK_ENTIDADES, MENSAGEMFISCAL, ISENTOIPI, CONSUMIDORFINAL)\n"
        "values (:PK, :FK_ENTIDADES, :MENSAGEMFISCAL, :ISENTOIPI, :CONSUMIDORFINAL)"_s,
        u"update CLIENTES set PK = :PK, FK_ENTIDADES = :FK_ENTIDADES, MENSAGEMFISCAL = :MENSAGEMFISCAL,\n"
        "  ISENTOIPI = :ISENTOIPI, CONSUMIDORFINAL = :CONSUMIDORFINAL\n"
        "where PK = :OLD_PK"_s +
            doDono,
        u"delete from CLIENTES where PK = :OLD_PK"_s + doDono,
        u"select C.PK, C.FK_ENTIDADES, C.MENSAGEMFISCAL, C.ISENTOIPI, C.CONSUMIDORFINAL,\n"
        "  E.FK_EMPRESAS, E.FK_GRUPOEMPRESAS\n"
        "from CLIENTES C join ENTIDADES E on E.PK = C.FK_ENTIDADES where C.PK = :PK"_s);
    NovoProvider(u"dspClientes"_s, QClientes);
}
