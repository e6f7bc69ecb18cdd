/*
 * Keeps an INI file as a list of raw lines, so a load, change and save round trip rewrites only
 * the lines touched by setValue. load or setText fills the lines, and save or text writes them
 * back with the line ending found on reading. Every lookup scans the lines again: findSection
 * finds the header, and sectionEnd bounds the section at the next header. Lines before the first
 * header belong to no section, and keys() and value() never return them.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace dc::platform {

namespace {

// A trimmed line wrapped in brackets is a header; "[]" is one too, with an empty name.
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// The key is split off at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines starting
// with ';' or '#' are comments and never keys.
bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::load()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    setText(QString::fromUtf8(f.readAll()));
    return true;
}

void IniFile::setText(const QString &text)
{
    // An empty or one-line text takes "\r\n". A text with no "\r\n" but some "\n", such as
    // "a=1\nb=2\n", keeps "\n".
    m_eol = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                        : QStringLiteral("\n");
    QString t = text;
    // A leading byte-order mark is dropped, and save never writes one back.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = t.split(QLatin1Char('\n'));
    // A final newline leaves one empty element after the split; dropping it keeps text() from
    // adding a line. "a\n\n" becomes ["a", ""] and comes back as "a\n\n".
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

QString IniFile::text() const
{
    QString out;
    for (const QString &l : m_lines)
        out += l + m_eol;
    return out;
}

bool IniFile::save() const
{
    // QSaveFile only replaces the file on commit, so a failed write leaves the old file in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text().toUtf8());
    return f.commit();
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        // With a repeated section, the first one wins here, though sections() lists each repeat.
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i]))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key);
    if (k < 0)
        return defaultValue;
    QString v;
    splitKey(m_lines[k], nullptr, &v);
    return v;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        m_lines << QStringLiteral("[%1]").arg(section) << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // After the section's last non-blank line, so a blank separator stays last.
    int insertAt = sectionEnd(s);
    // Example: "[A]", "x=1", "", "[B]" ends at 3. The walk steps back to 2, so "y=2" goes after
    // "x=1" and the blank line stays before "[B]".
    while (insertAt > s + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        QString k;
        if (splitKey(m_lines[i], &k, nullptr))
            out << k;
    }
    return out;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString &l : m_lines) {
        QString name;
        if (isSectionLine(l, &name))
            out << name;
    }
    return out;
}

} // namespace dc::platform
