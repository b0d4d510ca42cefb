#pragma once
// The frame shared by the one-table maintenance forms of the master data: the toolbar with its
// buttons, the data panel, the grid of the key list, the form's dataset on its own shared
// connection to the module that serves it, and the opener's contract (Inicializa, modal showing,
// the key chosen with Shift+Esc).
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>

class QFormLayout;
class QFrame;
class QLabel;
class QWidget;
class TCvClientDataSet;
class TCvDbEditNum;
class TCvDbGrid;
class TCvSharedConnection;
class TCvToolBar;
class TDataSource;

// Whether a field of a register's table must be filled before the record is saved.
enum TExigenciaCampo : uint8_t { Opcional, Obrigatorio };

// Builds a register's data controls as a table of fields, one line each: the kind of control,
// its name (rights are keyed by it), its picture, the field of the form's dataset it edits, its
// caption and whether it is required. The control is created in the container, bound to the data
// source and placed in the form layout with its caption as the associated label (a check box
// carries the caption itself). The picture applies to the numeric and text edits; the other kinds
// take an empty one. Settings that only some fields have are written below the table.
class TCamposCadastro {
public:
    TCamposCadastro(QWidget* Container, QFormLayout* Layout, TDataSource* Fonte)
        : container_(Container), layout_(Layout), fonte_(Fonte) {}
    // C is one of TCvDbEditNum, TCvDbEditChar, TCvDbEditDate, TCvDbMemo, TCvDbCheckBox, TCvDbComboBox.
    template <class C>
    C* Campo(const QString& Nome, const QString& Picture, const QString& CampoDados, const QString& Legenda,
             TExigenciaCampo Exigencia = Opcional);

private:
    QWidget* container_;
    QFormLayout* layout_;
    TDataSource* fonte_;
};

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
    // The builder of the fields of the data panel, on the form's dataset.
    TCamposCadastro Campos();
    // The code typed in Edit must not be the code (column Coluna of Tabela) of another row of the
    // register's owner: the company or its group when UsaEmpresa, the whole table otherwise. The
    // check runs when the edit is left and before saving; a code in use shows "Código já existe"
    // and keeps the field invalid. (A unique key behind it refuses what two stations save at once.)
    void ValidaCodigoUnico(TCvDbEditNum* Edit, const QString& Tabela, const QString& Coluna);
    // The condition that picks the rows of the owner of a register kept per company or group.
    static QString CondicaoEmpresa();
    // Every data source of the form lets go of its dataset and falls silent for good, and the
    // form is marked as in destruction (its controls do nothing more on hide or focus-out). The first
    // thing of the destructor of a base of forms: the derived form's members are gone by then,
    // and what hears the sources (the form's handlers, the hooks of its controls) may reach them.
    void SilenciaFontes();

public:
    // The provider's parameters (fetched once) and, for a register that belongs to the company
    // or its group, the company or group key. The opener calls it before Inicializa.
    virtual void PreparaParametros();
    bool UsaEmpresa = false;
    // PreparaParametros, the toolbar's Inicializa with the key, then AposAbrir.
    virtual bool Inicializa(int Pk);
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
