#pragma once

#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace dc {

using db::BoundSql;

// The one shared connection of the GUI thread.
inline constexpr const char *kSharedConnection = "acnRAZCharge";
QSqlDatabase acnRAZCharge();

// The small SQL routines every window uses. Values always travel as bound
// `?` parameters in `args`, never inside the SQL text.

// Runs a statement without result rows. A failure throws db::SqlFailure.
void ExecSQLText(const QString &sql, const QVariantList &args = {});

// Runs `sql` on `query` (bound to the shared connection). On failure the
// statement goes to the error log with `source`, nothing is shown, false.
bool OpenQuery(QSqlQuery &query, const QString &sql, const QVariantList &args, const QString &source);

// -1 for a blank text, no row, NULL or empty; 0 for a value that is not an
// integer; else the value. Failures throw.
int GetSQLInt(const QString &sql, const QVariantList &args = {});
// 0 for no row, NULL, empty or not a number. Failures throw (a blank text too).
double GetSQLFloat(const QString &sql, const QVariantList &args = {});
// Empty for a blank text, no row or NULL. Failures throw.
QString GetSQLString(const QString &sql, const QVariantList &args = {});
// Same as GetSQLString; kept for callers that nest value reads.
QString GetSQLStringPrivate(const QString &sql, const QVariantList &args = {});

// The next free number of a numeric key: MAX + 1, 1 for an empty table, -1
// for a blank table or field name or a failed query. `table` and `field` must
// be identifiers from code; `condition` (with its own WHERE) binds `args`.
// Racing workstations can get the same number: every such key also has a
// UNIQUE constraint in the database.
int GetNextID(const QString &table, const QString &field, const QString &condition = {},
              const QVariantList &args = {});

} // namespace dc
