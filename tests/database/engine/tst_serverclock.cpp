#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstServerClock : public QObject {
    Q_OBJECT

    static QDateTime clockInSql(const QSqlDatabase &d)
    {
        return db::toDateTime(db::scalar(d, QStringLiteral("SELECT ") + db::dialect(d).now()));
    }
    static QDate dateInSql(const QSqlDatabase &d)
    {
        return db::toDate(db::scalar(d, QStringLiteral("SELECT ") + db::dialect(d).today()));
    }

private Q_SLOTS:
    // While a pin lives, the clock in C++ (with a connection or without) and
    // in statements reads the pinned moment (milliseconds dropped, as the server's clock runs to the second);
    // an inner pin gives way to the outer one, and after the last the real
    // clock runs again.
    void pinHoldsTheClockForItsScope()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        const QDateTime outer(QDate(2032, 2, 29), QTime(23, 59, 59));
        const QDateTime inner(QDate(2001, 1, 1), QTime(0, 30, 0));
        {
            const db::ServerClockPin pin(outer.addMSecs(700));
            QCOMPARE(db::serverNow(d), outer);
            QCOMPARE(db::serverNow(), outer);
            QCOMPARE(clockInSql(d), outer);
            QCOMPARE(dateInSql(d), outer.date());
            {
                const db::ServerClockPin again(inner);
                QCOMPARE(db::serverNow(d), inner);
                QCOMPARE(db::serverNow(), inner);
                QCOMPARE(clockInSql(d), inner);
                QCOMPARE(dateInSql(d), inner.date());
            }
            QCOMPARE(db::serverNow(d), outer);
            QCOMPARE(clockInSql(d), outer);
        }
        QVERIFY(!db::pinnedServerTime().isValid());
        const QDateTime real = db::serverNow(d);
        QVERIFY(real.isValid());
        QVERIFY(real != outer && real != inner);
        // Both reads of the real clock come from the server, a moment apart;
        // the one without a connection keeps to it.
        QVERIFY(qAbs(real.secsTo(clockInSql(d))) <= 2);
        QVERIFY(qAbs(real.secsTo(db::serverNow())) <= 2);
    }
};

QTEST_GUILESS_MAIN(TstServerClock)
#include "tst_serverclock.moc"
