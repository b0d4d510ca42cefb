#pragma once
// The link between a dataset and its data-aware controls. A control subscribes to a TDataSource
// (or to a TFieldDataLink bound to one field) and hears: record changed, field changed, state
// changed, data set changed, active changed, and the request to write its pending text.
#include "platform/dataset/FieldTypes.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TClientDataSet;
class TField;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    TClientDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TClientDataSet* ds);
    // Lets go of the dataset without a word and says nothing more, not even its own freeing (the
    // data links forget it by themselves). For the teardown of a form: what hears its sources
    // (the form's handlers, the hooks of its controls) may reach members of the form that are
    // already gone.
    void Silence();
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    TDataSetState State() const;
    // Puts the dataset in edit mode when browsing (AutoEdit); false when it cannot edit.
    bool Edit();
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool v) { autoEdit_ = v; }

    // Called by the dataset.
    void NotifyDataEvent(TDataEvent event, TField* field);
    void DataSetDestroyed();

signals:
    void DataChange(TField* field);  // null: the whole record (scroll, post, cancel); else that field
    void StateChange();
    void DataSetChanged();           // rows appeared, vanished or were reordered
    void DataSetScrolled();
    void ActiveChange();
    void UpdateData();               // write pending text into the fields now
    void LayoutChange();

private:
    TClientDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
};

// One control's binding to one field of a data source.
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* parent = nullptr);

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* s);
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    TField* Field() const;           // null when unbound, closed, or the dataset lacks the field
    TClientDataSet* DataSet() const;
    bool Active() const;
    bool Editing() const;            // the dataset is in edit or insert state
    bool CanModify() const;          // bound, active and the field is not read-only
    bool Edit();                     // AutoEdit of the source; true when the field can be written now
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    void Reset();                    // control abandons its pending text: shows the field again
    void UpdateRecord();             // asks the control to write its pending text (when modified)

    std::function<void()> OnDataChange;    // show the field's value
    std::function<void()> OnEditingChange; // editing began or ended
    std::function<void()> OnActiveChange;  // opened or closed
    std::function<void()> OnUpdateData;    // write the pending text into the field

private:
    void Rebind();
    void DataChanged(TField* field);
    void StateChanged();

    QPointer<TDataSource> source_;
    QString fieldName_;
    bool editing_ = false;
    bool modified_ = false;
    bool gravando_ = false; // inside UpdateRecord: a write that asks for it again waits
    QMetaObject::Connection connections_[5];
};
