/*
 * Joins QListWidget to ICvControleCorvane, so that code holding only the interface can reach the
 * property object.
 */
#pragma once
// The library's list box, with the property object of the data-entry controls.
#include "components/CLibCorvaneProp.h"

#include <QListWidget>

class TCvListBox : public QListWidget, public ICvControleCorvane {
    Q_OBJECT
public:
    explicit TCvListBox(QWidget* parent = nullptr);
    void SetOnValida(TValida Valida) { corvane_->OnValida = std::move(Valida); }
    void SetFocus();

    TCorvaneProp* Corvane() const override { return corvane_; }
    // Arrow keys already move the current row of a QListWidget, hence false.
    bool SetasPermitidas() const override { return false; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TCorvaneProp* corvane_;
};
