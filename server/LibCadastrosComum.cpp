#include "server/LibCadastrosComum.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "server/CLibDataSetProvider.h"

using namespace Qt::StringLiterals;

namespace cadastros {

QString EscopoEmpresaGrupo(const QString& a) {
    return u"(%1.FK_EMPRESAS = :FK_EMPRESAS or %1.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS)"_s.arg(a);
}

QString LimiteData(const QString& coluna, const QString& operador, const QString& nome) {
    return u"(cast(:%1 as date) = date '1899-12-30' or %2 %3 :%1)"_s.arg(nome, coluna, operador);
}

namespace {

const QStringList kDonosContaContabil = {u"FK_HISTORICO"_s, u"FK_ADMCARTAOCREDITO"_s, u"FK_CONTACORRENTE"_s,
                                         u"FK_ENTIDADES"_s};

QString ListaTipos(const QList<int>& tipos) {
    QStringList t;
    for (int x : tipos)
        t << QString::number(x);
    return t.join(u", "_s);
}

} // namespace

TCvQuery* ContasContabeisDoDono(TrDmAbstractLumetra& m, TCvTransaction* t, TCvQuery* mestre,
                                const QString& dono, const QList<int>& tipos) {
    QStringList colunas{u"PK"_s};
    colunas << kDonosContaContabil << u"FK_TIPOCONTACONTABIL"_s << u"FK_EMPRESAS"_s << u"CONTA"_s;
    QStringList lidas;
    for (const QString& c : colunas)
        lidas << u"CC."_s + c;
    TCvQuery* q = m.NovaQuery(u"QContaContabil"_s, t,
                              u"select %1\nfrom CONTACONTABILANALITICA CC\nwhere CC.%2 = :PK"_s.arg(
                                  lidas.join(u", "_s), dono));
    const QString doDono = u"\nwhere PK = :OLD_PK and %1 = :OLD_%1 and FK_TIPOCONTACONTABIL in (%2)"_s.arg(
        dono, ListaTipos(tipos));
    m.NovoUpdateSql(
        q,
        u"insert into CONTACONTABILANALITICA (PK, %1, FK_TIPOCONTACONTABIL, FK_EMPRESAS, CONTA)\n"
        "values (:PK, :%1, :FK_TIPOCONTACONTABIL, :FK_EMPRESAS, :CONTA)"_s.arg(dono),
        u"update CONTACONTABILANALITICA set FK_TIPOCONTACONTABIL = :FK_TIPOCONTACONTABIL,\n"
        "  FK_EMPRESAS = :FK_EMPRESAS, CONTA = :CONTA"_s +
            doDono,
        u"delete from CONTACONTABILANALITICA"_s + doDono,
        u"select %1 from CONTACONTABILANALITICA where PK = :PK"_s.arg(colunas.join(u", "_s)));
    m.LigaDetalhe(q, mestre, dono);
    return q;
}

void ConfereContasContabeis(TCvDataSetProvider& provedor, const TCvQuery* contas, const QString& dono,
                            const QList<int>& tipos) {
    provedor.ValidaLinhaDetalhe.push_back({contas, [dono, tipos](const TLinhaAplicada& l) {
        const auto doCadastro = [&](const std::optional<qint64>& tipo) {
            return tipo && tipos.contains(int(*tipo));
        };
        if (l.Tipo == 1 || l.Tipo == 3) {
            if (!doCadastro(l.ChaveOriginal(u"FK_TIPOCONTACONTABIL")))
                throw Exception(u"A conta contábil não pertence a este cadastro."_s);
        }
        if (l.Tipo != 1 && l.Tipo != 2) return;
        if (!doCadastro(l.ChaveNova(u"FK_TIPOCONTACONTABIL")))
            throw Exception(u"Tipo de conta contábil não permitido neste cadastro."_s);
        for (const QString& outro : kDonosContaContabil)
            if (outro != dono && l.Escreve(outro))
                throw Exception(u"A conta contábil não pertence a este cadastro."_s);
    }});
}

} // namespace cadastros
