/*
 * Tests the room call board: RoomCallBoardLogic, which loads areas, pages room tiles, counts call
 * statistics for the business day and paces refreshes and idle logouts, and the Tfrm_RoomCall form
 * that shows it. Each test gets a fresh SessionScope, and init resets the workstation globals the
 * board reads and turns any message into a warning. Form tests replace the static answerCalls and
 * callSoundSwitch hooks with lambdas over the test database and set them back to nullptr
 * afterwards, because the lambdas refer to a database that ends with the test. Tests where the day
 * matters pin the server clock.
 */
#include "core/login/IdleRelogin.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Dialect.h"
#include "database/engine/Procedure.h"
#include "database/engine/ServerClock.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/board/RoomCallBoardLogic.h"
#include "rooms/board/RoomCallBoardService.h"
#include "rooms/board/TRvnRoomStatusPanel_sh.h"
#include "rooms/board/Tfrm_RoomCall.h"

#include "database/demo/Demo.h"

#include "support/ErrorLogDay.h"
#include "support/LoseConnection.h"
#include "support/RoomFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::rooms;

namespace {

// Three areas; area "A区" holds 25 rooms, calls wait in three of them.
struct Venue {
    // Area ids: a holds the 25 rooms, b the single room B01, and c none.
    int a = 0, b = 0, c = 0;
    explicit Venue(const test::RoomFixture &f)
    {
        a = f.area(QStringLiteral("A区"));
        b = f.area(QStringLiteral("贵宾区"));
        // Created with 1 as its last argument; area lists leave it out, as areasOfTheWorkstation
        // shows.
        c = f.area(QStringLiteral("停用区"), 1);
        // Room ids A01 to A25 named V101 to V125; only A04 gets state 13, every other room 5.
        for (int n = 1; n <= 25; ++n)
            f.room(QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("V%1").arg(100 + n), a,
                   n == 4 ? 13 : 5);
        f.room(QStringLiteral("B01"), QStringLiteral("VIP1"), b, 1);
    }
};

// The idle monitor's clock in milliseconds, moved by idleLogoutOncePerStretch.
qint64 fakeNow = 0;

// The board where the login puts it: the whole of a 1024x768 screen.
bool showOnScreen(QWidget &board)
{
    // Tile counts and layout checks depend on this 1024x768 size at the origin.
    board.setGeometry(0, 0, 1024, 768);
    board.show();
    return QTest::qWaitForWindowExposed(&board);
}

} // namespace

class TstRoomCallBoard : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    void init()
    {
        // A fresh session per test keeps one test's login state out of the next.
        session.emplace();
        MachineAreaID.clear();
        MainRefreshTime = QStringLiteral("5");
        Main_Beep = QStringLiteral("1");
        LDWaitTime = -1;
        // Returning 1 answers any message without showing a box, so no test blocks; the warning
        // still shows in the output.
        setMessageHook([](const QString &text, int) {
            qWarning("unexpected message: %s", qPrintable(text));
            return 1;
        });
    }
    void cleanup() { session.reset(); }

    void areasOfTheWorkstation()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const Venue v(f);
        RoomCallBoardLogic logic(t.db());
        // A workstation area id gives just that area; -1 gives the all-areas entry with id -1
        // first, then the areas in use.
        const QList<RoomArea> own = logic.loadAreas(QString::number(v.b));
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.first().areaName, QStringLiteral("贵宾区"));
        const QList<RoomArea> all = logic.loadAreas(QStringLiteral("-1"));
        QCOMPARE(all.size(), 3); // the in-use areas after "全部区域"
        QCOMPARE(all.first().areaId, -1);
        QCOMPARE(all.first().areaName, QStringLiteral("全部区域"));
        // verticalCaption puts each character on its own line.
        QCOMPARE(RoomCallBoardLogic::verticalCaption(QStringLiteral("贵宾区")), QStringLiteral("贵\n宾\n区"));
        // A character outside the basic plane is a surrogate pair and stays whole on one line.
        QCOMPARE(RoomCallBoardLogic::verticalCaption(QStringLiteral("A\U00020000B")), QStringLiteral("A\n\U00020000\nB"));
    }

    void pagesTilesAndCalls()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const Venue v(f);
        const QDateTime now = f.serverNow();
        // Quotes and braces in the call text reach the tile exactly as stored.
        f.call(QStringLiteral("A01"), QStringLiteral("加冰 \"{{ROOM}}\" '"), QDateTime(now.date(), QTime(14, 5, 9)));
        f.callMinutesAgo(QStringLiteral("A02"), QStringLiteral("买单"), 7);
        // 200 characters, kept whole in the tile's call text.
        f.callMinutesAgo(QStringLiteral("A03"), QString(200, QChar(0x6c34)), 1);
        // The trailing 1 leaves this call answered, so A13 shows no call on page 2.
        f.callMinutesAgo(QStringLiteral("A13"), QStringLiteral("answered"), 3, 1);

        RoomCallBoardLogic logic(t.db());
        // 25 rooms at 12 a page give 3 pages, the last holding A25 alone.
        logic.setTilesPerPage(12);
        logic.refresh(v.a, QStringLiteral("10.0.0.1"));
        QCOMPARE(logic.pageCount(), 3);
        const TileContent first = logic.tile(1);
        QCOMPARE(first.status, 5);
        QCOMPARE(first.roomId, QStringLiteral("A01"));
        QCOMPARE(first.roomName, QStringLiteral("V101"));
        QVERIFY(first.called);
        // The call time is shown as the time of day, hh:mm:ss.
        QCOMPARE(first.callTime, QStringLiteral("14:05:09"));
        QCOMPARE(first.callText, QStringLiteral("加冰 \"{{ROOM}}\" '"));
        const TileContent second = logic.tile(2);
        // The clock may pass a minute between setting the call and the refresh, so 7 and 8 minutes
        // are both accepted.
        QVERIFY(second.waited == QStringLiteral("(7分钟)") || second.waited == QStringLiteral("(8分钟)"));
        QCOMPARE(logic.tile(3).callText.size(), 200);
        QVERIFY(!logic.tile(5).called);

        logic.setCurrentPage(2);
        QVERIFY(!logic.tile(1).called); // A13's call was answered
        logic.setCurrentPage(3);
        QCOMPARE(logic.tile(1).roomId, QStringLiteral("A25"));
        // Tiles past the last room have status 0, up to the page's last tile.
        QCOMPARE(logic.tile(2).status, 0);
        QCOMPARE(logic.tile(12).status, 0);

        // Answered: the next refresh shows no call on that room.
        logic.setCurrentPage(1);
        // The call is answered in the database; the logic sees it only on the next refresh.
        QVERIFY(db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("A01"), QStringLiteral("S1")).ok());
        logic.refresh(v.a, QStringLiteral("10.0.0.1"));
        QVERIFY(!logic.tile(1).called);
        QVERIFY(logic.tile(1).callTime.isEmpty());
        QVERIFY(logic.tile(2).called);

        // A smaller area brings the page back to 1.
        logic.setCurrentPage(3);
        // Area b has one room and so one page, so the page set to 3 falls back to 1.
        logic.refresh(v.b, QStringLiteral("10.0.0.1"));
        QCOMPARE(logic.currentPage(), 1);
        QCOMPARE(logic.tile(1).roomId, QStringLiteral("B01"));
    }

    void statisticsPages()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The pinned clock puts every call of the test in one business day.
        const db::ServerClockPin evening(QDateTime(QDate(2026, 6, 15), QTime(21, 0)));
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        const QDateTime now = f.serverNow();
        // Seven rooms, each of its own room type and with one call, give seven statistics rows.
        for (int n = 0; n < 7; ++n) {
            f.room(QStringLiteral("R%1").arg(n), QStringLiteral("V%1").arg(n), a, 5, QStringLiteral("型%1").arg(n));
            f.call(QStringLiteral("R%1").arg(n), QStringLiteral("x"), now);
        }
        RoomCallBoardLogic logic(t.db());
        logic.loadStatistics();
        // Five rows a page: 7 rows make 2 pages, the first asking for 5 rows and the second for 2.
        QCOMPARE(logic.callPageCount(), 2);
        QCOMPARE(logic.rowsAsked(), 5);
        QCOMPARE(logic.statistics().size(), 5);
        logic.nextCallPage();
        QCOMPARE(logic.callPage(), 2);
        QCOMPARE(logic.rowsAsked(), 2);
        QCOMPARE(logic.statistics().size(), 2);
        // Next on the last page stays there.
        logic.nextCallPage();
        QCOMPARE(logic.callPage(), 2);
        // Statistics shrink under the page shown: back to the last page.
        db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_ROOM SET RoomPriceName = '型0'"));
        logic.loadStatistics();
        QCOMPARE(logic.callPage(), 1);
        QCOMPARE(logic.rowsAsked(), 1);
        QCOMPARE(logic.statistics().first().callTimes, 7);
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_CallService"));
        // With no calls left the page is 0 and no rows are asked for.
        logic.loadStatistics();
        QCOMPARE(logic.callPage(), 0);
        QCOMPARE(logic.rowsAsked(), 0);
        QVERIFY(logic.statistics().isEmpty());
    }

    // The statistics count the calls of the present business day: a night
    // goes on past midnight, and the hours before the day begins belong to
    // the day before (or, when the day ends before it begins, to none).
    void statisticsFollowTheBusinessDay_data()
    {
        QTest::addColumn<int>("beginHour");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<QDateTime>>("calls");
        QTest::addColumn<int>("counted");
        // at(day, hour, minute) is a time on the base day moved by day days; the base is a leap
        // day, so day 1 crosses a month end.
        const auto at = [](int day, int hour, int minute) {
            return QDateTime(QDate(2028, 2, 29).addDays(day), QTime(hour, minute));
        };
        // Day begins and ends at 8, now just past midnight: the calls at 23:58 and 08:00 of day 0
        // count, 07:59 belongs to the day before, 2 in all.
        QTest::newRow("past midnight") << 8 << 8 << at(1, 0, 0).addSecs(30)
                                       << QList<QDateTime>{at(0, 23, 58), at(0, 8, 0), at(0, 7, 59)} << 2;
        // At 07:59 of day 1 the business day is still day 0's, so day 1 07:42 and day 0 08:00
        // count: 2.
        QTest::newRow("the morning before the day") << 8 << 8 << at(1, 7, 59)
                                                     << QList<QDateTime>{at(1, 7, 42), at(0, 8, 0), at(0, 7, 59)} << 2;
        // At 08:00 a new business day starts: only its 08:00 call counts, not 07:59.
        QTest::newRow("the day begun") << 8 << 8 << at(1, 8, 0)
                                       << QList<QDateTime>{at(1, 8, 0), at(1, 7, 59)} << 1;
        // Begin 10, end 6, now 07:00: of the two calls on either side of the end hour only one is
        // counted.
        QTest::newRow("a night ending at six") << 10 << 6 << at(1, 7, 0)
                                               << QList<QDateTime>{at(1, 5, 59), at(1, 6, 30)} << 1;
    }
    void statisticsFollowTheBusinessDay()
    {
        QFETCH(int, beginHour);
        QFETCH(int, endHour);
        QFETCH(QDateTime, now);
        QFETCH(QList<QDateTime>, calls);
        QFETCH(int, counted);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The clock is pinned before the fixture sets any call time.
        const db::ServerClockPin clock(now);
        const int begin = BusinessTimeBegin, end = BusinessTimeEnd;
        // The business hours are globals; the guard restores them even when a check returns early.
        const auto restore = qScopeGuard([&] {
            BusinessTimeBegin = begin;
            BusinessTimeEnd = end;
        });
        BusinessTimeBegin = beginHour;
        BusinessTimeEnd = endHour;
        test::RoomFixture f(t.db());
        f.room(QStringLiteral("R1"), QStringLiteral("V1"), f.area(QStringLiteral("A区")), 5, QStringLiteral("小包"));
        for (const QDateTime &call : calls)
            f.call(QStringLiteral("R1"), QStringLiteral("x"), call);
        RoomCallBoardLogic logic(t.db());
        logic.loadStatistics();
        QCOMPARE(logic.statistics().size(), 1);
        QCOMPARE(logic.statistics().first().callTimes, counted);
    }

    void ticks_data()
    {
        QTest::addColumn<QString>("mainRefreshTime");
        QTest::addColumn<QList<int>>("refreshTicks");
        // A refresh time of 5 refreshes on ticks 5, 9 and 13: the first after 5 ticks, then every
        // 4.
        QTest::newRow("5") << QStringLiteral("5") << QList<int>{5, 9, 13};
        // 0 and text that is no number fall back to the ticks of 5.
        QTest::newRow("0") << QStringLiteral("0") << QList<int>{5, 9, 13};
        QTest::newRow("abc") << QStringLiteral("abc") << QList<int>{5, 9, 13};
        // Spaces around the number are ignored; 2 refreshes on ticks 2, 3 and 4.
        QTest::newRow("2") << QStringLiteral(" 2 ") << QList<int>{2, 3, 4};
    }
    void ticks()
    {
        QFETCH(QString, mainRefreshTime);
        QFETCH(QList<int>, refreshTicks);
        // Built on an invalid database; these tests run no query.
        RoomCallBoardLogic logic{QSqlDatabase()};
        logic.setRefreshTime(mainRefreshTime);
        QList<int> refreshed;
        for (int tick = 1; refreshed.size() < 3; ++tick)
            if (logic.tick())
                refreshed << tick;
        QCOMPARE(refreshed, refreshTicks);
    }

    void idleLogoutOncePerStretch()
    {
        fakeNow = 0;
        // The monitor reads fakeNow, so idle time follows the loop's seconds instead of the real
        // clock.
        IdleMonitor::instance().setClock([] { return fakeNow; });
        IdleMonitor::instance().install();
        QWidget screen;
        screen.show();
        RoomCallBoardLogic logic{QSqlDatabase()};
        QList<int> logouts;
        for (int second = 0; second <= 70; ++second) {
            fakeNow = qint64(second) * 1000;
            // A press at second 40 restarts the idle stretch.
            if (second == 40) { // someone touches the screen
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(&screen, &press);
            }
            // With a 30 second limit the logout is due once at 30, and again only 30 seconds after
            // the press, at 70.
            if (logic.idleLogoutDue(IdleMonitor::instance().idleMs(), 30))
                logouts << second;
        }
        QCOMPARE(logouts, (QList<int>{30, 70}));
        // A limit of 0 or below disables idle logout.
        QVERIFY(!logic.idleLogoutDue(100000, 0));
        QVERIFY(!logic.idleLogoutDue(100000, -1));
    }

    // The board over the demo-like venue at 1024x768: tiles, calls, the
    // statistics, a click on a room without a call, on called rooms, an outage.
    void boardOnScreen()
    {
        const test::ErrorLogDay logDay;
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const Venue v(f);
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("加冰"), 7);
        f.callMinutesAgo(QStringLiteral("A04"), QStringLiteral("呼叫"), 4);
        f.callMinutesAgo(QStringLiteral("A06"), QStringLiteral("送果盘"), 2);
        f.callMinutesAgo(QStringLiteral("A07"), QStringLiteral("买单"), 12);
        f.callMinutesAgo(QStringLiteral("A09"), QStringLiteral("done"), 20, 9);
        QStringList answered;
        // Replaces the call dialog with a lambda that records the room and answers at once.
        Tfrm_RoomCall::answerCalls() = [&](QWidget *, const QString &roomId, const QString &) {
            answered << roomId;
            return db::BL_HV_ResponseRoomCall(t.db(), roomId, QStringLiteral("S1")).ok();
        };
        QList<bool> sound;
        // With Main_Beep "0" the sound switch is still set on exactly once when the board shows.
        Tfrm_RoomCall::callSoundSwitch() = [&](bool on) { sound << on; };
        Main_Beep = QStringLiteral("0");

        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QCOMPARE(sound, QList<bool>{true});
        QVERIFY(board.tileCount() >= 12);
        TRvnRoomStatusPanel_sh *first = board.tile(1);
        // RoomID() shows the room name V101, not the id A01.
        QCOMPARE(first->RoomID(), QStringLiteral("V101"));
        QCOMPARE(first->CallStatus(), int(tRoomCall));
        // The first tile starts selected.
        QVERIFY(first->selected());
        QCOMPARE(board.tile(4)->Status(), 13);
        QVERIFY(board.barText().isEmpty());
        // The picture is kept in the working directory.
        QVERIFY(board.grab().save(QStringLiteral("room_call_board.png")));

        QTest::mouseClick(board.tile(2), Qt::LeftButton); // no open call: selected, nothing opens
        QVERIFY(board.tile(2)->selected());
        QVERIFY(!first->selected());
        QVERIFY(answered.isEmpty());
        // A click on a called tile answers it through the hook, clears its call and empties its
        // second-row text.
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(answered, QStringList{QStringLiteral("A01")});
        QCOMPARE(first->CallStatus(), int(tCallEmpty));
        QVERIFY(first->SecRowLeftValue().isEmpty());

        // An outage: the bar says so, one log entry, no message box.
        db::exec(t.db(), QStringLiteral("DROP VIEW BL_V_RoomCallInfo"));
        // Two failed refreshes leave one log entry between them, as counted below.
        board.RefreshRoomStatusExecute();
        board.RefreshRoomStatusExecute();
        QVERIFY(board.barText().startsWith(QStringLiteral("呼叫信息刷新失败，错误信息：")));
        // The bar text does not name the database object.
        QVERIFY(!board.barText().contains(QStringLiteral("BL_V_RoomCallInfo"), Qt::CaseInsensitive));
        QFile log(test::ErrorLogDay::file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("Tfrm_RoomCall.RefreshRoomStatusExecute")), 1);
        // Hooks set back so no later test calls a lambda over this test's database.
        Tfrm_RoomCall::answerCalls() = nullptr;
        Tfrm_RoomCall::callSoundSwitch() = nullptr;
    }

    // The board stands below the login's title picture, the screen's whole
    // width, and fits there on the smallest screen.
    void boardBelowTheLoginTitle()
    {
        // A 1024x736 work area: the board starts 61 pixels down, full width, 736 - 61 = 675 high.
        const QRect workArea(0, 0, 1024, 768 - 32);
        const QRect at = RoomCallBoardGeometry(workArea);
        QCOMPARE(at, QRect(0, 61, 1024, 768 - 32 - 61));
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Tfrm_RoomCall board(t.db());
        // The board's minimum size must fit that area on this smallest screen.
        QVERIFY(board.minimumSizeHint().height() <= at.height());
        QVERIFY(board.minimumSizeHint().width() <= at.width());
    }

    // A call waits in a room whose state the room system sets while calling
    // (13, 18) or in an idle room (1): the board opens it, the answer is
    // recorded, the room's state recomputed, and the alert of the workstation
    // falls silent.
    void callAnsweredWhateverTheRoomState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("stateAfter");
        // States 13 and 18 fall back to 5 after the answer.
        QTest::newRow("13") << 13 << 5;
        QTest::newRow("18") << 18 << 5;
        // State 1 stays 1.
        QTest::newRow("1") << 1 << 1;
    }
    void callAnsweredWhateverTheRoomState()
    {
        QFETCH(int, state);
        QFETCH(int, stateAfter);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        f.room(QStringLiteral("A01"), QStringLiteral("V101"), a, state);
        // The workstation is registered for the area so BL_HV_GetCallServerInfo lists its waiting
        // call: one row before the click, none after.
        MachineIP = QStringLiteral("10.0.0.1");
        f.machine(MachineIP, QString::number(a));
        MachineAreaID = QString::number(a);
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("呼叫"), 2);
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), MachineIP).rows.size(), 1);
        QStringList answered;
        Tfrm_RoomCall::answerCalls() = [&](QWidget *, const QString &roomId, const QString &) {
            answered << roomId;
            return db::BL_HV_ResponseRoomCall(t.db(), roomId, QStringLiteral("S1")).ok();
        };

        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QCOMPARE(board.tile(1)->Status(), state);
        QCOMPARE(board.tile(1)->CallStatus(), int(tRoomCall));
        QTest::mouseClick(board.tile(1), Qt::LeftButton);
        // Cleared right after the click, before any check can return early.
        Tfrm_RoomCall::answerCalls() = nullptr;
        QCOMPARE(answered, QStringList{QStringLiteral("A01")});
        QCOMPARE(f.openCalls(QStringLiteral("A01")), 0);
        QCOMPARE(board.tile(1)->CallStatus(), int(tCallEmpty));
        QCOMPARE(board.tile(1)->Status(), stateAfter);
        // The workstation has no call left waiting.
        QVERIFY(db::BL_HV_GetCallServerInfo(t.db(), MachineIP).rows.isEmpty());
    }

    // The server ends the board's session (PostgreSQL) or the file goes
    // (SQLite): the bar says so; once the database is back the next refresh
    // reconnects and shows the calls again.
    void boardSurvivesLostDatabase()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const Venue v(f);
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("加冰"), 3);
        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QCOMPARE(board.tile(1)->CallStatus(), int(tRoomCall));

        // While lost, the refresh fails and the bar shows the failure.
        test::LoseConnection lost(t);
        board.RefreshRoomStatusExecute();
        QVERIFY(board.barText().startsWith(QStringLiteral("呼叫信息刷新失败，错误信息：")));
        // Once back, the next refresh reconnects, clears the bar and shows the call again.
        lost.back();
        board.RefreshRoomStatusExecute();
        QVERIFY(board.barText().isEmpty());
        QCOMPARE(board.tile(1)->CallStatus(), int(tRoomCall));
        QCOMPARE(board.tile(1)->RoomID(), QStringLiteral("V101"));
    }

    // A room answered whose state cannot then be recomputed: the error log
    // keeps the database's own text for it, not the words for the operator.
    void failedRecomputeLogsDatabaseText()
    {
        const test::ErrorLogDay logDay;
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const Venue v(f);
        f.callMinutesAgo(QStringLiteral("A01"), QStringLiteral("加冰"), 3);
        // Answers the call, then drops the call table so recomputing the room afterwards fails;
        // CASCADE also drops what depends on the table on PostgreSQL, and SQLite has no CASCADE
        // for DROP TABLE.
        Tfrm_RoomCall::answerCalls() = [&](QWidget *, const QString &roomId, const QString &) {
            const bool ok = db::BL_HV_ResponseRoomCall(t.db(), roomId, QStringLiteral("S1")).ok();
            db::exec(t.db(), db::dialectOf(t.db()) == db::Dialect::Postgres
                                 ? QStringLiteral("DROP TABLE BL_TBL_CallService CASCADE")
                                 : QStringLiteral("DROP TABLE BL_TBL_CallService"));
            return ok;
        };
        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QTest::mouseClick(board.tile(1), Qt::LeftButton);
        Tfrm_RoomCall::answerCalls() = nullptr;

        QFile log(test::ErrorLogDay::file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // The last entry for the recompute; section takes the line after the marker, split on
        // CRLF.
        const qsizetype at = text.lastIndexOf(QStringLiteral("error pas:[Tfrm_RoomCall.UpdateSingleRoomCurrentInfo]"));
        QVERIFY(at >= 0);
        const QString entry = text.mid(at).section(QStringLiteral("\r\n"), 1, 1);
        QVERIFY2(entry.contains(QStringLiteral(" database:[")), qPrintable(entry));
        // The entry holds the database text, not the failure message meant for the operator.
        QVERIFY2(!entry.contains(db::failureMessage(db::FailureKind::Other)), qPrintable(entry));
    }

    // The board in the skin with a room in every state, calls waiting and
    // areas with long names: area captions, pager captions and the
    // statistics read whole (the picture is kept).
    void everyStateReadable()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The calls and the statistics' day are read on one clock that stands still.
        const db::ServerClockPin evening(QDateTime(QDate(2026, 6, 15), QTime(21, 0)));
        test::RoomFixture f(t.db());
        const int first = f.area(QStringLiteral("一楼包厢区"));
        f.area(QStringLiteral("二楼豪华包厢区"));
        // Eighteen states, one room each, named 101 upward; rooms with i = 0, 4, 8, 12 and 16 have
        // a call that waited i + 1 minutes.
        const QList<int> states = {1, 2, 3, 4, 5, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
        const QStringList types = {QStringLiteral("小包"), QStringLiteral("中包"), QStringLiteral("豪华大包厢")};
        for (int i = 0; i < states.size(); ++i) {
            const QString id = QStringLiteral("R%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            f.room(id, QString::number(101 + i), first, states.at(i), types.at(i % types.size()));
            if (i % 4 == 0)
                f.callMinutesAgo(id, QStringLiteral("加冰块"), i + 1);
        }
        // The skin comes from the source tree found through DC_TEST_SOURCE_DIR.
        QFile skin(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/skin.qss"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        // The guard drops the style sheet even when a check returns early.
        const auto plainSkin = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        // -1 shows all areas: the all entry and the two areas give the three area buttons.
        MachineAreaID = QStringLiteral("-1");

        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QVERIFY(board.grab().save(QStringLiteral("room_call_board_states.png")));
        for (const char *name : {"btnArea1", "btnArea2", "btnArea3"}) {
            const auto *b = board.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(b && b->isVisible());
            // Area buttons must be tall enough for their captions, the other visible buttons wide
            // enough.
            QVERIFY2(b->height() >= b->sizeHint().height(), name);
        }
        for (QPushButton *b : board.findChildren<QPushButton *>())
            if (b->isVisible() && !b->objectName().startsWith(QLatin1String("btnArea")))
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));

        // A statistics row: the room type in red, the figures as they are.
        const CallStatisticsRow &stats = board.logic().statistics().first();
        QLabel *row = nullptr;
        // Keeps the first label that starts with the room-type caption.
        for (QLabel *l : board.findChildren<QLabel *>())
            if (l->text().startsWith(QStringLiteral("房型：")))
                row = row ? row : l;
        QVERIFY(row);
        QTextDocument shown;
        shown.setHtml(row->text());
        // Read as plain text the row holds room type, calls, timeouts and average minutes, as the
        // logic gives them.
        QCOMPARE(shown.toPlainText(), QStringLiteral("房型：%1\n呼叫次数：%2\n超时响应：%3\n平均响应：%4")
                                          .arg(stats.roomType)
                                          .arg(stats.callTimes)
                                          .arg(stats.timeOutTimes)
                                          .arg(stats.averageMinutes));
        // Only the room type is drawn in red.
        const QTextCursor type = shown.find(stats.roomType);
        QCOMPARE(type.charFormat().foreground().color(), QColor(Qt::red));
    }

    // The board over the demo venue at 1024x768 as the demo workstation
    // sees it: its rooms, calls waiting in rooms of several states and the
    // day's statistics; the call of the room in state 13 is answered and
    // silenced (the picture is kept).
    void screenshotOverDemo()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        MachineIP = db::demo::kDemoMachineIP;
        // The demo workstation's area, read from the machine table, is what the board filters on.
        MachineAreaID = db::scalar(t.db(), QStringLiteral("SELECT AreaID FROM BL_TBL_MachineUse WHERE MachineIP = ?"),
                                   {MachineIP})
                            .toString();
        Tfrm_RoomCall::answerCalls() = [&](QWidget *, const QString &roomId, const QString &) {
            return db::BL_HV_ResponseRoomCall(t.db(), roomId, QStringLiteral("1001")).ok();
        };
        Tfrm_RoomCall board(t.db());
        QVERIFY(showOnScreen(board));
        QHash<int, int> calledByState;
        TRvnRoomStatusPanel_sh *calling13 = nullptr;
        for (int i = 1; i <= board.tileCount(); ++i) {
            TRvnRoomStatusPanel_sh *tile = board.tile(i);
            if (tile->CallStatus() != int(tRoomCall))
                continue;
            ++calledByState[tile->Status()];
            if (tile->Status() == 13)
                calling13 = tile;
        }
        // At least three called rooms in state 5, and called rooms in states 1, 13 and 18.
        QVERIFY(calledByState.value(5) >= 3);
        QVERIFY(calledByState.contains(1) && calledByState.contains(13) && calledByState.contains(18));
        QVERIFY(!board.logic().statistics().isEmpty());
        QVERIFY(board.barText().isEmpty());
        QVERIFY(board.grab().save(QStringLiteral("room_call_board_demo.png")));

        // Calls waiting for this workstation before the click; answering one leaves one fewer.
        const int waiting = int(db::BL_HV_GetCallServerInfo(t.db(), MachineIP).rows.size());
        QVERIFY(calling13);
        QTest::mouseClick(calling13, Qt::LeftButton);
        // Cleared right after the click, before any check can return early.
        Tfrm_RoomCall::answerCalls() = nullptr;
        QCOMPARE(calling13->CallStatus(), int(tCallEmpty));
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), MachineIP).rows.size(), waiting - 1);
    }
};

QTEST_MAIN(TstRoomCallBoard)
#include "tst_room_call_board.moc"
