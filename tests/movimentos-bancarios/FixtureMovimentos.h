#pragma once
// Bank movements over the company scenario: MARIA on company 1, two banks with an agency each,
// accounts 11 and 12 of company 1 (the same number at two banks, in reais), 13 in dollars, 14 of
// company 3; classes 300 (a group title) to 302, cost centres 401 and 402, area 501, histories 601
// (class 301, centre 401) and 602 (nothing); the company's financial configuration with the three
// apportionments in use; the forms opened with every right and the dialogs answered by script.
#include "FixtureRateio.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"

class MovimentosTeste : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        for (const char* g : {"G_MOVTOCONTACORRENTE", "G_APROPRIACAOCLASSFINANCEIRA",
                              "G_APROPRIACAOCENTROCUSTO", "G_APROPRIACAOAREAS"})
            Executa(u"alter sequence %1 restart with 899"_s.arg(QLatin1String(g)));
        Executa(u"insert into MOEDAS (PK, CODIGO, DESCRICAO, SIMBOLO) values (2, 2, 'Dolar', 'US$')"_s);
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 999, 'BANCO UM', 'UM')"_s);
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 998, 'BANCO DOIS', 'D')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (901, 901, '0001', 'CENTRO')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (902, 902, '0002', 'NORTE')"_s);
        const char* contas[] = {"(11, 1, 901, '11111', 'S', 1)", "(12, 1, 902, '11111', 'S', 1)",
                                "(13, 1, 901, '33333', 'S', 2)", "(14, 3, 901, '44444', 'S', 1)"};
        for (const char* c : contas)
            Executa(
                u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, FK_MOEDAS) "
                "values "_s +
                QLatin1String(c));
        Classe(300, u"01.01.   "_s, u"DESPESAS"_s);
        Classe(301, u"01.01.001"_s, u"MATERIAL"_s);
        Classe(302, u"01.01.002"_s, u"SERVICOS"_s);
        Executa(u"update CLASSFINANCEIRA set TITULOGRUPO = 'S' where PK = 300"_s);
        CentroCusto(401, 1, u"ADMINISTRACAO"_s);
        CentroCusto(402, 2, u"PRODUCAO"_s);
        Area(501, 1, u"LOJA"_s, 0, 0);
        Executa(
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, FK_CLASSFINANCEIRA, "
            "FK_CENTROCUSTO, UTILIZAMOVTOBANCARIO) values (601, 10, 1, 'TARIFA BANCARIA', 301, 401, 'S')"_s);
        Executa(
            u"insert into HISTORICO (PK, FK_GRUPOEMPRESAS, CODIGOHISTORICO, DESCRICAO, UTILIZAMOVTOBANCARIO) "
            "values (602, 10, 2, 'DEPOSITO', 'S')"_s);
        Configura(1, {u"UTILIZACLASSFINANCEIRA"_s, u"UTILIZARATEIOCENTROCUSTO"_s, u"UTILIZARATEIOAREAS"_s});
        Liga({"APROPCLASSFINANOBRIGATORIO", "APROPCENTROCUSTOOBRIGATORIO", "APROPAREAOBRIGATORIO",
              "USAMOVIMENTOVINCULADO", "USATIPODOCUMENTO"},
             "N");
    }
    // Switches of company 1's configuration ("S" unless given).
    void Liga(std::initializer_list<const char*> colunas, const char* valor = "S") {
        for (const char* c : colunas)
            Executa(u"update CONFIGURACAOFINANCEIRO set %1 = '%2' where FK_EMPRESA = 1"_s.arg(
                QLatin1String(c), QLatin1String(valor)));
        AtualizaConfigFinan();
    }
    // A movement written straight into the database (extra: more columns and their values).
    void Movimento(int pk, int conta, const char* dc, const char* valor, const char* data = "2026-03-10",
                   const QString& colunas = {}, const QString& valores = {}) {
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR, "
                "DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DESCRICAOHISTORICO%1) values (%2, 1, %3, '%4', %5, "
                "'%6', "
                "'%6', 'N', 'MOV %2'%7)"_s.arg(colunas, QString::number(pk), QString::number(conta),
                                               QLatin1String(dc), QLatin1String(valor), QLatin1String(data),
                                               valores));
    }
    static Currency Rs(const char* texto) { return *Currency::FromString(QString::fromLatin1(texto)); }
    static QString Texto(Currency c) { return c.ToString(u'.', 2); }
    static QString Texto(const QVariant& v) {
        return v.isNull() ? u"0.00"_s : Currency::FromString(v.toString())->ToString(u'.', 2);
    }
    // The stored balance of an account against the sum of its movements (both as text).
    QString SaldoSistema(int conta, const char* data = "2099-12-31") {
        return Texto(Valor(
            u"select S.NSALDO from P_SALDOCONTACORRENTE(%1, '%2') S"_s.arg(conta).arg(QLatin1String(data))));
    }
    QString SomaMovimentos(int conta) {
        return Texto(Valor(u"select sum(case when DEBITOCREDITO = 'C' then VALOR else -VALOR end) from "
                           "MOVTOCONTACORRENTE where FK_CONTACORRENTE = %1"_s.arg(conta)));
    }
    // Σ of an apportionment table's values for a movement.
    QString SomaApropriacao(const char* tabela, int movimento) {
        return Texto(
            Valor(u"select sum(VALOR) from %1 where FK_MOVTOCONTACORRENTE = %2"_s.arg(QLatin1String(tabela))
                      .arg(movimento)));
    }
};
