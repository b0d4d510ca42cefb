#include "client/LibAberturas.h"

#include <QHash>

namespace {
// Looked up without regard to case, like every other name of the system.
QHash<QString, std::pair<QString, TAbertura>>& Registro() {
    static QHash<QString, std::pair<QString, TAbertura>> r;
    return r;
}
QString Chave(const QString& nome) {
    return nome.trimmed().toLower();
}
} // namespace

void RegistraAbertura(const QString& Nome, TAbertura Abertura) {
    if (Chave(Nome).isEmpty()) return;
    if (!Abertura) {
        RemoveAbertura(Nome);
        return;
    }
    Registro().insert(Chave(Nome), {Nome.trimmed(), std::move(Abertura)});
}

void RemoveAbertura(const QString& Nome) {
    Registro().remove(Chave(Nome));
}

void LimpaAberturas() {
    Registro().clear();
}

bool AberturaRegistrada(const QString& Nome) {
    return Registro().contains(Chave(Nome));
}

QStringList AberturasRegistradas() {
    QStringList nomes;
    for (const auto& [nome, abertura] : Registro())
        nomes << nome;
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}

QVariant ExecutaAbertura(const QString& Nome, QWidget* Owner, const QVariantList& Argumentos) {
    const auto it = Registro().constFind(Chave(Nome));
    if (it == Registro().cend()) return {};
    // A copy: the procedure may register or remove openers while it runs.
    const TAbertura abertura = it->second;
    return abertura(Owner, Argumentos);
}
