/*
 * Runs a stored procedure by building an EXECUTE PROCEDURE statement from the parameters the
 * database declares for it. Two parameter lists are involved: procParams_ holds inputs and outputs
 * by name for the caller, while the inherited query's list holds only the inputs, by position.
 * Callers set the name, call PrepareProc, fill the inputs, call ExecProc and read the outputs from
 * the same named list. Values set before PrepareProc are lost, because it replaces that list.
 */
#include "platform/firebird/StoredProc.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Transaction.h"

using namespace Qt::StringLiterals;

namespace fb {

TCvStoredProc::TCvStoredProc(QObject* owner) : TCvCustomQuery(owner) {}

void TCvStoredProc::SetStoredProcName(const QString& name) {
    // Setting the same name again keeps the prepared call and its parameter values.
    if (name == procName_) return;
    procName_ = name;
    procPrepared_ = false;
    procParams_.Clear();
    SetSQL(QString());
}

void TCvStoredProc::PrepareProc() {
    // Repeated calls return here, so ExecProc does not wipe the values the caller has filled in.
    if (procPrepared_) return;
    if (procName_.trimmed().isEmpty())
        throw EDatabaseError(u"Stored procedure name is missing"_s);
    // The procedure's parameters as the database declares them.
    TCvQuery meta;
    // The lookup runs in the same database and transaction as the call itself.
    meta.SetDatabase(Database());
    meta.SetTransaction(Transaction());
    // Type 0 marks an input and 1 an output, so this order puts the inputs first, and ExecProc
    // relies on finding them at indexes 0 to inputCount_ - 1. The trim removes the blanks that pad
    // catalogue names.
    meta.SetSQL(
        u"select trim(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE from RDB$PROCEDURE_PARAMETERS "
                       "where RDB$PROCEDURE_NAME = :NAME order by RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"_s);
    // Firebird stores unquoted names in upper case, so the name is folded before it is compared.
    meta.ParamByName(u"NAME").SetAsString(procName_.trimmed().toUpper());
    TParams params;
    QStringList inputs;
    int outputs = 0;
    for (meta.Open(); !meta.Eof(); meta.Next()) {
        const QString name = meta.Fields(0).AsString();
        params.Add(name);
        if (meta.Fields(1).AsInteger() == 0)
            inputs << u"?"_s;
        else
            ++outputs;
    }
    meta.Close();
    QString sql = u"execute procedure %1"_s.arg(procName_.trimmed().toUpper());
    // Two inputs and one output give "execute procedure CALC(?,?)"; with no inputs the parentheses
    // are left out.
    if (!inputs.isEmpty()) sql += QLatin1Char('(') + inputs.join(QLatin1Char(',')) + QLatin1Char(')');
    SetSQL(sql);
    inputCount_ = int(inputs.size());
    procParams_ = params;
    Params().Clear();
    // Set last, so an exception on the way leaves the procedure unprepared and the next call
    // starts over.
    procPrepared_ = true;
    (void)outputs;
}

void TCvStoredProc::ExecProc() {
    PrepareProc();
    // The statement's markers take the input parameters in their declared order.
    TParams in;
    // Copies are renamed P0, P1 and so on, leaving the caller's names in procParams_ untouched for
    // the results below.
    for (int i = 0; i < inputCount_; ++i) {
        TParam p = procParams_[i];
        p.SetName(u"P%1"_s.arg(i)); // positional: names must not collide
        in.Add(p.Name()) = p;
    }
    SetParams(in);
    ExecSQL();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        // Results are matched to parameters by field name; a field without a matching parameter is
        // ignored.
        if (TParam* p = procParams_.FindParam(f.FieldName())) {
            if (f.IsNull()) {
                p->Clear();
                continue;
            }
            // The field's type picks the setter, so numbers and dates are not turned into text.
            // Small integers widen to integer, BCD goes through currency, and types not listed are
            // passed as strings.
            switch (f.DataType()) {
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
                p->SetAsInteger(f.AsInteger());
                break;
            case TFieldType::ftLargeint:
                p->SetAsLargeInt(f.AsLargeInt());
                break;
            case TFieldType::ftFloat:
                p->SetAsFloat(f.AsFloat());
                break;
            case TFieldType::ftBCD:
                p->SetAsCurrency(f.AsCurrency());
                break;
            case TFieldType::ftDate:
                p->SetAsDate(f.AsDateTime());
                break;
            case TFieldType::ftTime:
                p->SetAsTime(f.AsDateTime());
                break;
            case TFieldType::ftDateTime:
                p->SetAsDateTime(f.AsDateTime());
                break;
            default:
                p->SetAsString(f.AsString());
                break;
            }
        }
    }
}

}  // namespace fb
