// Many clerks settling at the same moment into one bank account, each through a connection of its
// own to the host: every save goes through (the database draws numbers without making stations
// wait for each other's end, and the server tries a save again while another station holds a row
// for an instant), and the account's balance is exactly the sum of its movements.
#include "ApoioTitulos.h"
#include "framework/CLibClientDataSet.h"
#include "platform/core/Exceptions.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <QMutex>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace apoiotitulos;
using cenario::TCenarioEmpresas;

namespace {

// The clerks log in as one user here, so as many as the server lets one user hold at once (its
// default limit of sessions per user).
constexpr int kClientes = 16;
// How often a clerk refused by a lock saves again (each save already waits out the server's tries).
constexpr int kSalvamentosPorTravamento = 50;

bool Travamento(const TApplyResult& r) {
    for (const TResolveError& e : r.Errors)
        if (EhErroTravamento(e.ErrorCode, e.GdsCode)) return true;
    return false;
}

TEST(BaixasConcorrentes, ClerksSettleIntoOneAccountAtOnce) {
    TCenarioEmpresas c;
    TDados d(c);
    d.Cadastros();
    // receivable instalments of 10.01 + i cents, each settled by one clerk
    d.Titulo(8000, 1, "R", QDate(2026, 3, 1));
    for (int i = 1; i <= kClientes; ++i)
        d.Parcela(8000 + i, 8000, i, QDate(2026, 3, 30), u"%1"_s.arg(10 + i / 100.0, 0, 'f', 2));

    std::latch todos(kClientes);
    std::atomic<int> salvas{0};
    QMutex mutex;
    QStringList falhas;
    std::vector<std::thread> threads;
    for (int i = 1; i <= kClientes; ++i) {
        threads.emplace_back([&, i] {
            bool chegou = false;
            try {
                auto s = c.EntraMaria(u"DMCadBaixaTitulosReceber"_s, u"dspCadBaixaTitulosReceber"_s);
                TClientDataSet ds(u"cdsBaixa"_s);
                Abre(*s->prov, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
                TClientDataSet pagas(u"cdsParcelasPagas"_s);
                pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
                const Currency valor = Currency::FromString(u"%1"_s.arg(10 + i / 100.0, 0, 'f', 2)).value();
                ds.Append();
                ds.FieldByName(u"PK")->SetAsInteger(8100 + i * 2);
                ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
                ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
                ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
                // the number is the database's: every settlement and movement draws one at once
                ds.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
                ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"R"_s);
                ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(valor);
                ds.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
                ds.Post();
                pagas.Append();
                pagas.FieldByName(u"PK")->SetAsInteger(8100 + i * 2 + 1);
                pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(8100 + i * 2);
                pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(8000 + i);
                pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
                for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORABATIMENTOS", u"VALORMORA"})
                    pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
                pagas.FieldByName(u"VALORBAIXA")->SetAsCurrency(valor);
                pagas.FieldByName(u"VALORPARCELAPAGO")->SetAsCurrency(valor);
                pagas.FieldByName(u"VALORPARCELA")->SetAsCurrency(valor);
                pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
                pagas.Post();
                chegou = true;
                todos.arrive_and_wait();
                // A clerk still refused by a lock after the server's own tries does what the
                // form asks him to: he saves again. On a busy machine sixteen saves of one título
                // may outlast the server's tries; no save may be lost or made twice.
                TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
                for (int vez = 1; vez < kSalvamentosPorTravamento && r.ErrorCount > 0 && Travamento(r); ++vez)
                    r = s->prov->ApplyUpdates(ds.Delta(), 0);
                if (r.ErrorCount == 0) {
                    ++salvas;
                } else {
                    QMutexLocker lock(&mutex);
                    falhas.append(u"%1: %2"_s.arg(i).arg(r.Errors[0].Message));
                }
            } catch (const std::exception& e) {
                // a clerk who fails before the start still lets the others go
                if (!chegou) todos.count_down();
                QMutexLocker lock(&mutex);
                falhas.append(u"%1: %2"_s.arg(i).arg(QString::fromUtf8(e.what())));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(salvas.load(), kClientes);

    // 16 movements of 10.01 ... 10.16: 160.00 + 1.36 = 161.36, each number once
    EXPECT_EQ(c.Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 1"_s), kClientes);
    EXPECT_EQ(c.Conta(u"select sum(VALOR) * 100 from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 1"_s), 16136);
    EXPECT_EQ(c.Conta(u"select count(distinct LANCAMENTO) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 1"_s),
              kClientes);
    EXPECT_EQ(c.Conta(u"select count(distinct NUMEROBAIXA) from BAIXAPAGARRECEBER where PK between 8100 and 8199"_s),
              kClientes);
    EXPECT_EQ(c.Conta(u"select NSALDO * 100 from P_SALDOCONTACORRENTE(1, '2026-03-31')"_s), 16136);
    EXPECT_EQ(c.Conta(u"select NSALDO * 100 from P_SALDOCONTACORRENTE(1, '2026-03-19')"_s), 0);
    EXPECT_EQ(c.Conta(u"select count(*) from PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = 8000\n"
                      "  and VALOREMABERTOPARCELA = 0"_s),
              kClientes);
}

} // namespace
