/*
 * Tests the cabinet-area, cabinet and detail-type catalogue procedures and the batch AddCabinets
 * on a test database: each refusal for names in use, disabled or busy areas, boxes holding goods
 * or keeping history, bad characters and over-long names, and how a run of cabinets stops at a
 * name another workstation has taken. Several tests run two workstations on separate connections
 * at once to show that no box is made twice or lost and no deposit ends up in a deleted box. Each
 * call returns a ProcResult, and the tests check its ErrorMessage and ok() together.
 */
#include "database/engine/Sql.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QThread>
#include <QtTest>

#include <functional>

using namespace dc;

namespace {

// The refusal for a box name already in use, shared by several cases below.
const QString kCabinetTaken = QStringLiteral("寄存柜名已经存在，请重新填写！");

// Calls the area procedure with a fixed description; deal chooses add, modify or delete, and sign
// 1 makes the area disabled.
db::ProcResult area(const QSqlDatabase &d, int deal, int id, const QString &name, int sign = 0)
{
    return db::BL_HV_CabinetArea(d, {id, name, QStringLiteral("说明"), sign, deal});
}

db::ProcResult cabinet(const QSqlDatabase &d, int deal, int id, const QString &name, int areaId, int sign = 0)
{
    // sign 1 disables the box, as the case for a box with history shows.
    return db::BL_HV_Cabinet(d, {id, name, areaId, 1, sign, deal});
}

// One deposit of one line into `cabinetId`, made as the registration makes it.
db::ProcResult registerInto(const QSqlDatabase &d, const QString &ip, int cabinetId, int goods, const QDateTime &end)
{
    // The pending line is saved for this IP first; BL_HV_Consignation then registers the deposit,
    // and a failed save returns before it is called.
    const db::ProcResult saved = db::SavePendingLines(d, ip, {{cabinetId, goods, Fixed2::fromWhole(1), end, {}, {}}});
    if (!saved.ok())
        return saved;
    db::ConsignationInput in;
    in.ip = ip;
    return db::BL_HV_Consignation(d, in);
}

} // namespace

// The catalogue procedures check their rules against the data as it stands,
// whatever the window checked before, and on several workstations at once.
class TstCabinetProcedures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rulesAgainstTheData()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const QSqlDatabase d = t.db();
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        // outputs carries the new AreaID; emptyArea holds no cabinet until a box is moved into it.
        const int emptyArea = area(d, db::DealAdd, 0, QStringLiteral("B区")).outputs.value(QStringLiteral("AreaID")).toInt();
        QVERIFY(emptyArea > 0);
        const int offArea = area(d, db::DealAdd, 0, QStringLiteral("停用区"), 1).outputs.value(QStringLiteral("AreaID")).toInt();
        // The fixture puts these boxes into its own area, f.area.
        const int held = f.cabinet(QStringLiteral("A01"));
        const int free = f.cabinet(QStringLiteral("A02"));
        const int history = f.cabinet(QStringLiteral("A03"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), history, goods, f.serverNow().addDays(5)).ok());
        // Everything taken out again: the box is free but keeps its history.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 1, DrawNumber = -OperationNumber"));
        // State 1 is what new boxes get; this marks every box free, and held is registered only
        // afterwards so that it alone stays occupied.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), held, goods, f.serverNow().addDays(5)).ok());
        // A box still holding goods whose state mark is stale.
        const int staleMark = f.cabinet(QStringLiteral("A04"));
        QVERIFY(registerInto(d, QStringLiteral("10.0.0.1"), staleMark, goods, f.serverNow().addDays(5)).ok());
        // staleMark now reads free while its line still holds goods.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE CabinetID = ?"), {staleMark});

        struct Case {
            const char *what;
            std::function<db::ProcResult()> call;
            QString refusal;   // empty: done
        };
        // Cases run in order and build on each other: free is renamed and moved into emptyArea,
        // then deleted, and only then can emptyArea be deleted; the padded detail-type name is
        // stored trimmed, so the next add of the bare name is a duplicate.
        const QList<Case> cases = {
            {"a new area with a name in use", [&] { return area(d, db::DealAdd, 0, QStringLiteral("停用区")); },
             QStringLiteral("区域名已经存在，请重新填写！")},
            {"an area renamed to its own name", [&] { return area(d, db::DealModify, f.area, QStringLiteral("A区")); }, {}},
            {"an area renamed to another's name", [&] { return area(d, db::DealModify, f.area, QStringLiteral("B区")); },
             QStringLiteral("区域名已经存在，请重新填写！")},
            {"an area holding cabinets disabled", [&] { return area(d, db::DealModify, f.area, QStringLiteral("A区"), 1); },
             QStringLiteral("该寄存柜区域已经启用！")},
            {"an area holding cabinets deleted", [&] { return area(d, db::DealDelete, f.area, QStringLiteral(" ")); },
             QStringLiteral("该寄存柜区域已经启用！")},
            {"an area name of 21 characters", [&] { return area(d, db::DealAdd, 0, QString(21, QLatin1Char('X'))); },
             QStringLiteral("区域名称不能超过20个字符！")},
            {"a box into a disabled area", [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C01"), offArea); },
             QStringLiteral("所选区域不存在或已停用，请重新选择区域！")},
            {"a box with a name in use", [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("A02"), f.area); },
             kCabinetTaken},
            {"a box name with a control character",
             [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C\u0001"), f.area); },
             QStringLiteral("寄存柜名称含有不可用的字符！")},
            {"a box name with half a surrogate pair",
             [&] { return cabinet(d, db::DealAdd, 0, QStringLiteral("C") + QChar(0xD800) + QStringLiteral("x"), f.area); },
             QStringLiteral("寄存柜名称含有不可用的字符！")},
            {"an area name with half a surrogate pair",
             [&] { return area(d, db::DealAdd, 0, QChar(0xD800) + QStringLiteral("x")); },
             QStringLiteral("区域名称或描述含有不可用的字符！")},
            {"a detail type with half a surrogate pair",
             [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QChar(0xDC00) + QStringLiteral("x"), 0, 0, 0}); },
             QStringLiteral("类型名称含有不可用的字符！")},
            {"a box holding goods modified", [&] { return cabinet(d, db::DealModify, held, QStringLiteral("A01"), f.area); },
             QStringLiteral("修改失败，该寄存柜在使用中！")},
            {"a box holding goods deleted", [&] { return cabinet(d, db::DealDelete, held, QStringLiteral("A01"), f.area); },
             QStringLiteral("删除失败，该寄存柜已经启用！")},
            {"a box holding goods under a stale free mark deleted",
             [&] { return cabinet(d, db::DealDelete, staleMark, QStringLiteral("A04"), f.area); },
             QStringLiteral("删除失败，该寄存柜已经启用！")},
            {"a free box with deposit history deleted",
             [&] { return cabinet(d, db::DealDelete, history, QStringLiteral("A03"), f.area); },
             QStringLiteral("删除失败，该寄存柜已有寄存记录，请将其停用！")},
            {"a free box with deposit history disabled",
             [&] { return cabinet(d, db::DealModify, history, QStringLiteral("A03"), f.area, 1); }, {}},
            {"a free box renamed to another's name",
             [&] { return cabinet(d, db::DealModify, free, QStringLiteral("A01"), f.area); }, kCabinetTaken},
            {"a free box moved to another area",
             [&] { return cabinet(d, db::DealModify, free, QStringLiteral("B01"), emptyArea); }, {}},
            {"a free box without history deleted",
             [&] { return cabinet(d, db::DealDelete, free, QStringLiteral("B01"), emptyArea); }, {}},
            {"an empty area deleted", [&] { return area(d, db::DealDelete, emptyArea, QStringLiteral(" ")); }, {}},
            {"a detail type added", [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral(" 半瓶 "), 0, 0, 1}); },
             {}},
            {"a detail type with a name in use",
             [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral("半瓶"), 0, 0, 0}); },
             QStringLiteral("类型名称已经存在，请重新填写！")},
            {"a detail type without a name", [&] { return db::BL_HV_DetailType_Edt(d, {db::DealAdd, QStringLiteral("  "), 0, 0, 0}); },
             QStringLiteral("类型名称不可以为空")},
        };
        for (const Case &c : cases) {
            const db::ProcResult r = c.call();
            // Both the message and ok() are compared, so a case passes only on the exact refusal,
            // and a refusal must never come with ok().
            QVERIFY2(r.ErrorMessage == c.refusal, qPrintable(QString::fromUtf8(c.what) + QStringLiteral(": ") + r.ErrorMessage));
            QVERIFY2(r.ok() == c.refusal.isEmpty(), c.what);
        }
        // history is kept with CabineSign 1, free is gone, and of the three areas only f.area is
        // still enabled (emptyArea deleted, offArea disabled).
        QCOMPARE(f.count(QStringLiteral("SELECT CabineSign FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {history}), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {free}), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CabinetArea WHERE AreaSign = 0")), 1);
        // The single detail type was stored with its padding trimmed.
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT DetailType FROM BL_TBL_DetailType")).toString(), QStringLiteral("半瓶"));
    }

    // A run of cabinets: a name refused by the checks, or an area gone,
    // refuses the lot; a name another workstation took after the dialog
    // looked stops the run there and keeps every box before it.
    void cabinetRun_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("areaEnabled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("made");
        // made is the number of boxes kept: a name already taken ("T", also after trimming " T ")
        // stops the run at that name, while checks on the whole run (a disabled area, a name over
        // 20 characters, a repeat, more than 1000 names) keep nothing.
        QTest::newRow("new names") << QStringList{QStringLiteral("A1"), QStringLiteral("A2")} << true << QString() << 2;
        QTest::newRow("one taken meanwhile")
            << QStringList{QStringLiteral("A1"), QStringLiteral(" T "), QStringLiteral("A3")} << true
            << QStringLiteral("寄存柜名[T]已经存在！") << 1;
        QTest::newRow("the first taken meanwhile")
            << QStringList{QStringLiteral("T"), QStringLiteral("A2")} << true << QStringLiteral("寄存柜名[T]已经存在！") << 0;
        QTest::newRow("area disabled meanwhile")
            << QStringList{QStringLiteral("A1")} << false << QStringLiteral("所选区域不存在或已停用，请重新选择区域！") << 0;
        QTest::newRow("name too long")
            << QStringList{QStringLiteral("A1"), QStringLiteral("X").repeated(21)} << true
            << QStringLiteral("寄存柜名称不能超过20个字符！") << 0;
        // "A1 " repeats "A1" once trimmed.
        QTest::newRow("a name twice")
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A1 ")} << true
            << QStringLiteral("寄存柜名[A1]重复！") << 0;
        QTest::newRow("more than a thousand")
            << QStringList(1001, QStringLiteral("A")) << true << QStringLiteral("一次最多增加1000个寄存柜！") << 0;
    }
    void cabinetRun()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, areaEnabled);
        QFETCH(QString, message);
        QFETCH(int, made);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // T exists before the run and stands for a name another workstation took after the dialog
        // checked.
        f.cabinet(QStringLiteral("T"));
        const int areaId = f.area;
        if (!areaEnabled)
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_CabinetArea SET AreaSign = 1 WHERE AreaID = ?"), {areaId});
        const db::ProcResult r = db::AddCabinets(t.db(), names, areaId);
        QCOMPARE(r.ErrorMessage, message);
        QCOMPARE(r.ok(), message.isEmpty());
        // CabinetCount is compared on success, or after a refusal that carries it, and never when
        // ErrorCode is -1.
        if (r.ErrorCode != -1 && (r.ok() || r.outputs.contains(QStringLiteral("CabinetCount"))))
            QCOMPARE(r.outputs.value(QStringLiteral("CabinetCount")).toInt(), made);
        // The count includes T: 1 + made boxes, all free, enabled and in the area.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 1 + made);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetState = 1 "
                                        "AND CabineSign = 0 AND AreaID = ?"), {areaId}),
                 1 + made);
        // The kept boxes are the first made names of the run.
        for (int n = 0; n < made; ++n)
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"),
                             {names.at(n)}),
                     1);
    }

    // A whole chunk with a name in its middle taken by another workstation:
    // one insert, the boxes before it kept, none after it.
    void nameTakenInTheMiddleOfAChunk()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        QStringList names;
        // Zero-padded names, so comparing them as text follows their numbering.
        for (int n = 1; n <= db::kCabinetsPerRun; ++n)
            names << QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0'));
        {
            // Scoped so the extra connection is closed before removeDatabase drops it; Qt warns
            // when a connection is still in use.
            QSqlDatabase other = t.openExtra(QStringLiteral("other_station"));
            QVERIFY(db::BL_HV_Cabinet(other, {0, QStringLiteral("B0500"), f.area, 1, 0, db::DealAdd}).ok());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        // Statements counted from here show the run does not insert name by name.
        const quint64 before = db::statementsRun();
        const db::ProcResult r = db::AddCabinets(t.db(), names, f.area);
        QCOMPARE(r.ErrorMessage, QStringLiteral("寄存柜名[B0500]已经存在！"));
        QCOMPARE(r.outputs.value(QStringLiteral("CabinetCount")).toInt(), 499);
        QVERIFY2(db::statementsRun() - before <= 4, "begin, the area's lock, one insert, commit");
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 500);
        // Text comparison catches every name after B0500, because of the zero padding.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName > 'B0500'")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'B0499'")), 1);
    }

    // Another workstation's name not yet committed when the run inserts: the
    // run waits for it (PostgreSQL) or for its lock (SQLite), then keeps
    // the boxes before it and refuses it.
    void nameCommittedWhileTheRunWaits()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Another area: the run's lock on its own area does not wait for it.
        const int otherArea =
            area(t.db(), db::DealAdd, 0, QStringLiteral("二区")).outputs.value(QStringLiteral("AreaID")).toInt();
        const QStringList names{QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4")};
        db::ProcResult r;
        {
            QSqlDatabase holder = t.openExtra(QStringLiteral("holder"));
            // holder inserts D3 inside an open transaction, so the name is not committed when the
            // run reaches it.
            QVERIFY(holder.transaction());
            db::exec(holder, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES ('D3', ?)"),
                     {otherArea});
            // The run gets its own connection opened on its own thread, as a Qt SQL connection is
            // used only from the thread that opened it.
            QThread *run = QThread::create([&] {
                {
                    const QSqlDatabase station = t.openExtra(QStringLiteral("station"));
                    r = db::AddCabinets(station, names, f.area);
                }
                QSqlDatabase::removeDatabase(QStringLiteral("station"));
            });
            run->start();
            // Once the run waits for the name, it is committed. (Looked for
            // outside the holder's transaction, which keeps its first view
            // of the server's activity.)
            bool waited = !t.isPostgres();
            // Polls up to 1000 times at 5 ms, about 5 seconds, for a session waiting on a lock; on
            // SQLite waited starts true and nothing is polled.
            for (int look = 0; look < 1000 && !waited; ++look) {
                QThread::msleep(5);
                waited = db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                           "current_database() AND wait_event_type = 'Lock'"))
                             .toInt()
                         > 0;
            }
            // Committing D3 releases the waiting run, which then finds the name taken.
            QVERIFY(holder.commit());
            run->wait();
            delete run;
            // Checked only after the thread is joined and deleted, so a failure leaves no thread
            // running.
            QVERIFY(waited);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QCOMPARE(r.ErrorMessage, QStringLiteral("寄存柜名[D3]已经存在！"));
        // D1 and D2 are kept, D3 refused, D4 never inserted; D3 itself sits in the other area, so
        // f.area holds 2.
        QCOMPARE(r.outputs.value(QStringLiteral("CabinetCount")).toInt(), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE AreaID = ?"), {f.area}), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'D4'")), 0);
    }

    // Two workstations add the same names into two areas at once, in runs
    // of ten: each run keeps the boxes before a name the other made first,
    // no box is lost or made twice, and nothing fails.
    void twoWorkstationsAddingOverlappingRuns()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Each workstation adds into its own area, so the two runs never wait on one area's lock.
        const int areas[2] = {
            f.area, area(t.db(), db::DealAdd, 0, QStringLiteral("二区")).outputs.value(QStringLiteral("AreaID")).toInt()};
        constexpr int kNames = 200;
        constexpr int kRun = 10;
        QStringList names;
        for (int n = 0; n < kNames; ++n)
            names << QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
        QList<int> made(2, 0);
        const QStringList failures = test::runWorkstations(t, 2, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            qsizetype next = 0;
            while (next < names.size()) {
                const QStringList run = names.mid(next, kRun);
                const db::ProcResult r = db::AddCabinets(w.db, run, areas[w.index]);
                const int count = r.outputs.value(QStringLiteral("CabinetCount")).toInt();
                made[w.index] += count;
                if (r.ok()) {
                    next += run.size();
                    continue;
                }
                // The kept boxes come before the refused name, so run.value(count) is that name:
                // with count 3, the fourth name of the run.
                const QString taken = run.value(count);
                if (r.ErrorMessage != QStringLiteral("寄存柜名[%1]已经存在！").arg(taken)) {
                    w.fail(r.ErrorMessage + QStringLiteral(" ") + r.logText());
                    return;
                }
                next += count + 1; // the operator runs again: the taken name is skipped
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Across both areas each name was made exactly once, and the two counts of kept boxes add
        // up to all of them.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), kNames);
        QCOMPARE(made[0] + made[1], kNames);
    }

    // The names travel to the database as one text: quotes, backslashes and
    // wide characters arrive as typed, and the boxes are numbered in the
    // order of the run.
    void cabinetRunKeepsEveryNameAsGivenInOrder()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Quotes, backslashes, a wide character with a space, bracketed text and leading zeros,
        // each of which the single text holding the names must carry through unchanged.
        const QStringList names{QStringLiteral("B\"2"), QStringLiteral("A\\1"), QStringLiteral("\\\""),
                                QStringLiteral("柜 3"), QStringLiteral("[1,2]"), QStringLiteral("0010")};
        QVERIFY(db::AddCabinets(t.db(), names, f.area).ok());
        QStringList stored;
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT CabinetName FROM BL_TBL_ConsignCabinet ORDER BY CabinetID"));
        while (q.next())
            stored << q.value(0).toString();
        // Read back in CabinetID order, the names match the run's order.
        QCOMPARE(stored, names);
    }

    // Both stations add the same names in the same order at the same time:
    // each name gives one box, and the other station hears that it exists.
    void twoWorkstationsAddingOneNameGiveOneCabinet()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        constexpr int kNames = 40;
        QList<int> refusals(2, 0);
        const QStringList failures = test::runWorkstations(t, 2, QStringLiteral("10.0.2."), [&](const test::Workstation &w) {
            // Both workstations go through R0 to R39 in the same order, so they race on each name.
            for (int n = 0; n < kNames; ++n) {
                const db::ProcResult r = cabinet(w.db, db::DealAdd, 0, QStringLiteral("R%1").arg(n), f.area);
                if (r.ok())
                    continue;
                if (r.ErrorMessage != kCabinetTaken)
                    w.fail(r.ErrorMessage);
                ++refusals[w.index];
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), kNames);
        // Each name was refused exactly once: one station made it and the other was told it
        // exists.
        QCOMPARE(refusals[0] + refusals[1], kNames);
    }

    // One station deletes the boxes from the last while the other registers a
    // deposit into each from the first, so they meet somewhere: either the delete is refused and the deposit stands, or the box is
    // gone and no deposit was made into it.
    void deleteRacingARegistrationNeverLeavesADepositInADeletedCabinet()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const QDateTime end = f.serverNow().addDays(5);
        constexpr int kBoxes = 30;
        QList<int> boxes;
        for (int n = 0; n < kBoxes; ++n)
            boxes << f.cabinet(QStringLiteral("D%1").arg(n));
        const QStringList failures = test::runWorkstations(t, 2, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            for (int i = 0; i < kBoxes; ++i) {
                // Station 0 walks from the last box down, station 1 from the first up, so they
                // meet once.
                const int n = w.index == 0 ? kBoxes - 1 - i : i;
                if (w.index == 0) {
                    const db::ProcResult r = cabinet(w.db, db::DealDelete, boxes[n], QStringLiteral("D%1").arg(n), f.area);
                    // A refusal starting with the delete-failed prefix is expected when the box
                    // already holds a deposit.
                    if (!r.ok() && !r.ErrorMessage.startsWith(QStringLiteral("删除失败")))
                        w.fail(r.ErrorMessage);
                } else {
                    // The result is not checked: a deposit into a box already deleted is allowed
                    // to fail.
                    registerInto(w.db, w.ip, boxes[n], goods, end);
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // No detail line points at a box that no longer exists.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d "
                                        "LEFT JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = d.CabinetID "
                                        "WHERE c.CabinetID IS NULL")),
                 0);
        const int kept = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet"));
        // Boxes with lines number exactly the boxes kept; with no line left without its box, every
        // remaining box received its deposit.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT CabinetID) FROM BL_TBL_Consignation_Detail")), kept);
        qInfo("boxes deleted before their deposit: %d of %d", kBoxes - kept, kBoxes);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstCabinetProcedures)
#include "tst_cabinet_procedures.moc"
