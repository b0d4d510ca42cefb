#include "server/LibDMCadConfigRelatorios.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

TDMCadConfigRelatorios::TDMCadConfigRelatorios() : TDMFramework(u"DMCadConfigRelatorios"_s) {
    trConfigRelatorios = NovaTransacao(u"trConfigRelatorios"_s);
    TrCopiaConfigRelatorio = NovaTransacao(u"TrCopiaConfigRelatorio"_s);
    TCvTransaction* t = trConfigRelatorios;

    QConfigRelatorios =
        NovaQuery(u"QConfigRelatorios"_s, t,
                  u"select %1,\n"
                                 "  S.CODIGO as CodigoTipoRelatorio, S.DESCRICAO as DescricaoTipoRelatorio\n"
                                 "from LAYOUTSCUSTOMIZADOS L\n"
                                 "left join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\nwhere "_s
                          .arg(ComAlias(u"L"_s, LayoutsCustomizados())) +
                      CondicaoNavegacao(u"L"_s, u"LAYOUTSCUSTOMIZADOS"_s,
                                        u"CODIGO"_s));
    AtualizaTabela(QConfigRelatorios, u"LAYOUTSCUSTOMIZADOS"_s, LayoutsCustomizados());

    qOrdemRelatorio =
        NovaQuery(u"qOrdemRelatorio"_s, t,
                  u"select %1\nfrom ORDEMRELATORIO O\nwhere O.FK_LAYOUTSCUSTOMIZADOS = :PK"_s
                      .arg(ComAlias(u"O"_s, OrdemRelatorio())));
    AtualizaTabela(qOrdemRelatorio, u"ORDEMRELATORIO"_s, OrdemRelatorio());
    LigaDetalhe(qOrdemRelatorio, QConfigRelatorios, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    // The blanks keep the lookups' texts apart from empty ones on the form.
    qAreasRelatorio = NovaQuery(
        u"qAreasRelatorio"_s, t,
        u"select %1,\n"
                       "  T.DESCRICAO || ' ' as DescricaoTipoArea, O.NOMECAMPO || ' ' as NomeCampoQuebra\n"
                       "from AREASRELATORIO A\n"
                       "left join TIPOAREARELATORIO T on T.PK = A.FK_TIPOAREARELATORIO\n"
                       "left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO\n"
                       "where A.FK_LAYOUTSCUSTOMIZADOS = :PK"_s
            .arg(ComAlias(u"A"_s, AreasRelatorio())));
    AtualizaTabela(qAreasRelatorio, u"AREASRELATORIO"_s, AreasRelatorio());
    LigaDetalhe(qAreasRelatorio, QConfigRelatorios, u"FK_LAYOUTSCUSTOMIZADOS"_s);

    qCamposRelatorio =
        NovaQuery(u"qCamposRelatorio"_s, t,
                  u"select %1\nfrom CAMPOSRELATORIO C\nwhere C.FK_AREASRELATORIO = :PK"_s
                      .arg(ComAlias(u"C"_s, CamposRelatorio())));
    AtualizaTabela(qCamposRelatorio, u"CAMPOSRELATORIO"_s, CamposRelatorio());
    LigaDetalhe(qCamposRelatorio, qAreasRelatorio, u"FK_AREASRELATORIO"_s);

    qAcumuladoresRelatorio =
        NovaQuery(u"qAcumuladoresRelatorio"_s, t,
                  u"select %1\nfrom ACUMULADORESRELATORIO AC\nwhere AC.FK_AREASRELATORIO = :PK"_s
                      .arg(ComAlias(u"AC"_s, AcumuladoresRelatorio())));
    AtualizaTabela(qAcumuladoresRelatorio, u"ACUMULADORESRELATORIO"_s, AcumuladoresRelatorio());
    LigaDetalhe(qAcumuladoresRelatorio, qAreasRelatorio, u"FK_AREASRELATORIO"_s);

    // Never returns rows: the client sends through it the new break field of existing areas.
    qAreasRelatorioAuxiliar =
        NovaQuery(u"qAreasRelatorioAuxiliar"_s, t,
                  u"select PK, FK_ORDEMRELATORIO from AREASRELATORIO where 0 = 1"_s);
    NovoUpdateSql(
        qAreasRelatorioAuxiliar,
        u"update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :PK"_s,
        u"update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :OLD_PK"_s,
        u"delete from AREASRELATORIO where PK = :OLD_PK"_s);

    qAreasRelatorioAuxDelecao =
        NovaQuery(u"qAreasRelatorioAuxDelecao"_s, t,
                  u"select PK, FK_LAYOUTSCUSTOMIZADOS, FK_ORDEMRELATORIO from AREASRELATORIO\n"
                                 "where FK_LAYOUTSCUSTOMIZADOS = :FK_LAYOUTSCUSTOMIZADOS"_s);
    AtualizaTabela(qAreasRelatorioAuxDelecao, u"AREASRELATORIO"_s,
                   {u"PK"_s, u"FK_LAYOUTSCUSTOMIZADOS"_s,
                    u"FK_ORDEMRELATORIO"_s});

    // The copy is the procedure's work, committed when the dataset closes.
    QCopiaConfigRelatorio = NovaQuery(
        u"QCopiaConfigRelatorio"_s, TrCopiaConfigRelatorio,
        u"select IRESULT from PROC_COPIACONFIGRELATORIO(:IPKCONFIGRELATORIO, :CFLAGSISTEMA)"_s);
}
