/*
 * Exercises the deposit-registration calls against a fresh test database for each test. init
 * builds a TestDatabase and a DepositFixture holding one goods item, an open cabinet, a stopped
 * cabinet and an end date thirty days past server time, and cleanup drops both so no rows carry
 * over between tests. A test either stores pending lines under a workstation IP with
 * SavePendingLines and then commits them as a deposit with BL_HV_Consignation, or does both in one
 * RegisterDeposit call. Each test checks the returned ErrorCode, ErrorMessage and outputs, then
 * counts rows through the fixture to prove what was written and what was not. Voucher tests pin
 * the server clock so the yyMMdd prefix of the day's numbers cannot change between saves.
 */
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using db::PendingLine;

namespace {

const QString kIp = QStringLiteral("10.0.0.7");

// Builds a valid line with a whole quantity through Fixed2::fromWhole; the refusal tests take its
// result and break a single field.
PendingLine line(int cabinet, int goods, int quantity, const QDateTime &end)
{
    return {cabinet, goods, Fixed2::fromWhole(quantity), end, QStringLiteral("整瓶"), QStringLiteral("备注")};
}

QString nextVoucher(const QSqlDatabase &d)
{
    // The number the window would show, read from the proposal's outputs; it is not reserved, so a
    // later save may still number the deposit differently.
    return db::NextConsignationVoucher(d).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
}

// A deposit numbered in its save, or under the number `voucher` typed.
db::ConsignationInput deposit(const std::optional<QString> &voucher = std::nullopt)
{
    db::ConsignationInput in;
    in.ip = kIp;
    // std::nullopt leaves the numbering to the save; any value is handled as a number typed by
    // hand.
    in.voucher = voucher;
    in.clientName = QStringLiteral("张三");
    // memberId and clientId are left unset, and savesHeaderAndLinesAndEmptiesPending expects them
    // stored as 0.
    in.dealWithPerson = QStringLiteral("1");
    in.serveManId = QStringLiteral("2");
    return in;
}

} // namespace

class TstRegistration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // QtTest calls init before each test function, so every test starts from empty tables; the
        // database must be opened before the fixture reads t->db().
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::DepositFixture(t->db()));
        goods = f->goods(QStringLiteral("1001"), QStringLiteral("干红"));
        cabinet = f->cabinet(QStringLiteral("A01"));
        // The second argument 1 creates the cabinet stopped, which the refusal tests expect to be
        // rejected.
        disabled = f->cabinet(QStringLiteral("A02"), 1);
        later = f->serverNow().addDays(30);
    }
    void cleanup()
    {
        // The fixture, built on the database's connection, is released before the database, in the
        // reverse of init's order.
        f.reset();
        t.reset();
    }

    // The window's save: the lines as given and the deposit in one
    // transaction of a fixed few statements; a refusal writes nothing.
    void registerDepositSavesInOneShortTransaction()
    {
        const QSqlDatabase d = t->db();
        QList<PendingLine> ten;
        for (int i = 0; i < 10; ++i)
            ten << line(cabinet, goods, i + 1, later);
        // The recorder collects the statements run while it is alive, so the checks below see only
        // this save's statements.
        db::StatementRecorder recorder;
        const db::ProcResult r = db::RegisterDeposit(d, deposit(), ten);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // Ten lines are saved in at most eight statements, so the lines cannot each take their own
        // INSERT; the statement count does not grow with the line count.
        QVERIFY(recorder.statements.size() <= 8);
        // Ending on COMMIT shows that the lines and the header go through a single transaction.
        QCOMPARE(recorder.statements.last().sql, QStringLiteral("COMMIT"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail")), 10);
        // The cabinet's state becomes 2, the value savesHeaderAndLinesAndEmptiesPending compares
        // with db::CabinetInUse.
        QCOMPARE(f->count(QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {cabinet}), 2);

        // The second line names the stopped cabinet, so the whole save is refused. RefusedLine
        // counts from 1, and the header count stays at 1, which means the valid first line was not
        // written either.
        const db::ProcResult refused = db::RegisterDeposit(d, deposit(), {line(cabinet, goods, 1, later), line(disabled, goods, 1, later)});
        QCOMPARE(refused.ErrorMessage, QStringLiteral("第2行：存柜不存在或已停用,请重新录入"));
        QCOMPARE(refused.outputs.value(QStringLiteral("RefusedLine")).toInt(), 2);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 1);
    }

    // The save settles the number: the day's next as it commits, whatever
    // the windows showed; a save its rules refuse uses none. Only a number
    // typed by hand can be taken (999, nothing written). A ten-digit number
    // of today typed ahead is kept and the sequence goes on past it.
    void theSaveNumbersTheDepositAndOnlyATypedNumberClashes()
    {
        const QSqlDatabase d = t->db();
        const db::ServerClockPin clock(f->serverNow());  // midnight cannot fall between the saves
        const QString day = f->serverNow().date().toString(QStringLiteral("yyMMdd"));
        // With nothing saved yet today, the proposal is the day's prefix followed by 0001.
        const QString shown = nextVoucher(d);
        QCOMPARE(shown, day + QStringLiteral("0001"));
        db::ConsignationInput stranger = deposit();
        stranger.memberId = 424242;
        // Member 424242 does not exist; the refusal leaves the next proposal at 0001, so no number
        // was used.
        QCOMPARE(db::RegisterDeposit(d, stranger, {line(cabinet, goods, 1, later)}).ErrorCode, 1);
        QCOMPARE(nextVoucher(d), shown);

        // Two windows showed the same number: each save numbers its own.
        const auto voucherOf = [](const db::ProcResult &r) { return r.outputs.value(QStringLiteral("ConsignationVoucher")).toString(); };
        // Both saves showed 0001, but the saves number themselves in commit order, as 0001 and
        // then 0002.
        QCOMPARE(voucherOf(db::RegisterDeposit(d, deposit(), {line(cabinet, goods, 1, later)})), shown);
        QCOMPARE(voucherOf(db::RegisterDeposit(d, deposit(), {line(cabinet, goods, 2, later)})), day + QStringLiteral("0002"));

        // Typing 0001 again, after a save has taken it, returns kVoucherTaken; the header count
        // stays at 2.
        const db::ProcResult clash = db::RegisterDeposit(d, deposit(shown), {line(cabinet, goods, 3, later)});
        QCOMPARE(clash.ErrorCode, db::kVoucherTaken);
        QCOMPARE(clash.ErrorMessage, QStringLiteral("当前寄存单号重复，系统将重新获取寄存单号。\n\r请重新保存。"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 2);

        // A typed 0050 in today's form is kept, and the next unnumbered save gives 0051, skipping
        // 0003 to 0049.
        QCOMPARE(voucherOf(db::RegisterDeposit(d, deposit(day + QStringLiteral("0050")), {line(cabinet, goods, 3, later)})),
                 day + QStringLiteral("0050"));
        QCOMPARE(voucherOf(db::RegisterDeposit(d, deposit(), {line(cabinet, goods, 4, later)})), day + QStringLiteral("0051"));
    }

    // The day's row counts the numbers the saves gave; a number written
    // past it (by another program, or before the row was kept) is counted
    // too, and once the day's 9999 are taken a save is refused with nothing
    // written.
    void numbersWrittenPastTheDaysRowAreCounted()
    {
        const QSqlDatabase d = t->db();
        const db::ServerClockPin clock(f->serverNow());  // midnight cannot fall between the saves
        const QString day = f->serverNow().date().toString(QStringLiteral("yyMMdd"));
        const auto save = [&](int quantity) { return db::RegisterDeposit(d, deposit(), {line(cabinet, goods, quantity, later)}); };
        // Inserts a header row directly, bypassing the save, with only a voucher and HappenDate,
        // as another program might.
        const auto writtenElsewhere = [&](const QString &number) {
            db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES (?, ?)"),
                     {day + number, db::dateTimeParam(f->serverNow())});
        };
        QCOMPARE(save(1).outputs.value(QStringLiteral("ConsignationVoucher")).toString(), day + QStringLiteral("0001"));
        writtenElsewhere(QStringLiteral("0007"));
        // After 0001 and a directly written 0007, the next save gives 0008, so numbering follows
        // the day's highest number rather than the count of its own saves.
        QCOMPARE(save(2).outputs.value(QStringLiteral("ConsignationVoucher")).toString(), day + QStringLiteral("0008"));

        // With 9999 taken, the next number would need five digits. The save is refused, and the
        // detail count of 2 shows that its line was not written.
        writtenElsewhere(QStringLiteral("9999"));
        const db::ProcResult usedUp = save(3);
        QCOMPARE(usedUp.ErrorCode, 1);
        QVERIFY(usedUp.ErrorMessage.contains(QStringLiteral("9999")));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail")), 2);
    }

    void savesHeaderAndLinesAndEmptiesPending()
    {
        const QSqlDatabase d = t->db();
        // kIp gets two lines, with quantities 2 and 3; the other IP gets one line of 9, which this
        // save must leave in place.
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 2, later), line(cabinet, goods, 3, later)}).ok());
        QVERIFY(db::SavePendingLines(d, QStringLiteral("10.0.0.8"), {line(cabinet, goods, 9, later)}).ok());
        // Captured before the save, so HappenDate can be checked against server time within 60
        // seconds.
        const QDateTime before = f->serverNow();
        const QString voucher = nextVoucher(d);
        db::ProcResult r = db::BL_HV_Consignation(d, deposit(voucher));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(r.outputs.value(QStringLiteral("ConsignationVoucher")).toString(), voucher);
        const int id = r.outputs.value(QStringLiteral("ConsignationID")).toInt();

        QSqlQuery h = db::exec(d, QStringLiteral("SELECT CheckOutID, ClientTelephone, RoomID, MemberID, ClientID, isqb, HappenDate "
                                                 "FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {id});
        QVERIFY(h.next());
        // Fields the input leaves unset: CheckOutID -1, telephone and room NULL, MemberID,
        // ClientID and isqb 0.
        QCOMPARE(h.value(0).toInt(), -1);
        QVERIFY(h.value(1).isNull());
        QVERIFY(h.value(2).isNull());
        QCOMPARE(h.value(3).toInt(), 0);
        QCOMPARE(h.value(4).toInt(), 0);
        QCOMPARE(h.value(5).toInt(), 0);
        QVERIFY(qAbs(db::toDateTime(h.value(6)).secsTo(before)) < 60);
        // The sum 5 is 2 + 3, kIp's lines only; the other workstation's 9 is not included.
        QCOMPARE(f->count(QStringLiteral("SELECT SUM(OperationNumber) FROM BL_TBL_Consignation_Detail WHERE ConsignationID = ?"), {id}), 5);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {kIp}), 0);
        // Another workstation's pending lines stay where they are.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {cabinet}),
                 int(db::CabinetInUse));
    }

    // A refused pending list keeps nothing of itself and leaves the rows
    // that were there before.
    void pendingLinesRefused_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        // The broken line is always second in the list, so each expected message is prefixed with
        // row 2.
        QTest::newRow("cabinet 0") << 0 << QStringLiteral("第2行：存柜不存在或已停用,请重新录入");
        QTest::newRow("disabled cabinet") << 1 << QStringLiteral("第2行：存柜不存在或已停用,请重新录入");
        QTest::newRow("missing goods") << 2 << QStringLiteral("第2行：寄存物品不存在");
        QTest::newRow("quantity 0") << 3 << QStringLiteral("第2行：寄存数量必须大于0");
        QTest::newRow("end date yesterday") << 4 << QStringLiteral("第2行：过期期限不可以小于当前时间");
    }
    void pendingLinesRefused()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        const QSqlDatabase d = t->db();
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        PendingLine bad = line(cabinet, goods, 1, later);
        switch (which) {
        case 0: bad.cabinetId = 0; break;
        case 1: bad.cabinetId = disabled; break;
        // goods + 100 assumes no goods row with that id, since the fixture created only one.
        case 2: bad.wineMaterialId = goods + 100; break;
        // A default-constructed Fixed2; the data table calls this row quantity 0.
        case 3: bad.quantity = Fixed2(); break;
        default: bad.endDate = f->serverNow().addDays(-1); break;
        }
        const db::ProcResult r = db::SavePendingLines(d, kIp, {line(cabinet, goods, 4, later), bad});
        QCOMPARE(r.ErrorCode, 1);
        QCOMPARE(r.ErrorMessage, message);
        // Only the earlier line, with quantity 1, remains. The valid line of 4 in the refused list
        // was not kept, and the rows already there were not removed.
        QCOMPARE(f->count(QStringLiteral("SELECT SUM(MaterNum) FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {kIp}), 1);
        // The single-row insert applies the same line checks.
        QCOMPARE(db::BL_HV_TempRegisterConsignationO_Ins(d, kIp, bad).ErrorCode, 1);
    }

    void singleInsertReturnsItsRow()
    {
        const db::ProcResult r = db::BL_HV_TempRegisterConsignationO_Ins(t->db(), kIp, line(cabinet, goods, 1, later));
        QVERIFY(r.ok());
        // The returned TempRegisterConsignatioID finds the pending row, and that row holds the
        // requested cabinet.
        QCOMPARE(f->count(QStringLiteral("SELECT CabinetID FROM BL_TBL_TempRegisterConsignation WHERE TempRegisterConsignatioID = ?"),
                          {r.outputs.value(QStringLiteral("TempRegisterConsignatioID"))}),
                 cabinet);
    }

    // The save's own checks (the pending rows may have changed since they
    // were added); nothing is written and the pending lines stay.
    void saveRefused_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        // Row 0 saves no pending line, so the deposit has nothing to register.
        QTest::newRow("no pending line") << 0 << QStringLiteral("没有相关寄存物品");
        QTest::newRow("cabinet disabled since") << 1 << QStringLiteral("第1行：存柜不存在或已停用,请重新录入");
        QTest::newRow("end date passed since") << 2 << QStringLiteral("第1行：过期期限不可以小于当前时间");
        QTest::newRow("member stopped") << 3 << QStringLiteral("该会员不存在，请重新读卡！");
        QTest::newRow("member and client differ") << 4 << QStringLiteral("寄存人与挂靠会员不是同一人，请重新选择寄存人");
        QTest::newRow("online order not pending") << 5 << QStringLiteral("在线寄存单不存在或已处理");
        QTest::newRow("voucher too long") << 6 << QStringLiteral("寄存单号必须为1到10个字符");
        QTest::newRow("voucher typed blank") << 7 << QStringLiteral("寄存单号必须为1到10个字符");
    }
    void saveRefused()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        const QSqlDatabase d = t->db();
        if (which != 0)
            QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        db::ConsignationInput in = deposit();
        const int active = f->member(QStringLiteral("8001"), QStringLiteral("李四"), QStringLiteral("13900000001"));
        // The fifth argument 1 makes this member stopped, in the same way as the stopped cabinet
        // in init.
        const int stopped = f->member(QStringLiteral("8002"), QStringLiteral("王五"), QStringLiteral("13900000002"), 1);
        switch (which) {
        case 1:
            // Stops every cabinet after the line was accepted, so the check made when the line was
            // added no longer holds at save time.
            db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabineSign = 1"));
            break;
        case 2:
            db::exec(d, QStringLiteral("UPDATE BL_TBL_TempRegisterConsignation SET EndDate = ?"),
                     {db::dateTimeParam(f->serverNow().addDays(-2))});
            break;
        case 3:
            in.memberId = stopped;
            break;
        case 4:
            in.memberId = active;
            // The member is active but the client is a different, stopped person, so the two do
            // not match.
            in.clientId = stopped;
            break;
        case 5:
            in.isqb = 1;
            // No online order 77 exists in BL_TBL_WXConsignation.
            in.onlineBillId = 77;
            break;
        case 6:
            // Eleven characters, one over the ten allowed.
            in.voucher = QStringLiteral("12345678901");
            break;
        case 7:
            // Two spaces are refused with the length message, so a blank typed number is not taken
            // as leaving the numbering to the save.
            in.voucher = QStringLiteral("  ");
            break;
        default:
            break;
        }
        const db::ProcResult r = db::BL_HV_Consignation(d, in);
        QCOMPARE(r.ErrorCode, 1);
        QCOMPARE(r.ErrorMessage, message);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 0);
        // A refusal keeps the pending line; only row 0 starts with none.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), which == 0 ? 0 : 1);
    }

    void takenVoucherGives999AndKeepsPending()
    {
        const QSqlDatabase d = t->db();
        const QString voucher = nextVoucher(d);
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        QVERIFY(db::BL_HV_Consignation(d, deposit(voucher)).ok());
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 2, later)}).ok());
        // The second deposit types the voucher the first one already used.
        const db::ProcResult r = db::BL_HV_Consignation(d, deposit(voucher));
        QCOMPARE(r.ErrorCode, db::kVoucherTaken);
        QCOMPARE(r.ErrorMessage, QStringLiteral("当前寄存单号重复，系统将重新获取寄存单号。\n\r请重新保存。"));
        // The refused save keeps the second pending line, so it can be saved again without a typed
        // number.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {kIp}), 1);
        const db::ProcResult again = db::BL_HV_Consignation(d, deposit());
        QVERIFY(again.ok());
        // The retry is numbered 0002, after the first save's 0001.
        QVERIFY(again.outputs.value(QStringLiteral("ConsignationVoucher")).toString().endsWith(QStringLiteral("0002")));
    }

    // A number proposed before midnight is replaced by today's sequence; a
    // number of another form is kept as typed.
    void voucherOfAnotherDayTakesTodaysSequence()
    {
        const QSqlDatabase d = t->db();
        const db::ServerClockPin clock(f->serverNow());  // the day cannot change under the test
        const QDate today = f->serverNow().date();
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        // A number in yesterday's form is replaced with today's next number, 0001.
        const db::ProcResult r = db::BL_HV_Consignation(d, deposit(today.addDays(-1).toString(QStringLiteral("yyMMdd")) + QStringLiteral("0005")));
        QVERIFY(r.ok());
        QCOMPARE(r.outputs.value(QStringLiteral("ConsignationVoucher")).toString(),
                 today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        // VIP-7 is not in the date form, so it is kept as typed and does not advance the sequence.
        const db::ProcResult typed = db::BL_HV_Consignation(d, deposit(QStringLiteral("VIP-7")));
        QCOMPARE(typed.outputs.value(QStringLiteral("ConsignationVoucher")).toString(), QStringLiteral("VIP-7"));

        // A save its rules refuse takes no number of today's sequence.
        db::ConsignationInput stranger = deposit(today.addDays(-1).toString(QStringLiteral("yyMMdd")) + QStringLiteral("0006"));
        stranger.memberId = 424242;
        // A refused save with yesterday's form: the header count stays at 2 and the next proposal
        // is still 0002, so no number of today's sequence was used.
        const db::ProcResult refused = db::RegisterDeposit(d, stranger, {line(cabinet, goods, 1, later)});
        QCOMPARE(refused.ErrorMessage, QStringLiteral("该会员不存在，请重新读卡！"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 2);
        QCOMPARE(nextVoucher(d), today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0002"));
    }

    void memberDepositKeepsCardAndOnlineOrderIsConfirmed()
    {
        const QSqlDatabase d = t->db();
        const int member = f->member(QStringLiteral("8001"), QStringLiteral("李四"), QStringLiteral("13900000001"));
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_WXConsignation (billno, orderdatetime) VALUES ('W1', ?)"),
                 {db::dateTimeParam(f->serverNow())});
        // count returns the first column of the first row, here the id of the only order.
        const int order = f->count(QStringLiteral("SELECT onlinebillid FROM BL_TBL_WXConsignation"));
        QVERIFY(db::SavePendingLines(d, kIp, {line(cabinet, goods, 1, later)}).ok());
        db::ConsignationInput in = deposit();
        in.memberId = member;
        in.clientId = member;
        in.isqb = 1;
        in.onlineBillId = order;
        in.sureId = QStringLiteral("5");
        // Stored trimmed, as the read-back of ClientTelephone shows.
        in.clientTelephone = QStringLiteral(" 13900000001 ");
        const db::ProcResult r = db::BL_HV_Consignation(d, in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QSqlQuery h = db::exec(d, QStringLiteral("SELECT CardNum, MemberID, ClientID, isqb, ClientTelephone FROM BL_TBL_Consignation"));
        QVERIFY(h.next());
        // CardNum is filled from the member's card number, 8001, which the input never set.
        QCOMPARE(h.value(0).toString(), QStringLiteral("8001"));
        QCOMPARE(h.value(1).toInt(), member);
        QCOMPARE(h.value(2).toInt(), member);
        QCOMPARE(h.value(3).toInt(), 1);
        QCOMPARE(h.value(4).toString(), QStringLiteral("13900000001"));
        QSqlQuery o = db::exec(d, QStringLiteral("SELECT nStatus, SureID, ConsignationVoucher FROM BL_TBL_WXConsignation"));
        QVERIFY(o.next());
        // Saving with isqb 1 updates the linked order: nStatus 2, the given SureID, and the
        // deposit's voucher.
        QCOMPARE(o.value(0).toInt(), 2);
        QCOMPARE(o.value(1).toString(), QStringLiteral("5"));
        QCOMPARE(o.value(2).toString(), r.outputs.value(QStringLiteral("ConsignationVoucher")).toString());
    }

private:
    // Rebuilt in init before each test and released in cleanup.
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::DepositFixture> f;
    int goods = 0;
    int cabinet = 0;
    int disabled = 0;
    // Server time plus thirty days, a valid end date for every line in these tests.
    QDateTime later;
};

// Runs the tests under a QCoreApplication without a GUI; the moc file included after it supplies
// the meta-code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TstRegistration)
#include "tst_registration.moc"
