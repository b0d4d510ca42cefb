#pragma once
// Sums kept up to date as rows change: "Sum(Valor)", "Sum(Valor + Juros)",
// "Sum(ValorDebito) - Sum(ValorCredito)". Each sum term keeps a running total per field, so the
// edit, insert or delete of one row moves the totals by that row alone, never by a rescan.
#include "platform/core/Currency.h"
#include <QString>
#include <QVariant>
#include <vector>

class TClientDataSet;

class TAggregate {
public:
    TAggregate(TClientDataSet* dataSet, QString name, QString expression);

    const QString& AggregateName() const { return name_; }
    const QString& Expression() const { return expression_; }
    bool Active() const { return active_; }
    void SetActive(bool v);
    // Null when no row gives a value; Currency when every summed field is exact, else double.
    QVariant Value() const;
    Currency AsCurrency() const;
    double AsFloat() const;

private:
    friend class TClientDataSet;
    struct Part {
        int Sign = 1;      // of the field inside its Sum
        int Term = 0;      // which Sum(...) of the expression
        int Column = -1;   // column of the store, bound on activation
        QString FieldName;
        int Scale = 0;     // of an exact column
        bool Exact = true;
    };
    struct Total {
        __int128 Exact = 0; // at 4 decimals... or the column's scale, normalised when read
        long double Float = 0;
        int64_t Count = 0;
    };
    void Parse();
    void Bind();                  // columns of the dataset's current store
    void Reset();
    void AddRow(int row, int sign); // +1 adds the row's values, -1 takes them away
    bool HasFloat() const;

    TClientDataSet* dataSet_;
    QString name_, expression_;
    bool active_ = true;
    bool bound_ = false;
    std::vector<int> termSigns_; // sign of each Sum(...) in the expression
    std::vector<Part> parts_;
    std::vector<Total> totals_;  // one per part
};
