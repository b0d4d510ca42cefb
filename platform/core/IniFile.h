#pragma once
// Configuration files with the semantics the system was written for: section and key names
// compared without regard to case, order and comments kept, blanks around names and values
// ignored, each write saved at once. Files are read as UTF-8 or, when they are not valid UTF-8,
// as Windows-1252, and written back in the encoding they were read in; new files are UTF-8.
#include <QString>
#include <QStringList>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(QStringView section, QStringView key, const QString& def = {}) const;
    // A value that is not a whole number (decimal or "$"/"0x" hexadecimal) gives the default.
    int ReadInteger(QStringView section, QStringView key, int def = 0) const;
    // Non-zero numbers are true, "0" is false, anything else gives the default.
    bool ReadBool(QStringView section, QStringView key, bool def = false) const;
    double ReadFloat(QStringView section, QStringView key, double def = 0) const;

    // Writes throw EIniFileException when the file cannot be written.
    void WriteString(QStringView section, QStringView key, const QString& value);
    void WriteInteger(QStringView section, QStringView key, int value);
    void WriteBool(QStringView section, QStringView key, bool value);
    void WriteFloat(QStringView section, QStringView key, double value);

    bool SectionExists(QStringView section) const;
    bool ValueExists(QStringView section, QStringView key) const;
    QStringList ReadSection(QStringView section) const;         // key names
    QStringList ReadSections() const;                            // section names
    QStringList ReadSectionValues(QStringView section) const;   // "key=value" lines
    void EraseSection(QStringView section);
    void DeleteKey(QStringView section, QStringView key);
    // Reloads the file from disk.
    void Reload();
    // Writes between BeginUpdate and EndUpdate are saved once, at the last EndUpdate (each save
    // writes the whole file, so a run of writes is one save instead of many).
    void BeginUpdate() { ++adiamentos_; }
    void EndUpdate();
    // Whether the file was read as UTF-8 (true for files that did not exist).
    bool IsUtf8() const { return utf8_; }

private:
    struct Line {
        QString text;     // the line as read (comments, blanks) or as written
        QString key;      // key name for key lines, empty otherwise
        QString value;
    };
    struct Section {
        QString name;     // empty for lines before the first section
        QString header;   // the header line as read
        std::vector<Line> lines;
    };

    const Section* FindSection(QStringView name) const;
    Section* FindSection(QStringView name);
    const Line* FindKey(const Section& s, QStringView key) const;
    void Save() const;

    QString fileName_;
    std::vector<Section> sections_;
    bool utf8_ = true;
    bool crlf_ = false;
    int adiamentos_ = 0;
    mutable bool pendente_ = false;
};
