#pragma once
// The family of selections over títulos, instalments and settlements of the current company, on
// one shared base: the entity lookup by side, the lookups with their "all" texts (key 0), the
// date ranges, "Consolidado" only inside a group, the document-type and instalment-status rules,
// the layout lookup of the member's report definition or group with its editor button. The
// query members open their query form; the report members hand the report generator typed
// parameter lines (analysis/ParametrosConsultas.h). Every key sent is read from the row chosen in
// its lookup, never from the text typed into it.
#include "analysis/ParametrosConsultas.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;
struct TFiltroConBaixaTitulos;

enum class TMembroConTitulos {
    Titulos,            // query of títulos
    Baixas,             // query of settlements
    ComBaixa,           // report of títulos with their settlements (report SQL 58)
    ContasPagarReceber, // report group 28
    PrazoMedio,         // report group 4
    PorVendedor,        // report SQL 122
    PagRecCentroCusto,  // report SQL 108
    PagRecAreas,        // report SQL 110
    PagRecClassFinan    // report SQL 109
};

class TSelConTitulosBase : public QDialog {
    Q_OBJECT
public:
    TSelConTitulosBase(QWidget* Owner, TMembroConTitulos Membro, const QString& PagarReceber);
    ~TSelConTitulosBase() override;

    TMembroConTitulos Membro() const { return membro_; }
    const QString& Lado() const { return lado_; }

    // Controls; null where the member has none.
    TCvDbLookupComboBox *DbLCBEntidade = nullptr, *DbLCBGrupoEntidade = nullptr, *DbLCBVendedor = nullptr;
    TCvDbLookupComboBox *DBLCBTipoPagamento = nullptr, *DBLCBContaCorrente = nullptr,
                        *DBLCBBancoCobranca = nullptr, *DBLCBTipoCobranca = nullptr;
    TCvDbLookupComboBox *DBLCBStatusParcela = nullptr, *DbLCBCondicaoPagamento = nullptr,
                        *DbLCBHistorico = nullptr, *DbLCBTipoDocumento = nullptr;
    TCvDbLookupComboBox *DbLCBCodigoInicial = nullptr, *DbLCBCodigoFinal = nullptr;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado = nullptr;
    QLabel *LbEntidade = nullptr, *LbBancoCobranca = nullptr;
    QLineEdit *EdAgencia = nullptr, *EdBanco = nullptr;
    TCvEditDate *EdEmissaoInicial = nullptr, *EdEmissaoFinal = nullptr;
    TCvEditDate *EdLancamentoInicial = nullptr, *EdLancamentoFinal = nullptr;
    TCvEditDate *EdVencimentoInicial = nullptr, *EdVencimentoFinal = nullptr;
    TCvEditDate *EdPagamentoInicial = nullptr, *EdPagamentoFinal = nullptr;
    TCvEditDate *EdBaixaInicial = nullptr, *EdBaixaFinal = nullptr;
    TCvEditDate *EdDataInicial = nullptr, *EdDataFinal = nullptr;
    QCheckBox *CBVencidos = nullptr, *CBAVencer = nullptr, *CBDescontadas = nullptr, *CBLiquidados = nullptr;
    QCheckBox *CBPagar = nullptr, *CBReceber = nullptr;
    QCheckBox *CBApenasNaoDefinidos = nullptr, *CBConsolidado = nullptr;
    QRadioButton *RBEmAberto = nullptr, *RBLiquidados = nullptr, *RBTodos = nullptr;
    QPushButton *BtnConsulta = nullptr, *BtnImprime = nullptr, *BtnCancela = nullptr;

    // The filters as the controls hold them.
    TFiltroConsulta Filtro() const;
    // The report members' lines and title.
    QStringList Parametros() const;
    QString TituloRelatorio() const;
    int PkLayout() const;
    // "&Imprime" of the report members: validates, then runs; false when nothing ran.
    bool Imprime();
    // "&Consulta" of the query members.
    void Consulta();
    // The report definition or group of the layouts (0 for the query members).
    int Relatorio() const;
    bool RelatorioGrupo() const;
    // The report definitions whose layouts the lookup offers (those of the group for a group).
    std::vector<int> DefinicoesRelatorio() const;
    // Who shows the settlement query (AbreConBaixaTitulos; tests capture instead).
    static std::function<void(QWidget*, const TFiltroConBaixaTitulos&)> AbreResultadoBaixas;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MontaTela();
    void AoMudarTipoDocumento();
    void AoMudarConta();
    void AoMudarStatus();
    TMembroConTitulos membro_;
    QString lado_;
    bool mostrado_ = false;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

// The members' classes.
class TSelConTitulosPagarReceber : public TSelConTitulosBase {
public:
    TSelConTitulosPagarReceber(QWidget* Owner, const QString& PagarReceber)
        : TSelConTitulosBase(Owner, TMembroConTitulos::Titulos, PagarReceber) {}
};
class TSelConBaixaTitulos : public TSelConTitulosBase {
public:
    TSelConBaixaTitulos(QWidget* Owner, const QString& PagarReceber)
        : TSelConTitulosBase(Owner, TMembroConTitulos::Baixas, PagarReceber) {}
};
class TSelConTitulosPagarComBaixa : public TSelConTitulosBase {
public:
    TSelConTitulosPagarComBaixa(QWidget* Owner, const QString& PagarReceber)
        : TSelConTitulosBase(Owner, TMembroConTitulos::ComBaixa, PagarReceber) {}
};
class TSelRelContasPagarReceber : public TSelConTitulosBase {
public:
    explicit TSelRelContasPagarReceber(QWidget* Owner)
        : TSelConTitulosBase(Owner, TMembroConTitulos::ContasPagarReceber, QStringLiteral("P")) {}
};
class TSelRelPrazoMedioVencimento : public TSelConTitulosBase {
public:
    explicit TSelRelPrazoMedioVencimento(QWidget* Owner)
        : TSelConTitulosBase(Owner, TMembroConTitulos::PrazoMedio, QStringLiteral("R")) {}
};
class TSelRelTitulosPorVendedor : public TSelConTitulosBase {
public:
    explicit TSelRelTitulosPorVendedor(QWidget* Owner)
        : TSelConTitulosBase(Owner, TMembroConTitulos::PorVendedor, QStringLiteral("R")) {}
};
// The three twins by a classification axis: one class, the dimension's descriptor.
class TSelConPagRecDimensao : public TSelConTitulosBase {
public:
    TSelConPagRecDimensao(QWidget* Owner, TDimensaoPagRec Dimensao, const QString& PagarReceber);
};

// The rights name a member checks for a side.
QString DireitoSelConTitulos(TMembroConTitulos Membro, const QString& PagarReceber);
// Checks the right, creates the form, applies its component rights, shows it modally, frees it.
void AbreSelConTitulos(QWidget* Owner, TMembroConTitulos Membro, const QString& PagarReceber);
void AbreSelConTitulosPagarReceber(QWidget* Owner, const QString& PagarReceber);
void AbreSelConBaixaTitulos(QWidget* Owner, const QString& PagarReceber);
void AbreSelConTitulosPagarReceberComBaixa(QWidget* Owner, const QString& PagarReceber);
void AbreSelRelContasPagarReceber(QWidget* Owner);
void AbreSelRelPrazoMedioVencimento(QWidget* Owner);
void AbreSelRelTitulosPorVendedor(QWidget* Owner);
void AbreSelConPagRecCentroCusto(QWidget* Owner, const QString& PagarReceber);
void AbreSelConPagRecAreas(QWidget* Owner, const QString& PagarReceber);
void AbreSelConPagRecClassFinan(QWidget* Owner, const QString& PagarReceber);
