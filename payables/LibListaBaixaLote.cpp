/*
 * Fills and drives the screen parts of a list of títulos to be marked, holding no state of its
 * own: grid, labels, buttons and dataset all come from the caller. The marks live in the dataset's
 * CalcMarcado field, where "X" means marked, and the grid reads them from there row by row.
 * TrataTeclaLote only runs the callbacks it is given, so the totals and the highlight follow a
 * changed mark once MostraTotaisLote is called.
 */
#include "payables/LibListaBaixaLote.h"

#include "components/CLibDbGrid.h"
#include "components/CLibEditNum.h"
#include "components/LibFuncoesControls.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

void ConfiguraGradeLote(TCvDbGrid* Grade, TDataSource* Fonte, TClientDataSet& Titulos) {
    Grade->SetDataSource(Fonte);
    Grade->SetColunas(std::vector<TColunaDbGrid>{{u"CalcMarcado"_s, u"X"_s},
                                                 {u"NOMEENTIDADE"_s, u"Entidade"_s},
                                                 {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                                 {u"CODIGOTIPODOCUMENTO"_s, u"Doc"_s},
                                                 {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                 {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                 {u"DATAVENCIMENTO"_s, u"Vcto."_s},
                                                 {u"VALORTOTAL"_s, u"Valor Total"_s},
                                                 {u"VALOREMABERTOPARCELA"_s, u"Em Aberto"_s}});
    // The handler keeps a reference to Titulos, so the dataset must live as long as the grid can
    // still paint.
    Grade->OnDestacaLinha = [&Titulos](TCvDbGrid*, int Linha, bool& lDestaca) {
        const int i = Titulos.FieldByName(u"CalcMarcado")->Index();
        // The row being painted is seldom the current one, so the mark is read by row number and
        // field index.
        lDestaca = Titulos.ValueAt(Linha, i).toString() == u"X"_s;
    };
}

TBotoesLote CriaBotoesLote(QWidget* Pai, QBoxLayout* Linha) {
    const TBotoesLote b{NovoBotao(Pai, u"BtnMarca"_s, u"[ Espaço ] Marca/Desmarca"_s),
                        NovoBotao(Pai, u"BtnMarcaTodos"_s, u"[ + ] Marca Todos"_s),
                        NovoBotao(Pai, u"BtnDesmarcaTodos"_s, u"[ - ] Desmarca Todos"_s),
                        NovoBotao(Pai, u"BtnJurosDesconto"_s, u"&Juros/Desconto/Parcial"_s),
                        NovoBotao(Pai, u"BtnConfirma"_s, u"&Confirma"_s),
                        NovoBotao(Pai, u"BtnCancela"_s, u"C&ancela"_s)};
    // The fold adds the buttons in tuple order, so the order of the initialiser above is also the
    // order on screen.
    std::apply([Linha](auto*... p) { (Linha->addWidget(p), ...); }, b);
    return b;
}

void MostraLinhaLote(const TClientDataSet& Titulos, QLabel* Historico, QLabel* Status, QLabel* Documento) {
    // Tested before a field is read: a closed or empty dataset clears the three labels, leaving no
    // text of an earlier row.
    const bool linha = Titulos.Active() && !Titulos.IsEmpty();
    const auto texto = [&](const char16_t* c) {
        return linha ? Titulos.FieldByName(QString::fromUtf16(c))->AsString() : QString();
    };
    Historico->setText(texto(u"DESCRICAOHISTORICO"));
    Status->setText(texto(u"DESCRICAOSTATUS"));
    Documento->setText(texto(u"NUMERODOCUMENTO"));
}

TTotaisSelecao MostraTotaisLote(TClientDataSet& Titulos, QLabel* Quantidade, TCvEditNum* Valor,
                                TCvDbGrid* Grade) {
    const TTotaisSelecao t = TotalizaMarcados(Titulos, u"VALORTOTAL"_s);
    Quantidade->setText(QString::number(t.Quantidade));
    Valor->SetAsCurrency(t.Valor);
    // Marking changes the highlight of rows that are not current, so the whole viewport is
    // repainted.
    Grade->viewport()->update();
    return t;
}

bool TrataTeclaLote(const QKeyEvent* Tecla, bool NaGrade, const std::function<void()>& Alterna,
                    const std::function<void(bool)>& MarcaTodos, const std::function<void()>& JurosDesconto) {
    // Outside the list, Space and Enter are left to the control that has the focus, such as a
    // button.
    if (NaGrade && Tecla->key() == Qt::Key_Space) {
        Alterna();
        return true;
    }
    // The keypad modifier is required, so a "+" or "-" of the main keyboard returns false and can
    // still be typed; these two keys work wherever the focus is.
    if ((Tecla->modifiers() & Qt::KeypadModifier) &&
        (Tecla->key() == Qt::Key_Plus || Tecla->key() == Qt::Key_Minus)) {
        MarcaTodos(Tecla->key() == Qt::Key_Plus);
        return true;
    }
    if (NaGrade && (Tecla->key() == Qt::Key_Return || Tecla->key() == Qt::Key_Enter)) {
        JurosDesconto();
        return true;
    }
    return false;
}
