/*
 * Builds a master query of label configurations and two detail queries, their fields and their
 * images, all on one transaction. The details filter by the configuration's key and are tied to
 * the master by FK_CONFIGURACAOETIQUETAS, so the master must be created first. In the master, :PK
 * = 0 gives all configurations of the standard asked for, while :PK = 12 gives row 12 only if its
 * standard matches as well.
 */
#include "server/LibDMCadConfigEtiquetas.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace Qt::StringLiterals;

using namespace colunas;

QString SqlImagensEtiquetas(); // shared with the label printer's module

// The left joins keep an image row whose type or picture is missing, with nulls in their columns.
// PK breaks ties of ORDEM, so that rows of equal order come in the same sequence at each reading.
QString SqlImagensEtiquetas() {
    return u"select %1,\n"
                          "  TI.DESCRICAO as DescricaoTipoImagem, I.DESCRICAO as DescricaoImagem, I.IMAGEM\n"
                          "from IMAGENSETIQUETAS IE\n"
                          "left join TIPOIMAGEM TI on TI.PK = IE.FK_TIPOIMAGEM\n"
                          "left join IMAGENS I on I.PK = IE.FK_IMAGENS\n"
                          "where IE.FK_CONFIGURACAOETIQUETAS = :PK\n"
                          "order by IE.ORDEM, IE.PK"_s
        .arg(ComAlias(u"IE"_s, ImagensEtiquetas()));
}

TDMCadConfigEtiquetas::TDMCadConfigEtiquetas() : TDMFramework(u"DMCadConfigEtiquetas"_s) {
    trCadConfigEtiquetas = NovaTransacao(u"trCadConfigEtiquetas"_s);
    TCvTransaction* t = trCadConfigEtiquetas;
    // Standards 3 and 4 are two sizes of one printer family: a layout of one prints on the other.
    qConfiguracaoEtiquetas =
        NovaQuery(u"qConfiguracaoEtiquetas"_s, t,
                  u"select %1,\n"
                                 "  T.DESCRICAO as DescricaoTipoEtiqueta\n"
                                 "from CONFIGURACAOETIQUETAS C\n"
                                 "left join TIPOETIQUETA T on T.PK = C.FK_TIPOETIQUETA\n"
                                 "where (:PK = 0 or C.PK = :PK)\n"
                                 "  and (C.FK_PADRAOETIQUETA = :iFK_PadraoEtiqueta\n"
                                 "    or (:iFK_PadraoEtiqueta in (3, 4) and C.FK_PADRAOETIQUETA in (3, 4)))"_s
                      .arg(ComAlias(u"C"_s, ConfiguracaoEtiquetas())));
    AtualizaTabela(qConfiguracaoEtiquetas, u"CONFIGURACAOETIQUETAS"_s, ConfiguracaoEtiquetas());

    qCamposEtiquetas =
        NovaQuery(u"qCamposEtiquetas"_s, t,
                  u"select %1\nfrom CAMPOSETIQUETA CE\nwhere CE.FK_CONFIGURACAOETIQUETAS = :PK"_s
                      .arg(ComAlias(u"CE"_s, CamposEtiqueta())));
    AtualizaTabela(qCamposEtiquetas, u"CAMPOSETIQUETA"_s, CamposEtiqueta());
    LigaDetalhe(qCamposEtiquetas, qConfiguracaoEtiquetas, u"FK_CONFIGURACAOETIQUETAS"_s);

    QImagensEtiquetas = NovaQuery(u"QImagensEtiquetas"_s, t, SqlImagensEtiquetas());
    // The picture and both descriptions come from joined tables and are only read here; the
    // columns listed for writing are those of IMAGENSETIQUETAS.
    AtualizaTabela(QImagensEtiquetas, u"IMAGENSETIQUETAS"_s, ImagensEtiquetas());
    LigaDetalhe(QImagensEtiquetas, qConfiguracaoEtiquetas, u"FK_CONFIGURACAOETIQUETAS"_s);
}
