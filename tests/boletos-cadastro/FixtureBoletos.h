#pragma once
// The client of the company scenario (MARIA on company 1) with the collection world of the
// boleto server tests: bank 1 (code 341) with its branch 10, accounts 21 and 22 of company 1 with
// their wallets 31 (code 109) and 32 (code 112), clients 100 ACME and 101 BETA, and the company's
// financial configuration (no day offsets, no default rates unless a test sets them).
#include "ApoioBoletos.h"
#include "FixtureEmpresas.h"
#include "framework/LibDMLumetra.h"

#include <QString>

class BoletosTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        apoioboletos::Cadastros(*cenario_);
        Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA) values (1, 1)"_s);
        // keys written by hand below stay clear of the generators
        Executa(u"alter sequence G_BOLETOS restart with 5000"_s);
        Executa(u"alter sequence G_HISTORICOBOLETO restart with 50000"_s);
        Executa(u"alter sequence G_BOLETOPARCPAGARRECEBER restart with 50000"_s);
    }
    // The configuration read again after a change.
    void Configura(const QString& atribuicoes) {
        Executa(u"update CONFIGURACAOFINANCEIRO set %1 where FK_EMPRESA = 1"_s.arg(atribuicoes));
        AtualizaConfigFinan();
    }
    // A receivable instalment paid by boleto: título `titulo` of client `entidade` issued on
    // `emissao`, instalment `parcela` with the given document, due date and value.
    void Parcela(int titulo, int parcela, const QString& documento, const QDate& vencimento,
                 const QString& valor = u"100"_s, int entidade = 100,
                 const QDate& emissao = QDate(2026, 3, 1)) {
        apoioboletos::ParcelaBoleto(*cenario_, titulo, parcela, vencimento, valor, entidade, 1, emissao);
        Executa(u"update PARCPAGARRECEBER set DOCUMENTOPARCELA = '%1' where PK = %2"_s.arg(documento).arg(
            parcela));
    }
    void Numera(int carteira, const QString& ultimo = QString()) {
        Executa(
            u"update CARTEIRASCONTACORRENTE set GERANUMEROBOLETO = 'S', NUMEROULTIMOBOLETO = %1 where PK = %2"_s
                .arg(ultimo.isEmpty() ? u"null"_s : u"'%1'"_s.arg(ultimo))
                .arg(carteira));
    }
    // The texts of the first column of a query, in its order.
    QStringList Linhas(const QString& sql) {
        const QString v = Valor(u"select list(X, '|') from (%1) as L (X)"_s.arg(sql)).toString();
        return v.isEmpty() ? QStringList() : v.split(u'|');
    }
    // Leaving a control: whether its check accepted the value.
    template <class C> static bool Sai(C* controle) {
        bool valido = true;
        if (controle->Corvane()->OnValida) controle->Corvane()->OnValida(controle, valido);
        return valido;
    }
    // Bank `pk` with code `codigo`, its branch and account `pk`, and the account's wallet `pk`.
    void ContaBanco(int pk, int codigo, const QString& agencia, const QString& conta,
                    const QString& digitoConta, int carteira, const QString& identificacao) {
        // the bank of that code, the scenario's own when it has one
        Executa(
            u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) select %1, %2, 'BANCO %2', 'B%2' "
            "from RDB$DATABASE where not exists (select 1 from BANCOS where CODIGOBANCO = %2)"_s.arg(pk)
                .arg(codigo));
        Executa(
            u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) select %1, B.PK, '%2', 'AG' "
            "from BANCOS B where B.CODIGOBANCO = %3"_s.arg(pk)
                .arg(agencia)
                .arg(codigo));
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR, "
                "IDENTIFICACAOEMPRESA, ATIVO) values (%1, 1, %1, '%2', %3, '%4', 'S')"_s.arg(pk)
                    .arg(conta)
                    .arg(digitoConta.isEmpty() ? u"null"_s : u"'%1'"_s.arg(digitoConta))
                    .arg(identificacao));
        Executa(
            u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (%1, %1, %2, 'S')"_s
                .arg(pk)
                .arg(carteira));
    }
    // Issued on 01/03/2026, or on its due date when a bank's public sample falls due before that.
    void BoletoDe(int pk, int carteira, const QString& numero, const QDate& vencimento,
                  const QString& valor) {
        Executa(
            u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO, "
            "NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO) values (%1, %2, 1, 100, '%3', 'DOC%1', %4, "
            "minvalue(date '2026-03-01', date '%5'), '%5')"_s.arg(pk)
                .arg(carteira)
                .arg(numero, valor, vencimento.toString(u"yyyy-MM-dd"_s)));
    }
};
