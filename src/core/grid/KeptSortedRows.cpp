/*
 * Keeps a batched result in a temporary table of the connection so that title sorts read only that
 * copy. copy() drops any earlier table and, except on Postgres, creates the table from the field
 * types of the query run as a zero-row batch. It then copies every row in one statement, records
 * the table's quoted field names and indexes the query's key order. indexFor() adds one index per
 * sort order, and batch() and totals() build statements over the kept table. m_held records
 * whether a table exists, and drop() runs its statement only when it does.
 */
#include "core/grid/KeptSortedRows.h"

#include "database/engine/Dialect.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dc {

KeptSortedRows::KeptSortedRows(QString tableName)
    : m_table{std::move(tableName)}
{
    // The name goes into SQL text unquoted, so it must be a plain identifier. This is checked only
    // in debug builds.
    Q_ASSERT(IsPlainIdentifier(m_table.table));
}

QStringList KeptSortedRows::fieldsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &args) const
{
    // The fields and their kinds, from the statement itself (no row read).
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The names and types come from the executed statement's record. copy() passes a batch with
    // limit 0, so no rows are read.
    db::execOn(q, sql, args);
    const QSqlRecord record = q.record();
    // Field names come from the result of our own statement, quoted as identifiers.
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = db.driver()->escapeIdentifier(record.fieldName(i), QSqlDriver::FieldName);
        // Each entry is the driver-quoted name, a space and the column type. When columnType gives
        // an empty string, trimmed() drops the trailing space and leaves just the quoted name.
        columns << (name + QLatin1Char(' ') + db::KeptTable::columnType(db, record.field(i).metaType().id())).trimmed();
    }
    return columns;
}

void KeptSortedRows::copy(const QSqlDatabase &db, const GridBatchQuery &query, db::ReadJob &job)
{
    // Drop first so a table from an earlier copy does not linger. drop() does nothing when no
    // table is held.
    drop(db);
    job.checkCancelled();
    const bool postgres = db::dialectOf(db) == db::Dialect::Postgres;
    // Set before any table statement runs, so a throw from a later step still leaves drop() to run
    // its statement.
    m_held = true;
    if (!postgres) {
        const db::BoundSql none = query.batch({}, Qt::AscendingOrder, {}, 0);
        db::exec(db, m_table.create(fieldsOf(db, none.sql, none.args)));
    }
    const db::BoundSql copy = m_table.copyAll(db, {query.sql, query.args});
    QSqlQuery copied = db::exec(db, copy.sql, copy.args);
    // On Postgres the count is the first column of the statement's first result row, or 0 when no
    // row comes back. Elsewhere it is the driver's affected-row count.
    job.addDone(postgres ? (copied.next() ? copied.value(0).toLongLong() : 0) : copied.numRowsAffected());
    copied.finish();
    m_fields.clear();
    for (const QString &column : fieldsOf(db, m_table.fields(), {}))
        m_fields << column.section(QLatin1Char(' '), 0, 0);
    // The new table carries no sort indexes yet, so earlier entries must not suppress index
    // statements for it.
    m_indexed.clear();
    db::exec(db, m_table.indexKeys(query.orderOf({}, query.keyOrder)));
    job.checkCancelled();
}

void KeptSortedRows::indexFor(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField,
                              Qt::SortOrder order)
{
    const db::BatchOrder wanted = query.orderOf(sortField, order);
    const QString statement = m_table.indexOrder(db, wanted);
    // The statement text is the cache key, so each order is indexed at most once per held table.
    if (m_indexed.contains(statement))
        return;
    db::exec(db, statement);
    m_indexed.insert(statement);
}

db::BoundSql KeptSortedRows::batch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
                                   const QVariantList &after, qint64 limit) const
{
    return db::batchAfter({m_table.rows(m_fields)}, query.orderOf(sortField, order), after, limit);
}

db::BoundSql KeptSortedRows::totals() const
{
    return db::batchTotals(m_table.rows(m_fields), {});
}

void KeptSortedRows::drop(const QSqlDatabase &db)
{
    if (!m_held)
        return;
    db::exec(db, m_table.drop());
    m_held = false;
}

} // namespace dc
