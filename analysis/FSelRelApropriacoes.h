#pragma once
// The appropriation reports: the balance of one dimension ("Apropriação por ...") and the cross
// reports of financial classes against areas or cost centres. One selection base collects the
// period, the date basis and the layout, turns the filters into typed parameter lines and a title,
// and runs the report generator; each family adds its own filters.
#include "analysis/Apropriacoes.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QFormLayout;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvDbLookupComboBox;
class TCvEditDate;

class TSelRelApropriacaoBase : public QDialog {
    Q_OBJECT
public:
    TSelRelApropriacaoBase(QWidget* Owner, const QString& Nome, const QString& Caption,
                           std::vector<int> Relatorios, QChar PorDataInicial);
    ~TSelRelApropriacaoBase() override;

    virtual QStringList Parametros() const = 0;
    virtual QString TituloRelatorio() const = 0;
    // The layout whose code the layout lookup shows, among those offered (0 when none).
    int PkLayout() const;
    // Validates, builds and runs the report; false when nothing ran.
    bool Imprime();
    void CarregaLayouts();

    TCvEditDate *EDInicial = nullptr, *EDFinal = nullptr;
    QRadioButton *RBEmissao = nullptr, *RBVencimento = nullptr, *RBBaixa = nullptr;
    TCvDbLookupComboBox* DbLCBLayOutCustomizado = nullptr;
    QPushButton *BtnImprime = nullptr, *BtnCancela = nullptr;

protected:
    // Builds the period, the basis and the layout below the family's own filters.
    void MontaComuns();
    QChar PorData() const;
    QString TextoPorData() const;
    QFormLayout* Campos = nullptr;

private:
    std::vector<int> relatorios_;
    QChar porDataInicial_;
    std::unique_ptr<TClientDataSet> cdsLayouts_;
};

class TSelConSaldoApropriacao : public TSelRelApropriacaoBase {
    Q_OBJECT
public:
    TSelConSaldoApropriacao(QWidget* Owner, TDimensaoAprop Dimensao);
    QStringList Parametros() const override;
    QString TituloRelatorio() const override;
    TFiltroSaldoAprop Filtro() const;

    TCvDbLookupComboBox* DbLCBDimensao = nullptr;
    TCvDbLookupComboBox* DbLCBTipoDocumento = nullptr;
    QCheckBox* CBApenasNaoDefinidos = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AjustaApenasNaoDefinidos();
    TDimensaoAprop dim_;
    bool usaTipoDocumento_ = true;
    bool mostrado_ = false;
};

class TSelRelClassFinanceiraX : public TSelRelApropriacaoBase {
    Q_OBJECT
public:
    // Areas, else cost centres.
    TSelRelClassFinanceiraX(QWidget* Owner, bool Areas);
    QStringList Parametros() const override;
    QString TituloRelatorio() const override;
    TFiltroCruzamentoAprop Filtro() const;

    TCvDbLookupComboBox *DbLCBClasseInicial = nullptr, *DbLCBClasseFinal = nullptr;
    TCvDbLookupComboBox *DbLCBInicial = nullptr, *DbLCBFinal = nullptr;
    QCheckBox* CBInativos = nullptr;

private:
    bool areas_;
};

void AbreSelConSaldoClassFinanceira(QWidget* Owner);
void AbreSelConSaldoCentroCusto(QWidget* Owner);
void AbreSelConSaldoAreasEmpresa(QWidget* Owner);
void AbreSelRelClassFinanceiraXAreas(QWidget* Owner);
void AbreSelRelClassFinanceiraXCentroCusto(QWidget* Owner);
