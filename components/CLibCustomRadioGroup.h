#pragma once
// Radio groups built on the library's own radio button, so that every button carries the property
// object: the abstract group with its ItemIndex, the group with its items, columns and buttons, and
// the button class of the groups.
#include "components/CLibRadioButton.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class TCvCustomRadioGroup1;

class TCvCustomRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TCvCustomRadioGroup(QWidget* parent = nullptr);
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int Valor) { itemIndex_ = Valor; }

protected:
    int itemIndex_ = -1;
};

class TCvGroupButton : public TCvRadioButton {
    Q_OBJECT
public:
    explicit TCvGroupButton(TCvCustomRadioGroup1* Grupo);
    ~TCvGroupButton() override;

protected:
    void nextCheckState() override;
    void DoEnter() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent* e) override;
    void KeyDownDepois(int Key, Qt::KeyboardModifiers Shift) override;
    // Left and Right move to the neighbouring button of the group, round its ends, and choose it,
    // as the buttons of a group answer the arrows; Up and Down are left to the form's navigation,
    // which takes them out of the group.
    bool SetaPropria(int Key, Qt::KeyboardModifiers Shift) override;
    // The whole cell of the button answers a click, not only its round box and the text's own
    // width: a click beside a short caption would otherwise leave the other button chosen.
    bool hitButton(const QPoint& pos) const override;

private:
    friend class TCvCustomRadioGroup1;
    TCvCustomRadioGroup1* grupo_;
    bool emComando_ = false;
};

class TCvCustomRadioGroup1 : public TCvCustomRadioGroup {
    Q_OBJECT
public:
    explicit TCvCustomRadioGroup1(QWidget* parent = nullptr);
    ~TCvCustomRadioGroup1() override;

    TCvGroupButton* PegaBotao(int Indice) const;
    int QuantidadeBotoes() const { return int(botoes_.size()); }
    void SetItemIndex(int Valor) override;
    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& Valor);
    int Columns() const { return columns_; }
    void SetColumns(int Valor);
    virtual bool CanModify() { return true; }
    // Reading the form's definition: buttons are made once it ends.
    void BeginLeitura() { lendo_ = true; }
    void EndLeitura();

    // The group's own key-down (the buttons hand their keys here).
    virtual void KeyDownGrupo(int Key, Qt::KeyboardModifiers Shift);
    void ArrangeButtons();
    // Only one button is a tab stop while the focus is outside the group (the checked one, or the
    // first), so that focus navigation enters on it; while a button has the focus none is, so that
    // navigation leaving the group does not land on another of its buttons.
    void AtualizaTabStops(bool FocoDentro);
    // Room for every button at its own size below the caption, so that a layout never squeezes
    // the buttons (placed by ArrangeButtons, outside any layout) onto one another.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void Click();

protected:
    friend class TCvGroupButton;
    virtual void BotaoClicado(int Indice);
    void UpdateButtons();
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

    QList<TCvGroupButton*> botoes_;
    QStringList items_;
    int columns_ = 1;
    bool lendo_ = false;
    bool atualizando_ = false;
};
