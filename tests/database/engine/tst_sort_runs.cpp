#include "database/engine/SortRuns.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstSortRuns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The page cache is held small only while the guard lives, and the
    // connection gets back the size it had, whatever that was.
    void holdsTheCacheSmallAndSetsItBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("as opened") << QString();
        QTest::newRow("set in pages") << QStringLiteral("3000");
        QTest::newRow("set in KiB") << QStringLiteral("-65536");
    }
    void holdsTheCacheSmallAndSetsItBack()
    {
        QFETCH(QString, before);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        if (t.isPostgres()) {
            // Nothing is sent: a pragma would fail there.
            {
                const db::SmallSortRuns runs(d);
            }
            QCOMPARE(db::scalar(d, QStringLiteral("SELECT 1")).toInt(), 1);
            return;
        }
        if (!before.isEmpty())
            db::exec(d, QStringLiteral("PRAGMA cache_size = ") + before);
        const qint64 had = db::scalar(d, QStringLiteral("PRAGMA cache_size")).toLongLong();
        {
            const db::SmallSortRuns runs(d);
            QCOMPARE(db::scalar(d, QStringLiteral("PRAGMA cache_size")).toLongLong(), -qint64(db::SmallSortRuns::kSortRunKiB));
        }
        QCOMPARE(db::scalar(d, QStringLiteral("PRAGMA cache_size")).toLongLong(), had);
    }
};

QTEST_GUILESS_MAIN(TstSortRuns)
#include "tst_sort_runs.moc"
