/*
 * Keeps a result as one header record plus, for each row, its values in field order, and builds
 * QSqlRecords only when asked. readAll fills it from an executed query, passing each value through
 * SharedTexts so that equal texts down a column share one string. operator<< appends rows from
 * records, matching fields by name. A ResultRow holds only a pointer to its ResultRows and a row
 * index, so it must not outlive the ResultRows it came from.
 */
#include "database/engine/ResultRows.h"

#include "database/engine/Sql.h"

#include <QSqlField>

namespace dc::db {

QVariant ResultRow::value(int field) const
{
    const QVector<QVariant> &row = m_rows->m_values.at(m_row);
    // An index out of range, such as the -1 indexOf gives for an unknown name, yields an invalid
    // QVariant instead of failing.
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}

QVariant ResultRow::value(const QString &fieldName) const
{
    return value(m_rows->indexOf(fieldName));
}

int ResultRow::count() const
{
    return m_rows->fieldCount();
}

int ResultRow::indexOf(const QString &fieldName) const
{
    return m_rows->indexOf(fieldName);
}

QString ResultRow::fieldName(int field) const
{
    return m_rows->m_header.fieldName(field);
}

ResultRow::operator QSqlRecord() const
{
    return m_rows->record(m_row);
}

QStringList ResultRows::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_header.count(); ++i)
        names << m_header.fieldName(i);
    return names;
}

int ResultRows::addField(const QString &name, QMetaType type)
{
    m_header.append(QSqlField(name, type));
    // Each row already held gets one empty value, so every row stays as long as the header.
    for (QVector<QVariant> &row : m_values)
        row.append(QVariant());
    return m_header.count() - 1;
}

ResultRows &ResultRows::operator<<(const QSqlRecord &record)
{
    // Only the first record into an empty result sets the fields; a later record's fields that the
    // header lacks are dropped, and the fields it lacks stay null.
    if (m_header.isEmpty() && m_values.isEmpty()) {
        m_header = record;
        m_header.clearValues();
    }
    QVector<QVariant> row(m_header.count());
    for (int i = 0; i < record.count(); ++i) {
        const int field = m_header.indexOf(record.fieldName(i));
        if (field >= 0)
            row[field] = record.value(i);
    }
    m_values.append(std::move(row));
    return *this;
}

QSqlRecord ResultRows::record(qsizetype row) const
{
    QSqlRecord r = m_header;
    const QVector<QVariant> &values = m_values.at(row);
    for (int i = 0; i < values.size(); ++i)
        r.setValue(i, values.at(i));
    return r;
}

ResultRows::operator QList<QSqlRecord>() const
{
    QList<QSqlRecord> records;
    records.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        records << record(row);
    return records;
}

void SharedTexts::share(qsizetype field, QVariant &value)
{
    // A column stops sharing at its 513th distinct text: with 512 texts already kept, a new one
    // turns sharing off for that column and frees its set, and that value stays unshared.
    constexpr qsizetype kMostDistinct = 512;
    // A NULL stays NULL: shared with an empty text it would read as ''.
    if (m_off.at(field) || value.isNull() || value.metaType().id() != QMetaType::QString)
        return;
    QSet<QString> &texts = m_texts[field];
    const QString text = value.toString();
    const auto known = texts.constFind(text);
    if (known != texts.cend()) {
        // Assigning the kept copy lets this row's value use the same string data instead of a copy
        // of its own.
        value = *known;
    } else if (texts.size() < kMostDistinct) {
        texts.insert(text);
    } else {
        m_off[field] = true;
        texts.clear();
    }
}

ResultRows readAll(QSqlQuery &q)
{
    ResultRows rows;
    rows.m_header = q.record();
    rows.m_header.clearValues();
    const int fields = rows.m_header.count();
    SharedTexts shared(fields);
    while (q.next()) {
        QVector<QVariant> row(fields);
        for (int i = 0; i < fields; ++i) {
            QVariant v = q.value(i);
            shared.share(i, v);
            row[i] = std::move(v);
        }
        rows.m_values.append(std::move(row));
    }
    requireWholeRead(q);
    return rows;
}

QList<QVariantMap> recordsAsMaps(const QList<QSqlRecord> &records)
{
    QList<QVariantMap> rows;
    for (const QSqlRecord &r : records) {
        QVariantMap row;
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), r.value(i));
        rows << row;
    }
    return rows;
}

} // namespace dc::db
