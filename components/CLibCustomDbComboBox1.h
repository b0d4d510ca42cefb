#pragma once
// The data-aware item combo: a fixed list of coded values, each item a line "code - description"
// (for example "C - Crédito", "D - Débito"). The edit shows the code, the bound field receives the
// code and the associated edit shows the description. The search button (or Ctrl/Alt + Down) drops
// a list with incremental search.
#include "components/CLibCustomDbComboBox.h"

#include <QStringList>
#include <memory>

class QLabel;
class QListWidget;
class TCvDbLigacao;
class TDataSource;
class TField;

class TCvCustomDbComboBox1 : public TCvCustomDbComboBox {
    Q_OBJECT
public:
    explicit TCvCustomDbComboBox1(QWidget* parent = nullptr);
    ~TCvCustomDbComboBox1() override;

    const QStringList& GetItems() const { return items_; }
    void SetItems(const QStringList& Valor);
    bool Sorted = false;
    void SetSorted(bool Valor);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int Valor);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int Valor) { dropDownCount_ = Valor <= 0 ? 10 : Valor; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Valor) { itemHeight_ = Valor; }
    bool Obrigatio() const { return obrigatio_; }
    virtual void SetObrigatio(bool Valor) { obrigatio_ = Valor; }
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Valor);
    QString GetDataField() const;
    void SetDataField(const QString& Valor);
    TField* Field() const;
    QString GetAsTextSemLiterais() const;
    void SetAsTextSemLiterais(const QString& Valor);

    TEventoCombo OnAfterDiplayEdits;
    TEventoCombo OnCloseUp;
    TEventoCombo OnDropDown;

    // The code and the description of an item: split at its first "-", both trimmed.
    static QString CodigoDoItem(const QString& Item);
    static QString DescricaoDoItem(const QString& Item);
    // The item whose code is Texto (lPrefixo: whose beginning is Texto); codes made of digits also
    // match by value ("1" finds "01"). The dash column is the first item's.
    int IndiceDoTexto(const QString& Texto, bool lPrefixo) const;
    void SetText(const QString& Valor) override;
    virtual bool ValidaValor();
    void SelecionaTexto();
    void DropDown() override;
    void Atualiza();

    // The drop-down parts (null before the first drop-down) and its search text.
    QWidget* Popup() const { return popup_; }
    QListWidget* Lista() const { return lista_; }
    QString TextoPesquisa() const { return pesquisa_; }
    // Closes the list: Confirma takes the chosen item.
    void FechaLista(bool Confirma);

protected:
    bool PodeModificarEdit() override;
    void SaiEdit() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CriaLista();
    void PosicionaLista();
    void MostraCampo();
    bool MantemValorDoCampo() const;
    bool TeclaLista(QKeyEvent* e);
    void Pesquisa(const QString& Texto);

    int itemIndex_ = -1;
    // The field's value when it is none of the items (written by another program, or a code
    // taken out of the list): shown and kept as it is until the user types or picks another.
    QString valorForaDaLista_;
    bool atualizando_ = false;
    bool primeiroResize_ = true;
    std::unique_ptr<TCvDbLigacao> ligacao_;
    QStringList items_;
    bool obrigatio_ = false;
    QLabel* labelPesquisa_ = nullptr;
    QWidget* popup_ = nullptr;
    QListWidget* lista_ = nullptr;
    int dropDownCount_ = 8;
    int itemHeight_ = 13;
    QString pesquisa_;
    bool fechando_ = false;
};
