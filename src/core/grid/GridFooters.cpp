/*
 * Works out the text of footer cells: FooterCellText chooses static text, the row count or a sum,
 * and for a sum lets the caller feed each value into a FooterSum, which adds whole numbers exactly
 * in a qint64 and any other value in Fixed2 hundredths.
 */
#include "core/grid/GridFooters.h"

#include "core/grid/GridTableModel.h"

namespace dc {

namespace {

// A value as a whole-number field holds it; a binary floating-point value
// is a figure with decimals, whatever its value.
bool isWholeNumber(const QVariant &value)
{
    // A double or float counts as fractional even when it holds 3.0; a null counts as whole.
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return false;
    bool ok = false;
    value.toLongLong(&ok);
    return ok || value.isNull();
}

} // namespace

void FooterSum::add(const QVariant &value)
{
    // Once any value falls to hundredths, m_fractions makes the total show in hundredths, with the
    // whole part added in.
    if (m_integer && isWholeNumber(value)) {
        m_whole += value.toLongLong();
    } else {
        m_fractions = true;
        m_hundredths += Fixed2::fromVariant(value);
    }
}

QString FooterSum::text(const GridColumn &column) const
{
    if (m_integer && !m_fractions)
        return QString::number(m_whole);
    const Fixed2 sum = m_hundredths + Fixed2::fromWhole(m_whole);
    return column.decimals >= 0 ? GridTableModel::displayText(sum.toDouble(), column) : sum.toString2();
}

QString FooterCellText(const GridColumn &column, int footerRow, FieldKind kind, qint64 rowCount,
                       const std::function<void(FooterSum &)> &addValues)
{
    // value() gives a default footer, kind None, for a row past the column's footers, so that cell
    // stays empty.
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
