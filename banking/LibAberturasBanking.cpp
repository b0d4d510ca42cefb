/*
 * Registers the banking openings under text names, so that callers can start them with a widget
 * and a QVariantList instead of including each form's header. Each entry's lambda unpacks the list
 * by position, fills in defaults for what is absent and calls the function that does the work.
 * Functions with a result have it wrapped in a QVariant, while the others yield an empty one.
 * Argument positions are a contract with the callers: reordering them compiles but sends values to
 * the wrong parameters. RegistraAberturasBanking is the single way in and calls the grouped
 * helpers.
 */
#include "banking/LibAberturasBanking.h"

#include "banking/FAjustaSaldoContaCorrente.h"
#include "banking/FBaixaControleCartao.h"
#include "banking/FBaixaPagarReceberPorConciliacao.h"
#include "banking/FCadConciliacaoBancaria.h"
#include "banking/FConciliacaoExtratoBancario.h"
#include "banking/FCadBoletos.h"
#include "banking/FCadCheques.h"
#include "banking/FCadControleCartaoCredito.h"
#include "banking/FCadControleCheque.h"
#include "banking/FCadHistoricoCheque.h"
#include "banking/FCadLancamentoContaCorrente.h"
#include "banking/FCadLoteBoletos.h"
#include "banking/FCadTransferenciaContaCorrente.h"
#include "banking/FConEstornoBaixaControleCartao.h"
#include "banking/FEmissaoChequeAvulsos.h"
#include "banking/FEmissaoCheques.h"
#include "banking/FGeraBoletos.h"
#include "banking/FGeraRemessaCNAB.h"
#include "banking/FGeraRemessaPagtosCNAB.h"
#include "banking/FOperacoesCheques.h"
#include "banking/FRecalculoSaldoContaCorrente.h"
#include "banking/FRetornoCNAB.h"
#include "banking/FSelControleCheques.h"
#include "banking/FSelEmailCobranca.h"
#include "banking/FSelEmissaoBoletos.h"
#include "banking/FSelEmissaoCopiasCheque.h"
#include "banking/FSelRelBoletos.h"
#include "banking/FSelRelControleCartao.h"
#include "banking/FSelRelExtratoConta.h"
#include "banking/FSelRelLoteBoletos.h"
#include "collection/CobrancaPorBanco.h"
#include "framework/LibAberturas.h"

using namespace Qt::StringLiterals;

namespace {
// Reads argument i as an integer and gives 0 when the list is too short. With the list {7}, index
// 0 gives 7 and index 1 gives 0, so a missing argument cannot be told from an explicit 0.
int Inteiro(const QVariantList& a, int i) {
    return a.size() > i ? a[i].toInt() : 0;
}

// The received-cheque forms: register, history, operations, query and report.
void RegistraAberturasChequesRecebidos() {
    RegistraAbertura(
        u"AbreCadControleCheque"_s,
        [](QWidget* o, const QVariantList& a) { return QVariant(AbreCadControleCheque(o, Inteiro(a, 0))); },
        u"CadControleCheque"_s);
    // the cheque, its company and whether the history is only shown
    RegistraAbertura(
        u"AbreCadHistoricoCheque"_s,
        [](QWidget* o, const QVariantList& a) {
            // The size test comes first because a[2] must not be read from a shorter list; with
            // two arguments the flag is false.
            AbreCadHistoricoCheque(o, Inteiro(a, 0), Inteiro(a, 1), a.size() > 2 && a[2].toBool());
            return QVariant();
        },
        u"CadHistoricoCheque"_s);
    RegistraAbertura(
        u"AbreOperacoesCheques"_s,
        [](QWidget* o, const QVariantList&) {
            // The list parameter is unnamed because no argument is used, and the empty QVariant
            // returned below means there is no result to read.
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
    RegistraAbertura(u"AbreConControleCheques"_s, [](QWidget* o, const QVariantList& a) {
        // A position beyond the end of the list becomes DataVazia, but a value that is present is
        // converted as it stands, even a 0. The Data helper below differs: it turns 0 into
        // DataVazia as well.
        const auto data = [&a](int i) { return a.size() > i ? a[i].toDouble() : DataVazia; };
        TFiltroControleCheques f;
        // Eleven positional values fill the filter: index 0 is the customer, 1 to 6 are three
        // integer ranges and 7 to 10 are two date ranges, each range with its lower bound first.
        // An absent integer bound arrives as 0.
        f.Entidade = Inteiro(a, 0);
        f.LancamentoInicial = Inteiro(a, 1);
        f.LancamentoFinal = Inteiro(a, 2);
        f.BancoInicial = Inteiro(a, 3);
        f.BancoFinal = Inteiro(a, 4);
        f.StatusInicial = Inteiro(a, 5);
        f.StatusFinal = Inteiro(a, 6);
        f.EmissaoInicial = data(7);
        f.EmissaoFinal = data(8);
        f.DepositoInicial = data(9);
        f.DepositoFinal = data(10);
        AbreConControleCheques(o, f);
        return QVariant();
    });
}

// A statement line's identifier is text; the menu's zeros leave it empty.
QString Texto(const QVariantList& a, int i) {
    // The type is tested rather than converted because an integer 0 would otherwise become the
    // text "0" and pass for a real identifier. Only a QString gets through; a number yields an
    // empty string.
    return a.size() > i && a[i].typeId() == QMetaType::QString ? a[i].toString() : QString();
}
// A missing, invalid or zero argument gives DataVazia, and so does text that does not convert to a
// number. Other values pass unchanged, for example 45000.5.
TDateTime Data(const QVariantList& a, int i) {
    return a.size() > i && a[i].isValid() && a[i].toDouble() != 0 ? a[i].toDouble() : DataVazia;
}
// The amount travels as a double and is widened to long double for Currency::FromDouble; a missing
// one gives a default Currency.
Currency Valor(const QVariantList& a, int i) {
    return a.size() > i ? Currency::FromDouble((long double)a[i].toDouble()) : Currency();
}

// Bank movements, transfers, balance tools and the statement report.
void RegistraAberturasMovimentos() {
    // the movement, then the statement line: identifier, account, date, amount, side, text
    RegistraAbertura(
        u"AbreCadLancamentoContaCorrente"_s,
        [](QWidget* o, const QVariantList& a) {
            // Called with an empty list, this passes 0 for both integers, empty texts, DataVazia
            // and a default amount, so one entry serves both a plain opening and one that starts
            // from a statement line.
            return QVariant(AbreCadLancamentoContaCorrente(o, Inteiro(a, 0), Texto(a, 1), Inteiro(a, 2), Data(a, 3),
                                                           Valor(a, 4), Texto(a, 5), Texto(a, 6)));
        },
        u"CadMovContaCorrente"_s);
    // the origin half, then the statement line: identifier, side, account, date, amount
    RegistraAbertura(
        u"AbreCadTransferenciaContaCorrente"_s,
        [](QWidget* o, const QVariantList& a) {
            // The order differs from the movement entry above: here the side is at index 2, ahead
            // of the account at 3, whereas there the account is at 2 and the side at 5. An
            // argument list built for one does not fit the other.
            return QVariant(AbreCadTransferenciaContaCorrente(o, Inteiro(a, 0), Texto(a, 1), Texto(a, 2), Inteiro(a, 3),
                                                              Data(a, 4), Valor(a, 5)));
        },
        u"CadTransfContaCorrente"_s);
    RegistraAbertura(
        u"AbreAjustaSaldoContaCorrente"_s,
        [](QWidget* o, const QVariantList&) {
            AbreAjustaSaldoContaCorrente(o);
            return QVariant();
        },
        u"AjustaSaldoContaCorrente"_s);
    RegistraAbertura(
        u"AbreRecalculoSaldoContaCorrente"_s,
        [](QWidget* o, const QVariantList&) {
            AbreRecalculoSaldoContaCorrente(o);
            return QVariant();
        },
        u"RecalculoSaldoContaCorrente"_s);
    RegistraAbertura(
        u"AbreSelRelExtratoConta"_s,
        [](QWidget* o, const QVariantList&) {
            // The access right is checked inside AbreSelRelExtratoConta, so the caller gets the
            // same empty QVariant whether the dialog was shown or refused.
            AbreSelRelExtratoConta(o);
            return QVariant();
        },
        u"SelRelExtratoConta"_s);
}

// The statement reconciliation, the settlement from one of its lines and the clearing of linked
// movements.
void RegistraAberturasConciliacao() {
    RegistraAbertura(
        u"AbreConciliacaoExtratoBancario"_s,
        [](QWidget* o, const QVariantList&) {
            AbreConciliacaoExtratoBancario(o);
            return QVariant();
        },
        u"ConciliacaoExtratoBancario"_s);
    // the statement line: identifier, side ('P'/'R'), date, amount, account
    RegistraAbertura(
        u"AbreBaixaPagarReceberPorConciliacao"_s,
        [](QWidget* o, const QVariantList& a) {
            // Only the first character of the side is used, and an empty or non-text argument
            // falls back to 'R'. The isEmpty test also keeps lado[0] from indexing an empty
            // string. "P" gives 'P', while an integer 0 gives 'R'.
            const QString lado = Texto(a, 1);
            return QVariant(AbreBaixaPagarReceberPorConciliacao(o, Texto(a, 0), lado.isEmpty() ? u'R' : lado[0],
                                                                Data(a, 2), Valor(a, 3), Inteiro(a, 4)));
        },
        u"BaixaPagarReceberPorConciliacao"_s);
    RegistraAbertura(
        u"AbreCadConciliacaoBancaria"_s,
        [](QWidget* o, const QVariantList&) {
            AbreCadConciliacaoBancaria(o);
            return QVariant();
        },
        u"CadConciliacaoBancaria"_s);
}

} // namespace

// The helpers above have internal linkage, so their names are registered only through this call,
// which has to run before a caller asks for one of them.
void RegistraAberturasBanking() {
    RegistraAberturasMovimentos();
    RegistraAberturasConciliacao();
    // the bank rules of boleto composition, for the account register that keeps the bank data:
    // bank code, agency, its digit, account, its digit, wallet, company code, the wallet's
    // modalidade -> "" or the refusal
    RegistraAbertura(u"ConfereCobrancaConta"_s, [](QWidget*, const QVariantList& a) {
        // Unlike Texto, this converts whatever type arrives, so an agency passed as the number 123
        // becomes "123" instead of being dropped. A missing position becomes an empty string. The
        // widget is ignored, as the entry returns a text and opens no form.
        const auto texto = [&a](int i) { return i < a.size() ? a[i].toString() : QString(); };
        return QVariant(MotivoCobrancaNaoComponivel(
            {Inteiro(a, 0), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6), texto(7)}));
    });
    // issued cheques
    RegistraAbertura(
        u"AbreCadCheques"_s,
        [](QWidget* o, const QVariantList& a) { return QVariant(AbreCadCheques(o, Inteiro(a, 0))); },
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
            // QVariantList::value returns an invalid QVariant when the index is out of range, and
            // its toInt is 0, so no size test is needed.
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
            // Index 0 is a switch sent as an integer: a nonzero value becomes true. An empty list
            // therefore gives false and 0.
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
    // received cheques
    RegistraAberturasChequesRecebidos();
    // boletos: the register, the generation (for one título or free) and the batches
    RegistraAbertura(
        u"AbreCadBoletos"_s,
        [](QWidget* o, const QVariantList& a) { return QVariant(AbreCadBoletos(o, Inteiro(a, 0))); },
        u"CadBoletos"_s);
    RegistraAbertura(
        u"AbreGeraBoletos"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreGeraBoletos(o, Inteiro(a, 0));
            return QVariant();
        },
        u"GeraBoletos"_s);
    RegistraAbertura(
        u"AbreCadLoteBoletos"_s,
        [](QWidget* o, const QVariantList& a) { return QVariant(AbreCadLoteBoletos(o, Inteiro(a, 0))); },
        u"CadLoteBoletos"_s);
    // boleto emission (account, carteira, first and last nosso número), the boleto and batch
    // reports and the collection e-mails (overdue or to fall due)
    RegistraAbertura(
        u"AbreSelEmissaoBoletos"_s,
        [](QWidget* o, const QVariantList& a) {
            // The two nosso número bounds are read as 64-bit integers because they may exceed what
            // an int holds: 3000000000 is already above the 32-bit limit of 2147483647. A missing
            // bound is sent as 0.
            AbreSelEmissaoBoletos(o, Inteiro(a, 0), Inteiro(a, 1), a.size() > 2 ? a[2].toLongLong() : 0,
                                  a.size() > 3 ? a[3].toLongLong() : 0);
            return QVariant();
        },
        u"SelEmissaoBoletos"_s);
    RegistraAbertura(
        u"AbreSelRelBoletos"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelRelBoletos(o);
            return QVariant();
        },
        u"SelRelBoletos"_s);
    RegistraAbertura(
        u"AbreSelRelLoteBoletos"_s,
        [](QWidget* o, const QVariantList& a) {
            // A missing argument becomes 0, which AbreSelRelLoteBoletos takes as no batch to
            // select beforehand.
            AbreSelRelLoteBoletos(o, Inteiro(a, 0));
            return QVariant();
        },
        u"SelRelLoteBoletos"_s);
    RegistraAbertura(
        u"AbreSelEmailCobranca"_s,
        [](QWidget* o, const QVariantList& a) {
            // The isEmpty test must stay on the left, since the short circuit is what prevents
            // a[0] from being read on an empty list; without arguments the flag is false.
            AbreSelEmailCobranca(o, !a.isEmpty() && a[0].toBool());
            return QVariant();
        },
        u"SelEmailCobranca"_s);
    // the bank's return file: the statement line's identifier and the account (the menu: none);
    // True when the run settled a boleto
    RegistraAbertura(
        u"AbreRetornoCNAB"_s,
        [](QWidget* o, const QVariantList& a) { return QVariant(AbreRetornoCNAB(o, Texto(a, 0), Inteiro(a, 1))); },
        u"RetornoCNAB"_s);
    // CNAB remittance of boletos and of payments
    RegistraAbertura(
        u"AbreGeraRemessaCNAB"_s,
        [](QWidget* o, const QVariantList&) {
            // Both remittance entries ignore the argument list, so nothing can be preselected
            // through these names.
            AbreGeraRemessaCNAB(o);
            return QVariant();
        },
        u"GeraRemessaCNAB"_s);
    RegistraAbertura(
        u"AbreGeraRemessaPagtosCNAB"_s,
        [](QWidget* o, const QVariantList&) {
            AbreGeraRemessaPagtosCNAB(o);
            return QVariant();
        },
        u"GeraRemessaPagtosCNAB"_s);
}
