/*
 * Tests the take-out rules and the basket without a database or windows. Two helpers build lines
 * with a readable goods name and parse quantities. The tests cover the expired-line right check
 * and the order in which it asks, line shading and member-card refusals. They also cover moving
 * quantities between the available and chosen lists, moving everything at once, and the phone rule
 * of quick take-out.
 */
#include "deposit/takeout/TakeOutBasket.h"
#include "deposit/takeout/TakeOutRules.h"

#include <QtTest>

using namespace dc;
using namespace dc::deposit;

namespace {

// The goods name carries the id, so refusal messages can be matched to a line.
PopLine line(int id, const char *voucher, const char *quantity, int sign = 0, const char *phone = "138")
{
    PopLine l;
    l.detailId = id;
    l.voucher = QString::fromLatin1(voucher);
    l.goodsName = QStringLiteral("干红%1").arg(id);
    l.quantity = Fixed2::parse(QString::fromLatin1(quantity));
    l.goodsSign = sign;
    l.phone = QString::fromLatin1(phone);
    return l;
}

Fixed2 q(const char *text)
{
    return Fixed2::parse(QString::fromLatin1(text));
}

} // namespace

class TstTakeOutLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Who may move a line: by its state and end date, the page, the staff
    // member's own right and another staff member's.
    void expiredRight_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("endHours");
        QTest::addColumn<bool>("takeOutPage");
        QTest::addColumn<bool>("holds");
        QTest::addColumn<bool>("other");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("asked");
        QTest::newRow("in deposit, not ended") << 0 << 24 << true << false << false << true << "";
        QTest::newRow("in deposit, ends today") << 0 << 0 << true << false << false << true << "";
        QTest::newRow("in deposit, ended, holds right") << 0 << -24 << true << true << false << true << "own";
        QTest::newRow("in deposit, ended, no right") << 0 << -24 << true << false << false << false << "own,other";
        QTest::newRow("in deposit, ended, other confirms") << 0 << -24 << true << false << true << true << "own,other";
        QTest::newRow("marked expired, no right") << 2 << 24 << true << false << false << false << "own,other";
        QTest::newRow("marked expired, transfer page") << 2 << -24 << false << false << false << true << "";
        QTest::newRow("ended, transfer page") << 0 << -24 << false << false << false << true << "";
    }

    void expiredRight()
    {
        QFETCH(int, sign);
        QFETCH(int, endHours);
        QFETCH(bool, takeOutPage);
        QFETCH(bool, holds);
        QFETCH(bool, other);
        QFETCH(bool, allowed);
        QFETCH(QString, asked);
        const QDateTime now(QDate(2026, 12, 12), QTime(14, 0));
        QStringList calls;
        // The end date lies endHours from a fixed moment. With 0 hours the line still counts as
        // not ended, and with sign 2 it counts as expired even with its end ahead.
        const bool expired = lineNeedsExpiredRight(sign, now.addSecs(endHours * 3600), now);
        // The callbacks record when they are asked. The rows show that the other staff member is
        // asked only after the own right fails, and that the transfer page asks neither.
        const bool result = mayMoveExpired(
            expired, takeOutPage, [&] { calls << QStringLiteral("own"); return holds; },
            [&] { calls << QStringLiteral("other"); return other; });
        QCOMPARE(result, allowed);
        QCOMPARE(calls.join(QLatin1Char(',')), asked);
    }

    void shadesAndMemberCard()
    {
        const QDateTime now(QDate(2026, 12, 12), QTime(14, 0));
        // Ending in 2 days inside a 3-day window is near its end, while 4 days is outside it. A
        // window of 0 never marks a line near its end.
        QCOMPARE(lineShade(0, now.addDays(2), 3, now), LineShade::NearEnd);
        QCOMPARE(lineShade(0, now.addDays(4), 3, now), LineShade::Bands);
        QCOMPARE(lineShade(0, now.addDays(1), 0, now), LineShade::Bands);
        // Sign 2 is shaded as expired whatever its end date.
        QCOMPARE(lineShade(2, now.addDays(9), 3, now), LineShade::Expired);
        QCOMPARE(shadeBackground(LineShade::Expired), QColor(0xCD, 0x09, 0xA1));

        const QString card = QStringLiteral("M001");
        // A first argument of 0 or an empty card needs no swipe. A blank swipe is refused, and the
        // same card passes.
        QCOMPARE(memberCardRefusal(0, card, {}), QString());
        QCOMPARE(memberCardRefusal(1, {}, {}), QString());
        QCOMPARE(memberCardRefusal(1, card, QStringLiteral(" ")), QStringLiteral("会员卡号不能为空，请刷卡！"));
        QCOMPARE(memberCardRefusal(1, card, card), QString());
        // A member card swiped for one deposit opens no other member's deposit.
        QVERIFY(!memberCardRefusal(1, card, QStringLiteral("M002")).isEmpty());
    }

    void quantitiesMoveBetweenTheLists()
    {
        TakeOutBasket b;
        b.setAvailable({line(1, "V1", "5"), line(2, "V1", "1.5")});
        QCOMPARE(b.move(0, q("2")), MoveResult::Moved);
        QCOMPARE(b.available()[0].quantity, q("3"));
        QCOMPARE(b.chosen()[0].quantity, q("2"));
        // 3.5 is more than the 3 left, and 0 is no quantity. Neither changes either list.
        QCOMPARE(b.move(0, q("3.5")), MoveResult::OverAvailable);
        QCOMPARE(b.move(0, q("0")), MoveResult::NoQuantity);
        // The last 3 merge into the existing chosen line, which makes a single chosen line of 5.
        QCOMPARE(b.move(0, q("3")), MoveResult::Moved);
        QCOMPARE(b.chosen().size(), 1);
        QCOMPARE(b.chosen()[0].quantity, q("5"));
        QCOMPARE(b.available().size(), 1); // the emptied line left the list
        // A reload lists what the take-out list does not hold.
        b.setAvailable({line(1, "V1", "5"), line(2, "V1", "1.5")});
        QCOMPARE(b.available().size(), 1);
        QCOMPARE(b.move(0, q("1.5")), MoveResult::Moved);
        QCOMPARE(b.chosen()[1].quantity, q("1.5"));
        // Giving back re-lists a line moved completely.
        b.giveBack(0);
        QCOMPARE(b.available().size(), 1);
        QCOMPARE(b.available()[0].quantity, q("5"));
    }

    void addAllVisitsEachLineOnce()
    {
        TakeOutBasket b;
        // The lines carry signs 1, 0, 3, 2 and 4. Only the lines with signs 0 and 2 move, and the
        // other three are refused and stay available.
        b.setAvailable({line(1, "V1", "2", 1), line(2, "V1", "1.5"), line(3, "V1", "4", 3), line(4, "V1", "1", 2),
                        line(5, "V1", "2", 4)});
        const auto refusals = b.moveAll();
        QCOMPARE(b.chosen().size(), 2);
        QCOMPARE(b.available().size(), 3);
        QCOMPARE(refusals.size(), 3);
        QCOMPARE(moveMessage(refusals[0].second, refusals[0].first.goodsName), QStringLiteral("物品[干红1]已支取"));
        QCOMPARE(moveMessage(refusals[1].second, refusals[1].first.goodsName), QStringLiteral("物品[干红3]已过期移除"));
        // The sign-4 refusal has a reason that gives no message.
        QCOMPARE(moveMessage(refusals[2].second, {}), QString());
        // Nothing left to move: a second pass changes nothing and ends.
        QCOMPARE(b.moveAll().size(), 3);
        QCOMPARE(b.chosen().size(), 2);
    }

    void quickTakeOutKeepsOnePhone()
    {
        // Passing true turns on the single-phone rule of quick take-out.
        TakeOutBasket b(true);
        b.setAvailable({line(1, "V2", "1", 0, "139"), line(2, "V1", "1", 0, "139"), line(3, "V3", "1", 0, "137")});
        // Phone 137 differs from the two 139 lines, so the whole list does not fit.
        QVERIFY(!b.allPhonesFit());
        QCOMPARE(b.move(0, q("1")), MoveResult::Moved);
        // After V2 is moved, index 1 is now the 137 line, which is refused because of its phone,
        // while index 0, V1, fits.
        QCOMPARE(b.move(1, q("1")), MoveResult::PhoneDiffers);
        QVERIFY(!b.phoneFits(b.available()[1]));
        QCOMPARE(b.move(0, q("1")), MoveResult::Moved);
        b.sortChosenByVoucher();
        QCOMPARE(b.chosen()[0].voucher, QStringLiteral("V1"));
        // After sorting, the voucher list is comma-joined in voucher order.
        QCOMPARE(b.voucherList(), QStringLiteral("V1,V2"));
    }
};

QTEST_GUILESS_MAIN(TstTakeOutLogic)
#include "tst_takeout_logic.moc"
