#pragma once

#include "database/engine/FailureWords.h"
#include "database/engine/Sql.h"

#include <QObject>
#include <QString>

#include <functional>

namespace dc {

// How a window meets a failure of the database: four helpers, no others.
//   GuardDatabase (GuardedSlot for connect)  every action or handler that can
//                                            reach the database;
//   GuardDatabaseQuietly                     timers and background refreshes;
//   showRefusal (DatabaseFailure.h)          a procedure's refusal or its -1;
//   ReportDatabaseFailure                    only in a hand-written catch that
//                                            must restore the window's own
//                                            state first (a comment says why).
// Whichever way a failure comes, the operator reads "数据库操作失败：" and the
// words for its kind (db::FailureKind): the server cannot be reached, another
// workstation holds the rows, the record exists already, or see the error
// log. The database's own text goes to the error log only.
//
// The guard:
//   - before the work, a shared connection that was lost (closed, or its
//     server session ended) is opened again with its session settings;
//   - a db::SqlFailure out of the work is written to the error log with
//     `source` and the database's message, and shown in the words for its
//     kind (a changed schema ends the program, see setProgramEnd);
//   - the window keeps what the operator entered: the guard only returns
//     false, and the caller leaves its fields as they are.
//   - a window whose own words lead its failure messages passes them as
//     `leadIn`: the operator then reads them, and the words for the kind,
//     instead of "数据库操作失败：".
bool GuardDatabase(const QString &source, const std::function<void()> &work, const QString &leadIn = {});

// A slot for connect() that runs `method` of `object` through GuardDatabase
// (the signal's arguments, if any, are dropped).
template <typename Object>
auto GuardedSlot(Object *object, void (Object::*method)(), const QString &source)
{
    return [object, method, source] { GuardDatabase(source, [&] { (object->*method)(); }); };
}

// As GuardDatabase for timers and background refreshes: the failure is only
// logged, so a dead server does not stack up messages every tick.
bool GuardDatabaseQuietly(const QString &source, const std::function<void()> &work);

// The plain words for the kind of a failure, for a message that leads in
// with the window's own words; never the database's text.
QString DatabaseFailureWords(const db::SqlFailure &failure);
QString DatabaseUnreachableWords();

// The operator's text for a failure: "数据库操作失败：" + DatabaseFailureWords,
// or `leadIn` + DatabaseFailureWords when a window gives its own words.
QString DatabaseFailureMessage(const db::SqlFailure &failure, const QString &leadIn = {});

// Logs and shows one failure the caller caught itself.
void ReportDatabaseFailure(const db::SqlFailure &failure, const QString &source);

// A database whose schema is no longer the program's (db::isSchemaChange):
// whichever helper meets it logs and shows the start-up's words and ends
// the program through the end set here (main sets the application's exit;
// without one nothing ends, as in tools and tests).
void setProgramEnd(std::function<void()> end);

// Opens the shared connection again when it is closed or, after a failed
// statement, no longer answers. False (and `error`) when the database cannot
// be reached.
bool EnsureSharedConnection(QString *error = nullptr);

// How the program's application object delivers each event (`deliver`, the
// application's own delivery to `receiver`): a database failure that escapes
// a handler anyway is reported as GuardDatabase would, instead of ending the
// program.
bool DeliverGuarded(QObject *receiver, const std::function<bool()> &deliver);

} // namespace dc
