#pragma once
// Bank statements in OFX (and the older OFC) format: the account header and the transactions,
// for the statement reconciliation. Real files are messy: SGML without closing tags, XML with
// one element per line, everything on one line, a charset label that does not match the bytes,
// amounts with either decimal mark. The reader scans tags, not lines, and takes all of these.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

// The longest statement-line identifier (FITID) OFX allows; the reconciliation keeps it whole.
inline constexpr int kTamanhoMaximoFitid = 255;

class TOFXItem {
public:
    QString EntryType; // "C" credit, "D" debit, "OTHER", or empty
    TDateTime PostedDate = 0;
    Currency Amount; // signed as in the file
    QString TransactionId;
    QString DocumentNumber;
    QString Memo;
    QString PayeeName;
};

// One statement of the file: a file may carry several accounts, each with its own header,
// balance and transactions (its items are StatementItem(statement, 0 .. ItemCount - 1)).
struct TOFXStatement {
    QString BankCode; // <BANKID>; a numeric code is written with 3 digits ("1", "0001" -> "001")
    QString BranchCode;
    QString AccountNumber;
    QString AccountKind;
    QString PeriodStart; // "dd/mm/yyyy", empty when absent
    QString PeriodEnd;
    QString LedgerBalance; // raw text of the ledger balance
    int FirstItem = 0;     // position of its first item among all the items of the file
    int ItemCount = 0;
};

class TCvOFX : public QObject {
public:
    explicit TCvOFX(QObject* owner = nullptr);
    ~TCvOFX() override;

    QString FileOFX;

    // The file's signon organisation and the header of its first statement (empty when the
    // file has none). Every read starts by emptying them.
    QString BankCode;
    QString Organisation;
    QString BranchCode;
    QString AccountNumber;
    QString AccountKind;
    QString PeriodStart;
    QString PeriodEnd;
    QString LedgerBalance;

    // Reads FileOFX. False (nothing read) when the file is neither OFX nor OFC. A missing file
    // raises "Arquivo não encontrado!"; a malformed or truncated one raises a message and leaves
    // no half-read statement behind (no items, header fields empty).
    bool ReadStatement();
    // The same over the file's bytes.
    bool ReadStatementData(const QByteArray& dados);

    // The transactions of the first statement.
    int ItemCount() const { return statements_.empty() ? 0 : statements_.front().ItemCount; }
    TOFXItem& Item(int index) const { return StatementItem(0, index); }

    // Every statement of the file, in file order: the caller chooses the account it wants.
    int StatementCount() const { return int(statements_.size()); }
    const TOFXStatement& Statement(int statement) const { return statements_.at(size_t(statement)); }
    TOFXItem& StatementItem(int statement, int index) const;

    void Clear();

private:
    bool Le(const QByteArray& dados);
    void LimpaCabecalho();
    // Items of all statements, contiguous per statement.
    mutable std::vector<TOFXItem> items_;
    std::vector<TOFXStatement> statements_;
};
