/*
 * Shows PopLine values in a read-only table whose columns come from a PopLineColumn list. Each
 * cell's text comes from the line's record or, for an empty field, from its quantity. setShading
 * and setShadeExpiredOnly only store settings, which take effect on the next setLines. setLines
 * keeps the selected position across reloads.
 */
#include "deposit/takeout/PopLineGrid.h"

#include "core/grid/ColumnFit.h"
#include "database/engine/Sql.h"
#include "deposit/takeout/TakeOutRules.h"

#include <QHeaderView>

namespace dc::deposit {

namespace {

QString cellText(const PopLine &l, const QString &field)
{
    if (field.isEmpty())
        return l.quantity.toString();
    const QVariant v = l.record.value(field);
    // Only these two fields are formatted as date-time text; all others use QVariant's own text.
    if (field == QLatin1String("EndDate") || field == QLatin1String("HappenDate"))
        return db::dateTimeText(db::toDateTime(v));
    return v.toString();
}

} // namespace

PopLineGrid::PopLineGrid(const QList<PopLineColumn> &columns, QWidget *parent)
    : QTableWidget(parent), m_columns(columns)
{
    setColumnCount(int(columns.size()));
    QStringList titles;
    for (const PopLineColumn &c : columns)
        titles << c.title;
    setHorizontalHeaderLabels(titles);
    // Hidden columns are still created, so column c always matches m_columns[c].
    for (qsizetype i = 0; i < columns.size(); ++i)
        setColumnHidden(int(i), !columns[i].visible);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #FFFAE7; selection-background-color: navy; }"
                                 "QHeaderView::section { background: #CEDDF0; }"));
    FitGridColumns(this);
}

void PopLineGrid::setShading(bool on, int alarmDays, const QDateTime &serverNow)
{
    // Nothing is repainted here; the values are read by the next setLines.
    m_shading = on;
    m_alarmDays = alarmDays;
    m_now = serverNow;
}

void PopLineGrid::setLines(const QList<PopLine> &lines)
{
    // The selected index is taken before the rows are rebuilt and restored afterwards, clamped to
    // the new size: with row 5 selected and 3 new lines, row 2 is selected.
    const int keep = selectedIndex();
    setRowCount(int(lines.size()));
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const PopLine &l = lines[r];
        LineShade shade = m_shading ? lineShade(l.goodsSign, l.endDate, m_alarmDays, m_now) : LineShade::Bands;
        // In expired-only mode, lines whose shade is neither NearEnd nor Expired fall back to the
        // banded look.
        if (m_expiredOnly && shade != LineShade::NearEnd && shade != LineShade::Expired)
            shade = LineShade::Bands;
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            auto *item = new QTableWidgetItem(cellText(l, m_columns[c].field));
            if (shade != LineShade::Bands) {
                item->setBackground(shadeBackground(shade));
                item->setForeground(Qt::white);
            }
            setItem(int(r), int(c), item);
        }
    }
    FitGridColumns(this);
    if (!lines.isEmpty())
        selectIndex(qBound(0, keep, int(lines.size()) - 1));
}

int PopLineGrid::selectedIndex() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Without a selection the current row is used, and -1 is returned for an empty table.
    return ranges.isEmpty() ? (rowCount() > 0 ? currentRow() : -1) : ranges.first().topRow();
}

void PopLineGrid::selectIndex(int index)
{
    // Out-of-range indexes, including -1, are ignored.
    if (index >= 0 && index < rowCount())
        selectRow(index);
}

} // namespace dc::deposit
