#include "core/grid/KeptSortedRows.h"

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
                          Qt::SortOrder order)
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
    db::exec(db, m_table.create(columns));
    m_held = true;
    const db::BoundSql rows = m_table.fill(query.placed(sortField, order, m_table.placeField));
    db::exec(db, rows.sql, rows.args);
    db::exec(db, m_table.indexPlaces());
}

db::BoundSql KeptSortedRows::batch(qint64 after, qint64 limit) const
{
    return m_table.batch(m_fields, after, limit);
}

void KeptSortedRows::drop(const QSqlDatabase &db)
{
    if (!m_held)
        return;
    db::exec(db, m_table.drop());
    m_held = false;
}

} // namespace dc
