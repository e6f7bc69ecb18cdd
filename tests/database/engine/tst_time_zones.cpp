#include "database/engine/Dialect.h"
#include "database/engine/Procedure.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <ctime>

using namespace dc;

namespace {

// A zone whose offset from UTC is not the workstation's, hours away.
QString zoneUnlikeTheWorkstations()
{
    return QDateTime::currentDateTime().offsetFromUtc() > 0 ? QStringLiteral("Etc/GMT+12")
                                                            : QStringLiteral("Pacific/Kiritimati");
}

// The database's own zone, which every new session starts in: the zone of
// a server set up elsewhere. Our own names, never outside text.
void setDatabaseZone(const QSqlDatabase &d, const QString &zone)
{
    db::exec(d, QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET TimeZone TO %L', "
                               "current_database(), '%1'); END $$")
                    .arg(zone));
}

// The workstation's zone (TZ) while it lives.
class WorkstationZone {
public:
    explicit WorkstationZone(const QByteArray &tz)
        : m_before(qgetenv("TZ"))
        , m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~WorkstationZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_before;
    bool m_wasSet;
};

// The server's clock read on `d` is the workstation's, to a few seconds.
bool clockReadsLocally(const QSqlDatabase &d)
{
    const QDateTime server = db::serverNow(d);
    return qAbs(server.secsTo(QDateTime::currentDateTime())) < 5;
}

} // namespace

// A venue's server may run in another time zone than its workstations.
class TstTimeZones : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A date-time or a date bound reaches the server as the text the rows
    // hold, whatever the session's zone: a value written is read back as it
    // was, and a key read from a row (with its milliseconds) finds that row.
    void boundDateTimesKeepTheirWallClock()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        if (t.isPostgres())
            db::exec(d, QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zoneUnlikeTheWorkstations()});
        db::exec(d, db::dialect(d).expandTokens(QStringLiteral(
                        "CREATE TABLE probe (k INTEGER, at {{DATETIME}}, fine TIMESTAMP(3), day {{DATE}})")));
        const QDateTime lastSecond(QDate(2025, 12, 31), QTime(23, 59, 59));
        const QDateTime withMs(QDate(2025, 10, 3), QTime(15, 47, 41, 250));
        const QDate day(2026, 1, 1);
        db::exec(d, QStringLiteral("INSERT INTO probe (k, at, fine, day) VALUES (1, ?, ?, ?), (2, ?, ?, ?)"),
                 {lastSecond, withMs, day, QDateTime(), QDateTime(), QDate()});

        QSqlQuery q = db::exec(d, QStringLiteral("SELECT at, fine, day FROM probe WHERE k = 1"));
        QVERIFY(q.next());
        QCOMPARE(db::toDateTime(q.value(0)), lastSecond);
        QCOMPARE(db::toDate(q.value(2)), day);
        const QVariant fineAsRead = q.value(1);
        q.finish();
        const QString byKey = QStringLiteral("SELECT k FROM probe WHERE at = ? AND fine = ? AND day = ?");
        QCOMPARE(db::scalar(d, byKey, {lastSecond, withMs, day}).toInt(), 1);
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT k FROM probe WHERE fine = ?"), {fineAsRead}).toInt(), 1);
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT k FROM probe WHERE at IS NULL AND fine IS NULL AND day IS NULL"))
                     .toInt(),
                 2);
    }

    // A server in another zone than the workstation's: the session reads
    // its clock, and its day, in the workstation's zone.
    void sessionReadsTheClockInTheWorkstationsZone()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("SQLite reads the workstation's own clock");
        setDatabaseZone(t.db(), zoneUnlikeTheWorkstations());
        const QSqlDatabase d = t.openExtra(QStringLiteral("elsewhere"));
        QVERIFY(d.isOpen());
        QVERIFY(clockReadsLocally(d));
        const QDate before = QDate::currentDate();
        const QDate today = db::toDate(db::scalar(d, QStringLiteral("SELECT ") + db::dialect(d).today()));
        QVERIFY(today == before || today == QDate::currentDate());
    }

    // A workstation zone the server refuses, or reads at another offset
    // than the workstation's clock: the session runs at the workstation's
    // present offset, and the log says so once.
    void aZoneTheServerReadsOtherwiseFallsBackToTheOffset_data()
    {
        QTest::addColumn<QByteArray>("tz");
        // The server refuses a path.
        QTest::newRow("a zone file named by its path") << QByteArray(":/usr/share/zoneinfo/Asia/Kolkata");
        // The C library reads a name this short as UTC, the server as UTC+8.
        QTest::newRow("a name read otherwise") << QByteArray("A-8");
    }
    void aZoneTheServerReadsOtherwiseFallsBackToTheOffset()
    {
        QFETCH(QByteArray, tz);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("SQLite reads the workstation's own clock");
        QString id;
        QStringList logged;
        db::setFailureLog([&logged](const QString &source, const QString &statement, const QString &) {
            logged << source + QLatin1Char(' ') + statement;
        });
        {
            const WorkstationZone zone(tz);
            id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
            setDatabaseZone(t.db(), zoneUnlikeTheWorkstations());
            for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
                const QSqlDatabase d = t.openExtra(name);
                QVERIFY(d.isOpen());
                QVERIFY(clockReadsLocally(d));
            }
        }
        db::setFailureLog({});
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(QLatin1Char('"') + id + QLatin1Char('"')), qPrintable(logged.first()));
    }
};

QTEST_GUILESS_MAIN(TstTimeZones)
#include "tst_time_zones.moc"
