#include "core/grid/GridFooters.h"

#include "core/grid/GridTableModel.h"

namespace dc {

void FooterSum::add(const QVariant &value)
{
    if (m_integer)
        m_whole += value.toLongLong();
    else
        m_hundredths += Fixed2::fromVariant(value);
}

QString FooterSum::text(const GridColumn &column) const
{
    if (m_integer)
        return QString::number(m_whole);
    return column.decimals >= 0 ? GridTableModel::displayText(m_hundredths.toDouble(), column) : m_hundredths.toString2();
}

QString FooterCellText(const GridColumn &column, int footerRow, FieldKind kind, qint64 rowCount,
                       const std::function<void(FooterSum &)> &addValues)
{
    const GridFooter footer = column.footers.value(footerRow);
    switch (footer.kind) {
    case GridFooter::None:
        return {};
    case GridFooter::StaticText:
        return footer.text;
    case GridFooter::Count:
        return QString::number(rowCount);
    case GridFooter::Sum:
        break;
    }
    FooterSum sum(kind);
    addValues(sum);
    return sum.text(column);
}

} // namespace dc
