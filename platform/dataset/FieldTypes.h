#pragma once
// Types shared by the in-memory dataset, its data packets and its deltas: field types, field
// definitions, dataset states and the kinds of change that travel to the server.
#include "platform/core/Exceptions.h"
#include <QString>
#include <cstdint>
#include <vector>

// Column types. Exact decimals (NUMERIC up to 18 digits) are kept as a scaled 64-bit integer with
// the scale of their definition; ftCurrency is the 4-decimal money type.
enum TFieldType : uint8_t {
    ftUnknown = 0,
    ftSmallint,  // 16-bit
    ftInteger,   // 32-bit
    ftLargeint,  // 64-bit
    ftBoolean,
    ftFloat,     // double
    ftCurrency,  // exact, scale 4
    ftBCD,       // exact, scale of the definition (0..18)
    ftString,    // variable text
    ftFixedChar, // fixed text (CHAR)
    ftDate,
    ftTime,
    ftDateTime,  // timestamp
    ftMemo,      // text blob
    ftBlob,      // binary blob
    ftDataSet,   // nested rows
    ftLastType = ftDataSet
};

enum TFieldKind : uint8_t {
    fkData,         // a column of the provider's SELECT; travels in packets and deltas
    fkCalculated,   // recomputed per row by OnCalcFields; never travels
    fkInternalCalc, // kept per row, editable, may be indexed; never travels
    fkAggregate     // the value of a maintained aggregate; no row value
};

// What the resolver may do with a column ("joined columns are never written back").
enum TProviderFlag : uint8_t {
    pfInUpdate = 1, // written by inserts and updates
    pfInWhere = 2,  // part of the WHERE of updates and deletes in the "all" mode
    pfInKey = 4,    // part of the row key
    pfHidden = 8    // kept only for the resolver; not shown
};

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

// Kind of a changed row in the change log and in deltas. ukUnmodified rows travel only as the
// carriers of nested changes.
enum TUpdateKind : uint8_t { ukUnmodified = 0, ukModify = 1, ukInsert = 2, ukDelete = 3 };

enum TReconcileAction : uint8_t { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

enum TLocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = uint8_t;

enum TFilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = uint8_t;

// Events sent to data links (data sources and the controls bound to them).
enum TDataEvent : uint8_t {
    deFieldChange,     // one field of the current record changed
    deRecordChange,    // the current record's values changed (cancel, post, refresh)
    deDataSetChange,   // rows appeared, vanished or were reordered
    deDataSetScroll,   // another record became current
    deUpdateState,     // the state changed (browse, edit, insert)
    deUpdateRecord,    // before post: controls write their pending text into the fields
    deActiveChange,    // opened or closed
    deLayoutChange,    // fields were added or removed
    deParentScroll     // the master of a nested detail moved to another row
};

struct TFieldDef {
    QString Name; // kept as written; looked up without regard to case
    TFieldType DataType = ftUnknown;
    int Size = 0;      // characters of text fields
    int Precision = 0; // digits of exact decimals
    int Scale = 0;     // decimals of exact decimals (ftCurrency is always 4)
    bool Required = false;
    bool ReadOnly = false;
    QString Origin; // "TABLE.COLUMN" of the database column, empty for expressions
    uint8_t ProviderFlags = pfInUpdate | pfInWhere;
    std::vector<TFieldDef> ChildDefs; // the columns of a nested dataset

    bool IsUpdatable() const { return (ProviderFlags & pfInUpdate) != 0; }
};

// Errors of the dataset itself (state, unknown field, wrong value): the message is for the user.
class EDataSetError : public Exception {
public:
    using Exception::Exception;
};

// A packet or delta that is malformed, truncated or of an unknown version.
class EDataPacketError : public EDataSetError {
public:
    using EDataSetError::EDataSetError;
};

// A filter text that does not parse, or names a field the dataset lacks.
class EFilterError : public EDataSetError {
public:
    using EDataSetError::EDataSetError;
};

const char* FieldTypeName(TFieldType type);
// Scale of the stored integer of an exact type (4 for ftCurrency, the definition's for ftBCD).
inline int ExactScale(const TFieldDef& def) { return def.DataType == ftCurrency ? 4 : def.Scale; }
inline bool IsTextType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftMemo; }
inline bool IsVarType(TFieldType t) { return IsTextType(t) || t == ftBlob; }
inline bool IsExactType(TFieldType t) { return t == ftCurrency || t == ftBCD; }
inline bool IsIntegerType(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftLargeint; }
inline bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }
inline bool IsNumericType(TFieldType t) { return IsIntegerType(t) || IsExactType(t) || t == ftFloat; }
