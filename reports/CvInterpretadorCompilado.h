#pragma once
// The compiled form of a formula (not for callers). The compiler runs the reduction order of the
// reference evaluation once over the tokens, with each value known only by its kind, and records
// the operations it would perform; running them later gives the same values and the same errors
// in the same order. Values stay typed (a number is not written out and read back between two
// operations unless the reference's text round trip changes it) and become text only where the
// text is seen.
#include "reports/CvInterpretador.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The kind of a value: what the reduction order looks at. A value of any other kind (a blank
// text, a bare word) is left to the reference evaluation.
enum class TCvClasse : uint8_t { Numero, Texto, Logico, Bruto };

struct TCvValor {
    QString Texto;          // the value's text, when TemTexto
    long double Numero = 0; // its number, when TemNumero (what the reference reads from the text)
    bool TemTexto = false;
    bool TemNumero = false;
    bool SemAspas = false; // Texto is a text value's content: its notation is Texto between quotes
    // A number written in the formula as the functions take it, counted once: truncated (kind t)
    // and whole (kind i). Set on the constants only, and carried with them.
    bool TemTruncado = false;
    bool TemInteiro = false;
    int Truncado = 0;
    int InteiroConvertido = 0;
};

enum class TCvOp : uint8_t {
    Nega,           // Destino = -A
    Binaria,        // Destino = A Operador B
    Concatena,      // Destino = the text of Partes[Inicio, Inicio + Quantidade)
    ComparaNumeros, // Destino = A Operador B, numbers
    ComparaTextos,  // Destino = A Operador B, texts with their quotes
    Nao,            // Destino = not A
    E,              // Destino = A and B
    Ou,             // Destino = A or B
    Funcao,         // Destino = the library function Funcao over the tokens Partes[...]
    FuncaoDireta,   // the same computed here over typed arguments (Operador: which one)
    SaltaSeNaoTrue, // to Alvo unless A is "true"
    Salta,          // to Alvo
    Copia,          // Destino = A
};

struct TCvInstrucao {
    TCvOp Op;
    char16_t Operador = 0; // ^ * / + - ; comparisons: = # (for <>) < > l (<=) g (>=)
    int Destino = -1;
    int A = -1;
    int B = -1;
    int Funcao = -1;
    int Inicio = 0;
    int Quantidade = 0;
    int Alvo = 0;
};

struct TCvPrograma {
    std::vector<TCvInstrucao> Instrucoes;
    std::vector<int> Partes; // registers
    struct TConstante {
        int Registro;
        TCvValor Valor;
    };
    std::vector<TConstante> Constantes; // the registers that start with a value written in the formula
    int NumNomes = 0;                   // registers 0 .. NumNomes - 1: the names' values, in order
    int NumRegistros = 0;
    int Resultado = 0;
    // The result's register is written by the program (it holds neither a name's value nor a
    // constant), so its text may be handed over rather than shared.
    bool ResultadoCalculado = false;
};

struct TCvFormulaLida {
    TCvInterpretador::TTokens Tokens;
    std::vector<char> Literal;
    std::vector<int> Nomes; // positions of the names among the tokens
    struct TCompilada {
        std::vector<TCvClasse> Assinatura;
        std::shared_ptr<const TCvPrograma> Programa; // empty: the reference evaluates it
    };
    std::vector<TCompilada> Compiladas;
};

struct TCvQuadro {
    std::vector<TCvValor> Registros;
    // The program whose constants the registers hold (they are only read, never moved out). The
    // other registers keep their texts' buffers from one evaluation to the next.
    std::shared_ptr<const TCvPrograma> Programa;
    TCvInterpretador::TTokens Tokens; // a function call's tokens
    std::vector<TCvClasse> Assinatura;
};

// The kind of a name's value, or nothing when the compiled form cannot take it. Given Numero,
// a number in plain form is also read into it, as the evaluation would read it; Numero is left
// untouched for every other value.
std::optional<TCvClasse> ClasseDoValor(const QString& Valor, std::optional<long double>* Numero = nullptr);

// The compiled form of the formula for names of these kinds; empty when it uses a construct
// the compiler leaves to the reference evaluation (or raises an error the reference words).
std::shared_ptr<const TCvPrograma> CompilaFormula(const TCvFormulaLida& Formula,
                                                  const std::vector<TCvClasse>& Assinatura);

// Runs a compiled formula over the registers of Q, whose first NumNomes hold the names' values.
void ExecutaPrograma(TCvInterpretador& I, const TCvPrograma& P, TCvQuadro& Q, QString& Resultado);
