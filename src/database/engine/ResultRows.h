#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace dc::db {

class ResultRows;

// One row of a ResultRows, read like a record.
class ResultRow {
public:
    ResultRow(const ResultRows *rows, qsizetype row) : m_rows(rows), m_row(row) {}
    QVariant value(int field) const;
    // Case-insensitive; an invalid QVariant for a field the result lacks.
    QVariant value(const QString &fieldName) const;
    bool isNull(const QString &fieldName) const { return value(fieldName).isNull(); }
    int count() const;
    int indexOf(const QString &fieldName) const;
    QString fieldName(int field) const;
    // For the callers that take a record.
    operator QSqlRecord() const; // NOLINT(google-explicit-constructor)

private:
    const ResultRows *m_rows;
    qsizetype m_row;
};

// The rows of a result as the grids keep them: the fields once, then each
// row's values in field order, with the texts that repeat down a column
// (goods, staff, units, states) held once. A list of a few hundred thousand
// rows goes from the query into a grid without a record per row and
// without a second copy (the grid shares the rows).
class ResultRows {
public:
    class const_iterator {
    public:
        using difference_type = qsizetype;
        using value_type = ResultRow;
        const_iterator(const ResultRows *rows, qsizetype row) : m_rows(rows), m_row(row) {}
        ResultRow operator*() const { return {m_rows, m_row}; }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_row == other.m_row; }
        bool operator!=(const const_iterator &other) const { return m_row != other.m_row; }

    private:
        const ResultRows *m_rows;
        qsizetype m_row;
    };

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    ResultRow at(qsizetype row) const { return {this, row}; }
    ResultRow operator[](qsizetype row) const { return at(row); }
    ResultRow first() const { return at(0); }
    ResultRow last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    QStringList fieldNames() const;
    int fieldCount() const { return m_header.count(); }
    // The fields as the driver typed them, without values.
    const QSqlRecord &header() const { return m_header; }
    // Case-insensitive; -1 when the result has no such field.
    int indexOf(const QString &fieldName) const { return m_header.indexOf(fieldName); }
    const QVector<QVector<QVariant>> &values() const { return m_values; }
    void setValue(qsizetype row, int field, const QVariant &value) { m_values[row][field] = value; }
    // A field added after the others, empty in every row.
    int addField(const QString &name, QMetaType type);
    // A row from a record, its values taken by field name (the first record
    // sets the fields).
    ResultRows &operator<<(const QSqlRecord &record);
    QSqlRecord record(qsizetype row) const;
    // For the callers that take a few rows as records.
    operator QList<QSqlRecord>() const; // NOLINT(google-explicit-constructor)

private:
    friend ResultRows readAll(QSqlQuery &q);
    friend class ResultRow;

    QSqlRecord m_header; // the fields, no values
    QVector<QVector<QVariant>> m_values;
};

// Texts that repeat down a column share one copy in memory instead of one
// per row. A column showing many different texts (numbers, names of guests)
// soon stops being looked up.
class SharedTexts {
public:
    explicit SharedTexts(qsizetype fields) : m_texts(fields), m_off(fields, false) {}
    void share(qsizetype field, QVariant &value);

private:
    QVector<QSet<QString>> m_texts;
    QVector<bool> m_off;
};

// Reads every row of an executed query.
ResultRows readAll(QSqlQuery &q);

// Each record as a map from field name to value: the rows that print data
// is composed from.
QList<QVariantMap> recordsAsMaps(const QList<QSqlRecord> &records);

} // namespace dc::db
