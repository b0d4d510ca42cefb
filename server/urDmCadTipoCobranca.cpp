#include "server/urDmCadTipoCobranca.h"

#include "platform/firebird/Query.h"
#include "server/urDmCadastrosEntidades.h"

using namespace Qt::StringLiterals;

TRDMCadTipoCobranca::TRDMCadTipoCobranca() {
    Name = u"DMCadTipoCobranca"_s;
    TrTipoCobranca = NovaTransacao(u"TrTipoCobranca"_s);
    QTipoCobranca = NovaQuery(u"QTipoCobranca"_s, TrTipoCobranca,
                              u"select T.PK, T.CODIGO, T.DESCRICAO\n"
                              "from TIPOCOBRANCA T\n"
                              "where "_s +
                                  CondicaoTipoSelect(u"T"_s, u"TIPOCOBRANCA"_s, u"CODIGO"_s));
    AtualizaTabela(QTipoCobranca, u"TIPOCOBRANCA"_s, {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    NovoProvider(u"dspTipoCobranca"_s, QTipoCobranca);
}
