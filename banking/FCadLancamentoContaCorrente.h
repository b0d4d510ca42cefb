#pragma once
// "Lançamento Conta Corrente": the bank movements of the company's accounts with their
// apportionment by financial class, cost centre and area. Movements made by another process keep
// their origin: they cannot be deleted here, their key fields are locked, and "Ir" leads back to
// the form of that process. Opened with the values of a statement line, the form enters a new
// movement at once with those values locked and returns its key.
#include "components/LibCadastroBase.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TCvDbCheckBox;
class TCvDbComboBox;
class TCvDbEditChar;
class TCvDbEditDate;
class TCvDbEditNum;
class TCvDbLookupComboBox;
class TPainelApropriacoes;

// The values of a statement line that open the form in statement mode.
struct TPresetsExtrato {
    QString IDLctoBanco; // empty: an ordinary opening
    int ContaCorrente = 0;
    TDateTime DataCompensacao = DataVazia;
    Currency Valor;
    QString DebitoCredito;
    QString Historico;
};

class TCadMovContaCorrente : public TCadastroBase {
    Q_OBJECT
public:
    explicit TCadMovContaCorrente(QWidget* owner, TPresetsExtrato Presets = {});
    ~TCadMovContaCorrente() override;

    TCvDbEditNum* DbENLancamento;
    TCvDbLookupComboBox* DbLCBContaCorrente;
    TCvDbEditChar* DbECDocumento;
    TCvDbComboBox* DbCBDebitoCredito;
    TCvDbEditNum* DbENValor;
    TCvDbEditDate* DbEDDataEmissao;
    TCvDbEditDate* DbEDDataCompensacao;
    TCvDbCheckBox* DbCBVinculado;
    TCvDbLookupComboBox* DbLCBHistorico;
    TCvDbEditChar* DbECDescricaoHistorico;
    TCvDbLookupComboBox* DbLCBTipoDocumento;
    QLineEdit* EdOrigem;
    QPushButton* BtnIrOrigem;
    QTabWidget* PCApropriacoes;
    std::unique_ptr<TPainelApropriacoes> Apropriacoes;

    bool ModoExtrato() const { return !presets_.IDLctoBanco.isEmpty(); }
    // The origin of the current movement (Calc_Origem) and whether it has one.
    bool Origem(QString& Texto) const;
    // Whether the apportionment of the movement being edited may be changed.
    bool ApropriacaoEditavel() const { return apropriacaoEditavel_; }

    void PreparaParametros() override;
    void AposAbrir() override;

    // Reading of the financial configuration: tabs, "Vinculado", picture, required history,
    // document type; the form 233 pixels shorter without any tab.
    void ConfiguraForm();
    // The number is not another movement's of the company.
    bool ValidaLancamento();
    // The clearing date is not before the date nor (unless linked) on or before the account's
    // concluded reconciliation.
    bool ValidaCompensacao();
    // The history combo was left while editing.
    void SaiHistorico();
    // "Ir": re-reads the movement and opens the form of its origin.
    void IrOrigem();
    // The six checks of the apportionment before saving.
    bool VerificaGravacao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LigaCampos();
    void NovoLancamento();
    void EntraEdicao();
    void VoltaConsulta();
    void MostraOrigem();
    TPresetsExtrato presets_;
    // remembered for the next new movement; forgotten on "Cancela"
    TDateTime dataLembrada_ = DataVazia;
    int contaLembrada_ = 0;
    bool apropriacaoEditavel_ = true;
    bool preenchendo_ = false;
    bool mostrado_ = false;
    bool encolhido_ = false;
    int alturaSemAbas_ = 0;
    TDateTime dataEntrada_ = DataVazia;
    Currency valorEntrada_;
    QString textoEntrada_, debitoCreditoEntrada_;
    int historicoEntrada_ = 0;
};

// Pk 0 shows the last movement; a non-empty IDLctoBanco opens in statement mode. Returns the key
// chosen with "Retorno Registro Atual" (in statement mode: the new movement), 0 when none.
int AbreCadLancamentoContaCorrente(QWidget* Owner, int Pk, const QString& IDLctoBanco = {},
                                   int ContaCorrente = 0, TDateTime DataCompensacao = DataVazia,
                                   Currency Valor = {}, const QString& DebitoCredito = {},
                                   const QString& Historico = {});
