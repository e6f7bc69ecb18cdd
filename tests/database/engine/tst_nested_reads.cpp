#include "database/engine/ResultRows.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

namespace {

const QString kRows = QStringLiteral("SELECT n FROM nested_rows WHERE n >= ? ORDER BY n");

void makeRows(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("CREATE TABLE nested_rows (n INTEGER PRIMARY KEY)"));
    db::exec(d, QStringLiteral("CREATE TABLE nested_log (n INTEGER)"));
    db::exec(d, QStringLiteral("INSERT INTO nested_rows (n) VALUES (1), (2), (3), (4)"));
}

// The statement a loop body runs for each row: a look-up of the same text,
// a look-up of another text, a statement without values, a log write.
void addInnerStatements()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("withRow");
    QTest::newRow("same text") << kRows << true;
    QTest::newRow("another text") << QStringLiteral("SELECT COUNT(*) FROM nested_rows WHERE n <= ?") << true;
    QTest::newRow("no values") << QStringLiteral("SELECT COUNT(*) FROM nested_rows") << false;
    QTest::newRow("log write") << QStringLiteral("INSERT INTO nested_log (n) VALUES (?)") << true;
}

QVariantList argsFor(bool withRow, int n)
{
    return withRow ? QVariantList{n} : QVariantList{};
}

} // namespace

// The PostgreSQL driver reads a forward-only query's rows from the server
// one at a time, and drops those not yet read when another statement runs
// on the connection: the first query then ends early without a failure.
// SQLite keeps every row. Reading a query to its end before the next
// statement is what keeps the rows on both.
class TstNestedReads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStatementRunWhileReadingEndsTheReadOnPostgres_data() { addInnerStatements(); }
    void aStatementRunWhileReadingEndsTheReadOnPostgres()
    {
        QFETCH(QString, sql);
        QFETCH(bool, withRow);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QSqlQuery outer = db::exec(d, kRows, {1});
        QList<int> read;
        if (t.isPostgres())
            QTest::ignoreMessage(QtWarningMsg, "QPSQLDriver::getResult: Query results lost - "
                                               "probably discarded on executing another SQL query.");
        while (outer.next()) {
            read << outer.value(0).toInt();
            db::exec(d, sql, argsFor(withRow, read.last()));
        }
        QCOMPARE(read, t.isPostgres() ? QList<int>({1}) : QList<int>({1, 2, 3, 4}));
    }

    void readingFirstKeepsEveryRow_data() { addInnerStatements(); }
    void readingFirstKeepsEveryRow()
    {
        QFETCH(QString, sql);
        QFETCH(bool, withRow);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QSqlQuery outer = db::exec(d, kRows, {1});
        const db::ResultRows rows = db::readAll(outer);
        QList<int> read;
        for (const db::ResultRow row : rows) {
            read << row.value(0).toInt();
            db::exec(d, sql, argsFor(withRow, read.last()));
        }
        QCOMPARE(read, QList<int>({1, 2, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(TstNestedReads)
#include "tst_nested_reads.moc"
