#pragma once
// The client of the company scenario (MARIA on company 1) with the registers the cheque forms
// read: bank 901 with branch 901, the accounts 11 and 12 of company 1 and 13 of company 3, the
// customer 100, and received cheques written straight into the database.
#include "FixtureEmpresas.h"

#include <QString>

class ChequesTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 999, 'BANCO TESTE', "
            "'TESTE')"_s);
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 998, 'OUTRO BANCO', "
            "'OUTRO')"_s);
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (901, 901, '0001', "
                "'CENTRO')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (11, "
                u"1, 901, "
                "'11111', 'S')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (12, "
                u"1, 901, "
                "'22222', 'S')"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (13, "
                u"3, 901, "
                "'33333', 'S')"_s);
        Executa(
            u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) values (100, 100, "
            "'ACME LTDA', 1, 'S', 'N')"_s);
        // the cheques below take their keys by hand
        Executa(u"alter sequence G_CONTROLECHEQUE restart with 5000"_s);
        Executa(u"alter sequence G_HISTORICOCHEQUE restart with 50000"_s);
    }
    // A received cheque of `empresa` (bank 901, branch 0001, account 123), whose single occurrence
    // is `status` on `data` (an 8 or 10 into account 11).
    void Cheque(int pk, int empresa, const QString& numero, const QString& paraDeposito, int status,
                const QString& data, const QString& valor = u"100"_s) {
        Executa(u"insert into CONTROLECHEQUE (PK, FK_EMPRESAS, FK_BANCOS, LANCAMENTO, AGENCIA, CONTA, "
                u"CHEQUE, VALOR, "
                "DATAEMISSAO, DATAPARADEPOSITO, EMITENTE) values (%1, %2, 901, %1, '0001', '123', '%3', %4, "
                "'2026-03-01', '%5', 'FULANO')"_s.arg(QString::number(pk), QString::number(empresa), numero,
                                                      valor, paraDeposito));
        Ocorrencia(pk * 10, pk, status, data);
    }
    void Ocorrencia(int pk, int cheque, int status, const QString& data) {
        Executa(u"insert into HISTORICOCHEQUE (PK, FK_CONTROLECHEQUE, FK_STATUSCHEQUE, DATAOCORRENCIA, "
                "FK_CONTACORRENTEDEPOSITO) values (%1, %2, %3, '%4', %5)"_s.arg(
                    QString::number(pk), QString::number(cheque), QString::number(status), data,
                    status == 8 || status == 10 ? u"11"_s : u"null"_s));
    }
    // Leaving a control: whether its check accepted the value.
    template <class C> static bool Sai(C* controle) {
        bool valido = true;
        if (controle->Corvane()->OnValida) controle->Corvane()->OnValida(controle, valido);
        return valido;
    }
};
