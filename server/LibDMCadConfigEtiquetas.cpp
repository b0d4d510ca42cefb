#include "server/LibDMCadConfigEtiquetas.h"
#include "platform/firebird/Query.h"
#include "server/LibDMColunasFramework.h"

using namespace colunas;

QString SqlImagensEtiquetas(); // shared with the label printer's module

QString SqlImagensEtiquetas() {
    return QStringLiteral("select %1,\n"
                          "  TI.DESCRICAO as DescricaoTipoImagem, I.DESCRICAO as DescricaoImagem, I.IMAGEM\n"
                          "from IMAGENSETIQUETAS IE\n"
                          "left join TIPOIMAGEM TI on TI.PK = IE.FK_TIPOIMAGEM\n"
                          "left join IMAGENS I on I.PK = IE.FK_IMAGENS\n"
                          "where IE.FK_CONFIGURACAOETIQUETAS = :PK\n"
                          "order by IE.ORDEM, IE.PK")
        .arg(ComAlias(QStringLiteral("IE"), ImagensEtiquetas()));
}

TDMCadConfigEtiquetas::TDMCadConfigEtiquetas() : TDMFramework(QStringLiteral("DMCadConfigEtiquetas")) {
    trCadConfigEtiquetas = NovaTransacao(QStringLiteral("trCadConfigEtiquetas"));
    TCvTransaction* t = trCadConfigEtiquetas;
    // Standards 3 and 4 are two sizes of one printer family: a layout of one prints on the other.
    qConfiguracaoEtiquetas =
        NovaQuery(QStringLiteral("qConfiguracaoEtiquetas"), t,
                  QStringLiteral("select %1,\n"
                                 "  T.DESCRICAO as DescricaoTipoEtiqueta\n"
                                 "from CONFIGURACAOETIQUETAS C\n"
                                 "left join TIPOETIQUETA T on T.PK = C.FK_TIPOETIQUETA\n"
                                 "where (:PK = 0 or C.PK = :PK)\n"
                                 "  and (C.FK_PADRAOETIQUETA = :iFK_PadraoEtiqueta\n"
                                 "    or (:iFK_PadraoEtiqueta in (3, 4) and C.FK_PADRAOETIQUETA in (3, 4)))")
                      .arg(ComAlias(QStringLiteral("C"), ConfiguracaoEtiquetas())));
    AtualizaTabela(qConfiguracaoEtiquetas, QStringLiteral("CONFIGURACAOETIQUETAS"), ConfiguracaoEtiquetas());

    qCamposEtiquetas =
        NovaQuery(QStringLiteral("qCamposEtiquetas"), t,
                  QStringLiteral("select %1\nfrom CAMPOSETIQUETA CE\nwhere CE.FK_CONFIGURACAOETIQUETAS = :PK")
                      .arg(ComAlias(QStringLiteral("CE"), CamposEtiqueta())));
    AtualizaTabela(qCamposEtiquetas, QStringLiteral("CAMPOSETIQUETA"), CamposEtiqueta());
    LigaDetalhe(qCamposEtiquetas, qConfiguracaoEtiquetas, QStringLiteral("FK_CONFIGURACAOETIQUETAS"));

    QImagensEtiquetas = NovaQuery(QStringLiteral("QImagensEtiquetas"), t, SqlImagensEtiquetas());
    AtualizaTabela(QImagensEtiquetas, QStringLiteral("IMAGENSETIQUETAS"), ImagensEtiquetas());
    LigaDetalhe(QImagensEtiquetas, qConfiguracaoEtiquetas, QStringLiteral("FK_CONFIGURACAOETIQUETAS"));
}
