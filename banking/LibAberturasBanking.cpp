#include "banking/LibAberturasBanking.h"

#include "banking/FBaixaControleCartao.h"
#include "banking/FCadCheques.h"
#include "banking/FCadControleCartaoCredito.h"
#include "banking/FConEstornoBaixaControleCartao.h"
#include "banking/FEmissaoChequeAvulsos.h"
#include "banking/FEmissaoCheques.h"
#include "banking/FSelEmissaoCopiasCheque.h"
#include "banking/FSelRelControleCartao.h"
#include "client/LibAberturas.h"

using namespace Qt::StringLiterals;

namespace {
int Inteiro(const QVariantList& a, int i) {
    return a.size() > i ? a[i].toInt() : 0;
}
} // namespace

void RegistraAberturasBanking() {
    // issued cheques
    RegistraAbertura(
        u"AbreCadCheques"_s, [](QWidget* o, const QVariantList& a) { return QVariant(AbreCadCheques(o, Inteiro(a, 0))); },
        u"CadCheques"_s);
    RegistraAbertura(
        u"AbreEmissaoCheques"_s,
        [](QWidget* o, const QVariantList&) {
            AbreEmissaoCheques(o);
            return QVariant();
        },
        u"EmissaoCheques"_s);
    RegistraAbertura(
        u"AbreEmissaoChequeAvulso"_s,
        [](QWidget* o, const QVariantList&) {
            AbreEmissaoChequeAvulso(o);
            return QVariant();
        },
        u"EmissaoChequeAvulsos"_s);
    RegistraAbertura(
        u"AbreSelEmissaoCopiaCheque"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelEmissaoCopiaCheque(o);
            return QVariant();
        },
        u"SelEmissaoCopiasCheque"_s);
    RegistraAbertura(
        u"AbreCadControleCartaoCredito"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreCadControleCartaoCredito(o, a.value(0).toInt());
            return QVariant();
        },
        u"CadControleCartaoCredito"_s);
    RegistraAbertura(
        u"AbreBaixaControleCartao"_s,
        [](QWidget* o, const QVariantList&) {
            AbreBaixaControleCartao(o);
            return QVariant();
        },
        u"BaixaControleCartao"_s);
    RegistraAbertura(
        u"AbreConEstornoBaixaControleCartao"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreConEstornoBaixaControleCartao(o, a.value(0).toInt() != 0, a.value(1).toInt());
            return QVariant();
        },
        u"ConEstornoBaixaControleCartao"_s);
    RegistraAbertura(
        u"AbreSelRelControleCartao"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelRelControleCartao(o);
            return QVariant();
        },
        u"SelRelControleCartao"_s);
}
