/*
 * Maps a trimmed, lower-cased name to a procedure that opens a form, in one table shared by the
 * whole program. Registration fills it, and running a name looks the procedure up and calls it
 * with the caller's widget and arguments. An unknown name is an ordinary case that gives an empty
 * result, not an error.
 */
#include "framework/LibAberturas.h"

#include <QHash>

namespace {
// Looked up without regard to case, like every other name of the system.
struct TRegistroAbertura {
    QString Nome;
    TAbertura Abertura;
    QString NomeForm;
};
QHash<QString, TRegistroAbertura>& Registro() {
    static QHash<QString, TRegistroAbertura> r;
    return r;
}
QString Chave(const QString& nome) {
    return nome.trimmed().toLower();
}
} // namespace

void RegistraAbertura(const QString& Nome, TAbertura Abertura, const QString& NomeForm) {
    if (Chave(Nome).isEmpty()) return;
    // An empty function is never stored, since calling an empty std::function throws
    // std::bad_function_call; registering one withdraws the name instead.
    if (!Abertura) {
        RemoveAbertura(Nome);
        return;
    }
    Registro().insert(Chave(Nome), {Nome.trimmed(), std::move(Abertura), NomeForm.trimmed()});
}

QString FormDaAbertura(const QString& Nome) {
    const auto it = Registro().constFind(Chave(Nome));
    return it == Registro().cend() ? QString() : it->NomeForm;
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
    for (const TRegistroAbertura& r : Registro())
        nomes << r.Nome;
    // QHash iterates in no fixed order, so the names are sorted.
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}

QVariant ExecutaAbertura(const QString& Nome, QWidget* Owner, const QVariantList& Argumentos) {
    const auto it = Registro().constFind(Chave(Nome));
    if (it == Registro().cend()) return {};
    // A copy: the procedure may register or remove openers while it runs.
    const TAbertura abertura = it->Abertura;
    return abertura(Owner, Argumentos);
}
