#pragma once
// The numeric picture engine: the picture rules and FormataNumero, which turns a typed or assigned
// text into the text a numeric edit shows ('.' thousand marks, ',' decimal mark). No widget here.
//
// A numeric picture is an integer part (the right-hand end of "99.999.999.999.999.999.999", or,
// without decimals only, of "99999999999999999999"), optionally ',' and one to twenty '9'.
// Conversions here never touch the process-wide locale: texts for conversion use '.' as decimal
// mark and are read with an explicit "C" locale.
#include <QString>
#include <optional>

// The derived values of a numeric picture.
struct TPictureNumerica {
    int PosVirgula = 0;          // 1-based position of ',' (0 when none)
    int Decimais = 0;            // characters after ','
    QString ParteInteiraPicture; // the characters before ',' (the whole picture without one)
};
TPictureNumerica AnalisaPictureNumerica(const QString& Picture);

// The message that refuses Picture, or nothing when the picture is valid.
std::optional<QString> ErroPictureNumerica(const QString& Picture);

// Trimmed Texto without any '.'.
QString RetiraMilhar(const QString& Texto);
// The first ',' becomes '.'.
QString VirgulaParaPonto(const QString& Texto);
// The first '.' becomes ','.
QString PontoParaVirgula(const QString& Texto);
// Leading zeros behind an optional '-' go while the next character exists and is not '.'.
QString RetiraZerosEsquerda(const QString& Texto);
// Blanks in front up to Largura characters.
QString AlinhaDireita(const QString& Texto, int Largura);

// The formatter. NomeEdit names the control in the overflow message. With Arredonda the value is
// completed and rounded to the picture's decimals (assignment, exit); without, it is shown as typed.
// Invalid text (message "Valor Numérico: ... inválido.") and overflow of the integer part (message
// naming the control) both give 0.
QString FormataNumero(const QString& NomeEdit, const QString& Texto, const QString& Picture,
                      bool AceitaNegativos, bool Arredonda);

// Whether a text being typed (thousand marks allowed, ',' as decimal mark, an optional leading '-')
// is a number the picture holds as it stands: no more integer digits than the picture has (the sign
// takes a place, as in the formatter), no more decimals, and a ',' only in a picture with decimals.
// An empty text or a lone '-' fits.
bool DigitadoCabeNaPicture(const QString& Texto, const QString& Picture);

// The value of a displayed or typed numeric text ("1.234,56" -> 1234.56); errors give 0.
long double ValorTextoNumerico(const QString& Texto);
// The integer value of such a text; a text with decimals or any error gives 0.
int64_t InteiroTextoNumerico(const QString& Texto);
