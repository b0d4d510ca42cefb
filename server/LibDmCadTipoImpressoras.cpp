#include "server/LibDmCadTipoImpressoras.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMCadTipoImpressora::TDMCadTipoImpressora() : TDMFramework(u"DMCadTipoImpressora"_s) {
    trTipoImpressoras = NovaTransacao(u"trTipoImpressoras"_s);
    QTipoImpressoras = NovaQuery(
        u"QTipoImpressoras"_s, trTipoImpressoras,
        
            u"select T.PK, T.FK_DRIVERIMPRESSORA, T.CODIGO, T.NOME, T.AVANCOESQUERDA, T.COMANDOCORTE,\n"
            "  D.DESCRICAO\n"
            "from TIPOIMPRESSORA T\n"
            "left join DRIVERIMPRESSORA D on D.PK = T.FK_DRIVERIMPRESSORA\nwhere "_s +
            CondicaoNavegacao(u"T"_s, u"TIPOIMPRESSORA"_s,
                              u"CODIGO"_s));
    AtualizaTabela(QTipoImpressoras, u"TIPOIMPRESSORA"_s,
                   {u"PK"_s, u"FK_DRIVERIMPRESSORA"_s, u"CODIGO"_s,
                    u"NOME"_s, u"AVANCOESQUERDA"_s,
                    u"COMANDOCORTE"_s});
    // Printers are named by the user's own spelling: the lookup ignores case.
    QConsultaTipoImpressora = NovaQuery(
        u"QConsultaTipoImpressora"_s, trTipoImpressoras,
        u"select PK, FK_DRIVERIMPRESSORA, CODIGO, NOME, AVANCOESQUERDA, COMANDOCORTE\n"
                       "from TIPOIMPRESSORA\nwhere upper(NOME) = upper(:NomeTipoImpressora)"_s);
}
