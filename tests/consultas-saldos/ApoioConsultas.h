/*
 * Seeds a database scenario for the query forms and opens every form with full rights, so that a
 * test depends on its data and not on who is logged in. SetUp stacks on the companies fixture,
 * adds the banks, agencies and accounts by fixed keys, then replaces the two security readers.
 * Derived fixtures call this SetUp first and then add their own rows, through Movimento for bank
 * movements. TearDown undoes the process-wide hooks before the base fixture is taken down.
 */
#pragma once
// The scenario of the queries' form tests: MARIA on company 1 of group 10 with two banks, two
// agencies and the accounts 71, 72 (company 1), 73 (company 3) and 74 (company 1, inactive).
#include "FixtureEmpresas.h"
#include "framework/LibAberturas.h"
#include "client/LibDadosSeguranca.h"
#include "client/LibFormModal.h"

class ConsultasTeste : public EmpresasTeste {
protected:
    // The base goes first because Executa works on what it sets up. Banks come before agencies and
    // agencies before accounts, since each row names the previous one by key.
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (901, 801, 'BANCO DO BRASIL')"_s);
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (902, 837, 'BRADESCO')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (911, 901, '1234', 'CENTRO')"_s);
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (912, 902, '0987', 'SUL')"_s);
        Conta(71, 1, u"71-0"_s, 911, u"S"_s);
        Conta(72, 1, u"72-0"_s, 912, u"S"_s);
        Conta(73, 3, u"73-0"_s, 911, u"S"_s);
        Conta(74, 1, u"74-0"_s, 911, u"N"_s);
        // Both readers ignore their arguments: any form gets five true flags and an empty list of
        // component rights.
        DadosSeguranca().LeDireitosForm = [](int, int, const QString&) {
            return TDireitosForm{true, true, true, true, true};
        };
        DadosSeguranca().LeDireitosComponentes = [](int, int, const QString&) {
            return QList<TDireitoComponente>();
        };
    }
    void TearDown() override {
        DefineRespondedorForm(nullptr);
        // The security readers, the form responder and the registered openers outlive a test, so
        // each is put back here.
        DadosSeguranca() = DadosSegurancaServidor();
        LimpaAberturas();
        EmpresasTeste::TearDown();
    }
    // The texts go between quotes as they are, so numero and ativo must not contain a quote.
    void Conta(int pk, int empresa, const QString& numero, int agencia, const QString& ativo) {
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, CONTACORRENTE, FK_AGENCIAS, ATIVO)\n"
                "values (%1, %2, '%3', %4, '%5')"_s.arg(pk)
                    .arg(empresa)
                    .arg(numero)
                    .arg(agencia)
                    .arg(ativo));
    }
    // A bank movement: cleared on `compensacao` unless `vinculado`.
    void Movimento(int pk, int conta, const char* dc, const char* valor, const QDate& emissao,
                   const QDate& compensacao, bool vinculado = false) {
        // %1 is used three times: key 8101 also gives document 'D8101' and history 'MOVIMENTO
        // 8101'. %6 has no quotes in the statement because a linked movement needs a bare null
        // there; its compensacao is ignored, so callers pass {}. The company is fixed at 1.
        Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DEBITOCREDITO, VALOR,\n"
                "  DATAEMISSAO, DATACOMPENSACAO, VINCULADO, DOCUMENTO, DESCRICAOHISTORICO)\n"
                "values (%1, 1, %2, '%3', %4, '%5', %6, '%7', 'D%1', 'MOVIMENTO %1')"_s.arg(pk)
                    .arg(conta)
                    .arg(QString::fromLatin1(dc), QString::fromLatin1(valor),
                         emissao.toString(u"yyyy-MM-dd"_s),
                         vinculado ? u"null"_s : u"'"_s + compensacao.toString(u"yyyy-MM-dd"_s) + u"'"_s,
                         vinculado ? u"S"_s : u"N"_s));
    }
};
