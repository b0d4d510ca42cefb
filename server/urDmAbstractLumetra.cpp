#include "server/urDmAbstractLumetra.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"

TrDmAbstractLumetra::TrDmAbstractLumetra() : componentes_(std::make_unique<QObject>()) {}

TrDmAbstractLumetra::~TrDmAbstractLumetra() {
    // Queries and transactions end before the database they use.
    componentes_.reset();
    banco_.reset();
}

void TrDmAbstractLumetra::SetDefaultDataBase(std::shared_ptr<TCvDataBase> banco) {
    banco_ = std::move(banco);
    AtribuiBancoDados(*componentes_, banco_.get());
}

void AtribuiBancoDados(QObject& componentes, TCvDataBase* banco) {
    const QObjectList& lista = componentes.children();
    for (qsizetype i = lista.size() - 1; i >= 0; --i) {
        QObject* c = lista[i];
        if (auto* q = qobject_cast<TCvCustomQuery*>(c))
            q->SetDatabase(banco);
        else if (auto* t = qobject_cast<TCvTransaction*>(c))
            t->SetDefaultDatabase(banco);
    }
}
