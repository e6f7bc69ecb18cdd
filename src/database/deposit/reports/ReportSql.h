#pragma once

// What the deposit reports' statements share: pieces of their SQL and how
// a report's rows are read.

#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"

namespace dc::db::reportsql {

// A deposit counts for no storage unit until the moment of its stock
// document (`a`, joined to its header `c`), and for its unit from then on:
// a deposit booked when it was registered counts for its unit from its own
// moment; one booked later moves what its lines hold at the booking from
// none to the unit, and what happened before stays where it was.
inline const QString kStockDocument = QStringLiteral(" LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID");

// The unit that holds the line when a period ending at the bound moment ends.
inline const QString kUnitAtEnd = QStringLiteral("CASE WHEN a.OperationDatetime < ? THEN c.StorageUnitID END");

// What the line `d` holds now (its running sums, see the deposit schema).
inline const QString kHeldNow = QStringLiteral("(d.OperationNumber + d.DrawNumber + d.StoreNumber)");

inline ProcResult readRows(const QSqlDatabase &db, const BoundSql &q, const QString &procedure)
{
    try {
        QSqlQuery rows = exec(db, q.sql, q.args);
        ProcResult r;
        r.rows = readAll(rows);
        return r;
    } catch (const SqlFailure &f) {
        return databaseFailure(f, procedure);
    }
}

} // namespace dc::db::reportsql
