#include "server/urDmMovimentosBancarios.h"

#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibCadastrosComum.h"
#include "server/LibSqlBancario.h"
#include "server/LibSqlTitulos.h"
#include "server/RegistroModulos.h"
#include "server/urDmCadastrosEntidades.h"
#include "server/urDmCartoes.h"
#include "server/urDmCheques.h"

using namespace Qt::StringLiterals;
using cadastros::LimiteData;

namespace {

// The columns of a movement that its register reads and writes.
const QStringList& ColunasMovimento() {
    static const QStringList c = {
        u"PK"_s,           u"FK_EMPRESAS"_s,          u"FK_HISTORICOS"_s,         u"FK_CONTACORRENTE"_s,
        u"DESCRICAOHISTORICO"_s, u"DOCUMENTO"_s,       u"DEBITOCREDITO"_s,         u"DATAEMISSAO"_s,
        u"VALOR"_s,        u"DATACOMPENSACAO"_s,      u"VINCULADO"_s,             u"LANCAMENTO"_s,
        u"FK_BAIXAPAGARRECEBER"_s, u"FK_DESCONTODUPLICATAS"_s, u"FK_COPIACHEQUE"_s, u"FK_MOVTOCONTACORRENTE"_s,
        u"FK_TIPODOCUMENTO"_s, u"IDLCTOBANCO"_s,      u"FK_CREDITOSENTIDADES"_s};
    return c;
}

// What the movement form writes: the keys of a movement's origin are the process's that made it,
// and are never written here (a movement would otherwise lose the origin that keeps it from being
// deleted, or take one that is not its own: a second debit of a settlement or a cheque).
QStringList ColunasAlteraveis() {
    QStringList c = ColunasMovimento();
    for (const QString& origem : {u"FK_BAIXAPAGARRECEBER"_s, u"FK_DESCONTODUPLICATAS"_s, u"FK_COPIACHEQUE"_s,
                                  u"FK_MOVTOCONTACORRENTE"_s, u"FK_CREDITOSENTIDADES"_s})
        c.removeAll(origem);
    return c;
}

// The columns of one half of a transfer.
const QStringList& ColunasTransferencia() {
    static const QStringList c = {u"PK"_s,          u"FK_EMPRESAS"_s,   u"FK_HISTORICOS"_s,
                                  u"FK_CONTACORRENTE"_s, u"IDLCTOBANCO"_s, u"DESCRICAOHISTORICO"_s,
                                  u"DOCUMENTO"_s,   u"DEBITOCREDITO"_s, u"DATAEMISSAO"_s,
                                  u"VALOR"_s,       u"DATACOMPENSACAO"_s, u"VINCULADO"_s,
                                  u"LANCAMENTO"_s};
    return c;
}

} // namespace

TrDMCadMovtoContaCorrente::TrDMCadMovtoContaCorrente() {
    Name = u"DmCadMovtoContaCorrente"_s;
    TCvTransaction* t = NovaTransacao(u"TrMovtoContaCorrente"_s);

    // Each derived column is one value (the first, in key order), so that a movement that
    // received three card instalments, or is pointed to by two movements, is still one row.
    TCvQuery* q = NovaQuery(
        u"QMovtoContaCorrente"_s, t,
        u"select %1,\n"
        "  CC.CONTACORRENTE,\n"
        "  (select first 1 O.PK from MOVTOCONTACORRENTE O where O.FK_MOVTOCONTACORRENTE = M.PK order by O.PK)\n"
        "    as PK_MOVORIGEM,\n"
        "  B.PAGARRECEBER, CP.FK_BAIXAPAGARRECEBER as FK_BAIXAPAGRECCOPIACHEQUE, H.FK_CONTROLECHEQUE,\n"
        "  CE.CLIENTEFORNECEDOR as CREDITOSCLIFOR, TD.DESCRICAO as DESCRICAOTIPODOCUMENTO,\n"
        // the form's template choices: offered with the row, never stored with the movement
        "  cast(null as integer) as FK_RATEIOCENTROCUSTO, cast(null as integer) as FK_RATEIOAREASEMPRESA,\n"
        "  (select first 1 T.PK from PARCELASPAGASBAIXA PB\n"
        "     join PARCPAGARRECEBER P on P.PK = PB.FK_PARCELAPAGARRECEBER\n"
        "     join TITULOPAGARRECEBER T on T.PK = P.FK_TITULOPAGARRECEBER\n"
        "     where PB.FK_BAIXAPAGARRECEBER = M.FK_BAIXAPAGARRECEBER and T.LCTOSIMPLIFICADO = 'S'\n"
        "     order by PB.PK) as PKLCTOSIMPLIFICADO,\n"
        "  (select first 1 PC.FK_CONTROLECARTAO from RECEBIMENTOPARCCONTROLECARTAO R\n"
        "     join PARCELASCONTROLECARTAO PC on PC.PK = R.FK_PARCELASCONTROLECARTAO\n"
        "     where R.FK_MOVTOCONTACORRENTE = M.PK order by R.PK) as FK_CONTROLECARTAO\n"
        "from MOVTOCONTACORRENTE M\n"
        "left join CONTACORRENTE CC on CC.PK = M.FK_CONTACORRENTE\n"
        "left join TIPODOCUMENTO TD on TD.PK = M.FK_TIPODOCUMENTO\n"
        "left join COPIACHEQUE CP on CP.PK = M.FK_COPIACHEQUE\n"
        "left join BAIXAPAGARRECEBER B on B.PK = M.FK_BAIXAPAGARRECEBER\n"
        "left join HISTORICOCHEQUE H on H.PK = M.FK_HISTORICOCHEQUE\n"
        "left join CREDITOSENTIDADES CE on CE.PK = M.FK_CREDITOSENTIDADES\n"
        "where %2\n"
        "  and M.FK_EMPRESAS = :FK_EMPRESAS\n"
        "order by M.LANCAMENTO, M.PK"_s.arg(ColunasCom(u"M"_s, ColunasMovimento()),
                                             CondicaoTipoSelect(u"M"_s, u"MOVTOCONTACORRENTE"_s, u"LANCAMENTO"_s,
                                                                u"X.FK_EMPRESAS = :FK_EMPRESAS"_s)));
    bancario::Atualiza(*this, q, u"MOVTOCONTACORRENTE"_s, ColunasAlteraveis(), ColunasAlteraveis(),
                       bancario::ExcluiMovimento(u"A"_s), ColunasMovimento());
    bancario::ApropriacoesDoMovimento(*this, t, q);
    // The register names itself while it writes: the database checks, when the transaction
    // commits, that each apportionment of the movements it wrote adds up to the movement.
    NovoProvider(u"dspCadMovtoContaCorrente"_s, q).MarcasTransacao = {{u"LUMETRA_REGISTROMOVIMENTO"_s, u"S"_s}};

    // Clearing against the bank statement: the linked movements of the account, and those cleared
    // in the period. Only the clearing, the link and the statement line's identifier are written.
    const QStringList conciliacao = {u"PK"_s,        u"FK_EMPRESAS"_s, u"FK_CONTACORRENTE"_s,
                                     u"DESCRICAOHISTORICO"_s, u"DOCUMENTO"_s, u"DEBITOCREDITO"_s,
                                     u"DATAEMISSAO"_s, u"VALOR"_s,   u"DATACOMPENSACAO"_s,
                                     u"VINCULADO"_s,  u"LANCAMENTO"_s, u"IDLCTOBANCO"_s};
    TCvQuery* c = NovaQuery(u"QMovtoCCConciliacao"_s, t,
                            u"select %1\n"
                            "from MOVTOCONTACORRENTE M\n"
                            "where M.FK_EMPRESAS = :FK_EMPRESAS and M.FK_CONTACORRENTE = :iFK_ContaCorrente\n"
                            "  and (M.VINCULADO = 'S' or M.DATACOMPENSACAO between :dInicial and :dFinal)\n"
                            "order by M.DATAEMISSAO, M.PK"_s.arg(ColunasCom(u"M"_s, conciliacao)));
    bancario::Atualiza(*this, c, u"MOVTOCONTACORRENTE"_s, {},
                       {u"DATACOMPENSACAO"_s, u"VINCULADO"_s, u"IDLCTOBANCO"_s}, bancario::ExcluiMovimento(u"N"_s),
                       conciliacao);
    NovoProvider(u"dspMovtoCCConciliacao"_s, c);
}

TrDMCadTransfContaCorrente::TrDMCadTransfContaCorrente() {
    Name = u"DMCadTransfContaCorrente"_s;
    TCvTransaction* t = NovaTransacao(u"TrTransfContaCorrente"_s);
    // Only movements that a destination points to are transfer origins, also when asked by key.
    TCvQuery* o = NovaQuery(u"QTransfContaOrigem"_s, t,
                            u"select %1, CC.CONTACORRENTE\n"
                            "from MOVTOCONTACORRENTE M\n"
                            "left join CONTACORRENTE CC on CC.PK = M.FK_CONTACORRENTE\n"
                            "where M.FK_EMPRESAS = :FK_EMPRESAS and (:PK = 0 or M.PK = :PK)\n"
                            // no order of its own: the form's toolbar orders its searches for the first and
                            // last transfer after this text
                            "  and exists (select 1 from MOVTOCONTACORRENTE D where D.FK_MOVTOCONTACORRENTE = M.PK)"_s
                                .arg(ColunasCom(u"M"_s, ColunasTransferencia())));
    // A transfer goes whole, by its origin (its destinations go with it): no other movement is
    // deleted here, and no destination alone.
    AtualizaTabela(o, u"MOVTOCONTACORRENTE"_s, ColunasTransferencia())
        ->SetDeleteSQL(bancario::ExcluiMovimento(u"T"_s));
    const QStringList destino = ColunasTransferencia() + QStringList{u"FK_MOVTOCONTACORRENTE"_s};
    TCvQuery* d = NovaQuery(u"QTransfContaDestino"_s, t,
                            u"select %1, CC.CONTACORRENTE\n"
                            "from MOVTOCONTACORRENTE M\n"
                            "left join CONTACORRENTE CC on CC.PK = M.FK_CONTACORRENTE\n"
                            "where M.FK_MOVTOCONTACORRENTE = :PK\n"
                            "order by M.PK"_s.arg(ColunasCom(u"M"_s, destino)));
    AtualizaTabela(d, u"MOVTOCONTACORRENTE"_s, destino)->SetDeleteSQL({});
    LigaDetalhe(d, o, u"FK_MOVTOCONTACORRENTE"_s);
    // The halves of a transfer change only through it (the database holds the rule).
    auto& transferencia = NovoProvider(u"dspCadTransfContaOrigem"_s, o);
    transferencia.MarcasTransacao = {{u"LUMETRA_DONOMOVIMENTO"_s, u"TRANSFERENCIA"_s}};
    transferencia.ValidaLinhaDetalhe.push_back({d, [](const TLinhaAplicada& l) {
                                                    if (l.Tipo == 3 && l.TipoMestre != 3)
                                                        throw Exception(u"O destino de uma transferência só é "
                                                                        "excluído com ela: exclua a transferência "
                                                                        "pela origem."_s);
                                                }});
}

TrDMConciliacaoBancaria::TrDMConciliacaoBancaria() {
    Name = u"DmConciliacaoBancaria"_s;
    TCvTransaction* t = NovaTransacao(u"TrConciliacaoBancaria"_s);
    // Movements of cheque occurrences clear with their cheques, not here.
    const QStringList colunas = {u"PK"_s,        u"FK_EMPRESAS"_s, u"DESCRICAOHISTORICO"_s,
                                 u"DOCUMENTO"_s, u"DEBITOCREDITO"_s, u"DATAEMISSAO"_s,
                                 u"VALOR"_s,     u"DATACOMPENSACAO"_s, u"LANCAMENTO"_s,
                                 u"VINCULADO"_s};
    TCvQuery* q = NovaQuery(u"QConciliacaoBancaria"_s, t,
                            u"select %1\n"
                            "from MOVTOCONTACORRENTE M\n"
                            "where M.FK_EMPRESAS = :Fk_Empresas and M.FK_CONTACORRENTE = :Fk_ContaCorrente\n"
                            "  and M.VINCULADO = 'S' and M.FK_HISTORICOCHEQUE is null\n"
                            "  and %2 and %3\n"
                            "order by M.DATAEMISSAO, M.PK"_s.arg(
                                ColunasCom(u"M"_s, colunas),
                                LimiteData(u"M.DATAEMISSAO"_s, u">="_s, u"PeriodoInicial"_s),
                                LimiteData(u"M.DATAEMISSAO"_s, u"<="_s, u"PeriodoFinal"_s)));
    bancario::Atualiza(*this, q, u"MOVTOCONTACORRENTE"_s, {}, {u"DATACOMPENSACAO"_s, u"VINCULADO"_s},
                       bancario::ExcluiMovimento(u"N"_s), colunas);
    NovoProvider(u"dspConciliacaoBancaria"_s, q);
}

void RegistraModulosMovimentosBancarios(TRegistroModulos& registro) {
    registro.Modulo(u"TrDMCadMovtoContaCorrente", [] { return std::make_unique<TrDMCadMovtoContaCorrente>(); });
    registro.Modulo(u"TrDMCadTransfContaCorrente", [] { return std::make_unique<TrDMCadTransfContaCorrente>(); });
    registro.Modulo(u"TrDMConciliacaoBancaria", [] { return std::make_unique<TrDMConciliacaoBancaria>(); });
    registro.Modulo(u"TRDmCadCheques", [] { return std::make_unique<TRDmCadCheques>(); });
    registro.Modulo(u"TrDMCadControleCheque", [] { return std::make_unique<TrDMCadControleCheque>(); });
    registro.Modulo(u"TrDMOperacoesCheques", [] { return std::make_unique<TrDMOperacoesCheques>(); });
    registro.Modulo(u"TrDMEmissaoCheques", [] { return std::make_unique<TrDMEmissaoCheques>(); });
    registro.Modulo(u"TRDMEmissaoCopiaCheque", [] { return std::make_unique<TRDMEmissaoCopiaCheque>(); });
    registro.Modulo(u"TrDMCadControleCartao", [] { return std::make_unique<TrDMCadControleCartao>(); });
    registro.Modulo(u"TrDMBaixaControleCartao", [] { return std::make_unique<TrDMBaixaControleCartao>(); });
}
