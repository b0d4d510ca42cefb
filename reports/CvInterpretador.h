#pragma once
// The formula interpreter of reports, labels, printed forms, CNAB remittance layouts and the
// accounting export. Users type one-line formulas into layout tables; every value is text:
//   - a text value between double quotes ("ABC"),
//   - a number with "." as decimal mark (12.5),
//   - "true" / "false",
//   - the bare text some functions give (Date() gives 14/12/2026).
// Names in a formula (fields, accumulators, layout variables) are unknown here: each is handed
// to the caller's value callback, which answers in the same notation.
//
// Stored layouts depend on the exact reduction order below (innermost parenthesis first,
// arithmetic runs left to right, "^" left-associative, text comparison with the quotes, the first
// IF evaluated lazily), so it must not be replaced by a conventional parser. A formula is compiled
// once into the operations that order performs (CvInterpretadorCompilado.cpp); what the compiler
// does not take is reduced token by token, as the reference evaluation does.
#include "platform/core/DateTime.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Answers the value of a name in value notation; an empty Valor tells the name is unknown.
using TPegaValorEvent = std::function<void(const QString& Nome, QString& Valor)>;
using TPegaValorProc = std::function<void(const QString& Nome, QString& Valor)>;
// Tells whether a name may stand in a formula (the layout editors' check before storing it).
using TValidaCampoEvent = std::function<bool(const QString& Nome)>;
// Shows the text of ShowMessage() to the user; a batch print passes one that only records it.
using TMostraMensagemEvent = std::function<void(const QString& Texto)>;
// The clock of Date() and Time().
using TRelogioEvent = std::function<TDateTime()>;

// What a value callback needs to know of a dataset field to answer for it (see ValorCampo).
enum class TTipoCampoFormula {
    Numerico, // currency, float, BCD, FMT BCD, smallint, word, integer, large integer
    Texto,    // string, wide string, memo, blob
    DataHora, // date, time, date-time
    Outro     // boolean and every other kind: no value for formulas
};
struct TCampoFormula {
    TTipoCampoFormula Tipo = TTipoCampoFormula::Outro;
    bool Nulo = false;
    long double Numero = 0; // numeric fields
    QString Texto;          // display text (regional short formats for dates and times)
};
// Finds a field by name (without regard to case); nullopt when the dataset has no such field.
using TLocalizaCampo = std::function<std::optional<TCampoFormula>(const QString& NomeCampo)>;

class TClientDataSet;
struct TCvFormulaLida;
struct TCvQuadro;

// The message the layout editors show when a formula does not pass ValidaExpressao.
inline const char* const MsgExpressaoInvalida = "Expressão Inválida.";

// One instance per data module or layout form (component name "CvInterpretador"). A value
// callback may evaluate other formulas on the same instance.
class TCvInterpretador : public QObject {
public:
    using TTokens = std::vector<QString>;
    using TArgumento = std::span<QString>; // the tokens of one function argument

    explicit TCvInterpretador(QObject* Owner = nullptr);
    ~TCvInterpretador() override;

    // Evaluates Expressao; names are resolved through OnPegaValor. Resultado is in value
    // notation (a text result keeps its quotes). Every error is raised as
    // "Interpretador - Erro em:" + Expressao + CR LF + the particular message.
    void Interpreta(const QString& Expressao, QString& Resultado, const TPegaValorEvent& OnPegaValor);
    void InterpretaProc(const QString& Expressao, const TPegaValorProc& PegaValor, QString& Resultado);
    QString Interpreta(const QString& Expressao, const TPegaValorEvent& OnPegaValor = {});
    // The same evaluation reduced token by token, without the compiled form: the reference that
    // the compiled evaluation must match, and its fallback for what it does not compile.
    void InterpretaReferencia(const QString& Expressao, QString& Resultado,
                              const TPegaValorEvent& OnPegaValor);

    // Tokenises Expressao and asks OnValidaCampo about every name; no grammar check.
    bool ValidaExpressao(const QString& Expressao, const TValidaCampoEvent& OnValidaCampo);
    // Appends every name of Expressao, trimmed and in upper case, in order of appearance.
    void ListaCampos(const QString& Expressao, QStringList& Lista);

    // The standard body of a value callback: the value of a dataset field in value notation.
    // False (Valor untouched) when the field does not exist.
    static bool ValorCampo(const QString& NomeCampo, const TClientDataSet* DataSet, QString& Valor);
    // The same over any source of fields (a record being built, a test).
    static bool ValorCampo(const QString& NomeCampo, const TLocalizaCampo& DataSet, QString& Valor);

    static bool EhExpressaoCaractere(const QString& S);
    static void RetiraAspas(const QString& S, QString& Resultado);
    static QString RetiraAspas(const QString& S);
    static bool EhExpressaoNumerica(const QString& S, bool VazioEhZero);
    static void ConverteNumerico(const QString& S, QString& Resultado);

    // The lexer: SeparaTokens appends every token of Expressao; LeToken reads the token at
    // Posicao (0-based) and moves past it, answering False for a skipped blank.
    static void SeparaTokens(const QString& Expressao, TTokens& Lista);
    static bool LeToken(const QString& Expressao, qsizetype& Posicao, QString& Token);
    static bool EhFuncao(const QString& Token);

    // ShowMessage() goes through this; without one, the process-wide default is used (set by
    // the program with DefineMostraMensagemPadrao), and without that the message is dropped.
    TMostraMensagemEvent OnMostraMensagem;
    static void DefineMostraMensagemPadrao(TMostraMensagemEvent Mostra);
    // Date() and Time() read this clock; without one, the system clock.
    TRelogioEvent OnRelogio;

    // The function library: Tokens is the whole call group (name, "(", arguments, ")").
    void ExecutaFuncao(TTokens Tokens, QString& Resultado);

private:
    friend struct TCvExecutor;

    void ExecutaInterpretacao(const QString& Expressao, const TPegaValorEvent& Callback, QString& Resultado,
                              bool Compila);

    QString Avalia(TTokens Tokens);
    void ResolveIf(TTokens& Tokens);
    // These work on (and use up) the list they are given.
    QString AvaliaGrupo(TTokens& Grupo);
    QString AvaliaLogica(TTokens& Tokens);
    QString AvaliaTexto(TTokens& Tokens);
    static void ReduzAritmetica(TTokens& Tokens);
    static QString AvaliaAritmetica(TTokens& Run);
    static QString Concatena(const TTokens& Tokens);
    static QString Compara(const QString& Esquerda, const QString& Operador, const QString& Direita);

    // Argument evaluation of the function library, one per argument kind. Each consumes the
    // tokens of its argument.
    QString AvaliaArgumento(TArgumento Arg);
    QString AvaliaParametroTexto(TArgumento Arg);
    long double AvaliaParametroNumerico(TArgumento Arg, QString* Texto = nullptr);
    long double AvaliaParametroTruncado(TArgumento Arg);
    int64_t AvaliaParametroInteiro(TArgumento Arg);
    int AvaliaParametroInt(TArgumento Arg);
    QString AvaliaParametroTrim(TArgumento Arg);
    QString AvaliaParametroLogico(TArgumento Arg);
    QString AvaliaParametroValor(TArgumento Arg);
    static int IndiceFuncao(const QString& Token);
    void ExecutaFuncao(TTokens& Tokens, QString& Resultado, int Indice);

    TDateTime Agora() const;
    void MostraMensagem(const QString& Texto) const;

    // Formulas this instance has already read: a report evaluates the same few formulas for every
    // record. The tokens depend on the text alone; the compiled forms also on the kind (number,
    // text, logical) of each name's value, which decides what "+" and "=" do.
    QHash<QString, std::shared_ptr<TCvFormulaLida>> Lidas_;
    QString UltimaExpressao_;
    std::shared_ptr<TCvFormulaLida> UltimaLida_;
    // Working registers of the compiled evaluation, one set per nesting level (a value callback
    // may evaluate another formula on this instance).
    std::vector<std::unique_ptr<TCvQuadro>> Quadros_;
    int Profundidade_ = 0;
};
