#pragma once
// What the boleto forms share: a wallet's data for numbering and instructions, and the company's
// financial configuration keys they read.
#include <QString>
#include <exception>

// What a wallet gives a boleto: whether it numbers its boletos, how they are issued, its four
// default instructions and the bank, agency and account that the nosso número's digit needs.
struct TDadosCarteira {
    bool GeraNumero = false;
    QString FormaEmissao;
    int CodigoBanco = 0;
    int Conta = 0;
    QString Agencia, DigitoAgencia, NumeroConta, DigitoConta, Carteira, Identificacao;
    int Instrucoes[4] = {0, 0, 0, 0};
};

// The wallet of that key (an empty record when there is none).
TDadosCarteira LeCarteiraBoleto(int Carteira);
// The check digit of a nosso número drawn for the wallet.
QString DigitoNossoNumero(const TDadosCarteira& Carteira, qint64 NossoNumero);
// The value of a key of the company's financial configuration ("" when it cannot be read).
QString ConfigFinanBoleto(const QString& Chave);
// Shows an error's message (the user's text of the system's exceptions) as an error.
void MostraErroBoleto(const std::exception& e);
