/*
 * Carries events from a dataset to the controls bound to it, in two stages. TDataSource registers
 * with one dataset, turns each event into one or more signals, and holds most of them back while
 * disabled. TFieldDataLink listens to one source and narrows those signals to callbacks for a
 * single field, with modified_ marking text the control has not yet written. A request to write
 * runs OnUpdateData, while fresh data or the end of editing drops the mark. Neither class owns
 * what it points to: the dataset reports its own end through DataSetDestroyed, and the link uses a
 * QPointer.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/ClientDataSet.h"

#include <QScopeGuard>

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

// Unregisters, so the dataset does not keep calling a freed source.
TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->DetachSource(this);
}

void TDataSource::SetDataSet(TClientDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_) dataSet_->DetachSource(this);
    // The pointer is switched and the source attached before any signal, so listeners that ask for
    // DataSet() or State() get the new one.
    dataSet_ = ds;
    if (dataSet_) dataSet_->AttachSource(this);
    emit ActiveChange();
    emit StateChange();
    emit DataSetChanged();
    emit DataChange(nullptr);
}

void TDataSource::Silence() {
    // a freed object announces its end even with its signals blocked: no one hears that either
    disconnect();
    // Signals are cut before detaching, so nothing set off by the detach is heard. The block is
    // not lifted here: a dataset assigned later would be attached without listeners being told.
    blockSignals(true);
    if (dataSet_) dataSet_->DetachSource(this);
    dataSet_ = nullptr;
}

void TDataSource::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    // Emitted directly, not through NotifyDataEvent, whose filter would swallow the news of being
    // disabled.
    emit ActiveChange();
    emit DataSetChanged();
    emit DataChange(nullptr);
}

TDataSetState TDataSource::State() const {
    // A disabled source reports dsInactive even while its dataset is open.
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

bool TDataSource::Edit() {
    if (!dataSet_ || !enabled_ || !dataSet_->Active()) return false;
    TDataSetState s = dataSet_->State();
    // A record already being edited counts as success even with AutoEdit off, which only governs
    // starting from browse.
    if (s == dsEdit || s == dsInsert) return true;
    if (!autoEdit_ || s != dsBrowse) return false;
    dataSet_->Edit();
    // The state is read again, so the answer reflects where the dataset really ended up.
    return dataSet_->State() == dsEdit || dataSet_->State() == dsInsert;
}

void TDataSource::DataSetDestroyed() {
    // Cleared first, so listeners find no dataset. There is no DetachSource call, as the dataset
    // itself is going away.
    dataSet_ = nullptr;
    emit ActiveChange();
    emit StateChange();
    emit DataSetChanged();
}

void TDataSource::NotifyDataEvent(TDataEvent event, TField* field) {
    // Opening and closing pass even when disabled. Everything else is dropped.
    if (!enabled_ && event != deActiveChange) return;
    switch (event) {
    case deFieldChange: emit DataChange(field); break;
    case deRecordChange: emit DataChange(nullptr); break;
    case deDataSetScroll:
        emit DataSetScrolled();
        emit DataChange(nullptr);
        break;
    case deDataSetChange:
        emit DataSetChanged();
        emit DataChange(nullptr);
        break;
    case deUpdateState: emit StateChange(); break;
    case deUpdateRecord: emit UpdateData(); break;
    case deActiveChange:
        emit ActiveChange();
        emit StateChange();
        emit DataSetChanged();
        emit DataChange(nullptr);
        break;
    case deLayoutChange:
        emit LayoutChange();
        emit DataSetChanged();
        break;
    // Events without a case, such as deParentScroll, emit nothing.
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------

TFieldDataLink::TFieldDataLink(QObject* parent) : QObject(parent) {}

void TFieldDataLink::SetDataSource(TDataSource* s) {
    if (s == source_) return;
    // Disconnects by stored handle, which covers the lambdas too. Handles never connected are
    // empty, and disconnecting those does nothing.
    for (auto& c : connections_) QObject::disconnect(c);
    source_ = s;
    if (s) {
        connections_[0] = connect(s, &TDataSource::DataChange, this, &TFieldDataLink::DataChanged);
        connections_[1] = connect(s, &TDataSource::StateChange, this, &TFieldDataLink::StateChanged);
        connections_[2] = connect(s, &TDataSource::ActiveChange, this, [this] {
            if (OnActiveChange) OnActiveChange();
        });
        connections_[3] = connect(s, &TDataSource::UpdateData, this, &TFieldDataLink::UpdateRecord);
        connections_[4] = connect(s, &QObject::destroyed, this, [this] {
            // Nulled before the callback, so a control asking Active() there gets false.
            source_ = nullptr;
            if (OnActiveChange) OnActiveChange();
        });
    }
    Rebind();
}

void TFieldDataLink::SetFieldName(const QString& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    Rebind();
}

TClientDataSet* TFieldDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TFieldDataLink::Active() const {
    TClientDataSet* ds = DataSet();
    // A dataset can only come from a live source_, so testing ds first makes the dereference of
    // source_ valid.
    return ds && source_->Enabled() && ds->Active();
}

TField* TFieldDataLink::Field() const {
    if (!Active() || fieldName_.isEmpty()) return nullptr;
    return DataSet()->FindField(fieldName_);
}

bool TFieldDataLink::Editing() const {
    TClientDataSet* ds = DataSet();
    return Active() && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool TFieldDataLink::CanModify() const {
    TField* f = Field();
    return f && !f->ReadOnly() && f->FieldKind() != fkAggregate && f->DataType() != ftDataSet;
}

bool TFieldDataLink::Edit() {
    if (!CanModify()) return false;
    if (!Editing()) source_->Edit();
    // Answers from the dataset's state, so a source with AutoEdit off gives false unless editing
    // had already begun.
    return Editing();
}

void TFieldDataLink::Reset() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

// The control's text stays to be written until the field took it: a value the field refuses is
// refused again at the next Tab, click or save, never left on screen over the old value.
void TFieldDataLink::UpdateRecord() {
    // Writing a field can raise a new request to write. gravando_ makes that inner call return
    // instead of recursing.
    if (!modified_ || gravando_) return;
    gravando_ = true;
    // Lowers the flag even when OnUpdateData throws. The line clearing modified_ is then skipped,
    // which keeps the text pending.
    const auto fim = qScopeGuard([this] { gravando_ = false; });
    if (OnUpdateData) OnUpdateData();
    modified_ = false;
}

void TFieldDataLink::Rebind() {
    modified_ = false;
    // Takes the editing state of the new binding without calling OnEditingChange, so StateChanged
    // later compares against the right starting point.
    editing_ = Editing();
    if (OnActiveChange) OnActiveChange();
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::DataChanged(TField* field) {
    TField* mine = Field();
    // Null means the whole record and concerns every link. Another field's change is ignored, so
    // text pending here survives it.
    if (field && field != mine) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::StateChanged() {
    bool e = Editing();
    // Only crossing between editing and not editing counts: going from dsEdit to dsInsert calls
    // nothing.
    if (e == editing_) return;
    editing_ = e;
    if (!e) modified_ = false;
    if (OnEditingChange) OnEditingChange();
}
