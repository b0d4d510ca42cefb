#pragma once
// The lookups of the apportionment registers (levels, areas, tables, cost centres, classes,
// customers, accounts): each is one line of definition. A lookup lists rows of the selected
// company or its group (its SELECT names :FK_EMPRESAS and :FK_GRUPOEMPRESAS, set before each
// search), opens a register from its "+" button and, where it has one, a picker from its search
// button, both by opener name and on the key shown, and selects the key they return.
#include <QString>

class QWidget;
class TCvDbLookupComboBox;
class TDataSource;

struct TDefLookupRateio {
    QString Nome;         // object name
    QString Sql;          // with ClausulaLookup
    QString Alias;        // the table's alias in Sql
    QString CampoExibido; // the code shown in the combo
    QString ListField;    // "A.CODIGO;A.DESCRICAO"
    QString Abertura;     // opener of the "+" button (empty: none)
    QString Consulta;     // opener of the search button (empty: the drop-down list)
    int MinimoParaSelect = 0;
    QString Picture;
};

TCvDbLookupComboBox* NovoLookupRateio(QWidget* Pai, TDataSource* Fonte, const QString& Campo,
                                      const TDefLookupRateio& Def);

// The lookup with a read-only edit beside it, named NomeDescricao, that shows the description of
// the row chosen; both in one row, which takes the lookup's place in the form's layout.
QWidget* ComDescricao(TCvDbLookupComboBox* Lookup, const QString& NomeDescricao);

class TCvToolBar;
// "Imprime" runs the list report's selection by name; the button stays off while no selection
// of that name is registered (it is set again after each return to browsing).
void ImprimePorAbertura(TCvToolBar* ToolBar, QWidget* Form, const QString& Abertura);

// A switch of the selected company's financial configuration is "S" (False without the data
// module, or without a configuration row).
bool ConfigFinanSim(const QString& Nome);
// A text of that configuration (empty likewise).
QString ConfigFinanTexto(const QString& Nome);
