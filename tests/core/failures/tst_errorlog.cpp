/*
 * Tests WriteErrorLog against a fake clock. Entries are appended to error/yyyyMMdd.txt under the
 * program folder, and the clock's date picks the file. Each entry is four CRLF lines: time, the
 * pas name, the message with any database text after it, and a 51-dash separator. The second test
 * shows that line breaks inside texts become spaces, and that the database text keeps only its
 * primary message, without DETAIL, LINE or any quoted value.
 */
#include "platform/AppPaths.h"
#include "core/failures/ErrorLog.h"

#include <QtTest>

using namespace dc;

namespace {
// What the installed clock returns; each test sets it before every write.
QDateTime g_now;
QDateTime fakeNow() { return g_now; }
} // namespace

class TstErrorLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entriesAppendAndRollOverAtMidnight()
    {
        QTemporaryDir dir;
        AppPaths::setProgramFolder(dir.path());
        // Installed before the first write and reset to nullptr before the test ends, so later
        // code uses real time.
        setErrorLogClock(&fakeNow);
        // One second before midnight: the first two entries share a file, and the write two
        // seconds later lands in the next day's file.
        g_now = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59));
        WriteErrorLog(QStringLiteral("SELECT 1"), QStringLiteral("UnitPub"));
        WriteErrorLog(QStringLiteral("SELECT 2"), QStringLiteral("UnitPub"), QStringLiteral("no such table"));
        g_now = QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1));
        WriteErrorLog(QStringLiteral("SELECT 3"), QStringLiteral("uPublicData"));
        setErrorLogClock(nullptr);

        QFile first(dir.filePath(QStringLiteral("error/20260301.txt")));
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QString dashes(51, QLatin1Char('-'));
        // The third argument is optional: the entry without it has no database part.
        const QString expected = QStringLiteral("error time:[2026-03-01 23:59:59]\r\nerror pas:[UnitPub]\r\n"
                                                "error message:[SELECT 1]\r\n")
            + dashes + QStringLiteral("\r\nerror time:[2026-03-01 23:59:59]\r\nerror pas:[UnitPub]\r\n"
                                      "error message:[SELECT 2] database:[no such table]\r\n")
            + dashes + QStringLiteral("\r\n");
        QCOMPARE(QString::fromUtf8(first.readAll()), expected);
        QFile second(dir.filePath(QStringLiteral("error/20260302.txt")));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QVERIFY(second.readAll().startsWith("error time:[2026-03-02 00:00:01]\r\nerror pas:[uPublicData]"));
        // Resets the program folder before the temporary folder is deleted.
        AppPaths::setProgramFolder({});
    }

    // The server's DETAIL and the statement as it received it quote bound
    // values; an entry keeps four lines whatever the texts hold.
    void entryHoldsNoValuesAndStaysFourLines()
    {
        QTemporaryDir dir;
        AppPaths::setProgramFolder(dir.path());
        setErrorLogClock(&fakeNow);
        g_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        // Holds line breaks in the SQL and the pas name, plus DETAIL and LINE lines that quote the
        // bound value; all of these must be kept out of the log.
        WriteErrorLog(QStringLiteral("INSERT INTO RAZ_TBL_Client (RelationPhone)\nVALUES (?)"), QStringLiteral("Unit\r\nX"),
                      QStringLiteral("ERROR:  duplicate key value violates unique constraint \"uq_phone\"\n"
                                     "DETAIL:  Key (relationphone)=(13800138000) already exists.\n"
                                     "LINE 1: EXECUTE qpsqlpstmt_1 ('13800138000')"));
        // The database text quotes a value after "at or near"; only the words before it are
        // expected to be kept.
        WriteErrorLog(QStringLiteral("SELECT ?"), QStringLiteral("UnitPub"),
                      QStringLiteral("ERROR:  unterminated quoted string at or near \"'O'Brien\"\nLINE 1: ..."));
        setErrorLogClock(nullptr);
        QFile f(errorLogFileFor(g_now.date()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(!text.contains(QLatin1String("13800138000")));
        QVERIFY(!text.contains(QLatin1String("Brien")));
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Two entries of four lines each make 8 lines, so index 1 is the first entry's pas, 2 its
        // message and 6 the second entry's message.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(1), QStringLiteral("error pas:[Unit X]"));
        QCOMPARE(lines.at(2), QStringLiteral("error message:[INSERT INTO RAZ_TBL_Client (RelationPhone) VALUES (?)] "
                                             "database:[duplicate key value violates unique constraint \"uq_phone\"]"));
        QCOMPARE(lines.at(6), QStringLiteral("error message:[SELECT ?] database:[unterminated quoted string]"));
        AppPaths::setProgramFolder({});
    }
};

QTEST_GUILESS_MAIN(TstErrorLog)
#include "tst_errorlog.moc"
