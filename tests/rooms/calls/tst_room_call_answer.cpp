/*
 * Tests the room-call answer dialog and the set-top-box messages it triggers: paging of a room's
 * open calls oldest first, recording an answer, the three spaced sends to the box, the login asked
 * for when nobody is logged in, and refusal when the call was already answered. RecordingStb puts
 * the recording fake library in the program folder under the name the program loads, points it at
 * a record file through an environment variable, and reads each recorded call back as a Send. Each
 * test starts from a fresh session made in init and dropped in cleanup.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/RoomLibraries.h"
#include "rooms/calls/RoomCallResponse.h"
#include "rooms/calls/TfrmRoomCallServiceInfo.h"

#include "support/ErrorLogDay.h"
#include "support/RecordMessages.h"
#include "support/RoomFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::rooms;

namespace {

constexpr int kWaitMs = 10000;

// One parsed record line; ms is the fake's monotonic clock in milliseconds, used to check the
// spacing between sends.
struct Send {
    QString address;
    int type = 0;
    QString text;
    qint64 ms = 0;
};

// The set-top-box library of the tests, in the program folder and loaded;
// what it was asked to send.
class RecordingStb {
public:
    explicit RecordingStb(const test::TestDatabase &t)
        : m_record(t.folder() + QStringLiteral("/stb-record.txt"))
    {
        // The copy has to come before LoadMsgToSTBLibrary so the load finds the recording library,
        // and the variable has to be set before any send, because the fake writes nothing and
        // returns 0 while it is unset.
        QFile::copy(QStringLiteral(RECORDING_STB), t.folder() + QLatin1Char('/') + kMsgToSTBFile);
        qputenv("DC_FAKE_STB_RECORD", m_record.toLocal8Bit());
        LoadMsgToSTBLibrary();
    }
    ~RecordingStb()
    {
        // Freeing the library and unsetting the variable leaves the next test without a loaded
        // library, which refusedOrRecorded relies on.
        FreeMsgToSTBLibrary();
        qunsetenv("DC_FAKE_STB_RECORD");
    }
    QList<Send> sends() const
    {
        QList<Send> out;
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // Pieces that do not split into exactly four tab-separated fields are skipped, such as the
        // empty piece after the last newline; a text holding a tab would be dropped too.
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> p = line.split('\t');
            if (p.size() == 4)
                out.append({QString::fromUtf8(p[0]), p[1].toInt(), QString::fromUtf8(p[2]), p[3].toLongLong()});
        }
        return out;
    }

private:
    QString m_record;
};

// Room A01 (box 10.0.0.21) with `calls` open calls a minute apart, oldest
// "call 1"; room B255 on a broadcast address; room C01 without one.
void venue(const test::RoomFixture &f, int calls)
{
    // The first room's name holds quotes and braces so the dialog is shown to display it verbatim.
    const int a = f.area(QStringLiteral("A区"));
    f.room(QStringLiteral("A01"), QStringLiteral("V'101 \"{{x}}\""), a, 5, QStringLiteral("小包"), QStringLiteral("10.0.0.21"));
    f.room(QStringLiteral("B255"), QStringLiteral("B255"), a, 5, QStringLiteral("小包"), QStringLiteral("10.0.0.255"));
    f.room(QStringLiteral("C01"), QStringLiteral("C01"), a);
    // Call n is placed 100 - n minutes ago, so call 1 is the oldest (99 minutes) and call 12 the
    // newest (88 minutes).
    for (int n = 1; n <= calls; ++n)
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("call %1").arg(n), 100 - n);
}

// Empty fields are unused slots on a short page, so only filled ones are joined.
QString shownCalls(const TfrmRoomCallServiceInfo &d)
{
    QStringList texts;
    for (const QLineEdit *e : d.callTexts)
        if (!e->text().isEmpty())
            texts << e->text();
    return texts.join(QLatin1Char(','));
}

} // namespace

class TstRoomCallAnswer : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    void init()
    {
        // Staff S1 is logged in with login type 0 unless a test changes it.
        session.emplace();
        session->staff(QStringLiteral("S1")).loginType(0);
        // Per the loginForTheAnswer rows, -1 means no idle time; the askLogin hook fails any test
        // where an answer wrongly asks for a login, and the message hook only warns, answering 1.
        LDWaitTime = -1;
        TfrmRoomCallServiceInfo::askLogin() = [](int) { QFAIL("no login expected"); };
        setMessageHook([](const QString &text, int) {
            qWarning("unexpected message: %s", qPrintable(text));
            return 1;
        });
    }
    void cleanup() { session.reset(); }

    void pagesOldestFirst()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const test::RoomFixture f(t.db());
        // Twelve calls at five per page give three pages: 5, 5 and 2.
        venue(f, 12);
        TfrmRoomCallServiceInfo d(t.db(), QStringLiteral("A01"), QStringLiteral("V'101 \"{{x}}\""));
        d.show();
        QCOMPARE(d.lbl_RoomName->text(), QStringLiteral("V'101 \"{{x}}\""));
        QCOMPARE(d.lbl_PageNum->text(), QStringLiteral("1/3页"));
        QCOMPARE(shownCalls(d), QStringLiteral("call 1,call 2,call 3,call 4,call 5"));
        QVERIFY(!d.btn_Pre->isEnabled());
        QVERIFY(d.btn_Next->isEnabled());
        QTest::mouseClick(d.btn_Next, Qt::LeftButton);
        QCOMPARE(d.lbl_PageNum->text(), QStringLiteral("2/3页"));
        QCOMPARE(shownCalls(d), QStringLiteral("call 6,call 7,call 8,call 9,call 10"));
        QTest::mouseClick(d.btn_Next, Qt::LeftButton);
        QCOMPARE(d.lbl_PageNum->text(), QStringLiteral("3/3页"));
        QCOMPARE(shownCalls(d), QStringLiteral("call 11,call 12"));
        QVERIFY(d.btn_Pre->isEnabled());
        QVERIFY(!d.btn_Next->isEnabled());
        QVERIFY(d.callTimes.first()->text().contains(QLatin1Char(':')));
        // The screenshot lands in the working directory; a failed save fails the test.
        QVERIFY(d.grab().save(QStringLiteral("room_call_answer.png")));

        // Answered elsewhere meanwhile: the page falls back to the last
        // one left; a room with none left shows no page.
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_CallService WHERE CallServiceInfo NOT IN "
                                        "('call 1', 'call 2', 'call 3', 'call 4')"));
        // Clicking Pre from page 3 re-reads the calls: four are left, so the page count drops to
        // one and the dialog shows that page.
        QTest::mouseClick(d.btn_Pre, Qt::LeftButton);
        QCOMPARE(d.lbl_PageNum->text(), QStringLiteral("1/1页"));
        QCOMPARE(shownCalls(d), QStringLiteral("call 1,call 2,call 3,call 4"));
        // Answering by S2 leaves A01 with no open call, so a new dialog shows 0/0 and disables
        // both buttons.
        QVERIFY(db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("A01"), QStringLiteral("S2")).ok());
        TfrmRoomCallServiceInfo none(t.db(), QStringLiteral("A01"), QStringLiteral("V101"));
        none.show();
        QCOMPARE(none.lbl_PageNum->text(), QStringLiteral("0/0页"));
        QCOMPARE(shownCalls(none), QString());
        QVERIFY(!none.btn_Pre->isEnabled());
        QVERIFY(!none.btn_Next->isEnabled());

        // A text with quotes and braces shows as it is.
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("'); DROP TABLE x; -- {{ROOM}}"), 0);
        TfrmRoomCallServiceInfo again(t.db(), QStringLiteral("A01"), QStringLiteral("V101"));
        again.show();
        QCOMPARE(shownCalls(again), QStringLiteral("'); DROP TABLE x; -- {{ROOM}}"));
    }

    // An answer while a staff member is logged in: recorded, the dialog
    // closes with 1, the box gets "Service Answer" three times, 50 ms apart.
    void answerSendsThreeTimes()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const test::RoomFixture f(t.db());
        venue(f, 2);
        RecordingStb stb(t);
        TfrmRoomCallServiceInfo d(t.db(), QStringLiteral("A01"), QStringLiteral("V101"));
        d.show();
        QTest::mouseClick(d.btn_ResponseCall, Qt::LeftButton);
        // Result 1 and a hidden dialog mean the answer was accepted and the dialog closed.
        QCOMPARE(d.result(), 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.openCalls(QStringLiteral("A01")), 0);
        // Both open calls are marked as answered by the logged-in S1.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CallService WHERE ResponseStaffID = 'S1'"))
                     .toInt(),
                 2);
        // The sends are spread over time, so the count is polled until it reaches three.
        QTRY_COMPARE_WITH_TIMEOUT(stb.sends().size(), 3, kWaitMs);
        const QList<Send> sends = stb.sends();
        for (const Send &s : sends) {
            QCOMPARE(s.address, QStringLiteral("10.0.0.21"));
            QCOMPARE(s.type, 20);
            QCOMPARE(s.text, QStringLiteral("Service Answer"));
        }
        // At least 45 ms between neighbours allows for timer slack around the 50 ms spacing.
        QVERIFY(sends[1].ms - sends[0].ms >= 45);
        QVERIFY(sends[2].ms - sends[1].ms >= 45);
        // Waiting 200 ms and counting again shows no fourth send follows.
        QTest::qWait(200);
        QCOMPARE(stb.sends().size(), 3);
    }

    void whatIsSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("library");
        QTest::addColumn<int>("sends");
        // Type 20 to a .255 address gives no send while types 3 and 5 to it do; an empty address
        // or a freed library give none, yet SendRoomMessage returns true in every row.
        QTest::newRow("20 to a box") << QStringLiteral("10.0.0.21") << 20 << true << 3;
        QTest::newRow("20 to .255") << QStringLiteral("10.0.0.255") << 20 << true << 0;
        QTest::newRow("3 to .255") << QStringLiteral("10.0.0.255") << 3 << true << 3;
        QTest::newRow("5 to .255") << QStringLiteral("10.0.0.255") << 5 << true << 3;
        QTest::newRow("empty address") << QString() << 20 << true << 0;
        QTest::newRow("no library") << QStringLiteral("10.0.0.21") << 20 << false << 0;
    }
    void whatIsSent()
    {
        QFETCH(QString, address);
        QFETCH(int, type);
        QFETCH(bool, library);
        QFETCH(int, sends);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        RecordingStb stb(t);
        if (!library)
            FreeMsgToSTBLibrary();
        QVERIFY(SendRoomMessage(address, type, QStringLiteral("Service Answer")));
        // A fixed wait, since the sends are spaced out; 300 ms covers three sends 50 ms apart.
        QTest::qWait(300);
        QCOMPARE(stb.sends().size(), sends);
    }

    // Nobody logged in: the answer asks for a login of the workstation's
    // type. A cancelled login records nothing and leaves the dialog open; a
    // login made for the answer ends with the dialog unless an idle time
    // logs it out.
    void loginForTheAnswer_data()
    {
        QTest::addColumn<bool>("loginSucceeds");
        QTest::addColumn<int>("ldWaitTime");
        QTest::addColumn<bool>("loggedInAfter");
        QTest::newRow("cancelled") << false << -1 << false;
        QTest::newRow("logged in, no idle time") << true << -1 << false;
        QTest::newRow("logged in, idle time 0") << true << 0 << false;
        QTest::newRow("logged in, idle time 30") << true << 30 << true;
    }
    void loginForTheAnswer()
    {
        QFETCH(bool, loginSucceeds);
        QFETCH(int, ldWaitTime);
        QFETCH(bool, loggedInAfter);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const test::RoomFixture f(t.db());
        venue(f, 1);
        // Nobody logged in, workstation login type 1: the answer must ask once, with type 1.
        session->loggedOut().loginType(1);
        LDWaitTime = ldWaitTime;
        QList<int> asked;
        // Stands in for the login dialog: success logs S7 in, cancelling leaves the session logged
        // out.
        TfrmRoomCallServiceInfo::askLogin() = [&](int type) {
            asked << type;
            if (loginSucceeds)
                session->staff(QStringLiteral("S7"));
        };
        TfrmRoomCallServiceInfo d(t.db(), QStringLiteral("C01"), QStringLiteral("C01"));
        // The call is added after the dialog is built; C01 has no box address, yet the answer
        // still closes the call.
        f.callMinutesAgo(QStringLiteral("C01"), QStringLiteral("买单"), 1); // no box: the answer still counts
        d.show();
        QTest::mouseClick(d.btn_ResponseCall, Qt::LeftButton);
        QCOMPARE(asked, QList<int>{1});
        QCOMPARE(f.openCalls(QStringLiteral("C01")), loginSucceeds ? 0 : 1);
        QCOMPARE(d.isVisible(), !loginSucceeds);
        // Only the idle time of 30 keeps the login after the answer; with -1 or 0 the login made
        // for the answer ends.
        QCOMPARE(LoggedIn, loggedInAfter);
    }

    // The answer is refused when another workstation answered first; it is
    // kept when only the message to the box fails.
    void refusedOrRecorded()
    {
        const test::ErrorLogDay logDay;
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const test::RoomFixture f(t.db());
        venue(f, 1);
        QStringList messages;
        test::recordMessages(messages);
        TfrmRoomCallServiceInfo d(t.db(), QStringLiteral("A01"), QStringLiteral("V101"));
        d.show();
        // Another workstation (S2) answers first, so the click finds no open call: the two
        // messages come in that order and the dialog stays open.
        QVERIFY(db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("A01"), QStringLiteral("S2")).ok());
        QTest::mouseClick(d.btn_ResponseCall, Qt::LeftButton);
        QCOMPARE(messages, (QStringList{db::kNoOpenCall, QStringLiteral("响应呼叫失败！")}));
        QVERIFY(d.isVisible());

        // No set-top-box library: recorded all the same, the failure logged.
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("再来一打"), 0);
        messages.clear();
        QTest::mouseClick(d.btn_ResponseCall, Qt::LeftButton);
        QCOMPARE(d.result(), 1);
        QVERIFY(messages.isEmpty());
        QCOMPARE(f.openCalls(QStringLiteral("A01")), 0);
        QFile log(test::ErrorLogDay::file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("SendMsgToSTB is not loaded")));
        // GetRoomIP gives an empty text for a room without a box, for an empty room id, and for a
        // quoted id that would match every row if pasted into SQL.
        QCOMPARE(GetRoomIP(t.db(), QStringLiteral("C01")), QString());
        QCOMPARE(GetRoomIP(t.db(), QString()), QString());
        QCOMPARE(GetRoomIP(t.db(), QStringLiteral("A01' OR '1'='1")), QString());
    }
};

QTEST_MAIN(TstRoomCallAnswer)
#include "tst_room_call_answer.moc"
