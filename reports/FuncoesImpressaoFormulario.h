#pragma once
// The printed-form engine: prints documents (payment orders) on a user-defined pre-printed form
// layout. The data of a document comes from a tree of available tables, each with a base SELECT;
// loop tables repeat their rows as items; an item area that overflows goes on to a further
// sheet; footer fields print only on the last sheet; the result goes to a text printer's
// line/column grid or to the graphic form pages.
//
// A run reads the layout, the available tables and the rows through a TFonteFormularios: the
// business-management server by default, or rows held in memory (tests, benchmarks).
#include "framework/LibFuncoesSelect.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class TClientDataSet;
class TCvInterpretador;
class TCvRelatorio;
class TCvRemoteServer;
class TCvSocketConnection;

// A printed field of a loop area (CAMPOSFORMULARIOSELECIONADOS).
struct TCampoFormulario {
    int Pk = 0;
    double Linha = 0;  // lines in text output, millimetres in graphic output
    double Coluna = 0; // columns in text output, millimetres in graphic output
    int Tamanho = 0;   // characters; 0 = unlimited
    int PosicaoInicial = 0;
    int PosicaoFinal = 0;
    double Altura = 0;
    double Comprimento = 0;
    int Rotacao = 0;
    QString Alinhamento;
    int PkTabela = 0; // 0 = a fixed text
    QString NomeCampo;
    int FkTipoCampo = 1; // 1 character, 2 numeric, 3 date, 4 image file named by the value
    QString TextoFixo;
    int Ocorrencia = 1;
    // User-defined fields.
    int FkCamposMD = 0;
    int FkFinalidadeCamposMD = 0;
    int FkTipoCampoMD = 0;
    QString NomeCampoMD;
    int TamanhoCaracterMD = 0;
    QString NomeTabelaMD;
    QString NomeTabelaPaiMD;
    QString NomeFkPaiMD;
    // Formats.
    int Inteiros = 0;
    int Decimais = 0;
    bool SeparadorMilhar = false;
    bool ZerosAEsquerda = false;
    bool SuprimeValorZero = false;
    bool Ano4Digitos = false;
    // Text attributes.
    bool QuebraLinha = false;
    bool Compactado = false;
    bool Expandido = false;
    bool Negrito = false;
    QString NomeFonte;
    QString CorFonte;
    int TamanhoFonte = 0;
    bool FonteNegrito = false;
    bool FonteItalico = false;
    bool FonteSublinhado = false;
    // Placement.
    bool CampoRodape = false;
    int FkAreaLoopImprimir = 1;
    int FkFormatoImpressaoCampo = 1;
};

// A row filter of a loop area (FILTROSLOOPFORMULARIOS).
struct TFiltroLoopFormulario {
    int FkTabelasDisponiveis = 0;
    QString Filtro;
};

// A loop area (LOOPFORMULARIOS): "Sem Loop" (FK_TIPOLOOP 1) is the fixed part of the sheet.
struct TLoopFormulario {
    int Pk = 0;
    int FkTipoLoop = 1;
    QString TipoLoop; // the loop type's description
    double LinhaInicial = 0;
    double LinhaFinal = 0;
    double QuantidadeLinhas = 0;
    double DistanciaEntreLinhas = 0;
    double AlturaBanda = 0;
    std::vector<TCampoFormulario> Campos;
    std::vector<TFiltroLoopFormulario> Filtros;
};

// A layout image (IMAGENSFORMULARIOS): a bitmap of the image register or a shape of the device.
struct TImagemFormulario {
    int FkImagens = 0;
    QByteArray Imagem;
    int FkTipoImagem = 1;
    double Topo = 0;
    double Esquerda = 0;
    double Altura = 0;
    double Largura = 0;
    int EspessuraLinha = 0;
    QString Cor;
    QString CorBorda;
};

// A font of the sheet number or of the legal sentence.
struct TFonteFormulario {
    QString Nome;
    QString Cor;
    int Tamanho = 0;
    bool Negrito = false;
    bool Italico = false;
    bool Sublinhado = false;
};

// A layout (CONFIGURACAOFORMULARIOS) with everything the engine reads.
struct TLayoutFormulario {
    int Pk = 0;
    int FkFinalidadeFormulario = 14; // purpose code + 1
    int FkConfiguracaoFormularios = 0;
    bool Grafico = false;
    bool Retrato = true;
    double MargemSuperior = 0;
    double MargemEsquerda = 0;
    double TamanhoFormulario = 66;
    int LinhasPorPolegada = 6;
    bool LoopVariavel = false;
    bool EjectNoFinal = false;
    double LinhaFolha = 0;
    double ColunaFolha = 0;
    TFonteFormulario FonteFolha;
    double LinhaPortCat = 0;
    double ColunaPortCat = 0;
    TFonteFormulario FontePCat;
    std::vector<TLoopFormulario> Loops;
    std::vector<TImagemFormulario> Imagens;

    const TLoopFormulario* LoopPorDescricao(const QString& Descricao) const;
};

// An available table of a purpose (TABELASDISPONIVEIS).
struct TTabelaDisponivel {
    int Pk = 0;
    int Codigo = 0;
    QString NomeInterno;
    int FkTabelaPai = 0;
    QString SelectBasico; // with "<Campos>" and ":name" parameters
    bool Loop = false;
    int FkFinalidadeCamposMD = 0;
};

// An entry of the field buffer; the final buffer adds the sheet, the layout and the orientation.
struct TEntradaFormulario {
    double Linha = 0;
    double Coluna = 0;
    int Tamanho = 0;
    bool QuebraLinha = false;
    bool Compactado = false;
    bool Expandido = false;
    bool Negrito = false;
    int PkLoopFormularios = 0;
    int LinhaAux = 0; // the item group
    bool CampoRodape = false;
    int QtdAsteriscos = 0;
    QString Expressao;
    QString CodItemNFS;
    QString NomeFonte;
    QString CorFonte;
    int TamanhoFonte = 0;
    bool FonteNegrito = false;
    bool FonteItalico = false;
    bool FonteSublinhado = false;
    double Altura = 0;
    QString Alinhamento;
    double Comprimento = 0;
    double LinhaInicioAreaLoop = 0;
    int FkAreaLoopImprimir = 1;
    int FkTipoCampo = 1;
    int Rotacao = 0;
    int FkFormatoImpressaoCampo = 1;
    // Final buffer only.
    int NumeroFormulario = 0;
    int FkConfigFormularios = 0;
    bool Retrato = true;
};

// Where a run reads its layouts, available tables and rows.
class TFonteFormularios {
public:
    virtual ~TFonteFormularios() = default;
    // False when there is no layout of that key.
    virtual bool LeLayout(int Pk, TLayoutFormulario& Layout) = 0;
    // False when the tables cannot be opened.
    virtual bool LeTabelasDisponiveis(int FkFinalidadeFormulario,
                                      std::vector<TTabelaDisponivel>& Tabelas) = 0;
    // Runs one SELECT; the rows end in Resultado (opened). Errors are raised.
    virtual void AbreSelect(const QString& Sql, TClientDataSet& Resultado) = 0;
    // Marks the invoice as emitted (purpose 3 only).
    virtual void MarcaNotaEmitida(int Pk) = 0;
};

// The business-management server: Conexao serves the child "DMImpressaoFormularios", Servidor is
// the framework connection whose generic provider runs the base SELECTs.
std::unique_ptr<TFonteFormularios> CriaFonteFormulariosServidor(TCvSocketConnection* Conexao,
                                                                TCvRemoteServer* Servidor);

// Layouts, tables and results held in memory; a result is chosen by the first table name (as
// written after "From") of the SELECT, compared without regard to case; every SELECT is kept.
class TFonteFormulariosMemoria : public TFonteFormularios {
public:
    TFonteFormulariosMemoria();
    ~TFonteFormulariosMemoria() override;
    bool LeLayout(int Pk, TLayoutFormulario& Layout) override;
    bool LeTabelasDisponiveis(int FkFinalidadeFormulario, std::vector<TTabelaDisponivel>& Tabelas) override;
    void AbreSelect(const QString& Sql, TClientDataSet& Resultado) override;
    void MarcaNotaEmitida(int Pk) override;

    std::vector<TLayoutFormulario> Layouts;
    std::vector<TTabelaDisponivel> Tabelas;
    bool TabelasIndisponiveis = false;
    // Results by table name: the rows are filtered by the parameter value written after the
    // "Where" (a "= <value>" compared with the column named before it) when such a column exists.
    QHash<QString, std::shared_ptr<TClientDataSet>> Resultados;
    QStringList Sqls;
    std::vector<int> NotasMarcadas;
};

// The width and text of a numeric value under a field's format (INTEIROS, DECIMAIS, thousands
// marks, leading zeros, suppressed zero).
struct TValorFormatado {
    QString Texto;
    int Largura = 0;
};
TValorFormatado FormataNumeroCampo(long double Valor, const TCampoFormulario& Campo);
// The column that a field's expression names: after the last blank (an alias), else after the
// first "." (a qualified column), else the whole trimmed text.
QString NomeColunaCampo(const QString& NomeCampo);
// The column list of a table's SELECT for the fields of a loop area ("Current_Date" when none).
QString ListaColunasTabela(const TTabelaDisponivel& Tabela, const TLoopFormulario& Loop);

// Whether an amount walk over a list of positions moves a field: the common rule of both
// designers' repositioning, kept here so that it is tested without a window.
struct TReposicionamento {
    bool Linhas = true; // tops (lines) move, else columns
    double Quantidade = 0;
    double LinhaDe = 0, LinhaAte = 999;
    double ColunaDe = 0, ColunaAte = 999;
};
// Applies the shift to the positions in place: every field at most once, walking from the last
// to the first for a positive amount; a field at line 999 or beyond keeps its line.
void ReposicionaCampos(std::vector<std::pair<double, double>>& LinhasColunas, const TReposicionamento& R);

// The compaction of text fields: columns (and sizes, when asked) times 1.65 truncated for fields
// not yet compacted, or divided by 1.65 for compacted ones.
struct TCampoCompactacao {
    int Coluna = 0;
    int Tamanho = 0;
    bool Compactado = false;
};
void CompactaCampos(std::vector<TCampoCompactacao>& Campos, bool Compacta, bool RecalculaTamanho);

class TDMImpressaoFormularios : public QObject {
public:
    explicit TDMImpressaoFormularios(QObject* Owner = nullptr, std::unique_ptr<TFonteFormularios> Fonte = {});
    ~TDMImpressaoFormularios() override;

    // Run state.
    QStringList Chaves;
    int PkConfiguracao = 0;
    int NumeroVias = 1;
    bool EmiteSequencia = false;
    bool ImpressaoObrigatoria = false;
    bool PermiteCopias = true;
    bool ContinuacaoImpressao = false;
    int NumeroFolha = 0; // the running sheet number, never reset during a run
    TLayoutFormulario Layout;
    std::vector<TTabelaDisponivel> TabelasDisponiveis;
    std::vector<TEntradaFormulario> Buffer;
    std::vector<TEntradaFormulario> BufferDefinitivo;
    TCvRelatorio* RelFormularios = nullptr;

    bool AbreConfiguracao(int Pk);
    void PreparaImagens();
    void LimpaImagens();
    void Imprime(const QString& Titulo, bool SomenteEmail,
                 const std::function<void(QString&, QString&, QString&)>& OnInputEmail);
    void RelFormulariosRotinaImpressao();
    bool MontaBuffer(int Chave);
    void ImprimeDocumento(int Chave);
    void MarcaNotaEmitida(int Chave);

    // The steps, public for their tests.
    void ProcessaLoop(const TLoopFormulario& Loop, int Chave);
    void ProcessaTabela(int Tabela, const QStringList& Parametros, const QHash<QString, TTipoValorSql>& Tipos,
                        bool Item, int Raiz, const TLoopFormulario& Loop);
    void AdicionaTextosFixos(const TLoopFormulario& Loop, int Grupo);
    void PosicionaLoops();
    // The lines of a wrapped value, as the output wraps it.
    QStringList QuebraTexto(const QString& Texto, int Tamanho, const TEntradaFormulario& Entrada) const;

    // The roots of a purpose code (0-13) by loop type (1 "Sem Loop", 2 "Produtos", 3 "Servicos").
    static int RaizFinalidade(int Finalidade, int TipoLoop);

private:
    void AdicionaCamposLinha(const TTabelaDisponivel& Tabela, const TClientDataSet& Linha, int Numero,
                             bool Item, int Raiz, const TLoopFormulario& Loop);
    void ImprimeAreaPrincipal(int Primeira, int Ultima, double UltimaLinhaItens);
    void ImprimeTexto();
    void ImprimeGrafico();

    std::unique_ptr<TFonteFormularios> fonte_;
    std::unique_ptr<TCvInterpretador> interpretador_;
    std::set<int> imagensPreparadas_; // layouts whose images the device holds
    int grupoAtual_ = 0;
    QString codItemAtual_;
};

// The global data module (null unless a caller created one).
extern TDMImpressaoFormularios* DMImpressaoFormularios;
// A creator of the module for a run without the global one (tests put a memory source here).
extern std::function<std::unique_ptr<TDMImpressaoFormularios>(QObject* Owner)> CriaDMImpressaoFormularios;

// Prints one document per key of Chaves (decimal text) on layout PkConfiguracao.
void ImprimeFormularios(QObject* Owner, const QString& Titulo, const QStringList& Chaves, int PkConfiguracao,
                        int NumeroVias, bool EmiteSequencia, bool ImpressaoObrigatoria, bool PermiteCopias,
                        const std::function<void(QString&, QString&, QString&)>& OnInputEmail,
                        bool SomenteEmail, bool ContinuacaoImpressao);
