/*
 * Checks that the search statement builders turn filters of the voucher page and the goods page
 * into bound SQL whose rows match expectations against the search fixture, and that every builder
 * refuses text no column can hold. initTestCase opens one database and fills it once; QtTest runs
 * it before any test slot, so all data-driven cases read the same rows. Each case builds a filter
 * from its defaults, sets one or two fields, runs the statement through column() and compares the
 * listed vouchers or voucher:state pairs with the expected ones.
 */
#include "deposit/search/ConsignationSearchQueries.h"
#include "deposit/takeout/PopQueries.h"
#include "SearchFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <algorithm>

// Declared as metatypes so the filters can be QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(dc::deposit::VoucherSearchFilter)
Q_DECLARE_METATYPE(dc::deposit::GoodsSearchFilter)

using namespace dc;
using namespace dc::deposit;

namespace {

QDateTime at(const char *text)
{
    // Minutes only, so seconds are zero; the period cases rely on this to test a bound against a
    // time that has seconds.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

MinutePeriod period(const char *from, const char *to)
{
    // The first field marks the period as ticked; the not-ticked case builds its own.
    return {true, at(from), at(to)};
}

// A chosen staff member, and one typed but not chosen from the list.
ChosenStaff staff(const char *id)
{
    // An empty id stands for a name typed but not chosen; the cases show such a filter lists
    // nothing rather than being ignored.
    return {QStringLiteral("某人"), QString::fromLatin1(id)};
}

} // namespace

// The filters of both pages turned into bound conditions, run against the
// fixture's three deposits on each database.
class TstSearchQuery : public QObject {
    Q_OBJECT
    test::TestDatabase m_t;

    // Runs q on the fixture database and joins the named fields of each row with ':', keeping the
    // statement's row order; a null field gives an empty part, so a row with no target unit reads
    // A9001:0: with a trailing colon.
    QStringList column(const BoundSql &q, const QStringList &fields)
    {
        QStringList out;
        QSqlQuery rows = db::exec(m_t.db(), q.sql, q.args);
        while (rows.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << rows.value(f).toString();
            out << row.join(QLatin1Char(':'));
        }
        return out;
    }

private Q_SLOTS:
    // A search statement looks at outside text itself, whether or not its
    // window did: a NUL or half a surrogate pair never reaches the server,
    // and the refusal names the field.
    void searchStatementsRefuseTextNoColumnHolds()
    {
        // An embedded NUL character, and below it a high surrogate with no low half.
        const QString nul = QStringLiteral("张") + QChar(0) + QStringLiteral("三");
        const QString half = QStringLiteral("张") + QChar(0xD800);
        VoucherSearchFilter byName;
        byName.clientName = nul;
        VoucherSearchFilter byVoucher;
        byVoucher.voucher = half;
        GoodsSearchFilter byGoods;
        byGoods.goodsName = nul;
        GoodsSearchFilter byPhone;
        byPhone.phone = half;
        POPManageFilter depositor;
        depositor.clientName = nul;
        QuickPOPFilter lines;
        lines.clientName = half;
        // Each entry builds one statement from a page's filter or a take-out look-up; the call
        // itself must throw db::SqlFailure.
        const QList<std::function<void()>> statements = {
            [&] { voucherSearchQuery(byName); },
            [&] { voucherSearchBatches(byVoucher, 100); },
            [&] { goodsSearchQuery(byGoods); },
            [&] { goodsSearchBatches(byPhone, 100); },
            [&] { popManageSearchSql(depositor); },
            [&] { quickPopLinesSql(lines); },
            [&] { takeOutDepositByVoucherQuery(nul); },
            [&] { takeOutLinesOfVoucherQuery(half); },
            [&] { takeOutDepositsOfCardQuery(nul); },
        };
        // Index i in the failure message tells which entry accepted the text; only db::SqlFailure
        // is caught, so any other exception also fails the test.
        for (qsizetype i = 0; i < statements.size(); ++i) {
            try {
                statements[i]();
                QFAIL(qPrintable(QStringLiteral("statement %1 took the text").arg(i)));
            } catch (const db::SqlFailure &f) {
                // The refusal must carry the re-entry prompt in its database error text.
                QVERIFY2(f.databaseError().contains(QStringLiteral("请重新录入")), qPrintable(f.databaseError()));
            }
        }
    }

    void initTestCase()
    {
        DC_OPEN_DB(m_t);
        // The fixture object ends with this slot, but its rows stay in m_t's database for every
        // later test.
        test::SearchFixture fixture(m_t.db());
    }

    void voucherPage_data()
    {
        QTest::addColumn<VoucherSearchFilter>("filter");
        QTest::addColumn<QStringList>("vouchers");
        const QStringList all{"A%1", "A9001", "A9002"};
        // Each row starts from a default filter, so a case's setter names every condition it
        // tests.
        const auto row = [](const char *name, const std::function<void(VoucherSearchFilter &)> &set,
                            const QStringList &vouchers) {
            VoucherSearchFilter f;
            set(f);
            QTest::newRow(name) << f << vouchers;
        };
        // Expected vouchers are compared in order, so this case also checks that the list is
        // ordered by voucher.
        row("no condition, by voucher", [](auto &) {}, all);
        // % is matched literally: only A%1 holds it, where a wildcard would match all three.
        row("voucher % literal", [](auto &f) { f.voucher = QStringLiteral("%"); }, {"A%1"});
        // Spaces around the text are trimmed: A9 then matches A9001 and A9002.
        row("voucher part, trimmed", [](auto &f) { f.voucher = QStringLiteral(" A9 "); }, {"A9001", "A9002"});
        // _ is literal too: C_ matches C_01 but not CX01, which a one-character wildcard would
        // also match.
        row("card _ literal", [](auto &f) { f.cardNum = QStringLiteral("C_"); }, {"A%1"});
        row("name with a quote", [](auto &f) { f.clientName = QStringLiteral("O'B"); }, {"A%1"});
        // Matching ignores case, and the quote travels as part of a bound value.
        row("name in another case", [](auto &f) { f.clientName = QStringLiteral("o'brien"); }, {"A%1"});
        row("card in another case, _ literal", [](auto &f) { f.cardNum = QStringLiteral("c_"); }, {"A%1"});
        // 0002 lies inside 13900002222, so the phone matches on a part in the middle.
        row("phone", [](auto &f) { f.phone = QStringLiteral("0002"); }, {"A9001"});
        // Staff filters the deposit's own handler only: A9001 has S1 as its waiter and is not
        // listed.
        row("staff", [](auto &f) { f.staff = staff("S1"); }, {"A%1", "A9002"});
        row("staff typed, not chosen", [](auto &f) { f.staff = staff(""); }, {});
        row("waiter", [](auto &f) { f.serveMan = staff("S1"); }, {"A9001"});
        row("sales manager", [](auto &f) { f.salesManager = staff("S3"); }, {"A%1"});
        // The deposit at 10:30:45 lies after an end of 10:30 and inside an end of 10:31, so the
        // end bound counts seconds.
        row("deposit time ends 10:30, deposit at 10:30:45",
            [](auto &f) { f.depositTime = period("2026-03-02 10:00", "2026-03-02 10:30"); }, {});
        row("deposit time ends 10:31", [](auto &f) { f.depositTime = period("2026-03-02 10:00", "2026-03-02 10:31"); },
            {"A9001"});
        // An unticked period is ignored even when no deposit falls in it.
        row("deposit time not ticked",
            [](auto &f) { f.depositTime = {false, at("2030-01-01 00:00"), at("2030-01-02 00:00")}; }, all);
        row("storage unit", [](auto &f) { f.storageUnit = 2; }, {"A9001"});
        row("source local", [](auto &f) { f.source = 0; }, {"A%1", "A9002"});
        row("source online", [](auto &f) { f.source = 1; }, {"A9001"});
        // Movement filters pick a deposit when any of its movements matches; A9002 has none and so
        // never appears.
        row("movement staff", [](auto &f) { f.popStaff = staff("S1"); }, {"A%1", "A9001"});
        row("movement staff typed, not chosen", [](auto &f) { f.popStaff = staff(""); }, {});
        // Both movement conditions must hold on the same movement: A9001's online movement is by
        // S1 and its S2 movement is local, so nothing matches.
        row("movement staff and source on two movements",
            [](auto &f) {
                f.popStaff = staff("S2");
                f.popSource = 1;
            },
            {});
        row("movement staff and source on one movement",
            [](auto &f) {
                f.popStaff = staff("S1");
                f.popSource = 1;
            },
            {"A9001"});
        row("movement staff and waiter on one movement",
            [](auto &f) {
                f.popStaff = staff("S1");
                f.popServeMan = staff("S2");
            },
            {"A%1"});
        // The start bound is inclusive: the take-out at exactly 10:00 is found, and the 10:30:45
        // transfer is not.
        row("movement time from its start", [](auto &f) { f.popTime = period("2026-03-06 10:00", "2026-03-06 10:30"); },
            {"A9001"});
        row("movement time ends 10:30, movement at 10:30:45",
            [](auto &f) { f.popTime = period("2026-03-06 10:01", "2026-03-06 10:30"); }, {});
        row("movement source local", [](auto &f) { f.popSource = 0; }, {"A%1", "A9001"});
    }

    void voucherPage()
    {
        QFETCH(VoucherSearchFilter, filter);
        QFETCH(QStringList, vouchers);
        QCOMPARE(column(voucherSearchQuery(filter), {"ConsignationVoucher"}), vouchers);
    }

    void goodsPage_data()
    {
        QTest::addColumn<GoodsSearchFilter>("filter");
        QTest::addColumn<QStringList>("rows"); // voucher:state, sorted
        // Six rows: each line's balance row with the line's own state, plus one row per movement
        // with its sign.
        const QStringList all{"A%1:0", "A%1:1", "A9001:0", "A9001:1", "A9001:4", "A9002:2"};
        const auto row = [](const char *name, const std::function<void(GoodsSearchFilter &)> &set, const QStringList &rows) {
            GoodsSearchFilter f;
            set(f);
            QTest::newRow(name) << f << rows;
        };
        row("no condition: balances and movements", [](auto &) {}, all);
        // The underscore is literal, so only the goods whose name holds one matches, with all
        // three of its rows; % below matches no name at all.
        row("goods _ literal", [](auto &f) { f.goodsName = QStringLiteral("酒_"); }, {"A9001:0", "A9001:1", "A9001:4"});
        row("goods % literal", [](auto &f) { f.goodsName = QStringLiteral("%"); }, {});
        row("name with a quote", [](auto &f) { f.clientName = QStringLiteral("O'"); }, {"A%1:0", "A%1:1"});
        row("phone", [](auto &f) { f.phone = QStringLiteral("3333"); }, {"A9002:2"});
        // Deposit conditions keep every row of a matching deposit, balance and movements alike.
        row("staff", [](auto &f) { f.staff = staff("S2"); }, {"A9001:0", "A9001:1", "A9001:4"});
        row("sales manager typed, not chosen", [](auto &f) { f.salesManager = staff(""); }, {});
        // Movement conditions keep only the matching movement rows and drop the balance rows,
        // unlike the voucher page, which lists the whole deposit.
        row("movement staff", [](auto &f) { f.popStaff = staff("S2"); }, {"A9001:1"});
        row("movement waiter", [](auto &f) { f.popServeMan = staff("S1"); }, {"A9001:4"});
        // State is compared with each row's own sign, so state 0 gives balance rows and state 1
        // gives the take-out rows.
        row("state in deposit", [](auto &f) { f.state = 0; }, {"A%1:0", "A9001:0"});
        row("state taken out", [](auto &f) { f.state = 1; }, {"A%1:1", "A9001:1"});
        row("state expired", [](auto &f) { f.state = 2; }, {"A9002:2"});
        row("state transferred to stock", [](auto &f) { f.state = 4; }, {"A9001:4"});
        row("deposit time", [](auto &f) { f.depositTime = period("2026-03-01 00:00", "2026-03-01 23:59"); },
            {"A%1:0", "A%1:1"});
        // The 10:00 take-out falls inside the period, and the transfer at 10:30:45 lies past its
        // end.
        row("movement time ends 10:30, movement at 10:30:45",
            [](auto &f) { f.popTime = period("2026-03-06 10:00", "2026-03-06 10:30"); }, {"A9001:1"});
        row("storage unit", [](auto &f) { f.storageUnit = 1; }, {"A%1:0", "A%1:1"});
        row("target unit", [](auto &f) { f.toStorageUnit = 2; }, {"A9001:4"});
        row("source online", [](auto &f) { f.source = 1; }, {"A9001:0", "A9001:1", "A9001:4"});
        // Balance rows have no movement source, so either value lists movement rows only.
        row("movement source online", [](auto &f) { f.popSource = 1; }, {"A9001:4"});
        row("movement source local", [](auto &f) { f.popSource = 0; }, {"A%1:1", "A9001:1"});
    }

    void goodsPage()
    {
        QFETCH(GoodsSearchFilter, filter);
        QFETCH(QStringList, rows);
        const BoundSql q = goodsSearchQuery(filter);
        QStringList got = column(q, {"ConsignationVoucher", "GoodsSign"});
        // Rows must come grouped by voucher; their order within a voucher is not checked, hence
        // the sort before comparing.
        QVERIFY(std::is_sorted(got.begin(), got.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char(':'), 0, 0) < b.section(QLatin1Char(':'), 0, 0);
        }));
        got.sort();
        QCOMPARE(got, rows);
    }

    void linesOfOneVoucher()
    {
        // Looked up by voucher because the id depends on insert order.
        const int id = db::scalar(m_t.db(), QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation "
                                                           "WHERE ConsignationVoucher = 'A9001'")).toInt();
        // The balance row and both movements of one voucher; only the transfer carries a target
        // unit name, unit 2's, and the others give an empty part.
        QStringList got = column(voucherLinesQuery(id), {"ConsignationVoucher", "GoodsSign", "ToStorageName"});
        got.sort();
        QCOMPARE(got, (QStringList{"A9001:0:", "A9001:1:", "A9001:4:酒库"}));
    }
};

// The test needs no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TstSearchQuery)
#include "tst_search_query.moc"
