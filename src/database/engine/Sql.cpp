#include "database/engine/Sql.h"

#include "database/engine/PreparedStatements.h"
#include "database/engine/SchemaGuard.h"

#include <QSqlDriver>
#include <QSqlError>

#include <atomic>

namespace dc::db {

namespace {
std::atomic<quint64> g_statementsRun{0};
std::atomic<quint64> g_statementsFailed{0};
thread_local TransactionScope *t_scope = nullptr;
thread_local StatementRecorder *t_recorder = nullptr;

void runPlain(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.exec(sql);
}
} // namespace

StatementRecorder::StatementRecorder()
    : m_outer(t_recorder)
{
    t_recorder = this;
}

StatementRecorder::~StatementRecorder()
{
    t_recorder = m_outer;
}

StatementRecorder *StatementRecorder::ofThisThread()
{
    return t_recorder;
}

StatementRecorder::Lent::Lent(StatementRecorder *recorder)
    : m_previous(t_recorder)
{
    t_recorder = recorder;
}

StatementRecorder::Lent::~Lent()
{
    t_recorder = m_previous;
}

TransactionScope::TransactionScope(const QSqlDatabase &db)
    : m_db(db)
    , m_outer(t_scope)
{
    t_scope = this;
}

TransactionScope::~TransactionScope()
{
    rollback();
    t_scope = m_outer;
}

void TransactionScope::commit()
{
    exec(m_db, QStringLiteral("COMMIT"));
    m_open = false;
}

void TransactionScope::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    runPlain(m_db, QStringLiteral("ROLLBACK"));
}

bool TransactionScope::isOpenOn(const QSqlDatabase &db)
{
    for (const TransactionScope *s = t_scope; s; s = s->m_outer)
        if (s->m_open && s->m_db.driver() == db.driver())
            return true;
    return false;
}

quint64 statementsRun()
{
    return g_statementsRun.load(std::memory_order_relaxed);
}

quint64 statementsFailed()
{
    return g_statementsFailed.load(std::memory_order_relaxed);
}

QString primaryMessage(const QString &databaseText)
{
    QString text = databaseText.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QLatin1String severity : {QLatin1String("ERROR:"), QLatin1String("FATAL:"), QLatin1String("PANIC:")})
        if (text.startsWith(severity))
            text = text.mid(severity.size()).trimmed();
    const qsizetype near = text.indexOf(QLatin1String(" at or near "));
    if (near >= 0)
        text.truncate(near);
    return text;
}

SqlFailure::SqlFailure(QString statement, QString databaseError, QString nativeCode)
    : std::runtime_error(primaryMessage(databaseError).toStdString())
    , m_statement(std::move(statement))
    , m_databaseError(primaryMessage(databaseError))
    , m_nativeCode(std::move(nativeCode))
{
}

bool SqlFailure::isContention() const
{
    // 40001 serialization failure, 40P01 deadlock, 55P03 lock not available
    // (PostgreSQL); SQLITE_BUSY and SQLITE_LOCKED with their extended codes.
    if (m_nativeCode == QLatin1String("40001") || m_nativeCode == QLatin1String("40P01")
        || m_nativeCode == QLatin1String("55P03"))
        return true;
    bool numeric = false;
    const int code = m_nativeCode.toInt(&numeric);
    return numeric && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

bool SqlFailure::isUniqueViolation() const
{
    // 23505 unique violation (PostgreSQL); 2067 unique, 1555 primary key (SQLite).
    return m_nativeCode == QLatin1String("23505") || m_nativeCode == QLatin1String("2067")
        || m_nativeCode == QLatin1String("1555");
}

bool SqlFailure::isNotNullViolation() const
{
    // 23502 not-null violation (PostgreSQL); 1299 NOT NULL constraint (SQLite).
    return m_nativeCode == QLatin1String("23502") || m_nativeCode == QLatin1String("1299");
}

bool SqlFailure::isStalePreparation() const
{
    return m_nativeCode == QLatin1String("26000")
        || (m_nativeCode == QLatin1String("0A000") && m_databaseError.contains(QLatin1String("cached plan")));
}

bool SqlFailure::isConnectionLoss() const
{
    // Class 08 connection exceptions and 57P01-57P03 (server shut down or
    // not accepting); the client library reports a lost connection with no
    // SQLSTATE at all.
    if (m_nativeCode.startsWith(QLatin1String("08")) || m_nativeCode.startsWith(QLatin1String("57P")))
        return true;
    return m_nativeCode.isEmpty() && m_databaseError.contains(QLatin1String("connect"), Qt::CaseInsensitive);
}

namespace {

void noteRun(const QString &sql, const QVariantList &args)
{
    g_statementsRun.fetch_add(1, std::memory_order_relaxed);
    if (t_recorder)
        t_recorder->statements.append(BoundSql{sql, args});
}

// Whether a kept statement that failed can still run: not when its
// connection is gone, its preparation is unknown to the server (26000) or
// a changed table made its prepared result type wrong (0A000).
bool stillUsable(const QSqlQuery &q)
{
    const QString code = q.lastError().nativeErrorCode();
    return q.driver() && q.driver()->isOpen() && code != QLatin1String("26000") && code != QLatin1String("0A000");
}

} // namespace

// Counts a failed statement, rolls back the procedure's transaction on
// `q`'s connection (see TransactionScope) and tells what the database said.
SqlFailure statementFailed(const QSqlQuery &q, const QString &sql)
{
    g_statementsFailed.fetch_add(1, std::memory_order_relaxed);
    for (TransactionScope *s = t_scope; s; s = s->m_outer)
        if (s->m_open && s->m_db.driver() == q.driver())
            s->rollback();
    // The driver refuses a statement on a closed connection without an
    // error of its own: it is a lost connection (SQLSTATE 08003,
    // connection does not exist) on either database.
    if (q.driver() && !q.driver()->isOpen())
        return SqlFailure(sql, QStringLiteral("the connection is not open"), QStringLiteral("08003"));
    const QSqlError e = q.lastError();
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return SqlFailure(sql, text, e.nativeErrorCode());
}

void execOn(QSqlQuery &q, const QString &sql, const QVariantList &args)
{
    noteRun(sql, args);
    bool ok = false;
    if (args.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &a : args)
                q.addBindValue(boundValue(a));
            ok = q.exec();
        }
    }
    if (!ok)
        throw statementFailed(q, sql);
}

void requireWholeRead(const QSqlQuery &q)
{
    if (q.lastError().isValid())
        throw statementFailed(q, q.lastQuery());
}

QString placeholders(qsizetype n, const QString &one)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << one;
    return marks.join(QLatin1Char(','));
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    if (args.isEmpty()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        execOn(q, sql, args);
        return q;
    }
    {
        noteRun(sql, args);
        std::shared_ptr<PreparedStatement> s = borrowStatement(db, sql);
        const bool kept = s->prepared;
        bool ok = kept || s->query.prepare(sql);
        if (ok) {
            s->prepared = true;
            for (qsizetype i = 0; i < args.size(); ++i)
                s->query.bindValue(int(i), boundValue(args.at(i)));
            ok = s->query.exec();
        }
        if (ok)
            return lendResult(std::move(s));
        // The transaction is rolled back before a statement that cannot run
        // again is dropped: freeing its preparation needs a live transaction.
        const bool usable = s->prepared && stillUsable(s->query);
        const bool inProcedure = TransactionScope::isOpenOn(db);
        const SqlFailure failure = statementFailed(s->query, sql);
        returnStatement(db, sql, s, usable);
        if (!failure.isStalePreparation())
            throw failure;
        // What made this preparation stale (a changed table, a session
        // that forgot its preparations) may have made the others stale too.
        dropKeptStatements(db);
        // Inside a transaction the procedure runner starts the work again.
        if (!kept || inProcedure)
            throw failure;
        // The stale statement is freed here, before the next run: freeing
        // it later would end the reading of that run's rows.
    }
    // Outside a transaction nothing was lost: the schema is looked at (it
    // changed) and the statement, prepared afresh, runs once more.
    requireUnchangedSchema(db);
    return exec(db, sql, args);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    QSqlQuery q = exec(db, sql, args);
    if (!q.next())
        return {};
    return q.value(0);
}

namespace {
// Escaped, with A-Z folded to a-z: SqlDialect::likeText compares the column
// folded the same way.
QString likeLiteral(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}
} // namespace

QString likeStartsWith(const QString &text)
{
    return likeLiteral(text) + QLatin1Char('%');
}

QString likeContains(const QString &text)
{
    return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant dateTimeParam(const QDateTime &dt)
{
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // A moment with milliseconds keeps them: a key read from a row that
    // holds them then finds that row again.
    return dt.time().msec() == 0 ? dateTimeText(dt) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QVariant dateParam(const QDate &d)
{
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant boundValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeParam(value.toDateTime());
    case QMetaType::QDate:
        return dateParam(value.toDate());
    default:
        return value;
    }
}

namespace {

// `n` decimal digits of `text` from `from`; clears `ok` at anything else.
int digitsAt(QStringView text, qsizetype from, int n, bool *ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            *ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" (or a 'T'
// between), read digit by digit: lists and reports read hundreds of
// thousands of them, and a parse by format costs tens of microseconds each.
// Anything else: an invalid date-time.
QDateTime plainDateTime(QStringView t)
{
    bool ok = t.size() >= 10 && t[4] == u'-' && t[7] == u'-';
    if (!ok)
        return {};
    const QDate date(digitsAt(t, 0, 4, &ok), digitsAt(t, 5, 2, &ok), digitsAt(t, 8, 2, &ok));
    if (!ok || !date.isValid())
        return {};
    if (t.size() == 10)
        return date.startOfDay();
    if (t.size() < 16 || (t[10] != u' ' && t[10] != u'T') || t[13] != u':')
        return {};
    const int hour = digitsAt(t, 11, 2, &ok);
    const int minute = digitsAt(t, 14, 2, &ok);
    const int second = t.size() >= 19 && t[16] == u':' ? digitsAt(t, 17, 2, &ok) : 0;
    const QTime time(hour, minute, second);
    return ok && time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    if (const QDateTime dt = plainDateTime(text); dt.isValid())
        return dt;
    QString s = text;
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (s.size() == 10)
        return QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).startOfDay();
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    return dt;
}

QDate toDate(const QVariant &v)
{
    return toDateTime(v).date();
}

} // namespace dc::db
