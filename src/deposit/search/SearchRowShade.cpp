/*
 * Turns a line's GoodsSign into row colours. searchRowShade picks the colours, SearchShadeDelegate
 * asks its callback for each row's state while styling a cell, and newStateLegend draws the same
 * colours as a key under the grids. Taken-out, expired and removed rows use the take-out shades
 * with white text, and the to-stock state is yellow with black text.
 */
#include "deposit/search/SearchRowShade.h"

#include "deposit/takeout/TakeOutRules.h"

#include <QHBoxLayout>
#include <QLabel>

namespace dc::deposit {

namespace {

// GoodsSign values of a line; 0 and any value not listed here get no shade.
constexpr int kTakenOut = 1;
constexpr int kExpired = 2;
constexpr int kRemoved = 3;
constexpr int kToStock = 4;

QLabel *square(const QColor &colour)
{
    auto *l = new QLabel;
    l->setFixedSize(14, 14);
    // An invalid colour, for the unshaded state, gives a square with only a border.
    l->setStyleSheet(colour.isValid() ? QStringLiteral("background:%1;border:1px solid #808080;").arg(colour.name())
                                      : QStringLiteral("border:1px solid #808080;"));
    return l;
}

} // namespace

std::optional<RowShade> searchRowShade(int goodsSign)
{
    switch (goodsSign) {
    case kTakenOut: return RowShade{shadeBackground(LineShade::TakenOut), Qt::white};
    case kToStock: return RowShade{QColor(Qt::yellow), Qt::black};
    case kExpired: return RowShade{shadeBackground(LineShade::Expired), Qt::white};
    case kRemoved: return RowShade{shadeBackground(LineShade::Removed), Qt::white};
    default: return std::nullopt;
    }
}

SearchShadeDelegate::SearchShadeDelegate(StateOfRow stateOfRow, QObject *parent)
    : QStyledItemDelegate(parent), m_stateOfRow(std::move(stateOfRow))
{
}

void SearchShadeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A selected row keeps the style's selection colours.
    if (option->state & QStyle::State_Selected)
        return;
    // The state comes from the row, whatever the column, so every cell of a row gets the same
    // shade.
    if (const auto shade = searchRowShade(m_stateOfRow(index.row()))) {
        option->backgroundBrush = shade->background;
        option->palette.setColor(QPalette::Text, shade->text);
    }
}

QHBoxLayout *newStateLegend()
{
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("物品状态：    ")));
    const auto add = [legend](const std::optional<RowShade> &shade, const QString &name) {
        legend->addWidget(square(shade ? shade->background : QColor()));
        legend->addWidget(new QLabel(name));
    };
    // The unshaded state shows as an empty bordered square.
    add(std::nullopt, QStringLiteral("未支取  "));
    add(searchRowShade(kTakenOut), QStringLiteral("支取  "));
    add(searchRowShade(kExpired), QStringLiteral("过期   "));
    add(searchRowShade(kToStock), QStringLiteral("转入库"));
    legend->addStretch();
    return legend;
}

} // namespace dc::deposit
