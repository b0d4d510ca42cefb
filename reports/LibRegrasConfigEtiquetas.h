#pragma once
// The rules of the label layout designers that need no window: defaults of new layouts and items
// per family, the field checks and their messages, the defaults of a new print format, the
// question asked before an item's source is cleared, the SELECT of the column-type probe, the
// names an item expression may use, the shift of items by lines or columns and the export text.
#include "reports/LibLayoutEtiquetas.h"

#include <QString>
#include <QStringList>
#include <vector>

class TClientDataSet;

// The three designers: text (standard 1), graphic (2), label printers (3 and 4).
enum class TFamiliaEtiquetas { Texto, Grafica, CodBarras };

// The standard a family asks the server for (3 gives the layouts of 3 and 4).
int PadraoFamilia(TFamiliaEtiquetas Familia);

// Field values of a new layout and a new item of the family (field name, value as text).
QList<QPair<QString, QString>> PadroesNovaConfiguracao(TFamiliaEtiquetas Familia);
QList<QPair<QString, QString>> PadroesNovoCampo(TFamiliaEtiquetas Familia);

// The layout's measures and item positions that the checks compare.
struct TValoresChecagem {
    double Altura = 0;
    double Largura = 0;
    int LinhasPorPagina = 0;
    double Valor = 0; // the value being checked
    int PosicaoInicial = 0;
    int PosicaoFinal = 0;
    double LarguraObjeto = 0;
    double AlturaObjeto = 0;
    int TipoObjeto = 0;
};

// The refusal of a field's value (empty: accepted). Campo is the column name: ALTURA, LARGURA,
// MARGEMSUPERIOR, MARGEMINFERIOR, TEMPERATURA of the layout; LINHA, COLUNA, POSICAOFINAL of an
// item; ESPESSURALINHA of an object. The text family compares whole numbers.
QString ChecaCampoEtiqueta(TFamiliaEtiquetas Familia, const QString& Campo, const TValoresChecagem& v);

// Defaults when an item's print format changes from Anterior to Novo (field name, value). On the
// graphic family a bar code's narrow bar becomes 0.254 mm when it comes from text; on the label
// printers text formats clear the bar measures, bar codes get height 32 and bar widths 5/2
// (Eltron) or 6/3 (Datamax) where they were 0, and lose their font.
QList<QPair<QString, QString>> PadroesFormato(TFamiliaEtiquetas Familia, bool Eltron, int Anterior, int Novo,
                                              const TCampoEtiqueta& Atual);
// Whether a format prints text (1 and 8).
bool FormatoDeTexto(int Formato);

// The sources of an item.
enum class TOrigemCampo { Campo, TextoFixo, Expressao };
// The question to ask before the visible source is cleared; empty when nothing is lost.
QString PerguntaLimpaOrigem(TOrigemCampo Visivel, const TCampoEtiqueta& Atual);
// The source shown for an item: fixed text, else column, else expression; Atual when all are empty.
TOrigemCampo OrigemDoCampo(const TCampoEtiqueta& Campo, TOrigemCampo Atual);

// The label type's SELECT with every parameter replaced by " -1 ", to learn its columns' types.
// Raises "Erro após ":". Nome de parametro esperado." for a ":" that names no parameter.
QString SqlTesteColunas(const QString& Sql);

// Whether an item expression may use Nome: an alias of the label type (upper case), or one of the
// numbers the generator supplies (TOTALETIQUETAS, NUMEROETIQUETA).
bool NomeAceitoEtiqueta(const QString& Nome, const QStringList& Aliases);

// An item's position for the shift.
struct TPosicaoItem {
    double Linha = 0;
    double Coluna = 0;
};
// Moves by Deslocamento the items whose line and column lie in both ranges (inclusive): their
// line (Linhas) or column. Each item moves at most once; an item at line 999 keeps its line.
void ReposicionaItens(std::vector<TPosicaoItem>& Itens, bool Linhas, double Deslocamento, double LinhaDe,
                      double LinhaAte, double ColunaDe, double ColunaAte);

// The export text of a layout: the layout's section, its items and, on the graphic and label
// printer families, its objects.
QString ExportaConfiguracaoEtiqueta(TFamiliaEtiquetas Familia, TClientDataSet& Configuracao,
                                    TClientDataSet& Campos, TClientDataSet* Imagens);
// The proposed file name of an export: "Configuração de Etiquetas " + the description, cleaned.
QString NomeArquivoExportacao(const QString& Descricao);
