/*
 * Binds the shared simplified settlement form to the payables side, its server module and its
 * provider; the opening function returns zero when Inicia fails, without showing the form.
 */
#include "payables/FBaixaTitPagarSimpl.h"

#include "framework/LibFuncoesSistema.h"

using namespace Qt::StringLiterals;

TBaixaTitulosPagarSimpl::TBaixaTitulosPagarSimpl(QWidget* owner, int PkBaixa, int PkParcela)
    : TBaixaTitulosSimplBase(owner, u'P', u"DMCadBaixaTitulosPagar"_s, u"dspCadBaixaTitulosPagar"_s, PkBaixa,
                             PkParcela) {}

Currency AbreBaixaTitPagarSimpl(QWidget* Owner, int PkBaixa, int PkParcela) {
    TBaixaTitulosPagarSimpl f(Owner, PkBaixa, PkParcela);
    if (!f.Inicia()) return Currency();
    ShowFormModal(&f);
    return f.Resultado();
}
