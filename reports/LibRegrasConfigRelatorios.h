#pragma once
// The rules of the report-layout editor that do not need a window: the width of the print grid,
// the names the column combos offer and the names formulas may use, the questions and refusals
// of sort rows, areas and fields, and the shift of printed fields by lines or columns.
#include <QString>
#include <QStringList>
#include <vector>

// Columns of the fixed-pitch grid: 79 normal portrait, 111 normal landscape, 131 condensed
// portrait, 191 condensed landscape.
int ColunasLayout(bool Paisagem, bool Compactado);

// The items of both column combos: the aliases of the report type's SELECT and, for a type with a
// purpose of user-defined fields, "MD_" + each field's name in upper case; sorted.
QStringList NomesCombosCampos(const QStringList& Aliases, const QStringList& CamposMD);

// Names a printed-field formula or an accumulator expression may use: an alias of the report
// type's SELECT or the name of an accumulator of the layout (both without regard to case).
bool NomeAceitoExpressao(const QString& Nome, const QStringList& Aliases, const QStringList& Acumuladores);
// Names a sort formula may use: only the aliases of the SELECT.
bool NomeAceitoOrdem(const QString& Nome, const QStringList& Aliases);

// The question asked when a sort row would get both a column and a formula. EliminaCalculado:
// the column is being set, so the formula would go; otherwise the column would go.
QString PerguntaExclusaoOrdem(bool EliminaCalculado);

// Area types whose areas hang on a break row: 3 break start and 5 break end.
bool AreaUsaQuebra(int TipoArea);

// The check of an area's break row. TemQuebra: a break row is chosen; QuebraMarcada: that row
// has QUEBRA "S". Answers the refusal to show (empty: accepted); Limpa tells that the chosen row
// must be removed from the area.
QString VerificaQuebraArea(int TipoArea, bool TemQuebra, bool QuebraMarcada, bool& Limpa);

// The check of a field's line against its area's height (empty: accepted).
QString VerificaLinhaCampo(int Linha, int AlturaLinha);

// A printed field as the shift sees it.
struct TPosicaoCampo {
    int Linha = 0;
    int Coluna = 0;
};

// Shifts the fields whose line lies in LinhaDe..LinhaAte and column in ColunaDe..ColunaAte (both
// inclusive) by Deslocamento lines (Linhas) or columns. Every field is moved at most once, by its
// position before the shift; a field on line 999 keeps its line when lines are shifted.
void ReposicionaCampos(std::vector<TPosicaoCampo>& Campos, bool Linhas, int Deslocamento, int LinhaDe,
                       int LinhaAte, int ColunaDe, int ColunaAte);
