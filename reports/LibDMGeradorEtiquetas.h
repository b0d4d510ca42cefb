#pragma once
// The label generator: prints labels of database records by a label layout. The caller names the
// layout (DefineConfiguracao), adds the keys of the records with their number of copies
// (AdicionaEtiqueta) and prints (Imprime). The layout's printer standard chooses the output: the
// character grid of a text printer, graphic label pages, or the raw command stream of a label
// printer (LibComandosEtiquetas).
//
// A generator reads its layout, the user-defined fields and the records through a
// TFonteEtiquetas: the application server by default, or rows held in memory (tests, benchmarks).
#include "reports/LibDMGeradorRelatorios.h"
#include "reports/LibLayoutEtiquetas.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TClientDataSet;
class TCvClientDataSet;
class TCvInterpretador;
class TCvRelatorio;
class TCvRemoteServer;
class TField;

// A value the label type's query does not deliver, written into the label's row.
struct TCampoCalculado {
    QString Campo;
    QVariant Valor;
};

class TFonteEtiquetas {
public:
    virtual ~TFonteEtiquetas() = default;
    // The layout with its label type's SELECT, items and objects.
    virtual void LeLayout(int Pk, TLayoutEtiqueta& Layout) = 0;
    // The user-defined fields of a purpose; raises "cdsCamposMD não pode ser aberto.".
    virtual void LeCamposMD(int FkFinalidade, std::vector<TCampoMDRelatorio>& Campos) = 0;
    // Opens Dados on the rows of the SELECT (the record PkRegistro).
    virtual void LeDados(int PkRegistro, const QString& Sql, TCvClientDataSet& Dados) = 0;
};

// The framework connection (dspConfigEtiquetas, dspCamposMDEtiqueta and the generic provider);
// without a server, the one of Ambiente at each call.
std::unique_ptr<TFonteEtiquetas> CriaFonteEtiquetasServidor(TCvRemoteServer* Servidor);

// The layout as given and one row per record key (taken from the PK column of Linhas); every
// SELECT asked for is kept in Sqls.
class TFonteEtiquetasMemoria : public TFonteEtiquetas {
public:
    TFonteEtiquetasMemoria(TLayoutEtiqueta Layout, TClientDataSet& Linhas,
                           std::vector<TCampoMDRelatorio> CamposMD = {});
    void LeLayout(int Pk, TLayoutEtiqueta& Layout) override;
    void LeCamposMD(int FkFinalidade, std::vector<TCampoMDRelatorio>& Campos) override;
    void LeDados(int PkRegistro, const QString& Sql, TCvClientDataSet& Dados) override;
    QStringList Sqls;
    bool GuardaSqls = true;

private:
    TLayoutEtiqueta layout_;
    std::vector<TCampoMDRelatorio> camposMD_;
    std::map<int, QByteArray> registros_;
    QByteArray vazio_;
};

// The source of the generator made by DMGeradorEtiquetas; by default the server of Ambiente.
extern std::function<std::unique_ptr<TFonteEtiquetas>()> CriaFonteEtiquetas;

// One entry of the text page buffer.
struct TLinhaBufferEtiqueta {
    int Linha = 0;
    int Coluna = 0;
    QString Texto;
};

// One page of text labels from the data row Registro (0-based) on: rows of COLUNAS labels while
// the page's usable lines hold a whole label; a blank label while EtiquetasSaltar is above 0.
// Registro moves past the rows placed. Valor gives an item's text on a data row. The entries come
// in (Linha, Coluna) order, the order of insertion kept among equals.
std::vector<TLinhaBufferEtiqueta>
MontaPaginaEtiquetasTexto(const TLayoutEtiqueta& Layout, int TotalRegistros, int& Registro,
                          int& EtiquetasSaltar,
                          const std::function<QString(const TCampoEtiqueta& Campo, int Registro)>& Valor);

// The geometry of graphic labels, in millimetres.
struct TGeometriaEtiquetas {
    double LarguraPagina = 0;
    double AlturaPagina = 0;
    double RegiaoEsquerda = 0;
    double RegiaoTopo = 0;
    double RegiaoLargura = 0;
    double RegiaoAltura = 0;
    double LarguraBanda = 0; // 0 = shared by the columns
    double EspacoColunas = 0;
};
TGeometriaEtiquetas GeometriaEtiquetas(const TLayoutEtiqueta& Layout, bool EtiquetaPorPagina, bool Driver8);

class TDMGeradorEtiquetas : public QObject {
public:
    explicit TDMGeradorEtiquetas(QObject* Owner = nullptr, std::unique_ptr<TFonteEtiquetas> Fonte = {});
    ~TDMGeradorEtiquetas() override;

    int PkConfiguracao = 0;
    QStringList Parametros;
    int EtiquetasSaltar = 0;
    QString CamposOrdenacao;
    int UltimoPkLido = 0;
    TLayoutEtiqueta Layout;
    TCvRelatorio* RelGerador = nullptr;
    TCvInterpretador* CvInterpretador = nullptr;
    std::unique_ptr<TCvClientDataSet> cdsLeDadosEtiqueta;
    std::unique_ptr<TClientDataSet> cdsEtiquetasImprimir;
    std::unique_ptr<TClientDataSet> cdsBufferGrafica;

    // Starts a run on a layout: the parameters, the order and the labels of an earlier run go.
    void DefineConfiguracao(int Pk);
    void AdicionaEtiqueta(int PkRegistro, int Quantidade,
                          const std::vector<TCampoCalculado>& CamposCalculados = {});
    bool Imprime(bool LimpaAoFinal);

    // The steps, public for their tests.
    QStringList CamposReferenciados() const;
    QString MontaSqlEtiqueta(const QString& Sql, const std::vector<TCampoMDRelatorio>& CamposMD) const;
    static QString FormataNumero(long double Valor, const TCampoEtiqueta& Campo);
    static QString FormataCampo(const TField* Coluna, const TCampoEtiqueta& Campo);
    QString FormataExpressao(const TCampoEtiqueta& Campo);
    // An item's text on the current label row: on text and label-printer standards the expression,
    // else the column, else the fixed text; on the graphic standard the fixed text, else the
    // column, else the expression.
    QString ValorItem(const TCampoEtiqueta& Campo);
    // The label-printer stream of the rows to print, one text per send.
    void GeraComandosImpressora(const std::function<void(const QString&)>& Envia);
    // The graphic labels into the renderer (which must be open).
    void MontaEtiquetasGraficas(bool EtiquetaPorPagina, bool Driver8);
    // The text labels through the print device.
    void ImprimeEtiquetasTexto();

private:
    void LeRegistroEtiqueta(int PkRegistro);
    void RotinaImpressao();
    void DepoisReset();
    void OrdenaEtiquetas();
    void PegaValor(const QString& Nome, QString& Valor);
    void GuardaJob();
    void RestauraJob();
    bool UsaNumeroEtiqueta() const;

    std::unique_ptr<TFonteEtiquetas> fonte_;
    struct TJob {
        bool CabecalhoPadrao, RodapePadrao, Compacta, ForcaEjectFimRelatorio, PermiteIntervalo, PermiteCopias,
            PermiteCompactar, SomenteEmail, ImpressaoObrigatoria, ImprimeApenasSelecao,
            EnviaCodigosImpressora;
        int LinhaInicialCabecalho, LinhaRodape, Copias;
    };
    TJob job_{};
    int numeroEtiqueta_ = 0;
    int totalEtiquetas_ = 0;
    // The referenced names of the layout for the order they were made with (a record is read
    // for every label of a run).
    mutable QString ordenacaoReferenciados_;
    mutable QStringList referenciados_;
    mutable bool referenciadosValidos_ = false;
    // The layout's SELECT cut to the referenced names, before its parameters are replaced (the
    // same for every record of a run), and the key it was made for.
    QString sqlMontado_;
    QString chaveSqlMontado_;
    std::vector<TCampoMDRelatorio> camposMD_;
};

// The generator of the program, made on first use and kept to the end.
TDMGeradorEtiquetas* DMGeradorEtiquetas();
