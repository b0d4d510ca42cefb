#pragma once
// "Seleção para Emissao de Boletos": prints or e-mails the boletos of one carteira of one bank
// account. A carteira of pre-printed forms ("P") prints through a report layout of the report
// generator; any other prints or e-mails the graphic boleto composed by the system.
#include "platform/core/DateTime.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelEmissaoBoletos : public QDialog {
    Q_OBJECT
public:
    // The report definition of the pre-printed forms.
    static constexpr int RelatorioEmissaoBoletos = 181;

    TSelEmissaoBoletos(QWidget* Owner, int ContaCorrente, int Carteira, qint64 NossoNumeroInicial,
                       qint64 NossoNumeroFinal);
    ~TSelEmissaoBoletos() override;

    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbLookupComboBox* DbLCBCarteira;
    TCvDbLookupComboBox* DBLCBBoletoInicial;
    TCvDbLookupComboBox* DBLCBBoletoFinal;
    TCvDbLookupComboBox* DbLCBEntidade;
    TCvDbLookupComboBox* DBLCBGrupoEntidades;
    TCvEditDate* EDEmissaoInicial;
    TCvEditDate* EDEmissaoFinal;
    TCvEditDate* EDVencimentoInicial;
    TCvEditDate* EDVencimentoFinal;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado;
    // The e-mail run leaves out the boletos sent before unless this is ticked.
    QCheckBox* CBReenviaEnviados;
    QPushButton* BtnImprime;
    QPushButton* BtnEmail;
    QPushButton* BtnCancela;

    // The graphic route (ImprimeBoletosGrafico unless a test records instead): carteira, customer,
    // number range, group, emission and due ranges, whether to e-mail and whether to e-mail again
    // the boletos sent before.
    using TEmissaoGrafica = std::function<void(
        QObject* Owner, int Carteira, int Entidade, qint64 NumeroInicial, qint64 NumeroFinal,
        int GrupoClientes, TDateTime EmissaoInicial, TDateTime EmissaoFinal, TDateTime VencimentoInicial,
        TDateTime VencimentoFinal, bool EnviaEmail, bool ReenviaEnviados)>;
    static TEmissaoGrafica EmissaoGrafica;

    int ContaCorrente() const;
    int Carteira() const;
    qint64 NumeroInicial() const;
    qint64 NumeroFinal() const;
    // The carteira's way of issuing ("P" pre-printed forms), read when a carteira is chosen.
    QString FormaEmissao() const { return formaEmissao_; }
    // The ten lines of the pre-printed report, in its order.
    QStringList Variaveis() const;
    int PkLayout() const;
    void CarregaLayouts();
    // The presets of the opener on the lookups.
    void AplicaPresets();
    // Leaving the account or the carteira: a changed one clears what depends on it.
    void ContaEscolhida();
    void CarteiraEscolhida();
    // "&Imprime" and "&Email"; false when the validation stopped them or an error was shown.
    bool Imprime();
    bool Email();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool Emite(bool EnviaEmail);
    std::unique_ptr<TClientDataSet> cdsLayouts_;
    int presetConta_, presetCarteira_;
    qint64 presetInicial_, presetFinal_;
    int contaAnterior_ = 0, carteiraAnterior_ = 0;
    bool presetsAplicados_ = false;
    QString formaEmissao_;
};

// Opens the selection with the account, carteira and number range preset (zeros: none).
void AbreSelEmissaoBoletos(QWidget* Owner, int ContaCorrente, int Carteira, qint64 NossoNumeroInicial,
                           qint64 NossoNumeroFinal);
