#pragma once
// What a delta would cost once read and which kinds of change its top-level rows are, found by
// walking it once without keeping any of it: a server decides on both (the rights the rows ask,
// the rows they would build) before it builds a single row.
#include <QByteArray>
#include <cstdint>

struct TDeltaSurvey {
    int64_t Rows = 0; // at every depth
    // The kinds of the top-level rows (nested rows are part of their master's change).
    bool Inserts = false, Modifies = false, Deletes = false, Unmodified = false;
};
// Throws EDataSetError for a malformed delta.
TDeltaSurvey SurveyDelta(const QByteArray& delta);
