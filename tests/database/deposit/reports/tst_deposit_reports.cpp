/*
 * Qt Test cases check the deposit reports against figures worked out by hand, and against each
 * other. Each test opens a fresh test database, loads the shared report fixture, and may pin the
 * server clock or book V4 into unit 7. It then calls one report procedure and renders the rows as
 * text in hundredths for an exact, order-sensitive comparison. Cross-checks tie the reports
 * together: the statement against the in/out report, the summary against the detail, and one
 * statement against one in/out row. The remaining cases cover the balance report, two migrations'
 * data statements, report keys kept on movements, and the error text returned when the connection
 * is lost.
 */
#include "database/engine/Migrations.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/registration/Registration.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/ServerClock.h"
#include "support/LoseConnection.h"
#include "support/ReportFixture.h"
#include "DepositReportRows.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using db::KeyFilter;
using test::ReportFixture;
using namespace dc::test;


// QtTest runs each private slot as a test function, and a slot ending in _data supplies the rows
// that QFETCH reads in its namesake.
class TstDepositReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The figures of each unit (999 among them), worked out by hand.
    void inOutBalancesPerUnit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        // The in/out report over business days 05-01 to 05-03 with an 08:00 day start, with
        // ShowAllMaterial set to false as inOutRows also sets it.
        db::ConsignationInOutQuery q = mayDays();
        q.ShowAllMaterial = false;
        const db::ProcResult r = db::BL_HV_GetConsignationInOut(t.db(), q);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QMap<QString, QString> got;
        // Whole figures, then " | ", then the matching "Dec" part figures, so a failure shows
        // exactly which figure of which goods@unit row differs.
        for (const QSqlRecord &row : r.rows)
            got[key(row)] = figures(row, false) + QStringLiteral(" | ") + figures(row, true);
        // Each row keeps close = open + in - out - transfer + booked-in - booked-out, whole and
        // part alike: 吧台 whole 600+0-200-0 = 400, part 50-50 = 0; 九九九库 0+300-100 = 200. A row with
        // no unit name keys as "干红@".
        const QMap<QString, QString> expected = {
            // 5 - 1 before the period + 2 deposited at 07:59:59 of 05-01.
            {QStringLiteral("干红@吧台"), QStringLiteral("600 0 200 0 0 0 400 | 50 0 0 50 0 0 0")},
            {QStringLiteral("干红@九九九库"), QStringLiteral("0 300 100 0 0 0 200 | 0 0 0 0 0 0 0")},
            {QStringLiteral("干红@"), QStringLiteral("0 400 0 0 0 0 400 | 0 0 0 0 0 0 0")},
            {QStringLiteral("啤酒@九九九库"), QStringLiteral("0 100 0 0 0 0 100 | 0 0 0 0 0 0 0")},
        };
        QCOMPARE(got, expected);
    }

    // Restrictions and the two check boxes, as rows "goods@unit" in order.
    void inOutConditions_data()
    {
        // A negative unit becomes KeyFilter::any(), so no unit restriction applies.
        QTest::addColumn<int>("unit");          // -1 all
        QTest::addColumn<QString>("goodsText"); // look-up text; its value is the wine's id unless "typed"
        QTest::addColumn<bool>("onlyMoved");
        QTest::addColumn<bool>("collect");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all units") << -1 << "" << true << false
                                   << QStringList{"干红@吧台", "干红@九九九库", "干红@", "啤酒@九九九库"};
        QTest::newRow("unit 999 is a unit like any") << 999 << "" << true << false
                                                     << QStringList{"干红@九九九库", "啤酒@九九九库"};
        QTest::newRow("one goods item") << -1 << "干红" << true << false << QStringList{"干红@吧台", "干红@九九九库", "干红@"};
        // With "typed" the text comes with an empty id, and the expected result is no rows at all
        // rather than a match on the text.
        QTest::newRow("typed, not chosen") << -1 << "typed" << true << false << QStringList{};
        // Collecting merges the units, so rows come one per goods item with an empty unit name.
        QTest::newRow("collected") << -1 << "" << true << true << QStringList{"干红@", "啤酒@"};
        // Unit 8 with onlyMoved false: no deposited goods are held there, so no row is listed.
        QTest::newRow("unit 8 holds nothing deposited") << 8 << "" << false << false << QStringList{};
    }
    void inOutConditions()
    {
        QFETCH(int, unit);
        QFETCH(QString, goodsText);
        QFETCH(bool, onlyMoved);
        QFETCH(bool, collect);
        QFETCH(QStringList, rows);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::ConsignationInOutQuery q = mayDays();
        // The same mapping as in the data: -1 means all units, any other number filters on that
        // unit's id.
        q.StorageUnitID = unit < 0 ? KeyFilter::any() : KeyFilter::of(unit);
        // fromChoice takes the look-up text plus the chosen id. The id is the fixture wine's
        // unless the row is "typed", which passes an empty id.
        q.WineMaterialID = KeyFilter::fromChoice(goodsText, goodsText == QLatin1String("typed") ? QString() : QString::number(f.wine));
        q.ShowAllMaterial = onlyMoved;
        q.ShowMaterialCollect = collect;
        const db::ProcResult r = db::BL_HV_GetConsignationInOut(t.db(), q);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << key(row);
        // QStringList comparison checks the report's row order as well as its membership.
        QCOMPARE(got, rows);
    }

    // The statement over the same business days sums to the in/out totals,
    // kind by kind, with V4 booked into 吧台 on 05-10: a booking is a move
    // of its own (out of no unit, into the unit), never a deposit.
    void statementMatchesInOut_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("totals"); // "in out transfer booked-in booked-out" in hundredths
        // The totals of the last row are the sums of the first two ranges: 800+600 = 1400, 300+0,
        // 50+100 = 150, 0+400, 0+400.
        QTest::newRow("before the booking") << QDate(2024, 5, 1) << QDate(2024, 5, 3) << "800 300 50 0 0";
        QTest::newRow("the booking alone") << QDate(2024, 5, 4) << QDate(2024, 5, 31) << "600 0 100 400 400";
        QTest::newRow("deposit and booking") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << "1400 300 150 400 400";
    }
    void statementMatchesInOut()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, totals);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        // QVERIFY inside bookV4Later only returns from the helper, so the test must check
        // currentTestFailed itself to stop here.
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QSqlRecord> rows = inOutRows(t.db(), first, last);
        const QStringList kinds = {QStringLiteral("MiddleConsignNumber"), QStringLiteral("MiddlePopNumber"),
                                   QStringLiteral("MiddleOutStorageNumber"), QStringLiteral("MiddleBookInNumber"),
                                   QStringLiteral("MiddleBookOutNumber")};
        // QList(n) value-initialises, so every counter starts at zero before whole and part
        // figures are added.
        QList<qint64> inOut(kinds.size());
        for (const QSqlRecord &row : rows)
            for (int k = 0; k < kinds.size(); ++k)
                inOut[k] += wholeAndPart(row, kinds.at(k));
        db::ConsignCirculateQuery s;
        // Business days run from 08:00 to 07:59:59 the next day. Days 05-01 to 05-03 become 05-01
        // 08:00:00 to 05-04 07:59:59, matching the in/out report's DayStart.
        s.BeginDate = QDateTime(first, QTime(8, 0));
        s.EndDate = QDateTime(last.addDays(1), QTime(7, 59, 59));
        const db::ProcResult statement = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY2(statement.ok(), qPrintable(statement.ErrorMessage));
        QList<qint64> moves(kinds.size());
        for (const QSqlRecord &row : statement.rows) {
            const qint64 q = h(row, QStringLiteral("InOutNumber"));
            const QString type = row.value(QStringLiteral("InOutType")).toString();
            // A, F and Q map to in, out and transfer. Any other type is a booking, split by sign:
            // positive goes to booked-in, zero or negative to booked-out.
            const int k = type == QLatin1String("A")   ? 0
                          : type == QLatin1String("F") ? 1
                          : type == QLatin1String("Q") ? 2
                          : q > 0                      ? 3
                                                       : 4;
            // Statement quantities are signed, while the in/out figures are positive. In and
            // booked-in are added as they are; the rest are negated, so "F -200" adds 200 to out.
            moves[k] += k == 0 || k == 3 ? q : -q;
        }
        QCOMPARE(moves, inOut);
        QStringList got;
        for (const qint64 v : inOut)
            got << QString::number(v);
        // After matching kind by kind, the totals are also pinned as text so both reports cannot
        // drift together.
        QCOMPARE(got.join(QLatin1Char(' ')), totals);
    }

    // The statement's conditions: rows as "type quantity-in-hundredths".
    void statementConditions_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("isInt");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("toUnit");
        QTest::addColumn<QStringList>("rows");
        // One business-day range, 05-01 to 05-03, written as second-precise timestamps.
        const char *b = "2024-05-01 08:00:00";
        const char *e = "2024-05-04 07:59:59";
        QTest::newRow("all") << b << e << "" << -1 << -1 << -1
                             << QStringList{"A 300", "A 100", "F -200", "Q -50", "F -100", "A 400"};
        QTest::newRow("take-outs") << b << e << "F" << -1 << -1 << -1 << QStringList{"F -200", "F -100"};
        // IsInt 1 selects part-bottle lines only, 0 whole lines only, and -1 leaves the kind
        // unrestricted.
        QTest::newRow("part bottles") << b << e << "" << 1 << -1 << -1 << QStringList{"Q -50"};
        QTest::newRow("whole transfers") << b << e << "Q" << 0 << -1 << -1 << QStringList{};
        QTest::newRow("into unit 8") << b << e << "" << -1 << -1 << 8 << QStringList{"Q -50"};
        // Unit 999 is filtered by its id like any other unit, with no special handling.
        QTest::newRow("unit 999") << b << e << "" << -1 << 999 << -1 << QStringList{"A 300", "A 100", "F -100"};
        // A range ending at 07:59 (its whole minute) still holds 07:59:59.
        QTest::newRow("minute bounds") << "2024-05-04 07:59:00" << "2024-05-04 07:59:59" << "" << -1 << -1 << -1
                                       << QStringList{"F -100", "A 400"};
        // Both bounds at 05-04 08:00:00 return the moves stamped at exactly that second, which the
        // range b to e excludes.
        QTest::newRow("one second late") << "2024-05-04 08:00:00" << "2024-05-04 08:00:00" << "" << -1 << -1 << -1
                                         << QStringList{"Q -100", "A 600"};
        // An unknown type gives an empty result, not an error, since ok() is still verified.
        QTest::newRow("unknown type") << b << e << "X" << -1 << -1 << -1 << QStringList{};
    }
    void statementConditions()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, type);
        QFETCH(int, isInt);
        QFETCH(int, unit);
        QFETCH(int, toUnit);
        QFETCH(QStringList, rows);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::ConsignCirculateQuery s;
        // ReportFixture::at takes a C string; the ASCII timestamps survive the Latin-1 conversion
        // unchanged.
        s.BeginDate = ReportFixture::at(begin.toLatin1().constData());
        s.EndDate = ReportFixture::at(end.toLatin1().constData());
        s.InOutType = type;
        s.IsInt = isInt;
        s.StorageID = unit < 0 ? KeyFilter::any() : KeyFilter::of(unit);
        s.ToStorageID = toUnit < 0 ? KeyFilter::any() : KeyFilter::of(toUnit);
        const db::ProcResult r = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << row.value(QStringLiteral("InOutType")).toString() + QLatin1Char(' ')
                       + QString::number(h(row, QStringLiteral("InOutNumber")));
        QCOMPARE(got, rows);
    }

    // The detail reads the rows of one second as they happened, on either
    // database: a deposit, or its booking into the unit, before the
    // take-outs of its line, and those in the order they were made. 吧台
    // holds 9 when the day begins (L1 2, L3 1, L7 6).
    void detailPutsADepositBeforeItsTakeOutsOfTheSameSecond_data()
    {
        QTest::addColumn<bool>("booking");
        QTest::addColumn<QStringList>("rows");
        // The opening balance of 900 is the 9 bottles in hundredths; its voucher is empty, hence
        // the double space.
        QTest::newRow("deposit") << false << QStringList{"期初结存  900", "寄存 V9 300", "支取 V9 -100", "支取 V9 -50"};
        QTest::newRow("booking") << true << QStringList{"期初结存  900", "补录转入 V4 400", "支取 V4 -100", "支取 V4 -50"};
    }
    void detailPutsADepositBeforeItsTakeOutsOfTheSameSecond()
    {
        QFETCH(bool, booking);
        QFETCH(QStringList, rows);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        const QDateTime moment = ReportFixture::at("2024-05-10 12:00:00");
        // Booking case: the take-outs go on f.line[6], V4's line, which bookV4Later books into
        // unit 7 at this same moment.
        int line = f.line[6];
        if (booking) {
            bookV4Later(t.db());
            if (QTest::currentTestFailed())
                return;
        } else {
            // Deposit case: V9 is registered into unit 7 at the same second with 3 bottles of
            // wine, and its new line takes the take-outs.
            line = f.addLine(f.deposit(QStringLiteral("V9"), moment, 7), f.wine, Fixed2::fromWhole(3), 0);
        }
        // Two take-outs at the very same second, 1 bottle then 0.50. The expected order -100, -50
        // shows that creation order decides ties.
        f.move(line, 1, Fixed2::fromWhole(1), moment);
        f.move(line, 1, Fixed2::fromHundredths(50), moment);
        // The detail covers one business day, 05-10 08:00 to 05-11 08:00, for the wine in unit 7
        // only.
        const db::ProcResult r = db::BL_HV_ConsignationDetail(t.db(), ReportFixture::at("2024-05-10 08:00:00"),
                                                              ReportFixture::at("2024-05-11 08:00:00"), f.wine,
                                                              KeyFilter::of(7));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : r.rows)
            got << row.value(QStringLiteral("OperateType")).toString() + QLatin1Char(' ')
                       + row.value(QStringLiteral("ConsignationVoucher")).toString() + QLatin1Char(' ')
                       + QString::number(h(row, QStringLiteral("OperationNumber")));
        QCOMPARE(got, rows);
    }

    // Each summary row is the sum of its detail rows, the opening first,
    // with V4 deposited and booked into 吧台 in the period: its 4 bottles
    // deposited with no unit, booked out of it and into 吧台; a unit alone
    // gives the same rows as it does among all units.
    void summaryMatchesDetail()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        const QDateTime begin = ReportFixture::at("2024-05-01 08:00:00");
        const QDateTime end = ReportFixture::at("2024-06-01 08:00:00");
        // The summary over all units must give exactly the four goods@unit rows seen in the in/out
        // report.
        const db::ProcResult all = db::BL_HV_ConsignationTotal(t.db(), begin, end, KeyFilter::any());
        QVERIFY2(all.ok(), qPrintable(all.ErrorMessage));
        QCOMPARE(all.rows.size(), 4);
        QStringList unit999;
        QStringList summary;
        for (const QSqlRecord &row : all.rows) {
            const QVariant unit = row.value(QStringLiteral("StorageUnitID"));
            // A null unit asks the detail for rows with no unit through KeyFilter::empty(); any()
            // would instead take every unit.
            const KeyFilter unitFilter = unit.isNull() ? KeyFilter::empty() : KeyFilter::of(unit.toInt());
            const db::ProcResult detail = db::BL_HV_ConsignationDetail(
                t.db(), begin, end, row.value(QStringLiteral("WineMaterialID")).toInt(), unitFilter);
            QVERIFY2(detail.ok(), qPrintable(detail.ErrorMessage));
            QMap<QString, qint64> sums;
            qint64 total = 0;
            // The detail rows are summed per operate type, and their grand total includes the
            // opening row.
            for (const QSqlRecord &move : detail.rows) {
                sums[move.value(QStringLiteral("OperateType")).toString()] += h(move, QStringLiteral("OperationNumber"));
                total += h(move, QStringLiteral("OperationNumber"));
            }
            QCOMPARE(detail.rows.first().value(QStringLiteral("OperateType")).toString(), QStringLiteral("期初结存"));
            // Outgoing kinds are negative in the detail but positive in the summary, hence the
            // negations on out, transfer and booked-out.
            QCOMPARE(h(row, QStringLiteral("InNumber")), sums.value(QStringLiteral("寄存")));
            QCOMPARE(h(row, QStringLiteral("OutNumber")), -sums.value(QStringLiteral("支取")));
            QCOMPARE(h(row, QStringLiteral("RKNumber")), -sums.value(QStringLiteral("转入库")));
            QCOMPARE(h(row, QStringLiteral("BookInNumber")), sums.value(QStringLiteral("补录转入")));
            QCOMPARE(h(row, QStringLiteral("BookOutNumber")), -sums.value(QStringLiteral("补录转出")));
            // JCNumber is the closing balance: the opening plus every signed movement of the
            // period.
            QCOMPARE(h(row, QStringLiteral("JCNumber")), total);
            summary << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                           .arg(key(row))
                           .arg(h(row, QStringLiteral("InNumber")))
                           .arg(h(row, QStringLiteral("OutNumber")))
                           .arg(h(row, QStringLiteral("RKNumber")))
                           .arg(h(row, QStringLiteral("BookInNumber")))
                           .arg(h(row, QStringLiteral("BookOutNumber")))
                           .arg(h(row, QStringLiteral("JCNumber")));
            // A null unit converts to 0, so the no-unit row never joins the unit-999 list.
            if (unit.toInt() == 999)
                unit999 << key(row) + QLatin1Char(' ') + QString::number(h(row, QStringLiteral("JCNumber")));
        }
        // Asking for unit 999 alone must give the same rows and balances it gave among all units.
        const db::ProcResult one = db::BL_HV_ConsignationTotal(t.db(), begin, end, KeyFilter::of(999));
        QVERIFY(one.ok());
        QStringList alone;
        for (const QSqlRecord &row : one.rows)
            alone << key(row) + QLatin1Char(' ') + QString::number(h(row, QStringLiteral("JCNumber")));
        QCOMPARE(alone, unit999);
        QCOMPARE(alone, (QStringList{"干红@九九九库 200", "啤酒@九九九库 100"}));
        // "goods@unit in out transfer booked-in booked-out balance"
        QCOMPARE(summary, (QStringList{"干红@吧台 600 200 150 400 0 1300", "干红@九九九库 300 100 0 0 0 200",
                                       "干红@ 400 0 0 0 400 0", "啤酒@九九九库 100 0 0 0 0 100"}));
    }

    // The balance report lists every line held when the period begins or
    // deposited in it, with what it holds at the period's end and its
    // take-outs in the period, worked out as of the period's end.
    void balanceListsHeldLines()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The clock is pinned before the fixture is built, so "now" is 06-20 12:00, well after the
        // period.
        const db::ServerClockPin pin(ReportFixture::at("2024-06-20 12:00:00"));
        ReportFixture f(t.db());
        // Emptied before the period: not listed.
        const int gone = f.addLine(f.deposit(QStringLiteral("V0"), ReportFixture::at("2024-04-10 12:00:00"), 7), f.beer,
                                   Fixed2::fromWhole(1), 0);
        f.move(gone, 1, Fixed2::fromWhole(1), ReportFixture::at("2024-04-11 12:00:00"));

        // The period is 05-01 08:00 to 05-04 08:00.
        const db::ProcResult may = db::BL_HV_ResidualCONSIGNATION(t.db(), ReportFixture::at("2024-05-01 08:00:00"),
                                                                  ReportFixture::at("2024-05-04 08:00:00"));
        QVERIFY2(may.ok(), qPrintable(may.ErrorMessage));
        QStringList got;
        for (const QSqlRecord &row : may.rows)
            got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(row.value(QStringLiteral("ConsignationVoucher")).toString(), row.value(QStringLiteral("MaterName")).toString())
                       .arg(h(row, QStringLiteral("CJOperationNumber")))
                       .arg(h(row, QStringLiteral("ResidualNum")))
                       .arg(row.value(QStringLiteral("QJOperationNumber")).isNull() ? QStringLiteral("-")
                                                                                     : QString::number(h(row, QStringLiteral("QJOperationNumber"))))
                       .arg(row.value(QStringLiteral("StorageName")).toString())
                       .arg(row.value(QStringLiteral("ResidualTime")).toInt());
        // V1 deposited before the period and still held; its take-out of
        // 04-25 and V2's transfer of 05-04 08:00 lie outside it. Days left
        // from the period's end (05-04) to the end dates (07-20).
        QCOMPARE(got, (QStringList{"V1 干红 500 200 200 吧台 77", "V1 干红 50 0 50 吧台 0", "V2 干红 200 200 - 吧台 77",
                                   "V3 干红 300 200 100 九九九库 77", "V3 啤酒 100 100 - 九九九库 77", "V4 干红 400 400 -  77"}));
    }

    // For a period not over yet the marks are those of now: expired by date
    // or marked, about to expire within Consignation_AlarmDate days.
    void balanceMarks()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Now is 06-20 12:00, inside the period 06-01 to 07-01, so the marks are taken as of now.
        const db::ServerClockPin pin(ReportFixture::at("2024-06-20 12:00:00"));
        ReportFixture f(t.db());
        // With the alarm parameter at 3, a held line with at most 3 days left is flagged.
        f.setParameter(QStringLiteral("Consignation_AlarmDate"), QStringLiteral("3"));
        const int june = f.deposit(QStringLiteral("V6"), ReportFixture::at("2024-06-10 12:00:00"), 7);
        // In the expected rows, ResidualTime equals this extra argument for the held lines, 2 and
        // 40. The line with 2 days left is the only one with Flag 1.
        f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 2);
        f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, -1);
        // The sixth argument marks this line expired even with 40 days left, as its expected "是 0
        // 0" shows.
        f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 40, 2);
        f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, 40);
        // This line passed its date 5 days ago but is emptied on 06-11. It is not counted as
        // expired, and its mark name reads 支取.
        const int emptied = f.addLine(june, f.wine, Fixed2::fromWhole(1), 0, -5);
        f.move(emptied, 1, Fixed2::fromWhole(1), ReportFixture::at("2024-06-11 12:00:00"));

        const db::ProcResult r = db::BL_HV_ResidualCONSIGNATION(t.db(), ReportFixture::at("2024-06-01 08:00:00"),
                                                                ReportFixture::at("2024-07-01 08:00:00"));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QStringList got;
        // Only V6 rows are kept, since the fixture's other deposits also appear in this period.
        for (const QSqlRecord &row : r.rows)
            if (row.value(QStringLiteral("ConsignationVoucher")).toString() == QLatin1String("V6"))
                got << QStringLiteral("%1 %2 %3 %4")
                           .arg(row.value(QStringLiteral("IfTimeOut")).toString())
                           .arg(row.value(QStringLiteral("Flag")).toInt())
                           .arg(row.value(QStringLiteral("ResidualTime")).toInt())
                           .arg(row.value(QStringLiteral("GoodsSignName")).toString());
        // The expected rows follow the order in which the lines were added.
        QCOMPARE(got, (QStringList{"否 1 2 ", "是 0 0 ", "是 0 0 ", "否 0 40 ", "否 0 0 支取"}));
    }

    // The statement asked for a row's goods item and unit ("no unit" for a
    // row without one) sums to that row's movements: closing - opening.
    void statementOfARowSumsToTheRow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        // Two ranges, one before V4's booking on 05-10 and one containing it.
        for (const auto &[first, last] : {std::pair{QDate(2024, 5, 1), QDate(2024, 5, 3)}, std::pair{QDate(2024, 5, 4), QDate(2024, 5, 31)}}) {
            const QMap<QString, QSqlRecord> rows = inOutRows(t.db(), first, last);
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                const QVariant unit = it.value().value(QStringLiteral("StorageUnitID"));
                db::ConsignCirculateQuery s;
                s.BeginDate = QDateTime(first, QTime(8, 0));
                s.EndDate = QDateTime(last.addDays(1), QTime(7, 59, 59));
                // A row with no unit asks the statement for no-unit moves through
                // KeyFilter::empty().
                s.StorageID = unit.isNull() ? KeyFilter::empty() : KeyFilter::of(unit.toInt());
                s.MaterialID = KeyFilter::of(it.value().value(QStringLiteral("WineMaterialID")).toInt());
                const db::ProcResult statement = db::BL_HV_GetConsignCirculate(t.db(), s);
                QVERIFY2(statement.ok(), qPrintable(statement.ErrorMessage));
                qint64 sum = 0;
                for (const QSqlRecord &move : statement.rows) {
                    sum += h(move, QStringLiteral("InOutNumber"));
                    // Both checks are needed: toInt() turns null into 0, so the value comparison
                    // alone could not tell a null unit from unit 0.
                    QCOMPARE(move.value(QStringLiteral("StorageUnitID")).isNull(), unit.isNull());
                    QCOMPARE(move.value(QStringLiteral("StorageUnitID")).toInt(), unit.toInt());
                }
                // The statement's signed sum must equal the in/out row's close minus its open,
                // whole and part combined. The row key is printed on failure.
                QVERIFY2(sum == wholeAndPart(it.value(), QStringLiteral("NowConsignNumber"))
                                    - wholeAndPart(it.value(), QStringLiteral("StarConsignNumber")),
                         qPrintable(it.key()));
            }
        }
    }

    // A line keeps whether it is whole or part from its registration, even
    // after its detail type changes or goes.
    void lineKeepsItsKind()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        // 半瓶 is registered as a part-bottle type (IsInt 1) and 整瓶 as whole (IsInt 0).
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsInt) VALUES ('半瓶', 1), ('整瓶', 0)"));
        const QString ip = QStringLiteral("10.0.9.1");
        // Two pending beer lines for the cabinet: 0.50 typed 半瓶 and 1 bottle typed 整瓶, both due
        // three days after server now.
        QList<db::PendingLine> lines{{f.cabinetId, f.beer, Fixed2::fromHundredths(50), f.serverNow().addDays(3), QStringLiteral("半瓶"), {}},
                                     {f.cabinetId, f.beer, Fixed2::fromWhole(1), f.serverNow().addDays(3), QStringLiteral("整瓶"), {}}};
        QVERIFY(db::SavePendingLines(t.db(), ip, lines).ok());
        db::ConsignationInput in;
        in.ip = ip;
        in.voucher = QStringLiteral("V9");
        in.clientName = QStringLiteral("李四");
        // Registration is given the same ip the lines were saved under, with voucher V9.
        const db::ProcResult saved = db::BL_HV_Consignation(t.db(), in);
        QVERIFY2(saved.ok(), qPrintable(saved.ErrorMessage));
        // After registration, 半瓶 turns whole and 整瓶 is deleted. The part filter must still find
        // the 0.50 line, so the kind comes from the line itself.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_DetailType SET IsInt = 0 WHERE DetailType = '半瓶'"));
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_DetailType WHERE DetailType = '整瓶'"));

        db::ConsignCirculateQuery s;
        // A two-minute window around server now takes in the registration just made.
        s.BeginDate = f.serverNow().addSecs(-60);
        s.EndDate = f.serverNow().addSecs(60);
        s.IsInt = 1;
        const db::ProcResult part = db::BL_HV_GetConsignCirculate(t.db(), s);
        QVERIFY(part.ok());
        QCOMPARE(part.rows.size(), 1);
        QCOMPARE(h(part.rows.first(), QStringLiteral("InOutNumber")), 50);
        // The statement labels part lines with this text in IsIntType.
        QCOMPARE(part.rows.first().value(QStringLiteral("IsIntType")).toString(), QStringLiteral("非整数"));
    }

    // Lines saved before lines kept their kind take it from their type's name.
    void migrationFillsKinds()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsInt) VALUES ('半瓶', 1), ('整瓶', 0)"));
        const int v = f.deposit(QStringLiteral("V8"), ReportFixture::at("2024-05-02 12:00:00"), 7);
        QList<int> lines;
        // Four type values: part, whole, a name with no type row, and a null QString. The
        // migration must turn them into 1, 0, 0 and 0.
        for (const QVariant &type : {QVariant(QStringLiteral("半瓶")), QVariant(QStringLiteral("整瓶")),
                                     QVariant(QStringLiteral("已删除的类型")), QVariant(QMetaType::fromType<QString>())}) {
            // Each line is added first, then its DetailType is overwritten directly in the table.
            lines << f.addLine(v, f.wine, Fixed2::fromWhole(1), 1);
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DetailType = ? WHERE ConsignationDetailID = ?"),
                     {type, lines.last()});
        }
        QString fill;
        // Only migration 22's UPDATE statement is run, on rows that already exist, to test its
        // fill rule by itself.
        for (const db::Migration &m : db::availableMigrations(t.db()))
            if (m.version == 22)
                for (const QString &statement : db::splitStatements(m.sql))
                    if (statement.trimmed().startsWith(QLatin1String("UPDATE")))
                        fill = statement;
        // An empty string here means migration 22 or its UPDATE was not found, which fails the
        // test early.
        QVERIFY(!fill.isEmpty());
        db::exec(t.db(), fill);
        QList<int> kinds;
        for (const int id : lines)
            kinds << db::scalar(t.db(), QStringLiteral("SELECT IsInt FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                                {id})
                         .toInt();
        QCOMPARE(kinds, (QList<int>{1, 0, 0, 0}));
    }

    // Deposits booked at their registration by earlier versions (their
    // document a second after the deposit) count for their unit from their
    // own moment; a booking of old deposits keeps its time.
    void migrationMovesRegistrationBookings()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        // AV3's document is set one second after its deposit at 05-01 08:00:00, the shape the
        // migration looks for.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_MaterialInOut SET OperationDatetime = ? WHERE MaterialInOutVoucher = 'AV3'"),
                 {db::dateTimeParam(ReportFixture::at("2024-05-01 08:00:01"))});
        QString fill;
        for (const db::Migration &m : db::availableMigrations(t.db()))
            if (m.version == 26)
                fill = m.sql;
        QVERIFY(!fill.isEmpty());
        // Every statement of migration 26 is executed in order.
        for (const QString &statement : db::splitStatements(fill))
            db::exec(t.db(), statement);
        const auto docTime = [&](const char *voucher) {
            return db::toDateTime(db::scalar(t.db(), QStringLiteral("SELECT OperationDatetime FROM BL_TBL_MaterialInOut "
                                                                    "WHERE MaterialInOutVoucher = ?"),
                                             {QString::fromLatin1(voucher)}));
        };
        // AV3 moves back to its deposit's moment, while AV4, made by bookV4Later, keeps 05-10
        // 12:00.
        QCOMPARE(docTime("AV3"), ReportFixture::at("2024-05-01 08:00:00"));
        QCOMPARE(docTime("AV4"), ReportFixture::at("2024-05-10 12:00:00"));
    }

    // Each take-out and transfer keeps the keys the reports sum it by,
    // whichever way it was written, its deposit booked, its booking's time
    // set or its own moment changed.
    void movementsKeepTheirReportKeys()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        const QSqlDatabase db = t.db();
        // V4's line: a take-out before its booking, one after it.
        f.move(f.line[6], 1, Fixed2::fromWhole(1), ReportFixture::at("2024-05-06 12:00:00"));
        f.move(f.line[6], 1, Fixed2::fromWhole(1), ReportFixture::at("2024-05-12 12:00:00"));
        // Counts V4-line take-outs attributed to unit 7 in their CountedUnitID key.
        const auto countedIn7 = [&] {
            return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE ConsignationDetailID = ? "
                                                 "AND CountedUnitID = 7"),
                              {f.line[6]})
                .toInt();
        };
        // Exactly one take-out row in the table is part-bottle.
        QCOMPARE(db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE IsInt <> 0")).toInt(), 1);
        QCOMPARE(test::staleReportKeys(db), 0);
        // Before any booking the line has no unit, so neither take-out counts for unit 7.
        QCOMPARE(countedIn7(), 0);
        bookV4Later(db);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(test::staleReportKeys(db), 0);
        // With the booking at 05-10 12:00, only the 05-12 take-out falls after it.
        QCOMPARE(countedIn7(), 1);
        // Moving the booking back to 05-04 07:59:59 puts both take-outs after it, so both now
        // count.
        db::exec(db, QStringLiteral("UPDATE BL_TBL_MaterialInOut SET OperationDatetime = ? WHERE MaterialInOutVoucher = 'AV4'"),
                 {db::dateTimeParam(ReportFixture::at("2024-05-04 07:59:59"))});
        QCOMPARE(test::staleReportKeys(db), 0);
        QCOMPARE(countedIn7(), 2);
        // A take-out at exactly the booking's second still counts for the unit.
        db::exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPHappenDate = ? WHERE ConsignationDetailID = ?"),
                 {db::dateTimeParam(ReportFixture::at("2024-05-04 07:59:59")), f.line[6]});
        QCOMPARE(test::staleReportKeys(db), 0);
        QCOMPARE(countedIn7(), 2);
        // One second before the booking, the take-outs no longer count for unit 7.
        db::exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPHappenDate = ? WHERE ConsignationDetailID = ?"),
                 {db::dateTimeParam(ReportFixture::at("2024-05-04 07:59:58")), f.line[6]});
        QCOMPARE(test::staleReportKeys(db), 0);
        QCOMPARE(countedIn7(), 0);
    }

    // A failing statement answers in the house's words, never the database's.
    void failureIsHouseWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The lost connection makes the following statement fail at the database.
        test::LoseConnection lost(t);
        db::ConsignCirculateQuery s;
        s.BeginDate = ReportFixture::at("2024-05-01 08:00:00");
        s.EndDate = ReportFixture::at("2024-05-04 07:59:59");
        const db::ProcResult r = db::BL_HV_GetConsignCirculate(t.db(), s);
        // The error code -1 and the fixed Unreachable message are checked, not any driver text.
        QCOMPARE(r.ErrorCode, -1);
        QCOMPARE(r.ErrorMessage, db::failureMessage(db::FailureKind::Unreachable));
    }
};

// QTEST_GUILESS_MAIN supplies main() without a GUI application, and the .moc include is needed
// because the Q_OBJECT class sits in this .cpp file.
QTEST_GUILESS_MAIN(TstDepositReports)
#include "tst_deposit_reports.moc"
