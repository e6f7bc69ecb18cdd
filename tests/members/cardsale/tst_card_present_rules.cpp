/*
 * Table-driven Qt tests of CardPresentRules. Small parsers turn "id:quantity" text into goods and
 * ticket lists, which are loaded as opening goods and then as a rule's presents with a multiplier.
 * The six lists the rules produce are joined with '|' and compared against an expected string.
 * Quantity edits address rows in display order, and a later rule replaces only the rule's rows.
 */
#include "members/cardsale/CardPresentRules.h"

#include <QtTest>

using namespace dc;
using namespace dc::members;

namespace {

// "1:2 4:0.5": goods 1 twice, goods 4 half a unit.
QList<PresentGoods> goods(const QString &text)
{
    QList<PresentGoods> list;
    // SkipEmptyParts makes an empty string give an empty list. Every remaining item must have the
    // form id:quantity, because parts[1] is read without a check.
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // The quantity goes through Fixed2::parse, so fractions such as 0.5 survive. The name is a
        // fixed prefix followed by the id.
        list << PresentGoods{parts[0].toInt(), QStringLiteral("物品") + parts[0], Fixed2::parse(parts[1]), QStringLiteral("瓶")};
    }
    return list;
}

QList<PresentTicket> tickets(const QString &text)
{
    QList<PresentTicket> list;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // Ticket counts are whole numbers read with toInt, unlike the fractional goods quantities.
        list << PresentTicket{parts[0].toInt(), QStringLiteral("欢唱劵") + parts[0], parts[1].toInt()};
    }
    return list;
}

// The six lists a sale sends, in the order opening ids|numbers|rule ids|
// numbers|ticket ids|numbers.
QString sent(const CardPresentRules &rules)
{
    const PresentLists l = rules.lists();
    // Each list carries a comma after every item, so one goods row with id 1 and quantity 2 reads
    // "1,|2,". Six empty lists give five bare separators.
    return QStringList{l.goodsIds, l.goodsNumbers, l.fullGoodsIds, l.fullGoodsNumbers, l.ticketIds, l.ticketNumbers}
        .join(QLatin1Char('|'));
}

} // namespace

class TstCardPresentRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The grade's opening goods as stored; the rule's goods and tickets times
    // its multiplier; only quantities above 0 are sent.
    void presentsSent_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("ruleGoods");
        QTest::addColumn<QString>("ruleTickets");
        QTest::addColumn<int>("multiplier");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing set up") << "" << "" << "" << 0 << "|||||";
        QTest::newRow("opening goods, no rule") << "1:2" << "" << "" << 0 << "1,|2,||||";
        QTest::newRow("rule counted once") << "" << "2:1.5" << "7:1" << 1 << "||2,|1.5,|7,|1,";
        // Rule goods 1.5 and 2 times 3 give 4.5 and 6, and the ticket count 1 times 3 gives 3.
        QTest::newRow("rule counted three times") << "" << "2:1.5 3:2" << "7:1" << 3 << "||2,3,|4.5,6,|7,|3,";
        // Opening goods are not multiplied and keep 2. The rule's goods 1 times 2 give 2, and its
        // ticket 2 times 2 gives 4.
        QTest::newRow("opening and rule together") << "1:2" << "2:1" << "7:2" << 2 << "1,|2,|2,|2,|7,|4,";
        // Zero quantities stay zero whatever the multiplier, so only opening goods 4 remains.
        QTest::newRow("a stored 0 is not given") << "1:0 4:1" << "2:0" << "7:0" << 2 << "4,|1,||||";
        // A multiplier of -2 would give negative quantities, and none of them is above 0.
        QTest::newRow("a negative count gives nothing") << "" << "2:1" << "7:1" << -2 << "|||||";
    }
    void presentsSent()
    {
        QFETCH(QString, opening);
        QFETCH(QString, ruleGoods);
        QFETCH(QString, ruleTickets);
        QFETCH(int, multiplier);
        QFETCH(QString, expected);
        CardPresentRules rules;
        rules.setOpeningGoods(goods(opening));
        rules.setRulePresents(goods(ruleGoods), tickets(ruleTickets), multiplier);
        QCOMPARE(sent(rules), expected);
    }

    // The operator's quantity edits on the rows as shown: the opening goods
    // first, then the rule's; a row set to 0 is dropped.
    void quantityEdits_data()
    {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("expected");
        // The baseline has opening goods 1 at 2, rule goods 2 at 1.5 times 2, which is 3, and
        // ticket 7 at 1 times 2, which is 2.
        const QString untouched = QStringLiteral("1,|2,|2,|3,|7,|2,");
        QTest::newRow("opening row") << false << 0 << 5 << true << "1,|5,|2,|3,|7,|2,";
        QTest::newRow("rule row after the opening one") << false << 1 << 4 << true << "1,|2,|2,|4,|7,|2,";
        QTest::newRow("goods set to 0 are dropped") << false << 1 << 0 << true << "1,|2,|||7,|2,";
        QTest::newRow("ticket") << true << 0 << 1 << true << "1,|2,|2,|3,|7,|1,";
        QTest::newRow("ticket set to 0 is dropped") << true << 0 << 0 << true << "1,|2,|2,|3,||";
        // There are only two goods rows (0 opening, 1 rule), so row 2 is refused and the lists
        // stay as they were.
        QTest::newRow("goods row past the end") << false << 2 << 9 << false << untouched;
        QTest::newRow("no ticket row chosen") << true << -1 << 9 << false << untouched;
    }
    void quantityEdits()
    {
        QFETCH(bool, ticket);
        QFETCH(int, row);
        QFETCH(int, quantity);
        QFETCH(bool, taken);
        QFETCH(QString, expected);
        CardPresentRules rules;
        rules.setOpeningGoods(goods(QStringLiteral("1:2")));
        rules.setRulePresents(goods(QStringLiteral("2:1.5")), tickets(QStringLiteral("7:1")), 2);
        // The setters return whether the row index was accepted, and the taken column checks that.
        QCOMPARE(ticket ? rules.setTicketQuantity(row, quantity) : rules.setGoodsQuantity(row, quantity), taken);
        QCOMPARE(sent(rules), expected);
    }

    // The rows say where they come from; a new rule replaces the rule's rows
    // and their edits but keeps the opening ones.
    void rowsAsShown()
    {
        CardPresentRules rules;
        rules.setOpeningGoods(goods(QStringLiteral("1:2")));
        rules.setRulePresents(goods(QStringLiteral("2:1.5")), tickets(QStringLiteral("7:1")), 3);
        // Each row reports its source through goodsKind, and the opening and rule rows carry
        // different labels.
        QCOMPARE(rules.goodsKind(0), QStringLiteral("开卡"));
        QCOMPARE(rules.goodsKind(1), QStringLiteral("充值"));
        QVERIFY(rules.setGoodsQuantity(0, 6));
        QVERIFY(rules.setGoodsQuantity(1, 0));
        // This replaces rule goods 2 and the edit that dropped it. The opening edit to 6 stays,
        // and the empty ticket list leaves no tickets.
        rules.setRulePresents(goods(QStringLiteral("3:1")), {}, 1);
        QCOMPARE(sent(rules), QStringLiteral("1,|6,|3,|1,||"));
    }
};

QTEST_MAIN(TstCardPresentRules)
#include "tst_card_present_rules.moc"
