/*
 * Supplies the data of collection e-mails and runs the blocking of clients. One selection of open
 * receivable instalments, kept as shared SQL text, feeds both the instalment list and the entity
 * list, and each entity carries its e-mail addresses as detail rows. Those reads share one
 * transaction. The blocking is a select from a stored procedure whose transaction outlives the
 * read, so the client has to end it.
 */
#include "server/urDmCobranca.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "platform/remote/Protocol.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibProvidersSessao.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"

using namespace Qt::StringLiterals;

namespace {

// The module takes ownership of the provider, while the query stays a plain pointer. The downcast
// holds because the object is made in this same expression.
TCvDataSetProvider& SomenteLeitura(TrDmAbstractLumetra& m, const QString& nome, TCvQuery* q) {
    return static_cast<TCvDataSetProvider&>(
        m.AddProvider(std::make_unique<TProviderSomenteLeitura>(nome, q)));
}

// The receivable instalments a collection e-mail speaks of: the company's, of one entity (0: any),
// within the dates (zero date: no bound), neither renegotiated, cancelled, lost nor settled; the
// overdue ones (due before the database's today) with sVencidos "S", the others with sAVencer "S".
QString ParcelasCobranca() {
    // The five arguments fill %1 to %5 in order: the status join, then the two issue and two due
    // date bounds. The join supplies the aliases SA and SP that the callers select. An instalment
    // due today counts as not yet due; with neither flag "S" nothing is selected. The text ends in
    // a newline so that callers can append their order by.
    return u"from PARCPAGARRECEBER P\n"
           "join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
           "%1\n"
           "left join ENTIDADES E on E.PK = T.FK_ENTIDADES\n"
           "left join TIPODOCUMENTO TD on TD.PK = T.FK_TIPODOCUMENTO\n"
           "where T.FK_EMPRESAS = :iFk_Empresas\n"
           "  and T.PAGARRECEBER = 'R'\n"
           "  and (:iFk_Entidades = 0 or T.FK_ENTIDADES = :iFk_Entidades)\n"
           "  and %2 and %3 and %4 and %5\n"
           "  and F_CV_STATUSEMABERTO(SA.FK_STATUS) = 'S'\n"
           "  and ((:sVencidos = 'S' and P.DATAVENCIMENTO < current_date)\n"
           "    or (:sAVencer = 'S' and P.DATAVENCIMENTO >= current_date))\n"_s.arg(
               JuncaoStatusAtual(u"P"_s), LimiteData(u"T.DATAEMISSAO"_s, u">="_s, u"dEmissaoInicial"_s),
               LimiteData(u"T.DATAEMISSAO"_s, u"<="_s, u"dEmissaoFinal"_s),
               LimiteData(u"P.DATAVENCIMENTO"_s, u">="_s, u"dVctoInicial"_s),
               LimiteData(u"P.DATAVENCIMENTO"_s, u"<="_s, u"dVctoFinal"_s));
}

// The blocking runs in the module's own transaction, started by the read and left open whatever
// the procedure did: the client's commit or rollback always finds it there to end.
class TProviderBloqueio : public TProviderSomenteLeitura {
public:
    using TProviderSomenteLeitura::TProviderSomenteLeitura;
    QByteArray GetRecords(const TRemoteParams& params, const QString& commandText, int count,
                          bool metadataOnly, TRemoteParams& outParams) override {
        TCvTransaction* t = DataSet ? DataSet->Transaction() : nullptr;
        // A transaction already active is kept, so repeated reads join the same unit of work and
        // end together. A metadata request starts none here, as it has nothing to commit.
        if (t && !metadataOnly && !t->Active()) t->StartTransaction();
        return TProviderSomenteLeitura::GetRecords(params, commandText, count, metadataOnly, outParams);
    }
};

} // namespace

TRDMEmailCobranca::TRDMEmailCobranca() {
    Name = u"DMEmailCobranca"_s;
    TrEmailCobranca = NovaTransacao(u"TrEmailCobranca"_s);

    // Takes the same parameters as QEntidades, so the client must give both the same values for
    // the two lists to match.
    QParcelasReceber = NovaQuery(
        u"QParcelasReceber"_s, TrEmailCobranca,
        u"select T.PK, T.DATAEMISSAO, T.FK_ENTIDADES, P.DOCUMENTOPARCELA, E.NOME,\n"
        "  E.NOMEREDUZIDO as NOMEFANTASIA, P.DATAVENCIMENTO, P.DATAPREVISAO, T.DESCRICAOHISTORICO,\n"
        "  P.VALOREMABERTOPARCELA, P.VALORTOTAL as VALORTOTALPARCELA, SP.DESCRICAO as STATUSATUAL,\n"
        "  SA.FK_STATUS, TD.CODIGO as TIPODOCUMENTO, SA.DATA as DATASTATUSATUAL\n"_s +
            ParcelasCobranca() +
            u"order by E.NOME, T.FK_ENTIDADES, P.DATAVENCIMENTO, P.DOCUMENTOPARCELA, P.PK"_s);
    SomenteLeitura(*this, u"dspParcelasReceber"_s, QParcelasReceber);

    // The entities of the same selection, once each, with their financial e-mail addresses.
    QEntidades = NovaQuery(u"QEntidades"_s, TrEmailCobranca,
                           u"select distinct E.PK, E.NOME, E.NOMEREDUZIDO as NOMEFANTASIA\n"_s +
                               ParcelasCobranca() + u"order by 2, 1"_s);
    // The :PK parameter bears the name of the key column of QEntidades, the master it is linked to
    // below.
    QEmailsBoleto =
        NovaQuery(u"QEmailsBoleto"_s, TrEmailCobranca,
                  u"select I.PK, I.FK_ENTIDADES, I.ENDERECOINTERNET\n"
                  "from ENTIDADESINTERNET I\n"
                  "where I.FK_ENTIDADES = :PK and I.FK_TIPOENDERECOINTERNET = 1 and I.FINANCEIRO = 'S'\n"
                  "order by I.PK"_s);
    NovoUpdateSql(QEmailsBoleto, {}, {}, {});
    LigaDetalhe(QEmailsBoleto, QEntidades, u"FK_ENTIDADES"_s);
    SomenteLeitura(*this, u"dspEntidades"_s, QEntidades);

    // The subselect may return one row at most, hence first 1 with the order by: the lowest key
    // wins, and SITE is null when there is none.
    QEmpresas =
        NovaQuery(u"QEmpresas"_s, TrEmailCobranca,
                  u"select E.NOME, E.TELEFONE,\n"
                  "  (select first 1 I.ENDERECOINTERNET from EMPRESAINTERNET I\n"
                  "    where I.FK_EMPRESAS = E.PK and I.FK_TIPOENDERECOINTERNET = 2 order by I.PK) as SITE\n"
                  "from EMPRESAS E\n"
                  "where E.PK = :PkEmpresa"_s);
    SomenteLeitura(*this, u"dspEmpresas"_s, QEmpresas);
}

TrDMBloqueioClientes::TrDMBloqueioClientes() {
    Name = u"DmBloqueioClientes"_s;
    TrBloqueioClientes = NovaTransacao(u"TrBloqueioClientes"_s, false);
    // Reading this select is what runs the procedure, so opening it again runs the blocking again.
    QBloqueioClientes =
        NovaQuery(u"QBloqueioClientes"_s, TrBloqueioClientes,
                  u"select B.*\n"
                  "from PROC_BLOQUEIODECLIENTES(:FK_Empresas, :DataBloqueio, :PorLimiteCredito,\n"
                  "  :PorDiasAtraso, :ValorLimiteCredito, :DiasAtraso) B"_s);
    AddProvider(std::make_unique<TProviderBloqueio>(u"dspBloqueioClientes"_s, QBloqueioClientes));
}

// The registered strings are the class names, not the Name values set in the constructors; each
// factory call builds a new module.
void RegistraModulosCobranca(TRegistroModulos& registro) {
    registro.Modulo(u"TRDMEmailCobranca", [] { return std::make_unique<TRDMEmailCobranca>(); });
    registro.Modulo(u"TrDMBloqueioClientes", [] { return std::make_unique<TrDMBloqueioClientes>(); });
}
