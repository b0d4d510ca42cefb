#include "server/LibDMCadImagens.h"
#include "platform/firebird/Query.h"

TDMCadImagens::TDMCadImagens() : TDMFramework(QStringLiteral("DMCadImagens")) {
    TrImagens = NovaTransacao(QStringLiteral("TrImagens"), false);
    TrLeImagemBanco = NovaTransacao(QStringLiteral("TrLeImagemBanco"), false);
    // No update object: the provider writes the statements for IMAGENS itself.
    QImagens = NovaQuery(
        QStringLiteral("QImagens"), TrImagens,
        QStringLiteral("select I.PK, I.CODIGO, I.DESCRICAO, I.IMAGEM\nfrom IMAGENS I\nwhere ") +
            CondicaoNavegacao(QStringLiteral("I"), QStringLiteral("IMAGENS"), QStringLiteral("CODIGO")));
    QLeImagemBanco = NovaQuery(QStringLiteral("QLeImagemBanco"), TrLeImagemBanco,
                               QStringLiteral("select IMAGEM from IMAGENS where PK = :PkImagem"));
}
