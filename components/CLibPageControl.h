#pragma once
// The library's page control: it always opens on the page InitPage, whatever page was showing
// when the form was built.
#include <QTabWidget>

class TCvPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TCvPageControl(QWidget* parent = nullptr);

    int InitPage() const { return initPage_; }
    void SetInitPage(int Valor);
    // Called by the form once its pages exist (also done on the first show).
    void Loaded();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int initPage_ = 0;
    bool carregado_ = false;
};
