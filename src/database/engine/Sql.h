#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QList>
#include <QVariantList>

#include <stdexcept>

namespace dc::db {

// The database's primary message out of its full error text: the first line,
// without the severity word, the DETAIL/HINT/LINE lines (which can quote the
// bound values) and the "at or near" excerpt of the statement as the server
// received it (the PostgreSQL driver writes the values into that text).
QString primaryMessage(const QString &databaseText);

// A statement that failed. Carries the statement text (with its
// placeholders, never the bound values) and the database's primary message.
class SqlFailure : public std::runtime_error {
public:
    SqlFailure(QString statement, QString databaseError, QString nativeCode = {});
    const QString &statement() const { return m_statement; }
    const QString &databaseError() const { return m_databaseError; }
    // SQLSTATE on PostgreSQL, the extended result code on SQLite.
    const QString &nativeCode() const { return m_nativeCode; }
    // Another transaction stood in the way (PostgreSQL: serialization
    // failure, deadlock, lock wait timed out; SQLite: busy or locked): the
    // same work may succeed when tried again.
    bool isContention() const;
    // A UNIQUE key or primary key refused the row.
    bool isUniqueViolation() const;
    // A NOT NULL column was given no value.
    bool isNotNullViolation() const;
    // The connection to the server failed or was lost.
    bool isConnectionLoss() const;
    // PostgreSQL no longer runs a kept preparation as it was made: a changed
    // table changed its result type (0A000), or the session does not know
    // it (26000). Prepared again, the same statement may run.
    bool isStalePreparation() const;

private:
    QString m_statement;
    QString m_databaseError;
    QString m_nativeCode;
};

// A statement with the values bound to its `?` placeholders.
struct BoundSql {
    QString sql;
    QVariantList args;
};

// Runs `sql` with `args` bound in order to its `?` placeholders. A statement
// with values stays prepared on its connection for the next run of the same
// text (PreparedStatements.h); one whose kept preparation went stale is
// prepared again and run once more, outside a procedure at once, inside one
// by the procedure runner. Throws SqlFailure on any failure. The query is
// forward-only.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &args = {});

// Same on a query the caller owns (keeps its position and record for reading).
void execOn(QSqlQuery &q, const QString &sql, const QVariantList &args = {});

// The failure `q` met running `sql` (also one of the later statements of a
// text that holds several), as exec and execOn throw it: counted, with any
// procedure transaction on its connection rolled back.
SqlFailure statementFailed(const QSqlQuery &q, const QString &sql);

// Throws SqlFailure when the reading of `q`'s rows stopped on an error
// before the last row: SQLite steps to each row as it is read, and a step
// that fails (a cancelled read, a damaged file) ends the rows early.
void requireWholeRead(const QSqlQuery &q);

// `n` copies of `one` joined by commas: the marks of an IN list or of the
// rows of a multi-row VALUES.
QString placeholders(qsizetype n, const QString &one = QStringLiteral("?"));

// Keeps every statement exec/execOn run on this thread while it lives, with
// its values: benchmarks run the same statements again raw, as a baseline.
// A read that a reader thread runs for this thread while it waits
// (ReaderThread.h) is kept here too.
class StatementRecorder {
public:
    StatementRecorder();
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    QList<BoundSql> statements;

    // The recorder of this thread, if any.
    static StatementRecorder *ofThisThread();
    // While it lives, this thread's statements go to `recorder`, the one of
    // a thread that waits for this thread's work (nullptr: none).
    class Lent {
    public:
        explicit Lent(StatementRecorder *recorder);
        ~Lent();
        Lent(const Lent &) = delete;
        Lent &operator=(const Lent &) = delete;

    private:
        StatementRecorder *m_previous;
    };

private:
    StatementRecorder *m_outer = nullptr;
};

// How many statements exec/execOn have run in this process (all threads):
// benchmarks read it before and after a piece of work.
quint64 statementsRun();
// How many of them failed: a changed count tells the GUI's failure guard
// that the connection may have been lost since it last looked.
quint64 statementsFailed();

// The transaction of a procedure, open on this thread's connection `db`
// while the object lives. A statement that fails on that connection rolls
// the transaction back at once, before the failure unwinds: PostgreSQL
// refuses every statement of an aborted transaction, so the server-side
// preparations of the failed query and of the queries destroyed while
// unwinding could not be freed and would stay on the server for the
// connection's lifetime. Whatever is neither committed nor rolled back when
// the object goes is rolled back.
class TransactionScope {
public:
    explicit TransactionScope(const QSqlDatabase &db);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    void rollback();
    // A procedure's transaction is open on this thread and connection.
    static bool isOpenOn(const QSqlDatabase &db);

private:
    friend SqlFailure statementFailed(const QSqlQuery &q, const QString &sql);

    QSqlDatabase m_db;
    bool m_open = true;
    TransactionScope *m_outer = nullptr;
};

// One value of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &args = {});

// Text searched with LIKE: the pattern matches `text` literally (its `%`,
// `_` and backslash escaped), at the start of the value or anywhere in it,
// Latin letters in either case. The condition is SqlDialect::likeText:
//   dialect(db).likeText("Name")   with   likeContains(text)
QString likeStartsWith(const QString &text);
QString likeContains(const QString &text);

// Date-times travel as the text the rows hold, 'yyyy-MM-dd HH:mm:ss' (with
// '.zzz' when the moment has milliseconds), and dates as 'yyyy-MM-dd', in
// both databases: SQLite keeps them as such text (so they sort and compare),
// PostgreSQL reads it into its columns, which hold them without a zone. No
// zone is added or taken on the way, so a value reaches the server as the
// workstation had it, whatever the session's zone (the PostgreSQL driver
// would send a QDateTime as a UTC moment, which the server turns back with
// its own zone). exec and execOn bind every QDateTime and QDate so
// (boundValue), a key taken from a row too; an invalid one binds NULL.
QVariant dateTimeParam(const QDateTime &dt);
QVariant dateParam(const QDate &d);
QVariant boundValue(const QVariant &value);
QDateTime toDateTime(const QVariant &v);
QDate toDate(const QVariant &v);
QString dateTimeText(const QDateTime &dt);

} // namespace dc::db
