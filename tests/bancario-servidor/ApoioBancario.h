#pragma once
// What the tests of bank movements, cheques and cards share: the company scenario served in-process,
// a direct attachment beside the server for the rows of a case, the register rows every case uses
// (accounts, banks, a card administrator) and the check that the stored balances of an account
// are the movements' own sums.
#include "CenarioEmpresas.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "tests/server/casos/ServerTestSupport.h"

#include <QDate>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/support/ImpressaoTextos.h"

namespace apoiobancario {

using namespace Qt::StringLiterals;

// Accounts of company 1 ("MATRIZ"): 11 and 12; of company 3 ("AVULSA"): 13.
inline constexpr int kConta1 = 11;
inline constexpr int kConta2 = 12;
inline constexpr int kContaAvulsa = 13;

using Linha = std::vector<QString>;

// One attachment to the scenario's database with one open transaction.
class TBanco {
public:
    explicit TBanco(const QString& caminho) {
        db_.SetDatabaseName(caminho);
        db_.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        db_.Open();
        tr_ = std::make_unique<TCvTransaction>(db_);
    }
    TCvTransaction& Tr() { return *tr_; }
    void Commit() { tr_->Commit(); }
    void Rollback() { tr_->Rollback(); }

    void Executa(const QString& sql, const QVariantList& params = {}) {
        TCvQuery q;
        q.SetTransaction(tr_.get());
        q.SetSQL(sql);
        for (int i = 0; i < params.size(); ++i)
            q.Params()[i].SetValue(params[i]);
        q.ExecSQL();
    }
    // Rows as text, NULL as "<null>".
    std::vector<Linha> Le(const QString& sql, const QVariantList& params = {}) {
        TCvQuery q;
        q.SetTransaction(tr_.get());
        q.SetSQL(sql);
        for (int i = 0; i < params.size(); ++i)
            q.Params()[i].SetValue(params[i]);
        std::vector<Linha> linhas;
        for (q.Open(); !q.Eof(); q.Next()) {
            Linha l;
            for (int c = 0; c < q.FieldCount(); ++c)
                l.push_back(q.Fields(c).IsNull() ? u"<null>"_s : q.Fields(c).AsString());
            linhas.push_back(l);
        }
        q.Close();
        return linhas;
    }
    QString Um(const QString& sql, const QVariantList& params = {}) {
        const auto l = Le(sql, params);
        return l.empty() ? u"<nenhuma>"_s : l[0][0];
    }
    // The text of a refusal, empty when the statement went through.
    QString Recusa(const QString& sql, const QVariantList& params = {}) {
        try {
            Executa(sql, params);
            return {};
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
    }

private:
    TCvDataBase db_;
    std::unique_ptr<TCvTransaction> tr_;
};

// The register rows of the cases, once per scenario: bank 901 with branch 901, the accounts, a
// history, entity 100, the card administrator 30 of company 1.
inline void Cadastros(cenario::TCenarioEmpresas& c) {
    c.Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (901, 999, 'BANCO TESTE', 'TESTE')"_s);
    c.Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (901, 901, '0001', 'CENTRO')"_s);
    c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE)\n"
              "values (11, 1, 901, '11111', 'S', 100)"_s);
    c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (12, 1, 901, "
              "'22222', 'S')"_s);
    c.Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (13, 3, 901, "
              "'33333', 'S')"_s);
    c.Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR)\n"
              "values (100, 100, 'ACME LTDA', 1, 'S', 'S')"_s);
    c.Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
              "values (30, 1, 30, 'REDE CARTOES', 'S', 'S')"_s);
    c.Executa(u"insert into ADMCARTAOCREDITO (PK, FK_EMPRESAS, CODADMCARTAO, NOME, CARTAOCREDITO, CARTAODEBITO)\n"
              "values (31, 1, 31, 'OUTRA ADM', 'S', 'S')"_s);
}

// Σ of an account's movements up to a day, as the balance defines it, summed here row by row:
// {cleared balance, linked credits, linked debits} in cents.
struct TSaldo {
    qint64 saldo = 0, credito = 0, debito = 0;
    bool operator==(const TSaldo&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TSaldo& s) {
    return os << "{" << s.saldo << ", " << s.credito << ", " << s.debito << "}";
}

inline qint64 Centavos(const QString& valor) {
    return Currency::FromString(valor).value().Raw() / 100;
}

inline TSaldo SomaDasLinhas(TBanco& b, int conta, const QDate& dia) {
    TSaldo s;
    for (const Linha& l : b.Le(u"select DEBITOCREDITO, cast(VALOR as varchar(30)), cast(DATAEMISSAO as varchar(10)), "
                               "cast(DATACOMPENSACAO as varchar(10)), VINCULADO from MOVTOCONTACORRENTE "
                               "where FK_CONTACORRENTE = :C"_s,
                               {conta})) {
        if (l[1] == u"<null>"_s) continue;
        const qint64 v = Centavos(l[1]);
        const QDate emissao = QDate::fromString(l[2], u"yyyy-MM-dd"_s);
        const QDate compensacao = QDate::fromString(l[3], u"yyyy-MM-dd"_s);
        if (l[4] == u"S"_s) {
            if (!emissao.isValid() || emissao > dia) continue;
            if (l[0] == u"C"_s) s.credito += v;
            if (l[0] == u"D"_s) s.debito += v;
        } else {
            const QDate d = compensacao.isValid() ? compensacao : emissao;
            if (!d.isValid() || d > dia) continue;
            s.saldo += l[0] == u"C"_s ? v : -v;
        }
    }
    return s;
}

inline TSaldo SaldoGuardado(TBanco& b, int conta, const QDate& dia) {
    const auto l = b.Le(u"select cast(nSaldo as varchar(30)), cast(nVinculadoCredito as varchar(30)), "
                        "cast(nVinculadoDebito as varchar(30)) from P_SALDOCONTACORRENTE(:C, cast(:D as date))"_s,
                        {conta, dia.toString(u"yyyy-MM-dd"_s)});
    return {Centavos(l[0][0]), Centavos(l[0][1]), Centavos(l[0][2])};
}

} // namespace apoiobancario
