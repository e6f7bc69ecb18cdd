/*
 * Keeps a take-out window's two in-memory lists, the deposit lines still available and the lines
 * chosen for take-out, keyed by detail id. setAvailable loads fresh lines less what is already
 * chosen; move checks a line's state, the quantity and, in quick take-out, the phone before
 * shifting quantity across; giveBack and removeChosen undo a choice.
 */
#include "deposit/takeout/TakeOutBasket.h"

#include "database/engine/Sql.h"

#include <QSqlField>
#include <QStringList>

#include <algorithm>

namespace dc::deposit {

PopLine PopLine::fromRecord(const QSqlRecord &r)
{
    PopLine l;
    l.detailId = r.value(QStringLiteral("ConsignationDetailID")).toInt();
    l.depositId = r.value(QStringLiteral("ConsignationID")).toInt();
    l.voucher = r.value(QStringLiteral("ConsignationVoucher")).toString();
    l.goodsName = r.value(QStringLiteral("WineMaterialName")).toString();
    l.quantity = Fixed2::fromVariant(r.value(QStringLiteral("BalanceNumber")));
    l.goodsSign = r.value(QStringLiteral("GoodsSign")).toInt();
    l.endDate = db::toDateTime(r.value(QStringLiteral("EndDate")));
    l.phone = r.value(QStringLiteral("ClientTelephone")).toString();
    // The whole row is kept for display; the fields above are what the basket's checks and moves
    // read.
    l.record = r;
    return l;
}

QString moveMessage(MoveResult result, const QString &goodsName)
{
    // Moved, NotMovable and NoQuantity give no text, so callers show nothing for them.
    switch (result) {
    case MoveResult::AlreadyTakenOut: return QStringLiteral("物品[%1]已支取").arg(goodsName);
    case MoveResult::Removed: return QStringLiteral("物品[%1]已过期移除").arg(goodsName);
    case MoveResult::OverAvailable: return QStringLiteral("选择数量不可以大于寄存剩余数量!");
    case MoveResult::PhoneDiffers: return QStringLiteral("联系电话必须相同！");
    case MoveResult::Moved:
    case MoveResult::NotMovable:
    case MoveResult::NoQuantity: break;
    }
    return {};
}

void TakeOutBasket::setAvailable(const QList<PopLine> &lines)
{
    m_available.clear();
    // Example: a line with 10 available of which 4 are already chosen is listed with 6; with all
    // 10 chosen it comes to 0 and is left out.
    for (PopLine l : lines) {
        const int chosen = indexOfChosen(l.detailId);
        if (chosen >= 0)
            l.quantity -= m_chosen[chosen].quantity;
        if (chosen < 0 || l.quantity > Fixed2())
            m_available << l;
    }
}

void TakeOutBasket::clear()
{
    m_available.clear();
    m_chosen.clear();
}

MoveResult TakeOutBasket::stateCheck(const PopLine &line)
{
    if (line.goodsSign == 1)
        return MoveResult::AlreadyTakenOut;
    if (line.goodsSign == 3)
        return MoveResult::Removed;
    // Only signs 0 and 2 may move; any sign other than 0 to 3 is refused as NotMovable, which has
    // no message.
    if (line.goodsSign != 0 && line.goodsSign != 2)
        return MoveResult::NotMovable;
    return MoveResult::Moved;
}

MoveResult TakeOutBasket::move(int index, Fixed2 quantity)
{
    if (index < 0 || index >= m_available.size())
        return MoveResult::NotMovable;
    PopLine &line = m_available[index];
    // The checks run in this order, so a line refused by its state reports that even when the
    // quantity is also wrong.
    if (const MoveResult state = stateCheck(line); state != MoveResult::Moved)
        return state;
    if (quantity <= Fixed2())
        return MoveResult::NoQuantity;
    if (quantity > line.quantity)
        return MoveResult::OverAvailable;
    if (m_samePhone && !phoneFits(line))
        return MoveResult::PhoneDiffers;

    const int chosen = indexOfChosen(line.detailId);
    if (chosen < 0) {
        PopLine taken = line;
        taken.quantity = quantity;
        m_chosen << taken;
    } else {
        m_chosen[chosen].quantity += quantity;
    }
    // Example: moving 3 of 5 adds a chosen line of 3 and leaves 2; moving the other 2 raises the
    // chosen line to 5 and drops the deposit line.
    line.quantity -= quantity;
    if (line.quantity.isZero())
        m_available.removeAt(index);
    return MoveResult::Moved;
}

bool TakeOutBasket::phoneFits(const PopLine &line) const
{
    // A chosen line with a blank phone accepts any phone, and an empty take-out list accepts every
    // line.
    return std::all_of(m_chosen.begin(), m_chosen.end(), [&](const PopLine &c) {
        return c.phone.trimmed().isEmpty() || c.phone == line.phone;
    });
}

bool TakeOutBasket::allPhonesFit() const
{
    if (m_available.isEmpty())
        return true;
    const QString first = m_available.first().phone;
    for (const PopLine &l : m_available)
        if (l.phone != first)
            return false;
    return phoneFits(m_available.first());
}

QList<QPair<PopLine, MoveResult>> TakeOutBasket::moveAll()
{
    QList<QPair<PopLine, MoveResult>> refusals;
    // Each line once, by its key: a line that moves leaves the list, one
    // that cannot stays and is passed over.
    QList<int> keys;
    // Keys are taken first because each successful move removes its line and shifts the indexes of
    // the lines after it.
    for (const PopLine &l : m_available)
        keys << l.detailId;
    for (const int key : keys) {
        const int index = indexOfAvailable(key);
        const PopLine line = m_available[index];
        const MoveResult r = move(index, line.quantity);
        if (r != MoveResult::Moved)
            refusals << qMakePair(line, r);
    }
    return refusals;
}

PopLine TakeOutBasket::giveBack(int index)
{
    const PopLine taken = m_chosen.takeAt(index);
    const int listed = indexOfAvailable(taken.detailId);
    // A fully chosen deposit line had left the list, so it comes back appended at the end with the
    // chosen quantity.
    if (listed >= 0)
        m_available[listed].quantity += taken.quantity;
    else
        m_available << taken;
    return taken;
}

PopLine TakeOutBasket::removeChosen(int index)
{
    // Unlike giveBack, the quantity is returned nowhere; the available list stays short until it
    // is reloaded.
    return m_chosen.takeAt(index);
}

void TakeOutBasket::sortChosenByVoucher()
{
    // Stable, so lines of one voucher keep the order in which they were chosen.
    std::stable_sort(m_chosen.begin(), m_chosen.end(),
                     [](const PopLine &a, const PopLine &b) { return a.voucher < b.voucher; });
}

int TakeOutBasket::indexOfChosen(int detailId) const
{
    for (qsizetype i = 0; i < m_chosen.size(); ++i)
        if (m_chosen[i].detailId == detailId)
            return int(i);
    return -1;
}

int TakeOutBasket::indexOfAvailable(int detailId) const
{
    for (qsizetype i = 0; i < m_available.size(); ++i)
        if (m_available[i].detailId == detailId)
            return int(i);
    return -1;
}

QString TakeOutBasket::voucherList() const
{
    QStringList vouchers;
    for (const PopLine &l : m_chosen)
        if (!vouchers.contains(l.voucher))
            vouchers << l.voucher;
    // Sorted as text, so for example "10" comes before "9".
    std::sort(vouchers.begin(), vouchers.end());
    return vouchers.join(QLatin1Char(','));
}

} // namespace dc::deposit
