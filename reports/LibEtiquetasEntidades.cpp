#include "reports/LibEtiquetasEntidades.h"

#include "platform/core/DateTime.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString DataParametro(double Data) {
    if (Data == 0) return u"30.12.1899"_s;
    return QDate(1899, 12, 30).addDays(qint64(Data)).toString(u"dd.MM.yyyy"_s);
}

QString Flag(bool v) {
    return v ? u"S"_s : u"N"_s;
}

} // namespace

bool DiaMes(const QString& Texto, int& Dia, int& Mes) {
    const QStringList p = Texto.trimmed().split(u'/');
    if (p.size() != 2) return false;
    bool okd = false, okm = false;
    Dia = p[0].trimmed().toInt(&okd);
    Mes = p[1].trimmed().toInt(&okm);
    return okd && okm && Mes >= 1 && Mes <= 12 && Dia >= 1 && Dia <= 31;
}

bool NascimentoEmOrdem(const QString& Inicial, const QString& Final) {
    int di = 0, mi = 0, df = 0, mf = 0;
    if (!DiaMes(Inicial, di, mi) || !DiaMes(Final, df, mf)) return true;
    // The days of one year: month first, then day (29/02 keeps its place after 28/02).
    return mi * 100 + di <= mf * 100 + df;
}

QList<QPair<QString, QVariant>> ParametrosEtiquetasEntidades(const TCriteriosEtiquetasEntidades& c,
                                                             int PkEmpresa, int PkGrupoEmpresas) {
    int di = 1, mi = 1, df = 31, mf = 12;
    DiaMes(c.NascimentoInicial, di, mi);
    DiaMes(c.NascimentoFinal, df, mf);
    return {{u"iFK_Empresas"_s, PkEmpresa},
            {u"iFK_GrupoEmpresas"_s, PkGrupoEmpresas},
            {u"iFK_TipoEndereco"_s, c.FkTipoEndereco},
            {u"iFK_GrupoCliente"_s, c.FkGrupoCliente},
            {u"iFK_GrupoFornecedor"_s, c.FkGrupoFornecedor},
            {u"iFK_Situacao"_s, c.FkSituacao},
            {u"iFK_TipoConceito"_s, c.FkTipoConceito},
            {u"iFK_TipoBloqueio"_s, c.FkTipoBloqueio},
            {u"iFK_Paises"_s, c.FkPaises},
            {u"iFK_Regiao"_s, c.FkRegiao},
            {u"iFK_Estado"_s, c.FkEstado},
            {u"iCodigoMunicipio"_s, c.CodigoMunicipio},
            {u"sPessoaJuridica"_s, Flag(c.PessoaJuridica)},
            {u"sPessoaFisica"_s, Flag(c.PessoaFisica)},
            {u"sCliente"_s, Flag(c.Cliente)},
            {u"sFornecedor"_s, Flag(c.Fornecedor)},
            {u"sTransportadora"_s, Flag(c.Transportadora)},
            {u"iCodigoInicial"_s, c.CodigoInicial},
            {u"iCodigoFinal"_s, c.CodigoFinal},
            {u"dCadastroInicial"_s, DataParametro(c.CadastroInicial)},
            {u"dCadastroFinal"_s, DataParametro(c.CadastroFinal)},
            {u"iDiaNascInicial"_s, di},
            {u"iMesNascInicial"_s, mi},
            {u"iDiaNascFinal"_s, df},
            {u"iMesNascFinal"_s, mf},
            {u"sCepInicial"_s, c.CepInicial},
            {u"sCepFinal"_s, c.CepFinal}};
}
