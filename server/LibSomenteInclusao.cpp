#include "server/LibSomenteInclusao.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/UpdateSql.h"
#include "server/CLibDataSetProvider.h"

namespace {

// A detail chain deeper than this is not followed (no module comes near it).
constexpr int kNivelMaximo = 6;

// The query and its details keep no statement to change or delete a row.
void SemAlteracoes(TCvCustomQuery* q, int nivel) {
    if (!q || nivel > kNivelMaximo) return;
    if (TCvUpdateSql* u = q->UpdateObject()) {
        u->SetModifySQL({});
        u->SetDeleteSQL({});
    }
    // The details travel nested in the master's packets: linked to it through their data source.
    QObject* dono = q->parent();
    if (!dono) return;
    for (QObject* c : dono->children()) {
        auto* d = qobject_cast<TCvCustomQuery*>(c);
        if (d && d != q && d->DataSource() && d->DataSource()->DataSet() == q) SemAlteracoes(d, nivel + 1);
    }
}

} // namespace

void SomenteInclusao(TCvDataSetProvider& p, const QString& mensagem) {
    p.SoInclusoes = mensagem;
    SemAlteracoes(p.DataSet, 0);
}
