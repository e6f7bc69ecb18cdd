/*
 * Holds the goods and ticket presents of one card sale and turns them into the comma-terminated id
 * and quantity lists that a sale sends. Goods rows share one index across both lists, opening
 * goods first: a row below m_openingGoods.size() is an opening row, and any higher row indexes the
 * rule's goods after that size is subtracted.
 */
#include "members/cardsale/CardPresentRules.h"

#include <QStringList>

namespace dc::members {

namespace {

QString listText(const QStringList &values)
{
    QString out;
    for (const QString &v : values)
        out += v + QLatin1Char(',');
    return out;
}

void listGivenGoods(const QList<PresentGoods> &goods, QString &ids, QString &numbers)
{
    QStringList i, n;
    for (const PresentGoods &g : goods)
        if (CardPresentRules::isGiven(g.number)) {
            i << QString::number(g.id);
            n << g.number.toString();
        }
    ids = listText(i);
    numbers = listText(n);
}

} // namespace

QString CardPresentRules::goodsKind(int row) const
{
    return row < m_openingGoods.size() ? QStringLiteral("开卡") : QStringLiteral("充值");
}

void CardPresentRules::setRulePresents(const QList<PresentGoods> &goods, const QList<PresentTicket> &tickets,
                                       int multiplier)
{
    m_ruleGoods.clear();
    m_tickets.clear();
    for (PresentGoods g : goods) {
        // Scaling works in hundredths so it stays exact: 1.50 with multiplier 2 becomes 150 * 2 =
        // 300 hundredths, which is 3.00.
        g.number = Fixed2::fromHundredths(g.number.hundredths() * multiplier);
        m_ruleGoods << g;
    }
    for (PresentTicket t : tickets) {
        t.number *= multiplier;
        m_tickets << t;
    }
}

bool CardPresentRules::setGoodsQuantity(int row, int whole)
{
    const qsizetype opening = m_openingGoods.size();
    if (row < 0 || row >= opening + m_ruleGoods.size())
        return false;
    PresentGoods &g = row < opening ? m_openingGoods[row] : m_ruleGoods[row - opening];
    g.number = Fixed2::fromWhole(whole);
    return true;
}

bool CardPresentRules::setTicketQuantity(int row, int number)
{
    if (row < 0 || row >= m_tickets.size())
        return false;
    m_tickets[row].number = number;
    return true;
}

PresentLists CardPresentRules::lists() const
{
    PresentLists l;
    listGivenGoods(m_openingGoods, l.goodsIds, l.goodsNumbers);
    listGivenGoods(m_ruleGoods, l.fullGoodsIds, l.fullGoodsNumbers);
    QStringList ti, tn;
    for (const PresentTicket &t : m_tickets)
        if (isGiven(t.number)) {
            ti << QString::number(t.id);
            tn << QString::number(t.number);
        }
    l.ticketIds = listText(ti);
    l.ticketNumbers = listText(tn);
    return l;
}

} // namespace dc::members
