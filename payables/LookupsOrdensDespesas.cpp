/*
 * Builds an apportionment lookup whose company and group parameters are filled from Ambiente by
 * its OnBeforeAtivaSelect handler.
 */
#include "payables/LookupsOrdensDespesas.h"

#include "components/CLibDbLookupComboBox.h"
#include "framework/LibAmbiente.h"
#include "platform/dataset/Params.h"

using namespace Qt::StringLiterals;

TCvDbLookupComboBox* NovoLookupDono(QWidget* Pai, TDataSource* Fonte, const QString& Campo,
                                    const TDefLookupRateio& Def) {
    TCvDbLookupComboBox* l = NovoLookupRateio(Pai, Fonte, Campo, Def);
    // Ambiente is read when the handler runs, so a company changed after the lookup was built is
    // followed.
    l->OnBeforeAtivaSelect = [l](QObject*) {
        if (!Ambiente) return;
        if (TParam* p = l->Params().FindParam(u"FK_EMPRESAS"_s)) p->SetAsInteger(Ambiente->PkEmpresa);
        if (TParam* p = l->Params().FindParam(u"FK_GRUPOEMPRESAS"_s)) p->SetAsInteger(Ambiente->PkGrupoEmpresas);
    };
    return l;
}
