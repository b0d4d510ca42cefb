#pragma once
// "Exportação de Lançamentos para o Sistema Contábil": one period of the company's movements
// turned into accounting entries, written to a text file shaped by an export layout (after an
// optional preview) or printed as a checking sheet.
#include "analysis/LancamentosContabeis.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvConfiguracaoPadraoForm;
class TCvDbLookupComboBox;
class TCvEditChar;
class TCvEditNum;
class TCvRadioGroup;
class TCvSharedConnection;
struct TLayoutLancamento;

class TExportacaoContabil : public QDialog {
    Q_OBJECT
public:
    explicit TExportacaoContabil(QWidget* Owner);
    ~TExportacaoContabil() override;

    TCvDbLookupComboBox* DBLCBConfigLctoContabil;
    TCvEditChar* ECDiretorio;
    QToolButton* BtnDiretorio;
    TCvEditChar* ECArquivo;
    TCvEditNum* ENLote;
    TCvEditChar* EDMesAnoMovimento;
    TCvEditNum* ENDiaInicial;
    TCvEditNum* ENDiaFinal;
    // The kind switches in the order of TTipoLancamento.
    std::array<QCheckBox*, kTiposLancamento> CBTipos{};
    TCvRadioGroup* RGTipoDestino;
    TCvRadioGroup* RGFiltrarLancamentos;
    TCvRadioGroup* RGCabecalhosGrupos;
    QPushButton* BtnGerarLctos;
    QPushButton* BtnVizualizarLctos;
    QPushButton* BtnImprimirLctos;
    QPushButton* BtnSalvarConfiguracao;
    QPushButton* BtnRestaurarConfiguracao;
    QPushButton* BtnContasSinteticas;
    QPushButton* BtnSair;

    // The preview (tests replace it): true lets the file be written.
    static std::function<bool(QWidget*, const TListaLancamentos&, int PkEmpresa)> AbrePrevia;
    // The print job's printing routine runs the sheet's generation (tests call it directly).
    static std::function<bool(QWidget*, const std::function<void()>& Rotina)> ExecutaImpressao;

    // Month and year of the month field (invalid when the text is no month).
    QDate MesAno() const;
    QDate DataInicial() const;
    QDate DataFinal() const;
    // Folder and file name from the chosen layout.
    void DefineArquivoExportacao();
    // The enabling of the three action buttons by the destination.
    void AjustaBotoes();
    // The period checks ("Data inválida.", "Dia Inicial maior que o Dia Final.").
    bool ValidaPeriodo();
    // One run of "Gerar Lctos" (false) or "Vizualizar Lctos" (true); true when a file was written.
    bool ProcessaExportacaoContabil(bool Visualizar);
    // "Imprimir Lctos".
    bool ImprimeLancamentos();
    void SalvaConfiguracao();
    void RestauraConfiguracao();
    // The key of the chosen layout (0 when none).
    // True when at least one export layout exists (or the list cannot be read).
    bool ExisteLayout() const;
    int PkLayout() const;
    const TListaLancamentos& Lancamentos() const { return *lista_; }
    QString ArquivoGerado() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TOpcoesLancamentos Opcoes() const;
    TContasIntegracao LeContasIntegracao();
    void LePlanoContas();
    // Runs the generation into the destination; false (the message shown) when it failed.
    bool Gera(TDestinoLancamentos& Destino);
    bool LeLayout(int Pk, TLayoutLancamento& Layout);
    void AtualizaLote();
    void AplicaLayoutSalvo();
    void MesMudou();

    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvSharedConnection> conexaoPlano_;
    std::unique_ptr<TCvSharedConnection> conexaoContas_;
    std::unique_ptr<TCvClientDataSet> cdsLayouts_;
    std::unique_ptr<TCvClientDataSet> cdsPlanoContas_;
    std::unique_ptr<TCvClientDataSet> cdsContasIntegracao_;
    std::unique_ptr<class TFonteRemotaLancamentos> fonte_;
    std::unique_ptr<TListaLancamentos> lista_;
    QHash<QString, QString> plano_;
    TCvConfiguracaoPadraoForm* configuracao_ = nullptr;
    // The layout lookup's text as the saved defaults keep it (the lookup has no text property of
    // its own): a stand-in edit of the lookup's name, outside the form.
    std::unique_ptr<QLineEdit> textoLayout_;
    QString layoutAoEntrar_;
    QString mesAoEntrar_;
    bool imprimindo_ = false;
    bool mostrado_ = false;
};

// Shows the form modally when the user holds the access right on it.
void AbreExportacaoContabil(QWidget* Owner);
