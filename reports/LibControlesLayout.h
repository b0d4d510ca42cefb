#pragma once
// Controls shared by the layout designers (reports, labels, documents): a detail list with its
// toolbar, fields and grid, a data-bound radio group, and a lookup over the generic provider of
// the framework connection.
#include "components/CLibDbGrid.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <vector>

class QColor;
class QFont;
class QFormLayout;
class QLabel;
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

// Colours stored by name ("clBlack", "$00FF8000") and their screen colour.
QColor CorDoNome(const QString& Nome);
QString NomeDaCor(const QColor& Cor);
// The font and colour dialogs of the designers (tests answer them instead).
extern std::function<bool(QFont& Fonte, QColor& Cor)> DialogoFonteLayout;
extern std::function<bool(QColor& Cor)> DialogoCorLayout;
// The font dialog over the font fields of a record being edited (NOMEFONTE, CORFONTE,
// TAMANHOFONTE, FONTENEGRITO, FONTEITALICO, FONTESUBLINHADO, each + Sufixo); true when chosen.
bool EscolheFonteRegistro(TClientDataSet& Registro, const QString& Sufixo, QWidget* Pai);
// The colour dialog over one colour field of a record being edited; true when chosen.
bool EscolheCorRegistro(TClientDataSet& Registro, const QString& Campo, QWidget* Pai);
// A colour panel painted with the named colour.
void PintaPainelCor(QLabel* Painel, const QString& Nome);
// The sample of a font group (name, size, styles and colour of the record's font fields, each +
// Sufixo) and its colour panel (none when Painel is null).
void MostraExemploFonte(QLabel* Exemplo, QLabel* Painel, const TClientDataSet& Registro, const QString& Sufixo);
// The picture of an object's image (its IMAGEM column while the image is the one the row was read
// with, else read by FK_IMAGENS) in a preview sized to the larger of the picture and its scroll
// box less 4 pixels; empty without an image.
void MostraImagemObjeto(QLabel* Preview, TClientDataSet& Objetos);
// What a drawn object of a kind uses: 1 picture, 2 line, 3 horizontal line, 4 vertical line,
// 5 square and 7 circle (one size, the height), 6 rectangle and 8 ellipse.
struct THabilitacaoObjeto {
    bool Altura = false, Largura = false, Imagem = false, Espessura = false, Cor = false, CorBorda = false;
};
THabilitacaoObjeto HabilitacaoTipoObjeto(int Tipo);
