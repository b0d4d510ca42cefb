#pragma once
// The report selections of the registers' lists, one class driven by a table of members: an
// initial and a final code over the register's records (of the company or its group, of the
// company, or all), the layout of the member's report definition that the user may use (with the
// layout editor at its "+"), and "Imprime", which runs the layout with the parameter lines and
// the title the member asks for.
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;

// How the codes of the range reach the parameter lines.
enum class TValorCodigoSel {
    Inteiro,   // the code of the chosen row as a number; no row: the member's empty values
    Aspas,     // the code of the chosen row between single quotes, inner quotes doubled
    TextoCombo // the combo's text read as an integer (0 when empty, an error when not a number)
};

// Whose records the range lookups list.
enum class TEscopoSel { EmpresaGrupo, Empresa, Todos };

// A lookup shown beside the range that reaches no parameter.
struct TLookupExtraSel {
    const char16_t* Nome;
    const char16_t* Legenda;
    const char16_t* Tabela;
    const char16_t* Coluna;
    const char16_t* Descricao;
};

struct TMembroSelRelatorio {
    const char16_t* Abertura; // the opener's name
    const char16_t* NomeForm;
    const char16_t* Caption;
    int Relatorio; // the report definition whose layouts are offered
    const char16_t* Tabela;
    const char16_t* ColunaCodigo;
    const char16_t* ColunaDescricao;
    TEscopoSel Escopo;
    TValorCodigoSel Valor;
    const char16_t* Titulo;
    const char16_t* SeparadorTitulo = u" ate:";
    bool TituloZeros = true;      // codes of the title in six digits; else as stored
    bool TituloComCodigos = true; // false: the title alone
    bool LinhaEmpresa = true;
    bool LinhaGrupo = true;
    const char16_t* NomeInicial = u"DbLCBCodigoInicial";
    const char16_t* NomeFinal = u"DbLCBCodigoFinal";
    const char16_t* LegendaInicial = u"Inicial";
    const char16_t* LegendaFinal = u"Final";
    bool Todos = false;       // "TODOS" while a range lookup is empty
    bool Obrigatorio = false; // both range lookups required, and the form validates before it prints
    int FinalVazio = 999999;  // the final code sent for an empty final lookup (the initial sends 0)
    const char16_t* CaptionImprime = u"&Imprime";
    const char16_t* CaptionCancela = u"C&ancela";
    bool EditorLayout = true;                   // the layout lookup's "+" opens the layout editor
    const char16_t* AberturaConsulta = nullptr; // opener of the range lookups' search button
    std::vector<TLookupExtraSel> Extras = {};
    std::vector<const char16_t*> Marcas = {}; // check boxes shown ticked
};

// Every member of the family, in the order of its registers.
const std::vector<TMembroSelRelatorio>& MembrosSelRelatorio();
const TMembroSelRelatorio& MembroSelRelatorio(QStringView Abertura);

// Who runs the selection's report: ExecutaRelatorioCustomizado with the form, the layout, the
// title and the lines, no file export and the standard header and footer. Tests record instead.
using TExecutorSelRelatorio =
    std::function<void(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros)>;
void DefineExecutorSelRelatorio(TExecutorSelRelatorio Executor);
// Runs a selection's report through that executor (the report generator by default).
void ExecutaRelatorioSelecao(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros);

class TSelRelatorioCodigos : public QDialog {
    Q_OBJECT
public:
    TSelRelatorioCodigos(QWidget* owner, const TMembroSelRelatorio& Membro);
    ~TSelRelatorioCodigos() override;
    TCvDbLookupComboBox* DbLCCodigoInicial;
    TCvDbLookupComboBox* DbLCCodigoFinal;
    TCvDbLookupComboBox* DbLCLayout;
    QPushButton* BtnImprime;
    QPushButton* BtnCancela;
    std::vector<TCvDbLookupComboBox*> LookupsExtras;
    std::vector<QCheckBox*> Marcas;

    const TMembroSelRelatorio& Membro() const { return membro_; }
    int PkLayout() const;
    // The parameter lines and the title handed to the report generator (conversion errors of a
    // combo's text raise Exception).
    QStringList Parametros() const;
    QString TituloRelatorio() const;
    // Prints; false when the validation or the conversion stopped it (the message shown).
    bool Imprime();
    // Reads the layouts of the report that the user may use into the layout lookup.
    void CarregaLayouts();

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The code bounds whose typed code the lookup refused and emptied when the focus left it (a
    // click on Imprime is such a leaving): printing then would print from 0 or to the other bound.
    QSet<TCvDbLookupComboBox*> recusados_;
    QHash<QObject*, QString> textoAoSair_;
    QString ValorParametro(TCvDbLookupComboBox* c, bool Final) const;
    QString CodigoTitulo(TCvDbLookupComboBox* c, bool Final) const;
    TMembroSelRelatorio membro_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// The parameter lines of a list report: the company, its group (0 without one) and the codes.
QStringList ParametrosSelRelatorio(int PkEmpresa, int PkGrupoEmpresas, int CodigoInicial, int CodigoFinal);
// The title: the report's name, then the codes in six digits.
QString TituloSelRelatorio(const QString& Titulo, int CodigoInicial, int CodigoFinal);
// A code between single quotes for a report's SQL, its inner quotes doubled.
QString CodigoEntreAspas(const QString& Codigo);

// A code lookup of the selections, keyed by PK, showing Codigo with the description in an edit
// beside it, over Sql on the generic provider.
TCvDbLookupComboBox* NovoLookupSelecao(QWidget* Pai, const QString& Nome, const QString& Sql, const QString& Codigo,
                                       const QString& Descricao);
// Sets a lookup's integer parameter: the one its query's markers already listed, else a new one.
void DefineParametroSelecao(TCvDbLookupComboBox* Lookup, const QString& Nome, int Valor);
// The key of the layout whose code a layout lookup shows, among the rows of Layouts; 0 when none.
int PkLayoutEscolhido(const TCvDbLookupComboBox* Lookup, TClientDataSet& Layouts);
// The code of the row chosen in a lookup (never the text typed into it); empty when none.
QString CodigoEscolhido(TCvDbLookupComboBox* Lookup);
// Reads into Destino (created, open) the layouts of the report definition that the user may use;
// false, with the message shown, when the server refused.
bool LeLayoutsPermitidos(int Relatorio, TClientDataSet& Destino);
// The same for several report definitions in one list, ordered by code.
bool LeLayoutsPermitidos(const std::vector<int>& Relatorios, TClientDataSet& Destino);
// The report definitions of a report group, by key; empty (the message shown) when it cannot be read.
std::vector<int> DefinicoesGrupoRelatorio(int Grupo);

// Opens the member's selection modally and frees it.
void AbreSelRelatorioMembro(QWidget* Owner, QStringView Abertura);
// Registers the openers of every member.
void RegistraAberturasSelRelatorio();
