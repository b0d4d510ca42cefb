#include "payables/LibAberturasPayables.h"

#include "framework/LibAberturas.h"
#include "payables/FAprovacaoTitulos.h"
#include "payables/FBaixaTitPagarSimpl.h"
#include "payables/FBaixaTitReceberSimpl.h"
#include "payables/FCadApuracaoReembolsos.h"
#include "payables/FCadBaixaTitulosPagar.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "payables/FCadCondicaoPagamento.h"
#include "payables/FCadCreditosEntidades.h"
#include "payables/FCadDescontoDuplicatas.h"
#include "payables/FCadDespesasFixas.h"
#include "payables/FCadHistoricoParcPagarReceber.h"
#include "payables/FCadLctoTitPagarSimplificado.h"
#include "payables/FCadNotaEmpenho.h"
#include "payables/FCadOrdemPagamento.h"
#include "payables/FCadReembolsos.h"
#include "payables/FCadTipoCobranca.h"
#include "payables/FCadTipoDocumento.h"
#include "payables/FCadTituloPagar.h"
#include "payables/FCadTituloReceber.h"
#include "payables/FCancelaTitulos.h"
#include "payables/FConCreditos.h"
#include "payables/FConTitulosPagarReceber.h"
#include "payables/FConfValoresDespesaFixa.h"
#include "payables/FDefinicaoParcelamento.h"
#include "payables/FGeracaoDespesas.h"
#include "payables/FGerarOrdemPagto.h"
#include "payables/FImportaTitulosPagarReceber.h"
#include "payables/FJurosDescontoCheque.h"
#include "payables/FManParcPagarReceber.h"
#include "payables/FParcelasFinanceiros.h"
#include "payables/FSelBaixaTitulosPorCliente.h"
#include "payables/FSelConDuplicatasDescontadas.h"
#include "payables/FSelEmiteOrdemPagamento.h"
#include "payables/FSelRelApuracaoReembolsos.h"
#include "payables/FSelRelDespesasFixas.h"
#include "payables/FSelRelFinanceiroBase.h"
#include "payables/FSelRelNotasEmpenho.h"
#include "payables/FSelRelSaldoCreditosEntidades.h"
#include "payables/FSelRelatorioDuplicatas.h"
#include "payables/FSelTitulosBaixarPagarReceber.h"
#include "platform/dataset/ClientDataSet.h"

using namespace Qt::StringLiterals;

void RegistraAberturasPayables() {
    auto pk = [](const QVariantList& a) { return a.isEmpty() ? 0 : a.first().toInt(); };
    // the order's key, then the supplier, document type and título of a new order
    RegistraAbertura(
        u"AbreCadOrdemPagamento"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreCadOrdemPagamento(o, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt());
            return QVariant();
        },
        u"CadOrdemPagamento"_s);
    // the order's key, the list of keys ("1;2;") and whether the form closes after printing
    RegistraAbertura(u"AbreSelEmiteOrdemPagamento"_s, [](QWidget* o, const QVariantList& a) {
        AbreSelEmiteOrdemPagamento(o, a.value(0).toInt(), a.value(1).toString(), a.value(2).toBool());
        return QVariant();
    });
    RegistraAbertura(u"AbreSelTitulosOrdemPagto"_s, [](QWidget* o, const QVariantList&) {
        AbreSelTitulosOrdemPagto(o);
        return QVariant();
    });
    // the supplier, "S"/"N" for the títulos already ordered, the emission period
    RegistraAbertura(u"AbreGerarOrdemPagto"_s, [](QWidget* o, const QVariantList& a) {
        AbreGerarOrdemPagto(o, a.value(0).toInt(), a.value(1).toString(), a.value(2).toDouble(), a.value(3).toDouble());
        return QVariant();
    });
    // the batch's key (0: the last batch), from the menu, the instalment history and the bank
    // movements; answers the key chosen with Shift+Esc
    RegistraAbertura(
        u"AbreCadDescontoDuplicatas"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadDescontoDuplicatas(o, pk(a))); },
        u"CadDescontoDuplicatas"_s);
    RegistraAbertura(
        u"AbreSelConDuplicatasDescontadas"_s,
        [](QWidget* o, const QVariantList&) {
            AbreSelConDuplicatasDescontadas(o);
            return QVariant();
        },
        u"SelConDuplicatasDescontadas"_s);
    RegistraAbertura(
        u"AbreCadDespesasFixas"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreCadDespesasFixas(o, pk(a));
            return QVariant();
        },
        u"CadDespesasFixas"_s);
    RegistraAbertura(u"AbreSelRelDespesasFixas"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelDespesasFixas(o);
        return QVariant();
    });
    RegistraAbertura(u"AbreGeracaoDespesas"_s, [](QWidget* o, const QVariantList&) {
        AbreGeracaoDespesas(o);
        return QVariant();
    });
    RegistraAbertura(u"AbreConfValoresDespesaFixa"_s, [](QWidget* o, const QVariantList&) {
        AbreConfValoresDespesaFixa(o);
        return QVariant();
    });
    RegistraAbertura(
        u"AbreCadCondicaoPagamento"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadCondicaoPagamento(o, pk(a))); },
        u"CadCondicaoPagamento"_s);
    RegistraAbertura(
        u"AbreCadTipoDocumento"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadTipoDocumento(o, pk(a))); },
        u"CadTipoDocumento"_s);
    RegistraAbertura(
        u"AbreCadTipoCobranca"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadTipoCobranca(o, pk(a))); },
        u"CadTipoCobranca"_s);
    // the count and the plan; answers the new plan when the user confirms, nothing otherwise
    RegistraAbertura(u"AbreDefinicaoParcelamento"_s, [](QWidget*, const QVariantList& a) {
        QString plano = a.size() > 1 ? a[1].toString() : QString();
        if (!AbreDefinicaoParcelamento(a.isEmpty() ? 0 : a[0].toInt(), plano)) return QVariant();
        return QVariant(plano);
    });
    // the instalment dataset (a TClientDataSet* as void*) and the título's emission date
    RegistraAbertura(u"AbreParcelasFinanceiros"_s, [](QWidget*, const QVariantList& a) {
        auto* ds = a.isEmpty() ? nullptr : static_cast<TClientDataSet*>(a[0].value<void*>());
        AbreParcelasFinanceiros(ds, a.size() > 1 ? a[1].toDouble() : DataVazia);
        return QVariant();
    });
    RegistraAbertura(
        u"AbreCadTituloPagar"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadTituloPagar(o, pk(a))); },
        u"CadTituloPagar"_s);
    RegistraAbertura(
        u"AbreCadTituloReceber"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadTituloReceber(o, pk(a))); },
        u"CadTituloReceber"_s);
    // the título and the action: 0 shows, 2 changes, 3 deletes
    RegistraAbertura(
        u"AbreCadLctoTitPagarSimplificado"_s,
        [pk](QWidget* o, const QVariantList& a) {
            return QVariant(AbreCadLctoTitPagarSimplificado(o, pk(a), a.size() > 1 ? a[1].toInt() : 0));
        },
        u"CadLctoTitPagarSimplificado"_s);
    RegistraAbertura(
        u"AbreImportaTitulosPagarReceber"_s,
        [](QWidget* o, const QVariantList&) {
            AbreImportaTitulosPagarReceber(o);
            return QVariant();
        },
        u"ImportaTitulosPagarReceber"_s);
    RegistraAbertura(
        u"AbreCadBaixaTitulosPagar"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadBaixaTitulosPagar(o, pk(a))); },
        u"CadBaixaTitulosPagar"_s);
    RegistraAbertura(
        u"AbreCadBaixaTitulosReceber"_s,
        [pk](QWidget* o, const QVariantList& a) { return QVariant(AbreCadBaixaTitulosReceber(o, pk(a))); },
        u"CadBaixaTitulosReceber"_s);
    // the settlement's key (0 for a new one) and the instalment's; answers the settled part
    // (a Currency), 0 when nothing was saved. The rights are the registers', checked by the dialogs.
    RegistraAbertura(u"AbreBaixaTitPagarSimpl"_s, [](QWidget* o, const QVariantList& a) {
        return QVariant::fromValue(
            AbreBaixaTitPagarSimpl(o, a.value(0).toInt(), a.value(1).toInt()));
    });
    RegistraAbertura(u"AbreBaixaTitReceberSimpl"_s, [](QWidget* o, const QVariantList& a) {
        return QVariant::fromValue(
            AbreBaixaTitReceberSimpl(o, a.value(0).toInt(), a.value(1).toInt()));
    });
    // the caller's dataset (a TClientDataSet* as void*) positioned on the instalment; answers
    // whether the record was confirmed
    RegistraAbertura(u"AbreJurosDescontoCheque"_s, [](QWidget* o, const QVariantList& a) {
        auto* ds = a.isEmpty() ? nullptr : static_cast<TClientDataSet*>(a[0].value<void*>());
        return ds ? QVariant(AbreJurosDescontoCheque(o, *ds)) : QVariant(false);
    });
    // the query of títulos and its 21 filter values (alerts of the main form, the query selection)
    RegistraAbertura(u"AbreConTitulosPagarReceber"_s, [](QWidget* o, const QVariantList& a) {
        AbreConTitulosPagarReceber(o, FiltroConTitulos(a));
        return QVariant();
    });
    const auto texto = [](const QVariantList& a) { return a.isEmpty() ? QString() : a.first().toString(); };
    RegistraAbertura(u"AbreSelConCreditos"_s, [texto](QWidget* o, const QVariantList& a) {
        AbreSelConCreditos(o, texto(a));
        return QVariant();
    });
    // the entity's key and name, the period and the side
    RegistraAbertura(u"AbreConCreditos"_s, [](QWidget* o, const QVariantList& a) {
        const auto arg = [&a](int i) { return i < a.size() ? a[i] : QVariant(); };
        AbreConCreditos(o, arg(0).toInt(), arg(1).toString(), arg(2).toDouble(), arg(3).toDouble(),
                        arg(4).toString());
        return QVariant();
    });
    // the book ('R' receivable, else payable) and the key; a lookup's "+" hands the key alone,
    // which opens the payable book (the payable título's notes). Answers the key current at close.
    RegistraAbertura(u"AbreCadNotaEmpenho"_s, [](QWidget* o, const QVariantList& a) {
        const bool comLivro = !a.isEmpty() && a[0].typeId() == QMetaType::QString;
        const QString livro = comLivro ? a[0].toString() : u"P"_s;
        const int pk = comLivro ? (a.size() > 1 ? a[1].toInt() : 0) : (a.isEmpty() ? 0 : a[0].toInt());
        return QVariant(AbreCadNotaEmpenho(o, livro, pk));
    });
    // the side, the key, then a bank line's identifier, account, clearing date, value, side of the
    // line and history (the menu hands zeros: a number where the identifier goes is no line).
    // Answers the key current at close.
    RegistraAbertura(u"AbreCadCreditosEntidades"_s, [](QWidget* o, const QVariantList& a) {
        const QVariant id = a.value(2);
        const QString linha = id.typeId() == QMetaType::QString ? id.toString().trimmed() : QString();
        const QVariant data = a.value(4);
        const TDateTime compensacao = data.typeId() == QMetaType::QDate ? FromQDate(data.toDate())
                                      : data.isValid()                  ? TDateTime(data.toDouble())
                                                                        : DataVazia;
        return QVariant(AbreCadCreditosEntidades(o, a.value(0).toString(), a.value(1).toInt(), linha,
                                                 a.value(3).toInt(), compensacao,
                                                 Currency::FromDouble(a.value(5).toDouble()), a.value(6).toString(),
                                                 a.value(7).toString()));
    });
    RegistraAbertura(u"AbreSelRelSaldoCreditosEntidades"_s, [texto](QWidget* o, const QVariantList& a) {
        AbreSelRelSaldoCreditosEntidades(o, texto(a));
        return QVariant();
    });
    RegistraAbertura(u"AbreSelRelNotasEmpenho"_s, [texto](QWidget* o, const QVariantList& a) {
        AbreSelRelNotasEmpenho(o, texto(a));
        return QVariant();
    });
    RegistraAbertura(
        u"AbreCadReembolsos"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreCadReembolsos(o, pk(a));
            return QVariant();
        },
        u"CadReembolsos"_s);
    RegistraAbertura(
        u"AbreCadApuracaoReembolsos"_s,
        [pk](QWidget* o, const QVariantList& a) {
            AbreCadApuracaoReembolsos(o, pk(a));
            return QVariant();
        },
        u"CadApuracaoReembolsos"_s);
    RegistraAbertura(u"AbreSelRelReembolsos"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelReembolsos(o);
        return QVariant();
    });
    RegistraAbertura(u"AbreSelRelApuracaoReembolsos"_s, [](QWidget* o, const QVariantList&) {
        AbreSelRelApuracaoReembolsos(o);
        return QVariant();
    });
    const std::pair<const char16_t*, TMembroSelRel> selecoes[] = {
        {u"AbreSelRelTitulosPagarReceber", TMembroSelRel::Titulos},
        {u"AbreSelRelTitulosPorOcorrencia", TMembroSelRel::PorOcorrencia},
        {u"AbreSelRelBaixaTitulos", TMembroSelRel::Baixas},
        {u"AbreSelRelBaixaPorVendedor", TMembroSelRel::BaixasVendedor},
        {u"AbreSelRelLancamentosCreditos", TMembroSelRel::LancamentosCreditos}};
    for (const auto& [nome, membro] : selecoes) {
        const TMembroSelRel m = membro;
        RegistraAbertura(QString::fromUtf16(nome), [m, texto](QWidget* o, const QVariantList& a) {
            AbreSelRelFinanceiro(o, m, texto(a));
            return QVariant();
        });
    }
    RegistraAbertura(
        u"AbreSelRelatorioDuplicatas"_s,
        [](QWidget* o, const QVariantList& a) {
            AbreSelRelatorioDuplicatas(o, a.size() > 0 ? a[0].toInt() : 0, a.size() > 1 ? a[1].toInt() : 0);
            return QVariant();
        },
        u"SelRelatorioDuplicatas"_s);
    // the side ("P" or "R") first, as the menu passes it
    auto lado = [](const QVariantList& a, int i) {
        const QString l = a.size() > i ? a[i].toString() : QString();
        return l.isEmpty() ? QChar(u'R') : l.at(0).toUpper();
    };
    // the instalment key and the side; answers the current status's description
    RegistraAbertura(
        u"AbreCadHistoricoParcPagarReceber"_s,
        [lado](QWidget* o, const QVariantList& a) {
            QString status;
            AbreCadHistoricoParcPagarReceber(o, a.isEmpty() ? 0 : a[0].toInt(), lado(a, 1), status);
            return QVariant(status);
        },
        u"CadHistoricoParcPagarReceber"_s);
    // the side and the instalment key (0 = chosen in the form); answers the instalment's total
    RegistraAbertura(u"AbreManParcPagarReceber"_s, [lado](QWidget* o, const QVariantList& a) {
        return QVariant(AbreManParcPagarReceber(o, lado(a, 0), a.size() > 1 ? a[1].toInt() : 0));
    });
    RegistraAbertura(u"AbreCancelaTitulos"_s, [lado](QWidget* o, const QVariantList& a) {
        AbreCancelaTitulos(o, lado(a, 0));
        return QVariant();
    });
    RegistraAbertura(u"AbreAprovacaoTitulos"_s, [lado](QWidget* o, const QVariantList& a) {
        AbreAprovacaoTitulos(o, lado(a, 0));
        return QVariant();
    });
    // the side and whether in batch (1) or one título at a time (0)
    RegistraAbertura(u"AbreSelTitulosBaixarPagarReceber"_s, [lado](QWidget* o, const QVariantList& a) {
        AbreSelTitulosBaixarPagarReceber(o, lado(a, 0), a.value(1).toInt() != 0);
        return QVariant();
    });
    // answers the sum received (a Currency)
    RegistraAbertura(u"AbreSelBaixaTitulosPorCliente"_s, [](QWidget* o, const QVariantList&) {
        return QVariant::fromValue(AbreSelBaixaTitulosPorCliente(o));
    });
}
