#pragma once
// The upgrade step that brings the stored check digits of the boletos (BOLETOS.DIGITOVERIFICADOR)
// in line with the digits their printed boletos carry. Boletos were once given a digit composed
// without their dates, and for the banks whose digit covers the year of issue (Sicredi, Safra) or
// the due date (HSBC CNR) that digit is not the printed one: the remittance sent it, and the bank
// registered a number the payer's boleto does not carry. Needs the banks' rules, so it runs in the
// program, not in an isql script.
#include "platform/firebird/Fwd.h"

#include <QStringList>

// Recomputes, by its bank's rules and with its issue and due dates, the digit of every boleto
// that has a nosso número in a wallet of a bank the system composes boletos for, and writes the
// ones that differ, in one transaction committed at the end. A boleto its bank's rules cannot
// compose (a number too long, an invalid wallet) keeps its digit. Answers how many boletos were
// changed; running it again changes none. With CodigoBanco, only the boletos of that bank's
// accounts are read and written: a later step that mends one bank's rule leaves the others' digits
// as they are. Ignorados, when given, receives one line per boleto left as it was because its
// account or wallet cannot compose it (its nosso número, its account and the reason), so that the
// step names what it did not mend.
int RecalculaDigitosBoletos(fb::TCvDataBase& Banco, int CodigoBanco = 0, QStringList* Ignorados = nullptr);
