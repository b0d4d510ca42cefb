/*
 * Sends a payables settlement through the shared settlement base with the payables side's type
 * letter, provider names, texts and setting keys. Both permission hooks, for changing and for
 * deleting, go through one check that looks for a link to a simplified entry. With no link the
 * base carries on; with one, the user is taken to the simplified screen and the hook answers
 * false, so the action does not also run here.
 */
#include "payables/FCadBaixaTitulosPagar.h"

#include "framework/LibAberturas.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

TCadBaixaTitulosPagar::TCadBaixaTitulosPagar(QWidget* owner)
    : TCadBaixaTitulosBase(owner, u'P', u"CadBaixaTitulosPagar"_s, u"Baixa de Titulos a Pagar"_s,
                           u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s) {}

bool TCadBaixaTitulosPagar::DesviaLancamentoSimplificado(int Acao) {
    // A missing field reads as 0, like an empty link, and lets the action go on in this screen.
    TField* f = cds()->FindField(u"PKLCTOSIMPLIFICADO"_s);
    const int pk = f ? f->AsInteger() : 0;
    if (pk == 0) return true;
    Mensagem(u"Desviando para a Tela de Lançamento de Titulo Simplificado."_s, 2);
    ExecutaAbertura(u"AbreCadLctoTitPagarSimplificado"_s, this, {pk, Acao});
    // The other screen may have changed or removed the settlement, so the current record is read
    // again before control returns to this form.
    ToolBar->RecarregaRegistroAtual();
    return false;
}

bool TCadBaixaTitulosPagar::PodeAlterar() {
    return DesviaLancamentoSimplificado(2);
}

bool TCadBaixaTitulosPagar::PodeExcluir() {
    return DesviaLancamentoSimplificado(3);
}

QString TCadBaixaTitulosPagar::HistoricoPadraoTexto() const {
    return u"PAGAMENTO DE TITULO(S)"_s;
}
QString TCadBaixaTitulosPagar::ChaveHistTituloNaBaixa() const {
    return u"HistTituloNaBaixaPagar"_s;
}
QString TCadBaixaTitulosPagar::ChaveHistoricoBaixa() const {
    return u"FK_HistoricoBaixaPagar"_s;
}
QString TCadBaixaTitulosPagar::ChaveAprovacaoTitulos() const {
    return u"AprovacaoTitulosPagar"_s;
}
QString TCadBaixaTitulosPagar::MensagemBaixaPosteriorAltera() const {
    return u"Esta Parcela possui outras baixas posteriores a esta."_s;
}

int AbreCadBaixaTitulosPagar(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadBaixaTitulosPagar(Owner), Pk);
}
