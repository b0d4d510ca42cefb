#pragma once
// What the settlement tests share: the company scenario with MARIA on company 1, supplier/client
// 100 "ACME LTDA", accounts 1 and 2, and the checks of what a saved settlement left in the
// database, read beside the server: every row's arithmetic, the header as the sum of its rows,
// the bank movement as the header, and each instalment's open value and status as its rows say.
#include "ApoioTitulos.h"
#include "FixtureEmpresas.h"
#include "platform/dataset/Field.h"

#include <QDate>

class BaixasTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Dados().Cadastros();
    }
    apoiotitulos::TDados Dados() { return apoiotitulos::TDados(*cenario_); }

    // An instalment `pk` of título `pk / 10` of side `lado`, issued 01/03/2026: value, due date,
    // grace and discount dates, interest, late-fee and discount rates.
    void Parcela(int pk, const char* lado, const QString& valor, const QDate& vencimento,
                 const QDate& prazoMulta = {}, const QDate& prazoDesconto = {}, const QString& juros = u"0"_s,
                 const QString& multa = u"0"_s, const QString& desconto = u"0"_s) {
        const int titulo = pk / 10;
        if (Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(titulo)) == 0)
            Dados().Titulo(titulo, cenario::kMatriz, lado, QDate(2026, 3, 1));
        auto data = [](const QDate& d) { return d.isValid() ? u"'"_s + apoiotitulos::Data(d) + u"'"_s : u"null"_s; };
        Dados().Parcela(pk, titulo, pk % 10, vencimento, valor, {},
                        u", DATAPRAZOMULTA, DATAPRAZODESCONTO, PERCENTUALJUROS, PERCENTUALMULTA, "
                        "PERCENTUALDESCONTO"_s,
                        u", %1, %2, %3, %4, %5"_s.arg(data(prazoMulta), data(prazoDesconto), juros, multa, desconto));
    }

    // Every check of a saved settlement; empty when all hold, else what failed.
    QString Conservacao(int pkBaixa) {
        QStringList falhas;
        const QString b = QString::number(pkBaixa);
        if (Conta(u"select count(*) from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1 and "
                  "coalesce(VALORBAIXA, 0) <> coalesce(VALORPARCELAPAGO, 0) + coalesce(VALORJUROS, 0) + "
                  "coalesce(VALORMORA, 0) - coalesce(VALORDESCONTO, 0) - coalesce(VALORABATIMENTOS, 0)"_s.arg(b)) != 0)
            falhas << u"linha P + J + M - D - A <> pago"_s;
        if (Conta(u"select count(*) from BAIXAPAGARRECEBER B where B.PK = %1 and B.VALORPAGOBAIXA <> "
                  "(select coalesce(sum(L.VALORBAIXA), 0) from PARCELASPAGASBAIXA L where "
                  "L.FK_BAIXAPAGARRECEBER = B.PK)"_s.arg(b)) != 0)
            falhas << u"cabeçalho <> soma das linhas"_s;
        // a settlement with an account and a kind that moves money has exactly its movement; one
        // that moved none (all of it discounted) has no movement of 0,00
        const bool movimenta =
            Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = %1 and FK_CONTACORRENTE is not null and "
                  "coalesce(FK_TIPOPAGAMENTORECEBIMENTO, 0) not in (3, 4, 10, 11) and "
                  "coalesce(SUPRIMEINSERTMVTOBANCO, 'N') <> 'S' and coalesce(VALORPAGOBAIXA, 0) <> 0"_s.arg(b)) == 1;
        const int movimentos = Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER = %1"_s.arg(b));
        if (movimenta) {
            if (movimentos != 1) falhas << u"movimentos: %1"_s.arg(movimentos);
            if (Conta(u"select count(*) from MOVTOCONTACORRENTE M join BAIXAPAGARRECEBER B on B.PK = "
                      "M.FK_BAIXAPAGARRECEBER where B.PK = %1 and M.VALOR = B.VALORPAGOBAIXA"_s.arg(b)) != 1)
                falhas << u"movimento <> cabeçalho"_s;
        } else if (movimentos != 0) {
            falhas << u"movimento sem conta"_s;
        }
        // each instalment: open = total - settled (0 after a total row), status 10 or 11
        const QString parcelas =
            u"select distinct FK_PARCELAPAGARRECEBER from PARCELASPAGASBAIXA where FK_BAIXAPAGARRECEBER = %1"_s.arg(b);
        if (Conta(u"select count(*) from PARCPAGARRECEBER P where P.PK in (%1) and P.VALOREMABERTOPARCELA <> "
                  "iif(exists(select 1 from PARCELASPAGASBAIXA L where L.FK_PARCELAPAGARRECEBER = P.PK and "
                  "L.BAIXATOTAL = 'S'), 0, maxvalue(P.VALORTOTAL - (select coalesce(sum(L.VALORPARCELAPAGO), 0) "
                  "from PARCELASPAGASBAIXA L where L.FK_PARCELAPAGARRECEBER = P.PK), 0))"_s.arg(parcelas)) != 0)
            falhas << u"valor em aberto"_s;
        if (Conta(u"select count(*) from PARCPAGARRECEBER P join PROC_STATUSATUALPARCTITULO(P.PK) S on 1 = 1 "
                  "where P.PK in (%1) and S.FK_STATUS <> iif(P.VALOREMABERTOPARCELA = 0, 11, 10)"_s.arg(parcelas)) != 0)
            falhas << u"situação"_s;
        return falhas.join(u"; "_s);
    }
    int Status(int parcela) {
        return Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela));
    }
    QString Aberto(int parcela) {
        return Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = %1"_s.arg(parcela)).toString();
    }
    static TDateTime Dia(int a, int m, int d) { return FromQDate(QDate(a, m, d)); }
    static QString Texto(TClientDataSet& ds, const char16_t* campo) {
        return ds.FieldByName(QString::fromUtf16(campo))->AsCurrency().ToString(QLatin1Char('.'), 2);
    }
};
