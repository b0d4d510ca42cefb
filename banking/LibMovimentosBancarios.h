#pragma once
// The rules of bank movements that hold without a window: the origin of a movement read from its
// keys, the form that leads back to that origin, the difference posted by a balance adjustment
// and the filter lines of the printed account statement.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TClientDataSet;

// The keys of a movement that tell which process made it (0 when absent).
struct TChavesOrigem {
    int ControleCheque = 0;         // FK_CONTROLECHEQUE
    int BaixaPagarReceber = 0;      // FK_BAIXAPAGARRECEBER
    int DescontoDuplicatas = 0;     // FK_DESCONTODUPLICATAS
    int CopiaCheque = 0;            // FK_COPIACHEQUE
    int BaixaPagRecCopiaCheque = 0; // FK_BAIXAPAGRECCOPIACHEQUE
    int ControleCartao = 0;         // FK_CONTROLECARTAO
    int CreditosEntidades = 0;      // FK_CREDITOSENTIDADES
    int MovtoContaCorrente = 0;     // FK_MOVTOCONTACORRENTE: the credit half of a transfer
    int MovOrigem = 0;              // PK_MOVORIGEM: the debit half of a transfer
};

inline const QString kOrigemAvulso = QStringLiteral("Avulso");

// The origin text: the first key set, in the order of the table of origins; "Avulso" with none.
QString TextoOrigem(const TChavesOrigem& Chaves);
// The keys of the current row of a movement dataset (fields that the dataset lacks count as 0).
TChavesOrigem ChavesOrigem(const TClientDataSet& Movimento);
// The origin of the current movement into Origem; whether it has one (False only for "Avulso").
// A closed dataset counts as having an origin (nothing may be done to a movement not read).
bool OrigemLancamento(const TClientDataSet& Movimento, QString& Origem);

// The apportionment of these origins is edited in the movement form; the others' belongs to the
// process that made the movement.
bool ApropriacaoEditavelPorOrigem(const QString& Origem);

// Where "Ir" leads from a movement: the opener and its arguments (none: nothing is opened), the
// message shown instead, and whether the movement is read again after the opened form closes.
struct TDestinoOrigem {
    QString Abertura;
    QVariantList Argumentos;
    QString Mensagem;
    bool Recarrega = false;
};
struct TDadosOrigem {
    int Pk = 0;                 // the movement's own key
    QString PagarReceber;       // of the linked settlement
    int PkLctoSimplificado = 0; // the simplified payable among the settled instalments
    QString CreditosCliFor;     // 'C' or 'F' of the linked entity credit
    TChavesOrigem Chaves;
};
TDestinoOrigem DestinoOrigem(const QString& Origem, const TDadosOrigem& Dados);

// A balance adjustment: the difference bank − system posted as one movement ('C' when the system
// is below the bank, else 'D'), its value without sign and the type shown.
struct TAjusteSaldo {
    Currency Diferenca;
    QString Tipo; // "Crédito", "Débito" or empty
    Currency Valor;
    QString DebitoCredito;
};
TAjusteSaldo CalculaAjusteSaldo(Currency SaldoSistema, Currency SaldoBanco);

// The filter of the printed account statement.
struct TFiltroExtratoConta {
    int PkEmpresa = 0;
    int PkContaCorrente = 0; // 0: every account
    int PkTipoConta = 0;     // 0: every type
    TDateTime Inicial = DataVazia;
    TDateTime Final = DataVazia;
    bool ExibeNaoCompensado = true;
    bool ExibeLctosFuturos = false;
};
// The seven lines handed to the report, in the report's order (dates as 'dd.mm.yyyy').
QStringList ParametrosExtratoConta(const TFiltroExtratoConta& Filtro);
// The report's title; the dates as the user typed them, the account and bank code as shown
// (an empty account: every account).
QString TituloExtratoConta(const QString& Conta, const QString& CodigoBanco, const QString& InicialDigitada,
                           const QString& FinalDigitada);
