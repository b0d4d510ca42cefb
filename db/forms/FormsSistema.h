#pragma once
// Every form of the client whose rights the server keeps, with its caption: the name each opening
// procedure checks (the form object's name, or the name a form checks inside itself for one side
// of the books), and the main form. The database's FORMS rows are written from this list (a new
// database and the upgrade of an older one), lumetra-admin grants and lists by it, and the main
// form finds by it the form behind each menu item. A form added to the program is added here.
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <vector>

// The system's key in SISTEMAS: rights of this program are kept under it.
inline constexpr int PkSistemaLumetra = 3;

// An opening procedure that checks the form's access right; `Lado` is the first argument that
// chooses this form among the several the procedure serves ("P"/"R", "C"/"F"), empty for any.
struct TAberturaForm {
    const char* Abertura;
    const char* Lado = "";
};

struct TFormSistema {
    const char* Nome;      // internal name, the key of the rights
    const char* Descricao; // caption shown to whoever grants the rights
    std::vector<TAberturaForm> Aberturas;
};

// A component of a form whose use a right may take away (enabled, visible), by its object name.
struct TComponenteFormSistema {
    const char* Form;
    const char* Nome;
    const char* Descricao;
};

const std::vector<TFormSistema>& FormsSistema();
const std::vector<TComponenteFormSistema>& ComponentesFormsSistema();
// The row of that internal name (case-insensitive); null when the program has no such form.
const TFormSistema* FormSistema(QStringView Nome);
// The form whose access right a command checks: the procedure and the arguments it is called
// with. Empty when the list names no form for it.
QString FormDoComando(const QString& Abertura, const QVariantList& Argumentos = {});

// The SQL script (isql statements ending in ";") that adds to a database the FORMS and
// COMPONENTES rows of the list it lacks and fills a caption left empty. Rights already granted,
// and captions someone wrote, are left as they are; it may be run any number of times.
// `Presentes` leaves out what the database is known to hold: form names and "FORM.COMPONENTE",
// in capitals (an empty script when nothing is missing).
QString ScriptFormsSistema(const QSet<QString>& Presentes = {});
