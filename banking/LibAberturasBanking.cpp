#include "banking/LibAberturasBanking.h"

#include "banking/FBaixaControleCartao.h"
#include "banking/FCadControleCartaoCredito.h"
#include "banking/FConEstornoBaixaControleCartao.h"
#include "banking/FSelRelControleCartao.h"
#include "client/LibAberturas.h"

using namespace Qt::StringLiterals;

void RegistraAberturasBanking() {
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
