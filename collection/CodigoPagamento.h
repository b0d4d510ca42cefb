#pragma once
// Checking and splitting the payment code of a supplier's boleto: the 44-digit bar code or the
// 47-digit typeable line of the FEBRABAN collection layout. The arithmetic (factor, general digit,
// modulo 10) is the one boleto composition uses (collection/CodigoBarrasBoleto.h).
#include "platform/core/DateTime.h"

#include <QString>
#include <cstdint>
#include <functional>

// Modulo 10 with weights 2, 1, ... from the rightmost digit, products counted digit by digit.
int CalculaDigitoModulo10(const QString& Numero);

// True when position 5 of a 44-character code is its general check digit. Inside the code a
// blank counts as 0; any other non-digit raises EConvertError.
bool VerificaDigitoCodigoBarras(const QString& Codigo);

// The three field check digits of a typeable line (its digits only; 47 expected).
void VerificaDigitosLinhaDigitavel(const QString& Linha, bool& Bloco1, bool& Bloco2, bool& Bloco3);

// Split a bar code / typeable line into its parts. Failures are answered by the return value;
// with ExibirMensagem the reason is also shown through the message handler below. On failure
// every part comes back empty. A collection slip of utilities or taxes (first digit 8, a 44-digit
// bar code or a 48-digit line) is refused as such: it is no bank boleto.
bool DecodificaCodigoBarras(const QString& Codigo, QString& Banco, QString& Moeda, QString& DV,
                            QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                            bool ExibirMensagem);
bool DecodificaLinhaDigitavel(const QString& Codigo, QString& Banco, QString& Moeda, QString& DV,
                              QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                              bool ExibirMensagem);
bool DecodificaCodigoPagamento(const QString& Codigo, bool CodigoDeBarras, QString& Banco, QString& Moeda,
                               QString& DV, QString& FatorVencimento, QString& Valor, QString& CampoLivre,
                               bool ExibirMensagem);

// The due date of a factor. The factor rolled over on 22/02/2025 (9999 -> 1000), so a factor is
// the date it denotes within the window from 3,000 days before to 5,500 days after Referencia.
TDateTime DataVencimentoPorFator(uint16_t Fator, TDateTime Referencia);
// The same seen from today.
TDateTime DataVencimentoPorFator(uint16_t Fator);

// Where the decoding messages go (an error dialog in the client). Without a handler they are
// dropped. Returns the previous handler.
using TExibeMensagemCodigoPagamento = std::function<void(const QString& mensagem)>;
TExibeMensagemCodigoPagamento DefineExibicaoMensagemCodigoPagamento(TExibeMensagemCodigoPagamento exibe);
