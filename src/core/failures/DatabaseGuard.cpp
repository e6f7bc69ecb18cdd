#include "core/failures/DatabaseGuard.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "database/engine/Connection.h"
#include "database/engine/SchemaGuard.h"

#include <QCoreApplication>
#include <QThread>

namespace dc {

namespace {

// The failure count the connection was last known good at.
quint64 g_failuresChecked = 0;

QString messageFor(db::FailureKind kind, const QString &leadIn)
{
    return leadIn.isEmpty() ? db::failureMessage(kind) : leadIn + db::failureWords(kind);
}

std::function<void()> g_programEnd;

// As start-up stops on a schema that is not the program's.
void stopOnChangedSchema(const db::SqlFailure &f)
{
    WriteErrorLog(f.databaseError(), QStringLiteral("uPublicData"));
    ShowMsg(f.databaseError(), 1);
    if (g_programEnd)
        g_programEnd();
}

bool guarded(const QString &source, const std::function<void()> &work, bool show, const QString &leadIn)
{
    QString error;
    if (!EnsureSharedConnection(&error)) {
        WriteErrorLog(QStringLiteral("reconnect"), source, error);
        if (show)
            ShowMsg(messageFor(db::FailureKind::Unreachable, leadIn), 1);
        return false;
    }
    try {
        // A database migrated under the program is met before the
        // operator's action reads or writes anything through a schema it
        // does not know.
        if (const QSqlDatabase db = acnRAZCharge(); show && db.isOpen())
            db::requireUnchangedSchema(db);
        work();
        return true;
    } catch (const db::SqlFailure &f) {
        // Background work only logs it: the operator's next action stops
        // the program.
        if (db::isSchemaChange(f) && show) {
            stopOnChangedSchema(f);
            return false;
        }
        WriteErrorLog(f.statement(), source, f.databaseError());
        if (show)
            ShowMsg(DatabaseFailureMessage(f, leadIn), 1);
        return false;
    }
}

} // namespace

QString DatabaseUnreachableWords()
{
    return db::failureWords(db::FailureKind::Unreachable);
}

QString DatabaseFailureWords(const db::SqlFailure &failure)
{
    return db::failureWords(db::failureKind(failure));
}

QString DatabaseFailureMessage(const db::SqlFailure &failure, const QString &leadIn)
{
    if (db::isSchemaChange(failure))
        return db::failureMessage(failure);
    return messageFor(db::failureKind(failure), leadIn);
}

void ReportDatabaseFailure(const db::SqlFailure &failure, const QString &source)
{
    if (db::isSchemaChange(failure)) {
        stopOnChangedSchema(failure);
        return;
    }
    WriteErrorLog(failure.statement(), source, failure.databaseError());
    ShowMsg(DatabaseFailureMessage(failure), 1);
}

void setProgramEnd(std::function<void()> end)
{
    g_programEnd = std::move(end);
}

bool EnsureSharedConnection(QString *error)
{
    const QSqlDatabase db = acnRAZCharge();
    if (!db.isValid())
        return true; // no database configured (tools, tests without one): nothing to restore
    const quint64 failures = db::statementsFailed();
    if (db.isOpen() && failures == g_failuresChecked)
        return true;
    if (db.isOpen() && db::connectionAnswers(db)) {
        g_failuresChecked = failures;
        return true;
    }
    if (!db::reopenConnection(QLatin1String(kSharedConnection), error))
        return false;
    g_failuresChecked = db::statementsFailed();
    return true;
}

bool GuardDatabase(const QString &source, const std::function<void()> &work, const QString &leadIn)
{
    return guarded(source, work, true, leadIn);
}

bool GuardDatabaseQuietly(const QString &source, const std::function<void()> &work)
{
    return guarded(source, work, false, {});
}

bool DeliverGuarded(QObject *receiver, const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const db::SqlFailure &f) {
        // A worker thread's event loop may land here too: only the GUI
        // thread may show a message box, so elsewhere the failure is logged.
        const QString source = receiver ? receiver->objectName() : QString();
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ReportDatabaseFailure(f, source);
        else
            WriteErrorLog(f.statement(), source, f.databaseError());
        return false;
    }
}

} // namespace dc
