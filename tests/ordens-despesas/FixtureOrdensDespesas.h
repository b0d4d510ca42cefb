#pragma once
// Payment orders and fixed expenses over the payables scenario: a payable título of supplier 100
// with two instalments (the second partly settled), a bank and a charge type.
#include "FixtureTitulosPagar.h"
#include "framework/LibAberturas.h"

#include <QDate>

class OrdensDespesasTeste : public TitulosPagarTeste {
protected:
    void SetUp() override {
        TitulosPagarTeste::SetUp();
        for (const char* g : {"G_ORDEMPAGAMENTO", "G_DESPESASFIXAS", "G_BAIXAPAGARRECEBER"})
            Executa(u"alter sequence %1 restart with 899"_s.arg(QLatin1String(g)));
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (9, '999', 'BANCO TESTE')"_s);
        Executa(u"insert into TIPOCOBRANCA (PK, CODIGO, DESCRICAO) values (7, 7, 'CARTEIRA')"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        TitulosPagarTeste::TearDown();
    }
    // Título 600 of 300.00 in two instalments of 150.00; the second has a settlement row of 50.00.
    void TituloComBaixa() {
        Dados().Titulo(600, 1, "P", QDate(2026, 3, 2));
        Executa(u"update TITULOPAGARRECEBER set VALORORIGINAL = 300, VALORTOTAL = 300, QUANTIDADEPARCELAS = 2 "
                "where PK = 600"_s);
        Dados().Parcela(601, 600, 1, QDate(2026, 4, 10), u"150"_s);
        Dados().Parcela(602, 600, 2, QDate(2026, 5, 10), u"150"_s);
        Executa(u"update PARCPAGARRECEBER set FK_TIPOPAGAMENTORECEBIMENTO = 1 where PK = 602"_s);
        Dados().Baixa(610, 1, "P", QDate(2026, 3, 20));
        Dados().Paga(620, 610, 602, u"150"_s, u"50"_s, false);
    }
    // A column of a row as text ("" for null).
    QString Texto(const QString& sql) {
        const QVariant v = Valor(sql);
        return v.isNull() ? QString() : v.toString().trimmed();
    }
};
