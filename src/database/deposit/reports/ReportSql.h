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
//
// A deposit not booked into a unit has no document; joined by a null key,
// its lines would all go into one batch of a hash PostgreSQL makes of the
// lines (the side a LEFT JOIN keeps), and that batch, once past the hash's
// memory, makes the hash double its batches to the millions, each with a
// file buffer work_mem does not count: gigabytes of the server's memory
// for a big venue. Such a deposit joins by its own key negated instead,
// which names no document (the database numbers documents from 1).
inline const QString kStockDocument =
    QStringLiteral(" LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = COALESCE(c.MaterialInOutID, -c.ConsignationID)");

// The moment of the stock document of the deposit `deposit` (an alias of a
// row with its MaterialInOutID), looked up by its key; null for a deposit
// not booked into a unit. For the few rows of a batch, after they are cut
// from a statement sorting many: joined before the cut, the document would
// be looked up, or hashed, for every row sorted.
inline QString stockDocumentMoment(const QString &deposit)
{
    return QStringLiteral("(SELECT a.OperationDatetime FROM BL_TBL_MaterialInOut a WHERE a.MaterialInOutID = %1.MaterialInOutID)")
        .arg(deposit);
}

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
