#pragma once

#include "database/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace dc::db {

// What a stored procedure gives back: ErrorCode 0 = done; otherwise
// ErrorMessage says why (shown to the operator unchanged). Outputs and
// result rows as the procedure defines them.
struct ProcResult {
    int ErrorCode = 0;
    QString ErrorMessage;
    QVariantMap outputs;
    QList<QSqlRecord> rows;
    // Set when the failure came from the database rather than a rule.
    QString failedStatement;

    bool ok() const { return ErrorCode == 0; }
    static ProcResult refuse(int code, const QString &message)
    {
        ProcResult r;
        r.ErrorCode = code;
        r.ErrorMessage = message;
        return r;
    }
};

// Runs `body` as one transaction: BEGIN IMMEDIATE on SQLite, SERIALIZABLE on
// PostgreSQL. A body that returns a refusal (ErrorCode != 0) is rolled back.
// A serialization failure or a busy database is retried a few times; any
// other SqlFailure is rolled back and reported with ErrorCode -1 and the
// database's own text.
ProcResult runProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body);

// Reads every row of a finished query into records (for ProcResult::rows).
QList<QSqlRecord> readAll(QSqlQuery &q);

} // namespace dc::db
