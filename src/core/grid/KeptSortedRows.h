#pragma once

#include "core/grid/GridBatchQuery.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/ReaderThread.h"
#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <Qt>

namespace dc {

// A batched result sorted once by a column the database cannot read in
// order (a name joined from another table, a figure worked out per row):
// the rows are copied, in that order, into a temporary table of the
// connection with each row's place, and every batch reads the next places
// through an index. Sorting the whole result again for every batch would
// cost as much as the first batch each time.
//
// The rows are first copied as they are, batch by batch along their keys
// (each statement well within the server's time limit, however many rows
// there are), then sorted by one statement over that copy alone.
//
// The copy is the result as it was when sorted; a new search or sort makes
// a new one. The tables are the connection's own and go with it: a copy is
// read on the connection that made it (a grid's reader, ReaderThread.h).
class KeptSortedRows {
public:
    // `tableName`: a plain identifier written in code, unique on the connection.
    explicit KeptSortedRows(QString tableName);

    // Sorts every row of `query` by `sortField`, then by its keys, into the
    // table, in a transaction that sees one state of the database, copying
    // `batchRows` rows per statement. `job` hears the rows copied out of
    // those there are. Throws db::SqlFailure, db::ReadCancelled.
    void sort(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
              qint64 batchRows, db::ReadJob &job);
    // The same in steps, for a caller whose own transaction is to see the
    // rows: the tables are made before it begins (PostgreSQL makes none in
    // a transaction that only reads), filled in it (`job` hears the rows
    // copied, adding to what it heard before), and the copy as read dropped
    // after it.
    void create(const QSqlDatabase &db, const GridBatchQuery &query);
    void fill(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
              qint64 batchRows, db::ReadJob &job);
    void dropCopy(const QSqlDatabase &db);

    // At most `limit` rows after the place `after` (0: from the first), in
    // order: the query's fields, then the place.
    db::BoundSql batch(qint64 after, qint64 limit) const;
    // Drops the tables if they are there. Throws db::SqlFailure.
    void drop(const QSqlDatabase &db);
    bool isHeld() const { return m_held; }

private:
    db::KeptTable m_table;
    QStringList m_fields; // of the table now held
    bool m_held = false;
};

} // namespace dc
