#include "core/grid/KeptSortedRows.h"

#include "database/engine/Dialect.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dc {

KeptSortedRows::KeptSortedRows(QString tableName)
    : m_table{std::move(tableName), QStringLiteral("dc_place")}
{
    Q_ASSERT(IsPlainIdentifier(m_table.table));
}

void KeptSortedRows::sort(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField,
                          Qt::SortOrder order, qint64 batchRows, db::ReadJob &job)
{
    create(db, query);
    {
        db::exec(db, db::dialect(db).beginSnapshotRead());
        db::TransactionScope snapshot(db);
        const db::BoundSql count = query.totals();
        job.setTotal(db::scalar(db, count.sql, count.args).toLongLong());
        fill(db, query, sortField, order, batchRows, job);
        snapshot.commit();
    }
    dropCopy(db);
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
    const db::BatchOrder keys = query.orderOf({}, query.keyOrder);
    db::exec(db, m_table.createCopy(columns));
    db::exec(db, m_table.indexCopyKeys(keys));
    db::exec(db, m_table.create(columns));
    db::exec(db, m_table.indexPlaces());
}

void KeptSortedRows::fill(const QSqlDatabase &db, const GridBatchQuery &query, const QString &sortField,
                          Qt::SortOrder order, qint64 batchRows, db::ReadJob &job)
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
    db::exec(db, m_table.fill(query.orderOf(sortField, order)));
}

void KeptSortedRows::dropCopy(const QSqlDatabase &db)
{
    db::exec(db, m_table.dropCopy());
}

db::BoundSql KeptSortedRows::batch(qint64 after, qint64 limit) const
{
    return m_table.batch(m_fields, after, limit);
}

void KeptSortedRows::drop(const QSqlDatabase &db)
{
    if (!m_held)
        return;
    db::exec(db, m_table.dropCopy());
    db::exec(db, m_table.drop());
    m_held = false;
}

} // namespace dc
