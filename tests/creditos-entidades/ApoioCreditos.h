#pragma once
// The entity credits' scenario: MARIA on company 1 (FixtureEmpresas) with the bank rows of the
// banking tests (account 11 of bank 999 branch 0001 "CENTRO", card administrator 30), a customer
// and a supplier of the group, and operation 2, a credit that a settlement writes.
#include "ApoioBancario.h"
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"

#include <QString>

using namespace Qt::StringLiterals;

class CreditosTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        apoiobancario::Cadastros(*cenario_);
        Executa(
            u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, CLIENTE, FORNECEDOR) "
            "values (301, 301, 'ALFA CLIENTE LTDA', 1, 10, 'S', 'N')"_s);
        Executa(
            u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, FK_GRUPOEMPRESAS, CLIENTE, FORNECEDOR) "
            "values (302, 302, 'ALFA FORNECEDOR LTDA', 1, 10, 'N', 'S')"_s);
        Executa(u"update ADMCARTAOCREDITO set APELIDO = 'REDE', QTDEDIASCREDITO = 30, QTDEDIASDEBITO = 1, "
                "PERCTAXADEBITO = 1.50 where PK = 30"_s);
        Executa(u"insert into TIPOOPERCREDITOENTIDADE (PK, CODIGO, DESCRICAO, DEBITOCREDITO) values (2, 2, "
                "'CREDITO EM BAIXA', 'C')"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
    // A credit stored as its origin would store it.
    void Credito(int pk, const char* lado, int entidade, int operacao, const char* data, const char* valor,
                 int empresa = 1) {
        Executa(u"insert into CREDITOSENTIDADES (PK, FK_EMPRESAS, CLIENTEFORNECEDOR, FK_ENTIDADES, CODIGO, "
                "FK_TIPOOPERCREDITOENTIDADE, FK_TIPOPAGAMENTORECEBIMENTO, DATA, VALOR, DESCRICAO) values "
                "(%1, %2, "
                "'%3', %4, %1, %5, 1, '%6', %7, 'CREDITO %1')"_s.arg(pk)
                    .arg(empresa)
                    .arg(QString::fromLatin1(lado))
                    .arg(entidade)
                    .arg(operacao)
                    .arg(QString::fromLatin1(data), QString::fromLatin1(valor)));
    }
    QString Saldo(int pk) {
        return Valor(u"select SALDO from CREDITOSENTIDADES where PK = %1"_s.arg(pk)).toString();
    }
};
