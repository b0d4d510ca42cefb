#pragma once
// The helper library every form, report and formula calls: text, numbers, rounding, dates and
// document formats. Free functions only; positions in texts are 1-based and count characters.
//
// Numbers cross in floating point (long double, 64-bit mantissa) where the routine is defined to
// compute that way; money that must stay exact uses the Currency overloads.
#include "framework/LibTypes.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>

// ---------------------------------------------------------------------------------------------
// Rounding and number text

// The rounding of every money value: the value is written with 18 significant digits, and that
// decimal text is rounded at Casas decimals, halves away from zero (0.125 -> 0.13, 2.5 -> 3).
// EConvertError for magnitudes from 9.22e18 on, and for NaN or infinities.
long double Arredonda(long double Valor, int Casas);
// The same for an exact amount: halves away from zero at Casas (0..4) decimals.
Currency Arredonda(Currency Valor, int Casas);

// Reads a number typed with "," or "." as decimal mark ("1.234,56", "1234.56", "-0,5").
// Empty text gives 0; anything else that is not a number raises EConvertError.
long double StrToNumerico(const QString& Texto);

// Fixed-point text right-aligned in Tamanho characters (at most 255); "#" x Tamanho when it does
// not fit. With VirgulaDecimal the decimal mark is ",".
QString StrNumero(long double Valor, int Tamanho, int Decimais, bool VirgulaDecimal = false);
// StrNumero with every blank made "0" (so -5 in 4 positions is "00-5").
QString StrZero(long double Valor, int Tamanho, int Decimais = 0);
// Rounded value with "." thousands and "," decimal mark, left-padded to Tamanho; "#" x Tamanho
// when longer.
QString StrPicture(long double Valor, int Tamanho, int Decimais);
// Two decimals with "," as decimal mark and, when SeparaMilhar, "." between thousands (the
// Brazilian form, whatever the machine's locale). Tamanho 0 leaves the text as it is.
QString StrCurrency(long double Valor, int Tamanho, bool SeparaMilhar = true);
// General float text: up to 15 significant digits, "." as decimal mark, no thousands marks.
QString NumericoToStr(long double Valor);
QString InteiroToStr(int64_t Valor);
// Trimmed-empty text gives 0; otherwise a signed 64-bit integer or EConvertError.
int64_t StrToInteiro(const QString& Texto);
bool ValidaNumero(const QString& Texto, const QString& SeparadorDecimal = QString());
long double ArredondaAcima(long double Valor, long double Multiplo, long double Desconto = 0);
long double ArredondaAbaixo(long double Valor, long double Multiplo, long double Desconto = 0);
long double MmParaPolegada(long double Milimetros);
long double CmParaPolegada(long double Centimetros);
// A colour name ("clRed"), a decimal or a "$"-hexadecimal number; empty gives black.
TColor StrToCor(const QString& Texto);
// The colour's name as layouts store it ("clBlack"; the first name of a value shared by two),
// or "$" and eight hexadecimal digits for a colour without a name.
QString CorToStr(TColor Cor);
// System colours resolved to their current RGB value; anything else above 0xFFFFFF gives 0.
TColor CorParaRGB(TColor Cor);

// std::trunc of an extended value, without switching the x87 rounding mode (which costs more
// than the rest of a short routine): adding and taking away 2^63 rounds to a whole number near
// it, which is checked (the unit's precision and rounding mode are the process's to set).
inline long double Trunca(long double Valor) {
    constexpr long double dois63 = 9223372036854775808.0L;
    const long double a = Valor < 0 ? -Valor : Valor;
    if (!(a < dois63)) return __builtin_truncl(Valor); // already whole, infinite or NaN
    long double r = (a + dois63) - dois63;
    if (r > a) r -= 1;
    if (!(r <= a && a < r + 1)) return __builtin_truncl(Valor);
    return __builtin_signbit(Valor) ? -r : r;
}
// A whole value of magnitude below 2^53 as an integer, exactly (through double, whose
// conversion needs no change of rounding mode either).
inline int64_t InteiroExato(long double Inteiro) {
    return static_cast<int64_t>(static_cast<double>(Inteiro));
}

// Inline conditionals (both values are evaluated before the call).
inline QString IIFStr(bool Condicao, const QString& SeVerdadeiro, const QString& SeFalso) {
    return Condicao ? SeVerdadeiro : SeFalso;
}
inline QChar IIFChar(bool Condicao, QChar SeVerdadeiro, QChar SeFalso) {
    return Condicao ? SeVerdadeiro : SeFalso;
}
inline int IIFInt(bool Condicao, int SeVerdadeiro, int SeFalso) {
    return Condicao ? SeVerdadeiro : SeFalso;
}
inline long double IIFNum(bool Condicao, long double SeVerdadeiro, long double SeFalso) {
    return Condicao ? SeVerdadeiro : SeFalso;
}
inline bool IIFBool(bool Condicao, bool SeVerdadeiro, bool SeFalso) {
    return Condicao ? SeVerdadeiro : SeFalso;
}

// ---------------------------------------------------------------------------------------------
// Text

bool Vazio(QStringView Texto);
// Trims characters of codes up to 32 on both sides (the platform's Trim).
QString Trim(QStringView Texto);
QString TrimLeft(QStringView Texto);
QString TrimRight(QStringView Texto);
// Copy of Qtde characters from Inicio (1-based): Inicio below 1 counts as 1, past the end or a
// negative Qtde give empty text, a count past the end stops at the end.
QString Copy(QStringView Texto, int64_t Inicio, int64_t Qtde);
QString Left(QStringView Texto, int Qtde);
QString Right(QStringView Texto, int Qtde);
// Qtde -9999 means up to the end.
QString SubStr(QStringView Texto, int Inicio, int Qtde);
QString CopiaAteFim(QStringView Texto, int Inicio);
QString RetiraFinal(QStringView Texto, int Qtde);
QString Space(int Qtde);
QString Replicate(QStringView Texto, int Qtde);
QString PadL(QStringView Texto, int Tamanho, QChar Caractere = QLatin1Char(' '));
QString PadR(QStringView Texto, int Tamanho, QChar Caractere = QLatin1Char(' '));
QString PadC(QStringView Texto, int Tamanho, QChar Caractere = QLatin1Char(' '));
QString StrTransform(QStringView Texto, QStringView Procura, QStringView Troca);
// Replaces until no occurrence is left; refuses (message, text unchanged) when sFind is inside
// sReplace, which would never end.
QString SubstituiTexto(const QString& Texto, const QString& sFind, const QString& sReplace);
QString SubstituiTrecho(QStringView Texto, int Posicao, int Qtde, QStringView Novo);
QString RetiraCaracteres(QStringView Texto, QStringView Caracteres);
QString RetiraEnter(QStringView Texto, QStringView Troca);
QString TextToLine(QStringView Texto);
QString TiraAcento(QStringView Texto);
QString ApenasDigitos(QStringView Texto);
QString SoNumerico(QStringView Texto, bool MantemPonto = false);
QString SoLetrasNumeros(QStringView Texto, bool AceitaSublinhado = false);
bool SoContemDigitos(QStringView Texto);
bool EhDigito(QChar Caractere);
bool EhDigitoOuPonto(QChar Caractere, bool AceitaPonto);
bool EhLetra(QChar Caractere, bool AceitaSublinhado = false);
bool EhLetraOuDigito(QChar Caractere, bool AceitaSublinhado = false);
// 1-based position of the first occurrence (0 when none); the platform's Pos.
int Pos(QStringView Procura, QStringView Texto);
int PosUltima(QStringView Procura, QStringView Texto);
int PosCoringa(QStringView Padrao, QStringView Texto, QChar Coringa = QLatin1Char('?'));
bool ComparaCoringa(QStringView Padrao, QStringView Texto, QChar Coringa = QLatin1Char('?'));
QString ExtraiToken(QString& Texto, QChar Separador);
void SeparaTexto(const QString& Texto, QStringList& Lista, QChar Separador);
int IndiceNoArray(const QString& Texto, const QStringList& Lista, bool IgnoraCaixa = false);
bool ExisteNaLista(const QStringList& Lista, const QString& Texto, int& Indice);
QString Palavra(const QString& Texto, int N);
QString MesclaTextos(const QString& Texto1, const QString& Texto2);
QString Descend(QStringView Texto);
QString StrToHex(QStringView Texto);
QString HexToStr(QStringView Texto);

// The same texts for a caller that makes many of them in a loop (the formula interpreter): the
// trimmed or copied part as a view of Texto, or the result written into Destino, whose buffer is
// reused when Destino is its only holder and is large enough. Texto must not lie in Destino.
QStringView TrimTrecho(QStringView Texto);
QStringView TrimLeftTrecho(QStringView Texto);
QStringView TrimRightTrecho(QStringView Texto);
QStringView CopyTrecho(QStringView Texto, int64_t Inicio, int64_t Qtde);
QStringView LeftTrecho(QStringView Texto, int Qtde);
QStringView RightTrecho(QStringView Texto, int Qtde);
QStringView SubStrTrecho(QStringView Texto, int Inicio, int Qtde);
// Destino made Tamanho characters long (their values undefined) as said above; its characters.
QChar* PreparaPara(QString& Destino, qsizetype Tamanho);
void CopiaPara(QString& Destino, QStringView Texto);
// Texto copied to Destino (the room is the caller's); answers the end of the copy.
QChar* CopiaCurta(QStringView Texto, QChar* Destino);
void StrNumeroPara(QString& Destino, long double Valor, int Tamanho, int Decimais,
                   bool VirgulaDecimal = false);
void StrZeroPara(QString& Destino, long double Valor, int Tamanho, int Decimais = 0);
void ReplicatePara(QString& Destino, QStringView Texto, int Qtde);
void PadLPara(QString& Destino, QStringView Texto, int Tamanho, QChar Caractere = QLatin1Char(' '));
void PadRPara(QString& Destino, QStringView Texto, int Tamanho, QChar Caractere = QLatin1Char(' '));
void TiraAcentoPara(QString& Destino, QStringView Texto);
void SoNumericoPara(QString& Destino, QStringView Texto, bool MantemPonto = false);
void DToSPara(QString& Destino, TDateTime Data);

// ---------------------------------------------------------------------------------------------
// Dates (the empty date, 30/12/1899, or anything before it, counts as no date)

bool EhDataVazia(TDateTime Data);
int PegaDia(TDateTime Data);
int PegaMes(TDateTime Data);
int PegaAno2(TDateTime Data);
int PegaAno4(TDateTime Data);
TDateTime PrimeiroDiaMes(TDateTime Data);
TDateTime UltimoDiaMes(TDateTime Data);
TDateTime SomaMeses(TDateTime Data, int Meses);
QString DToS(TDateTime Data);
// "dd/mm/yy" or "dd/mm/yyyy" ("." taken as "/"); anything that is not a date gives DataVazia.
TDateTime StrToData(const QString& Texto);
TDateTime StrToDataHora(const QString& Texto);
QString DataToStr(TDateTime Data, bool AnoQuatroDigitos = true);
QString FormataData2(const QString& Texto);
QString FormataData4(const QString& Texto);
bool ValidaData(const QString& Texto);
bool ValidaHora(const QString& Texto, bool Limite24 = true);

// ---------------------------------------------------------------------------------------------
// E-mail addresses: a list separated by ";". Shows "Email inválido." on the first bad one.
bool ValidaEmail(const QString& Enderecos);
bool ValidaCaracteresEmail(QStringView Texto);

// ---------------------------------------------------------------------------------------------
// Number to words and document formats

// The amount in capital Portuguese words; with Moeda, "REAL"/"REAIS" and "DE" are added.
// Amounts must be non-negative and below 10^15 (EConvertError otherwise).
QString Extenso(long double Valor, bool Moeda);
QString DataPorExtenso(TDateTime Data);
QString DiaSemanaExtenso(TDateTime Data);
QString MesPorExtenso(int Mes);
QString SecToHour(int Segundos);
QString FormataCnpj(const QString& Digitos);
QString FormataCpf(const QString& Digitos);
QString FormataTelefone(const QString& Digitos);
QString FormataCep(const QString& Digitos);

// ---------------------------------------------------------------------------------------------
// Check digits of the registration numbers and of bank documents

// "99.999.999/9999-99" (18 characters) with the check digits of the federal tax authority; each
// of the first twelve places may also hold an upper-case letter A-Z (the alphanumeric CNPJ).
// Anything out of that shape is False.
bool ValidaCnpj(const QString& CnpjFormatado);
// "999.999.999-99" (14 characters, digits and literals in their places) with its two check digits.
bool ValidaCpf(const QString& CpfFormatado);
// 11 - (weighted sum mod 11), weights 2..PesoMaximo from the rightmost digit: 1 to 11 (the
// caller maps 10 and 11 as its document requires). A non-digit raises EConvertError.
int CalculaMod11(const QString& Numero, int PesoMaximo);
int Digito7(const QString& Numero);
int Digito9(const QString& Numero);
