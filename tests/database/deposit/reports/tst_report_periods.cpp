/*
 * Checks how the movement reports behave across consecutive periods. Each test builds the
 * ReportFixture data and may book V4 later through bookV4Later. It then asks the reports (the
 * in/out rows from inOutRows, BL_HV_ConsignationTotal, BL_HV_ConsignationDetail and the circulate
 * query) about chosen periods and compares them with one another or with sums read straight from
 * the detail tables. Rows are keyed as "goods@unit", with the unit left empty for goods in no
 * unit, and figures are compared in hundredths through h and wholeAndPart. The summary and detail
 * calls get each period as 08:00 on its first day up to 08:00 on the day after its last.
 */
#include "database/deposit/reports/DepositReports.h"
#include "database/deposit/stock/Stock.h"
#include "database/engine/ServerClock.h"
#include "support/ReportFixture.h"
#include "DepositReportRows.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using db::KeyFilter;
using test::ReportFixture;
using namespace dc::test;

// How the movement reports' periods follow one another: balances that chain,
// figures that are what the lines held, a past that a later booking leaves
// alone.
class TstReportPeriods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adjacent periods chain (the closing of one is the opening of the
    // next), across a booking of old deposits too; no figure of either
    // report is ever negative; the summary's balance is the in/out report's
    // closing; the closing up to now is what the lines hold, per goods item
    // and the unit they are in.
    void periodsChain()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        // A failing QVERIFY inside the helper only returns from the helper, so the test has to
        // check for a failure itself before going on.
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        // The periods touch with no gap between them (05-01 ends, 05-02 begins), and the last runs
        // to the server's own date, so its closing covers every movement written so far.
        const QList<std::pair<QDate, QDate>> periods = {{QDate(2024, 4, 1), QDate(2024, 5, 1)},
                                                        {QDate(2024, 5, 2), QDate(2024, 5, 3)},
                                                        {QDate(2024, 5, 4), QDate(2024, 5, 31)},
                                                        {QDate(2024, 6, 1), f.serverNow().date()}};
        // Empty for the first period, so each first opening is compared with what h gives for an
        // empty record; a key missing from one period is handled the same way later.
        QMap<QString, QSqlRecord> previous;
        for (const auto &[first, last] : periods) {
            const QMap<QString, QSqlRecord> rows = inOutRows(t.db(), first, last);
            QVERIFY(!rows.isEmpty());
            // The union of both periods' keys, so a goods item that appears or disappears between
            // periods is still checked for chaining.
            QStringList keys = rows.keys() + previous.keys();
            keys.removeDuplicates();
            for (const QString &k : keys)
                for (const QString &suffix : {QString(), QStringLiteral("Dec")}) {
                    QVERIFY2(h(previous.value(k), QStringLiteral("NowConsignNumber") + suffix)
                                 == h(rows.value(k), QStringLiteral("StarConsignNumber") + suffix),
                             qPrintable(k + QLatin1Char(' ') + first.toString(Qt::ISODate)));
                    for (const QString &figure : kFigures)
                        QVERIFY2(h(rows.value(k), figure + suffix) >= 0,
                                 qPrintable(k + QLatin1Char(' ') + figure + suffix + QLatin1Char(' ') + first.toString(Qt::ISODate)));
                }

            // The same span as the in/out period, from 08:00 on the first day to 08:00 on the day
            // after the last.
            const db::ProcResult summary = db::BL_HV_ConsignationTotal(t.db(), QDateTime(first, QTime(8, 0)),
                                                                       QDateTime(last.addDays(1), QTime(8, 0)), KeyFilter::any());
            QVERIFY2(summary.ok(), qPrintable(summary.ErrorMessage));
            QSet<QString> inSummary;
            for (const QSqlRecord &row : summary.rows) {
                QVERIFY2(rows.contains(key(row)), qPrintable(key(row)));
                // The summary keeps one balance per key, so it is compared with the whole and part
                // closings of the in/out report taken together.
                QCOMPARE(h(row, QStringLiteral("JCNumber")), wholeAndPart(rows.value(key(row)), QStringLiteral("NowConsignNumber")));
                for (const char *figure : {"InNumber", "OutNumber", "RKNumber", "BookInNumber", "BookOutNumber", "JCNumber"})
                    QVERIFY2(h(row, QString::fromLatin1(figure)) >= 0, figure);
                inSummary << key(row);
            }
            // The other direction: every key with a non-zero closing must be in the summary, while
            // keys that close at zero may be left out of it.
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                if (wholeAndPart(it.value(), QStringLiteral("NowConsignNumber")) != 0)
                    QVERIFY2(inSummary.contains(it.key()), qPrintable(it.key()));
            // After the loop this holds the last period, the one running up to now, which the
            // closing check below relies on.
            previous = rows;
        }
        // The booking's period: V4's 4 leave "no unit" for 吧台.
        const QMap<QString, QSqlRecord> bookingPeriod = inOutRows(t.db(), QDate(2024, 5, 4), QDate(2024, 5, 31));
        // The same period asked for again, outside the chaining loop, to pin its exact figures for
        // the unit-less key and for 吧台.
        QCOMPARE(figures(bookingPeriod.value(QStringLiteral("干红@")), false), QStringLiteral("400 0 0 0 0 400 0"));
        QCOMPARE(figures(bookingPeriod.value(QStringLiteral("干红@吧台")), false), QStringLiteral("400 600 0 100 400 0 1300"));

        // The LEFT JOIN on the unit only matches when the deposit has a stock document, so
        // unbooked deposits come back with a null StorageName and are keyed "goods@", as the
        // reports key them.
        QSqlQuery held = db::exec(t.db(), QStringLiteral(
            "SELECT m.MaterName, u.StorageName, SUM(d.OperationNumber + d.DrawNumber + d.StoreNumber) "
            "FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
            "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
            "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = c.StorageUnitID AND c.MaterialInOutID IS NOT NULL "
            "GROUP BY m.MaterName, u.StorageName"));
        QMap<QString, qint64> lines, closing;
        // Zero sums are left out here, as the closing map below leaves them out, so the two maps
        // can be compared whole.
        while (held.next())
            if (const qint64 v = Fixed2::fromVariant(held.value(2)).hundredths())
                lines[held.value(0).toString() + QLatin1Char('@') + held.value(1).toString()] = v;
        for (auto it = previous.cbegin(); it != previous.cend(); ++it)
            if (const qint64 v = wholeAndPart(it.value(), QStringLiteral("NowConsignNumber")))
                closing[it.key()] = v;
        QCOMPARE(closing, lines);
        QCOMPARE(closing.value(QStringLiteral("干红@吧台")), 1300);
    }

    // The opening and closing of every period, in the in/out report, the
    // summary and its detail, are what the lines deposited before its
    // moment held then, in the unit their deposit was booked into by then,
    // worked out here line by line from every movement: across the
    // booking of old deposits, a take-out written later at an earlier
    // moment, and the booking's document re-dated to before it.
    void openingAndClosingAreWhatTheLinesHeld()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        const QSqlDatabase db = t.db();
        // "goods@unit" -> what the lines held at `moment`, whole and part
        // bottles in hundredths (none left out).
        const auto heldAt = [&](const QDateTime &moment) {
            // The same moment serves three bounds: the take-outs subtracted, the document date
            // that decides the unit, and which deposits exist yet.
            const QVariant at = db::dateTimeParam(moment);
            // Each line's balance at the moment is its deposited quantity minus its draws dated
            // before it. The line counts under its unit only once its stock document is dated
            // before the moment; until then it counts under no unit, so re-dating a document moves
            // the line between the two keys.
            QSqlQuery q = db::exec(db, QStringLiteral(
                "SELECT m.MaterName, u.StorageName, d.IsInt, d.OperationNumber - COALESCE((SELECT SUM(w.OperationNumber) "
                "FROM BL_TBL_Draw_Detail w WHERE w.ConsignationDetailID = d.ConsignationDetailID AND w.POPHappenDate < ?), 0) "
                "FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
                "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                "LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID "
                "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = c.StorageUnitID AND a.OperationDatetime < ? "
                "WHERE c.HappenDate < ?"),
                {at, at, at});
            QMap<QString, std::pair<qint64, qint64>> held;
            while (q.next()) {
                auto &sums = held[q.value(0).toString() + QLatin1Char('@') + q.value(1).toString()];
                (q.value(2).toInt() == 0 ? sums.first : sums.second) += Fixed2::fromVariant(q.value(3)).hundredths();
            }
            // Keys that held nothing are dropped, because the report side below also skips
            // all-zero pairs.
            held.removeIf([](const auto &it) { return it.value() == std::pair<qint64, qint64>{0, 0}; });
            return held;
        };
        const auto check = [&](const char *step) {
            // The boundaries fall around the dates the steps below use (05-04, 05-06, 05-10), so
            // each change lands inside one period and is seen as an opening or closing by its
            // neighbours.
            const QList<std::pair<QDate, QDate>> periods = {
                {QDate(2024, 4, 20), QDate(2024, 4, 30)}, {QDate(2024, 5, 1), QDate(2024, 5, 3)},
                {QDate(2024, 5, 4), QDate(2024, 5, 5)},   {QDate(2024, 5, 6), QDate(2024, 5, 9)},
                {QDate(2024, 5, 10), QDate(2024, 5, 31)}, {QDate(2024, 6, 1), f.serverNow().date()}};
            for (const auto &[first, last] : periods) {
                const QDateTime begin(first, QTime(8, 0));
                const QDateTime end(last.addDays(1), QTime(8, 0));
                const QString where = QString::fromLatin1(step) + QLatin1Char(' ') + first.toString(Qt::ISODate);
                QMap<QString, std::pair<qint64, qint64>> opening, closing;
                for (const QSqlRecord &row : inOutRows(db, first, last)) {
                    const auto sums = [&](const QString &figure) {
                        return std::pair{h(row, figure), h(row, figure + QStringLiteral("Dec"))};
                    };
                    // Zero pairs are skipped to match heldAt, which removes them.
                    if (sums(QStringLiteral("StarConsignNumber")) != std::pair<qint64, qint64>{0, 0})
                        opening[key(row)] = sums(QStringLiteral("StarConsignNumber"));
                    if (sums(QStringLiteral("NowConsignNumber")) != std::pair<qint64, qint64>{0, 0})
                        closing[key(row)] = sums(QStringLiteral("NowConsignNumber"));
                }
                QVERIFY2(opening == heldAt(begin), qPrintable(where));
                QVERIFY2(closing == heldAt(end), qPrintable(where));

                const db::ProcResult summary = db::BL_HV_ConsignationTotal(db, begin, end, KeyFilter::any());
                QVERIFY2(summary.ok(), qPrintable(summary.ErrorMessage));
                QMap<QString, qint64> summaryClosing, heldClosing;
                for (const QSqlRecord &row : summary.rows)
                    if (const qint64 v = h(row, QStringLiteral("JCNumber")))
                        summaryClosing[key(row)] = v;
                // The summary gives one number per key, so whole and part are added before
                // comparing.
                for (const auto &[k, v] : heldAt(end).asKeyValueRange())
                    heldClosing[k] = v.first + v.second;
                QVERIFY2(summaryClosing == heldClosing, qPrintable(where));

                const auto heldBegin = heldAt(begin);
                // The test pairs unit 7 with the key "干红@吧台"; the empty filter asks for the goods
                // in no unit.
                for (const KeyFilter &unit : {KeyFilter::of(7), KeyFilter::empty()}) {
                    const db::ProcResult detail = db::BL_HV_ConsignationDetail(db, begin, end, f.wine, unit);
                    QVERIFY2(detail.ok() && !detail.rows.isEmpty(), qPrintable(where));
                    const auto held = heldBegin.value(unit.kind == KeyFilter::Key ? QStringLiteral("干红@吧台") : QStringLiteral("干红@"));
                    // The first detail row is expected to carry the opening, so its
                    // OperationNumber must equal the holding at begin for that unit.
                    QVERIFY2(h(detail.rows.first(), QStringLiteral("OperationNumber")) == held.first + held.second, qPrintable(where));
                }
            }
        };
        // The changes build on one another: each step is applied on top of the earlier ones, and
        // every period is rechecked after it.
        const QList<std::pair<const char *, std::function<void()>>> steps = {
            {"as made", [] {}},
            {"V4 booked on 05-10", [&] { bookV4Later(db); }},
            {"V4 taken out on 05-06, written later",
             [&] { f.move(f.line[6], 1, Fixed2::fromWhole(1), ReportFixture::at("2024-05-06 12:00:00")); }},
            {"V4's booking re-dated to 05-04", [&] {
                 // 07:59:59 on 05-04 is one second before the 05-04 period begins at 08:00. The
                 // booking therefore falls into the 05-01 to 05-03 period, whose end is 05-04
                 // 08:00, and so lands before the 05-06 take-out.
                 db::exec(db, QStringLiteral("UPDATE BL_TBL_MaterialInOut SET OperationDatetime = ? "
                                             "WHERE MaterialInOutVoucher = 'AV4'"),
                          {db::dateTimeParam(ReportFixture::at("2024-05-04 07:59:59"))});
             }}};
        for (const auto &[step, change] : steps) {
            change();
            check(step);
            // Later steps assume the earlier ones passed, so checking stops at the first step that
            // fails.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A booking changes no report of an earlier period; the deposit shows
    // its unit from then on, and the booking's own period shows the move.
    void bookingLeavesThePastAlone()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ReportFixture f(t.db());
        // One report period, 05-01 08:00 to 05-04 08:00, ending before V4's booking on 05-10.
        const QDateTime begin = ReportFixture::at("2024-05-01 08:00:00");
        const QDateTime end = ReportFixture::at("2024-05-04 08:00:00");
        const auto reports = [&] {
            QStringList out;
            out << rowsText(db::BL_HV_GetConsignationInOut(t.db(), mayDays()));
            out << rowsText(db::BL_HV_ConsignationTotal(t.db(), begin, end, KeyFilter::any()));
            out << rowsText(db::BL_HV_ConsignationDetail(t.db(), begin, end, f.wine, KeyFilter::empty()));
            out << rowsText(db::BL_HV_ResidualCONSIGNATION(t.db(), begin, end));
            for (const KeyFilter &unit : {KeyFilter::any(), KeyFilter::empty(), KeyFilter::of(7)}) {
                db::ConsignCirculateQuery s;
                s.BeginDate = begin;
                // The circulate query is given the end one second short, as the day query below
                // ends at 07:59:59, so it covers the same span as the other reports.
                s.EndDate = end.addSecs(-1);
                s.StorageID = unit;
                out << rowsText(db::BL_HV_GetConsignCirculate(t.db(), s));
            }
            return out;
        };
        const QStringList before = reports();
        // Shows V4 is part of the past reports at all, so finding them unchanged after the booking
        // means something.
        QVERIFY(before.join(QLatin1Char('\n')).contains(QStringLiteral("ConsignationVoucher=V4"), Qt::CaseInsensitive));
        bookV4Later(t.db());
        if (QTest::currentTestFailed())
            return;
        // Every report of the earlier period must read exactly as before, row for row.
        QCOMPARE(reports(), before);
        // The bill view, unlike the past reports, shows the booked unit at once.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT StorageName FROM BL_V_CabinetBill WHERE ConsignationVoucher = 'V4'"))
                     .toString(),
                 QStringLiteral("吧台"));

        db::ConsignCirculateQuery day;
        day.BeginDate = ReportFixture::at("2024-05-10 08:00:00");
        day.EndDate = ReportFixture::at("2024-05-11 07:59:59");
        // A transfer pair: out of no unit into 吧台, into 吧台; neither a
        // deposit, and only the first a move into 吧台.
        const auto rows = [&](const QString &type, const KeyFilter &toUnit) {
            db::ConsignCirculateQuery q = day;
            q.InOutType = type;
            q.ToStorageID = toUnit;
            const db::ProcResult r = db::BL_HV_GetConsignCirculate(t.db(), q);
            QStringList got;
            for (const QSqlRecord &row : r.rows)
                got << row.value(QStringLiteral("TypeName")).toString() + QLatin1Char(' ')
                           + QString::number(h(row, QStringLiteral("InOutNumber"))) + QLatin1Char(' ')
                           + row.value(QStringLiteral("StorageName")).toString() + QLatin1Char('>')
                           + row.value(QStringLiteral("ToStorageName")).toString() + QLatin1Char(' ')
                           + row.value(QStringLiteral("MaterialInOutVoucher")).toString();
            // On failure the error message is returned as the only entry, so a failing comparison
            // shows the reason.
            return r.ok() ? got : QStringList{r.ErrorMessage};
        };
        // Unfiltered, the booking appears as the two rows of one document AV4, the out row
        // negative (-400) and the in row positive (400).
        QCOMPARE(rows({}, KeyFilter::any()), (QStringList{"补录转出 -400 >吧台 AV4", "补录转入 400 吧台> AV4"}));
        // Type "A" finds nothing, since neither row of the pair counts as a deposit.
        QCOMPARE(rows(QStringLiteral("A"), KeyFilter::any()), QStringList{});
        // Filtering on the target unit 7 keeps only the out row, whose target is 吧台.
        QCOMPARE(rows({}, KeyFilter::of(7)), QStringList{"补录转出 -400 >吧台 AV4"});
        // A unit that takes part in neither row gives no rows.
        QCOMPARE(rows({}, KeyFilter::of(8)), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TstReportPeriods)
#include "tst_report_periods.moc"
