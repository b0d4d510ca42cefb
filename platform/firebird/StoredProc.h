#pragma once
// A stored procedure run with EXECUTE PROCEDURE: its input parameters are read from the
// database's metadata when it is prepared; after ExecProc the output parameters hold the
// procedure's results.
#include "platform/firebird/Query.h"

namespace fb {

class TCvStoredProc : public TCvCustomQuery {
    Q_OBJECT
public:
    explicit TCvStoredProc(QObject* owner = nullptr);

    const QString& StoredProcName() const { return procName_; }
    // Changing the name unprepares and rebuilds the parameters on the next Prepare.
    void SetStoredProcName(const QString& name);
    // Reads the procedure's parameters (inputs first, then outputs) and prepares the call.
    void PrepareProc();
    // Runs the procedure with the input parameters' values and stores its outputs.
    void ExecProc();
    // Input and output parameters by name, as the platform's component gives them.
    TParams& ProcParams() { return procParams_; }
    TParam& ProcParamByName(QStringView name) { return procParams_.ParamByName(name); }

private:
    QString procName_;
    TParams procParams_;
    int inputCount_ = 0;
    bool procPrepared_ = false;
};

}  // namespace fb
using fb::TCvStoredProc;
