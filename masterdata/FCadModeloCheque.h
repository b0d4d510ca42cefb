#pragma once
// The cheque models: where, in printer lines and columns, each part of a cheque is printed, the
// form's geometry and the printing mode. Shared by all companies; duplicated, exported and
// imported as text.
#include "components/LibCadastroBase.h"

#include <QMap>

class QLabel;
class QPushButton;
class TDesenhoCheque;
class TCvDbCheckBox;
class TCvDbEditChar;
class TCvDbEditNum;
class TCvDbRadioGroup;

class TCadModeloCheque : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadModeloCheque(QWidget* owner);
    TCvDbEditNum* DbENCodigo;
    TCvDbEditChar* DbECDescricao;
    TCvDbEditNum* DbENNumeroLinhasCheque;
    TCvDbEditNum* DbENQtdeColunasFormulario;
    TCvDbEditNum* DbENPosicao2Coluna;
    TCvDbEditNum* DbENQtdeLinhasAPular;
    TCvDbEditNum* DbENChequesAntesDePularLinhas;
    TCvDbRadioGroup* DbRGSaltoLinha;
    TCvDbRadioGroup* DbRGTipoImpressao;
    TCvDbCheckBox* DbCBCompactado;
    QLabel* LblValor;
    TCvDbEditNum* DbENLinhaValorCheque;
    TCvDbEditNum* DbENColunaValorCheque;
    QLabel* LblExtenso1;
    TCvDbEditNum* DbENLinhaExtenso1;
    TCvDbEditNum* DbENColunaExtenso1;
    TCvDbEditNum* DbENTamanhoExtenso1;
    QLabel* LblExtenso2;
    TCvDbEditNum* DbENLinhaExtenso2;
    TCvDbEditNum* DbENColunaExtenso2;
    TCvDbEditNum* DbENTamanhoExtenso2;
    QLabel* LblFavorecido;
    TCvDbEditNum* DbENLinhaFavorecido;
    TCvDbEditNum* DbENColunaFavorecido;
    TCvDbEditNum* DbENLinhaLocalidadeData;
    TCvDbEditNum* DbENColunaLocalidade;
    TCvDbEditNum* DbENColunaDia;
    TCvDbEditNum* DbENColunaMes;
    TCvDbEditNum* DbENColunaAno;
    QLabel* LblBomPara;
    TCvDbEditNum* DbENLinhaBomPara;
    TCvDbEditNum* DbENColunaBomPara;
    TCvDbCheckBox* DbCBImprimeVerso;
    TCvDbEditNum* DbENLinhaVerso;
    TCvDbEditNum* DbENColunaVerso;
    TCvDbEditNum* DbENTamanhoDescricaoVerso;
    // the cheque drawn with a sample of each part where the model prints it
    TDesenhoCheque* Desenho;
    QPushButton* BtnDuplica;
    QPushButton* BtnExporta;
    QPushButton* BtnImporta;

    // Enables the edits that depend on others (second-column width, cheques before the skip, the
    // back text), and clears the back text's position when it is not printed.
    void AjustaDependentes();
    // Runs PROC_DUPLICAMODELOCHEQUE on the current model through the server.
    void Duplica();
    // Writes the current model (one section) to a file; false with the message on failure.
    bool ExportaArquivo(const QString& Arquivo);
    // Appends the model of the file as a new one and saves it; raises the message on failure.
    void ImportaArquivo(const QString& Arquivo);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void Grupo(QLabel* Rotulo, std::initializer_list<QWidget*> Edits);
    QMap<QObject*, QLabel*> grupoDoEdit_;
    QMap<QLabel*, QObject*> ultimoDoGrupo_;
};

int AbreCadModeloCheque(QWidget* Owner, int Pk);
