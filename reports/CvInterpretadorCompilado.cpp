// The formula compiler: the reduction order of the reference evaluation (CvInterpretador.cpp),
// run once over symbols instead of values. Every decision that order takes on a token (is it a
// parenthesis, an operator, a number, a text) is taken here on the token's text or on the kind of
// the value it will hold; every computation it would make is recorded as an operation. Whatever
// would raise an error, or depends on more than the kind of a value, stops the compiler: the
// reference evaluation then does the work and words the error.
#include "reports/CvInterpretadorCompilado.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "reports/CvInterpretadorComum.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace CvInterpretadorComum;

namespace {

// The compiler leaves the formula to the reference evaluation.
struct TNaoCompila {};

[[noreturn]] void NaoCompila() {
    throw TNaoCompila{};
}

// How each function takes its arguments: T text, N number, t truncated, i whole (StrToInteiro),
// k whole (plain conversion), X text of Trim, L logical, V any value, P the size of PadC; and the
// kind of its result: T text, N number, B bare text, V the kind of its chosen argument.
struct TFormaFuncao {
    const char* Nome;
    const char* Argumentos;
    char Resultado;
};

constexpr TFormaFuncao Formas[] = {
    {"Replicate", "Tt", 'T'},
    {"If", "LVV", 'V'},
    {"TrimLeft", "X", 'T'},
    {"TrimRight", "X", 'T'},
    {"Trim", "X", 'T'},
    {"Length", "T", 'N'},
    {"Left", "Tt", 'T'},
    {"Right", "Tt", 'T'},
    {"SubStr", "Ttt", 'T'},
    {"StrTransform", "TTT", 'T'},
    {"StrZero", "Nii", 'T'},
    {"Pos", "TT", 'N'},
    {"StrCurrency", "N", 'T'},
    {"ArredondaAcima", "NNN", 'N'},
    {"ArredondaAbaixo", "NNN", 'N'},
    {"Str", "Nii", 'T'},
    {"Val", "T", 'N'},
    {"Int", "N", 'N'},
    {"Frac", "N", 'N'},
    {"Round", "Nk", 'N'},
    {"Mod", "kk", 'N'},
    {"Abs", "N", 'N'},
    {"Max", "Nk", 'N'},
    {"Min", "Nk", 'N'},
    {"Extenso", "N", 'T'},
    {"ExtensoMoeda", "N", 'T'},
    {"LinhaJustificada", "Tii", 'T'},
    {"PadR", "TtT", 'T'},
    {"PadL", "TtT", 'T'},
    {"PadC", "TPT", 'T'},
    {"StrPicture", "Nii", 'T'},
    {"FormatDateTime", "TT", 'T'},
    {"DToS", "T", 'T'},
    {"SecToHour", "T", 'T'},
    {"Descend", "T", 'T'},
    {"Day", "T", 'N'},
    {"Month", "T", 'N'},
    {"Date", "", 'B'},
    {"Time", "", 'B'},
    {"Year2", "T", 'N'},
    {"Year4", "T", 'N'},
    {"Palavra", "Tt", 'T'},
    {"StrToDate", "T", 'N'},
    {"StrToNumerico", "T", 'N'},
    {"DiaSemanaExtenso", "N", 'T'},
    {"MesPorExtenso", "T", 'T'},
    {"TextToLine", "T", 'T'},
    {"Space", "T", 'T'},
    {"AlfaNumerico", "T", 'T'},
    {"SoNumerico", "T", 'T'},
    {"Digito7", "T", 'N'},
    {"Chr", "k", 'T'},
    {"Asc", "T", 'N'},
    {"RetiraEnter", "T", 'T'},
    {"TiraAcento", "T", 'T'},
    {"ShowMessage", "T", 'T'},
    {"AnsiUpperCase", "T", 'T'},
};
static_assert(std::size(Formas) == 57);

// The functions the program computes itself, by a letter of their own.
char16_t FuncaoDireta(const char* Nome) {
    static constexpr struct {
        const char* nome;
        char16_t codigo;
    } diretas[] = {{"Left", 'L'},          {"Right", 'R'},      {"SubStr", 'S'},    {"PadR", 'P'},
                   {"PadL", 'Q'},          {"Trim", 'T'},       {"TrimLeft", 'E'},  {"TrimRight", 'D'},
                   {"Length", 'C'},        {"StrZero", 'Z'},    {"Str", 'N'},       {"Int", 'I'},
                   {"Frac", 'F'},          {"Abs", 'A'},        {"Replicate", 'M'}, {"TiraAcento", 'a'},
                   {"AnsiUpperCase", 'U'}, {"SoNumerico", 'n'}, {"DToS", 'd'},      {"Round", 'r'}};
    for (const auto& d : diretas)
        if (std::strcmp(d.nome, Nome) == 0) return d.codigo;
    return 0;
}

const TFormaFuncao& Forma(int Indice) {
    const TFormaFuncao& f = Formas[Indice];
    // The two tables are kept in the same order.
    Q_ASSERT(std::strcmp(f.Nome, NomeFuncao(Indice)) == 0);
    return f;
}

// A token of the list being reduced: a piece of syntax (an operator, a parenthesis, a function
// name) with its text, or a value in a register, known by its kind.
struct TSimbolo {
    bool EhValor = false;
    TCvClasse Classe = TCvClasse::Bruto;
    int Registro = -1;
    bool Constante = false; // a value written in the formula: its text is known
    QString Texto;          // the syntax's text, or the constant's
};

using TLista = std::vector<TSimbolo>;

struct TCompilacao {
    TCvPrograma P;

    bool Sintaxe(const TSimbolo& s, char16_t c) const { return !s.EhValor && EhChar(s.Texto, c); }
    bool EhFuncaoS(const TSimbolo& s) const { return !s.EhValor && TCvInterpretador::EhFuncao(s.Texto); }
    bool EhBarrasS(const TSimbolo& s) const { return !s.EhValor && EhBarras(s.Texto); }
    bool EhLogicoOuComparacaoS(const TSimbolo& s) const {
        return !s.EhValor && EhLogicoOuComparacao(s.Texto);
    }
    bool EhComparacaoS(const TSimbolo& s) const { return !s.EhValor && EhComparacao(s.Texto); }
    bool EhOperadorS(const TSimbolo& s) const { return !s.EhValor && EhOperadorAritmetico(s.Texto); }
    bool EhAritmeticoS(const TSimbolo& s) const {
        return EhOperadorS(s) || (s.EhValor && s.Classe == TCvClasse::Numero);
    }
    bool EhLogicoS(const TSimbolo& s) const { return s.EhValor && s.Classe == TCvClasse::Logico; }

    int NovoRegistro() { return P.NumRegistros++; }

    TSimbolo Valor(int registro, TCvClasse classe) {
        TSimbolo s;
        s.EhValor = true;
        s.Classe = classe;
        s.Registro = registro;
        return s;
    }

    // A constant register holding this text.
    int RegistroConstante(const QString& texto) {
        TCvValor v;
        v.Texto = texto;
        v.TemTexto = true;
        const int r = NovoRegistro();
        P.Constantes.push_back({r, std::move(v)});
        return r;
    }

    // The register of a symbol used as a value (a piece of syntax compared as text, for one).
    int Registro(const TSimbolo& s) { return s.EhValor ? s.Registro : RegistroConstante(s.Texto); }

    TCvInstrucao& Emite(TCvOp op) {
        P.Instrucoes.push_back(TCvInstrucao{op});
        return P.Instrucoes.back();
    }

    static void Apaga(TLista& t, size_t inicio, size_t fim) {
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(inicio),
                t.begin() + static_cast<std::ptrdiff_t>(fim));
    }

    TSimbolo Avalia(TLista t) {
        ResolveIf(t);
        if (t.empty()) NaoCompila();
        while (t.size() > 1) {
            int fecha = -1;
            for (size_t i = 0; i < t.size(); ++i)
                if (Sintaxe(t[i], u')')) {
                    fecha = int(i);
                    break;
                }
            int abre = -1;
            for (int i = fecha >= 0 ? fecha - 1 : int(t.size()) - 1; i >= 0; --i)
                if (Sintaxe(t[size_t(i)], u'(')) {
                    abre = i;
                    break;
                }
            size_t inicio = 0, fim = t.size() - 1;
            if (fecha >= 0 || abre >= 0) {
                if (fecha < 0 || abre < 0) NaoCompila();
                inicio = size_t(abre);
                fim = size_t(fecha);
                if (abre > 0 && EhFuncaoS(t[size_t(abre) - 1])) inicio = size_t(abre) - 1;
            }
            TLista grupo(t.begin() + static_cast<std::ptrdiff_t>(inicio),
                         t.begin() + static_cast<std::ptrdiff_t>(fim) + 1);
            TSimbolo r = AvaliaGrupo(std::move(grupo));
            Apaga(t, inicio + 1, fim + 1);
            t[inicio] = std::move(r);
        }
        return t[0];
    }

    void ResolveIf(TLista& t) {
        size_t i = 0;
        for (; i < t.size(); ++i)
            if (!t[i].EhValor && EhIf(t[i].Texto)) break;
        if (i == t.size()) return;
        size_t fim = t.size();
        int nivel = 1;
        for (size_t k = i + 2; k < t.size(); ++k) {
            if (Sintaxe(t[k], u'('))
                ++nivel;
            else if (Sintaxe(t[k], u')') && --nivel == 0) {
                fim = k;
                break;
            }
        }
        if (fim == t.size()) NaoCompila();
        TLista partes[3];
        int parte = 0;
        nivel = 0;
        for (size_t k = i + 2; k < fim; ++k) {
            if (Sintaxe(t[k], u'('))
                ++nivel;
            else if (Sintaxe(t[k], u')'))
                --nivel;
            else if (Sintaxe(t[k], u',') && nivel == 0 && parte < 2) {
                ++parte;
                continue;
            }
            partes[parte].push_back(t[k]);
        }
        const TSimbolo condicao = Avalia(std::move(partes[0]));
        TSimbolo valor;
        if (condicao.EhValor && condicao.Classe == TCvClasse::Logico && !condicao.Constante) {
            // Chosen when the program runs: both parts are compiled, and both must leave a value of
            // one kind, since what follows depends on it.
            TCvInstrucao& salto = Emite(TCvOp::SaltaSeNaoTrue);
            salto.A = condicao.Registro;
            const size_t posSalto = P.Instrucoes.size() - 1;
            const TSimbolo sim = Avalia(std::move(partes[1]));
            const int destino = NovoRegistro();
            {
                TCvInstrucao& c = Emite(TCvOp::Copia);
                c.Destino = destino;
                c.A = sim.EhValor ? sim.Registro : -1;
            }
            const size_t posFim = P.Instrucoes.size();
            Emite(TCvOp::Salta);
            P.Instrucoes[posSalto].Alvo = int(P.Instrucoes.size());
            const TSimbolo nao = Avalia(std::move(partes[2]));
            {
                TCvInstrucao& c = Emite(TCvOp::Copia);
                c.Destino = destino;
                c.A = nao.EhValor ? nao.Registro : -1;
            }
            P.Instrucoes[posFim].Alvo = int(P.Instrucoes.size());
            if (!sim.EhValor || !nao.EhValor || sim.Classe != nao.Classe) NaoCompila();
            valor = Valor(destino, sim.Classe);
        } else {
            // Known now: only "true" written in lower case chooses the first part; a number, a
            // text or a piece of syntax never is.
            const bool verdadeiro = condicao.Constante && condicao.Texto == u"true";
            valor = Avalia(std::move(partes[verdadeiro ? 1 : 2]));
        }
        t[i] = std::move(valor);
        Apaga(t, i + 1, fim + 1);
    }

    TSimbolo AvaliaGrupo(TLista g) {
        if (!g.empty()) {
            if (EhFuncaoS(g.front())) return Funcao(std::move(g));
            if (g.size() == 1 && !EhBarrasS(g.front())) return g.front();
        }
        if (g.size() >= 2 && Sintaxe(g.front(), u'(') && Sintaxe(g.back(), u')')) {
            g.pop_back();
            g.erase(g.begin());
        }
        for (const TSimbolo& s : g)
            if (EhLogicoOuComparacaoS(s)) return AvaliaLogica(std::move(g));
        return AvaliaTexto(std::move(g));
    }

    TSimbolo AvaliaTexto(TLista t) {
        ReduzAritmetica(t);
        return Concatena(t);
    }

    void ReduzAritmetica(TLista& t) {
        size_t i = 0;
        while (i + 1 < t.size()) {
            if (!EhAritmeticoS(t[i])) {
                ++i;
                continue;
            }
            size_t fim = i + 1;
            while (fim < t.size() && EhAritmeticoS(t[fim]))
                ++fim;
            if (fim - i >= 2) {
                TLista run(t.begin() + static_cast<std::ptrdiff_t>(i),
                           t.begin() + static_cast<std::ptrdiff_t>(fim));
                TSimbolo r = AvaliaAritmetica(std::move(run));
                t[i] = std::move(r);
                Apaga(t, i + 1, fim);
            }
            i = (fim - i >= 2 ? i + 1 : fim) + 1;
        }
    }

    TSimbolo AvaliaAritmetica(TLista run) {
        for (const TSimbolo& s : run)
            if (!EhAritmeticoS(s)) NaoCompila();
        bool calculado = false;
        for (size_t i = 0; i < run.size(); ++i) {
            if (!Sintaxe(run[i], u'-') || !(i == 0 || EhOperadorS(run[i - 1]))) continue;
            size_t fim = i;
            while (fim < run.size() && Sintaxe(run[fim], u'-'))
                ++fim;
            Apaga(run, i, fim);
            if (i >= run.size() || !run[i].EhValor) NaoCompila();
            TCvInstrucao& in = Emite(TCvOp::Nega);
            in.A = run[i].Registro;
            in.Destino = NovoRegistro();
            run[i] = Valor(in.Destino, TCvClasse::Numero);
            calculado = true;
        }
        auto reduz = [&](auto ehOperador) {
            for (;;) {
                size_t k = 0;
                while (k < run.size() && !(!run[k].EhValor && ehOperador(run[k].Texto)))
                    ++k;
                if (k == run.size()) return;
                if (k == 0 || k + 1 >= run.size()) NaoCompila();
                if (!run[k - 1].EhValor || !run[k + 1].EhValor) NaoCompila();
                TCvInstrucao& in = Emite(TCvOp::Binaria);
                in.Operador = run[k].Texto[0].unicode();
                in.A = run[k - 1].Registro;
                in.B = run[k + 1].Registro;
                in.Destino = NovoRegistro();
                run[k - 1] = Valor(in.Destino, TCvClasse::Numero);
                Apaga(run, k, k + 2);
                calculado = true;
            }
        };
        reduz([](const QString& t) { return EhChar(t, u'^'); });
        reduz([](const QString& t) { return EhChar(t, u'*') || EhChar(t, u'/'); });
        reduz([](const QString& t) { return EhChar(t, u'+') || EhChar(t, u'-'); });
        if (run.size() != 1 || !calculado || !run[0].EhValor) NaoCompila();
        return run[0];
    }

    TSimbolo Concatena(const TLista& t) {
        bool temBarras = false;
        for (const TSimbolo& s : t)
            if (EhBarrasS(s)) {
                temBarras = true;
                break;
            }
        if (!temBarras) {
            if (t.empty()) NaoCompila();
            return t[0];
        }
        TCvInstrucao in{TCvOp::Concatena};
        in.Inicio = int(P.Partes.size());
        for (size_t i = 0; i < t.size(); ++i) {
            const TSimbolo& s = t[i];
            if (i % 2 == 1) {
                if (!EhBarrasS(s)) NaoCompila();
            } else {
                if (!s.EhValor || (s.Classe != TCvClasse::Texto && s.Classe != TCvClasse::Numero))
                    NaoCompila();
                P.Partes.push_back(s.Registro);
            }
        }
        in.Quantidade = int(P.Partes.size()) - in.Inicio;
        in.Destino = NovoRegistro();
        P.Instrucoes.push_back(in);
        return Valor(in.Destino, TCvClasse::Texto);
    }

    static char16_t CodigoComparacao(const QString& op) {
        if (op.size() == 1) return op[0].unicode();
        if (op == u"<>") return u'#';
        if (op == u"<=") return u'l';
        return u'g';
    }

    TSimbolo Compara(const TSimbolo& a, const TSimbolo& op, const TSimbolo& b) {
        auto numerico = [](const TSimbolo& s) {
            return s.EhValor ? s.Classe == TCvClasse::Numero
                             : TCvInterpretador::EhExpressaoNumerica(s.Texto, false);
        };
        const bool na = numerico(a), nb = numerico(b);
        if ((na || nb) && !(na && nb)) NaoCompila();
        TCvInstrucao in{na ? TCvOp::ComparaNumeros : TCvOp::ComparaTextos};
        if (na && (!a.EhValor || !b.EhValor)) NaoCompila();
        in.A = Registro(a);
        in.B = Registro(b);
        in.Operador = CodigoComparacao(op.Texto);
        in.Destino = NovoRegistro();
        P.Instrucoes.push_back(in);
        return Valor(in.Destino, TCvClasse::Logico);
    }

    TSimbolo AvaliaLogica(TLista t) {
        size_t i = 0;
        while (i + 1 < t.size()) {
            if (EhLogicoOuComparacaoS(t[i])) {
                ++i;
                continue;
            }
            size_t fim = i + 1;
            while (fim < t.size() && !EhLogicoOuComparacaoS(t[fim]))
                ++fim;
            if (fim - i >= 2) {
                TLista operando(t.begin() + static_cast<std::ptrdiff_t>(i),
                                t.begin() + static_cast<std::ptrdiff_t>(fim));
                TSimbolo r = AvaliaTexto(std::move(operando));
                t[i] = std::move(r);
                Apaga(t, i + 1, fim);
            }
            i = (fim - i >= 2 ? i + 1 : fim) + 1;
        }
        for (;;) {
            size_t k = 0;
            while (k < t.size() && !EhComparacaoS(t[k]))
                ++k;
            if (k == t.size() || k == 0 || k == t.size() - 1) break;
            TSimbolo r = Compara(t[k - 1], t[k], t[k + 1]);
            t[k - 1] = std::move(r);
            Apaga(t, k, k + 2);
        }
        for (const TSimbolo& x : t)
            if (!EhLogicoOuComparacaoS(x) && !EhLogicoS(x)) NaoCompila();
        auto ehPalavra = [](const TSimbolo& s, QLatin1StringView p) {
            return !s.EhValor && IgualSemCaixa(s.Texto, p);
        };
        for (;;) {
            size_t k = 0;
            while (k < t.size() && !ehPalavra(t[k], QLatin1StringView("not")))
                ++k;
            if (k == t.size()) break;
            if (k + 1 >= t.size() || !EhLogicoS(t[k + 1])) NaoCompila();
            TCvInstrucao& in = Emite(TCvOp::Nao);
            in.A = t[k + 1].Registro;
            in.Destino = NovoRegistro();
            t[k] = Valor(in.Destino, TCvClasse::Logico);
            Apaga(t, k + 1, k + 2);
        }
        for (const char* op : {"and", "or"}) {
            const QLatin1StringView nome(op);
            for (;;) {
                size_t k = 0;
                while (k < t.size() && !ehPalavra(t[k], nome))
                    ++k;
                if (k == t.size()) break;
                if (k == 0 || k + 1 >= t.size() || !EhLogicoS(t[k - 1]) || !EhLogicoS(t[k + 1])) NaoCompila();
                TCvInstrucao& in = Emite(nome.size() == 3 ? TCvOp::E : TCvOp::Ou);
                in.A = t[k - 1].Registro;
                in.B = t[k + 1].Registro;
                in.Destino = NovoRegistro();
                t[k - 1] = Valor(in.Destino, TCvClasse::Logico);
                Apaga(t, k, k + 2);
            }
        }
        if (t.size() != 1) NaoCompila();
        return t[0];
    }

    // A function call group: name, "(", arguments, ")". The arguments of more than one token are
    // reduced here, as the function library would reduce them; the library then gets one token
    // per argument, which it takes as the reference does.
    TSimbolo Funcao(TLista g) {
        const int indice = IndiceFuncao(g.front().Texto);
        const TFormaFuncao& forma = Forma(indice);
        const int parametros = ParametrosFuncao(indice);
        TCvInstrucao in{TCvOp::Funcao};
        in.Funcao = indice;
        if (parametros == 0) { // Date and Time look at nothing after their name
            in.Inicio = int(P.Partes.size());
            in.Quantidade = 0;
            in.Destino = NovoRegistro();
            P.Instrucoes.push_back(in);
            return Valor(in.Destino, TCvClasse::Bruto);
        }
        if (g.size() < 3) NaoCompila();
        const size_t ultimo = g.size() - 1;
        std::vector<TLista> args;
        size_t pos = 2;
        for (int k = 0; k < parametros; ++k) {
            if (pos >= ultimo) NaoCompila();
            size_t fim = pos;
            while (fim < ultimo && !Sintaxe(g[fim], u','))
                ++fim;
            args.emplace_back(g.begin() + static_cast<std::ptrdiff_t>(pos),
                              g.begin() + static_cast<std::ptrdiff_t>(fim));
            pos = fim < ultimo ? fim + 1 : fim;
        }
        if (pos < ultimo) NaoCompila();

        // The library converts an argument right after reducing it; here the reductions come
        // first. The order of errors stays the same when no conversion that can fail stands before
        // a reduction that can fail.
        auto conversaoSegura = [](char tipo, const TSimbolo& s) {
            if (!s.EhValor) return false;
            switch (tipo) {
            case 'T':
            case 'V':
                return true;
            case 'N':
            case 't':
            case 'P':
                return s.Classe == TCvClasse::Numero;
            case 'X':
                return s.Classe == TCvClasse::Texto;
            case 'L':
                return s.Classe == TCvClasse::Logico;
            default:
                return false; // whole numbers: a decimal fails only when the program runs
            }
        };
        std::vector<TSimbolo> valores;
        for (int k = 0; k < parametros; ++k) {
            TLista& a = args[size_t(k)];
            const char tipo = forma.Argumentos[k];
            if (a.size() == 1) {
                valores.push_back(a.front());
                continue;
            }
            if (a.empty()) NaoCompila();
            for (const TSimbolo& anterior : valores)
                if (!conversaoSegura(forma.Argumentos[&anterior - valores.data()], anterior)) NaoCompila();
            TSimbolo r;
            switch (tipo) {
            case 'X':
                r = AvaliaTexto(std::move(a));
                break;
            case 'L':
                r = AvaliaLogica(std::move(a));
                break;
            case 'P':
                r = AvaliaAritmetica(std::move(a));
                break;
            default:
                r = AvaliaGrupo(std::move(a));
                break;
            }
            // One token stands for the reduced argument only when the library takes it unchanged.
            if (!r.EhValor) NaoCompila();
            valores.push_back(std::move(r));
        }
        // The commonest functions are computed here, on the arguments as they are held, when every
        // argument is of a kind its conversion takes.
        if (const char16_t direta = FuncaoDireta(NomeFuncao(indice))) {
            bool tipos = true;
            for (size_t k = 0; k < valores.size(); ++k) {
                const TSimbolo& v = valores[k];
                const char tipo = forma.Argumentos[k];
                tipos = tipos && v.EhValor &&
                        (tipo == 'T' ||
                         (tipo == 'X' ? v.Classe == TCvClasse::Texto : v.Classe == TCvClasse::Numero));
            }
            if (tipos) {
                in.Op = TCvOp::FuncaoDireta;
                in.Operador = direta;
            }
        }
        in.Inicio = int(P.Partes.size());
        for (const TSimbolo& v : valores)
            P.Partes.push_back(Registro(v));
        in.Quantidade = parametros;
        in.Destino = NovoRegistro();
        P.Instrucoes.push_back(in);

        TCvClasse classe = TCvClasse::Texto;
        switch (forma.Resultado) {
        case 'N':
            classe = TCvClasse::Numero;
            break;
        case 'B':
            classe = TCvClasse::Bruto;
            break;
        case 'V':
            if (!valores[1].EhValor || !valores[2].EhValor || valores[1].Classe != valores[2].Classe)
                NaoCompila();
            classe = valores[1].Classe;
            break;
        default:
            break;
        }
        return Valor(in.Destino, classe);
    }
};

} // namespace

std::optional<TCvClasse> ClasseDoValor(const QString& Valor, std::optional<long double>* Numero) {
    const qsizetype n = Valor.size();
    const QChar* c = Valor.constData();
    if (n > 0 && c[0] == u'"' && c[n - 1] == u'"') return TCvClasse::Texto; // EhExpressaoCaractere
    // A plain number (what numeric fields give) is read as it is recognised.
    long double simples = 0;
    if (Numero && n > 0 && (c[0] == u'-' || (c[0] >= u'0' && c[0] <= u'9')) &&
        LeNumeroSimples(Valor, simples)) {
        *Numero = simples;
        return TCvClasse::Numero;
    }
    if ((n == 4 || n == 5) && (EhTrue(Valor) || EhFalse(Valor))) return TCvClasse::Logico;
    bool branco = true;
    for (const QChar c : Valor)
        if (c.unicode() > 32) {
            branco = false;
            break;
        }
    if (!branco && TCvInterpretador::EhExpressaoNumerica(Valor, true)) return TCvClasse::Numero;
    return std::nullopt;
}

void PreparaConstantes(TCvPrograma& P);

std::shared_ptr<const TCvPrograma> CompilaFormula(const TCvFormulaLida& Formula,
                                                  const std::vector<TCvClasse>& Assinatura) {
    TCompilacao c;
    c.P.NumNomes = int(Formula.Nomes.size());
    c.P.NumRegistros = c.P.NumNomes;
    TLista lista;
    lista.reserve(Formula.Tokens.size());
    size_t nome = 0;
    for (size_t i = 0; i < Formula.Tokens.size(); ++i) {
        const QString& t = Formula.Tokens[i];
        TSimbolo s;
        if (!Formula.Literal[i]) {
            s = c.Valor(int(nome), Assinatura[nome]);
            ++nome;
        } else if (const std::optional<TCvClasse> classe = ClasseDoValor(t)) {
            s = c.Valor(c.RegistroConstante(t), *classe);
            s.Constante = true;
            s.Texto = t;
            if (*classe == TCvClasse::Numero) {
                // Read once here rather than at every evaluation (a number the reading refuses
                // is read, and refused, when it is used).
                TCvValor& v = c.P.Constantes.back().Valor;
                try {
                    QString n;
                    TCvInterpretador::ConverteNumerico(t, n);
                    v.Numero = LeNumero(n);
                    v.TemNumero = true;
                } catch (const Exception&) {
                }
            }
        } else {
            s.Texto = t;
        }
        lista.push_back(std::move(s));
    }
    try {
        const TSimbolo r = c.Avalia(std::move(lista));
        c.P.Resultado = c.Registro(r);
        c.P.ResultadoCalculado = c.P.Resultado >= c.P.NumNomes;
        for (const TCvPrograma::TConstante& k : c.P.Constantes)
            if (k.Registro == c.P.Resultado) c.P.ResultadoCalculado = false;
    } catch (const TNaoCompila&) {
        return {};
    }
    PreparaConstantes(c.P);
    return std::make_shared<const TCvPrograma>(std::move(c.P));
}

// ---------------------------------------------------------------------------------------------
// Running a compiled formula

struct TCvExecutor {
    // The number the reference reads from the value's text.
    static long double Numero(TCvValor& v) {
        if (!v.TemNumero) {
            // A number without blanks around it is its own plain text (its kind was checked).
            const QString& s = v.Texto;
            if (!s.isEmpty() && s.front().unicode() > 32 && s.back().unicode() > 32) {
                v.Numero = LeNumero(s);
            } else {
                QString t;
                TCvInterpretador::ConverteNumerico(s, t);
                v.Numero = LeNumero(t);
            }
            v.TemNumero = true;
        }
        return v.Numero;
    }

    // The value's text; a computed whole number is written only when its text is needed.
    static QString& Texto(TCvValor& v) {
        if (!v.TemTexto) {
            v.Texto = QString::number(static_cast<qlonglong>(InteiroExato(v.Numero)));
            v.TemTexto = true;
        } else if (v.SemAspas) {
            // The quotes go around the content in its own buffer when it has room for them.
            QString& t = v.Texto;
            const qsizetype n = t.size();
            if (t.isDetached() && t.capacity() >= n + 2) {
                t.resize(n + 2);
                QChar* c = t.data();
                std::memmove(static_cast<void*>(c + 1), static_cast<const void*>(c),
                             size_t(n) * sizeof(QChar));
                c[0] = QLatin1Char('"');
                c[n + 1] = QLatin1Char('"');
            } else {
                t = Aspas(t);
            }
            v.SemAspas = false;
        }
        return v.Texto;
    }

    // A computed number, as the reference keeps it: written with 15 significant digits and read
    // back. A whole number below 10^15 comes back unchanged, so its text waits until it is seen.
    static void Calculado(TCvValor& d, long double x) {
        if (!std::isfinite(x)) throw Exception(u"Estouro de ponto flutuante."_s);
        const bool pequeno = x > -1e15L && x < 1e15L;
        bool inteiro = false;
        if (pequeno) {
            const long double truncado = Trunca(x);
            inteiro = x == truncado;
            const long double fracao = x - truncado;
            const long double proximo =
                fracao > 0.5L ? truncado + 1 : (fracao < -0.5L ? truncado - 1 : truncado);
            const long double modulo = std::fabs(proximo);
            if (!inteiro && modulo >= 1 && modulo < 1e14L) {
                // Within a hundredth of the last of the 15 digits of a whole number (a product of
                // amounts with decimals, mostly): its text is that whole number's digits.
                // Modulo is whole: the powers of ten below it count its digits exactly. The
                // hundredths of the last digit's unit, by the number of digits less one.
                static const auto centesimos = [] {
                    std::array<long double, 15> t{};
                    long double ultimo = 1e-14L;
                    for (long double& c : t) {
                        c = ultimo / 100;
                        ultimo *= 10;
                    }
                    return t;
                }();
                size_t digitos = 0;
                for (long double potencia = 10; modulo >= potencia; potencia *= 10)
                    ++digitos;
                if (std::fabs(x - proximo) < centesimos[digitos]) {
                    x = proximo;
                    inteiro = true;
                }
            }
        }
        if (inteiro) {
            d.Numero = x + 0.0L; // no negative zero: the text "0" reads back as zero
            d.TemNumero = true;
            d.TemTexto = false;
        } else {
            d.Texto = NumericoToStr(x);
            d.Numero = LeNumero(d.Texto);
            d.TemNumero = true;
            d.TemTexto = true;
        }
        d.SemAspas = false;
    }

    // Only "true" as written here chooses the first part of an IF.
    static bool EhTrueMinusculo(const QString& t) {
        const QChar* c = t.constData();
        return t.size() == 4 && c[0] == u't' && c[1] == u'r' && c[2] == u'u' && c[3] == u'e';
    }

    static void Logico(TCvValor& d, bool v) {
        d.Texto = v ? u"true"_s : u"false"_s;
        d.TemTexto = true;
        d.TemNumero = false;
        d.SemAspas = false;
    }

    static QStringView Conteudo(TCvValor& v) {
        if (v.SemAspas) return v.Texto;
        const QString& t = Texto(v);
        if (TCvInterpretador::EhExpressaoCaractere(t))
            return QStringView(t).mid(1, std::max<qsizetype>(0, t.size() - 2));
        return TrimTrecho(t);
    }

    // DToS of a date written plainly as dd/mm/yyyy (the regional form, which fields give): the
    // digits rearranged. Anything else (False here) goes through the date reading.
    static bool DToSDireto(QStringView t, QString& r) {
        if (t.size() != 10 || t[2] != u'/' || t[5] != u'/') return false;
        int v[8];
        static constexpr int posicoes[8] = {6, 7, 8, 9, 3, 4, 0, 1}; // yyyy mm dd
        for (int k = 0; k < 8; ++k) {
            const char16_t c = t[posicoes[k]].unicode();
            if (c < '0' || c > '9') return false;
            v[k] = c - '0';
        }
        const int ano = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
        const int mes = v[4] * 10 + v[5], dia = v[6] * 10 + v[7];
        // The date the reading would accept (four digits: the year is at most 9999).
        if (ano < 1900 || mes < 1 || mes > 12 || dia < 1 || dia > DaysInAMonth(ano, mes)) return false;
        QChar* d = PreparaPara(r, 8);
        for (int k = 0; k < 8; ++k)
            d[k] = QChar(char16_t('0' + v[k]));
        return true;
    }

    // An argument of kind T: a text without its quotes, anything else as it is written.
    static QStringView TextoArg(TCvValor& v) {
        if (v.SemAspas) return v.Texto;
        const QString& t = Texto(v);
        if (TCvInterpretador::EhExpressaoCaractere(t))
            return QStringView(t).mid(1, std::max<qsizetype>(0, t.size() - 2));
        return t;
    }

    // The plain text of a number argument (its blanks off), as the library converts it.
    static QStringView TextoNumero(TCvValor& v) { return TrimTrecho(Texto(v)); }

    // Kind i: a whole number by StrToInteiro, unless the text is plain digits.
    static int Inteiro(TCvValor& v) {
        if (!v.TemTexto && std::fabs(v.Numero) < 1e15L) return ParaIntFormula(InteiroExato(v.Numero));
        const long double x = Numero(v);
        const QStringView n = TextoNumero(v);
        if (!SaoDigitosInteiros(n)) return ParaIntFormula(StrToInteiro(n.toString()));
        return ParaIntFormula(std::fabs(x) < 9007199254740992.0L ? InteiroExato(x) : static_cast<int64_t>(x));
    }

    // Kind k: a whole number by the plain integer conversion.
    static int InteiroSimples(TCvValor& v) {
        if (!v.TemTexto && std::fabs(v.Numero) <= 2147483647.0L)
            return static_cast<int>(InteiroExato(v.Numero));
        Numero(v);
        return ConverteInt(TextoNumero(v));
    }

    // The register of a text result, marked as such: the result is written into the register's
    // own buffer, kept from the last evaluation. Its quotes are added only if its notation is
    // ever seen.
    static QString& TextoResultado(TCvValor& d) {
        d.TemTexto = true;
        d.TemNumero = false;
        d.SemAspas = true;
        return d.Texto;
    }

    static void FuncaoDireta(const TCvInstrucao& in, const int* a, std::vector<TCvValor>& r, TCvValor& d) {
        auto arg = [&](int k) -> TCvValor& { return r[size_t(a[k])]; };
        auto truncado = [&](int k) {
            TCvValor& v = arg(k);
            return v.TemTruncado ? v.Truncado : ParaIntFormula(Trunca(Numero(v)));
        };
        auto inteiro = [&](int k) {
            TCvValor& v = arg(k);
            return v.TemInteiro ? v.InteiroConvertido : Inteiro(v);
        };
        switch (in.Operador) {
        case 'L':
        case 'R': {
            const QStringView s = TextoArg(arg(0));
            const int n = truncado(1);
            CopiaPara(TextoResultado(d), in.Operador == 'L' ? LeftTrecho(s, n) : RightTrecho(s, n));
            break;
        }
        case 'S': {
            const QStringView s = TextoArg(arg(0));
            const int inicio = truncado(1);
            const int quantidade = truncado(2);
            CopiaPara(TextoResultado(d), SubStrTrecho(s, inicio, quantidade));
            break;
        }
        case 'P':
        case 'Q': {
            const QStringView s = TextoArg(arg(0));
            const int tamanho = truncado(1);
            const QStringView preenche = TextoArg(arg(2));
            const QChar c = preenche.isEmpty() ? QLatin1Char(' ') : preenche[0];
            if (in.Operador == 'P')
                PadRPara(TextoResultado(d), s, tamanho, c);
            else
                PadLPara(TextoResultado(d), s, tamanho, c);
            break;
        }
        case 'T':
            CopiaPara(TextoResultado(d), TrimTrecho(TextoArg(arg(0))));
            break;
        case 'E':
            CopiaPara(TextoResultado(d), TrimLeftTrecho(TextoArg(arg(0))));
            break;
        case 'D':
            CopiaPara(TextoResultado(d), TrimRightTrecho(TextoArg(arg(0))));
            break;
        case 'C':
            Calculado(d, TextoArg(arg(0)).size());
            break;
        case 'Z':
        case 'N': {
            const long double v = Numero(arg(0));
            const int tamanho = inteiro(1);
            const int decimais = inteiro(2);
            if (in.Operador == 'Z')
                StrZeroPara(TextoResultado(d), v, tamanho, decimais);
            else
                StrNumeroPara(TextoResultado(d), v, tamanho, decimais, false);
            break;
        }
        case 'I':
            Calculado(d, Trunca(Numero(arg(0))));
            break;
        case 'F': {
            const long double v = Numero(arg(0));
            Calculado(d, v - Trunca(v));
            break;
        }
        case 'A':
            Calculado(d, std::fabs(Numero(arg(0))));
            break;
        case 'M': {
            const QStringView s = TextoArg(arg(0));
            ReplicatePara(TextoResultado(d), s, truncado(1));
            break;
        }
        case 'a':
            TiraAcentoPara(TextoResultado(d), TextoArg(arg(0)));
            break;
        case 'U':
            MaiusculasFormulaPara(TextoResultado(d), TextoArg(arg(0)));
            break;
        case 'n':
            SoNumericoPara(TextoResultado(d), TextoArg(arg(0)), false);
            break;
        case 'd': {
            const QStringView t = TextoArg(arg(0));
            if (!DToSDireto(t, TextoResultado(d))) {
                const TDateTime data = StrToDataHora(t.toString());
                DToSPara(TextoResultado(d), data);
            }
            break;
        }
        case 'r': {
            const long double v = Numero(arg(0));
            Calculado(d, Arredonda(v, InteiroSimples(arg(1))));
            break;
        }
        default:
            break;
        }
    }

    static void Executa(TCvInterpretador& I, const TCvPrograma& p, TCvQuadro& q, QString& Resultado) {
        std::vector<TCvValor>& r = q.Registros;
        const size_t nInstrucoes = p.Instrucoes.size();
        for (size_t pc = 0; pc < nInstrucoes;) {
            const TCvInstrucao& in = p.Instrucoes[pc++];
            switch (in.Op) {
            case TCvOp::Nega:
                Calculado(r[size_t(in.Destino)], Numero(r[size_t(in.A)]) * -1);
                break;
            case TCvOp::Binaria: {
                const long double a = Numero(r[size_t(in.A)]);
                const long double b = Numero(r[size_t(in.B)]);
                long double x = 0;
                switch (in.Operador) {
                case '^':
                    x = Potencia(a, b);
                    break;
                case '*':
                    x = a * b;
                    break;
                case '/':
                    x = Divide(a, b);
                    break;
                case '+':
                    x = a + b;
                    break;
                default:
                    x = a - b;
                    break;
                }
                Calculado(r[size_t(in.Destino)], x);
                break;
            }
            case TCvOp::Concatena: {
                const int* partes = p.Partes.data() + in.Inicio;
                qsizetype total = 2;
                for (int k = 0; k < in.Quantidade; ++k)
                    total += Conteudo(r[size_t(partes[k])]).size();
                TCvValor& v = r[size_t(in.Destino)];
                QChar* d = PreparaPara(v.Texto, total);
                *d++ = QLatin1Char('"');
                for (int k = 0; k < in.Quantidade; ++k) {
                    const QStringView c = Conteudo(r[size_t(partes[k])]);
                    d = CopiaCurta(c, d);
                }
                *d = QLatin1Char('"');
                v.TemTexto = true;
                v.TemNumero = false;
                v.SemAspas = false;
                break;
            }
            case TCvOp::ComparaNumeros:
            case TCvOp::ComparaTextos: {
                int c = 0;
                if (in.Op == TCvOp::ComparaNumeros) {
                    const long double x = Numero(r[size_t(in.A)]);
                    const long double y = Numero(r[size_t(in.B)]);
                    c = x < y ? -1 : (x > y ? 1 : 0);
                } else {
                    c = QString::compare(Texto(r[size_t(in.A)]), Texto(r[size_t(in.B)]), Qt::CaseSensitive);
                }
                bool v = false;
                switch (in.Operador) {
                case '=':
                    v = c == 0;
                    break;
                case '#':
                    v = c != 0;
                    break;
                case '<':
                    v = c < 0;
                    break;
                case 'l':
                    v = c <= 0;
                    break;
                case '>':
                    v = c > 0;
                    break;
                default:
                    v = c >= 0;
                    break;
                }
                Logico(r[size_t(in.Destino)], v);
                break;
            }
            case TCvOp::Nao:
                Logico(r[size_t(in.Destino)], !EhTrue(Texto(r[size_t(in.A)])));
                break;
            case TCvOp::E:
            case TCvOp::Ou: {
                const bool a = EhTrue(Texto(r[size_t(in.A)]));
                const bool b = EhTrue(Texto(r[size_t(in.B)]));
                Logico(r[size_t(in.Destino)], in.Op == TCvOp::E ? (a && b) : (a || b));
                break;
            }
            case TCvOp::SaltaSeNaoTrue:
                if (!EhTrueMinusculo(Texto(r[size_t(in.A)]))) pc = size_t(in.Alvo);
                break;
            case TCvOp::Salta:
                pc = size_t(in.Alvo);
                break;
            case TCvOp::Copia:
                r[size_t(in.Destino)] = r[size_t(in.A)];
                break;
            case TCvOp::FuncaoDireta:
                FuncaoDireta(in, p.Partes.data() + in.Inicio, r, r[size_t(in.Destino)]);
                break;
            case TCvOp::Funcao: {
                TCvInterpretador::TTokens& t = q.Tokens;
                const size_t n = in.Quantidade == 0 ? 1 : size_t(2 * in.Quantidade + 2);
                t.resize(n);
                if (in.Quantidade > 0) {
                    t[1] = u"("_s;
                    const int* partes = p.Partes.data() + in.Inicio;
                    for (int k = 0; k < in.Quantidade; ++k) {
                        t[size_t(2 + 2 * k)] = Texto(r[size_t(partes[k])]);
                        t[size_t(3 + 2 * k)] = u","_s;
                    }
                    t[n - 1] = u")"_s;
                }
                TCvValor& d = r[size_t(in.Destino)];
                I.ExecutaFuncao(t, d.Texto, in.Funcao);
                d.TemTexto = true;
                d.TemNumero = false;
                d.SemAspas = false;
                break;
            }
            }
        }
        // The registers of the formula's own values are kept for its next evaluation. A computed
        // result is handed over, and the register takes the caller's old text: its buffer serves
        // the next evaluation when the caller kept no other copy of it.
        QString& resultado = Texto(r[size_t(p.Resultado)]);
        if (p.ResultadoCalculado)
            Resultado.swap(resultado);
        else
            Resultado = resultado;
    }
};

// The counts of the numbers written in the formula, taken as the functions take them (one that
// the conversion refuses is left to be refused when the program runs).
void PreparaConstantes(TCvPrograma& P) {
    for (TCvPrograma::TConstante& c : P.Constantes) {
        TCvValor& v = c.Valor;
        if (!v.TemNumero) continue;
        v.Truncado = ParaIntFormula(Trunca(v.Numero));
        v.TemTruncado = true;
        try {
            TCvValor copia = v;
            v.InteiroConvertido = TCvExecutor::Inteiro(copia);
            v.TemInteiro = true;
        } catch (const Exception&) {
        }
    }
}

void ExecutaPrograma(TCvInterpretador& I, const TCvPrograma& P, TCvQuadro& Q, QString& Resultado) {
    TCvExecutor::Executa(I, P, Q, Resultado);
}
