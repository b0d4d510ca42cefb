#pragma once
// Filter texts of the dataset: comparisons (= <> < <= > >=) of fields with text and number
// literals (or other fields), IS [NOT] NULL, and / or / not, parentheses. Parsing is strict: a text
// that does not parse raises EFilterError in Portuguese and never filters anything.
#include "platform/dataset/FieldTypes.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace dataset_detail {

class TRowStore;

class TFilterExpr {
public:
    // Parses the text; field names are kept until Bind.
    static std::unique_ptr<TFilterExpr> Parse(const QString& text);
    virtual ~TFilterExpr() = default;
    // Resolves field names against the store's columns (case-insensitive); unknown names raise.
    virtual void Bind(const TRowStore& store, const std::function<int(const QString&)>& columnOf) = 0;
    virtual bool Eval(const TRowStore& store, int32_t row, bool caseInsensitive) const = 0;
};

} // namespace dataset_detail
