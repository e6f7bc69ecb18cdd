/*
 * Tests deposit records directly against the database: the cabinet states set by
 * BL_HV_Consignation_Sign, and the expiry marking that board refreshes trigger at most once a
 * minute. It also covers voucher numbering, the table constraints that reject unsound data, and
 * whether the demo data fills every view. Fixture builds on VenueFixture: it creates one deposit
 * header when constructed and makes cabinets and detail lines on demand, with end dates measured
 * from the server clock. Each test opens its own TestDatabase, so no state carries over between
 * tests.
 */
#include "database/engine/Fixed2.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "database/deposit/Consignation.h"
#include "support/TestDatabase.h"
#include "support/VenueFixture.h"

#include <QtTest>

using namespace dc;

namespace {

// A small deposit fixture: one area, one goods item, cabinets and lines made
// on demand, end dates relative to the server's clock.
struct Fixture : test::VenueFixture {
    // The goods item every line uses, taken from singleGoods() in the initializer.
    int material = 0;
    // The single header all lines belong to, dated thirty days before server time.
    int header = 0;

    explicit Fixture(const QSqlDatabase &db) : VenueFixture(db), material(singleGoods())
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES ('X1', ?)"),
                 {db::dateTimeParam(serverNow().addDays(-30))});
        // Only one header exists at this point, so the query with no filter returns its id.
        header = db::scalar(d, QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation")).toInt();
    }

    int cabinet(const QString &name)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES (?, ?)"), {name, area});
        // Cabinet names are unique (constraintsKeepTheDataSound depends on this), so the lookup by
        // name finds exactly the new cabinet.
        return db::scalar(d, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name}).toInt();
    }

    // A line ending `endHours` hours from now; `drawn` of it already taken out.
    int line(int cabinetId, qint64 endHours, Fixed2 quantity, Fixed2 drawn = {}, int sign = 0)
    {
        // The amount taken out is stored negated in DrawNumber, so taking out 1.5 stores -1.5. The
        // end date is now plus endHours × 3600 seconds, so -24 means one day ago.
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, DrawNumber, EndDate, GoodsSign) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {header, material, cabinetId, quantity.toParam(), (-drawn).toParam(),
                  db::dateTimeParam(serverNow().addSecs(endHours * 3600)), sign});
        // Takes the highest detail id as the id of the line just inserted.
        return db::scalar(d, QStringLiteral("SELECT MAX(ConsignationDetailID) FROM BL_TBL_Consignation_Detail")).toInt();
    }

    int state(int cabinetId) const
    {
        return db::scalar(d, QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {cabinetId})
            .toInt();
    }

    // The alarm period in days: a line ending within it makes its cabinet about to expire.
    void setAlarmDays(const QString &days) { setParameter(QStringLiteral("Consignation_AlarmDate"), days); }
};

// Returns true when the statement throws SqlFailure, meaning the database refused it; any other
// exception propagates.
bool rejected(const QSqlDatabase &d, const QString &sql, const QVariantList &args = {})
{
    try {
        db::exec(d, sql, args);
    } catch (const db::SqlFailure &) {
        return true;
    }
    return false;
}

} // namespace

class TstDepositRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case builds one cabinet with its lines, and a single Sign run must then set every
    // cabinet's state. With a 3-day alarm period, a line ending in 240 hours leaves the cabinet in
    // use, and lines ending in 24 or 0 hours make it about to expire. Any past end date marks it
    // expired, even beside a fresh line. Lines taken out or removed leave the cabinet free,
    // whatever their date.
    void cabinetStatesAfterSign()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Fixture f(t.db());
        f.setAlarmDays(QStringLiteral("3"));
        const Fixed2 two = Fixed2::fromWhole(2);
        struct Case { const char *name; int expected; std::function<void(int)> lines; };
        const QList<Case> cases = {
            {"no line", db::CabinetFree, [](int) {}},
            {"ends in 10 days", db::CabinetInUse, [&](int c) { f.line(c, 240, two); }},
            {"ends in 1 day", db::CabinetAboutToExpire, [&](int c) { f.line(c, 24, two); }},
            {"ends today", db::CabinetAboutToExpire, [&](int c) { f.line(c, 0, two); }},
            {"ended yesterday", db::CabinetExpired, [&](int c) { f.line(c, -24, two); }},
            {"expired line beside a fresh one", db::CabinetExpired, [&](int c) { f.line(c, 240, two); f.line(c, -48, two); }},
            {"taken out long ago", db::CabinetFree, [&](int c) { f.line(c, -480, two, two, db::GoodsTakenOut); }},
            {"partly taken out", db::CabinetInUse, [&](int c) { f.line(c, 240, two, Fixed2::fromHundredths(150)); }},
            {"removed line", db::CabinetFree, [&](int c) { f.line(c, -1, two, two, db::GoodsRemoved); }},
        };
        QList<int> cabinets;
        for (const Case &c : cases) {
            // Names are cut to twenty characters, and all nine names stay distinct after cutting,
            // which unique cabinet names require.
            cabinets << f.cabinet(QString::fromUtf8(c.name).left(20));
            c.lines(cabinets.last());
        }
        // A stale mark must be corrected too.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 3 WHERE CabinetID = ?"), {cabinets[0]});

        const db::ProcResult r = db::BL_HV_Consignation_Sign(t.db());
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        for (qsizetype i = 0; i < cases.size(); ++i)
            QVERIFY2(f.state(cabinets[i]) == cases[i].expected, cases[i].name);

        // Lines in deposit past their end date are marked expired; the others keep their sign.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail WHERE GoodsSign = 2")).toInt(), 2);

        // Without an alarm period nothing is about to expire.
        f.setAlarmDays(QStringLiteral("0"));
        // With a zero alarm period, the cabinet whose line ends in one day goes back to in use.
        QVERIFY(db::BL_HV_Consignation_Sign(t.db()).ok());
        QCOMPARE(f.state(cabinets[2]), int(db::CabinetInUse));
    }

    // Board refreshes mark once a minute for the whole venue and only read
    // in between; of two workstations that find the marking due together,
    // one marks.
    void boardRefreshesMarkOnceAMinute()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Fixture f(t.db());
        const QDateTime start = f.serverNow();
        const int first = f.cabinet(QStringLiteral("A01"));
        f.line(first, -24, Fixed2::fromWhole(1));
        // Pins the server clock for this scope, so marking due is judged at a fixed time.
        const db::ServerClockPin at(start);
        const db::BoardRefreshStart seen = db::ReadBoardRefreshStart(t.db());
        // Both reads happen before any marking, as if two workstations saw the same due state at
        // once.
        const db::BoardRefreshStart seenElsewhere = db::ReadBoardRefreshStart(t.db());
        QVERIFY(seen.markingDue());
        QVERIFY(db::MarkExpiryWhenDue(t.db(), seen).ok());
        QCOMPARE(f.state(first), int(db::CabinetExpired));

        const int second = f.cabinet(QStringLiteral("A02"));
        f.line(second, -24, Fixed2::fromWhole(1));
        // The second, stale read does not mark again; the cabinet added in between stays free, as
        // checked below.
        QVERIFY(db::MarkExpiryWhenDue(t.db(), seenElsewhere).ok());   // marked already by the first
        // statementsRun counts the statements executed, so the refresh at 59 seconds can be
        // measured.
        const quint64 before = db::statementsRun();
        {
            const db::ServerClockPin later(start.addSecs(59));
            QVERIFY(db::MarkExpiryWhenDue(t.db(), db::ReadBoardRefreshStart(t.db())).ok());
        }
        // The read and the mark call at 59 seconds cost one statement in total, so no marking ran.
        QCOMPARE(db::statementsRun() - before, quint64(1));
        QCOMPARE(f.state(second), int(db::CabinetFree));
        {
            const db::ServerClockPin minuteLater(start.addSecs(60));
            // Sixty seconds after the first marking, marking is due again and the second cabinet
            // becomes expired.
            QVERIFY(db::MarkExpiryWhenDue(t.db(), db::ReadBoardRefreshStart(t.db())).ok());
        }
        QCOMPARE(f.state(second), int(db::CabinetExpired));
        // Two runs were recorded, at the start and at 60 seconds; the stale attempt did not count.
        QCOMPARE(f.count(QStringLiteral("SELECT Runs FROM BL_TBL_ExpiryMarking")), 2);
    }

    void voucherNumbering_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // A voucher is the day as yyMMdd followed by a four-digit counter. An existing voucher
        // from an earlier day does not count, so numbering starts at 0001.
        QTest::newRow("first of the day") << QStringList{QStringLiteral("2612110007")} << QStringLiteral("2612120001");
        // The counters 8 and 9 lead to 10, padded to four digits.
        QTest::newRow("after 0009") << QStringList{QStringLiteral("2612120008"), QStringLiteral("2612120009")}
                                    << QStringLiteral("2612120010");
        // Vouchers with letters in the counter, or too short to hold one, are skipped; the highest
        // numeric counter, 4, gives 5.
        QTest::newRow("non-numeric ignored")
            << QStringList{QStringLiteral("2612120004"), QStringLiteral("261212005A"), QStringLiteral("26121200X9"),
                           QStringLiteral("261212")}
            << QStringLiteral("2612120005");
        // Forty vouchers with the letters V to Y in the counter's third position sort above every
        // numeric counter as text, yet they must not affect the result.
        QStringList aboveTheHighest{QStringLiteral("2612120004")};
        for (int i = 0; i < 40; ++i)
            aboveTheHighest << QStringLiteral("26121200%1%2").arg(QChar(char16_t(u'V' + i / 10))).arg(i % 10);
        QTest::newRow("many non-numeric above the highest") << aboveTheHighest << QStringLiteral("2612120005");
        QTest::newRow("other forms ignored") << QStringList{QStringLiteral("A001"), QStringLiteral("99999")}
                                             << QStringLiteral("2612120001");
        QTest::newRow("new day") << QStringList{QStringLiteral("2612120042")} << QStringLiteral("2612130001");
        // After counter 9999 there is no next number: the call fails with ErrorCode 1 and a
        // message naming 9999.
        QTest::newRow("after 9999") << QStringList{QStringLiteral("2612129999")} << QString();
    }

    void voucherNumbering()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // All existing vouchers are dated with the current server time, so the rows whose vouchers
        // carry another day show that numbering follows the voucher text's day, not HappenDate.
        for (const QString &v : existing)
            db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES (?, ?)"),
                     {v, db::dateTimeParam(db::serverNow(t.db()))});
        // The "new day" row asks for the day after its existing voucher; every other row asks for
        // the day its vouchers carry.
        const QDate day = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("new day") ? QDate(2026, 12, 13)
                                                                                                   : QDate(2026, 12, 12);
        const db::ProcResult r = db::NextConsignationVoucher(t.db(), day);
        if (expected.isEmpty()) {
            QCOMPARE(r.ErrorCode, 1);
            QVERIFY(r.ErrorMessage.contains(QStringLiteral("9999")));
        } else {
            QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
            QCOMPARE(r.outputs.value(QStringLiteral("ConsignationVoucher")).toString(), expected);
        }
    }

    // A proposal stays the same until a deposit is saved with it: a window
    // closed unsaved leaves no gap.
    void onlyASavedNumberMovesTheProposalOn()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QDate day(2026, 12, 12);
        // Asking for a proposal writes nothing, so repeated calls return the same number.
        const auto propose = [&] {
            return db::NextConsignationVoucher(t.db(), day).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        };
        QCOMPARE(propose(), QStringLiteral("2612120001"));
        QCOMPARE(propose(), QStringLiteral("2612120001"));
        // Only saving a header with the proposed number makes the next proposal move on.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES (?, ?)"),
                 {QStringLiteral("2612120001"), db::dateTimeParam(db::serverNow(t.db()))});
        QCOMPARE(propose(), QStringLiteral("2612120002"));
        QCOMPARE(propose(), QStringLiteral("2612120002"));
    }

    void voucherOfTheServersDay()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Pinning the clock makes NextConsignationVoucher and the expected value below read the
        // same date.
        const db::ServerClockPin clock(db::serverNow(t.db()));  // midnight cannot fall between the two reads
        const db::ProcResult r = db::NextConsignationVoucher(t.db());
        QVERIFY(r.ok());
        QCOMPARE(r.outputs.value(QStringLiteral("ConsignationVoucher")).toString(),
                 db::serverNow(t.db()).date().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
    }

    void constraintsKeepTheDataSound()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Fixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("A01"));
        const int line = f.line(cabinet, 24, Fixed2::fromWhole(2));
        const QSqlDatabase d = t.db();
        // Each refused statement breaks one rule in turn: a voucher the fixture already used, an
        // existing cabinet name, the area insert, and a quantity of zero.
        QVERIFY(rejected(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) VALUES ('X1', ?)"),
                         {db::dateTimeParam(db::serverNow(d))}));
        QVERIFY(rejected(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES ('A01', ?)"), {f.area}));
        QVERIFY(rejected(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')")));
        QVERIFY(rejected(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET OperationNumber = 0 WHERE ConsignationDetailID = ?"), {line}));
        // Taking out more than the balance would leave it below zero.
        QVERIFY(rejected(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = -1.5, StoreNumber = -0.75 "
                                           "WHERE ConsignationDetailID = ?"), {line}));
        // The balance is quantity plus the negated take-out and store amounts: 2 − 1.5 − 0.5 = 0
        // is accepted, while −0.75 above would leave −0.25.
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = -1.5, StoreNumber = -0.5 "
                                   "WHERE ConsignationDetailID = ?"), {line});
        QCOMPARE(Fixed2::fromVariant(db::scalar(d, QStringLiteral("SELECT BalanceNumber FROM BL_V_DrawInfo WHERE ConsignationDetailID = ?"), {line})),
                 Fixed2::fromWhole(0));
    }

    void demoFillsEveryViewAndEveryTileState()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        // The demo loader's log goes into this string, which the test never checks.
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        // Sign runs after loading, so the cabinet states read below are current.
        QVERIFY(db::BL_HV_Consignation_Sign(t.db()).ok());
        const QStringList views = {QStringLiteral("BL_V_Cabinet"), QStringLiteral("BL_V_CabinetMaterial"),
                                   QStringLiteral("BL_V_AllRoomInfo"), QStringLiteral("BL_V_RoomInfo"),
                                   QStringLiteral("BL_V_CabinetBill"), QStringLiteral("BL_V_CanPOPCabinetBill"),
                                   QStringLiteral("BL_V_DrawInfo"), QStringLiteral("BL_V_CabinetBill_Detail"),
                                   QStringLiteral("BL_V_DetailInfo"), QStringLiteral("BL_V_WXConsignation"),
                                   QStringLiteral("BL_V_WXConsignation_Detail")};
        for (const QString &v : views)
            QVERIFY2(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM ") + v).toInt() > 0, qPrintable(v));
        // Among cabinets with CabineSign 0, the demo must produce all four tile states.
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT DISTINCT CabinetState FROM BL_V_Cabinet WHERE CabineSign = 0 ORDER BY 1"));
        QList<int> states;
        while (q.next())
            states << q.value(0).toInt();
        QCOMPARE(states, (QList<int>{1, 2, 3, 4}));
        // Take-outs and transfers show as their own rows of the search view.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_V_DetailInfo WHERE GoodsSignName = '转入库'")).toInt(), 1);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_V_DetailInfo WHERE GoodsSign = 1")).toInt(), 1);
        // Recent deposits are in stock with their documents; a few old ones
        // are left for the booking of old deposits.
        QVERIFY(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation WHERE MaterialInOutID IS NOT NULL")).toInt() > 0);
        QVERIFY(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_V_CabinetBill a WHERE a.MaterialInOutID IS NULL AND EXISTS "
                                                  "(SELECT 1 FROM BL_TBL_Consignation_Detail b WHERE b.ConsignationID = a.ConsignationID "
                                                  "AND b.GoodsSign IN (0, 2))")).toInt() > 0);
        // Every draw detail with sign 4 must have a stock document.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4 "
                                                   "AND MaterialInOutID IS NULL")).toInt(), 0);
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TstDepositRecords)
#include "tst_deposit_records.moc"
