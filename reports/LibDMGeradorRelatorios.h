#pragma once
// The report generator: prints a stored report layout over the result of its report type's
// SELECT. The SELECT keeps only the columns the layout uses, the result is sorted by the layout's
// sort rows (descending and formula keys as text keys calculated here), and the areas are written
// line by line through the print job, with break levels, accumulators, page headers and footers.
//
// A run reads the layout and its result through a TFonteGerador: the application server by
// default, or rows held in memory (tests, benchmarks).
#include "framework/LibFuncoesSelect.h"
#include "platform/core/DateTime.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QByteArray;
class TClientDataSet;
class TCvClientDataSet;
class TCvInterpretador;
class TCvRelatorio;
class TCvRemoteServer;
class TDataProvider;
class TField;

// A printed field of an area (CAMPOSRELATORIO).
struct TCampoRelatorio {
    int Pk = 0;
    QString NomeCampo;
    QString TextoFixo;
    QString CalculadoNumerico;
    int Linha = 1;
    int Coluna = 1;
    int PosicaoInicial = 0;
    int PosicaoFinal = 0;
    int Inteiros = 0;
    int Decimais = 0;
    bool SeparadorMilhar = false;
    bool ZerosAEsquerda = false;
    bool Ano4Digitos = false;
    int FkTipoCampo = 2;
};

// An area of the layout (AREASRELATORIO) with its break row's ORDEM and NOMECAMPO.
struct TAreaRelatorio {
    int Pk = 0;
    int Codigo = 0;
    int FkTipoAreaRelatorio = 0;
    int FkOrdemRelatorio = 0;
    int AlturaLinha = 1;
    bool InibeSeCamposVazios = true;
    bool IniciaAreaEmNovaLinha = true;
    int Ordem = 0; // of the break row; 0 without one
    QString NomeCampoQuebra;
    std::vector<TCampoRelatorio> Campos;
};

// A sort row (ORDEMRELATORIO).
struct TOrdemRelatorio {
    int Pk = 0;
    int Ordem = 0;
    QString NomeCampo;
    QString Calculado;
    bool Quebra = false;
    bool Descendente = false;
};

// An accumulator (ACUMULADORESRELATORIO) with its running values.
struct TAcumuladorRelatorio {
    int Pk = 0;
    int FkAreasRelatorio = 0;
    QString Nome;
    QString ExpressaoAAcumular;
    int FkTipoCampoResumo = 1; // 1 sum, 2 count, 3 sum and count (read as the average)
    int FkAreaAReinicializar = 0;
    long double ValorAcumulado = 0;
    long double Contagem = 0;
};

// A user-defined field in use for the report type's purpose (cdsCamposMD).
struct TCampoMDRelatorio {
    int Pk = 0;
    QString NomeCampo;
    int FkTipoCampo = 1;
    int TamanhoCaracter = 0;
    QString NomeTabelaMD;
    QString NomeTabelaPai;
    QString NomeFKPai;
};

// The sub-select that reads a user-defined field of the row's parent, named Alias.
QString ExpressaoCampoMD(const TCampoMDRelatorio& Campo, const QString& Alias);
// A SELECT (one part of a union) with its field list cut to the fields Referenciados names: the
// list's expressions whose alias is named, and for "MD_" + a user field of CamposMD its sub-select.
// Raises MensagemVazio when no field is left.
QString RecortaCamposSelect(const QString& Sql, const QStringList& Referenciados,
                            const std::vector<TCampoMDRelatorio>& CamposMD, const QString& MensagemVazio);

// Everything a run reads of one layout.
struct TLayoutRelatorio {
    int Pk = 0;
    int Codigo = 0;
    QString Descricao;
    int LinhasPorPolegada = 6;
    QString TextoSql;
    bool ImprimeCompactado = true;
    int FkFinalidadeCamposMD = 0;
    bool Paisagem = false;
    std::vector<TAreaRelatorio> Areas;
    std::vector<TOrdemRelatorio> Ordens;
    std::vector<TAcumuladorRelatorio> Acumuladores;
    // cdsTodosCamposRelatorio: (NOMECAMPO, CALCULADONUMERICO) of every field that has either.
    std::vector<std::pair<QString, QString>> TodosCampos;
    std::vector<TCampoMDRelatorio> CamposMD;
};

// Where a run reads its layout and its result.
class TFonteGerador {
public:
    virtual ~TFonteGerador() = default;
    // The layout with its areas, fields, accumulators and sort rows; raises
    // "cdsLayOutCustomizado não pode ser aberto." when there is none.
    virtual void LeLayout(int Pk, TLayoutRelatorio& Layout) = 0;
    // TodosCampos and CamposMD; raises "cdsTodosCamposRelatorio não pode ser aberto." or
    // "cdsCamposMD não pode ser aberto.".
    virtual void LeCamposLayout(int Pk, TLayoutRelatorio& Layout) = 0;
    // Binds the result dataset to the provider that runs its command text.
    virtual void VinculaResultado(TCvClientDataSet& cdsRelatorio) = 0;
    // Whether the logged-in user holds the company right on every company of group `Grupo` (the
    // server answers from its connection's user). Rows in memory belong to no one: true.
    virtual bool TodasEmpresasDoGrupoPermitidas(int Grupo) {
        (void)Grupo;
        return true;
    }
};

// The framework connection of the logged-in user (dspLayOutsCustomizados, dspTodosCamposRelatorio,
// dspCamposMDRelatorio and the generic provider).
std::unique_ptr<TFonteGerador> CriaFonteGeradorServidor(TCvRemoteServer* Servidor);

// Rows held in memory: the layout as given and one fixed result (a dataset's packet) for any
// SELECT; every SELECT asked for is kept in Sqls.
class TFonteGeradorMemoria : public TFonteGerador {
public:
    TFonteGeradorMemoria(TLayoutRelatorio Layout, const TClientDataSet& Resultado);
    ~TFonteGeradorMemoria() override;
    void LeLayout(int Pk, TLayoutRelatorio& Layout) override;
    void LeCamposLayout(int Pk, TLayoutRelatorio& Layout) override;
    void VinculaResultado(TCvClientDataSet& cdsRelatorio) override;
    QStringList Sqls;

private:
    class TProvedor;
    TLayoutRelatorio layout_;
    std::unique_ptr<TProvedor> provedor_;
};

class TDMGeradorRelatorios : public QObject {
public:
    explicit TDMGeradorRelatorios(QObject* Owner = nullptr, std::unique_ptr<TFonteGerador> Fonte = {});
    ~TDMGeradorRelatorios() override;

    // Run state.
    int PkLayout = 0;
    QStringList Parametros;
    QHash<QString, TTipoValorSql> TiposParametros;
    TLayoutRelatorio Layout;
    TCvRelatorio* RelGerador = nullptr;
    TCvInterpretador* CvInterpretador = nullptr;
    std::unique_ptr<TCvClientDataSet> cdsRelatorio;
    // The key and type of the last printed area.
    int UltimaArea = 0;
    int UltimoTipo = 0;

    // Opens the layout and runs the print job.
    void Executa();
    // Refuses a consolidated run (its sConsolidado or Consolidado parameter "S") whose group
    // holds a company the user may not work with.
    void ConfereConsolidacao();

    // The steps, public for their tests.
    // Upper-cased names of every column the layout's fields, sort rows and accumulators use,
    // sorted, without repeats.
    QStringList CamposReferenciados();
    // Every UNION / UNION ALL part of Sql with its field list cut to the referenced columns.
    QString MontaSelectUnion(const QString& Sql);
    QString MontaSelectLayout(const QString& Parte);
    // The index field names of the result; adds the calculated key fields it needs.
    QString MontaIndice();
    bool AreaVazia(const TAreaRelatorio& Area);
    QString FormataCampo(const TField* Campo, const TCampoRelatorio& Formato);
    // A formula's value printed by the same rules as a column.
    QString FormataValor(const QString& Valor, const TCampoRelatorio& Formato);
    static QString FormataNumero(long double Valor, const TCampoRelatorio& Formato);
    // The value callback of every formula of the run.
    void PegaValorCampo(const QString& Nome, QString& Valor);
    long double ValorAcumulador(const QString& Nome);
    // The run's accumulator table: every accumulator of the layout at zero, found by name.
    void ConstroiAcumuladores();
    // Whether an area goes on the line of the last printed one.
    bool ContinuaNaLinha(const TAreaRelatorio& Area) const;

    // The calculated sort fields, one line each: field name ";" key formula.
    QStringList CamposCalculados;

private:
    struct TNivelQuebra {
        QStringList Chave;
        int Ordem = 0;
        std::vector<const TField*> Campos; // per key element: the column, or null for a formula
    };

    void AntesReset(bool& Interrompe);
    void DepoisReset();
    void RotinaImpressao();
    void CabecalhoUsuario();
    void RodapeUsuario();
    void PreparaResultado(const QString& Sql);
    void ImprimeDetalhes();
    void MontaQuebras();
    void ImprimeNivelQuebra(size_t Nivel);
    QString ValorChave(const TNivelQuebra& Nivel);
    bool ImprimeArea(const TAreaRelatorio& Area);
    void ZeraAcumuladores(int PkArea);
    void Acumula(int PkArea);
    void ImprimeLinhasArea(const TAreaRelatorio& Area);
    void ImprimeCamposArea(const TAreaRelatorio& Area);
    bool TextoCampo(const TCampoRelatorio& Campo, QString& Texto);
    const TAreaRelatorio* PrimeiraArea(int Tipo) const;
    const TAreaRelatorio* AreaQuebra(int Tipo, int Ordem) const;
    const TField* Coluna(const QString& Nome);
    QString Interpreta(const QString& Formula);
    bool Cancelada() const;

    std::unique_ptr<TFonteGerador> fonte_;
    std::vector<TNivelQuebra> niveis_;
    QStringList pilhaChaves_;
    QString indice_;
    int linhaBase_ = 0;
    int alturaRodape_ = 0;
    bool imprimindoRodape_ = false;
    QHash<QString, const TField*> colunas_;
    QHash<QString, int> acumuladores_; // upper-cased name -> index in Layout.Acumuladores
    // Areas in type, then code order.
    std::vector<const TAreaRelatorio*> areasOrdenadas_;
};

// Runs the layout PkLayout. Parametros holds lines "name=value" for the parameters of the report
// type's SELECT; every value reaches the SQL as a checked literal (see SubstituiParametros). The
// second form takes the parameters' types for callers that know them.
void ExecutaRelatorioCustomizado(QObject* Owner, int PkLayout, const QString& Titulo,
                                 const QStringList& Parametros, bool SemCabecalhoRodapePadrao = false,
                                 bool ExportaArquivo = false);
void ExecutaRelatorioCustomizado(QObject* Owner, int PkLayout, const QString& Titulo,
                                 const QStringList& Parametros,
                                 const QHash<QString, TTipoValorSql>& TiposParametros,
                                 bool SemCabecalhoRodapePadrao = false, bool ExportaArquivo = false);

// A date as the value of a parameter line: quoted "dd.mm.yyyy" (the empty date gives 30.12.1899).
QString DataLinhaRelatorio(TDateTime Data);

// The source of the runs of ExecutaRelatorioCustomizado; by default the server of Ambiente.
// Tests replace it.
extern std::function<std::unique_ptr<TFonteGerador>()> CriaFonteGerador;
