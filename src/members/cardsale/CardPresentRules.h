#pragma once

#include "database/engine/Fixed2.h"

#include <QList>
#include <QString>

namespace dc::members {

// A present of goods as the grade or a recharge rule stores it.
struct PresentGoods {
    int id = 0;
    QString name;
    Fixed2 number;
    QString unit;
};

// A song-ticket present as a recharge rule stores it.
struct PresentTicket {
    int id = 0;
    QString name;
    int number = 0;
};

// What a sale sends as presents: values each followed by ",".
struct PresentLists {
    QString goodsIds, goodsNumbers;          // opening presents
    QString fullGoodsIds, fullGoodsNumbers;  // recharge presents
    QString ticketIds, ticketNumbers;
};

// The presents of one card sale: the grade's opening goods, and the goods
// and song tickets of the recharge rule the amount reaches, each stored
// quantity times the rule's multiplier. The operator may set a row's
// quantity to a whole number; a row whose quantity is not above 0 is not
// given (and not shown).
class CardPresentRules {
public:
    // The goods rows as shown: the opening goods first, then the rule's.
    QList<PresentGoods> goods() const { return m_openingGoods + m_ruleGoods; }
    const QList<PresentTicket> &tickets() const { return m_tickets; }
    // "开卡" for an opening row, "充值" for a rule's row.
    QString goodsKind(int row) const;

    // Empty when the operator does not give the opening presents.
    void setOpeningGoods(const QList<PresentGoods> &goods) { m_openingGoods = goods; }
    // The rule's rows as stored; a multiplier of 0 (no rule) gives nothing.
    void setRulePresents(const QList<PresentGoods> &goods, const QList<PresentTicket> &tickets, int multiplier);

    static bool isGiven(Fixed2 number) { return number > Fixed2(); }
    static bool isGiven(int number) { return number > 0; }

    // False for a row that is not there.
    bool setGoodsQuantity(int row, int whole);
    bool setTicketQuantity(int row, int number);

    PresentLists lists() const;

private:
    QList<PresentGoods> m_openingGoods;
    QList<PresentGoods> m_ruleGoods;
    QList<PresentTicket> m_tickets;
};

} // namespace dc::members
