/*
 * Runs the depositdb tool against a fresh test database with malformed arguments and checks what
 * it answers and what it wrote. writtenRows reads the only two tables these commands write as one
 * sorted list, so a refused command must leave it empty. runWithRawArgument goes through /bin/sh
 * so the last argument reaches the tool as exact bytes, which QProcess's text arguments could not
 * carry.
 */
#include "DepositDbRun.h"
#include "database/engine/Sql.h"
#include "support/RoomFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

namespace {

// Each card test registers this address in BL_TBL_MachineUse, so it is the one address the tool
// may accept.
const QString kKnownMachine = QStringLiteral("10.0.0.7");

// What the commands could write: the readers' cards and the room calls.
QStringList writtenRows(const QSqlDatabase &d)
{
    QStringList rows;
    // Both tables' rows are folded into "key/value" texts so one sorted list can be compared with
    // a fixed expectation.
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT MachineIP || '/' || Reader FROM BL_TBL_SimulatedReaderCard "
                                             "UNION ALL SELECT RoomID || '/' || CallServiceInfo FROM BL_TBL_CallService"));
    while (q.next())
        rows << q.value(0).toString();
    rows.sort();
    return rows;
}

// depositdb with a last argument of raw bytes, as a shell passes them
// (QProcess would encode a text first).
test::ToolRun runWithRawArgument(const test::TestDatabase &t, const QStringList &command, const QByteArray &raw)
{
    QFile bytes(t.folder() + QStringLiteral("/argument"));
    // On a failed write the default ToolRun comes back, and its exit code of -1 fails the test's
    // check.
    if (!bytes.open(QIODevice::WriteOnly) || bytes.write(raw) != raw.size())
        return {};
    bytes.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BYTES"), bytes.fileName());
    p.setProcessEnvironment(env);
    // The "sh" fills $0, so "$@" begins at the tool's path; the file's bytes, substituted by
    // $(cat), become one argument after the command. For call 101 that makes it argument 7:
    // --config, its path, --home, the folder, call, 101, then the bytes.
    p.start(QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$@\" \"$(cat \"$BYTES\")\""), QStringLiteral("sh"),
                        QStringLiteral(DEPOSITDB), QStringLiteral("--config"), t.writeConfig(), QStringLiteral("--home"),
                        t.folder()}
                + command);
    // A run still going after 120 seconds, or one that crashed, reports exit code -1.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// depositdb takes text from whoever types the command: each argument is
// checked by its form before anything is written.
class TstDepositDbArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A workstation address is an IPv4 address the database knows; any
    // other is refused naming the argument, and nothing is written.
    void cardMachineAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("known") << kKnownMachine << 0 << QStringLiteral("lies on the reader of 10.0.0.7");
        QTest::newRow("unknown workstation") << QStringLiteral("10.0.0.8") << 1
                                             << QStringLiteral("--machine 10.0.0.8 is no workstation of this database");
        QTest::newRow("not an address") << QStringLiteral("10.0.0.256") << 1
                                        << QStringLiteral("--machine is not an IPv4 address");
        // A valid address followed by quotes and SQL text must be refused by its form, not matched
        // against the table.
        QTest::newRow("quoted") << QStringLiteral("10.0.0.7' OR '1'='1") << 1
                                << QStringLiteral("--machine is not an IPv4 address");
        QTest::newRow("10 kB") << QString(10240, QLatin1Char('1')) << 1
                               << QStringLiteral("--machine is not an IPv4 address");
        // A null address adds no --machine at all, so the tool must ask for the workstation.
        QTest::newRow("missing") << QString() << 1 << QStringLiteral("name the workstation");
    }
    void cardMachineAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP) VALUES (?)"), {kKnownMachine});
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_SimulatedCard (Caption, CardData, CardSerial) "
                                        "VALUES ('80000002', '80000002', 1)"));
        const QStringList machine = address.isNull() ? QStringList() : QStringList{QStringLiteral("--machine"), address};
        // Both commands run with the same address; only the put's output is checked for the
        // expected words, and the take is judged by its exit code and the rows it wrote.
        for (const QStringList &command : {QStringList{QStringLiteral("card"), QStringLiteral("put"),
                                                       QStringLiteral("reader"), QStringLiteral("80000002")},
                                           QStringList{QStringLiteral("card"), QStringLiteral("take"),
                                                       QStringLiteral("printer")}}) {
            const test::ToolRun run = test::runDepositDb(t, command + machine);
            QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
            QVERIFY2((run.out + run.err).contains(says) || command.at(1) == QLatin1String("take"),
                     qPrintable(run.out + run.err));
        }
        // On success each command writes one card row; sorted, the printer's comes before the
        // reader's.
        const QStringList expected = exitCode == 0
                                         ? QStringList{QStringLiteral("10.0.0.7/printer"), QStringLiteral("10.0.0.7/reader")}
                                         : QStringList();
        QCOMPARE(writtenRows(t.db()), expected);
    }

    // An argument that is no text (half a surrogate pair as a shell passes
    // it, a stray byte) or holds a control character is refused before the
    // database is opened, rather than stored changed.
    void argumentsThatAreNoText_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("half a surrogate pair") << QByteArray("\xed\xa0\x80x");
        QTest::newRow("a stray byte") << QByteArray("\xffx");
        QTest::newRow("a control character") << QByteArray("a\x01x");
        QTest::newRow("plain text is taken") << QByteArray("\xe6\x9c\x8d\xe5\x8a\xa1");
    }
    void argumentsThatAreNoText()
    {
        QFETCH(QByteArray, raw);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture rooms(t.db());
        rooms.room(QStringLiteral("101"), QStringLiteral("101"), rooms.area(QStringLiteral("A区")));
        const test::ToolRun run = runWithRawArgument(t, {QStringLiteral("call"), QStringLiteral("101")}, raw);
        // Only the last row's bytes decode to the text compared here, so it alone expects exit 0
        // and a stored call; the others expect exit 2 and nothing written.
        const bool text = QString::fromUtf8(raw) == QStringLiteral("服务");
        QVERIFY2(run.exitCode == (text ? 0 : 2), qPrintable(run.out + run.err));
        if (!text)
            QVERIFY2(run.err.contains(QStringLiteral("argument 7 holds a control character or bytes that are no UTF-8")),
                     qPrintable(run.err));
        QCOMPARE(writtenRows(t.db()), text ? QStringList{QStringLiteral("101/服务")} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TstDepositDbArguments)
#include "tst_depositdb_arguments.moc"
