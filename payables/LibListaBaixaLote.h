#pragma once
// What the lists that settle the marked títulos in one go show and how they are worked (the batch
// settlement and the settlement of a statement line): the list's columns with the marked rows
// highlighted, the current row's texts, the totals of the marked rows, the row of buttons and the
// keys.
#include "payables/LibTitulosBaixar.h"

#include <functional>
#include <tuple>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;
class TCvDbGrid;
class TCvEditNum;
class TClientDataSet;
class TDataSource;

// The list's columns (mark, entity, history, document type and number, dates, total and open
// value) on Fonte, the marked rows of Titulos highlighted.
void ConfiguraGradeLote(TCvDbGrid* Grade, TDataSource* Fonte, TClientDataSet& Titulos);

// "[ Espaço ] Marca/Desmarca", "[ + ] Marca Todos", "[ - ] Desmarca Todos",
// "&Juros/Desconto/Parcial", "&Confirma" and "C&ancela", added to Linha in that order.
using TBotoesLote =
    std::tuple<QPushButton*, QPushButton*, QPushButton*, QPushButton*, QPushButton*, QPushButton*>;
TBotoesLote CriaBotoesLote(QWidget* Pai, QBoxLayout* Linha);

// The current row's history, status and bank document number (empty without a row).
void MostraLinhaLote(const TClientDataSet& Titulos, QLabel* Historico, QLabel* Status, QLabel* Documento);
// The count and the total (VALORTOTAL) of the marked rows shown, the list repainted; returned.
TTotaisSelecao MostraTotaisLote(TClientDataSet& Titulos, QLabel* Quantidade, TCvEditNum* Valor,
                                TCvDbGrid* Grade);

// The keys of a non-empty list: Space in the list runs Alterna, keypad "+" and "-" MarcaTodos(true)
// and MarcaTodos(false), Enter in the list JurosDesconto. True when the key was used.
bool TrataTeclaLote(const QKeyEvent* Tecla, bool NaGrade, const std::function<void()>& Alterna,
                    const std::function<void(bool)>& MarcaTodos, const std::function<void()>& JurosDesconto);
