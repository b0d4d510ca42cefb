#pragma once
// "Configuração Exportação de Lançamento Contábeis": the layouts of the accounting export file. A
// layout has areas (file header, batch header, one line per entry), an area has ordered fields,
// and a field is an entry value, a fixed text or a formula. Layouts are exported and imported as
// text to carry them between installations.
#include "components/LibCadastroBase.h"
#include "components/LibEditoresConfiguracao.h"

#include <QStringList>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvToolBarDetalhe;

class TCadConfigLancamentoContabil : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadConfigLancamentoContabil(QWidget* owner);
    ~TCadConfigLancamentoContabil() override;
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditChar* DbECNomeArquivo;
    TCvDbEditChar* DbECCaminhoArquivo;
    TCvDbCheckBox* DbCBSolicitaLote;
    TCvToolBarDetalhe* TBDAreas;
    TCvDbLookupComboBox* DbLCBTipoArea;
    TCvDbGrid* GridAreas;
    TCvToolBarDetalhe* TBDCampos;
    TCvDbEditNum* DbENOrdem;
    TCvDbComboBox* DbCBCampo;
    TCvDbEditChar* DbECTextoFixo;
    TCvDbEditChar* DbECCalculado;
    TCvDbGrid* GridCampos;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    TCvClientDataSet* cdsAreas() const { return cdsAreas_.get(); }
    TCvClientDataSet* cdsCampos() const { return cdsCampos_.get(); }
    // The "Campo" list: the fifteen entry fields, sorted.
    void CarregaCamposDisponiveis();
    // A formula may name only entry fields ("Expressão Inválida." shown when not).
    bool ValidaFormula(const QString& Formula);
    bool ValidaIdentificadorFormula(const QString& Nome) const;
    // The saved field keeps its order; those from it on move one place down; gaps before it close.
    void RenumeraOrdemCampos(int PkSalvo);
    void AposAbrir() override;
    QString ExportaLayoutLancamento();
    bool ExportaArquivo(const QString& Arquivo);
    void ImportaArquivo(const QString& Arquivo);
    // Leaving Campo, Texto Fixo or Calculado filled when it was empty clears the other two.
    void UmaOrigem(QObject* Controle);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::unique_ptr<TCvClientDataSet> cdsAreas_;
    std::unique_ptr<TCvClientDataSet> cdsCampos_;
    QStringList campos_lista_;
    TOrigemUnicaCampo origem_;
};

// Opens the layout (the last one when Pk is 0); returns the key current when the form closes, 0
// when the user may not open it.
int AbreCadConfigLancamentoContabil(QWidget* Owner, int Pk);
