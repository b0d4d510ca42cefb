#pragma once
// The layouts of CNAB remittance files: for each kind of line (area), the fields that make it,
// each a data column, a fixed text or a formula of the interpreter, with its width. Exported and
// imported as text. (The editor validates formulas with the interpreter, hence its place here.)
#include "components/LibCadastroBase.h"
#include "components/LibEditoresConfiguracao.h"

#include <QStringList>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvToolBarDetalhe;

class TCadConfigArqRemessaCNAB : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadConfigArqRemessaCNAB(QWidget* owner);
    ~TCadConfigArqRemessaCNAB() override;
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbRadioGroup* DbRGPagarReceber;
    TCvDbEditChar* DbECFormulaNomeArquivo;
    TCvToolBarDetalhe* TBDAreas;
    TCvDbLookupComboBox* DbLCBTipoArea;
    TCvDbEditNum* DbENLinha;
    TCvDbEditChar* DbECFiltro;
    TCvDbGrid* GridAreas;
    TCvToolBarDetalhe* TBDCampos;
    TCvDbEditNum* DbENOrdem;
    TCvDbEditNum* DbENTamanho;
    TCvDbComboBox* DbCBCampo;
    TCvDbEditChar* DbECTextoFixo;
    TCvDbEditChar* DbECCalculado;
    TCvDbEditChar* DbECObservacao;
    TCvDbGrid* GridCampos;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    TCvClientDataSet* cdsAreas() const { return cdsAreas_.get(); }
    TCvClientDataSet* cdsCampos() const { return cdsCampos_.get(); }
    // The "Campo" list: the columns of the side's data provider and the computed values, sorted.
    const QStringList& CamposDisponiveis() const { return campos_lista_; }
    void MontaListaCampos();
    // Whether the formula names only fields of the list ("Expressão Inválida." shown when not).
    bool ValidaFormula(const QString& Formula);
    // The start column of each field of the current area.
    void CalculaPosicoes();
    // The saved field keeps its order and the fields from it on move one place down.
    void RenumeraCampos(int PkSalvo);
    void AposAbrir() override;
    QString TextoExportacao();
    bool ExportaArquivo(const QString& Arquivo);
    void ImportaArquivo(const QString& Arquivo);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // Leaving Campo, Texto Fixo or Calculado filled when it was empty clears the other two.
    void UmaOrigem(QObject* Controle);
    std::unique_ptr<TCvClientDataSet> cdsAreas_;
    std::unique_ptr<TCvClientDataSet> cdsCampos_;
    QStringList campos_lista_;
    QString ladoLista_;
    TOrigemUnicaCampo origem_;
    bool calculando_ = false;
};

int AbreCadConfigArqRemessaCNAB(QWidget* Owner, int Pk);
void RegistraAberturaConfigArqRemessaCNAB();
