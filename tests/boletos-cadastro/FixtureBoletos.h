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
};
