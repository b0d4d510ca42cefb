#pragma once
// User-defined fields of one purpose (FinalidadeCamposMD): the field list (CamposMD rows) that the
// search window offers next to the form's own searchable fields.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TClientDataSet;
class TCvClientDataSet;
class TCvAcessoDados;

class TCvModelagemDinamica : public QObject {
    Q_OBJECT
public:
    explicit TCvModelagemDinamica(QObject* owner = nullptr);
    ~TCvModelagemDinamica() override;

    int Finalidade = 0;
    QPointer<QWidget> ParentCampos;
    TClientDataSet* DataSetMD() const { return dataSetMD_; }
    // The values dataset; when it is an object's child, its removal clears the reference.
    void SetDataSetMD(TClientDataSet* Valor, QObject* Dono = nullptr);
    int PkCampoPai() const { return pkCampoPai_; }
    std::function<QString(const QString& sNomeMacro)> OnAchaValorCampo;
    std::function<void(QObject* Sender)> OnAfterCalculaFormulas;
    std::function<void(const QString& sNomeCampo, const QString& sResultado)> OnAtribuiValorJaCriado;
    TCvAcessoDados* Acesso = nullptr;

    // The field list: Pk, NomeCampo, Descricao, FK_TipoCampo, TamanhoCaracter, Cria, in code order.
    TClientDataSet& Campos();
    // Reads the purpose's fields (through the generic provider).
    void CarregaCampos();

private:
    TClientDataSet* dataSetMD_ = nullptr;
    QMetaObject::Connection donoMD_;
    int pkCampoPai_ = 0;
    std::unique_ptr<TCvClientDataSet> campos_;
};
