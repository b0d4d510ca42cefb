#include "server/urDmCadastrosEntidades.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"

using namespace Qt::StringLiterals;

namespace {

// Rows of the company's group or of the company (the client sets one of the two parameters; the
// provider refuses a company or group that is not the user's: server/README.md).
QString Escopo(const QString& a) {
    return u"(%1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or %1.FK_EMPRESAS = :FK_EMPRESAS)"_s
        .arg(a);
}

} // namespace

QString CondicaoTipoSelect(const QString& alias, const QString& tabela, const QString& colunaOrdem,
                           const QString& escopoX) {
    const QString onde = escopoX.isEmpty() ? QString() : u" where "_s + escopoX;
    return u"((:TipoSelect = 1 and %1.%3 = (select min(X.%3) from %2 X%4))\n"
                          "  or (:TipoSelect = 2 and %1.%3 = (select max(X.%3) from %2 X%4))\n"
                          "  or (:TipoSelect = 3 and %1.PK = :PK)\n"
                          "  or (:TipoSelect = 4))"_s
        .arg(alias, tabela, colunaOrdem, onde);
}

TrDMCadGrupoEntidades::TrDMCadGrupoEntidades() {
    Name = u"DmCadGrupoEntidades"_s;
    TrGrupoEntidades = NovaTransacao(u"TrGrupoEntidades"_s);
    QGrupoEntidades = NovaQuery(
        u"QGrupoEntidades"_s, TrGrupoEntidades,
        u"select G.PK, G.CODIGOGRUPO, G.DESCRICAO, G.UTILIZACLIENTES, G.UTILIZAFORNECEDORES,\n"
                       "  G.FK_EMPRESAS, G.FK_GRUPOEMPRESAS\n"
                       "from GRUPOENTIDADES G\n"
                       "where "_s +
            Escopo(u"G"_s) + u"\n  and "_s +
            CondicaoTipoSelect(u"G"_s, u"GRUPOENTIDADES"_s,
                               u"CODIGOGRUPO"_s, Escopo(u"X"_s)));
    AtualizaTabela(QGrupoEntidades, u"GRUPOENTIDADES"_s,
             {u"PK"_s, u"CODIGOGRUPO"_s, u"DESCRICAO"_s,
              u"UTILIZACLIENTES"_s, u"UTILIZAFORNECEDORES"_s,
              u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s});
    qHistoricosGrupoEntidades = NovaQuery(
        u"qHistoricosGrupoEntidades"_s, TrGrupoEntidades,
        u"select HG.PK, HG.FK_GRUPOENTIDADES, HG.FK_HISTORICO, H.CODIGOHISTORICO, H.DESCRICAO\n"
                       "from HISTORICOSGRUPOENTIDADES HG\n"
                       "left join HISTORICO H on H.PK = HG.FK_HISTORICO\n"
                       "where HG.FK_GRUPOENTIDADES = :PK"_s);
    // the history's code and description are shown only: the row stores the key
    AtualizaTabela(qHistoricosGrupoEntidades, u"HISTORICOSGRUPOENTIDADES"_s,
             {u"PK"_s, u"FK_GRUPOENTIDADES"_s, u"FK_HISTORICO"_s});
    LigaDetalhe(qHistoricosGrupoEntidades, QGrupoEntidades, u"FK_GRUPOENTIDADES"_s);
    NovoProvider(u"dspCadGrupoEntidades"_s, QGrupoEntidades);
}

TrDMCadRegiao::TrDMCadRegiao() {
    Name = u"DmCadRegiao"_s;
    trRegiao = NovaTransacao(u"trRegiao"_s);
    QRegiao =
        NovaQuery(u"QRegiao"_s, trRegiao,
                  u"select R.PK, R.CODREGIAO, R.FK_GRUPOEMPRESAS, R.DESCRICAO, R.FK_EMPRESAS,\n"
                                 "  R.OBSERVACAO\n"
                                 "from REGIAO R\n"
                                 "where "_s +
                      Escopo(u"R"_s) + u"\n  and "_s +
                      CondicaoTipoSelect(u"R"_s, u"REGIAO"_s,
                                         u"CODREGIAO"_s, Escopo(u"X"_s)));
    AtualizaTabela(QRegiao, u"REGIAO"_s,
             {u"PK"_s, u"CODREGIAO"_s, u"FK_GRUPOEMPRESAS"_s,
              u"DESCRICAO"_s, u"FK_EMPRESAS"_s, u"OBSERVACAO"_s});
    NovoProvider(u"dspCadRegiao"_s, QRegiao);
}

TRDMCadPaises::TRDMCadPaises() {
    Name = u"DMCadPaises"_s;
    TrPaises = NovaTransacao(u"TrPaises"_s);
    QPaises = NovaQuery(u"QPaises"_s, TrPaises,
                        u"select P.PK, P.NOME, P.CODIGOBACEN, P.CODIGOBARUERI\n"
                                       "from PAISES P\n"
                                       "where (:PK = 0 or P.PK = :PK)"_s);
    // The countries are the same for every company and come with the database: the register
    // changes a country's municipal code only, and adds, renames or deletes none.
    NovoUpdateSql(QPaises, {}, u"update PAISES set CODIGOBARUERI = :CODIGOBARUERI where PK = :OLD_PK"_s, {},
                  u"select PK, NOME, CODIGOBACEN, CODIGOBARUERI from PAISES where PK = :PK"_s);
    NovoProvider(u"dspPaises"_s, QPaises);
}

TrDMCadTipoContato::TrDMCadTipoContato() {
    Name = u"DmCadTipoContato"_s;
    TrTipoContato = NovaTransacao(u"TrTipoContato"_s, false);
    QTipoContato = NovaQuery(u"QTipoContato"_s, TrTipoContato,
                             u"select T.PK, T.CODIGO, T.DESCRICAO\n"
                                            "from TIPOCONTATOS T\n"
                                            "where "_s +
                                 CondicaoTipoSelect(u"T"_s, u"TIPOCONTATOS"_s,
                                                    u"CODIGO"_s));
    AtualizaTabela(QTipoContato, u"TIPOCONTATOS"_s,
             {u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s});
    NovoProvider(u"dspCadTipoContato"_s, QTipoContato);
}
