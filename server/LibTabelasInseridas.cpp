#include "server/LibTabelasInseridas.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Query.h"
#include "server/CLibDataSetProvider.h"
#include "server/LibAplicacaoDelta.h"
#include "server/ModulosLumetra.h"
#include "server/urDmAbstractLumetra.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using TMapa = QHash<QString, std::vector<TInsercaoProvider>>;

// A detail chain deeper than this is not followed (no module comes near it).
constexpr int kNivelMaximo = 6;

void AnotaNivel(TMapa& mapa, const TInsercaoProvider& base, TCvCustomQuery* q, bool geraComandos, int nivel) {
    if (!q || nivel > kNivelMaximo) return;
    const QString tabela = TabelaDaInsercaoDoNivel(*q, geraComandos).toUpper();
    if (!tabela.isEmpty()) {
        TInsercaoProvider p = base;
        p.Aninhada = nivel > 0;
        mapa[tabela].push_back(std::move(p));
    }
    // The details travel nested in the master's packets: linked to it through their data source.
    QObject* dono = q->parent();
    if (!dono) return;
    for (QObject* c : dono->children()) {
        auto* d = qobject_cast<TCvCustomQuery*>(c);
        if (d && d != q && d->DataSource() && d->DataSource()->DataSet() == q)
            AnotaNivel(mapa, base, d, geraComandos, nivel + 1);
    }
}

TMapa LeMapa() {
    TMapa mapa;
    for (const TModuloFilho& m : ModulosFilhos()) {
        std::unique_ptr<TrDmAbstractLumetra> mod;
        try {
            mod = CriaModulo(QString::fromUtf16(m.Classe));
        } catch (const Exception&) {
            continue; // a class this server does not build: nobody writes through it
        }
        for (const QString& nome : mod->ProviderNames()) {
            auto* p = dynamic_cast<TCvDataSetProvider*>(mod->FindProvider(nome));
            // The generic provider runs the client's reads only.
            if (!p || !p->DataSet || (p->Options & poAllowCommandText)) continue;
            AnotaNivel(mapa, {QString::fromUtf16(m.Propriedade), nome, false}, p->DataSet, p->GeraComandos, 0);
        }
    }
    return mapa;
}

} // namespace

const std::vector<TInsercaoProvider>& ProvidersQueInserem(const QString& tabela) {
    // Built by the first caller, on its thread, and read by all afterwards.
    static const TMapa mapa = LeMapa();
    static const std::vector<TInsercaoProvider> nenhum;
    const auto it = mapa.constFind(tabela.toUpper());
    return it == mapa.cend() ? nenhum : *it;
}
