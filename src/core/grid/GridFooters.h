#pragma once

#include "core/grid/GridColumn.h"
#include "core/grid/GridFilter.h"
#include "database/engine/Fixed2.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace dc {

// A footer's sum as the grid adds it: whole numbers for an integer field,
// hundredths for any other (never binary floating point). A field taken for
// whole numbers from the rows first read may hold fractions in later ones:
// those are added in hundredths, and the sum is shown so.
class FooterSum {
public:
    explicit FooterSum(FieldKind kind)
        : m_integer(kind == FieldKind::Integer)
    {
    }
    void add(const QVariant &value);
    // As `column` shows its figures, else with two decimals.
    QString text(const GridColumn &column) const;

private:
    bool m_integer;
    bool m_fractions = false;
    qint64 m_whole = 0;
    Fixed2 m_hundredths;
};

// The text of `column`'s cell in footer row `footerRow`, under `rowCount`
// rows: its static text, the count, or the sum of what `addValues` adds.
// Pure: the grid on screen and a copy of its rows on another thread show
// the same footers.
QString FooterCellText(const GridColumn &column, int footerRow, FieldKind kind, qint64 rowCount,
                       const std::function<void(FooterSum &)> &addValues);

} // namespace dc
