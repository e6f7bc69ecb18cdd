/*
 * Tests that cards put on or taken from simulated readers in the database reach the program's
 * simulated card field and printer station through SimulatedReaderWatch. Cards can be put either
 * by the db functions or by the depositdb card command. Before each test, init sets the session to
 * the demo machine IP and chooses the simulator backend. It also answers every message box with OK
 * while recording its text, and resets the printer station. Refused puts report codes 1 to 3, and
 * a watch refuses to start on the hardware backend.
 */
#include "database/engine/DepositDbRun.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "database/members/cards/SimulatedReaders.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardValidation.h"
#include "members/cards/SimulatedReaderWatch.h"
#include "members/printers/PrinterStation.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::cards;

namespace {

// The simulator's card field, which the watch feeds.
drivers::SimulatedCardField &field()
{
    return cardDrivers().simulator();
}

QString cardOnField()
{
    return field().card() ? field().card()->data : QStringLiteral("<none>");
}

} // namespace

// Cards put on the demo workstation's simulated readers from outside the
// program (as `depositdb card` does) reach the running program's devices.
class TstSimulatedReaders : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;
    // Texts of every message shown by the code under test; the tests expect none.
    QStringList messages;

private Q_SLOTS:
    void init()
    {
        session.emplace();
        session->machine(db::demo::kDemoMachineIP);
        messages.clear();
        // Answering OK keeps any message from blocking the test, while the kept texts let tests
        // assert nothing was shown.
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return int(mrOk);
        });
        // Chosen before any watch starts. The last test switches to hardware, and this call sets
        // the simulator again for the next test.
        useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        // Clears any card the printer station kept from an earlier test.
        printers::resetPrinterStation();
    }
    void cleanup() { session.reset(); }

    // Put, take, put the same card again after the program had it taken
    // away; only a change is brought over, so what the program did to the
    // card meanwhile is not undone by the next look.
    void cardsComeAndGo()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        // Loads the demo data; the progress text written to the stream is not checked.
        db::demo::loadDemo(t.db(), out);
        const QString ip = db::demo::kDemoMachineIP;
        SimulatedReaderWatch watch;
        QVERIFY(watch.start());
        QCOMPARE(cardOnField(), QStringLiteral("<none>"));

        const db::ProcResult put = db::PutSimulatedCard(t.db(), ip, db::kSimulatedCardReader, QStringLiteral("80000002"));
        QVERIFY2(put.ok(), qPrintable(put.ErrorMessage + put.logText()));
        QTRY_COMPARE_WITH_TIMEOUT(cardOnField(), QStringLiteral("80000002"), 2000); // the timer looks by itself
        // The program changes the card while the database still holds 80000002, so the next look
        // finds no change and leaves the program's data as it is.
        field().cardForChange()->data = QStringLiteral("written by the program");
        watch.look();
        QCOMPARE(cardOnField(), QStringLiteral("written by the program"));

        QVERIFY(db::TakeSimulatedCard(t.db(), ip, db::kSimulatedCardReader).ok());
        watch.look();
        QCOMPARE(cardOnField(), QStringLiteral("<none>"));
        // Put by caption: the field gets the stored card's data 80001001, not the caption, and its
        // serial 3500001001.
        QVERIFY(db::PutSimulatedCard(t.db(), ip, db::kSimulatedCardReader, QStringLiteral("员工卡 80001001 王经理")).ok());
        watch.look();
        QCOMPARE(cardOnField(), QStringLiteral("80001001"));
        QCOMPARE(field().card()->serial, 3500001001u);
        // Removes the card only inside the program; the repeated put of the same card below is
        // still brought over by the next look.
        field().remove(); // taken away inside the program
        QVERIFY(db::PutSimulatedCard(t.db(), ip, db::kSimulatedCardReader, QStringLiteral("80001001")).ok());
        watch.look();
        QCOMPARE(cardOnField(), QStringLiteral("80001001"));

        // Another workstation's reader is not ours.
        QVERIFY(db::PutSimulatedCard(t.db(), QStringLiteral("192.168.1.102"), db::kSimulatedCardReader,
                                     QStringLiteral("80000003"))
                    .ok());
        watch.look();
        QCOMPARE(cardOnField(), QStringLiteral("80001001"));

        // The printer: the demo's rewritable card put in every machine, then taken out.
        printers::PrinterStation &station = printers::printerStation();
        // One put to the printer reader reaches the station's printers: natec gets the data as
        // track 2, trw the stored serial in hex.
        QVERIFY(db::PutSimulatedCard(t.db(), ip, db::kSimulatedCardPrinter, QStringLiteral("80000001")).ok());
        watch.look();
        QCOMPARE(station.natec.card()->track2, QByteArray("80000001"));
        QCOMPARE(station.trw.card()->serialHex, QStringLiteral("89ABCDEF"));
        QVERIFY(db::TakeSimulatedCard(t.db(), ip, db::kSimulatedCardPrinter).ok());
        watch.look();
        // Taking the card out empties each of the four printers checked here.
        QVERIFY(!station.trw.card() && !station.star.card() && !station.abs.card() && !station.natec.card());
        QVERIFY(messages.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("code");
        // Refusal codes: 1 for an unknown reader name, 2 for a missing card or a blank name, 3
        // when a caption matches two cards.
        QTest::newRow("unknown reader") << QStringLiteral("door") << QStringLiteral("80000002") << 1;
        QTest::newRow("no such card") << QStringLiteral("reader") << QStringLiteral("99999999") << 2;
        QTest::newRow("empty name") << QStringLiteral("reader") << QStringLiteral(" ") << 2;
        QTest::newRow("two cards") << QStringLiteral("reader") << QStringLiteral("twin") << 3;
    }
    void refusals()
    {
        QFETCH(QString, reader);
        QFETCH(QString, card);
        QFETCH(int, code);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Two rows share the caption twin, which makes a put by that caption ambiguous.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_SimulatedCard (Caption, CardData, CardSerial) VALUES "
                                        "('80000002', '80000002', 1), ('twin', 'A1', 2), ('twin', 'A2', 3)"));
        const db::ProcResult r = db::PutSimulatedCard(t.db(), QStringLiteral("10.0.0.1"), reader, card);
        QCOMPARE(r.ErrorCode, code);
        QVERIFY(!db::readSimulatedReader(t.db(), QStringLiteral("10.0.0.1"), db::kSimulatedCardReader).hasCard);
        // Taking from an unknown reader is refused with code 1 as well.
        QCOMPARE(db::TakeSimulatedCard(t.db(), QStringLiteral("10.0.0.1"), QStringLiteral("door")).ErrorCode, 1);
    }

    // The command a demo user types in a second terminal.
    void depositdbCardCommand()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        const QStringList machine{QStringLiteral("--machine"), db::demo::kDemoMachineIP};
        // Each run calls depositdb's card subcommand on the test database, with the demo machine
        // appended as --machine.
        const auto run = [&](const QStringList &command) { return test::runDepositDb(t, QStringList{QStringLiteral("card")} + command + machine); };

        // Before anyone touched it, the printer holds the card the deck puts there at start.
        test::ToolRun start = run({QStringLiteral("list")});
        // The list marks the card the demo puts in the printer at start and shows it as the
        // printer's content.
        QVERIFY2(start.out.contains(QStringLiteral("  80000001  视窗卡 80000001  (in the printer at start)\n")), qPrintable(start.out));
        QVERIFY2(start.out.contains(QStringLiteral("printer of 192.168.1.101: 视窗卡 80000001\n")), qPrintable(start.out));
        QCOMPARE(db::readSimulatedReader(t.db(), db::demo::kDemoMachineIP, db::kSimulatedCardPrinter).data,
                 QStringLiteral("80000001"));
        // After the take, the list shows the printer with no card put rather than the start card
        // again.
        QVERIFY(run({QStringLiteral("take"), QStringLiteral("printer")}).out.contains(QStringLiteral("holds no card")));
        QVERIFY2(run({QStringLiteral("list")}).out.contains(QStringLiteral("printer of 192.168.1.101: no card put\n")),
                 "an emptied printer stays empty");

        test::ToolRun r = run({QStringLiteral("put"), QStringLiteral("reader"), QStringLiteral("80001001")});
        QCOMPARE(r.exitCode, 0);
        // The output names the card by its caption, while the reader stores the number as its
        // data.
        QVERIFY2(r.out.contains(QStringLiteral("员工卡 80001001 王经理 lies on the reader of 192.168.1.101")), qPrintable(r.out));
        QCOMPARE(db::readSimulatedReader(t.db(), db::demo::kDemoMachineIP, db::kSimulatedCardReader).data,
                 QStringLiteral("80001001"));
        r = run({QStringLiteral("list")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("  80000102  未售会员卡 80000102 金卡\n")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("reader of 192.168.1.101: 员工卡 80001001 王经理\n")), qPrintable(r.out));
        // An unknown reader exits with 1 and a refused: message on stderr.
        r = run({QStringLiteral("put"), QStringLiteral("door"), QStringLiteral("80001001")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("refused: ")), qPrintable(r.err));
        r = run({QStringLiteral("take"), QStringLiteral("reader")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!db::readSimulatedReader(t.db(), db::demo::kDemoMachineIP, db::kSimulatedCardReader).hasCard);
        QCOMPARE(run({QStringLiteral("put"), QStringLiteral("reader")}).exitCode, 2); // usage
    }

    // A member card of the demo put on the reader is read by the member-card
    // tool and names its member; a workstation with real devices does not
    // look at all.
    void demoMemberCardReachesTheMember()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        // System parameters are loaded once the demo data exist.
        loadSystemParameters();
        SimulatedReaderWatch watch;
        QVERIFY(watch.start());
        QVERIFY(db::PutSimulatedCard(t.db(), db::demo::kDemoMachineIP, db::kSimulatedCardReader, QStringLiteral("80000002"))
                    .ok());
        watch.look();
        // The member-card tool is the demo machine's card-sort-1 row whose key name is F1.
        const int memberTool = GetSQLInt(QStringLiteral("SELECT CardToolID FROM BL_TBL_MachineCardToolSet "
                                                        "WHERE MachineIP = ? AND CardSortID = 1 AND KeyName = 'F1'"),
                                         {MachineIP});
        QString number;
        QString uid;
        // Reads from the simulated field through that tool; the number is then validated and
        // looked up to the customer the demo gives that card.
        QVERIFY(ReadCardNumber(1, memberTool, number, false, uid));
        QVERIFY(ValidateCard(0, 1, number));
        QCOMPARE(GetSQLString(QStringLiteral("SELECT CustomerName FROM RAZ_TBL_Customer WHERE CardNum = ?"), {number}),
                 QStringLiteral("王芳"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));

        // On the hardware backend a new watch refuses to start; init sets the simulator again for
        // the next test.
        useCardDeviceBackend(drivers::DeviceBackend::Hardware);
        SimulatedReaderWatch realDevices;
        QVERIFY(!realDevices.start());
    }
};

QTEST_MAIN(TstSimulatedReaders)
#include "tst_simulated_readers.moc"
