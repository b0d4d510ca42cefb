#include "server/LibComandosPreparados.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include <QObject>
#include <QThread>
#include <memory>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// Kept as a child of the attachment's object: it goes when the attachment's object goes (whose
// destructor has let go of the statements first).
class TComandosDoAnexo : public QObject {
public:
    explicit TComandosDoAnexo(fb::TCvDataBase& banco) : QObject(&banco) {
        setObjectName(u"LumetraComandosDoAnexo"_s);
    }
    std::unordered_map<QString, std::unique_ptr<fb::TCvQuery>> Comandos;
};

} // namespace

fb::TCvQuery* ComandoDoAnexo(fb::TCvDataBase& banco, const QString& sql, fb::TCvTransaction* transacao) {
    // kept with the attachment's object, on its thread only (the connection's own)
    if (banco.thread() != QThread::currentThread()) return nullptr;
    auto* doAnexo =
        banco.findChild<TComandosDoAnexo*>(u"LumetraComandosDoAnexo"_s, Qt::FindDirectChildrenOnly);
    if (!doAnexo) doAnexo = new TComandosDoAnexo(banco);
    auto it = doAnexo->Comandos.find(sql);
    if (it == doAnexo->Comandos.end()) {
        if (qsizetype(doAnexo->Comandos.size()) >= kMaximoComandosPreparados) return nullptr;
        auto q = std::make_unique<fb::TCvQuery>();
        q->SetDatabase(&banco);
        q->SetSQL(sql);
        it = doAnexo->Comandos.emplace(sql, std::move(q)).first;
    }
    it->second->SetTransaction(transacao);
    return it->second.get();
}
