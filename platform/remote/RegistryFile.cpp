/*
 * Keeps class registrations in an ini file that each operation opens afresh from the stored path,
 * so no registry contents are held between calls. Writing, removal and lookup build their section
 * names with the same two helpers, which is what makes them meet on the same keys. A lookup by
 * name goes from the ProgID section to the class id and from there to the class section, so both
 * sections have to be written and removed together.
 */
#include "platform/remote/RegistryFile.h"
#include "platform/core/IniFile.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Capitals are folded here, so an id registered as "{ab-1}" and one looked up as "{Ab-1}" both
// lead to "CLSID\{AB-1}".
QString ClassSection(const QString& classId) {
    return u"CLSID\\"_s + classId.toUpper();
}
QString ProgIdSection(const QString& progId) {
    return u"ProgID\\"_s + progId;
}
void EscreveClasse(TIniFile& ini, const TRegisteredClass& c, const QString& typeLibId) {
    const QString s = ClassSection(c.ClassId);
    ini.WriteString(s, u"ProgID", c.ProgId);
    ini.WriteString(s, u"InprocServer32", c.Library);
    ini.WriteString(s, u"ThreadingModel", u"Apartment"_s);
    ini.WriteString(s, u"TypeLib", typeLibId);
    if (c.Sockets) ini.WriteString(s, u"Sockets", u"1"_s);
    if (c.Web) ini.WriteString(s, u"Web", u"1"_s);
    ini.WriteString(ProgIdSection(c.ProgId), u"CLSID", c.ClassId.toUpper());
}
} // namespace

QString TRegistryFile::DefaultPath() {
    // An empty variable counts as unset and falls through to the configuration folder.
    const QString env = qEnvironmentVariable("LUMETRA_REGISTRY");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/lumetra/registry.ini"_s;
}

void TRegistryFile::WriteClass(const TRegisteredClass& c, const QString& typeLibId) const {
    WriteClasses({c}, typeLibId);
}

void TRegistryFile::WriteClasses(const std::vector<TRegisteredClass>& classes, const QString& typeLibId) const {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    TIniFile ini(path_);
    // The update spans the whole list, so the up to seven values of each class share one save.
    ini.BeginUpdate();
    for (const TRegisteredClass& c : classes)
        EscreveClasse(ini, c, typeLibId);
    ini.EndUpdate();
}

void TRegistryFile::RemoveClass(const QString& classId, const QString& progId) const {
    if (!QFileInfo::exists(path_)) return;
    TIniFile ini(path_);
    const QString s = ClassSection(classId);
    // The transports' permissions go first, then the class itself.
    if (ini.ValueExists(s, u"Sockets")) ini.DeleteKey(s, u"Sockets");
    if (ini.ValueExists(s, u"Web")) ini.DeleteKey(s, u"Web");
    if (ini.SectionExists(s)) ini.EraseSection(s);
    if (ini.SectionExists(ProgIdSection(progId))) ini.EraseSection(ProgIdSection(progId));
}

// With "Srv.Mod" pointing at {AB}, the pair "Srv.Mod" and "{ab}" is found, while "Srv.Mod" and
// "{CD}" gives nullopt, as do two empty arguments.
std::optional<TRegisteredClass> TRegistryFile::Find(const QString& progId, const QString& classId) const {
    if (!QFileInfo::exists(path_)) return std::nullopt;
    TIniFile ini(path_);
    QString id = classId.toUpper();
    if (!progId.isEmpty()) {
        const QString byName = ini.ReadString(ProgIdSection(progId), u"CLSID").toUpper();
        if (byName.isEmpty()) return std::nullopt;
        if (!id.isEmpty() && id != byName) return std::nullopt;
        id = byName;
    }
    if (id.isEmpty()) return std::nullopt;
    const QString s = ClassSection(id);
    // A ProgID may still point at a class id that has no section of its own; that counts as not
    // registered.
    if (!ini.SectionExists(s)) return std::nullopt;
    TRegisteredClass c;
    c.ClassId = id;
    c.ProgId = ini.ReadString(s, u"ProgID");
    c.Library = ini.ReadString(s, u"InprocServer32");
    c.Sockets = ini.ReadString(s, u"Sockets") == QLatin1String("1");
    c.Web = ini.ReadString(s, u"Web") == QLatin1String("1");
    return c;
}

QStringList TRegistryFile::Sections() const {
    if (!QFileInfo::exists(path_)) return {};
    return TIniFile(path_).ReadSections();
}
