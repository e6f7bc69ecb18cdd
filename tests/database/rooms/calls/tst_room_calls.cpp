/*
 * Tests the room-call service: the view of each room's oldest open call, answering a room's calls,
 * the room list by area, the calls a workstation's board shows, statistics per room type,
 * recording a call and recomputing a room's state, and the messages reads give when the database
 * cannot be reached. RoomFixture seeds areas, rooms, machines and calls, and times the calls
 * against the server clock. The concurrent test has eight workstations answer one room at once,
 * and LoseConnection makes the reads in the last test fail.
 */
#include "database/rooms/calls/RoomCalls.h"

#include "support/LoseConnection.h"
#include "support/RoomFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

#include <atomic>

using namespace dc;

class TstRoomCalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The view gives one row per room: its oldest open call and the minutes
    // it waited by the server's clock; answered calls and other rooms' calls
    // do not mix in.
    void viewShowsEachRoomsOldestOpenCall()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        // area() returns the new area's id, and room() takes that id as the room's area.
        const int a = f.area(QStringLiteral("A区"));
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a);
        f.room(QStringLiteral("102"), QStringLiteral("V102"), a);
        // The trailing 1 marks this call as answered, so the view skips it even though it is 101's
        // oldest call.
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("answered"), 30, 1);
        // Of 101's two open calls, the seven-minute-old one is shown, not the two-minute-old one.
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("加冰"), 7);
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("later"), 2);
        f.callMinutesAgo(QStringLiteral("102"), QStringLiteral("买单"), 0);

        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT RoomID, CallServiceInfo, ResponseDelay FROM BL_V_RoomCallInfo "
                                                      "ORDER BY RoomID"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("加冰"));
        // The clock may turn a minute between the insert and the read.
        QVERIFY(q.value(2).toInt() == 7 || q.value(2).toInt() == 8);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("买单"));
        // 102's call was placed just now, so its delay is 0, or 1 if a minute boundary passes.
        QVERIFY(q.value(2).toInt() <= 1);
        // There is no third row: rooms without an open call do not appear.
        QVERIFY(!q.next());
    }

    void answerClosesTheRoomsOpenCallsAndRefusesARoomWithNone()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a);
        f.room(QStringLiteral("102"), QStringLiteral("V102"), a);
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("one"), 3);
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("two"), 1);
        f.callMinutesAgo(QStringLiteral("102"), QStringLiteral("other"), 1);

        // S7 is stored as ResponseStaffID on each call this answer closes.
        const db::ProcResult r = db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("101"), QStringLiteral("S7"));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // One answer closes both of 101's open calls and leaves 102's call open.
        QCOMPARE(f.openCalls(QStringLiteral("101")), 0);
        QCOMPARE(f.openCalls(QStringLiteral("102")), 1);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CallService WHERE ResponseStaffID = 'S7' "
                                                   "AND ResponseDatetime IS NOT NULL"))
                     .toInt(),
                 2);

        // Each of these is refused the same way: 101 again because nothing is left open, 999 as an
        // unknown room, an empty room id, and a quoted text that is matched as a room id and finds
        // nothing.
        for (const QString &room : {QStringLiteral("101"), QStringLiteral("999"), QString(), QStringLiteral("x' OR '1'='1")}) {
            const db::ProcResult again = db::BL_HV_ResponseRoomCall(t.db(), room, QStringLiteral("S7"));
            QCOMPARE(again.ErrorCode, 1);
            QCOMPARE(again.ErrorMessage, db::kNoOpenCall);
        }
        // None of the refused answers touched 102's call.
        QCOMPARE(f.openCalls(QStringLiteral("102")), 1);
    }

    // Eight workstations answer the same room at once: exactly one answer is
    // recorded, every other one is refused as having nothing to answer.
    void concurrentAnswersRecordOne()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a);
        // Five rounds, each adding two fresh open calls, repeat the race.
        for (int round = 0; round < 5; ++round) {
            f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("one"), 2);
            f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("two"), 1);
            std::atomic<int> answered = 0;
            const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
                // Each workstation answers under the last ten characters of its name as the staff
                // id.
                const db::ProcResult r = db::BL_HV_ResponseRoomCall(w.db, QStringLiteral("101"), w.name.right(10));
                if (r.ok())
                    ++answered;
                else if (r.ErrorMessage != db::kNoOpenCall)
                    w.fail(r.ErrorMessage);
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
            QCOMPARE(answered.load(), 1);
            // With two calls per round, ids above round × 2 are this round's pair; in round 2 that
            // is ids 5 and 6. One staff id across both calls means a single answer closed them.
            QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(DISTINCT ResponseStaffID) FROM BL_TBL_CallService "
                                                       "WHERE IsResponse = 1 AND CallServiceID > ?"),
                                {round * 2})
                         .toInt(),
                     1);
            QCOMPARE(f.openCalls(QStringLiteral("101")), 0);
        }
    }

    void roomListByAreaAndCallsByWorkstation()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        const int b = f.area(QStringLiteral("B区"));
        // The trailing 1 takes this area out of use, and its room 301 is left out of the room
        // list.
        const int closed = f.area(QStringLiteral("停用"), 1);
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a);
        // Room 201 is given state 1, which the list reports back as RoomState.
        f.room(QStringLiteral("201"), QStringLiteral("V201"), b, 1);
        f.room(QStringLiteral("301"), QStringLiteral("V301"), closed);
        f.machine(QStringLiteral("10.0.0.5"), QString::number(b));
        f.machine(QStringLiteral("10.0.0.6"), QStringLiteral("-1"));
        f.machine(QStringLiteral("10.0.0.7"), QStringLiteral("A")); // a cabinet area's code, not a room area
        f.machine(QStringLiteral("10.0.0.8"), QString::number(a));
        f.callMinutesAgo(QStringLiteral("101"), QStringLiteral("a"), 1);
        f.callMinutesAgo(QStringLiteral("301"), QStringLiteral("closed area"), 1);

        auto ids = [](const db::ProcResult &r) {
            QStringList out;
            for (const QSqlRecord &row : r.rows)
                out << row.value(QStringLiteral("RoomID")).toString();
            return out;
        };
        db::RoomListInput in;
        // -1 lists the rooms of every area in use, in RoomID order.
        in.roomAreaCond = QStringLiteral("-1");
        QCOMPARE(ids(db::BL_HV_GetRoomCurrentInfo(t.db(), in)), (QStringList{QStringLiteral("101"), QStringLiteral("201")}));
        in.roomAreaCond = QString::number(b);
        const db::ProcResult areaB = db::BL_HV_GetRoomCurrentInfo(t.db(), in);
        QCOMPARE(ids(areaB), QStringList{QStringLiteral("201")});
        QCOMPARE(areaB.rows.first().value(QStringLiteral("RoomState")).toInt(), 1);
        // A condition that is not a plain area id is refused with ErrorCode 1.
        in.roomAreaCond = QStringLiteral("1; DROP TABLE RAZ_TBL_ROOM");
        QCOMPARE(db::BL_HV_GetRoomCurrentInfo(t.db(), in).ErrorCode, 1);

        // The calls that sound are those the workstation's board shows: none
        // from an area out of use, none where the workstation's area is no
        // room area.
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("10.0.0.5")).rows.size(), 0);
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("10.0.0.6")).rows.size(), 1);
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("unknown")).rows.size(), 1);
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("10.0.0.7")).rows.size(), 0);
        QCOMPARE(db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("10.0.0.8")).rows.size(), 1);
    }

    // Statistics per room type of the day: counts, answers later than the
    // time-out (and open calls already past it), the average answer time;
    // pages of the types, and nothing asked for when the row count is 0.
    void statisticsPerRoomType()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        // With a five-minute time-out, answers that took longer, and open calls already older than
        // that, count as late.
        f.setParameter(QStringLiteral("CallResponseTimeOut"), QStringLiteral("5"));
        const QDateTime now = f.serverNow();
        // Calls at base are 30 minutes old. Room type 1大包 gets delays 2 and 9: two calls, one of
        // them late because 9 > 5, and an average read as 5.
        const QDateTime base = now.addSecs(-30 * 60);
        // The day counted: from an hour ago up to, not including, a minute ahead.
        const db::CallPeriod day{now.addSecs(-3600), now.addSecs(60)};
        // The type names are chosen so the types come out as 1大包, then 2型0 to 2型5, then 3小包. That
        // gives eight types in all.
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a, 5, QStringLiteral("1大包"));
        f.room(QStringLiteral("102"), QStringLiteral("V102"), a, 5, QStringLiteral("3小包"));
        f.call(QStringLiteral("101"), QStringLiteral("x"), base, 2);
        f.call(QStringLiteral("101"), QStringLiteral("x"), base, 9);
        f.call(QStringLiteral("102"), QStringLiteral("x"), base, 1);
        // Of 102's calls, the one at exactly day.first counts. The ones at day.next and a day ago
        // fall outside the period.
        f.call(QStringLiteral("102"), QStringLiteral("first moment"), day.first, 1);
        f.call(QStringLiteral("102"), QStringLiteral("next day"), day.next, 1);
        f.call(QStringLiteral("102"), QStringLiteral("old"), now.addDays(-1), 30);
        for (int n = 0; n < 6; ++n) {
            const QString id = QStringLiteral("T%1").arg(n);
            f.room(id, QStringLiteral("VT%1").arg(n), a, 5, QStringLiteral("2型%1").arg(n));
            // Each of the six extra types gets one open call, 30 minutes old, so each counts as
            // late.
            f.call(id, QStringLiteral("x"), base);
        }

        // Mode 0 returns a single row holding the number of room types, 8.
        QCOMPARE(db::BL_HV_CurCallAccount(t.db(), 0, day).rows.first().value(QStringLiteral("RoomTypeCount")).toInt(), 8);
        // Page 1, five types per page, holds the first five types. The page 2 request below asks
        // for the remaining three.
        const db::ProcResult page1 = db::BL_HV_CurCallAccount(t.db(), 1, day, 5, 1, 5);
        QCOMPARE(page1.rows.size(), 5);
        const QSqlRecord big = page1.rows.first();
        QCOMPARE(big.value(QStringLiteral("RoomPriceSortName")).toString(), QStringLiteral("1大包"));
        QCOMPARE(big.value(QStringLiteral("CallTimes")).toInt(), 2);
        QCOMPARE(big.value(QStringLiteral("TimeOutResponseTimes")).toInt(), 1);
        QCOMPARE(big.value(QStringLiteral("AveResponseTime")).toInt(), 5);
        const db::ProcResult page2 = db::BL_HV_CurCallAccount(t.db(), 1, day, 3, 2, 5);
        QCOMPARE(page2.rows.size(), 3);
        QCOMPARE(page2.rows.last().value(QStringLiteral("RoomPriceSortName")).toString(), QStringLiteral("3小包"));
        QCOMPARE(page2.rows.last().value(QStringLiteral("CallTimes")).toInt(), 2); // its first moment, not the next day's
        // Open calls waiting 30 minutes count as late.
        QCOMPARE(page1.rows.at(1).value(QStringLiteral("TimeOutResponseTimes")).toInt(), 1);
        // A requested row count of 0 or -2 returns no rows.
        QCOMPARE(db::BL_HV_CurCallAccount(t.db(), 1, day, 0, 3, 5).rows.size(), 0);
        QCOMPARE(db::BL_HV_CurCallAccount(t.db(), 1, day, -2, 3, 5).rows.size(), 0);
    }

    void recordingACallAndRecomputingTheRoom()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::RoomFixture f(t.db());
        const int a = f.area(QStringLiteral("A区"));
        f.room(QStringLiteral("101"), QStringLiteral("V101"), a, 13);
        // The text mixes a quote, a {{NOW}} marker and an SQL statement. It is stored unchanged,
        // so none of it is expanded or run.
        const QString quoted = QStringLiteral("it's {{NOW}} '); DELETE FROM RAZ_TBL_ROOM; --");
        db::ProcResult r = db::RecordRoomCall(t.db(), QStringLiteral("101"), quoted);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT CallServiceInfo FROM BL_TBL_CallService")).toString(), quoted);
        // The CallServiceID output is the id of the row just written.
        QCOMPARE(r.outputs.value(QStringLiteral("CallServiceID")).toInt(),
                 db::scalar(t.db(), QStringLiteral("SELECT CallServiceID FROM BL_TBL_CallService")).toInt());
        // An unknown room gives ErrorCode 2. A 201-character text, or one with a line break, gives
        // ErrorCode 1.
        QCOMPARE(db::RecordRoomCall(t.db(), QStringLiteral("999"), QStringLiteral("x")).ErrorCode, 2);
        QCOMPARE(db::RecordRoomCall(t.db(), QStringLiteral("101"), QString(201, QLatin1Char('x'))).ErrorCode, 1);
        QCOMPARE(db::RecordRoomCall(t.db(), QStringLiteral("101"), QStringLiteral("a\nb")).ErrorCode, 1);

        // Still called: the call state stays; answered: back to in use.
        QVERIFY(db::BL_HV_UpdateSingleRoomCurrentInfo(t.db(), QStringLiteral("101")).ok());
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT Status FROM RAZ_TBL_ROOM")).toInt(), 13);
        // The answer closes the only open call, so the next recompute takes the room to 5.
        QVERIFY(db::BL_HV_ResponseRoomCall(t.db(), QStringLiteral("101"), QStringLiteral("S1")).ok());
        QVERIFY(db::BL_HV_UpdateSingleRoomCurrentInfo(t.db(), QStringLiteral("101")).ok());
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT Status FROM RAZ_TBL_ROOM")).toInt(), 5);
    }

    // A read that fails answers in the house's words, never the database's.
    void failingReadsAnswerInHouseWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // While lost is in scope, the reads below cannot reach the database.
        test::LoseConnection lost(t);
        // The period and page arguments are ordinary values; only the failure is checked.
        const QList<db::ProcResult> answers = {
            db::BL_HV_GetRoomCurrentInfo(t.db(), db::RoomListInput{}),
            db::BL_HV_CurCallAccount(t.db(), 1, {QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QDateTime(QDate(2026, 1, 2), QTime(8, 0))}, 10, 1, 10),
            db::BL_HV_GetCallServerInfo(t.db(), QStringLiteral("10.0.0.1")),
        };
        for (const db::ProcResult &r : answers) {
            // Each read gives ErrorCode -1 with the Unreachable message from failureMessage, not
            // the driver's text.
            QCOMPARE(r.ErrorCode, -1);
            QCOMPARE(r.ErrorMessage, db::failureMessage(db::FailureKind::Unreachable));
        }
    }
};

QTEST_GUILESS_MAIN(TstRoomCalls)
#include "tst_room_calls.moc"
