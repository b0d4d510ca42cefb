#pragma once
// Document templates: a formatted text with "[[" expression "]]" macros over the columns of a
// report query, kept with the text-printer settings. Macros are checked against the query's
// columns and shown in blue; Shift+Alt in the text lists the columns for insertion.
#include "components/LibCadastroBase.h"

#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvInterpretador;
class TCvRichEdit;

class TCadConfiguracaoDocumentos : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadConfiguracaoDocumentos(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbLookupComboBox* DbLCTipoRelatorio;
    TCvDbRadioGroup* DbRGLinhasPolegada;
    TCvDbCheckBox* DbCBCompactado;
    TCvRichEdit* RETexto;
    QPushButton* SBNegrito;
    QPushButton* SBItalico;
    QPushButton* SBSublinhado;
    QListWidget* LBCampos;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    const QStringList& Aliases() const { return aliases_; }
    void CarregaQuery(int PkSelect);
    // The macro check of the text; false (with the messages, the caret on the failing "[[").
    bool ValidaTexto();
    // Colours the macros from Inicio (0-based) to the end: blue inside "[[" .. "]]", black outside.
    void ColoreMacros(int Inicio);
    // Shows the column list (Shift+Alt) and inserts the chosen one.
    void MostraListaCampos();
    void InsereCampo();
    bool ExportaArquivo(const QString& Arquivo);
    void ImportaArquivo(const QString& Arquivo);
    void AposAbrir() override;

    static std::function<QString(const QString&Titulo, const QString&Sugerido, const QString&Filtro)>
        DialogoSalvarArquivo, DialogoAbrirArquivo;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CarregaTexto();
    TCvInterpretador* interpretador_;
    QStringList itens_;
    QStringList aliases_;
    int inicioColoracao_ = -1;
};

void AbreLibCadConfigDocumentos(QWidget* Owner, int Pk);
