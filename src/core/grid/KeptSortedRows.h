#pragma once

#include "core/grid/GridBatchQuery.h"
#include "database/engine/BatchStatements.h"
#include "database/engine/ReaderThread.h"
#include "database/engine/Sql.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <Qt>

namespace dc {

// The rows of a batched result kept for title sorts on fields the database
// cannot read in order (a name joined from another table, a figure worked
// out per row): the rows are copied once, as they are, into a temporary
// table of the connection, and every sort then reads that copy alone, each
// batch one statement after the last row read. Working the rows out again
// for every title clicked would cost the whole result each time.
//
// The rows are copied by one statement, which sees one state of the
// database and works the result out once, as reading it would. An order's
// first rows are one scan of the copy; an order read on past them gets its
// own index, so its later batches are read along it rather than each
// sorting the whole copy.
//
// The copy is the result as it was when copied; a new search makes a new
// one. The table is the connection's own and goes with it: a copy is read
// on the connection that made it (a grid's reader, ReaderThread.h).
class KeptSortedRows {
public:
    // `tableName`: a plain identifier written in code, unique on the connection.
    explicit KeptSortedRows(QString tableName);

    // Copies every row of `query` into the table; `job` hears the rows
    // copied. Throws db::SqlFailure, db::ReadCancelled.
    void copy(const QSqlDatabase &db, const GridBatchQuery &query, db::ReadJob &job);
    // Indexes the copy in the order batch() reads for `sortField` and
    // `order`, once for each. Throws db::SqlFailure.
    void indexFor(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order);

    // At most `limit` rows of the copy sorted by `sortField` (then by the
    // query's keys), after the row whose sort value and key values `after`
    // holds (empty: from the first), as GridBatchQuery::batch orders them.
    db::BoundSql batch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
                       const QVariantList &after, qint64 limit) const;
    // How many rows the copy holds.
    db::BoundSql totals() const;
    // Drops the table if it is there. Throws db::SqlFailure.
    void drop(const QSqlDatabase &db);
    bool isHeld() const { return m_held; }

private:
    QStringList fieldsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &args) const;

    db::KeptTable m_table;
    QStringList m_fields; // of the table now held
    QSet<QString> m_indexed; // the orders indexed on the table now held
    bool m_held = false;
};

} // namespace dc
