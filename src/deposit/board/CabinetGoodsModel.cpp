/*
 * Presents a cabinet's goods rows as a four-column table model. setGoods swaps the rows inside a
 * model reset and empties the per-row cache. data builds cell texts when they are asked for, and
 * takes the end-date texts from m_endDates, which is filled lazily. The cache must stay the same
 * length as m_goods; setGoods keeps it so by resizing it with empty entries.
 */
#include "deposit/board/CabinetGoodsModel.h"

#include "database/engine/Sql.h"

namespace dc::deposit {

namespace {

// kColumns comes after the last column, so its value equals the column count.
enum Column { kName, kBalance, kState, kEndDate, kColumns };

} // namespace

void CabinetGoodsModel::setGoods(QList<CabinetGoodsRow> goods)
{
    beginResetModel();
    m_goods = std::move(goods);
    // clear followed by resize leaves every entry empty, so no text from the previous goods
    // survives.
    m_endDates.clear();
    m_endDates.resize(m_goods.size());
    endResetModel();
}

int CabinetGoodsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_goods.size());
}

int CabinetGoodsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

const CabinetGoodsModel::EndDateTexts &CabinetGoodsModel::endDateTexts(int row) const
{
    // row must be below m_goods.size(); data checks this before calling.
    std::optional<EndDateTexts> &texts = m_endDates[row];
    if (!texts) {
        const QDateTime endDate = db::toDateTime(m_goods.at(row).endDate);
        // Both texts come from one conversion, so the conversion runs once per row, whichever role
        // asks first.
        texts = EndDateTexts{endDate.toString(QStringLiteral("yy-MM-dd")), endDate.toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
    }
    return *texts;
}

QVariant CabinetGoodsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_goods.size())
        return {};
    const CabinetGoodsRow &g = m_goods.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kName:
            return g.materialName;
        case kBalance:
            return g.balance.toString();
        case kState:
            return g.signName;
        case kEndDate:
            return endDateTexts(index.row()).shortText;
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return index.column() == kEndDate ? QVariant(endDateTexts(index.row()).tip) : QVariant();
    case Qt::TextAlignmentRole:
        // Balance is right-aligned and every other column left-aligned, all of them centred
        // vertically.
        return int((index.column() == kBalance ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CabinetGoodsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Anything but horizontal display text falls back to the base class's default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kName:
        return QStringLiteral("物品名称");
    case kBalance:
        return QStringLiteral("数量");
    case kState:
        return QStringLiteral("状态");
    case kEndDate:
        return QStringLiteral("过期时间");
    default:
        return {};
    }
}

} // namespace dc::deposit
