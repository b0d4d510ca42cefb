#pragma once
// The shared base of the report selections of payables and receivables: the layout lookup of the
// form's report definition (the layouts the user may use, the layout editor at its "+"), the
// lookups, date ranges and boxes each member shows, and "&Imprime", which hands the report
// generator the member's parameter lines and title. Every key sent is read from the row chosen in
// its lookup, never from the text typed into it.
#include "framework/LibFuncoesSelect.h"
#include "payables/ParametrosRelatorios.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

enum class TMembroSelRel { Titulos, PorOcorrencia, Baixas, BaixasVendedor, LancamentosCreditos };

// Who runs a selection's report (ExecutaRelatorioCustomizado by default); tests record instead.
using TExecutorRelFinanceiro =
    std::function<void(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros,
                       const QHash<QString, TTipoValorSql>& Tipos, bool SemCabecalhoRodapePadrao)>;
void DefineExecutorRelFinanceiro(TExecutorRelFinanceiro Executor);
void ExecutaRelFinanceiro(QObject* Owner, int PkLayout, const QString& Titulo, const QStringList& Parametros,
                          const QHash<QString, TTipoValorSql>& Tipos = {},
                          bool SemCabecalhoRodapePadrao = false);

// A lookup of the generic provider on Sql (with "ClausulaLookup"), keyed by PK, showing Codigo and
// Descricao, with its description edit; parameters FK_EMPRESAS and FK_GRUPOEMPRESAS take the
// selected company and its group when the SQL names them.
TCvDbLookupComboBox* NovoLookupFinanceiro(QWidget* Pai, const QString& Nome, const QString& Sql,
                                          const QString& Codigo, const QString& Descricao);
// The key of the row chosen in the lookup: 0 when none is chosen or the text shown is not that
// row's code (typed text never becomes a key).
int ChaveEscolhida(const TCvDbLookupComboBox* Lookup);
// A column of the chosen row as text (empty when none is chosen).
QString ColunaEscolhida(const TCvDbLookupComboBox* Lookup, const QString& Coluna);
// The layout lookup of one or more report definitions: the layouts the user may use
// (Proc_DireitoLayout, as the server answers for the connection) read into Layouts as one list,
// the layout editor at its "+", and the first layout chosen. The chosen layout's key is
// PkLayoutEscolhido (reports/FSelRelatorioCodigos.h).
TCvDbLookupComboBox* NovoLookupLayout(QWidget* Pai, TClientDataSet& Layouts, const std::vector<int>& Relatorios);
void CarregaLayoutsRelatorio(TCvDbLookupComboBox* Lookup, TClientDataSet& Layouts,
                             const std::vector<int>& Relatorios);

class TSelRelFinanceiroBase : public QDialog {
    Q_OBJECT
public:
    TSelRelFinanceiroBase(QWidget* Owner, TMembroSelRel Membro, const QString& Lado);
    ~TSelRelFinanceiroBase() override;

    TMembroSelRel Membro() const { return membro_; }
    const QString& Lado() const { return lado_; }
    int Relatorio() const;

    // Controls; null where the member has none.
    TCvDbLookupComboBox* DbLCBEntidade = nullptr;
    TCvDbLookupComboBox* DBLCBTipoPagamento = nullptr;
    TCvDbLookupComboBox* DBLCBTipoCobranca = nullptr;
    TCvDbLookupComboBox* DBLCBBancoCobranca = nullptr;
    TCvDbLookupComboBox* DbLCBTipoDocumento = nullptr;
    TCvDbLookupComboBox* DBLCBContaCorrente = nullptr;
    TCvDbLookupComboBox* DbLCBCondicaoPagamento = nullptr;
    TCvDbLookupComboBox* DbLCBHistorico = nullptr;
    TCvDbLookupComboBox* DBLCBStatusParcela = nullptr;
    TCvDbLookupComboBox* DbLCBVendedor = nullptr;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado = nullptr;
    QLabel* LbEntidade = nullptr;
    QLabel* LbBancoCobranca = nullptr;
    QLineEdit* EdAgencia = nullptr;
    QLineEdit* EdBanco = nullptr;
    TCvEditDate *EdEmissaoInicial = nullptr, *EdEmissaoFinal = nullptr;
    TCvEditDate *EdVencimentoInicial = nullptr, *EdVencimentoFinal = nullptr;
    TCvEditDate *EdLancamentoInicial = nullptr, *EdLancamentoFinal = nullptr;
    TCvEditDate *EdOcorrenciaInicial = nullptr, *EdOcorrenciaFinal = nullptr;
    TCvEditDate *EdPagamentoInicial = nullptr, *EdPagamentoFinal = nullptr;
    TCvEditDate *EdDataInicial = nullptr, *EdDataFinal = nullptr;
    TCvEditDate* EdDataBase = nullptr;
    QCheckBox* CBVencidos = nullptr;
    QCheckBox* CBAVencer = nullptr;
    std::vector<QCheckBox*> CBStatus; // in the order of TCaixaStatus
    QRadioButton* RBEmAberto = nullptr;
    QRadioButton* RBLiquidado = nullptr;
    QRadioButton* RBTodas = nullptr;
    QCheckBox* CBApenasNaoDefinidos = nullptr;
    QCheckBox* CBConsolidado = nullptr;
    QPushButton* BtnImprime = nullptr;
    QPushButton* BtnCancela = nullptr;

    // The filter as the controls hold it, the lines and the title.
    TFiltroRelatorio Filtro() const;
    QStringList Parametros() const;
    QString TituloRelatorio() const;
    // The layout whose code the layout lookup shows, among those offered (0 when none).
    int PkLayout() const;
    // Validates (where the member does), builds and runs; false when nothing ran.
    bool Imprime();
    // Applies the preset of the radio "Status".
    void AplicaPreset(TPresetStatus Preset);
    void CarregaLayouts();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MontaTela();
    void AoMudarTipoDocumento();
    void AoMudarConta();
    TMembroSelRel membro_;
    QString lado_;
    bool mostrado_ = false;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// The captions of a member for a side.
QString CaptionSelRel(TMembroSelRel Membro, const QString& Lado);
// The rights name a member checks for a side.
QString DireitoSelRel(TMembroSelRel Membro, const QString& Lado);
// Checks the right, creates the form with the user's component rights, shows it modally, frees it.
void AbreSelRelFinanceiro(QWidget* Owner, TMembroSelRel Membro, const QString& Lado);

// The five members of the family.
class TSelRelTitulosPagarReceber : public TSelRelFinanceiroBase {
public:
    TSelRelTitulosPagarReceber(QWidget* Owner, const QString& PagarReceber)
        : TSelRelFinanceiroBase(Owner, TMembroSelRel::Titulos, PagarReceber) {}
};
class TSelRelTitulosPorOcorrencia : public TSelRelFinanceiroBase {
public:
    TSelRelTitulosPorOcorrencia(QWidget* Owner, const QString& PagarReceber)
        : TSelRelFinanceiroBase(Owner, TMembroSelRel::PorOcorrencia, PagarReceber) {}
};
class TSelRelBaixaTitulos : public TSelRelFinanceiroBase {
public:
    TSelRelBaixaTitulos(QWidget* Owner, const QString& PagarReceber)
        : TSelRelFinanceiroBase(Owner, TMembroSelRel::Baixas, PagarReceber) {}
};
class TSelRelBaixaPorVendedor : public TSelRelFinanceiroBase {
public:
    explicit TSelRelBaixaPorVendedor(QWidget* Owner)
        : TSelRelFinanceiroBase(Owner, TMembroSelRel::BaixasVendedor, QStringLiteral("R")) {}
};
class TSelRelLancamentosCreditos : public TSelRelFinanceiroBase {
public:
    TSelRelLancamentosCreditos(QWidget* Owner, const QString& ClienteFornecedor)
        : TSelRelFinanceiroBase(Owner, TMembroSelRel::LancamentosCreditos, ClienteFornecedor) {}
};
