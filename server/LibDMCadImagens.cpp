/*
 * Sets up two queries on IMAGENS, each on a transaction of its own: one walks the register by
 * CODIGO, the other fetches one picture.
 */
#include "server/LibDMCadImagens.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMCadImagens::TDMCadImagens() : TDMFramework(u"DMCadImagens"_s) {
    TrImagens = NovaTransacao(u"TrImagens"_s, false);
    TrLeImagemBanco = NovaTransacao(u"TrLeImagemBanco"_s, false);
    // No update object: the provider writes the statements for IMAGENS itself.
    QImagens = NovaQuery(
        u"QImagens"_s, TrImagens,
        u"select I.PK, I.CODIGO, I.DESCRICAO, I.IMAGEM\nfrom IMAGENS I\nwhere "_s +
            CondicaoNavegacao(u"I"_s, u"IMAGENS"_s, u"CODIGO"_s));
    // Selects the picture alone, by key; a PkImagem that matches no row gives an empty result.
    QLeImagemBanco = NovaQuery(u"QLeImagemBanco"_s, TrLeImagemBanco,
                               u"select IMAGEM from IMAGENS where PK = :PkImagem"_s);
}
