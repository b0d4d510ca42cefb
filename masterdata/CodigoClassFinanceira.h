#pragma once
// The rules of a financial class code, free of widgets. The code is kept as the company's mask
// shows it, literals and blanks included ("01.02.003", or "01.  .   " for a first-level group); the
// "." literals cut it into levels.
#include <QString>
#include <stdexcept>
#include <vector>

// The level check of a typed code: of the first two levels, a blank one ends the filled levels; a
// filled level after a blank one, or a level typed in part (a blank inside it), is refused. The
// later levels are not looked at (a code whose last level is typed in part passes).
bool SegmentosClassFinanceiraValidos(const QString& Codigo);

// Where the caret goes after a code is taken from the level picker: the first blank, or -1 when
// there is none (the whole text is then selected).
int PrimeiroBrancoCodigo(const QString& Codigo);

// The group titles of the level picker.
struct TGrupoClass {
    int Pk = 0;
    QString Codigo; // as stored
    QString Descricao;
};

struct TNoNivelClass {
    int Pk = 0;
    QString Codigo;  // as stored
    QString Exibido; // the code as shown: up to its first blank, without a final "."
    QString Texto;   // Exibido + " - " + description
    std::vector<TNoNivelClass> Filhos;
};

// The code a group shows: trimmed, cut before its first blank, without a final ".".
QString CodigoNivelExibido(const QString& Codigo);

class ESemNiveisClass : public std::runtime_error {
public:
    ESemNiveisClass() : std::runtime_error("Não há níveis no Código da Classificação Financeira") {}
};

// The picker's tree from the groups in code order: a group whose second level is blank is a root,
// any other group hangs under the last root added (dropped when no root came before it). Sorted by
// text at every level. A code without "." or whose first "." ends it raises ESemNiveisClass.
std::vector<TNoNivelClass> MontaNiveisClass(const std::vector<TGrupoClass>& Grupos);
