/*
 * Splits a boleto's payment code into bank, currency, check digit, due-date factor, value and free
 * field, all as text. Both decoders clear the outputs, refuse collection slips, check the length,
 * then the check digits, and fill the parts only after every check has passed. The typeable line
 * has its three field digits checked first and is then rearranged into a bar code, so that both
 * forms meet the same general digit check. Messages go through one handler shared by the whole
 * process.
 */
#include "collection/CodigoPagamento.h"

#include "collection/CodigoBarrasBoleto.h"
#include "platform/core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {
const QString CRLF = u"\r\n"_s;

// A static inside the function exists from the first use on, so the handler can be set or read at
// any point of the program's start. It begins empty, which Erro tests before calling it.
TExibeMensagemCodigoPagamento& Exibidor() {
    static TExibeMensagemCodigoPagamento exibe;
    return exibe;
}

void Erro(bool exibir, const QString& texto) {
    if (exibir && Exibidor()) Exibidor()(texto);
}

QString Digitos(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

// Collection slips of utilities and taxes (arrecadação) begin with the product digit 8; no bank
// code does, so a code that begins with it is no bank boleto, whatever its length.
bool CodigoArrecadacao(const QString& digitos) {
    return digitos.startsWith(QLatin1Char('8'));
}
const QString MsgArrecadacao =
    u"Código de arrecadação (concessionárias e tributos): não é um boleto bancário."_s;

void Limpa(QString& a, QString& b, QString& c, QString& d, QString& e, QString& f) {
    a.clear();
    b.clear();
    c.clear();
    d.clear();
    e.clear();
    f.clear();
}
} // namespace

TExibeMensagemCodigoPagamento DefineExibicaoMensagemCodigoPagamento(TExibeMensagemCodigoPagamento exibe) {
    // The parameter is the function's own copy; after the swap it holds the previous handler,
    // which the caller can keep and put back later.
    std::swap(Exibidor(), exibe);
    return exibe;
}

int CalculaDigitoModulo10(const QString& Numero) {
    return DigitoModulo10(Numero);
}

bool VerificaDigitoCodigoBarras(const QString& Codigo) {
    // Also protects the access to digitos[4] below.
    if (Codigo.size() != 44) return false;
    QString digitos = Codigo;
    for (QChar& c : digitos) {
        if (c == QLatin1Char(' ')) {
            c = QLatin1Char('0');
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            throw EConvertError(u"'%1' não é um valor inteiro válido"_s.arg(c));
        }
    }
    // Position 5 is left out of its own sum: 4 characters before it and 39 after it make the 43.
    // The computed digit is never 0, so a code with 0 there does not pass.
    return digitos[4].unicode() - '0' == DigitoGeralCodigoBarras(digitos.left(4) + digitos.mid(5));
}

void VerificaDigitosLinhaDigitavel(const QString& Linha, bool& Bloco1, bool& Bloco2, bool& Bloco3) {
    const QString l = Digitos(Linha);
    auto confere = [&](int inicio, int tamanho) {
        // The check digit sits right after its block, at index inicio + tamanho: 9, 20 and 31 for
        // the three calls. A line too short to hold it fails that block instead of reading past
        // the end.
        return l.size() > inicio + tamanho &&
               l[inicio + tamanho].unicode() - '0' == DigitoModulo10(l.mid(inicio, tamanho));
    };
    Bloco1 = confere(0, 9);
    Bloco2 = confere(10, 10);
    Bloco3 = confere(21, 10);
}

bool DecodificaCodigoBarras(const QString& Codigo, QString& Banco, QString& Moeda, QString& DV,
                            QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                            bool ExibirMensagem) {
    Limpa(Banco, Moeda, DV, FatorVencimento, Valor, CampoLivre);
    // Blanks are trimmed for this test alone; the length test below counts them, so a padded code
    // is refused there.
    if (CodigoArrecadacao(Codigo.trimmed())) {
        Erro(ExibirMensagem, MsgArrecadacao + CRLF + Codigo);
        return false;
    }
    if (Codigo.size() != 44) {
        Erro(ExibirMensagem, u"Código de Barras não possui 44 posições:"_s + CRLF + Codigo);
        return false;
    }
    // A character that is neither a digit nor a blank cannot carry the check digit: the code is
    // refused like one whose digit does not match, instead of failing the conversion.
    bool soDigitos = true;
    for (QChar c : Codigo)
        if (c != QLatin1Char(' ') && (c < QLatin1Char('0') || c > QLatin1Char('9'))) soDigitos = false;
    if (!soDigitos || !VerificaDigitoCodigoBarras(Codigo)) {
        Erro(ExibirMensagem, u"Dígito não confere no código de barras:"_s + CRLF + Codigo);
        return false;
    }
    // The widths 3, 1, 1, 4, 10 and 25 add up to the 44 positions. Blanks counted as 0 by the
    // check are copied here as blanks.
    Banco = Codigo.mid(0, 3);
    Moeda = Codigo.mid(3, 1);
    DV = Codigo.mid(4, 1);
    FatorVencimento = Codigo.mid(5, 4);
    Valor = Codigo.mid(9, 10);
    CampoLivre = Codigo.mid(19, 25);
    return true;
}

bool DecodificaLinhaDigitavel(const QString& Codigo, QString& Banco, QString& Moeda, QString& DV,
                              QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                              bool ExibirMensagem) {
    Limpa(Banco, Moeda, DV, FatorVencimento, Valor, CampoLivre);
    const QString l = Digitos(Codigo);
    // the slip's typeable line has 48 digits in four fields of 11 plus a digit each
    if (CodigoArrecadacao(l)) {
        Erro(ExibirMensagem, MsgArrecadacao + CRLF + Codigo);
        return false;
    }
    if (l.size() != 47) {
        Erro(ExibirMensagem, u"Código Digitável não possui 47 posições:"_s + CRLF + Codigo);
        return false;
    }
    // Left unset here because the call below assigns all three.
    bool b1, b2, b3;
    VerificaDigitosLinhaDigitavel(l, b1, b2, b3);
    if (!(b1 && b2 && b3)) {
        QString texto = u"Dígito(s) do Código Digitável:"_s + CRLF + Codigo + CRLF +
                        u"não confere(m) no(s) bloco(s):"_s + QLatin1Char('\r');
        if (!b1) texto += u"Bloco1 "_s;
        if (!b2) texto += u"Bloco2 "_s;
        if (!b3) texto += u"Bloco3 "_s;
        Erro(ExibirMensagem, texto);
        return false;
    }
    const QString codigoBarras = CodigoBarrasDeLinhaDigitavel(l);
    // Cannot throw here: the line was reduced to digits, and its pieces of 4, 1, 14, 5, 10 and 10
    // give exactly 44.
    if (!VerificaDigitoCodigoBarras(codigoBarras)) {
        Erro(ExibirMensagem, u"Dígito do código de barras não confere em:"_s + CRLF + Codigo);
        return false;
    }
    Banco = l.mid(0, 3);
    Moeda = l.mid(3, 1);
    // The free field is spread over the three blocks; the pieces skip their check digits at 9, 20
    // and 31 and join to 5 + 10 + 10 = 25 digits.
    CampoLivre = l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
    DV = l.mid(32, 1);
    FatorVencimento = l.mid(33, 4);
    Valor = l.mid(37, 10);
    return true;
}

bool DecodificaCodigoPagamento(const QString& Codigo, bool CodigoDeBarras, QString& Banco, QString& Moeda,
                               QString& DV, QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                               bool ExibirMensagem) {
    return CodigoDeBarras ? DecodificaCodigoBarras(Codigo, Banco, Moeda, DV, FatorVencimento, Valor,
                                                   CampoLivre, ExibirMensagem)
                          : DecodificaLinhaDigitavel(Codigo, Banco, Moeda, DV, FatorVencimento, Valor,
                                                     CampoLivre, ExibirMensagem);
}

TDateTime DataVencimentoPorFator(uint16_t Fator, TDateTime Referencia) {
    return DataPorFatorVencimento(Fator, Referencia);
}

TDateTime DataVencimentoPorFator(uint16_t Fator) {
    // The answer can change with the day of the call. Seen from 01/03/2025, factor 1000 is
    // 22/02/2025; seen from July 2000, it is 03/07/2000.
    return DataPorFatorVencimento(Fator, Date());
}
