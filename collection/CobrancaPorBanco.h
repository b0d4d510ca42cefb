#pragma once
// The routines other forms use to reach boleto composition without a print run: which bank class
// serves a bank code, the carteira text a bank expects, and a nosso número's check digit.
#include "collection/CvBoleto.h"

// Bank code of the account's bank -> collection type (cobNenhum for a bank without boletos).
TCvTipoCobranca TipoCobrancaPorBanco(int CodigoBanco);

// Caixa and HSBC name their carteiras ("RG"/"SR", "CSB"/"CNR"); every other bank uses the code.
void TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira, QString& Texto);
QString TextoCarteiraBoleto(TCvTipoCobranca TipoCobranca, const QString& Carteira);

// The modalidade the bank of CodigoBanco writes for that wallet code into the bar code ("" when
// it writes none): the one the clerk set on the wallet (`Informada`, which BRB and Bic need),
// else the bank's own for the wallet code. The printing and the remittance take it from here, so
// both carry one value.
QString ModalidadeCarteira(int CodigoBanco, const QString& Carteira, const QString& Informada = {});

// Why a boleto of that bank cannot be composed in that carteira (the user's message), or "" when
// it can: the Itaú carteiras whose free field needs data a boleto here does not hold.
QString CarteiraNaoSuportada(int CodigoBanco, const QString& Carteira);

// The nosso número's check digit for the bank of CodigoBanco, as the printed boleto carries it:
// some banks' digit covers more than the number (Sicredi's and Safra's the year of issue, HSBC's
// the due date), so the boleto's issue and due dates are composed in. The bank's exceptions reach
// the caller.
void CalculaDigitoNossoNumero(int CodigoBanco, const QString& Agencia, const QString& DigitoAgencia,
                              const QString& Conta, const QString& DigitoConta, const QString& Carteira,
                              const QString& NossoNumero, const QString& IdentificacaoEmpresa,
                              TDateTime Emissao, TDateTime Vencimento, QString& Digito,
                              const QString& Modalidade = {});

// The account and wallet data a boleto's bar code is composed from.
struct TContaCobranca {
    int CodigoBanco = 0;
    QString Agencia, DigitoAgencia, Conta, DigitoConta, Carteira, IdentificacaoEmpresa;
    QString Modalidade; // the wallet's, as the clerk set it ("" : the bank's own)
};

// Why the boletos of that account and wallet cannot be composed (the user's message, naming the
// field to mend), or "" when they can. The field checks come first; then a boleto of the wallet is
// composed by the bank's own class, as the printing does, so that a number is never drawn for a
// boleto the bank's rules refuse. A bank without a boleto class is not judged here.
QString MotivoCobrancaNaoComponivel(const TContaCobranca& Conta);
