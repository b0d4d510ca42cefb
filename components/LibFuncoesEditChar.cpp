/*
 * Every edit here is a pure text computation: a function takes the text and its picture, which
 * must match position by position, and returns a new text or a caret index. FormataTexto
 * normalises a whole text by pulling out the placeholder characters with RetiraLiterais and laying
 * them back with AplicaPicture. Single keystrokes go through EscreveCaracter and ApagaCaracter,
 * which shift the neighbouring characters only when PermiteInserir or PermiteDeslocarEsquerda
 * allows it. ColaTexto and ApagaTrecho repeat those two over several positions. Nothing is stored
 * between calls.
 */
#include "components/LibFuncoesEditChar.h"

#include "components/LibMensagemComponentes.h"

using namespace Qt::StringLiterals;

namespace {
const QString Placeholders = u"XANxan9"_s;
// The blank belongs to both this set and Letras because a blank marks an empty placeholder, so it
// has to pass the class tests.
const QString Digitos = u"01234567890 "_s;
const QString Letras = u"ABCDEFGHIJKLMNOPQRSTUVXYWZabcdefghijklmnopqrstuvxywz\u00C1\u00C9\u00CD"
                                      "\u00D3\u00DA\u00C0\u00C2\u00CA\u00D4"
                                      "\u00C3\u00D5\u00DC\u00C7\u00E1\u00E9\u00ED\u00F3\u00FA\u00E0\u00E2"
                                      "\u00EA\u00F4\u00E3\u00F5\u00FC\u00E7 "_s;
const QChar Branco = QLatin1Char(' ');

// Texto[Inicio..Fim], 1-based and inclusive; out-of-range parts are simply absent.
QString Trecho(const QString& Texto, int Inicio, int Fim) {
    if (Inicio < 1) Inicio = 1;
    if (Fim > Texto.size()) Fim = int(Texto.size());
    // Callers rely on this: editing position 1 asks for the piece 1..0 in front of it and gets an
    // empty string.
    if (Fim < Inicio) return QString();
    return Texto.mid(Inicio - 1, Fim - Inicio + 1);
}

void AvisaSoLiterais(const QString& Picture) {
    MensagemComponente(u"A Picture:"_s + Picture + u" só contém literias"_s, 1, 2);
}

// The segment of placeholders that starts at Posicao (cut in front of the next literal).
QString Segmento(int Posicao, const QString& Picture) {
    QString s = Trecho(Picture, Posicao, int(Picture.size()));
    // Starts at the second character, so the one at Posicao is kept whatever it is. With picture
    // "99/99", Posicao 1 gives "99" and Posicao 2 gives "9".
    for (int i = 1; i < s.size(); ++i) {
        if (!EhPlaceholder(s[i])) {
            s.truncate(i);
            break;
        }
    }
    return s;
}

bool EhX(QChar c) {
    return c == QLatin1Char('X') || c == QLatin1Char('x');
}
bool EhN(QChar c) {
    return c == QLatin1Char('N') || c == QLatin1Char('n');
}

bool UmaSoLetra(QStringView s) {
    for (QChar c : s)
        if (c != s.front()) return false;
    return true;
}
} // namespace

bool EhPlaceholder(QChar Caracter) {
    return Placeholders.contains(Caracter);
}

bool EhPosicaoEditavel(const QString& Picture, int Posicao) {
    return Posicao >= 1 && Posicao <= Picture.size() && EhPlaceholder(Picture[Posicao - 1]);
}

bool CaracterValidoPicture(QChar Caracter, const QString& Picture, int Posicao) {
    // Outside the picture there is no class to test, so the answer is true; CaracterAceito adds
    // the check that the position is editable.
    if (Posicao < 1 || Posicao > Picture.size()) return true;
    switch (Picture[Posicao - 1].unicode()) {
    case '9':
        return Digitos.contains(Caracter);
    case 'A':
    case 'a':
        return Letras.contains(Caracter);
    case 'N':
    case 'n':
        return Letras.contains(Caracter) || Digitos.contains(Caracter);
    default:
        return true; // X, x and literals
    }
}

bool CaracterAceito(QChar Caracter, int Posicao, const QString& Picture) {
    return EhPosicaoEditavel(Picture, Posicao) && CaracterValidoPicture(Caracter, Picture, Posicao);
}

bool PictureTemLiterais(const QString& Picture) {
    for (QChar c : Picture)
        if (!EhPlaceholder(c)) return true;
    return false;
}

int PrimeiraPosicaoEditavel(const QString& Picture) {
    for (int i = 1; i <= Picture.size(); ++i)
        if (EhPosicaoEditavel(Picture, i)) return i;
    // Also reached for an empty picture, where the loop never runs.
    AvisaSoLiterais(Picture);
    return 0;
}

int UltimaPosicaoEditavel(const QString& Picture) {
    for (int i = int(Picture.size()); i >= 1; --i)
        if (EhPosicaoEditavel(Picture, i)) return i;
    AvisaSoLiterais(Picture);
    return 0;
}

// Posicao may lie beyond the picture, since the search is clamped to its end. Unlike
// UltimaPosicaoEditavel, it shows no message when nothing is found.
int PosicaoEditavelAnterior(const QString& Picture, int Posicao) {
    for (int i = std::min(Posicao, int(Picture.size())); i >= 1; --i)
        if (EhPosicaoEditavel(Picture, i)) return i;
    return 0;
}

int ProximaPosicaoEditavel(const QString& Picture, int Cursor) {
    // Caret index Cursor stands in front of position Cursor + 1, so the search begins at Cursor +
    // 2. With "99/99" and Cursor 1 it starts at the literal in position 3 and returns 4.
    for (int i = std::max(Cursor + 2, 1); i <= Picture.size(); ++i)
        if (EhPosicaoEditavel(Picture, i)) return i;
    return 0;
}

int ProximoLiteral(const QString& Picture, int Posicao) {
    for (int i = std::max(Posicao + 1, 1); i <= Picture.size(); ++i)
        if (!EhPlaceholder(Picture[i - 1])) return i;
    return 0;
}

int CursorAntesDe(int Posicao, const QString& Picture) {
    // Used as a caret index, a position number points just behind that position, which is why the
    // last placeholder needs no adjustment here.
    return Posicao == 0 ? UltimaPosicaoEditavel(Picture) : Posicao - 1;
}

int CursorAntesDeOuInicio(int Posicao, const QString& Picture) {
    return Posicao == 0 ? PrimeiraPosicaoEditavel(Picture) - 1 : Posicao - 1;
}

// Gaps before the last filled placeholder are passed over: "1 /2 " in "99/99" has its last
// character at position 4, so the result is 4, in front of position 5.
int CursorPrimeiraPosicaoLivre(const QString& Texto, const QString& Picture) {
    int ultimaPreenchida = 0;
    for (int i = 1; i <= Picture.size(); ++i)
        if (EhPlaceholder(Picture[i - 1]) && i <= Texto.size() && Texto[i - 1] != Branco)
            ultimaPreenchida = i;
    for (int i = ultimaPreenchida + 1; i <= Picture.size(); ++i)
        if (EhPlaceholder(Picture[i - 1])) return i - 1;
    return -1;
}

QString TextoVazioPicture(const QString& Picture) {
    QString r = Picture;
    for (QChar& c : r)
        if (EhPlaceholder(c)) c = Branco;
    return r;
}

// Reads by position, not by content, so Texto must already carry its literals: "12/3" with "99/99"
// gives "123 ".
QString RetiraLiterais(const QString& Texto, const QString& Picture) {
    QString r;
    for (int i = 0; i < Picture.size(); ++i)
        if (EhPlaceholder(Picture[i])) r += i < Texto.size() ? Texto[i] : Branco;
    return r;
}

// Inverse of RetiraLiterais: characters are consumed in order, missing ones become blanks and
// surplus ones are dropped.
QString AplicaPicture(const QString& TextoSemLiterais, const QString& Picture, bool ManterBrancos) {
    QString r;
    r.reserve(Picture.size());
    int k = 0;
    for (QChar c : Picture) {
        if (EhPlaceholder(c))
            r += k < TextoSemLiterais.size() ? TextoSemLiterais[k++] : Branco;
        else
            r += c;
    }
    // Trailing blanks are cut only when no literal is present, as otherwise the mask would lose
    // its shape. "12" in "9999" becomes "12", or "12" plus two blanks with ManterBrancos.
    if (!ManterBrancos && !PictureTemLiterais(Picture)) {
        while (r.endsWith(Branco))
            r.chop(1);
    }
    return r;
}

QString AplicaCharCase(const QString& Texto, TCharCase CharCase) {
    switch (CharCase) {
    case ecUpperCase:
        return Texto.toUpper();
    case ecLowerCase:
        return Texto.toLower();
    default:
        return Texto;
    }
}

QString FormataTexto(const QString& Texto, const QString& Picture, TCharCase CharCase, bool EmDigitacao) {
    // A picture that is empty or all blanks means no mask, and the text passes through with only
    // the case applied. During typing the blanks stay, so positions keep matching the picture.
    QString r = Picture.trimmed().isEmpty()
                    ? Texto
                    : AplicaPicture(RetiraLiterais(Texto, Picture), Picture, EmDigitacao);
    return AplicaCharCase(r, CharCase);
}

bool PermiteInserir(int Posicao, const QString& Picture) {
    const QString s = Segmento(Posicao, Picture);
    int k = 1;
    // Trailing X placeholders take any character, so they never block a shift; k ends on the last
    // placeholder that is not an X.
    for (int i = int(s.size()); i >= 1; --i) {
        if (!EhX(s[i - 1])) {
            k = i;
            break;
        }
    }
    if (k <= 1) return true;
    const QChar c = s[k - 1];
    for (int i = k - 1; i >= 1; --i) {
        // A differing run in front is tolerated only if it is uniform and moves into N, which
        // takes letters and digits. "99NN" may shift right, "NN99" may not, because a letter could
        // land on a 9.
        if (s[i - 1] != c) return EhN(c) && UmaSoLetra(QStringView(s).left(i));
    }
    return true;
}

bool PermiteDeslocarEsquerda(int Posicao, const QString& Picture) {
    const QString s = Segmento(Posicao, Picture);
    const int n = int(s.size());
    int k = n;
    // Mirror image of PermiteInserir: leading X placeholders are skipped, and the characters move
    // towards the front. Here "NN99" may shift and "99NN" may not.
    for (int i = 1; i <= n; ++i) {
        if (!EhX(s[i - 1])) {
            k = i;
            break;
        }
    }
    if (k >= n) return true;
    const QChar c = s[k - 1];
    for (int i = k + 1; i <= n; ++i) {
        if (s[i - 1] != c) return EhN(c) && UmaSoLetra(QStringView(s).mid(i - 1));
    }
    return true;
}

QString InsereCaracter(QChar Caracter, const QString& Texto, int Posicao, int ProximoLiteral) {
    const int l = int(Texto.size());
    // The last character of the segment falls out, so the literals behind it stay in place: '9'
    // inserted at position 1 of "12/34", next literal at 3, gives "91/34".
    if (ProximoLiteral > 0)
        return Trecho(Texto, 1, Posicao - 1) + Caracter + Trecho(Texto, Posicao, ProximoLiteral - 2) +
               Trecho(Texto, ProximoLiteral, l);
    return Trecho(Texto, 1, Posicao - 1) + Caracter + Trecho(Texto, Posicao, l - 1);
}

QString SobrescreveCaracter(QChar Caracter, const QString& Texto, int Posicao) {
    QString r = Texto;
    if (Posicao >= 1 && Posicao <= r.size()) r[Posicao - 1] = Caracter;
    return r;
}

QString EscreveCaracter(const QString& Texto, const QString& Picture, QChar Caracter, bool Inserindo,
                        int Posicao) {
    if (Inserindo && PermiteInserir(Posicao, Picture))
        return InsereCaracter(Caracter, Texto, Posicao, ProximoLiteral(Picture, Posicao - 1));
    return SobrescreveCaracter(Caracter, Texto, Posicao);
}

QString ApagaCaracter(const QString& Texto, const QString& Picture, int Posicao) {
    const int p = ProximoLiteral(Picture, Posicao);
    const int l = int(Texto.size());
    // When a shift could put a character under a placeholder of another class, the position is
    // only blanked.
    if (!PermiteDeslocarEsquerda(Posicao, Picture)) return SobrescreveCaracter(Branco, Texto, Posicao);
    // The blank goes in just before the next literal to keep the length: deleting position 1 of
    // "123/4" gives "23 /4".
    if (p > 0)
        return Trecho(Texto, 1, Posicao - 1) + Trecho(Texto, Posicao + 1, p - 1) + Branco +
               Trecho(Texto, p, l);
    return Trecho(Texto, 1, Posicao - 1) + Trecho(Texto, Posicao + 1, l) + Branco;
}

QString ApagaTrecho(const QString& Texto, const QString& Picture, int Inicio, int Qtde) {
    QString r = Texto;
    // Runs backwards because each deletion pulls later characters left. Removing 2 positions from
    // 2 in "1234" gives "124 " and then "14" with two blanks; going forwards would delete the 2
    // and the 4.
    for (int i = Inicio + Qtde - 1; i >= Inicio; --i)
        if (EhPosicaoEditavel(Picture, i)) r = ApagaCaracter(r, Picture, i);
    return r;
}

QString ColaTexto(const QString& Texto, const QString& Picture, const QString& Colado, bool Inserindo,
                  int Posicao, int& LiteraisPulados) {
    QString r = Texto;
    LiteraisPulados = 0;
    int w = Posicao;
    for (int i = 0; i < Colado.size() && Posicao + i <= Picture.size(); ++i) {
        const QChar c = Colado[i];
        // At most one literal is skipped per pasted character. Overwriting an empty "99/99" from
        // position 1 with "1234" skips the slash once and gives "12/34"; pasting "12/34" writes
        // the slash over itself and counts nothing.
        if (w >= 1 && w <= Picture.size() && !EhPlaceholder(Picture[w - 1]) && c != Picture[w - 1]) {
            ++LiteraisPulados;
            ++w;
        }
        // Skipping a literal at the end of the picture can carry w past it, and then nothing is
        // written.
        if (w <= Picture.size()) r = EscreveCaracter(r, Picture, c, Inserindo, w);
        ++w;
    }
    return r;
}

QString LimitaTamanho(const QString& Texto, int Tamanho) {
    // A Tamanho of 0 or less means no limit.
    return Tamanho > 0 && Tamanho < Texto.size() ? Texto.left(Tamanho) : Texto;
}
