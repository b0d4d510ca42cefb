#pragma once
// What a delta would cost once read and which kinds of change its top-level rows are, found by
// walking it once without keeping any of it: a server decides on both (the rights the rows ask,
// the memory they would take) before it builds a single row.
#include <QByteArray>
#include <cstdint>

struct TDeltaSurvey {
    int64_t Rows = 0; // at every depth
    int64_t Cells =
        0; // a cell per field for a row's new values, as many again for its old ones unless an insert
    // The bytes of the texts (two a character) and BLOBs the cells would hold, and how many hold any.
    int64_t TextBytes = 0;
    int64_t Texts = 0;
    // The kinds of the top-level rows (nested rows are part of their master's change).
    bool Inserts = false, Modifies = false, Deletes = false, Unmodified = false;
};
// Throws EDataSetError for a malformed delta.
TDeltaSurvey SurveyDelta(const QByteArray& delta);
