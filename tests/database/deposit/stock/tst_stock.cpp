/*
 * Tests the stock side of deposits. Workstations first pick deposits for a batch transfer into
 * stock: BL_HV_BatchToStock_SaveToTemp keeps the picks in BL_TBL_BatchToStockTemp, one set per
 * workstation IP. BL_HV_BatchToStock then transfers what was picked, and
 * BL_HV_OldConsignationToStorage books deposits that have no stock document. Each test builds a
 * fresh database and fixture and checks the rows left in the picks, movements and documents, often
 * through the rule that documented stock equals deposited stock with nothing undocumented.
 */
#include "support/StockFixture.h"

#include "database/deposit/Consignation.h"
#include "database/deposit/stock/Stock.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using test::qty;
using test::StockFixture;

namespace {
// Two workstation addresses, so the tests can show that one workstation's picks never touch the
// other's.
const QString kIp = QStringLiteral("10.0.0.5");
const QString kOther = QStringLiteral("10.0.0.6");

// Sorted by line id, so callers must sort what they expect before comparing.
QList<int> picks(const QSqlDatabase &db, const QString &ip)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT ConsignationDetailID FROM BL_TBL_BatchToStockTemp WHERE IP = ? "
                                              "ORDER BY ConsignationDetailID"),
                           {ip});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}
} // namespace

class TstStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Steps: "+X" ticks voucher X, "-X" unticks it, "*XYZ" takes in the
    // listed vouchers ("全选"), "0" clears (also what a new query does).
    void pickSigns_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("picked");
        QTest::newRow("tick") << "+A" << "A";
        QTest::newRow("tick, untick") << "+A -A" << "";
        QTest::newRow("tick twice") << "+A +A" << "A";
        // Taking in all vouchers after ticking A must not pick A's lines twice.
        QTest::newRow("all after single ticks") << "+A +B *ABC" << "ABC";
        QTest::newRow("all twice") << "*ABC *ABC" << "ABC";
        QTest::newRow("all, then one unticked") << "*ABC -B" << "AC";
        QTest::newRow("single ticks, all, clear") << "+A +C *ABC 0" << "";
        // A clear empties the picks, so only the tick after it counts.
        QTest::newRow("new query, then a tick") << "*AB 0 +C" << "C";
    }
    void pickSigns()
    {
        QFETCH(QString, steps);
        QFETCH(QString, picked);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        QMap<QChar, int> deposit;
        QMap<QChar, QList<int>> pickable;
        // A: a line partly taken out and an expired one; B: one line;
        // C: one line in deposit beside one taken out and one removed.
        deposit['A'] = f.deposit(QStringLiteral("V-A"));
        // Both of A's lines are pickable, the expired one included.
        pickable['A'] = {f.line(deposit['A'], cabinet, qty("5")), f.line(deposit['A'], cabinet, qty("1.5"), -1, 2)};
        deposit['B'] = f.deposit(QStringLiteral("V-B"));
        pickable['B'] = {f.line(deposit['B'], cabinet, qty("2"))};
        deposit['C'] = f.deposit(QStringLiteral("V-C"));
        // C's lines made with these extra arguments are not expected among the picks; only the
        // 0.25 line is.
        f.line(deposit['C'], cabinet, qty("1"), 30, 1);
        pickable['C'] = {f.line(deposit['C'], cabinet, qty("0.25"))};
        f.line(deposit['C'], cabinet, qty("4"), 30, 3);
        // Takes 2 of the 5, leaving 3, which is the balance the pick of that line must record (see
        // the final loop).
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{pickable['A'][0], qty("2")}}).ok());
        // Another workstation's picks are its own.
        QVERIFY(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kOther, db::PickAddVoucher, deposit['B'], {}).ok());

        // Steps are space separated and applied in order; each must be accepted.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            db::ProcResult r;
            if (step == QLatin1String("0")) {
                r = db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickClear, 0, {});
            } else if (step.startsWith(QLatin1Char('*'))) {
                QString list;
                // Builds the id list with a comma after each id, so "*AB" becomes "<idA>,<idB>,".
                for (const QChar v : step.mid(1))
                    list += QString::number(deposit[v]) + QLatin1Char(',');
                r = db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0, list);
            } else {
                // The first character picks tick or untick and the second names the voucher.
                r = db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, step[0] == '+' ? db::PickAddVoucher : db::PickRemoveVoucher,
                                                      deposit[step[1]], {});
            }
            QVERIFY2(r.ok(), qPrintable(step + QLatin1Char(' ') + r.ErrorMessage));
        }

        QList<int> expected;
        for (const QChar v : picked)
            expected += pickable[v];
        // picks() returns ids in ascending order, so the expected ids are sorted the same way.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(picks(t.db(), kIp), expected);
        QCOMPARE(picks(t.db(), kOther), pickable['B']);
        // Each pick is the line's whole balance.
        for (const int line : expected)
            QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(),
                                                    QStringLiteral("SELECT OperationNumber FROM BL_TBL_BatchToStockTemp "
                                                                   "WHERE IP = ? AND ConsignationDetailID = ?"),
                                                    {kIp, line})),
                     f.balance(line));
    }

    void voucherListsAndSigns_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ids each with a comma") << 2 << "%1,%2," << true;
        QTest::newRow("last comma left out") << 2 << "%1,%2" << true;
        QTest::newRow("empty list") << 2 << "" << true;
        QTest::newRow("not a number") << 2 << "%1,x," << false;
        QTest::newRow("empty piece") << 2 << "%1,,%2," << false;
        QTest::newRow("negative") << 2 << "-%1," << false;
        QTest::newRow("fraction") << 2 << "%1.5," << false;
        QTest::newRow("statement text") << 2 << "%1);DELETE FROM BL_TBL_Consignation;--," << false;
        QTest::newRow("unknown sign") << 7 << "" << false;
    }
    void voucherListsAndSigns()
    {
        QFETCH(int, sign);
        QFETCH(QString, list);
        QFETCH(bool, accepted);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int a = f.deposit(QStringLiteral("V-A"));
        const int b = f.deposit(QStringLiteral("V-B"));
        f.line(a, cabinet, qty("1"));
        f.line(b, cabinet, qty("1"));
        // A is picked first, so a refused or empty list leaves exactly one pick.
        QVERIFY(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVoucher, a, {}).ok());

        // The placeholders become the two deposit ids, for example "%1,%2" becomes "<a>,<b>".
        const db::ProcResult r = db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, sign, 0,
                                                                   QString(list)
                                                                       .replace(QLatin1String("%1"), QString::number(a))
                                                                       .replace(QLatin1String("%2"), QString::number(b)));
        QCOMPARE(r.ok(), accepted);
        // A refused list leaves the picks as they were.
        QCOMPARE(picks(t.db(), kIp).size(), accepted && !list.isEmpty() ? 2 : 1);
        // Both deposits still exist after every row, whatever text the list carried.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 2);
    }

    // The checks of a transfer, in their order; a refusal changes nothing.
    void transferRefusals_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("waiter");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        // With both staff and waiter blank, the staff message comes out, so staff is checked
        // first.
        QTest::newRow("blank staff, blank waiter") << " " << "" << "" << "" << "经办人不能为空，请选择！";
        QTest::newRow("blank waiter") << "S1" << " " << "" << "" << "服务员不能为空，请选择！";
        QTest::newRow("unknown unit") << "S1" << "S2" << "99" << "" << "入库仓库不存在或已停用，请重新选择！";
        QTest::newRow("unit not a number") << "S1" << "S2" << "8x" << "" << "入库仓库不存在或已停用，请重新选择！";
        QTest::newRow("stopped unit") << "S1" << "S2" << "stopped" << "" << "入库仓库不存在或已停用，请重新选择！";
        // With the picks cleared, the unit has already passed its check and the refusal is about
        // the empty selection.
        QTest::newRow("nothing picked") << "S1" << "S2" << "8" << "clear" << "请选择要转入库的物品！";
        QTest::newRow("line taken out meanwhile") << "S1" << "S2" << "8" << "all" << "物品[干红]已支取";
        // B was picked with its whole balance of 3; another workstation then takes 2, leaving 1,
        // so the transfer of 3 is refused with the balance and the picked amount.
        QTest::newRow("line partly taken meanwhile") << "S1" << "S2" << "8" << "part"
                                                     << "物品[干红]剩余数量为1，不可以支取3！请重新查询。";
    }
    void transferRefusals()
    {
        QFETCH(QString, op);
        QFETCH(QString, waiter);
        QFETCH(QString, unit);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int a = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-A"), cabinet, {qty("2")});
        const int b = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-B"), cabinet, {qty("3")});
        QVERIFY(a > 0 && b > 0);
        // Both deposits are picked before anything else changes, so each refusal starts from the
        // same picks.
        QVERIFY(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickAddVouchers, 0,
                                                  QStringLiteral("%1,%2,").arg(a).arg(b)).ok());
        if (unit == QLatin1String("stopped")) {
            // A real unit is stopped through its Status, and its id stands in the unit argument,
            // so only its state makes it fail.
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_StorageUnit SET Status = 1 WHERE StorageUnitID = ?"), {f.cellar});
            unit = QString::number(f.cellar);
        }
        if (meanwhile == QLatin1String("clear"))
            QVERIFY(db::BL_HV_BatchToStock_SaveToTemp(t.db(), kIp, db::PickClear, 0, {}).ok());
        else if (!meanwhile.isEmpty())
            QVERIFY(test::TakeOutFixture::takeOut(t.db(), kOther,
                                                  {{f.linesOf(b)[0], meanwhile == QLatin1String("all") ? qty("3") : qty("2")}})
                        .ok());
        // Counts taken after the meanwhile changes, so the comparisons show the refused transfer
        // itself wrote nothing.
        const int picksBefore = picks(t.db(), kIp).size();
        const int movementsBefore = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail"));
        const int documentsBefore = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut"));

        const db::ProcResult r = db::BL_HV_BatchToStock(t.db(), {kIp, op, waiter, unit, QStringLiteral("到期未取")});
        // ErrorCode 1 is the refusal with a message, not a database error.
        QCOMPARE(r.ErrorCode, 1);
        QCOMPARE(r.ErrorMessage, message);
        QCOMPARE(picks(t.db(), kIp).size(), picksBefore);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), movementsBefore);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut")), documentsBefore);
        // A's line keeps its full 2, so no partial transfer happened before the refusal.
        QCOMPARE(f.balance(f.linesOf(a)[0]), qty("2"));
    }

    // A booked and an unbooked deposit transferred in one batch: one event,
    // lines transferred, cabinet freed, picks gone, vouchers no longer
    // listable, and one Q document moving the booked goods out of their
    // unit and all goods into the target.
    void batchTransfer()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int booked = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-A"), cabinet, {qty("2"), qty("0.5")});
        const int unbooked = f.registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("V-B"), cabinet, {qty("3")});
        // Leaves the booked deposit's first line at 1, so the cellar receives 1 + 0.5 + 3 = 4.5.
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(booked)[0], qty("1")}}).ok());

        const db::ProcResult r = StockFixture::batch(t.db(), kIp, {booked, unbooked}, f.cellar);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // Every line of both deposits is marked transferred and left with nothing.
        for (const int dep : {booked, unbooked})
            for (const int line : f.linesOf(dep)) {
                QCOMPARE(f.sign(line), int(db::GoodsToStock));
                QCOMPARE(f.balance(line), Fixed2());
            }
        QCOMPARE(f.cabinetState(cabinet), int(db::CabinetFree));
        QVERIFY(picks(t.db(), kIp).isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_V_CanPOPCabinetBill")), 0);
        // All the batch's movements share a single event id.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT POPEventID) FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4")), 1);

        // Exactly one Q document, from the booked deposit's unit f.storage into f.cellar; the
        // unbooked deposit had no unit to move out of.
        QSqlQuery doc = db::exec(t.db(), QStringLiteral("SELECT MaterialInOutVoucher, StorageUnitID, ToStorageUnitID, Remark "
                                                        "FROM BL_TBL_MaterialInOut WHERE InOutType = 'Q'"));
        QVERIFY(doc.next());
        QVERIFY(doc.value(0).toString().startsWith(QLatin1Char('Q')));
        QCOMPARE(doc.value(1).toInt(), f.storage);
        QCOMPARE(doc.value(2).toInt(), f.cellar);
        QVERIFY(!doc.next());
        const StockFixture::Stock stock = f.documentedStock();
        // The booked goods have left their unit completely.
        QCOMPARE(stock.value({f.storage, f.material}), 0);
        QCOMPARE(stock.value({f.cellar, f.material}), qty("4.5").hundredths());
        QCOMPARE(f.documentedStock(), f.depositedStock());
        QCOMPARE(f.undocumented(), 0);
    }

    // Registrations with and without a unit, take-outs, page-1 transfers, a
    // batch and an old booking: after each, per unit and goods, the
    // documents equal what the booked deposits kept there hold plus what
    // was transferred in.
    void stockInvariant()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const auto holds = [&](const char *step) {
            QVERIFY2(f.documentedStock() == f.depositedStock(), step);
            QVERIFY2(f.undocumented() == 0, step);
        };
        const int a = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-A"), cabinet, {qty("6"), qty("1.25")});
        const int b = f.registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("V-B"), cabinet, {qty("4")});
        const int c = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-C"), cabinet, {qty("3")});
        const int d = f.registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("V-D"), cabinet, {qty("2")});
        QVERIFY(a && b && c && d);
        // A deposit registered without a unit has no stock document.
        QVERIFY(db::scalar(t.db(), QStringLiteral("SELECT MaterialInOutID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {b})
                    .isNull());
        holds("registrations");

        // Both deposits taken from in one event yield one F document.
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(a)[0], qty("1.5")}, {f.linesOf(b)[0], qty("1")}}).ok());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut WHERE InOutType = 'F'")), 1);
        // One event of a booked and an unbooked deposit: only the booked
        // one's movement carries the event's document.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail w "
                                        "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID "
                                        "LEFT JOIN BL_TBL_MaterialInOut m ON m.MaterialInOutID = w.MaterialInOutID "
                                        "WHERE CASE WHEN c.MaterialInOutID IS NULL THEN w.MaterialInOutID IS NOT NULL "
                                        "ELSE m.POPEventID IS NULL OR m.POPEventID <> w.POPEventID END")),
                 0);
        holds("take-out");
        // A take-out from the unbooked deposit alone writes no F document, so the count stays 1.
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(b)[0], qty("0.5")}}).ok());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut WHERE InOutType = 'F'")), 1);
        holds("take-out of an unbooked deposit");

        // Transfers from the take-out window, one into each unit, so both units gain stock through
        // movements as well.
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(a)[1], qty("1")}}, db::GoodsToStock, f.cellar).ok());
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(b)[0], qty("1")}}, db::GoodsToStock, f.storage).ok());
        holds("transfers of the take-out window");

        QVERIFY(StockFixture::batch(t.db(), kIp, {c, d}, f.cellar).ok());
        holds("batch");

        const db::ProcResult old = db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.cellar));
        QVERIFY2(old.ok(), qPrintable(old.ErrorMessage));
        // Only b is booked: by now it still holds 4 - 1 - 0.5 - 1 = 1.5, while d went out whole in
        // the batch.
        QCOMPARE(old.outputs.value(QStringLiteral("BookedCount")).toInt(), 1);  // b; d is empty
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT StorageUnitID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {b})
                     .toInt(),
                 f.cellar);
        holds("old booking");
        // A take-out after the old booking must now be documented against b's new unit.
        QVERIFY(test::TakeOutFixture::takeOut(t.db(), kIp, {{f.linesOf(b)[0], qty("0.75")}}).ok());
        holds("take-out after the old booking");
        // The cellar holds 1 from a's second line, 3 + 2 = 5 from the batch of c and d, and 1.5 -
        // 0.75 = 0.75 left on b.
        QCOMPARE(f.documentedStock().value({f.cellar, f.material}), (qty("1") + qty("5") + qty("0.75")).hundredths());
    }

    void oldBooking()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        StockFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int open = f.deposit(QStringLiteral("V-OPEN"));
        // kept (2.5) and expired (1) are expected in the booking; the 9 line made with other
        // arguments is not.
        const int kept = f.line(open, cabinet, qty("2.5"));
        const int expired = f.line(open, cabinet, qty("1"), -1, 2);
        f.line(open, cabinet, qty("9"), 30, 3);
        const int gone = f.deposit(QStringLiteral("V-GONE"));
        // Neither of V-GONE's lines is expected in the booking, so that deposit gets no document.
        f.line(gone, cabinet, qty("1"), 30, 1);
        f.line(gone, cabinet, qty("1"), 30, 4);
        // Already booked at registration, so the old booking must leave its document as it is.
        const int booked = f.registerDeposit(StockFixture::kWithUnit, QStringLiteral("V-BOOKED"), cabinet, {qty("1")});
        const QVariant bookedDoc
            = db::scalar(t.db(), QStringLiteral("SELECT MaterialInOutID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {booked});
        QVERIFY(!bookedDoc.isNull());

        // A stopped target unit is refused before anything is booked; the unit is then reopened
        // for the real run.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_StorageUnit SET Status = 1 WHERE StorageUnitID = ?"), {f.cellar});
        QCOMPARE(db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.cellar)).ErrorMessage,
                 QStringLiteral("入库仓库不存在或已停用，请重新选择！"));
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_StorageUnit SET Status = 0 WHERE StorageUnitID = ?"), {f.cellar});

        const db::ProcResult r = db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.cellar));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // Only V-OPEN is booked, under a document voucher built as "A" plus its voucher.
        QCOMPARE(r.outputs.value(QStringLiteral("BookedCount")).toInt(), 1);
        QSqlQuery doc = db::exec(t.db(), QStringLiteral("SELECT m.MaterialInOutVoucher, m.StorageUnitID, c.StorageUnitID "
                                                        "FROM BL_TBL_Consignation c JOIN BL_TBL_MaterialInOut m "
                                                        "ON m.MaterialInOutID = c.MaterialInOutID WHERE c.ConsignationID = ?"),
                                 {open});
        QVERIFY(doc.next());
        QCOMPARE(doc.value(0).toString(), QStringLiteral("AV-OPEN"));
        QCOMPARE(doc.value(1).toInt(), f.cellar);
        QCOMPARE(doc.value(2).toInt(), f.cellar);
        // Exactly two detail rows, for kept and expired, so the 9 line gets no document row.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut_Detail WHERE ConsignationDetailID IN (?, ?)"),
                         {kept, expired}),
                 2);
        // 2.5 + 1 = 3.5, the two lines booked into the cellar.
        QCOMPARE(f.documentedStock().value({f.cellar, f.material}), qty("3.5").hundredths());
        QVERIFY(db::scalar(t.db(), QStringLiteral("SELECT MaterialInOutID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {gone})
                    .isNull());
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT MaterialInOutID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {booked}),
                 bookedDoc);

        // Nothing is booked twice.
        const db::ProcResult again = db::BL_HV_OldConsignationToStorage(t.db(), QString::number(f.storage));
        // With everything booked already, even a different unit is refused with this message.
        QCOMPARE(again.ErrorMessage, QStringLiteral("不存在未入库的寄存数据。"));
        // Two A documents: the one written at V-BOOKED's registration and the one from the
        // booking.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MaterialInOut WHERE InOutType = 'A'")), 2);
        QCOMPARE(f.documentedStock(), f.depositedStock());
    }

    void tempCheckKeepsOneRow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Both an insert and a delete must raise SqlFailure.
        for (const char *sql : {"INSERT INTO BL_TBL_TempCheck (Rec) VALUES (0)", "DELETE FROM BL_TBL_TempCheck"}) {
            bool refused = false;
            try {
                db::exec(t.db(), QString::fromLatin1(sql));
            } catch (const db::SqlFailure &) {
                refused = true;
            }
            QVERIFY2(refused, sql);
        }
        // The table keeps its single row after both attempts.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempCheck")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstStock)
#include "tst_stock.moc"
