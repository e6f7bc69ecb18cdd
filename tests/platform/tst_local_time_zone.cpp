#include "platform/LocalTimeZone.h"

#include <QDateTime>
#include <QtTest>

using namespace dc;

// Pinning the zone changes which file the C library checks, never the zone:
// local times convert to the same instants before and after, and a TZ the
// user set stays as it is.
class TstLocalTimeZone : public QObject {
    Q_OBJECT

    // Offsets of local times around the year (both sides of any summer time).
    static QList<int> offsets()
    {
        QList<int> seen;
        for (int month = 1; month <= 12; ++month)
            seen << QDateTime(QDate(2026, month, 15), QTime(12, 0)).offsetFromUtc();
        return seen;
    }

private Q_SLOTS:
    void keepsTheZone()
    {
        const QByteArray before = qgetenv("TZ");
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        qunsetenv("TZ");
        tzset();
        const QList<int> unpinned = offsets();
        PinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArrayLiteral(":/etc/localtime"));
        QCOMPARE(offsets(), unpinned);

        qputenv("TZ", "Asia/Shanghai");
        PinLocalTimeZone();
        QCOMPARE(qgetenv("TZ"), QByteArrayLiteral("Asia/Shanghai"));

        if (wasSet)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
};

QTEST_GUILESS_MAIN(TstLocalTimeZone)
#include "tst_local_time_zone.moc"
