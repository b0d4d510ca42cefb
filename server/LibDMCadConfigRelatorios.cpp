#include "server/LibDMCadConfigRelatorios.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

TDMCadConfigRelatorios::TDMCadConfigRelatorios() : TDMFramework(QStringLiteral("DMCadConfigRelatorios")) {
    trConfigRelatorios = NovaTransacao(QStringLiteral("trConfigRelatorios"));
    TrCopiaConfigRelatorio = NovaTransacao(QStringLiteral("TrCopiaConfigRelatorio"));
    TCvTransaction* t = trConfigRelatorios;

    QConfigRelatorios =
        NovaQuery(QStringLiteral("QConfigRelatorios"), t,
                  QStringLiteral("select %1,\n"
                                 "  S.CODIGO as CodigoTipoRelatorio, S.DESCRICAO as DescricaoTipoRelatorio\n"
                                 "from LAYOUTSCUSTOMIZADOS L\n"
                                 "left join SELECTSRELATORIOS S on S.PK = L.FK_SELECTSRELATORIOS\nwhere ")
                          .arg(ComAlias(QStringLiteral("L"), LayoutsCustomizados())) +
                      CondicaoNavegacao(QStringLiteral("L"), QStringLiteral("LAYOUTSCUSTOMIZADOS"),
                                        QStringLiteral("CODIGO")));
    AtualizaTabela(QConfigRelatorios, QStringLiteral("LAYOUTSCUSTOMIZADOS"), LayoutsCustomizados());

    qOrdemRelatorio =
        NovaQuery(QStringLiteral("qOrdemRelatorio"), t,
                  QStringLiteral("select %1\nfrom ORDEMRELATORIO O\nwhere O.FK_LAYOUTSCUSTOMIZADOS = :PK")
                      .arg(ComAlias(QStringLiteral("O"), OrdemRelatorio())));
    AtualizaTabela(qOrdemRelatorio, QStringLiteral("ORDEMRELATORIO"), OrdemRelatorio());
    LigaDetalhe(qOrdemRelatorio, QConfigRelatorios, QStringLiteral("FK_LAYOUTSCUSTOMIZADOS"));

    // The blanks keep the lookups' texts apart from empty ones on the form.
    qAreasRelatorio = NovaQuery(
        QStringLiteral("qAreasRelatorio"), t,
        QStringLiteral("select %1,\n"
                       "  T.DESCRICAO || ' ' as DescricaoTipoArea, O.NOMECAMPO || ' ' as NomeCampoQuebra\n"
                       "from AREASRELATORIO A\n"
                       "left join TIPOAREARELATORIO T on T.PK = A.FK_TIPOAREARELATORIO\n"
                       "left join ORDEMRELATORIO O on O.PK = A.FK_ORDEMRELATORIO\n"
                       "where A.FK_LAYOUTSCUSTOMIZADOS = :PK")
            .arg(ComAlias(QStringLiteral("A"), AreasRelatorio())));
    AtualizaTabela(qAreasRelatorio, QStringLiteral("AREASRELATORIO"), AreasRelatorio());
    LigaDetalhe(qAreasRelatorio, QConfigRelatorios, QStringLiteral("FK_LAYOUTSCUSTOMIZADOS"));

    qCamposRelatorio =
        NovaQuery(QStringLiteral("qCamposRelatorio"), t,
                  QStringLiteral("select %1\nfrom CAMPOSRELATORIO C\nwhere C.FK_AREASRELATORIO = :PK")
                      .arg(ComAlias(QStringLiteral("C"), CamposRelatorio())));
    AtualizaTabela(qCamposRelatorio, QStringLiteral("CAMPOSRELATORIO"), CamposRelatorio());
    LigaDetalhe(qCamposRelatorio, qAreasRelatorio, QStringLiteral("FK_AREASRELATORIO"));

    qAcumuladoresRelatorio =
        NovaQuery(QStringLiteral("qAcumuladoresRelatorio"), t,
                  QStringLiteral("select %1\nfrom ACUMULADORESRELATORIO AC\nwhere AC.FK_AREASRELATORIO = :PK")
                      .arg(ComAlias(QStringLiteral("AC"), AcumuladoresRelatorio())));
    AtualizaTabela(qAcumuladoresRelatorio, QStringLiteral("ACUMULADORESRELATORIO"), AcumuladoresRelatorio());
    LigaDetalhe(qAcumuladoresRelatorio, qAreasRelatorio, QStringLiteral("FK_AREASRELATORIO"));

    // Never returns rows: the client sends through it the new break field of existing areas.
    qAreasRelatorioAuxiliar =
        NovaQuery(QStringLiteral("qAreasRelatorioAuxiliar"), t,
                  QStringLiteral("select PK, FK_ORDEMRELATORIO from AREASRELATORIO where 0 = 1"));
    NovoUpdateSql(
        qAreasRelatorioAuxiliar,
        QStringLiteral("update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :PK"),
        QStringLiteral("update AREASRELATORIO set PK = :PK, FK_ORDEMRELATORIO = :FK_ORDEMRELATORIO\n"
                       "where PK = :OLD_PK"),
        QStringLiteral("delete from AREASRELATORIO where PK = :OLD_PK"));

    qAreasRelatorioAuxDelecao =
        NovaQuery(QStringLiteral("qAreasRelatorioAuxDelecao"), t,
                  QStringLiteral("select PK, FK_LAYOUTSCUSTOMIZADOS, FK_ORDEMRELATORIO from AREASRELATORIO\n"
                                 "where FK_LAYOUTSCUSTOMIZADOS = :FK_LAYOUTSCUSTOMIZADOS"));
    AtualizaTabela(qAreasRelatorioAuxDelecao, QStringLiteral("AREASRELATORIO"),
                   {QStringLiteral("PK"), QStringLiteral("FK_LAYOUTSCUSTOMIZADOS"),
                    QStringLiteral("FK_ORDEMRELATORIO")});

    // The copy is the procedure's work, committed when the dataset closes.
    QCopiaConfigRelatorio = NovaQuery(
        QStringLiteral("QCopiaConfigRelatorio"), TrCopiaConfigRelatorio,
        QStringLiteral("select IRESULT from PROC_COPIACONFIGRELATORIO(:IPKCONFIGRELATORIO, :CFLAGSISTEMA)"));
}
