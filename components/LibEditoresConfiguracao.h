#pragma once
// What the editors of configurations kept as text files share (the return, remittance and
// accounting layouts, the cheque model): the "Exporta" and "Importa" buttons and the import of a
// file as a new record of the register.
#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QEvent;
class QFormLayout;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TCadastroBase;
class TCvDbEditNum;
class TCvDbGrid;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;
class TDataSource;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbComboBox;
class TCvDbEditChar;

// "Exporta" (its caption LegendaExporta) and "Importa" in a row above the data panel of Form,
// after the buttons Antes: they work while browsing. They are tied as LigaExportaImporta ties them.
std::pair<QPushButton*, QPushButton*> CriaBotoesExportaImporta(
    TCadastroBase* Form, const QString& LegendaExporta, std::initializer_list<QPushButton*> Antes,
    const std::function<QString()>& NomeProposto, const QString& NomeImportacao,
    const std::function<void(const QString&)>& Exportar, const std::function<void(const QString&)>& Importar);

// The toolbar of a configuration register: one record read at a time by its key, Codigo its key
// edit, searched by code or description, new codes numbered by the automatic numbering Numeracao
// and new keys from Generator.
void ConfiguraToolBarConfiguracao(TCadastroBase* Form, TCvDbEditNum* Codigo, const QString& Numeracao,
                                  const QString& Generator);

// A detail list in the data panel of Form, built in two steps so that its fields come between its
// toolbar and its grid: AbreGrupoDetalhe makes the titled group (Nome) with its toolbar (NomeToolBar,
// the detail buttons) and a form for the fields; FechaGrupoDetalhe puts the fields below the
// toolbar, adds the grid (NomeGrade) on Fonte below them, the group to the data panel, and binds
// the toolbar to DataSet and the grid.
struct TGrupoDetalhe {
    TCvGroupBoxDetalhe* Grupo;
    QVBoxLayout* Coluna;
    TCvToolBarDetalhe* ToolBar;
    QFormLayout* Campos;
};
TGrupoDetalhe AbreGrupoDetalhe(QWidget* Pai, const QString& Nome, const QString& Titulo,
                               const QString& NomeToolBar);
TCvDbGrid* FechaGrupoDetalhe(const TGrupoDetalhe& Grupo, QFormLayout* Painel, const QString& NomeGrade,
                             TDataSource* Fonte, TCvClientDataSet* DataSet);

// When an import binds the register's nested lists (the form's AposAbrir).
enum class TLigaDetalhesImportacao { Nunca, Depois, AntesEDepois };

// Imports the configuration file as a new record of Form (the datasets of its sections named in
// Secoes, the master's first; see ImportaArquivoConfiguracao) and shows that record. On an error
// the record shown before comes back and the error goes on. Desligado, when given, is disabled
// while the import runs.
void ImportaConfiguracaoCadastro(TCadastroBase* Form, const QString& Arquivo,
                                 const std::vector<std::pair<QString, TClientDataSet*>>& Secoes,
                                 const QString& GeneratorMestre, TLigaDetalhesImportacao Liga,
                                 QWidget* Desligado = nullptr);

// A field of a file layout has one source: a field of the list (Campo), a fixed text or a formula
// (Calculado). The one filled into a field that was empty when its control was entered clears the
// other two.
class TOrigemUnicaCampo {
public:
    // Campos is the layout's fields; the three controls (and the combo's own edit) are watched
    // through Filtro's event filter, which hands their events to Observa.
    void Liga(QObject* Filtro, TCvClientDataSet* Campos, TCvDbComboBox* Campo, TCvDbEditChar* TextoFixo,
              TCvDbEditChar* Calculado);
    void Observa(QObject* Alvo, QEvent* Evento);
    // Controle was validated: filled after it was entered empty, the other sources are cleared.
    void Preenchido(QObject* Controle);

private:
    QString CampoDe(QObject* Controle) const;
    TCvClientDataSet* campos_ = nullptr;
    TCvDbComboBox* campo_ = nullptr;
    TCvDbEditChar* textoFixo_ = nullptr;
    TCvDbEditChar* calculado_ = nullptr;
    QObject* vazioAoEntrar_ = nullptr;
};
