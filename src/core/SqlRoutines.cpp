/*
 * Wraps the shared connection for the small value-reading routines: each runs its statement with
 * bound arguments and reads only the first field of the first row. OpenQuery is the one routine
 * here that catches a db::SqlFailure, logging it with its source and answering false; the others
 * let the failure reach their callers. GetNextID builds its MAX query from checked identifiers and
 * reads it through OpenQuery.
 */
#include "core/SqlRoutines.h"

#include "core/failures/ErrorLog.h"
#include "database/engine/NextIdSql.h"

#include <QRegularExpression>
#include <QSqlError>

namespace dc {

QSqlDatabase acnRAZCharge()
{
    // The second argument is false, so the named connection is looked up without being opened
    // here.
    return QSqlDatabase::database(QLatin1String(kSharedConnection), false);
}

void ExecSQLText(const QString &sql, const QVariantList &args)
{
    db::exec(acnRAZCharge(), sql, args);
}

bool OpenQuery(QSqlQuery &query, const QString &sql, const QVariantList &args, const QString &source)
{
    // Releases any earlier result before the query is rebuilt on the shared connection.
    query.finish();
    query = QSqlQuery(acnRAZCharge());
    try {
        db::execOn(query, sql, args);
        return true;
    } catch (const db::SqlFailure &f) {
        // Not a guard: a data routine that answers false; its caller decides what to show.
        WriteErrorLog(sql, source, f.databaseError());
        return false;
    }
}

namespace {

// The first field of the first row as text; `found` false when no row.
QString firstValue(const QString &sql, const QVariantList &args, bool *found, bool *isNull)
{
    QSqlQuery q = db::exec(acnRAZCharge(), sql, args);
    *found = q.next();
    // No row also sets isNull, so both flags describe the missing value.
    if (!*found) {
        *isNull = true;
        return {};
    }
    const QVariant v = q.value(0);
    *isNull = v.isNull();
    return v.toString();
}

} // namespace

int GetSQLInt(const QString &sql, const QVariantList &args)
{
    if (sql.trimmed().isEmpty())
        return -1;
    bool found = false;
    bool isNull = false;
    const QString text = firstValue(sql, args, &found, &isNull).trimmed();
    if (!found || isNull || text.isEmpty())
        return -1;
    bool ok = false;
    const int v = text.toInt(&ok);
    // A non-empty value that does not parse, such as "12a", gives 0, not -1.
    return ok ? v : 0;
}

double GetSQLFloat(const QString &sql, const QVariantList &args)
{
    bool found = false;
    bool isNull = false;
    const QString text = firstValue(sql, args, &found, &isNull).trimmed();
    if (!found || isNull || text.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

QString GetSQLString(const QString &sql, const QVariantList &args)
{
    if (sql.trimmed().isEmpty())
        return {};
    bool found = false;
    bool isNull = false;
    return firstValue(sql, args, &found, &isNull);
}

QString GetSQLStringPrivate(const QString &sql, const QVariantList &args)
{
    return GetSQLString(sql, args);
}

int GetNextID(const QString &table, const QString &field, const QString &condition, const QVariantList &args)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (table.trimmed().isEmpty() || field.trimmed().isEmpty())
        return -1;
    // Table and field go into the statement text rather than as parameters, so anything but a
    // plain identifier, such as "A B", gives -1.
    if (!identifier.match(table).hasMatch() || !identifier.match(field).hasMatch())
        return -1;
    const QString sql = db::nextIdSql(table, field, condition);
    QSqlQuery q;
    if (!OpenQuery(q, sql, args, QStringLiteral("UnitPub")))
        return -1;
    // No row gives 1; a NULL MAX reads as an empty string, converts to 0 below and so also gives
    // 1.
    if (!q.next())
        return 1;
    return q.value(0).toString().trimmed().toInt() + 1;
}

} // namespace dc
