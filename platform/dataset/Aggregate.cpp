/*
 * Keeps running sums over the rows a dataset shows. Parse turns the expression into parts, one per
 * field name, each with its own total; Bind ties the parts to columns of the current store, and
 * Reset adds up the whole view. After that the dataset calls AddRow with +1 or -1 as rows come, go
 * or change, and Value combines the totals with their signs. Bind must have run on the current
 * store before AddRow, since column numbers belong to a store.
 */
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/ValueText.h"

using namespace Qt::StringLiterals;

TAggregate::TAggregate(TClientDataSet* dataSet, QString name, QString expression)
    : dataSet_(dataSet), name_(std::move(name)), expression_(std::move(expression)) {
    Parse();
}

namespace {
[[noreturn]] void BadExpression(const QString& expr) {
    throw EDataSetError(u"Expressão de agregado inválida: %1"_s.arg(expr));
}
} // namespace

// Grammar: term (('+' | '-') term)*, term = Sum '(' ['-'] name (('+' | '-') name)* ')'.
void TAggregate::Parse() {
    // "Sum(A - B) - Sum(C)" gives termSigns_ {1, -1} and three parts: A with sign 1 and B with
    // sign -1 in term 0, C with sign 1 in term 1. The signs are multiplied only in Value, so C
    // counts as -1.
    const QString& e = expression_;
    qsizetype i = 0, n = e.size();
    auto skip = [&] {
        while (i < n && e[i].isSpace()) ++i;
    };
    auto name = [&]() -> QString {
        skip();
        qsizetype start = i;
        while (i < n && (e[i].isLetterOrNumber() || e[i] == u'_' || e[i] == u'.')) ++i;
        return e.mid(start, i - start);
    };
    int termSign = 1;
    skip();
    if (i < n && e[i] == u'-') {
        termSign = -1;
        ++i;
    }
    for (;;) {
        QString fn = name();
        if (fn.compare(u"Sum", Qt::CaseInsensitive) != 0) BadExpression(e);
        skip();
        if (i >= n || e[i] != u'(') BadExpression(e);
        ++i;
        int term = int(termSigns_.size());
        termSigns_.push_back(termSign);
        int sign = 1;
        skip();
        if (i < n && (e[i] == u'-' || e[i] == u'+')) {
            sign = e[i] == u'-' ? -1 : 1;
            ++i;
        }
        for (;;) {
            QString field = name();
            if (field.isEmpty() || field[0].isDigit()) BadExpression(e);
            Part p;
            p.Sign = sign;
            p.Term = term;
            p.FieldName = field;
            parts_.push_back(p);
            skip();
            if (i < n && (e[i] == u'+' || e[i] == u'-')) {
                sign = e[i] == u'-' ? -1 : 1;
                ++i;
                continue;
            }
            if (i < n && e[i] == u')') {
                ++i;
                break;
            }
            BadExpression(e);
        }
        skip();
        if (i >= n) break;
        if (e[i] == u'+' || e[i] == u'-') {
            termSign = e[i] == u'-' ? -1 : 1;
            ++i;
            continue;
        }
        BadExpression(e);
    }
    totals_.assign(parts_.size(), Total{});
}

void TAggregate::SetActive(bool v) {
    active_ = v;
    // Unbound until Bind succeeds: on a closed dataset, or when Bind throws, Value stays null.
    bound_ = false;
    if (v && dataSet_->Active()) {
        Bind();
        Reset();
    }
}

void TAggregate::Bind() {
    const auto& store = *dataSet_->store_;
    for (Part& p : parts_) {
        int c = store.ColumnOf(p.FieldName);
        if (c < 0)
            throw EDataSetError(u"Campo '%1' não encontrado na expressão de agregado %2"_s
                                     .arg(p.FieldName, expression_));
        TFieldType t = store.Cols[size_t(c)].Type;
        if (!IsNumericType(t))
            throw EDataSetError(u"O campo '%1' não é numérico e não pode ser somado"_s.arg(p.FieldName));
        p.Column = c;
        // Everything numeric but ftFloat is summed as integers, without rounding.
        p.Exact = t != ftFloat;
        p.Scale = IsExactType(t) ? store.Cols[size_t(c)].Scale : 0;
    }
    bound_ = true;
}

void TAggregate::Reset() {
    totals_.assign(parts_.size(), Total{});
    if (!bound_) return;
    // The row of a pending insert is already in the view but not yet posted; Post adds it, so
    // counting it here would count it twice.
    for (int32_t row : dataSet_->view_)
        if (!(dataSet_->state_ == dsInsert && row == dataSet_->editRow_)) AddRow(row, +1);
}

void TAggregate::AddRow(int row, int sign) {
    const auto& store = *dataSet_->store_;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part& p = parts_[i];
        const auto& c = store.Cols[size_t(p.Column)];
        // Nulls are left out of Count as well, which is how Value tells "no values" from a sum of
        // zero.
        if (c.Null[size_t(row)]) continue;
        Total& t = totals_[i];
        if (p.Exact)
            t.Exact += (__int128)sign * c.Slot[size_t(row)];
        else
            t.Float += (long double)sign * c.Double(row);
        // Taking a row away lowers the count, so removing the last value makes the sum null again.
        t.Count += sign;
    }
}

bool TAggregate::HasFloat() const {
    for (const Part& p : parts_)
        if (!p.Exact) return true;
    return false;
}

QVariant TAggregate::Value() const {
    if (!active_ || !bound_ || !dataSet_->Active()) return {};
    bool any = false;
    __int128 exact = 0; // at 4 decimals
    long double flt = 0;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part& p = parts_[i];
        const Total& t = totals_[i];
        if (t.Count <= 0) continue;
        any = true;
        int sign = p.Sign * termSigns_[size_t(p.Term)];
        if (p.Exact) {
            __int128 v = t.Exact;
            // Brought to 4 decimals: at scale 2, 12.50 is held as 1250 and becomes 125000.
            if (p.Scale < 4)
                for (int k = p.Scale; k < 4; ++k) v *= 10;
            else if (p.Scale > 4) {
                __int128 d = 1;
                for (int k = 4; k < p.Scale; ++k) d *= 10;
                __int128 q = v / d, r = v % d;
                // Rounds half away from zero: at scale 6, 1234550 has d = 100, q = 12345 and r =
                // 50, giving 12346; the negative value gives -12346.
                if (2 * (r < 0 ? -r : r) >= d) q += v < 0 ? -1 : 1;
                v = q;
            }
            exact += sign * v;
        } else {
            flt += sign * t.Float;
        }
    }
    if (!any) return {};
    // The kind of result depends on the columns, not on the rows present, so it does not switch
    // between Currency and double as rows change.
    if (HasFloat()) return QVariant(double(flt + (long double)exact / 10000.0L));
    return QVariant::fromValue(Currency::FromRaw(int64_t(exact)));
}

Currency TAggregate::AsCurrency() const {
    QVariant v = Value();
    if (v.isNull()) return Currency();
    return dataset_detail::VariantToCurrency(v).value_or(Currency());
}

double TAggregate::AsFloat() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    return dataset_detail::VariantToDouble(v).value_or(0);
}
