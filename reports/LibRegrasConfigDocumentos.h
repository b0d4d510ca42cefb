#pragma once
// The rules of the document template form that need no window: the check of the "[[" expression
// "]]" macros of a template, the runs the editor colours, and the export of a template.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TClientDataSet;

struct TResultadoMacros {
    bool Valido = true;
    int Posicao = -1;        // 0-based position of the "[[" of the failing macro
    bool MacroVazia = false; // the failing macro is "[[]]"
};

// Scans the template's plain text macro by macro; ValidaExpressao checks the text between "[["
// and "]]".
TResultadoMacros VerificaMacros(const QString& Texto,
                                const std::function<bool(const QString&)>& ValidaExpressao);

// The runs from each "[[" to the next "]]" inclusive (0-based start and length) from Inicio on;
// an unclosed "[[" runs to the end.
std::vector<std::pair<int, int>> TrechosMacros(const QString& Texto, int Inicio);

// The position of the nearest "[[" or "]]" before Posicao (0-based), or 0 when there is none:
// where colouring starts again after an edit that touches a bracket.
int MarcaAnterior(const QString& Texto, int Posicao);

// The export text of the current template.
QString ExportaConfiguracaoDocumento(TClientDataSet& Documento);
// The proposed file name: "Configuração de Documentos " + the code.
QString NomeArquivoDocumento(int Codigo);
