#pragma once

#include <QString>
#include <QStringList>

namespace dc::platform {

// An INI file read and written line by line. Unlike QSettings it keeps every
// line it does not change (comments, order, unknown keys, spacing) and takes
// keys and values exactly as written: "Usr Name=sa", "a.b=3,120,0".
// Section and key names compare without regard to letter case, as the
// Windows profile routines did.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path);

    bool load();              // false when the file does not exist or cannot be read
    bool save() const;        // writes atomically; false on failure
    const QString &path() const { return m_path; }

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    QString text() const;
    void setText(const QString &text);

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;

    QString m_path;
    QStringList m_lines;
    QString m_eol = QStringLiteral("\r\n");
};

} // namespace dc::platform
