#pragma once
// "Consulta de Apropriação de ...": the selection of the appropriation analytic query of one
// dimension (area, financial class or cost centre) and the analytic form it opens: the entries of
// the dimension above, every appropriation of the entry under the cursor in the date range below,
// with its origin, the credit and debit totals and the balance. One pair of classes driven by the
// dimension's description.
#include "analysis/Apropriacoes.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TCvClientDataSet;
class TCvDbGrid;
class TCvDbLookupComboBox;
class TCvEditDate;
class TCvSharedConnection;
class TDataSource;

struct TDimensaoConAprop {
    TDimensaoAprop Dimensao;
    const char16_t* NomeSelecao;
    const char16_t* CaptionSelecao;
    const char16_t* LegendaInativos;
    const char16_t* NomeAnalitico;
    const char16_t* CaptionAnalitico;
    const char16_t* Modulo;
    const char16_t* ProviderLista;
    const char16_t* ProviderAnalitico;
    const char16_t* ParametroLista;     // iPk_Areas, iPk_ClassFinanceira, iPk_CentroCusto
    const char16_t* ParametroAnalitico; // iPkAreas, iPkClassFinan, iPkCentroCustos
    const char16_t* CampoApropriacao;   // the analytic row's appropriation key
    const char16_t* TextoAvulso;
    const char16_t* LegendaLookup;
    const char16_t* VazioLookup;
    const char16_t* Tabela;
    const char16_t* ColunaCodigo;
};

const TDimensaoConAprop& DimensaoConAprop(TDimensaoAprop Dimensao);

// What the selection hands the analytic form.
struct TFiltroConAprop {
    QString TipoData = QStringLiteral("B"); // "E", "V" or "B"
    int PkEntrada = 0;
    TDateTime Inicial = DataVazia, Final = DataVazia;
    bool IncluiInativos = true;
    int PkEntidade = 0, PkHistorico = 0, PkTipoDocumento = 0;
    bool ApenasTpDocNaoDefinido = false;
};

class TSelConApropriacao : public QDialog {
    Q_OBJECT
public:
    TSelConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao);
    ~TSelConApropriacao() override;

    // The filter as the controls hold it (keys of the chosen rows only).
    TFiltroConAprop Filtro() const;
    // Validates and opens the analytic form; false when the validation stopped it.
    bool Consulta();
    // Who opens the analytic form (AbreConApropriacao by default); tests record instead.
    static std::function<void(QWidget*, const TDimensaoConAprop&, const TFiltroConAprop&)> AbreAnalitico;

    TCvDbLookupComboBox* DbLCBEntrada = nullptr;
    QCheckBox* CBInativos = nullptr;
    QRadioButton *RBEmissao = nullptr, *RBVencimento = nullptr, *RBBaixa = nullptr;
    TCvDbLookupComboBox* DbLCBTipoDocumento = nullptr;
    QCheckBox* CBApenasNaoDefinidos = nullptr;
    TCvDbLookupComboBox* DbLCBEntidade = nullptr;
    TCvDbLookupComboBox* DbLCBHistorico = nullptr;
    TCvEditDate *EDDataInicial = nullptr, *EDDataFinal = nullptr;
    QPushButton *BtnConsulta = nullptr, *BtnCancela = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AjustaApenasNaoDefinidos();
    const TDimensaoConAprop& dim_;
    bool usaTipoDocumento_ = true;
    bool mostrado_ = false;
};

class TConApropriacao : public QDialog {
    Q_OBJECT
public:
    TConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao, const TFiltroConAprop& Filtro);
    ~TConApropriacao() override;

    // Opens the entry list (and with it the analytic rows of its first entry).
    void AbreLista();
    // Reopens the analytic rows of the current entry and their totals.
    void AbreAnalitico();
    // "Ir " on the current analytic row.
    void Ir();
    TTotaisAnaliticos Totais() const { return totais_; }
    TClientDataSet& Lista() const;
    TClientDataSet& Analitico() const;
    // Reads the side of a título (PAGARRECEBER) by key; replaced by tests.
    static std::function<QString(qint64)> LadoTitulo;

    TCvDbGrid *GridLista = nullptr, *GridAnalitico = nullptr;
    QLineEdit* EdOrigem = nullptr;
    QLineEdit *EdTotalCreditos = nullptr, *EdTotalDebitos = nullptr, *EdSaldo = nullptr;
    QPushButton *BtnIr = nullptr, *BtnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TLinhaAnaliticaAprop LinhaAtual() const;
    void MostraOrigem();
    const TDimensaoConAprop& dim_;
    TFiltroConAprop filtro_;
    std::unique_ptr<TCvSharedConnection> conexao_;
    std::unique_ptr<TCvClientDataSet> cdsLista_, cdsAnalitico_;
    std::unique_ptr<TDataSource> dsLista_, dsAnalitico_;
    TTotaisAnaliticos totais_;
    bool mostrado_ = false;
    bool abrindo_ = false;
};

void AbreSelConAreas(QWidget* Owner);
void AbreSelConClassFinanceira(QWidget* Owner);
void AbreSelConCentroCusto(QWidget* Owner);
void AbreConApropriacao(QWidget* Owner, const TDimensaoConAprop& Dimensao, const TFiltroConAprop& Filtro);
// The analytic forms by dimension, with the selection's values in the order of their parameters.
void AbreConAreas(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                  TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                  int PkTipoDocumento, bool ApenasTpDocNaoDefinido);
void AbreConClassFinanceira(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                            TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                            int PkTipoDocumento, bool ApenasTpDocNaoDefinido);
void AbreConCentroCusto(QWidget* Owner, const QString& TipoData, int PkEntrada, TDateTime DataInicial,
                        TDateTime DataFinal, bool IncluiInativos, int PkEntidade, int PkHistorico,
                        int PkTipoDocumento, bool ApenasTpDocNaoDefinido);

// Fills a provider's parameters (fetched once, in the order of its query's markers; a marker
// named twice is two entries) by their upper-case names: QDate as a date, QString as text, else a
// whole number. Entries not named stay as they are.
void PreencheParametrosAprop(TClientDataSet& Ds, const QHash<QString, QVariant>& Valores);

// The key of the row a lookup shows as chosen (0 when none, or when the text shown is not that
// row's code: typed text never becomes a key). Literals of a masked code are ignored.
int ChaveLookupApropriacao(const TCvDbLookupComboBox* Lookup);
