#pragma once
// The client side of the instalment life cycle: MARIA on company 1 (EmpresasTeste), the
// entities, document type and accounts of the títulos tests, and small títulos written straight
// into the database.
#include "ApoioTitulos.h"
#include "FixtureEmpresas.h"
#include "platform/core/DateTime.h"

#include <QDate>

class CicloParcelasTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        D().Cadastros();
    }
    void TearDown() override {
        // the messages the user would have read, for a failed case
        if (HasFailure())
            for (const QString& t : Textos)
                ADD_FAILURE() << "mensagem: " << t.toStdString();
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
    apoiotitulos::TDados D() { return apoiotitulos::TDados(*cenario_); }
    // A título of `n` instalments of `valor` each, due on the 10th of the months after emission;
    // the título's total adds them up. Instalment keys follow the título's: pk + 1 ... pk + n.
    void Titulo(int pk, const char* lado, int n, const QString& valor, const QDate& emissao = QDate(2026, 3, 2)) {
        D().Titulo(pk, 1, lado, emissao);
        for (int i = 1; i <= n; ++i)
            D().Parcela(pk + i, pk, i, QDate(2026, 3 + i, 10), valor);
        Executa(u"update PARCPAGARRECEBER set DATAPREVISAO = DATAVENCIMENTO where FK_TITULOPAGARRECEBER = %1"_s.arg(pk));
        Executa(u"update TITULOPAGARRECEBER set VALORTOTAL = %1 * %2, QUANTIDADEPARCELAS = %2 where PK = %3"_s
                    .arg(valor)
                    .arg(n)
                    .arg(pk));
    }
    int Status(int parcela) {
        return Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela));
    }
    static TDateTime Dia(int a, int m, int d) { return FromQDate(QDate(a, m, d)); }
};
