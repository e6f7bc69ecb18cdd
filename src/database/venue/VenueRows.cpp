/*
 * Builds and runs the parameterized SQL the venue loader writes rows with. Table and column names
 * are asserted to be plain identifiers and spliced into the text, while every value is bound in
 * the order its placeholder appears. writeRow can read back a row's id, so callers can collect the
 * ids they keep and pass them to deleteRowsExcept, which removes the parent's other rows.
 */
#include "database/venue/VenueRows.h"

#include "database/engine/BatchStatements.h"
#include "database/engine/Sql.h"

namespace dc::db::venue {

namespace {

// The columns "GroupID" and "PopedomID" with " AND " give "GroupID = ? AND PopedomID = ?", so
// values are bound in column order.
QString equalities(const QStringList &columns, const QString &separator)
{
    QStringList parts;
    for (const QString &c : columns) {
        Q_ASSERT(IsPlainIdentifier(c));
        parts << c + QStringLiteral(" = ?");
    }
    return parts.join(separator);
}

} // namespace

WrittenRow writeRow(const QSqlDatabase &db, const KeyedRow &row, const QStringList &columns, const QVariantList &values,
                    const QString &idColumn)
{
    Q_ASSERT(IsPlainIdentifier(row.table) && columns.size() == values.size() && row.keys.size() == row.keyValues.size());
    const QString where = equalities(row.keys, QStringLiteral(" AND "));
    WrittenRow written;
    // A row of keys alone is only ever added.
    const bool there = columns.isEmpty()
                           ? scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(row.table, where), row.keyValues).isValid()
                           : exec(db,
                                  QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                      .arg(row.table, equalities(columns, QStringLiteral(", ")), where),
                                  values + row.keyValues)
                                     .numRowsAffected()
                                 > 0;
    // When no row was found, the INSERT lists keys before columns, so keyValues are bound before
    // values; the UPDATE above binds the other way round, SET before WHERE.
    if (!there) {
        exec(db,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(row.table, (row.keys + columns).join(QStringLiteral(", ")),
                      placeholders(row.keys.size() + columns.size())),
             row.keyValues + values);
        written.inserted = true;
    }
    // The id is read by key after either path, so it comes back whether the row was just added or
    // already there.
    if (!idColumn.isEmpty()) {
        Q_ASSERT(IsPlainIdentifier(idColumn));
        written.id = scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(idColumn, row.table, where), row.keyValues);
    }
    return written;
}

void deleteRowsExcept(const QSqlDatabase &db, const QString &table, const QString &idColumn, const QStringList &parentKeys,
                      const QVariantList &parentValues, const QVariantList &keptIds)
{
    Q_ASSERT(IsPlainIdentifier(table) && IsPlainIdentifier(idColumn));
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, equalities(parentKeys, QStringLiteral(" AND ")));
    // With no kept ids the NOT IN clause is dropped, and every row under the parent is deleted.
    if (!keptIds.isEmpty())
        sql += QStringLiteral(" AND %1 NOT IN (%2)").arg(idColumn, placeholders(keptIds.size()));
    exec(db, sql, parentValues + keptIds);
}

} // namespace dc::db::venue
