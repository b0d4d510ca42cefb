#pragma once
// "Previsão Orçamentária ...": twelve monthly forecasts of one year for one key of a budget
// dimension (area, cost centre, financial class, or class × cost centre). One form class driven by
// the dimension's description; "Pesquisa" loads the stored months, "Rateio" spreads the annual
// value, "&Confirma" writes the months in one server transaction.
#include "platform/core/Currency.h"

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

class QPushButton;
class QWidget;
class TCvClientDataSet;
class TCvDbLookupComboBox;
class TCvEditNum;
class TCvSharedConnection;

// One key lookup of a dimension.
struct TChavePrevOrc {
    const char16_t* Nome;        // the lookup's name
    const char16_t* Legenda;
    const char16_t* Tabela;      // AREAS, CENTROCUSTO, CLASSFINANCEIRA
    const char16_t* ColunaCodigo;
    const char16_t* Campo;       // FK_AREAS, FK_CENTROCUSTO, FK_CLASSFINANCEIRA
    const char16_t* Abertura;    // the register at the "+" button
    const char16_t* Consulta;    // the picker at the search button (none: the list)
    bool Classe = false;         // group titles refused; the class picture
};

struct TDimensaoPrevOrc {
    const char16_t* NomeForm;
    const char16_t* Caption;
    const char16_t* Modulo;
    const char16_t* Provider;
    std::vector<TChavePrevOrc> Chaves;
    bool SoLeituraComXCC; // months read-only while the company budgets by class × cost centre
};

const TDimensaoPrevOrc& DimensaoPrevOrc(QStringView NomeForm);

class TPrevOrcamento : public QDialog {
    Q_OBJECT
public:
    TPrevOrcamento(QWidget* Owner, const TDimensaoPrevOrc& Dimensao);
    ~TPrevOrcamento() override;

    // Selecting -> Editing: validates year and key(s), loads the stored months.
    bool Pesquisa();
    void Rateio();
    // Writes the months; back to Selecting when the server took them.
    bool Confirma();
    // Back to Selecting, nothing written.
    void Cancela();
    bool Editando() const;
    std::array<Currency, 12> Meses() const;
    Currency Total() const;
    // The key of a lookup's chosen row (0 when none).
    int Chave(int Indice) const;

    TCvEditNum* ENAno = nullptr;
    std::vector<TCvDbLookupComboBox*> Lookups;
    QPushButton* BtnPesquisa = nullptr;
    QWidget* PSelecao = nullptr;
    QWidget* PDados = nullptr;
    std::array<TCvEditNum*, 12> ENMeses{};
    TCvEditNum* ENValorTotal = nullptr;
    QPushButton *BtnRateio = nullptr, *BtnConfirma = nullptr, *BtnCancela = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AtualizaTotal();
    void SaiDoTotal();
    void EstadoSelecao();

    const TDimensaoPrevOrc& dim_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsPrevisao_;
};

void AbrePrevOrcAreas(QWidget* Owner);
void AbrePrevOrcCentroCusto(QWidget* Owner);
void AbrePrevOrcClassFinanceira(QWidget* Owner);
void AbrePrevOrcClassFinanceiraXCC(QWidget* Owner);
