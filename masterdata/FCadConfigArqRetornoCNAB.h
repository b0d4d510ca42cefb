#pragma once
// The layouts of CNAB return files: where, in the lines of a bank's return file, each value the
// reader needs is found, the bank's occurrence codes and the columns of the error codes.
// Exported and imported as text.
#include "components/LibCadastroBase.h"

#include <QMap>
#include <memory>

class QPushButton;
class TCvClientDataSet;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvDbRadioGroup;
class TCvGroupBoxDetalhe;
class TCvToolBarDetalhe;

class TCadConfigArqRetornoCNAB : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadConfigArqRetornoCNAB(QWidget* owner);
    ~TCadConfigArqRetornoCNAB() override;
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbRadioGroup* DbRGMascaraData;
    TCvDbRadioGroup* DbRGBaixaPorDocumentoParcela;
    // the column, width and line edits, by their field
    QMap<QString, TCvDbEditNum*> Posicoes;
    QMap<QString, TCvDbEditChar*> Identificadores;
    TCvToolBarDetalhe* TBDOcorrencias;
    TCvDbLookupComboBox* DbLCBTipoOcorrencia;
    TCvDbEditChar* DbECCodigoOcorrencia;
    TCvDbGrid* GridOcorrencias;
    TCvToolBarDetalhe* TBDErros;
    TCvDbEditNum* DbENColunaErro;
    TCvDbGrid* GridErros;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    TCvClientDataSet* cdsOcorrencias() const { return cdsOcorrencias_.get(); }
    TCvClientDataSet* cdsErros() const { return cdsErros_.get(); }
    void AposAbrir() override;
    // The export text of the current layout: the layout, its occurrences, its error columns.
    QString TextoExportacao();
    bool ExportaArquivo(const QString& Arquivo);
    void ImportaArquivo(const QString& Arquivo);
    // The first value of the layout read at a column without a width, named for the user (empty
    // when none); the focus goes to the width to be typed.
    QString CampoSemTamanho();

private:
    std::unique_ptr<TCvClientDataSet> cdsOcorrencias_;
    std::unique_ptr<TCvClientDataSet> cdsErros_;
};

int AbreCadConfigArqRetornoCNAB(QWidget* Owner, int Pk);
