#pragma once
// The registry file of the socket-server host: which library serves which class, by ProgID and
// class id. It stands in for the class keys of the system registry: one section per class id
// ("CLSID\{...}") with ProgID, InprocServer32, ThreadingModel, TypeLib, Sockets and Web, and one
// section per ProgID ("ProgID\Name") pointing back at the class id.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TRegisteredClass {
    QString ClassId;
    QString ProgId;
    QString Library;
    bool Sockets = false; // the socket transport may create it
    bool Web = false;
};

class TRegistryFile {
public:
    explicit TRegistryFile(QString path) : path_(std::move(path)) {}
    const QString& Path() const { return path_; }

    // LUMETRA_REGISTRY from the environment, else lumetra/registry.ini in the user's
    // configuration folder.
    static QString DefaultPath();

    void WriteClass(const TRegisteredClass& c, const QString& typeLibId) const;
    // Several classes in one save of the file.
    void WriteClasses(const std::vector<TRegisteredClass>& classes, const QString& typeLibId) const;
    void RemoveClass(const QString& classId, const QString& progId) const;
    // By ProgID (any capitals) when given, else by class id. When both are given they must agree.
    std::optional<TRegisteredClass> Find(const QString& progId, const QString& classId) const;
    QStringList Sections() const;

private:
    QString path_;
};
