#include "database/engine/SchemaGuard.h"

#include "database/engine/Dialect.h"
#include "database/engine/PreparedStatements.h"

#include <QSqlQuery>

namespace dc::db {

namespace {

const QLatin1String kSchemaChangedCode("DCSCHEMA");
const QString kReadVersion = QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version");
// Taken before the read: a serializable transaction's snapshot is its first
// read's, which must see a migration it waited for.
const QString kHoldSchema = QStringLiteral("LOCK TABLE schema_version IN ACCESS SHARE MODE");
const QString kTakeSchema = QStringLiteral("LOCK TABLE schema_version IN ACCESS EXCLUSIVE MODE");

// The newest migration applied, read raw (neither counted nor recorded as a
// statement of the work it guards); -1 when it cannot be read.
int appliedVersion(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(kReadVersion) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

QString schemaMismatchMessage(const SchemaCheck &schema)
{
    QString message;
    if (schema.older())
        message = QStringLiteral("数据库版本比本程序旧（数据库结构版本 %1，本程序需要版本 %2），"
                                 "请先运行 depositdb migrate 升级数据库！");
    else if (schema.newer())
        message = QStringLiteral("本程序版本比数据库旧（数据库结构版本 %1，本程序只认识到版本 %2），"
                                 "请安装新版本的程序！");
    else
        return {};
    return message.arg(schema.database).arg(schema.program);
}

SqlFailure schemaChanged(const SchemaCheck &schema)
{
    return SqlFailure(kReadVersion,
                      schemaMismatchMessage(schema), kSchemaChangedCode);
}

bool isSchemaChange(const SqlFailure &failure)
{
    return failure.nativeCode() == kSchemaChangedCode;
}

void requireUnchangedSchema(const QSqlDatabase &db)
{
    requireUnchangedSchema(db, std::nullopt);
}

std::optional<int> beginReadingSchema(const QSqlDatabase &db, const QString &begin)
{
    if (dialectOf(db) == Dialect::Sqlite) {
        exec(db, begin);
        return std::nullopt;
    }
    // Sent as one simple query: the outcomes of `begin`'s statements come
    // first, then the lock's and the read's.
    const QString sent = begin + QStringLiteral("; ") + kHoldSchema + QStringLiteral("; ") + kReadVersion;
    std::optional<SqlFailure> failure;
    {
        QSqlQuery q(db);
        execOn(q, sent);
        bool more = true;
        while (more && !q.isSelect())
            more = q.nextResult();
        if (more)
            return q.next() ? q.value(0).toInt() : -1;
        failure = statementFailed(q, sent);
    }
    // The schema was not held (a migration kept it past the lock wait, or
    // there is no version table): the transaction the message began ends
    // here, and the runner answers the failure as any other, trying
    // contention again.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    throw *failure;
}

void beginChangingSchema(const QSqlDatabase &db)
{
    exec(db, dialect(db).begin());
    if (dialectOf(db) == Dialect::Postgres)
        exec(db, kTakeSchema);
}

void markSchemaChanged(const QSqlDatabase &db)
{
    if (dialectOf(db) != Dialect::Sqlite)
        return;
    exec(db, QStringLiteral("CREATE TABLE schema_change_mark (changed INTEGER)"));
    exec(db, QStringLiteral("DROP TABLE schema_change_mark"));
}

void requireUnchangedSchema(const QSqlDatabase &db, std::optional<int> applied)
{
    const bool sqlite = dialectOf(db) == Dialect::Sqlite;
    if (sqlite && sqliteSchemaUnchanged(db))
        return;
    const SchemaCheck schema{applied ? *applied : appliedVersion(db), programSchemaVersion()};
    // A version that cannot be read is left to the statement that follows:
    // it meets the same cause and reports it as itself.
    if (schema.database >= 0 && (schema.older() || schema.newer()))
        throw schemaChanged(schema);
    if (sqlite)
        acceptSqliteSchema(db);
}

void acceptOwnSchemaChange(const QSqlDatabase &db)
{
    if (dialectOf(db) == Dialect::Sqlite)
        acceptSqliteSchema(db);
}

} // namespace dc::db
