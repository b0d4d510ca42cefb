#include "reports/CvInterpretador.h"

#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CvInterpretadorCompilado.h"
#include "reports/CvInterpretadorComum.h"

#include <QHash>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

using namespace CvInterpretadorComum;

namespace CvInterpretadorComum {

[[noreturn]] void ErroIndice(int64_t Indice) {
    throw Exception(u"Índice da lista fora dos limites (%1)"_s.arg(Indice));
}

bool EhOperadorAritmetico(const QString& T) {
    if (T.size() != 1) return false;
    switch (T[0].unicode()) {
    case '^':
    case '*':
    case '/':
    case '+':
    case '-':
        return true;
    default:
        return false;
    }
}

bool EhComparacao(const QString& T) {
    const qsizetype n = T.size();
    if (n == 1) {
        const char16_t c = T[0].unicode();
        return c == '>' || c == '<' || c == '=';
    }
    if (n == 2) {
        const char16_t a = T[0].unicode(), b = T[1].unicode();
        return (a == '>' && b == '=') || (a == '<' && (b == '=' || b == '>'));
    }
    return false;
}

bool IgualSemCaixa(const QString& T, QLatin1StringView Palavra) {
    if (T.size() != Palavra.size()) return false;
    // The keywords are ASCII letters: a plain folding of both sides is enough.
    for (qsizetype i = 0; i < T.size(); ++i) {
        char16_t c = T[i].unicode();
        if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
        char16_t d = static_cast<unsigned char>(Palavra[i].toLatin1());
        if (d >= 'a' && d <= 'z') d = static_cast<char16_t>(d - 32);
        if (c != d) return false;
    }
    return true;
}

bool EhIf(const QString& T) {
    return T.size() == 2 ? ((T[0] == u'I' || T[0] == u'i') && (T[1] == u'F' || T[1] == u'f'))
                         : (T.size() > 2 && (T.front().unicode() <= 32 || T.back().unicode() <= 32) &&
                            IgualSemCaixa(Trim(T), QLatin1StringView("IF")));
}

bool EhOperadorLogico(const QString& T) {
    return IgualSemCaixa(T, QLatin1StringView("not")) || IgualSemCaixa(T, QLatin1StringView("and")) ||
           IgualSemCaixa(T, QLatin1StringView("or"));
}

bool EhLogicoOuComparacao(const QString& T) {
    return EhComparacao(T) || EhOperadorLogico(T);
}

bool EhTrue(const QString& T) {
    return IgualSemCaixa(T, QLatin1StringView("TRUE"));
}
bool EhFalse(const QString& T) {
    return IgualSemCaixa(T, QLatin1StringView("FALSE"));
}

bool LeNumeroSimples(QStringView Texto, long double& Valor) {
    // The plain forms (an optional minus, up to 18 digits, a point and up to 18 decimals) are
    // most of what formulas read and are read here directly, with StrToNumerico's arithmetic:
    // the whole part plus the fraction carrying the sign. Both the fraction's digits and the
    // power of ten are exact in extended precision, so their quotient is the correctly rounded
    // fraction, as the runtime's conversion gives it.
    const qsizetype n = Texto.size();
    if (n <= 0 || n > 38) return false;
    const bool negativo = Texto[0] == u'-';
    qsizetype i = negativo ? 1 : 0;
    int64_t inteiro = 0, fracao = 0;
    int digitosInteiros = 0, casas = 0;
    for (; i < n; ++i) {
        const char16_t c = Texto[i].unicode();
        if (c < '0' || c > '9') break;
        inteiro = inteiro * 10 + (c - '0');
        ++digitosInteiros;
    }
    bool simples = digitosInteiros > 0 && digitosInteiros <= 18;
    if (simples && i < n) {
        if (Texto[i] != u'.') {
            simples = false;
        } else {
            for (++i; i < n; ++i) {
                const char16_t c = Texto[i].unicode();
                if (c < '0' || c > '9') break;
                fracao = fracao * 10 + (c - '0');
                ++casas;
            }
            simples = i == n && casas <= 18;
        }
    }
    if (!simples) return false;
    long double potencia = 1;
    for (int k = 0; k < casas; ++k)
        potencia *= 10;
    const long double f = static_cast<long double>(fracao) / potencia;
    const long double v = static_cast<long double>(negativo ? -inteiro : inteiro);
    Valor = casas == 0 ? v : v + (negativo ? -f : f);
    return true;
}

long double LeNumero(const QString& Texto) {
    long double simples = 0;
    if (LeNumeroSimples(Texto, simples)) return simples;
    const qsizetype n = Texto.size();
    // The exponent form (1E15 and up, below 1E-4) and a leading decimal point pass the number
    // check but are not read by StrToNumerico, which would take "1.5E3" as 1 + 0.5E3: read them
    // with the plain conversion.
    bool plano = true;
    qsizetype p = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Texto[i].unicode();
        if (c == 'e' || c == 'E') {
            plano = false;
            break;
        }
        if (c == '.' && p < 0) p = i;
    }
    if (plano && p >= 0) {
        qsizetype inicio = 0;
        while (inicio < n && Texto[inicio].unicode() <= 32)
            ++inicio;
        if (p == inicio || (p == inicio + 1 && (Texto[inicio] == u'-' || Texto[inicio] == u'+')))
            plano = false;
    }
    if (!plano) {
        const QByteArray b = Trim(Texto).toLatin1();
        const char* ini = b.constData();
        if (*ini == '+') ++ini;
        long double v = 0;
        const auto r = std::from_chars(ini, b.constData() + b.size(), v);
        if (!b.isEmpty() && r.ec == std::errc() && r.ptr == b.constData() + b.size()) return v;
    }
    return StrToNumerico(Texto);
}

QString NumeroParaTexto(long double Valor) {
    if (!std::isfinite(Valor)) throw Exception(u"Estouro de ponto flutuante."_s);
    // Whole numbers below 10^15 have at most 15 digits: their general text is their digits.
    if (Valor == Trunca(Valor) && std::fabs(Valor) < 1e15L)
        return QString::number(static_cast<qlonglong>(InteiroExato(Valor)));
    return NumericoToStr(Valor);
}

QString Aspas(const QString& Conteudo) {
    const qsizetype n = Conteudo.size();
    QString r(n + 2, Qt::Uninitialized);
    QChar* d = r.data();
    d[0] = u'"';
    std::copy_n(Conteudo.constData(), n, d + 1);
    d[n + 1] = u'"';
    return r;
}

QString Juntos(const TCvInterpretador::TTokens& Tokens, const QString& Separador) {
    QString r;
    for (const QString& t : Tokens) {
        r += t;
        r += Separador;
    }
    return r;
}

long double Divide(long double A, long double B) {
    if (B == 0) {
        if (A == 0) throw Exception(u"Operação de ponto flutuante inválida."_s);
        throw Exception(u"Divisão por zero."_s);
    }
    return A / B;
}

long double Potencia(long double Base, long double Expoente) {
    if (Expoente == 0) return 1;
    if (Base == 0) {
        if (Expoente > 0) return 0;
        throw Exception(u"Divisão por zero."_s);
    }
    if (Base < 0 && std::trunc(Expoente) != Expoente)
        throw Exception(u"Operação de ponto flutuante inválida."_s);
    return std::pow(Base, Expoente);
}

} // namespace CvInterpretadorComum

namespace {

TMostraMensagemEvent& MostraMensagemPadrao() {
    static TMostraMensagemEvent mostra;
    return mostra;
}

bool EhLiteral(const QString& T) {
    if (T.size() == 1) {
        switch (T[0].unicode()) {
        case '^':
        case '*':
        case '/':
        case '+':
        case '-':
        case '>':
        case '<':
        case '=':
        case ',':
        case '(':
        case ')':
        case '"':
            return true;
        default:
            break;
        }
    }
    return TCvInterpretador::EhExpressaoCaractere(T) || TCvInterpretador::EhExpressaoNumerica(T, true) ||
           EhBarras(T) || EhLogicoOuComparacao(T) || EhTrue(T) || EhFalse(T) || TCvInterpretador::EhFuncao(T);
}

bool EhAritmetico(const QString& T) {
    return EhOperadorAritmetico(T) || TCvInterpretador::EhExpressaoNumerica(T, true);
}

bool EhSimbolo(char16_t c) {
    switch (c) {
    case '^':
    case '*':
    case '/':
    case '+':
    case '-':
    case '=':
    case '#':
    case '<':
    case '>':
    case '(':
    case ')':
    case ',':
        return true;
    default:
        return false;
    }
}

// The one-character tokens share static texts: no allocation per parenthesis or comma.
QString Simbolo(char16_t c) {
    switch (c) {
    case '^':
        return u"^"_s;
    case '*':
        return u"*"_s;
    case '/':
        return u"/"_s;
    case '+':
        return u"+"_s;
    case '-':
        return u"-"_s;
    case '=':
        return u"="_s;
    case '#':
        return u"#"_s;
    case '<':
        return u"<"_s;
    case '>':
        return u">"_s;
    case '(':
        return u"("_s;
    case ')':
        return u")"_s;
    default:
        return u","_s;
    }
}

bool EhDigitoAscii(char16_t c) {
    return c >= '0' && c <= '9';
}
bool EhLetraNome(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

void Apaga(TCvInterpretador::TTokens& T, size_t Inicio, size_t Fim) {
    T.erase(T.begin() + static_cast<std::ptrdiff_t>(Inicio), T.begin() + static_cast<std::ptrdiff_t>(Fim));
}

} // namespace

TCvInterpretador::TCvInterpretador(QObject* Owner) : QObject(Owner) {}

TCvInterpretador::~TCvInterpretador() = default;

void TCvInterpretador::DefineMostraMensagemPadrao(TMostraMensagemEvent Mostra) {
    MostraMensagemPadrao() = std::move(Mostra);
}

void TCvInterpretador::MostraMensagem(const QString& Texto) const {
    if (OnMostraMensagem)
        OnMostraMensagem(Texto);
    else if (MostraMensagemPadrao())
        MostraMensagemPadrao()(Texto);
}

TDateTime TCvInterpretador::Agora() const {
    return OnRelogio ? OnRelogio() : Now();
}

// ---------------------------------------------------------------------------------------------
// Value notation

bool TCvInterpretador::EhExpressaoCaractere(const QString& S) {
    return !S.isEmpty() && S.front() == u'"' && S.back() == u'"';
}

void TCvInterpretador::RetiraAspas(const QString& S, QString& Resultado) {
    if (!EhExpressaoCaractere(S)) throw Exception(u"Não é expressão caractere: "_s + S);
    Resultado = S.mid(1, std::max<qsizetype>(0, S.size() - 2));
}

QString TCvInterpretador::RetiraAspas(const QString& S) {
    QString r;
    RetiraAspas(S, r);
    return r;
}

bool TCvInterpretador::EhExpressaoNumerica(const QString& S, bool VazioEhZero) {
    if (EhExpressaoCaractere(S)) return false;
    // Cheap refusal of names and symbols before the full conversion check: a number starts
    // with a digit, a sign, a decimal point or blanks. It also keeps field names such as INF or
    // NAN names, never numbers.
    qsizetype i = 0;
    while (i < S.size() && S[i].unicode() <= 32)
        ++i;
    if (i == S.size()) return VazioEhZero;
    const char16_t c = S[i].unicode();
    if (!(EhDigitoAscii(c) || c == '-' || c == '+' || c == '.')) return false;
    // Every token of every formula passes here several times: the plain forms (sign, digits,
    // point, digits) are answered by a scan; only a text with an exponent, which may be out of
    // range, goes through the full conversion.
    qsizetype fim = S.size();
    while (fim > i && S[fim - 1].unicode() <= 32)
        --fim;
    qsizetype k = i;
    if (S[k] == u'-' || S[k] == u'+') ++k;
    int digitos = 0;
    while (k < fim && EhDigitoAscii(S[k].unicode()))
        ++k, ++digitos;
    if (k < fim && S[k] == u'.') {
        ++k;
        while (k < fim && EhDigitoAscii(S[k].unicode()))
            ++k, ++digitos;
    }
    if (digitos == 0) return false;
    if (k == fim && digitos < 4000) return true; // thousands of digits could overflow: checked below
    if (k < fim && S[k] != u'e' && S[k] != u'E') return false;
    return ValidaNumero(Trim(S), u"."_s);
}

void TCvInterpretador::ConverteNumerico(const QString& S, QString& Resultado) {
    QStringView v(S);
    if (EhExpressaoCaractere(S)) v = v.mid(1, std::max<qsizetype>(0, S.size() - 2));
    v = TrimTrecho(v);
    QString r = v.isEmpty() ? u"0"_s : (v.size() == S.size() ? S : v.toString());
    if (!EhExpressaoNumerica(r, false)) throw Exception(u"Erro de Cast para numérico:"_s + S);
    Resultado = std::move(r);
}

// ---------------------------------------------------------------------------------------------
// Lexer

bool TCvInterpretador::LeToken(const QString& Expressao, qsizetype& Posicao, QString& Token) {
    const qsizetype n = Expressao.size();
    const QChar* s = Expressao.constData();
    const qsizetype i = Posicao;
    const char16_t c = s[i].unicode();
    if (c == ' ') {
        ++Posicao;
        return false;
    }
    if (i + 1 < n) {
        const char16_t d = s[i + 1].unicode();
        if ((c == '<' && (d == '=' || d == '>')) || (c == '>' && d == '=') || (c == '|' && d == '|')) {
            Token = c == '<' ? (d == '=' ? u"<="_s : u"<>"_s)
                             : (c == '>' ? u">="_s : u"||"_s);
            Posicao += 2;
            return true;
        }
    }
    if (c == '"' || c == '{') {
        const char16_t fecha = c == '"' ? u'"' : u'}';
        const qsizetype j = Expressao.indexOf(QChar(fecha), i + 1);
        if (j < 0)
            throw Exception(c == '"' ? u"Aspas iniciada e não finalizada."_s
                                     : u"Chave de Data iniciada e não finalizada."_s);
        Token = Expressao.mid(i, j - i + 1);
        Posicao = j + 1;
        return true;
    }
    if (EhDigitoAscii(c)) {
        qsizetype j = i + 1;
        while (j < n && (EhDigitoAscii(s[j].unicode()) || s[j] == u'.'))
            ++j;
        Token = Expressao.mid(i, j - i);
        Posicao = j;
        return true;
    }
    if (EhSimbolo(c)) {
        Token = Simbolo(c);
        ++Posicao;
        return true;
    }
    if (EhLetraNome(c)) {
        qsizetype j = i + 1;
        while (j < n && (EhLetraNome(s[j].unicode()) || EhDigitoAscii(s[j].unicode())))
            ++j;
        Token = Expressao.mid(i, j - i);
        Posicao = j;
        return true;
    }
    throw Exception(u"Caracter Inválido:"_s + s[i]);
}

void TCvInterpretador::SeparaTokens(const QString& Expressao, TTokens& Lista) {
    qsizetype posicao = 0;
    QString token;
    while (posicao < Expressao.size())
        if (LeToken(Expressao, posicao, token)) Lista.push_back(std::move(token));
}

// ---------------------------------------------------------------------------------------------
// Public operations

void TCvInterpretador::Interpreta(const QString& Expressao, QString& Resultado,
                                  const TPegaValorEvent& OnPegaValor) {
    ExecutaInterpretacao(Expressao, OnPegaValor, Resultado, true);
}

void TCvInterpretador::InterpretaProc(const QString& Expressao, const TPegaValorProc& PegaValor,
                                      QString& Resultado) {
    ExecutaInterpretacao(Expressao, PegaValor, Resultado, true);
}

QString TCvInterpretador::Interpreta(const QString& Expressao, const TPegaValorEvent& OnPegaValor) {
    QString r;
    ExecutaInterpretacao(Expressao, OnPegaValor, r, true);
    return r;
}

void TCvInterpretador::InterpretaReferencia(const QString& Expressao, QString& Resultado,
                                            const TPegaValorEvent& OnPegaValor) {
    ExecutaInterpretacao(Expressao, OnPegaValor, Resultado, false);
}

void TCvInterpretador::ExecutaInterpretacao(const QString& Expressao, const TPegaValorEvent& Callback,
                                            QString& Resultado, bool Compila) {
    if (Vazio(Expressao)) {
        Resultado = u"\"\""_s;
        return;
    }
    try {
        // Held here: a callback that evaluates other formulas on this instance may empty the cache.
        std::shared_ptr<TCvFormulaLida> lida;
        if (UltimaLida_ && ((Expressao.constData() == UltimaExpressao_.constData() &&
                             Expressao.size() == UltimaExpressao_.size()) ||
                            Expressao == UltimaExpressao_)) {
            lida = UltimaLida_;
        } else {
            auto achada = Lidas_.constFind(Expressao);
            if (achada == Lidas_.constEnd()) {
                auto nova = std::make_shared<TCvFormulaLida>();
                const bool temQuebra = Expressao.contains(u'\r') || Expressao.contains(u'\n');
                SeparaTokens(temQuebra ? RetiraEnter(Expressao, u" ") : Expressao, nova->Tokens);
                nova->Literal.reserve(nova->Tokens.size());
                for (size_t i = 0; i < nova->Tokens.size(); ++i) {
                    const bool literal = EhLiteral(nova->Tokens[i]);
                    nova->Literal.push_back(literal ? 1 : 0);
                    if (!literal) nova->Nomes.push_back(int(i));
                }
                if (Lidas_.size() >= 1024) Lidas_.clear();
                achada = Lidas_.insert(Expressao, nova);
            }
            lida = *achada;
            UltimaExpressao_ = Expressao;
            UltimaLida_ = lida;
        }
        if (!Callback) {
            Resultado = Avalia(lida->Tokens); // the names stay as they are
            return;
        }

        // Each level of nesting has its own registers.
        if (size_t(Profundidade_) >= Quadros_.size()) Quadros_.push_back(std::make_unique<TCvQuadro>());
        TCvQuadro& quadro = *Quadros_[size_t(Profundidade_)];
        struct TNivel {
            int& Profundidade;
            explicit TNivel(int& p) : Profundidade(++p) {}
            ~TNivel() { --Profundidade; }
        } nivel(Profundidade_);

        // Every name of the formula, in order, before anything is computed.
        const size_t nomes = lida->Nomes.size();
        std::vector<TCvValor>& registros = quadro.Registros;
        if (registros.size() < nomes) registros.resize(nomes);
        // The names' values may land on the registers of another formula's constants.
        if (quadro.Programa && int(nomes) > quadro.Programa->NumNomes) quadro.Programa.reset();
        for (size_t k = 0; k < nomes; ++k) {
            const QString& token = lida->Tokens[size_t(lida->Nomes[k])];
            TCvValor& v = registros[k];
            v.Texto.clear();
            Callback(token, v.Texto);
            if (v.Texto.isEmpty()) throw Exception(u"Impossível identificar: "_s + token);
            v.TemTexto = true;
            v.TemNumero = false;
            v.SemAspas = false;
        }

        // The program is held by the formula's list (which only grows) or, past its size, here;
        // the registers hold it while it runs. Found by reference, without counting a holder.
        const std::shared_ptr<const TCvPrograma>* programa = nullptr;
        std::shared_ptr<const TCvPrograma> compilado;
        if (Compila) {
            std::vector<TCvClasse>& assinatura = quadro.Assinatura;
            assinatura.clear();
            bool compilavel = true;
            for (size_t k = 0; k < nomes && compilavel; ++k) {
                TCvValor& v = registros[k];
                // The text of an earlier name (the same field twice): its kind and number again.
                size_t igual = 0;
                while (igual < k && !(registros[igual].Texto.constData() == v.Texto.constData() &&
                                      registros[igual].Texto.size() == v.Texto.size()))
                    ++igual;
                if (igual < k) {
                    assinatura.push_back(assinatura[igual]);
                    v.Numero = registros[igual].Numero;
                    v.TemNumero = registros[igual].TemNumero;
                    continue;
                }
                std::optional<long double> numero;
                const std::optional<TCvClasse> classe = ClasseDoValor(v.Texto, &numero);
                if (!classe) {
                    compilavel = false;
                    break;
                }
                assinatura.push_back(*classe);
                if (numero) { // read while its kind was told
                    v.Numero = *numero;
                    v.TemNumero = true;
                }
            }
            if (compilavel) {
                for (const TCvFormulaLida::TCompilada& c : lida->Compiladas)
                    if (c.Assinatura == assinatura) {
                        programa = &c.Programa;
                        break;
                    }
                if (!programa) {
                    compilado = CompilaFormula(*lida, assinatura);
                    if (lida->Compiladas.size() < 64) lida->Compiladas.push_back({assinatura, compilado});
                    programa = &compilado;
                }
            }
        }

        if (programa && *programa) {
            const TCvPrograma& p = **programa;
            if (quadro.Programa.get() != &p) {
                if (registros.size() < size_t(p.NumRegistros)) registros.resize(size_t(p.NumRegistros));
                for (TCvValor& v : registros) // the counts belong to the last program's constants
                    v.TemTruncado = v.TemInteiro = false;
                for (const TCvPrograma::TConstante& c : p.Constantes)
                    registros[size_t(c.Registro)] = c.Valor;
                quadro.Programa = *programa;
            }
            ExecutaPrograma(*this, p, quadro, Resultado);
            return;
        }

        // The reference evaluation: the names replaced by their values as they came (they are not
        // tokenised again), then the token list reduced.
        TTokens tokens = lida->Tokens;
        for (size_t k = 0; k < nomes; ++k)
            tokens[size_t(lida->Nomes[k])] = std::move(registros[k].Texto);
        Resultado = Avalia(std::move(tokens));
    } catch (const Exception& e) {
        throw Exception(u"Interpretador - Erro em:"_s + Expressao + u"\r\n"_s +
                        e.Message());
    } catch (const std::exception& e) {
        throw Exception(u"Interpretador - Erro em:"_s + Expressao + u"\r\n"_s +
                        QString::fromUtf8(e.what()));
    }
}

bool TCvInterpretador::ValidaExpressao(const QString& Expressao, const TValidaCampoEvent& OnValidaCampo) {
    TTokens tokens;
    SeparaTokens(RetiraEnter(Expressao, u" "), tokens);
    for (const QString& t : tokens) {
        if (EhLiteral(t)) continue;
        if (!OnValidaCampo || !OnValidaCampo(t)) return false;
    }
    return true;
}

void TCvInterpretador::ListaCampos(const QString& Expressao, QStringList& Lista) {
    TTokens tokens;
    SeparaTokens(Expressao, tokens);
    for (const QString& t : tokens)
        if (!EhLiteral(t)) Lista.append(Trim(t).toUpper());
}

bool TCvInterpretador::ValorCampo(const QString& NomeCampo, const TClientDataSet* DataSet, QString& Valor) {
    if (!DataSet) return false;
    return ValorCampo(
        NomeCampo,
        [DataSet](const QString& nome) -> std::optional<TCampoFormula> {
            const TField* campo = DataSet->FindField(nome);
            if (!campo) return std::nullopt;
            TCampoFormula r;
            const TFieldType tipo = campo->DataType();
            if (IsNumericType(tipo)) {
                r.Tipo = TTipoCampoFormula::Numerico;
                r.Nulo = campo->IsNull();
                if (r.Nulo)
                    r.Numero = 0;
                else if (IsIntegerType(tipo))
                    r.Numero = static_cast<long double>(campo->AsLargeInt());
                else if (tipo == ftFloat)
                    r.Numero = campo->AsFloat();
                else
                    r.Numero = LeNumero(campo->AsString()); // exact decimals, every digit kept
            } else if (IsTextType(tipo) || tipo == ftBlob || IsDateType(tipo)) {
                r.Tipo = IsDateType(tipo) ? TTipoCampoFormula::DataHora : TTipoCampoFormula::Texto;
                r.Texto = campo->AsString();
            }
            return r;
        },
        Valor);
}

bool TCvInterpretador::ValorCampo(const QString& NomeCampo, const TLocalizaCampo& DataSet, QString& Valor) {
    if (!DataSet) return false;
    const std::optional<TCampoFormula> campo = DataSet(NomeCampo);
    if (!campo) return false;
    switch (campo->Tipo) {
    case TTipoCampoFormula::Numerico:
        Valor = NumericoToStr(campo->Nulo ? 0 : campo->Numero);
        break;
    case TTipoCampoFormula::Texto:
    case TTipoCampoFormula::DataHora:
        Valor = Aspas(campo->Texto);
        break;
    case TTipoCampoFormula::Outro:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

QString TCvInterpretador::Avalia(TTokens Tokens) {
    ResolveIf(Tokens);
    TTokens& t = Tokens;
    if (t.empty()) ErroIndice(0);
    if (t.size() == 1) return std::move(t[0]); // an IF's value, most often: nothing to reduce
    // The tokens still standing are chained, so that reducing a group unlinks it instead of
    // shifting the rest of a long formula.
    const int n = static_cast<int>(t.size());
    std::vector<int> elos(2 * static_cast<size_t>(n));
    int* prox = elos.data();
    int* ant = elos.data() + n;
    for (int i = 0; i < n; ++i) {
        prox[i] = i + 1 < n ? i + 1 : -1;
        ant[i] = i - 1;
    }
    int primeiro = 0, ultimo = n - 1, vivos = n;
    // No ")" stands before the group just reduced: the next search starts where it stood.
    int desde = 0;
    TTokens grupo; // reused from group to group
    while (vivos > 1) {
        // The innermost group: the first ")" and the last "(" before it.
        int fecha = -1;
        for (int i = desde; i >= 0; i = prox[i])
            if (EhChar(t[i], u')')) {
                fecha = i;
                break;
            }
        int abre = -1;
        for (int i = fecha >= 0 ? ant[fecha] : ultimo; i >= 0; i = ant[i])
            if (EhChar(t[i], u'(')) {
                abre = i;
                break;
            }
        int inicio = primeiro, fim = ultimo;
        if (fecha >= 0 || abre >= 0) {
            if (fecha < 0 || abre < 0)
                throw Exception(u"Erro no balanceamento dos parenteses."_s);
            inicio = abre;
            fim = fecha;
            if (ant[abre] >= 0 && EhFuncao(t[ant[abre]])) inicio = ant[abre];
        }
        int tamanho = 1;
        for (int i = inicio; i != fim; i = prox[i])
            ++tamanho;
        grupo.clear();
        grupo.resize(static_cast<size_t>(tamanho));
        for (int i = inicio, k = 0;; i = prox[i]) {
            grupo[static_cast<size_t>(k++)] = std::move(t[i]);
            if (i == fim) break;
        }
        t[inicio] = AvaliaGrupo(grupo);
        const int depois = prox[fim];
        prox[inicio] = depois;
        if (depois >= 0)
            ant[depois] = inicio;
        else
            ultimo = inicio;
        vivos -= tamanho - 1;
        desde = inicio;
    }
    return t[primeiro];
}

void TCvInterpretador::ResolveIf(TTokens& Tokens) {
    size_t i = 0;
    while (i < Tokens.size() && !EhIf(Tokens[i]))
        ++i;
    if (i == Tokens.size()) return;
    // The token after IF is its "(": find the matching ")".
    size_t fim = Tokens.size();
    int nivel = 1;
    for (size_t k = i + 2; k < Tokens.size(); ++k) {
        if (EhChar(Tokens[k], u'('))
            ++nivel;
        else if (EhChar(Tokens[k], u')') && --nivel == 0) {
            fim = k;
            break;
        }
    }
    if (fim == Tokens.size()) throw Exception(u"Fim de IF( não encontrado."_s);
    // The IF's tokens are removed below: they are moved into its three parts.
    TTokens partes[3];
    for (TTokens& p : partes)
        p.reserve(fim - i);
    int parte = 0;
    nivel = 0;
    for (size_t k = i + 2; k < fim; ++k) {
        QString& t = Tokens[k];
        if (EhChar(t, u'('))
            ++nivel;
        else if (EhChar(t, u')'))
            --nivel;
        else if (EhChar(t, u',') && nivel == 0 && parte < 2) {
            ++parte;
            continue;
        }
        partes[parte].push_back(std::move(Tokens[k]));
    }
    const QString condicao = Avalia(std::move(partes[0]));
    QString valor = condicao == u"true" ? Avalia(std::move(partes[1])) : Avalia(std::move(partes[2]));
    Tokens[i] = std::move(valor);
    Apaga(Tokens, i + 1, fim + 1);
}

QString TCvInterpretador::AvaliaGrupo(TTokens& Grupo) {
    // One token that is neither a function name nor "||" comes out of every step below as it
    // went in (most function arguments are such a token).
    if (!Grupo.empty()) {
        const int funcao = IndiceFuncao(Grupo.front());
        if (funcao >= 0) {
            QString r;
            ExecutaFuncao(Grupo, r, funcao);
            return r;
        }
        if (Grupo.size() == 1 && !EhBarras(Grupo.front())) return std::move(Grupo.front());
    }
    if (Grupo.size() >= 2 && EhChar(Grupo.front(), u'(') && EhChar(Grupo.back(), u')')) {
        Grupo.pop_back();
        Grupo.erase(Grupo.begin());
    }
    for (const QString& t : Grupo)
        if (EhLogicoOuComparacao(t)) return AvaliaLogica(Grupo);
    return AvaliaTexto(Grupo);
}

QString TCvInterpretador::AvaliaTexto(TTokens& Tokens) {
    ReduzAritmetica(Tokens);
    return Concatena(Tokens);
}

void TCvInterpretador::ReduzAritmetica(TTokens& Tokens) {
    size_t i = 0;
    while (i + 1 < Tokens.size()) {
        if (!EhAritmetico(Tokens[i])) {
            ++i;
            continue;
        }
        size_t fim = i + 1;
        while (fim < Tokens.size() && EhAritmetico(Tokens[fim]))
            ++fim;
        if (fim - i >= 2) {
            TTokens run(std::make_move_iterator(Tokens.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(Tokens.begin() + static_cast<std::ptrdiff_t>(fim)));
            QString r = AvaliaAritmetica(run);
            Tokens[i] = std::move(r);
            Apaga(Tokens, i + 1, fim);
        }
        // The token after the run is not arithmetic: the next run starts beyond it.
        i = (fim - i >= 2 ? i + 1 : fim) + 1;
    }
}

QString TCvInterpretador::AvaliaAritmetica(TTokens& Run) {
    for (const QString& t : Run)
        if (!EhAritmetico(t))
            throw Exception(u"Expressão Matemática esperada mas recebida:"_s +
                            Juntos(Run, u"\r\n"_s));
    for (QString& t : Run)
        if (!EhOperadorAritmetico(t)) ConverteNumerico(t, t);

    // Sign minus: first, or right after another operator. A run of them negates once.
    for (size_t i = 0; i < Run.size(); ++i) {
        if (!EhChar(Run[i], u'-') || !(i == 0 || EhOperadorAritmetico(Run[i - 1]))) continue;
        size_t fim = i;
        while (fim < Run.size() && EhChar(Run[fim], u'-'))
            ++fim;
        Apaga(Run, i, fim);
        if (i >= Run.size()) ErroIndice(static_cast<int64_t>(i));
        Run[i] = NumeroParaTexto(LeNumero(Run[i]) * -1);
    }

    auto reduz = [&Run](auto ehOperador, auto calcula) {
        for (;;) {
            size_t k = 0;
            while (k < Run.size() && !ehOperador(Run[k]))
                ++k;
            if (k == Run.size()) return;
            if (k == 0) ErroIndice(-1);
            if (k + 1 >= Run.size()) ErroIndice(static_cast<int64_t>(k + 1));
            const long double a = LeNumero(Run[k - 1]);
            const long double b = LeNumero(Run[k + 1]);
            Run[k - 1] = NumeroParaTexto(calcula(Run[k][0].unicode(), a, b));
            Apaga(Run, k, k + 2);
        }
    };
    reduz([](const QString& t) { return EhChar(t, u'^'); },
          [](char16_t, long double a, long double b) { return Potencia(a, b); });
    reduz([](const QString& t) { return EhChar(t, u'*') || EhChar(t, u'/'); },
          [](char16_t op, long double a, long double b) { return op == '*' ? a * b : Divide(a, b); });
    reduz([](const QString& t) { return EhChar(t, u'+') || EhChar(t, u'-'); },
          [](char16_t op, long double a, long double b) { return op == '+' ? a + b : a - b; });

    if (Run.size() > 1)
        throw Exception(u"Erro. Resultado numerico esperado mas recebido:"_s +
                        Juntos(Run, QString()));
    if (Run.empty()) ErroIndice(0);
    return Run[0];
}

QString TCvInterpretador::Concatena(const TTokens& Tokens) {
    bool temBarras = false;
    for (const QString& t : Tokens)
        if (EhBarras(t)) {
            temBarras = true;
            break;
        }
    if (!temBarras) {
        if (Tokens.empty()) ErroIndice(0);
        return Tokens[0];
    }
    qsizetype total = 2;
    for (const QString& t : Tokens)
        total += t.size();
    QString r;
    r.reserve(total);
    r += u'"';
    QString numero;
    for (size_t i = 0; i < Tokens.size(); ++i) {
        const QString& t = Tokens[i];
        if (i % 2 == 1) {
            if (!EhBarras(t)) throw Exception(u"|| esperado mas recebido: "_s + t);
        } else if (EhExpressaoCaractere(t)) {
            r += QStringView(t).mid(1, std::max<qsizetype>(0, t.size() - 2));
        } else if (EhExpressaoNumerica(t, true)) {
            ConverteNumerico(t, numero);
            r += numero;
        } else {
            throw Exception(u"Expressão Invalida:"_s + t);
        }
    }
    r += u'"';
    return r;
}

QString TCvInterpretador::AvaliaLogica(TTokens& Tokens) {
    TTokens& t = Tokens;
    // Operands first: arithmetic and || between the operators.
    size_t i = 0;
    while (i + 1 < t.size()) {
        if (EhLogicoOuComparacao(t[i])) {
            ++i;
            continue;
        }
        size_t fim = i + 1;
        while (fim < t.size() && !EhLogicoOuComparacao(t[fim]))
            ++fim;
        if (fim - i >= 2) {
            TTokens operando(std::make_move_iterator(t.begin() + static_cast<std::ptrdiff_t>(i)),
                             std::make_move_iterator(t.begin() + static_cast<std::ptrdiff_t>(fim)));
            QString r = AvaliaTexto(operando);
            t[i] = std::move(r);
            Apaga(t, i + 1, fim);
        }
        i = (fim - i >= 2 ? i + 1 : fim) + 1;
    }

    // Comparisons, leftmost first, until one stands at an end.
    for (;;) {
        size_t k = 0;
        while (k < t.size() && !EhComparacao(t[k]))
            ++k;
        if (k == t.size() || k == 0 || k == t.size() - 1) break;
        QString r = Compara(t[k - 1], t[k], t[k + 1]);
        t[k - 1] = std::move(r);
        Apaga(t, k, k + 2);
    }

    for (const QString& x : t)
        if (!EhLogicoOuComparacao(x) && !EhTrue(x) && !EhFalse(x))
            throw Exception(u"Expressão lógica esperada mas recebida:"_s +
                            Juntos(t, u"\r\n"_s));

    auto logico = [](const QString& x) {
        if (EhTrue(x)) return true;
        if (EhFalse(x)) return false;
        throw Exception(u"True/False esperado mas recebido:"_s + x);
    };
    auto texto = [](bool v) { return v ? u"true"_s : u"false"_s; };

    for (;;) {
        size_t k = 0;
        while (k < t.size() && !IgualSemCaixa(t[k], QLatin1StringView("not")))
            ++k;
        if (k == t.size()) break;
        if (k + 1 >= t.size()) ErroIndice(static_cast<int64_t>(k + 1));
        t[k] = texto(!logico(t[k + 1]));
        Apaga(t, k + 1, k + 2);
    }
    for (const char* op : {"and", "or"}) {
        const QLatin1StringView nome(op);
        for (;;) {
            size_t k = 0;
            while (k < t.size() && !IgualSemCaixa(t[k], nome))
                ++k;
            if (k == t.size()) break;
            if (k == 0) ErroIndice(-1);
            if (k + 1 >= t.size()) ErroIndice(static_cast<int64_t>(k + 1));
            const bool a = logico(t[k - 1]);
            const bool b = logico(t[k + 1]);
            t[k - 1] = texto(nome.size() == 3 ? (a && b) : (a || b));
            Apaga(t, k, k + 2);
        }
    }
    if (t.size() > 1)
        throw Exception(u"Erro. Resultado lógico esperado mas recebido:"_s +
                        Juntos(t, QString()));
    if (t.empty()) ErroIndice(0);
    return t[0];
}

QString TCvInterpretador::Compara(const QString& Esquerda, const QString& Operador, const QString& Direita) {
    int c = 0;
    const bool ne = EhExpressaoNumerica(Esquerda, false), nd = EhExpressaoNumerica(Direita, false);
    if (ne || nd) {
        if (!(ne && nd)) throw Exception(u"Comparação de tipos incompatíveis."_s);
        QString a, b;
        ConverteNumerico(Esquerda, a);
        ConverteNumerico(Direita, b);
        const long double x = LeNumero(a), y = LeNumero(b);
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        // Quotes included, code unit by code unit, case-sensitive: stored layouts sort and
        // compare with this rule.
        c = QString::compare(Esquerda, Direita, Qt::CaseSensitive);
    }
    bool r = false;
    if (EhChar(Operador, u'='))
        r = c == 0;
    else if (Operador == u"<>")
        r = c != 0;
    else if (EhChar(Operador, u'<'))
        r = c < 0;
    else if (Operador == u"<=")
        r = c <= 0;
    else if (EhChar(Operador, u'>'))
        r = c > 0;
    else if (Operador == u">=")
        r = c >= 0;
    else
        throw Exception(u"Operador comparativo inválido:"_s + Operador);
    return r ? u"true"_s : u"false"_s;
}
