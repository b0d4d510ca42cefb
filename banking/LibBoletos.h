#pragma once
// What the boleto forms share: a wallet's data for numbering and instructions, and the company's
// financial configuration keys they read.
#include "platform/core/DateTime.h"

#include <QString>
#include <exception>

class QFormLayout;
class QWidget;
class TCvDbLookupComboBox;

// What a wallet gives a boleto: whether it numbers its boletos, how they are issued, its four
// default instructions and the bank, agency and account that the nosso número's digit needs.
struct TDadosCarteira {
    bool GeraNumero = false;
    QString FormaEmissao;
    int CodigoBanco = 0;
    int Conta = 0;
    QString Agencia, DigitoAgencia, NumeroConta, DigitoConta, Carteira, Identificacao, Modalidade;
    int Instrucoes[4] = {0, 0, 0, 0};
};

// The wallet of that key (an empty record when there is none).
TDadosCarteira LeCarteiraBoleto(int Carteira);
// Why the wallet's boletos cannot be composed by its bank's rules ("" when they can); asked
// before a nosso número is drawn for it.
QString MotivoCarteiraNaoComponivel(const TDadosCarteira& Carteira);
// The check digit of a nosso número of the wallet, as the boleto of those issue and due dates
// prints it.
QString DigitoNossoNumero(const TDadosCarteira& Carteira, qint64 NossoNumero, TDateTime Emissao,
                          TDateTime Vencimento);
// The value of a key of the company's financial configuration ("" when it cannot be read).
QString ConfigFinanBoleto(const QString& Chave);
// Shows an error's message (the user's text of the system's exceptions) as an error.
void MostraErroBoleto(const std::exception& e);
// The key (PK) of the row chosen in a lookup; 0 when it is blank or nothing was found.
int ChaveLookupBoleto(const TCvDbLookupComboBox* Lookup);
// A lookup of the boleto selections (NovoLookupSelecao) with its description edit beside it, on a
// new row of the form layout.
TCvDbLookupComboBox* LookupSelecaoBoleto(QWidget* Pai, QFormLayout* Layout, const QString& Legenda,
                                         const QString& Nome, const QString& Sql, const QString& Codigo,
                                         const QString& Descricao);
// The company's accounts that have a carteira (only active ones of both with Ativas), showing
// bank - agency - agency name in the edit beside; parameter FK_Empresas set to the company.
TCvDbLookupComboBox* LookupContaBoleto(QWidget* Pai, QFormLayout* Layout, bool Ativas);
// The carteiras of the account of parameter iPkContaCorrente (only active ones with Ativas).
TCvDbLookupComboBox* LookupCarteiraBoleto(QWidget* Pai, QFormLayout* Layout, bool Ativas);
// The SELECT item that names how a wallet's boletos are issued (column DESCRICAOFORMAEMISSAO of
// the wallet aliased `Alias`): what the wallet lookups show beside its number, instead of a letter.
QString DescricaoFormaEmissaoSql(const QString& Alias);
// A lookup of the boleto forms over the generic provider, keyed by PK: Exibida is the column shown
// in the edit, Associada the one in the description edit beside it, Lista and Titulos the list's
// columns and captions; no "+" button.
TCvDbLookupComboBox* NovoLookupBoleto(QWidget* Pai, const QString& Nome, const QString& Sql,
                                      const QString& Tabelas, const QString& Exibida,
                                      const QString& Associada, const QString& Lista,
                                      const QString& Titulos, bool Obrigatorio = false);
// The report-layout lookup of the selections ("Configuração"), over a list read by the form.
TCvDbLookupComboBox* LookupLayoutBoleto(QWidget* Pai, QFormLayout* Layout);
