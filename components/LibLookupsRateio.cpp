/*
 * Builds database lookups from a definition record and wires their extra buttons to openers called
 * by name; it also ties a print button to an opener and reads configuration texts.
 * NovoLookupRateio makes the combo, and ComDescricao can then wrap it in a row with a description
 * edit, which gives the combo a new parent. Both button handlers go through AbreNaChave, which
 * passes the field's current integer and returns the key for the lookup.
 */
#include "components/LibLookupsRateio.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Runs an opener on the key the lookup shows; the key it answers (0 for none).
int AbreNaChave(const QString& Abertura, TCvDbLookupComboBox* Lookup) {
    const int atual = Lookup->Field() ? Lookup->Field()->AsInteger() : 0;
    const QVariant r = ExecutaAbertura(Abertura, Lookup->window(), {atual});
    // An answer that carries no value becomes key 0.
    return r.isValid() ? r.toInt() : 0;
}
} // namespace

TCvDbLookupComboBox* NovoLookupRateio(QWidget* Pai, TDataSource* Fonte, const QString& Campo,
                                      const TDefLookupRateio& Def) {
    auto* l = new TCvDbLookupComboBox(Pai);
    l->setObjectName(Def.Nome);
    l->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    l->SetSQL(Def.Sql);
    l->ListNomeTabelas = Def.Alias;
    l->SetKeyField(u"PK"_s);
    l->SetKeyFieldDisplay(Def.CampoExibido);
    l->KeyFieldAssociado = u"DESCRICAO"_s;
    l->ListField = Def.ListField;
    l->ListFieldLength = u"60;200"_s;
    if (Def.MinimoParaSelect > 0) l->SetMinimoParaSelect(Def.MinimoParaSelect);
    if (!Def.Picture.isEmpty()) l->SetPicture(Def.Picture);
    l->SetDataSource(Fonte);
    l->SetDataField(Campo);
    // A tab stop, so that the checks before a save (required, repeated item, the form's own) reach it.
    l->SetTabStopLeitura(true);
    // Company and group are filled in when the handler runs, not while the lookup is built. With
    // Ambiente null the parameters stay untouched.
    l->OnBeforeAtivaSelect = [l](QObject*) {
        if (Ambiente) Ambiente->SetParamEmpresa(l->Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    };
    // the button of a form that is not in this build stays off
    l->SetBotaoAdicional(!Def.Abertura.isEmpty() && AberturaRegistrada(Def.Abertura));
    // The handler keeps its own copy of the opener's name, since Def is a reference that may be
    // gone when the button is clicked.
    if (!Def.Abertura.isEmpty())
        l->OnClickBtnAdicional = [l, a = Def.Abertura](QObject*, int& pk) { pk = AbreNaChave(a, l); };
    if (!Def.Consulta.isEmpty())
        l->OnClickBtnConsulta = [l, a = Def.Consulta](QObject*, int& pk) { pk = AbreNaChave(a, l); };
    return l;
}

// The row is created under the lookup's present parent, which must be read before the lookup moves
// into the row. The stretches 1 and 2 share the width: of 600 pixels, about 200 go to the lookup
// and 400 to the edit, if their size limits allow.
QWidget* ComDescricao(TCvDbLookupComboBox* Lookup, const QString& NomeDescricao) {
    auto* w = new QWidget(Lookup->parentWidget());
    auto* d = new QLineEdit(w);
    d->setObjectName(NomeDescricao);
    Lookup->SetEditAssociado(d);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    Lookup->setParent(w);
    h->addWidget(Lookup, 1);
    d->setParent(w);
    h->addWidget(d, 2);
    return w;
}

void ImprimePorAbertura(TCvToolBar* ToolBar, QWidget* Form, const QString& Abertura) {
    ToolBar->BotaoImprime->OnClick = [Form, Abertura](TCustomButton*) { ExecutaAbertura(Abertura, Form); };
    // This can turn the button off but never turns it on.
    const auto desliga = [ToolBar, Abertura] {
        if (!AberturaRegistrada(Abertura)) ToolBar->BotaoImprime->setEnabled(false);
    };
    // A handler already set is copied and called first, so that the switch-off has the last word
    // if that handler enables the button. A handler assigned directly to these events after this
    // call would replace the chain.
    for (TNotifyEvent* evento : {&ToolBar->OnAfterModoConsulta, &ToolBar->OnAfterShow}) {
        TNotifyEvent anterior = *evento;
        *evento = [anterior, desliga](QObject* s) {
            if (anterior) anterior(s);
            desliga();
        };
    }
    desliga();
}

QString ConfigFinanTexto(const QString& Nome) {
    if (!DMLumetra) return {};
    return CampoConfigFinan(Nome)->AsString();
}

bool ConfigFinanSim(const QString& Nome) {
    // The comparison is exact, so "s" counts as no.
    return ConfigFinanTexto(Nome) == u"S"_s;
}
