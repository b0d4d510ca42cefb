#include "payables/FBaixaTitPagarSimpl.h"

#include "framework/LibFuncoesSistema.h"

Currency AbreBaixaTitPagarSimpl(QWidget* Owner, int PkBaixa, int PkParcela) {
    TBaixaTitulosPagarSimpl f(Owner, PkBaixa, PkParcela);
    if (!f.Inicia()) return Currency();
    ShowFormModal(&f);
    return f.Resultado();
}
