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
    Q_ASSERT(IsPlainIdentifier(m_table.table));
}

void KeptSortedRows::copy(const QSqlDatabase &db, const GridBatchQuery &query, qint64 batchRows, db::ReadJob &job)
{
    // PostgreSQL makes no table in a transaction that only reads.
    create(db, query);
    db::exec(db, db::dialect(db).beginSnapshotRead());
    db::TransactionScope snapshot(db);
    const db::BoundSql count = query.totals();
    job.setTotal(db::scalar(db, count.sql, count.args).toLongLong());
    fill(db, query, batchRows, job);
    snapshot.commit();
}

void KeptSortedRows::create(const QSqlDatabase &db, const GridBatchQuery &query)
{
    drop(db);
    // The fields and their kinds, from the statement itself (no row read).
    QSqlRecord record;
    {
        const db::BoundSql none = query.batch({}, Qt::AscendingOrder, {}, 0);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        db::execOn(q, none.sql, none.args);
        record = q.record();
    }
    // Field names come from the result of our own statement, quoted as identifiers.
    QStringList columns;
    m_fields.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = db.driver()->escapeIdentifier(record.fieldName(i), QSqlDriver::FieldName);
        m_fields << name;
        columns << (name + QLatin1Char(' ') + db::KeptTable::columnType(db, record.field(i).metaType().id())).trimmed();
    }
    m_held = true;
    db::exec(db, m_table.create(columns));
    db::exec(db, m_table.indexKeys(query.orderOf({}, query.keyOrder)));
}

void KeptSortedRows::fill(const QSqlDatabase &db, const GridBatchQuery &query, qint64 batchRows, db::ReadJob &job)
{
    const db::BatchOrder keys = query.orderOf({}, query.keyOrder);
    QVariantList after;
    for (;;) {
        job.checkCancelled();
        const db::BoundSql copy = m_table.copyBatch(query.batch({}, query.keyOrder, after, batchRows));
        QSqlQuery q = db::exec(db, copy.sql, copy.args);
        const qint64 copied = q.numRowsAffected();
        job.addDone(copied);
        if (copied < batchRows)
            break;
        QSqlQuery last = db::exec(db, m_table.lastCopiedKey(keys));
        last.next();
        after.clear();
        for (int i = 0; i < keys.keyFields.size(); ++i)
            after << last.value(i);
    }
    job.checkCancelled();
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
