/*
 * Fills the text by plain substitution; %1 appears twice, naming both the cast column and the
 * result column.
 */
#include "database/engine/NextIdSql.h"

namespace dc::db {

QString nextIdSql(const QString &table, const QString &field, const QString &condition)
{
    return QStringLiteral("SELECT COALESCE(MAX(CAST(%1 AS INTEGER)), 0) AS %1 FROM %2 %3").arg(field, table, condition);
}

} // namespace dc::db
