#include "server/LibDMCadConfigPadraoForms.h"
#include "platform/firebird/Query.h"

TDMCadConfigPadraoForms::TDMCadConfigPadraoForms() : TDMFramework(QStringLiteral("DMCadConfigPadraoForms")) {
    trCadConfigPadraoForms = NovaTransacao(QStringLiteral("trCadConfigPadraoForms"));
    qConfigPadraoForms = NovaQuery(
        QStringLiteral("qConfigPadraoForms"), trCadConfigPadraoForms,
        QStringLiteral("select C.PK, C.FK_FORMS, C.CONFIGURACAOPADRAO, C.GRIDLIBPESQUISA, C.GRIDFORM\n"
                       "from CONFIGURACAOPADRAOFORMS C\n"
                       "join FORMS F on F.PK = C.FK_FORMS\n"
                       "where F.FK_SISTEMAS = :iPkSistema\n"
                       "  and upper(F.NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"));
    AtualizaTabela(qConfigPadraoForms, QStringLiteral("CONFIGURACAOPADRAOFORMS"),
                   {QStringLiteral("PK"), QStringLiteral("FK_FORMS"), QStringLiteral("CONFIGURACAOPADRAO"),
                    QStringLiteral("GRIDLIBPESQUISA"), QStringLiteral("GRIDFORM")});
    qForms =
        NovaQuery(QStringLiteral("qForms"), trCadConfigPadraoForms,
                  QStringLiteral("select PK from FORMS\n"
                                 "where FK_SISTEMAS = :iPkSistema\n"
                                 "  and upper(NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"));
}
