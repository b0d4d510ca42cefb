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
#include <memory>
#include <vector>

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

class TACBrOFX : public QObject {
public:
    explicit TACBrOFX(QObject* owner = nullptr);
    ~TACBrOFX() override;

    QString FileOFX;

    QString BankCode; // <BANKID>; a numeric code is written with 3 digits ("1", "0001" -> "001")
    QString Organisation;
    QString BranchCode;
    QString AccountNumber;
    QString AccountKind;
    QString PeriodStart; // "dd/mm/yyyy", empty when absent
    QString PeriodEnd;
    QString LedgerBalance; // raw text of the ledger balance

    // Reads FileOFX. False (nothing read) when the file is neither OFX nor OFC. A missing file
    // raises "Arquivo não encontrado!"; a malformed one raises a message and leaves no
    // half-read statement behind (no items, header fields empty).
    bool ReadStatement();
    // The same over the file's bytes.
    bool ReadStatementData(const QByteArray& dados);

    int ItemCount() const { return int(items_.size()); }
    TOFXItem& Item(int index) const { return *items_.at(size_t(index)); }
    void Clear();

private:
    bool Le(const QByteArray& dados);
    std::vector<std::unique_ptr<TOFXItem>> items_;
};
