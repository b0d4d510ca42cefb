#pragma once
// The reconciliation over the movement scenario (MARIA on company 1; accounts 11 and 12 of company
// 1, current accounts of type 1): account 11 kept as "12345-6" while the bank writes 123456, the
// statement fixtures of tests/fixtures/conciliacao, entity 100 "ACME LTDA" of group 10 and the
// títulos helpers; the openers of other forms replaced by stand-ins that remember their arguments.
#include "ApoioTitulos.h"
#include "FixtureMovimentos.h"
#include "framework/LibAberturas.h"

#include <QDate>
#include <QVariantList>

class ConciliacaoTeste : public MovimentosTeste {
protected:
    void SetUp() override {
        MovimentosTeste::SetUp();
        Executa(u"update CONTACORRENTE set FK_TIPOCONTA = 1 where PK in (11, 12, 13, 14)"_s);
        Executa(u"update CONTACORRENTE set CONTACORRENTE = '12345-6' where PK = 11"_s);
        Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, NOMEREDUZIDO, FK_GRUPOEMPRESAS, CLIENTE, FORNECEDOR) "
                "values (100, 100, 'ACME LTDA', 'ACME', 10, 'S', 'S')"_s);
        Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (1, 1, 'DUPLICATA')"_s);
        for (const char* g : {"G_BAIXAPAGARRECEBER", "G_PARCELASPAGASBAIXA"})
            Executa(u"alter sequence %1 restart with 699"_s.arg(QLatin1String(g)));
    }
    void TearDown() override {
        for (const QString& n : {u"AbreCadLancamentoContaCorrente"_s, u"AbreCadTransferenciaContaCorrente"_s,
                                 u"AbreBaixaPagarReceberPorConciliacao"_s, u"AbreCadCreditosEntidades"_s,
                                 u"AbreRetornoCNAB"_s})
            RemoveAbertura(n);
        MovimentosTeste::TearDown();
    }
    static QString Extrato(const char* nome) {
        return QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/conciliacao/") + QString::fromLatin1(nome);
    }
    // A movement of account 11 written straight into the database: clearing date (null when not
    // given), link, statement identifier.
    void MovimentoConta(int pk, const char* dc, const char* valor, const char* emissao, const char* compensacao,
                        const char* vinculado = "N", const char* id = nullptr, int conta = 11) {
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO, IDLCTOBANCO) values (%1, 1, %2, "
                "'%3', %4, '%5', %6, '%7', 'MOV %1', %8)"_s.arg(QString::number(pk), QString::number(conta),
                                                                QLatin1String(dc), QLatin1String(valor),
                                                                QLatin1String(emissao))
                    .arg(compensacao ? u"'"_s + QLatin1String(compensacao) + u"'"_s : u"null"_s,
                         QLatin1String(vinculado), id ? u"'"_s + QLatin1String(id) + u"'"_s : u"null"_s));
    }
    // Text of a movement's clearing, link and identifier: "2026-03-10 N F001".
    QString Estado(int pk) {
        return Valor(u"select coalesce(cast(DATACOMPENSACAO as varchar(10)), '-') || ' ' || VINCULADO || ' ' || "
                     "coalesce(IDLCTOBANCO, '-') from MOVTOCONTACORRENTE where PK = %1"_s.arg(pk))
            .toString();
    }
    // The stored balance of account 11 against its movements: the cleared ones in the balance, the
    // linked ones in their own totals.
    void ConfereSaldo(int conta = 11) {
        EXPECT_EQ(SaldoSistema(conta),
                  Texto(Valor(u"select sum(case when DEBITOCREDITO = 'C' then VALOR else -VALOR end) from "
                              "MOVTOCONTACORRENTE where FK_CONTACORRENTE = %1 and VINCULADO <> 'S'"_s.arg(conta))));
        EXPECT_EQ(Texto(Valor(u"select S.NVINCULADOCREDITO - S.NVINCULADODEBITO from "
                              "P_SALDOCONTACORRENTE(%1, '2099-12-31') S"_s.arg(conta))),
                  Texto(Valor(u"select sum(case when DEBITOCREDITO = 'C' then VALOR else -VALOR end) from "
                              "MOVTOCONTACORRENTE where FK_CONTACORRENTE = %1 and VINCULADO = 'S'"_s.arg(conta))));
    }
    apoiotitulos::TDados Dados() { return apoiotitulos::TDados(*cenario_); }
    // An open instalment `pk` of título pk / 10 of side `lado` (document "P<pk>").
    void Parcela(int pk, const char* lado, const char* valor, const QDate& vencimento) {
        const int titulo = pk / 10;
        if (Conta(u"select count(*) from TITULOPAGARRECEBER where PK = %1"_s.arg(titulo)) == 0)
            Dados().Titulo(titulo, cenario::kMatriz, lado, QDate(2026, 3, 1));
        Dados().Parcela(pk, titulo, pk % 10, vencimento, QString::fromLatin1(valor));
    }
    int Status(int parcela) { return Conta(u"select FK_STATUS from PROC_STATUSATUALPARCTITULO(%1)"_s.arg(parcela)); }
    // A stand-in for another form's opener: its arguments are kept, its answer given.
    void Substitui(const QString& nome, std::function<QVariant(const QVariantList&)> resposta) {
        RegistraAbertura(nome, [this, nome, resposta](QWidget*, const QVariantList& a) {
            Chamadas << nome;
            Argumentos = a;
            return resposta(a);
        });
    }
    QStringList Chamadas;
    QVariantList Argumentos;
};
