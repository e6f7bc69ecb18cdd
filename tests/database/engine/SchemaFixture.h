/*
 * Builds text snapshots of a whole database so a test can check that a command changed nothing.
 * tableColumns asks the driver for each table and its columns, tableRows selects those columns and
 * turns every cell into text, and allRows chains the two. Each row becomes one '|'-joined line,
 * and each table's lines are sorted, so two snapshots compare equal exactly when the same rows are
 * present. DC_OPEN_EMPTY_DB opens the test database with migrations off, and fails instead of
 * skipping when PostgreSQL is required.
 */
#pragma once

#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

// Opens `t` without running the migrations, or skips as DC_OPEN_DB does.
#define DC_OPEN_EMPTY_DB(t)                                                                                          \
    do {                                                                                                             \
        QString reason_;                                                                                             \
        if (!(t).open(&reason_, false)) {                                                                            \
            if (dc::test::TestDatabase::postgresRequired())                                                          \
                QFAIL(qPrintable(reason_));                                                                          \
            QSKIP(qPrintable(reason_));                                                                              \
        }                                                                                                            \
    } while (0)

// What the schema tests compare: every row of every table as text.
namespace dc::test {

using TableColumns = QMap<QString, QStringList>; // table -> its columns
using TableRows = QMap<QString, QStringList>;    // table -> its rows, sorted

inline TableColumns tableColumns(const QSqlDatabase &db)
{
    TableColumns out;
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &table : tables) {
        const QSqlRecord record = db.record(table);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        // Keys are lower-cased so the same table gives the same key however the driver spells its
        // name; the key is later put unquoted into the SELECT.
        out.insert(table.toLower(), columns);
    }
    return out;
}

inline QString cellText(const QVariant &v)
{
    // A null and an empty text render differently, so a column set to NULL is not taken for one
    // set to ''.
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// The rows of the given tables, each cut to the given columns.
inline TableRows tableRows(const QSqlDatabase &db, const TableColumns &columns)
{
    TableRows out;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT %1 FROM %2").arg(it.value().join(QLatin1Char(',')), it.key()));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < it.value().size(); ++i)
                cells << cellText(q.value(i));
            rows << cells.join(QLatin1Char('|'));
        }
        // Sorting removes the order the database happens to return rows in; duplicates are kept,
        // so a row added twice still shows.
        std::sort(rows.begin(), rows.end());
        out.insert(it.key(), rows);
    }
    return out;
}

// Every row of every table.
inline TableRows allRows(const QSqlDatabase &db)
{
    return tableRows(db, tableColumns(db));
}

} // namespace dc::test
