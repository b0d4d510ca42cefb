#pragma once
// The report selection of a register's list: an initial and a final code over the records of the
// company or its group, the layout of the report (with the layout editor at its "+"), and
// "Imprime", which runs the layout with the company, the group and the two codes.
#include <QDialog>
#include <QStringList>
#include <memory>

class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;

// What differs between the list reports: the report identifier, the register's table and code
// column, and the title.
struct TDefinicaoSelRelatorio {
    QString NomeForm;
    QString Titulo;
    int IdentificadorRelatorio;
    QString Tabela;
    QString ColunaCodigo;
    QString TituloRelatorio;
};

class TSelRelatorioCodigos : public QDialog {
    Q_OBJECT
public:
    TSelRelatorioCodigos(QWidget* owner, const TDefinicaoSelRelatorio& Definicao);
    ~TSelRelatorioCodigos() override;
    TCvDbLookupComboBox* DbLCCodigoInicial;
    TCvDbLookupComboBox* DbLCCodigoFinal;
    TCvDbLookupComboBox* DbLCLayout;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;

    // The codes chosen (0 and 999999 when none is chosen) and the layout's key.
    int CodigoInicial() const;
    int CodigoFinal() const;
    int PkLayout() const;
    // The parameter lines and the title handed to the report generator.
    QStringList Parametros() const;
    QString TituloRelatorio() const;
    void Imprime();
    // Reads the layouts of the report that the user may use into the layout lookup.
    void CarregaLayouts();

private:
    TDefinicaoSelRelatorio definicao_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// The parameter lines of a list report: the company, its group (0 without one) and the codes.
QStringList ParametrosSelRelatorio(int PkEmpresa, int PkGrupoEmpresas, int CodigoInicial, int CodigoFinal);
// The title: the report's name, then the codes in six digits.
QString TituloSelRelatorio(const QString& Titulo, int CodigoInicial, int CodigoFinal);
