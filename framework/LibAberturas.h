#pragma once
// The opening procedures ("Abre...") by name. The menu of the main form and the drill-down buttons
// name the procedure they call; each library that owns a form registers its procedure here when
// the program starts, so that the framework never links the business libraries. A name that
// nobody registered is a command that this build does not offer.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QWidget;

// Owner is the form that calls (the main form for the menu); the arguments follow the order of the
// procedure's own parameters. Maintenance openers answer the key chosen with the return-record
// button; the others answer nothing (an invalid QVariant).
using TAbertura = std::function<QVariant(QWidget* Owner, const QVariantList& Argumentos)>;

// A second registration under the same name replaces the first (a test may stand in for a form).
// NomeForm names the form whose access right the procedure checks before it shows anything (empty
// when it checks none, or several): the menu disables the items of forms the user may not open.
void RegistraAbertura(const QString& Nome, TAbertura Abertura, const QString& NomeForm = QString());
// The form named at the registration; empty when none was named or nothing is registered.
QString FormDaAbertura(const QString& Nome);
void RemoveAbertura(const QString& Nome);
void LimpaAberturas();
bool AberturaRegistrada(const QString& Nome);
QStringList AberturasRegistradas();
// Runs the procedure registered under Nome; nothing (and an invalid result) when there is none.
QVariant ExecutaAbertura(const QString& Nome, QWidget* Owner, const QVariantList& Argumentos = {});
