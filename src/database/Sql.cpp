/*
 * Runs SQL through Qt and turns every failure into a thrown SqlFailure. The failure carries the
 * statement, the database's text and its native code, which callers such as the transaction runner
 * classify. The file also counts statements across threads and converts date-times to and from the
 * 'yyyy-MM-dd HH:mm:ss' text that both databases receive.
 */
#include "database/Sql.h"

#include <QSqlError>

#include <atomic>

namespace dc::db {

namespace {
std::atomic<quint64> g_statementsRun{0};
} // namespace

quint64 statementsRun()
{
    return g_statementsRun.load(std::memory_order_relaxed);
}

SqlFailure::SqlFailure(QString statement, QString databaseError, QString nativeCode)
    : std::runtime_error(databaseError.toStdString())
    , m_statement(std::move(statement))
    , m_databaseError(std::move(databaseError))
    , m_nativeCode(std::move(nativeCode))
{
}

bool SqlFailure::isSerializationFailure() const
{
    // 40001 serialization failure, 40P01 deadlock (PostgreSQL);
    // 5 busy, 6 locked (SQLite).
    return m_nativeCode == QLatin1String("40001") || m_nativeCode == QLatin1String("40P01")
        || m_nativeCode == QLatin1String("5") || m_nativeCode == QLatin1String("6");
}

bool SqlFailure::isUniqueViolation() const
{
    // 23505 unique violation (PostgreSQL); 2067 unique, 1555 primary key (SQLite).
    return m_nativeCode == QLatin1String("23505") || m_nativeCode == QLatin1String("2067")
        || m_nativeCode == QLatin1String("1555");
}

void execOn(QSqlQuery &q, const QString &sql, const QVariantList &args)
{
    // The count goes up before the statement runs, so statements that fail are counted too.
    g_statementsRun.fetch_add(1, std::memory_order_relaxed);
    bool ok = false;
    // Without arguments the statement runs directly with no prepare step; with arguments, each
    // value binds in list order to the next placeholder.
    if (args.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &a : args)
                q.addBindValue(a);
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        // The database's own text is preferred; the driver's text fills in when it is empty.
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw SqlFailure(sql, text, e.nativeErrorCode());
    }
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    execOn(q, sql, args);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    QSqlQuery q = exec(db, sql, args);
    if (!q.next())
        return {};
    return q.value(0);
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant dateTimeParam(const QDateTime &dt)
{
    // An invalid value binds as a null of string type, so the column receives NULL.
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return dateTimeText(dt);
}

QVariant dateParam(const QDate &d)
{
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A 'T' separator becomes a space. Ten characters are read as a date at the start of its day.
    // Longer text is cut to 19 characters, dropping any fraction or zone, and if that fails it is
    // read as 16 characters without seconds.
    QString s = v.toString().trimmed();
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
