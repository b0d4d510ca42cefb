#pragma once
// The rules of the statement reconciliation that hold without a window: the statement lines built
// from an OFX file, the account guesses from the statement's account number, which lines count as
// reconciled (some movement of the account carries the line's identifier), the checks of an
// association, the pairing of a statement line with a movement, and the text and amounts of a
// settlement made from one statement line.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TCvOFX;
class TClientDataSet;

namespace conciliacao {

// Field names of the statement dataset and the movement dataset.
inline constexpr char16_t kConciliadoExtrato[] = u"CalcCONCILIADO";
inline constexpr char16_t kConciliadoMovimento[] = u"CalcConciliado";

// The statement dataset, open and empty (client only: no change log).
void CriaDataSetExtrato(TClientDataSet& Extrato);
// One row per transaction of the reader's first statement, in file order; first row current.
void PreencheExtrato(TClientDataSet& Extrato, const TCvOFX& Ofx);
// The direction of a statement line: the first character of the entry type ("C", "D", "O" for
// "OTHER", empty when the type is empty).
QString LadoExtrato(QStringView EntryType);
// "dd/mm/yyyy" of the reader's period into a date; the empty date when the text is no date.
TDateTime DataPeriodo(const QString& Texto);

// The six texts tried, in order, to find the account of the statement's number N: N; N with "-"
// before its last character; N without its last character; N from its 5th character; that with
// "-"; that without its last character. Texts that would be empty are left out.
QStringList TentativasConta(const QString& N);
// An account number as a bank may write it in either form, reduced to what identifies it: letters
// and digits only (no '-', '.', '/' or blanks before the check digit) and no leading zeros.
QString NumeroContaSemSeparadores(QStringView Numero);
// A company's account: its key and its number as registered.
struct TContaCadastrada {
    int Pk = 0;
    QString Numero;
};
// The key of the account whose number, both written without separators, equals one of the texts
// tried for the statement's number N (in their order); 0 when none does, or when two accounts
// answer the same text and the choice is the user's.
int ContaPorNumeroSemSeparadores(const QString& N, const QList<TContaCadastrada>& Contas);

// Declares CalcConciliado on the movement dataset ('S' when IDLCTOBANCO is not empty).
void CriaCamposMovimento(TClientDataSet& Movimentos);

// Marks 'S' the statement lines whose identifier some movement carries; never sets one back to
// 'N'. One pass over each dataset. Returns how many lines were newly marked; the statement is left
// on its first row.
int MarcaConciliados(TClientDataSet& Extrato, TClientDataSet& Movimentos);
// Whether the line's identifier is carried by some movement (re-run of the rule for one line).
bool LinhaConciliada(const QString& IDLctoBanco, TClientDataSet& Movimentos);

// A row of either side, as the association sees it.
struct TLadoAssociacao {
    bool Conciliado = false;
    Currency Valor;
    TDateTime Data = DataVazia; // the clearing date
    QString DebitoCredito;
    bool Vinculado = false; // movements only
};
// The message that refuses associating the line with the movement; empty when they may be.
QString VerificaAssociacao(const TLadoAssociacao& Linha, const TLadoAssociacao& Movimento);

// Moves Destino to the row that pairs with the current row of Origem: the row with the same
// identifier, else the first row (in Destino's order) not yet reconciled with the same clearing
// date, direction and value. Destino stays where it was when nothing pairs. Whether a pair was
// found. ConciliadoDestino names Destino's reconciled mark.
bool SincronizaPar(TClientDataSet& Origem, TClientDataSet& Destino, QStringView ConciliadoDestino);

// 'P' for a debit line, 'R' otherwise.
QChar PagarReceberDaLinha(QStringView DebitoCredito);
// 'C' (a customer's advance) for a credit line, 'F' otherwise.
QChar CreditoDaLinha(QStringView DebitoCredito);
// Whether a line can create anything: only credits and debits have a side to store it on.
bool LinhaComLado(QStringView DebitoCredito);

// The history of a settlement from a statement line: "Pagamento"/"Recebimento" + " de Titulo(s):",
// then each document after a blank (the first) or ", " (the next).
QString HistoricoBaixaInicial(QChar PagarReceber);
void AcrescentaDocumento(QString& Historico, const QString& Documento);
// The marked sum (four decimals) against the statement amount, both at cents.
bool ValorConfere(Currency SomaMarcados, Currency ValorLinha);

} // namespace conciliacao
