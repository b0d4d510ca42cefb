#include "server/urDmCadastrosEntidades.h"

#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"

namespace {

// Rows of the company's group or of the company (the client sets one of the two parameters).
QString Escopo(const QString& a) {
    return QStringLiteral("(%1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS or %1.FK_EMPRESAS = :FK_EMPRESAS)")
        .arg(a);
}

// The four statements of a register's table (`colunas` starts with PK).
void Atualiza(TrDmAbstractLumetra& m, TCvQuery* q, const QString& tabela, const QStringList& colunas) {
    QStringList params, sets;
    for (const QString& c : colunas) {
        params << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    m.NovoUpdateSql(
        q,
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(tabela, colunas.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
        QStringLiteral("update %1 set %2 where PK = :OLD_PK").arg(tabela, sets.join(QStringLiteral(", "))),
        QStringLiteral("delete from %1 where PK = :OLD_PK").arg(tabela),
        QStringLiteral("select %1 from %2 where PK = :PK").arg(colunas.join(QStringLiteral(", ")), tabela));
}

} // namespace

QString CondicaoTipoSelect(const QString& alias, const QString& tabela, const QString& colunaOrdem,
                           const QString& escopoX) {
    const QString onde = escopoX.isEmpty() ? QString() : QStringLiteral(" where ") + escopoX;
    return QStringLiteral("((:TipoSelect = 1 and %1.%3 = (select min(X.%3) from %2 X%4))\n"
                          "  or (:TipoSelect = 2 and %1.%3 = (select max(X.%3) from %2 X%4))\n"
                          "  or (:TipoSelect = 3 and %1.PK = :PK)\n"
                          "  or (:TipoSelect = 4))")
        .arg(alias, tabela, colunaOrdem, onde);
}

TrDMCadGrupoEntidades::TrDMCadGrupoEntidades() {
    Name = QStringLiteral("DmCadGrupoEntidades");
    TrGrupoEntidades = NovaTransacao(QStringLiteral("TrGrupoEntidades"));
    QGrupoEntidades = NovaQuery(
        QStringLiteral("QGrupoEntidades"), TrGrupoEntidades,
        QStringLiteral("select G.PK, G.CODIGOGRUPO, G.DESCRICAO, G.UTILIZACLIENTES, G.UTILIZAFORNECEDORES,\n"
                       "  G.FK_EMPRESAS, G.FK_GRUPOEMPRESAS\n"
                       "from GRUPOENTIDADES G\n"
                       "where ") +
            Escopo(QStringLiteral("G")) + QStringLiteral("\n  and ") +
            CondicaoTipoSelect(QStringLiteral("G"), QStringLiteral("GRUPOENTIDADES"),
                               QStringLiteral("CODIGOGRUPO"), Escopo(QStringLiteral("X"))));
    Atualiza(*this, QGrupoEntidades, QStringLiteral("GRUPOENTIDADES"),
             {QStringLiteral("PK"), QStringLiteral("CODIGOGRUPO"), QStringLiteral("DESCRICAO"),
              QStringLiteral("UTILIZACLIENTES"), QStringLiteral("UTILIZAFORNECEDORES"),
              QStringLiteral("FK_EMPRESAS"), QStringLiteral("FK_GRUPOEMPRESAS")});
    qHistoricosGrupoEntidades = NovaQuery(
        QStringLiteral("qHistoricosGrupoEntidades"), TrGrupoEntidades,
        QStringLiteral("select HG.PK, HG.FK_GRUPOENTIDADES, HG.FK_HISTORICO, H.CODIGOHISTORICO, H.DESCRICAO\n"
                       "from HISTORICOSGRUPOENTIDADES HG\n"
                       "left join HISTORICO H on H.PK = HG.FK_HISTORICO\n"
                       "where HG.FK_GRUPOENTIDADES = :PK"));
    // the history's code and description are shown only: the row stores the key
    Atualiza(*this, qHistoricosGrupoEntidades, QStringLiteral("HISTORICOSGRUPOENTIDADES"),
             {QStringLiteral("PK"), QStringLiteral("FK_GRUPOENTIDADES"), QStringLiteral("FK_HISTORICO")});
    LigaDetalhe(qHistoricosGrupoEntidades, QGrupoEntidades, QStringLiteral("FK_GRUPOENTIDADES"));
    NovoProvider(QStringLiteral("dspCadGrupoEntidades"), QGrupoEntidades);
}

TrDMCadRegiao::TrDMCadRegiao() {
    Name = QStringLiteral("DmCadRegiao");
    trRegiao = NovaTransacao(QStringLiteral("trRegiao"));
    QRegiao =
        NovaQuery(QStringLiteral("QRegiao"), trRegiao,
                  QStringLiteral("select R.PK, R.CODREGIAO, R.FK_GRUPOEMPRESAS, R.DESCRICAO, R.FK_EMPRESAS,\n"
                                 "  R.OBSERVACAO\n"
                                 "from REGIAO R\n"
                                 "where ") +
                      Escopo(QStringLiteral("R")) + QStringLiteral("\n  and ") +
                      CondicaoTipoSelect(QStringLiteral("R"), QStringLiteral("REGIAO"),
                                         QStringLiteral("CODREGIAO"), Escopo(QStringLiteral("X"))));
    Atualiza(*this, QRegiao, QStringLiteral("REGIAO"),
             {QStringLiteral("PK"), QStringLiteral("CODREGIAO"), QStringLiteral("FK_GRUPOEMPRESAS"),
              QStringLiteral("DESCRICAO"), QStringLiteral("FK_EMPRESAS"), QStringLiteral("OBSERVACAO")});
    NovoProvider(QStringLiteral("dspCadRegiao"), QRegiao);
}

TRDMCadPaises::TRDMCadPaises() {
    Name = QStringLiteral("DMCadPaises");
    TrPaises = NovaTransacao(QStringLiteral("TrPaises"));
    QPaises = NovaQuery(QStringLiteral("QPaises"), TrPaises,
                        QStringLiteral("select P.PK, P.NOME, P.CODIGOBACEN, P.CODIGOBARUERI\n"
                                       "from PAISES P\n"
                                       "where (:PK = 0 or P.PK = :PK)"));
    Atualiza(*this, QPaises, QStringLiteral("PAISES"),
             {QStringLiteral("PK"), QStringLiteral("NOME"), QStringLiteral("CODIGOBACEN"),
              QStringLiteral("CODIGOBARUERI")});
    NovoProvider(QStringLiteral("dspPaises"), QPaises);
}

TrDMCadTipoContato::TrDMCadTipoContato() {
    Name = QStringLiteral("DmCadTipoContato");
    TrTipoContato = NovaTransacao(QStringLiteral("TrTipoContato"), false);
    QTipoContato = NovaQuery(QStringLiteral("QTipoContato"), TrTipoContato,
                             QStringLiteral("select T.PK, T.CODIGO, T.DESCRICAO\n"
                                            "from TIPOCONTATOS T\n"
                                            "where ") +
                                 CondicaoTipoSelect(QStringLiteral("T"), QStringLiteral("TIPOCONTATOS"),
                                                    QStringLiteral("CODIGO")));
    Atualiza(*this, QTipoContato, QStringLiteral("TIPOCONTATOS"),
             {QStringLiteral("PK"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")});
    NovoProvider(QStringLiteral("dspCadTipoContato"), QTipoContato);
}
