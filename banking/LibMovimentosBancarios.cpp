/*
 * Works out which process made a bank movement and which form leads back to it, and prepares the
 * figures and texts of balance adjustments and the printed statement. ChavesOrigem reads the keys
 * of the current row, TextoOrigem turns them into a fixed text, and that text then drives
 * ApropriacaoEditavelPorOrigem and DestinoOrigem, which compare it literally. A text changed in
 * one of them must therefore change in the others. Nothing is kept between calls, and
 * DestinoOrigem names the form to open instead of opening it.
 */
#include "banking/LibMovimentosBancarios.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/LibDMGeradorRelatorios.h"

#include <QDate>

using namespace Qt::StringLiterals;

// The first non-zero key wins, so the order of the tests is part of the rule: a row with
// BaixaPagarReceber = 7 and CopiaCheque = 3 gives "Baixa de Título", not a cheque text.
QString TextoOrigem(const TChavesOrigem& c) {
    if (c.ControleCheque != 0) return u"Controle de Cheques"_s;
    if (c.BaixaPagarReceber != 0) return u"Baixa de Título"_s;
    if (c.DescontoDuplicatas != 0) return u"Desc. Duplicata"_s;
    if (c.CopiaCheque != 0)
        return c.BaixaPagRecCopiaCheque != 0 ? u"Emissão de Cheque"_s : u"Cheque Avulso"_s;
    if (c.ControleCartao != 0) return u"Controle de Cartão"_s;
    if (c.CreditosEntidades != 0) return u"Créditos Entidades"_s;
    if (c.MovtoContaCorrente != 0) return u"Destino Transfer."_s;
    if (c.MovOrigem != 0) return u"Origem Transfer."_s;
    return kOrigemAvulso;
}

TChavesOrigem ChavesOrigem(const TClientDataSet& m) {
    // A missing field and a null one both give 0, which TextoOrigem takes as "key not set", so
    // datasets that carry just some of these columns can be passed.
    const auto k = [&m](const char16_t* nome) {
        const TField* f = m.FindField(QString::fromUtf16(nome));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    TChavesOrigem c;
    c.ControleCheque = k(u"FK_CONTROLECHEQUE");
    c.BaixaPagarReceber = k(u"FK_BAIXAPAGARRECEBER");
    c.DescontoDuplicatas = k(u"FK_DESCONTODUPLICATAS");
    c.CopiaCheque = k(u"FK_COPIACHEQUE");
    c.BaixaPagRecCopiaCheque = k(u"FK_BAIXAPAGRECCOPIACHEQUE");
    c.ControleCartao = k(u"FK_CONTROLECARTAO");
    c.CreditosEntidades = k(u"FK_CREDITOSENTIDADES");
    c.MovtoContaCorrente = k(u"FK_MOVTOCONTACORRENTE");
    c.MovOrigem = k(u"PK_MOVORIGEM");
    return c;
}

bool OrigemLancamento(const TClientDataSet& Movimento, QString& Origem) {
    // The text is emptied so that one from an earlier row does not linger; an empty text also
    // makes ApropriacaoEditavelPorOrigem answer false.
    if (!Movimento.Active()) {
        Origem.clear();
        return true;
    }
    Origem = TextoOrigem(ChavesOrigem(Movimento));
    return Origem != kOrigemAvulso;
}

bool ApropriacaoEditavelPorOrigem(const QString& Origem) {
    return Origem == kOrigemAvulso || Origem == u"Destino Transfer."_s || Origem == u"Origem Transfer."_s ||
           Origem == u"Cheque Avulso"_s || Origem == u"Desc. Duplicata"_s;
}

// A text that matches no branch returns the result untouched: no opener, no message and no reload.
TDestinoOrigem DestinoOrigem(const QString& Origem, const TDadosOrigem& d) {
    const TChavesOrigem& c = d.Chaves;
    TDestinoOrigem r;
    const auto abre = [&r](const QString& abertura, QVariantList argumentos, bool recarrega) {
        r.Abertura = abertura;
        r.Argumentos = std::move(argumentos);
        r.Recarrega = recarrega;
    };
    if (Origem == kOrigemAvulso)
        r.Mensagem = u"Lançamento Avulso"_s;
    else if (Origem == u"Controle de Cheques"_s)
        abre(u"AbreCadControleCheque"_s, {c.ControleCheque}, true);
    else if (Origem == u"Baixa de Título"_s) {
        // A payable settled through a simplified entry opens that entry; with PkLctoSimplificado =
        // 0 it falls to the ordinary payable settlement, and whatever is not "P" goes to the
        // receivable one.
        if (d.PagarReceber == u"P"_s && d.PkLctoSimplificado != 0)
            abre(u"AbreCadLctoTitPagarSimplificado"_s, {d.PkLctoSimplificado, 0}, true);
        else if (d.PagarReceber == u"P"_s)
            abre(u"AbreCadBaixaTitulosPagar"_s, {c.BaixaPagarReceber}, true);
        else
            abre(u"AbreCadBaixaTitulosReceber"_s, {c.BaixaPagarReceber}, true);
    } else if (Origem == u"Desc. Duplicata"_s)
        abre(u"AbreCadDescontoDuplicatas"_s, {c.DescontoDuplicatas}, true);
    else if (Origem == u"Cheque Avulso"_s)
        abre(u"AbreCadCheques"_s, {c.CopiaCheque}, true);
    else if (Origem == u"Controle de Cartão"_s)
        // the received batches in their editing mode, on this movement
        abre(u"AbreConEstornoBaixaControleCartao"_s, {0, d.Pk}, false);
    else if (Origem == u"Créditos Entidades"_s)
        abre(u"AbreCadCreditosEntidades"_s,
             {d.CreditosCliFor, c.CreditosEntidades, QString(), 0, 0.0, 0.0, QString(), QString()}, true);
    else if (Origem == u"Destino Transfer."_s)
        // both halves open the transfer by its debit half
        abre(u"AbreCadTransferenciaContaCorrente"_s, {c.MovtoContaCorrente}, true);
    else if (Origem == u"Origem Transfer."_s)
        abre(u"AbreCadTransferenciaContaCorrente"_s, {d.Pk}, true);
    // "Emissão de Cheque": the cheque belongs to its settlement; nothing is opened or said
    return r;
}

TAjusteSaldo CalculaAjusteSaldo(Currency SaldoSistema, Currency SaldoBanco) {
    TAjusteSaldo a;
    a.Diferenca = SaldoBanco - SaldoSistema;
    if (a.Diferenca > Currency()) {
        a.Tipo = u"Crédito"_s;
        a.Valor = a.Diferenca;
    } else if (a.Diferenca < Currency()) {
        a.Tipo = u"Débito"_s;
        a.Valor = -a.Diferenca;
    }
    // Equal balances also give "D" here, while Tipo stays empty; test Diferenca to know whether
    // there is anything to post.
    a.DebitoCredito = SaldoSistema < SaldoBanco ? u"C"_s : u"D"_s;
    return a;
}

namespace {
// The quotes are part of the value, so the report line reads sExibeNaoCompensado='S'.
QString SimNao(bool v) {
    return v ? u"'S'"_s : u"'N'"_s;
}
} // namespace

QStringList ParametrosExtratoConta(const TFiltroExtratoConta& f) {
    return {u"iPkEmpresa="_s + QString::number(f.PkEmpresa),
            u"iPkContaCorrente="_s + QString::number(f.PkContaCorrente),
            u"iPkTipoConta="_s + QString::number(f.PkTipoConta),
            u"dInicial="_s + DataLinhaRelatorio(f.Inicial),
            u"dFinal="_s + DataLinhaRelatorio(f.Final),
            u"sExibeNaoCompensado="_s + SimNao(f.ExibeNaoCompensado),
            u"sExibeLctosFuturos="_s + SimNao(f.ExibeLctosFuturos)};
}

QString TituloExtratoConta(const QString& Conta, const QString& CodigoBanco, const QString& InicialDigitada,
                           const QString& FinalDigitada) {
    QString t = u"Extrato Conta Corrente - "_s;
    // The bank code appears only next to a named account; with an empty account it is ignored.
    t += Conta.isEmpty() ? u"Todas as contas"_s : u"Conta: "_s + Conta + u" Bco:"_s + CodigoBanco;
    return t + u" de: "_s + InicialDigitada + u" a "_s + FinalDigitada;
}
