#pragma once
// Controls shared by the layout designers (reports, labels, documents): a detail list with its
// toolbar, fields and grid, a data-bound radio group, and a lookup over the generic provider of
// the framework connection.
#include "components/CLibDbGrid.h"

#include <QString>
#include <QStringList>
#include <vector>

class QFormLayout;
class QWidget;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvGroupBoxDetalhe;
class TCvRemoteServer;
class TCvToolBarDetalhe;
class TClientDataSet;
class TDataSource;

// "Texto|*.ext" of the system's dialogs into Qt's "Texto (*.ext)".
QString FiltroQt(const QString& Filtro);

// The framework connection of the environment.
TCvRemoteServer* ConexaoFramework();

// A detail list of a designer: its group box, toolbar, fields table and grid.
struct TListaDetalhe {
    TCvGroupBoxDetalhe* Grupo;
    TCvToolBarDetalhe* ToolBar;
    QFormLayout* Campos;
    TCvDbGrid* Grid;
};
TListaDetalhe CriaListaDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo, TDataSource* Fonte,
                               const std::vector<TColunaDbGrid>& Colunas);

TCvDbRadioGroup* RadioGroup(QWidget* Pai, const QString& Nome, TDataSource* Fonte, const QString& Campo,
                            const QStringList& Itens, const QStringList& Valores);

// A lookup keyed by PK, showing CODIGO, over Sql on the generic provider (none when Sql is empty).
TCvDbLookupComboBox* Lookup(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Lista,
                            const QString& Titulos, TDataSource* Fonte, const QString& Campo);

// An imported layout travels without its code (or with one in use here): it takes the next free
// code of Tabela.
void DefineCodigoImportado(TClientDataSet& Mestre, const QString& Tabela);
