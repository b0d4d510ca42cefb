/*
 * Holds an INI file in memory line by line, so that saving it again keeps comments, blank lines
 * and order. Reload fills sections_, the readers search it, and the writers change it and then
 * call Save, which rewrites the whole file. While adiamentos_ is above zero Save only notes that
 * it is due, and the EndUpdate that brings the count to zero writes once. Names compare without
 * regard to case, and the first match wins.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Windows drops one pair of matching quotes around a value.
QString Unquote(QString v) {
    // The size test keeps a lone quote from matching itself. Quotes that differ, as in "a', stay
    // in the value.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}
}  // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { Reload(); }

void TIniFile::Reload() {
    sections_.clear();
    // Entry 0 has no name and takes the lines above the first header. It always exists, so back()
    // is valid below, and searches by name start at 1.
    sections_.push_back(Section{});
    utf8_ = true;
    crlf_ = false;
    QFile f(fileName_);
    // A file that cannot be opened reads as empty, with UTF-8 and "\n" as the format of a later
    // save.
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    // One "\r\n" anywhere is enough for the whole file to be saved with that line end.
    crlf_ = bytes.contains("\r\n");
    const QString text = DecodeUtf8OrWindows1252(bytes, &utf8_);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        // The split leaves an empty piece after the final line end. Keeping it would add a blank
        // line at each save, because Save ends each line itself.
        if (i == lines.size() - 1 && raw.isEmpty()) break;
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            Section s;
            // Text after the bracket is not part of the name but survives in header.
            s.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            s.header = raw;
            sections_.push_back(std::move(s));
            continue;
        }
        Line l;
        l.text = raw;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // Comments, lines without "=" and lines starting with it get no key: they are kept as text
        // and never found. The first "=" splits, so "a=b=c" has the value "b=c".
        if (!t.startsWith(QLatin1Char(';')) && eq > 0) {
            l.key = t.left(eq).trimmed();
            l.value = t.mid(eq + 1).trimmed();
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

const TIniFile::Section* TIniFile::FindSection(QStringView name) const {
    for (size_t i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, name)) return &sections_[i];
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(QStringView name) {
    // Casting the const away is legitimate because this overload runs on an object that is not
    // const.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TIniFile::Line* TIniFile::FindKey(const Section& s, QStringView key) const {
    for (const Line& l : s.lines)
        if (!l.key.isEmpty() && SameName(l.key, key)) return &l;
    return nullptr;
}

QString TIniFile::ReadString(QStringView section, QStringView key, const QString& def) const {
    const Section* s = FindSection(section);
    if (!s) return def;
    const Line* l = FindKey(*s, key);
    // def stands in only for a missing section or key; a key present with nothing after "="
    // returns an empty string.
    return l ? Unquote(l->value) : def;
}

int TIniFile::ReadInteger(QStringView section, QStringView key, int def) const {
    const QString v = ReadString(section, key);
    bool ok = false;
    int r;
    // "$1F" and "0x1F" both read as 31. Empty or malformed text leaves ok false and gives def.
    if (v.startsWith(QLatin1Char('$'))) r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) r = v.mid(2).toInt(&ok, 16);
    else r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool TIniFile::ReadBool(QStringView section, QStringView key, bool def) const {
    // A word such as "true" is no integer and therefore gives def; any number except 0 is true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(QStringView section, QStringView key, double def) const {
    QString v = ReadString(section, key);
    // Both "1,5" and "1.5" are accepted. A thousands mark is not: "1.234,5" turns into "1.234.5"
    // and gives def.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double r = v.toDouble(&ok);
    return ok ? r : def;
}

void TIniFile::WriteString(QStringView section, QStringView key, const QString& value) {
    Section* s = FindSection(section);
    if (!s) {
        Section ns;
        ns.name = section.toString();
        ns.header = QLatin1Char('[') + ns.name + QLatin1Char(']');
        sections_.push_back(std::move(ns));
        s = &sections_.back();
    }
    Line* found = const_cast<Line*>(FindKey(*s, key));
    if (found) {
        found->value = value;
        // Save writes text and not value, so both must change together. The key keeps the spelling
        // of the file, but spaces around "=" are lost.
        found->text = found->key + QLatin1Char('=') + value;
    } else {
        Line l;
        l.key = key.toString();
        l.value = value;
        l.text = l.key + QLatin1Char('=') + value;
        // After the last key line, so that trailing blank lines stay between sections.
        auto pos = s->lines.end();
        // Only blank lines are stepped over; a comment closing the section stops the loop, and the
        // new key goes below it.
        while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->text.trimmed().isEmpty())
            --pos;
        s->lines.insert(pos, std::move(l));
    }
    Save();
}

void TIniFile::WriteInteger(QStringView section, QStringView key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}

void TIniFile::WriteFloat(QStringView section, QStringView key, double value) {
    // 15 significant digits write 0.1 as "0.1", without the noise of its binary form, and with "."
    // whatever the locale.
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(QStringView section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(QStringView section, QStringView key) const {
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

QStringList TIniFile::ReadSection(QStringView section) const {
    QStringList r;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty()) r << l.key;
    return r;
}

QStringList TIniFile::ReadSections() const {
    QStringList r;
    for (size_t i = 1; i < sections_.size(); ++i) r << sections_[i].name;
    return r;
}

// Values come as stored, with any surrounding quotes, whereas ReadString strips them.
QStringList TIniFile::ReadSectionValues(QStringView section) const {
    QStringList r;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty()) r << l.key + QLatin1Char('=') + l.value;
    return r;
}

void TIniFile::EraseSection(QStringView section) {
    for (size_t i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, section)) {
            // Erasing shifts the entries behind it, so the loop ends here; a second section of the
            // same name stays.
            sections_.erase(sections_.begin() + qsizetype(i));
            Save();
            return;
        }
}

void TIniFile::DeleteKey(QStringView section, QStringView key) {
    Section* s = FindSection(section);
    if (!s) return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (!it->key.isEmpty() && SameName(it->key, key)) {
            // The iterator is no longer valid after the erase, hence the return. Comments around
            // the key remain.
            s->lines.erase(it);
            Save();
            return;
        }
}

void TIniFile::EndUpdate() {
    // Only the outermost call of a nested group saves, and only if something was written. A call
    // without an open group does nothing.
    if (adiamentos_ > 0 && --adiamentos_ == 0 && pendente_) {
        pendente_ = false;
        Save();
    }
}

void TIniFile::Save() const {
    if (adiamentos_ > 0) {
        // Marks the save as due, so that many writes in a group cost one file write.
        pendente_ = true;
        return;
    }
    const QString eol = crlf_ ? u"\r\n"_s : u"\n"_s;
    QString out;
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // The nameless first entry has no header line to write.
        if (i > 0) out += s.header + eol;
        for (const Line& l : s.lines) out += l.text + eol;
    }
    // A file marked read-only is not replaced, not even by a user (root) whom the system would let.
    const QFileInfo info(fileName_);
    // A missing file skips this test and is created below.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw EIniFileException(u"Não foi possível gravar o arquivo %1."_s.arg(fileName_));
    // The text goes to a temporary file that replaces the old one at commit, so a failed write
    // leaves the old file whole. Where the folder admits no temporary file, the fallback writes in
    // place.
    QSaveFile f(fileName_);
    // Keep the file's permissions: a configuration holding secrets stays private.
    f.setDirectWriteFallback(true);
    // The encoding noted by Reload is used again, so a Windows-1252 file is not turned into UTF-8.
    const QByteArray bytes = utf8_ ? out.toUtf8() : ToWindows1252(out);
    // commit comes last and is reached only after a complete write, because the tests stop at the
    // first failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EIniFileException(u"Não foi possível gravar o arquivo %1."_s.arg(fileName_));
}
