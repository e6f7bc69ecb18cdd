/*
 * Gives each row a colour chosen per row by a callback, and builds legend labels in the same
 * colours; both take the colour from shadeBackground.
 */
#include "deposit/takeout/LineShadeDelegate.h"

#include <QLabel>

namespace dc::deposit {

LineShadeDelegate::LineShadeDelegate(ShadeOfRow shadeOfRow, QObject *parent)
    : QStyledItemDelegate(parent), m_shadeOfRow(std::move(shadeOfRow))
{
}

void LineShadeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const LineShade shade = m_shadeOfRow(index.row());
    // Bands keeps the default banded look, and a selected row keeps the selection colours.
    if (shade == LineShade::Bands || (option->state & QStyle::State_Selected))
        return;
    option->backgroundBrush = shadeBackground(shade);
    option->palette.setColor(QPalette::Text, Qt::white);
}

QLabel *shadeLegend(LineShade shade, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("background:%1;color:white;padding:2px 8px;").arg(shadeBackground(shade).name()));
    return l;
}

} // namespace dc::deposit
