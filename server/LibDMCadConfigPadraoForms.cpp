#include "server/LibDMCadConfigPadraoForms.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMCadConfigPadraoForms::TDMCadConfigPadraoForms() : TDMFramework(u"DMCadConfigPadraoForms"_s) {
    trCadConfigPadraoForms = NovaTransacao(u"trCadConfigPadraoForms"_s);
    qConfigPadraoForms = NovaQuery(
        u"qConfigPadraoForms"_s, trCadConfigPadraoForms,
        u"select C.PK, C.FK_FORMS, C.CONFIGURACAOPADRAO, C.GRIDLIBPESQUISA, C.GRIDFORM\n"
                       "from CONFIGURACAOPADRAOFORMS C\n"
                       "join FORMS F on F.PK = C.FK_FORMS\n"
                       "where F.FK_SISTEMAS = :iPkSistema\n"
                       "  and upper(F.NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"_s);
    AtualizaTabela(qConfigPadraoForms, u"CONFIGURACAOPADRAOFORMS"_s,
                   {u"PK"_s, u"FK_FORMS"_s, u"CONFIGURACAOPADRAO"_s,
                    u"GRIDLIBPESQUISA"_s, u"GRIDFORM"_s});
    qForms =
        NovaQuery(u"qForms"_s, trCadConfigPadraoForms,
                  u"select PK from FORMS\n"
                                 "where FK_SISTEMAS = :iPkSistema\n"
                                 "  and upper(NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"_s);
}
