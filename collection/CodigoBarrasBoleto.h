#pragma once
// The bank-independent arithmetic of the FEBRABAN collection bar code and typeable line: the
// due-date factor, the general check digit, the field check digits and the conversions between
// the 44-digit bar code and the 47-digit line. Boleto composition and the reading of suppliers'
// payment codes both use these routines.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>

// 03/07/2000, the date of factor 1000 since the factor rolled over for the first time (22/02/2025
// is factor 1000 again: the factor cycles through 1000..9999 every 9000 days).
TDateTime DataBaseFatorVencimento();
// 07/10/1997, the factor's original base date (factor 0).
TDateTime DataBaseFatorVencimentoOriginal();

// Factor of a due date: 0 for no date (0) or a date before 07/10/1997, else 1000..9999 (dates
// before 03/07/2000 keep their old factors 1..999).
int FatorVencimento(TDateTime vencimento);
// The same as 4 digits ("0000" without due date).
QString TextoFatorVencimento(TDateTime vencimento);

// The due date a factor stands for, seen from a reference date (normally today): the factor is
// the date, within the window from 3,000 days before to 5,500 days after the reference, that it
// denotes. Factors below 1000 are read from 07/10/1997 (factor 0 is 07/10/1997 itself). When no
// date of the factor's cycle falls in the window (a gap of 499 days), the one nearest the
// reference date is taken.
TDateTime DataPorFatorVencimento(int fator, TDateTime referencia);

// General check digit of a bar code over its 43 other digits (positions 1-4 and 6-44 joined):
// weights 2..9 from the right, 11 - (sum mod 11); 0, 10 and 11 are written 1. Non-digits count as 0.
int DigitoGeralCodigoBarras(QStringView digitos43);

// Modulo-10 check digit with weights 2, 1, 2, ... from the rightmost digit, products above 9
// counted by the sum of their digits; 0 when the sum is a multiple of 10. Non-digits count as 0.
int DigitoModulo10(QStringView digitos);

// The typeable line of a 44-digit bar code, formatted "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D
// EEEEEEEEEEEEEE".
QString LinhaDigitavelDeCodigoBarras(QStringView codigoBarras);
// The bar code of a 47-digit typeable line (digits only; the field check digits are not checked).
QString CodigoBarrasDeLinhaDigitavel(QStringView linha47);
