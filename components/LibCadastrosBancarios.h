#pragma once
// What the banking registers share: a lookup of rows of a table read through the generic
// queries, the print button that waits for the list report's opener, and the file dialogs of
// logos and layout exports (replaceable by tests).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TCvDbLookupComboBox;
class TCvToolBar;
class TDataSource;

// The columns a lookup shows and stores: the SELECT (with "ClausulaLookup"), its table aliases,
// the key stored in the data field, the column shown in the combo, the one shown beside it, and
// the list's columns with their titles.
struct TDefLookup {
    QString Nome;
    QString Sql;
    QString Tabelas;
    QString Chave = QStringLiteral("PK");
    QString Exibida;
    QString Associada;
    QString Lista;
    QString Titulos;
};
TCvDbLookupComboBox* CriaLookupBancario(QWidget* Pai, const TDefLookup& Def, TDataSource* Fonte,
                                        const QString& Campo);

class QFormLayout;
class TCvDbRadioGroup;

// A radio group of the data panel: one item per column, each storing its value in the field.
TCvDbRadioGroup* CriaRadioBancario(QWidget* Pai, const QString& Nome, const QString& Titulo,
                                   const QStringList& Itens, const QStringList& Valores, TDataSource* Fonte,
                                   const QString& Campo);
// Puts Botao at the right of the control of its row of the form layout.
void ColocaBotaoAoLado(QFormLayout* Layout, QWidget* Controle, QWidget* Botao);
// The lookup and, beside it, the read-only description of the row it shows (its KeyFieldAssociado),
// so that a field never shows a bare code: one row of a form, to add in place of the lookup. The
// edit is named "EC" and the lookup's name without its "DbLCB" prefix.
QWidget* ComDescricao(QWidget* Pai, TCvDbLookupComboBox* Lookup);

// "Imprime" opens the list report's selection, and is enabled only while its opener is registered.
void LigaImprimeLista(TCvToolBar* ToolBar, QWidget* Form, const QString& Abertura);

// The open and save dialogs of the banking forms (title, proposed name, filter as "Text|*.ext");
// empty when cancelled. Tests replace them.
extern std::function<QString(const QString&, const QString&, const QString&)> DialogoAbrirArquivoBancario;
extern std::function<QString(const QString&, const QString&, const QString&)> DialogoSalvarArquivoBancario;
QString AbreArquivoBancario(QWidget* Pai, const QString& Titulo, const QString& Nome, const QString& Filtro);
QString SalvaArquivoBancario(QWidget* Pai, const QString& Titulo, const QString& Nome, const QString& Filtro);

class QPushButton;

// The export and import buttons of a configuration register (text files). Exporta reloads the
// current record (and stops when that fails), proposes NomeProposto() made fit for a file name and
// exports to the file chosen, ".txt" added when it has no extension. Importa imports the file chosen
// (NomeImportacao proposed) and shows the import's error.
void LigaExportaImporta(QPushButton* Exporta, QPushButton* Importa, TCvToolBar* ToolBar, QWidget* Form,
                        const std::function<QString()>& NomeProposto, const QString& NomeImportacao,
                        const std::function<void(const QString&)>& Exportar,
                        const std::function<void(const QString&)>& Importar);

// Whether the company's configuration integrates the registers with accounting (false without the
// data module or when the configuration cannot be read).
bool IntegraComContabilidade();

class TClientDataSet;
class TCvEditChar;

// The company's analytic accounting accounts of a register (rows of CONTACONTABILANALITICA
// nested in the register's record, one per company and kind).
// The account of that company and kind ("" when there is none).
QString LeContaAnalitica(TClientDataSet& Contas, int Empresa, int Tipo);
// A filled account edits the row of that company and kind or appends one (new key, the company,
// the kind and the owner's link set); an empty one deletes the row when there is one.
void GravaContaAnalitica(TClientDataSet& Contas, int Empresa, int Tipo, const QString& CampoDono, int PkDono,
                         const QString& Conta);
// The account typed (its code or its reduced code) among the company's chart of accounts: the
// text becomes the account's code. A synthetic account is refused when RecusaSintetica ("Não é
// permitido lançamentos em Contas Contábeis Sintéticas."); an empty text is valid.
bool ValidaContaContabil(TCvEditChar* Edit, bool RecusaSintetica);

class TCvClientDataSet;

// Writes a configuration export text to a file (Windows-1252); when that fails shows
// file name + " não pode ser criado." and returns false.
bool GravaArquivoConfiguracao(const QString& Arquivo, const QString& Texto);
// Imports the configuration file into the form's datasets named by its sections (the first
// section's dataset is Mestre) as new records, and saves the master with its details in one
// server transaction. A master section that names no generator takes its keys from GeneratorMestre. Raises
// file name + " não existe." / " não pode ser importado." and the import's own errors; nothing is
// saved then and the master's pending changes are dropped. Returns the new master's key.
int ImportaArquivoConfiguracao(const QString& Arquivo, TCvClientDataSet& Mestre,
                               const std::function<TClientDataSet*(const QString& Nome)>& DataSetDoNome,
                               QObject* Form, const QString& GeneratorMestre);
