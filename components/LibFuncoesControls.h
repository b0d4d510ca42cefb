#pragma once
// Operations on controls that do not depend on the control's class: enable or disable a
// container's controls, make one control editable or read-only, find the first or last control that
// can take the focus, find a component by class and name, find the form of a component, and read
// or write a property by name.
//
// Class lists are lists of meta-objects (`&QTableView::staticMetaObject`); a control matches a
// class when it is of that class or derived from it.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QPushButton;
class QWidget;
struct QMetaObject;

using TListaClasses = QList<const QMetaObject*>;

void DesabilitaControles(QWidget* Container, const TListaClasses& Classes,
                         const TListaClasses& ClassesExcluidas, bool lGridSomenteLeitura);
void HabilitaControles(QWidget* Container, const TListaClasses& Classes,
                       const TListaClasses& ClassesExcluidas);
// Tab stop, colour (window / button face), read-only and the focus colour of the control's
// property object, each only when the control has it.
void HabilitaEdicaoControle(QWidget* Controle, bool lEditavel);
QWidget* PrimeiroControleFoco(QWidget* Container, const TListaClasses& ClassesExcluidas = {});
QWidget* UltimoControleFoco(QWidget* Container, const TListaClasses& ClassesExcluidas = {});
// The container's direct child widgets (data grids and excluded classes left out) in tab order.
QList<QWidget*> ListaOrdemTab(QWidget* Container, const TListaClasses& ClassesExcluidas = {});
// Container is in the parent chain of Controle (the control itself does not count).
bool EhFilhoDe(const QWidget* Controle, const QWidget* Container);
// Visible (its own flag) and enabled.
bool ControleAcessivel(const QWidget* Controle);
// A data grid: made read-only, never disabled, by DesabilitaControles below the first level.
bool EhGrade(const QObject* Controle);
// Tab sheet: a page of a tab widget.
bool EhAba(const QWidget* Controle);

// The first object below Dono of class Classe (or derived) whose name equals Nome ignoring case;
// any name when Nome is empty.
QObject* BuscaComponente(const QObject* Dono, const QMetaObject* Classe, const QString& Nome = QString());
template <class T> T* BuscaComponente(const QObject* Dono, const QString& Nome = QString()) {
    return static_cast<T*>(BuscaComponente(Dono, &T::staticMetaObject, Nome));
}

// The window (form) of a component: itself when it is one, else the first one up its parent
// chain. Without one: nullptr and, with lMostraErro, a line at the top of "Erros.Log" in the
// user's data folder and a message.
QWidget* PegaFormOwner(const QObject* Componente, bool lMostraErro);
// Where "Erros.Log" is written.
QString ArquivoErrosLog();

// A form's destruction hides it, takes the focus from its controls and deletes their drop-down
// lists while the form's own parts (its datasets, the handlers it gave its controls) are already
// gone: what a control does on hide, focus-out or close must not run from then on.
// NotaFormInteiro notes the class of the control's form while the form is whole (call it where
// the user reaches the control: focus in, drop-down); once a destructor of one of the form's bases
// runs, the form's dynamic type is that base and FormEmDestruicao says so. A base of forms
// says it itself, before its derived form's parts go, with MarcaFormEmDestruicao.
void NotaFormInteiro(const QWidget* Controle);
void MarcaFormEmDestruicao(QWidget* Form);
bool FormEmDestruicao(const QWidget* Controle);

// Published properties by name (the name's case is not significant).
bool ExistePropriedade(const QObject* Componente, const QString& Propriedade);
int LePropriedadeOrdinal(const QObject* Controle, const QString& Propriedade, bool lMostraErro);
bool GravaPropriedadeOrdinal(QObject* Controle, const QString& Propriedade, int Valor, bool lMostraErro);
bool GravaPropriedadeVariant(QObject* Controle, const QString& Propriedade, const QVariant& Valor,
                             bool lMostraErro);
void LePropriedadeString(const QObject* Componente, const QString& Propriedade, bool lMostraErro,
                         QString& Valor);

// The type-ahead search of a drop-down list, one key at a time. Texto is what was typed so far;
// Pesquisa tries a text on the list and, when a row starts with it, moves there and takes it as the
// new Texto (so a character that finds nothing is dropped again). Backspace drops the last
// character and searches again, a character from space to 'z' is tried after Texto, any other key
// starts over.
void TeclaPesquisaDigitada(QString& Texto, int Tecla, const QString& Digitado,
                           const std::function<void(const QString&)>& Pesquisa);
// Whether a typed text starts with a character the search takes (space to 'z').
bool CaracterPesquisavel(const QString& Digitado);
// The row a navigation key (Home, End, Up, Down, PageUp, PageDown) leads to from Linha in a list
// whose rows run from Primeira to Ultima, a page being Pagina rows; kept within the list. Other keys
// leave Linha where it is (within the list).
int LinhaDaTecla(int Tecla, int Linha, int Primeira, int Ultima, int Pagina);
// Whether the event is a key press of Ctrl or Alt with the down arrow on Controle: the key that
// opens an edit's list or file dialog.
bool EhTeclaAbreLista(const QObject* Objeto, const QEvent* Evento, const QObject* Controle);
// The label for the text typed so far, on the list's viewport: blue on light grey, hidden.
QLabel* CriaRotuloPesquisa(QWidget* Viewport);
// The label with the text typed so far, beside the row found (Topo, asked only when there is
// text); hidden while there is none.
void MostraTextoPesquisado(QLabel* Rotulo, const QString& Texto, const std::function<int()>& Topo);

// A push button named Nome with the caption Texto that is never the dialog's default button.
QPushButton* NovoBotao(QWidget* Pai, const QString& Nome, const QString& Texto);

// The marking keys of a list: Space runs Alterna (the current row), keypad "+" and "-" run
// MarcaTodos(true) and MarcaTodos(false). True when the key was one of them.
bool TrataTeclaMarcacao(const QKeyEvent* Tecla, const std::function<void()>& Alterna,
                        const std::function<void(bool)>& MarcaTodos);
