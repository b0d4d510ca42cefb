#pragma once
// The card forms' scenario: MARIA on company 1 (FixtureEmpresas), the bank rows of the banking
// tests, and administrator 30 ("REDE CARTOES", short name "REDE") paying into account 11: credit
// after 30 days with 2,50 % up to 3 instalments and 3,80 % up to 6, debit after 1 day at 1,50 %.
// Two more administrators take the names a fiscal printer's file uses: "VISA CREDITO" (credit,
// 3,00 %, 30 days) and "Dinheiro" (debit, no fee, no days).
#include "ApoioBancario.h"
#include "FixtureEmpresas.h"
#include "platform/core/Currency.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

class CartoesTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        apoiobancario::Cadastros(*cenario_);
        Executa(u"update ADMCARTAOCREDITO set APELIDO = 'REDE', FK_CONTACORRENTE = 11, QTDEDIASCREDITO = 30, "
                "QTDEDIASDEBITO = 1, PERCTAXADEBITO = 1.50 where PK = 30"_s);
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, "
                u"PERCTAXACREDITO) "
                "values (301, 30, 3, 2.50)"_s);
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, "
                u"PERCTAXACREDITO) "
                "values (302, 30, 6, 3.80)"_s);
        Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
                "CARTAODEBITO, QTDEDIASCREDITO, FK_CONTACORRENTE) values (40, 1, 40, 'VISA CREDITO', 'VISA', "
                "'S', "
                "'N', 30, 11)"_s);
        Executa(u"insert into PARCELASADMCARTAOCREDITO (PK, FK_ADMCARTAOCREDITO, NUMEROPARCELAS, "
                u"PERCTAXACREDITO) "
                "values (401, 40, 12, 3.00)"_s);
        Executa(
            u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, APELIDO, CARTAOCREDITO, "
            "CARTAODEBITO, QTDEDIASDEBITO, PERCTAXADEBITO) values (41, 1, 41, 'Dinheiro', 'DINHEIRO', 'N', "
            "'S', 0, 0)"_s);
    }

    // Column values as text ("<null>" for null), one string per row, columns joined by " ".
    QStringList Linhas(const QString& sql) {
        apoiobancario::TBanco b(cenario_->Servidor().CaminhoBanco());
        QStringList r;
        for (const auto& l : b.Le(sql)) {
            QStringList c;
            for (const QString& v : l)
                c << v;
            r << c.join(u' ');
        }
        return r;
    }

    // The account's stored balance on a day equals the sum of its movements.
    void ConfereSaldo(int conta, const QDate& dia) {
        apoiobancario::TBanco b(cenario_->Servidor().CaminhoBanco());
        EXPECT_EQ(apoiobancario::SaldoGuardado(b, conta, dia), apoiobancario::SomaDasLinhas(b, conta, dia));
    }

    // The money rules after every step: a sale is the sum of its gross instalments; what an
    // instalment received (net less open) is the sum of its receipts; a batch is the sum of its
    // receipts; the account's stored balance is the sum of its movements.
    void ConfereDinheiro(const QDate& dia = QDate(2030, 1, 1)) {
        EXPECT_EQ(
            Conta(u"select count(*) from CONTROLECARTAO V where V.VALORVENDA <> (select sum(P.VALORPARCELA) "
                  "from PARCELASCONTROLECARTAO P where P.FK_CONTROLECARTAO = V.PK)"_s),
            0);
        EXPECT_EQ(
            Conta(u"select count(*) from PARCELASCONTROLECARTAO P where P.VALORRECEBER - P.VALOREMABERTO <> "
                  "coalesce((select sum(R.VALORRECEBIDO) from RECEBIMENTOPARCCONTROLECARTAO R where "
                  "R.FK_PARCELASCONTROLECARTAO = P.PK), 0)"_s),
            0);
        EXPECT_EQ(
            Conta(u"select count(*) from MOVTOCONTACORRENTE M where exists (select 1 from "
                  "RECEBIMENTOPARCCONTROLECARTAO R where R.FK_MOVTOCONTACORRENTE = M.PK) and M.VALOR <> "
                  "(select sum(R.VALORRECEBIDO) from RECEBIMENTOPARCCONTROLECARTAO R where "
                  "R.FK_MOVTOCONTACORRENTE = M.PK)"_s),
            0);
        ConfereSaldo(apoiobancario::kConta1, dia);
    }

    // Answers the next modal dialog (the value dialog, a question) with `acao` once it shows.
    static void QuandoModal(std::function<void(QWidget*)> acao) {
        QTimer::singleShot(0, [acao] {
            if (QWidget* w = QApplication::activeModalWidget()) acao(w);
        });
    }

    static Currency Rs(const char* texto) { return Currency::FromString(QString::fromLatin1(texto)).value(); }
};
