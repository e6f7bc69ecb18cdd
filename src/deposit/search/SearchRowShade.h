#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace dc::deposit {

// The colours of a line or movement row of the search lists by its state
// (GoodsSign); none for a state drawn in the grid's own colours.
struct RowShade {
    QColor background;
    QColor text;
};
std::optional<RowShade> searchRowShade(int goodsSign);

// Paints each row of a data grid in the shade of its state; the selected
// row keeps the selection colour.
class SearchShadeDelegate : public QStyledItemDelegate {
public:
    using StateOfRow = std::function<int(int row)>;
    SearchShadeDelegate(StateOfRow stateOfRow, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    StateOfRow m_stateOfRow;
};

// The legend "物品状态：" with a coloured square before each state's name.
QHBoxLayout *newStateLegend();

} // namespace dc::deposit
