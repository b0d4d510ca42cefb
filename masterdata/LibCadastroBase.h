#pragma once
// The frame shared by the one-table maintenance forms of the master data: the toolbar with its
// buttons, the data panel, the grid of the key list, the form's dataset on its own shared
// connection to the module that serves it, and the opener's contract (Inicializa, modal showing,
// the key chosen with Shift+Esc).
#include <QDialog>
#include <QStringList>
#include <memory>

class QFormLayout;
class QFrame;
class QLabel;
class TCvClientDataSet;
class TCvDbGrid;
class TCvSharedConnection;
class TCvToolBar;
class TDataSource;

class TCadastroBase : public QDialog {
    Q_OBJECT
public:
    // Nome is the form's name for rights; ChildName the module; Provider the provider's name.
    TCadastroBase(QWidget* owner, const QString& Nome, const QString& Titulo, const QString& ChildName,
                  const QString& Provider);
    ~TCadastroBase() override;

    TCvToolBar* ToolBar;
    QFrame* PanelDados;
    TCvDbGrid* Grid;
    TCvClientDataSet* cds() const { return cds_.get(); }
    TDataSource* DataSource() const { return fonte_; }

protected:
    // A caption and a control in the data panel (the control's label is tied to it).
    QLabel* AdicionaCampo(const QString& Legenda, QWidget* Controle);

public:
    // The provider's parameters (fetched once) and, for a register that belongs to the company
    // or its group, the company or group key. The opener calls it before Inicializa.
    virtual void PreparaParametros();
    bool UsaEmpresa = false;
    // PreparaParametros, the toolbar's Inicializa with the key, then AposAbrir.
    bool Inicializa(int Pk);
    // After the first opening (nested lists bind to the master's fields here).
    virtual void AposAbrir() {}
    // The provider's parameters in the order of the SELECT (the server binds them by position).
    QStringList Parametros;

protected:
    QFormLayout* campos_;

private:
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cds_;
    TDataSource* fonte_;
};

// The opener's contract: Inicializa with the key; shown modally when the right allows; the key
// chosen with Shift+Esc is returned. The form is freed.
int AbreCadastro(TCadastroBase* Form, int Pk);
