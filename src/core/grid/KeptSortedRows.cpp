#include "core/grid/KeptSortedRows.h"

#include "database/engine/Dialect.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dc {

namespace {

const QString kPlace = QStringLiteral("dc_place");

// The column type that holds a field of this kind as read. SQLite keeps
// each value as it comes in a column of no declared type.
QString columnType(const QSqlDatabase &db, int metaType)
{
    if (db::dialectOf(db) != db::Dialect::Postgres)
        return {};
    switch (metaType) {
    case QMetaType::Bool:
        return QStringLiteral("BOOLEAN");
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return QStringLiteral("INTEGER");
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("BIGINT");
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERIC"); // exact for NUMERIC fields, and wide enough for floating ones
    case QMetaType::QDate:
        return QStringLiteral("DATE");
    case QMetaType::QTime:
        return QStringLiteral("TIME");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP");
    case QMetaType::QByteArray:
        return QStringLiteral("BYTEA");
    default:
        return QStringLiteral("TEXT");
    }
}

} // namespace

KeptSortedRows::KeptSortedRows(QString tableName)
    : m_table(std::move(tableName))
{
    Q_ASSERT(IsPlainIdentifier(m_table));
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
        columns << (name + QLatin1Char(' ') + columnType(db, record.field(i).metaType().id())).trimmed();
    }
    columns << kPlace + QStringLiteral(" BIGINT");
    db::exec(db, QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(m_table, columns.join(QStringLiteral(", "))));
    m_held = true;
    const db::BoundSql rows = query.placed(sortField, order, kPlace);
    db::exec(db, QStringLiteral("INSERT INTO %1 ").arg(m_table) + rows.sql, rows.args);
    db::exec(db, QStringLiteral("CREATE INDEX %1_place ON %1 (%2)").arg(m_table, kPlace));
}

db::BoundSql KeptSortedRows::batch(qint64 after, qint64 limit) const
{
    return {QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 > ? ORDER BY %2 LIMIT ?")
                .arg(m_fields.join(QStringLiteral(", ")), kPlace, m_table),
            {after, limit}};
}

void KeptSortedRows::drop(const QSqlDatabase &db)
{
    if (!m_held)
        return;
    db::exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    m_held = false;
}

} // namespace dc
