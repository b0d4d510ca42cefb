#include "banking/LibAberturasBanking.h"

#include "banking/FCadControleCheque.h"
#include "banking/FCadHistoricoCheque.h"
#include "banking/FOperacoesCheques.h"
#include "banking/FSelControleCheques.h"
#include "client/LibAberturas.h"

using namespace Qt::StringLiterals;

namespace {

// The received-cheque forms: register, history, operations, query and report.
void RegistraAberturasChequesRecebidos() {
    const auto inteiro = [](const QVariantList& a, int i) { return a.size() > i ? a[i].toInt() : 0; };
    RegistraAbertura(
        u"AbreCadControleCheque"_s,
        [inteiro](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadControleCheque(o, inteiro(a, 0)));
        },
        u"CadControleCheque"_s);
    // the cheque, its company and whether the history is only shown
    RegistraAbertura(
        u"AbreCadHistoricoCheque"_s,
        [inteiro](QWidget* o, const QVariantList& a) {
            AbreCadHistoricoCheque(o, inteiro(a, 0), inteiro(a, 1), a.size() > 2 && a[2].toBool());
            return QVariant();
        },
        u"CadHistoricoCheque"_s);
    RegistraAbertura(
        u"AbreOperacoesCheques"_s,
        [](QWidget* o, const QVariantList&) {
            AbreOperacoesCheques(o);
            return QVariant();
        },
        u"OperacoesCheques"_s);
    RegistraAbertura(
        u"AbreSelConControleCheques"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConControleCheques(o);
            return QVariant();
        },
        u"SelConControleCheques"_s);
    RegistraAbertura(
        u"AbreSelRelControleCheques"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelRelControleCheques(o);
            return QVariant();
        },
        u"SelRelControleCheques"_s);
    // the customer, the entry numbers, bank codes and statuses (bounds), then the issue and deposit
    // date ranges
    RegistraAbertura(u"AbreConControleCheques"_s, [inteiro](QWidget* o, const QVariantList& a) {
        const auto data = [&a](int i) { return a.size() > i ? a[i].toDouble() : DataVazia; };
        TFiltroControleCheques f;
        f.Entidade = inteiro(a, 0);
        f.LancamentoInicial = inteiro(a, 1);
        f.LancamentoFinal = inteiro(a, 2);
        f.BancoInicial = inteiro(a, 3);
        f.BancoFinal = inteiro(a, 4);
        f.StatusInicial = inteiro(a, 5);
        f.StatusFinal = inteiro(a, 6);
        f.EmissaoInicial = data(7);
        f.EmissaoFinal = data(8);
        f.DepositoInicial = data(9);
        f.DepositoFinal = data(10);
        AbreConControleCheques(o, f);
        return QVariant();
    });
}

} // namespace

void RegistraAberturasBanking() {
    RegistraAberturasChequesRecebidos();
}
