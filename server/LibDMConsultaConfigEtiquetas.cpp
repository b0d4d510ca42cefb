/*
 * Prepares the queries that read one label configuration, all on one transaction. The
 * configuration is the master, with its fields and images linked as details. Two more queries
 * stand apart and take their key directly: the names and expressions the label uses, and the
 * user-defined fields.
 */
#include "server/LibDMConsultaConfigEtiquetas.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

// Declared here rather than through an include, so a change to its name or parameters must be
// repeated in this line.
QString SqlImagensEtiquetas();

TDMConsultaConfigEtiquetas::TDMConsultaConfigEtiquetas() : TDMFramework(u"DMConsultaConfigEtiquetas"_s) {
    trConsultaConfigEtiquetas = NovaTransacao(u"trConsultaConfigEtiquetas"_s);
    TCvTransaction* t = trConsultaConfigEtiquetas;
    // FK_FinalidadeCamposMD is the kind of key QCamposMD takes as :PK. It is null, like TextoSql,
    // when the configuration has no matching label type.
    qConfigEtiquetas =
        NovaQuery(u"qConfigEtiquetas"_s, t,
                  u"select %1,\n"
                  "  T.TEXTOSQL as TextoSql, T.FK_FINALIDADECAMPOSMD as FK_FinalidadeCamposMD\n"
                  "from CONFIGURACAOETIQUETAS C\n"
                  "left join TIPOETIQUETA T on T.PK = C.FK_TIPOETIQUETA\n"
                  "where C.PK = :PK"_s.arg(ComAlias(u"C"_s, ConfiguracaoEtiquetas())));
    qCamposEtiqueta =
        NovaQuery(u"qCamposEtiqueta"_s, t,
                  u"select %1\nfrom CAMPOSETIQUETA CE\nwhere CE.FK_CONFIGURACAOETIQUETAS = :PK"_s.arg(
                      ComAlias(u"CE"_s, CamposEtiqueta())));
    LigaDetalhe(qCamposEtiqueta, qConfigEtiquetas, u"FK_CONFIGURACAOETIQUETAS"_s);
    QImagensEtiquetas = NovaQuery(u"QImagensEtiquetas"_s, t, SqlImagensEtiquetas());
    LigaDetalhe(QImagensEtiquetas, qConfigEtiquetas, u"FK_CONFIGURACAOETIQUETAS"_s);
    // Keeps a row when CAMPO or EXPRESSAO holds more than blanks; coalesce is needed because
    // comparing null with '' is never true.
    qTodosCamposEtiqueta = NovaQuery(u"qTodosCamposEtiqueta"_s, t,
                                     u"select CAMPO, EXPRESSAO from CAMPOSETIQUETA\n"
                                     "where FK_CONFIGURACAOETIQUETAS = :PK\n"
                                     "  and (coalesce(trim(CAMPO), '') <> ''\n"
                                     "    or coalesce(trim(EXPRESSAO), '') <> '')"_s);
    // The user-defined fields in use for a label type's purpose (the key of the purpose in PK).
    QCamposMD = NovaQuery(u"QCamposMD"_s, t,
                          u"select M.PK, M.FK_TIPOCAMPO, M.NOMECAMPO, M.TAMANHOCARACTER, M.CODIGO,\n"
                          "  M.FK_FINALIDADECAMPOSMD, M.DESCRICAO, M.CRIA,\n"
                          "  F.NOMETABELAMD, F.NOMETABELAPAI, F.NOMEFKPAI\n"
                          "from CAMPOSMD M\n"
                          "join FINALIDADECAMPOSMD F on F.PK = M.FK_FINALIDADECAMPOSMD\n"
                          "where M.FK_FINALIDADECAMPOSMD = :PK and M.CRIA = 'S'"_s);
}
