#pragma once
// The in-memory client dataset: typed rows, a cursor with states, the change log with its delta,
// nested detail datasets, index field names, filters, maintained sums, calculated fields,
// bookmarks and data-link notification. It has no network: rows come from a TDataProvider (or
// from CreateDataSet / a packet) and changes go back through the same provider.
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldTypes.h"
#include "platform/dataset/Params.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace dataset_detail {
class TRowStore;
class TFilterExpr;
struct TSavePointData;
} // namespace dataset_detail
class TDataSource;

// A position that survives sorting and filtering: the row's own number. Empty when not set.
struct TBookmark {
    int64_t Row = -1;
    const void* Store = nullptr;
    bool IsEmpty() const { return Row < 0; }
    explicit operator bool() const { return Row >= 0; }
    bool operator==(const TBookmark&) const = default;
};

// A position in the change log, taken with SavePoint and given back to RestoreSavePoint. It covers
// the whole tree of rows the dataset belongs to (its master's rows and every nested row), as the
// change log of nested rows is the master's. Copies share the same position. Empty when not set.
class TSavePoint {
public:
    bool IsEmpty() const { return !data_; }

private:
    friend class TClientDataSet;
    std::shared_ptr<const dataset_detail::TSavePointData> data_;
};

// An error of one row during ApplyUpdates, handed to OnReconcileError.
class EReconcileError : public EDataSetError {
public:
    EReconcileError(const TResolveError& e) : EDataSetError(e.Message), error_(e) {}
    int ErrorCode() const { return error_.ErrorCode; }
    int GdsCode() const { return error_.GdsCode; }
    int RowIndex() const { return error_.RowIndex; }
    const TResolveError& Error() const { return error_; }

private:
    TResolveError error_;
};

class TClientDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TClientDataSet&)>;
    using TFilterRecordEvent = std::function<void(TClientDataSet&, bool& accept)>;
    using TReconcileErrorEvent =
        std::function<void(TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction&)>;

    explicit TClientDataSet(QString name = QString());
    virtual ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& v) { name_ = v; }

    // --- rows from a provider, from a packet, or created here ---------------------------------
    TDataProvider* Provider() const { return provider_; }
    void SetProvider(TDataProvider* p) { provider_ = p; }
    TParams& Params() { return params_; }
    const TParams& Params() const { return params_; }
    // The provider's name on the server (the remote layer resolves it to a TDataProvider).
    const QString& ProviderName() const { return providerName_; }
    void SetProviderName(const QString& v) { providerName_ = v; }
    // Rows per fetch (-1 all) and fetching on demand: kept for the forms that test them; every
    // opening fetches all rows.
    int PacketRecords() const { return packetRecords_; }
    void SetPacketRecords(int v) { packetRecords_ = v; }
    bool FetchOnDemand() const { return fetchOnDemand_; }
    void SetFetchOnDemand(bool v) { fetchOnDemand_ = v; }
    QVariant DataRequest(const QVariant& input); // the provider's free-form call
    void FetchParams();                           // the parameter list of the provider's query
    const QString& CommandText() const { return commandText_; }
    void SetCommandText(const QString& v) { commandText_ = v; }
    // The definitions of the data fields (from the last packet, or set for CreateDataSet).
    std::vector<TFieldDef>& FieldDefs() { return fieldDefs_; }
    const std::vector<TFieldDef>& FieldDefs() const { return fieldDefs_; }
    // Declares a calculated (fkCalculated) or internal calculated (fkInternalCalc) field; it joins
    // the fields at the next opening (or at once when closed datasets have none yet).
    TField* AddCalculatedField(const QString& name, TFieldType type, int size = 0,
                               TFieldKind kind = fkCalculated);
    // A field whose value is a maintained aggregate such as "Sum(Valor)".
    TField* AddAggregateField(const QString& name, const QString& expression);
    void RemoveCalculatedFields();

    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return state_ != dsInactive; }
    virtual void SetActive(bool v);
    // A client-only dataset: empty rows of FieldDefs, open.
    void CreateDataSet();
    void EmptyDataSet();                // removes every row, not logged
    QByteArray Data() const;            // packet of the current rows (change log applied)
    void SetData(const QByteArray& packet); // loads a packet: open, no change log
    QByteArray MetadataPacket() const;
    void FetchMetadata();               // field definitions from the provider, no rows

    // --- fields ------------------------------------------------------------------------------
    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int i) const { return fields_.at(size_t(i)); }
    TField* FindField(QStringView name) const;
    // Raises "Campo '<nome>' não encontrado" when the dataset lacks the field.
    TField* FieldByName(QStringView name) const;
    QVariant FieldValues(QStringView name) const { return FieldByName(name)->Value(); }

    // --- state and navigation ----------------------------------------------------------------
    TDataSetState State() const { return state_; }
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const;          // 1-based; 0 when empty or inserting at the end
    void SetRecNo(int recNo);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();     // posts (or cancels an unchanged insert) when editing
    bool Modified() const { return modified_; }
    void Refresh();             // reopens from the provider, keeping the position by key when possible
    // Fields "A;B" with values (one QVariant, or a QVariantList for several fields).
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- bookmarks and controls --------------------------------------------------------------
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& b);
    bool BookmarkValid(const TBookmark& b) const;
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    int DisableCount() const { return disableCount_; }

    // --- change log --------------------------------------------------------------------------
    bool LogChanges() const { return logChanges_; }
    void SetLogChanges(bool v) { logChanges_ = v; }
    int ChangeCount() const;
    TUpdateKind UpdateStatus() const; // of the current record
    void CancelUpdates();
    void RevertRecord();
    void MergeChangeLog();
    QByteArray Delta() const;       // the changes since the last apply; empty when none
    // The rows and changes as they are now, to come back to. A pending edit or insert of the
    // dataset's master is part of the position; the dataset's own pending edit is not (post it
    // first to keep it).
    TSavePoint SavePoint() const;
    // Undoes every change made since the save point was taken, in the dataset, its master and
    // their nested rows: rows posted, edited or deleted since come back as they were, and pending
    // edits of details are cancelled. The cursor stays on its row when that row still exists.
    // Raises EDataSetError when the rows were reopened, applied or merged since; with AposAplicacao
    // a point taken just before an apply whose transaction the server then rolled back brings
    // the change log back, so that the same changes can be sent again.
    void RestoreSavePoint(const TSavePoint& Point, bool AposAplicacao = false);
    // Sends the delta to the provider; returns the error count. Rows the provider reports are
    // handed to OnReconcileError, which may itself call ApplyUpdates again.
    virtual int ApplyUpdates(int maxErrors);
    // While merges are held (on the root dataset), an apply the provider took leaves the change
    // log as it was, its rows still pending, until ReleaseHeldMerge merges it (the transaction of
    // several applies was committed) or DropHeldMerge forgets the apply (it was rolled back: the
    // same changes are sent again). A dataset whose apply is held sends nothing more until then.
    void HoldMerges(bool hold);
    void ReleaseHeldMerge();
    void DropHeldMerge();
    bool MergeHeld() const { return mergeHeld_; }

    // --- nested details ----------------------------------------------------------------------
    // Binds this dataset to an ftDataSet field of its master: it shows the nested rows of the
    // master's current row, and its changes travel in the master's delta.
    void SetDataSetField(TField* field);
    TField* DataSetField() const { return dataSetField_; }
    TClientDataSet* Master() const;
    // The dataset whose delta carries this one's changes: itself, or its topmost master.
    TClientDataSet* Root();

    // --- order, filter, aggregates, calculated fields ----------------------------------------
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& text);   // raises EFilterError on a text that does not parse
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool v);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions v);
    TFilterRecordEvent OnFilterRecord;
    void Refilter();                       // after OnFilterRecord's criteria changed
    TAggregate* AddAggregate(const QString& name, const QString& expression);
    TAggregate* FindAggregate(QStringView name) const;
    bool AggregatesActive() const { return aggregatesActive_; }
    void SetAggregatesActive(bool v);
    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool v);

    // --- client-only copies ------------------------------------------------------------------
    // Definitions (without nested fields when skipNested) and rows into another dataset.
    void CopyStructureTo(TClientDataSet& target, bool skipNested = true) const;
    void CopyRecordTo(TClientDataSet& target) const; // appends the current record by field names

    // --- events ------------------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnCalcFields;
    TReconcileErrorEvent OnReconcileError;

    // --- for data links and grids ------------------------------------------------------------
    void AttachSource(TDataSource* s);
    void DetachSource(TDataSource* s);
    // Value of a field at a position of the current order, without moving the cursor.
    QVariant ValueAt(int recNo0, int fieldIndex);
    QString DisplayTextAt(int recNo0, int fieldIndex);
    int CurrentIndex() const { return cursor_; } // 0-based position, -1 when none
    // Lets data-aware controls write their pending text (called by Post).
    void UpdateRecord();
    // Every notification of the dataset passes here; deParentScroll tells a nested detail that its
    // master moved (its rows are rebound before the links hear of it).
    virtual void DataEvent(TDataEvent event, TField* field = nullptr);

protected:
    virtual void DoAfterScroll();

private:
    friend class TField;
    friend class TAggregate;
    using Store = dataset_detail::TRowStore;

    void BindNestedStore();
    // After an apply's change log was merged (or kept): the views, details and links see it.
    void AfterLogMerge();
    void RefreshAfterRestore();

    void CheckActive() const;
    void CheckBrowse() const;
    void BuildFields(const std::vector<TFieldDef>& defs);
    void InternalOpenWith(std::shared_ptr<Store> s);
    void LoadPacket(const QByteArray& packet);
    void RebuildView(bool keepPosition);
    bool Accepts(int32_t row);
    void SortView();
    void Scrolled(bool notify);
    void SyncDetails();
    void CalcRow(int32_t row);
    void CalcAllRows();
    void NotifySources(TDataEvent event, TField* field);
    void FieldWritten(TField* field);
    int32_t ReadRow() const;
    void ResetAggregates();
    void AggregatesRow(int32_t row, int sign);
    void CheckRequired();
    int FindViewPos(int32_t row) const;
    void InsertIntoView(int32_t row);
    std::shared_ptr<Store> NestedStoreOf(TField* field, bool create);
    bool AfterApply(const TApplyResult& r, int maxErrors,
                    const std::vector<std::pair<const Store*, int32_t>>& map);
    QByteArray BuildDelta(std::vector<std::pair<const Store*, int32_t>>* map) const;
    std::vector<int> ResolveFields(const QString& names) const;

    QString name_;
    TDataProvider* provider_ = nullptr;
    TParams params_;
    QString commandText_;
    QString providerName_;
    int packetRecords_ = -1;
    bool fetchOnDemand_ = true;
    std::vector<TFieldDef> fieldDefs_;
    std::vector<TField*> calcFields_;            // calculated and aggregate fields, in declaration order
    std::vector<std::unique_ptr<TField>> owned_; // every field object ever made (pointers stay valid)
    std::vector<TField*> fields_;
    std::vector<std::unique_ptr<TAggregate>> aggregates_;
    std::shared_ptr<Store> store_;

    TDataSetState state_ = dsInactive;
    std::vector<int32_t> view_; // physical rows in the current order and filter
    int cursor_ = -1;
    bool bof_ = true, eof_ = true;
    int32_t editRow_ = -1;      // the edit buffer while editing or inserting
    int32_t readOverride_ = -1; // row read by fields during calc, filter and grid reads
    int insertPos_ = -1;        // where an inserted row shows in the view
    bool modified_ = false;
    bool logChanges_ = true;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    bool autoCalcFields_ = true;
    bool aggregatesActive_ = true;
    bool inCalc_ = false;
    TDataSetState disabledState_ = dsInactive;

    QString indexFieldNames_;
    std::vector<int> indexFields_;
    QString filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::unique_ptr<dataset_detail::TFilterExpr> filterExpr_;

    TField* dataSetField_ = nullptr;   // master's field when this is a nested detail
    std::vector<TClientDataSet*> details_;
    std::vector<TDataSource*> sources_;
    uint64_t logGeneration_ = 0;       // bumped by every merge, so a nested ApplyUpdates is seen
    int lastApplyErrors_ = 0;
    bool holdMerges_ = false;
    bool mergeHeld_ = false;
    std::shared_ptr<const Store> heldStore_;                 // the rows the held apply sent
    std::vector<std::pair<const Store*, int32_t>> heldKeep_; // rows the held merge leaves pending
};

using TDataSet = TClientDataSet;
