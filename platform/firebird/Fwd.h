#pragma once
// Forward declarations of the database layer, for headers that only pass its objects around.

namespace fb {
class TCvDataBase;
class TCvTransaction;
class TCvCustomQuery;
class TCvQuery;
class TCvStoredProc;
class TCvUpdateSql;
class TDataSource;
class TField;
class TParam;
class TParams;
class EDatabaseError;
}  // namespace fb

using fb::TCvCustomQuery;
using fb::TCvDataBase;
using fb::TCvQuery;
using fb::TCvStoredProc;
using fb::TCvTransaction;
using fb::TCvUpdateSql;
using fb::EDatabaseError;
