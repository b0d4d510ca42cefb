#pragma once
// What the entity label selection hands the server: the criteria of the filter form as the
// parameters of the selection provider, and the checks of the birthday range.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

struct TCriteriosEtiquetasEntidades {
    int FkTipoEndereco = 0;
    int FkGrupoCliente = 0;
    int FkGrupoFornecedor = 0;
    int FkSituacao = 0;
    int FkTipoConceito = 0;
    int FkTipoBloqueio = 0;
    int FkPaises = 0;
    int FkRegiao = 0;
    int FkEstado = 0;
    int CodigoMunicipio = 0;
    bool PessoaJuridica = true;
    bool PessoaFisica = true;
    bool Cliente = true;
    bool Fornecedor = true;
    bool Transportadora = false;
    int CodigoInicial = 0;
    int CodigoFinal = 0;
    double CadastroInicial = 0; // TDateTime; 0 = no limit
    double CadastroFinal = 0;
    QString NascimentoInicial = QStringLiteral("01/01");
    QString NascimentoFinal = QStringLiteral("31/12");
    QString CepInicial = QStringLiteral("00000-000");
    QString CepFinal = QStringLiteral("99999-999");
};

// The parameters of "dspSelEtiquetasEntidades", in the provider's names, for the logged-in company
// and its group: keys (0 = no filter), 'S'/'N' flags, dates as "dd.mm.yyyy" texts (the empty date
// as "30.12.1899"), days and months of the birthday range, postal codes as shown.
QList<QPair<QString, QVariant>> ParametrosEtiquetasEntidades(const TCriteriosEtiquetasEntidades& Criterios,
                                                             int PkEmpresa, int PkGrupoEmpresas);

// Day and month of a "dd/mm" text; false when it is not one.
bool DiaMes(const QString& Texto, int& Dia, int& Mes);
// The birthday range as two days of the year 2001: false when the initial day comes after the
// final one ("Nascimento Inicial Maior que Nascimento Final").
bool NascimentoEmOrdem(const QString& Inicial, const QString& Final);
