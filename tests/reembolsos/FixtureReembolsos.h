#pragma once
// Reimbursements over the scenario of the payable títulos (customers 100 and 101 of group 10,
// condition 801 of two instalments 30/60, classes, centres, centre 402 linked to customer 101):
// reimbursements and calculations written straight into the database, and the forms opened with
// every right and the dialogs answered by script.
#include "FixtureTitulosPagar.h"
#include "framework/LibAberturas.h"

class ReembolsosTeste : public TitulosPagarTeste {
protected:
    void SetUp() override {
        TitulosPagarTeste::SetUp();
        for (const char* g : {"G_REEMBOLSOS", "G_APURACAOREEMBOLSOS"})
            Executa(u"alter sequence %1 restart with 899"_s.arg(QLatin1String(g)));
        Executa(u"update CENTROCUSTO set FK_ENTIDADES = 101 where PK = 402"_s);
        // three instalments 30/60/90
        Executa(
            u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
            "PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO, UTILIZATITULOSPAGAR, UTILIZATITULOSRECEBER) "
            "values (804, 10, 4, '30/60/90', 3, '30-33,333333;60-33,333333;90-33,333334;', 6, 'N', 'S')"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        TitulosPagarTeste::TearDown();
    }
    // A reimbursement of company 1 ("C" credit, "D" debit), free unless a calculation or a payable
    // título is given.
    void Reembolso(int pk, int codigo, int cliente, const char* valor, const char* dc, int apuracao = 0,
                   int titulo = 0, const char* data = "2026-11-10") {
        Executa(
            u"insert into REEMBOLSOS (PK, FK_EMPRESAS, CODIGO, FK_ENTIDADES, DATA, VALOR, DEBITOCREDITO, "
            "DESCRICAOHISTORICO, FK_APURACAOREEMBOLSOS, FK_TITULOPAGARRECEBER) values (%1, 1, %2, %3, '%4', "
            "%5, '%6', 'REEMBOLSO %1', %7, %8)"_s.arg(pk)
                .arg(codigo)
                .arg(cliente)
                .arg(QLatin1String(data), QLatin1String(valor), QLatin1String(dc))
                .arg(apuracao == 0 ? u"null"_s : QString::number(apuracao))
                .arg(titulo == 0 ? u"null"_s : QString::number(titulo)));
    }
    void Apuracao(int pk, int codigo, int cliente, const char* data = "2026-11-30") {
        Executa(u"insert into APURACAOREEMBOLSOS (PK, FK_EMPRESAS, CODIGO, FK_ENTIDADES, DATA, VALOR) values "
                "(%1, 1, %2, %3, '%4', 0)"_s.arg(pk)
                    .arg(codigo)
                    .arg(cliente)
                    .arg(QLatin1String(data)));
    }
    // Company 1 numbers its reimbursements and calculations.
    void Numera() {
        Executa(
            u"insert into PARAMETRONUMERACAO (PK, FK_EMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) "
            "select 9001, 1, PK, 'S', 0 from TIPOCADASTRO where DESCRICAO = 'REEMBOLSOS'"_s);
    }
    QString Texto1(const QString& sql) { return Valor(sql).toString(); }
};
